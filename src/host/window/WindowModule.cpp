// The window's door when it is built as a module of its own: littleintro opens
// littleintro-window.so (host/WindowLoader.cpp) only to open a window, so that a
// headless run never loads SDL and the many libraries SDL brings with it.
#include "host/window/WindowModule.h"

#include "Version.h"
#include "host/window/WindowRun.h"

extern "C" [[gnu::visibility("default")]] const WindowModuleEntry littleintroWindowEntry{
    kWindowInterface, LITTLEINTRO_VERSION, &runWindow};
