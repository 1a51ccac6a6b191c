// The Direct3D module's detection and display set-up: the capability
// record, the cards, DirectDraw and the display modes (made on the main
// window thread through the module's message handlers), the surfaces of a
// mode, the Direct3D device with its depth buffer, viewport and background,
// and their release.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d3dinternal.h"
#include "plat/env.h"
#include "plat/kernel.h"
#include "plat/ui.h"

// Takes a display card from enumeration to a working Direct3D device and back down again, with
// nearly all state held in the shared lumen. Choosing a card creates DirectDraw and fills the mode
// table; setting a mode then builds the surfaces and, on them, the device, depth buffer, viewport
// and background. When the host offers a window service, DirectDraw work goes as requests to
// message handlers, which leave their code in lumen.status and answer a handshake; otherwise it is
// called directly. Teardown runs the other way: device objects, then surfaces, then DirectDraw.
lumenstate lumen;
driverabout d3dabout;
// Entry 0 stays empty, entries 1 and 2 are reserved for 640x480 and 800x600 at 16 bits, and the
// enumeration appends other modes from entry 3 on.
std::array<drivermode, maxmodes> d3ddisplaymodes;
std::array<int32_t, TEXTURE_FORMATCOUNT> d3dtexturetypes;

namespace {

constexpr std::array<int32_t, 6> d3dcluttypes = {0, 0, 0, 0, 5, -1};
constexpr uint32_t coopnormal = 0x08, coopfullexclusive = 0x11;  // the kept level's bits
constexpr uint32_t defaultvram = 2097152;

const char *const notenoughvideofront =
    "There was not enough video memory to create the rendering surface.\nTo run this program in a window of this "
    "size, please adjust your display settings for a smaller desktop area or a lower palette size and restart the "
    "program.";

// Set while one of the module's handlers runs on the window thread.
std::atomic<uint32_t> handlerthread{0};

// Marks the current thread as running a handler for as long as the object lives, so every return
// path clears the mark. It does not nest: the end of an inner scope would clear the outer one's
// mark too.
struct handlerscope {
  handlerscope() { handlerthread.store(plat::currentthreadid()); }
  ~handlerscope() { handlerthread.store(0); }
};

void say(const char *text) {
  fputs(text, stdout);
  fflush(stdout);
}

uint32_t windowid(void *w) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w)); }

// Both bits of 0x11 must be set for the exclusive full-screen level; 0x08, or either bit of the
// pair alone, gives the normal level.
uint32_t ddlevel(uint32_t kept) {
  if ((kept & coopfullexclusive) == coopfullexclusive) return dd::coop_exclusive | dd::coop_fullscreen;
  return dd::coop_normal;
}

// Only the level bits are replaced, other bits of cooplevel survive. Clearing comes first because
// a leftover 0x11 beside 0x08 would still read as exclusive in ddlevel.
void setcooplevel() {
  lumen.cooplevel &= ~(0x01u | 0x08u | 0x10u);
  lumen.cooplevel |= lumen.desktopmode != 0 ? coopnormal : coopfullexclusive;
}

void presetmode(int32_t entry, int32_t width, int32_t height, int32_t buffers, int32_t depthbuffers) {
  d3ddisplaymodes[static_cast<size_t>(entry)] =
      drivermode{width, height, 16, TEXTURE_RGB_565, 1, buffers, depthbuffers, {0, 0, 0}};
}

// The count starts at 3, the first free entry, so the two preset modes can be selected even if the
// driver reports neither of them.
void clearmodes(int32_t buffers1, int32_t depth1, int32_t buffers2, int32_t depth2) {
  d3ddisplaymodes.fill(drivermode{});
  presetmode(1, 640, 480, buffers1, depth1);
  presetmode(2, 800, 600, buffers2, depth2);
  d3dabout.modecount = 3;
}

// One enumerated display mode into the table; false stops the enumeration.
bool D3D_modeenum(const dd::modedesc &m, void *) {
  // A layout without a format id is skipped; returning true lets the enumeration go on to the next
  // mode.
  int32_t id = D3D_calcddrawtype(m.format);
  if (id == 0) return true;
  int32_t entry;
  if (m.format.bits == 16 && m.width == 640 && m.height == 480) {
    // A fixed entry is overwritten in place, so a mode reported again takes no new slot. A 5:5:5
    // mode also counts as 16 bits here.
    entry = 1;
  } else if (m.format.bits == 16 && m.width == 800 && m.height == 600) {
    entry = 2;
  } else {
    // The table is full: stopping here keeps modecount from passing maxmodes and the index below
    // within the array.
    if (d3dabout.modecount >= maxmodes) return false;
    entry = d3dabout.modecount++;
  }
  // The driver calls a 5:5:5 mode 16 bits deep. The table records 15 to tell it from 5:6:5, and
  // makesurfaces turns it back into 16 when it sets the mode.
  int32_t bits = id == TEXTURE_ARGB_1555 ? 15 : static_cast<int32_t>(m.format.bits);
  int32_t bytes = bits == 15 ? 2 : bits / 8;
  uint64_t frame = static_cast<uint64_t>(m.width) * static_cast<uint64_t>(m.height) * static_cast<uint64_t>(bytes);
  // Whole frames that fit in video memory. With 2097152 bytes, 640x480 at 16 bits needs 614400, so
  // 3 fit: 3 colour buffers and 2 depth buffers. 800x600 needs 960000, so 2 fit: 2 and 1. From 4
  // frames up both counts are held at 3.
  int64_t fit = frame != 0 ? static_cast<int64_t>(lumen.maxvramavail / frame) : 0;
  drivermode &d = d3ddisplaymodes[static_cast<size_t>(entry)];
  d = drivermode{m.width, m.height, bits, id, 1, static_cast<int32_t>(std::min<int64_t>(fit, 3)),
                 // None fit beside a depth buffer when not even one colour buffer fits.
                 static_cast<int32_t>(fit > 3 ? 3 : std::max<int64_t>(fit - 1, 0)), {0, 0, 0}};
  return true;
}

