// The first 3D board interface's stand-in: board, window, buffers, states,
// texture memory, drawing through the raster core, frame-buffer access and
// the call log.  One lock guards it all: the window opens on the window
// thread while the program's thread waits, and everything else runs on the
// program's thread.
#include "plat/glide.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "backend.h"
#include "plat/dd.h"
#include "plat/ui.h"

namespace plat::glide {
namespace {

// Indexed by the resolution code that grSstWinOpen receives, so the order of the rows is part of
// the interface: code 7 gives 640x480 and code 12 gives 1024x768.
constexpr int32_t resolutions[16][2] = {
    {320, 200}, {320, 240}, {400, 256},  {512, 384},   {640, 200},   {640, 350},  {640, 400}, {640, 480},
    {800, 600}, {960, 720}, {856, 480},  {512, 256},   {1024, 768},  {1280, 1024}, {1600, 1200}, {400, 300},
};
// Lies outside the table's codes 0 to 15, so grSstWinOpen has to test for it before it calls
// resolutionsize, which would refuse it.
constexpr int32_t ownwindowsize = 0xFF;

// The one set of state behind every call here. reset() puts it back field by field, because a
// mutex cannot be assigned, so a new field needs its own line there.
struct boardstate {
  // Recursive, so that a caller who holds it through boardlock() can still call functions here
  // that take it again on the same thread.
  std::recursive_mutex lock;
  boardsetup setup;
  faults fault;
  bool logging = false;
  std::vector<std::string> log;

