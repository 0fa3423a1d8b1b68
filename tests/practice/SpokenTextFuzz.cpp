// libFuzzer target: any bytes as a question text are worded for reading without a crash, and no
// ASCII digit is left for the synthesiser to spell out.
#include "SpokenText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString spoken =
        QuestionReadingText(int(size), 2, text, {text, text.left(3), QString(), text.right(2)});
    for (QChar c : spoken)
        if (c >= u'0' && c <= u'9') std::abort();
    (void)ChineseNumber(text);
    return 0;
}
