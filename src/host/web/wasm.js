// Which build of the intro this browser runs. littleintro.wasm paints the first
// routine's rows with WebAssembly SIMD; an engine without SIMD (iPhones before iOS
// 16.4, older WPE WebKit) refuses that whole module, and runs littleintro-scalar.wasm,
// the same intro built without it. null: a browser with no WebAssembly at all.

// The smallest module that holds a SIMD instruction: () → v128, i8x16.splat of 0.
const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0,
  65, 0, 253, 15, 11]);

export function introWasm() {
  if (typeof WebAssembly !== 'object') return null;
  return WebAssembly.validate(simdProbe) ? 'littleintro.wasm' : 'littleintro-scalar.wasm';
}
