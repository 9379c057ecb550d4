#pragma once
#include <memory>
#include <string>

#include "host/files/OutputFile.h"
#include "host/recording/RecordingOptions.h"

struct DisplayFrame;

// A recording of the intro into one file, fed at every read of the keyboard port.
// The file appears, whole, only when finish() succeeds; a recorder destroyed
// unfinished, or one that fails, leaves nothing behind (not even when the program
// ends through exit() half-way: see files/TemporaryFiles.h).
class Recorder {
public:
    virtual ~Recorder() = default;
    // True if the recorder wants the display's frame at the coming read.
    virtual bool wantsFrame() const = 0;
    // At every read: the display's frame when the recorder wants it (what changed
    // since the one it took last is in the frame's damage log), and how long this
    // read stands for at the pace. False once the recording has failed (a full
    // disk, ffmpeg gone): finish() says why.
    virtual bool addFrame(const DisplayFrame* frame, double seconds) = 0;
    // Completes the file; false with a one-line reason.
    virtual bool finish(std::string& reason) = 0;
    // The file's name: for a capture, the free one it has taken once finished.
    virtual const std::string& path() const = 0;
    // The seconds the run waited for the recording's encoder (a video's), in all.
    virtual double waited() const { return 0; }
};

// Checks a recording target before anything runs: the name ends in .gif, .mp4,
// .webm or .mkv, a file can be made there, and for a video the ffmpeg program is on
// PATH. False with a one-line reason.
bool checkRecordingPath(const std::string& path, std::string& reason, Existing existing = Existing::Replace);

// A recorder for `path`, or nullptr with a reason; `videoRate` is a video's frame
// rate unless the settings give one, and `existing` says whether the file may
// replace one of its name.
std::unique_ptr<Recorder> openRecorder(const std::string& path, double videoRate, const RecordingSettings& settings,
                                       Existing existing, std::string& reason);

// The frames a second of a video of this name: the ones asked for, 30 for the
// lossy formats at --record-quality share, or else the pace.
double fpsOf(const std::string& path, const RecordingSettings& settings, double pace);

// The scale a recording of this name is made at: the one asked for, or its
// format's own (1 for .gif and .mkv, 2 for .mp4 and .webm).
int scaleOf(const std::string& path, const RecordingSettings& settings);
