// The dynamic texture manager.  Texels live in one arena of reserved address
// space: texel blocks from its low end upward, texture records from its high
// end downward.  Each texture type owns a pool of the driver's textures; a
// texture selected while not resident takes the hardware texture of its type's
// least recently used resident texture and uploads its texels into it.
#include "dtexture.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "debug.h"
#include "errors.h"
#include "morveldll.h"
#include "plat/vm.h"
#include "shape.h"

namespace {

// The code leans on three states below: the arena, the types table and poolsbuilt. dtexcreate
// carves a record and a texel block from the arena and files the texture under its type;
// dtexupdate fills the block; dtexbuildpools hands out hardware textures until the driver refuses
// one or all textures have theirs. From then on makeresident passes a hardware texture from one
// texture to another of the same type. The dtexalloc, dtexload, dtexset and dtexreset calls go
// through this manager only while enabled is set, and straight to the driver otherwise.
constexpr const char *dtexmodule = "hal\\dtexture";

constexpr size_t arenalargest = 0xC00000;  // 12 MB
constexpr size_t arenastep = 0x40000;      // 256 KB
constexpr size_t arenasmallest = 0x80000;  // 512 KB
constexpr int32_t palettebytes = 1024;
// dtexsetformatlist copies at most 15 ids, so the last place stays 0 and every list has its end.
constexpr int32_t listlength = 16;  // a preference list's room, its end marker 0 included

// The free space lies between low and high, and base <= low < high <= end holds once the arena is
// reserved. Both marks only move towards each other, except when dtexcreate gives back what it has
// just taken.
struct arenastate {
  uint8_t *base = nullptr;
  uint8_t *end = nullptr;
  uint8_t *low = nullptr;
  uint8_t *high = nullptr;
  int32_t records = 0;
};

using formatlist = std::array<int32_t, listlength>;

// Requested id -> ids tried in order, each list ending with 0.
constexpr std::array<formatlist, TEXTURE_FORMATCOUNT> defaultlists = {{
    {0},
    {1, 2, 4, 3, 7, 5, 0},
    {2, 4, 3, 7, 5, 0},
    {3, 7, 7, 6, 0},
    {4, 11, 5, 3, 7, 6, 0},
    {4, 11, 5, 3, 7, 6, 0},
    {7, 6, 3, 0},
    {7, 6, 3, 0},
    {8, 7, 6, 3, 0},
    {0},
    {0},
}};

std::array<dtextype, dtextypecount> types{};
std::array<formatlist, TEXTURE_FORMATCOUNT> lists = defaultlists;
// Set when dtexsetformatlist was given a null list; dtexchooseformat then answers 0 for that
// format.
std::array<bool, TEXTURE_FORMATCOUNT> listmissing{};
arenastate arena;
int32_t texturecount = 0;
int32_t typecount = 0;
int32_t poolsbuilt = 0;
int32_t enabled = 0;
dtexswaphook swaphook = nullptr;
// Keeps the empty pool message to one printing; only resetdtexture clears it.
bool reportedemptypool = false;

void seterror(const char *function, int32_t line) { seterrorcontext(dtexmodule, function, line); }

// Shape type of the texel header by stored format (RGB_555 and id 11 have none).
uint8_t shapetypeof(int32_t format) {
  static constexpr std::array<uint8_t, 12> codes = {0x2A, 0x7A, 0x7B, 0x7E, 0x78, 0x7F,
                                                    0x7D, 0x6D, 0x6C, 0x6B, 0x00, 0x00};
  return format >= 0 && format < 12 ? codes[format] : 0;
}

// Reserves the arena: 12 MB, then 256 KB less each try down to 512 KB.
bool reservearena() {
  if (arena.base != nullptr) return true;
  // At most 47 tries: (0xC00000 - 0x80000) / 0x40000 = 46 steps, plus the first.
  for (size_t bytes = arenalargest; bytes >= arenasmallest; bytes -= arenastep) {
    void *base = plat::vm::reserve(bytes);
    if (base == nullptr) continue;
    arena.base = static_cast<uint8_t *>(base);
    arena.end = arena.base + bytes;
    arena.low = arena.base;
    arena.high = arena.end;
    return true;
  }
  return false;
}

// n bytes from the low end, 8-aligned and committed; null when they do not fit.
uint8_t *takelow(size_t n) {
  if (!reservearena()) return nullptr;
  // Rounds up to a multiple of 8: a low mark ending in 0x1D gives a block at 0x20.
  uintptr_t start = (reinterpret_cast<uintptr_t>(arena.low) + 7) & ~uintptr_t(7);
  uint8_t *block = reinterpret_cast<uint8_t *>(start);
  // Rounding up can carry block past high, so that is tested before the subtraction, whose
  // negative result would become a huge size_t. The marks move only after a successful commit, so
  // a failure leaves the arena as it was.
  if (block > arena.high || n >= static_cast<size_t>(arena.high - block)) return nullptr;
  if (!plat::vm::commit(block, n)) return nullptr;
  arena.low = block + n;
  return block;
}

// A texture record from the high end; null when it would meet the low mark.
dtexnode *takerecord() {
  if (!reservearena()) return nullptr;
  size_t n = sizeof(dtexnode);
  if (static_cast<size_t>(arena.high - arena.low) <= n) return nullptr;
  uint8_t *record = arena.high - n;
  if (!plat::vm::commit(record, n)) return nullptr;
  arena.high = record;
  arena.records++;
  // A record given back by dtexcreate leaves its old bytes in place and the next one lands on the
  // same address, so it is cleared here. dtexcreate also relies on the zeros to end the name.
  std::memset(record, 0, n);
  return reinterpret_cast<dtexnode *>(record);
}

// Every dtexnode pointer is dead after this, those in the types table included, so both callers
// clear that table right afterwards.
void releasearena() {
  if (arena.base != nullptr) plat::vm::release(arena.base);
  arena = arenastate{};
}

// Bytes of the base level plus mips smaller ones, each a quarter of the one before. Width 64 at 2
// bytes per texel with mips 2 gives 8192 + 2048 + 512 = 10752. A format without a texel size gives
// 0.
int32_t typesize(int32_t width, int32_t format, int32_t mips) {
  int64_t term = int64_t(width) * width * dtexbytespertexel(format);
  int64_t size = 0;
  for (int32_t level = 0; level <= mips && term > 0; level++) {
    size += term;
    term /= 4;
  }
  return static_cast<int32_t>(size);
}

bool poweroftwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// ---- recency lists --------------------------------------------------------------

void unlink(dtextype &t, dtexnode *node) {
  // A null neighbour is taken to mean that node is the head or the tail. The node must therefore
  // be in this type's list: one that is in none would set both ends to null and lose the list.
  if (node->prev != nullptr) node->prev->next = node->next;
  else t.head = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
  else t.tail = node->prev;
  node->next = node->prev = nullptr;
}

// The node must be out of the list already. In an empty list it becomes both head and tail.
void pushhead(dtextype &t, dtexnode *node) {
  node->prev = nullptr;
  node->next = t.head;
  if (t.head != nullptr) t.head->prev = node;
  t.head = node;
  if (t.tail == nullptr) t.tail = node;
}

// Expects node->hardware to be set, so makeresident comes first. The hook runs before the driver
// call and is told the requested formats, not the stored ones; with no outgoing texture it gets
// zeros and a null name.
void upload(dtexnode *node, const dtexnode *outgoing) {
  if (swaphook != nullptr) {
    const dtextype &t = types[node->type];
    const dtextype *ot = outgoing != nullptr ? &types[outgoing->type] : nullptr;
    swaphook(t.width, node->requested, node->name, ot != nullptr ? ot->width : 0,
             outgoing != nullptr ? outgoing->requested : 0, outgoing != nullptr ? outgoing->name : nullptr);
  }
  MORVEL_tupdate(node->hardware, node->texels, reinterpret_cast<const uint32_t *>(node->palette));
}

// Makes node resident at the head of its type.  The victim it takes over is
// put in *victim (null when it was resident already); false when its type
// holds no resident texture to give way.
bool makeresident(dtexnode *node, dtexnode **victim) {
  dtextype &t = types[node->type];
  *victim = nullptr;
  // Already resident: only the order changes, and the texels are not sent again from here.
  if (node->hardware != 0) {
    if (t.head != node) {
      unlink(t, node);
      pushhead(t, node);
    }
    return true;
  }
  // Selecting moves a texture to the head, so the tail is the one left unused longest, or one that
  // dtextouch put there.
  dtexnode *tail = t.tail;
  if (tail == nullptr) {
    if (!reportedemptypool) {
      reportedemptypool = true;
      debugprint("[DTEXTURE] %s: no resident texture of type %d to give way to \"%.8s\"\n", "dtexture",
                 node->type, node->name);
    }
    return false;
  }
  // The handle changes hands without a driver allocation. That works because all textures of a
  // type share width, format and mip count. The victim keeps its texels in the arena and can be
  // uploaded again when it is next selected.
  node->hardware = tail->hardware;
  tail->hardware = 0;
  unlink(t, tail);
  pushhead(t, node);
  *victim = tail;
  return true;
}

// ---- conversions ----------------------------------------------------------------

uint16_t read16(const uint8_t *p, int32_t i) { return get16le(p + 2 * i); }
void write16(uint8_t *p, int32_t i, uint32_t v) { put16le(p + 2 * i, static_cast<uint16_t>(v)); }

void convert(dtexnode *node, const uint8_t *in, const uint8_t *palette) {
  const dtextype &t = types[node->type];
  // Every conversion below writes 16-bit texels, so half the byte size is the texel count, all mip
  // levels included: 10752 bytes are 5376 texels. The input must hold as many.
  int32_t n = t.size / 2;
  uint8_t *out = node->texels;
  int32_t from = node->requested, to = t.format;
  if (from == TEXTURE_RGB_565 && to == dtexformat1555opaque) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t v = read16(in, i);
      // Shifting by 6 drops the lowest green bit with the blue ones, and the top bit makes the
      // texel opaque: pure green 0x07E0 becomes 0x83E0.
      write16(out, i, (((v >> 6) << 5) & 0x7FFF) | (v & 0x1F) | 0x8000);
    }
  } else if (from == dtexformat1555opaque && to == TEXTURE_RGB_565) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t v = read16(in, i);
      // The alpha bit moves up to bit 16 and is cut off by the 16-bit write: 0x83E0 becomes
      // 0x07C0.
      write16(out, i, ((v >> 4) << 5) | (v & 0x1F));
    }
  } else if (from == TEXTURE_INDEX_8 && to == dtexformat1555opaque) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t x = in[i];
      if (palette != nullptr) {
        const uint8_t *e = palette + 4 * x;
        write16(out, i, ((e[2] / 8u) << 10) | 0x8000 | ((e[1] / 8u) << 5) | (e[0] / 8u));
      } else {
        // Without a palette the index is a grey level. Multiplying by 0x421 copies its top five
        // bits into all three channels: 255 gives 31 * 0x421 + 0x8000 = 0xFFFF.
        write16(out, i, (x / 8) * 0x421 + 0x8000);
      }
    }
  } else if (from == TEXTURE_INDEX_8 && to == TEXTURE_RGB_565) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t x = in[i];
      if (palette != nullptr) {
        const uint8_t *e = palette + 4 * x;
        write16(out, i, ((e[2] / 8u) << 11) | ((e[1] / 4u) << 5) | (e[0] / 8u));
      } else {
        // Grey again, but green has six bits and is added apart from red and blue: 128 gives 0x400
        // + 0x8010 = 0x8410.
        write16(out, i, ((x / 4) << 5) + (x / 8) * 0x801);
      }
    }
  } else if (from == TEXTURE_ARGB_1555 && to == TEXTURE_ARGB_4444) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t v = read16(in, i);
      // Each colour keeps its top four bits of five, and the single alpha bit becomes 0 or 15:
      // opaque red 0xFC00 turns into 0xFF00.
      write16(out, i,
              (((v >> 6) << 4) & 0xF0) | ((v >> 1) & 0x0F) | (((v >> 11) << 8) & 0xF00) |
                  ((v & 0x8000) != 0 ? 0xF000 : 0));
    }
  } else if (from == TEXTURE_ALPHAINTENSITY_44 && to == TEXTURE_ARGB_4444) {
    for (int32_t i = 0; i < n; i++) {
      uint32_t v = in[i];
      // The low nibble is spread over the three colours and the high one becomes alpha: 0xA7 gives
      // 0xA777.
      write16(out, i, (v & 0x0F) * 0x111 | ((v >> 4) << 12));
    }
  }
  // Any other pair writes nothing: the texel buffer keeps its contents.
}

}  // namespace

