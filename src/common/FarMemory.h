#pragma once
#include <cstdint>

// FarMemory: a block of memory outside the program's own data, the work buffer,
// the text screen, the mode-13h frame and the mode-12h planar window. Offsets are
// 16-bit, as within one real-mode segment, and a range never passes the block's
// 65,536th byte. What the core may do with one:
//
//   FarMemory()                        no block yet (a block comes from the platform)
//   load8(offset), load16(offset)      a byte; a word, low byte first
//   store8(offset, v), store16(...)    the same, stored
//   storeSpaced(offset, step, values, count)
//                                      count bytes of the program's own data, the
//                                      i-th stored at offset + step·i
//   fill(offset, count, value)         count bytes set to value
//   copyFrom(offset, source, sourceOffset, count)
//                                      count bytes of source, from sourceOffset on,
//                                      to this block from offset on
//
// In the planar window a store, fill or copy lands in every plane selected by the
// map mask (selectWritePlanes) and a load reads plane 0; any other block is plain.
//
// Each platform gives the body, with its own constructors: a real-mode segment on
// DOS (platform/dos/FarMemoryDos.h), byte arrays on hosts
// (platform/emulated/FarMemoryHost.h). The build names the body's header in
// LITTLEINTRO_FAR_MEMORY_H, so that this floor names no platform.
#if !defined(LITTLEINTRO_FAR_MEMORY_H)
#error "The build names the platform's far-memory header in LITTLEINTRO_FAR_MEMORY_H."
#endif
#include LITTLEINTRO_FAR_MEMORY_H
