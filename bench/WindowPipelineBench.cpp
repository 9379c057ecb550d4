// The window's CPU path without a window: at each tick the monitor's picture is
// drawn again where it changed and scaled into a frame of the window's size, for
// consecutive frames of each phase, as the window does when its surface is X11's.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/RunStopped.h"
#include "host/scaling/FrameScaler.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

namespace {

constexpr int kFrames = 60;

// The display at reads [from, from + kFrames) of a run with these keys.
std::vector<Vga> displays(std::vector<std::pair<uint64_t, uint8_t>> keys, uint64_t from) {
    std::vector<Vga> shown;
    PcMachine machine;
    machine.clock.fixed = CmosClock::Time{0, 0};
    auto onRead = [&](PcMachine& m) {
        for (auto [read, code] : keys) {
            if (m.keyboardReads == read) m.keyboardPort = code;
        }
        if (m.keyboardReads >= from) shown.push_back(m.vga);
        if (shown.size() == kFrames) throw RunStopped{0, ""};
    };
    machine.onKeyboardRead(onRead);
    runIntro(machine);
    return shown;
}

void pipeline(benchmark::State& state, const std::vector<Vga>& frames) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    FrameMaker maker;
    FrameScaler scaler;
    scaler.update(maker.make(frames.back(), 0), width, height, ScaleFilter::Sharp);
    size_t i = 0;
    double sent = 0;
    for (auto _ : state) {
        const DisplayFrame& frame = maker.make(frames[i], i);
        if (!frame.damage.empty() || frame.paletteChanged) {
            std::vector<RowSpan> spans = scaler.update(frame, width, height, ScaleFilter::Sharp);
            for (const RowSpan& span : spans) sent += double(span.width) * span.count;
        }
        i = (i + 1) % frames.size();
    }
    // The pixels a frame sends to the display server, and in how many boxes.
    state.counters["sent"] = benchmark::Counter(sent, benchmark::Counter::kAvgIterations);
}

void firstRoutine(benchmark::State& state) {
    static const std::vector<Vga> frames = displays({{5, 0x39}, {6, 0xB9}}, 100);
    pipeline(state, frames);
}
BENCHMARK(firstRoutine)->Args({1280, 960})->Args({2880, 2160})->Unit(benchmark::kMicrosecond);

void secondRoutine(benchmark::State& state) {
    static const std::vector<Vga> frames = displays({{5, 0x39}, {6, 0xB9}, {20, 0x01}, {25, 0x81}}, 200);
    pipeline(state, frames);
}
BENCHMARK(secondRoutine)->Args({1280, 960})->Args({2880, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace
