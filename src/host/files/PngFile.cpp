/*
 * Converts between packed 8-bit RGB pictures and PNG files through libpng's simplified API,
 * reporting a write as done only after its OutputFile commits.
 */
#include "host/files/PngFile.h"

#include <png.h>

#include "host/files/OutputFile.h"

bool writePng(const std::string& path, const RgbImage& image, std::string& reason, Existing existing,
              std::string* written) {
    OutputFile file(path, existing);
    if (file.stream() == nullptr) {
        reason = file.error();
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    // Stride 0 means rows without padding, so `pixels` must hold width * height * 3 bytes.
    if (!png_image_write_to_stdio(&png, file.stream(), 0, image.pixels.data(), 0, nullptr)) {
        reason = path + ": " + png.message;
        return false;
    }
    if (!file.commit()) {
        reason = file.error();
        return false;
    }
    if (written != nullptr) *written = file.path();
    return true;
}

bool readPng(const std::string& path, RgbImage& image, std::string& reason) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    bool read = png_image_begin_read_from_file(&png, path.c_str()) != 0;
    if (read) {
        png.format = PNG_FORMAT_RGB;
        image.width = png.width;
        image.height = png.height;
        // The format must be set before this, as the size follows from it: 320 by 200 in RGB takes
        // 192000 bytes.
        image.pixels.resize(PNG_IMAGE_SIZE(png));
        read = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    }
    // A failed decode leaves `image` already resized.
    if (!read) reason = path + ": " + png.message;
    return read;
}
