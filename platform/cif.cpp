// The Rage board interface's stand-in: the board's record, contexts and
// their states, textures decoded at registration from the memory their
// level addresses name, palettes, and primitives of 44-byte records drawn
// by the raster core into the memory the states give, bounded by the display
// surface that memory lies in.  One lock guards it all.
#include "plat/cif.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "plat/dd.h"
#include "plat/raster.h"

namespace plat::cif {
namespace {

// Emulates a 3D board in software. After Init, a caller registers palettes and textures, creates a
// context, fills its states and draws between RenderBegin and RenderEnd. Setting a state just
// stores a number or an address; drawrecords reads them at draw time, lets drawsetup turn them
// into a raster state and target, converts the vertex records and passes them to the raster core.
// Contexts, textures and palettes live in maps keyed by handle. The board's calls answer 0 for
// success and 1 for refusal, except ContextCreate, which answers a handle, or 0 on failure.
constexpr int32_t recordbytes = 44;

// A new context is all zeros, and a draw format of 0 is not one drawsetup accepts, so nothing is
// drawn until the format, address and pitch have been set.
struct contextstate {
  std::array<uint32_t, statecount> values{};
  // Addresses and texture handles are kept here at full pointer width. For those states the entry
  // in values is just a flag, 1 when the pointer is not zero.
  std::array<uintptr_t, statecount> pointers{};
  std::array<int32_t, 4> scissor{};  // top, left, bottom, right
  // Set by the first scissor state and not cleared afterwards, so from then on the context clips
  // to its latest rectangle.
  bool hasscissor = false;
};

// A registered texture: its record and palette as given, decoded to 32-bit
// texels when it is first drawn with.
struct decoded {
  textureregistration record{};
  std::vector<uint8_t> palette;
  bool ready = false;  // decoded
  bool unusable = false;  // its memory went away before it was drawn with
  // Its levels point into texels below, so texels must not be resized, nor this record copied and
  // the original dropped, once decode has run.
  raster::texture texture;
  std::vector<uint32_t> texels;
  uint32_t chromakey = 0;
};

bool decode(decoded &d);

struct cifstate {
  // logf and drawrecords use the state without locking it themselves, so their callers must
  // already hold this.
  std::recursive_mutex lock;
  boardsetup setup;
  faults fault;
  bool logging = false;
  std::vector<std::string> log;
  int32_t started = 0;
  // One counter numbers contexts, textures and palettes alike, so a handle of one kind is not
  // found in the map of another. It starts above 0, which leaves 0 free to mean no object.
  handle next = 0x1000;
  std::map<handle, contextstate> contexts;
  std::map<handle, decoded> textures;
  std::map<handle, std::vector<uint8_t>> palettes;  // their entries as given
  std::map<handle, int32_t> palettetypes;
  bool rendering = false;
  handle current = 0;
  uint64_t vertices = 0;
};

// Built at the first call, so it exists even when another file's static constructor gets here
// first.
cifstate &st() {
  static cifstate s;
  return s;
}

using guard = std::lock_guard<std::recursive_mutex>;

void logf(const char *name, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Returns before formatting when logging is off, so the arguments cost next to nothing then.
// Arguments longer than 255 characters are cut by vsnprintf.
void logf(const char *name, const char *format, ...) {
  cifstate &s = st();
  if (!s.logging) return;
  char arguments[256];
  va_list list;
  va_start(list, format);
  vsnprintf(arguments, sizeof arguments, format, list);
  va_end(list);
  s.log.push_back(std::string(name) + "(" + arguments + ")");
}

// Entries are stored red, green, blue and a fourth byte that is ignored: bytes 10 20 30 00 (hex)
// give 0xFF102030. Palette texels are therefore opaque.
uint32_t argbofentry(const uint8_t *e) {
  return 0xFF000000u | (uint32_t{e[0]} << 16) | (uint32_t{e[1]} << 8) | e[2];
}

// The top field is shifted but not masked, so p must not exceed 16 bits.
uint32_t argbof565(uint32_t p) {
  return 0xFF000000u | (raster::expand5(p >> 11) << 16) | (raster::expand6((p >> 5) & 63) << 8) |
         raster::expand5(p & 31);
}

// The surface width of a level in a chain whose sides halve down to 8 and
// stay there (a chain that starts below 8 halves down to 1).
int32_t chainside(int32_t base, int32_t level) {
  int32_t side = std::max(base >> level, 1);
  return base >= 8 ? std::max(side, 8) : side;
}

// Format 1 takes a whole byte per texel although texelat uses just its low four bits. For format
// 20 this is the size of one index, which covers two by two texels.
int32_t bytesoftexel(uint32_t format) {
  switch (format) {
    case 1: case 2: case 20: return 1;
    case 6: return 4;
    default: return 2;
  }
}

bool knownformat(uint32_t format) {
  return format == 1 || format == 2 || format == 20 || format == 3 || format == 4 || format == 6 || format == 15 ||
         format == 11;
}

// A texel of a level at (x, y) as 0xAARRGGBB.
uint32_t texelat(uint32_t format, const uint8_t *level, int32_t stride, int32_t x, int32_t y,
                 const std::vector<uint8_t> &palette) {
  int32_t bytes = bytesoftexel(format);
  if (format == 20) {
    uint8_t index = level[static_cast<size_t>(y / 2) * static_cast<size_t>(stride) + static_cast<size_t>(x / 2)];
    // A codebook entry is 8 bytes: four 16-bit texels, upper row first. For texel (5, 2) the index
    // is read from row 1, column 2; with index 3 the colour lies at 3 * 8 + (0 + 1) * 2 = 26.
    size_t at = static_cast<size_t>(index) * 8 + static_cast<size_t>((y & 1) * 2 + (x & 1)) * 2;
    if (at + 2 > palette.size()) return 0xFF000000u;
    return argbof565(palette[at] | (uint32_t{palette[at + 1]} << 8));
  }
  const uint8_t *p = level + static_cast<size_t>(y) * static_cast<size_t>(stride) * static_cast<size_t>(bytes) +
                     static_cast<size_t>(x) * static_cast<size_t>(bytes);
  uint32_t v = 0;
  // memcpy allows any alignment. The bytes land in the low end of v, as on a little-endian
  // machine, and the rest stays zero.
  std::memcpy(&v, p, static_cast<size_t>(bytes));
  switch (format) {
    case 1:
    case 2: {
      size_t at = static_cast<size_t>(format == 1 ? v & 15 : v) * 4;
      return at + 4 <= palette.size() ? argbofentry(&palette[at]) : 0xFF000000u;
    }
    case 3:
      return ((v & 0x8000) != 0 ? 0xFF000000u : 0) | (raster::expand5((v >> 10) & 31) << 16) |
             (raster::expand5((v >> 5) & 31) << 8) | raster::expand5(v & 31);
    case 4: return argbof565(v);
    case 6: return v;
    case 15:
      return (raster::expand4(v >> 12) << 24) | (raster::expand4((v >> 8) & 15) << 16) |
             (raster::expand4((v >> 4) & 15) << 8) | raster::expand4(v & 15);
    case 11:
      return 0xFF000000u | (raster::expand5((v >> 10) & 31) << 16) | (raster::expand5((v >> 5) & 31) << 8) |
             raster::expand5(v & 31);
    default: return 0xFF000000u;
  }
}

// The longer side decides: exponents 7 and 6 (128 by 64) give 8 levels, down to 1 by 1. The cap
// keeps the count within the raster core's level array.
int32_t levelcount(const textureregistration &r) {
  int32_t levels = r.mipmapped != 0 ? static_cast<int32_t>(std::max(r.widthexponent, r.heightexponent)) + 1 : 1;
  return std::min(levels, raster::maxlevels);
}

// The row stride and rows of a level's surface.
void levelsurface(const textureregistration &r, int32_t l, int32_t *stride, int32_t *rows) {
  auto w = int32_t{1} << r.widthexponent, h = int32_t{1} << r.heightexponent;
  // The codebook's index surfaces are half the texture's sides.
  *stride = r.format == 20 ? chainside(std::max(w / 2, 1), l) : chainside(w, l);
  *rows = r.format == 20 ? chainside(std::max(h / 2, 1), l) : chainside(h, l);
}

// Levels past the end of the record's array use its last address. The need is counted from the
// padded surface: level 4 of a 64 by 64 texture with 2-byte texels is 4 by 4 but needs 8 * 8 * 2 =
// 128 bytes.
bool levelinside(const textureregistration &r, int32_t l) {
  const void *level = r.levels[std::min(l, maxlevels - 1)];
  int32_t stride = 0, rows = 0;
  levelsurface(r, l, &stride, &rows);
  size_t need = static_cast<size_t>(stride) * static_cast<size_t>(rows) * static_cast<size_t>(bytesoftexel(r.format));
  return level != nullptr && dd::bytesfrom(level) >= need;
}

// Runs the conversion once per texture. Later writes to the level memory do not show, because a
// ready texture is returned as it stands; registering again gives a new handle that reads the
// memory afresh.
bool decode(decoded &d) {
  if (d.ready) return true;
  if (d.unusable) return false;
  const textureregistration &r = d.record;
  int32_t levels = levelcount(r);
  // Registration made the same check, but a surface can be released between then and the first
  // draw. A failure is remembered, so the texture stays unusable.
  for (int32_t l = 0; l < levels; l++)
    if (!levelinside(r, l)) {
      d.unusable = true;
      return false;
    }
  auto w = int32_t{1} << r.widthexponent, h = int32_t{1} << r.heightexponent;
  size_t total = 0;
  for (int32_t l = 0; l < levels; l++)
    total += static_cast<size_t>(std::max(w >> l, 1)) * static_cast<size_t>(std::max(h >> l, 1));
  // The whole chain is sized before any level pointer is taken; growing the vector level by level
  // could move it and leave earlier pointers dangling.
  d.texels.resize(total);
  d.texture = raster::texture{};
  d.texture.format = raster::texel_argb8888;
  size_t k = 0;
  for (int32_t l = 0; l < levels; l++) {
    const auto *level = static_cast<const uint8_t *>(r.levels[std::min(l, maxlevels - 1)]);
    int32_t lw = std::max(w >> l, 1), lh = std::max(h >> l, 1), stride = 0, rows = 0;
    levelsurface(r, l, &stride, &rows);
    // k is both the write position and the start of this level. Rows are packed to lw texels here,
    // without the padding the source rows may have.
    d.texture.levels[static_cast<size_t>(l)] = {d.texels.data() + k, lw, lh};
    for (int32_t y = 0; y < lh; y++)
      for (int32_t x = 0; x < lw; x++) d.texels[k++] = texelat(r.format, level, stride, x, y, d.palette);
  }
  d.texture.levelcount = levels;
  d.texture.longside = std::max(w, h);
  d.ready = true;
  return true;
}

// The raster state and target of the current context; false when it names
// no memory to draw into.
bool drawsetup(raster::state *p, raster::target *t, const decoded **source) {
  cifstate &s = st();
  auto found = s.contexts.find(s.current);
  if (found == s.contexts.end()) return false;
  const contextstate &c = found->second;
  // Only the two 16-bit layouts are drawn; another mode's surface is left alone.
  if (c.values[st_drawformat] != 3 && c.values[st_drawformat] != 4) {
    logf("noformat", "%u", c.values[st_drawformat]);
    return false;
  }
  auto *colour = reinterpret_cast<uint16_t *>(c.pointers[st_drawaddress]);
  int32_t pitch = static_cast<int32_t>(c.values[st_drawpitch]);
  // A pitch of zero must be refused here because the row count below divides by it.
  if (colour == nullptr || pitch <= 0) return false;
  size_t bytes = dd::bytesfrom(colour);
  // The height comes from the memory left after the address, as no state gives it. With a pitch of
  // 640 texels a row takes 1,280 bytes, so 614,400 bytes make 480 rows.
  int32_t rows = static_cast<int32_t>(bytes / (static_cast<size_t>(pitch) * 2));
  if (rows <= 0) return false;
  *t = raster::target{};
  t->colour = colour;
  t->pitch = pitch;
  t->width = pitch;
  t->height = rows;
  t->format = c.values[st_drawformat] == 3 ? raster::target_rgb555 : raster::target_rgb565;
  auto *depth = reinterpret_cast<uint16_t *>(c.pointers[st_depthaddress]);
  // The target has one pitch for both buffers, so a depth buffer with a different pitch is left
  // out and the draw goes on without a depth test.
  if (depth != nullptr && c.values[st_depthpitch] == static_cast<uint32_t>(pitch) && c.values[st_depthmode] != 0) {
    int32_t depthrows = static_cast<int32_t>(dd::bytesfrom(depth) / (static_cast<size_t>(pitch) * 2));
    if (depthrows > 0) {
      t->depth = depth;
      // The smaller buffer sets the height, so that no row of one is drawn without a matching row
      // in the other.
      t->height = std::min(rows, depthrows);
    }
  }
  *p = raster::state{};
  p->clipmaxx = t->width;
  p->clipmaxy = t->height;
  if (c.hasscissor) {
    // The scissor can shrink the clip area but not widen it past the target, whatever numbers the
    // caller gave.
    p->clipminy = std::max(c.scissor[0], 0);
    p->clipminx = std::max(c.scissor[1], 0);
    p->clipmaxy = std::min(c.scissor[2], t->height);
    p->clipmaxx = std::min(c.scissor[3], t->width);
  }
  // Translates the board's compare numbers to the raster core's by position; the mask with 7 keeps
  // a wild state value inside the table.
  static constexpr int32_t compares[8] = {raster::cmp_never,        raster::cmp_less,    raster::cmp_lessequal,
                                          raster::cmp_equal,        raster::cmp_greaterequal, raster::cmp_greater,
                                          raster::cmp_notequal,     raster::cmp_always};
  if (t->depth != nullptr) {
    p->depthmode = 1;
    p->depthfunction = compares[c.values[st_depthcompare] & 7];
    // Mode 2 tests and writes depth; another nonzero mode tests and leaves the buffer unchanged.
    p->depthmask = c.values[st_depthmode] == 2 ? 1 : 0;
  }
  // Also a translation by position, from the board's blend numbers to the raster core's: 1 becomes
  // 4, for instance.
  static constexpr int32_t factors[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  p->blendsource = factors[c.values[st_blendsource] & 7];
  p->blenddestination = factors[c.values[st_blenddestination] & 7];
  if (c.values[st_fog] != 0) {
    p->fogmode = 3;
    p->fogcolour = c.values[st_fogcolour];
  }
  *source = nullptr;
  if (c.values[st_texturing] != 0) {
    // An unset texture state looks up handle 0, which is not handed out, so nothing is found. The
    // same happens when the texture was unregistered after the state was set.
    auto tex = s.textures.find(c.values[st_texture] != 0 ? c.pointers[st_texture] : 0);
    if (tex != s.textures.end() && decode(tex->second)) *source = &tex->second;
  }
  if (*source != nullptr) {
    p->source = &(*source)->texture;
    // One state drives both filters; the board's mode is reduced to off (0) or on (1).
    p->minfilter = p->magfilter = c.values[st_filter] != 0 ? 1 : 0;
    // The texel scaled by the vertex colour.
    p->colourfunction = 3;
    p->colourfactor = 1;
    p->colourother = 1;
    uint32_t op = c.values[st_textureop];
    p->alphafunction = op == 2 ? 3 : 1;
    p->alphafactor = 1;
    p->alphaother = 1;
    if (op == 1) {
      uint32_t k = (*source)->chromakey;
      p->chromakeymode = 1;
      // Swaps the key's lowest and third bytes to match the texel order: 0x112233 becomes
      // 0x332211.
      p->chromakey = ((k & 0xFF) << 16) | (k & 0xFF00) | ((k >> 16) & 0xFF);
    }
  }
  return true;
}

// Reads the first 32 of a record's 44 bytes: x, y, z, rhw, colour, specular, u and v, four bytes
// apiece. memcpy is used because the caller's records need not be aligned.
raster::vertex convert(const uint8_t *record, const contextstate &c, const raster::texture *tex, uint32_t flat) {
  float x, y, z, rhw, u, v;
  uint32_t colour, specular;
  std::memcpy(&x, record, 4);
  std::memcpy(&y, record + 4, 4);
  std::memcpy(&z, record + 8, 4);
  std::memcpy(&rhw, record + 12, 4);
  std::memcpy(&colour, record + 16, 4);
  std::memcpy(&specular, record + 20, 4);
  std::memcpy(&u, record + 24, 4);
  std::memcpy(&v, record + 28, 4);
  // Shading 0 draws white, 1 the context's solid colour and 2 the flat colour passed in; other
  // values keep the record's own colour.
  switch (c.values[st_shading]) {
    case 0: colour = 0xFFFFFFFF; break;
    case 1: colour = c.values[st_solidcolour]; break;
    case 2: colour = flat; break;
    default: break;
  }
  raster::vertex r{};
  r.x = x;
  r.y = y;
  r.depth = std::clamp(z, 0.0f, 1.0f) * 65535.0f;
  // std::clamp lets a NaN through, and NaN is the one value that differs from itself, so this
  // turns it into depth 0.
  if (!(r.depth == r.depth)) r.depth = 0.0f;
  r.oow = rhw;
  r.alpha = static_cast<float>(colour >> 24);
  r.red = static_cast<float>((colour >> 16) & 0xFF);
  r.green = static_cast<float>((colour >> 8) & 0xFF);
  r.blue = static_cast<float>(colour & 0xFF);
  // Texture coordinates run to 256 along the longer side. A 128 by 64 texture gives sw = 256 and
  // sh = 128, so u = v = 1 reaches the far corner.
  float sw = 256.0f, sh = 256.0f;
  if (tex != nullptr && tex->levelcount > 0) {
    sw = 256.0f * static_cast<float>(tex->levels[0].width) / static_cast<float>(tex->longside);
    sh = 256.0f * static_cast<float>(tex->levels[0].height) / static_cast<float>(tex->longside);
  }
  // Multiplied by rhw because the raster core takes s and t over w, along with oow, for
  // perspective correction.
  r.sow = u * rhw * sw;
  r.tow = v * rhw * sh;
  // The fog amount travels in the top byte of the specular colour; its other three bytes are not
  // used.
  r.fog = static_cast<float>(specular >> 24);
  return r;
}

// Draws the records as the context's primitive asks: triangles and quads as
// strips (each three consecutive records a triangle), lists in groups.
void drawrecords(const std::vector<const uint8_t *> &records, bool strip) {
  cifstate &s = st();
  raster::state p;
  raster::target t;
  const decoded *source = nullptr;
  // The setup comes first: without a usable target nothing is converted or counted.
  if (!s.rendering || records.empty() || !drawsetup(&p, &t, &source)) return;
  // drawsetup has just found this context, so the lookup cannot insert an empty one.
  const contextstate &c = s.contexts[s.current];
  uint32_t primitive = c.values[st_primitive];
  // Kept between calls (under the lock) so that a draw allocates nothing.
  static std::vector<raster::vertex> v;
  v.clear();
  uint32_t flat = 0;
  // Flat shading takes the colour of the last record, at byte 16, and gives it to the whole call
  // rather than to each triangle.
  std::memcpy(&flat, records.back() + 16, 4);
  for (const uint8_t *r : records) v.push_back(convert(r, c, source != nullptr ? &source->texture : nullptr, flat));
  s.vertices += v.size();
  size_t n = v.size();
  switch (primitive) {
    case 0:  // lines
      if (strip)
        for (size_t i = 0; i + 1 < n; i++) raster::drawline(t, p, v[i], v[i + 1]);
      else
        for (size_t i = 0; i + 1 < n; i += 2) raster::drawline(t, p, v[i], v[i + 1]);
      break;
    case 4:  // points
      for (const raster::vertex &a : v) raster::drawpoint(t, p, a);
      break;
    case 1:  // triangles
    case 2:  // quads
      if (strip || primitive == 2) {
        for (size_t i = 0; i + 2 < n; i++) {
          // Every other triangle of a strip runs the opposite way round, so odd ones swap their
          // first two corners: records 0 to 3 give (0, 1, 2) and (2, 1, 3). One or two leftover
          // records draw nothing.
          if ((i & 1) == 0) raster::drawtriangle(t, p, v[i], v[i + 1], v[i + 2]);
          else raster::drawtriangle(t, p, v[i + 1], v[i], v[i + 2]);
        }
      } else {
        for (size_t i = 0; i + 2 < n; i += 3) raster::drawtriangle(t, p, v[i], v[i + 1], v[i + 2]);
      }
      break;
    default: break;
  }
}

}  // namespace

void setboard(const boardsetup &b) {
  guard g(st().lock);
  st().setup = b;
}

// Hands out the switches themselves, so a test sets them in place. The reference stays valid
// across reset, which assigns to the same object.
faults &faultswitches() { return st().fault; }

void setcalllog(bool on) {
  guard g(st().lock);
  st().logging = on;
}

std::vector<std::string> calllog() {
  guard g(st().lock);
  return st().log;
}

void clearcalllog() {
  guard g(st().lock);
  st().log.clear();
}

int32_t started() { return st().started; }

// An unknown context or number reads as 0, the same as a state that was not set. Pointer states
// read as 0 or 1 here; statepointer gives the address.
uint32_t state(handle context, uint32_t number) {
  guard g(st().lock);
  auto found = st().contexts.find(context);
  if (found == st().contexts.end() || number >= statecount) return 0;
  return found->second.values[number];
}

uintptr_t statepointer(handle context, uint32_t number) {
  guard g(st().lock);
  auto found = st().contexts.find(context);
  if (found == st().contexts.end() || number >= statecount) return 0;
  return found->second.pointers[number];
}

bool rendering() { return st().rendering; }
int32_t livecontexts() { return static_cast<int32_t>(st().contexts.size()); }
int32_t livetextures() { return static_cast<int32_t>(st().textures.size()); }
int32_t livepalettes() { return static_cast<int32_t>(st().palettes.size()); }
uint64_t drawnvertices() { return st().vertices; }

bool registration(handle texture, textureregistration *out) {
  guard g(st().lock);
  auto found = st().textures.find(texture);
  if (found == st().textures.end() || out == nullptr) return false;
  *out = found->second.record;
  return true;
}

// The map is ordered by handle and handles count up, so the list is in order of registration.
std::vector<handle> registered() {
  guard g(st().lock);
  std::vector<handle> list;
  for (const auto &t : st().textures) list.push_back(t.first);
  return list;
}

void reset() {
  cifstate &s = st();
  guard g(s.lock);
  s.setup = boardsetup{};
  s.fault = faults{};
  s.logging = false;
  s.log.clear();
  s.started = 0;
  // Handles start over, so one kept from before the reset may name a new and different object.
  s.next = 0x1000;
  s.contexts.clear();
  s.textures.clear();
  s.palettes.clear();
  s.palettetypes.clear();
  s.rendering = false;
  s.current = 0;
  s.vertices = 0;
}

// ---- the library and the board ------------------------------------------------------------

int32_t Init() {
  cifstate &s = st();
  guard g(s.lock);
  logf("Init", "%s", "");
  if (s.fault.initfails) return 1;
  s.started++;
  return 0;
}

int32_t Term() {
  cifstate &s = st();
  guard g(s.lock);
  logf("Term", "%s", "");
  if (s.started == 0) return 1;
  s.started--;
  return 0;
}

int32_t GetInfo(boardinfo *info) {
  cifstate &s = st();
  guard g(s.lock);
  logf("GetInfo", "%s", info != nullptr ? "*" : "0");
  // The caller must fill in size before the call; it is checked before the record is cleared, and
  // a record that is too small is left untouched.
  if (s.started == 0 || s.fault.infofails || info == nullptr || info->size < sizeof(boardinfo)) return 1;
  *info = boardinfo{};
  info->size = sizeof(boardinfo);
  info->totalmemory = s.setup.totalmemory;
  info->caps1 = s.setup.caps1;
  info->caps2 = s.setup.caps2;
  return 0;
}

// ---- textures and palettes --------------------------------------------------------------------

int32_t TextureReg(const textureregistration *record, handle *texture) {
  cifstate &s = st();
  guard g(s.lock);
  logf("TextureReg", "%s", record != nullptr ? "*" : "0");
  // The exponents are limited before anything is shifted by them: 11 allows sides of up to 2,048
  // texels.
  if (s.started == 0 || s.fault.registerfails || record == nullptr || texture == nullptr ||
      record->size < sizeof(textureregistration) || !knownformat(record->format) || record->widthexponent > 11 ||
      record->heightexponent > 11 || record->levels[0] == nullptr)
    return 1;
  std::vector<uint8_t> palette;
  if (record->format == 1 || record->format == 2 || record->format == 20) {
    auto p = s.palettes.find(record->palette);
    if (p == s.palettes.end()) return 1;
    // The texture gets its own copy, so animating or destroying the palette later does not alter
    // textures already registered with it.
    palette = p->second;
  }
  // Every level's rows must lie in a live surface.
  for (int32_t l = 0; l < levelcount(*record); l++)
    if (!levelinside(*record, l)) return 1;
  handle made = s.next++;
  decoded &d = s.textures[made];
  d.record = *record;
  d.palette = std::move(palette);
  d.chromakey = record->chromakey;
  *texture = made;
  return 0;
}

int32_t TextureUnreg(handle texture) {
  cifstate &s = st();
  guard g(s.lock);
  logf("TextureUnreg", "%s", texture != 0 ? "*" : "0");
  return s.textures.erase(texture) == 1 ? 0 : 1;
}

int32_t TexturePaletteCreate(int32_t type, const void *entries, handle *palette) {
  cifstate &s = st();
  guard g(s.lock);
  logf("TexturePaletteCreate", "%d,%s", type, entries != nullptr ? "*" : "0");
  // The sizes are 16 and 256 entries of 4 bytes, and 256 codebook entries of 8 bytes. An unknown
  // type gives 0 and is refused below.
  size_t bytes = type == palette16 ? 64 : type == palette256 ? 1024 : type == palettecodebook ? 2048 : 0;
  if (s.started == 0 || s.fault.palettefails || bytes == 0 || entries == nullptr || palette == nullptr) return 1;
  const auto *from = static_cast<const uint8_t *>(entries);
  handle made = s.next++;
  s.palettes[made].assign(from, from + bytes);
  s.palettetypes[made] = type;
  *palette = made;
  return 0;
}

int32_t TexturePaletteDestroy(handle palette) {
  cifstate &s = st();
  guard g(s.lock);
  logf("TexturePaletteDestroy", "%s", palette != 0 ? "*" : "0");
  s.palettetypes.erase(palette);
  return s.palettes.erase(palette) == 1 ? 0 : 1;
}

// Counts in units of 4 bytes from the start of the palette. In one of 1,024 bytes, first 250 with
// count 10 would end at 1,040 and is refused.
int32_t TexturePaletteAnimate(handle palette, int32_t first, int32_t count, const void *entries) {
  cifstate &s = st();
  guard g(s.lock);
  logf("TexturePaletteAnimate", "%d,%d", first, count);
  auto p = s.palettes.find(palette);
  if (p == s.palettes.end() || entries == nullptr || first < 0 || count < 0 ||
      static_cast<size_t>(first + count) * 4 > p->second.size())
    return 1;
  std::memcpy(p->second.data() + static_cast<size_t>(first) * 4, entries, static_cast<size_t>(count) * 4);
  return 0;
}

// ---- contexts ------------------------------------------------------------------------------------

handle ContextCreate() {
  cifstate &s = st();
  guard g(s.lock);
  logf("ContextCreate", "%s", "");
  if (s.started == 0 || s.fault.contextfails) return 0;
  handle made = s.next++;
  s.contexts[made] = contextstate{};
  return made;
}

int32_t ContextDestroy(handle context) {
  cifstate &s = st();
  guard g(s.lock);
  logf("ContextDestroy", "%s", context != 0 ? "*" : "0");
  // Destroying the context in use also ends rendering, so that later draws are refused rather than
  // aimed at a context that is gone.
  if (s.current == context) {
    s.rendering = false;
    s.current = 0;
  }
  return s.contexts.erase(context) == 1 ? 0 : 1;
}

int32_t ContextSetState(handle context, uint32_t number, const void *value) {
  cifstate &s = st();
  guard g(s.lock);
  auto found = s.contexts.find(context);
  bool pointerstate = number == st_drawaddress || number == st_depthaddress || number == st_texture;
  // The call is logged before it is checked, so refused calls appear too. Addresses are logged as
  // a star, which keeps the log the same from run to run.
  if (value == nullptr) logf("ContextSetState", "%u,0", number);
  else if (pointerstate || number == st_scissor) logf("ContextSetState", "%u,*", number);
  else logf("ContextSetState", "%u,%u", number, *static_cast<const uint32_t *>(value));
  if (found == s.contexts.end() || number >= statecount || static_cast<int32_t>(number) == s.fault.statefails) return 1;
  contextstate &c = found->second;
  if (value == nullptr) {
    // Only the depth buffer may be taken away.
    if (number != st_depthaddress) return 1;
    c.pointers[number] = 0;
    return 0;
  }
  if (pointerstate) {
    // value points to the address or handle, so it is the pointer-sized content that is copied,
    // not value itself.
    std::memcpy(&c.pointers[number], value, sizeof(uintptr_t));
    c.values[number] = c.pointers[number] != 0 ? 1 : 0;
  } else if (number == st_scissor) {
    std::memcpy(c.scissor.data(), value, sizeof c.scissor);
    c.hasscissor = true;
  } else {
    c.values[number] = *static_cast<const uint32_t *>(value);
  }
  return 0;
}

// Beginning while already rendering is accepted and simply moves to the given context.
// RenderSwitch does the same but requires rendering to have begun.
int32_t RenderBegin(handle context) {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderBegin", "%s", "");
  if (s.contexts.count(context) == 0) return 1;
  s.rendering = true;
  s.current = context;
  return 0;
}

int32_t RenderEnd() {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderEnd", "%s", "");
  if (!s.rendering) return 1;
  s.rendering = false;
  return 0;
}

int32_t RenderSwitch(handle context) {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderSwitch", "%s", "");
  if (!s.rendering || s.contexts.count(context) == 0) return 1;
  s.current = context;
  return 0;
}

// ---- drawing -----------------------------------------------------------------------------------

int32_t RenderPrimStrip(const void *records, int32_t count) {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderPrimStrip", "%d", count);
  if (!s.rendering) {
    logf("notrendering", "%s", "RenderPrimStrip");
    return 1;
  }
  if (records == nullptr || count <= 0) return 1;
  // The list keeps its memory between calls and is shared by all callers, which the lock held here
  // allows.
  static std::vector<const uint8_t *> list;
  list.clear();
  for (int32_t i = 0; i < count; i++) list.push_back(static_cast<const uint8_t *>(records) + static_cast<size_t>(i) * recordbytes);
  drawrecords(list, true);
  // Success means the records were accepted. When drawsetup turns the draw down, the memory is
  // left alone and the answer is still 0.
  return 0;
}

int32_t RenderPrimList(const void *const *records, int32_t count) {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderPrimList", "%d", count);
  if (!s.rendering) {
    logf("notrendering", "%s", "RenderPrimList");
    return 1;
  }
  if (records == nullptr || count <= 0) return 1;
  static std::vector<const uint8_t *> list;
  list.clear();
  for (int32_t i = 0; i < count; i++) {
    // One null record refuses the whole call before anything is drawn.
    if (records[i] == nullptr) return 1;
    list.push_back(static_cast<const uint8_t *>(records[i]));
  }
  drawrecords(list, false);
  return 0;
}

// Each index counts whole records, so index 2 starts at byte 88. The result is drawn as a list:
// with triangles, each three indices make one and corners may be shared by repeating an index.
int32_t RenderPrimMesh(const void *records, const uint32_t *indices, int32_t count) {
  cifstate &s = st();
  guard g(s.lock);
  logf("RenderPrimMesh", "%d", count);
  if (!s.rendering || records == nullptr || indices == nullptr || count <= 0) return 1;
  static std::vector<const uint8_t *> list;
  list.clear();
  for (int32_t i = 0; i < count; i++) list.push_back(static_cast<const uint8_t *>(records) + static_cast<size_t>(indices[i]) * recordbytes);
  drawrecords(list, false);
  return 0;
}

}  // namespace plat::cif
