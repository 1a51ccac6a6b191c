// Memory classes: one address range per class, handed out as named blocks that
// carry an end guard and the source place of their reservation.  Blocks tile the
// range from the low sentinel to the high sentinel; free blocks sit in a list
// sorted by address whose head lives in the class record.
#include "mem.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crc.h"
#include "errors.h"
#include "threads.h"

memclass *memclasses[memclasscount];
uint32_t defaultmemtype = 0;

namespace {

const char memfile[] = "cmn\\memstd";

// The free-list head is the block header inside the class record.
constexpr uint32_t headoffset = sizeof(memblock) + offsetof(memclass, freehead);
static_assert(headoffset == 32);
constexpr int32_t headcapacity = 0x7FFFFFFF;
// A split leaves more than this many spare bytes, so the list gets no slivers.
constexpr int64_t maxspare = 64;
constexpr uint16_t optionflags = MB_NAME | MB_GUARD | MB_SOURCE;

void *pool = nullptr;
size_t poolsize = 0;

// The links of a free block, in the first two words of its user data.
struct freelinks {
  uint32_t nextfree;
  uint32_t prevfree;
};
freelinks *linksof(memblock *b) { return static_cast<freelinks *>(memuser(b)); }

uint32_t nextfree(memclass *c, uint32_t off) {
  return off == headoffset ? c->firstfree : linksof(memat(c, off))->nextfree;
}
uint32_t prevfree(memclass *c, uint32_t off) {
  return off == headoffset ? c->lastfree : linksof(memat(c, off))->prevfree;
}
void setnextfree(memclass *c, uint32_t off, uint32_t value) {
  if (off == headoffset)
    c->firstfree = value;
  else
    linksof(memat(c, off))->nextfree = value;
}
void setprevfree(memclass *c, uint32_t off, uint32_t value) {
  if (off == headoffset)
    c->lastfree = value;
  else
    linksof(memat(c, off))->prevfree = value;
}

int64_t roundup(int64_t value, uint32_t granularity) { return (value + granularity - 1) / granularity * granularity; }

void setsignature(memblock *b, const char *two) { memcpy(b->signature, two, 2); }

// Trailer: guard, source place and reserved word in their fixed places, the
// name behind the class's trailer room.
void writetrailer(memclass *c, memblock *b, const char *name, uint32_t file, int32_t line) {
  char *t = static_cast<char *>(memuser(b)) + b->size;
  if (b->flags & MB_GUARD) memcpy(t + offsetof(memtrailer, guard), "BEND", 4);
  if (b->flags & MB_SOURCE) {
    memcpy(t + offsetof(memtrailer, file), &file, 4);
    memcpy(t + offsetof(memtrailer, line), &line, 4);
  }
  if ((b->flags & MB_ZEROWORD) && c->trailerroom >= sizeof(memtrailer)) memset(t + offsetof(memtrailer, reserved), 0, 4);
  if (b->flags & MB_NAME) memcpy(t + c->trailerroom, name, strlen(name) + 1);
}

// The free block chosen for a reservation; the head when none fits.
uint32_t choosefreeblock(memclass *c, int64_t needed, uint32_t type) {
  bool high = (type & MB_HIGH) != 0;
  uint32_t off = high ? c->lastfree : c->firstfree;
  if (!(type & MB_LARGEST)) {
    // The head's capacity ends the walk.
    while (memat(c, off)->size < needed) off = high ? prevfree(c, off) : nextfree(c, off);
    return off;
  }
  uint32_t best = headoffset;
  int64_t bestcapacity = -1;
  for (; off != headoffset; off = high ? prevfree(c, off) : nextfree(c, off)) {
    int64_t capacity = memat(c, off)->size;
    if (capacity >= needed && capacity > bestcapacity) {
      best = off;
      bestcapacity = capacity;
    }
  }
  return best;
}

// Puts the block behind b (in address order) between b and its old next.
void linkafter(memclass *c, memblock *b, memblock *n) {
  uint32_t boff = memoffset(c, b), noff = memoffset(c, n);
  n->prev = boff;
  n->next = b->next;
  memat(c, b->next)->prev = noff;
  b->next = noff;
}

// Absorbs the block behind b into b.
void absorbnext(memclass *c, memblock *b) {
  memblock *n = memnext(c, b);
  b->next = n->next;
  memat(c, n->next)->prev = memoffset(c, b);
}

// Frees a reserved block, merging it with free neighbours; the merged block.
memblock *releaseblock(memclass *c, memblock *b) {
  memblock *prev = memat(c, b->prev);
  if (prev->flags & MB_FREE) {
    removefreeblock(c, prev);
    absorbnext(c, prev);
    // The absorbed header must no longer pass as a reserved block, so that a
    // second free of the same pointer is refused.
    setsignature(b, "FB");
    b = prev;
  }
  memblock *next = memnext(c, b);
  if (next->flags & MB_FREE) {
    removefreeblock(c, next);
    absorbnext(c, b);
  }
  insertfreeblock(c, b);
  return b;
}

void reportnotmemblock(const void *user, const char *signature) {
  char sig[3] = {signature[0], signature[1], 0};
  unsigned value = (static_cast<unsigned>(static_cast<uint8_t>(sig[0])) << 8) | static_cast<uint8_t>(sig[1]);
  seterrorcontext(memfile, "purgememadr", 836);
  abortmessage("purgememadr - NOT A MEMBLOCK.  BLOCK @ 0x%08lx, SIGNATURE '%2.2s' (0x%02x)\n",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(user)), sig, value);
}

}  // namespace