// ---- formats and types ----------------------------------------------------------

int32_t dtexbytespertexel(int32_t format) {
  static constexpr std::array<int32_t, 12> bytes = {0, 1, 1, 2, 2, 3, 4, 2, 1, 2, 2, 2};
  return format >= 0 && format < 12 ? bytes[format] : 0;
}

// Returns the first id of the request's list that the driver can create, or 0 when there is none,
// no list or no driver table.
int32_t dtexchooseformat(int32_t format) {
  if (format < 0 || format >= TEXTURE_FORMATCOUNT || listmissing[format]) return 0;
  const driverabout *about = MORVEL_about();
  if (about == nullptr || about->textureformats == nullptr) return 0;
  int32_t highest = about->texturemaxformat;
  for (int32_t id : lists[format]) {
    if (id == 0) break;
    // The table has a word for ids 0..highest and the end marker -1 after them.
    int32_t word = 0;
    // The value -1 has every bit set, so id highest + 1 passes the creates test but is turned down
    // for ARGB_1555 by the no-alpha test. Ids further out keep 0 and are skipped.
    if (id >= 0 && id <= highest) word = about->textureformats[id];
    else if (id == highest + 1) word = -1;
    if ((word & MORVEL_FORMAT_CREATES) == 0) continue;
    if (format == TEXTURE_ARGB_1555 && (word & MORVEL_FORMAT_NOALPHA) != 0) continue;
    return id;
  }
  return 0;
}

