// The page around the intro: the pace, the picture, the keys and the buttons. The
// intro itself (littleintro.js and .wasm) calls in through `pageImports` at each
// read of its keyboard port (PageImports.js); the page calls it through its exports
// (WebMain.cpp).
'use strict';
(() => {

const screenCanvas = document.getElementById('screen');  // the source picture, for tests and exact copies
const view = document.getElementById('view');      // what the viewer sees, scaled
const stage = document.getElementById('stage');    // the picture's place: the largest 4:3 area in it
const statusLine = document.getElementById('status');
const message = document.getElementById('message');  // why the page failed, in the middle of the picture
const againButton = document.getElementById('again');
const recordButton = document.getElementById('record');

// KeyboardEvent.code → USB HID usage id (the intro's keyboard table takes usages).
// Browsers report the ISO key beside Enter (usage 32h) as Backslash, so 32h has no name.
const hidUsages = (() => {
  const usages = {};
  const run = (first, names) => names.forEach((name, i) => { if (name) usages[name] = first + i; });
  run(0x04, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').map((c) => 'Key' + c));
  run(0x1E, '1234567890'.split('').map((d) => 'Digit' + d));
  run(0x28, ['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft',
    'BracketRight', 'Backslash', '', 'Semicolon', 'Quote', 'Backquote', 'Comma', 'Period', 'Slash',
    'CapsLock', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
    'PrintScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PageUp', 'Delete', 'End', 'PageDown',
    'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'NumLock', 'NumpadDivide', 'NumpadMultiply',
    'NumpadSubtract', 'NumpadAdd', 'NumpadEnter', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4',
    'Numpad5', 'Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'Numpad0', 'NumpadDecimal',
    'IntlBackslash', 'ContextMenu']);
  run(0xE0, ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight',
    'AltRight', 'MetaRight']);
  usages.OSLeft = usages.MetaLeft;  // older names of the GUI keys
  usages.OSRight = usages.MetaRight;
  return usages;
})();

// The pace: each read of the keyboard port is one tick of the display's refresh in
// the current mode. The browser draws at its own rate (requestAnimationFrame), so at
// each frame the ticks due since the schedule began are run without sleeping, and
// the intro sleeps from the last of them to the next frame. A schedule a quarter of a
// second behind (a hidden tab) starts afresh, so that no burst follows a stall.
const pace = {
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

  tickDue(rate) {
    if (rate !== this.rate) {
      this.rate = rate;
      this.restart(performance.now());
    }
    if (rate === 0) return performance.now() < this.batchEnd;
    if (this.next > this.due) return false;
    this.next++;
    return true;
  },

  // At a frame: true if the intro may go on (the read it sleeps in is due).
  frame(now) {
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

// The picture: #screen holds it at its source size; #view shows it in the largest
// 4:3 area, sharp, as the window's sharp filter does: each source pixel repeated to
// the largest whole multiple that fits the area in device pixels, and only that last
// step smoothed to the area. The area and the multiples are the window's own
// (MonitorGeometry, through the intro's module). #view is drawn only when the picture
// changes or moves, by one of two painters: WebGL, where the page has it, draws the
// area at its device pixels from the source as a texture in one pass (the repeat and
// the smoothing in its shader); otherwise a 2D canvas holds the repeated picture and
// the browser smooths it to the area as it scales the canvas to its place.
const sharpShader = {
  vertex: `attribute vec2 corner; varying vec2 place;
    void main() { place = corner * 0.5 + 0.5; place.y = 1.0 - place.y; gl_Position = vec4(corner, 0.0, 1.0); }`,
  // At each area pixel: the point in source pixels, moved so that the texture's
  // bilinear filter blends only across the last area pixel of a repeated block.
  fragment: `precision highp float; varying vec2 place;
    uniform sampler2D source; uniform vec2 sourceSize; uniform vec2 multiple;
    void main() {
      vec2 texel = place * sourceSize;
      vec2 offset = fract(texel) - 0.5;
      vec2 inside = 0.5 - 0.5 / multiple;
      vec2 blended = (offset - clamp(offset, -inside, inside)) * multiple + 0.5;
      gl_FragColor = texture2D(source, (floor(texel) + blended) / sourceSize);
    }`,
};

function glPainter(canvas) {
  // Never a WebGL drawn by the CPU (SwiftShader, llvmpipe), which costs many times the
  // 2D canvas it would replace: the browser's compositor reads each frame back. (The
  // tests set window.littleintroPainter to 'webgl' or 'canvas' to try each painter.)
  if (window.littleintroPainter === 'canvas') return null;
  if (window.littleintroPainter !== 'webgl') {
    const probe = document.createElement('canvas').getContext('webgl', { failIfMajorPerformanceCaveat: true });
    const info = probe?.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    if (!probe || /swiftshader|llvmpipe|softpipe|software/i.test(renderer)) return null;
  }
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false });
  if (!gl) return null;
  const compile = (type, text) => {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, text);
    gl.compileShader(shader);
    return shader;
  };
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, sharpShader.vertex));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, sharpShader.fragment));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
    [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) gl.texParameteri(gl.TEXTURE_2D, name, value);
  const uniform = (name) => gl.getUniformLocation(program, name);
  let size = [0, 0];
  return {
    // The view at the area's device pixels; `across` and `down` are the whole multiples.
    resize(areaWidth, areaHeight, across, down) {
      canvas.width = areaWidth;
      canvas.height = areaHeight;
      gl.viewport(0, 0, areaWidth, areaHeight);
      gl.uniform2f(uniform('multiple'), across, down);
    },
    // The picture, or only the rows of its changed boxes, to the texture; then the view.
    paint(rgba, width, height, boxes) {
      if (size[0] !== width || size[1] !== height) {
        size = [width, height];
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        gl.uniform2f(uniform('sourceSize'), width, height);
      } else {
        const top = boxes ? Math.min(...boxes.map((box) => box.top)) : 0;
        const bottom = boxes ? Math.max(...boxes.map((box) => box.bottom)) : height;
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, top, width, bottom - top, gl.RGBA, gl.UNSIGNED_BYTE,
          rgba.subarray(4 * top * width, 4 * bottom * width));
      }
      this.repaint();
    },
    repaint() {
      if (size[0]) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}

