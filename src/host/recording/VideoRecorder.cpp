#include "host/recording/VideoRecorder.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/files/OutputTarget.h"
#include "host/recording/RecordingFrame.h"
#include "host/run/ModePace.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStall = std::chrono::seconds(VideoRecorder::kStallSeconds);

// The settings of --record-quality share (at 30 frames a second), chosen from the
// sizes, times and SSIM measured for the --demo run (README.md, "Sharing a
// recording"): the 22 s in 8 MB (.mp4) or 9 MB (.webm), SSIM 0.98, in no more
// time than `high` takes for .mp4.
const std::vector<std::string> kShareMp4 = {"-preset", "medium", "-crf", "24"};
// VP9 as for screen content (sharp edges, few colours), in its fastest mode: in
// "good" mode it takes several times as long for the same size.
const std::vector<std::string> kShareWebm = {"-crf", "36",       "-deadline", "realtime",      "-cpu-used",
                                             "8",    "-aq-mode", "0",         "-tune-content", "screen"};

// The lossy formats keep 4:2:0 chroma, one colour sample for each 2 × 2 pixels,
// which browsers play everywhere but which would wash single pixels out. So they
// are made at least twice as large by default, 1280 × 960, each pixel a 2 × 2
// block by nearest neighbours, and then converted (BT.709, limited range, as
// tagged): each block has its own chroma sample, and no colour is lost to the
// subsampling.
std::vector<std::string> scaledBt709(int scale) {
    return {"-vf",
            "scale=" + std::to_string(640 * scale) + ":" + std::to_string(480 * scale) +
                ":flags=neighbor,format=rgb24,scale=flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p",
            "-colorspace",
            "bt709",
            "-color_primaries",
            "bt709",
            "-color_trc",
            "bt709",
            "-color_range",
            "tv"};
}