// Looks a type up and makes it when absent, so a mere query can use up a slot. The first slot with
// width 0 ends the search and is the one a new type takes. Gives -1 when the table is full.
int32_t dtexfindtype(int32_t width, int32_t format, int32_t mips) {
  int32_t i = 0;
  for (; i < dtextypecount && types[i].width > 0; i++) {
    if (types[i].width == width && types[i].format == format && types[i].mips == mips) return i;
  }
  if (i == dtextypecount) {
    seterror("dtexfindtype", __LINE__);
    abortmessage("[DTEXTURE] %s Error too many different texture types used\n Try using more textures of the "
                 "same width/mipmap levels/ pixel format\n",
                 "dtexture");
    return -1;
  }
  dtextype &t = types[i];
  t = dtextype{};
  t.width = width;
  t.format = format;
  t.mips = mips;
  t.size = typesize(width, format, mips);
  typecount++;
  return i;
}

// ---- creating and filling textures ----------------------------------------------

dtexnode *dtexcreate(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips, const char *name) {
  (void)hint;
  if (width != height || !poweroftwo(width) || mips < 0) return nullptr;
  // The record is taken before the type and the texels are known. Being the newest one, it can be
  // given back on a later failure just by moving the high mark up again.
  dtexnode *node = takerecord();
  if (node == nullptr) {
    seterror("dtexcreate", __LINE__);
    abortmessage("[DTEXTURE] %s Error no room for another texture record\n", "dtexture");
    return nullptr;
  }
  if (name != nullptr) std::strncpy(node->name, name, sizeof node->name - 1);
  int32_t stored = dtexchooseformat(format);
  int32_t index = dtexfindtype(width, stored, mips);
  if (index < 0) {
    arena.high += sizeof(dtexnode);
    arena.records--;
    return nullptr;
  }
  dtextype &t = types[index];
  // Kept so that a texel block is given back too when the palette after it does not fit.
  uint8_t *low = arena.low;
  // The 24 extra bytes are 8 unused ones and the 16-byte header; the texels follow at offset 24
  // and so stay 8-aligned.
  uint8_t *block = takelow(static_cast<size_t>(t.size) + 24);
  uint8_t *palette = nullptr;
  bool paletted = stored == TEXTURE_INDEX_4 || stored == TEXTURE_INDEX_8;
  if (block != nullptr && paletted) {
    palette = takelow(palettebytes);
    if (palette == nullptr) block = nullptr;
  }
  if (block == nullptr) {
    // No room for the texels: the texture is not made, its record and a type
    // made for it are given back.
    arena.low = low;
    arena.high += sizeof(dtexnode);
    arena.records--;
    if (t.count == 0) {
      t = dtextype{};
      typecount--;
    }
    return nullptr;
  }
  node->header = block + 8;
  node->texels = block + 24;
  node->palette = palette;
  std::memset(node->header, 0, 16);
  setshapetype(node->header, shapetypeof(stored));
  setshapenext(node->header, 0);
  setshapesize(node->header, width, height);
  // The low four bits of the mip count go to the top of the header's last word: 3 gives
  // 0x30000000.
  put32le(node->header + 12, static_cast<uint32_t>(mips & 0xF) << 28);
  node->type = index;
  node->requested = format;
  node->loaded = 0;
  node->hardware = 0;
  // This list holds all textures of the type, newest first, resident or not. It is separate from
  // the next and prev recency list, which holds the resident ones.
  node->listnext = t.list;
  t.list = node;
  node->number = t.count++;
  texturecount++;
  return node;
}

