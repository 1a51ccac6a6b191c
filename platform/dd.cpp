// The display service: objects, modes, surfaces, palettes and clippers kept in
// memory of the process under one lock.  A surface's lock is its own atomic
// flag, so that locking and unlocking a page costs no more than the flag;
// flips and blits claim the same flag while they touch a page's memory.  The
// back end receives the primary's front pixels after every flip, blit onto it
// or unlock of it.
#include "plat/dd.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "backend.h"
#include "plat/ui.h"

namespace plat::dd {

// Surfaces point at a palette without counting a reference, so releasepalette has to clear those
// pointers itself before the memory goes. The entries are read when a page is presented.
struct palette {
  object *owner;
  uint32_t refs;
  colour entries[256];
};

struct clipper {
  object *owner;
  uint32_t refs;
  uint32_t windowid;
};

// A surface belongs to the object that made it and stands in that object's list until freed. Each
// page of a flip chain is a surface of its own, linked to the others by back, third and front.
struct surface {
  object *owner;
  uint32_t refs;
  uint32_t caps;
  int32_t width, height, pitch;
  pixelformat format;
  std::unique_ptr<uint8_t[]> store;  // a flip chain's two swap at every flip; freed only with the chain
  // Fixed at creation as pitch times height. The same figure is charged to the owner's videoused
  // and given back on freeing, so changing it in between would upset that count.
  size_t bytes;
  bool video;
  // Set for an object's surfaces when its mode is set or dropped, or by loseall. It stays set
  // until restore clears it, and meanwhile lock, flip and blit answer err_surfacelost.
  std::atomic<bool> lost{false};
  std::atomic<bool> locked{false};  // locked, or claimed by a flip or blit
  bool haskey;
  uint32_t key;
  palette *pal;
  clipper *clip;
  surface *back;   // the attached back buffer of a flip chain
  surface *front;  // for a back buffer: its primary
  surface *third;  // of a primary: the second back buffer of a 3D device's chain
  surface *depth;  // an attached depth buffer (a reference held)
  uint8_t *external;  // the caller's memory the pixels lie in, or null
};

namespace {
// Caller-supplied memory takes precedence over the surface's own store, which stays allocated
// underneath. Code that needs the visible pixels should come through here rather than read store.
uint8_t *pixelsof(const surface *s) { return s->external != nullptr ? s->external : s->store.get(); }
}  // namespace

// An object owns its surfaces, palettes and clippers: freeobject deletes whatever is still listed,
// whatever reference counts they hold.
struct object {
  uint32_t refs;
  uint32_t interfaceid;
  uintptr_t driver;
  bool emulation;
  // Zero until setcooperative succeeds; createsurface refuses to work while it is zero.
  uint32_t coop;
  uint32_t windowid;
  bool hasmode;
  modedesc mode;
  // The sum of bytes over the object's surfaces placed in video memory. makesurface adds to it,
  // while freesurface and freeobject subtract.
  size_t videoused;
  int32_t enumpasses;
  std::vector<surface *> surfaces;
  std::vector<palette *> palettes;
  std::vector<clipper *> clippers;
};

namespace {

std::recursive_mutex ddlock;
// The objects created and not yet freed. release looks a pointer up here before touching it, so a
// second release of a freed object returns 0 instead of reading its memory.
std::set<object *> liveset;
hardware hw = defaulthardware();
faults switches;
// The simulated beam position. It moves by one for each scanline call, not with time, so a caller
// that polls sees it advance.
uint32_t scancounter = 0;

modedesc makemode(int32_t w, int32_t h, pixelformat f, int32_t refresh, bool modex = false) {
  modedesc m{};
  m.has = md_refresh;
  m.width = w;
  m.height = h;
  m.refresh = refresh;
  m.format = f;
  m.modex = modex;
  return m;
}

int32_t bytesper(const pixelformat &f) { return static_cast<int32_t>((f.bits + 7) / 8); }
// Bytes of a row of w pixels (4-bit textures pack two a byte), rounded to 4.
int32_t rowbytes(int32_t w, const pixelformat &f) {
  // Bits are rounded up to bytes, then bytes to a multiple of 4. Ten pixels of 24 bits take 30
  // bytes, and (30 + 3) & ~3 gives 32; five pixels of 4 bits take 3 bytes, padded to 4. The
  // product is formed in 64 bits so that a wide row cannot overflow it.
  return static_cast<int32_t>((static_cast<int64_t>(w) * f.bits + 7) / 8 + 3) & ~3;
}

// The mode in force for an object: the one set, else the desktop's.
// The desktop takes the size of the screen the windows are placed on.
modedesc modeof(const object *o) {
  // A mode that was set wins outright; the screen size matters only to the desktop mode. Callers
  // get a copy, so a reference bound to the result stays good for their whole scope.
  if (o->hasmode) return o->mode;
  modedesc m = hw.desktop;
  int w = 0, h = 0;
  plat::screensize(&w, &h);
  // If no screen size is reported, the desktop mode of the hardware description stands unchanged.
  if (w > 0 && h > 0) {
    m.width = w;
    m.height = h;
  }
  return m;
}

// Declared ahead because freesurface and releaselocked call each other: freeing a surface drops
// its hold on a depth buffer, which may in turn be freed.
uint32_t releaselocked(surface *s);

// Needs ddlock held by the caller. It frees one surface and takes it off the owner's list, but
// leaves the rest of a flip chain to releaselocked.
void freesurface(surface *s) {
  object *o = s->owner;
  if (s->depth != nullptr) {
    surface *z = s->depth;
    // The link is cleared before the reference is dropped, so the surface no longer points at a
    // depth buffer that may be gone. The recursion ends there, since addattached refuses to give a
    // depth buffer one of its own.
    s->depth = nullptr;
    releaselocked(z);
  }
  if (s->video) o->videoused -= s->bytes;
  o->surfaces.erase(std::remove(o->surfaces.begin(), o->surfaces.end(), s), o->surfaces.end());
  delete s;
}

// Deletes the surfaces directly instead of through releaselocked: chain partners and depth buffers
// stand in the same list, so following the links as well would delete them twice.
void freeobject(object *o) {
  for (surface *s : o->surfaces) {
    if (s->video) o->videoused -= s->bytes;
    delete s;
  }
  for (palette *p : o->palettes) delete p;
  for (clipper *c : o->clippers) delete c;
  liveset.erase(o);
  delete o;
}

// The frame handed to the back end: kept between presents (under the lock),
// so that its store is reused.
frame presented;

// Copies the page and its palette into the shared frame and hands that to the back end. Callers
// hold ddlock, which guards the frame, and keep the page's locked flag so that another lock cannot
// change it during the copy.
void present(const surface *s) {
  frame &f = presented;
  f.width = s->width;
  f.height = s->height;
  f.bits = static_cast<int32_t>(s->format.bits);
  f.pitch = s->pitch;
  f.format = s->format;
  f.fullscreen = (s->owner->coop & coop_fullscreen) != 0;
  f.windowid = s->owner->windowid;
  // Resizing a vector to a smaller or equal size keeps its memory, so presenting pages of one size
  // allocates only the first time.
  f.pixels.resize(s->bytes);
  if (s->external == nullptr) {
    std::memcpy(f.pixels.data(), s->store.get(), s->bytes);
  } else {
    for (int32_t y = 0; y < s->height; ++y)
      std::memcpy(f.pixels.data() + static_cast<size_t>(y) * s->pitch, s->external + static_cast<size_t>(y) * s->pitch,
                  static_cast<size_t>(s->pitch));
  }
  for (int i = 0; i < 256; ++i) {
    // Palette entries are packed as 0xRRGGBB: red 255, green 128, blue 0 becomes 0xFF8000. Without
    // a palette the table is filled with the default colour.
    const colour c = s->pal != nullptr ? s->pal->entries[i] : colour{};
    f.palette[i] = (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
  }
  if (backendtable().present != nullptr) backendtable().present(f);
}

// True for the surface whose pixels are shown. The back buffers fail the test twice over, having
// no sc_primary and a front pointer set.
bool isprimaryfront(const surface *s) { return (s->caps & sc_primary) != 0 && s->front == nullptr; }

// Holds the lock flags of the surfaces a flip or blit works on, or none when
// one of them is locked.
class claim {
 public:
  // Tries each flag once and does not wait. That matters because unlock takes ddlock while its
  // page flag is still set: waiting here for the flag with ddlock held would leave both threads
  // stuck.
  claim(surface *a, surface *b) {
    if (a->locked.exchange(true, std::memory_order_acquire)) return;
    // When both arguments are the same surface, its flag was already taken by the line before; a
    // second exchange would find it set and wrongly report it locked.
    if (b != nullptr && b != a && b->locked.exchange(true, std::memory_order_acquire)) {
      // The first flag is given back when the second cannot be had, so a failed claim leaves
      // nothing held.
      a->locked.store(false, std::memory_order_release);
      return;
    }
    first = a;
    second = b != a ? b : nullptr;
  }
  // Runs on every way out of the scope, so flip and blit may return an error after claiming
  // without unlocking by hand.
  ~claim() {
    if (second != nullptr) second->locked.store(false, std::memory_order_release);
    if (first != nullptr) first->locked.store(false, std::memory_order_release);
  }
  claim(const claim &) = delete;
  claim &operator=(const claim &) = delete;
  bool held() const { return first != nullptr; }

 private:
  surface *first = nullptr, *second = nullptr;
};

// A null rectangle means the whole surface. Others are checked, not clipped: one that reaches past
// an edge, is empty or is inverted is refused, and out is then left untouched.
bool validrect(const surface *s, const rect *r, rect *out) {
  if (r == nullptr) {
    *out = rect{0, 0, s->width, s->height};
    return true;
  }
  if (r->left < 0 || r->top < 0 || r->right > s->width || r->bottom > s->height || r->left >= r->right ||
      r->top >= r->bottom)
    return false;
  *out = *r;
  return true;
}

// Reads n bytes lowest first, the order writepixel uses. The bytes 00 80 FF give 0xFF8000,
// whatever the byte order of the machine.
uint32_t readpixel(const uint8_t *p, int32_t n) {
  uint32_t v = 0;
  for (int32_t i = 0; i < n; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}
void writepixel(uint8_t *p, int32_t n, uint32_t v) {
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The table is indexed by the numeric value of the result, so its order must follow the
// enumeration. A value beyond the end gives UNKNOWN.
const char *resultname(result r) {
  static const char *const names[] = {"OK", "GENERIC", "INVALIDPARAMS", "INVALIDOBJECT", "NODRIVER", "NOINTERFACE",
                                      "NOCOOPERATIVE", "NOEXCLUSIVE", "NOMODE", "OUTOFVIDEOMEMORY", "OUTOFMEMORY",
                                      "SURFACELOST", "LOCKED", "NOTLOCKED", "INVALIDRECT", "NOPALETTE", "NOFLIP",
                                      "NOCOLOURKEY", "UNSUPPORTED", "BUSY"};
  const auto i = static_cast<size_t>(r);
  return i < sizeof names / sizeof names[0] ? names[i] : "UNKNOWN";
}

pixelformat format8() { return {8, 0, 0, 0, 0}; }
pixelformat format565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
pixelformat format555() { return {16, 0x7C00, 0x03E0, 0x001F, 0}; }
pixelformat format24() { return {24, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }
pixelformat format32() { return {32, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }

// Builds the hardware that reset returns to: one 320x240 mode flagged modex, then three sizes in
// each of four formats, 13 modes in all, with 8 MB of video memory.
hardware defaulthardware() {
  hardware h{};
  h.hal.flags = cap_blt | cap_bltcolourfill | cap_bltstretch | cap_canbltsysmem | cap_vbi | cap_palette;
  h.hal.surfacecaps = sc_primary | sc_backbuffer | sc_offscreen | sc_videomemory | sc_flip | sc_complex;
  h.hal.videototal = h.hal.videofree = 8u << 20;
  h.hel.flags = cap_blt | cap_bltcolourfill | cap_bltstretch | cap_palette;
  h.hel.surfacecaps = sc_primary | sc_backbuffer | sc_offscreen | sc_systemmemory | sc_flip | sc_complex;
  const int32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  const pixelformat formats[] = {format8(), format565(), format24(), format32()};
  h.modes.push_back(makemode(320, 240, format8(), 60, true));
  for (const pixelformat &f : formats)
    for (const auto &s : sizes) h.modes.push_back(makemode(s[0], s[1], f, 60));
  h.desktop = makemode(1024, 768, format32(), 60);
  h.memory = videomemory{h.hal.videototal, h.hal.videototal, 0};
  return h;
}

// Replaces the description for objects that already exist too, since they read hw at each call. A
// mode already set is a copy in the object and does not change.
void sethardware(const hardware &h) {
  std::lock_guard g(ddlock);
  hw = h;
}

// Hands out the live switches themselves, so a caller's change takes effect at the next call that
// tests them. No lock is taken here.
faults &faultswitches() { return switches; }

object *create(uintptr_t driver, result *why) {
  std::lock_guard g(ddlock);
  result r = ok;
  // Emulation has a fault switch of its own; all other driver ids share the default one.
  if (driver == driveremulation ? switches.createemulation : switches.createdefault) r = err_nodriver;
  bool listed = false;
  for (const card &c : hw.cards) listed = listed || c.id == driver;
  // An id must be one of the fixed ones, with the second driver only if the hardware has it, or
  // that of a listed card. This check comes last, so an unknown id gives err_invalidparams even
  // when a fault switch is on.
  if (driver != driverdefault && driver != driveremulation && !(driver == driversecond && hw.seconddriver) && !listed)
    r = err_invalidparams;
  if (why != nullptr) *why = r;
  if (r != ok) return nullptr;
  auto *o = new object{};
  o->refs = 1;
  o->interfaceid = interfacebase;
  o->driver = driver;
  o->emulation = driver == driveremulation;
  liveset.insert(o);
  return o;
}

uint32_t interfaceof(const object *o) { return o != nullptr ? o->interfaceid : 0; }

// Hands back the same object with one more reference, so each successful query needs its own
// release. On a refused interface out is null and the count is unchanged.
result query(object *o, uint32_t interfaceid, object **out) {
  std::lock_guard g(ddlock);
  if (o == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  if ((interfaceid != interfacebase && interfaceid != interfacedisplay2) ||
      (interfaceid == interfacedisplay2 && switches.query))
    return err_nointerface;
  // One object answers both interfaces; the id is the one last asked for.
  o->interfaceid = interfaceid;
  ++o->refs;
  *out = o;
  return ok;
}

uint32_t addref(object *o) {
  std::lock_guard g(ddlock);
  return o != nullptr ? ++o->refs : 0;
}

uint32_t release(object *o) {
  std::lock_guard g(ddlock);
  if (o == nullptr || liveset.count(o) == 0) return 0;
  if (--o->refs != 0) return o->refs;
  freeobject(o);
  return 0;
}

// Counts objects only; surfaces, palettes and clippers still held do not show here.
int32_t liveobjects() {
  std::lock_guard g(ddlock);
  return static_cast<int32_t>(liveset.size());
}

// Calls back for the primary driver first, with a null id, then the second driver if there is one,
// then the cards. The routine stops the listing by returning false.
void enumdrivers(driverroutine routine, void *context) {
  if (routine == nullptr) return;
  if (!routine(nullptr, "Primary Display Driver", "display", context)) return;
  if (hw.seconddriver && !routine(&driversecond, "Second Display Card", "display2", context)) return;
  // The copy keeps the ids and names given to the routine in place even if it calls sethardware,
  // which would replace the original list.
  const std::vector<card> cards = hw.cards;
  for (const card &c : cards)
    if (!routine(&c.id, c.description.c_str(), c.name.c_str(), context)) return;
}

// Either output may be null. For an emulated object the hardware caps are all zero, and so is the
// free video memory.
result getcaps(object *o, caps *hardwarecaps, caps *emulationcaps) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return err_invalidobject;
  if (switches.getcaps) return err_generic;
  caps hal = o->emulation ? caps{} : hw.hal;
  // The free figure belongs to this object: the total less what its own surfaces use. With 8388608
  // bytes in total and one 640x480 page of 16 bits, which takes 614400, it reports 7774208. The
  // comparison keeps the subtraction from going below zero.
  hal.videofree = hal.videototal > o->videoused ? static_cast<uint32_t>(hal.videototal - o->videoused) : 0;
  if (hardwarecaps != nullptr) *hardwarecaps = hal;
  if (emulationcaps != nullptr) *emulationcaps = hw.hel;
  return ok;
}

result getvideomemory(object *o, uint32_t caps, uint32_t *total, uint32_t *free) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return err_invalidobject;
  if ((caps & (sc_videomemory | sc_nonlocalvidmem)) == 0) return err_invalidparams;
  // The pool asked for is also a bit of the videomemory fault mask, so pools can fail separately.
  // Nonlocal memory takes precedence over texture, and local memory is what remains.
  uint32_t kind = (caps & sc_nonlocalvidmem) != 0 ? 4u : ((caps & sc_texture) != 0 ? 2u : 1u);
  if ((switches.videomemory & kind) != 0 || o->emulation) return err_generic;
  uint32_t all = kind == 4 ? hw.memory.nonlocaltexture : (kind == 2 ? hw.memory.localtexture : hw.memory.local);
  uint32_t left = all;
  // Surface use is charged to both local figures; the nonlocal one is reported as wholly free.
  if (kind != 4) left = all > o->videoused ? static_cast<uint32_t>(all - o->videoused) : 0;
  if (total != nullptr) *total = all;
  if (free != nullptr) *free = left;
  return ok;
}

result setcooperative(object *o, uint32_t windowid, uint32_t flags) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return err_invalidobject;
  const bool exclusive = (flags & coop_exclusive) != 0, full = (flags & coop_fullscreen) != 0;
  // Two combinations pass: normal without exclusive or fullscreen, or exclusive and fullscreen
  // together without normal. On a refusal the earlier level stays in force.
  if (exclusive != full || (exclusive && (flags & coop_normal) != 0) || (!exclusive && (flags & coop_normal) == 0))
    return err_invalidparams;
  if (switches.cooperative) return err_generic;
  o->coop = flags;
  o->windowid = windowid;
  return ok;
}

// The list is copied under the lock and the routine called outside it, so the routine may call
// back into the service or change the hardware without disturbing the loop.
result enummodes(object *o, bool refreshrates, moderoutine routine, void *context) {
  if (o == nullptr || routine == nullptr) return err_invalidparams;
  std::vector<modedesc> list;
  {
    std::lock_guard g(ddlock);
    if (switches.enummodes) return err_generic;
    list = hw.modes;
    // A lying driver lists more modes every time it is asked after the first.
    if (!hw.extramodes.empty() && o->enumpasses++ > 0) list.insert(list.end(), hw.extramodes.begin(), hw.extramodes.end());
  }
  for (modedesc m : list) {
    if (!refreshrates) {
      m.has &= ~md_refresh;
      m.refresh = 0;
    }
    if (m.modex && (o->coop & coop_allowmodex) == 0) continue;
    if (!routine(m, context)) break;
  }
  return ok;
}

// Chooses the smallest mode of the exact depth that covers the size asked for, so the mode set may
// be larger than requested. With the default hardware, 700x500 at 16 bits gives 800x600. Exclusive
// level must have been set first.
result setmode(object *o, int32_t width, int32_t height, int32_t bits, int32_t refresh) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return err_invalidobject;
  if ((o->coop & coop_exclusive) == 0 || switches.noexclusive) return err_noexclusive;
  if (switches.setmode) return err_generic;
  const modedesc *best = nullptr;
  for (const modedesc &m : hw.modes) {
    if (static_cast<int32_t>(m.format.bits) != bits || m.width < width || m.height < height) continue;
    if (m.modex && (o->coop & coop_allowmodex) == 0) continue;
    // The refresh rate is compared only when the size matches exactly; a larger mode is accepted
    // at whatever rate it has. Zero means no preference.
    if (refresh != 0 && m.width == width && m.height == height && m.refresh != refresh) continue;
    // The strict comparison keeps the first listed of modes with equal area.
    if (best == nullptr || m.width * m.height < best->width * best->height) best = &m;
  }
  if (best == nullptr) return err_nomode;
  o->mode = *best;
  o->hasmode = true;
  // Surfaces must be restored before further use. A primary made for another size or depth cannot
  // be, and has to be made again.
  for (surface *s : o->surfaces) s->lost = true;
  return ok;
}

result getmode(object *o, modedesc *out) {
  std::lock_guard g(ddlock);
  if (o == nullptr || out == nullptr) return err_invalidparams;
  *out = modeof(o);
  return ok;
}

result restoremode(object *o) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return err_invalidobject;
  // Surfaces are lost only if a mode was in force, so a second call in a row changes nothing.
  if (o->hasmode)
    for (surface *s : o->surfaces) s->lost = true;
  o->hasmode = false;
  return ok;
}

namespace {

// Makes one surface with one reference, charges its memory and lists it with the object. Room is
// not checked here; placement must have been asked before. make_unique clears the pixels to zero.
surface *makesurface(object *o, uint32_t caps, int32_t w, int32_t h, const pixelformat &f, bool video) {
  auto *s = new surface{};
  s->owner = o;
  s->refs = 1;
  s->caps = caps | (video ? sc_videomemory : sc_systemmemory);
  s->width = w;
  s->height = h;
  s->format = f;
  s->pitch = rowbytes(w, f);
  s->bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(h);
  s->store = std::make_unique<uint8_t[]>(s->bytes);
  s->video = video;
  if (video) o->videoused += s->bytes;
  o->surfaces.push_back(s);
  return s;
}

// Where a surface of bytes may live: 1 video, 0 system, -1 nowhere.
int placement(const object *o, uint32_t caps, size_t bytes) {
  const bool room = !o->emulation && o->videoused + bytes <= hw.hal.videototal;
  if ((caps & sc_videomemory) != 0) return room ? 1 : -1;
  if ((caps & sc_systemmemory) != 0) return 0;
  return room ? 1 : 0;
}

}  // namespace

// Checks the request, finds room for the whole chain, then makes its pages. Out is null after a
// failure past the first check, and a caller gets one reference, to the primary in the case of a
// chain.
result createsurface(object *o, const surfacedesc &desc, surface **out) {
  std::lock_guard g(ddlock);
  if (o == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  if (o->coop == 0) return err_nocooperative;
  if ((desc.caps & sc_videomemory) != 0 && (desc.caps & sc_systemmemory) != 0) return err_invalidparams;
  // A countdown: set to 2, it makes the next two requests that get this far fail, and the third
  // goes through.
  if (switches.surfacefails > 0) {
    --switches.surfacefails;
    return err_outofmemory;
  }
  const modedesc &m = modeof(o);
  const bool primary = (desc.caps & sc_primary) != 0;
  int32_t w = desc.width, h = desc.height;
  pixelformat f = desc.format.bits != 0 ? desc.format : m.format;
  // A primary takes its size and format from the mode in force, whatever the description says.
  if (primary) {
    for (surface *s : o->surfaces)
      if ((s->caps & sc_primary) != 0 && s->front == nullptr) return err_generic;  // one primary only
    w = m.width;
    h = m.height;
    f = m.format;
  }
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return err_invalidparams;
  if ((desc.caps & sc_zbuffer) != 0) {
    if (primary || desc.format.bits == 0) return err_invalidparams;
    // A depth buffer must name its own depth, since the screen format would mean nothing for it;
    // the colour masks are dropped.
    f = pixelformat{desc.format.bits, 0, 0, 0, 0};
  }
  const bool fourbits = f.bits == 4 && (desc.caps & sc_texture) != 0;
  if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32 && !fourbits) return err_invalidparams;
  const int32_t backs = primary && (desc.caps & sc_flip) != 0 ? desc.backbuffers : 0;
  const int32_t mostbacks = (desc.caps & sc_3ddevice) != 0 ? 2 : 1;
  // A flip chain needs a primary and at least one back buffer: two are allowed for a 3D device,
  // otherwise one. Without sc_flip the back buffer count is ignored.
  if (backs < 0 || backs > mostbacks || ((desc.caps & sc_flip) != 0 && (backs == 0 || !primary))) return err_invalidparams;
  // The chain is placed as one piece, so its pages end up in the same kind of memory. At 640x480
  // with 16 bits and one back buffer that is 1280 * 480 * 2 = 1228800 bytes.
  const size_t bytes = static_cast<size_t>(rowbytes(w, f)) * static_cast<size_t>(h) * (1 + backs);
  const int where = placement(o, desc.caps, bytes);
  if (where < 0) return err_outofvideomemory;
  // Video memory here is the card's own: a surface's caps say only video or system.
  uint32_t caps = desc.caps & ~(sc_videomemory | sc_systemmemory | sc_localvidmem | sc_nonlocalvidmem);
  if (primary && m.modex && (o->coop & coop_allowmodex) != 0) caps |= sc_modex;
  surface *s = makesurface(o, primary && backs != 0 ? caps | sc_frontbuffer : caps, w, h, f, where == 1);
  if (backs != 0) {
    // Back buffers lose sc_primary, so the search for an existing primary and the present after a
    // blit or unlock pass them by.
    surface *b = makesurface(o, (caps & ~(sc_primary | sc_complex)) | sc_backbuffer | sc_flip, w, h, f, where == 1);
    b->front = s;
    s->back = b;
  }
  if (backs == 2) {
    surface *t = makesurface(o, (caps & ~(sc_primary | sc_complex)) | sc_backbuffer | sc_flip, w, h, f, where == 1);
    t->front = s;
    s->third = t;
  }
  *out = s;
  return ok;
}

// Points a surface at the caller's memory, which is not copied or freed here and so must outlive
// its use. Null bits return the surface to its own store and pitch.
result setsurfacememory(surface *s, void *bits, int32_t pitch) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  // flip exchanges stores, but external memory hides the store, so a chain using it would flip
  // without any visible change.
  if (s->back != nullptr || s->front != nullptr) return err_unsupported;
  if (s->locked) return err_locked;
  if (bits == nullptr) {
    s->external = nullptr;
    s->pitch = rowbytes(s->width, s->format);
    return ok;
  }
  // The pitch must hold a full row but need not be a multiple of 4: 640 pixels of 16 bits need at
  // least 1280.
  if (static_cast<int64_t>(pitch) < (static_cast<int64_t>(s->width) * s->format.bits + 7) / 8) return err_invalidparams;
  s->external = static_cast<uint8_t *>(bits);
  s->pitch = pitch;
  return ok;
}

object *ownerof(const surface *s) { return s != nullptr ? s->owner : nullptr; }

// Ties a depth buffer of the same object and size to a surface and takes a reference. The caller
// may then release its own, and the buffer lives until the surface is freed or deleteattached is
// called.
result addattached(surface *s, surface *z) {
  std::lock_guard g(ddlock);
  if (s == nullptr || z == nullptr || s == z) return err_invalidparams;
  if ((z->caps & sc_zbuffer) == 0 || (s->caps & sc_zbuffer) != 0 || z->owner != s->owner) return err_unsupported;
  if (s->depth != nullptr) return err_generic;  // one depth buffer a surface
  if (z->width != s->width || z->height != s->height) return err_invalidparams;
  ++z->refs;
  s->depth = z;
  return ok;
}

result deleteattached(surface *s, surface *z) {
  surface *dropped = nullptr;
  {
    std::lock_guard g(ddlock);
    if (s == nullptr || z == nullptr || s->depth != z) return err_invalidparams;
    s->depth = nullptr;
    dropped = z;
  }
  releasesurface(dropped);
  return ok;
}

// Returns the pointer without adding a reference, so the caller must not release it on this
// account.
palette *getpalette(surface *s) {
  std::lock_guard g(ddlock);
  return s != nullptr ? s->pal : nullptr;
}

result getentries(surface *s, colour *entries256) {
  std::lock_guard g(ddlock);
  if (s == nullptr || entries256 == nullptr) return err_invalidparams;
  if (s->pal == nullptr) return err_nopalette;
  std::memcpy(entries256, s->pal->entries, sizeof s->pal->entries);
  return ok;
}

// Each success adds a reference for the caller to release. A depth buffer is looked for first if
// caps name both kinds.
result getattached(surface *s, uint32_t caps, surface **out) {
  std::lock_guard g(ddlock);
  if (s == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  if ((caps & sc_zbuffer) != 0) {
    if (s->depth == nullptr) return err_nointerface;
    ++s->depth->refs;
    *out = s->depth;
    return ok;
  }
  if ((caps & sc_backbuffer) == 0 || s->back == nullptr) return err_nointerface;
  ++s->back->refs;
  *out = s->back;
  return ok;
}

result describe(surface *s, surfacedesc *out) {
  std::lock_guard g(ddlock);
  if (s == nullptr || out == nullptr) return err_invalidparams;
  *out = surfacedesc{s->caps, s->width, s->height, s->back == nullptr ? 0 : (s->third != nullptr ? 2 : 1), s->format,
                     s->pitch, pixelsof(s)};
  return ok;
}

namespace {
// Needs ddlock held. Dropping the last reference to a primary frees its back buffers as well, so
// pointers to them end with it even if getattached had counted references on them.
uint32_t releaselocked(surface *s) {
  if (s == nullptr) return 0;
  if (--s->refs != 0) return s->refs;
  if (s->front != nullptr) {
    // A back buffer lives as long as its primary holds it.
    return 0;
  }
  if (s->third != nullptr) {
    s->third->front = nullptr;
    freesurface(s->third);
  }
  if (s->back != nullptr) {
    s->back->front = nullptr;
    freesurface(s->back);
  }
  freesurface(s);
  return 0;
}
}  // namespace

uint32_t releasesurface(surface *s) {
  std::lock_guard g(ddlock);
  return releaselocked(s);
}

// Goes without ddlock: the exchange on the flag decides which of several threads gets the page.
// The losers return err_locked at once, and bits stays null on a failure past the first check.
result lock(surface *s, void **bits, int32_t *pitch) {
  if (s == nullptr || bits == nullptr) return err_invalidparams;
  *bits = nullptr;
  if (s->lost.load(std::memory_order_acquire) || switches.lock) return err_surfacelost;
  // The acquire here pairs with the release in unlock, so the new holder sees the pixels the last
  // one wrote.
  if (s->locked.exchange(true, std::memory_order_acquire)) return err_locked;
  *bits = pixelsof(s);
  if (pitch != nullptr) *pitch = s->pitch;
  return ok;
}

result unlock(surface *s) {
  if (s == nullptr) return err_invalidparams;
  if (!s->locked.load(std::memory_order_relaxed)) return err_notlocked;
  if (isprimaryfront(s)) {
    // The shown page goes to the back end before another lock may change it.
    std::lock_guard g(ddlock);
    // A page lost while it was locked is not shown, but its flag is still cleared below so that it
    // can be locked again after a restore.
    if (!s->lost.load(std::memory_order_relaxed)) present(s);
  }
  s->locked.store(false, std::memory_order_release);
  return ok;
}

bool islocked(const surface *s) {
  std::lock_guard g(ddlock);
  return s != nullptr && s->locked;
}

// Shows the back page by exchanging stores, with no pixels moved between surfaces. Pointers
// obtained from an earlier lock then belong to the other surface, so a caller must lock again
// after a flip.
result flip(surface *s) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  if (s->back == nullptr || (s->caps & sc_flip) == 0) return err_noflip;
  if (s->lost || s->back->lost || (s->third != nullptr && s->third->lost)) return err_surfacelost;
  // A claim holds two pages at most, so the third is tested by itself.
  if (s->third != nullptr && s->third->locked) return err_locked;
  claim pages(s, s->back);
  if (!pages.held()) return err_locked;
  if (switches.flip) return err_generic;
  // As on a card, the pages trade places: the back page's pixels become the
  // shown ones and the next lock of either surface gives the other address.
  // With a second back buffer its page becomes the first back buffer's.
  std::swap(s->store, s->back->store);
  // With pages A, B and C in front, back and third, the first exchange gives B, A, C and this one
  // B, C, A. The page just shown goes to the end of the queue.
  if (s->third != nullptr) std::swap(s->back->store, s->third->store);
  present(s);
  return ok;
}

// Clears the lost mark of a surface, and for a primary that of its back buffers too. The pixels
// are left as they are.
result restore(surface *s) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  if (switches.restore) return err_generic;
  const modedesc &m = modeof(s->owner);
  if ((s->caps & sc_primary) != 0 && (m.width != s->width || m.height != s->height || m.format.bits != s->format.bits))
    return err_nomode;  // made for another mode: make it again
  s->lost = false;
  if (s->back != nullptr) s->back->lost = false;
  if (s->third != nullptr) s->third->lost = false;
  return ok;
}

result islost(surface *s) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  return s->lost ? err_surfacelost : ok;
}

