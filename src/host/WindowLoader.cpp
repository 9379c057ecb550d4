/*
 * Loads the window module found relative to the running program and hands the run to its entry,
 * returning that entry's status. A failed load or a mismatched build gives one told line and
 * status 2 instead.
 */
#include "host/WindowLoader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "Version.h"
#include "host/run/OptionValue.h"
#include "host/run/Tell.h"
#include "host/window/WindowModule.h"

namespace {

// The module's place: LITTLEINTRO_WINDOW_MODULE is the path from the program's
// folder, the same in the build folder and wherever the program is installed.
std::string modulePath() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return LITTLEINTRO_WINDOW_MODULE;
    return (program.parent_path() / LITTLEINTRO_WINDOW_MODULE).lexically_normal().string();
}

int cannotOpen(const std::string& why) {
    tell("cannot open a window: " + why + ": use --headless to run without one");
    return 2;
}

}  // namespace

int runWindowFromModule(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording) {
    std::string path = modulePath();
    // RTLD_NOW binds the module's functions here, so an unresolved one fails the load, not a run
    // under way.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto* entry =
        module != nullptr ? static_cast<const WindowModuleEntry*>(dlsym(module, kWindowEntryName)) : nullptr;
    if (entry == nullptr) {
        // Covers a failed dlopen and a failed dlsym alike, since dlerror reports the latest
        // failure.
        const char* why = dlerror();
        return cannotOpen(why != nullptr ? why : path);
    }
    // Compared before the call, as both sides must agree on the layout of the options passed by
    // reference.
    if (entry->interface != kWindowInterface || std::strcmp(entry->version, LITTLEINTRO_VERSION) != 0) {
        return cannotOpen(path + " is of another build (littleintro " + printable(entry->version) + ", interface " +
                          std::to_string(entry->interface) + ")");
    }
    return entry->run(run, window, recording);
}
