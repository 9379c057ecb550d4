import { Module } from './intro.js';

// The pace: each read of the keyboard port is one tick of the display's refresh in
// the current mode. The browser draws at its own rate (requestAnimationFrame), so at
// each frame the ticks due by then are run without sleeping, and the intro sleeps
// from the last of them to the next frame. A late tick keeps the schedule, and one a
// whole period behind starts it afresh (a hidden tab, a busy page), so that no burst
// follows a stall: the window's rule, from the intro, where a tick taken at the
// browser's next frame after its time is not behind.
// Paused, no tick is due: the intro sleeps in the read it has come to, its picture
// held, until the pause ends and the schedule starts afresh.
export const pace = {
  paused: false,
  rate: -1,       // ticks a second, 0 for as fast as it can
  due: 0,         // when the next tick is due, in ms
  now: 0,         // the time the ticks are taken at: the latest frame, or a new schedule
  lastFrame: 0,   // the latest frame's time
  frameStep: 1000 / 60,  // the browser's frame, as its frames have come of late
  batchEnd: 0,    // as fast as it can: run until then, in ms (most of a 60 Hz frame)

  restart(now) {
    this.due = now;
    this.now = now;
  },

  setPaused(paused) {
    if (this.paused && !paused) this.restart(performance.now());
    this.paused = paused;
  },

  // Takes the next tick if it is due by now: true if the intro may go on.
  take() {
    if (this.paused || this.due > this.now) return false;
    const period = 1000 / this.rate;
    this.due = Module._web_schedule_from(this.due, this.now, period, this.frameStep) + period;
    return true;
  },

  tickDue(rate) {
    if (rate !== this.rate) {
      this.rate = rate;
      this.restart(performance.now());
    }
    if (rate === 0) return !this.paused && performance.now() < this.batchEnd;
    return this.take();
  },

  // At a frame: true if the intro may go on (the read it sleeps in is due).
  frame(now) {
    // (The step follows a later frame up at once, to twice itself at most, so that the
    // browser's own hiccups under load are not taken for a stall, and comes down by
    // 1% a frame.)
    const gap = now - this.lastFrame;
    this.lastFrame = now;
    if (gap > 0) this.frameStep = Math.max(Math.min(gap, 2 * this.frameStep), 0.99 * this.frameStep);
    if (this.paused) return false;
    if (this.rate === 0) {
      this.batchEnd = now + 12;
      return true;
    }
    this.now = Math.max(this.now, now);
    return this.take();
  },
};