// Runs once for each driver and returns false when the card arrays are full. A null id is kept as
// a null pointer, which currentdriver later turns into the default driver.
bool cardenum(const uintptr_t *id, const char *description, const char *, void *context) {
  if (lumen.numcards >= maxcards) return false;
  int32_t n = lumen.numcards;
  if (id == nullptr) {
    lumen.guidpointers[static_cast<size_t>(n)] = nullptr;
  } else {
    // The id is copied so that the stored pointer refers to lumen's own array and does not depend
    // on the callback's argument staying valid.
    lumen.guids[static_cast<size_t>(n)] = *id;
    lumen.guidpointers[static_cast<size_t>(n)] = &lumen.guids[static_cast<size_t>(n)];
  }
  // The context holds the index of the card to make current; D3D_init passes 0, the first one.
  if (n == *static_cast<int32_t *>(context)) lumen.currentguid = lumen.guidpointers[static_cast<size_t>(n)];
  // A description of 32 characters or more leaves no terminator here, so a reader must bring its
  // own, as D3D_selectdisplay does with its 33 bytes.
  std::strncpy(lumen.cardnames[static_cast<size_t>(n)].data(), description != nullptr ? description : "", 32);
  lumen.numcards++;
  return true;
}

uintptr_t currentdriver() { return lumen.currentguid != nullptr ? *lumen.currentguid : dd::driverdefault; }

// The handlers are registered before the request goes out, since the creation itself happens in
// D3D_initdisplay. That handler writes lumen.status; only a request that could not be carried out
// is turned into an error here.
int32_t D3D_initddrawmessagehandlers() {
  modframe::openhandshake(lumen.signal);
  lumen.window = lumen.host.getmainhwnd != nullptr ? lumen.host.getmainhwnd() : nullptr;
  if (lumen.window == nullptr) {
    lumen.status = nowindowresult;
    return static_cast<int32_t>(lumen.status);
  }
  modframe::registerhandler(lumen.host, MORVEL_MSG_CREATEDDRAW, D3D_initdisplay);
  modframe::registerhandler(lumen.host, MORVEL_MSG_RELEASEDDRAW, D3D_killdisplay);
  modframe::registerhandler(lumen.host, MORVEL_MSG_SETMODE, D3D_setdisplay);
  // D3D_initdisplay reads the level when it handles the request, so it must be settled first.
  setcooplevel();
  lumen.status = 0;
  if (!modframe::request(lumen.signal, lumen.window, MORVEL_MSG_CREATEDDRAW, 0, 0)) lumen.status = dd::err_generic;
  return static_cast<int32_t>(lumen.status);
}

// The figures of the capability record from the video memory.
void readvideomemory(uint32_t primarybytes) {
  uint32_t total = 0, free = 0;
  // The bytes of the screen already showing are added to the reported total. This must be done
  // before the modes are enumerated, because D3D_modeenum divides maxvramavail by the frame size.
  if (dd::getvideomemory(lumen.ddraw, dd::sc_videomemory | dd::sc_localvidmem, &total, &free) == dd::ok)
    lumen.maxvramavail = total + primarybytes;
  else
    lumen.maxvramavail = defaultvram;
  // Only the success of this query matters: the texture figure given out is maxvramavail, not the
  // total or free amount just read.
  if (dd::getvideomemory(lumen.ddraw, dd::sc_videomemory | dd::sc_localvidmem | dd::sc_texture, &total, &free) ==
      dd::ok) {
    d3dabout.texturememory = static_cast<int32_t>(lumen.maxvramavail);
    d3dabout.capabilities = 3;
  } else {
    d3dabout.texturememory = 0;
    d3dabout.capabilities = 0;
  }
  // The non-local memory bit is added to the value set just above, so this query has to stay last.
  // A successful answer with a total of 0 does not set it.
  if (dd::getvideomemory(lumen.ddraw, dd::sc_nonlocalvidmem | dd::sc_videomemory | dd::sc_texture, &total, &free) ==
          dd::ok &&
      total != 0)
    d3dabout.capabilities |= 0x8000;
}

// When the capabilities cannot be read, hardware3d keeps its earlier value. It decides later
// whether the flip chain and the depth buffer ask for video memory.
void readhardware3d() {
  dd::caps hal{}, hel{};
  if (dd::getcaps(lumen.ddraw, &hal, &hel) == dd::ok) lumen.info.hardware3d = (hal.flags & dd::cap_3d) != 0 ? 1 : 0;
}

// Releases the colour surfaces before the object that made them, and tells the host with a null
// pointer while that object still exists. The device and depth buffer are not touched here, so
// D3D_killD3D must have run before.
void releaseddraw() {
  D3D_releasesurfaces();
  if (lumen.ddraw != nullptr) {
    if (lumen.host.hostddrawshare != nullptr) lumen.host.hostddrawshare(nullptr);
    dd::release(lumen.ddraw);
  }
  lumen.ddraw = nullptr;
}

