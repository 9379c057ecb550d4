// The window's door when it is built as a module of its own: littleintro opens
// littleintro-window.so (host/WindowLoader.cpp) only to open a window, so that a
// headless run never loads SDL and the many libraries SDL brings with it.
#include "host/window/WindowModule.h"
#include <pthread.h>

#include "host/run/ProgramStart.h"
#include "host/run/RunOptions.h"
#include "host/run/StopSignals.h"
#include "host/window/WindowOptions.h"
#include "host/window/WindowRun.h"

extern "C" [[gnu::visibility("default")]] int littleintroRunWindow(const RunOptions* run, const WindowOptions* window,
                                                                   const RecordingOptions* recording) {
    // The module has its own copy of the run's rooms, the program's name for its
    // messages and the flag of the stop signals with them: this copy is started as
    // the program was, the handlers now set its flag, and the signals the program
    // held while it loaded the module come through.
    startProgram("littleintro");
    sigset_t stops = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    return runWindow(*run, *window, *recording);
}
