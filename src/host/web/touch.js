import { keys } from './keys.js';

// Touch: a finger on the picture holds SPACE (its press when the first finger comes
// down, its release when the last comes up), and the controls' buttons hold the key
// their data-key names, for a mouse too. A long press or a double tap is only a
// longer or a second SPACE: the browser's own gestures are kept off the picture.
export const touch = {
  holders: new Map(),  // key code → the pointers holding it down

  hold(code, pointer) {
    const holders = this.holders.get(code) || new Set();
    this.holders.set(code, holders);
    if (holders.size === 0) keys.send(code, true);
    holders.add(pointer);
  },

  letGo(code, pointer) {
    const holders = this.holders.get(code);
    if (holders?.delete(pointer) && holders.size === 0) keys.send(code, false);
  },

  listen(element, code, pointerTypes) {
    const button = code === undefined ? null : element;
    const keyOf = () => code ?? 'Space';
    element.addEventListener('pointerdown', (event) => {
      if (!pointerTypes.includes(event.pointerType)) return;
      if (!button && event.target.closest?.('button, a')) return;  // a control over the picture: its own
      event.preventDefault();
      element.setPointerCapture?.(event.pointerId);
      button?.classList.add('down');
      this.hold(keyOf(), event.pointerId);
    });
    for (const name of ['pointerup', 'pointercancel']) {
      element.addEventListener(name, (event) => {
        this.letGo(keyOf(), event.pointerId);
        if (!this.holders.get(keyOf())?.size) button?.classList.remove('down');
      });
    }
    element.addEventListener('contextmenu', (event) => event.preventDefault());
  },
};