// ---- shared by the memory modules ------------------------------------------

namespace {
bool holdsheader(memclass *c, uintptr_t header) {
  uintptr_t base = reinterpret_cast<uintptr_t>(memclassbase(c));
  uintptr_t first = base + memfirst(c)->next;  // fixed: blocks never move
  return header >= first && header < base + c->highend;
}
}  // namespace

memclass *findmemclass(const void *user) {
  if (user == nullptr) return nullptr;
  uintptr_t header = reinterpret_cast<uintptr_t>(user) - sizeof(memblock);
  for (memclass *c : memclasses)
    if (c != nullptr && holdsheader(c, header)) return c;
  return nullptr;
}

memclass *checkmemblock(const void *user, char signature[2]) {
  signature[0] = 0;
  signature[1] = 0;
  if (findmemclass(user) == nullptr) return nullptr;
  const memblock *b = memheader(user);
  memcpy(signature, b->signature, 2);
  if (memcmp(signature, "MB", 2) != 0 || (reinterpret_cast<uintptr_t>(b) & 3) != 0 || (b->flags & MB_SENTINEL))
    return nullptr;
  // A class may lie inside a block of another: the block's own class decides.
  memclass *c = memclasses[b->flags & MB_CLASS];
  if (c == nullptr || !holdsheader(c, reinterpret_cast<uintptr_t>(b))) return nullptr;
  return c;
}

void lockmemclass(memclass *c) {
  if (c->lock != nullptr) entercritsect(c->lock);
}
void unlockmemclass(memclass *c) {
  if (c->lock != nullptr) leavecritsect(c->lock);
}

void insertfreeblock(memclass *c, memblock *b) {
  uint32_t off = memoffset(c, b);
  b->size = static_cast<int32_t>(b->next - off - sizeof(memblock));
  setsignature(b, "FB");
  b->flags |= MB_FREE;
  // Seek the place from whichever end of the sorted list lies nearer.
  uint32_t after;
  uint64_t midpoint = (static_cast<uint64_t>(c->firstfree) + c->lastfree) / 2;
  if (off > midpoint) {
    after = c->lastfree;
    while (after != headoffset && after > off) after = prevfree(c, after);
  } else {
    uint32_t before = c->firstfree;
    while (before != headoffset && before < off) before = nextfree(c, before);
    after = prevfree(c, before);
  }
  uint32_t before = nextfree(c, after);
  setnextfree(c, off, before);
  setprevfree(c, off, after);
  setnextfree(c, after, off);
  setprevfree(c, before, off);
}

void removefreeblock(memclass *c, memblock *b) {
  uint32_t off = memoffset(c, b);
  uint32_t next = nextfree(c, off), prev = prevfree(c, off);
  setnextfree(c, prev, next);
  setprevfree(c, next, prev);
  b->signature[0] = 0;
  b->signature[1] = 0;
  b->flags &= static_cast<uint16_t>(~MB_FREE);
}

