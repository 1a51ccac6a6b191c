// The library's block copies and fills.
//
// The forward copies all share one shape: align the target, move the bulk in
// large blocks, then in smaller pieces, then a tail of 4, 2 and 1 bytes.  The
// 8-byte variants (MMX moves, the floating-point unit's 8-byte integer
// loads and stores, and 8-byte floating-point moves) are plain 64-bit integer
// moves here, which leave every bit pattern as it is.  Every access goes
// through memcpy of a fixed small size into a local value, so unaligned
// addresses are fine and a target just below its source (the forward copy
// that blockmove chooses for that overlap) reads each word before it is
// overwritten.

#include "blockmove.h"

#include <cstring>

#include "cpu.h"

namespace {

inline uintptr_t addressbits(const void *p) { return reinterpret_cast<uintptr_t>(p); }

inline uint16_t load16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint64_t load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void store32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
inline void store64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// One move of a byte, a 16-bit word or a 32-bit word; advances both pointers.
inline void movebyte(uint8_t *&t, const uint8_t *&s, int32_t &n) {
  *t++ = *s++;
  n -= 1;
}
inline void moveword(uint8_t *&t, const uint8_t *&s, int32_t &n) {
  store16(t, load16(s));
  t += 2, s += 2, n -= 2;
}
inline void movedword(uint8_t *&t, const uint8_t *&s, int32_t &n) {
  store32(t, load32(s));
  t += 4, s += 4, n -= 4;
}

// The tail of every copy: 4, 2 and 1 bytes as the remaining length needs.
inline void movetail(uint8_t *t, const uint8_t *s, int32_t n) {
  if (n & 4) movedword(t, s, n);
  if (n & 2) moveword(t, s, n);
  if (n & 1) movebyte(t, s, n);
}

// The bulk of each copy and fill is built twice, for the processor's 32-byte
// vector moves and for the plain x86-64 set, and the loader picks the one the
// processor runs; both write the same bytes.  The alignment steps and short
// lengths stay outside, so a small copy pays no indirect call.
// (ThreadSanitizer cannot run the loader's resolver before it is ready.)
#if defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_THREAD__)
#define WIDEMOVES __attribute__((target_clones("avx2", "default")))
#else
#define WIDEMOVES
#endif

// The 32-bit copy once the target is aligned: 8-byte pieces as two 32-bit
// words, then the tail (what is left after the 32-byte blocks).
inline void movedwordpieces(uint8_t *t, const uint8_t *s, int32_t n) {
  for (int32_t pieces = (n >> 3) & 3; pieces > 0; pieces--) {
    uint32_t lo = load32(s), hi = load32(s + 4);
    store32(t, lo);
    store32(t + 4, hi);
    t += 8, s += 8;
  }
  movetail(t, s, n);
}

// 32-byte blocks as eight 32-bit words, all read before they are stored,
// then the pieces and tail.
WIDEMOVES void movedwordblocks(uint8_t *t, const uint8_t *s, int32_t n) {
#pragma GCC unroll 4
  for (int32_t blocks = n >> 5; blocks > 0; blocks--) {
    uint32_t w[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; i++) w[i] = load32(s + 4 * i);
#pragma GCC unroll 8
    for (int i = 0; i < 8; i++) store32(t + 4 * i, w[i]);
    t += 32, s += 32;
  }
  movedwordpieces(t, s, n);
}

// The 8-byte copy after its 128-byte blocks: 32-byte pieces as four 8-byte
// words, 8-byte pieces, then the tail.
inline void moveqwordpieces(uint8_t *t, const uint8_t *s, int32_t n) {
  for (int32_t pieces = (n >> 5) & 3; pieces > 0; pieces--) {
    uint64_t w[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) w[i] = load64(s + 8 * i);
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) store64(t + 8 * i, w[i]);
    t += 32, s += 32;
  }
  for (int32_t pieces = (n >> 3) & 3; pieces > 0; pieces--) {
    store64(t, load64(s));
    t += 8, s += 8;
  }
  movetail(t, s, n);
}

// 128-byte blocks as sixteen 8-byte words, then the pieces and tail.  The
// first word of each of the block's four 32-byte lines is read first, which
// brings all four lines into the cache before the rest is read; the whole
// block is read before any of it is stored.
WIDEMOVES void moveqwordblocks(uint8_t *t, const uint8_t *s, int32_t n) {
  for (int32_t blocks = n >> 7; blocks > 0; blocks--) {
    uint64_t w[16];
#pragma GCC unroll 4
    for (int line = 0; line < 4; line++) w[4 * line] = load64(s + 32 * line);
#pragma GCC unroll 4
    for (int line = 0; line < 4; line++)
#pragma GCC unroll 3
      for (int i = 1; i < 4; i++) w[4 * line + i] = load64(s + 32 * line + 8 * i);
#pragma GCC unroll 16
    for (int i = 0; i < 16; i++) store64(t + 8 * i, w[i]);
    t += 128, s += 128;
  }
  moveqwordpieces(t, s, n);
}

