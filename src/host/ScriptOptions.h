#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Script.h"

// The scripted-run options that every runner of the intro takes (littleintro, in the
// window or headless, and the 386 harness), as the command line gives them.
struct ScriptOptionTexts {
    std::string keys;
    std::string clock;
    std::vector<std::string> snapshots;
    std::vector<std::string> dumps;
};

// --keys, --clock, --snapshot, --dump and --max-reads.
void addScriptOptions(CLI::App& app, ScriptOptionTexts& texts, uint64_t& maxReads);

// Turns the texts into the script and checks that every output can be written;
// throws ScriptError.
Script buildScript(const ScriptOptionTexts& texts);
