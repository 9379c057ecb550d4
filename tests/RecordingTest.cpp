// Recordings of scripted headless runs, decoded again and held against the
// snapshots taken at the same reads; the GIF pacing; and bad recording input.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HeadlessRun.h"
#include "host/Options.h"
#include "host/files/PngFile.h"
#include "host/recording/GifRecorder.h"
#include "host/recording/GifTimeline.h"
#include "host/recording/RecordingFrame.h"
#include "host/recording/RecordingSwitch.h"
#include "host/recording/VideoRecorder.h"
#include "host/run/DemoScript.h"
#include "host/run/ModePace.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/NearestMap.h"
#include "platform/emulated/PcMachine.h"
#include "platform/emulated/Vga.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr double kRate = 25;  // 4 cs a read: every read that changes the screen is a frame
constexpr uint64_t kLastRead = 90;
// The title, the first routine (one freeze), the second routine, ESC.
const char* const kKeys = "5=39,6=B9,20=39,22=B9,40=01,45=81,90=01";
const uint64_t kSnapshotReads[] = {1, 5, 8, 20, 30, 39, 46, 60, 89, 90};

using Rgb = std::vector<uint8_t>;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "recording-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(path)) found.push_back(entry.path().filename().string());
        return found;
    }
};

// A snapshot PNG, taken to 640 × 480 by the recordings' rule: source ⌊x·w/640⌋, ⌊y·h/480⌋.
Rgb scaledSnapshot(const fs::path& file) {
    RgbImage png;
    std::string reason;
    EXPECT_TRUE(readPng(file.string(), png, reason)) << reason;
    const Rgb& source = png.pixels;
    Rgb scaled(3 * kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint32_t from = 3 * ((y * png.height / kHeight) * png.width + x * png.width / kWidth);
            for (int c = 0; c < 3; ++c) scaled[3 * (y * kWidth + x) + c] = source[from + c];
        }
    }
    return scaled;
}

struct Showing {
    int startCs;
    Rgb picture;
};

// Every frame of a GIF drawn onto the canvas, with the time it is first shown.
std::vector<Showing> decodeGif(const fs::path& file, int& totalCs) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, static_cast<int>(kWidth));
    EXPECT_EQ(gif->SHeight, static_cast<int>(kHeight));
    std::vector<Showing> showings;
    Rgb canvas(3 * kWidth * kHeight, 0);
    totalCs = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_GE(control.DelayTime, 2) << "frame " << i;
        const ColorMapObject* table = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& box = image.ImageDesc;
        for (int y = 0; y < box.Height; ++y) {
            for (int x = 0; x < box.Width; ++x) {
                int number = image.RasterBits[y * box.Width + x];
                if (number == control.TransparentColor) continue;
                const GifColorType& colour = table->Colors[number];
                uint8_t* pixel = &canvas[3 * ((box.Top + y) * kWidth + box.Left + x)];
                pixel[0] = colour.Red;
                pixel[1] = colour.Green;
                pixel[2] = colour.Blue;
            }
        }
        showings.push_back({totalCs, canvas});
        totalCs += control.DelayTime;
    }
    DGifCloseFile(gif, &error);
    return showings;
}

// The picture on show at a time.
const Rgb& shownAt(const std::vector<Showing>& showings, int cs) {
    size_t i = 0;
    while (i + 1 < showings.size() && showings[i + 1].startCs <= cs) ++i;
    return showings[i].picture;
}

HostOptions scriptedRun(const TempFolder& folder, const std::string& recording) {
    HostOptions options;
    options.headless = true;
    options.run.script.keys = parseKeys(kKeys);
    options.run.script.clock = parseClock("00:00");
    for (uint64_t read : kSnapshotReads) {
        options.run.script.snapshots.push_back({read, (folder.path / (std::to_string(read) + ".png")).string()});
    }
    options.run.fps = kRate;
    options.recording.requests.push_back({(folder.path / recording).string()});
    return options;
}

