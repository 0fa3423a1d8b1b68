#pragma once
// Boxes raised while the database opens and the main window is built at the same time.
//
// The data module opens the database on a thread of its own; its boxes are kept and shown, in
// order, on the GUI thread once the open is over (ShowKept). The window's creation runs on the GUI
// thread meanwhile; nothing of it may be seen or answered before the open has succeeded, so a box it
// raises waits for the open: after a successful open the kept boxes are shown first and then this
// one, for the learner to answer; after a failed open it is never shown (the window is thrown away)
// and gets the answer a closed box gives (Ok, or No to a question).
#include "BoxReport.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TStartupBoxes {
public:
    // `show` shows one box for real and returns the learner's answer.
    explicit TStartupBoxes(std::function<BoxAnswer(const ShownBox&)> show);

    // The seam while the database opens: from any thread but the GUI thread (the one that made this
    // object) the box is kept; from the GUI thread it waits for OpenFinished.
    BoxAnswer Route(const ShownBox& box);
    // Called by the opening thread when the open is over.
    void OpenFinished(bool succeeded);
    // Waits until OpenFinished has been called; what the opening thread wrote before is then seen.
    void WaitForOpen();
    // On the GUI thread after the open: shows the boxes kept so far, in order.
    void ShowKept();

private:
    std::function<BoxAnswer(const ShownBox&)> show_;
    std::thread::id gui_;
    std::mutex lock_;
    std::condition_variable finished_;
    bool done_ = false;
    bool succeeded_ = false;
    std::vector<ShownBox> kept_;
};
