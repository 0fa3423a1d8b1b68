// The holder of input during the marking pause, on a window of its own: what it keeps, the order in
// which it hands it on, and what it lets through.
#include "PauseInputHolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Writes down every key and mouse button event it receives.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    QStringList log;
    std::function<void(QKeyEvent*)> onKeyRelease;

protected:
    void keyPressEvent(QKeyEvent* e) override { log << QStringLiteral("p") + e->text(); }
    void keyReleaseEvent(QKeyEvent* e) override {
        log << QStringLiteral("r") + e->text();
        if (onKeyRelease) onKeyRelease(e);
    }
    void mousePressEvent(QMouseEvent*) override { log << QStringLiteral("m"); }
};

class HolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        first = new Recorder(&window);
        second = new Recorder(&window);
        second->move(100, 0);
        holder = new TPauseInputHolder(first);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    static void Key(QWidget* w, char c) { QTest::keyClick(w, c); }

    QWidget window;
    Recorder* first = nullptr;
    Recorder* second = nullptr;
    TPauseInputHolder* holder = nullptr;
};

TEST_F(HolderTest, KeepsInputWhileHoldingAndHandsItOnOnceInOrder) {
    holder->Hold();
    Key(first, 'a');
    QTest::mouseClick(second, Qt::LeftButton);
    Key(second, 'b');
    Key(first, 'c');
    EXPECT_TRUE(first->log.isEmpty() && second->log.isEmpty()) << "nothing reaches a widget";
    EXPECT_EQ(holder->HeldCount(), 8u);
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pa", "ra", "pc", "rc"}));
    EXPECT_EQ(second->log, (QStringList{"m", "pb", "rb"}));
    EXPECT_EQ(holder->HeldCount(), 0u);
    holder->Release(); // nothing twice
    EXPECT_EQ(first->log.size(), 4);
    Key(first, 'd');
    EXPECT_EQ(first->log.last(), QStringLiteral("rd")) << "not holding: straight through";
}

TEST_F(HolderTest, AnEventThatStartsANewHoldStopsTheHandingOn) {
    // The key "n" starts the next pause, as an answer does.
    first->onKeyRelease = [this](QKeyEvent* e) {
        if (e->text() == u"n") holder->Hold();
    };
    holder->Hold();
    Key(first, 'n');
    Key(first, 'x');
    Key(first, 'n');
    Key(first, 'y');
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pn", "rn"}));
    EXPECT_TRUE(holder->Holding());
    Key(first, 'z'); // comes during the new pause: behind the rest
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pn", "rn", "px", "rx", "pn", "rn"}));
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pn", "rn", "px", "rx", "pn", "rn", "py", "ry", "pz", "rz"}));
}

TEST_F(HolderTest, InputArrivingWhileHandingOnQueuesBehind) {
    // While the held "a" is handed on, the window system delivers "b": it must not overtake "c".
    bool arrived = false;
    first->onKeyRelease = [&](QKeyEvent* e) {
        if (e->text() == u"a" && !arrived) {
            arrived = true;
            Key(first, 'b');
        }
    };
    holder->Hold();
    Key(first, 'a');
    Key(first, 'c');
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pa", "ra", "pc", "rc", "pb", "rb"}));
}

TEST_F(HolderTest, OtherWindowsAndGoneTargetsAndThePreview) {
    QWidget other;
    auto* elsewhere = new Recorder(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QStringList previewed;
    holder->KeyPreview = [&](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyRelease) return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        previewed << t;
        return t == u"k"; // consumed: the widget never sees the release
    };
    holder->Hold();
    Key(elsewhere, 'o');
    EXPECT_EQ(elsewhere->log, (QStringList{"po", "ro"})) << "another window is not held";
    Key(second, 'g');
    Key(first, 'k');
    delete second; // its held keys have nowhere to go
    second = nullptr;
    holder->Release();
    EXPECT_EQ(first->log, (QStringList{"pk"}));
    EXPECT_EQ(previewed, (QStringList{"k"})) << "the preview sees what passes for its window, once";
}

} // namespace