// Copies of up to 32 bytes skip the alignment steps: two overlapping moves of
// the widest size the length holds, every byte read before any is stored, so
// the bytes written are those of the longer path (and a target below its
// source is still copied as a forward copy copies it).  False for longer copies.
[[gnu::always_inline]] inline bool copyshort(uint8_t *t, const uint8_t *s, int32_t n) {
  if (n > 32) return false;
  if (n >= 16) {
    uint64_t a = load64(s), b = load64(s + 8), c = load64(s + n - 16), d = load64(s + n - 8);
    store64(t, a);
    store64(t + 8, b);
    store64(t + n - 16, c);
    store64(t + n - 8, d);
  } else if (n >= 8) {
    uint64_t a = load64(s), b = load64(s + n - 8);
    store64(t, a);
    store64(t + n - 8, b);
  } else if (n >= 4) {
    uint32_t a = load32(s), b = load32(s + n - 4);
    store32(t, a);
    store32(t + n - 4, b);
  } else if (n >= 2) {
    uint16_t a = load16(s), b = load16(s + n - 2);
    store16(t, a);
    store16(t + n - 2, b);
  } else if (n == 1) {
    *t = *s;
  }
  return true;
}

// The forward copy with 32-bit moves.
[[gnu::always_inline]] inline void copydwords(uint8_t *t, const uint8_t *s, int32_t n) {
  if (n <= 0 || copyshort(t, s, n)) return;
  // Align the target to 4 bytes.
  if ((addressbits(t) & 1) && n >= 1) movebyte(t, s, n);
  if ((addressbits(t) & 2) && n >= 2) moveword(t, s, n);
  if (n >= 32)
    movedwordblocks(t, s, n);
  else
    movedwordpieces(t, s, n);
}

// The forward copy with 8-byte moves, shared by the MMX, floating-point unit
// and floating-point variants.
[[gnu::always_inline]] inline void copyqwords(uint8_t *t, const uint8_t *s, int32_t n) {
  if (n <= 0 || copyshort(t, s, n)) return;
  // Align the target to 8 bytes.
  if ((addressbits(t) & 1) && n >= 1) movebyte(t, s, n);
  if ((addressbits(t) & 2) && n >= 2) moveword(t, s, n);
  if ((addressbits(t) & 4) && n >= 4) movedword(t, s, n);
  if (n >= 128)
    moveqwordblocks(t, s, n);
  else
    moveqwordpieces(t, s, n);
}

// The fill once the address is 8-aligned: 8-byte pieces, each holding the
// pattern twice, then a tail of 4, 2 and 1 bytes, low bytes first.
inline void fillpieces(uint8_t *p, int32_t n, uint32_t pattern) {
  uint64_t twice = uint64_t(pattern) | uint64_t(pattern) << 32;
  for (int32_t pieces = (n >> 3) & 3; pieces > 0; pieces--) {
    store64(p, twice);
    p += 8;
  }
  if (n & 4) {
    store32(p, pattern);
    p += 4;
  }
  if (n & 2) {
    store16(p, uint16_t(pattern));
    p += 2;
  }
  if (n & 1) *p = uint8_t(pattern);
}

// 32-byte blocks of the pattern, then the pieces and tail.
WIDEMOVES void fillblocks(uint8_t *p, int32_t n, uint32_t pattern) {
  uint64_t twice = uint64_t(pattern) | uint64_t(pattern) << 32;
#pragma GCC unroll 4
  for (int32_t blocks = n >> 5; blocks > 0; blocks--) {
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) store64(p + 8 * i, twice);
    p += 32;
  }
  fillpieces(p, n, pattern);
}

// The backward copy of blockmove for a target above its source.  Each 128-
// or 8-byte piece is read whole before it is stored, and its stores reach
// only bytes above the pieces still to be read, so this writes what a
// backward copy one byte at a time writes.
WIDEMOVES void movebackwards(uint8_t *t, const uint8_t *s, int32_t n) {
  int32_t i = n;
  // Single bytes from the end until the target's end is 32-byte aligned, so
  // that no store of the blocks straddles a cache line.
  if (i >= 256)
    while ((addressbits(t + i) & 31) != 0) {
      i--;
      t[i] = s[i];
    }
  for (; i >= 128; i -= 128) {
    uint64_t w[16];
#pragma GCC unroll 16
    for (int k = 0; k < 16; k++) w[k] = load64(s + i - 128 + 8 * k);
#pragma GCC unroll 16
    for (int k = 15; k >= 0; k--) store64(t + i - 128 + 8 * k, w[k]);
  }
  for (; i >= 8; i -= 8) store64(t + i - 8, load64(s + i - 8));
  for (i--; i >= 0; i--) t[i] = s[i];
}

}  // namespace

