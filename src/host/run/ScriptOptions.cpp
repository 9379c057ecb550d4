#include "host/run/ScriptOptions.h"

void addScriptOptions(CLI::App& app, ScriptOptionTexts& texts, uint64_t& maxReads) {
    app.add_option("--keys", texts.keys,
                   "Scripted keys, READ=CODE,...: from the READ-th read of the keyboard port on "
                   "(counting from 1), the port holds CODE (hex). Before the first event it holds 9C.");
    app.add_option("--clock", texts.clock,
                   "Fix the clock at MM:SS, taken as the BCD bytes of CMOS registers 02h and 00h "
                   "(default: local time).");
    app.add_option("--snapshot", texts.snapshots,
                   "READ:FILE.png: save the screen as the monitor shows it at the READ-th read (repeatable).");
    app.add_option("--dump", texts.dumps,
                   "READ:FILE: save the raw display memory at the READ-th read: 4,000 bytes of text, "
                   "64,000 of mode 13h, or planes 0 to 3 of mode 12h (repeatable).");
    app.add_option("--max-reads", maxReads,
                   "Stop with status 3 if the intro has not ended after this many keyboard reads.")
        ->check(CLI::PositiveNumber);
}

Script buildScript(const ScriptOptionTexts& texts) {
    Script script;
    if (!texts.keys.empty()) script.keys = parseKeys(texts.keys);
    if (!texts.clock.empty()) script.clock = parseClock(texts.clock);
    for (const std::string& text : texts.snapshots) script.snapshots.push_back(parseCapture(text));
    for (const std::string& text : texts.dumps) script.dumps.push_back(parseCapture(text));
    checkDistinctReads(script.snapshots, "--snapshot");
    checkDistinctReads(script.dumps, "--dump");
    return script;
}
