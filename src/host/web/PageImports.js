// The C++ side's imports (see PageImports.h); each hands over to the page object
// that littleintro.js sets up as Module.page.
mergeInto(LibraryManager.library, {
  page_tick_due: function(rate) { return Module.page.tickDue(rate); },
  page_sleep: function() {
    return Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(wakeUp); });
  },
  // The boxes are DamageBox's four 32-bit words each: left, top, right, bottom.
  page_show: function(rgba, width, height, reads, changed, boxes, count) {
    if (changed) {
      Module.page.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
        new Uint32Array(HEAPU8.buffer, boxes, 4 * count));
    }
    Module.page.showReads(reads);
  },
  page_key: function(reads, byte) { Module.page.key(reads, byte); },
});
