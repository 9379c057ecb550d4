// A window module of another build, as littleintro would find one left by an older
// install: the entry's version and interface are not the program's.
#include "host/window/WindowModule.h"

extern "C" [[gnu::visibility("default")]] const WindowModuleEntry littleintroWindowEntry{kWindowInterface + 1,
                                                                                         "0.0.0-other", nullptr};