void dtexupdate(dtexnode *node, const void *texels, const void *palette) {
  if (node == nullptr) return;
  const dtextype &t = types[node->type];
  if (texels != nullptr) {
    // With equal formats t.size bytes are copied, so the caller must supply all mip levels.
    // Otherwise the palette is not stored but used by convert to look up the colours.
    if (node->requested == t.format) {
      std::memcpy(node->texels, texels, static_cast<size_t>(t.size));
      if (palette != nullptr && node->palette != nullptr) std::memcpy(node->palette, palette, palettebytes);
    } else {
      convert(node, static_cast<const uint8_t *>(texels), static_cast<const uint8_t *>(palette));
    }
  }
  node->loaded = 1;
  // Before the pools exist there is no hardware texture to fill; dtexbuildpools sends the texels
  // later.
  if (poolsbuilt) dtexupload(node);
}

void dtexupload(dtexnode *node) {
  if (node == nullptr) return;
  node->loaded = 1;
  if (!poolsbuilt) return;
  dtexnode *victim = nullptr;
  // A texture that was resident already is still uploaded, since its texels may have changed;
  // dtexselect uploads only newcomers.
  if (!makeresident(node, &victim)) return;
  upload(node, victim);
}

void dtexselect(dtexnode *node) {
  if (node == nullptr) {
    MORVEL_settexture(0);
    return;
  }
  dtexnode *victim = nullptr;
  // Read before makeresident, which sets the handle and would hide that an upload is due.
  bool wasresident = node->hardware != 0;
  if (!makeresident(node, &victim)) {
    MORVEL_settexture(0);
    return;
  }
  if (!wasresident) {
    // The hardware texture about to be overwritten may be the one in use for the victim, so
    // texture 0 is set until the new texels are in.
    MORVEL_settexture(0);
    upload(node, victim);
  }
  MORVEL_settexture(node->hardware);
}

