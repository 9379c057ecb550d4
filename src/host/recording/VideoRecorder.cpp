#include "host/recording/VideoRecorder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/run/ModePace.h"
#include "host/recording/RecordingFrame.h"
#include "platform/emulated/VgaRenderer.h"

extern char** environ;

namespace {

std::vector<std::string> encoderArguments(const std::string& extension) {
    if (extension == ".mp4") {
        return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                "-movflags", "+faststart", "-f", "mp4"};
    }
    if (extension == ".webm") {
        return {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4",
                "-row-mt", "1", "-pix_fmt", "yuv420p", "-f", "webm"};
    }
    return {"-c:v", "ffv1", "-pix_fmt", "bgr0", "-f", "matroska"};
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// mkstemp makes the file private; give it the usual permissions for a new file.
bool madeShareable(const std::string& file) {
    mode_t mask = umask(0);
    umask(mask);
    return chmod(file.c_str(), 0666 & ~mask) == 0;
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
        if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return true;
        start = end + 1;
    }
    return false;
}

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path, double rate, std::string& reason) {
    std::unique_ptr<VideoRecorder> recorder(new VideoRecorder(path, rate));
    if (!recorder->launch(reason)) return nullptr;
    return recorder;
}

bool VideoRecorder::launch(std::string& reason) {
    std::filesystem::path target(path_);
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    temporary_ = folder + "/.littleintro-XXXXXX";
    int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        reason = path_ + ": " + std::strerror(errno);
        temporary_.clear();
        return false;
    }
    ::close(fd);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6f", rate_);
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "640x480",
                                          "-framerate", rate, "-i", "pipe:0"};
    for (std::string& argument : encoderArguments(target.extension().string())) arguments.push_back(argument);
    arguments.push_back(temporary_);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    if (pipe(ends) != 0) {
        reason = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    int failed = posix_spawnp(&ffmpeg_, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        ffmpeg_ = -1;
        reason = std::string("cannot start ffmpeg: ") + std::strerror(failed);
        return false;
    }
    pipe_ = ends[1];
    std::signal(SIGPIPE, SIG_IGN);  // a failing ffmpeg shows as a write error instead
    return true;
}

VideoRecorder::~VideoRecorder() {
    if (ffmpeg_ >= 0) kill(ffmpeg_, SIGKILL);  // unfinished: nothing of it is wanted
    endFfmpeg();
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

void VideoRecorder::addFrame(const Vga& vga, uint64_t frame, double seconds) {
    int64_t repeats = ticksAt(elapsed_ + seconds, rate_) - ticksAt(elapsed_, rate_);
    elapsed_ += seconds;
    if (repeats <= 0 || broken_) return;
    RgbImage image = scaleForRecording(renderDisplay(vga, frame));
    for (int64_t i = 0; i < repeats && !broken_; ++i) {
        broken_ = !writeAll(pipe_, image.pixels.data(), image.pixels.size());
        ++frames_;
    }
}

// Closes the pipe and waits: true if ffmpeg ended with status 0.
bool VideoRecorder::endFfmpeg() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (ffmpeg_ < 0) return false;
    int status = 0;
    while (waitpid(ffmpeg_, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpeg_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool VideoRecorder::finish(std::string& reason) {
    bool ended = endFfmpeg();
    if (frames_ == 0) {
        reason = "nothing was recorded";
    } else if (broken_ || !ended) {
        reason = path_ + ": ffmpeg failed";
    } else if (!madeShareable(temporary_) || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        reason = path_ + ": " + std::strerror(errno);
    } else {
        temporary_.clear();
        return true;
    }
    return false;
}
