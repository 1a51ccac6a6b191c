// The dynamic texture manager: every texture's texels kept in system memory,
// the driver's textures lent out on demand.  Textures of one width, stored
// format and mip count form a type; each type owns a pool of hardware textures
// and gives the least recently used one to a texture that is selected.
#pragma once

#include <cstddef>
#include <cstdint>

struct dtexnode {
  dtexnode *listnext;  // next texture of the type's list
  int32_t type;        // index of its dtextype
  dtexnode *next;      // neighbour toward the tail of the recency list
  dtexnode *prev;      // neighbour toward the head
  intptr_t hardware;   // the driver's texture while resident, else 0
  uint8_t *header;     // the 16-byte shape header of the texels
  uint8_t *texels;
  uint8_t *palette;    // 1,024 bytes for the stored formats INDEX_4 and INDEX_8, else null
  int32_t number;      // its number within its type
  int32_t loaded;      // 1 once texels were given
  int32_t requested;   // the format of the texels its creator supplies
  char name[8];
};

struct dtextype {
  int32_t count;  // textures of the type (and the next texture number)
  int32_t mips;   // mip levels below the full size
  int32_t format; // stored format id
  int32_t hint;   // the hint handed to the driver (0)
  int32_t width;  // = height
  int32_t size;   // texel bytes of all levels
  int32_t values[3];
  dtexnode *list;
  dtexnode *head;
  dtexnode *tail;
};

constexpr int32_t dtextypecount = 16;
// Format id 11: ARGB 1555 with the alpha bit always set.
constexpr int32_t dtexformat1555opaque = 11;

// Told before each upload about the texture coming in and the one going out
// (width 0, format 0 and a null name when none goes out).
using dtexswaphook = void (*)(int32_t inwidth, int32_t informat, const char *inname, int32_t outwidth,
                              int32_t outformat, const char *outname);

void dtexenable();
void dtexdisable();
dtexnode *dtexcreate(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips, const char *name);
void dtexupdate(dtexnode *node, const void *texels, const void *palette);
void dtexselect(dtexnode *node);
void dtexupload(dtexnode *node);
int32_t dtexbuildpools();
void dtexsettypevalue(int32_t index, int32_t value, int32_t width, int32_t height, int32_t format, int32_t hint,
                      int32_t mips);
// out receives number, header, texels, palette, stored format, requested format.
int32_t dtexgetinfo(const dtexnode *node, intptr_t out[6]);
void dtexinfo();
void dtexclose();

// The library's texture calls, switched to the manager while it is enabled.
intptr_t dtexalloc(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips);
intptr_t dtexload(intptr_t texture, const void *texels, const void *palette);
int32_t dtexset(intptr_t texture);
int32_t dtexreset();

intptr_t dtexgethandle(dtexnode *node);
void dtextouch(dtexnode *node);
void dtexreleasepools();
void dtexmarkbuilt();
// list: format ids ending with 0 (null: the request gets no format).
void dtexsetformatlist(int32_t format, const int32_t *list);
void dtexprefer8bit(int32_t flag);
void dtexsetswaphook(dtexswaphook hook);
void dtexclearcount();
intptr_t dtexnoop(intptr_t x);

// The stored format the driver gives a requested one (0 for none).
int32_t dtexchooseformat(int32_t format);
int32_t dtexfindtype(int32_t width, int32_t format, int32_t mips);
int32_t dtexbytespertexel(int32_t format);

// State seen by tests and the report.
const dtextype &dtexgettype(int32_t index);
int32_t dtextexturecount();
int32_t dtexpoolsbuilt();
int32_t dtexenabled();
// The arena's base, end, low and high marks (0 while closed).
void dtexarena(uintptr_t out[4]);
// Closes the manager and puts its lists, flags and hook back as the program starts.
void resetdtexture();
