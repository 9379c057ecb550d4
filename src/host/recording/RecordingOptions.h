#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a video is encoded (--record-quality). A GIF and an .mkv are exact whatever
// is asked.
enum class RecordingQuality {
    Lossless,  // every colour exact: H.264 and VP9 in RGB, which few players take
    High,      // close to exact: large, as the recordings always were made
    Share,     // small enough to send, and still close (the default)
};

// What every recording of a run is made with.
struct RecordingSettings {
    RecordingQuality quality = RecordingQuality::Share;
    // N × 640 by N × 480, the picture's pixels N × N times over; by default 1 for a
    // GIF and an .mkv, 2 for .mp4 and .webm (see VideoRecorder.h).
    std::optional<int> scale;
    // A video's frames a second, each the picture shown at its time; by default 30
    // for .mp4 and .webm to share, else the pace of the mode in force when the
    // recording starts.
    std::optional<double> fps;
};

// One --record: a file, and the reads it holds, from `first` to `last` (both
// counted, from 1); the whole run unless a range is given.
struct RecordingRequest {
    std::string path;
    uint64_t first = 1;
    uint64_t last = UINT64_MAX;

    bool wholeRun() const { return first == 1 && last == UINT64_MAX; }
};

struct RecordingOptions {
    std::vector<RecordingRequest> requests;
    RecordingSettings settings;
};

// "clip.gif" for the whole run, "200-900:clip.mp4" for reads 200 to 900, "200-:clip.mp4"
// from read 200 to the end. Throws ScriptError.
RecordingRequest parseRecordingRequest(const std::string& text);

// --record-scale and --record-fps bounds.
constexpr int kMostRecordingScale = 4;
constexpr double kLeastRecordingFps = 1;
constexpr double kMostRecordingFps = 240;
// The frames a second of a video to share: fewer than half the pace's, and each
// still the picture shown at its time.
constexpr double kShareFps = 30;
