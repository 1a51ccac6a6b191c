// Renderer start, card probes, screen resolutions, texture pools and fog.
#include "present/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "createw.h"
#include "dtexture.h"
#include "errors.h"
#include "graphics.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"

// Starts the 3D driver for a match, learns what the card can do by drawing small probes and
// reading a pixel back, and manages the state that depends on it. startrenderer sets renderabout
// and the card flags; settexturepools then picks a pool table by those flags and remembers it, so
// that cleartexturepools can zero the same rows. The depth-mode stack sends its top entry to the
// driver at each push and pop, so the two have to be paired.
int32_t fb565 = 0, alphamod1555 = 0, alphamod565 = 0, hasadditive = 0;
std::array<int32_t, depthstacksize> depthstack{};
int32_t depthstackindex = 0;

namespace {

std::array<char, 16> driverstring{};

struct resolution {
  int32_t width, height;
};
constexpr resolution resolutions[resolutioncount] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// The row whose a is -1 ends a table. Type 0 is given a - 1 and type 1 gets b - a, so {7, 8, 256,
// 4} gives 6 and 1.
struct poolrow {
  int32_t a, b, size, format;
};
constexpr poolrow ragepools[] = {{7, 8, 256, 4}, {30, 42, 128, 4}, {3, 4, 64, 4}, {2, 2, 32, 4},
                                 {2, 3, 128, 7}, {1, 1, 64, 7},    {-1, 0, 0, 0}};
constexpr poolrow standardpools[] = {{7, 8, 256, 3}, {30, 42, 128, 3}, {3, 4, 64, 3}, {2, 2, 32, 3}, {2, 3, 128, 8},
                                     {1, 1, 64, 8},  {2, 3, 128, 7},   {1, 1, 64, 7}, {-1, 0, 0, 0}};
constexpr poolrow alpha565pools[] = {{6, 7, 256, 3}, {30, 42, 128, 3}, {1, 1, 64, 3},  {1, 1, 256, 4},
                                     {3, 3, 128, 4}, {2, 2, 64, 4},    {1, 1, 32, 4},  {2, 3, 128, 8},
                                     {1, 1, 64, 8},  {2, 3, 128, 7},   {1, 1, 64, 7},  {-1, 0, 0, 0}};
const poolrow *pooltable = nullptr;

// The probe triangle: (0, 0), (100, 0), (100, 100), all nearly at the far plane.
int32_t probedraw(uint32_t c0, uint32_t c1, uint32_t c2, bool textured, int32_t readx, int32_t ready) {
  MORVEL_window(2);
  MORVEL_clearwindow();
  const float z = 0.99998474f, rhw = 1.0f / 65535.0f;
  screenvertex v0{0.0f, 0.0f, z, rhw, c0, 0, 0.0f, 0.0f};
  screenvertex v1{100.0f, 0.0f, z, rhw, c1, 0, textured ? 1.0f : 0.0f, 0.0f};
  screenvertex v2{100.0f, 100.0f, z, rhw, c2, 0, textured ? 1.0f : 0.0f, textured ? 1.0f : 0.0f};
  MORVEL_drawtri(&v0, &v1, &v2);
  // The triangle has to be finished before the pixel is read, hence the flush and the sync first.
  MORVEL_flushwindow();
  MORVEL_sync(0);
  uint16_t pixel = 0;
  MORVEL_readrect(readx, ready, 1, 1, &pixel);
  return pixel;
}

int32_t gouraudprobe() {
  MORVEL_setstate(state_clearcolour, intptr_t(0xFFAA0000u));
  dtexselect(nullptr);
  // (99, 99) lies beside the blue corner, so a card that blends vertex colours returns nearly 0xAA
  // of blue. One flat colour taken from the white corner, or the red clear showing through, fails
  // the test.
  uint16_t pixel = uint16_t(probedraw(0xFFFFFFFFu, 0xFF00AA00u, 0xFF0000AAu, false, 99, 99));
  MORVEL_setstate(state_clearcolour, intptr_t(0xFF000000u));
  return gouraudpixelpasses(pixel, probe565());
}

// The textured draw of the alpha and additive probes.
uint16_t textureprobe(int32_t format, uint16_t texel, uint32_t colour, uint32_t clear) {
  static std::array<uint16_t, 64 * 64> texels;
  texels.fill(texel);
  dtexnode *node = dtexcreate(64, 64, format, 0, 0, "canrgb");
  dtexupdate(node, texels.data(), nullptr);
  dtexbuildpools();
  MORVEL_setstate(state_clearcolour, intptr_t(clear));
  dtexselect(node);
  // (50, 10) is inside the triangle, which covers the points with y below x.
  uint16_t pixel = uint16_t(probedraw(colour, colour, colour, true, 50, 10));
  dtexclose();
  return pixel;
}

bool formatoffered(const driverabout *about, int32_t format) {
  if (about == nullptr || about->textureformats == nullptr || format > about->texturemaxformat) return false;
  // -1 ends the driver's list, so the entries up to the format are checked before its own is used;
  // the list may be shorter than texturemaxformat says.
  for (int32_t i = 0; i <= format; i++)
    if (about->textureformats[i] == -1) return false;
  return about->textureformats[format] != 0;
}

}  // namespace