  bool started = false;
  int32_t selected = 0;
  // the window
  bool open = false;
  int32_t width = 0, height = 0;
  uint32_t windowid = 0;
  int32_t colourcount = 0;
  // Each holds width * height 16-bit 5:6:5 pixels. A swap exchanges the vectors, so an index names
  // a role and not a fixed piece of storage.
  std::vector<uint16_t> colour[3];  // 0 front, 1 back, 2 the third
  // Empty means the window has no depth buffer; drawtarget, pixelsof and hasdepthbuffer all test
  // for that instead of keeping a flag.
  std::vector<uint16_t> depth;
  int32_t renderbuffer = 1;
  // Swaps still reported as waiting. Each swap sets it to the setup's swaplatency, and each poll
  // of grBufferNumPending takes one off; time plays no part.
  int32_t pending = 0;
  uint32_t swaps = 0, pendingcalls = 0, retracecalls = 0;
  // Bit 1 << buffer, with the buffer numbers of pixelsof: 0 front, 1 back, 2 depth. A locked depth
  // buffer is therefore bit value 4.
  int32_t lockedwrite = 0, lockedread = 0;  // bit per buffer
  // states
  raster::state pipe;
  int32_t dither = 0;
  float gammavalue = 1.0f;
  int32_t control = 0;
  // texture memory
  std::vector<uint8_t> texmem;
  // What pipe.source points to while a texture is bound. Its level pointers lead into the texels
  // of an entry in decoded, so that entry must not go away without a new bindsource.
  raster::texture source;
  std::array<uint32_t, 256> palette{};
  // The bound texture, and its levels decoded once to 32-bit texels (kept
  // by start address until texture memory or the palette under them changes).
  bool bound = false;
  uint32_t boundstart = 0;
  // A copy of the caller's description. Drawing uses its level range, aspect and format, and reads
  // the texels from texmem, not through its data pointer.
  texinfo boundinfo{};
  struct decodedtexture {
    texinfo info;
    uint32_t end;  // the end of its bytes in texture memory
    std::vector<uint32_t> texels;
  };
  // A std::map keeps its nodes in place, so adding another texture does not move the texels that
  // source points to; only erasing the bound entry does harm.
  std::map<uint32_t, decodedtexture> decoded;
};

// Built on first use, which avoids any dependence on the order in which static objects of
// different files are set up.
boardstate &st() {
  static boardstate s;
  return s;
}

using guard = std::lock_guard<std::recursive_mutex>;

void logf(const char *name, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Adds "name(arguments)" to the log. It takes no lock itself, so the caller must already hold the
// board's lock.
void logf(const char *name, const char *format, ...) {
  boardstate &s = st();
  if (!s.logging) return;
  // Arguments longer than 255 characters are cut by vsnprintf; the name is added separately and is
  // not limited.
  char arguments[256];
  va_list list;
  va_start(list, format);
  vsnprintf(arguments, sizeof arguments, format, list);
  va_end(list);
  std::string line = name;
  line += '(';
  line += arguments;
  line += ')';
  s.log.push_back(line);
}

// Logs only whether a pointer was given, since real addresses would make the log differ from run
// to run.
const char *pointer(const void *p) { return p != nullptr ? "*" : "0"; }

// A state call: logged with its values, then stored, under the board's lock.
template <typename Store, typename... Values>
void statecall(const char *name, const char *format, Store store, Values... values) {
  // The lock covers both the log line and the store, so the order of lines in the log is the order
  // in which the states changed.
  boardstate &s = st();
  guard g(s.lock);
  logf(name, format, values...);
  store(s);
}

// The side of a level and the sides of its texture by aspect code.
void levelsize(int32_t lod, int32_t aspect, int32_t *width, int32_t *height) {
  // Level 0 has a long side of 256 and level 8 a side of 1. For lod 2 and aspect 1 the side is 64
  // and the ratio 2, giving 64x16; aspect 5 gives ratio -2 and 16x64. Out-of-range codes are
  // clamped, so the shifts stay defined.
  int32_t side = 256 >> std::clamp(lod, 0, 8);
  int32_t ratio = 3 - std::clamp(aspect, 0, 6);  // log2 width - log2 height
  if (ratio >= 0) {
    *width = side;
    *height = std::max(side >> ratio, 1);
  } else {
    *height = side;
    *width = std::max(side >> -ratio, 1);
  }
}

// Maps the interface's format code to the raster's. For a code not listed it returns false and
// leaves *out unset, so callers must test the result before they use it.
bool texelformatof(int32_t format, raster::texelformat *out) {
  switch (format) {
    case 0x0: *out = raster::texel_rgb332; return true;
    case 0x2: *out = raster::texel_alpha8; return true;
    case 0x3: *out = raster::texel_intensity8; return true;
    case 0x4: *out = raster::texel_ai44; return true;
    case 0x5: *out = raster::texel_index8; return true;
    case 0xA: *out = raster::texel_rgb565; return true;
    case 0xB: *out = raster::texel_argb1555; return true;
    case 0xC: *out = raster::texel_argb4444; return true;
    case 0xD: *out = raster::texel_ai88; return true;
    case 0xE: *out = raster::texel_ap88; return true;
    default: return false;
  }
}

// Level numbers run against size: largelod is the larger picture but the smaller number. A null
// info fails here, so callers that test this first may then read through the pointer.
bool validlods(const texinfo *info) {
  return info != nullptr && info->largelod >= 0 && info->smalllod <= 8 && info->largelod <= info->smalllod &&
         info->aspect >= 0 && info->aspect <= 6;
}

// Bytes of one level in texture memory (packed bytes rounded up to 8).
uint32_t levelbytes(int32_t lod, int32_t aspect, int32_t bytes) {
  // The rounding matters for the small levels: a 1x1 level of 2-byte texels takes 8 bytes, not 2.
  // Size query, download and binding all step by this figure, so they agree on where each level
  // starts.
  int32_t w, h;
  levelsize(lod, aspect, &w, &h);
  return (static_cast<uint32_t>(w * h * bytes) + 7u) & ~7u;
}

// Describes the buffer that drawing goes to. With no window open the result is all zero, and its
// null colour pointer is what grBufferClear tests.
raster::target drawtarget() {
  boardstate &s = st();
  int32_t which = s.renderbuffer == 0 ? 0 : 1;
  if (which >= s.colourcount) which = 0;
  raster::target t{};
  if (!s.open) return t;
  t.colour = s.colour[which].data();
  t.depth = s.depth.empty() ? nullptr : s.depth.data();
  t.width = s.width;
  t.height = s.height;
  // Counted in pixels, unlike the byte pitch in present() and the byte stride of the frame-buffer
  // calls.
  t.pitch = s.width;
  return t;
}

// Turns a buffer number of the frame-buffer calls into its pixels. Number 2 means the depth buffer
// here, so the third colour buffer cannot be reached this way. Returns null when the window is
// closed or lacks that buffer.
std::vector<uint16_t> *pixelsof(int32_t buffer) {
  boardstate &s = st();
  if (!s.open) return nullptr;
  if (buffer == 0) return &s.colour[0];
  if (buffer == 1 && s.colourcount > 1) return &s.colour[1];
  if (buffer == 2 && !s.depth.empty()) return &s.depth;
  return nullptr;
}

// Shows the front buffer on the back end.
void present() {
  // Runs with the board's lock held by its callers, which also keeps the static frame below to one
  // thread at a time.
  boardstate &s = st();
  if (!s.open) return;
  // Static so that its pixel storage is reused from one picture to the next instead of being
  // allocated each time.
  static dd::frame f;
  f.width = s.width;
  f.height = s.height;
  f.bits = 16;
  f.pitch = s.width * 2;
  f.format = dd::format565();
  f.fullscreen = true;
  f.windowid = s.windowid;
  f.pixels.resize(static_cast<size_t>(s.width) * s.height * 2);
  // The back end gets a copy, so later drawing into the colour buffers does not alter the frame
  // handed over. The sizes match because the front buffer holds width * height 16-bit pixels.
  std::memcpy(f.pixels.data(), s.colour[0].data(), f.pixels.size());
  if (backendtable().present != nullptr) backendtable().present(f);
}

// Takes snapbias off x and y again; the other values pass unchanged. The log lines of the drawing
// calls subtract the same amount, so they show the positions the raster receives.
raster::vertex convert(const vertex &v) {
  return {v.x - snapbias, v.y - snapbias, v.ooz, v.oow, v.r, v.g, v.b, v.a, v.sow, v.tow};
}

// Drops everything that belongs to the window but leaves texture memory, the render states and the
// started flag alone. Closing twice leaves the same result.
void closewindow() {
  boardstate &s = st();
  s.open = false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  for (auto &c : s.colour) std::vector<uint16_t>().swap(c);
  std::vector<uint16_t>().swap(s.depth);
  s.colourcount = 0;
  s.width = s.height = 0;
  s.lockedwrite = s.lockedread = 0;
  s.pending = 0;
}


// The two formats whose texels are looked up in the palette, and so the only ones whose decoded
// texels go stale when the palette changes.
bool palettised(int32_t format) { return format == 0x5 || format == 0xE; }

// Binds the texture at the bound address for drawing: its levels as they lie
// in texture memory, decoded once to 32-bit texels.
void bindsource() {
  // Works in three stages: describe the levels as they lie in texture memory, find or make their
  // decoded copy, then point the pipeline at that copy. The lock must be held.
  boardstate &s = st();
  // Cleared first, so that each early return below leaves the pipeline without a texture rather
  // than with the previous one.
  s.pipe.source = nullptr;
  if (!s.bound) return;
  const texinfo *info = &s.boundinfo;
  raster::texelformat f;
  if (!validlods(info) || !texelformatof(info->format, &f)) return;
  int32_t bytes = raster::texelbytes(f);
  raster::texture native{};
  native.format = f;
  native.palette = s.palette.data();
  // 64 bits wide, so a start address near the 32-bit limit cannot wrap round and pass the size
  // test below.
  uint64_t at = s.boundstart;
  for (int32_t lod = info->largelod; lod <= info->smalllod; lod++) {
    int32_t w, h;
    levelsize(lod, info->aspect, &w, &h);
    uint32_t size = levelbytes(lod, info->aspect, bytes);
    if (at + size > s.texmem.size()) return;  // a texture past the memory's end is not bound
    // The raster's level 0 is the largest level of this texture, whatever its lod: with largelod 2
    // and a square aspect, levels[0] is 64x64.
    native.levels[native.levelcount++] = {s.texmem.data() + at, w, h};
    at += size;
  }
  // validlods guarantees at least one level, so levels[0] is filled by now.
  native.longside = std::max(native.levels[0].width, native.levels[0].height);
  auto found = s.decoded.find(s.boundstart);
  if (found != s.decoded.end()) {
    // The cache is keyed by address alone. The same address bound with another level range, aspect
    // or format reads the bytes differently, so the old decoding is thrown away.
    const texinfo &k = found->second.info;
    if (k.smalllod != info->smalllod || k.largelod != info->largelod || k.aspect != info->aspect ||
        k.format != info->format)
      s.decoded.erase(found), found = s.decoded.end();
  }
  if (found == s.decoded.end()) {
    // After the loop above, at is one past the last level's bytes; forgetdecoded uses it to tell
    // whether a later download touches this texture.
    boardstate::decodedtexture d{*info, static_cast<uint32_t>(at), {}};
    // The caller's pointer may not outlive the call and is not needed again, so it is not kept in
    // the cache.
    d.info.data = nullptr;
    size_t total = 0;
    for (int32_t l = 0; l < native.levelcount; l++)
      total += static_cast<size_t>(native.levels[l].width) * native.levels[l].height;
    // Sized once for all levels together; the level pointers set further down rely on this storage
    // not moving afterwards.
    d.texels.resize(total);
    size_t k = 0;
    for (int32_t l = 0; l < native.levelcount; l++)
      for (int32_t y = 0; y < native.levels[l].height; y++)
        for (int32_t x = 0; x < native.levels[l].width; x++) d.texels[k++] = raster::fetchtexel(native, l, x, y);
    found = s.decoded.emplace(s.boundstart, std::move(d)).first;
  }
  // Keeps the level sizes of the native description but swaps in the decoded texels. The palette
  // is dropped because its colours are already in them.
  raster::texture &t = s.source;
  t = native;
  t.format = raster::texel_argb8888;
  t.palette = nullptr;
  // Decoded levels follow each other without padding: after a 64x64 level the next one starts at
  // texel 4096.
  const uint32_t *p = found->second.texels.data();
  for (int32_t l = 0; l < t.levelcount; l++) {
    t.levels[l].texels = p;
    p += static_cast<size_t>(t.levels[l].width) * t.levels[l].height;
  }
  s.pipe.source = &s.source;
}

// Forgets the decoded textures over [start, end) of texture memory (and the
// palettised ones when the palette changes); the bound one is decoded anew.
void forgetdecoded(uint64_t start, uint64_t end, bool palettechanged) {
  boardstate &s = st();
  bool rebind = false;
  for (auto it = s.decoded.begin(); it != s.decoded.end();) {
    // Both ranges are half open, so a texture that ends at 1024 is untouched by a download that
    // starts there.
    bool overlaps = it->first < end && it->second.end > start;
    if (overlaps || (palettechanged && palettised(it->second.info.format))) {
      // Only noted here. Binding adds an entry to the map being walked, and it should see the
      // cache after all stale entries have gone.
      if (s.bound && it->first == s.boundstart) rebind = true;
      it = s.decoded.erase(it);
    } else {
      ++it;
    }
  }
  // Without this, source would still point into the texels just erased.
  if (rebind) bindsource();
}
}  // namespace

// On a code outside the table the two outputs are left as they were.
bool resolutionsize(int32_t resolution, int32_t *width, int32_t *height) {
  if (resolution < 0 || resolution >= 16) return false;
  *width = resolutions[resolution][0];
  *height = resolutions[resolution][1];
  return true;
}

// Most values are read from the setup when a call needs them, but texmaxaddress also fixes the
// size of texture memory in grGlideInit, so it has to be set before that call.
void setboard(const boardsetup &b) {
  guard g(st().lock);
  st().setup = b;
}

boardsetup board() {
  guard g(st().lock);
  return st().setup;
}

// Hands out the live switches themselves. winopenfails counts down as opens fail; the others stay
// as set until changed or until reset().
faults &faultswitches() { return st().fault; }

void setcalllog(bool on) {
  guard g(st().lock);
  st().logging = on;
}

// Returns a copy, so the caller can go through it while further calls are being logged.
std::vector<std::string> calllog() {
  guard g(st().lock);
  return st().log;
}

void clearcalllog() {
  guard g(st().lock);
  st().log.clear();
}

// Lets a caller hold the board over several calls, so that nothing from another thread comes
// between them.
std::recursive_mutex &boardlock() { return st().lock; }

void logline(const std::string &line) {
  guard g(st().lock);
  if (st().logging) st().log.push_back(line);
}

bool calllogging() { return st().logging; }

bool initialised() { return st().started; }
bool windowopen() { return st().open; }
int32_t colourbuffers() { return st().colourcount; }
bool hasdepthbuffer() { return !st().depth.empty(); }
int32_t screenwidth() { return st().width; }
int32_t screenheight() { return st().height; }

// The pointer leads to live storage. After a swap it still points to the same pixels, which then
// belong to another buffer, and closing the window frees them. Number 2 is the depth buffer, as in
// pixelsof.
const uint16_t *buffer(int32_t which) {
  guard g(st().lock);
  std::vector<uint16_t> *p = pixelsof(which);
  return p != nullptr ? p->data() : nullptr;
}

const raster::state &pipeline() { return st().pipe; }
uint32_t bufferswaps() { return st().swaps; }
uint32_t pendingpolls() { return st().pendingcalls; }
uint32_t retracepolls() { return st().retracecalls; }
int32_t selectedboard() { return st().selected; }
int32_t passthrough() { return st().control; }
float gamma() { return st().gammavalue; }

void reset() {
  boardstate &s = st();
  guard g(s.lock);
  closewindow();
  s.setup = boardsetup{};
  s.fault = faults{};
  s.logging = false;
  s.log.clear();
  s.started = false;
  s.selected = 0;
  s.renderbuffer = 1;
  s.swaps = s.pendingcalls = s.retracecalls = 0;
  // Also drops the pointer to source, before the decoded texels behind it are cleared below.
  s.pipe = raster::state{};
  s.dither = 0;
  s.gammavalue = 1.0f;
  s.control = 0;
  std::vector<uint8_t>().swap(s.texmem);
  s.source = raster::texture{};
  s.palette.fill(0);
  s.bound = false;
  s.decoded.clear();
}

// ---- start-up and the board -------------------------------------------------------

void grGlideInit() {
  // Starts from zeroed texture memory and default states. The decoded textures go too, since the
  // bytes they were made from are gone; the palette is kept.
  boardstate &s = st();
  guard g(s.lock);
  logf("grGlideInit", "%s", "");
  s.started = true;
  s.texmem.assign(s.setup.texmaxaddress, 0);
  s.pipe = raster::state{};
  s.bound = false;
  s.decoded.clear();
}

// Reports the same board description for each board, and holds the count between 0 and maxboards
// so that the loop stays inside the array.
static void fillconfig(hwconfig *config) {
  boardstate &s = st();
  std::memset(config, 0, sizeof *config);
  config->boards = std::clamp(s.setup.count, 0, maxboards);
  for (int32_t i = 0; i < config->boards; i++) config->board[i] = s.setup.board;
}

int32_t grSstQueryHardware(hwconfig *config) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstQueryHardware", "%s", pointer(config));
  if (config == nullptr) return 0;
  fillconfig(config);
  return config->boards > 0 ? 1 : 0;
}

// Unlike grSstQueryHardware, this returns 1 even when there are no boards; the caller reads the
// number from config->boards.
int32_t grSstQueryBoards(hwconfig *config) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstQueryBoards", "%s", pointer(config));
  if (config == nullptr) return 0;
  fillconfig(config);
  return 1;
}

