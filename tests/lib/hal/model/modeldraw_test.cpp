// Transform, projection, depth keys and drawing of instances: the camera and
// the untouched orientation, behind-the-eye reports, the sort, back faces by
// winding and flags, slot routines and chains, the face primitives' routine
// table and textures, and the per-face and face-primitive paths giving the
// same pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "faceprim.h"
#include "fillpoly.h"
#include "mem.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "oriwriter.h"
#include "presentspy.h"
#include "rasterfixture.h"

namespace {

// Serves as the camera matrix in SetUp, where world and camera axes then agree and only the eye's
// position matters.
constexpr matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The eye stands at z -6 and looks towards larger z, so a point at the origin has depth 6 and
// falls near the middle of the 32 by 32 window. Camera and reversal settings are globals, which is
// why they are set before each test and put back after it.
struct drawfixture : testing::Test {
  rasterwindow rw{32, 32, 16, 0xEEEE};
  // Copied at construction, before SetUp moves the camera, so TearDown restores what was there
  // before the test.
  oricamera savedcamera = oricam;
  void SetUp() override {
    setnearz(0.5f);
    setvieworigin(0, 0);
    setviewangle(0.6f, 32, 32);
    orisetcameramatrix(&identity);
    vector3 eye = {0, 0, -6};
    orisetcameraposition(&eye);
    oricolourtarget = 1;
    oricolourdepth = 16;
    primreverse = 0;
    primclipflag = 0;
  }
  void TearDown() override {
    oricam = savedcamera;
    primreverse = 0;
    primclipflag = 0;
  }
  // The order matters: the matrix feeds the transform, which fills the camera points, and the
  // projection turns those into screen points. Drawing relies on all three having been done.
  void place(oriinstance *in, const matrix3 &m) {
    orisetmatrix(in, &m);
    oritransforminstance(in);
    oriprojectinstance(in);
  }
};

// Turning about two axes brings three sides of a cube into view at once, and the three opposite
// ones when the sidedness is reversed.
matrix3 turned() {
  matrix3 a, b, m;
  matroty(&a, 0.6f);
  matrotx(&b, 0.5f);
  matmul(&a, &b, &m);
  return m;
}

TEST_F(drawfixture, AnUntouchedOrientationIsIgnoredButThePositionApplies) {
  heldori h(oricube());
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, 0);
  // Each triple is where one axis goes: (1, 0, 0) to (0, 1, 0), and (0, 1, 0) to (-1, 0, 0). The
  // corner (1, 1, 1) therefore turns to (-1, 1, 1).
  matrix3 half = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  // Written straight into the field, which does not clear the untouched bit, so the transform
  // still treats the instance as not turned. Callers must go through orisetmatrix for a turn to
  // count.
  in->orientation = half;  // bit 2 still set
  in->position = {1, 2, 3};
  EXPECT_EQ(oritransforminstance(in), 9);  // the origin's depth, 3 + 6
  const vector3 &p = in->camerapoints[7];  // (1, 1, 1)
  // Position and eye alone apply: 1 + 1, 1 + 2, and 1 + 3 + 6 for the depth.
  EXPECT_FLOAT_EQ(p.x, 2.0f);
  EXPECT_FLOAT_EQ(p.y, 3.0f);
  EXPECT_FLOAT_EQ(p.z, 10.0f);
  orisetmatrix(in, &half);
  EXPECT_EQ(in->status & os_untouched, 0u);
  oritransforminstance(in);
  EXPECT_FLOAT_EQ(in->camerapoints[7].x, 1.0f - 1.0f);  // (1, 1) turned: (-1, 1)
  EXPECT_FLOAT_EQ(in->camerapoints[7].y, 2.0f + 1.0f);
  // The camera turns world directions into camera directions.
  orisetcameramatrix(&half);
  // Relative to the eye this point is (1, 0, 0), which the turned camera sees as (0, 1, 0). Its
  // depth is 0, so it has a camera position but no projection.
  vector3 world = {1, 0, -6}, camera;
  screenpointint screen;
  EXPECT_EQ(oriprojectpoint(&world, &camera, &screen), 0);  // at the eye's depth
  EXPECT_FLOAT_EQ(camera.y, 1.0f);
  world = {0, 0, 0};
  EXPECT_EQ(oriprojectpoint(&world, &camera, &screen), 1);
  // The same visible point gives 0 when there is nowhere to put the screen position, so a 0
  // doesn't by itself mean that a point lies behind the eye.
  EXPECT_EQ(oriprojectpoint(&world, &camera, nullptr), 0);
  orideleteinstance(in);
}