// Like dtexselect but without setting the texture. The handle holds good only until another
// texture of the same type takes it over.
intptr_t dtexgethandle(dtexnode *node) {
  if (node == nullptr) return 0;
  dtexnode *victim = nullptr;
  bool wasresident = node->hardware != 0;
  if (!makeresident(node, &victim)) return 0;
  if (!wasresident) upload(node, victim);
  return node->hardware;
}

void dtextouch(dtexnode *node) {
  if (node == nullptr || node->hardware == 0) return;
  dtextype &t = types[node->type];
  if (t.tail == node) return;
  unlink(t, node);
  // At the tail the texture is the next of its type to give up its hardware texture. A texture
  // that is not resident is left alone.
  node->prev = t.tail;
  node->next = nullptr;
  if (t.tail != nullptr) t.tail->next = node;
  t.tail = node;
  if (t.head == nullptr) t.head = node;
}

// ---- pools ----------------------------------------------------------------------

int32_t dtexbuildpools() {
  // One cursor for each type, starting at its whole list. Pools built earlier must be released
  // first, or textures already in the recency lists would be pushed again.
  std::array<dtexnode *, dtextypecount> cursor{};
  for (int32_t i = 0; i < dtextypecount; i++) cursor[i] = types[i].list;
  int32_t stage = -1, pass = 0;
  bool failed = false;
  for (;;) {
    bool left = false;
    for (dtexnode *c : cursor) left = left || c != nullptr;
    if (!left) break;
    int32_t made = 0;
    for (int32_t i = 0; i < dtextypecount && !failed; i++) {
      dtexnode *node = cursor[i];
      if (node == nullptr) continue;
      dtextype &t = types[i];
      // Stage -1 gives each type one texture, stages 0 to 2 up to values[stage] more, and each
      // later stage one more. With values 2, 0, 0 and five textures, a lone type gets 1, then 2,
      // none, none, 1 and 1, and the result is stage 4.
      int32_t allowance = stage >= 0 && stage <= 2 ? t.values[stage] : 1;
      if (allowance <= pass) continue;
      intptr_t handle = MORVEL_talloc(t.width, t.width, t.format, t.hint, t.mips);
      // The first refusal ends the sharing out for all types. Textures without a handle wait to
      // take one over in makeresident.
      if (handle == 0) {
        failed = true;
        break;
      }
      node->hardware = handle;
      MORVEL_tupdate(handle, node->texels, reinterpret_cast<const uint32_t *>(node->palette));
      // The list runs from newest to oldest, so the newest texture ends up at the tail and is the
      // first to give way.
      pushhead(t, node);
      cursor[i] = node->listnext;
      made++;
    }
    if (failed) break;
    pass++;
    // An empty pass means that every type has used up its allowance or its textures; the next
    // stage counts passes from 0 again.
    if (made == 0) {
      stage++;
      pass = 0;
    }
  }
  poolsbuilt = 1;
  return stage;
}

