// The channel between the web panes and karvello-web: every message survives the line, and a line
// from the helper that is not exactly a message is refused.
#include "WebChannel.h"

#include <gtest/gtest.h>

namespace {

using namespace webchannel;

QByteArray withoutNewline(const QByteArray& line) {
    return line.endsWith('\n') ? line.chopped(1) : line;
}

TEST(WebChannel, EveryMessageComesThroughItsLineAsSent) {
    using P = TProgramMessage::Kind;
    auto program = [](P kind, quint64 window, int w, int h, const QString& text, qint64 number) {
        TProgramMessage m;
        m.kind = kind;
        m.view = 7;
        m.window = window;
        m.width = w;
        m.height = h;
        m.text = text;
        m.number = number;
        return m;
    };
    for (const TProgramMessage& sent : {
             program(P::Open, 0x3a00007, 842, 592, {}, 0),
             program(P::Open, 0, 0, 0, {}, 0),
             program(P::Size, 0, kMaxSide, 1, {}, 0),
             program(P::Go, 0, 0, 0, QStringLiteral("http://127.0.0.1:8080/mini/1/?a=%E9%99%90\n\"x\""), 0),
             program(P::Run, 0, 0, 0, QStringLiteral("(function () { return \"限速\\n\"; })()"), 12),
             program(P::Ceiling, 0, 0, 0, {}, 256ll << 20),
             program(P::Close, 0, 0, 0, {}, 0),
         }) {
        const QByteArray line = Encode(ToJson(sent));
        ASSERT_EQ(line.count('\n'), 1) << line.constData();
        const std::optional<TProgramMessage> got = ParseProgramMessage(withoutNewline(line));
        ASSERT_TRUE(got) << line.constData();
        EXPECT_EQ(got->kind, sent.kind);
        EXPECT_EQ(got->view, sent.view);
        EXPECT_EQ(got->window, sent.window);
        EXPECT_EQ(got->width, sent.width);
        EXPECT_EQ(got->height, sent.height);
        EXPECT_EQ(got->text, sent.text);
        EXPECT_EQ(got->number, sent.number);
    }

    using H = THelperMessage::Kind;
    auto helper = [](H kind, bool ok, qint64 n, const QVariant& v) {
        THelperMessage m;
        m.kind = kind;
        m.view = 3;
        m.ok = ok;
        m.number = n;
        m.value = v;
        return m;
    };
    const QVariantMap facts{{QStringLiteral("overflowY"), QStringLiteral("hidden")},
                            {QStringLiteral("n"), 2.5}};
    for (const THelperMessage& sent : {
             helper(H::Loaded, true, 0, {}),
             helper(H::Loaded, false, 0, {}),
             helper(H::Value, false, 1, QVariant(false)),
             helper(H::Value, false, 2, QVariant(QStringLiteral("道路"))),
             helper(H::Value, false, 3, QVariant(facts)),
             helper(H::Value, false, 4, QVariant()),
             helper(H::OverCeiling, false, 0, {}),
         }) {
        const QByteArray line = Encode(ToJson(sent));
        const std::optional<THelperMessage> got = ParseHelperMessage(withoutNewline(line));
        ASSERT_TRUE(got) << line.constData();
        EXPECT_EQ(got->kind, sent.kind);
        EXPECT_EQ(got->view, sent.view);
        EXPECT_EQ(got->ok, sent.ok);
        EXPECT_EQ(got->number, sent.number);
        EXPECT_EQ(got->value.isNull(), sent.value.isNull()) << line.constData();
        if (!sent.value.isNull()) {
            EXPECT_EQ(got->value, sent.value) << line.constData();
        }
    }
}

TEST(WebChannel, ALineFromTheHelperThatIsNotExactlyAMessageIsRefused) {
    const char* refused[] = {
        "",
        "not json",
        "[]",
        "\"loaded\"",
        "{}",
        R"({"k":"loaded","view":1,"ok":true)",
        R"({"k":"loaded","view":1,"ok":true} {})",
        R"({"k":"shout","view":1})",
        R"({"k":"Loaded","view":1,"ok":true})",
        R"({"k":"loaded","view":1})",
        R"({"k":"loaded","view":1,"ok":"true"})",
        R"({"k":"loaded","view":1,"ok":1})",
        R"({"k":"loaded","view":1,"ok":true,"more":1})",
        R"({"k":"loaded","ok":true})",
        R"({"k":"loaded","view":0,"ok":true})",
        R"({"k":"loaded","view":-1,"ok":true})",
        R"({"k":"loaded","view":1.5,"ok":true})",
        R"({"k":"loaded","view":"1","ok":true})",
        R"({"k":"loaded","view":1e300,"ok":true})",
        R"({"k":"loaded","view":2000000,"ok":true})",
        R"({"k":"value","view":1,"n":1})",
        R"({"k":"value","view":1,"value":1})",
        R"({"k":"value","view":1,"n":0,"value":1})",
        R"({"k":"value","view":1,"n":2.5,"value":1})",
        R"({"k":"value","view":1,"n":9007199254740993,"value":1})",
        R"({"k":"over","view":1,"ok":true})",
        R"({"k":["over"],"view":1})",
        // The program's own messages do not come from the helper.
        R"({"k":"close","view":1})",
        R"({"k":"open","view":1,"window":5,"w":10,"h":10})",
    };
    for (const char* line : refused)
        EXPECT_FALSE(ParseHelperMessage(QByteArray(line))) << line;
    // Nor the helper's from the program, nor sizes past the largest pane.
    for (const char* line : {
             R"({"k":"loaded","view":1,"ok":true})",
             R"({"k":"size","view":1,"w":16385,"h":10})",
             R"({"k":"size","view":1,"w":-1,"h":10})",
             R"({"k":"go","view":1,"url":5})",
             R"({"k":"run","view":1,"js":"1"})",
             R"({"k":"ceiling","view":1,"bytes":-1})",
             R"({"k":"open","view":1,"window":-5,"w":10,"h":10})",
         })
        EXPECT_FALSE(ParseProgramMessage(QByteArray(line))) << line;
}

TEST(WebChannel, TheReaderCutsLinesWhereverTheBytesBreakAndStopsAtTheFirstOverlongOne) {
    const QByteArray a = R"({"k":"loaded","view":1,"ok":true})", b = R"({"k":"over","view":2})";
    const QByteArray stream = a + '\n' + b + '\n';
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        TLineReader reader;
        std::vector<QByteArray> lines;
        reader.Feed(stream.constData(), cut);
        while (auto l = reader.Next())
            lines.push_back(*l);
        reader.Feed(stream.constData() + cut, stream.size() - cut);
        while (auto l = reader.Next())
            lines.push_back(*l);
        ASSERT_EQ(lines.size(), 2u) << cut;
        EXPECT_EQ(lines[0], a);
        EXPECT_EQ(lines[1], b);
    }

