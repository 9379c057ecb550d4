#pragma once
#include <string>

#include "host/files/OutputFile.h"
#include "platform/emulated/RgbImage.h"

// Writes an RGB picture as a PNG, whole or not at all; false with a reason.
// `written`, if given, gets the name written (a capture may take the next free one).
bool writePng(const std::string& path, const RgbImage& image, std::string& reason,
              Existing existing = Existing::Replace, std::string* written = nullptr);

// Reads a PNG as an RGB picture; false with a reason.
bool readPng(const std::string& path, RgbImage& image, std::string& reason);
