/*
 * Hands pictures from the thread that makes them to the encoder's, with one mutex over all the
 * state and one condition variable for both sides. Every change of state wakes all waiters, and
 * each tests its own condition again.
 */
#include "host/recording/PictureQueue.h"

#include <chrono>

bool PictureQueue::push(Picture picture) {
    std::unique_lock lock(mutex_);
    if (pictures_.size() >= capacity_ && !failed_) {
        auto start = std::chrono::steady_clock::now();
        changed_.wait(lock, [this] { return pictures_.size() < capacity_ || failed_; });
        waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (failed_) return false;
    pictures_.push_back(std::move(picture));
    changed_.notify_all();
    return true;
}

bool PictureQueue::pop(Picture& picture) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pictures_.empty() || closed_ || failed_; });
    // After close() the pictures still queued are handed out before false is given; a failure
    // gives false at once, whatever is left.
    if (failed_ || pictures_.empty()) return false;
    picture = std::move(pictures_.front());
    pictures_.pop_front();
    changed_.notify_all();
    return true;
}

void PictureQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

// Wakes a push() waiting for room as well as a waiting pop().
void PictureQueue::fail() {
    std::lock_guard lock(mutex_);
    failed_ = true;
    pictures_.clear();
    changed_.notify_all();
}

bool PictureQueue::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

double PictureQueue::waited() const {
    std::lock_guard lock(mutex_);
    return waited_;
}