void blockmove(const void *source, void *target, int32_t length) {
  if (length <= 0) return;
  auto *s = static_cast<const uint8_t *>(source);
  auto *t = static_cast<uint8_t *>(target);
  // A short copy reads every byte before it stores any, which is right for
  // every overlap.
  if (copyshort(t, s, length)) return;
  uintptr_t sa = addressbits(s), ta = addressbits(t);
  if (ta > sa && ta < sa + uintptr_t(length)) {
    // The target starts inside the source range, above its start: copy
    // backwards so that no byte is overwritten before it has been read.
    // Each 32-byte piece is read whole before it is stored, and its stores
    // reach only bytes above the pieces still to be read, so this writes what
    // a backward copy one byte at a time writes.
    movebackwards(t, s, length);
    return;
  }
  // Forwards with the widest move the processor allows.  (Ending the MMX
  // state after mmxcopy has nothing to do on this machine.)
  if (ismmx)
    mmxcopy(t, s, length);
  else if (isp5)
    fpucopy(t, s, length);
  else
    dwordcopy(t, s, length);
}

void dwordcopy(void *target, const void *source, int32_t length) {
  copydwords(static_cast<uint8_t *>(target), static_cast<const uint8_t *>(source), length);
}

void fpucopy(void *target, const void *source, int32_t length) {
  copyqwords(static_cast<uint8_t *>(target), static_cast<const uint8_t *>(source), length);
}

void mmxcopy(void *target, const void *source, int32_t length) {
  copyqwords(static_cast<uint8_t *>(target), static_cast<const uint8_t *>(source), length);
}

void fastcopy(void *target, const void *source, int32_t length) {
  copyqwords(static_cast<uint8_t *>(target), static_cast<const uint8_t *>(source), length);
}

void copyrowdword(const void *source, void *target, int32_t length) { dwordcopy(target, source, length); }
void copyrowfpu(const void *source, void *target, int32_t length) { fpucopy(target, source, length); }
void copyrowmmx(const void *source, void *target, int32_t length) { mmxcopy(target, source, length); }
void fastmove(const void *source, void *target, int32_t length) { fastcopy(target, source, length); }

void memfilldword(void *address, int32_t length, uint32_t pattern) {
  if (length <= 0) return;
  auto *p = static_cast<uint8_t *>(address);
  if (length <= 32 && pattern == (pattern & 0xFF) * 0x01010101u) {
    // A short fill of one byte value (a byte fill, a clear) skips the
    // alignment steps: where every byte of the pattern is the same, where
    // each store falls does not change what is written, so overlapping
    // stores of the widest size the length holds write the same bytes.
    uint64_t all = uint64_t(pattern & 0xFF) * 0x0101010101010101ull;
    int32_t n = length;
    if (n >= 16) {
      store64(p, all);
      store64(p + 8, all);
      store64(p + n - 16, all);
      store64(p + n - 8, all);
    } else if (n >= 8) {
      store64(p, all);
      store64(p + n - 8, all);
    } else if (n >= 4) {
      store32(p, uint32_t(all));
      store32(p + n - 4, uint32_t(all));
    } else if (n >= 2) {
      store16(p, uint16_t(all));
      store16(p + n - 2, uint16_t(all));
    } else {
      *p = uint8_t(all);
    }
    return;
  }
  int32_t n = length;
  // Align to 8 bytes.  Each store writes the pattern's lowest bytes, so the
  // pattern lines up with the 32-bit boundaries of memory, not with the start.
  if ((addressbits(p) & 1) && n >= 1) {
    *p = uint8_t(pattern);
    p += 1, n -= 1;
  }
  if ((addressbits(p) & 2) && n >= 2) {
    store16(p, uint16_t(pattern));
    p += 2, n -= 2;
  }
  if ((addressbits(p) & 4) && n >= 4) {
    store32(p, pattern);
    p += 4, n -= 4;
  }
  // 32-byte blocks, then 8-byte pieces, each 8 bytes holding the pattern
  // twice, then the tail.  (Where the floating-point unit's 8-byte stores
  // would serve, for a pattern whose two lowest bytes are equal and not 0xFF,
  // they write the same bytes as these integer stores.)
  if (n >= 32) {
    // 8-byte pieces up to the next 32-byte boundary, so that no store of the
    // blocks straddles a cache line; every 8-byte store writes the pattern
    // twice from an 8-aligned address, so the bytes are the same.
    uint64_t twice = uint64_t(pattern) | uint64_t(pattern) << 32;
    while (n >= 64 && (addressbits(p) & 31) != 0) {
      store64(p, twice);
      p += 8, n -= 8;
    }
    fillblocks(p, n, pattern);
  } else {
    fillpieces(p, n, pattern);
  }
}

void memfillword(void *address, int32_t length, uint16_t value) {
  memfilldword(address, length, uint32_t(value) | uint32_t(value) << 16);
}

void memfillbyte(void *address, int32_t length, uint8_t value) {
  memfillword(address, length, uint16_t(value | value << 8));
}

void memclear(void *address, int32_t length) { memfilldword(address, length, 0); }