// The picture N × N times over, by nearest neighbours, in RGB; nothing at N = 1.
std::vector<std::string> scaledRgb(int scale) {
    if (scale == 1) return {};
    return {"-vf", "scale=" + std::to_string(640 * scale) + ":" + std::to_string(480 * scale) + ":flags=neighbor"};
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// H.264 without adaptive quantization, which would starve the dark background and
// its single points of bits.
std::vector<std::string> mp4Arguments(RecordingQuality quality, int scale) {
    const std::vector<std::string> mp4 = {"-movflags", "+faststart", "-f", "mp4"};
    if (quality == RecordingQuality::Lossless) {
        return joined(joined(scaledRgb(scale), {"-c:v", "libx264rgb", "-preset", "veryfast", "-qp", "0"}), mp4);
    }
    std::vector<std::string> x264 = {"-c:v", "libx264", "-aq-mode", "0"};
    x264 =
        joined(x264, quality == RecordingQuality::High ? std::vector<std::string>{"-preset", "veryfast", "-crf", "12"}
                                                       : kShareMp4);
    return joined(joined(scaledBt709(scale), x264), mp4);
}

std::vector<std::string> webmArguments(RecordingQuality quality, int scale) {
    const std::vector<std::string> vp9 = {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1"};
    const std::vector<std::string> webm = {"-f", "webm"};
    if (quality == RecordingQuality::Lossless) {
        return joined(joined(joined(scaledRgb(scale),
                                    {"-pix_fmt", "gbrp", "-lossless", "1", "-deadline", "good", "-cpu-used", "8"}),
                             vp9),
                      webm);
    }
    if (quality == RecordingQuality::High) {
        return joined(joined(joined(scaledBt709(scale), vp9), {"-crf", "15", "-deadline", "good", "-cpu-used", "4"}),
                      webm);
    }
    return joined(joined(joined(scaledBt709(scale), vp9), kShareWebm), webm);
}

std::vector<std::string> encoderArguments(const std::string& extension, RecordingQuality quality, int scale) {
    if (extension == ".mp4") return mp4Arguments(quality, scale);
    if (extension == ".webm") return webmArguments(quality, scale);
    // Version 3 codes each frame in 16 slices, which ffmpeg's threads code at
    // once (version 1 has one slice, one thread); the slices cost a few percent
    // in size.
    return joined(scaledRgb(scale), {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-threads", "0", "-pix_fmt",
                                     "bgr0", "-f", "matroska"});
}

// ffmpeg in a process group of its own (the terminal's signals reach littleintro
// alone), with SIGPIPE back to its default, which littleintro ignores, started in
// the folder it writes in.
int spawnFfmpeg(pid_t& ffmpeg, int input, int folder, std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addfchdir_np(&actions, folder);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    int failed = posix_spawnp(&ffmpeg, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed;
}

// When the file was last written, and its size: ffmpeg at work changes them.
std::pair<int64_t, off_t> lastWrite(const OutputFile& file) {
    struct stat about {};
    if (!file.temporaryStatus(about)) return {0, 0};
    return {about.st_mtim.tv_sec * 1000000000LL + about.st_mtim.tv_nsec, about.st_size};
}

}  // namespace

bool isVideoExtension(const std::string& extension) {
    return extension == ".mp4" || extension == ".webm" || extension == ".mkv";
}

bool videoHoldsRate(const std::string& path, double rate, std::string& reason) {
    constexpr double kMostMatroskaRate = 1000;
    std::string extension = extensionOf(path);
    if ((extension != ".webm" && extension != ".mkv") || rate <= kMostMatroskaRate) return true;
    char said[160];
    std::snprintf(said, sizeof said,
                  ": a %s keeps times in milliseconds, so at most 1000 frames a second, not %g: give --fps (or "
                  "--record-fps) up to 1000, or record .mp4",
                  extension.c_str(), rate);
    reason = "cannot record to " + path + said;
    return false;
}

bool ffmpegOnPath() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = end > start ? folders.substr(start, end - start) : ".";
        std::string candidate = folder + "/ffmpeg";
        std::error_code error;
        if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, error)) return true;
        start = end + 1;
    }
    return false;
}

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path, double rate,
                                                   const RecordingSettings& settings, Existing existing,
                                                   std::string& reason) {
    if (!videoHoldsRate(path, rate, reason)) return nullptr;
    std::unique_ptr<VideoRecorder> recorder(new VideoRecorder(path, rate, settings, existing));
    if (!recorder->launch(reason)) return nullptr;
    return recorder;
}

bool VideoRecorder::launch(std::string& reason) {
    if (file_.stream() == nullptr) {
        reason = file_.error();
        return false;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6f", rate_);
    std::vector<std::string> arguments = {"ffmpeg",     "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                          "-f",         "rawvideo",     "-pix_fmt",  "rgb24", "-s",       "640x480",
                                          "-framerate", rate,           "-i",        "pipe:0"};
    for (std::string& argument :
         encoderArguments(extensionOf(file_.path()), settings_.quality, scaleOf(file_.path(), settings_))) {
        arguments.push_back(argument);
    }
    // The name is the program's own (.littleintro-XXXXXX) in the folder ffmpeg starts
    // in, which ffmpeg cannot take for an option, a URL or a device, and may only
    // open as a file: whatever the recording is called.
    arguments.insert(arguments.end(), {"-protocol_whitelist", "file", "file:" + file_.temporaryName()});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // A socket rather than a pipe: a send to an ffmpeg that has gone is an error
    // (MSG_NOSIGNAL) whatever the process does with SIGPIPE.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        reason = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    int failed = spawnFfmpeg(ffmpeg_, ends[0], file_.folder(), argv);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        ffmpeg_ = -1;
        reason = std::string("cannot start ffmpeg: ") + std::strerror(failed);
        return false;
    }
    pipe_ = ends[1];
    file_.handOver(ffmpeg_);
    sender_ = std::thread([this] { sendQueued(); });
    return true;
}

VideoRecorder::~VideoRecorder() {
    if (ffmpeg_ >= 0) stopFfmpeg();  // unfinished: nothing of it is wanted
    queue_.fail();
    stopSending();
    endFfmpeg();
}