// A failed surface of the windowed set-up: its message.
void windowedfailure(dd::result r, bool front) {
  if (r == dd::err_outofmemory || r == dd::err_outofvideomemory) {
    say(notenoughvideofront);
    if (!front) say("\n");
    return;
  }
  char line[96];
  snprintf(line, sizeof line, front ? "CreateSurface for window front buffer failed %8x.\n"
                                    : "CreateSurface for window back buffer failed %8x.\n",
           static_cast<unsigned>(r));
  say(line);
}

// The surfaces of the mode in the table entry; a result code.
intptr_t makesurfaces(int32_t buffers) {
  // In a window the primary surface is the desktop itself, and the back buffer is a separate
  // off-screen surface of the mode's size, which D3D_pageflip blits to the client area.
  if (lumen.desktopmode != 0) {
    dd::surfacedesc p{};
    p.caps = dd::sc_primary;
    dd::result r = dd::createsurface(lumen.ddraw, p, &lumen.primary);
    if (r != dd::ok) {
      windowedfailure(r, true);
      return r;
    }
    lumen.surfaces[1] = lumen.primary;
    dd::surfacedesc b{};
    b.caps = dd::sc_offscreen | dd::sc_3ddevice | (lumen.devicetype == 3 ? dd::sc_videomemory : dd::sc_systemmemory);
    b.width = lumen.width;
    b.height = lumen.height;
    r = dd::createsurface(lumen.ddraw, b, &lumen.back);
    if (r != dd::ok) {
      // The primary surface already made stays in lumen, where D3D_releasesurfaces finds it during
      // the teardown that follows the failed mode switch.
      windowedfailure(r, false);
      return r;
    }
    lumen.surfaces[2] = lumen.back;
    dd::surfacedesc d{};
    // Records where the driver really placed the buffer, which need not be inferred from the
    // request. If the description fails, the old value remains.
    if (dd::describe(lumen.back, &d) == dd::ok) lumen.info.backinvideo = (d.caps & dd::sc_videomemory) != 0 ? 1 : 0;
    return 0;
  }
  // Relies on D3D_setdisplay having stored currentmode, width and height before the call.
  const drivermode &m = d3ddisplaymodes[static_cast<size_t>(lumen.currentmode)];
  int32_t bits = m.bitsperpixel == 15 ? 16 : m.bitsperpixel;
  dd::result r = dd::setmode(lumen.ddraw, lumen.width, lumen.height, bits, 0);
  if (r != dd::ok) return r;
  dd::surfacedesc p{};
  p.caps = dd::sc_primary | dd::sc_flip | dd::sc_complex | dd::sc_3ddevice |
           (lumen.info.hardware3d != 0 ? dd::sc_videomemory : 0u);
  p.backbuffers = buffers - 1;
  // Each time video memory runs out, the chain is tried again with one back buffer fewer. A
  // request for 3 buffers starts with 2 back buffers and may end with 1; if that does not fit
  // either, the error stands. Other errors end the loop at once.
  for (;;) {
    r = dd::createsurface(lumen.ddraw, p, &lumen.primary);
    if (r != dd::err_outofvideomemory || p.backbuffers <= 1) break;
    p.backbuffers--;
  }
  if (r != dd::ok) return r;
  // In a flip chain the back buffer is made together with the primary surface, so it is looked up
  // rather than created.
  r = dd::getattached(lumen.primary, dd::sc_backbuffer, &lumen.back);
  if (r != dd::ok) return r;
  lumen.surfaces[1] = lumen.primary;
  lumen.surfaces[2] = lumen.back;
  dd::surfacedesc d{};
  if (dd::describe(lumen.back, &d) == dd::ok) lumen.info.backinvideo = (d.caps & dd::sc_videomemory) != 0 ? 1 : 0;
  return 0;
}

// A driver can offer several depths at once; with both 16 and 24 set the answer is 24. An answer
// of 0 makes D3D_createzbuffer go without a depth buffer.
int32_t deepest(uint32_t flags) {
  if ((flags & d3d::depth_32) != 0) return 32;
  if ((flags & d3d::depth_24) != 0) return 24;
  if ((flags & d3d::depth_16) != 0) return 16;
  if ((flags & d3d::depth_8) != 0) return 8;
  return 0;
}

