// The picture to files: the screenshot and the recording, each saved as a download.
import { recordButton, screenCanvas } from './elements.js';
import { Module } from './intro.js';
import { picture } from './picture.js';

// The intro's map by nearest neighbours, the recordings' own: for each of `size`
// pixels, the one of `sourceSize` it shows.
function nearestMap(sourceSize, size) {
  const at = Module._web_nearest_map(sourceSize, size) / 4;
  return Module.HEAPU32.slice(at, at + size);
}

// The maps of the last size asked for: a recording asks for the same ones at each frame.
let maps = { key: '' };

// An RGBA picture, width × height, repeated into `out` (an ImageData) by that map.
function resample(rgba, width, height, out) {
  const key = [width, height, out.width, out.height].join();
  if (maps.key !== key) maps = { key, columns: nearestMap(width, out.width), rows: nearestMap(height, out.height) };
  const { columns, rows } = maps;
  const from = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const to = new Uint32Array(out.data.buffer);
  for (let y = 0, row = 0; y < out.height; ++y, row += out.width) {
    if (y > 0 && rows[y] === rows[y - 1]) {
      to.copyWithin(row, row - out.width, row);
      continue;
    }
    const sourceRow = rows[y] * width;
    for (let x = 0; x < out.width; ++x) to[row + x] = from[sourceRow + columns[x]];
  }
  return out;
}

const shownPicture = () =>
  picture.screenContext.getImageData(0, 0, screenCanvas.width, screenCanvas.height).data;

// The screenshot, as the window's Ctrl+F5 saves it: square pixels at 4:3 by repeating
// source pixels, at the window's sizes (1600×1200 for 320×200, 1440×1080 for 720×400).
function monitorPicture() {
  const at = Module._web_monitor_size(screenCanvas.width, screenCanvas.height) / 4;
  const [width, height] = Module.HEAPU32.subarray(at, at + 2);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const out = resample(shownPicture(), screenCanvas.width, screenCanvas.height, new ImageData(width, height));
  canvas.getContext('2d').putImageData(out, 0, 0);
  return canvas;
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

let screenshots = 0;
export function saveScreenshot() {
  const name = 'littleintro-' + String(++screenshots).padStart(4, '0') + '.png';
  monitorPicture().toBlob((blob) => download(blob, name), 'image/png');
}

// The first kind of video this browser's MediaRecorder makes, as [MIME type, file
// extension]: WebM where it can (Chromium, Firefox), MP4 where it cannot (WebKit);
// null where it makes neither, or has no MediaRecorder.
function videoKind() {
  if (typeof MediaRecorder !== 'function' || !HTMLCanvasElement.prototype.captureStream) return null;
  return [['video/webm', 'webm'], ['video/mp4', 'mp4']].find(([type]) => MediaRecorder.isTypeSupported(type)) ?? null;
}

// A recording of the picture, by the browser's own MediaRecorder, at 640×480 for
// every mode (pixels repeated as in the intro's own recordings), one video frame a
// picture shown. Where the browser
// cannot record, or its recorder fails or makes an empty file, the button says so and
// is turned off (its title tells why) instead of offering what cannot work.
export const recording = {
  recorder: null,
  kind: videoKind(),

  // At the page's start: the button as this browser can use it.
  offer() {
    if (!this.kind) this.refuse('this browser cannot record video: its MediaRecorder makes neither WebM nor MP4');
  },

  refuse(why) {
    picture.onShow = null;
    this.recorder = null;
    recordButton.classList.remove('on');
    recordButton.disabled = true;
    recordButton.textContent = 'Cannot record';
    recordButton.title = 'littleintro: ' + why;
    console.info(recordButton.title);
  },

  toggle() {
    if (this.recorder) {
      this.recorder.stop();
      return;
    }
    try {
      this.start();
    } catch (error) {
      this.refuse('this browser\'s recorder failed: ' + String(error?.message ?? error).split('\n')[0]);
    }
  },

  start() {
    const [type, extension] = this.kind;
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 480;
    const context = canvas.getContext('2d');
    const stream = canvas.captureStream(0);
    const track = stream.getVideoTracks()[0];
    const chunks = [];
    const recorder = new MediaRecorder(stream, { mimeType: type });
    recorder.ondataavailable = (event) => chunks.push(event.data);
    recorder.onerror = (event) => this.refuse('this browser\'s recorder failed: ' + (event.error?.message ?? 'an error'));
    recorder.onstop = () => {
      if (this.recorder !== recorder) return;  // (refused on the way)
      picture.onShow = null;
      this.recorder = null;
      recordButton.classList.remove('on');
      recordButton.textContent = 'Record';
      const video = new Blob(chunks, { type });
      if (video.size === 0) this.refuse(`this browser's recorder made an empty ${extension.toUpperCase()} file`);
      else download(video, 'littleintro.' + extension);
    };
    const frame = new ImageData(640, 480);
    picture.onShow = (rgba, width, height) => {
      context.putImageData(resample(rgba, width, height, frame), 0, 0);
      if (track.requestFrame) track.requestFrame();
    };
    picture.onShow(shownPicture(), screenCanvas.width, screenCanvas.height);
    recorder.start();
    this.recorder = recorder;
    recordButton.classList.add('on');
    recordButton.textContent = 'Stop recording';
  },
};
