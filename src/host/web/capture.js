// The picture to files: the screenshot and the recording, each saved as a download.
import { recordButton, screenCanvas } from './elements.js';
import { Module } from './intro.js';
import { picture } from './picture.js';

// The screenshot, as the window's Ctrl+F5 saves it: square pixels at 4:3 by repeating
// source pixels, at the window's sizes (1600×1200 for 320×200, 1440×1080 for 720×400).
function monitorPicture() {
  const [width, height] = [0, 1].map((part) => Module._web_monitor_size(screenCanvas.width, screenCanvas.height, part));
  const source = picture.screenContext.getImageData(0, 0, screenCanvas.width, screenCanvas.height).data;
  const out = new ImageData(width, height);
  for (let y = 0; y < height; ++y) {
    const sourceRow = Math.floor(y * screenCanvas.height / height) * screenCanvas.width;
    for (let x = 0; x < width; ++x) {
      const from = 4 * (sourceRow + Math.floor(x * screenCanvas.width / width));
      out.data.set(source.subarray(from, from + 4), 4 * (y * width + x));
    }
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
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

// A recording of the picture to WebM, by the browser's own MediaRecorder, at 640×480
// for every mode (pixels repeated), one video frame a picture shown.
export const recording = {
  recorder: null,

  toggle() {
    if (this.recorder) {
      this.recorder.stop();
      return;
    }
    const canvas = document.createElement('canvas');
    canvas.width = 640;
    canvas.height = 480;
    const context = canvas.getContext('2d');
    const stream = canvas.captureStream(0);
    const track = stream.getVideoTracks()[0];
    const chunks = [];
    this.recorder = new MediaRecorder(stream, { mimeType: 'video/webm' });
    this.recorder.ondataavailable = (event) => chunks.push(event.data);
    this.recorder.onstop = () => {
      picture.onShow = null;
      this.recorder = null;
      recordButton.classList.remove('on');
      recordButton.textContent = 'Record';
      download(new Blob(chunks, { type: 'video/webm' }), 'littleintro.webm');
    };
    picture.onShow = () => {
      context.imageSmoothingEnabled = false;
      context.drawImage(screenCanvas, 0, 0, 640, 480);
      if (track.requestFrame) track.requestFrame();
    };
    picture.onShow();
    this.recorder.start();
    recordButton.classList.add('on');
    recordButton.textContent = 'Stop recording';
  },
};
