#include "host/WindowLoader.h"

#include <dlfcn.h>
#include <pthread.h>

#include <filesystem>

#include "host/run/StopSignals.h"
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

}  // namespace

int runWindowFromModule(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording) {
    // A stop signal that comes while the module loads waits for the module's own
    // handlers (the entry lets it through), so that it ends the window's run.
    sigset_t stops = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::string path = modulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module != nullptr ? reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName)) : nullptr;
    if (entry == nullptr) {
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        const char* why = dlerror();
        tell(std::string("cannot open a window: ") + (why != nullptr ? why : path) +
             ": use --headless to run without one");
        return 2;
    }
    return entry(&run, &window, &recording);
}
