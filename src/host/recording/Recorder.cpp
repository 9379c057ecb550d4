/*
 * Chooses the kind of recorder from the file name's extension, after checking that the target can
 * be recorded to at all. The frame rate and scale come from the same extension unless the settings
 * give their own.
 */
#include "host/recording/Recorder.h"

#include "host/files/OutputFile.h"
#include "host/files/OutputTarget.h"
#include "host/recording/GifRecorder.h"
#include "host/recording/VideoRecorder.h"

bool checkRecordingPath(const std::string& path, std::string& reason, Existing existing) {
    std::string extension = extensionOf(path);
    bool video = isVideoExtension(extension);
    if (extension != ".gif" && !video) {
        reason = "cannot record to " + path + ": the name must end in .gif, .mp4, .webm or .mkv";
        return false;
    }
    // Only a video needs ffmpeg, so a GIF passes without it.
    if (video && !ffmpegOnPath()) {
        reason = "cannot record to " + path + ": the ffmpeg program is not on PATH";
        return false;
    }
    // The text canWrite() leaves in `reason` becomes the end of the message.
    if (!canWrite(path, reason, existing)) {
        reason = "cannot record to " + reason;
        return false;
    }
    return true;
}

std::unique_ptr<Recorder> openRecorder(const std::string& path, double videoRate, const RecordingSettings& settings,
                                       Existing existing, std::string& reason) {
    if (!checkRecordingPath(path, reason, existing)) return nullptr;
    if (extensionOf(path) == ".gif") return GifRecorder::open(path, existing, reason);
    // The check above has let only .gif and the video names through, so this one is a video.
    return VideoRecorder::open(path, fpsOf(path, settings, videoRate), settings, existing, reason);
}

double fpsOf(const std::string& path, const RecordingSettings& settings, double pace) {
    std::string extension = extensionOf(path);
    // At share quality .mkv still keeps the pace: with a pace of 70, .mkv gets 70 and .mp4 gets
    // kShareFps.
    bool shared = settings.quality == RecordingQuality::Share && (extension == ".mp4" || extension == ".webm");
    return settings.fps.value_or(shared ? kShareFps : pace);
}

int scaleOf(const std::string& path, const RecordingSettings& settings) {
    std::string extension = extensionOf(path);
    return settings.scale.value_or(extension == ".mp4" || extension == ".webm" ? 2 : 1);
}
