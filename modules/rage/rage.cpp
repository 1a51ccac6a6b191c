// cindra, the Rage module: the board interface's library bound at run time,
// detection, the capability record and the mode table, the mode switch on
// the main window thread (display object, surfaces, rendering context) and
// the frame-buffer entries.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plat/env.h"
#include "plat/ini.h"
#include "plat/ui.h"
#include "rageinternal.h"

// RAGE_init clears gRS and opens the handshake that lets RAGE_setvideomode hand a switch to the
// window's thread. RAGE_setvm then closes the open mode, builds the display object and surfaces,
// binds the board's library into ati and creates a context; if it fails halfway, what it has made
// stays in gRS for the next RAGE_closewindow to let go. gRS.selected names the surface that locks,
// copies and clears work on. Calls that touch surfaces end rendering first and start it again
// afterwards, and between RAGE_lockwindow and RAGE_unlockwindow it stays ended. The format and
// mode tables are shared state, changed in place at run time.
cifcalls ati{};
ragestate gRS{};
int32_t gboWindowed = 0;
void *ragewinhandle = nullptr;
// Set by RAGE_setvm when the hardware reports non-local video memory, and cleared by RAGE_init. It
// gates value 2 of state 301 and adds 0x8000 to the capabilities in RAGE_about.
int32_t boAGP = 0;
hostservices ragehost{};
driverabout rageabout{};
// Indexed by texture format, 0 to 10, with -1 closing the list. A zero makes RAGE_talloc refuse
// the format, so entries 1 and 2 are zeroed when the board lacks the matching capability.
std::array<int32_t, 12> ragetexturetypes = {0, 2, 1, 1, 1, 0, 1, 1, 0, 0, 1, -1};
// Indexed by palette format, 0 to 8, with -1 closing the list. A zero makes surfaceformat refuse
// an indexed texture of that kind; as loaded, 3, 4 and 8 are usable.
std::array<int32_t, 10> ragecluttypes = {0, 0, 0, 2, 5, 0, 0, 0, 1, -1};

// Pairs of state number and value that RAGE_setvm sends to a new context. The third pair is not
// constant: primitive() writes the current primitive type into it, so that a later context starts
// with the type the drawing side believes is set.
std::array<initialrcstate, 26> arcsInitialRCStates = {{
    {0, 0}, {1, 4}, {2, 1}, {3, 0xFFFFFFFF}, {4, 3}, {5, 0}, {6, 0}, {7, 1}, {8, 9}, {9, 1}, {10, 0}, {11, 4},
    {12, 5}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 1}, {19, 7}, {20, 0}, {21, 0}, {22, 0}, {23, 0},
    {30, 7}, {37, 0},
}};