// Texture memory stays allocated until the next grGlideInit or reset(), but no window can be
// opened before grGlideInit is called again.
void grGlideShutdown() {
  boardstate &s = st();
  guard g(s.lock);
  logf("grGlideShutdown", "%s", "");
  closewindow();
  s.started = false;
}

// An index outside the set-up boards is ignored and the earlier choice stands.
void grSstSelect(int32_t board) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstSelect", "%d", board);
  if (board >= 0 && board < s.setup.count) s.selected = board;
}

void grSstWinClose() {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstWinClose", "%s", "");
  closewindow();
}

// All tests come before the old window is closed, so an open that fails leaves the present window
// and its pixels as they were. Refresh, colour format and origin are only logged.
int32_t grSstWinOpen(uintptr_t window, int32_t resolution, int32_t refresh, int32_t colourformat, int32_t origin,
                     int32_t buffers, int32_t auxbuffers) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstWinOpen", "%s,%d,%d,%d,%d,%d,%d", pointer(reinterpret_cast<void *>(window)), resolution, refresh,
       colourformat, origin, buffers, auxbuffers);
  if (!s.started || s.setup.count < 1) return 0;
  // A count of opens still to fail: with 2, the next two fail and the third goes on to the other
  // tests.
  if (s.fault.winopenfails > 0) {
    s.fault.winopenfails--;
    return 0;
  }
  int32_t width = 0, height = 0;
  if (resolution == ownwindowsize) {
    // The window's own client area.
    auto *w = reinterpret_cast<plat::window *>(window);
    plat::rect client{};
    if (w == nullptr || !plat::iswindow(w) || !plat::getclientrect(w, &client)) return 0;
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return 0;
  } else if (!resolutionsize(resolution, &width, &height)) {
    return 0;
  }
  if (buffers < 2 || buffers > 3 || auxbuffers < 0 || auxbuffers > 1) return 0;
  // Two bytes a pixel for each colour buffer and the depth buffer. 800x600 with two buffers and
  // depth needs 2,880,000 bytes, too much for 2 MB (2,097,152) but not for 4 MB. The cast comes
  // first so that the product is formed in 64 bits.
  uint64_t needed = static_cast<uint64_t>(width) * height * 2 * static_cast<uint64_t>(buffers + auxbuffers);
  uint64_t memory = static_cast<uint64_t>(s.setup.board.framebuffermb) << 20;
  // An interleaved board of type 0 counts its framebuffermb twice, so a setting of 2 allows 4 MB.
  if (s.setup.board.type == 0 && s.setup.board.interleave != 0) memory *= 2;
  if (needed > memory) return 0;
  closewindow();
  s.width = width;
  s.height = height;
  s.windowid = static_cast<uint32_t>(window);
  s.colourcount = buffers;
  for (int32_t i = 0; i < buffers; i++) s.colour[i].assign(static_cast<size_t>(width) * height, 0);
  // Depth starts at its largest value, colour at zero. Without an auxiliary buffer the vector
  // stays empty from closewindow, which marks the depth buffer as absent.
  if (auxbuffers > 0) s.depth.assign(static_cast<size_t>(width) * height, 0xFFFF);
  s.renderbuffer = 1;
  // The clip window becomes the whole screen, replacing any set earlier; the other render states
  // carry over from before the open.
  s.pipe.clipminx = s.pipe.clipminy = 0;
  s.pipe.clipmaxx = width;
  s.pipe.clipmaxy = height;
  s.open = true;
  return 1;
}

