// The pause: the Pause key (Alt+Pause too) and the Pause button hold the intro
// between two reads of its keyboard port and let it go on; the bar says so.
import { pace } from './pace.js';
import { status } from './status.js';

export function setPaused(paused) {
  pace.setPaused(paused);
  status.setPaused(paused);
}

export function togglePause() {
  setPaused(!pace.paused);
}
