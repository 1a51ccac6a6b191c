// The quad index list of the font objects: 0, 1, 2, ... in device memory.
#include "font.h"

namespace {

// Keeps one shared index list, allocated through the current font device, where each entry holds
// its own position. The pointer and its count change together, so a null list goes with a count of
// zero.
uint32_t *indexlist = nullptr;
int32_t indexcount = 0;

uint32_t *makeindices(int32_t count) {
  uint32_t *list = static_cast<uint32_t *>(currentfontdevice->memalloc(count * 4));
  if (list != nullptr)
    for (int32_t i = 0; i < count; i++) list[i] = static_cast<uint32_t>(i);
  return list;
}

}  // namespace

int32_t FONT_initindices(int32_t count) {
  if (indexlist != nullptr) return 1;
  if (count <= 0) count = 400;
  indexlist = makeindices(count);
  indexcount = indexlist != nullptr ? count : 0;
  return indexlist != nullptr ? 1 : 0;
}

int32_t FONT_growindices(int32_t count) {
  if (count <= 0 || count > (1 << 24)) return 0;
  uint32_t *list = makeindices(count);
  // The old list is released only after the new one exists, so a failed allocation leaves it in
  // use.
  if (list == nullptr) return 0;
  FONT_freeindices();
  indexlist = list;
  indexcount = count;
  return 1;
}

void FONT_freeindices() {
  if (indexlist != nullptr) currentfontdevice->memfree(indexlist);
  indexlist = nullptr;
  indexcount = 0;
}

const uint32_t *FONT_indices(int32_t *count) {
  if (count != nullptr) *count = indexcount;
  return indexlist;
}
