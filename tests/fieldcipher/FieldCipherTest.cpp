#include "FieldCipher.h"
#include "FieldCipherApi.h"

#include <QStringDecoder>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct Freed {
    void operator()(char* p) const { std::free(p); }
};

std::string Call(char* (*fn)(const char*), const std::string& in) {
    std::unique_ptr<char, Freed> out(fn(in.c_str()));
    EXPECT_NE(out, nullptr);
    return out ? std::string(out.get()) : std::string();
}

std::string Encode(const std::string& s) {
    return Call(StrToCode, s);
}
std::string Decode(const std::string& s) {
    return Call(CodeToStr, s);
}

// Known answers: a broken table or alphabet still round-trips, these catch it. Changing them
// makes every shipped database unreadable.
TEST(FieldCipher, KnownAnswers) {
    const struct {
        std::string plain, code;
    } cases[] = {
        {"A", "Yx"},
        {"B", "Ts"},
        {"C", "Fl"},
        {"D", "Jd"},
        {"\xB6\xD4", "KaEx"}, // 对 in GBK
        {"\xB4\xED", "AcKf"}, // 错 in GBK
        {"ABCD", "YxTsFlJd"},
        {"KW/4736", "QsQaRzAkRlRgPv"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.plain), c.code) << c.plain;
        EXPECT_EQ(Decode(c.code), c.plain) << c.code;
    }
}

TEST(FieldCipher, EveryByteRoundTripsAndCodesArePrintableAscii) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string code = Encode(all);
    ASSERT_EQ(code.size(), 2 * all.size());
    for (char c : code) {
        EXPECT_TRUE(c >= 'A' && c <= 'z' && c != '\'' && c != '\\') << c;
    }
    EXPECT_EQ(Decode(code), all);
}

TEST(FieldCipher, SingleLetterCodesConcatenate) {
    const std::string letters[] = {"A", "B", "C", "D"};
    // Every run of letters that a shuffled exam answer can take.
    for (int mask = 1; mask < 16; ++mask) {
        std::string plain, code;
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                plain += letters[i];
                code += Encode(letters[i]);
            }
        }
        EXPECT_EQ(Decode(code), plain);
        EXPECT_EQ(Encode(plain), code);
    }
}

TEST(FieldCipher, GarbageHasADefinedResult) {
    const std::string a = Encode("A"), b = Encode("B");
    const struct {
        const char* name;
        std::string stored, plain;
    } cases[] = {
        {"empty", "", ""},
        {"odd length drops the last character", a + b + "Q", "AB"},
        {"lone low symbol", "z", ""},
        {"foreign characters are skipped", "#" + a + "'; --" + b + "\xB6\xD4", "AB"},
        {"plain text that is no code", "hello world", ""},
        {"two high symbols then a pair", "Q" + a, "A"},
        {"control byte", Encode(std::string(1, '\x01')), "\x01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.stored), c.plain) << c.name;

    // The code of the NUL byte itself decodes to nothing rather than cutting the text short.
    std::string nulCode;
    for (const char* h = "QWERTYUPASDFGHJK"; *h; ++h)
        for (const char* l = "zxcvbnmlkjhgfdsa"; *l; ++l) {
            const std::string pair{*h, *l};
            if (Decode(pair).empty()) nulCode = pair;
        }
    ASSERT_EQ(nulCode.size(), 2u);
    EXPECT_EQ(Decode(a + nulCode + b), "AB");
}

TEST(FieldCipher, NullAndVeryLongInput) {
    std::unique_ptr<char, Freed> e(CodeToStr(nullptr)), p(StrToCode(nullptr));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(e.get(), "");
    EXPECT_STREQ(p.get(), "");

    std::string big(3'000'000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(1 + i % 255);
    const std::string code = Encode(big);
    EXPECT_EQ(code.size(), 2 * big.size());
    EXPECT_EQ(Decode(code), big);
    EXPECT_EQ(Decode(std::string(1'000'001, 'Q')), "");
}

// The program binding converts to GBK at the boundary: Chinese text round-trips, and a stored
// answer made from the GBK bytes of 对 decodes to 对.
TEST(FieldCipherBinding, ConvertsGbkAtTheBoundary) {
    QStringDecoder gbk("GBK");
    ASSERT_TRUE(gbk.isValid()) << "Qt was built without GBK support";
    EXPECT_EQ(QString(gbk.decode(QByteArray("\xB6\xD4\xB4\xED"))), QStringLiteral("对错"));

    EXPECT_EQ(CodeToStr(QStringLiteral("KaEx")), QStringLiteral("对"));
    EXPECT_EQ(StrToCode(QStringLiteral("错")), QStringLiteral("AcKf"));
    EXPECT_EQ(StrToCode(QStringLiteral("A")) + StrToCode(QStringLiteral("C")),
              StrToCode(QStringLiteral("AC")));
    const QString stem = QStringLiteral("驾驶机动车在高速公路上行驶，最高车速不得超过每小时120公里。“ABC”");
    EXPECT_EQ(CodeToStr(StrToCode(stem)), stem);
    EXPECT_EQ(CodeToStr(QString()), QString());
    EXPECT_EQ(CodeToStr(QStringLiteral("不是密文")), QString());
    // A character GBK lacks cannot be stored as itself; the builder refuses such text.
    EXPECT_NE(CodeToStr(StrToCode(QStringLiteral("😀"))), QStringLiteral("😀"));
}

} // namespace