function canvasPainter(canvas, source) {
  const context = canvas.getContext('2d', { alpha: false });
  let [across, down] = [1, 1];
  return {
    // The view at the source size times the whole multiples; CSS scales it to the area.
    resize(areaWidth, areaHeight, acrossMultiple, downMultiple) {
      [across, down] = [acrossMultiple, downMultiple];
      canvas.width = source.width * across;  // (setting a canvas's size clears it, even to the same size)
      canvas.height = source.height * down;
    },
    // The changed boxes again (all of it without them), from #screen, already up to date.
    paint(rgba, width, height, boxes) {
      if (!boxes || canvas.width !== width * across || canvas.height !== height * down) {
        this.repaint();
        return;
      }
      context.imageSmoothingEnabled = false;
      for (const { left, top, right, bottom } of boxes) {
        const [w, h] = [right - left, bottom - top];
        context.drawImage(source, left, top, w, h, left * across, top * down, w * across, h * down);
      }
    },
    repaint() {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
    },
  };
}

const picture = {
  screenContext: screenCanvas.getContext('2d'),
  painter: glPainter(view) || canvasPainter(view, screenCanvas),
  placed: '',  // the stage, source and ratio that #view was last placed for
  onShow: null,  // the recorder, while it records

  // The picture at this read: all of it, or only `boxes` ({left, top, right, bottom} in
  // source pixels) where the intro says what changed since the picture before.
  show(rgba, width, height, boxes) {
    const image = new ImageData(rgba, width, height);
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      screenCanvas.width = width;
      screenCanvas.height = height;
      boxes = null;
    }
    if (!boxes) this.screenContext.putImageData(image, 0, 0);
    for (const { left, top, right, bottom } of boxes || []) {
      this.screenContext.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    }
    this.place();
    this.painter.paint(rgba, width, height, boxes);
    if (this.onShow) this.onShow();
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
  const [x, y, w, h] = [0, 1, 2, 3].map((part) => Module._web_picture_area(width, height, part));
  return { x, y, width: w, height: h };
}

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
function saveScreenshot() {
  const name = 'littleintro-' + String(++screenshots).padStart(4, '0') + '.png';
  monitorPicture().toBlob((blob) => download(blob, name), 'image/png');
}

