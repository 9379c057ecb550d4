#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/files/OutputFile.h"
#include "host/recording/GifBlocks.h"
#include "host/recording/GifLzw.h"
#include "host/recording/GifPalette.h"
#include "host/recording/GifTimeline.h"
#include "host/recording/Recorder.h"
#include "host/recording/RecordingFrame.h"

// An animated GIF of the intro, 640 × 480 (see RecordingFrame.h), looping.
//
// Colours are exact, with no dithering. A frame begins at most every 2 cs (see
// FrameTimeline) and only when the picture has changed, so still screens cost one
// frame. The first frame is whole; each after it holds only the rectangle whose
// colours changed, looked for only in the display frames' damage since the frame
// before (unless a colour changed under its number), its unchanged pixels
// transparent over what is left in place or in their own colour. The numbers are
// the display frame's own. A frame is drawn in the numbers of
// the recording's global table (GifPalette) when they are as short as a table of its own would make them, and otherwise
// in a table of just the colours it draws.
class GifRecorder : public Recorder {
public:
    static std::unique_ptr<GifRecorder> open(const std::string& path, Existing existing, std::string& reason);

    bool wantsFrame() const override { return error_.empty() && timeline_.mayBegin(); }
    bool addFrame(const DisplayFrame* frame, double seconds) override;
    bool finish(std::string& reason) override;
    const std::string& path() const override { return file_.path(); }

    // How a frame's colour numbers are sent.
    struct Numbering {
        Numbering() { numberOf.fill(-1); }
        std::array<int, 256> numberOf;      // each colour number's number in the table, or -1
        std::array<uint8_t, 256> sendAs{};  // what each colour number is sent as
        int transparent = -1;               // the number left transparent, or -1
        int codeSize = 2;
        std::vector<uint32_t> localColours;  // a table of the frame's own, if any
        int localBits = 0;                   // its size, 2^localBits; 0 for the global table
    };

private:
    GifRecorder(const std::string& path, Existing existing) : file_(path, existing) {}
    static constexpr int64_t kLongestDelay = 65535;  // centiseconds
    bool writeLasting(const PalettedFrame& frame, int64_t delay);
    void begin(const DisplayFrame& frame);
    bool write(const PalettedFrame& frame, uint16_t delay);
    GifRectangle markKept(const PalettedFrame& frame);
    void show(const PalettedFrame& frame);
    Numbering numbering(const PalettedFrame& frame, const std::array<bool, 256>& drawn, bool anyKept);
    bool globalNumbering(const PalettedFrame& frame, const std::array<bool, 256>& drawn, bool anyKept,
                         Numbering& global);
    const std::vector<uint8_t>& numbersToSend(const PalettedFrame& frame, GifRectangle box, const Numbering& how);
    bool send();
    void fail(const std::string& what);

    OutputFile file_;
    FrameTimeline timeline_;
    GifPalette palette_;
    GifLzw lzw_;
    PalettedFrame pending_;                 // begun, its delay not yet known
    std::vector<DamageBox> pendingDamage_;  // where it may differ from the frame written before
    RecordingDamage damage_;                // where the display may differ from it
    PalettedFrame shown_;                   // the last frame written: what the canvas shows
    std::vector<uint8_t> kept_;             // 1 for each pixel of the frame being written that the canvas shows already
    std::vector<uint8_t> clear_;            // the rectangle's numbers, kept pixels transparent
    std::vector<uint8_t> own_;              // the same, kept pixels in their colours where the table has them
    std::vector<uint8_t> bytes_;            // the blocks to be written next
    bool hasPending_ = false;
    std::string error_;
};