namespace {

// Null exactly when ati is empty: ATI3DCIF_Init fills both together, and a failed start or
// ATI3DCIF_Term empties both. Code that tests library may therefore call through ati.
plat::module *library = nullptr;
modframe::handshake ragesignal;
// Carries the outcome of RAGE_setvm from the callback on the window thread back to
// RAGE_setvideomode, which reads it once the request has been answered.
int32_t ragestatus = 0;

struct modesize {
  int32_t width, height;
};
// This order fixes the mode numbers: 640x480 and 800x600 come first, so they are modes 1 and 2.
// Reordering the list would change what a caller's mode number opens.
constexpr std::array<modesize, 13> sixteensizes = {{{640, 480}, {800, 600}, {320, 200}, {320, 240}, {400, 300},
                                                    {512, 384}, {640, 400}, {720, 480}, {848, 480}, {1024, 768},
                                                    {1152, 864}, {1280, 1024}, {1600, 1200}}};
constexpr std::array<modesize, 13> othersizes = {{{320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400},
                                                  {640, 480}, {720, 480}, {800, 600}, {848, 480}, {1024, 768},
                                                  {1152, 864}, {1280, 1024}, {1600, 1200}}};

// Entry 0 stays blank because mode numbers start at 1. The blocks follow one another: 1 to 13 are
// 16-bit, 14 to 26 are 8-bit, 27 to 38 are 24-bit and 39 to 49 are 32-bit. The last two take 12
// and 11 sizes, so they leave out 1600x1200, and the 32-bit block 1280x1024 as well. Mode 39, for
// example, is 320x200 in 32 bits.
std::array<drivermode, ragemodecount> initialmodes() {
  std::array<drivermode, ragemodecount> m{};
  auto fill = [&](int32_t first, const modesize *sizes, int32_t count, int32_t bits, int32_t format) {
    for (int32_t i = 0; i < count; i++)
      m[static_cast<size_t>(first + i)] = drivermode{sizes[i].width, sizes[i].height, bits, format, 1, 0, 0, {0, 0, 0}};
  };
  fill(1, sixteensizes.data(), 13, 16, TEXTURE_ARGB_1555);
  fill(14, othersizes.data(), 13, 8, TEXTURE_INDEX_8);
  fill(27, othersizes.data(), 12, 24, TEXTURE_RGB_888);
  fill(39, othersizes.data(), 11, 32, TEXTURE_ARGB_8888);
  m[49].buffers = 1;
  m[49].depthbuffers = 0;
  return m;
}

// The host's lock hook is optional; without one this does nothing.
void displaylock(int32_t flag) {
  if (ragehost.hostlock != nullptr) ragehost.hostlock(flag);
}

// "Five6Five" = "1" in the display section: the 16-bit entries are 5:6:5.
void five6five(int32_t last) {
  // Entries already changed are no longer 1555 and are passed over, so repeated calls do no harm.
  // The change stays in the table until the table is rebuilt.
  char value[32];
  plat::getprivateprofilestring("display", "Five6Five", "0", value, sizeof value, "system.ini");
  if (std::strcmp(value, "1") != 0) return;
  for (int32_t i = 1; i <= last; i++)
    if (ragedisplaymodes[static_cast<size_t>(i)].format == TEXTURE_ARGB_1555)
      ragedisplaymodes[static_cast<size_t>(i)].format = TEXTURE_RGB_565;
}

// Mode 0 and numbers above reportedmodes are refused with the outputs left untouched, which also
// keeps the table index in range.
bool getVideoModeParams(int32_t mode, int32_t *width, int32_t *height, int32_t *bits) {
  if (mode < 1 || mode > reportedmodes) return false;
  const drivermode &m = ragedisplaymodes[static_cast<size_t>(mode)];
  *width = m.width;
  *height = m.height;
  *bits = m.bitsperpixel;
  return true;
}

dd::pixelformat RAGE_GetFrameBufferddpf(int32_t bits) {
  switch (bits) {
    case 8: return dd::format8();
    // Mode 1 stands for the whole 16-bit block, since five6five changes those entries together.
    case 16: return ragedisplaymodes[1].format == TEXTURE_ARGB_1555 ? dd::format555() : dd::format565();
    case 24: return dd::format24();
    default: return dd::format32();
  }
}

uint32_t windowid() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ragewinhandle)); }

// Takes a mode down in the reverse of the order RAGE_setvm built it. Each piece is tested and then
// cleared, so it copes with a half-built mode and does nothing the second time.
void RAGE_closewindow() {
  // The textures' surfaces go with the display object: they are let go
  // first, and any the board would not let go are forgotten.
  if (gRS.ddraw != nullptr) {
    // RAGE_treset gives up at the first texture the board refuses to let go, and
    // RAGE_cleartextures then drops the records that remain. RAGE_treset also starts rendering
    // again on its way out, which is why rendering is ended after it and not before.
    RAGE_treset();
    RAGE_cleartextures();
  }
  RAGE_endrender();
  // The context has to go before ATI3DCIF_Term, which empties ati and with it the ContextDestroy
  // entry.
  if (gRS.context != 0) ati.ContextDestroy(gRS.context);
  gRS.context = 0;
  if (gRS.initialised != 0) ATI3DCIF_Term();
  gRS.initialised = 0;
  if (gRS.surfaces[3] != nullptr) {
    // The depth surface was attached to surfaces[1], so it is detached there before it is
    // released.
    if (gRS.surfaces[1] != nullptr) dd::deleteattached(gRS.surfaces[1], gRS.surfaces[3]);
    dd::releasesurface(gRS.surfaces[3]);
  }
  // A back buffer count of 0 marks surfaces[1] as a surface created on its own in windowed mode.
  // In full screen it belongs to the flip chain and goes with the primary. Testing the count as
  // well matters because state 18 can change gboWindowed while a mode is open.
  if (gboWindowed != 0 && gRS.backbuffers == 0 && gRS.surfaces[1] != nullptr) dd::releasesurface(gRS.surfaces[1]);
  if (gRS.surfaces[0] != nullptr) dd::releasesurface(gRS.surfaces[0]);
  gRS.surfaces.fill(nullptr);
  gRS.selected = 0;
  gRS.backbuffers = 0;
  if (gRS.ddraw != nullptr) {
    dd::restoremode(gRS.ddraw);
    dd::release(gRS.ddraw);
  }
  gRS.ddraw = nullptr;
}

