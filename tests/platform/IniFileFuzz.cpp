// libFuzzer target: any bytes as a settings file are read, and an entry written into them,
// without a crash; the written entry reads back.
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configure.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    IniFile ini(path);
    for (const QString& s : ini.Sections())
        for (const QString& k : ini.Keys(s)) {
            (void)ini.ReadString(s, k, QString());
            (void)ini.ReadInteger(s, k, 1);
        }
    if (ini.WriteInteger(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"), 3) &&
        IniFile(path).ReadInteger(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"), 1) != 3)
        std::abort();
    return 0;
}