int runQuietly(const HostOptions& options) {
    testing::internal::CaptureStderr();
    int status = runHeadless(options.run, options.recording);
    testing::internal::GetCapturedStderr();
    return status;
}

}  // namespace

TEST(RecordedGif, ShowsTheSnapshotsAtTheirReadsAndLastsTheRun) {
    TempFolder folder;
    ASSERT_EQ(runQuietly(scriptedRun(folder, "run.gif")), 0);
    int totalCs = 0;
    std::vector<Showing> showings = decodeGif(folder.path / "run.gif", totalCs);
    EXPECT_EQ(totalCs, static_cast<int>(kLastRead * 100 / kRate));
    for (uint64_t read : kSnapshotReads) {
        int cs = static_cast<int>((read - 1) * 100 / kRate);
        EXPECT_TRUE(shownAt(showings, cs) == scaledSnapshot(folder.path / (std::to_string(read) + ".png")))
            << "read " << read;
    }
}

// A display frame as a recording shows it: its numbers at 640 × 480 and the
// colours in use.
PalettedFrame recorded(const DisplayFrame& frame) {
    PalettedFrame out{{}, {frame.palette.begin(), frame.palette.begin() + frame.colours}};
    std::vector<uint32_t> columns = nearestMap(frame.width, kRecordingWidth);
    for (uint32_t row : nearestMap(frame.height, kRecordingHeight)) {
        for (uint32_t column : columns) out.pixels.push_back(frame.pixels[size_t{row} * frame.width + column]);
    }
    return out;
}

// The colours of a paletted frame, pixel by pixel.
Rgb coloursOf(const PalettedFrame& frame) {
    Rgb out;
    for (uint8_t number : frame.pixels) {
        uint32_t colour = frame.colours[number];
        out.insert(out.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                               static_cast<uint8_t>(colour)});
    }
    return out;
}

using RecordingStep = void (*)(Vga&, int);