void loseall(object *o) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return;
  for (surface *s : o->surfaces) s->lost = true;
}

result setcolourkey(surface *s, bool has, uint32_t key) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  s->haskey = has;
  s->key = key;
  return ok;
}

result getcolourkey(surface *s, uint32_t *key) {
  std::lock_guard g(ddlock);
  if (s == nullptr || key == nullptr) return err_invalidparams;
  if (!s->haskey) return err_nocolourkey;
  *key = s->key;
  return ok;
}

result fliptodesktop(object *o) { return o != nullptr ? ok : err_invalidobject; }

// Either fills a rectangle or copies one with optional stretching, mirroring, turning and colour
// key. Both surfaces are claimed for the duration, and a page that is locked makes the call fail
// at once instead of waiting.
result blit(surface *dst, const rect *dstrect, surface *src, const rect *srcrect, uint32_t flags,
            uint32_t fillcolour) {
  std::lock_guard g(ddlock);
  if (dst == nullptr) return err_invalidparams;
  rect d{};
  if (!validrect(dst, dstrect, &d)) return err_invalidrect;
  if (dst->lost) return err_surfacelost;
  if (dst->locked) return err_locked;
  const int32_t n = bytesper(dst->format);
  if ((flags & blt_colourfill) != 0) {
    claim page(dst, nullptr);
    if (!page.held()) return err_locked;
    // The first row pixel by pixel, the others copies of it.
    const size_t span = static_cast<size_t>(d.right - d.left) * static_cast<size_t>(n);
    uint8_t *first = pixelsof(dst) + static_cast<size_t>(d.top) * dst->pitch + static_cast<size_t>(d.left) * n;
    // Two and four byte pixels are written whole; memcpy does it without needing the address to be
    // aligned. Other sizes go byte by byte through writepixel.
    if (n == 2) {
      const auto v = static_cast<uint16_t>(fillcolour);
      for (size_t x = 0; x < span; x += 2) std::memcpy(first + x, &v, 2);
    } else if (n == 4) {
      for (size_t x = 0; x < span; x += 4) std::memcpy(first + x, &fillcolour, 4);
    } else {
      for (int32_t x = 0; x < d.right - d.left; ++x) writepixel(first + x * n, n, fillcolour);
    }
    for (int32_t y = d.top + 1; y < d.bottom; ++y)
      std::memcpy(pixelsof(dst) + static_cast<size_t>(y) * dst->pitch + static_cast<size_t>(d.left) * n, first, span);
  } else {
    if (src == nullptr) return err_invalidparams;
    rect r{};
    if (!validrect(src, srcrect, &r)) return err_invalidrect;
    if (src->lost) return err_surfacelost;
    claim pages(dst, src);
    if (!pages.held()) return err_locked;
    // Only the bit counts have to agree. Pixels are moved unconverted, so colour masks play no
    // part.
    if (src->format.bits != dst->format.bits) return err_unsupported;
    if ((flags & blt_keysrc) != 0 && !src->haskey) return err_nocolourkey;
    const int32_t sw = r.right - r.left, sh = r.bottom - r.top, dw = d.right - d.left, dh = d.bottom - d.top;
    // A quarter turn lays the source's rows along the destination's columns.
    const bool quarter = (flags & (blt_rotate90 | blt_rotate270)) != 0;
    if ((flags & blt_rotate90) != 0 && (flags & blt_rotate270) != 0) return err_invalidparams;
    // The stretch test must use the turned size: a 64x32 source turned by a quarter fits 32x64
    // without stretching.
    const int32_t tw = quarter ? sh : sw, th = quarter ? sw : sh;  // the turned source's size
    if ((tw != dw || th != dh) && ((dst->owner->emulation ? hw.hel.flags : hw.hal.flags) & cap_bltstretch) == 0)
      return err_unsupported;
    if (src != dst && sw == dw && sh == dh && (flags & ~blt_colourfill) == 0) {
      // A plain copy between two surfaces: row by row.
      for (int32_t y = 0; y < sh; ++y)
        std::memcpy(pixelsof(dst) + static_cast<size_t>(d.top + y) * dst->pitch + d.left * n,
                    pixelsof(src) + static_cast<size_t>(r.top + y) * src->pitch + r.left * n,
                    static_cast<size_t>(sw) * n);
      if (isprimaryfront(dst)) present(dst);
      return ok;
    }
    // The source rows first, so that a blit within one surface reads what was there.
    std::vector<uint8_t> copy(static_cast<size_t>(sw) * sh * n);
    for (int32_t y = 0; y < sh; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * sw * n], pixelsof(src) + static_cast<size_t>(r.top + y) * src->pitch + r.left * n,
                  static_cast<size_t>(sw) * n);
    bool mirrorx = (flags & blt_mirrorleftright) != 0, mirrory = (flags & blt_mirrorupdown) != 0;
    // A half turn is the same as mirroring both ways, so it flips the two settings; together with
    // a left-right mirror, just the up-down one remains.
    if ((flags & blt_rotate180) != 0) mirrorx = !mirrorx, mirrory = !mirrory;
    for (int32_t y = 0; y < dh; ++y) {
      // Nearest-pixel scaling, rounded down: two source rows over four destination rows read 0, 0,
      // 1, 1. The result stays below sh because y is below dh.
      int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
      if (mirrory) sy = sh - 1 - sy;
      uint8_t *row = pixelsof(dst) + static_cast<size_t>(d.top + y) * dst->pitch;
      for (int32_t x = 0; x < dw; ++x) {
        int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
        if (mirrorx) sx = sw - 1 - sx;
        if (quarter) {
          // Destination (x, y) in the turned image: tx along its width, ty down its height.
          int32_t tx = static_cast<int32_t>(static_cast<int64_t>(x) * tw / dw);
          int32_t ty = static_cast<int32_t>(static_cast<int64_t>(y) * th / dh);
          if (mirrorx) tx = tw - 1 - tx;
          if (mirrory) ty = th - 1 - ty;
          if ((flags & blt_rotate90) != 0) {
            // A clockwise quarter turn. For a source 3 wide and 2 high, destination (0, 0) reads
            // source (0, 1), the bottom left, and (1, 0) reads (0, 0). The other branch turns the
            // opposite way, so (0, 0) reads (2, 0).
            sx = ty;
            sy = sh - 1 - tx;
          } else {
            sx = sw - 1 - ty;
            sy = tx;
          }
        }
        const uint32_t v = readpixel(&copy[(static_cast<size_t>(sy) * sw + sx) * n], n);
        // The key is compared with the raw source pixel, and a match leaves the destination pixel
        // as it was.
        if ((flags & blt_keysrc) != 0 && v == src->key) continue;
        writepixel(row + (d.left + x) * n, n, v);
      }
    }
  }
  if (isprimaryfront(dst)) present(dst);
  return ok;
}

