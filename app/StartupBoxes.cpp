#include "StartupBoxes.h"

namespace {
BoxAnswer Closed(const ShownBox& box) {
    return box.yesNo ? BoxAnswer::No : BoxAnswer::Ok;
}
} // namespace

TStartupBoxes::TStartupBoxes(std::function<BoxAnswer(const ShownBox&)> show)
    : show_(std::move(show)), gui_(std::this_thread::get_id()) {}

BoxAnswer TStartupBoxes::Route(const ShownBox& box) {
    std::unique_lock<std::mutex> hold(lock_);
    if (std::this_thread::get_id() != gui_) {
        kept_.push_back(box);
        return Closed(box);
    }
    finished_.wait(hold, [this] { return done_; });
    if (!succeeded_) return Closed(box); // the window will not be used: nothing of it is seen
    hold.unlock();
    ShowKept();
    return show_(box);
}

void TStartupBoxes::OpenFinished(bool succeeded) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        done_ = true;
        succeeded_ = succeeded;
    }
    finished_.notify_all();
}

void TStartupBoxes::WaitForOpen() {
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [this] { return done_; });
}

void TStartupBoxes::ShowKept() {
    std::vector<ShownBox> boxes;
    {
        std::lock_guard<std::mutex> hold(lock_);
        boxes.swap(kept_);
    }
    for (const ShownBox& b : boxes)
        show_(b);
}