const char *drivertext() { return driverstring.data(); }

int32_t modewidth(int32_t n) { return n >= 0 && n < resolutioncount ? resolutions[n].width : 0; }
int32_t modeheight(int32_t n) { return n >= 0 && n < resolutioncount ? resolutions[n].height : 0; }

int32_t findvideomode(int32_t n) {
  if (n < 0 || n >= resolutioncount) return -1;
  const driverabout *about = MORVEL_about();
  if (about == nullptr || about->modes == nullptr) return -1;
  for (int32_t i = 0; i < about->modecount; i++) {
    const drivermode &m = about->modes[i];
    if (m.width == resolutions[n].width && m.height == resolutions[n].height &&
        (m.bitsperpixel == 16 || m.bitsperpixel == 15))
      return i;
  }
  return -1;
}

int32_t probe565() {
  MORVEL_window(1);
  // A failed lock counts as not 565, and a successful one has to be released before returning.
  lockrecord *lock = MORVEL_lockwindow();
  if (lock == nullptr) return 0;
  int32_t answer = lock->format == TEXTURE_RGB_565 ? 1 : 0;
  MORVEL_unlockwindow(lock);
  return answer;
}

int32_t gouraudpixelpasses(uint16_t p, int32_t is565) {
  int32_t r, g, b;
  if (is565 != 0) {
    r = ((p >> 11) & 0x1F) * 8;
    g = ((p >> 5) & 0x3F) * 4;
  } else {
    r = ((p >> 10) & 0x1F) * 8;
    g = ((p >> 5) & 0x1F) * 8;
  }
  b = (p & 0x1F) * 8;
  // The ideal pixel is pure blue of 0xAA. In 5 bits that reads back as 21 * 8 = 168, an error of
  // 2, while a white 1555 pixel gives 248 + 248 + 78 = 574 and fails; the 64 leaves room for
  // shading and rounding.
  return std::abs(r) + std::abs(g) + std::abs(0xAA - b) <= 64 ? 1 : 0;
}

void startrenderer(enginesetup &setup) {
  // The module name field holds 15 characters and its terminator; a longer
  // name is cut there.
  if (const char *env = std::getenv("MORVEL_DRIVERNAME"); env != nullptr)
    std::snprintf(setup.drivername.data(), setup.drivername.size(), "%s", env);
  setup.drivername.back() = 0;
  const char *name = setup.drivername.data();
  // The card names are matched in lower case, so both tests come before the loop that turns the
  // name into capitals.
  isvoodoo = std::strncmp(name, "voodoo", 6) == 0 ? 1 : 0;
  israge = std::strncmp(name, "rage", 4) == 0 ? 1 : 0;
  for (char &c : setup.drivername)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  std::snprintf(driverstring.data(), driverstring.size(), "%s", setup.drivername.data());
  const driverabout *about = MORVEL_about();
  renderabout = about;
  if (setup.resolution != 0) {
    // A resolution the driver has no mode for keeps the mode in use.
    int32_t mode = findvideomode(setup.resolution);
    if (mode >= 0) MORVEL_setvideomode(mode, 2, 1);
  }
  dtexclose();
  dtexenable();
  MORVEL_setstate(state_swapinterval, 0);
  MORVEL_setstate(state_depthbuffer, 1);
  MORVEL_setstate(state_texturefilter, 1);
  MORVEL_setstate(state_colourkey, 0);
  MORVEL_setstate(state_ragecombine2, 0);
  MORVEL_setstate(state_textureaddress, 1);
  MORVEL_setstate(state_transparency, 2);
  hasgouraud = gouraudprobe();
  fb565 = probe565();
  // An opaque white texel is drawn with vertex alpha 0 over black. A card that multiplies the two
  // alphas leaves the pixel black, which passes; one that ignores the vertex alpha shows white.
  alphamod1555 = formatoffered(about, TEXTURE_ARGB_1555)
                     ? alphapixelpasses(textureprobe(TEXTURE_ARGB_1555, 0xFFFF, 0x00FFFFFFu, 0xFF000000u))
                     : 0;
  alphamod565 = formatoffered(about, TEXTURE_RGB_565)
                    ? alphapixelpasses(textureprobe(TEXTURE_RGB_565, 0xFFFF, 0x00FFFFFFu, 0xFF000000u))
                    : 0;
  MORVEL_setstate(state_blend, 1);
  // 0x8000 is opaque black in ARGB 1555. Added to the white clear colour it leaves white, which
  // passes; drawn plainly it turns the pixel black.
  hasadditive = additivepixelpasses(textureprobe(TEXTURE_ARGB_1555, 0x8000, 0xFFFFFFFFu, 0xFFFFFFFFu));
  MORVEL_setstate(state_clearcolour, intptr_t(0xFF202020u));
  if (stereosplit != 0) drawstereomarks(0xFF000000u);
  MORVEL_setstate(state_fogcolour, intptr_t(0xFFB0B0E0u));
  setvertextype(0);
}