int32_t scanline(object *o) {
  std::lock_guard g(ddlock);
  if (o == nullptr) return -1;
  const int32_t lines = modeof(o).height;
  // A frame is the visible lines plus 45 blank ones. At a height of 768 the counter runs through
  // 813 values: 0 to 767 are returned as lines and the rest as -1.
  const int32_t line = static_cast<int32_t>(scancounter++ % static_cast<uint32_t>(lines + 45));
  return line < lines ? line : -1;
}

result verticalblank(object *o, bool *inblank) {
  if (o == nullptr || inblank == nullptr) return err_invalidparams;
  *inblank = scanline(o) < 0;
  return ok;
}

result waitverticalblank(object *o, bool end) {
  if (o == nullptr) return err_invalidparams;
  std::lock_guard g(ddlock);
  const int32_t lines = modeof(o).height;
  // The beam is drawn by the counter: jump it to the wanted edge.
  scancounter = end ? 0 : static_cast<uint32_t>(lines);
  return ok;
}

// Copies all 256 entries, so the caller's array is not needed afterwards. The palette starts with
// one reference.
result createpalette(object *o, const colour *entries256, palette **out) {
  std::lock_guard g(ddlock);
  if (o == nullptr || out == nullptr || entries256 == nullptr) return err_invalidparams;
  *out = nullptr;
  if (switches.palette) return err_outofmemory;
  auto *p = new palette{};
  p->owner = o;
  p->refs = 1;
  std::memcpy(p->entries, entries256, sizeof p->entries);
  o->palettes.push_back(p);
  *out = p;
  return ok;
}

