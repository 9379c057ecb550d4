// In the sanitized build only: no library is unloaded, so that LeakSanitizer, which
// reports at the very end, can still name the library of each allocation. SDL loads
// and unloads its drivers' libraries (the GL and display ones) by itself, and a leak
// in one already gone is an "<unknown module>", which no suppression can tell from
// a leak of ours. The program's own dlclose takes the place of the C library's for
// every library it loads; the libraries are freed with the process.
extern "C" int dlclose(void*) { return 0; }
