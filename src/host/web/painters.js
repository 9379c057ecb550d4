// The two painters of #view (picture.js): WebGL where the page has it, else a 2D canvas.
import { Module } from './intro.js';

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

// WebGL only where the browser names the GPU that draws it. Never a WebGL drawn by the
// CPU (SwiftShader, llvmpipe), which costs more than the 2D canvas it would replace:
// the browser's compositor reads each frame back. Nor one whose browser will not say
// what draws it: WebKit names every renderer "Apple GPU" (or the extension is missing),
// and grants the context whatever draws it, so there the 2D canvas is the safe side.
const cpuRenderer = /swiftshader|llvmpipe|softpipe|software|microsoft basic render/i;
const unnamedRenderer = /^\s*(|apple gpu|webkit webgl|mozilla|generic renderer)\s*$/i;

function gpuNamed() {
  const probe = document.createElement('canvas').getContext('webgl', { failIfMajorPerformanceCaveat: true });
  const info = probe?.getExtension('WEBGL_debug_renderer_info');
  const renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
  probe?.getExtension('WEBGL_lose_context')?.loseContext();  // (let it go at once)
  return !!probe && !cpuRenderer.test(renderer) && !unnamedRenderer.test(renderer);
}

export function glPainter(canvas) {
  // (The tests set window.littleintroPainter to 'webgl' or 'canvas' to try each painter.)
  if (window.littleintroPainter === 'canvas') return null;
  if (window.littleintroPainter !== 'webgl' && !gpuNamed()) return null;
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

// The 2D canvas, one of two ways. Where a source pixel is repeated (a whole multiple
// above 1 either way), the intro's own sharp scaler draws the view at the area's
// device pixels (web_view_draw), and only the rows that changed are put
// into the canvas, which the browser shows unscaled. Where it is not, the sharp
// filter is the smooth one all the way, which the browser does as it scales the
// canvas, at the source size, to its place: less work for both.
export function canvasPainter(canvas, source) {
  const context = canvas.getContext('2d', { alpha: false });
  let scaled = false;  // the view at the area's device pixels
  // The view's image (the lines, then the area's rows): its rows put where the intro says.
  const put = (count) => {
    if (!count) return;
    const puts = new Int32Array(Module.HEAPU8.buffer, Module._web_view_puts(), 3 * count);
    let rows = 0;
    for (let i = 0; i < puts.length; i += 3) rows = Math.max(rows, puts[i + 1] + puts[i + 2]);
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, Module._web_view_pixels(), 4 * canvas.width * rows);
    const image = new ImageData(pixels, canvas.width, rows);
    for (let i = 0; i < puts.length; i += 3) {
      context.putImageData(image, 0, puts[i] - puts[i + 1], 0, puts[i + 1], canvas.width, puts[i + 2]);
    }
  };
  return {
    resize(areaWidth, areaHeight, across, down) {
      scaled = across > 1 || down > 1;
      canvas.width = scaled ? areaWidth : source.width;  // (setting a canvas's size clears it, even to the same size)
      canvas.height = scaled ? areaHeight : source.height;
      Module._web_view_size(scaled ? areaWidth : 0, scaled ? areaHeight : 0);
    },
    // What changed: the intro's view where it scales, else the boxes again (all of it without them) from #screen.
    paint(rgba, width, height, boxes) {
      if (scaled) return put(Module._web_view_draw(0));
      if (!boxes || canvas.width !== width || canvas.height !== height) return this.repaint();
      for (const { left, top, right, bottom } of boxes) {
        context.drawImage(source, left, top, right - left, bottom - top, left, top, right - left, bottom - top);
      }
    },
    repaint() {
      if (scaled) put(Module._web_view_draw(1));
      else context.drawImage(source, 0, 0);
    },
  };
}