uint32_t grSstStatus() {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstStatus", "%s", "");
  return s.setup.status;
}

int32_t grSstVRetraceOn() {
  boardstate &s = st();
  guard g(s.lock);
  // Counted before the test, so the first poll sees 1 and reports retrace, polls 2 to 7 do not,
  // and 8 and 9 do again. A program that waits for either edge gets there by polling alone. These
  // polls are not logged.
  s.retracecalls++;
  if (s.fault.retracestuck) return 1;
  // In retrace for two polls out of every eight.
  return (s.retracecalls & 7) < 2 ? 1 : 0;
}

void grSstIdle() {
  guard g(st().lock);
  logf("grSstIdle", "%s", "");
}

int32_t grSstIsBusy() {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstIsBusy", "%s", "");
  return s.fault.busy ? 1 : 0;
}

uint32_t grSstScreenWidth() { return static_cast<uint32_t>(st().width); }
uint32_t grSstScreenHeight() { return static_cast<uint32_t>(st().height); }

// The code is only remembered, for passthrough() to report, and the call succeeds whatever the
// code.
int32_t grSstControl(int32_t code) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grSstControl", "%d", code);
  s.control = code;
  return 1;
}

void grGlideGetVersion(char *version) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grGlideGetVersion", "%s", pointer(version));
  if (version == nullptr) return;
  // Writes at most 80 bytes with the closing zero, so the caller's buffer must have that much room
  // and a longer version is cut to 79 characters.
  snprintf(version, 80, "%s", s.setup.version.c_str());
}

