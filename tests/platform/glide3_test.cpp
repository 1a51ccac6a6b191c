// The second 3D board interface over the first's board: log2 sizes and
// aspects, declared vertex layouts, scripted queries, the resolution list,
// window contexts, strings, enables and the library that exports the calls.
#include "plat/glide3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/dl.h"

namespace {

namespace gl = plat::glide3;
namespace g2 = plat::glide;

class Glide3 : public testing::Test {
 protected:
  void SetUp() override { gl::reset(); }
  void TearDown() override {
    gl::reset();
    plat::resetdlfaults();
  }
  static uint32_t open(int32_t resolution = 7, int32_t buffers = 2, int32_t aux = 1) {
    gl::grGlideInit();
    return gl::grSstWinOpen(0, resolution, 0, 0, 0, buffers, aux);
  }
};

TEST_F(Glide3, SizesAndAspectsInLog2MatchTheBoardsLevelCodes) {
  gl::grGlideInit();
  const struct {
    int32_t small, large, aspect, format;
    int32_t lod0, lod1, code;  // the first interface's terms
  } cases[] = {{0, 8, 0, 0xA, 8, 0, 3}, {8, 8, 3, 0xA, 0, 0, 0}, {2, 6, -2, 0x5, 6, 2, 5}, {0, 0, 0, 0xB, 8, 8, 3},
               {3, 8, -3, 0xC, 5, 0, 6}};
  for (const auto &c : cases)
    EXPECT_EQ(gl::grTexCalcMemRequired(c.small, c.large, c.aspect, c.format),
              g2::grTexCalcMemRequired(c.lod0, c.lod1, c.code, c.format))
        << c.small << " " << c.large << " " << c.aspect;
  EXPECT_EQ(gl::grTexCalcMemRequired(0, 8, 0, 0xA), 174768u);
  // Out of range: nothing needed, nothing written.
  EXPECT_EQ(gl::grTexCalcMemRequired(0, 9, 0, 0xA), 0u);
  EXPECT_EQ(gl::grTexCalcMemRequired(5, 4, 0, 0xA), 0u);
  EXPECT_EQ(gl::grTexCalcMemRequired(0, 8, 4, 0xA), 0u);
}

TEST_F(Glide3, VerticesAreReadAtTheDeclaredOffsets) {
  ASSERT_NE(open(7, 2, 0), 0u);
  gl::grCoordinateSpace(gl::GR_WINDOW_COORDS);
  // x, y at 8, the colour at 0; nothing else.
  gl::grVertexLayout(gl::GR_PARAM_XY, 8, gl::GR_PARAM_ENABLE);
  gl::grVertexLayout(gl::GR_PARAM_PARGB, 0, gl::GR_PARAM_ENABLE);
  gl::grVertexLayout(gl::GR_PARAM_Z, 60, gl::GR_PARAM_ENABLE);  // outside a vertex: refused
  EXPECT_FALSE(gl::layout(gl::GR_PARAM_Z).enabled);
  struct v {
    uint32_t colour;
    uint32_t pad;
    float x, y;
  };
  v a{0xFF00FF00, 0, 10, 10}, b{0xFF00FF00, 0, 50, 10}, c{0xFF00FF00, 0, 10, 50};
  gl::grRenderBuffer(gl::GR_BUFFER_BACKBUFFER);
  gl::grDrawTriangle(&a, &b, &c);
  const uint16_t *back = g2::buffer(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[15 * 640 + 15], 0x07E0);
  EXPECT_EQ(back[45 * 640 + 45], 0x0000);
  gl::grVertexLayout(gl::GR_PARAM_PARGB, 0, gl::GR_PARAM_DISABLE);
  gl::grDrawTriangle(&a, &b, &c);
  EXPECT_EQ(back[15 * 640 + 15], 0xFFFF);  // without a colour: white
}

TEST_F(Glide3, QueriesAnswerTheBoardOrTheirScript) {
  g2::boardsetup b = g2::board();
  b.count = 3;
  g2::setboard(b);
  int32_t words[4] = {};
  EXPECT_EQ(gl::grGet(gl::GR_NUM_BOARDS, 4, words), 4u);
  EXPECT_EQ(words[0], 3);
  EXPECT_EQ(gl::grGet(gl::GR_NUM_BOARDS, 3, words), 0u);       // too small a buffer
  EXPECT_EQ(gl::grGet(gl::GR_NUM_BOARDS, 4, nullptr), 0u);
  EXPECT_EQ(gl::grGet(0x7777, 16, words), 0u);                 // an unknown query
  EXPECT_EQ(gl::grGet(gl::GR_VIEWPORT, 16, words), 0u);        // no window
  ASSERT_NE(open(8), 0u);
  EXPECT_EQ(gl::grGet(gl::GR_VIEWPORT, 16, words), 16u);
  EXPECT_EQ(words[2], 800);
  EXPECT_EQ(words[3], 600);
  gl::scriptget(gl::GR_NUM_BOARDS, {{7}, {}, {1}});
  const std::pair<uint32_t, int32_t> answers[] = {{4, 7}, {0, -1}, {4, 1}, {4, 3}};
  for (const auto &[bytes, value] : answers) {
    words[0] = -1;
    EXPECT_EQ(gl::grGet(gl::GR_NUM_BOARDS, 4, words), bytes);
    EXPECT_EQ(words[0], value);
  }
  EXPECT_EQ(gl::getcalls(gl::GR_NUM_BOARDS), 7u);
  // The pending swaps drain as the first interface's do.
  b.swaplatency = 2;
  g2::setboard(b);
  gl::grBufferSwap(1);
  std::vector<int32_t> pending;
  for (int32_t i = 0; i < 3; i++) {
    gl::grGet(gl::GR_PENDING_BUFFERSWAPS, 4, words);
    pending.push_back(words[0]);
  }
  EXPECT_EQ(pending, (std::vector<int32_t>{2, 1, 0}));
}

TEST_F(Glide3, TheResolutionListMatchesItsTemplate) {
  // 4 MB of frame buffer: 640 x 480 takes every count, 1024 x 768 two
  // buffers without an auxiliary one, 1600 x 1200 none.
  gl::resolution any{gl::GR_QUERY_ANY, gl::GR_QUERY_ANY, gl::GR_QUERY_ANY, gl::GR_QUERY_ANY};
  uint32_t bytes = gl::grQueryResolutions(&any, nullptr);
  ASSERT_GT(bytes, 0u);
  EXPECT_EQ(bytes % sizeof(gl::resolution), 0u);
  std::vector<gl::resolution> all(bytes / sizeof(gl::resolution));
  EXPECT_EQ(gl::grQueryResolutions(&any, all.data()), bytes);
  auto most = [](int32_t resolution, int32_t aux) {
    gl::resolution match{resolution, gl::GR_QUERY_ANY, gl::GR_QUERY_ANY, aux};
    std::vector<gl::resolution> list(gl::grQueryResolutions(&match, nullptr) / sizeof(gl::resolution));
    gl::grQueryResolutions(&match, list.data());
    int32_t m = 0;
    for (const auto &r : list) {
      EXPECT_EQ(r.resolution, resolution);
      EXPECT_EQ(r.auxbuffers, aux);
      m = std::max(m, r.colourbuffers);
    }
    return m;
  };
  EXPECT_EQ(most(7, 0), 3);
  EXPECT_EQ(most(7, 1), 3);
  EXPECT_EQ(most(12, 0), 2);
  EXPECT_EQ(most(12, 1), 0);
  EXPECT_EQ(most(14, 0), 0);
  // A list of the test's own.
  gl::boardsetup s;
  s.resolutions = {{7, 0, 2, 0}, {7, 1, 3, 0}, {8, 0, 2, 1}};
  gl::setboard(s);
  EXPECT_EQ(most(7, 0), 3);
  EXPECT_EQ(most(8, 1), 2);
  gl::resolution sixty{7, 0, gl::GR_QUERY_ANY, gl::GR_QUERY_ANY};
  EXPECT_EQ(gl::grQueryResolutions(&sixty, nullptr), sizeof(gl::resolution));
  EXPECT_EQ(gl::grQueryResolutions(nullptr, nullptr), 0u);
}

TEST_F(Glide3, WindowsAreNamedByTheirContext) {
  uint32_t first = open();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(gl::grSstWinClose(first + 1), 0);
  EXPECT_TRUE(g2::windowopen());
  EXPECT_EQ(gl::grSstWinClose(first), 1);
  EXPECT_FALSE(g2::windowopen());
  EXPECT_EQ(gl::grSstWinClose(first), 0);
  uint32_t second = gl::grSstWinOpen(0, 7, 0, 0, 0, 2, 0);
  EXPECT_NE(second, first);
  g2::faultswitches().winopenfails = 1;
  EXPECT_EQ(gl::grSstWinOpen(0, 7, 0, 0, 0, 2, 0), 0u);
}

TEST_F(Glide3, StringsEnablesGammaAndTheLog) {
  gl::boardsetup s;
  s.hardware = "Voodoo Banshee";
  s.version = " 3.01";
  gl::setboard(s);
  EXPECT_STREQ(gl::grGetString(gl::GR_HARDWARE), "Voodoo Banshee");
  EXPECT_STREQ(gl::grGetString(gl::GR_VERSION), " 3.01");
  EXPECT_STREQ(gl::grGetString(0x12345), "");
  g2::setcalllog(true);
  gl::grEnable(gl::GR_PASSTHRU);
  EXPECT_TRUE(gl::enabled(gl::GR_PASSTHRU));
  gl::grDisable(gl::GR_PASSTHRU);
  EXPECT_FALSE(gl::enabled(gl::GR_PASSTHRU));
  gl::guGammaCorrectionRGB(1.5f, 1.25f, 2.0f);
  EXPECT_EQ(gl::gamma(1), 1.25f);
  EXPECT_EQ(g2::gamma(), 1.5f);
  gl::grGlideInit();
  gl::grFinish();
  // Each call once, under its own name: the first interface's calls below it stay out.
  EXPECT_EQ(g2::calllog(), (std::vector<std::string>{"grEnable(3)", "grDisable(3)", "guGammaCorrectionRGB(1.5,1.25,2)",
                                                     "grGlideInit()", "grFinish()"}));
  EXPECT_TRUE(g2::calllogging());
}

TEST_F(Glide3, TheLibraryExportsEveryCallByName) {
  plat::module *m = plat::openmodule("glide3x");
  ASSERT_NE(m, nullptr);
  const char *names[] = {"grGlideInit",   "grSstWinOpen",      "grGet",          "grGetString",
                         "grQueryResolutions", "grVertexLayout", "grCoordinateSpace", "guGammaCorrectionRGB",
                         "grLfbWriteRegion", "grAADrawTriangle", "grEnable",       "grDisable"};
  for (const char *n : names) EXPECT_NE(plat::findentry(m, n), nullptr) << n;
  EXPECT_NE(plat::findentry(m, "_grSstWinOpen@28"), nullptr);
  // The library's calls reach the same board.
  auto init = reinterpret_cast<void (*)()>(plat::findentry(m, "grGlideInit"));
  init();
  EXPECT_TRUE(g2::initialised());
  plat::closemodule(m);
}

}  // namespace
