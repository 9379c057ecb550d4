/*
 * Checks command-line values and words the refusals. The parsers look at the characters first,
 * then convert, then compare with the bounds, and throw a ScriptError that ends with got(). The
 * value goes into that message as it is; escaping it is a separate step, printable().
 * emptyValuesApart() works on the raw argv instead, before there are options to check.
 */
#include "host/run/OptionValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "host/run/Script.h"

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "1000", "0.01": the bound as the user would type it, without trailing zeros.
std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string out = text;
    // The point that "%.6f" prints stops the trim, so only zeros after it go: 1000.000000 becomes
    // "1000." and then "1000".
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    return out;
}

// The characters that turn the direction of what follows them (U+202E, the
// right-to-left override, shows "txt.exe" as "exe.txt"): printed raw, a message
// would not read as it is.
bool turnsDirection(uint32_t point) {
    return point == 0x061C || point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

// The length of the UTF-8 sequence at `text[i]` if it is a well-formed character
// and no C1 control, else 0; `point` is the character.
size_t utf8Length(std::string_view text, size_t i, uint32_t& point) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text stops here, which keeps the loop below inside it.
    if (length == 0 || i + length > text.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
    // starts with 2, then 0x82, then 0x20AC.
    point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i + k) & 0x3F);
    }
    // A longer form than the character needs is refused: E0 80 AF would give 0x2F, below the 0x800
    // where three bytes begin.
    bool shortest = point >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u);
    // Surrogates are no characters, and the floor of 0xA0 shuts out the C1 controls, 0x80 to 0x9F.
    bool valid = shortest && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF) && point >= 0xA0;
    return valid ? length : 0;
}

}  // namespace

uint64_t parseWholeNumber(std::string_view option, const std::string& text, uint64_t least, uint64_t most) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    std::from_chars_result result{};
    bool read = allDigits(text) && (result = std::from_chars(text.data(), end, value)).ptr == end;
    // On overflow from_chars still consumes all the digits but leaves `value` at 0, so `read` is
    // true and only result.ec tells.
    if (!read || result.ec != std::errc{} || value < least || value > most) {
        std::string bounds = std::to_string(least) + (most == UINT64_MAX ? " up" : " to " + std::to_string(most));
        // Said only of a number past 64 bits; one that fits but exceeds `most` gets the bounds
        // alone.
        bool tooLarge = allDigits(text) && result.ec == std::errc::result_out_of_range;
        throw ScriptError{std::string(option) + ": expected a whole number from " + bounds + ", " + got(text) +
                          (tooLarge ? " (too large)" : "")};
    }
    return value;
}

double parseDecimal(std::string_view option, const std::string& text, double least, double most,
                    std::string_view zeroMeans) {
    double value = 0;
    const char* end = text.data() + text.size();
    size_t point = text.find('.');
    std::string_view whole = std::string_view(text).substr(0, point);
    // Without a point `whole` is the entire text, and "0" lets the fraction pass its check. With
    // one, both sides need digits, so "5." and ".5" are refused, as is "1.2.3" for its second
    // point.
    std::string_view fraction = point == std::string::npos ? "0" : std::string_view(text).substr(point + 1);
    // Only digits and one point pass the check, so strtod (the program keeps the C
    // locale) reads exactly them; the browser's C++ library has no from_chars for
    // floating point.
    char* stop = nullptr;
    bool read = allDigits(whole) && allDigits(fraction) && (value = std::strtod(text.c_str(), &stop), stop == end);
    // Zero may lie outside the bounds only if the caller says what it means: with `least` at 0.01,
    // "0.00" passes with a meaning and is refused without.
    bool zero = read && value == 0 && !zeroMeans.empty();
    if (!zero && (!read || !std::isfinite(value) || value < least || value > most)) {
        std::string allowed = "a number from " + decimalText(least) + " to " + decimalText(most);
        if (!zeroMeans.empty()) allowed = "0 (" + std::string(zeroMeans) + ") or " + allowed;
        throw ScriptError{std::string(option) + ": expected " + allowed + ", " + got(text)};
    }
    return value;
}

// Copies printable ASCII and the characters utf8Length() accepts, and escapes the rest. A refused
// sequence loses one byte at a time, so the scan picks up again at the very next byte: C3 followed
// by "A" gives \xC3 and then a plain A.
std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += text[i++];
        } else if (uint32_t point = 0; size_t length = c >= 0x80 ? utf8Length(text, i, point) : 0) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(point));
            if (turnsDirection(point)) {
                out += escape;
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
        } else {
            char escape[8];
            if (c == '\n')
                std::snprintf(escape, sizeof escape, "\\n");
            else if (c == '\t')
                std::snprintf(escape, sizeof escape, "\\t");
            else if (c == '\r')
                std::snprintf(escape, sizeof escape, "\\r");
            else
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            ++i;
        }
    }
    return out;
}

size_t parseChoice(std::string_view option, const std::string& text, std::span<const std::string_view> choices) {
    std::string name = text;
    // Only the input is lowered, so a choice spelled with a capital would never match.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string allowed;
    size_t index = 0;
    for (std::string_view choice : choices) {
        if (name == choice) return index;
        // The list for the refusal grows during the search: of three choices, the second is joined
        // by a comma and the last by " or ".
        allowed += (index == 0 ? "" : index + 1 == choices.size() ? " or " : ", ") + std::string(choice);
        ++index;
    }
    throw ScriptError{std::string(option) + ": expected " + allowed + ", " + got(text)};
}

std::vector<std::string> emptyValuesApart(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) {
        std::string_view word = argv[i];
        // The first "=" must also be the last character, so "--keys=" is split while "--keys=a="
        // stays whole. The size test leaves "--=" alone, and argv[0] is never split.
        bool emptyValue = i > 0 && word.size() > 3 && word.starts_with("--") && word.find('=') == word.size() - 1;
        words.emplace_back(emptyValue ? word.substr(0, word.size() - 1) : word);
        if (emptyValue) words.emplace_back();
    }
    return words;
}

std::string got(std::string_view text) { return text.empty() ? "got nothing" : "got " + std::string(text); }
