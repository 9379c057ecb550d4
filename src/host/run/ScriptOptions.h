#pragma once
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/run/Script.h"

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

// Turns the texts into the script; throws ScriptError. Whether its outputs can be
// written is the caller's to check (files/CaptureFiles.h).
Script buildScript(const ScriptOptionTexts& texts);
