// The C++ side's imports (see PageImports.h); each hands over to the page object
// that littleintro.js sets up as Module.page.
mergeInto(LibraryManager.library, {
  page_tick_due: function(rate) { return Module.page.tickDue(rate); },
  page_sleep: function() {
    return Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(wakeUp); });
  },
  page_show: function(rgba, width, height, reads, changed) {
    if (changed) Module.page.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    Module.page.showReads(reads);
  },
  page_key: function(reads, byte) { Module.page.key(reads, byte); },
  page_changed: function(left, top, right, bottom) { Module.page.changed(left, top, right, bottom); },
});