TEST_F(drawfixture, ProjectionClearsTheChangeBitsAndReportsPointsBehind) {
  heldori h(oricube());
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_fixedscreen);
  oritransforminstance(in);
  // The corners are at depths 5 and 7, so none is reported. Projecting also uses up the position
  // and orientation change bits, while the untouched bit stays because no matrix was ever set.
  EXPECT_EQ(oriprojectinstance(in), 0);
  EXPECT_EQ(in->status & (os_position | os_orientation), 0u);
  EXPECT_EQ(in->status & os_untouched, uint32_t(os_untouched));
  for (int32_t i = 0; i < 8; i++) {
    // The fixed-point copy is the whole screen coordinate in 16.16, with no fraction kept.
    EXPECT_EQ(in->screenfixed[i].x, in->screen[i].x << 16);
    EXPECT_EQ(in->screenfixed[i].y, in->screen[i].y << 16);
  }
  // This puts the cube's centre half a unit behind the eye. Its near corners come to depth -1.5
  // and its far ones to 0.5, so some points are behind and the projection returns 1.
  vector3 near = {0, 0, -6.5f};
  orisetposition(in, &near);
  oritransforminstance(in);
  EXPECT_EQ(oriprojectinstance(in), 1);
  orideleteinstance(in);
}

// The model is three faces larger than the number of keys, to show both the sorted part and what
// happens to the rest.
TEST_F(drawfixture, FaceKeysSortTheFirstFiveThousandFarthestFirst) {
  oriwmodel w;
  const int32_t faces = orikeycount + 3;
  for (int32_t i = 0; i < faces; i++) {
    // The multiplication scatters the depths over 0 to 6006, so the faces start far from sorted.
    // The fraction of 0.75 shows where the key is cut to a whole number.
    w.points.push_back({0, 0, float((i * 7919) % 6007) + 0.75f});
    oriwface f;
    f.kind = 1;
    // Each face is a line between neighbouring points, and the last one wraps round to point 0.
    f.vertices = {i, (i + 1) % faces};
    w.faces.push_back(f);
  }
  w.materials.push_back({"m", "", 0, 0, 0});
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, 0);
  ASSERT_EQ(in->faceordercount, faces);
  // The sort reads only camera points here, so they are filled by hand and no camera or projection
  // takes part.
  for (int32_t i = 0; i < faces; i++) in->camerapoints[i] = in->working[i];
  oriinstfacekeys(in);
  auto key = [&](int32_t f) {
    const int32_t *v = orifacevertices(&h.model, f);
    // The first depth is cut to a whole number, then the sum is. Face 0 has depths 0.75 and
    // 1912.75: 0 + 1912.75 gives 1912, where adding before cutting would give 1913.
    return int32_t(float(int32_t(in->camerapoints[v[0]].z)) + in->camerapoints[v[1]].z);
  };
  // Equal keys may come in either order, so neighbours are compared with greater or equal.
  for (int32_t i = 1; i < orikeycount; i++) EXPECT_GE(key(in->faceorder[i - 1]), key(in->faceorder[i])) << i;
  // Faces beyond the key count keep their own places at the end of the order, however far away
  // they are.
  for (int32_t i = orikeycount; i < faces; i++) EXPECT_EQ(in->faceorder[i], i);
  orideleteinstance(in);
}

