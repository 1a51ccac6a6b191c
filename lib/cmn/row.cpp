// The row space: a chain of blocks, each a length, a reference count and the
// table entries, filling the space without gaps.
#include "row.h"

#include <cstddef>

#include "errors.h"
#include "graphics.h"
#include "mem.h"

rowspace rowtables{nullptr, 0, rowspacedefault, 0};

namespace {

// The whole space becomes one free block.
void formatrowspace() {
  rowtables.words[0] = rowtables.size - rowblockhead;
  rowtables.words[1] = 0;
}

// Does the block at b hold exactly the entries asked for?  Only the first two
// entries decide for an unshifted table: they fix the whole progression.
bool sameentries(const int32_t *entries, int32_t start, int32_t step, int32_t shift, int32_t count) {
  int32_t check = shift == 0 && count > 2 ? 2 : count;
  for (int32_t i = 0; i < check; i++) {
    int64_t v = (static_cast<int64_t>(start) + static_cast<int64_t>(i) * step) >> shift;
    if (entries[i] != static_cast<int32_t>(v)) return false;
  }
  return true;
}

}  // namespace

void initrow() {
  if (rowtables.configured < rowspaceminimum) {
    seterrorcontext("cmn\\row", "initrow", __LINE__);
    abortmessage("initrow - INSUFFICIENT ROW TABLE SPACE (%d)\nMUST BE AT LEAST 204.\n", rowtables.configured);
    return;
  }
  if (rowtables.words == nullptr) {
    void *p = reservememadr("rowtbl", rowtables.configured * 4, defaultmemtype);
    if (p == nullptr) return;
    rowtables.words = static_cast<int32_t *>(p);
    rowtables.size = rowtables.configured;
    rowtables.owned = 1;
  }
  formatrowspace();
}

void setrowspace(int32_t *memory, int32_t size) {
  removerowspace();
  rowtables.words = memory;
  rowtables.size = memory != nullptr ? size : 0;
  rowtables.owned = 0;
  // A space too small for one block head stays absent rather than be
  // written past its end.
  if (memory == nullptr || size < rowblockhead) {
    rowtables.words = nullptr;
    rowtables.size = 0;
    return;
  }
  formatrowspace();
}

void removerowspace() {
  if (rowtables.words != nullptr && rowtables.owned != 0) purgememadr(rowtables.words);
  rowtables.words = nullptr;
  rowtables.size = 0;
  rowtables.owned = 0;
}

int32_t *addrow(int32_t start, int32_t step, int32_t shift, int32_t count) {
  if (rowtables.words == nullptr || count < 0) return nullptr;
  int32_t *words = rowtables.words;
  int32_t freeblock = -1;
  for (int32_t at = 0; at + rowblockhead <= rowtables.size; at += words[at] + rowblockhead) {
    int32_t length = words[at];
    if (length < 0 || at + rowblockhead + length > rowtables.size) break;
    if (length < count) continue;
    if (words[at + 1] != 0) {
      if (sameentries(words + at + rowblockhead, start, step, shift, count)) {
        words[at + 1]++;
        return words + at + rowblockhead;
      }
    } else if (freeblock < 0) {
      freeblock = at;
    }
  }
  if (freeblock < 0) return nullptr;
  int32_t at = freeblock;
  if (words[at] >= count + rowsplitmargin) {
    int32_t rest = words[at] - count - rowblockhead;
    words[at] = count;
    words[at + rowblockhead + count] = rest;
    words[at + rowblockhead + count + 1] = 0;
  }
  words[at + 1] = 1;
  for (int32_t i = 0; i < count; i++)
    words[at + rowblockhead + i] =
        static_cast<int32_t>((static_cast<int64_t>(start) + static_cast<int64_t>(i) * step) >> shift);
  return words + at + rowblockhead;
}

void removerow(int32_t *table) {
  if (table == nullptr || rowtables.words == nullptr) return;
  int32_t *words = rowtables.words;
  // A table outside the space is a corrupted chain as much as one that the
  // walk steps over: report both rather than write through it.
  ptrdiff_t target = table - words - rowblockhead;
  int32_t previous = -1;
  int32_t at = 0;
  while (at + rowblockhead <= rowtables.size && at < target) {
    if (words[at] < 0) break;
    previous = at;
    at += words[at] + rowblockhead;
  }
  if (target < 0 || at != target || at + rowblockhead > rowtables.size) {
    seterrorcontext("cmn\\row", "removerow", __LINE__);
    abortmessage("removewindow - ROW SPACE CORRUPTED\n");
    return;
  }
  if (words[at + 1] <= 0) return;  // already free: nothing to drop
  if (--words[at + 1] != 0) return;
  int32_t next = at + words[at] + rowblockhead;
  if (next + rowblockhead <= rowtables.size && words[next + 1] == 0) words[at] += words[next] + rowblockhead;
  if (previous >= 0 && words[previous + 1] == 0) words[previous] += words[at] + rowblockhead;
}