void dtexsettypevalue(int32_t index, int32_t value, int32_t width, int32_t height, int32_t format, int32_t hint,
                      int32_t mips) {
  (void)height;
  (void)hint;
  if (index < 0 || index > 2) return;
  // The format goes through the same choice as in dtexcreate, so the value reaches the type its
  // textures will use, even when none exists yet.
  int32_t t = dtexfindtype(width, dtexchooseformat(format), mips);
  if (t >= 0) types[t].values[index] = value;
}

// Drops the hardware textures but keeps records and texels, so dtexbuildpools can fill the pools
// again from the arena.
void dtexreleasepools() {
  MORVEL_treset();
  for (dtextype &t : types) {
    for (dtexnode *n = t.list; n != nullptr; n = n->listnext) {
      n->hardware = 0;
      n->next = n->prev = nullptr;
    }
    t.head = t.tail = nullptr;
  }
  poolsbuilt = 0;
}

void dtexmarkbuilt() { poolsbuilt = 1; }

// ---- the report -----------------------------------------------------------------

int32_t dtexgetinfo(const dtexnode *node, intptr_t out[6]) {
  if (node == nullptr) return 0;
  out[0] = node->number;
  out[1] = reinterpret_cast<intptr_t>(node->header);
  out[2] = reinterpret_cast<intptr_t>(node->texels);
  out[3] = reinterpret_cast<intptr_t>(node->palette);
  out[4] = types[node->type].format;
  out[5] = node->requested;
  return 1;
}

void dtexinfo() {
  std::printf("Dynamic Texture manager current info\n");
  std::printf("------------------------------------\n\n");
  int64_t total = 0, totalresident = 0;
  for (int32_t i = 0; i < dtextypecount; i++) {
    const dtextype &t = types[i];
    if (t.width <= 0) continue;
    std::printf("Texture Slot Type %d Info \n", i);
    std::printf("Number textures in this list %d \n", t.count);
    std::printf("Width %d Format %s ClutType %d Size in Bytes %d Mips %d\n", t.width, textureformatname(t.format),
                t.hint, t.size, t.mips);
    std::printf("-------------------------------------------------------\n");
    int32_t resident = 0;
    for (const dtexnode *n = t.list; n != nullptr; n = n->listnext) {
      std::printf("Texture number %d name %.8s currently ", n->number, n->name);
      std::printf("%s", n->hardware != 0 ? "In VRAM\n" : "Not In VRAM\n");
      if (n->hardware != 0) resident++;
    }
    std::printf("Total VRAM Slots of this type %d\n", resident);
    std::printf("Total RAM for this type %d currently loaded in video mem %d\n", t.count * t.size,
                resident * t.size);
    std::printf("-------------------------------------------------------\n\n");
    total += int64_t(t.count) * t.size;
    totalresident += int64_t(resident) * t.size;
  }
  std::printf("Total RAM overall %d currently loaded in video mem %d\n", static_cast<int32_t>(total),
              static_cast<int32_t>(totalresident));
  std::fflush(stdout);
}

