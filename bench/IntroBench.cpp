// One frame of each routine, through the functions the intro's own loops call, and
// a whole scripted run, on the emulated PC.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"
#include "realplane/RealPlaneLoop.h"
#include "semifractal/OrbitRowVector.h"
#include "semifractal/SemiFractalFrame.h"
#include "semifractal/WaveTable.h"

namespace {

// 5,280 pixels: one twelfth of the first routine's picture, as one frame draws it,
// the offset and the start value moving on as in the loop.
void semiFractalFrame(benchmark::State& state, RowPainter paint) {
    std::vector<uint8_t> buffer(69632);
    std::vector<uint8_t> pixels(64000);
    WaveTable table = buildWaveTable(WorkBuffer{FarMemory(buffer.data())});
    IndexedFrame frame{FarMemory(pixels.data())};
    InterlaceReader offset;
    uint16_t start = 35000;
    for (auto _ : state) {
        drawSemiFractalFrame(frame, table, offset, start, paint);
        start = static_cast<uint16_t>(start + 23);
        offset.next();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 5280);
}
BENCHMARK_CAPTURE(semiFractalFrame, portable, paintRowsPortable);
BENCHMARK_CAPTURE(semiFractalFrame, build, paintRows);

// Each of the build's vector forms on its own, where the processor runs it (the
// build's painter takes the first it runs).
void semiFractalFrameOfForm(benchmark::State& state, const RowForm* form) {
    if (!form->available()) {
        state.SkipWithError("the processor lacks this form's instructions");
        return;
    }
    semiFractalFrame(state, form->paint);
}
const bool kEachFormRegistered = [] {
    for (const RowForm& form : rowForms()) {
        std::string name = std::string("semiFractalFrame/") + form.name;
        benchmark::RegisterBenchmark(name.c_str(), semiFractalFrameOfForm, &form);
    }
    return true;
}();

// 3,000 points with the clear and the copy to the planar display.
void realPlaneFrame(benchmark::State& state) {
    PcMachine machine;
    machine.clock.fixed = CmosClock::Time{0, 0};
    PcPlatform platform(machine);
    platform.setVideoMode(0x12);
    platform.selectWritePlanes(0x0E);
    std::vector<uint8_t> buffer(69632);
    OrbitBitmap bitmap{FarMemory(buffer.data())};
    RealPlaneParameters p = seedFromClock(platform);
    for (auto _ : state) drawRealPlaneFrame(platform, bitmap, p);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(realPlaneFrame);

// The example run: title, 13 frames of the first routine, 99 of the second.
void wholeScriptedRun(benchmark::State& state) {
    Script script;
    script.keys = {{5, 0x39}, {6, 0xB9}, {20, 0x01}, {25, 0x81}, {125, 0x01}};
    script.clock = CmosClock::Time{0, 0};
    for (auto _ : state) {
        PcMachine machine;
        machine.clock.fixed = script.clock;
        ScriptPlayer player(script, kDefaultMaxReads, nullptr);
        FrameMaker frames;
        auto onRead = [&player, &frames](PcMachine& m) { player.onRead(m, frames); };
        machine.onKeyboardRead(onRead);
        benchmark::DoNotOptimize(runIntro(machine));
    }
}
BENCHMARK(wholeScriptedRun)->Unit(benchmark::kMillisecond);

}  // namespace
