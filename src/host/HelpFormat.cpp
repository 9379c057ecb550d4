#include "host/HelpFormat.h"

#include <sstream>
#include <vector>

size_t columnsOf(const std::string& line) {
    size_t columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;  // not a continuation byte
    return columns;
}

namespace {

// The words of `text` in lines of at most `width` columns.
std::vector<std::string> wrapped(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (lines.empty() || columnsOf(lines.back()) + 1 + columnsOf(word) > width) {
            lines.push_back(word);
        } else {
            lines.back() += " " + word;
        }
    }
    return lines;
}

}  // namespace

std::string HelpFormat::make_option(const CLI::Option* option, bool positional) const {
    std::string out = "  " + make_option_name(option, positional) + make_option_opts(option);
    size_t used = columnsOf(out);
    std::vector<std::string> lines = wrapped(make_option_desc(option), kWidth - kNameColumn);
    for (size_t i = 0; i < lines.size(); ++i) {
        // A name that reaches the column puts the words on the lines below it.
        bool besideName = i == 0 && used + 2 <= kNameColumn;
        out += besideName ? std::string(kNameColumn - used, ' ') : "\n" + std::string(kNameColumn, ' ');
        out += lines[i];
    }
    return out + "\n";
}

std::string tidyHelp(std::string help) {
    for (size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
    while (!help.empty() && help.back() == '\n') help.pop_back();
    return help;
}