// A hardware description with colour model 0 is taken as absent, and the emulation's figures are
// used in its place.
void fillinfo(const d3d::devicedesc &hal, const d3d::devicedesc &hel) {
  d3ddeviceinfo &i = lumen.info;
  if (hal.colourmodel != 0) {
    const d3d::primitivecaps &t = hal.triangles;
    i.depthbits = deepest(hal.depthdepths);
    i.renderdepths = static_cast<int32_t>(hal.renderdepths);
    i.perspective = (t.texture & d3d::texcaps_perspective) != 0 ? 1 : 0;
    i.alphablending =
        (t.shade & (d3d::shade_alphaflatblend | d3d::shade_alphagouraudblend | d3d::shade_alphaphongblend)) != 0 ? 1 : 0;
    // Flat alpha shading is left out on purpose of this test: a card with that alone gets
    // alphablending but not gouraudalpha.
    i.gouraudalpha = (t.shade & (d3d::shade_alphagouraudblend | d3d::shade_alphaphongblend)) != 0 ? 1 : 0;
    i.texturealpha = (t.texture & d3d::texcaps_alpha) != 0 ? 1 : 0;
    i.modulatealpha = (t.textureblend & d3d::texblend_modulatealpha) != 0 ? 1 : 0;
    i.rgbgouraud = (t.shade & (d3d::shade_colourgouraudrgb | d3d::shade_colourphongrgb)) != 0 ? 1 : 0;
    i.rgbspecular = (t.shade & (d3d::shade_speculargouraudrgb | d3d::shade_specularphongrgb)) != 0 ? 1 : 0;
    // Additive blending adds the source, scaled by its alpha, to an unchanged destination, so both
    // factors must be on offer.
    i.additive = (t.sourceblend & d3d::blendbit(d3d::blend_sourcealpha)) != 0 &&
                         (t.destinationblend & d3d::blendbit(d3d::blend_one)) != 0
                     ? 1
                     : 0;
    // Has to follow the two assignments above, since it withdraws additive when RGB Gouraud
    // shading is lacking.
    if (i.rgbgouraud == 0) i.additive = 0;
    // Bit 1 stands for sort-dependent and bit 2 for sort-independent anti-aliasing, so 3 means
    // both.
    i.antialias = ((t.raster & d3d::raster_antialiassortdependent) != 0 ? 1 : 0) |
                  ((t.raster & d3d::raster_antialiassortindependent) != 0 ? 2 : 0);
  } else {
    // The emulation: depths and perspective only; the Gouraud-alpha and
    // anti-alias words stay as they were.
    i.depthbits = deepest(hel.depthdepths);
    i.renderdepths = static_cast<int32_t>(hel.renderdepths);
    i.perspective = (hel.triangles.texture & d3d::texcaps_perspective) != 0 ? 1 : 0;
    i.alphablending = i.texturealpha = i.modulatealpha = i.additive = i.rgbgouraud = i.rgbspecular = 0;
  }
}

}  // namespace

// Chooses between the two ways of working throughout the module: requests to the window thread, or
// direct calls.
bool D3D_haswindowservice() { return lumen.host.getmainhwnd != nullptr; }

// Lets D3D_restore release directly when it is already inside a handler, instead of sending a
// request to its own thread. A stored 0 means that no handler is running.
bool D3D_inhandler() {
  uint32_t t = handlerthread.load();
  return t != 0 && t == plat::currentthreadid();
}

// The colour masks decide, because three of the layouts share 16 bits. Alpha is checked only for
// 4:4:4:4, so a 32-bit format with an unused top byte also yields TEXTURE_ARGB_8888. Anything
// unrecognised, palettes included, gives 0.
int32_t D3D_calcddrawtype(const dd::pixelformat &f) {
  if (f.bits == 16 && f.rmask == 0x7C00 && f.gmask == 0x03E0 && f.bmask == 0x001F) return TEXTURE_ARGB_1555;
  if (f.bits == 16 && f.rmask == 0xF800 && f.gmask == 0x07E0 && f.bmask == 0x001F) return TEXTURE_RGB_565;
  if (f.bits == 16 && f.rmask == 0x0F00 && f.gmask == 0x00F0 && f.bmask == 0x000F && f.amask == 0xF000)
    return TEXTURE_ARGB_4444;
  if (f.rmask == 0xFF0000 && f.gmask == 0xFF00 && f.bmask == 0xFF) {
    if (f.bits == 24) return TEXTURE_RGB_888;
    if (f.bits == 32) return TEXTURE_ARGB_8888;
  }
  return 0;
}

// The record points into the module's own tables, so a caller sees later changes to them. The
// final D3D_initcard creates DirectDraw, which fills in the modes and memory figures; on later
// calls it returns at once while a card is selected.
driverabout *D3D_about() {
  driverabout &a = d3dabout;
  a.cardid = MORVEL_CARD_D3D;
  a.size = MORVEL_ABOUTSIZE;
  a.version = MORVEL_VERSION;
  a.flags |= 0x0F;
  a.texminwidth = 8, a.texmaxwidth = 256, a.texwidthstep = 1;
  a.texminheight = 8, a.texmaxheight = 256, a.texheightstep = 1;
  a.driverflag = 0;
  a.texturemaxformat = 9;
  a.textureformats = d3dtexturetypes.data();
  a.palettemaxformat = 4;
  a.paletteformats = d3dcluttypes.data();
  a.modes = d3ddisplaymodes.data();
  D3D_initcard();
  return &a;
}

// A currentcard of -1 means that nothing is selected yet. D3D_restore sets it back to -1, so the
// next call after a teardown starts again from here. A return of 0 can also mean that there was
// nothing to do.
int32_t D3D_initcard() {
  if (lumen.currentcard != -1) return 0;
  // With neither a window service nor a window, currentcard stays -1 so that a later call can try
  // again.
  if (!D3D_haswindowservice() && lumen.window == nullptr) return 0;
  // The cards are listed first when nobody asked for them yet, so that the
  // variable can name any of them.
  if (lumen.numcards == 0) D3D_init();
  char value[32];
  int32_t card = 0;
  // Text that is no number reads as 0, the first card, and D3D_selectdisplay turns an index out of
  // range into 0 as well.
  if (plat::getenvironment("MORVEL_DISPLAY", value, sizeof value)) card = static_cast<int32_t>(strtol(value, nullptr, 10));
  return D3D_selectdisplay(card);
}