// Returns 1 when the mode is up and 0 at the first step that fails. It must run on the thread that
// owns the window when the host supplies a message handler; RAGE_setvideomode arranges that.
int32_t RAGE_setvm(int32_t mode, int32_t buffers, int32_t depth) {
  int32_t width = 0, height = 0, bits = 0;
  if (!getVideoModeParams(mode, &width, &height, &bits)) return 0;
  // Has to come before the mode's format is read below. Modes 1 to 13 are the 16-bit ones, so a
  // limit of 14 covers them all, and the 8-bit mode 14 is skipped by its format.
  five6five(14);
  gRS.width = width;
  gRS.height = height;
  gRS.bits = bits;
  gRS.bytes = bits / 8;
  gRS.clip = {0, 0, width, height};
  // The scissor holds the same rectangle as the clip with y before x, the order RAGE_clip also
  // uses.
  gRS.scissor = {0, 0, height, width};
  RAGE_closewindow();
  dd::result why = dd::ok;
  gRS.ddraw = dd::create(dd::driverdefault, &why);
  if (gRS.ddraw == nullptr) return 0;
  gRS.format = ragedisplaymodes[static_cast<size_t>(mode)].format;
  if (gboWindowed == 0) {
    if (dd::setcooperative(gRS.ddraw, windowid(), dd::coop_fullscreen | dd::coop_exclusive) != dd::ok) return 0;
    if (dd::setmode(gRS.ddraw, width, height, bits, 0) != dd::ok) return 0;
    dd::surfacedesc d{};
    // A request for 3 buffers gives two back buffers; any smaller number, 0 included, gives one.
    int32_t backs = buffers > 2 ? 2 : 1;
    // Two back buffers make a chain for the 3D device.
    d.caps = dd::sc_primary | dd::sc_flip | dd::sc_complex | dd::sc_videomemory | (backs == 2 ? static_cast<uint32_t>(dd::sc_3ddevice) : 0u);
    d.backbuffers = backs;
    if (dd::createsurface(gRS.ddraw, d, &gRS.surfaces[0]) != dd::ok) return 0;
    for (int32_t i = 0; i < backs; i++)
      if (dd::getattached(gRS.surfaces[0], dd::sc_backbuffer, &gRS.surfaces[static_cast<size_t>(1 + i)]) != dd::ok)
        return 0;
    gRS.backbuffers = backs;
  } else {
    if (dd::setcooperative(gRS.ddraw, windowid(), dd::coop_normal) != dd::ok) return 0;
    dd::surfacedesc p{};
    p.caps = dd::sc_primary;
    if (dd::createsurface(gRS.ddraw, p, &gRS.surfaces[0]) != dd::ok) return 0;
    dd::clipper *c = nullptr;
    if (dd::createclipper(gRS.ddraw, &c) != dd::ok) return 0;
    bool clipped = dd::setclipperwindow(c, windowid()) == dd::ok && dd::setclipper(gRS.surfaces[0], c) == dd::ok;
    // Released on both paths, so a failed attachment leaves no clipper behind.
    dd::releaseclipper(c);
    if (!clipped) return 0;
    dd::surfacedesc b{};
    b.caps = dd::sc_offscreen | dd::sc_3ddevice | dd::sc_videomemory;
    b.width = width;
    b.height = height;
    b.format = RAGE_GetFrameBufferddpf(bits);
    if (dd::createsurface(gRS.ddraw, b, &gRS.surfaces[1]) != dd::ok) return 0;
    // Zero tells RAGE_closewindow that surfaces[1] must be released by itself.
    gRS.backbuffers = 0;
  }
  dd::caps hardware{}, emulation{};
  if (dd::getcaps(gRS.ddraw, &hardware, &emulation) == dd::ok && (hardware.flags2 & dd::cap2_nonlocalvidmem) != 0)
    boAGP = 1;
  // From here the library is bound, and the flag set next makes RAGE_closewindow end it again.
  if (ATI3DCIF_Init() != 0) return 0;
  gRS.initialised = 1;
  gRS.info = cif::boardinfo{};
  gRS.info.size = sizeof gRS.info;
  ati.GetInfo(&gRS.info);
  if ((gRS.info.caps1 & caps1format1) == 0) ragetexturetypes[1] = 0;
  if ((gRS.info.caps1 & caps1format2) == 0) ragetexturetypes[2] = 0;
  if ((gRS.info.caps2 & caps2codebook) == 0) ragecluttypes[8] = 0;
  gRS.context = ati.ContextCreate();
  if (gRS.context == 0) return 0;
  // The walk stops at number 37 and passes over 13 to 16 and 21 to 23, so those table values are
  // never sent from here. What remains is 0 to 12, 17 to 20 and 30.
  for (const initialrcstate &s : arcsInitialRCStates) {
    if (s.number == 37) break;
    if ((s.number >= 13 && s.number <= 16) || (s.number >= 21 && s.number <= 23)) continue;
    setcontextstate(s.number, s.value);
  }
  if (gRS.format == TEXTURE_ARGB_1555 || gRS.format == TEXTURE_RGB_565)
    setcontextstate(cif::st_drawformat, static_cast<uint32_t>(gRS.format));
  // A depth buffer asked for on a board without the capability is left out, and the mode still
  // succeeds.
  if (depth != 0 && (gRS.info.caps1 & caps1depth) != 0) {
    dd::surfacedesc z{};
    z.caps = dd::sc_zbuffer | dd::sc_videomemory;
    z.width = width;
    z.height = height;
    z.format.bits = 16;
    if (dd::createsurface(gRS.ddraw, z, &gRS.surfaces[3]) != dd::ok) return 0;
    if (dd::addattached(gRS.surfaces[1], gRS.surfaces[3]) != dd::ok) return 0;
    // 0xFFFF is the largest 16-bit depth, the same value RAGE_clearwindow fills with.
    dd::blit(gRS.surfaces[3], nullptr, nullptr, nullptr, dd::blt_colourfill, 0xFFFF);
    gRS.selected = 3;
    void *pixels = nullptr;
    int32_t pitch = 0;
    // The lock is taken just to learn where the surface's memory lies; the board is then given
    // that address. It goes straight to ati because setcontextstate takes a 32-bit value, too
    // narrow for a pointer on a 64-bit build.
    if (!DDLock(gRS.surfaces[3], &pixels, &pitch) || !DDUnlock(gRS.surfaces[3])) return 0;
    if (ati.ContextSetState(gRS.context, cif::st_depthaddress, &pixels) != 0) return 0;
    if (setcontextstate(cif::st_depthpitch, static_cast<uint32_t>(width)) != 0) {
      // The address is withdrawn on failure, so the context does not keep pointing at a depth
      // surface it is not set up to use.
      ati.ContextSetState(gRS.context, cif::st_depthaddress, nullptr);
      return 0;
    }
    if (RAGE_setstate(state_depthbuffer, 1) != 1) {
      ati.ContextSetState(gRS.context, cif::st_depthaddress, nullptr);
      return 0;
    }
  }
  // Moves the selection from the depth surface to the back buffer, gives the context its address
  // and starts rendering.
  RAGE_window(2);
  return 1;
}

