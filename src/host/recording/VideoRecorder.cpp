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

// The lossy formats keep 4:2:0 chroma, one colour sample for each 2 × 2 pixels,
// which browsers play everywhere but which would wash single pixels out. So they
// are made twice as large, 1280 × 960, each pixel a 2 × 2 block by nearest
// neighbours, and then converted (BT.709, limited range, as tagged): each block has
// its own chroma sample, and no colour is lost to the subsampling.
const std::vector<std::string> kDoubledBt709 = {"-vf",
                                                "scale=1280:960:flags=neighbor,format=rgb24,scale=flags=neighbor:out_"
                                                "color_matrix=bt709:out_range=tv,format=yuv420p",
                                                "-colorspace",
                                                "bt709",
                                                "-color_primaries",
                                                "bt709",
                                                "-color_trc",
                                                "bt709",
                                                "-color_range",
                                                "tv"};

std::vector<std::string> encoderArguments(const std::string& extension) {
    std::vector<std::string> arguments;
    if (extension == ".mp4") {
        // Without adaptive quantization, which would starve the dark background and its
        // single points of bits.
        arguments = {"-c:v",     "libx264", "-preset",   "veryfast",   "-crf", "12",
                     "-aq-mode", "0",       "-movflags", "+faststart", "-f",   "mp4"};
    } else if (extension == ".webm") {
        arguments = {"-c:v", "libvpx-vp9", "-crf", "15",      "-b:v", "0",  "-deadline",
                     "good", "-cpu-used",  "4",    "-row-mt", "1",    "-f", "webm"};
    } else {
        // Version 3 codes each frame in 16 slices, which ffmpeg's threads code at
        // once (version 1 has one slice, one thread); the slices cost a few percent
        // in size.
        return {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-threads", "0", "-pix_fmt", "bgr0", "-f", "matroska"};
    }
    arguments.insert(arguments.begin(), kDoubledBt709.begin(), kDoubledBt709.end());
    return arguments;
}

// ffmpeg in a process group of its own (the terminal's signals reach littleintro
// alone), with SIGPIPE back to its default, which littleintro ignores.
int spawnFfmpeg(pid_t& ffmpeg, int input, std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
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
std::pair<int64_t, off_t> lastWrite(const std::string& file) {
    struct stat about {};
    if (stat(file.c_str(), &about) != 0) return {0, 0};
    return {about.st_mtim.tv_sec * 1000000000LL + about.st_mtim.tv_nsec, about.st_size};
}

}  // namespace

bool isVideoExtension(const std::string& extension) {
    return extension == ".mp4" || extension == ".webm" || extension == ".mkv";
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

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path, double rate, Existing existing,
                                                   std::string& reason) {
    std::unique_ptr<VideoRecorder> recorder(new VideoRecorder(path, rate, existing));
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
    for (std::string& argument : encoderArguments(extensionOf(file_.path()))) {
        arguments.push_back(argument);
    }
    arguments.push_back(file_.temporaryPath());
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
    int failed = spawnFfmpeg(ffmpeg_, ends[0], argv);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        ffmpeg_ = -1;
        reason = std::string("cannot start ffmpeg: ") + std::strerror(failed);
        return false;
    }
    pipe_ = ends[1];
    file_.handOver(ffmpeg_);
    return true;
}

VideoRecorder::~VideoRecorder() {
    if (ffmpeg_ >= 0) stopFfmpeg();  // unfinished: nothing of it is wanted
    endFfmpeg();
}

// The picture is kept as sent, and only the frame's damage is taken into it.
bool VideoRecorder::addFrame(const DisplayFrame* frame, double seconds) {
    int64_t repeats = ticksAt(elapsed_ + seconds, rate_) - ticksAt(elapsed_, rate_);
    elapsed_ += seconds;
    if (repeats <= 0 || !broken_.empty() || frame == nullptr) return broken_.empty();
    picture_.resize(size_t{3} * kRecordingWidth * kRecordingHeight);
    damage_.copyColours(*frame, picture_.data());
    damage_.taken(*frame);
    for (int64_t i = 0; i < repeats && send(picture_.data(), picture_.size()); ++i) ++frames_;
    return broken_.empty();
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
    auto written = lastWrite(file_.temporaryPath());
    Clock::time_point deadline = Clock::now() + kStall;
    bool killed = false;
    for (;;) {
        pid_t ended = waitpid(ffmpeg_, &status, WNOHANG);
        if (ended == ffmpeg_ || (ended < 0 && errno != EINTR)) break;
        auto now = lastWrite(file_.temporaryPath());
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
    if (!broken_.empty() && ffmpeg_ >= 0) stopFfmpeg();  // a failed video is not wanted
    bool ended = endFfmpeg();
    if (!broken_.empty()) {
        reason = file_.path() + ": " + broken_;
    } else if (frames_ == 0) {
        reason = "nothing was recorded";
    } else if (!ended) {
        reason = file_.path() + ": ffmpeg failed";
    } else if (lastWrite(file_.temporaryPath()).second == 0) {
        reason = file_.path() + ": ffmpeg ended without writing the video";
    } else if (!file_.commit()) {
        reason = file_.error();
    } else {
        return true;
    }
    return false;
}
