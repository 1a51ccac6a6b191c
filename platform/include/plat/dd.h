// The display service of the platform: display objects, the modes of the
// screen, surfaces of pixels with locks, flips and blits, palettes and a
// clipper.  Surfaces live in memory of the process; the primary surface is
// handed to the back end (a present) after every flip, blit onto it or unlock
// of it.  Tests shape the hardware (caps, mode list, video memory) and turn on
// the fault switches to walk the failure paths of callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::dd {

// ---- results ---------------------------------------------------------------------
enum result : int32_t {
  ok = 0,
  err_generic = 1,
  err_invalidparams,
  err_invalidobject,
  err_nodriver,
  err_nointerface,
  err_nocooperative,     // no cooperative level set
  err_noexclusive,       // another program owns the screen now
  err_nomode,            // no such display mode
  err_outofvideomemory,
  err_outofmemory,
  err_surfacelost,
  err_locked,            // the surface is locked
  err_notlocked,
  err_invalidrect,
  err_nopalette,
  err_noflip,            // not a flippable surface
  err_nocolourkey,
  err_unsupported,
  err_busy,              // a lock of another thread or a flip in progress
};
// A short name of a result for traces ("OK", "SURFACELOST", ...).
const char *resultname(result r);

// ---- drivers and objects ---------------------------------------------------------
// Driver ids: 0 the default hardware driver, 2 the software emulation only;
// other ids come from enumdrivers.
constexpr uintptr_t driverdefault = 0;
constexpr uintptr_t driveremulation = 2;
constexpr uintptr_t driversecond = 0x100;  // the second card enumdrivers may list

// Interface ids for query.
constexpr uint32_t interfacebase = 1;
constexpr uint32_t interfacedisplay2 = 2;

struct object;
struct surface;
struct palette;
struct clipper;

// Makes a display object for driver (count 1); null on failure with *why set.
object *create(uintptr_t driver, result *why);
// The interface id of an object (as queried).
uint32_t interfaceof(const object *o);
// Another reference to the object under interface id (the count grows).
result query(object *o, uint32_t interfaceid, object **out);
uint32_t addref(object *o);
// Drops one reference; the last release frees the object, its surfaces,
// palettes and clippers.  Returns the count left.
uint32_t release(object *o);
// Number of live objects (for tests).
int32_t liveobjects();

// Calls routine for every driver the back end lists: the primary driver with
// a null id pointer, then the second card and the further cards of the
// hardware.  Stops when routine returns false.
using driverroutine = bool (*)(const uintptr_t *id, const char *description, const char *name, void *context);
void enumdrivers(driverroutine routine, void *context);

// ---- capabilities ----------------------------------------------------------------
enum : uint32_t {
  cap_bankswitched = 0x0001,
  cap_3d = 0x0002,
  cap_alignboundarydest = 0x0004,
  cap_blt = 0x0008,
  cap_bltcolourfill = 0x0010,
  cap_bltstretch = 0x0020,
  cap_canbltsysmem = 0x0040,
  cap_colourkeyhwassist = 0x0080,
  cap_vbi = 0x0100,
  cap_palette = 0x0200,
};
enum : uint32_t { cap2_nonlocalvidmem = 0x0001 };
// Surface caps (the hardware's, and every surface's description).
enum : uint32_t {
  sc_primary = 0x0001,
  sc_backbuffer = 0x0002,
  sc_offscreen = 0x0004,
  sc_videomemory = 0x0008,
  sc_systemmemory = 0x0010,
  sc_flip = 0x0020,
  sc_complex = 0x0040,
  sc_modex = 0x0080,
  sc_3ddevice = 0x0100,
  sc_frontbuffer = 0x0200,
  sc_texture = 0x0400,
  sc_zbuffer = 0x0800,         // a depth buffer: format.bits is its depth
  sc_localvidmem = 0x1000,     // with sc_videomemory: the card's own memory
  sc_nonlocalvidmem = 0x2000,  // with sc_videomemory: memory the card reaches over the bus
  sc_mipmap = 0x4000,
  sc_allocateonload = 0x8000,
};
struct caps {
  uint32_t flags;         // cap_*
  uint32_t flags2;        // cap2_*
  uint32_t surfacecaps;   // sc_* the hardware supports
  uint32_t videototal;    // bytes of video memory
  uint32_t videofree;
};
// The hardware's and the emulation's figures of an object.
result getcaps(object *o, caps *hardware, caps *emulation);
// Total and free bytes of the video memory of a kind: caps sc_videomemory
// with sc_localvidmem (the card's memory), with sc_texture too (its texture
// memory), or sc_nonlocalvidmem | sc_texture (texture memory over the bus).
// Free is the total less what the object's video surfaces take (the bus
// memory holds none of them).
result getvideomemory(object *o, uint32_t caps, uint32_t *total, uint32_t *free);

