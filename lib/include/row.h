// The row space: one block of 32-bit words from which the row and column
// tables of windows are handed out, shared between windows that need the same
// table.
#pragma once

#include <cstdint>

// The space: its words, its size in words (0 while absent) and the size that
// initrow reserves (14,336 words unless set otherwise; at least 204).
struct rowspace {
  int32_t *words;
  int32_t size;
  int32_t configured;
  int32_t owned;  // 1 when initrow reserved the words, 0 for caller memory
};
extern rowspace rowtables;

constexpr int32_t rowspacedefault = 14336;
constexpr int32_t rowspaceminimum = 204;

// A block of the chain: length n, reference count (0 free), then n entries.
constexpr int32_t rowblockhead = 2;
// A free block is split only when it is at least this much longer than asked.
constexpr int32_t rowsplitmargin = 8;

// initrow and setrowspace keep the signatures their callers use (declared with
// the display start-up services); these are the rest of the module.
void setrowspace(int32_t *memory, int32_t size);
void removerow(int32_t *table);