void grHints(int32_t type, uint32_t mask) {
  guard g(st().lock);
  logf("grHints", "%d,%u", type, mask);
}

// ---- buffers and swaps ----------------------------------------------------------

void grRenderBuffer(int32_t buffer) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grRenderBuffer", "%d", buffer);
  // Other numbers leave the present choice in place, so drawtarget sees only front or back.
  if (buffer == 0 || buffer == 1) s.renderbuffer = buffer;
}

// Fills only the part of the clip window that lies on the screen. The alpha value is logged and
// not stored, as there is no alpha buffer.
void grBufferClear(uint32_t colour, int32_t alpha, int32_t depth) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grBufferClear", "%u,%d,%d", colour, alpha, depth);
  raster::target t = drawtarget();
  if (t.colour == nullptr) return;
  // The colour is read as red, green and blue from the high byte down: 0xFF8000 gives 255, 128 and
  // 0.
  uint16_t c = raster::pack565((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  const raster::state &p = s.pipe;
  // The clip maxima are exclusive: a clip of 0 to 2000 on a 640-pixel screen fills columns 0 to
  // 639.
  int32_t x0 = std::max(p.clipminx, 0), y0 = std::max(p.clipminy, 0);
  int32_t x1 = std::min(p.clipmaxx, t.width), y1 = std::min(p.clipmaxy, t.height);
  for (int32_t y = y0; y < y1; y++) {
    std::fill(t.colour + static_cast<ptrdiff_t>(y) * t.pitch + x0, t.colour + static_cast<ptrdiff_t>(y) * t.pitch + x1,
              c);
    // The depth mask governs clearing as well as drawing, so it must be on for a clear to reach
    // the depth buffer. Only the low 16 bits of the given depth are used.
    if (t.depth != nullptr && p.depthmask != 0)
      std::fill(t.depth + static_cast<ptrdiff_t>(y) * t.pitch + x0, t.depth + static_cast<ptrdiff_t>(y) * t.pitch + x1,
                static_cast<uint16_t>(depth));
  }
}

// Exchanges storage without copying pixels, so the new back buffer still holds an older picture
// until it is cleared or drawn over. The interval is only logged.
void grBufferSwap(int32_t interval) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grBufferSwap", "%d", interval);
  if (!s.open) return;
  // The back buffer is shown; with three buffers the third becomes the back.
  if (s.colourcount == 3) {
    // Buffers A, B, C become B, A, C and then B, C, A: the picture just drawn is in front and the
    // old front waits as the third.
    std::swap(s.colour[0], s.colour[1]);
    std::swap(s.colour[1], s.colour[2]);
  } else {
    std::swap(s.colour[0], s.colour[1]);
  }
  s.swaps++;
  s.pending = s.setup.swaplatency;
  present();
}

int32_t grBufferNumPending() {
  boardstate &s = st();
  guard g(s.lock);
  s.pendingcalls++;
  if (s.fault.pendingstuck) return 1;
  // Returns the count before lowering it, so a swaplatency of 2 reads 2, 1, 0 over three polls and
  // a waiting loop comes to an end.
  if (s.pending > 0) return s.pending--;
  return 0;
}

// Stored as given, without a check against the screen; grBufferClear cuts it to the target itself.
// Opening a window replaces it.
void grClipWindow(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy) {
  statecall(
      "grClipWindow", "%d,%d,%d,%d",
      [&](boardstate &s) {
        s.pipe.clipminx = minx;
        s.pipe.clipminy = miny;
        s.pipe.clipmaxx = maxx;
        s.pipe.clipmaxy = maxy;
      },
      minx, miny, maxx, maxy);
}

// ---- render states ---------------------------------------------------------------

