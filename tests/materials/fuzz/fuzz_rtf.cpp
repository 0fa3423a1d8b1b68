#include "RichText.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    QString html;
    RtfToHtml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), html);
    return 0;
}
