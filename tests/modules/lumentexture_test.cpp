// The Direct3D module's textures and what the program's card probes see:
// allocation by format, uploads with palettes, binding, reset, and the
// Gouraud, alpha and additive probe draws read back from the back buffer;
// a textured and fogged frame against its golden hash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "golden.h"
#include "lumenfixture.h"
#include "plat/kernel.h"
#include "plat/ui.h"

namespace lumentest {
namespace {

// These tests drive the MORVEL_ calls in the order a program would: start the module, allocate a
// texture, upload to it, bind it, draw, flush, then read pixels back from the back buffer.
// Hardware capabilities are set before started(), while fault switches are thrown once it runs. A
// texture handle is the address of a record of 32-bit words, which this helper exposes. The probe
// tests share startstates() and probe(), and the two golden tests share drawscene(), so both
// display paths must produce the same image.
const int32_t *record(intptr_t handle) { return reinterpret_cast<const int32_t *>(handle); }

TEST_F(Lumen, TexturesOfEveryServedFormat) {
  started();
  // Indexed by format id, so id 6 expects 4 and id 7 expects 2. The entries at 0, 5, 8, 9 and 10
  // only keep the positions right, as the loop does not visit those ids.
  const int32_t bytes[] = {0, 1, 1, 2, 2, 3, 4, 2, 1, 2, 2};
  for (int32_t id : {1, 2, 3, 4, 6, 7}) {
    intptr_t t = MORVEL_talloc(16, 8, id, 1, 0);
    ASSERT_NE(t, 0) << id;
    EXPECT_EQ(record(t)[0], 16);
    EXPECT_EQ(record(t)[1], 8);
    EXPECT_EQ(record(t)[2], bytes[id]) << id;
    EXPECT_EQ(record(t)[4], id);
  }
  EXPECT_TRUE(host().prints.empty());
  // Ids no format serves are fatal.
  for (int32_t id : {0, 5, 8, 9, 10, 11, -1}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(MORVEL_talloc(16, 16, id, 0, 0), 0) << id;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(host().prints.size(), 1u) << id;
    EXPECT_EQ(host().prints[0], "D3D_talloc Tried to allocate an unsupported texture format\n");
    host().prints.clear();
    // The fatal error has given the display back, so the next id needs a fresh start. The prints
    // are cleared too, or the count of one would fail on the second id.
    reset();
    started();
  }
}

TEST_F(Lumen, AfterAFailedAllocationNoneSucceedsUntilTheReset) {
  started();
  dd::faultswitches().surfacefails = 1;
  EXPECT_EQ(MORVEL_talloc(256, 256, TEXTURE_RGB_565, 0, 0), 0);
  // The refusal is sticky: even this small request fails after the large one did, and the same
  // request succeeds once MORVEL_treset() has run.
  EXPECT_EQ(MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0), 0);
  EXPECT_EQ(MORVEL_treset(), 1);
  EXPECT_NE(MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0), 0);
  // A failed surface only returns 0, unlike an unsupported format, which is fatal and reaches the
  // host's print.
  EXPECT_TRUE(host().prints.empty());
}

TEST_F(Lumen, UploadsAndTheirFailures) {
  started();
  intptr_t t = MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(t, 0);
  std::vector<uint16_t> texels(64, 0xF800);
  EXPECT_EQ(MORVEL_tupdate(0, texels.data(), nullptr), 0);
  EXPECT_EQ(MORVEL_tupdate(t + 8, texels.data(), nullptr), 0);  // not a texture of the module
  // Success is reported by returning the handle itself. Null texels on the next line count as
  // success too, which the F11 test relies on for its upload.
  EXPECT_EQ(MORVEL_tupdate(t, texels.data(), nullptr), t);
  EXPECT_EQ(MORVEL_tupdate(t, nullptr, nullptr), t);
  d3d::faultswitches().load = true;
  EXPECT_EQ(MORVEL_tupdate(t, texels.data(), nullptr), 0);
}