// A probe that leaves lumen alone: it answers 80 only if DirectDraw, its second interface and
// Direct3D can all be made, and releases each of them before returning.
int32_t D3D_is() {
  dd::result why = dd::ok;
  dd::object *o = dd::create(dd::driverdefault, &why);
  if (o == nullptr) return 0;
  int32_t answer = 0;
  dd::object *two = nullptr;
  if (dd::query(o, dd::interfacedisplay2, &two) == dd::ok) {
    d3d::direct3d *d = nullptr;
    if (d3d::create(two, &d) == d3d::ok) {
      answer = 80;
      d3d::release(d);
    }
    dd::release(two);
  }
  dd::release(o);
  return answer;
}

// The list is rebuilt from nothing, since cardenum uses numcards both as its count and as the next
// free index.
int32_t D3D_init() {
  lumen.numcards = 0;
  lumen.currentguid = nullptr;
  for (auto &n : lumen.cardnames) n.fill(0);
  int32_t context = 0;
  dd::enumdrivers(cardenum, &context);
  return lumen.numcards;
}

int32_t D3D_selectdisplay(int32_t card) {
  // The teardown must come before the new selection is stored, because D3D_restore sets
  // currentcard to -1.
  if (lumen.ddraw != nullptr) D3D_restore();
  if (card < 0 || card >= lumen.numcards) card = 0;
  lumen.currentcard = card;
  // If no card was listed, card is 0 and the id stays null, which leads to the default driver.
  lumen.currentguid = card < lumen.numcards ? lumen.guidpointers[static_cast<size_t>(card)] : nullptr;
  char name[33] = {};
  if (card < lumen.numcards) std::memcpy(name, lumen.cardnames[static_cast<size_t>(card)].data(), 32);
  snprintf(d3dabout.cardname, sizeof d3dabout.cardname, "%.31s", name);
  if (D3D_haswindowservice())
    D3D_initddrawmessagehandlers();
  else
    D3D_initddrawSA();
  char value[32];
  int32_t type = 3;
  if (plat::getenvironment("MORVEL_D3DDEVICETYPE", value, sizeof value)) type = static_cast<int32_t>(strtol(value, nullptr, 10));
  if (type == 3) D3D_setdevicetype(3);
  return 1;
}

int32_t D3D_setdevicetype(int32_t type) {
  lumen.devicetype = type;
  return 1;
}

// Must be called outside a scene. Success means that the surfaces and the whole Direct3D set-up of
// the mode are in place.
int32_t D3D_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  if (lumen.inscene != 0) {
    D3D_abortmessage("D3D Setting videomode in 3d scene !!!!\n");
    return 0;
  }
  // May create DirectDraw and fill the mode table, so the mode index can only be checked after it.
  D3D_initcard();
  if (lumen.ddraw == nullptr) return 0;
  if (mode < 0 || mode >= d3dabout.modecount || mode >= maxmodes) return 0;
  if (D3D_haswindowservice() && lumen.window != nullptr) {
    // Cleared first, since both routes report through lumen.status. The two counts travel in one
    // word: 3 buffers and a depth count of 2 make 515, whose low byte gives D3D_setdisplay the 3
    // again.
    lumen.status = 0;
    if (!modframe::request(lumen.signal, lumen.window, MORVEL_MSG_SETMODE, static_cast<uintptr_t>(mode),
                           buffers + 256 * depth))
      lumen.status = dd::err_generic;
  } else {
    intptr_t result = 0;
    D3D_setdisplay(nullptr, lumen.window, MORVEL_MSG_SETMODE, static_cast<uintptr_t>(mode), buffers + 256 * depth,
                   &result);
  }
  if (lumen.status != 0) {
    // The abort runs D3D_restore, so after a failed switch no card is selected and DirectDraw is
    // gone; the next call sets both up again.
    D3D_abortmessage("D3D_setdisplay - error\n");
    return 0;
  }
  return 1;
}

// Handles MORVEL_MSG_CREATEDDRAW. A message that belongs to no pending request is taken as handled
// and changes nothing.
int32_t D3D_initdisplay(void *, void *, uint32_t, uintptr_t, intptr_t, intptr_t *result) {
  if (!modframe::requested(lumen.signal)) return 1;
  handlerscope inside;
  // Every exit below passes through here, because the requesting side reads lumen.status after the
  // answer. The code must therefore be stored before the handshake is answered.
  auto finish = [&](intptr_t code) {
    lumen.status = code;
    if (result != nullptr) *result = code;
    modframe::answer(lumen.signal);
    return 1;
  };
  dd::result why = dd::ok;
  dd::object *o = dd::create(currentdriver(), &why);
  if (o == nullptr) return finish(why);
  dd::object *two = nullptr;
  dd::result r = dd::query(o, dd::interfacedisplay2, &two);
  if (r != dd::ok) {
    dd::release(o);
    return finish(r);
  }
  // The host receives the first interface while this function still holds it; afterwards the
  // module keeps only the second one.
  if (lumen.host.hostddrawshare != nullptr) lumen.host.hostddrawshare(o);
  dd::release(o);
  // Stored before the cooperative level is set, so that D3D_restore can still find and release the
  // object if that call fails.
  lumen.ddraw = two;
  r = dd::setcooperative(lumen.ddraw, windowid(lumen.window), ddlevel(lumen.cooplevel));
  if (r != dd::ok) return finish(r);
  uint32_t primarybytes = 0;
  dd::surfacedesc p{};
  p.caps = dd::sc_primary;
  // This surface exists only to measure the current screen: 600 lines at a pitch of 1600 give
  // 960000 bytes. If it cannot be made, set-up goes on with 0.
  dd::surface *primary = nullptr;
  if (dd::createsurface(lumen.ddraw, p, &primary) == dd::ok) {
    dd::surfacedesc d{};
    if (dd::describe(primary, &d) == dd::ok) primarybytes = static_cast<uint32_t>(d.height) * static_cast<uint32_t>(d.pitch);
    dd::releasesurface(primary);
  } else {
    say("*** FAILURE in creating primary surface***\n");
  }
  readvideomemory(primarybytes);
  readhardware3d();
  // The presets go in before the enumeration, which overwrites them when the driver reports those
  // modes; the other way round they would wipe its results.
  clearmodes(3, 2, 2, 1);
  dd::enummodes(lumen.ddraw, false, D3D_modeenum, nullptr);
  return finish(0);
}