// A recording of the picture to WebM, by the browser's own MediaRecorder, at 640×480
// for every mode (pixels repeated), one video frame a picture shown.
const recording = {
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

// Fullscreen takes the picture and the touch controls, so that ESC stays in reach.
// Where the browser lets a page keep ESC in fullscreen (the Keyboard Lock API), a
// press goes to the intro and holding it leaves fullscreen; elsewhere ESC leaves it.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  document.getElementById('frame').requestFullscreen()
    .then(() => navigator.keyboard?.lock?.(['Escape']))
    .catch(() => {});
}

// The keys: each mapped key goes to the port as the PC keyboard sends it (the
// browser's key repeat stands for the typematic), and the page's scrolling keys do
// not scroll. Keys with Ctrl or Meta held are the browser's; Alt+Enter is the page's.
// The intro's module puts each key's byte in line for the port and says at which read
// it came (noted): #screen's data-keys keeps that as a --keys script, to replay the run.
const keys = {
  log: new Map(),   // read → the byte the port held from that read on
  hostKeys: new Set(),
  pressed: new Set(),  // the keys whose press went to the port: only they send a release
  reads: 0,

  down(event) {
    if (event.ctrlKey || event.metaKey) return;
    if (this.hostKeys.has(event.code)) {
      event.preventDefault();
      return;
    }
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      this.hostKeys.add(event.code);
      toggleFullscreen();
      return;
    }
    if (this.send(event.code, true)) event.preventDefault();
  },

  up(event) {
    if (this.hostKeys.delete(event.code)) {
      event.preventDefault();
      return;
    }
    if (this.pressed.has(event.code)) {
      event.preventDefault();
      this.send(event.code, false);
    }
  },

  // A press or release of the key KeyboardEvent.code names; false if it is not a PC key.
  send(code, down) {
    const usage = hidUsages[code];
    if (usage === undefined || !Module) return false;
    if (!down && !this.pressed.delete(code)) return true;
    if (Module._web_key(usage, down ? 1 : 0) >= 0 && down) this.pressed.add(code);
    return true;
  },

  // A key's byte came to the port at this read.
  noted(read, byte) {
    this.log.set(read, byte);
    screenCanvas.dataset.keys = Array.from(this.log, ([r, code]) => r + '=' + code.toString(16).toUpperCase()).join(',');
  },
};

