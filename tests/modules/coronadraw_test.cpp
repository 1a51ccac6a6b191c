// The Voodoo2 module's textures, render states, fog and draw routines.
#include <gtest/gtest.h>

#include <cstring>

#include "coronafixture.h"

namespace coronatest {
namespace {

// Sizes are kept as powers of two in log2 form. The large level comes from the longer side, the
// aspect is the log2 of width less that of height, and the small level is the large one less the
// mip count, never below 0.
TEST_F(Corona, TexturesTakeLog2SizesAspectsAndFormats) {
  started();
  const struct {
    int32_t width, height, format, mips;
    int32_t small, large, aspect, glideformat;
  } cases[] = {
      {256, 256, 4, 8, 0, 8, 0, gl::GR_TEXFMT_RGB_565},   {256, 256, 4, 12, 0, 8, 0, gl::GR_TEXFMT_RGB_565},
      {256, 256, 4, 0, 8, 8, 0, gl::GR_TEXFMT_RGB_565},   {64, 256, 3, 2, 6, 8, -2, gl::GR_TEXFMT_ARGB_1555},
      {256, 32, 2, 0, 8, 8, 3, gl::GR_TEXFMT_P_8},        {100, 60, 7, 0, 6, 6, 1, gl::GR_TEXFMT_ARGB_4444},
      {16, 16, 8, 1, 3, 4, 0, gl::GR_TEXFMT_ALPHA_INTENSITY_44}, {16, 16, 9, 0, 4, 4, 0, gl::GR_TEXFMT_AP_88},
      {16, 16, 5, 0, 4, 4, 0, gl::GR_TEXFMT_RGB_332},
  };
  for (const auto &c : cases) {
    // Sides that are no power of two round down: 100 x 60 is stored as 64 x 32, giving large level
    // 6 and aspect 6 - 5 = 1. For 64 x 256 with 2 mips the levels are 8 and 8 - 2 = 6, with aspect
    // 6 - 8 = -2.
    intptr_t t = MORVEL_talloc(c.width, c.height, c.format, 0, c.mips);
    ASSERT_NE(t, 0) << c.width << "x" << c.height;
    EXPECT_EQ(texture(t).info.smalllodlog2, c.small) << c.width << "x" << c.height << " " << c.mips;
    EXPECT_EQ(texture(t).info.largelodlog2, c.large) << c.width << "x" << c.height;
    EXPECT_EQ(texture(t).info.aspectlog2, c.aspect) << c.width << "x" << c.height;
    EXPECT_EQ(texture(t).info.format, c.glideformat) << c.format;
    EXPECT_EQ(texture(t).evenodd, 3);
  }
  // Sizes outside 1..256 and aspects beyond 8:1.
  const std::pair<int32_t, int32_t> refused[] = {{0, 16}, {16, 0}, {257, 16}, {16, 512}, {256, 16}, {1, 16}};
  for (const auto &[w, h] : refused) EXPECT_EQ(MORVEL_talloc(w, h, 4, 0, 0), 0) << w << "x" << h;
}

TEST_F(Corona, NoTextureCrossesATwoMegabyteLine) {
  g2::boardsetup b = g2::board();
  // Starting texture memory at 0 lets the starts below be read as plain offsets, with the 2 MB
  // line at 2,097,152.
  b.texminaddress = 0;
  b.texmaxaddress = 4u << 20;
  g2::setboard(b);
  started();
  // 256 x 256 at 16 bits with its levels: 174,776 bytes; the twelfth would cross.
  int32_t crossing = -1;
  // Nine levels from 256 down to 1 hold 87,381 texels, or 174,762 bytes, and starts advance by the
  // next multiple of eight, 174,768. The texture with i = 11 would begin at 1,922,448 and end 64
  // bytes past the line, so it moves up to the line itself.
  for (int32_t i = 0; i < 13 && crossing < 0; i++) {
    intptr_t t = MORVEL_talloc(256, 256, 4, 0, 8);
    ASSERT_NE(t, 0);
    if (texture(t).start == 2097152) crossing = i;
    else EXPECT_EQ(texture(t).start, i * 174768);
  }
  EXPECT_EQ(crossing, 11);
  // The next small one follows it, not in the gap before the line.
  intptr_t small = MORVEL_talloc(8, 8, 4, 0, 0);
  // The 174,704 bytes left before the line would easily hold this 8 x 8 texture, but allocation
  // only moves forward until a reset.
  EXPECT_EQ(texture(small).start, 2097152 + 174768);
  // Out of memory: nothing is made; a reset starts again at the bottom.
  b.texmaxaddress = static_cast<uint32_t>(texture(small).start) + 1000;
  g2::setboard(b);
  EXPECT_EQ(MORVEL_talloc(256, 256, 4, 0, 8), 0);
  EXPECT_EQ(MORVEL_treset(), 1);
  EXPECT_EQ(texture(MORVEL_talloc(8, 8, 4, 0, 0)).start, 0);
}

TEST_F(Corona, ATextureIsUploadedBoundAndDrawn) {
  started();
  // 2 x 2: red, green / blue, white.
  const uint16_t texels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  intptr_t t = MORVEL_talloc(2, 2, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(t, 0);
  // Reading the log also empties it, so the upload's first and last entries below belong to the
  // update alone.
  logged();
  EXPECT_EQ(MORVEL_tupdate(t, texels, nullptr), t);
  std::vector<std::string> upload = logged();
  ASSERT_GE(upload.size(), 3u);
  // Waiting for the board on both sides of the download keeps a triangle still queued from
  // sampling a texture that is half replaced.
  EXPECT_EQ(upload.front(), "grFinish()");
  EXPECT_EQ(upload[1].rfind("grTexDownloadMipMap(0,", 0), 0u);
  EXPECT_EQ(upload.back(), "grFinish()");
  EXPECT_EQ(MORVEL_setstate(state_texture, t), 1);
  EXPECT_EQ(calls("grColorCombine"), std::vector<std::string>{"grColorCombine(3,1,0,1,0)"});
  // Point sampling keeps the four texels from mixing at their borders, and with the depth test off
  // nothing already in the depth buffer can reject the quad. The exact colours below depend on
  // both.
  MORVEL_setstate(state_texturefilter, 0);
  MORVEL_setstate(state_depthbuffer, 0);
  // A quad over the texture: s = u q 256 puts each texel in its quarter.
  screenvertex v[4] = {sv(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), sv(64, 0, 0xFFFFFFFF, 0.5f, 1, 0),
                       sv(64, 64, 0xFFFFFFFF, 0.5f, 1, 1), sv(0, 64, 0xFFFFFFFF, 0.5f, 0, 1)};
  // Texture coordinates span 0 to 256 whatever the texture's real size. Pixel 10 of 64 gives about
  // 40, in the first half and so the first texel; pixel 50 gives about 200, the second.
  MORVEL_drawquad(&v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(pixel(10, 10), 0xF800);
  EXPECT_EQ(pixel(50, 10), 0x07E0);
  EXPECT_EQ(pixel(10, 50), 0x001F);
  EXPECT_EQ(pixel(50, 50), 0xFFFF);
  // A palette goes to the one shared table, also without a texture.
  uint32_t palette[256] = {};
  logged();
  // With a handle of 0 the texels are ignored and only the palette is sent.
  MORVEL_tupdate(0, texels, palette);
  EXPECT_EQ(calls("grTex"), std::vector<std::string>{"grTexDownloadTable(2,*)"});
  // Unbinding goes back to the untextured combine once.
  EXPECT_EQ(MORVEL_settexture(0), 1);
  EXPECT_EQ(MORVEL_settexture(0), 1);
  // Two unbinds must log a single combine: the second finds no texture bound and sends nothing.
  EXPECT_EQ(calls("grColorCombine"), std::vector<std::string>{"grColorCombine(1,0,0,2,0)"});
}

TEST_F(Corona, EveryStateAsTheBoardTakesIt) {
  started();
  float half = 0.5f;
  // State values travel as integers, so a float is passed as its bit pattern. Converting 0.5 to an
  // integer would give 0 instead.
  uint32_t halfbits;
  std::memcpy(&halfbits, &half, 4);
  const uint8_t table[64] = {};
  // The rows run in order on one started module, so a state set by one row is still in force for
  // the next. Moving a row can change what later rows log.
  const struct {
    int32_t id;
    intptr_t value;
    // A result of 0 does not always mean refusal: fog density 1000 returns 0 and yet sets the fog
    // mode and loads a table. The log column tells the two apart.
    int32_t result;
    // Colours appear in decimal, so 0x808080 is logged as 8421504. An empty log with result 1
    // marks a value that is taken without a call to the board, such as the clear colour or a null
    // fog table.
    std::vector<std::string> log;
  } cases[] = {
      {2, 2, 1, {"grCullMode(2)"}},
      {3, 0x123456, 1, {}},
      {4, 1, 1, {"grDepthBufferMode(1)", "grDepthBufferFunction(3)", "grDepthMask(1)"}},
      {4, 2, 1, {"grDepthBufferMode(2)", "grDepthBufferFunction(3)", "grDepthMask(1)"}},
      {4, 0, 1, {"grDepthBufferFunction(7)", "grDepthMask(0)"}},
      {4, 3, 0, {}},
      {5, 0, 1, {"grDitherMode(0)"}},
      {5, 7, 1, {"grDitherMode(2)"}},
      {6, 0, 1, {"grColorCombine(1,0,1,2,0)", "grAlphaCombine(1,0,1,2,0)"}},
      {6, 1, 1, {"grColorCombine(1,0,0,2,0)", "grAlphaCombine(1,0,0,2,0)"}},
      {7, 0, 1, {"grTexFilterMode(0,0,0)"}},
      {8, halfbits, 1, {"grTexLodBiasValue(0,0.5)"}},
      {9, 1, 1, {"grEnable(1)"}},
      {9, 0, 1, {"grDisable(1)"}},
      {10, 0, 1, {"grChromakeyMode(0)", "grAlphaTestFunction(7)"}},
      {10, 1, 1, {"grChromakeyMode(1)", "grAlphaTestFunction(4)"}},
      {10, 2, 1, {"grChromakeyMode(0)", "grAlphaTestFunction(4)"}},
      {10, 3, 0, {}},
      {11, 0, 1, {"grTexMipMapMode(0,0,0)"}},
      {11, 2, 1, {"grTexMipMapMode(0,2,0)"}},
      {11, 3, 1, {"grAlphaBlendFunction(1,5,4,0)", "grTexCombine(0,1,0,1,0,0,0)", "grTexMipMapMode(0,1,1)"}},
      {11, 1, 1, {"grAlphaBlendFunction(1,5,4,0)", "grTexCombine(0,1,0,1,0,0,0)", "grTexMipMapMode(0,1,0)"}},
      {12, 0xFF00FF, 1, {"grChromakeyValue(16711935)"}},
      {13, 0, 1, {"grTexClampMode(0,1,1)"}},
      {13, 1, 1, {"grTexClampMode(0,0,0)"}},
      {14, 0, 1, {"grFogMode(0)"}},
      {14, 1000, 0, {"grFogMode(2)", "grFogTable(*)"}},
      {15, 0x808080, 1, {"grFogColorValue(8421504)"}},
      {21, 0, 1, {"grFogMode(0)"}},
      {21, 4, 1, {"grFogMode(2)"}},
      {21, 3, 0, {}},
      {24, 5, 1, {"grDepthBiasLevel(5)"}},
      {102, 6, 1, {"grDepthBiasLevel(6)"}},
      {101, halfbits, 1, {"guGammaCorrectionRGB(0.5,0.5,0.5)"}},
      {103, 2, 1, {}},
      {104, 1, 1, {"grAlphaBlendFunction(1,4,4,0)"}},
      {104, 2, 1, {"grAlphaBlendFunction(0,5,4,0)"}},
      {104, 3, 1, {"grAlphaBlendFunction(2,0,4,0)"}},
      {104, 4, 0, {}},
      {105, reinterpret_cast<intptr_t>(table), 1, {"grFogTable(*)"}},
      {105, 0, 1, {}},
      {106, 1, 1, {"grDepthMask(1)"}},
      {107, 0, 1, {}},
      {108, 1, 1, {"grDisable(3)"}},
      {108, 0, 1, {"grEnable(3)"}},
      {0, 1, 0, {}},   {16, 1, 0, {}},  {17, 1, 0, {}},  {20, 1, 0, {}},  {22, 1, 0, {}},  {23, 1, 0, {}},
      {31, 104, 0, {}}, {35, 1, 0, {}}, {36, 16, 0, {}}, {100, 1, 0, {}}, {109, 1, 0, {}}, {206, 1, 0, {}},
      {301, 1, 0, {}}, {302, 1, 0, {}}, {400, 1, 0, {}}, {405, 1, 0, {}}, {706, 1, 0, {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MORVEL_setstate(c.id, c.value), c.result) << c.id << " " << c.value;
    // The whole log is compared, so an extra or reordered call fails as surely as a missing one.
    // Turning depth off, for instance, must send comparison 7, which lets every pixel pass, and
    // mask 0, without touching the buffer mode.
    EXPECT_EQ(logged(), c.log) << c.id << " " << c.value;
  }
  // The refused states at the end of the table must change nothing, so the value from the row with
  // state 108 and value 0 still holds.
  EXPECT_TRUE(gl::enabled(gl::GR_PASSTHRU));  // the last case let the desktop's picture through
}

// The expected entries agree with 255 x (1 - e^(-w / 1000)), where w is the distance the board
// gives to an entry and doubles every four entries. Entry 32 stands for w = 256: 1 - e^(-0.256) is
// about 0.226, which gives 58.
TEST_F(Corona, TheFogTableFollowsTheDensity) {
  started();
  EXPECT_EQ(MORVEL_setstate(state_fogdensity, 1000), 0);
  const auto &fog = g2::pipeline().fogtable;
  EXPECT_EQ(fog[16], 4);
  EXPECT_EQ(fog[32], 58);
  EXPECT_EQ(fog[48], 251);
  EXPECT_EQ(fog[63], 255);
  // Fog must never thin out with distance, so no entry may be smaller than the one before it.
  for (size_t i = 1; i < fog.size(); i++) EXPECT_GE(fog[i], fog[i - 1]) << i;
}

// The triangles a draw sent, as their vertices' x values.
std::vector<std::string> triangles(const std::vector<std::string> &log) {
  // A triangle becomes three digits, its x values divided by ten, so "012" names vertices 0, 1 and
  // 2. This works only while vertices lie at x = 0 to 90. Anti-aliased triangles are logged under
  // another name and are left out.
  std::vector<std::string> out;
  for (const std::string &l : log)
    if (l.rfind("grDrawTriangle(", 0) == 0) {
      float v[6];
      // The logged numbers are x and y pairs, so the x values sit at places 0, 2 and 4.
      std::sscanf(l.c_str(), "grDrawTriangle(%g,%g,%g,%g,%g,%g)", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
      out.push_back(std::to_string(static_cast<int>(v[0]) / 10) + std::to_string(static_cast<int>(v[2]) / 10) +
                    std::to_string(static_cast<int>(v[4]) / 10));
    }
  return out;
}

TEST_F(Corona, PrimitivesSendTheirTrianglesLinesAndPoints) {
  started();
  // Vertex k lies at x = 10 k.
  std::vector<screenvertex> v;
  // Alternating y between 0 and 40 gives the strip's triangles an area; with one y they would be
  // flat lines.
  for (int32_t k = 0; k < 6; k++) v.push_back(sv(10.0f * k, (k & 1) != 0 ? 40.0f : 0.0f));
  const uint32_t triples[] = {0, 1, 2, 3, 4, 5};
  const uint32_t quads[] = {0, 1, 3, 2};
  const uint32_t pairs[] = {0, 1, 4, 5};
  MORVEL_drawtristrip(3, v.data());
  // The count is of triangles, so 3 of them use five vertices. The second is sent as 1, 3, 2 to
  // keep the same winding as its neighbours; sent as 1, 2, 3 it would face the other way and could
  // be culled.
  EXPECT_EQ(triangles(logged()), (std::vector<std::string>{"012", "132", "234"}));
  MORVEL_drawquad(&v[0], &v[1], &v[2], &v[3]);
  // A quad is cut along the diagonal from its first corner to its third, and the second triangle
  // starts at the third corner.
  EXPECT_EQ(triangles(logged()), (std::vector<std::string>{"012", "230"}));
  MORVEL_drawquadmesh(1, v.data(), quads);
  // The same cut is made on the index list 0, 1, 3, 2, so its third corner is vertex 3 and the
  // triangles are 0, 1, 3 and 3, 2, 0.
  EXPECT_EQ(triangles(logged()), (std::vector<std::string>{"013", "320"}));
  MORVEL_drawtrifan(3, v.data());
  EXPECT_EQ(triangles(logged()), (std::vector<std::string>{"012", "023", "034"}));
  MORVEL_drawtrimesh(2, v.data(), triples);
  EXPECT_EQ(triangles(logged()), (std::vector<std::string>{"012", "345"}));
  MORVEL_drawlinemesh(2, v.data(), pairs);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawLine(0,0,10,40)", "grDrawLine(40,0,50,40)"}));
  MORVEL_drawlinestrip(2, v.data());
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawLine(0,0,10,40)", "grDrawLine(10,40,20,0)"}));
  MORVEL_drawpointstrip(2, v.data());
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawPoint(0,0)", "grDrawPoint(10,40)"}));
  // Passing the address of the last index makes a list of one, which must pick vertex 5 and not
  // vertex 0.
  MORVEL_drawpointmesh(1, v.data(), &triples[5]);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawPoint(50,40)"}));
  // Counts of 0 or less draw nothing.
  MORVEL_drawtristrip(0, v.data());
  MORVEL_drawtrifan(-1, v.data());
  MORVEL_drawtrimesh(0, v.data(), triples);
  MORVEL_drawlinestrip(-2, v.data());
  MORVEL_drawpointstrip(0, v.data());
  EXPECT_TRUE(logged().empty());
}

// Trilinear filtering is done by drawing the same shape twice and adding the results, and it has
// to work with anti-aliasing both on and off.
TEST_F(Corona, TrilinearDrawsTwiceAndAntiAliasingTakesTheEdges) {
  started();
  screenvertex a = sv(0, 0), b = sv(20, 0), c = sv(0, 20);
  MORVEL_setstate(state_antialias, 1);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  // The three trailing ones mark all three edges of a lone triangle for smoothing.
  EXPECT_EQ(logged(), std::vector<std::string>{"grAADrawTriangle(0,0,20,0,0,20,1,1,1)"});
  MORVEL_setstate(state_mipmap, 3);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  // The first pass replaces what is there (blend 4, 0) and the second adds to it (4, 4). Combine
  // factors 5 and 13 are the level fraction and one minus it, so the two weights add up to 1 and
  // brightness is kept.
  const std::vector<std::string> twice = {
      "grAlphaBlendFunction(4,0,0,0)", "grTexCombine(0,9,5,9,5,0,0)",  "grAADrawTriangle(0,0,20,0,0,20,1,1,1)",
      "grAlphaBlendFunction(4,4,0,0)", "grTexCombine(0,9,13,9,13,0,0)", "grAADrawTriangle(0,0,20,0,0,20,1,1,1)"};
  EXPECT_EQ(logged(), twice);
  // The additive blend is left in force after the draw. Another trilinear draw sets its own first
  // pass, and going back to mipmap state 1 loads the normal blend again.
  EXPECT_EQ(g2::pipeline().blendsource, gl::GR_BLEND_ONE);
  EXPECT_EQ(g2::pipeline().blenddestination, gl::GR_BLEND_ONE);
  MORVEL_drawline(&a, &b);
  // Lines are sent twice as well, but as plain lines although anti-aliasing is still on.
  EXPECT_EQ(calls("grDrawLine"), (std::vector<std::string>{"grDrawLine(0,0,20,0)", "grDrawLine(0,0,20,0)"}));
  // Anti-aliasing off: the two passes over the plain triangle.
  MORVEL_setstate(state_antialias, 0);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  // Only plain triangles are counted, so finding two also shows that the anti-aliased call is no
  // longer used.
  EXPECT_EQ(triangles(logged()).size(), 2u);
  MORVEL_setstate(state_mipmap, 1);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  // One entry means the triangle alone: outside the trilinear mode a draw sends no blend or
  // combine calls of its own.
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(Corona, FlatTrianglesFillTheBackBufferAndTheFlipShowsThem) {
  started();
  MORVEL_setstate(state_clearcolour, 0x000000);
  // Dithering would shift the stored colours from pixel to pixel, and the checks below compare
  // exact values.
  MORVEL_setstate(state_dither, 0);
  ASSERT_EQ(MORVEL_clearwindow(), 1);
  screenvertex a = sv(100, 100, 0xFFFF0000), b = sv(200, 100, 0xFFFF0000), c = sv(100, 200, 0xFFFF0000);
  MORVEL_drawtri(&a, &b, &c);
  // The long edge of the triangle runs along x + y = 300. This pixel adds up to 240 and is inside,
  // while 190 + 190 = 380 is outside and stays black.
  EXPECT_EQ(pixel(120, 120), 0xF800);
  EXPECT_EQ(pixel(190, 190), 0x0000);
  MORVEL_pageflip();
  EXPECT_EQ(pixel(120, 120, 0), 0xF800);
  // Depth: z = 0 in front of z = 1 with the W buffer off and the Z buffer on.
  MORVEL_setstate(state_depthbuffer, 1);
  // The flip has swapped the buffers, so the back buffer is chosen again before it is cleared and
  // drawn to.
  MORVEL_window(2);
  MORVEL_clearwindow();
  screenvertex n[3] = {sv(0, 0, 0xFF00FF00, 0.0f), sv(60, 0, 0xFF00FF00, 0.0f), sv(0, 60, 0xFF00FF00, 0.0f)};
  screenvertex f[3] = {sv(0, 0, 0xFF0000FF, 1.0f), sv(60, 0, 0xFF0000FF, 1.0f), sv(0, 60, 0xFF0000FF, 1.0f)};
  MORVEL_drawtri(&n[0], &n[1], &n[2]);
  // The far triangle is drawn last on purpose: without a working depth test its blue would cover
  // the green.
  MORVEL_drawtri(&f[0], &f[1], &f[2]);
  EXPECT_EQ(pixel(10, 10), 0x07E0);
}

}  // namespace
}  // namespace coronatest