namespace {

// The colour and the alpha combine units take the same five words.
using combinefields = std::array<int32_t raster::state::*, 5>;

// Stores the five words through pointers to members, so the order in fields must match the order
// of the values array: function, factor, local, other, invert.
void combinecall(const char *name, const combinefields &fields, int32_t function, int32_t factor, int32_t local,
                 int32_t other, int32_t invert) {
  statecall(
      name, "%d,%d,%d,%d,%d",
      [&](boardstate &s) {
        const std::array<int32_t, 5> values = {function, factor, local, other, invert};
        for (size_t i = 0; i < fields.size(); i++) s.pipe.*fields[i] = values[i];
      },
      function, factor, local, other, invert);
}

}  // namespace

void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  static constexpr combinefields fields = {&raster::state::colourfunction, &raster::state::colourfactor,
                                           &raster::state::colourlocal, &raster::state::colourother,
                                           &raster::state::colourinvert};
  combinecall("grColorCombine", fields, function, factor, local, other, invert);
}

void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  static constexpr combinefields fields = {&raster::state::alphafunction, &raster::state::alphafactor,
                                           &raster::state::alphalocal, &raster::state::alphaother,
                                           &raster::state::alphainvert};
  combinecall("grAlphaCombine", fields, function, factor, local, other, invert);
}

// Only the colour factors reach the pipeline; the two for alpha are logged and go no further.
void grAlphaBlendFunction(int32_t rgbsource, int32_t rgbdestination, int32_t alphasource, int32_t alphadestination) {
  statecall(
      "grAlphaBlendFunction", "%d,%d,%d,%d",
      [&](boardstate &s) {
        s.pipe.blendsource = rgbsource;
        s.pipe.blenddestination = rgbdestination;
      },
      rgbsource, rgbdestination, alphasource, alphadestination);
}

void grCullMode(int32_t mode) {
  statecall("grCullMode", "%d", [&](boardstate &s) { s.pipe.cullmode = mode; }, mode);
}

// There is one set of texture states, so tmu is only logged, here and in the other texture calls.
// Any nonzero filter is stored as 1.
void grTexFilterMode(int32_t tmu, int32_t minfilter, int32_t magfilter) {
  statecall(
      "grTexFilterMode", "%d,%d,%d",
      [&](boardstate &s) {
        s.pipe.minfilter = minfilter != 0 ? 1 : 0;
        s.pipe.magfilter = magfilter != 0 ? 1 : 0;
      },
      tmu, minfilter, magfilter);
}

// The mode is kept; the raster writes without dithering so that pictures stay exact.
void grDitherMode(int32_t mode) {
  statecall("grDitherMode", "%d", [&](boardstate &s) { s.dither = mode; }, mode);
}

void grChromakeyMode(int32_t mode) {
  statecall("grChromakeyMode", "%d", [&](boardstate &s) { s.pipe.chromakeymode = mode; }, mode);
}

void grChromakeyValue(uint32_t value) {
  statecall("grChromakeyValue", "%u", [&](boardstate &s) { s.pipe.chromakey = value; }, value);
}

void grAlphaTestFunction(int32_t function) {
  statecall("grAlphaTestFunction", "%d", [&](boardstate &s) { s.pipe.alphatest = function; }, function);
}

// Keeps the low eight bits, so 256 is stored as 0, while the log shows the value as it was passed.
void grAlphaTestReferenceValue(int32_t value) {
  statecall("grAlphaTestReferenceValue", "%d", [&](boardstate &s) { s.pipe.alpharef = value & 0xFF; }, value);
}

// Modes 1 and 2 are kept; any other value is stored as 0.
void grDepthBufferMode(int32_t mode) {
  statecall(
      "grDepthBufferMode", "%d", [&](boardstate &s) { s.pipe.depthmode = mode == 1 || mode == 2 ? mode : 0; }, mode);
}

void grDepthBufferFunction(int32_t function) {
  statecall("grDepthBufferFunction", "%d", [&](boardstate &s) { s.pipe.depthfunction = function; }, function);
}

void grDepthMask(int32_t on) {
  statecall("grDepthMask", "%d", [&](boardstate &s) { s.pipe.depthmask = on != 0 ? 1 : 0; }, on);
}

void grDepthBiasLevel(int32_t level) {
  // Cut to 16 signed bits: 40000 is stored as -25536.
  statecall("grDepthBiasLevel", "%d", [&](boardstate &s) { s.pipe.depthbias = static_cast<int16_t>(level); }, level);
}

void grFogColorValue(uint32_t colour) {
  statecall("grFogColorValue", "%u", [&](boardstate &s) { s.pipe.fogcolour = colour; }, colour);
}

// Mode 2 is the only one carried to the pipeline; every other value is stored as 0.
void grFogMode(int32_t mode) {
  statecall("grFogMode", "%d", [&](boardstate &s) { s.pipe.fogmode = mode == 2 ? 2 : 0; }, mode);
}

// The caller's table must hold as many bytes as the pipeline's. A null table leaves the old one in
// force.
void grFogTable(const uint8_t *table) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grFogTable", "%s", pointer(table));
  if (table != nullptr) std::memcpy(s.pipe.fogtable.data(), table, s.pipe.fogtable.size());
}

// The value is kept for gamma() to report; present() copies the pixels without applying it.
void grGammaCorrectionValue(float value) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grGammaCorrectionValue", "%g", static_cast<double>(value));
  s.gammavalue = value;
}

// ---- textures ------------------------------------------------------------------------

void grTexMipMapMode(int32_t tmu, int32_t mode, int32_t lodblend) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexMipMapMode", "%d,%d,%d", tmu, mode, lodblend);
  s.pipe.mipmapmode = mode;
  s.pipe.lodblend = lodblend;
}

void grTexCombine(int32_t tmu, int32_t rgbfunction, int32_t rgbfactor, int32_t alphafunction, int32_t alphafactor,
                  int32_t rgbinvert, int32_t alphainvert) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexCombine", "%d,%d,%d,%d,%d,%d,%d", tmu, rgbfunction, rgbfactor, alphafunction, alphafactor, rgbinvert,
       alphainvert);
  s.pipe.texrgbfunction = rgbfunction;
  s.pipe.texrgbfactor = rgbfactor;
  s.pipe.texalphafunction = alphafunction;
  s.pipe.texalphafactor = alphafactor;
  s.pipe.texrgbinvert = rgbinvert;
  s.pipe.texalphainvert = alphainvert;
}

