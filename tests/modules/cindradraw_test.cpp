// The Rage module's render states, textures and primitives.
#include <gtest/gtest.h>

#include <cstring>

#include "cindrafixture.h"

namespace cindratest {
namespace {

// Runs the module's MORVEL_ calls against a simulated board and checks the outcome from several
// sides: the return value, pixels read back, the board library's call log, and the context states
// and registrations that cif exposes. A test calls started before it makes textures or draws. A
// repeated calls with the same prefix returns what was logged since the last look, so the order of
// those checks matters. Textures stay alive until a reset or a mode change, which is why several
// tests end by counting live objects.
int32_t widthof(dd::surface *s) {
  dd::surfacedesc d{};
  EXPECT_EQ(dd::describe(s, &d), dd::ok);
  return d.width;
}

TEST_F(Cindra, TexturesAreSurfaceChains) {
  started();
  intptr_t t = MORVEL_talloc(256, 256, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(t, 0);
  dd::surfacedesc d{};
  ASSERT_EQ(dd::describe(texture(t).levels[0], &d), dd::ok);
  EXPECT_EQ(d.format.bits, 16u);
  // Six green bits in the middle of the word, which tells 5-6-5 from a 5-5-5 layout with the same
  // 16 bits.
  EXPECT_EQ(d.format.gmask, 0x07E0u);
  EXPECT_EQ(texture(t).levels[1], nullptr);
  // 100 is not a power of two, 0 is empty, and 2048 is too large even when only one side has it,
  // as in 8 x 2048.
  const std::pair<int32_t, int32_t> refused[] = {{100, 64}, {2048, 2048}, {0, 8}, {8, 1024 * 2}};
  for (const auto &[w, h] : refused) EXPECT_EQ(MORVEL_talloc(w, h, TEXTURE_RGB_565, 0, 0), 0) << w << "x" << h;
  EXPECT_EQ(MORVEL_talloc(8, 8, TEXTURE_RGB_888, 0, 0), 0);   // not in the table
  EXPECT_EQ(MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 11), 0);  // too many levels
  EXPECT_EQ(MORVEL_talloc(8, 8, TEXTURE_INDEX_8, 1, 0), 0);   // no such palette
  // A mip chain halves down to 8 and stays there; the upload halves to the end.
  intptr_t m = MORVEL_talloc(64, 64, TEXTURE_RGB_565, 0, 5);
  ASSERT_NE(m, 0);
  // Levels 4 and 5 hold 4 and 2 texels a side but still get surfaces 8 wide, so the surface's
  // width cannot be taken for the level's.
  const int32_t widths[] = {64, 32, 16, 8, 8, 8};
  for (int32_t l = 0; l < 6; l++) EXPECT_EQ(widthof(texture(m).levels[static_cast<size_t>(l)]), widths[l]) << l;
  std::vector<uint16_t> texels(64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2);
  // Each texel holds its own index, so a value read back tells where in the source it came from.
  // The chain has 5460 texels, few enough for 16 bits without repeats.
  for (size_t i = 0; i < texels.size(); i++) texels[i] = static_cast<uint16_t>(i);
  ASSERT_EQ(MORVEL_tupdate(m, texels.data(), nullptr), m);
  EXPECT_EQ(texture(m).magic, 0x48544558u);
  // Level 4 holds its 4 x 4 texels at the left of its 8-wide rows.
  void *bits = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(dd::lock(texture(m).levels[4], &bits, &pitch), dd::ok);
  const auto *level4 = static_cast<const uint16_t *>(bits);
  // Levels 0 to 3 take 4096 + 1024 + 256 + 64 = 5440 texels, so level 4 begins with the value
  // 5440.
  size_t first = 64 * 64 + 32 * 32 + 16 * 16 + 8 * 8;
  EXPECT_EQ(level4[0], static_cast<uint16_t>(first));
  EXPECT_EQ(level4[3], static_cast<uint16_t>(first + 3));
  // The pitch is in bytes and a texel has two, so pitch / 2 is the start of the second row. It
  // holds 5444: the source rows are 4 texels long, whatever the surface's width.
  EXPECT_EQ(level4[pitch / 2], static_cast<uint16_t>(first + 4));
  dd::unlock(texture(m).levels[4]);
  EXPECT_EQ(MORVEL_treset(), 1);
  // One reset releases every texture made above, with no call for a single one.
  EXPECT_EQ(cif::livetextures(), 0);
}

TEST_F(Cindra, IndexTexturesAndTheirPalettes) {
  started();
  // 4-bit: the low nibble first.
  intptr_t four = MORVEL_talloc(8, 8, TEXTURE_INDEX_4, 4, 0);
  ASSERT_NE(four, 0);
  // 64 texels at two to a byte make 32 bytes.
  std::vector<uint8_t> nibbles(32, 0x3A);
  uint32_t palette[256];
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0x00102030u + i;
  // Starts the log afresh, so that the upload's single palette creation is the one found below.
  logged();
  ASSERT_EQ(MORVEL_tupdate(four, nibbles.data(), palette), four);
  void *bits = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(dd::lock(texture(four).levels[0], &bits, &pitch), dd::ok);
  // The byte 0x3A becomes two texels, 0x0A and then 0x03: the surface spends a whole byte on each
  // 4-bit index.
  EXPECT_EQ(static_cast<uint8_t *>(bits)[0], 0x0A);
  EXPECT_EQ(static_cast<uint8_t *>(bits)[1], 0x03);
  dd::unlock(texture(four).levels[0]);
  EXPECT_EQ(calls("TexturePaletteCreate"), std::vector<std::string>{"TexturePaletteCreate(2,*)"});
  // The codebook form: a texture twice its index surface.
  intptr_t vq = MORVEL_talloc(256, 256, TEXTURE_INDEX_8, 8, 0);
  ASSERT_NE(vq, 0);
  EXPECT_EQ(widthof(texture(vq).levels[0]), 256);
  std::vector<uint8_t> indices(256 * 256, 1);
  // 2048 bytes give each of the 256 indices an entry of 8 bytes.
  std::vector<uint8_t> codebook(2048, 0);
  EXPECT_EQ(MORVEL_tupdate(vq, indices.data(), reinterpret_cast<const uint32_t *>(codebook.data())), vq);
  EXPECT_EQ(calls("TexturePaletteCreate"), std::vector<std::string>{"TexturePaletteCreate(4,*)"});
  // 1024 indices a side would make a texture of 2048, a size refused for plain textures as well.
  EXPECT_EQ(MORVEL_talloc(1024, 1024, TEXTURE_INDEX_8, 8, 0), 0);
  // Drawn through the palette: index 10 is 0x1A2A3A... entries (s2, s1, s0).
  intptr_t eight = MORVEL_talloc(8, 8, TEXTURE_INDEX_8, 4, 0);
  std::vector<uint8_t> tens(64, 10);
  palette[10] = 0x00FF0000;  // red
  ASSERT_EQ(MORVEL_tupdate(eight, tens.data(), palette), eight);
  EXPECT_EQ(MORVEL_settexture(eight), 1);
  // Culling and depth test are off, so the pixel depends on the texture and its palette and not on
  // the quad's winding or depth.
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthbuffer, 0);
  screenvertex q[4] = {sv(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), sv(32, 0, 0xFFFFFFFF, 0.5f, 1, 0),
                       sv(32, 32, 0xFFFFFFFF, 0.5f, 1, 1), sv(0, 32, 0xFFFFFFFF, 0.5f, 0, 1)};
  MORVEL_drawquad(&q[0], &q[1], &q[2], &q[3]);
  // Full red in a 5-5-5 pixel: 31 << 10 = 0x7C00.
  EXPECT_EQ(pixel(10, 10), 0x7C00);
  // A failed upload cannot be bound, and the binding stays.
  intptr_t bad = MORVEL_talloc(8, 8, TEXTURE_INDEX_8, 4, 0);
  // The board now refuses to register textures, which makes the upload fail after the texture
  // itself was created.
  cif::faultswitches().registerfails = true;
  EXPECT_EQ(MORVEL_tupdate(bad, tens.data(), palette), 0);
  EXPECT_EQ(MORVEL_settexture(bad), 0);
  // Texturing is still on: the refused bind did not undo the earlier one.
  EXPECT_EQ(cif::state(context(), cif::st_texturing), 1u);
  cif::faultswitches().registerfails = false;
  EXPECT_EQ(MORVEL_treset(), 1);
  EXPECT_EQ(cif::livepalettes(), 0);
}

TEST_F(Cindra, StatesAsContextStates) {
  // Chooses the 5-6-5 frame buffer before the mode is set; the other tests here read 5-5-5 pixels.
  five6five("1");
  started();
  MORVEL_setstate(state_clearcolour, 0xFF808080);
  MORVEL_window(2);
  MORVEL_clearwindow();
  // 0x80 per channel in 5-6-5: 16 << 11, 32 << 5 and 16 add up to 0x8410.
  EXPECT_EQ(pixel(3, 3), 0x8410);
  cif::handle c = context();
  // The rows run in order on one context, so a refused row can list the values left by the row
  // before: after {4, 1}, the refused {4, 2} still shows 2 and 2. An empty list means that only
  // the result is checked.
  const struct {
    int32_t id;
    intptr_t value;
    int32_t result;
    std::vector<std::pair<uint32_t, uint32_t>> states;  // after the call
  } cases[] = {
      {4, 0, 1, {{20, 0}, {19, 7}}},
      {4, 1, 1, {{20, 2}, {19, 2}}},
      {4, 2, 0, {{20, 2}, {19, 2}}},
      {4, 3, 0, {}},
      {5, 0, 1, {{18, 0}}},
      {5, 9, 1, {{18, 0}}},
      {6, 0, 1, {{4, 1}}},
      {6, 2, 1, {{4, 0}, {35, 1}}},
      {6, 1, 1, {{4, 3}, {35, 0}}},
      {6, 3, 0, {}},
      {7, 1, 1, {{9, 2}}},
      {7, 0, 1, {{9, 0}}},
      {10, 0, 1, {{11, 1}, {12, 0}}},
      {10, 2, 1, {{11, 4}, {12, 5}}},
      {10, 3, 0, {}},
      {14, 5, 1, {{17, 1}}},
      {21, 0, 1, {{17, 0}}},
      {15, 0x123456, 1, {{0, 0x123456}}},
      {104, 1, 1, {{11, 4}, {12, 1}}},
      {104, 2, 1, {{11, 0}, {12, 5}}},
      {104, 3, 1, {{11, 2}, {12, 0}}},
      {104, 0, 1, {{11, 4}, {12, 5}}},
      {104, 4, 0, {}},
      {106, 0, 1, {{20, 1}}},
      {106, 1, 1, {{20, 2}}},
      {2, 3, 0, {}},
      {301, 0, 1, {}},
      {301, 2, 0, {}},
      {301, 1, 1, {}},
      {302, 1, 1, {}},
      {24, 5, 1, {}},
      {0, 1, 0, {}},   {8, 1, 0, {}},   {9, 1, 0, {}},   {11, 1, 0, {}},  {22, 1, 0, {}},  {31, 104, 0, {}},
      {35, 1, 0, {}},  {103, 1, 0, {}}, {105, 1, 0, {}}, {108, 1, 0, {}}, {206, 1, 0, {}}, {706, 1, 0, {}},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(MORVEL_setstate(k.id, k.value), k.result) << k.id << " " << k.value;
    for (const auto &[number, value] : k.states)
      EXPECT_EQ(cif::state(c, number), value) << k.id << " " << k.value << " state " << number;
  }
  // The chroma key with red and blue exchanged reaches later uploads.
  EXPECT_EQ(MORVEL_setstate(state_colourkey, 0x11223344), 1);
  // Without the capabilities the states answer 0.
  reset();
  cif::setboard({8u << 20, 0, 0});
  started();
  for (int32_t id : {4, 5, 13, 14, 15, 21}) EXPECT_EQ(MORVEL_setstate(id, 1), 0) << id;
  // Even switching state 4 off is refused on this board, although the same call answered 1 in the
  // first row of the table.
  EXPECT_EQ(MORVEL_setstate(4, 0), 0);
}

TEST_F(Cindra, PrimitivesCullBySignAndStripInPairs) {
  started();
  MORVEL_setstate(state_depthbuffer, 0);
  // The corners run right and then down, clockwise on a screen whose y grows downwards. Culling 1
  // draws this winding and culling 2 drops it.
  screenvertex a = sv(0, 0, 0xFFFF0000), b = sv(100, 0, 0xFFFF0000), c = sv(100, 100, 0xFFFF0000);
  MORVEL_setstate(state_culling, 1);
  MORVEL_window(2);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  EXPECT_EQ(calls("RenderPrim"), std::vector<std::string>{"RenderPrimList(3)"});
  EXPECT_EQ(pixel(90, 10), 0x7C00);
  MORVEL_setstate(state_culling, 2);
  MORVEL_drawtri(&a, &b, &c);
  EXPECT_TRUE(calls("RenderPrim").empty());
  // A strip of three triangles: a strip of 4, then a strip of 3.
  MORVEL_setstate(state_culling, 0);
  std::vector<screenvertex> v;
  // A strip of three triangles needs 3 + 2 = 5 vertices; they zigzag between y = 0 and y = 40.
  for (int32_t k = 0; k < 5; k++) v.push_back(sv(20.0f * k, (k & 1) != 0 ? 40.0f : 0.0f));
  MORVEL_drawtristrip(3, v.data());
  EXPECT_EQ(calls("RenderPrim"), (std::vector<std::string>{"RenderPrimStrip(4)", "RenderPrimStrip(3)"}));
  // A quad is culled on (0, 1, 3) and drawn as the strip 0, 1, 3, 2.
  screenvertex q[4] = {sv(200, 200, 0xFF00FF00), sv(300, 200, 0xFF00FF00), sv(300, 300, 0xFF00FF00),
                       sv(200, 300, 0xFF00FF00)};
  MORVEL_setstate(state_culling, 2);
  MORVEL_drawquad(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(calls("ContextSetState(2"), std::vector<std::string>{"ContextSetState(2,2)"});
  std::vector<std::string> none = calls("RenderPrim");
  EXPECT_TRUE(none.empty());
  MORVEL_setstate(state_culling, 1);
  MORVEL_drawquad(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(calls("RenderPrim"), std::vector<std::string>{"RenderPrimStrip(4)"});
  // Both points lie on x + y = 500, the diagonal from corner 1 to corner 3 that the strip's two
  // triangles share, so a gap along the seam would show here.
  EXPECT_EQ(pixel(210, 290), 0x03E0);
  EXPECT_EQ(pixel(290, 210), 0x03E0);
  // Fans, meshes, lines and points; counts of 0 draw nothing.
  const uint32_t idx[] = {0, 1, 2, 3};
  MORVEL_setstate(state_culling, 0);
  MORVEL_drawtrifan(2, v.data());
  MORVEL_drawtrimesh(1, v.data(), idx);
  MORVEL_drawquadmesh(1, v.data(), idx);
  MORVEL_drawline(&v[0], &v[1]);
  MORVEL_drawlinemesh(2, v.data(), idx);
  MORVEL_drawlinestrip(2, v.data());
  MORVEL_drawpoint(&v[0]);
  MORVEL_drawpointmesh(2, v.data(), idx);
  MORVEL_drawpointstrip(2, v.data());
  // The fan becomes one list per triangle, and meshes and strips of lines or points one call per
  // element. That gives 1 + 2 + 2 line lists; the single point is sent as a strip of 1, while the
  // 2 + 2 points of the mesh and the strip go as lists.
  EXPECT_EQ(calls("RenderPrim"),
            (std::vector<std::string>{"RenderPrimList(3)", "RenderPrimList(3)", "RenderPrimList(3)",
                                      "RenderPrimStrip(4)", "RenderPrimList(2)", "RenderPrimList(2)",
                                      "RenderPrimList(2)", "RenderPrimList(2)", "RenderPrimList(2)",
                                      "RenderPrimStrip(1)", "RenderPrimList(1)", "RenderPrimList(1)",
                                      "RenderPrimList(1)", "RenderPrimList(1)"}));
  MORVEL_drawtristrip(0, v.data());
  // A negative count has to behave like 0 and not run as a huge unsigned number.
  MORVEL_drawtrifan(-1, v.data());
  MORVEL_drawlinestrip(0, v.data());
  EXPECT_TRUE(calls("RenderPrim").empty());
  // The flip shows the back buffer.
  MORVEL_pageflip();
  MORVEL_window(1);
  EXPECT_EQ(pixel(210, 290), 0x03E0);
}

}  // namespace
}  // namespace cindratest

namespace cindratest {
namespace {

// Takes the last handle as the newest registration. The function returns a value, so it cannot use
// the fatal assertions; with nothing registered it records a failure and returns a zeroed record.
cif::textureregistration lastregistration() {
  cif::textureregistration r{};
  std::vector<cif::handle> all = cif::registered();
  EXPECT_FALSE(all.empty());
  if (!all.empty()) {
    EXPECT_TRUE(cif::registration(all.back(), &r));
  }
  return r;
}

TEST_F(Cindra, TheRegistrationRecordCarriesLevelsExponentsKeyAndClamp) {
  started();
  // Key and addressing are set before the upload because the upload is what writes them into the
  // registration record.
  MORVEL_setstate(state_colourkey, 0x11223344);
  MORVEL_setstate(state_textureaddress, 0);  // clamp
  intptr_t vq = MORVEL_talloc(256, 256, TEXTURE_INDEX_8, 8, 0);
  std::vector<uint8_t> indices(256 * 256, 0);
  std::vector<uint8_t> codebook(2048, 0);
  ASSERT_EQ(MORVEL_tupdate(vq, indices.data(), reinterpret_cast<const uint32_t *>(codebook.data())), vq);
  cif::textureregistration r = lastregistration();
  EXPECT_EQ(r.size, sizeof(cif::textureregistration));
  // The 256-wide index surface stands for a texture of 512, and 512 is 2 to the 9th.
  EXPECT_EQ(r.widthexponent, 9u);
  EXPECT_EQ(r.heightexponent, 9u);
  EXPECT_EQ(r.format, 20u);
  // Red and blue change places and the top byte stays: 0x11223344 becomes 0x11443322.
  EXPECT_EQ(r.chromakey, 0x11443322u);
  EXPECT_EQ(r.clamps, 1u);
  EXPECT_EQ(r.clampt, 1u);
  EXPECT_EQ(r.mipmapped, 0u);
  EXPECT_NE(r.levels[0], nullptr);
  EXPECT_EQ(r.levels[1], nullptr);
  // With mips: each level's address, then the last again up to the larger exponent.
  MORVEL_setstate(state_textureaddress, 1);
  intptr_t m = MORVEL_talloc(64, 16, TEXTURE_ARGB_4444, 0, 2);
  // Three levels: 64 x 16, 32 x 8 and 16 x 4.
  std::vector<uint16_t> texels(64 * 16 + 32 * 8 + 16 * 4);
  ASSERT_EQ(MORVEL_tupdate(m, texels.data(), nullptr), m);
  r = lastregistration();
  EXPECT_EQ(r.format, 15u);
  EXPECT_EQ(r.mipmapped, 1u);
  EXPECT_EQ(r.clamps, 0u);
  EXPECT_EQ(r.widthexponent, 6u);
  EXPECT_EQ(r.heightexponent, 4u);
  EXPECT_NE(r.levels[0], r.levels[1]);
  // The larger side is 64, exponent 6, so slots 3 to 6 repeat the address of level 2, the last
  // real one, and slot 7 stays null.
  for (int32_t l = 3; l <= 6; l++) EXPECT_EQ(r.levels[l], r.levels[2]) << l;
  EXPECT_EQ(r.levels[7], nullptr);
  // An upload again lets the earlier registration go.
  size_t before = cif::registered().size();
  ASSERT_EQ(MORVEL_tupdate(m, texels.data(), nullptr), m);
  EXPECT_EQ(cif::registered().size(), before);
}

TEST_F(Cindra, ThreeBytePalettesAndTheTablesEnd) {
  started();
  intptr_t t = MORVEL_talloc(8, 8, TEXTURE_INDEX_8, 3, 0);
  ASSERT_NE(t, 0);
  std::vector<uint8_t> texels(64, 2);
  // 256 colours of three bytes make 768, and colour 2 occupies bytes 6 to 8.
  uint8_t rgb[768] = {};
  rgb[6] = 0x00;
  rgb[7] = 0xFF;  // index 2 green
  rgb[8] = 0x00;
  ASSERT_EQ(MORVEL_tupdate(t, texels.data(), reinterpret_cast<const uint32_t *>(rgb)), t);
  ASSERT_EQ(MORVEL_settexture(t), 1);
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_depthbuffer, 0);
  MORVEL_window(2);
  screenvertex q[4] = {sv(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), sv(16, 0, 0xFFFFFFFF, 0.5f, 1, 0),
                       sv(16, 16, 0xFFFFFFFF, 0.5f, 1, 1), sv(0, 16, 0xFFFFFFFF, 0.5f, 0, 1)};
  MORVEL_drawquad(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(pixel(5, 5), 0x03E0);
  // 2,048 textures between two resets; the next is refused.
  MORVEL_treset();
  for (int32_t i = 0; i < 2048; i++) ASSERT_NE(MORVEL_talloc(1, 1, TEXTURE_RGB_565, 0, 0), 0) << i;
  EXPECT_EQ(MORVEL_talloc(1, 1, TEXTURE_RGB_565, 0, 0), 0);
  EXPECT_EQ(MORVEL_treset(), 1);
  // The reset gives the places back, so the limit applies between resets and not to the whole run.
  EXPECT_NE(MORVEL_talloc(1, 1, TEXTURE_RGB_565, 0, 0), 0);
}

TEST_F(Cindra, TexturesGoWithTheModeTheyWereMadeIn) {
  started();
  intptr_t t = MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  std::vector<uint16_t> texels(64, 0xFFFF);
  ASSERT_EQ(MORVEL_tupdate(t, texels.data(), nullptr), t);
  EXPECT_EQ(cif::livetextures(), 1);
  // The new mode lets the old textures go by itself; the reset afterwards finds nothing alive and
  // still has to answer 1.
  ASSERT_EQ(MORVEL_setvideomode(2, 2, 1), 1);
  EXPECT_EQ(cif::livetextures(), 0);
  EXPECT_EQ(MORVEL_treset(), 1);
  EXPECT_NE(MORVEL_talloc(8, 8, TEXTURE_RGB_565, 0, 0), 0);
  EXPECT_EQ(MORVEL_restore(), 1);
  // After the restore no surface or other dd object may be left, including the texture created
  // just before it.
  EXPECT_EQ(dd::liveobjects(), 0);
}

TEST_F(Cindra, AWindowedFlipCopiesTheBackSurface) {
  started(1, 2, 0, 1);
  MORVEL_window(2);
  MORVEL_setstate(state_clearcolour, 0xFFFF0000);
  MORVEL_clearwindow();
  // Without a window there is nowhere to copy to: the flip returns all the same.
  EXPECT_EQ(MORVEL_pageflip(), 1);
  EXPECT_TRUE(cif::rendering());
  MORVEL_window(1);
  // Red was cleared into the back buffer alone. Reading anything else in window 1 shows that the
  // flip copied nothing there.
  EXPECT_NE(pixel(0, 0), 0x7C00);
}

}  // namespace
}  // namespace cindratest

// A mode switch the board refuses lets the board's library go: a texture made
// afterwards is refused at its upload instead of calling the missing library
// (the fuzz target found the input: a reset, mode 47 with three buffers, then a
// 1 x 1 texture).
namespace cindratest {

TEST_F(Cindra, AnUploadAfterARefusedModeSwitchIsRefused) {
  started();
  MORVEL_treset();
  MORVEL_setstate(18, 0);
  MORVEL_setvideomode(47, 3, 1);
  const intptr_t t = MORVEL_talloc(1, 1, 4, 0, 0);
  // Either refusal is accepted: creating the texture may already fail, but if it yields a handle,
  // the upload has to return 0.
  if (t != 0) {
    const uint16_t texel = 0x1234;
    EXPECT_EQ(MORVEL_tupdate(t, &texel, nullptr), 0);
  }
  // The reset also has to get through with the board's library gone and a texture that was never
  // uploaded.
  MORVEL_treset();
}

}  // namespace cindratest
