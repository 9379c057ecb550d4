/*
 * A first-in, first-out line: send() adds at the back, take() removes from the front.
 */
#include "host/keyboard/KeyboardQueue.h"

void KeyboardQueue::send(const ScanBytes& bytes) {
    if (bytes.size == 0) return;
    uint8_t byte = bytes.lastOr(0);
    if (!waiting_.empty() && waiting_.back() == byte) return;
    // The newest byte replaces the last one; the fifteen ahead keep their order.
    if (waiting_.size() == kCapacity) waiting_.pop_back();
    waiting_.push_back(byte);
}

std::optional<uint8_t> KeyboardQueue::take() {
    if (waiting_.empty()) return std::nullopt;
    uint8_t byte = waiting_.front();
    waiting_.pop_front();
    return byte;
}