TEST_F(Lumen, AFourBitTextureTakesSixteenEntries) {
  started();
  d3d::setcalllog(true);
  intptr_t t = MORVEL_talloc(8, 8, TEXTURE_INDEX_4, 1, 0);
  ASSERT_NE(t, 0);
  // Two texels share a byte, so 8 x 8 texels take 32 bytes. Both halves are 3, so the result does
  // not depend on which half comes first.
  std::vector<uint8_t> texels(32, 0x33);  // index 3 everywhere
  // All 256 entries are supplied, though the log must show only 16 being taken. The others are
  // white, so a wrong index would read back as 0xFFFF instead of the green 0x07E0.
  std::vector<uint32_t> palette(256, 0x00FFFFFF);
  palette[3] = 0x0000FF00;
  d3d::clearcalllog();
  EXPECT_EQ(MORVEL_tupdate(t, texels.data(), palette.data()), t);
  bool sixteen = false;
  for (const std::string &l : d3d::calllog()) sixteen = sixteen || l == "palettechanged 0 16";
  EXPECT_TRUE(sixteen);
  // Drawn, the texel is the palette's entry 3.
  clearto(0);
  MORVEL_settexture(t);
  MORVEL_setstate(7, 0);
  screenvertex a = sv(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), b = sv(32, 0, 0xFFFFFFFF, 0.5f, 1, 0),
               c = sv(32, 32, 0xFFFFFFFF, 0.5f, 1, 1);
  MORVEL_drawtri(&a, &b, &c);
  MORVEL_flushwindow();
  EXPECT_EQ(pixel(20, 5), 0x07E0);
}

TEST_F(Lumen, BindingNoTextureBindsTheFirstOpaqueOneThenNone) {
  started();
  d3d::setcalllog(true);
  EXPECT_EQ(MORVEL_settexture(0), 1);
  // The texture with alpha is made first, so the opaque one is not simply the oldest texture.
  intptr_t alpha = MORVEL_talloc(8, 8, TEXTURE_ARGB_1555, 0, 0);
  intptr_t opaque = MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(alpha, 0);
  ASSERT_NE(opaque, 0);
  d3d::clearcalllog();
  EXPECT_EQ(MORVEL_settexture(0), 1);
  // Keeps only the settings of render state 1, in call order: first a handle that is not zero,
  // then zero.
  std::vector<std::string> states;
  for (const std::string &l : d3d::calllog())
    if (l.rfind("setrenderstate 1 ", 0) == 0) states.push_back(l);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_NE(states[0], "setrenderstate 1 0");
  EXPECT_EQ(states[1], "setrenderstate 1 0");
  // The answer is the second binding's.
  d3d::faultswitches().renderstate = true;
  EXPECT_EQ(MORVEL_settexture(0), 0);
  EXPECT_EQ(MORVEL_settexture(opaque), 0);
  d3d::faultswitches().renderstate = false;
  EXPECT_EQ(MORVEL_settexture(opaque), 1);
  EXPECT_EQ(MORVEL_setstate(1, alpha), 1);
}