// Ends all textures along with their memory; the next dtexcreate reserves a new arena. The enabled
// switch, the format lists and the swap hook stay as they are.
void dtexclose() {
  MORVEL_treset();
  releasearena();
  types.fill(dtextype{});
  typecount = 0;
  texturecount = 0;
  poolsbuilt = 0;
}

// ---- switches and the library's texture calls -----------------------------------

void dtexenable() { enabled = 1; }
void dtexdisable() { enabled = 0; }

intptr_t dtexalloc(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips) {
  // The value returned is a record pointer here and a driver handle below, so the switch must not
  // change while textures are in use.
  if (enabled) return reinterpret_cast<intptr_t>(dtexcreate(width, height, format, hint, mips, "MORVEL"));
  return MORVEL_talloc(width, height, format, hint, mips);
}

intptr_t dtexload(intptr_t texture, const void *texels, const void *palette) {
  if (enabled) {
    dtexupdate(reinterpret_cast<dtexnode *>(texture), texels, palette);
    return 1;
  }
  return MORVEL_tupdate(texture, texels, static_cast<const uint32_t *>(palette));
}

int32_t dtexset(intptr_t texture) {
  if (enabled) {
    // Pools are built at the first use, so textures made by then share the hardware; later ones
    // must take a handle over from their type.
    if (!poolsbuilt) dtexbuildpools();
    dtexselect(reinterpret_cast<dtexnode *>(texture));
  } else {
    MORVEL_settexture(texture);
  }
  return 1;
}

int32_t dtexreset() {
  if (enabled) {
    dtexclose();
    return 1;
  }
  return MORVEL_treset();
}

void dtexsetformatlist(int32_t format, const int32_t *list) {
  if (format < 0 || format >= TEXTURE_FORMATCOUNT) return;
  listmissing[format] = list == nullptr;
  formatlist copy{};
  // The copy starts zeroed and at most 15 ids are written, so it ends with 0 whatever the caller
  // passed.
  for (int32_t i = 0; list != nullptr && i < listlength - 1 && list[i] != 0; i++) copy[i] = list[i];
  lists[format] = copy;
}

// Replaces only the first choice; the rest of the list stays as fallback, and textures already
// made keep their type.
void dtexprefer8bit(int32_t flag) { lists[TEXTURE_INDEX_8][0] = flag != 0 ? TEXTURE_INDEX_8 : TEXTURE_RGB_565; }
void dtexsetswaphook(dtexswaphook hook) { swaphook = hook; }
void dtexclearcount() {
  if (arena.base != nullptr) arena.records = 0;
}
intptr_t dtexnoop(intptr_t x) { return x; }

// ---- state ----------------------------------------------------------------------

const dtextype &dtexgettype(int32_t index) {
  // An index out of range gets an empty type with width 0, so callers have no null to check.
  static const dtextype none{};
  return index >= 0 && index < dtextypecount ? types[index] : none;
}
int32_t dtextexturecount() { return texturecount; }
int32_t dtexpoolsbuilt() { return poolsbuilt; }
int32_t dtexenabled() { return enabled; }

void dtexarena(uintptr_t out[4]) {
  out[0] = reinterpret_cast<uintptr_t>(arena.base);
  out[1] = reinterpret_cast<uintptr_t>(arena.end);
  out[2] = reinterpret_cast<uintptr_t>(arena.low);
  out[3] = reinterpret_cast<uintptr_t>(arena.high);
}

// Unlike dtexclose this makes no driver call, and it also restores the default format lists, the
// switch and the hook.
void resetdtexture() {
  releasearena();
  types.fill(dtextype{});
  lists = defaultlists;
  listmissing.fill(false);
  typecount = texturecount = poolsbuilt = enabled = 0;
  swaphook = nullptr;
  reportedemptypool = false;
}
