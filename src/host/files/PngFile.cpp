#include "host/files/PngFile.h"

#include <png.h>

#include "host/files/OutputFile.h"

bool writePng(const std::string& path, const RgbImage& image, std::string& reason, Existing existing) {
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
    if (!png_image_write_to_stdio(&png, file.stream(), 0, image.pixels.data(), 0, nullptr)) {
        reason = path + ": " + png.message;
        return false;
    }
    if (!file.commit()) {
        reason = file.error();
        return false;
    }
    return true;
}