// One triangle on the screen by its winding and flags: drawn or not.
TEST_F(drawfixture, BackFacesAreDroppedBySignAndFlags) {
  // The table shows how the bits combine. Bit 9 swaps which winding is drawn, bit 8 draws the face
  // from either side and overrules bit 9, and bit 10 also lets a face turned away be drawn.
  struct facecase {
    bool facing;
    uint32_t flags;
    bool drawn;
  };
  const facecase table[] = {
      {true, 0, true},
      {false, 0, false},
      {true, 1u << 9, false},
      {false, 1u << 9, true},
      {false, 1u << 8, true},
      {false, 1u << 10, true},
      {true, (1u << 9) | (1u << 8), true},
  };
  for (const facecase &c : table) {
    oriwmodel w;
    w.points = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    oriwface f;
    f.kind = 3;
    // The same three points in reverse order turn the triangle's back to the eye without moving a
    // pixel of it.
    f.vertices = c.facing ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{2, 1, 0};
    f.flags = c.flags;
    w.faces.push_back(f);
    // The colour's low byte of 8 becomes pixel 1 in 16 bits, as 8 >> 3 is 1. The test looks for
    // that value.
    w.materials.push_back({"m", "", 0, 0x000008, 0});
    heldori h(w);
    // No face order is needed, because the face to draw is passed by number.
    oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_noorder);
    oritransforminstance(in);
    oriprojectinstance(in);
    rw.fill(rw.background);
    int32_t face = 0;
    oridrawfaces(in, 1, &face);
    // The middle of the window lies inside the triangle, so this one pixel tells whether it was
    // drawn.
    EXPECT_EQ(rw.pixel(16, 16) == 1, c.drawn) << c.facing << " " << std::hex << c.flags;
    orideleteinstance(in);
  }
}

// A face routine is a plain function without a context argument, so the calls are recorded in a
// global, which the test clears before it draws.
std::vector<int32_t> routinecalls;
int32_t countingroutine(oriinstance *, const uint8_t *face) {
  // Bits 3 to 6 of the face's first byte are the variant. The mask also drops bit 7, the textured
  // flag that face 3 carries.
  routinecalls.push_back(int32_t(face[0] >> 3) & 0xF);  // the variant field names the face
  // Gives 0 for variant 2 and 1 for the others, so the chain goes on past faces 0 and 1 and stops
  // after 2.
  return (face[0] >> 3 & 0xF) != 2;
}

TEST_F(drawfixture, ChainsDrawInOrderAndASlotRoutineOfZeroEndsThem) {
  oriwmodel w;
  w.points = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
  for (int32_t i = 0; i < 5; i++) {
    oriwface f;
    f.kind = 3;
    f.vertices = {0, 1, 2};
    // Each face carries its own number as its variant, which is how the routine can tell them
    // apart although all five are the same triangle.
    f.flags = uint32_t(i) << 3;
    f.material = i >= 3 ? 1 : 0;
    w.faces.push_back(f);
  }
  // One chain runs through all five faces, 0 to 4. The first three use slot 0 and the last two
  // slot 1.
  w.faces[0].chain = 1;
  w.faces[1].chain = 2;
  w.faces[2].chain = 3;
  w.faces[3].chain = 4;
  w.faces[3].flags |= 1u << 7;  // textured, but its slot has no texture
  w.materials.push_back({"counted", "", 0, 0x000008, 0});
  w.materials.push_back({"flat", "", 1u << 20, 0x000010, 0});
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_noorder);
  oritransforminstance(in);
  oriprojectinstance(in);
  orisetmaterialfaceroutine(in, 0, countingroutine);
  routinecalls.clear();
  int32_t face = 0;
  // Only face 0 is passed; the others are reached through the chain.
  oridrawfaces(in, 1, &face);
  EXPECT_EQ(routinecalls, (std::vector<int32_t>{0, 1, 2}));  // face 2's routine gave 0
  // The counting routine draws nothing, so an untouched pixel shows that faces 3 and 4, which
  // would have drawn, were not reached.
  EXPECT_EQ(rw.pixel(16, 16), rw.background);
  face = 3;
  oridrawfaces(in, 1, &face);  // the textured face without texture: flat, in its slot's pixel
  // Slot 1's colour 0x000010 gives pixel 2, as 16 >> 3 is 2.
  EXPECT_EQ(rw.pixel(16, 16), 2u);
  orideleteinstance(in);
}