// ---- cooperative level and modes -------------------------------------------------
enum : uint32_t {
  coop_normal = 0x01,
  coop_exclusive = 0x02,
  coop_fullscreen = 0x04,
  coop_allowmodex = 0x08,
};
result setcooperative(object *o, uint32_t windowid, uint32_t flags);

struct pixelformat {
  uint32_t bits;  // per pixel: 8, 16, 24 or 32
  uint32_t rmask, gmask, bmask, amask;
};
// Which optional fields a mode description carries.
enum : uint32_t {
  md_refresh = 0x01,
  md_backbuffers = 0x02,
  md_alphabits = 0x04,
  md_zbits = 0x08,
};
struct modedesc {
  uint32_t has;  // md_*
  int32_t width, height;
  int32_t refresh;
  int32_t backbuffers;
  int32_t alphabits;
  int32_t zbits;
  bool modex;
  pixelformat format;
};
// The common formats.
pixelformat format8();
pixelformat format565();
pixelformat format555();
pixelformat format24();
pixelformat format32();

// Calls routine for every mode (with refresh rates when asked); stops when it
// returns false.
using moderoutine = bool (*)(const modedesc &mode, void *context);
result enummodes(object *o, bool refreshrates, moderoutine routine, void *context);
// Sets the screen mode (exclusive level needed).  A mode not in the list may
// come back larger: the next listed mode of the depth at least that big.
result setmode(object *o, int32_t width, int32_t height, int32_t bits, int32_t refresh);
result getmode(object *o, modedesc *out);
result restoremode(object *o);

// ---- surfaces --------------------------------------------------------------------
struct rect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};
struct surfacedesc {
  uint32_t caps;  // sc_*
  int32_t width, height;  // ignored for the primary (the mode's)
  int32_t backbuffers;    // primary with sc_flip | sc_complex
  pixelformat format;     // bits 0: the mode's format; a depth buffer's bits its depth
  int32_t pitch;          // filled by describe
  void *bits = nullptr;   // filled by describe: the pixels' fixed address
};
// A primary with sc_flip | sc_complex has one back buffer, or two when the
// chain is made for the 3D device (sc_3ddevice).  Depth buffers (sc_zbuffer)
// and textures (sc_texture) are surfaces of their own size.
result createsurface(object *o, const surfacedesc &desc, surface **out);
// The surface's pixels become the caller's memory (rows pitch bytes apart,
// at least the surface's row bytes), which must outlive that use; not for a
// flip chain.  A null bits gives the surface its own memory again.
result setsurfacememory(surface *s, void *bits, int32_t pitch);
// The object a surface belongs to.
object *ownerof(const surface *s);
// Attaches a depth buffer of the same size to a surface (a reference is
// held until it is taken off or the surface goes); getattached with
// sc_zbuffer finds it.
result addattached(surface *s, surface *depthbuffer);
result deleteattached(surface *s, surface *depthbuffer);
// The surface of a flip chain attached with caps (sc_backbuffer).
result getattached(surface *s, uint32_t caps, surface **out);
result describe(surface *s, surfacedesc *out);
uint32_t releasesurface(surface *s);
// Locks the whole surface: the address stays the same for the surface's life.
result lock(surface *s, void **bits, int32_t *pitch);
result unlock(surface *s);
bool islocked(const surface *s);
// Shows the back buffer (the pixel stores of the chain move one page on:
// the back buffer's become the shown ones, and with two back buffers the
// second's become the first's).
result flip(surface *s);
result restore(surface *s);
result islost(surface *s);
// Marks every surface of the object lost (a mode change or another program
// taking the screen does this too).
void loseall(object *o);
result setcolourkey(surface *s, bool has, uint32_t key);
result getcolourkey(surface *s, uint32_t *key);
// Back to the desktop's surface (nothing to do here but check).
result fliptodesktop(object *o);