// Serves both as message handler and as a plain call from D3D_setvideomode. A direct call neither
// checks nor answers the handshake.
int32_t D3D_setdisplay(void *, void *, uint32_t, uintptr_t first, intptr_t second, intptr_t *result) {
  bool direct = !D3D_haswindowservice() || lumen.window == nullptr;
  if (!direct && !modframe::requested(lumen.signal)) return 1;
  handlerscope inside;
  int32_t mode = static_cast<int32_t>(first);
  int32_t buffers = static_cast<int32_t>(second & 0xFF);
  // The device side goes first, because D3D_killD3D detaches the depth buffer from a back buffer
  // that must still exist.
  D3D_killD3D();
  D3D_releasesurfaces();
  intptr_t code = 0;
  if (mode < 0 || mode >= maxmodes) {
    code = dd::err_invalidparams;
  } else {
    const drivermode &m = d3ddisplaymodes[static_cast<size_t>(mode)];
    // Stored before makesurfaces, which takes the mode and its size from lumen and not from
    // arguments.
    lumen.currentmode = mode;
    lumen.width = m.width;
    lumen.height = m.height;
    code = makesurfaces(buffers);
    // A Direct3D that could not be made was reported as it failed; the
    // switch fails with it.
    if (code == 0 && D3D_createD3D() == 0) code = dd::err_generic;
  }
  lumen.status = code;
  if (result != nullptr) *result = code;
  if (!direct) modframe::answer(lumen.signal);
  return 1;
}

// Covers only the DirectDraw part; D3D_restore has already released the device objects when it
// sends this request.
int32_t D3D_killdisplay(void *, void *, uint32_t, uintptr_t, intptr_t, intptr_t *) {
  if (!modframe::requested(lumen.signal)) return 1;
  handlerscope inside;
  releaseddraw();
  modframe::answer(lumen.signal);
  return 1;
}

// The direct counterpart of D3D_initdisplay: no handshake, and DirectDraw is not shared with the
// host.
int32_t D3D_initddrawSA() {
  if (lumen.window == nullptr) return 0;
  setcooplevel();
  dd::result why = dd::ok;
  dd::object *o = dd::create(currentdriver(), &why);
  if (o == nullptr) return 0;
  dd::object *two = nullptr;
  dd::result r = dd::query(o, dd::interfacedisplay2, &two);
  dd::release(o);
  if (r != dd::ok) return 0;
  lumen.ddraw = two;
  // The object is dropped and cleared on failure, because D3D_setvideomode takes a non-null
  // lumen.ddraw as ready for use.
  if (dd::setcooperative(lumen.ddraw, windowid(lumen.window), ddlevel(lumen.cooplevel)) != dd::ok) {
    dd::release(lumen.ddraw);
    lumen.ddraw = nullptr;
    return 0;
  }
  uint32_t total = 0, free = 0;
  d3dabout.texturememory = 0;
  d3dabout.capabilities = 0;
  if (dd::getvideomemory(lumen.ddraw, dd::sc_videomemory | dd::sc_localvidmem | dd::sc_texture, &total, &free) == dd::ok)
    d3dabout.texturememory = static_cast<int32_t>(free);
  if (dd::getvideomemory(lumen.ddraw, dd::sc_nonlocalvidmem | dd::sc_videomemory | dd::sc_texture, &total, &free) ==
      dd::ok)
    d3dabout.capabilities = static_cast<int32_t>(free);
  readhardware3d();
  clearmodes(1, 1, 1, 1);
  dd::enummodes(lumen.ddraw, false, D3D_modeenum, nullptr);
  return 1;
}

int32_t D3D_killddrawSA() {
  handlerscope inside;
  releaseddraw();
  return 1;
}

int32_t D3D_restore() {
  // The lock has to end while its surface still exists; unlocking also gives the host's lock back.
  if (lumen.locked != 0) D3D_unlockwindow(&lumen.lockinfo);
  D3D_killD3D();
  lumen.currentcard = -1;
  lumen.currentmode = -1;
  // The release is sent to the window thread only if that thread can be reached and is not the one
  // running a handler now. Once the request has been carried out, ddraw and primary are null and
  // the direct release below has nothing to do.
  if (D3D_haswindowservice() && lumen.window != nullptr && !D3D_inhandler() && lumen.signal.signal != nullptr) {
    modframe::request(lumen.signal, lumen.window, MORVEL_MSG_RELEASEDDRAW, 0, 0);
    // The handlers go with the display: the host calls none of them after
    // this (nor while the module is unloaded), and taking them away waits
    // for a dispatch that still runs one.
    for (uint32_t m : {MORVEL_MSG_CREATEDDRAW, MORVEL_MSG_RELEASEDDRAW, MORVEL_MSG_SETMODE})
      modframe::registerhandler(lumen.host, m, nullptr);
    modframe::closehandshake(lumen.signal);
    lumen.window = nullptr;
  }
  // Without the window thread (or on it, inside a handler) the release is direct.
  if (lumen.ddraw != nullptr || lumen.primary != nullptr) releaseddraw();
  return 1;
}