TEST_F(drawfixture, FacePrimitiveRoutinesByKindSidednessAndVariant) {
  struct routinecase {
    int32_t kind;
    uint32_t flags;
    primproc routine;
  };
  // Bits 8 and 9 give the sidedness and bits 3 to 6 the variant, at the same places as in a face's
  // flags.
  const uint32_t two = 1u << 8, rev = 1u << 9, v1 = 1u << 3, v2 = 2u << 3, v3 = 3u << 3;
  // Routines ending in n belong to one-sided faces and those ending in r to reversed ones. A
  // two-sided face takes the name without either letter, even when bit 9 is set too. Kinds 1, 2
  // and 15 have the same plain name in spite of their missing two-sided bit. A variant without its
  // own routine falls back, as variant 3 of kind 5 does to drawprimtritex0n, and kinds 4 and 0
  // give null.
  const routinecase table[] = {
      {1, two | v2, drawprimline},       {2, rev, drawprimlinerand},       {3, 0, drawprimtriflatn},
      {3, rev, drawprimtriflatr},        {3, two | rev, drawprimtriflat},  {3, v2, drawprimtrishaden},
      {3, v1, drawprimtriflatn},         {3, two | v2, drawprimtrishade},  {5, 0, drawprimtritex0n},
      {5, v1 | rev, drawprimtritex1r},   {5, v2 | two, drawprimtritex2},   {5, v3, drawprimtritex0n},
      {8, 0, drawprimtrirandn},          {8, two, drawprimtrirand},        {8, rev, drawprimtrirandr},
      {9, two, drawprimtrirand},         {9, 0, drawprimtrirand9n},        {9, rev, drawprimtrirand9r},
      {10, 0, drawprimquadflatn},        {10, v2 | rev, drawprimquadshader}, {10, two, drawprimquadflat},
      {12, v1, drawprimquadtex1n},       {12, v2 | rev, drawprimquadtex2r}, {12, two, drawprimquadtex0},
      {15, rev, drawprimquadrand},       {16, two, drawprimquadrand},      {16, 0, drawprimquadrandn},
      {16, rev, drawprimquadrandr},      {4, 0, nullptr},                  {0, 0, nullptr},
  };
  for (const routinecase &c : table) {
    // The draw word is put together as in the file, with the kind in the top byte above the flags.
    uint32_t draw = c.flags | (uint32_t(c.kind) << 24);
    EXPECT_EQ(oriprimroutine(c.kind, draw), c.routine) << c.kind << " " << std::hex << c.flags;
  }
}

