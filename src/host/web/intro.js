// The intro's module (littleintro.js and .wasm), once its wasm is compiled; null
// until then. Every module that calls the intro's exports (WebMain.cpp) reads it here.
export let Module = null;

export function setModule(module) {
  Module = module;
}
