// Boxes raised while the database opens and the window is built: the data module's are kept for
// later, the window's wait for the open and are shown only when it succeeded.
#include "StartupBoxes.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct Shown {
    std::vector<QString> texts;
    BoxAnswer answer = BoxAnswer::Yes;
};

ShownBox Box(const char* text, bool question = false) {
    return ShownBox{QString::fromUtf8(text), QStringLiteral("信息"),
                    question ? BoxIcon::Question : BoxIcon::Information, question};
}

TEST(StartupBoxes, DataModuleBoxesAreKeptAndShownInOrderAfterTheOpen) {
    Shown shown;
    TStartupBoxes boxes([&shown](const ShownBox& b) {
        shown.texts.push_back(b.text);
        return shown.answer;
    });
    std::thread opener([&] {
        EXPECT_EQ(boxes.Route(Box("first")), BoxAnswer::Ok);
        EXPECT_EQ(boxes.Route(Box("second?", true)), BoxAnswer::No) << "kept: answered as closed";
        boxes.OpenFinished(false);
    });
    opener.join();
    EXPECT_TRUE(shown.texts.empty()) << "nothing shown from the opening thread";
    boxes.ShowKept();
    EXPECT_EQ(shown.texts, (std::vector<QString>{"first", "second?"}));
    boxes.ShowKept();
    EXPECT_EQ(shown.texts.size(), 2u) << "each once";
}

TEST(StartupBoxes, AWindowBoxWaitsForASuccessfulOpenAndIsAnsweredByTheLearner) {
    Shown shown;
    TStartupBoxes boxes([&shown](const ShownBox& b) {
        shown.texts.push_back(b.text);
        return shown.answer;
    });
    // The open ends on its own thread after a box of its own; the window's box waits for it.
    std::thread opener([&] {
        boxes.Route(Box("from the data module"));
        boxes.OpenFinished(true);
    });
    EXPECT_EQ(boxes.Route(Box("from the window?", true)), BoxAnswer::Yes) << "the learner's answer";
    opener.join();
    EXPECT_EQ(shown.texts, (std::vector<QString>{"from the data module", "from the window?"}));
}

TEST(StartupBoxes, AWindowBoxOfAFailedStartIsNeverShown) {
    Shown shown;
    TStartupBoxes boxes([&shown](const ShownBox& b) {
        shown.texts.push_back(b.text);
        return shown.answer;
    });
    std::thread opener([&] {
        boxes.Route(Box("database failed"));
        boxes.OpenFinished(false);
    });
    EXPECT_EQ(boxes.Route(Box("from the window?", true)), BoxAnswer::No);
    opener.join();
    EXPECT_TRUE(shown.texts.empty());
    boxes.ShowKept(); // the start's failure boxes still come
    EXPECT_EQ(shown.texts, (std::vector<QString>{"database failed"}));
}

TEST(StartupBoxes, TheWindowWaitsForTheOpenNotForTheOpeningThreadToEnd) {
    TStartupBoxes boxes([](const ShownBox&) { return BoxAnswer::Ok; });
    int opened = 0;
    std::atomic<bool> release{false};
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        opened = 42;
        boxes.OpenFinished(true);
        while (!release)
            std::this_thread::yield(); // the thread goes on after the open
    });
    boxes.WaitForOpen();
    EXPECT_EQ(opened, 42) << "what the opening thread wrote before the end of the open is seen";
    release = true;
    opener.join();
}

} // namespace