    // A line of the bound (newline included) passes; one byte more and the reader is done.
    const QByteArray longest(kMaxLine - 1, 'x');
    TLineReader fits;
    fits.Feed(longest.constData(), longest.size());
    fits.Feed("\n", 1);
    EXPECT_EQ(fits.Next().value_or(QByteArray()).size(), kMaxLine - 1);
    EXPECT_FALSE(fits.Broken());

    const QByteArray tooLong(kMaxLine, 'x');
    for (const bool withNewline : {false, true}) {
        TLineReader reader;
        // In small pieces, as a pipe gives them: broken before the whole is held.
        for (qsizetype i = 0; i < tooLong.size(); i += 4096)
            reader.Feed(tooLong.constData() + i, std::min<qsizetype>(4096, tooLong.size() - i));
        if (withNewline) reader.Feed("\n", 1);
        EXPECT_FALSE(reader.Next()) << withNewline;
        EXPECT_TRUE(reader.Broken()) << withNewline;
        reader.Feed(stream.constData(), stream.size());
        EXPECT_FALSE(reader.Next()) << "nothing after an overlong line";
    }

    TLineReader nul;
    nul.Feed("{\"k\"\0:1}\n", 9);
    EXPECT_FALSE(nul.Next());
    EXPECT_TRUE(nul.Broken());
}

} // namespace