void showscreenimage(const window *image) {
  if (renderabout == nullptr || image == nullptr || image->base == nullptr) return;
  // A 640 x 480 picture at 16 bits a pixel after the shape header: a smaller
  // window has not the pixels to give.
  if (windowbits(image->bpp) != 16 || image->width < 640 || image->height < 480) return;
  const uint8_t *pixels = static_cast<const uint8_t *>(image->base) + shapeheadersize;
  // Rows without padding go in one write; otherwise each is stepped to by the pitch, and columns
  // past 640 are left out.
  if (image->pitch == 640 * 2) {
    MORVEL_writerect(0, 0, 640, 480, pixels);
  } else {
    for (int32_t y = 0; y < 480; y++) MORVEL_writerect(0, y, 640, 1, pixels + size_t(y) * size_t(image->pitch));
  }
  MORVEL_flushwindow();
  MORVEL_pageflip();
}

void settexturepools() {
  if (renderabout == nullptr) return;
  // On cards other than Rage, the 565 table is used when just that format modulates alpha; a card
  // where neither does gets the standard one.
  pooltable = israge != 0 ? ragepools : alphamod1555 != 0 ? standardpools : alphamod565 != 0 ? alpha565pools : standardpools;
  for (const poolrow *row = pooltable; row->a != -1; row++) {
    dtexsettypevalue(0, row->a - 1, row->size, row->size, row->format, 0, 0);
    dtexsettypevalue(1, row->b - row->a, row->size, row->size, row->format, 0, 0);
  }
}

void cleartexturepools() {
  if (pooltable == nullptr || renderabout == nullptr) return;
  for (const poolrow *row = pooltable; row->a != -1; row++) {
    dtexsettypevalue(0, 0, row->size, row->size, row->format, 0, 0);
    dtexsettypevalue(1, 0, row->size, row->size, row->format, 0, 0);
  }
  pooltable = nullptr;
}

std::array<uint8_t, 64> fogtable(int32_t density) {
  std::array<uint8_t, 64> table{};
  for (int32_t i = 0; i < 64; i++) {
    // The entries stay 0 up to i = 45, where 2025 - 2048 is negative, and then climb: i = 63 gives
    // 1921 >> 4 = 120, so density 50 stores 60. At a density of 100 the largest value is 120,
    // which fits a byte.
    int32_t inner = (i * i - 2048) >> 4;
    if (inner < 0) inner = 0;
    table[size_t(i)] = uint8_t(density * inner / 100);
  }
  return table;
}

void setarenafog(int32_t density) {
  if (isvoodoo == 0) return;
  if (density == 0) {
    MORVEL_setstate(state_fogmode, 0);
    return;
  }
  // The driver reads the table when the state is set and may keep reading it.
  static std::array<uint8_t, 64> table;
  table = fogtable(density);
  // The table is handed over before the mode that uses it is turned on.
  MORVEL_setstate(state_fogtable, reinterpret_cast<intptr_t>(table.data()));
  MORVEL_setstate(state_fogmode, 1);
}

void pushdepthmode(int32_t mode) {
  // Entry 0 is the base, so 31 pushes fit; one more aborts with the stack unchanged.
  if (depthstackindex + 1 >= depthstacksize) {
    abortmessage("Z stack overflow");
    return;
  }
  depthstack[size_t(++depthstackindex)] = mode;
  MORVEL_setstate(state_depthbuffer, mode);
}

void popdepthmode() {
  if (depthstackindex - 1 < 0) {
    abortmessage("Z stack underflow");
    return;
  }
  --depthstackindex;
  MORVEL_setstate(state_depthbuffer, depthstack[size_t(depthstackindex)]);
}

void renderrestart() {
  fb565 = alphamod1555 = alphamod565 = hasadditive = 0;
  driverstring.fill(0);
  pooltable = nullptr;
  depthstack.fill(0);
  depthstackindex = 0;
}
