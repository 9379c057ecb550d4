import { screenCanvas, stage, view } from './elements.js';
import { Module } from './intro.js';
import { canvasPainter, glPainter } from './painters.js';

// The picture: #screen holds it at its source size; #view shows it in the largest
// 4:3 area, sharp, as the window's sharp filter does: each source pixel repeated to
// the largest whole multiple that fits the area in device pixels, and only that last
// step smoothed to the area. The area and the multiples are the window's own
// (MonitorGeometry, through the intro's module). #view is drawn only when the picture
// changes or moves, by one of two painters: WebGL, where the page has it, draws the
// area at its device pixels from the source as a texture in one pass (the repeat and
// the smoothing in its shader); otherwise the intro scales the picture to the area's
// device pixels itself, as the window's CPU renderer does, and a 2D canvas of that
// size takes the rows that changed (or, where no pixel is repeated, the browser
// smooths the picture from the source size as it places it).
export const picture = {
  screenContext: screenCanvas.getContext('2d'),
  painter: glPainter(view) || canvasPainter(view, screenCanvas),
  placed: '',  // the stage, source and ratio that #view was last placed for
  onShow: null,  // the recorder, while it records: given each picture shown (RGBA, width, height)

  // The picture at this read: all of it, or only `boxes` ({left, top, right, bottom} in
  // source pixels) where the intro says what changed since the picture before.
  show(rgba, width, height, boxes) {
    const image = new ImageData(rgba, width, height);
    const newSize = screenCanvas.width !== width || screenCanvas.height !== height;
    if (newSize) {
      screenCanvas.width = width;
      screenCanvas.height = height;
      boxes = null;
    }
    if (!boxes) this.screenContext.putImageData(image, 0, 0);
    for (const { left, top, right, bottom } of boxes || []) {
      this.screenContext.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    }
    // (Only at a new size: the stage's size is looked up then, and by the ResizeObserver,
    // never at every picture, where it would make the browser lay out the page first.)
    if (newSize || !this.placed) this.place();
    this.painter.paint(rgba, width, height, boxes);
    if (this.onShow) this.onShow(rgba, width, height);
  },

  // Sizes and places #view for the stage and the source: at a new mode or page size.
  place() {
    if (!Module) return;
    const ratio = window.devicePixelRatio || 1;
    const key = [stage.clientWidth, stage.clientHeight, screenCanvas.width, screenCanvas.height, ratio].join();
    if (key === this.placed) return;
    const area = pictureArea(Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio));
    if (area.width < 1 || area.height < 1) return;
    this.placed = key;
    this.painter.resize(area.width, area.height, Module._web_whole_multiple(screenCanvas.width, area.width),
      Module._web_whole_multiple(screenCanvas.height, area.height));
    Object.assign(view.style, {
      left: area.x / ratio + 'px', top: area.y / ratio + 'px',
      width: area.width / ratio + 'px', height: area.height / ratio + 'px',
    });
    this.painter.repaint();
  },
};

// The largest 4:3 area centred in a surface of this size, as the window finds it.
function pictureArea(width, height) {
  const at = Module._web_picture_area(width, height) / 4;
  const [x, y, w, h] = Module.HEAP32.subarray(at, at + 4);
  return { x, y, width: w, height: h };
}