TEST_F(drawfixture, FacePrimitiveRecordsAndTextures) {
  // The fan supplies faces 0 to 3, of kinds 3, 5, 8 and 9. The faces added here become 4, 5 and 6,
  // and the record indices below depend on that order.
  oriwmodel w = orifan();
  oriwface q;
  q.kind = 12;
  q.vertices = {0, 1, 2, 3};
  w.faces.push_back(q);
  oriwface line;
  line.kind = 1;
  line.vertices = {1, 2};
  w.faces.push_back(line);
  oriwface none;
  none.kind = 7;
  none.vertices = {0, 1, 2};
  w.faces.push_back(none);
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_faceprims);
  ASSERT_NE(in->prims, nullptr);
  EXPECT_STREQ(getmemname(in->prims), "PRIMLIST");
  // One block holds a pointer for each of the 7 faces followed by the records. Kind 7 has a
  // pointer but no record, so it is absent from the sum.
  int32_t words = 7;
  for (int32_t k : {3, 5, 8, 9, 12, 1}) words += oriprimwords(k);
  EXPECT_EQ(getmemsize(in->prims), words * int32_t(sizeof(primword)));
  EXPECT_EQ(in->prims[6], nullptr);  // a kind without a record
  const primword *tri = in->prims[0];
  EXPECT_EQ(tri[1].address, origetface(&h.model, 0));
  // The record holds addresses inside the instance's own arrays, so a new transform or projection
  // reaches the primitives without rebuilding them. The arrays must stay where they are for as
  // long as the records are used.
  EXPECT_EQ(tri[primtriscreen + 1].address, &in->screen[1]);
  EXPECT_EQ(tri[primtricamera + 2].address, &in->camerapoints[2]);
  EXPECT_EQ(tri[primtripixel].value, 2);
  EXPECT_EQ(in->prims[1][primtriuv + 2].value, 7 << 16);  // kind 5: 16.16
  EXPECT_EQ(in->prims[3][primtriuv + 2].value, 7);        // kind 9: as stored
  EXPECT_EQ(in->prims[5][primlinepixel].value, 2);
  // A kind-12 face without coordinates or texture keeps 0s until it gets one.
  primword *quad = in->prims[4];
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(quad[primquaduv + i].value, 0);
  rastertexture t(8, 4, 16);
  const void *texture = t.shape();
  // Giving this face a texture also fills in its coordinates, stretching the whole texture over
  // the quad.
  orisetprimtexture(in, 4, texture);
  EXPECT_EQ(quad[primquadtexture].address, texture);
  // In 16.16 the largest value inside a width of 8 is (8 << 16) - 1, or 524287, since 8 << 16 is
  // already the ninth column. The last corner's v is 3 << 16, the start of the bottom row, and not
  // the end of it as at the corner before.
  const int32_t corners[8] = {0, 0, (8 << 16) - 1, 0, (8 << 16) - 1, (4 << 16) - 1, 0, 3 << 16};
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(quad[primquaduv + i].value, corners[i]) << i;
  // Coordinates past the texture are kept inside it: the fill reads them.
  orisetmaterialtexture(in, 0, texture);
  EXPECT_EQ(in->prims[1][primtriuv + 2].value, 7 << 16);
  // This coordinate is held at the last value inside the height of 4, while the u of 7 above fits
  // in the width of 8 and is unchanged.
  EXPECT_EQ(in->prims[1][primtriuv + 5].value, (4 << 16) - 1);
  float far[2] = {-3.0f, 1e20f};
  orisetprimuv(in, 0, 2, far);  // no face of the fan has explicit coordinates: nothing changes
  EXPECT_EQ(in->prims[1][primtriuv + 4].value, 7 << 16);
  // Clearing the slot empties the texture address in each of its records, but coordinates once
  // filled in remain.
  orisetmaterialtexture(in, 0, nullptr);
  EXPECT_EQ(quad[primquadtexture].address, nullptr);
  EXPECT_EQ(quad[primquaduv + 2].value, (8 << 16) - 1);  // the others are left
  EXPECT_EQ(in->prims[1][primtritexture].address, nullptr);
  // The colour belongs to the slot, so the triangle and the line, both in slot 0, change together.
  orisetprimcolour(in, 0, 77);
  EXPECT_EQ(tri[primtripixel].value, 77);
  EXPECT_EQ(in->prims[5][primlinepixel].value, 77);
  // Word 0 of a record is the routine that draws it, so replacing the word is enough to change how
  // that single face is drawn.
  orisetfaceroutine(in, 0, drawprimtrirand);
  EXPECT_EQ(tri[0].routine, drawprimtrirand);
  orideleteinstance(in);
}

// The turned cube's faces by both paths: pixels 1-5 for the flat sides, a
// checker of 6 and 7 for the textured one.  Reversed, the far sides show.
std::vector<std::string> drawcube(drawfixture &f, bool prims, bool reversed) {
  oriwmodel w = oricube(1.2f);
  // Gives pixel 6 if the side is drawn flat, as 48 >> 3 is 6. The checker's 7s are then what shows
  // that the texture was used.
  w.materials[5].colour = 0x000030;
  // The two paths are reversed by different means: per-face drawing by bit 9 in each face's flags,
  // set before the model is built, and primitives by the global primreverse. Just one of them is
  // applied in a run.
  if (reversed && !prims)
    for (oriwface &face : w.faces) face.flags |= 1u << 9;
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, prims ? uint32_t(oi_faceprims) : 0u);
  // The instance keeps using the shape, so the texture has to outlive the drawing. Both it and the
  // model are destroyed after the instance has been deleted.
  rastertexture t(4, 4, 16);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) t.set(x, y, uint32_t(6 + ((x + y) & 1)));
  const void *texture = t.shape();
  orisetmaterialtexture(in, 5, texture);
  f.place(in, turned());
  f.rw.fill(f.rw.background);
  primreverse = reversed && prims ? 1 : 0;
  oridraw(in);
  // Set back at once, since the next call in the same test may draw without reversal.
  primreverse = 0;
  orideleteinstance(in);
  return f.rw.grid();
}

