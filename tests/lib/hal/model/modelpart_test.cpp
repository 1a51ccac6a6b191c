// Drawing parts and whole instances by each path: a listed part and a range
// part give the same pixels by the per-face path and by face primitives,
// and drawing all primitives reversed equals drawing with the reverse flag.
#include <gtest/gtest.h>

#include <cstring>

#include "faceprim.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "oriwriter.h"
#include "rasterfixture.h"

namespace {

struct partfixture : testing::Test {
  rasterwindow rw{32, 32, 16, 0xEEEE};
  oricamera savedcamera = oricam;
  orimodel model{};
  uint8_t *block = nullptr;
  void SetUp() override {
    setnearz(0.5f);
    setvieworigin(0, 0);
    setviewangle(0.6f, 32, 32);
    matrix3 camera = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    orisetcameramatrix(&camera);
    vector3 eye = {0, 0, -6.0f};
    orisetcameraposition(&eye);
    oricolourtarget = 1;
    oricolourdepth = 16;
    primreverse = 0;
    oriwmodel w = oricube(1.2f);
    w.faces[5].kind = 10;
    w.faces[5].flags = 0;
    w.parts.push_back({"listed", 0, 0, 0, {4, 0, 2}, 0});
    w.parts.push_back({"range", 0x40, 1, 4, {}, 0});
    std::vector<uint8_t> bytes = buildori(w);
    block = static_cast<uint8_t *>(reservememadr("test.ori", int32_t(bytes.size()), defaultmemtype));
    memcpy(block, bytes.data(), bytes.size());
    ASSERT_EQ(orifixup(&model, block, int32_t(bytes.size())), nullptr);
  }
  void TearDown() override {
    oricam = savedcamera;
    primreverse = 0;
    purgememadr(block);
  }
  // The grid after draw on a fresh instance of the path.
  template <typename F>
  std::vector<std::string> drawn(uint32_t options, F draw) {
    oriinstance *in = oricreateinstance(&model, defaultmemtype, options);
    matrix3 a, b, turn;
    matroty(&a, 0.6f);
    matrotx(&b, 0.5f);
    matmul(&a, &b, &turn);
    orisetmatrix(in, &turn);
    oritransforminstance(in);
    oriprojectinstance(in);
    rw.fill(rw.background);
    draw(in);
    orideleteinstance(in);
    return rw.grid();
  }
};

TEST_F(partfixture, PartsDrawAlikeByBothPaths) {
  for (int32_t part = 0; part < 2; part++) {
    auto draw = [&](oriinstance *in) { oridrawpart(in, part); };
    std::vector<std::string> perface = drawn(0, draw);
    EXPECT_EQ(perface, drawn(oi_faceprims, draw)) << part << "\n" << gridtext(perface);
    EXPECT_NE(perface, drawn(0, [](oriinstance *) {})) << part;
  }
  // Past the parts nothing is drawn.
  EXPECT_EQ(drawn(0, [](oriinstance *in) { oridrawpart(in, 2); }), drawn(0, [](oriinstance *) {}));
}

TEST_F(partfixture, AllPrimitivesAndTheReversedDraw) {
  std::vector<std::string> all = drawn(oi_faceprims, [](oriinstance *in) { oridrawall(in); });
  EXPECT_EQ(all, drawn(oi_faceprims, [](oriinstance *in) { oridraw(in); }));
  EXPECT_EQ(all, drawn(0, [](oriinstance *in) { oridrawall(in); }));
  std::vector<std::string> reversed = drawn(oi_faceprims, [](oriinstance *in) { oridrawprimsreversed(in); });
  EXPECT_EQ(primreverse, 0);
  std::vector<std::string> flagged = drawn(oi_faceprims, [](oriinstance *in) {
    primreverse = 1;
    oridrawprims(in, 0, in->model->faces);
    primreverse = 0;
  });
  EXPECT_EQ(reversed, flagged);
  EXPECT_NE(reversed, all);
  // A count of 0 or less draws nothing.
  std::vector<std::string> none = drawn(0, [](oriinstance *) {});
  EXPECT_EQ(drawn(oi_faceprims, [](oriinstance *in) { oridrawfaces(in, 0, in->faceorder); }), none);
  EXPECT_EQ(drawn(0, [](oriinstance *in) { oridrawfaces(in, -3, in->faceorder); }), none);
}

}  // namespace
