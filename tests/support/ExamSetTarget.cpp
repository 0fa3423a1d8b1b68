#include "ExamSetTarget.h"

#include "uProc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

void TExamSetTarget::LoadQuestionSet(TLocalQuery& q) {
    subs = ReadQuestionSet(q, kModeExam, TDriverInfo.SubSubID);
}

QString SampleBankPath() {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/DriveDB.mdb");
    return QFile::exists(path) ? QDir::cleanPath(path) : QString();
}

bool CopySampleBank(const QString& folder) {
    const QString shipped = SampleBankPath();
    if (shipped.isEmpty()) return false;
    const QString target = QDir(folder).filePath(QStringLiteral("DriveDB.mdb"));
    QFile::remove(target);
    return QFile::copy(shipped, target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}