result setentries(palette *p, int32_t first, int32_t count, const colour *entries) {
  std::lock_guard g(ddlock);
  if (p == nullptr || entries == nullptr || first < 0 || count < 0 || first + count > 256) return err_invalidparams;
  // Nothing is presented here; new colours reach the back end with the next flip, blit or unlock
  // that presents the primary. A count of zero is accepted and changes nothing.
  std::memcpy(p->entries + first, entries, sizeof(colour) * static_cast<size_t>(count));
  return ok;
}

result getentries(palette *p, int32_t first, int32_t count, colour *entries) {
  std::lock_guard g(ddlock);
  if (p == nullptr || entries == nullptr || first < 0 || count < 0 || first + count > 256) return err_invalidparams;
  std::memcpy(entries, p->entries + first, sizeof(colour) * static_cast<size_t>(count));
  return ok;
}

uint32_t releasepalette(palette *p) {
  std::lock_guard g(ddlock);
  if (p == nullptr) return 0;
  if (--p->refs != 0) return p->refs;
  object *o = p->owner;
  // On the last release the palette is taken off the object's surfaces, which hold no references
  // of their own and would otherwise point at freed memory.
  for (surface *s : o->surfaces)
    if (s->pal == p) s->pal = nullptr;
  o->palettes.erase(std::remove(o->palettes.begin(), o->palettes.end(), p), o->palettes.end());
  delete p;
  return 0;
}