// The surfaces array and current merely repeat pointers owned elsewhere, so they are cleared
// without a release. The depth buffer belongs to D3D_killD3D.
int32_t D3D_releasesurfaces() {
  lumen.surfaces.fill(nullptr);
  lumen.current = nullptr;
  if (lumen.back != nullptr) dd::releasesurface(lumen.back);
  if (lumen.primary != nullptr) dd::releasesurface(lumen.primary);
  lumen.back = lumen.primary = nullptr;
  return 1;
}

// Needs lumen.direct3d and the back buffer it is to render into. Types -1 and 3 both choose the
// hardware device.
int32_t D3D_createdevice() {
  d3d::devicekind kind;
  switch (lumen.devicetype) {
    case -1:
    case 3: kind = d3d::device_hal; break;
    case 0: kind = d3d::device_ramp; break;
    case 1: kind = d3d::device_rgb; break;
    case 2: kind = d3d::device_mmx; break;
    default: D3D_abortmessage("D3D device type not recognised\n"); return 0;
  }
  if (d3d::createdevice(lumen.direct3d, kind, lumen.back, &lumen.device) != d3d::ok) {
    D3D_abortmessage("D3DINIT D3D_createD3D() IDirect3D2_CreateDevice failed .\n");
    return 0;
  }
  return 1;
}

// A result of 0 does not fail the mode: D3D_createD3D goes on without depth, and depthpresent
// stays 0, so D3D_clearwindow leaves the depth flag out.
int32_t D3D_createzbuffer(int32_t width, int32_t height) {
  if (lumen.info.depthbits == 0) {
    say("zbuffer depth = 0\n");
    return 1;
  }
  char line[160];
  dd::surfacedesc z{};
  z.caps = dd::sc_zbuffer | (lumen.info.hardware3d != 0 ? dd::sc_videomemory : dd::sc_systemmemory);
  z.width = width;
  z.height = height;
  z.format = dd::pixelformat{static_cast<uint32_t>(lumen.info.depthbits), 0, 0, 0, 0};
  dd::surface *s = nullptr;
  dd::result r = dd::createsurface(lumen.ddraw, z, &s);
  if (r != dd::ok) {
    if (r == dd::err_outofmemory || r == dd::err_outofvideomemory) {
      say("There was not enough video memory to create the Z-buffer surface.\nPlease restart the program and try "
          "another fullscreen mode with less resolution or lower bit depth.\n");
    } else {
      snprintf(line, sizeof line, "CreateSurface for Z-buffer failed %d.\n", static_cast<int>(r));
      say(line);
    }
    return 0;
  }
  // Once attached, the buffer must be detached from the back buffer before it is released, as the
  // failure paths below do.
  r = dd::addattached(lumen.back, s);
  if (r != dd::ok) {
    snprintf(line, sizeof line, "AddAttachedBuffer failed for Z-Buffer %d.\n", static_cast<int>(r));
    say(line);
    dd::releasesurface(s);
    return 0;
  }
  dd::surfacedesc d{};
  r = dd::describe(s, &d);
  if (r != dd::ok) {
    snprintf(line, sizeof line, "Failed to get surface description of Z buffer %d.\n", static_cast<int>(r));
    say(line);
    dd::deleteattached(lumen.back, s);
    dd::releasesurface(s);
    return 0;
  }
  lumen.info.depthinvideo = (d.caps & dd::sc_videomemory) != 0 ? 1 : 0;
  bool hardware = lumen.devicetype == 3 || lumen.devicetype == -1;
  // The driver may have placed the buffer in system memory; a hardware device then does without
  // it.
  if (hardware && lumen.info.depthinvideo == 0) {
    say("Could not fit the Z-buffer in video memory for this hardware device.\n");
    dd::deleteattached(lumen.back, s);
    dd::releasesurface(s);
    return 0;
  }
  // Stored only after all checks have passed, so a non-null zsurface is always one attached to the
  // back buffer.
  lumen.zsurface = s;
  lumen.info.depthpresent = 1;
  return 1;
}

// Expects the surfaces of the mode to exist. The first device serves to read the capabilities,
// which settle the depth of the buffer; the second one is the device that stays.
int32_t D3D_createD3D() {
  if (d3d::create(lumen.ddraw, &lumen.direct3d) != d3d::ok) {
    D3D_abortmessage("D3DINIT D3D_createD3D() Creation of IDirect3D2 failed.\nCheck DX5 installed.\n");
    return 0;
  }
  // A failure here has already gone through D3D_abortmessage and its teardown, so there is nothing
  // left to release.
  if (D3D_createdevice() == 0) return 0;
  d3d::devicedesc hal{}, hel{};
  d3d::getcaps(lumen.device, &hal, &hel);
  fillinfo(hal, hel);
  lumen.info.depthpresent = 0;
  D3D_createzbuffer(lumen.width, lumen.height);
  // Made again, so that the device sees the attached depth buffer.
  d3d::releasedevice(lumen.device);
  // Cleared at once, because a failing second creation leads to D3D_killD3D, which would otherwise
  // release the old device again.
  lumen.device = nullptr;
  if (D3D_createdevice() == 0) return 0;
  D3D_enumtextureformats();
  if (d3d::createviewport(lumen.direct3d, &lumen.viewport) != d3d::ok) {
    lumen.viewport = nullptr;
    return 0;
  }
  d3d::addviewport(lumen.device, lumen.viewport);
  float w = static_cast<float>(lumen.width), h = static_cast<float>(lumen.height);
  d3d::viewdata v{0, 0, lumen.width, lumen.height, -1.0f, h / 2.0f, 2.0f, 2.0f * h / w, 0.0f, 1.0f};
  d3d::setviewport(lumen.viewport, v);
  d3d::setcurrentviewport(lumen.device, lumen.viewport);
  if (d3d::creatematerial(lumen.direct3d, &lumen.background) != d3d::ok) {
    lumen.background = nullptr;
    return 0;
  }
  d3d::materialdesc m{};
  m.ramp = 1;
  d3d::setmaterial(lumen.background, m);
  // The handle is obtained for a particular device, so this step must follow the creation of the
  // second one.
  d3d::getmaterialhandle(lumen.background, lumen.device, &lumen.backgroundhandle);
  d3d::setbackground(lumen.viewport, lumen.backgroundhandle);
  D3D_setdefaultrenderstates();
  D3D_clearclipregion();
  // Set last, when everything stands. Teardown goes by the pointers and not by this flag, so a
  // half-finished set-up is released too.
  lumen.alive = 1;
  return 1;
}