// Every frame the recorder begins, decoded again, shows exactly the picture at its
// read, whichever way its pixels were sent: rows left alone, points drawn and
// erased, a pixel changed and changed back, colours changed under the same
// numbers, one colour under two numbers, more colours than the global table holds,
// modes. Reads last `seconds`; the display's frame is made at every read (as for a
// window) or only when the recorder wants one.
void expectRecordedAsGiven(double seconds, bool madeEveryRead) {
    SCOPED_TRACE(testing::Message() << seconds << " s a read, frames made "
                                    << (madeEveryRead ? "always" : "when wanted"));
    const RecordingStep steps[] = {
        [](Vga& v, int) { v.setMode(0x13); },
        [](Vga& v, int i) {  // every third row redrawn, as the first routine does
            for (uint32_t y = static_cast<uint32_t>(i) % 3; y < 200; y += 3)
                for (uint32_t x = 0; x < 320; ++x) v.linear[y * 320 + x] = static_cast<uint8_t>((x * y + i) % 128);
        },
        [](Vga& v, int) { v.linear[320 * 50 + 7] ^= 1; },  // changed, and changed back a read later
        [](Vga& v, int i) {                                // the colours change, the numbers stay
            uint8_t table[3 * 16];
            for (int k = 0; k < 48; ++k) table[k] = static_cast<uint8_t>((k * 7 + i) & 63);
            v.setColourRegisters(0, 16, table);
        },
        [](Vga& v, int) {  // a colour under two numbers: 200 takes 5's colour and 5's pixels
            v.setColourRegisters(200, 1, &v.dac[3 * 5]);
            for (uint8_t& pixel : v.linear) pixel = pixel == 5 ? 200 : pixel;
        },
        [](Vga& v, int i) {  // more colours than one table holds: all 256 numbers on show, each colour new
            for (size_t p = 0; p < 320 * 200; ++p) v.linear[p] = static_cast<uint8_t>(p % 256);
            uint8_t table[3 * 256];
            for (int k = 0; k < 256; ++k) {
                table[3 * k] = static_cast<uint8_t>(k & 63);
                table[3 * k + 1] = static_cast<uint8_t>((k >> 6) + 4 * i);
                table[3 * k + 2] = static_cast<uint8_t>(21 * i + 1);
            }
            v.setColourRegisters(0, 256, table);
        },
        [](Vga& v, int) { v.setMode(0x12); },
        [](Vga& v, int i) {  // points drawn and erased on the background
            for (uint32_t k = 0; k < 300; ++k) {
                uint32_t at = (k * 7919 + static_cast<uint32_t>(i) * 104729) % (80 * 480);
                v.planes[at] ^= static_cast<uint8_t>(1u << (k % 8));
                v.planes[Vga::kPlaneBytes + at] ^= static_cast<uint8_t>(1u << (k % 8));
            }
        },
        [](Vga& v, int) { v.setMode(0x03); },
        [](Vga& v, int i) { v.text[2 * (i % 2000)] = static_cast<uint8_t>('A' + i % 26); },
    };
    TempFolder folder;
    std::string reason;
    std::unique_ptr<GifRecorder> recorder =
        GifRecorder::open((folder.path / "steps.gif").string(), Existing::Replace, reason);
    ASSERT_NE(recorder, nullptr) << reason;
    Vga vga;
    FrameMaker maker;
    FrameTimeline timeline;  // when a frame may begin, for the pictures expected
    std::vector<Rgb> given;  // a frame for each change of the paletted picture where one may begin
    PalettedFrame last;
    for (const RecordingStep& step : steps) {
        for (int i = 0; i < 3; ++i) {
            step(vga, i);
            PalettedFrame now = recorded(makeFrame(vga, 0));
            if (timeline.mayBegin() && (now.pixels != last.pixels || now.colours != last.colours)) {
                given.push_back(coloursOf(now));
                timeline.begin();
                last = now;
            }
            timeline.advance(seconds);
            bool made = madeEveryRead || recorder->wantsFrame();
            recorder->addFrame(made ? &maker.make(vga, 0) : nullptr, seconds);
        }
    }
    ASSERT_TRUE(recorder->finish(reason)) << reason;
    int totalCs = 0;
    std::vector<Showing> showings = decodeGif(folder.path / "steps.gif", totalCs);
    ASSERT_EQ(showings.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i) EXPECT_TRUE(showings[i].picture == given[i]) << "frame " << i;
}

TEST(RecordedGif, EveryFrameDecodesToThePictureAtItsRead) {
    expectRecordedAsGiven(0.04, true);    // a frame may begin at every read
    expectRecordedAsGiven(0.007, true);   // a few reads a frame: their damage adds up
    expectRecordedAsGiven(0.007, false);  // the frames between not even made
}

TEST(RecordedVideo, LosslessMkvHoldsOneFrameAReadMatchingTheSnapshots) {
    if (!ffmpegOnPath()) GTEST_SKIP() << "no ffmpeg on PATH";
    TempFolder folder;
    ASSERT_EQ(runQuietly(scriptedRun(folder, "run.mkv")), 0);
    std::string command = "ffmpeg -v error -i " + (folder.path / "run.mkv").string() + " -f rawvideo -pix_fmt rgb24 -";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<Rgb> frames;
    Rgb frame(3 * kWidth * kHeight);
    while (std::fread(frame.data(), 1, frame.size(), pipe) == frame.size()) frames.push_back(frame);
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(frames.size(), kLastRead);
    for (uint64_t read : kSnapshotReads) {
        EXPECT_TRUE(frames[read - 1] == scaledSnapshot(folder.path / (std::to_string(read) + ".png")))
            << "read " << read;
    }
}

