// The stand-in of the Rage board's 3D interface: a board that tests shape
// (memory and two capability words), rendering contexts holding numbered
// states, textures registered by the addresses of their levels' memory,
// palettes, and triangles, quads, lines and points of 44-byte vertex records
// drawn by the raster core into the memory the context's states name (a
// draw surface and a depth buffer given by address and pitch).  Drawing
// happens only between RenderBegin and RenderEnd.  Every call returns 0 on
// success and non-zero on failure; a log of the calls and switches for the
// failures callers must survive.
//
// The calls live in the platform library; ati3dcif.so exports them as
// function-pointer variables named "ATI3DCIF_<call>_lib".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::cif {

using handle = uintptr_t;

// The board information record (48 bytes; the caller sets size first).
struct boardinfo {
  uint32_t size;
  uint32_t reserved1[3];
  uint32_t totalmemory;  // bytes
  uint32_t reserved2[2];
  uint32_t caps1;
  uint32_t caps2;
  uint32_t reserved3[3];
};
static_assert(sizeof(boardinfo) == 48, "48-byte information record");

// A texture's registration: field order as the interface takes it, level
// addresses pointer-sized; size is the caller's sizeof.
constexpr int32_t maxlevels = 12;
struct textureregistration {
  uint32_t size;
  uint32_t mipmapped;
  const void *levels[maxlevels];  // largest first
  uint32_t widthexponent, heightexponent;
  uint32_t format;     // 1 4-bit index, 2 8-bit index, 20 2x2 blocks of a codebook, 3, 4, 6, 15, 11
  uint32_t chromakey;  // 0xAABBGGRR
  handle palette;      // formats 1, 2 and 20
  uint32_t clamps, clampt;
  uint32_t reserved[4];
};

// Palette types: 2 16 entries, 3 256 entries (bytes red, green, blue, flags),
// 4 a codebook of 256 blocks of 2 x 2 5:6:5 texels (2,048 bytes).
enum : int32_t { palette16 = 2, palette256 = 3, palettecodebook = 4 };

// The context states the stand-in reads.
enum : uint32_t {
  st_fogcolour = 0,
  st_vertexformat = 1,
  st_primitive = 2,     // 0 lines, 1 triangles, 2 quads, 4 points
  st_solidcolour = 3,
  st_shading = 4,       // 0 none, 1 solid colour, 2 flat, 3 smooth
  st_texturing = 5,
  st_texture = 6,
  st_texturelight = 7,  // 1: texel times vertex colour
  st_filter = 9,        // 0 point, else bilinear
  st_textureop = 10,    // 0 plain, 1 chroma key, 2 texel alpha
  st_blendsource = 11,
  st_blenddestination = 12,
  st_drawaddress = 13,  // value: a pointer
  st_drawpitch = 14,    // pixels
  st_drawformat = 15,   // 3 5:5:5, 4 5:6:5
  st_fog = 17,
  st_dither = 18,
  st_depthcompare = 19,  // 0 never, 1 less, 2 less or equal, 3 equal, 4 greater or equal, 5 greater, 6 not equal, 7 always
  st_depthmode = 20,     // 0 off, 1 test, 2 test and write
  st_depthaddress = 21,  // value: a pointer (a null value pointer: no depth buffer)
  st_depthpitch = 22,
  st_scissor = 23,       // value: top, left, bottom, right
  st_last = 37,
};
constexpr int32_t statecount = 38;

struct boardsetup {
  uint32_t totalmemory = 8u << 20;
  uint32_t caps1 = 0x2BB;
  uint32_t caps2 = 0x0A;
};
void setboard(const boardsetup &b);

struct faults {
  bool initfails = false;
  bool infofails = false;
  bool contextfails = false;
  int32_t statefails = -1;  // this state number is refused
  bool registerfails = false;
  bool palettefails = false;
};
faults &faultswitches();

// The log: every call as "name(arguments)"; state values as numbers, or "*"
// for a pointer; draws with their vertices' x and y.
void setcalllog(bool on);
std::vector<std::string> calllog();
void clearcalllog();

// What tests inspect.
int32_t started();           // Init calls not yet ended by Term
uint32_t state(handle context, uint32_t number);  // a number state's value
uintptr_t statepointer(handle context, uint32_t number);
bool rendering();
int32_t livecontexts();
int32_t livetextures();
int32_t livepalettes();
uint64_t drawnvertices();  // vertices drawn (outside Begin/End nothing is drawn)
// The record a texture was registered with; false for an unknown handle.
bool registration(handle texture, textureregistration *out);
// The handles of the registered textures, oldest first.
std::vector<handle> registered();

void reset();

// ---- the calls -------------------------------------------------------------------
int32_t Init();
int32_t Term();
int32_t GetInfo(boardinfo *info);
int32_t TextureReg(const textureregistration *record, handle *texture);
int32_t TextureUnreg(handle texture);
int32_t TexturePaletteCreate(int32_t type, const void *entries, handle *palette);
int32_t TexturePaletteDestroy(handle palette);
int32_t TexturePaletteAnimate(handle palette, int32_t first, int32_t count, const void *entries);
handle ContextCreate();
int32_t ContextDestroy(handle context);
int32_t ContextSetState(handle context, uint32_t number, const void *value);
int32_t RenderBegin(handle context);
int32_t RenderEnd();
int32_t RenderSwitch(handle context);
// Records 44 bytes apart.
int32_t RenderPrimStrip(const void *records, int32_t count);
// An array of record addresses.
int32_t RenderPrimList(const void *const *records, int32_t count);
int32_t RenderPrimMesh(const void *records, const uint32_t *indices, int32_t count);

}  // namespace plat::cif
