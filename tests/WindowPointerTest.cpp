// The pointer over the window: hidden in fullscreen, where it would sit on the
// picture, shown again in a window. Runs on SDL's offscreen driver, which the window
// uses only because it is asked for by name.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/window/Display.h"

namespace {

TEST(WindowPointer, HiddenInFullscreenShownInAWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (bool fullscreen : {false, true}) {
        WindowOptions options;
        options.fullscreen = fullscreen;
        options.renderer = RendererChoice::Cpu;  // no OpenGL on the offscreen driver
        Display display(options);
        EXPECT_EQ(display.pointerShown(), !fullscreen) << fullscreen;
        display.toggleFullscreen();
        EXPECT_EQ(display.pointerShown(), fullscreen) << fullscreen;
        display.toggleFullscreen();
        EXPECT_EQ(display.pointerShown(), !fullscreen) << fullscreen;
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
