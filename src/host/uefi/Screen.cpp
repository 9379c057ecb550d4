/*
 * Finds a graphics output and copies each scaled frame to it, only in the spans the scaler reports
 * as changed. open must have succeeded before show, which relies on the protocol pointer and the
 * size it stored.
 */
#include "host/uefi/Screen.h"

// The console's own graphics output first (with two screens, the firmware's console
// may stand for both), else the first the firmware has.
bool Screen::open() {
    EFI_GUID guid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
    void* output = nullptr;
    EFI_BOOT_SERVICES* boot = firmware()->BootServices;
    if (boot->HandleProtocol(firmware()->ConsoleOutHandle, &guid, &output) != EFI_SUCCESS &&
        boot->LocateProtocol(&guid, nullptr, &output) != EFI_SUCCESS) {
        return false;
    }
    output_ = static_cast<EFI_GRAPHICS_OUTPUT_PROTOCOL*>(output);
    width_ = output_->Mode->Info->HorizontalResolution;
    height_ = output_->Mode->Info->VerticalResolution;
    return width_ > 0 && height_ > 0;
}

void Screen::show(const DisplayFrame& frame) {
    std::vector<RowSpan> spans =
        scaler_.update(frame, static_cast<int>(width_), static_cast<int>(height_), ScaleFilter::Sharp, whole_);
    whole_ = false;
    auto* pixels = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<uint32_t*>(scaler_.frame().data()));
    for (const RowSpan& span : spans) {
        // Source and destination offsets are equal because the scaled frame has the screen's size;
        // the last argument is a buffer row in bytes, 1024 × 4 = 4096 at a width of 1024.
        output_->Blt(output_, pixels, EfiBltBufferToVideo, span.left, span.first, span.left, span.first, span.width,
                     span.count, width_ * sizeof(uint32_t));
    }
}
