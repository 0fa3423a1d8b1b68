#pragma once
// The learner's settings file Configure.ini: sections URL and DriverInfo, read into the records of
// uProc, and the window caption that names the selected bank.
#include "Deployment.h"
#include "uProc.h"

#include <QString>

// Configure.ini in the program folder, its name matched without regard to case.
QString SettingsFilePath();
QString SettingsFilePath(const QString& folder);

// Why the settings file at `path` could not be replaced (`systemError`: the writer's own reason), as
// the learner can act on it.
QString SettingsWriteFailure(const QString& path, const QString& systemError);

// The eight keys of DriverInfo with their defaults; a missing or unreadable file gives all defaults.
TDriverInfoRecord ReadDriverInfoFrom(const QString& iniPath);
// The bank choice read again while the program runs: `inForce` stays when the file cannot be read
// now (removed, made unreadable), so that a failed read never changes the learner's bank.
TDriverInfoRecord RereadDriverInfo(const QString& iniPath, const TDriverInfoRecord& inForce);

// The two pane addresses from the page numbers of section URL (defaults 1) and the deployment's
// banner base; the site host from the deployment.
TURLInfoRecord ReadUrlInfoFrom(const QString& iniPath, const DeploymentSettings& deployment);

// "Vorlenta2013标准版V5.07  （" + class name + classes + "）【" + region + "】" + subject.
QString DriverInfoCaption(const TDriverInfoRecord& info);
