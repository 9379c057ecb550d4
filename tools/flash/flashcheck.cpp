// flashcheck: the flashes in a lossless recording, against the general-flash and
// red-flash thresholds (see FlashAnalyser.h).
//
//   flashcheck [--block N] [--from S] [--to S] RECORDING
//
// The recording (littleintro's .mkv, or any video ffmpeg reads) is decoded by
// ffmpeg to RGB, every frame as stored. --block pools the light in N × N-pixel cells
// (default 1: pixel by pixel); --from and --to take the seconds of the recording
// from S on and up to S. It prints one line for each kind of flash, the failing
// seconds among the seconds analysed and the largest share of a field that flashed
// more than three times in a second, and exits with 1 if a second fails, 2 if the
// recording cannot be read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/flash/FlashAnalyser.h"

namespace {

// The name as one word for the shell, read by ffmpeg as a file whatever it looks like.
std::string quotedFile(const std::string& name) {
    std::string quoted = "'file:";
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Recording {
    int width = 0, height = 0;
    double rate = 0;
};

bool probe(const std::string& name, Recording& recording) {
    std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate "
        "-of csv=p=0 " +
        quotedFile(name);
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    double numerator = 0, denominator = 0;
    int fields = std::fscanf(out, "%d,%d,%lf/%lf", &recording.width, &recording.height, &numerator, &denominator);
    pclose(out);
    if (fields != 4 || recording.width <= 0 || recording.height <= 0 || numerator <= 0 || denominator <= 0)
        return false;
    recording.rate = numerator / denominator;
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: flashcheck [--block N] [--from S] [--to S] RECORDING\n");
    return 2;
}

void tellKind(const char* kind, const std::vector<double>& shares) {
    size_t failing = 0;
    double worst = 0;
    for (double share : shares) {
        failing += share > FlashAnalyser::kMostShare;
        worst = std::max(worst, share);
    }
    std::printf(
        "%s flashes: %zu of %zu seconds fail; at most %.1f%% of a field flashed more than three times a second\n", kind,
        failing, shares.size(), 100 * worst);
}

}  // namespace

int main(int argc, char** argv) {
    int block = 1;
    double from = 0, to = 1e300;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if ((option == "--block" || option == "--from" || option == "--to") && i + 1 < argc) {
            double value = std::atof(argv[++i]);
            if (option == "--block") block = static_cast<int>(value);
            if (option == "--from") from = value;
            if (option == "--to") to = value;
        } else if (name.empty() && !option.empty() && option[0] != '-') {
            name = option;
        } else {
            return usage();
        }
    }
    if (name.empty() || block < 1 || block > 64 || from < 0 || to <= from) return usage();
    Recording recording;
    if (!probe(name, recording)) {
        std::fprintf(stderr, "flashcheck: %s: not a video that ffprobe reads\n", name.c_str());
        return 2;
    }
    std::string command =
        "ffmpeg -v error -nostdin -i " + quotedFile(name) + " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -";
    FILE* frames = popen(command.c_str(), "r");
    if (frames == nullptr) return 2;
    FlashAnalyser analyser(recording.width, recording.height, recording.rate, block);
    std::vector<uint8_t> picture(size_t{3} * recording.width * recording.height);
    uint64_t frame = 0;
    while (std::fread(picture.data(), 1, picture.size(), frames) == picture.size()) {
        double at = static_cast<double>(frame++) / recording.rate;
        if (at >= from && at < to) analyser.addPicture(picture.data());
    }
    if (pclose(frames) != 0 || analyser.pictures() == 0) {
        std::fprintf(stderr, "flashcheck: %s: ffmpeg could not decode it, or no frame was taken\n", name.c_str());
        return 2;
    }
    std::printf("%s: %llu frames at %.3f a second, %dx%d, light pooled in %dx%d-pixel cells, a field of %dx%d pixels\n",
                name.c_str(), static_cast<unsigned long long>(analyser.pictures()), recording.rate, recording.width,
                recording.height, block, block, analyser.fieldWidth(), analyser.fieldHeight());
    std::vector<double> general, red;
    for (const FlashAnalyser::Second& second : analyser.seconds()) {
        general.push_back(second.general);
        red.push_back(second.red);
    }
    tellKind("general", general);
    tellKind("red", red);
    bool failed = false;
    for (double share : general) failed = failed || share > FlashAnalyser::kMostShare;
    for (double share : red) failed = failed || share > FlashAnalyser::kMostShare;
    return failed ? 1 : 0;
}