void grTexClampMode(int32_t tmu, int32_t sclamp, int32_t tclamp) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexClampMode", "%d,%d,%d", tmu, sclamp, tclamp);
  s.pipe.clamps = sclamp != 0 ? 1 : 0;
  s.pipe.clampt = tclamp != 0 ? 1 : 0;
}

void grTexLodBiasValue(int32_t tmu, float bias) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexLodBiasValue", "%d,%g", tmu, static_cast<double>(bias));
  s.pipe.lodbias = bias;
}

uint32_t grTexMinAddress(int32_t tmu) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexMinAddress", "%d", tmu);
  return s.setup.texminaddress;
}

// Also the size that grGlideInit gives texture memory, so it is the first address past the end and
// not the last usable one.
uint32_t grTexMaxAddress(int32_t tmu) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexMaxAddress", "%d", tmu);
  return s.setup.texmaxaddress;
}

// Sums the levels as they will lie in memory. For lods 6 to 8, square, in 5:6:5, that is 32 + 8 +
// 8 = 48 bytes, the last level being rounded up from 2. An invalid range or format gives 0.
uint32_t grTexCalcMemRequired(int32_t smalllod, int32_t largelod, int32_t aspect, int32_t format) {
  guard g(st().lock);
  logf("grTexCalcMemRequired", "%d,%d,%d,%d", smalllod, largelod, aspect, format);
  raster::texelformat f;
  texinfo info{smalllod, largelod, aspect, format, nullptr};
  if (!validlods(&info) || !texelformatof(format, &f)) return 0;
  uint32_t total = 0;
  for (int32_t lod = largelod; lod <= smalllod; lod++) total += levelbytes(lod, aspect, raster::texelbytes(f));
  return total;
}

// Goes over the levels twice: first to find the end, so that a texture that does not fit is
// refused whole, then to copy.
void grTexDownloadMipMap(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexDownloadMipMap", "%d,%u,%d,%s", tmu, start, evenodd, pointer(info));
  raster::texelformat f;
  if (!validlods(info) || info->data == nullptr || !texelformatof(info->format, &f)) return;
  int32_t bytes = raster::texelbytes(f);
  uint64_t end = start;
  for (int32_t lod = info->largelod; lod <= info->smalllod; lod++) end += levelbytes(lod, info->aspect, bytes);
  if (end > s.texmem.size()) return;  // outside texture memory: nothing is written
  const auto *from = static_cast<const uint8_t *>(info->data);
  uint32_t at = start;
  for (int32_t lod = info->largelod; lod <= info->smalllod; lod++) {
    int32_t w, h;
    levelsize(lod, info->aspect, &w, &h);
    // The caller's levels follow each other tightly, while texture memory pads each to 8 bytes.
    // That is why the source moves on by the packed size and the destination by levelbytes.
    size_t packed = static_cast<size_t>(w) * h * bytes;
    std::memcpy(s.texmem.data() + at, from, packed);
    from += packed;
    at += levelbytes(lod, info->aspect, bytes);
  }
  // Has to follow the copying, because it may decode the bound texture again at once and must find
  // the new bytes.
  forgetdecoded(start, end, false);
}

void grTexDownloadTable(int32_t tmu, int32_t type, const void *data) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexDownloadTable", "%d,%d,%s", tmu, type, pointer(data));
  // Type 2 is the palette, read as 256 entries of 32 bits, so data must hold 1024 bytes. Other
  // types are only logged.
  if (type == 2 && data != nullptr) {
    std::memcpy(s.palette.data(), data, sizeof s.palette);
    // The empty range overlaps no texture, so only those that use the palette are decoded again.
    forgetdecoded(0, 0, true);
  }
}

// Copies the description, so the caller's may change or go after the call. A null info unbinds the
// texture, since bindsource then stops with no source set.
void grTexSource(int32_t tmu, uint32_t start, int32_t evenodd, const texinfo *info) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grTexSource", "%d,%u,%d,%s", tmu, start, evenodd, pointer(info));
  s.bound = info != nullptr;
  s.boundstart = start;
  if (info != nullptr) s.boundinfo = *info;
  bindsource();
}

// ---- drawing ----------------------------------------------------------------------------

void grDrawTriangle(const vertex *a, const vertex *b, const vertex *c) {
  boardstate &s = st();
  guard g(s.lock);
  // Tested before the log line, which reads through the pointers; a call with a null vertex
  // therefore leaves no trace in the log.
  if (a == nullptr || b == nullptr || c == nullptr) return;
  logf("grDrawTriangle", "%g,%g,%g,%g,%g,%g", static_cast<double>(a->x - snapbias), static_cast<double>(a->y - snapbias),
       static_cast<double>(b->x - snapbias), static_cast<double>(b->y - snapbias), static_cast<double>(c->x - snapbias),
       static_cast<double>(c->y - snapbias));
  raster::drawtriangle(drawtarget(), s.pipe, convert(*a), convert(*b), convert(*c));
}

void grAADrawTriangle(const vertex *a, const vertex *b, const vertex *c, int32_t ab, int32_t bc, int32_t ca) {
  boardstate &s = st();
  guard g(s.lock);
  if (a == nullptr || b == nullptr || c == nullptr) return;
  logf("grAADrawTriangle", "%g,%g,%g,%g,%g,%g,%d,%d,%d", static_cast<double>(a->x - snapbias),
       static_cast<double>(a->y - snapbias), static_cast<double>(b->x - snapbias), static_cast<double>(b->y - snapbias),
       static_cast<double>(c->x - snapbias), static_cast<double>(c->y - snapbias), ab, bc, ca);
  // Anti-aliased edges are drawn plain.
  raster::drawtriangle(drawtarget(), s.pipe, convert(*a), convert(*b), convert(*c));
}