// Reads at a rate, each with a new picture: a frame starts whenever the timeline
// allows. The delays must never fall below 2 cs and must add up to the run, and
// below 50 Hz no read may be dropped.
TEST(FrameTimeline, DelaysKeepThePaceAtEveryRate) {
    const double rates[] = {70.086, 59.94, 25, 49, 50, 51, 100, 144, 1000};
    constexpr int kReads = 5000;
    for (double rate : rates) {
        FrameTimeline timeline;
        int64_t total = 0;
        int frames = 0;
        for (int read = 0; read < kReads; ++read) {
            if (timeline.mayBegin()) {
                uint16_t delay = timeline.begin();
                if (frames++ > 0) {
                    EXPECT_GE(delay, 2) << rate << " Hz, read " << read;
                }
                total += delay;
            }
            timeline.advance(1 / rate);
        }
        total += timeline.lastDelay();
        // The last frame lasts at least 2 cs, even when the run ends sooner.
        int64_t run = std::llround(kReads * 100 / rate);
        EXPECT_GE(total, run) << rate << " Hz";
        EXPECT_LE(total, run + 2) << rate << " Hz";
        EXPECT_LE(frames, total / 2 + 1) << rate << " Hz";
        if (rate <= 50) {
            EXPECT_EQ(frames, kReads) << rate << " Hz";
        }
    }
}

TEST(RecordingInput, BadInputStopsWithOneLineAndStatus2AndLeavesNoFile) {
    TempFolder folder;
    fs::create_directory(folder.path / "folder.gif");
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
        const char* path;  // what must not appear
    };
    const Case cases[] = {
        {{"--record", "run.bmp"}, "must end in .gif, .mp4, .webm or .mkv", "run.bmp"},
        {{"--record", "run"}, "must end in", "run"},
        {{"--record", "no-such-folder/run.gif"}, "cannot record to", "no-such-folder"},
        {{"--record", "folder.gif"}, "is a folder", nullptr},
        {{"--record", "run.mp4", "--no-ffmpeg"}, "ffmpeg program is not on PATH", "run.mp4"},
        {{"--demo", "--keys", "5=39"}, "--demo", nullptr},
    };
    std::string oldPath = std::getenv("PATH");
    fs::path oldFolder = fs::current_path();
    fs::current_path(folder.path);
    for (const Case& c : cases) {
        std::vector<std::string> words = {"littleintro", "--headless"};
        for (const std::string& a : c.arguments) {
            if (a == "--no-ffmpeg")
                setenv("PATH", "/nonexistent", 1);
            else
                words.push_back(a);
        }
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        ParsedOptions parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
        const std::string& said = parsed.message;
        setenv("PATH", oldPath.c_str(), 1);
        EXPECT_FALSE(parsed.options) << c.said;
        EXPECT_EQ(parsed.exitStatus, 2) << c.said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
        if (c.path != nullptr) {
            EXPECT_FALSE(fs::exists(c.path)) << c.path;
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"folder.gif"}) << c.said;
    }
    fs::current_path(oldFolder);
}

// A run stopped by --max-reads keeps the reads it recorded, the last one included.
TEST(RecordingInput, RunStoppedAtTheReadLimitKeepsWhatItRecorded) {
    constexpr uint64_t kLimit = 30;
    for (const char* name : {"run.gif", "run.mkv"}) {
        if (std::string(name) == "run.mkv" && !ffmpegOnPath()) continue;
        TempFolder folder;
        HostOptions options = scriptedRun(folder, name);
        options.run.maxReads = kLimit;
        EXPECT_EQ(runQuietly(options), 3) << name;
        EXPECT_TRUE(fs::file_size(folder.path / name) > 0) << name;
        if (std::string(name) != "run.gif") continue;
        int totalCs = 0;
        std::vector<Showing> showings = decodeGif(folder.path / name, totalCs);
        EXPECT_EQ(totalCs, static_cast<int>(kLimit * 100 / kRate));
        int lastCs = static_cast<int>((kLimit - 1) * 100 / kRate);
        EXPECT_TRUE(shownAt(showings, lastCs) == scaledSnapshot(folder.path / (std::to_string(kLimit) + ".png")));
    }
}

