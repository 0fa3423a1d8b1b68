#include "Settings.h"

#include "IniFile.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

QString SettingsFilePath(const QString& folder) {
    QString f = folder;
    if (!f.endsWith(u'/')) f += u'/';
    return ResolveFileNameCase(f + QStringLiteral("Configure.ini"));
}

QString SettingsFilePath() {
    return SettingsFilePath(LearnerFolder());
}

QString SettingsWriteFailure(const QString& path, const QString& systemError) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString name = file.fileName();
    if (file.exists() && !file.isFile()) return QStringLiteral("设置文件 %1 不是普通文件").arg(name);
    if (file.exists() && !file.isWritable()) return QStringLiteral("设置文件 %1 是只读的").arg(name);
    if (!folder.isWritable())
        return QStringLiteral("程序文件夹 %1 不允许写入").arg(folder.absoluteFilePath());
    return QStringLiteral("设置文件 %1 不能写入（%2）").arg(name, systemError);
}

TDriverInfoRecord ReadDriverInfoFrom(const QString& iniPath) {
    const IniFile ini(iniPath);
    const QString s = QStringLiteral("DriverInfo");
    TDriverInfoRecord d;
    d.Name = ini.ReadString(s, QStringLiteral("Name"), QString());
    d.ID = ini.ReadString(s, QStringLiteral("ID"), QString());
    d.SubSubID = ini.ReadInteger(s, QStringLiteral("SubSubID"), 1);
    d.SubAreaID = ini.ReadInteger(s, QStringLiteral("SubAreaID"), 1);
    d.SubAreaName = ini.ReadString(s, QStringLiteral("SubAreaName"), QString());
    d.SubCarTypeID = ini.ReadInteger(s, QStringLiteral("SubCarTypeID"), 1);
    d.SubCarTypeName = ini.ReadString(s, QStringLiteral("SubCarTypeName"), QString());
    d.SubCarTypeDesc = ini.ReadString(s, QStringLiteral("SubCarTypeDesc"), QString());
    return d;
}

TDriverInfoRecord RereadDriverInfo(const QString& iniPath, const TDriverInfoRecord& inForce) {
    QFile f(iniPath);
    if (!QFileInfo(iniPath).isFile() || !f.open(QIODevice::ReadOnly)) return inForce;
    f.close();
    return ReadDriverInfoFrom(iniPath);
}

TURLInfoRecord ReadUrlInfoFrom(const QString& iniPath, const DeploymentSettings& deployment) {
    const IniFile ini(iniPath);
    const int head = ini.ReadInteger(QStringLiteral("URL"), QStringLiteral("HeadURLID"), 1);
    const int main = ini.ReadInteger(QStringLiteral("URL"), QStringLiteral("MainPageURLID"), 1);
    TURLInfoRecord u;
    u.HeadURL = deployment.bannerBase + QStringLiteral("top/") + QString::number(head) + u'/';
    u.MainPageURL = deployment.bannerBase + QStringLiteral("mini/") + QString::number(main) + u'/';
    u.SiteHost = deployment.siteHost;
    return u;
}

QString DriverInfoCaption(const TDriverInfoRecord& info) {
    return QStringLiteral("Vorlenta2013标准版V5.07  （") + info.SubCarTypeName + info.SubCarTypeDesc +
           QStringLiteral("）【") + info.SubAreaName + QStringLiteral("】") +
           (info.SubSubID == 1 ? QStringLiteral("【科目一】") : QStringLiteral("【科目四】"));
}