void grDrawLine(const vertex *a, const vertex *b) {
  boardstate &s = st();
  guard g(s.lock);
  if (a == nullptr || b == nullptr) return;
  logf("grDrawLine", "%g,%g,%g,%g", static_cast<double>(a->x - snapbias), static_cast<double>(a->y - snapbias),
       static_cast<double>(b->x - snapbias), static_cast<double>(b->y - snapbias));
  raster::drawline(drawtarget(), s.pipe, convert(*a), convert(*b));
}

// Draws exactly as grDrawLine does; only the name in the log differs.
void grAADrawLine(const vertex *a, const vertex *b) {
  boardstate &s = st();
  guard g(s.lock);
  if (a == nullptr || b == nullptr) return;
  logf("grAADrawLine", "%g,%g,%g,%g", static_cast<double>(a->x - snapbias), static_cast<double>(a->y - snapbias),
       static_cast<double>(b->x - snapbias), static_cast<double>(b->y - snapbias));
  raster::drawline(drawtarget(), s.pipe, convert(*a), convert(*b));
}

void grDrawPoint(const vertex *a) {
  boardstate &s = st();
  guard g(s.lock);
  if (a == nullptr) return;
  logf("grDrawPoint", "%g,%g", static_cast<double>(a->x - snapbias), static_cast<double>(a->y - snapbias));
  raster::drawpoint(drawtarget(), s.pipe, convert(*a));
}

// ---- the frame buffer ----------------------------------------------------------------

int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writemode, int32_t origin, int32_t pipeline, lfbinfo *info) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grLfbLock", "%d,%d,%d,%d,%d,%s", type, buffer, writemode, origin, pipeline, pointer(info));
  std::vector<uint16_t> *pixels = pixelsof(buffer);
  if (s.fault.lockfails || pixels == nullptr || info == nullptr || info->size < 20 || (type != 0 && type != 1))
    return 0;
  info->pointer = pixels->data();
  // In bytes: a 640-pixel screen gives 1280.
  info->stride = s.width * 2;
  info->writemode = writemode == 0xFF ? 0 : writemode;  // any mode: the buffer's own 5:6:5
  // Only handed back as asked; the rows are not turned over to suit it.
  info->origin = origin;
  (type == 1 ? s.lockedwrite : s.lockedread) |= 1 << buffer;
  return 1;
}

int32_t grLfbUnlock(int32_t type, int32_t buffer) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grLfbUnlock", "%d,%d", type, buffer);
  // The range is tested before the number is used as a shift below.
  if (buffer < 0 || buffer > 2 || (type != 0 && type != 1)) return 0;
  int32_t &locked = type == 1 ? s.lockedwrite : s.lockedread;
  // Locks are bits and not counts: locking a buffer twice takes one unlock, and a second unlock
  // returns 0.
  if ((locked & (1 << buffer)) == 0) return 0;
  locked &= ~(1 << buffer);
  if (type == 1 && buffer == 0) present();  // writes to the shown buffer appear
  return 1;
}

// Copies a rectangle in without needing a lock on the buffer beforehand. Only source format 0 is
// taken, and a width or height of zero succeeds while copying nothing.
int32_t grLfbWriteRegion(int32_t buffer, int32_t x, int32_t y, int32_t sourceformat, int32_t width, int32_t height,
                         int32_t stride, const void *data) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grLfbWriteRegion", "%d,%d,%d,%d,%d,%d,%d,%s", buffer, x, y, sourceformat, width, height, stride,
       pointer(data));
  std::vector<uint16_t> *pixels = pixelsof(buffer);
  if (pixels == nullptr || data == nullptr || sourceformat != 0 || width < 0 || height < 0 || stride < width * 2)
    return 0;
  // A rectangle that reaches past the screen is refused whole, not clipped: x 600 with width 100
  // fails on a 640-pixel screen.
  if (x < 0 || y < 0 || x + width > s.width || y + height > s.height) return 0;
  const auto *from = static_cast<const uint8_t *>(data);
  // Row by row, because the two sides step differently: the caller's rows by stride in bytes, the
  // buffer's by the screen width in pixels.
  for (int32_t row = 0; row < height; row++)
    std::memcpy(pixels->data() + static_cast<size_t>(y + row) * s.width + x, from + static_cast<size_t>(row) * stride,
                static_cast<size_t>(width) * 2);
  if (buffer == 0) present();
  return 1;
}

// The counterpart of grLfbWriteRegion, with the same limits on the rectangle. Buffer 2 reads the
// depth values, and the bytes between the end of a row and the stride are left untouched.
int32_t grLfbReadRegion(int32_t buffer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride,
                        void *data) {
  boardstate &s = st();
  guard g(s.lock);
  logf("grLfbReadRegion", "%d,%d,%d,%d,%d,%d,%s", buffer, x, y, width, height, stride, pointer(data));
  std::vector<uint16_t> *pixels = pixelsof(buffer);
  if (pixels == nullptr || data == nullptr || width < 0 || height < 0 || stride < width * 2) return 0;
  if (x < 0 || y < 0 || x + width > s.width || y + height > s.height) return 0;
  auto *to = static_cast<uint8_t *>(data);
  for (int32_t row = 0; row < height; row++)
    std::memcpy(to + static_cast<size_t>(row) * stride, pixels->data() + static_cast<size_t>(y + row) * s.width + x,
                static_cast<size_t>(width) * 2);
  return 1;
}

}  // namespace plat::glide