std::string contentsOf(const fs::path& file) {
    std::string text;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    for (int c; stream != nullptr && (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    if (stream != nullptr) std::fclose(stream);
    return text;
}

void writeText(const fs::path& file, const std::string& text) {
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    std::fputs(text.c_str(), stream);
    std::fclose(stream);
}

// Ctrl+F7 in the window: the first recording goes to the --record file, the next
// ones, all within a second, to the first free names in the capture folder with
// its extension, past a capture already there; each is whole once stopped.
TEST(RecordingSwitch, StartsAndStopsIntoTheRecordFileThenFreeNames) {
    TempFolder folder;
    fs::create_directory(folder.path / "captures");
    writeText(folder.path / "captures" / "littleintro-0001.gif", "an earlier capture");
    ModePace pace;
    RecordingSwitch recording((folder.path / "first.gif").string(), pace, (folder.path / "captures").string());
    PcMachine machine;
    FrameMaker frames;
    std::string message;
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(recording.toggle(machine, message)) << message;
        EXPECT_TRUE(recording.active());
        for (int read = 0; read < 10; ++read) EXPECT_TRUE(recording.onRead(machine, frames, message)) << message;
        EXPECT_TRUE(recording.toggle(machine, message)) << message;
        EXPECT_FALSE(recording.active());
    }
    EXPECT_FALSE(recording.failed());
    const char* const made[] = {"first.gif", "captures/littleintro-0002.gif", "captures/littleintro-0003.gif"};
    for (const char* name : made) {
        int totalCs = 0;
        decodeGif(folder.path / name, totalCs);
        EXPECT_EQ(totalCs, std::llround(10 * 100 / refreshRate(0x03))) << name;
    }
    EXPECT_EQ(contentsOf(folder.path / "captures" / "littleintro-0001.gif"), "an earlier capture");
    std::vector<std::string> names = folder.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"captures", "first.gif"}));
}

// A file that takes a recording's name while it runs is never replaced: the
// recording fails, leaving nothing, and the run is marked as failed.
// A second window on the same folder may take the chosen name first: the
// recording then takes the next free one.
TEST(RecordingSwitch, TakesTheNextFreeNameIfItsNameWasTakenMeanwhile) {
    TempFolder folder;
    ModePace pace;
    RecordingSwitch recording(std::nullopt, pace, folder.path.string());
    PcMachine machine;
    FrameMaker frames;
    std::string message;
    ASSERT_TRUE(recording.start(machine, message)) << message;
    EXPECT_TRUE(recording.onRead(machine, frames, message)) << message;
    fs::path taken = folder.path / "littleintro-0001.gif";
    writeText(taken, "written meanwhile");
    EXPECT_TRUE(recording.stop(message)) << message;
    EXPECT_EQ(message, "recorded " + (folder.path / "littleintro-0002.gif").string());
    EXPECT_FALSE(recording.failed());
    EXPECT_EQ(contentsOf(taken), "written meanwhile");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"littleintro-0001.gif", "littleintro-0002.gif"}));
}

TEST(Demo, RunsTheWholeShowingHeadlessAtEveryPace) {
    for (std::vector<std::string> words : {std::vector<std::string>{"littleintro", "--headless", "--demo"},
                                           {"littleintro", "--headless", "--demo", "--fps", "30"},
                                           {"littleintro", "--headless", "--demo", "--fps", "0.01"}}) {
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        ParsedOptions parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(parsed.options);
        HostOptions options = *parsed.options;
        options.run.maxReads = options.run.script.keys.rbegin()->first;  // it must end at its last key
        EXPECT_EQ(runQuietly(options), 0) << words.size();
    }
}