// Runs on the window thread. The second argument packs both counts: 2 buffers with depth 1 arrive
// as 258, and 258 & 255 is 2 while 258 >> 8 is 1. The status is stored before the answer is given,
// because the answer lets the waiting caller go on to read it. The message result is 0 for success
// and 1 for failure.
int32_t RAGE_setvideomodecallback(void *, void *, uint32_t, uintptr_t first, intptr_t second, intptr_t *result) {
  if (!modframe::requested(ragesignal)) return 1;
  ragestatus = RAGE_setvm(static_cast<int32_t>(first), static_cast<int32_t>(second & 255),
                          static_cast<int32_t>(second >> 8));
  if (result != nullptr) *result = ragestatus == 0 ? 1 : 0;
  modframe::answer(ragesignal);
  return 1;
}

// The surface's rows between the caller's buffer and the selected surface,
// the rectangle clipped to the surface.
int32_t copyrect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *buffer, bool reading) {
  dd::surface *s = gRS.surfaces[static_cast<size_t>(gRS.selected)];
  RAGE_endrender();
  void *pixels = nullptr;
  int32_t pitch = 0;
  if (s == nullptr || !DDLock(s, &pixels, &pitch)) {
    RAGE_beginrender();
    return 0;
  }
  dd::surfacedesc d{};
  dd::describe(s, &d);
  // The depth surface has 16 bits a pixel whatever the mode's own depth is.
  int32_t bytes = gRS.selected == 3 ? 2 : std::max(gRS.bytes, 1);
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  int32_t x1 = std::min(x + std::max(w, 0), d.width), y1 = std::min(y + std::max(h, 0), d.height);
  for (int32_t row = y0; row < y1 && x0 < x1; row++) {
    uint8_t *surfacerow = static_cast<uint8_t *>(pixels) + static_cast<size_t>(row) * static_cast<size_t>(pitch) +
                          static_cast<size_t>(x0) * static_cast<size_t>(bytes);
    // Clipped pixels are skipped in the buffer as well. With x = -2 and w = 10, x0 is 0 and x1 is
    // 8, so each row starts 2 pixels into the buffer and 8 pixels are copied.
    uint8_t *bufferrow = buffer + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) *
                                      static_cast<size_t>(bytes);
    size_t n = static_cast<size_t>(x1 - x0) * static_cast<size_t>(bytes);
    if (reading) std::memcpy(bufferrow, surfacerow, n);
    else std::memcpy(surfacerow, bufferrow, n);
  }
  bool unlocked = DDUnlock(s);
  RAGE_beginrender();
  return unlocked ? 1 : 0;
}

}  // namespace

