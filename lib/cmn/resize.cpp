// In-place resize of a block: it grows only into the free block directly
// behind it and gives a large enough tail back as a free block.
#include <cstdint>
#include <cstring>

#include "blockmove.h"
#include "errors.h"
#include "mem.h"

namespace {

const char resizefile[] = "cmn\\resize";

int64_t roundup(int64_t value, uint32_t granularity) { return (value + granularity - 1) / granularity * granularity; }

}  // namespace

void *resizememadr(void *p, int32_t size) {
  // As for a free, only a header inside a class range is read.
  char signature[3] = {0, 0, 0};
  memclass *c = checkmemblock(p, signature);
  if (c == nullptr) {
    if (reporterrors) {
      unsigned value = (static_cast<unsigned>(static_cast<uint8_t>(signature[0])) << 8) |
                       static_cast<uint8_t>(signature[1]);
      seterrorcontext(resizefile, "resizememadr", 71);
      abortmessage("resize - NOT A MEMBLOCK.  BLOCK @ 0x%08lx, SIGNATURE '%2.2s' (0x%02x)\n",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)), signature, value);
    }
    return nullptr;
  }

  lockmemclass(c);
  memblock *b = memheader(p);
  uint32_t off = memoffset(c, b);
  memblock *n = memnext(c, b);
  if (n->flags & MB_FREE) {
    removefreeblock(c, n);
    b->next = n->next;
    memat(c, n->next)->prev = off;
  }

  int32_t oldsize = b->size;
  int64_t newsize = size;
  if (size >= 0 && size < 8) {
    newsize = 8;
  } else if (size == -1) {
    newsize = 0x40000000;  // as large as the room allows
  } else if (size < 0) {
    if (reporterrors) {
      seterrorcontext(resizefile, "resizememadr", 99);
      abortmessage("resize - BAD RESIZE VALUE %d\n", size);
    }
    newsize = oldsize;  // the block keeps its size
  }

  char *user = static_cast<char *>(p);
  int64_t trailer = c->trailerroom;
  if (b->flags & MB_NAME) trailer += static_cast<int64_t>(strlen(user + oldsize + c->trailerroom)) + 1;
  int64_t room = newsize < 8 ? 8 : newsize;
  int64_t needed = roundup(static_cast<int64_t>(sizeof(memblock)) + room + trailer, c->granularity) -
                   static_cast<int64_t>(sizeof(memblock));
  int64_t capacity = static_cast<int64_t>(b->next) - off - static_cast<int64_t>(sizeof(memblock));
  if (needed > capacity) {
    newsize = capacity - trailer;
    needed = capacity;
  }

  blockmove(user + oldsize, user + newsize, static_cast<int32_t>(trailer));
  b->size = static_cast<int32_t>(newsize);

  if (capacity - needed > 64) {
    uint32_t restoff = off + static_cast<uint32_t>(sizeof(memblock) + needed);
    memblock *rest = memat(c, restoff);
    rest->flags = static_cast<uint16_t>(c->classflags & MB_CLASS);
    rest->prev = off;
    rest->next = b->next;
    memat(c, b->next)->prev = restoff;
    b->next = restoff;
    insertfreeblock(c, rest);
  } else {
    memat(c, b->next)->prev = off;
  }

  unlockmemclass(c);
  return p;
}
