/*
 * Drains SDL's queue on each pump, handing window events to the display and key events through the
 * router to the keyboard line or the caller.
 */
#include "host/window/WindowEvents.h"

#include "host/run/RunStopped.h"
#include "host/window/Display.h"

void WindowEvents::pump(const HostAction& act) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, act);
}

void WindowEvents::handle(const SDL_Event& event, const HostAction& act) {
    // The throw leaves any later events in the queue.
    if (event.type == SDL_QUIT) throw RunStopped{0, ""};
    if (event.type == SDL_WINDOWEVENT) display_.onWindowEvent(event.window);
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    RoutedKey routed = keys_.route(event.key);
    keyLine_.send(routed.bytes);
    if (routed.host != HostKey::None) act(routed.host);
}
