#pragma once
#include <string>

// The first name littleintro-NNNN.EXT, from 0001 on, that nothing in `folder` has
// (`extension` with its dot): where the window's screenshots and recordings go,
// never over an earlier one.
std::string firstFreeName(const std::string& folder, const std::string& extension);
