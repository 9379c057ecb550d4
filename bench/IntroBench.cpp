// One frame of each routine, and a whole scripted run, on the emulated PC.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"
#include "realplane/OrbitBitmap.h"
#include "realplane/RealPlaneLoop.h"
#include "semifractal/OrbitMeasure.h"
#include "semifractal/WaveTable.h"

namespace {

// 5,280 pixels: one twelfth of the first routine's picture, as one frame draws it.
void semiFractalFrame(benchmark::State& state) {
    std::vector<uint8_t> buffer(69632);
    std::vector<uint8_t> frame(64000);
    WaveTable table = buildWaveTable(WorkBuffer{FarMemory(buffer.data())});
    uint16_t start = 35000;
    for (auto _ : state) {
        for (int row = 0; row < 66; ++row) {
            for (int column = 0; column < 80; ++column) {
                uint32_t s = orbitMeasure(table, static_cast<uint16_t>(57066 + 90 * row),
                                          static_cast<uint16_t>(45815 + 120 * column), start);
                frame[320 * 3 * row + 4 * column] = measureToColour(s);
            }
        }
        start = static_cast<uint16_t>(start + 23);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 5280);
}
BENCHMARK(semiFractalFrame);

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
    for (auto _ : state) {
        stepParameter(p.a);
        stepParameter(p.b);
        stepParameter(p.c);
        bitmap.clearWindow();
        OrbitPoint point{0, 0};
        for (int i = 0; i < 3000; ++i) {
            point = orbitStep(point, p.a.value, p.b.value, p.c.value);
            bitmap.plotPoint(point.x, point.y);
        }
        bitmap.showWindow(platform);
    }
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
        auto onRead = [&player](PcMachine& m) { player.onRead(m); };
        machine.onKeyboardRead(onRead);
        benchmark::DoNotOptimize(runIntro(machine));
    }
}
BENCHMARK(wholeScriptedRun)->Unit(benchmark::kMillisecond);

}  // namespace