int32_t largestfreeblock(memclass *c) {
  int32_t largest = 0;
  for (uint32_t off = c->firstfree; off != headoffset; off = nextfree(c, off))
    if (memat(c, off)->size > largest) largest = memat(c, off)->size;
  return largest;
}

// ---- walking a class -------------------------------------------------------

uint32_t memextent(memclass *c, memblock *b) { return b->next == memnull ? 0 : b->next - memoffset(c, b); }

int memguardstate(memblock *b) {
  if (!(b->flags & MB_GUARD) || (b->flags & (MB_FREE | MB_SENTINEL))) return 0;
  return memcmp(static_cast<char *>(memuser(b)) + b->size, "BEND", 4) == 0 ? 1 : -1;
}

// ---- source places -----------------------------------------------------------

// Static texts by pointer in an open-addressed table that is filled by
// compare-exchange, so any thread can add or read a place without a lock.
namespace {
constexpr uint32_t srcplaceslots = 4096;  // a power of two
std::atomic<const char *> srcplaces[srcplaceslots];
}  // namespace

uint32_t srcplaceindex(const char *file) {
  if (file == nullptr) return 0;
  uint64_t h = reinterpret_cast<uintptr_t>(file);
  h = (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull;
  uint32_t start = static_cast<uint32_t>(h >> 40);
  for (uint32_t i = 0; i < srcplaceslots; i++) {
    uint32_t slot = (start + i) & (srcplaceslots - 1);
    const char *current = srcplaces[slot].load(std::memory_order_acquire);
    if (current == nullptr && srcplaces[slot].compare_exchange_strong(current, file, std::memory_order_acq_rel))
      return slot + 1;
    if (current == file) return slot + 1;
  }
  return 0;  // table full: the place is not kept
}

const char *srcplacetext(uint32_t index) {
  if (index == 0 || index > srcplaceslots) return nullptr;
  return srcplaces[index - 1].load(std::memory_order_acquire);
}

// ---- classes -------------------------------------------------------------------

int32_t creatememclass(int32_t number, const char *name, void *base, int32_t size, int32_t granularity,
                       int32_t alignment, int32_t trailerroom, int32_t guard, int32_t source, int32_t names,
                       int32_t lock) {
  if (number < 0 || number >= memclasscount) {
    if (reporterrors) {
      seterrorcontext(memfile, "creatememclass", 293);
      abortmessage("creatememclass - CLASS NUMBER OF %d IS OUT OF RANGE. SHOULD BE 0..%d\n", number, memclasscount);
    }
    return 0;
  }
  if (base == nullptr || size <= 0) return 0;

  // Headers hold 32-bit fields and the record a pointer: keep them aligned.
  uintptr_t start = (reinterpret_cast<uintptr_t>(base) + 7) & ~uintptr_t(7);
  int64_t range = size - static_cast<int64_t>(start - reinterpret_cast<uintptr_t>(base));
  uint32_t g = static_cast<uint32_t>(roundup(granularity < 4 ? 4 : granularity, 4));
  uint32_t a = static_cast<uint32_t>(roundup(alignment < 4 ? 4 : alignment, 4));
  uint32_t room = trailerroom < 0 ? 0 : static_cast<uint32_t>(trailerroom);
  char *b = reinterpret_cast<char *>(start);

  int64_t first = roundup(static_cast<int64_t>(start) + 112 + room, a) - static_cast<int64_t>(sizeof(memblock)) -
                  static_cast<int64_t>(start);
  int64_t high = (range - 32 - room) & ~int64_t(3);
  // The free block must at least hold its two list links.
  if (high - first - static_cast<int64_t>(sizeof(memblock)) < static_cast<int64_t>(sizeof(freelinks))) return 0;

  // Options the trailer room cannot hold are dropped.
  uint32_t options = 0;
  if (names) options |= MB_NAME;
  if (guard && room >= 4) options |= MB_GUARD;
  if (source && room >= 12) options |= MB_SOURCE;

  memblock *low = reinterpret_cast<memblock *>(b);
  memclass *c = reinterpret_cast<memclass *>(b + sizeof(memblock));
  memset(c, 0, sizeof(memclass));
  snprintf(c->name, sizeof c->name, "%s", name != nullptr ? name : "");
  c->lowend = 0;
  c->highend = static_cast<uint32_t>(high);
  setsignature(&c->freehead, "SB");
  c->freehead.flags = 0;
  c->freehead.size = headcapacity;
  c->freehead.next = memnull;
  c->freehead.prev = memnull;
  c->firstfree = headoffset;
  c->lastfree = headoffset;
  c->granularity = g;
  c->alignment = a;
  c->trailerroom = room;
  c->classflags = static_cast<uint32_t>(number) | options;
  c->lock = lock ? createcritsect() : nullptr;

  uint32_t file = srcplaceindex(abortfile);
  int32_t line = abortline;
  char sentinelname[16];

  setsignature(low, "MB");
  low->flags = static_cast<uint16_t>(c->classflags | MB_SENTINEL);
  low->size = sizeof(memclass);
  low->next = static_cast<uint32_t>(first);
  low->prev = memnull;
  snprintf(sentinelname, sizeof sentinelname, "%s LOW", c->name);
  writetrailer(c, low, sentinelname, file, line);

  memblock *top = memat(c, c->highend);
  setsignature(top, "MB");
  top->flags = static_cast<uint16_t>(c->classflags | MB_SENTINEL | MB_HIGH);
  top->size = 0;
  top->next = memnull;
  top->prev = static_cast<uint32_t>(first);
  snprintf(sentinelname, sizeof sentinelname, "%s HIGH", c->name);
  writetrailer(c, top, sentinelname, file, line);

  memblock *f = memat(c, static_cast<uint32_t>(first));
  f->flags = static_cast<uint16_t>(number);
  f->next = c->highend;
  f->prev = 0;
  insertfreeblock(c, f);

  memclasses[number] = c;
  return f->size;
}

int32_t getfreememclass() {
  for (int i = 1; i < memclasscount; i++)
    if (memclasses[i] == nullptr) return i;
  if (reporterrors) {
    seterrorcontext(memfile, "getfreememclass", 441);
    abortmessage("getfreememclass - NO FREE CLASSES.  %d IS MAXIMUM\n", memclasscount);
  }
  return memclasscount;
}

void deletememclass(uint32_t type) {
  memclass *c = memclasses[type & MB_CLASS];
  if (c == nullptr) return;
  deletecritsect(c->lock);
  memset(c, 0, sizeof(memclass));
  // A cleared record must not be used through any slot that names it.
  for (memclass *&slot : memclasses)
    if (slot == c) slot = nullptr;
}

void clearmemclasses() {
  for (memclass *&slot : memclasses) slot = nullptr;
}

void purgememclass(uint32_t type) {
  memclass *c = memclasses[type & MB_CLASS];
  if (c == nullptr) return;
  lockmemclass(c);
  memblock *top = memat(c, c->highend);
  for (memblock *b = memnext(c, memfirst(c)); b != top; b = memnext(c, b))
    if (!(b->flags & MB_FREE)) b = releaseblock(c, b);
  unlockmemclass(c);
}

// ---- blocks --------------------------------------------------------------------

void *reservememadr(const char *name, int32_t size, uint32_t type) {
  // The caller's place, before this function's own context can replace it.
  uint32_t file = srcplaceindex(abortfile);
  int32_t line = abortline;

  memclass *c = memclasses[type & MB_CLASS];
  if (c == nullptr) {
    // No such class: nothing can be reserved from it.
    if (reporterrors) {
      seterrorcontext(memfile, "reservememadr", 766);
      abortmessage("reservememadr - OUT OF MEMORY\nrequested '%s': %d\navailable: %d. type %04lx\n",
                   name != nullptr ? name : "", size, 0, static_cast<unsigned long>(type));
    }
    return nullptr;
  }
  lockmemclass(c);

  if (size < 0) {
    int32_t available = largestfreeblock(c);
    unlockmemclass(c);
    if (reporterrors) {
      seterrorcontext(memfile, "reservememadr", 698);
      abortmessage("reservememadr - INVALID SIZE REQUESTED\nrequested '%s': %d\navailable: %d. type %04lx MB_LOW\n",
                   name != nullptr ? name : "", size, available, static_cast<unsigned long>(type));
    }
    return nullptr;
  }

  bool named = name != nullptr && (c->classflags & MB_NAME);
  int64_t trailer = c->trailerroom + (named ? static_cast<int64_t>(strlen(name)) + 1 : 0);
  int64_t room = size < 8 ? 8 : size;
  int64_t extent = roundup(static_cast<int64_t>(sizeof(memblock)) + room + trailer, c->granularity);
  int64_t needed = extent - static_cast<int64_t>(sizeof(memblock));

  // Only a need below the head's capacity can be met by a real block.
  uint32_t off = needed < headcapacity ? choosefreeblock(c, needed, type) : headoffset;
  if (off == headoffset) {
    int32_t available = largestfreeblock(c);
    unlockmemclass(c);
    if (reporterrors) {
      seterrorcontext(memfile, "reservememadr", 766);
      abortmessage("reservememadr - OUT OF MEMORY\nrequested '%s': %d\navailable: %d. type %04lx\n",
                   name != nullptr ? name : "", size, available, static_cast<unsigned long>(type));
    }
    return nullptr;
  }

  memblock *f = memat(c, off);
  removefreeblock(c, f);
  int64_t spare = f->size - needed;
  memblock *b = f;
  if (spare > maxspare) {
    if (type & MB_HIGH) {
      // The block goes to the top; the lower part stays a free block.
      int64_t lower = spare / c->granularity * c->granularity;
      if (lower >= static_cast<int64_t>(sizeof(memblock) + sizeof(freelinks))) {
        b = memat(c, off + static_cast<uint32_t>(lower));
        linkafter(c, f, b);
        insertfreeblock(c, f);
      }
    } else {
      memblock *rest = memat(c, off + static_cast<uint32_t>(extent));
      rest->flags = static_cast<uint16_t>(c->classflags & MB_CLASS);
      linkafter(c, f, rest);
      insertfreeblock(c, rest);
    }
  }

  setsignature(b, "MB");
  uint16_t flags = static_cast<uint16_t>(type & ~uint32_t(optionflags | MB_FREE | MB_SENTINEL) & 0xFFFF);
  flags |= static_cast<uint16_t>(c->classflags & optionflags);
  if (!named) flags &= static_cast<uint16_t>(~MB_NAME);
  b->flags = flags;
  b->size = size;
  writetrailer(c, b, name, file, line);

  unlockmemclass(c);
  return memuser(b);
}

int32_t purgememadr(void *p) {
  if (p == nullptr) return 1;
  // Only a header inside a class range is read; a sentinel is never freed.
  char signature[2];
  memclass *c = checkmemblock(p, signature);
  if (c == nullptr) {
    if (reporterrors) reportnotmemblock(p, signature);
    return 0;
  }
  lockmemclass(c);
  releaseblock(c, memheader(p));
  unlockmemclass(c);
  return 1;
}

int32_t getmemsize(const void *p) { return p != nullptr ? memheader(p)->size : 0; }

const char *getmemname(const void *p) {
  if (p == nullptr) return nullptr;
  memblock *b = memheader(p);
  if (!(b->flags & MB_NAME) || (b->flags & MB_FREE)) return nullptr;
  memclass *c = memclasses[b->flags & MB_CLASS];
  if (c == nullptr) return nullptr;
  return static_cast<const char *>(p) + b->size + c->trailerroom;
}

uint32_t getmemflags(const void *p) { return p != nullptr ? memheader(p)->flags : 0; }

int32_t getclassfreemem(uint32_t type) {
  memclass *c = memclasses[type & MB_CLASS];
  return c != nullptr ? largestfreeblock(c) : 0;
}

int32_t getmaxfreemem() { return getclassfreemem(defaultmemtype); }

void *findmemblock(const void *address) {
  uintptr_t a = reinterpret_cast<uintptr_t>(address);
  for (memclass *c : memclasses) {
    if (c == nullptr) continue;
    uintptr_t base = reinterpret_cast<uintptr_t>(memclassbase(c));
    if (a < base || a >= base + c->highend + sizeof(memblock)) continue;  // outside the range
    void *found = nullptr;
    lockmemclass(c);
    for (memblock *b = memnext(c, memfirst(c)); b != nullptr; b = memnext(c, b)) {
      uintptr_t user = reinterpret_cast<uintptr_t>(memuser(b));
      if (a >= user && a < user + static_cast<uint32_t>(b->size)) {
        if (!(b->flags & (MB_FREE | MB_SENTINEL))) found = memuser(b);
        break;
      }
    }
    unlockmemclass(c);
    if (found != nullptr) return found;
  }
  return nullptr;
}

void *reservememstd(int32_t size) { return reservememadr(nullptr, size, defaultmemtype); }

int32_t purgememstd(void *p) { return purgememadr(p); }

// ---- the pool ------------------------------------------------------------------

void initmem(int32_t size) {
  if (pool != nullptr) return;  // set up once
  size_t bytes = size > 0 ? (static_cast<size_t>(size) + 31) & ~size_t(31) : 0;
  void *p = bytes != 0 ? std::aligned_alloc(32, bytes) : nullptr;
  if (p != nullptr && creatememclass(0, "RAM", p, size, 8, 32, 16, 1, 1, 1, 1) == 0) {
    std::free(p);
    p = nullptr;
  }
  if (p == nullptr) {
    if (reporterrors) {
      seterrorcontext(memfile, "initmem", 1131);
      abortmessage("initmem - CANNOT GET MEMORY POOL OF %d BYTES\n", size);
    }
    return;
  }
  pool = p;
  poolsize = bytes;
  memclasses[1] = memclasses[0];
}

void initmemdefault() { initmem(16777216); }

void initmemsize(int32_t size) { initmem(size); }

void closemem() {
  if (pool == nullptr) return;
  // Classes whose record lies in the pool go with it.
  uintptr_t lo = reinterpret_cast<uintptr_t>(pool);
  for (memclass *&slot : memclasses) {
    uintptr_t record = reinterpret_cast<uintptr_t>(slot);
    if (slot == nullptr || record < lo || record >= lo + poolsize) continue;
    memclass *c = slot;
    if (c->lock != nullptr) deletecritsect(c->lock);
    c->lock = nullptr;
    for (memclass *&other : memclasses)
      if (other == c) other = nullptr;
  }
  std::free(pool);
  pool = nullptr;
  poolsize = 0;
}

void *mempool() { return pool; }

// ---- the dump --------------------------------------------------------------------

void dumpmemclass(uint32_t type) {
  static const char equals[] = "\n================================================================\n";
  static const char hyphens[] = "----------------------------------------------------------------\n";
  fputs(equals, stdout);
  fputs(equals, stdout);
  fputs(hyphens, stdout);
  memclass *c = memclasses[type & MB_CLASS];
  int64_t totalfree = 0;
  if (c != nullptr) {
    // The dump also runs on the abort path: it never waits for the lock.
    bool locked = c->lock != nullptr && tryentercritsect(c->lock) != 0;
    for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) {
      bool isfree = (b->flags & MB_FREE) != 0;
      const char *name = isfree ? "   SPACE " : getmemname(memuser(b));
      uint32_t crc = 0;
      if (!isfree && !(b->flags & MB_SENTINEL) && b->size > 0) crc = crcblock(memuser(b), b->size) & 0xFFFF;
      int guard = memguardstate(b);
      printf("%-12s %08lx %11ld %11ld %04x %04x %3s", name != nullptr ? name : "",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(memuser(b))), static_cast<long>(b->size),
             static_cast<long>(memextent(c, b)), static_cast<unsigned>(b->flags), static_cast<unsigned>(crc),
             guard > 0 ? "ok" : guard < 0 ? "BAD" : "-");
      if (!isfree && (b->flags & MB_SOURCE)) {
        memtrailer t;
        memcpy(&t, memtrailerof(b), sizeof t);
        const char *file = srcplacetext(t.file);
        if (file != nullptr) printf(" %s.%d", file, t.line);
      }
      if (isfree) totalfree += b->size;
      fputs("\n", stdout);
    }
    if (locked) leavecritsect(c->lock);
  }
  printf("\nTOTAL FREE MEMORY: %ld ($%08lx)\n", static_cast<long>(totalfree), static_cast<unsigned long>(totalfree));
  fputs(equals, stdout);
}

void dumpdefaultmem() { dumpmemclass(defaultmemtype); }