// Only surfaces of 4 or 8 bits take a palette. No reference is added, and a null palette removes
// the current one.
result setpalette(surface *s, palette *p) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  if (s->format.bits != 8 && s->format.bits != 4) return err_unsupported;
  s->pal = p;
  if (s->back != nullptr) s->back->pal = p;
  return ok;
}

result createclipper(object *o, clipper **out) {
  std::lock_guard g(ddlock);
  if (o == nullptr || out == nullptr) return err_invalidparams;
  *out = nullptr;
  if (switches.clipper) return err_outofmemory;
  auto *c = new clipper{o, 1, 0};
  o->clippers.push_back(c);
  *out = c;
  return ok;
}

result setclipperwindow(clipper *c, uint32_t windowid) {
  std::lock_guard g(ddlock);
  if (c == nullptr) return err_invalidparams;
  c->windowid = windowid;
  return ok;
}

// As with palettes, no reference is taken; the clipper stays attached until it is replaced or its
// last reference is released.
result setclipper(surface *s, clipper *c) {
  std::lock_guard g(ddlock);
  if (s == nullptr) return err_invalidparams;
  s->clip = c;
  return ok;
}

uint32_t releaseclipper(clipper *c) {
  std::lock_guard g(ddlock);
  if (c == nullptr) return 0;
  if (--c->refs != 0) return c->refs;
  object *o = c->owner;
  // Detaches the clipper from the object's surfaces before it is deleted.
  for (surface *s : o->surfaces)
    if (s->clip == c) s->clip = nullptr;
  o->clippers.erase(std::remove(o->clippers.begin(), o->clippers.end(), c), o->clippers.end());
  delete c;
  return 0;
}

namespace detail {
void resetframes();
}

void reset() {
  std::lock_guard g(ddlock);
  while (!liveset.empty()) freeobject(*liveset.begin());
  hw = defaulthardware();
  switches = faults{};
  scancounter = 0;
  detail::resetframes();
}

// Tells how many bytes lie between an address and the end of the surface memory holding it, or 0
// if it is in none. In a page of 640 * 480 = 307200 bytes, an address one row in gives 306560.
size_t bytesfrom(const void *address) {
  std::lock_guard g(ddlock);
  const auto *at = static_cast<const uint8_t *>(address);
  for (object *o : liveset)
    for (surface *sf : o->surfaces) {
      const uint8_t *start = pixelsof(sf);
      size_t bytes = static_cast<size_t>(sf->pitch) * static_cast<size_t>(sf->height);
      if (start != nullptr && at >= start && at < start + bytes) return static_cast<size_t>(start + bytes - at);
    }
  return 0;
}

}  // namespace plat::dd