std::array<drivermode, ragemodecount> ragedisplaymodes = initialmodes();

// ---- the library ------------------------------------------------------------------------------

int32_t ATI3DCIF_Init() {
  if (library == nullptr) {
    plat::module *m = plat::openmodule("ati3dcif");
    if (m == nullptr) return 1;
    cifcalls bound{};
    bool complete = true;
// The symbol found is a variable that holds the function's address, not the function itself, hence
// the extra dereference.
#define RAGE_BIND(name)                                                                                    \
  {                                                                                                        \
    auto *slot = static_cast<decltype(bound.name) *>(plat::findentry(m, "ATI3DCIF_" #name "_lib"));        \
    bound.name = slot != nullptr ? *slot : nullptr;                                                        \
    complete = complete && bound.name != nullptr;                                                          \
  }
    RAGE_CIFCALLS(RAGE_BIND)
#undef RAGE_BIND
    if (!complete) {
      // One missing entry rejects the whole library. As ati is assigned after this test, it never
      // holds a partly filled table.
      plat::closemodule(m);
      return 1;
    }
    ati = bound;
    library = m;
  }
  int32_t r = ati.Init();
  if (r != 0) {
    plat::closemodule(library);
    library = nullptr;
    ati = cifcalls{};
  }
  return r;
}

int32_t ATI3DCIF_Term() {
  if (library == nullptr) return 1;
  int32_t r = ati.Term();
  plat::closemodule(library);
  library = nullptr;
  ati = cifcalls{};
  return r;
}

// ---- rendering and locks ------------------------------------------------------------------------

void RAGE_beginrender() {
  if (gRS.rendering != 0 || gRS.context == 0 || library == nullptr) return;
  ati.RenderBegin(gRS.context);
  gRS.rendering = 1;
}

// The flag is cleared even when the library is gone, so that a later context can start rendering.
void RAGE_endrender() {
  if (gRS.rendering == 0) return;
  if (library != nullptr) ati.RenderEnd();
  gRS.rendering = 0;
}

// Returns 0 on success and 1 without a context. The board reads the value through a pointer, and
// for the three states that take an address or a handle it is widened first, so that a full
// pointer's width can be read.
int32_t setcontextstate(uint32_t number, uint32_t value) {
  if (library == nullptr || gRS.context == 0) return 1;
  if (number == cif::st_drawaddress || number == cif::st_depthaddress || number == cif::st_texture) {
    uintptr_t pointer = value;
    return ati.ContextSetState(gRS.context, number, &pointer);
  }
  return ati.ContextSetState(gRS.context, number, &value);
}

// Makes up to five attempts. A lost surface is restored and tried again, and other errors are
// simply retried; a failed restore ends it at once. Restoring brings back the memory but not the
// picture in it.
bool DDLock(dd::surface *s, void **pixels, int32_t *pitch) {
  for (int32_t attempt = 0; attempt < 5; attempt++) {
    dd::result r = dd::lock(s, pixels, pitch);
    if (r == dd::ok) return true;
    if (r == dd::err_surfacelost && dd::restore(s) != dd::ok) return false;
  }
  return false;
}

bool DDUnlock(dd::surface *s) {
  for (int32_t attempt = 0; attempt < 5; attempt++) {
    dd::result r = dd::unlock(s);
    if (r == dd::ok) return true;
    // A surface that is not locked will not become so by trying again.
    if (r == dd::err_notlocked) return false;
    if (r == dd::err_surfacelost && dd::restore(s) != dd::ok) return false;
  }
  return false;
}

// ---- detection ------------------------------------------------------------------------------------

driverabout *RAGE_about() {
  rageabout = driverabout{};
  rageabout.cardid = MORVEL_CARD_RAGE;
  rageabout.size = MORVEL_ABOUTSIZE;
  rageabout.version = MORVEL_VERSION;
  rageabout.flags = 0x0E;
  rageabout.texminwidth = 1;
  rageabout.texmaxwidth = 1024;
  rageabout.texwidthstep = 1;
  rageabout.texminheight = 1;
  rageabout.texmaxheight = 1024;
  rageabout.texheightstep = 1;
  rageabout.driverflag = 1;
  rageabout.texturemaxformat = 10;
  rageabout.textureformats = ragetexturetypes.data();
  rageabout.palettemaxformat = 8;
  rageabout.paletteformats = ragecluttypes.data();
  rageabout.modecount = reportedmodes;
  rageabout.modes = ragedisplaymodes.data();
  std::snprintf(rageabout.cardname, sizeof rageabout.cardname, "%s", "ATI Rage");
  rageabout.cardkind = 3;
  five6five(reportedmodes);
  // With a mode open, gRS.info is already filled and the library must stay bound. Otherwise the
  // library is started briefly to read the board's record and then ended again.
  if (gRS.initialised == 0 && ATI3DCIF_Init() == 0) {
    gRS.info = cif::boardinfo{};
    gRS.info.size = sizeof gRS.info;
    if (ati.GetInfo(&gRS.info) == 0) {
      if ((gRS.info.caps1 & caps1format1) == 0) ragetexturetypes[1] = 0;
      if ((gRS.info.caps1 & caps1format2) == 0) ragetexturetypes[2] = 0;
      if ((gRS.info.caps2 & caps2clamp) == 0) ragecluttypes[8] = 0;
    } else {
      gRS.info.totalmemory = 0;
    }
    ATI3DCIF_Term();
  }
  if ((gRS.info.caps2 & caps2clamp) == 0) rageabout.cardkind = 2;
  uint32_t total = gRS.info.totalmemory;
  // Mode 49 lies outside this loop and keeps what initialmodes gave it.
  for (int32_t i = 1; i <= 48; i++) {
    drivermode &m = ragedisplaymodes[static_cast<size_t>(i)];
    if (m.width == 1280 || m.width == 1600) {
      m.buffers = 1;
      m.depthbuffers = 0;
      continue;
    }
    auto size = static_cast<uint32_t>(m.width * m.height * (m.bitsperpixel / 8));
    // Counts how many whole frames fit in the board's memory. With 4,194,304 bytes, 1024x768 in 16
    // bits needs 1,572,864, so 2 fit: 2 buffers and 1 depth buffer. 640x480 in 16 bits fits 6
    // times, and both counts are held at 3.
    auto fit = static_cast<int32_t>(total / size);
    m.buffers = fit > 3 ? 3 : fit;
    m.depthbuffers = fit > 3 ? 3 : fit - 1;
  }
  rageabout.texturememory = static_cast<int32_t>(total);
  rageabout.capabilities = boAGP != 0 ? 0x8002 : 2;
  return &rageabout;
}

// Gives a score for choosing among drivers. RAGE_IS in the environment replaces the test outright,
// and text that is not a number counts as 0. Otherwise a missing library or an unreadable record
// scores 0, and each of the seven capabilities lacking costs 5: a board without fog and dithering
// scores 90.
int32_t RAGE_is() {
  char value[32];
  if (plat::getenvironment("RAGE_IS", value, sizeof value)) return static_cast<int32_t>(std::strtol(value, nullptr, 10));
  bool running = gRS.initialised != 0;
  if (!running && ATI3DCIF_Init() != 0) return 0;
  int32_t score = 100;
  cif::boardinfo info{};
  info.size = sizeof info;
  if (ati.GetInfo(&info) != 0) {
    score = 0;
  } else {
    for (uint32_t bit : {caps1fog, 0x02u, caps1depth, caps1format1, caps1format2, caps1dither})
      if ((info.caps1 & bit) == 0) score -= 5;
    if ((info.caps2 & caps2clamp) == 0) score -= 5;
  }
  // Ends the library just when this call started it; an open mode still needs it.
  if (!running) ATI3DCIF_Term();
  return std::max(score, 0);
}

int32_t RAGE_init() {
  // A mode still open is closed before its state is forgotten.
  if (gRS.initialised != 0 || gRS.ddraw != nullptr) RAGE_closewindow();
  RAGE_cleartextures();
  gRS = ragestate{};
  gRS.chromakey = 0;
  boAGP = 0;
  gRS.cullmode = 1;
  // RAGE_setvideomode takes the window-thread path once this handshake has its signal.
  modframe::openhandshake(ragesignal);
  return 1;
}

int32_t RAGE_selectdisplay(int32_t card) { return card == 0 ? 1 : 0; }

// ---- modes -----------------------------------------------------------------------------------------

int32_t RAGE_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  if (ragehost.getmainhwnd != nullptr) ragewinhandle = ragehost.getmainhwnd();
  if (ragehost.setwinmessagehandler != nullptr && ragewinhandle != nullptr && ragesignal.signal != nullptr) {
    modframe::registerhandler(ragehost, MORVEL_MSG_SETMODE, RAGE_setvideomodecallback);
    // Cleared beforehand, so an old success cannot be taken for this switch's result.
    ragestatus = 0;
    // A switch that failed on the window thread is reported as failed.
    if (!modframe::request(ragesignal, ragewinhandle, MORVEL_MSG_SETMODE, static_cast<uintptr_t>(mode),
                           buffers + 256 * depth))
      return 0;
    return ragestatus != 0 ? 1 : 0;
  }
  if (ragewinhandle != nullptr) plat::setforeground(static_cast<plat::window *>(ragewinhandle));
  return RAGE_setvm(mode, buffers, depth);
}

int32_t RAGE_restore() {
  RAGE_endrender();
  RAGE_closewindow();
  if (ragehost.setwinmessagehandler != nullptr) ragehost.setwinmessagehandler(MORVEL_MSG_SETMODE, nullptr);
  // Until the host supplies a handler again through state 19 or 27, later switches run on the
  // calling thread.
  ragehost.setwinmessagehandler = nullptr;
  modframe::closehandshake(ragesignal);
  return 1;
}

// ---- the frame buffer ---------------------------------------------------------------------------------

int32_t RAGE_window(int32_t buffer) {
  RAGE_endrender();
  if (buffer == 3) {
    gRS.selected = 3;
    RAGE_beginrender();
    return 1;
  }
  if (buffer != 1 && buffer != 2) {
    RAGE_beginrender();
    return 0;
  }
  gRS.selected = buffer - 1;
  dd::surface *s = gRS.surfaces[static_cast<size_t>(gRS.selected)];
  void *pixels = nullptr;
  int32_t pitch = 0;
  bool known = s != nullptr && DDLock(s, &pixels, &pitch) && DDUnlock(s);
  RAGE_beginrender();
  if (!known || library == nullptr || gRS.context == 0) return 0;
  if (ati.ContextSetState(gRS.context, cif::st_drawaddress, &pixels) != 0) return 0;
  // The pitch goes to the board halved: 1,280 bytes become 640.
  if (setcontextstate(cif::st_drawpitch, static_cast<uint32_t>(pitch / 2)) != 0) return 0;
  return 1;
}

// The rectangle is remembered even without a context, as RAGE_clearwindow uses it too. A call with
// 10, 20, 110, 220 stores the scissor as 20, 10, 220, 110. The next mode switch sets both back to
// the full screen.
int32_t RAGE_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if ((gRS.info.caps1 & caps1scissor) == 0) return 0;
  gRS.clip = {x0, y0, x1, y1};
  gRS.scissor = {y0, x0, y1, x1};
  if (library != nullptr && gRS.context != 0) ati.ContextSetState(gRS.context, cif::st_scissor, gRS.scissor.data());
  return 1;
}

