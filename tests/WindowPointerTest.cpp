// The pointer over the window: hidden in fullscreen, where it would sit on the
// picture, shown again in a window. Runs on SDL's offscreen driver, which the
// window uses only because it is asked for by name.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/window/Display.h"

namespace {

// The window the display opened, as SDL has it: the one its first window event names.
SDL_Window* openedWindow() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) return SDL_GetWindowFromID(event.window.windowID);
    }
    return nullptr;
}

TEST(WindowPointer, HiddenWhileTheWindowIsFullscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "started in fullscreen" : "started in a window");
        WindowOptions options;
        options.fullscreen = fullscreen;
        options.renderer = RendererChoice::Cpu;  // no OpenGL on the offscreen driver
        Display display(options);
        SDL_Window* window = openedWindow();
        ASSERT_NE(window, nullptr);
        // Started, toggled once and toggled back: the pointer is hidden exactly while
        // SDL has the window fullscreen.
        for (int toggles = 0; toggles < 3; ++toggles) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            EXPECT_EQ(full, fullscreen != (toggles % 2 == 1)) << toggles << " toggles";
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, !full) << toggles << " toggles";
            display.toggleFullscreen();
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
