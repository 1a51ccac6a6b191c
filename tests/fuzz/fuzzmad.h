// What the two movie fuzz targets share: the library memory, the row space
// and a 160 x 120 16-bit window to draw into, on the hand clock; the small
// movie both start from; and the input copied into a block of exactly its
// size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "createw.h"
#include "fuzzmain.h"
#include "madwriter.h"
#include "mem.h"
#include "plat/clock.h"
#include "row.h"

inline window *fuzzmadscreen = nullptr;

inline void fuzzmadsetup() {
  initmem(64 << 20);
  initrow();
  fuzzmadscreen = createwindowadr(160, 120, 16, defaultmemtype);
  plat::setmanualclock(true);
}

// A 16 x 16 movie of 33 ms frames: a flat key frame, then a frame
// whose every macroblock copies it with one motion and delta.
inline fuzzbytes fuzzmadseed() {
  return buildmad({16, 16, 33 << 16, {madflatkey(16, 16, 10), madcopyall(16, 16, -3, 2, 5)}});
}

// The input in a block of the library's memory of exactly its size; null
// for an empty or over-large input, or when the block is refused.
inline uint8_t *fuzzmadfile(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return nullptr;
  auto *file = static_cast<uint8_t *>(reservememadr("fuzz.mad", static_cast<int32_t>(size), defaultmemtype));
  if (file != nullptr) memcpy(file, data, size);
  return file;
}
