#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/Script.h"

// The scripted-run options that every runner of the intro takes (littleintro, in the
// window or headless, and the 386 harness), as the command line gives them. An
// option given with an empty value is given, and refused.
struct ScriptOptionTexts {
    std::optional<std::string> keys;
    std::optional<std::string> clock;
    std::vector<std::string> snapshots;
    std::vector<std::string> dumps;
    std::optional<std::string> maxReads;
};

// --keys, --clock, --snapshot, --dump and --max-reads, whose default the runner
// tells ("100,000 headless, none in the window").
void addScriptOptions(CLI::App& app, ScriptOptionTexts& texts, const std::string& maxReadsDefault);

// Turns the texts into the script; throws ScriptError with a reason that starts with
// the option's name. Whether its outputs can be written is the caller's to check
// (files/CaptureFiles.h).
Script buildScript(const ScriptOptionTexts& texts);

// --max-reads, or `unlessGiven`; throws ScriptError.
uint64_t maxReadsOf(const ScriptOptionTexts& texts, uint64_t unlessGiven);

// Throws ScriptError unless a snapshot's name ends in .png (any case).
void checkPngName(const std::string& option, const std::string& path);

// The one-line reason for an error of the option library: "unknown option --bogus
// (see littleintro --help)", "--keys: given more than once", or its own words.
std::string describeParseError(const CLI::App& app, const CLI::ParseError& error);