TEST_F(Lumen, TheF11KeyTracesAllocations) {
  started();
  // The key stays down across both calls and is released by the second synthesisekey(), after
  // which the same allocation prints nothing.
  plat::synthesisekey(plat::vk_f11, 0x57, false, false);
  testing::internal::CaptureStdout();
  intptr_t t = MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  MORVEL_tupdate(t, nullptr, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  plat::synthesisekey(plat::vk_f11, 0x57, false, true);
  EXPECT_EQ(out, "talloc \ntupdate \n");
  testing::internal::CaptureStdout();
  MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- the program's probes ------------------------------------------------------------

screenvertex probevertex(float x, float y, uint32_t colour, float u = 0, float v = 0) {
  // The depth is 65535/65536, just short of 1, so the triangle lies almost at the far end of the
  // depth range.
  return screenvertex{x, y, 0.99998474f, 1.0f / 65535.0f, colour, 0, u, v};
}

// The probe triangle drawn into the cleared back buffer, the pixel read back.
uint16_t probe(uint32_t clear, const uint32_t colours[3], bool textured, int32_t x, int32_t y) {
  MORVEL_window(2);
  MORVEL_setstate(state_clearcolour, clear);
  MORVEL_clearwindow();
  screenvertex a = probevertex(0, 0, colours[0], 0, 0), b = probevertex(100, 0, colours[1], 1, 0),
               c = probevertex(100, 100, colours[2], 1, 1);
  (void)textured;
  MORVEL_drawtri(&a, &b, &c);
  // The flush and sync precede the read so that the pixel holds the finished triangle. It covers
  // the points with x at or above y, up to 100, so (50, 10) is well inside and (99, 99) sits by
  // the third vertex.
  MORVEL_flushwindow();
  MORVEL_sync(0);
  uint16_t p = 0;
  MORVEL_readrect(x, y, 1, 1, &p);
  return p;
}

// The start's states before the probes.
void startstates() {
  // The first element names std::pair so that the type of the whole list can be deduced from it.
  for (auto [id, value] : {std::pair{103, 0}, {4, 1}, {7, 1}, {12, 0}, {302, 0}, {13, 1}, {10, 2}})
    MORVEL_setstate(id, value);
}

TEST_F(Lumen, TheGouraudProbePasses) {
  started();
  startstates();
  MORVEL_settexture(0);
  const uint32_t colours[3] = {0xFFFFFFFF, 0xFF00AA00, 0xFF0000AA};
  uint16_t p = probe(0xFFAA0000, colours, false, 99, 99);
  // Widens the 5-6-5 fields to 8-bit scale with the low bits zero. Next to the third vertex blue
  // 0xAA gives 21 * 8 = 168, an error of 2. Were the red clear colour still there, the sum would
  // be 168 + 0 + 170 = 338, far over 64.
  int32_t r = (p >> 11) * 8, g = ((p >> 5) & 0x3F) * 4, b = (p & 31) * 8;
  EXPECT_LE(std::abs(r) + std::abs(g) + std::abs(0xAA - b), 64) << std::hex << p;
}

// The alpha probe of a format: white texels, vertices white with alpha 0.
uint16_t alphaprobe(int32_t format) {
  intptr_t t = MORVEL_talloc(64, 64, format, 0, 0);
  EXPECT_NE(t, 0);
  // 0xFFFF is white in both formats, and in 1555 it also sets the alpha bit. The pixel therefore
  // stays black only if the vertices' zero alpha takes effect.
  std::vector<uint16_t> texels(64 * 64, 0xFFFF);
  MORVEL_tupdate(t, texels.data(), nullptr);
  MORVEL_settexture(t);
  const uint32_t colours[3] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  uint16_t p = probe(0xFF000000, colours, true, 50, 10);
  MORVEL_treset();
  return p;
}

TEST_F(Lumen, TheAlphaProbes) {
  struct row {
    const char *name;
    bool modulatealpha;
    int32_t format;
    bool passes;
  } rows[] = {{"1555 with modulate-alpha", true, TEXTURE_ARGB_1555, true},
              {"565 with modulate-alpha", true, TEXTURE_RGB_565, true},
              {"1555 without", false, TEXTURE_ARGB_1555, false},
              {"565 without", false, TEXTURE_RGB_565, true}};
  for (const row &r : rows) {
    d3d::hardware h = d3d::defaulthardware();
    // Without this capability a 1555 texel's own alpha replaces the vertex alpha, so the white
    // triangle shows and the probe fails. A 565 texel has no alpha, so the vertex alpha still
    // hides it.
    if (!r.modulatealpha) h.hal.triangles.textureblend &= ~d3d::texblend_modulatealpha;
    d3d::sethardware(h);
    started();
    startstates();
    uint16_t p = alphaprobe(r.format);
    EXPECT_EQ((p & 0x7FFF) == 0, r.passes) << r.name << " " << std::hex << p;
    reset();
  }
}

TEST_F(Lumen, TheAdditiveProbeLeavesTheBackgroundWhite) {
  started();
  startstates();
  EXPECT_EQ(MORVEL_setstate(104, 1), 1);
  intptr_t t = MORVEL_talloc(64, 64, TEXTURE_ARGB_1555, 0, 0);
  ASSERT_NE(t, 0);
  // Black texels with the alpha bit set: added to the white background they change nothing,
  // whereas an opaque draw would leave 0.
  std::vector<uint16_t> texels(64 * 64, 0x8000);
  MORVEL_tupdate(t, texels.data(), nullptr);
  MORVEL_settexture(t);
  const uint32_t colours[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  uint16_t p = probe(0xFFFFFFFF, colours, true, 50, 10);
  EXPECT_NE(p & 0x7FFF, 0);
  EXPECT_EQ(p, 0xFFFF);
}

// ---- a frame against its golden hash ---------------------------------------------------

// A window record over 16-bit pixels, for the golden helpers.
struct pixelwindow {
  // The record points into the two vectors and at the caller's pixels. Both must outlive its use,
  // and a copy of this struct would still point at the first one's vectors.
  window w{};
  std::vector<int32_t> rows, columns;
  pixelwindow(uint16_t *pixels, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; y++) rows.push_back(y * width * 2);
    for (int32_t x = 0; x < width; x++) columns.push_back(x * 2);
    w.id = 0x57494E44;
    w.width = width, w.height = height;
    w.minx = w.miny = 0, w.maxx = width, w.maxy = height;
    w.bpp = 16;
    w.base = pixels;
    w.pitch = width * 2;
    // Taken only after the vectors are full, because growing them may move their storage. The
    // entries are byte offsets: with a width of 320, row 2 starts at 1280.
    w.rows = rows.data();
    w.columns = columns.data();
  }
};

// A textured Gouraud quad over a checker and a fogged strip.
void drawscene() {
  startstates();
  MORVEL_setstate(state_clearcolour, 0x00203040);
  MORVEL_window(2);
  MORVEL_clearwindow();
  intptr_t t = MORVEL_talloc(16, 16, TEXTURE_RGB_565, 0, 0);
  std::vector<uint16_t> checker(256);
  // Tests bit 1 of column xor row, giving cells of 2 x 2 texels. At i = 0x12 (row 1, column 2) the
  // bit is set and the texel is white; at i = 0x22 (row 2, column 2) it cancels and the texel is
  // blue.
  for (int32_t i = 0; i < 256; i++) checker[static_cast<size_t>(i)] = (((i >> 4) ^ i) & 2) != 0 ? 0xFFFF : 0x001F;
  MORVEL_tupdate(t, checker.data(), nullptr);
  MORVEL_settexture(t);
  screenvertex q[4] = {sv(20, 20, 0xFFFF0000, 0.5f, 0, 0), sv(140, 30, 0xFF00FF00, 0.5f, 1, 0),
                       sv(130, 150, 0xFF0000FF, 0.5f, 1, 1), sv(30, 140, 0xFFFFFFFF, 0.5f, 0, 1)};
  MORVEL_drawquad(&q[0], &q[1], &q[2], &q[3]);
  MORVEL_settexture(0);
  MORVEL_setstate(15, 0x00C0C0C0);
  MORVEL_setstate(21, 1);
  screenvertex s[6];
  for (int32_t i = 0; i < 6; i++) {
    // Vertices come in pairs at x = 170, 195 and 220, the even one at the bottom and the odd one
    // at the top.
    s[i] = sv(170 + 25.0f * static_cast<float>(i / 2), (i & 1) != 0 ? 40.0f : 150.0f, 0xFF8000FF, 0.3f);
    // Direct3D reads the vertex fog factor from the top byte of specular. It falls from 255 to 5
    // along the strip, so the fog thickens to the right.
    s[i].specular = static_cast<uint32_t>(255 - 50 * i) << 24;
  }
  // The count is of triangles, not vertices: six vertices make four.
  MORVEL_drawtristrip(4, s);
  MORVEL_setstate(21, 0);
  MORVEL_flushwindow();
}

TEST_F(Lumen, ATexturedQuadAndAFoggedStrip) {
  started();
  drawscene();
  std::vector<uint16_t> frame(320 * 200);
  ASSERT_EQ(MORVEL_readrect(0, 0, 320, 200, frame.data()), 1);
  pixelwindow w(frame.data(), 320, 200);
  EXPECT_TRUE(matchesgolden("lumen-quadstrip", &w.w, 0));
  // The same frame shown through a flip.
  ASSERT_EQ(MORVEL_pageflip(), 1);
  // The flipped frame must match what was read before the flip bit for bit. Rows are copied one at
  // a time because they lie shown.pitch bytes apart; 640 bytes are 320 pixels.
  dd::frame shown = dd::lastframe();
  ASSERT_EQ(shown.width, 640);
  std::vector<uint16_t> top(320 * 200);
  for (int32_t y = 0; y < 200; y++)
    std::memcpy(&top[static_cast<size_t>(y) * 320], shown.pixels.data() + static_cast<size_t>(y) * shown.pitch, 640);
  EXPECT_EQ(top, frame);
}

TEST_F(LumenModesFixture, TheSameFrameThroughSdlsDummyDriver) {
  // The driver variables and the backend are set before the connection, since that is where the
  // display gets opened.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::setbackend(plat::backendkind::sdl);
  ASSERT_NE(connectthread(), nullptr);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  drawscene();
  std::vector<uint16_t> frame(640 * 480);
  ASSERT_EQ(MORVEL_readrect(0, 0, 640, 480, frame.data()), 1);
  std::vector<uint16_t> part(320 * 200);
  for (int32_t y = 0; y < 200; y++) std::memcpy(&part[static_cast<size_t>(y) * 320], &frame[static_cast<size_t>(y) * 640], 640);
  pixelwindow first(part.data(), 320, 200);
  EXPECT_TRUE(matchesgolden("lumen-quadstrip", &first.w, 0));
  ASSERT_EQ(MORVEL_pageflip(), 1);
  std::vector<uint32_t> shown;
  int32_t sw = 0, sh = 0;
  // The window may show the frame some time after the flip returns, so this polls for up to 2000
  // sleeps of 1 ms. The centre of the frame is background, which is not black, so a nonzero pixel
  // there means the frame has arrived.
  for (int32_t tries = 0; tries < 2000; tries++) {
    if (plat::dd::sdlshown(&shown, &sw, &sh) && sw > 0 && shown[static_cast<size_t>(sh / 2) * sw + sw / 2] != 0) break;
    plat::sleepms(1);
  }
  ASSERT_GT(sw, 0);
  // The 640 x 480 frame fills the window keeping its shape; spots well
  // inside the quad's and the strip's colours and the background show
  // their frame's colour.
  int64_t scale = std::min(static_cast<int64_t>(sw) * 480, static_cast<int64_t>(sh) * 640);
  // The smaller product picks the side that limits the size. A window of 800 x 480 gives
  // min(384000, 307200), so the picture is 640 x 480 with a border of 80 on the left and right.
  int32_t cw = static_cast<int32_t>(scale / 480), ch = static_cast<int32_t>(scale / 640);
  int32_t ox = (sw - cw) / 2, oy = (sh - ch) / 2;
  auto expand = [](uint16_t p) {
    // Repeats each field's top bits in its empty low bits, so full intensity becomes 0xFF: 0xF8 |
    // 0x07 for red and blue, 0xFC | 0x03 for green.
    uint32_t r = (p >> 8) & 0xF8, g = (p >> 3) & 0xFC, b = (p << 3) & 0xF8;
    return (r | r >> 5) << 16 | (g | g >> 6) << 8 | (b | b >> 5);
  };
  for (auto [fx, fy] : {std::pair{300, 300}, {175, 100}, {210, 60}, {600, 20}}) {
    int32_t x = ox + fx * cw / 640, y = oy + fy * ch / 480;
    uint32_t got = shown[static_cast<size_t>(y) * sw + x], want = expand(frame[static_cast<size_t>(fy) * 640 + fx]);
    // Compares blue, green and red separately and ignores the top byte. The margin of 40 leaves
    // room for the differences that scaling brings.
    for (int32_t shift : {0, 8, 16}) {
      int32_t a = static_cast<int32_t>((got >> shift) & 0xFF), b = static_cast<int32_t>((want >> shift) & 0xFF);
      EXPECT_NEAR(a, b, 40) << fx << "," << fy << " shift " << shift;
    }
  }
}

}  // namespace
}  // namespace lumentest
