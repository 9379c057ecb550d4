#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The pictures of a video on their way to a slow encoder, which takes them in a
// thread of its own: the intro goes on at its pace while the encoder is behind, and
// waits only once `capacity` pictures are queued. They leave in the order they came.
class PictureQueue {
public:
    struct Picture {
        std::vector<uint8_t> bytes;
        int64_t repeats = 0;  // how many frames of the video it fills
    };

    explicit PictureQueue(size_t capacity) : capacity_(capacity) {}

    // Queues the picture, waiting while the queue is full; false once the encoder
    // has failed (fail()).
    bool push(Picture picture);
    // The next picture, waiting for one; false once the queue is closed and empty, or
    // has failed.
    bool pop(Picture& picture);
    // No more pictures will come: pop() gives what is left, then false.
    void close();
    // The encoder has gone: push() and pop() give false from now on.
    void fail();
    bool failed() const;
    // The seconds push() has waited for room.
    double waited() const;

private:
    size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> pictures_;
    bool closed_ = false;
    bool failed_ = false;
    double waited_ = 0;
};