// Blits: fill or copy with a validated destination and source rectangle (null
// = the whole surface).  Stretching when the sizes differ.
enum : uint32_t {
  blt_colourfill = 0x01,
  blt_keysrc = 0x02,
  blt_mirrorleftright = 0x04,
  blt_mirrorupdown = 0x08,
  blt_rotate180 = 0x10,
  blt_rotate90 = 0x20,   // clockwise; the source's width becomes the height
  blt_rotate270 = 0x40,
};
result blit(surface *dst, const rect *dstrect, surface *src, const rect *srcrect, uint32_t flags, uint32_t fillcolour);

int32_t scanline(object *o);  // -1 in vertical blank
result verticalblank(object *o, bool *inblank);
result waitverticalblank(object *o, bool end);

// ---- palettes and clippers -------------------------------------------------------
struct colour {
  uint8_t red, green, blue, flags;
};
result createpalette(object *o, const colour *entries256, palette **out);
result setentries(palette *p, int32_t first, int32_t count, const colour *entries);
result getentries(palette *p, int32_t first, int32_t count, colour *entries);
uint32_t releasepalette(palette *p);
result setpalette(surface *s, palette *p);  // 8-bit surfaces (and 4-bit textures) only
palette *getpalette(surface *s);             // null when none is set
// The 256 entries of the surface's palette.
result getentries(surface *s, colour *entries256);
result createclipper(object *o, clipper **out);
result setclipperwindow(clipper *c, uint32_t windowid);
result setclipper(surface *s, clipper *c);
uint32_t releaseclipper(clipper *c);

// ---- the shown frame -------------------------------------------------------------
// The primary's front pixels as the back end receives them.
struct frame {
  int32_t width = 0, height = 0, bits = 0, pitch = 0;
  bool fullscreen = false;
  uint32_t windowid = 0;
  pixelformat format{};
  std::vector<uint8_t> pixels;
  uint32_t palette[256]{};  // 0x00RRGGBB, 8-bit frames
};
// Headless: the last frame presented and the number of presents so far.
frame lastframe();
uint64_t presentcount();
// The sdl back end: what its window shows now, as 0x00RRGGBB pixels; false
// when there is no window (or another back end runs).
bool sdlshown(std::vector<uint32_t> *pixels, int32_t *width, int32_t *height);

// ---- the hardware as tests shape it ----------------------------------------------
struct card {
  uintptr_t id;  // the driver id create takes
  std::string description;
  std::string name;
};
// Video memory totals by kind (getvideomemory).
struct videomemory {
  uint32_t local, localtexture, nonlocaltexture;
};
struct hardware {
  caps hal;
  caps hel;
  videomemory memory;
  std::vector<modedesc> modes;  // in the order enumeration lists them
  // Extra modes the second enumeration adds (a driver that lies about the count).
  std::vector<modedesc> extramodes;
  modedesc desktop;
  bool seconddriver;  // enumdrivers lists a second card
  std::vector<card> cards;  // further cards enumdrivers lists after those
};
hardware defaulthardware();
void sethardware(const hardware &h);

struct faults {
  bool createdefault = false;    // the default driver cannot be made
  bool createemulation = false;  // the emulation cannot be made
  bool query = false;            // query of interfacedisplay2 fails
  bool getcaps = false;
  bool cooperative = false;
  bool enummodes = false;
  bool noexclusive = false;      // setmode answers err_noexclusive
  bool setmode = false;          // setmode fails
  int32_t surfacefails = 0;      // the next n createsurface calls fail
  bool lock = false;             // locks fail (surface lost)
  bool restore = false;          // restore fails
  bool palette = false;          // createpalette fails
  bool clipper = false;
  bool flip = false;
  uint32_t videomemory = 0;  // getvideomemory fails for kinds: 1 local, 2 local texture, 4 bus texture
};
faults &faultswitches();

// Everything back as at start (live objects are freed).
void reset();

// The bytes from address to the end of the live surface's pixels it lies in;
// 0 when it lies in none (for stand-ins that draw into memory by address).
size_t bytesfrom(const void *address);

}  // namespace plat::dd
