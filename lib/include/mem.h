// Memory classes and named, guarded blocks.
//
// Links inside a class are 32-bit offsets from the class base (the low sentinel's
// header), so the 16-byte header, the trailer and the 64-byte class record keep
// their sizes on 64-bit; memnull stands for a null link.
#pragma once

#include <cstddef>
#include <cstdint>

struct critsect;

constexpr uint32_t memnull = 0xFFFFFFFFu;

// The header in front of every block's user data.
struct memblock {
  char signature[2];  // "MB" reserved, "FB" free, "SB" list head, 0 0 while taken out
  uint16_t flags;
  int32_t size;   // reserved: user size; free: capacity; list head: 0x7FFFFFFF
  uint32_t next;  // next block in address order
  uint32_t prev;  // previous block in address order
};
static_assert(sizeof(memblock) == 16);

// Block flags.
enum : uint16_t {
  MB_CLASS = 0x000F,
  MB_HIGH = 0x0010,
  MB_LARGEST = 0x0020,
  MB_MARK1 = 0x0040,
  MB_MARK2 = 0x0080,
  MB_NAME = 0x0100,
  MB_GUARD = 0x0200,
  MB_SOURCE = 0x0400,
  MB_ZEROWORD = 0x0800,
  MB_FREE = 0x4000,
  MB_SENTINEL = 0x8000,
};

// The trailer behind the user data (not aligned); the name follows after the
// class's trailer room.
struct memtrailer {
  char guard[4];       // "BEND"
  uint32_t file;       // source place: index of a static text (0 = none)
  int32_t line;
  uint32_t reserved;
};
static_assert(sizeof(memtrailer) == 16);

// The class record, held in the user data of the low sentinel.
struct memclass {
  char name[8];
  uint32_t lowend;    // offset of the low sentinel (0)
  uint32_t highend;   // offset of the high sentinel
  memblock freehead;  // the free list's head, a block header in place
  uint32_t firstfree; // the head's user data: first and last free block
  uint32_t lastfree;
  uint32_t granularity;
  uint32_t alignment;
  uint32_t trailerroom;
  uint32_t classflags;
  critsect *lock;
};
static_assert(sizeof(memclass) == 64);

constexpr int memclasscount = 16;
extern memclass *memclasses[memclasscount];
extern uint32_t defaultmemtype;

// ---- operations ------------------------------------------------------------

int32_t creatememclass(int32_t number, const char *name, void *base, int32_t size, int32_t granularity,
                       int32_t alignment, int32_t trailerroom, int32_t guard, int32_t source, int32_t names,
                       int32_t lock);
int32_t getfreememclass();
void *reservememadr(const char *name, int32_t size, uint32_t type);
int32_t purgememadr(void *p);
void *resizememadr(void *p, int32_t size);
int32_t getmemsize(const void *p);
const char *getmemname(const void *p);
uint32_t getmemflags(const void *p);
int32_t getmaxfreemem();
int32_t getclassfreemem(uint32_t type);
void *findmemblock(const void *address);
int32_t validatememclass(uint32_t type);
int32_t validateallmem();
void touchmempages(const void *address, int32_t length);
void initmem(int32_t size);
void initmemdefault();
void initmemsize(int32_t size);
void closemem();
void deletememclass(uint32_t type);
void clearmemclasses();
void purgememclass(uint32_t type);
void *reservememstd(int32_t size);
int32_t purgememstd(void *p);
void dumpmemclass(uint32_t type);
void dumpdefaultmem();

// The pool that initmem took, null before it: the library's sign that memory is set up.
void *mempool();

// ---- walking a class (the inspector, the dump, tests) ----------------------

inline char *memclassbase(memclass *c) { return reinterpret_cast<char *>(c) - sizeof(memblock); }
inline memblock *memat(memclass *c, uint32_t offset) {
  return offset == memnull ? nullptr : reinterpret_cast<memblock *>(memclassbase(c) + offset);
}
inline uint32_t memoffset(memclass *c, const memblock *b) {
  return b == nullptr ? memnull : static_cast<uint32_t>(reinterpret_cast<const char *>(b) - memclassbase(c));
}
inline memblock *memheader(const void *user) {
  return reinterpret_cast<memblock *>(const_cast<char *>(static_cast<const char *>(user)) - sizeof(memblock));
}
inline void *memuser(memblock *b) { return reinterpret_cast<char *>(b) + sizeof(memblock); }
inline memblock *memfirst(memclass *c) { return memat(c, 0); }
inline memblock *memnext(memclass *c, memblock *b) { return memat(c, b->next); }
inline memtrailer *memtrailerof(memblock *b) {
  return reinterpret_cast<memtrailer *>(static_cast<char *>(memuser(b)) + b->size);
}
// The extent of a block: next block minus the block (0 for the high sentinel).
uint32_t memextent(memclass *c, memblock *b);
// Guard state: 0 not applicable, 1 intact, -1 damaged.
int memguardstate(memblock *b);

// Source places kept in trailers: static texts by index (0 = none).
uint32_t srcplaceindex(const char *file);
const char *srcplacetext(uint32_t index);

// ---- shared by the memory modules (reserve, resize, guard check) -----------

// The class whose range holds the header of a user pointer strictly between the
// sentinels, or null; reads nothing of the block itself.
memclass *findmemclass(const void *user);
// The class of a reserved block (signature "MB", not a sentinel, inside the
// range of the class its flags name), or null.  The signature found is copied
// out; it stays zero when the header lies in no class range and was not read.
memclass *checkmemblock(const void *user, char signature[2]);
void lockmemclass(memclass *c);
void unlockmemclass(memclass *c);
// Free-list upkeep: inserting sets the capacity from the address links, the
// signature "FB" and MB_FREE; removing clears the signature and MB_FREE.
void insertfreeblock(memclass *c, memblock *b);
void removefreeblock(memclass *c, memblock *b);
// The capacity of the largest free block of a class (0 when there is none).
int32_t largestfreeblock(memclass *c);