int32_t RAGE_clearwindow() {
  RAGE_endrender();
  if (gRS.surfaces[3] != nullptr) dd::blit(gRS.surfaces[3], nullptr, nullptr, nullptr, dd::blt_colourfill, 0xFFFF);
  dd::surface *s = gRS.surfaces[static_cast<size_t>(gRS.selected)];
  if (s != nullptr) {
    dd::rect r{gRS.clip[0], gRS.clip[1], gRS.clip[2], gRS.clip[3]};
    dd::blit(s, &r, nullptr, nullptr, dd::blt_colourfill, gRS.clearcolour);
  }
  RAGE_beginrender();
  return 1;
}

int32_t RAGE_flushwindow() { return 1; }
int32_t RAGE_idle() { return 1; }

int32_t RAGE_pageflip() {
  RAGE_endrender();
  if (gboWindowed == 0) {
    if (gRS.surfaces[0] != nullptr) dd::flip(gRS.surfaces[0]);
  } else if (gRS.surfaces[0] != nullptr && gRS.surfaces[1] != nullptr) {
    auto *w = static_cast<plat::window *>(ragewinhandle);
    plat::rect client{};
    int x = 0, y = 0;
    if (w != nullptr && plat::getclientrect(w, &client) && plat::clienttoscreen(w, &x, &y)) {
      // The client rectangle is moved to screen coordinates, where the primary surface lives. A
      // 640x480 client area at 100, 50 becomes 100, 50, 740, 530. The source is the whole mode, so
      // a window of another size gets a stretched picture.
      dd::rect destination{client.left + x, client.top + y, client.right + x, client.bottom + y};
      dd::rect source{0, 0, gRS.width, gRS.height};
      // A blit that keeps failing (a lost surface) gives up.
      for (int32_t attempt = 0; attempt < 100; attempt++)
        if (dd::blit(gRS.surfaces[0], &destination, gRS.surfaces[1], &source, 0, 0) == dd::ok) break;
    }
  }
  RAGE_beginrender();
  return 1;
}

