#pragma once
#include <CLI/CLI.hpp>
#include <string>

// --help as a terminal shows it: every line within 80 columns, each option's words
// wrapped beside its name (below it where the name is long), one blank line
// between groups.
class HelpFormat : public CLI::Formatter {
public:
    static constexpr size_t kWidth = 80;
    static constexpr size_t kNameColumn = 26;

    HelpFormat() { column_width(kNameColumn); }
    std::string make_option(const CLI::Option* option, bool positional) const override;
};

// The help text with no two blank lines in a row and no blank line at its end.
std::string tidyHelp(std::string help);

// The columns a line of UTF-8 takes ("×" is one).
size_t columnsOf(const std::string& line);