TEST_F(drawfixture, TheCubeGivesTheSamePixelsByBothPaths) {
  // Each character is one pixel: a dot for the background, otherwise the pixel's value. The sides
  // in view are 1, 3 and the checker.
  const std::vector<std::string> frontgolden = {
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................11..............",
      "..............11116.............",
      "............11111177............",
      "..........11111111766...........",
      ".........1111111117667..........",
      ".........1111111116677..........",
      ".........1111111116776..........",
      ".........1111111117766..........",
      ".........1111111117667..........",
      ".........1111111117677..........",
      ".........1111113333676..........",
      ".........1113333333337..........",
      ".........33333333333333.........",
      "............3333333.............",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
  };
  // The opposite sides 4, 5 and 2 fill the same outline, so a mistake in sidedness changes the
  // digits and not the shape.
  const std::vector<std::string> backgolden = {
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................44..............",
      "..............44444.............",
      "............44444444............",
      "..........44444444444...........",
      ".........5544444444444..........",
      ".........5555444444422..........",
      ".........5555544442222..........",
      ".........5555555222222..........",
      ".........5555552222222..........",
      ".........5555552222222..........",
      ".........5555552222222..........",
      ".........5555552222222..........",
      ".........55555522222222.........",
      "............5552222.............",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
      "................................",
  };
  // The paths are compared with each other first and with the stored pictures afterwards. The
  // pictures catch a change that alters both paths alike, which the first comparison can't see.
  std::vector<std::string> front = drawcube(*this, false, false);
  EXPECT_EQ(front, drawcube(*this, true, false)) << gridtext(front);
  std::vector<std::string> back = drawcube(*this, false, true);
  EXPECT_EQ(back, drawcube(*this, true, true)) << gridtext(back);
  // Guards against a reversal that has no effect, with which both path comparisons would still
  // agree.
  EXPECT_NE(front, back);
  EXPECT_EQ(front, frontgolden) << gridtext(front);
  EXPECT_EQ(back, backgolden) << gridtext(back);
}

}  // namespace

namespace {

// Texture coordinates of the file far past the texture: both paths draw the
// face from inside the texture (the sanitizer build sees any read outside).
TEST_F(drawfixture, CoordinatesPastTheTextureStayInsideIt) {
  oriwmodel w = oricube(1.2f);
  // On a texture 4 pixels wide and high, 99 is far too large and -5 is below 0, so both ends of
  // the range are tried.
  w.uvs = {{0, 0}, {99, 0}, {99, 99}, {-5, 99}};
  // Bit 12 makes the face use its own coordinate indices, which the next line sets to the four
  // entries above.
  w.faces[5].flags |= 1u << 12;
  w.faces[5].uvs = {0, 1, 2, 3};
  heldori h(w);
  rastertexture t(4, 4, 16);
  // Every texel is 9, so the number of 9s on the screen counts pixels that came from inside the
  // texture, whichever texel each one took.
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) t.set(x, y, 9);
  const void *texture = t.shape();
  for (uint32_t options : {0u, uint32_t(oi_faceprims)}) {
    oriinstance *in = oricreateinstance(&h.model, defaultmemtype, options);
    orisetmaterialtexture(in, 5, texture);
    place(in, turned());
    rw.fill(rw.background);
    oridraw(in);
    int32_t nines = 0;
    for (int32_t y = 0; y < 32; y++)
      for (int32_t x = 0; x < 32; x++) nines += rw.pixel(x, y) == 9;
    // The same side covers 34 pixels in the front picture of the cube test, which has the same
    // size and turn. More than 20 shows that the face was really drawn and not dropped for its
    // coordinates, without fixing its exact edge.
    EXPECT_GT(nines, 20) << options;
    orideleteinstance(in);
  }
}

}  // namespace