int32_t RAGE_sync(int32_t what) {
  if (what != 2) return 0;
  RAGE_endrender();
  if (gRS.ddraw != nullptr) dd::waitverticalblank(gRS.ddraw, false);
  RAGE_beginrender();
  return 0;
}

// On success rendering stays ended and the host's lock is held until RAGE_unlockwindow, which also
// deletes the record. On failure rendering is started again and null is returned.
lockrecord *RAGE_lockwindow() {
  RAGE_endrender();
  auto *record = new (std::nothrow) lockrecord{};
  dd::surface *s = gRS.surfaces[static_cast<size_t>(gRS.selected)];
  if (record == nullptr) {
    RAGE_beginrender();
    return nullptr;
  }
  if (s == nullptr || !DDLock(s, &record->pixels, &record->pitch)) {
    delete record;
    RAGE_beginrender();
    return nullptr;
  }
  record->format = gRS.format;
  record->width = gRS.width;
  record->height = gRS.height;
  displaylock(1);
  return record;
}

// Unlocks whatever surface is selected now, so the selection must not change while a lock is held.
// If the unlock fails, the record and the host's lock both remain, and the call can be made again.
int32_t RAGE_unlockwindow(lockrecord *record) {
  if (record == nullptr) {
    RAGE_beginrender();
    return 1;
  }
  dd::surface *s = gRS.surfaces[static_cast<size_t>(gRS.selected)];
  if (s == nullptr || !DDUnlock(s)) return 0;
  delete record;
  displaylock(0);
  RAGE_beginrender();
  return 1;
}

