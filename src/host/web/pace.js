// The pace: each read of the keyboard port is one tick of the display's refresh in
// the current mode. The browser draws at its own rate (requestAnimationFrame), so at
// each frame the ticks due since the schedule began are run without sleeping, and
// the intro sleeps from the last of them to the next frame. A schedule a quarter of a
// second behind (a hidden tab) starts afresh, so that no burst follows a stall.
// Paused, no tick is due: the intro sleeps in the read it has come to, its picture
// held, until the pause ends and the schedule starts afresh.
export const pace = {
  paused: false,
  rate: -1,       // ticks a second, 0 for as fast as it can
  start: 0,       // when tick 0 was due, in ms
  next: 0,        // the tick the next read stands for
  due: 0,         // the last tick due at the latest frame
  batchEnd: 0,    // as fast as it can: run until then, in ms (most of a 60 Hz frame)

  restart(now) {
    this.start = now;
    this.next = 0;
    this.due = 0;
  },

  setPaused(paused) {
    if (this.paused && !paused) this.restart(performance.now());
    this.paused = paused;
  },

  tickDue(rate) {
    if (rate !== this.rate) {
      this.rate = rate;
      this.restart(performance.now());
    }
    if (this.paused) return false;
    if (rate === 0) return performance.now() < this.batchEnd;
    if (this.next > this.due) return false;
    this.next++;
    return true;
  },

  // At a frame: true if the intro may go on (the read it sleeps in is due).
  frame(now) {
    if (this.paused) return false;
    if (this.rate === 0) {
      this.batchEnd = now + 12;
      return true;
    }
    this.due = Math.floor((now - this.start) * this.rate / 1000);
    if (this.due - this.next > this.rate / 4) this.restart(now);
    if (this.next > this.due) return false;
    this.next++;
    return true;
  },
};