// In the sender's thread: each picture as many times as it is to be shown, until
// the queue is closed, or ffmpeg has failed.
void VideoRecorder::sendQueued() {
    PictureQueue::Picture picture;
    while (queue_.pop(picture)) {
        for (int64_t i = 0; i < picture.repeats; ++i) {
            if (!send(picture.bytes.data(), picture.bytes.size())) {
                queue_.fail();
                return;
            }
            ++frames_;
        }
    }
}

void VideoRecorder::stopSending() {
    queue_.close();
    if (sender_.joinable()) sender_.join();
}

// The picture is kept as sent, and only the frame's damage is taken into it.
bool VideoRecorder::addFrame(const DisplayFrame* frame, double seconds) {
    int64_t repeats = ticksAt(elapsed_ + seconds, rate_) - ticksAt(elapsed_, rate_);
    elapsed_ += seconds;
    if (repeats <= 0 || queue_.failed() || frame == nullptr) return !queue_.failed();
    picture_.resize(size_t{3} * kRecordingWidth * kRecordingHeight);
    damage_.copyColours(*frame, picture_.data());
    damage_.taken(*frame);
    return queue_.push({picture_, repeats});
}

// Sends the bytes; false (with broken_ set) once ffmpeg has gone, or has taken
// nothing for kStall.
bool VideoRecorder::send(const uint8_t* bytes, size_t count) {
    Clock::time_point deadline = Clock::now() + kStall;
    while (count > 0) {
        ssize_t sent = ::send(pipe_, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            count -= static_cast<size_t>(sent);
            deadline = Clock::now() + kStall;
            continue;
        }
        if (sent < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            broken_ = "ffmpeg has taken no frame for " + std::to_string(kStallSeconds) + " s";
            return false;
        }
        pollfd writable{pipe_, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(left.count()));
    }
    if (count > 0) broken_ = "ffmpeg failed";
    return count == 0;
}

// Kills ffmpeg and whatever it started: its process group, which it leads.
bool VideoRecorder::stopFfmpeg() const { return kill(-ffmpeg_, SIGKILL) == 0 || kill(ffmpeg_, SIGKILL) == 0; }

// Closes the pipe and waits: true if ffmpeg ended with status 0. One that leaves
// its file untouched for kStall is killed.
bool VideoRecorder::endFfmpeg() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (ffmpeg_ < 0) return false;
    int status = 0;
    auto written = lastWrite(file_);
    Clock::time_point deadline = Clock::now() + kStall;
    bool killed = false;
    for (;;) {
        pid_t ended = waitpid(ffmpeg_, &status, WNOHANG);
        if (ended == ffmpeg_ || (ended < 0 && errno != EINTR)) break;
        auto now = lastWrite(file_);
        if (now != written) {
            written = now;
            deadline = Clock::now() + kStall;
        } else if (!killed && Clock::now() > deadline) {
            if (broken_.empty())
                broken_ = "ffmpeg has not finished the file in " + std::to_string(kStallSeconds) + " s";
            killed = stopFfmpeg();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ffmpeg_ = -1;
    file_.handOver(-1);  // ended: nothing left to kill
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool VideoRecorder::finish(std::string& reason) {
    stopSending();                                       // every picture queued is sent first
    if (!broken_.empty() && ffmpeg_ >= 0) stopFfmpeg();  // a failed video is not wanted
    bool ended = endFfmpeg();
    if (!broken_.empty()) {
        reason = file_.path() + ": " + broken_;
    } else if (frames_ == 0) {
        reason = "nothing was recorded";
    } else if (!ended) {
        reason = file_.path() + ": ffmpeg failed";
    } else if (lastWrite(file_).second == 0) {
        reason = file_.path() + ": ffmpeg ended without writing the video";
    } else if (!file_.commit()) {
        reason = file_.error();
    } else {
        return true;
    }
    return false;
}