int32_t D3D_killD3D() {
  // An open scene is ended while its device still exists.
  if (lumen.alive != 0 && lumen.inscene != 0) {
    D3D_endrender();
    D3D_sync(0);
    D3D_idle();
    lumen.inscene = 0;
  }
  D3D_treset();
  // Detaching needs the back buffer, which is why callers release the surfaces only after this
  // function.
  if (lumen.zsurface != nullptr) {
    if (lumen.back != nullptr) dd::deleteattached(lumen.back, lumen.zsurface);
    dd::releasesurface(lumen.zsurface);
  }
  lumen.zsurface = nullptr;
  lumen.info.depthpresent = 0;
  // Released in the reverse order of creation. The null checks, and the clearing afterwards, allow
  // this function to run on a partial set-up or twice in a row.
  if (lumen.background != nullptr) d3d::releasematerial(lumen.background);
  if (lumen.viewport != nullptr) d3d::releaseviewport(lumen.viewport);
  if (lumen.device != nullptr) d3d::releasedevice(lumen.device);
  if (lumen.direct3d != nullptr) d3d::release(lumen.direct3d);
  lumen.background = nullptr;
  lumen.viewport = nullptr;
  lumen.device = nullptr;
  lumen.direct3d = nullptr;
  lumen.backgroundhandle = 0;
  lumen.alive = 0;
  return 1;
}

int32_t D3D_alive() { return lumen.alive; }
int32_t D3D_getnumberofcards() { return lumen.numcards; }
// Releases nothing; the teardown is the work of D3D_restore.
int32_t D3D_shutdown() { return 1; }

void D3D_resetmodule() {
  // Live objects go first, while host and window are still set, since D3D_restore needs both to
  // reach the window thread.
  if (lumen.ddraw != nullptr || lumen.alive != 0) D3D_restore();
  modframe::closehandshake(lumen.signal);
  D3D_resetrender();
  lumen.host = hostservices{};
  lumen.window = nullptr;
  lumen.desktopmode = 0;
  lumen.cooplevel = 0;
  lumen.status = 0;
  lumen.maxvramavail = 0;
  lumen.ddraw = nullptr;
  lumen.primary = lumen.back = lumen.current = nullptr;
  lumen.surfaces.fill(nullptr);
  lumen.width = lumen.height = 0;
  // This default and the -1 values below must agree with those in initialstate, or a reset module
  // would differ from a freshly loaded one.
  lumen.devicetype = 3;
  lumen.info = d3ddeviceinfo{};
  lumen.numcards = 0;
  lumen.currentcard = -1;
  lumen.currentguid = nullptr;
  lumen.currentmode = -1;
  lumen.clip.fill(0);
  lumen.lockinfo = lockrecord{};
  lumen.locked = 0;
  lumen.lockedsurface = nullptr;
  lumen.aborting = 0;
  lumen.textureformatcount = 0;
  lumen.modeconversion.fill(-1);
  lumen.colourkey = lumen.colourkeyon = 0;
  d3dabout = driverabout{};
  d3ddisplaymodes.fill(drivermode{});
  d3dtexturetypes.fill(0);
}

namespace {
// The state as the module is loaded.
struct initialstate {
  // Runs during static initialisation. It may write to lumen because that object is defined
  // earlier in the same file and is therefore constructed first.
  initialstate() {
    lumen.devicetype = 3;
    lumen.currentcard = -1;
    lumen.currentmode = -1;
    lumen.modeconversion.fill(-1);
    D3D_resetrender();
  }
} atload;
}  // namespace

// The module's entries under their exported names, its version record and
// the reset of tests.
MODFRAME_EXPORTS(D3D)

MODFRAME_API const moduleversion moduleinfo = {0x0409, 1200, "D3D", "1998.08.12.1521", "lumen.dll",
                                               "Direct3D card, DirectX 5 interface, renderer Module", "", "",
                                               moduleexportnames, MORVEL_ENTRYCOUNT};
MODFRAME_API void lumenreset() { D3D_resetmodule(); }
// Hands out pointers into lumen and not copies, so the caller sees the tables as they are at the
// time of reading.
MODFRAME_API void lumenfogtables(const uint8_t **exponential, const uint8_t **depth) {
  *exponential = lumen.exptable.data();
  *depth = lumen.fogtable.data();
}