int32_t RAGE_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer) {
  return copyrect(x, y, w, h, static_cast<uint8_t *>(buffer), true);
}

int32_t RAGE_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer) {
  // The const is cast away for the shared helper, which just reads the buffer when writing to the
  // surface.
  return copyrect(x, y, w, h, static_cast<uint8_t *>(const_cast<void *>(buffer)), false);
}

// ---- the state at load, for tests -------------------------------------------------------------------------

namespace {

void RAGE_resetmodule() {
  // Comes first because it needs the host's handler entry to remove the callback, and that entry
  // is cleared below.
  RAGE_restore();
  RAGE_treset();
  RAGE_cleartextures();
  if (library != nullptr) plat::closemodule(library);
  library = nullptr;
  ati = cifcalls{};
  gRS = ragestate{};
  gboWindowed = 0;
  ragewinhandle = nullptr;
  boAGP = 0;
  ragehost = hostservices{};
  ragestatus = 0;
  rageabout = driverabout{};
  ragedisplaymodes = initialmodes();
  ragetexturetypes = {0, 2, 1, 1, 1, 0, 1, 1, 0, 0, 1, -1};
  ragecluttypes = {0, 0, 0, 2, 5, 0, 0, 0, 1, -1};
  // Goes together with RAGE_resetdraw, which sets the remembered primitive type to the same 1.
  arcsInitialRCStates[2].value = 1;
  RAGE_resetdraw();
}

}  // namespace

MODFRAME_EXPORTS(RAGE)

MODFRAME_API const moduleversion moduleinfo = {0x0409, 1200, "Rage", "1998.08.13.1400", "cindra.dll",
                                               "ATI Rage card, ATI 3D C Interface, renderer Module", "", "",
                                               moduleexportnames, MORVEL_ENTRYCOUNT};
MODFRAME_API void cindrareset() { RAGE_resetmodule(); }
