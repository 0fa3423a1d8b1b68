// libFuzzer target: any bytes, as a whole file and as the body behind a matching checksum (which
// random bytes would never carry), are read or refused without a crash, and what is read formats
// back to the same progress.
#include "ProgressFile.h"

#include <QCryptographicHash>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    ParseProgressFile(bytes, &why);
    const QByteArray file = "KARVELLO-PROGRESS 1\nSHA256 " +
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n' +
                            bytes;
    if (const auto p = ParseProgressFile(file, &why)) {
        const auto again = ParseProgressFile(FormatProgressFile(*p), &why);
        if (!again ||
            !(again->wrong == p->wrong && again->tables == p->tables && again->settings == p->settings))
            std::abort();
    }
    return 0;
}