// Touch: a finger on the picture holds SPACE (its press when the first finger comes
// down, its release when the last comes up), and the controls' buttons hold the key
// their data-key names, for a mouse too. A long press or a double tap is only a
// longer or a second SPACE: the browser's own gestures are kept off the picture.
const touch = {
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

  // Shows the controls from the first touch on, where the pointer was not coarse.
  seen() {
    document.body.classList.add('touched');
  },

  listen(element, code, pointerTypes) {
    const button = code === undefined ? null : element;
    const keyOf = () => code ?? 'Space';
    element.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') this.seen();
      if (!pointerTypes.includes(event.pointerType)) return;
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

function setState(state, line, failed) {
  screenCanvas.dataset.state = state;
  statusLine.textContent = line;
  statusLine.classList.toggle('failed', !!failed);
  againButton.hidden = state !== 'ended' && state !== 'stopped';
}

// A page that cannot go on: one line in the bar and, as text, in the middle of the
// picture, with a way to start the intro without the address's options.
function fail(line, offerPlainStart) {
  setState('failed', line, true);
  document.getElementById('message-text').textContent = line;
  const plainStart = document.getElementById('plain-start');
  plainStart.href = location.pathname;
  plainStart.hidden = !offerPlainStart;
  message.hidden = false;
}

// The address's query, ?keys=5=39,6=B9&clock=12:34&fps=0&stop=R, handed to the
// intro's own parser; false (and the reason on the page) if a value is bad. Other
// parameters (a shared link's tags) are left alone, with a line in the console.
function takeQuery() {
  for (const [name, value] of new URLSearchParams(location.search)) {
    const error = Module.ccall('web_option', 'string', ['string', 'string'], [name, value]);
    if (error) {
      fail('littleintro: ' + error, true);
      return false;
    }
    const note = Module.ccall('web_option_note', 'string', [], []);
    if (note) console.info('littleintro: ' + note);
  }
  return true;
}

async function run() {
  keys.log.clear();
  keys.pressed.clear();
  screenCanvas.dataset.keys = '';
  pace.rate = -1;
  setState('running', 'Running.');
  try {
    const status = await Module.ccall('web_run', 'number', [], [], { async: true });
    if (status === 0) setState('ended', 'The intro has ended.');
    else setState('stopped', 'Stopped at read ' + screenCanvas.dataset.reads + ', as the address asks.');
  } catch (error) {
    fail('littleintro: ' + error, false);
  }
}

let Module = null;  // the intro's module, once its wasm is compiled
const pageImports = {
  tickDue: (rate) => pace.tickDue(rate),
  sleep(wakeUp) {
    const frame = () => {
      if (pace.frame(performance.now())) wakeUp();
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  },
  damage: [],  // the boxes that changed, told before the picture they belong to
  changed(left, top, right, bottom) {
    this.damage.push({ left, top, right, bottom });
  },
  // Many small boxes (the dots of the second routine) cost more one by one than as
  // the one box around them all.
  show(rgba, width, height) {
    let boxes = this.damage.length ? this.damage : null;
    if (boxes && boxes.length > 8) {
      boxes = [{
        left: Math.min(...boxes.map((box) => box.left)), top: Math.min(...boxes.map((box) => box.top)),
        right: Math.max(...boxes.map((box) => box.right)), bottom: Math.max(...boxes.map((box) => box.bottom)),
      }];
    }
    picture.show(rgba, width, height, boxes);
  },
  showReads(reads) {
    this.damage = [];
    keys.reads = reads;
    screenCanvas.dataset.reads = reads;
  },
  key: (reads, byte) => keys.noted(reads, byte),
};

addEventListener('keydown', (event) => keys.down(event));
addEventListener('keyup', (event) => keys.up(event));
touch.listen(stage, undefined, ['touch', 'pen']);
for (const button of document.querySelectorAll('#controls [data-key]')) {
  touch.listen(button, button.dataset.key, ['touch', 'pen', 'mouse']);
}
// The stage changes size with the window, the orientation and the controls.
new ResizeObserver(() => picture.place()).observe(stage);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.getElementById('screenshot').addEventListener('click', saveScreenshot);
recordButton.addEventListener('click', () => recording.toggle());
againButton.addEventListener('click', run);
// A button keeps no focus, or SPACE would press it again instead of reaching the intro.
for (const button of document.querySelectorAll('button')) button.addEventListener('click', () => button.blur());

// The intro's files: a missing or broken littleintro.js leaves no module to make, and
// a missing, truncated or corrupt .wasm ends in the module's abort; either way the
// page says so at once instead of loading for ever.
const firstLine = (what) => String(what?.message ?? what).split('\n')[0];
const cannotLoad = (what) => fail(`littleintro: the intro could not be loaded (${firstLine(what)}); reloading the page may help`, false);
if (typeof createLittleintro !== 'function') {
  cannotLoad('littleintro.js is missing or broken');
} else {
  const onAbort = (why) => (Module ? fail('littleintro: the intro stopped: ' + firstLine(why), false) : cannotLoad(why));
  createLittleintro({ page: pageImports, onAbort }).then((module) => {
    Module = module;
    picture.place();
    if (takeQuery()) run();
  }, cannotLoad);
}
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
})();
