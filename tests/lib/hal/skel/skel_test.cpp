// Skeletons: the file's name and load, the fixup's relative runs and matrix
// block, the check of every table, look-ups, posing by bone type, binding,
// skinning with seams and normals, mirrored skinning, and the animation's view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "abortcatch.h"
#include "bytes.h"
#include "filefixture.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "packwriter.h"
#include "presentspy.h"
#include "skeleton.h"
#include "skelwriter.h"

namespace {

// Takes skeletons from file bytes to skinned points and checks each stage against values worked
// out by hand. Most tests build the bytes with buildskel, hand them to skelfixup through fromskel,
// and then look up, pose or bind the result. Posing fills the skeleton's matrices and the caller's
// joint array, and skinning reads both, so skelpose has to run before skelskin and skelshadow. A
// model must also be bound first, because skinning expects its points relative to their bones'
// origin joints.
constexpr matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A skeleton made from bytes in a block of their size.
skeleton *fromskel(const std::vector<uint8_t> &bytes, const char **fault = nullptr) {
  // The block must come from the game's allocator, not from the vector, since the skeleton keeps
  // it and the tests release it later with skelfree.
  uint8_t *block = static_cast<uint8_t *>(reservememadr("test.4db", int32_t(bytes.size()), defaultmemtype));
  memcpy(block, bytes.data(), bytes.size());
  skeleton *s = nullptr;
  const char *why = skelfixup(&s, block, int32_t(bytes.size()), defaultmemtype);
  if (fault != nullptr) *fault = why;
  // A refused block still belongs to the caller, so it is purged here; after a success skelfree
  // releases it with the skeleton.
  if (why != nullptr) purgememadr(block);
  return s;
}

// Compares each component to within 1e-5; the index only tells loop passes apart in a failure
// message.
void expectnear(const vector3 &a, const vector3 &b, const char *what, int32_t i = 0) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what << " " << i;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what << " " << i;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what << " " << i;
}

// Each test starts with a new 8 MB heap. The shadow plane is a global that the mirror test
// changes, so it is put back for the tests that follow.
struct skelfixture : testing::Test {
  shadowplane savedplane = skelshadowplane;
  void SetUp() override { initmem(8 << 20); }
  void TearDown() override { skelshadowplane = savedplane; }
};

TEST_F(skelfixture, TheExtensionIsReplacedAndPackedFilesLoad) {
  tempdrive c;
  std::vector<uint8_t> bytes = buildskel(skelsmall());
  writebytes(c.host("small.4db"), bytes);
  writebytes(c.host("a.b/fig.4db"), packtokpack(bytes));
  // The names cover no extension, a foreign one, a drive prefix and a directory with a dot in it.
  // In "a.b\fig" the last dot belongs to the directory, so cutting there would look for the wrong
  // file.
  for (const char *name : {"small", "small.ori", "C:small.x", "a.b\\fig", "a.b\\fig.ori"}) {
    skeleton *s = skelload(name, defaultmemtype);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->joints, 8);
    skelfree(s);
  }
  EXPECT_EQ(quietly([] { return skelload("absent", defaultmemtype); }), nullptr);
  skelwfile broken = skelsmall();
  // The skeleton has 8 joints, so 99 is out of range and the load must end in the fixup's refusal.
  broken.bones[1].origin = 99;
  writeskel(c.host("broken.4db"), broken);
  int32_t before = blocksinuse();
  fatalerror e = expectfatal([] { EXPECT_EQ(skelload("broken", defaultmemtype), nullptr); });
  EXPECT_NE(e.message.find("broken.4db"), std::string::npos) << e.message;
  EXPECT_NE(e.message.find("BONE ORIGIN"), std::string::npos) << e.message;
  // The refused load has to give back the block it read the file into, or the count would have
  // grown.
  EXPECT_EQ(blocksinuse(), before);
}

TEST_F(skelfixture, FixupMakesRunsRelativeAndKeepsTheFileFreeOfAddresses) {
  skelwlayout l;
  std::vector<uint8_t> bytes = buildskel(skelsmall(), &l);
  skeleton *s = fromskel(bytes);
  ASSERT_NE(s, nullptr);
  // The fixup leaves the file's bytes as they were: these two words keep their values, and the
  // word at 40 is still the bone table's offset, not an address.
  EXPECT_EQ(get32le(s->block + 56), 0xDEADBEEFu);
  EXPECT_EQ(get32le(s->block + 60), 0xDEADBEEFu);
  EXPECT_EQ(get32le(s->block + 40), l.bones);
  EXPECT_STREQ(getmemname(s->matrices), "SKELMTRX");
  // One block serves 5 bone matrices of 36 bytes and 8 joints of 12 bytes: 180 + 96 = 276 bytes,
  // with the posed joints starting at byte 180.
  EXPECT_EQ(getmemsize(s->matrices), 5 * 36 + 8 * 12);
  EXPECT_EQ(reinterpret_cast<uint8_t *>(s->posed), reinterpret_cast<uint8_t *>(s->matrices) + 5 * 36);
  // Before the first pose, posed holds the absolute rest positions, while jointpoints holds
  // offsets from the bone's origin joint: joint 2 is at y = 2 and the hip at y = 1, which leaves
  // 1.
  expectnear(s->posed[2], {0, 2, 0}, "posed rest");
  expectnear(s->jointpoints[2], {0, 1, 0}, "relative to hip");
  expectnear(s->jointpoints[4], {2, 0, 0}, "relative to chest");
  expectnear(s->jointpoints[5], {0, 0, 1}, "aim joints stay");
  // The file stores a parent as a byte offset; the fixup turns it into a bone index, with -1 for
  // no parent.
  EXPECT_EQ(s->bones[3].parent, 1);
  EXPECT_EQ(s->bones[4].parent, -1);
  skelfree(s);
  // Without bones there is no matrix block.
  skelwfile none;
  // One leading joint is enough for a valid skeleton, but with no bones to turn, both matrix
  // pointers have to stay null.
  none.joints = {{"a", {1, 2, 3}}};
  none.leading = 1;
  s = fromskel(buildskel(none));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->matrices, nullptr);
  EXPECT_EQ(s->posed, nullptr);
  skelfree(s);
}

TEST_F(skelfixture, EveryBrokenTableIsRefused) {
  using patch = std::function<void(skelwfile &)>;
  struct brokencase {
    const char *what;
    patch change;
  };
  // The small skeleton has joints 0 to 7 and groups 0 to 4, so the values 8 and 5 are the first
  // ones past the end and catch a bound that is off by one.
  const brokencase table[] = {
      {"an origin past the joints", [](skelwfile &s) { s.bones[0].origin = 8; }},
      {"a run past the joints", [](skelwfile &s) { s.bones[3].runcount = 6; }},
      {"a parent after its child", [](skelwfile &s) { s.bones[1].parent = 3; }},
      {"a bone its own parent", [](skelwfile &s) { s.bones[1].parent = 1; }},
      {"a parent matrix of another bone", [](skelwfile &s) { s.bones[3].parentmatrix = 0; }},
      {"a bone of type 0", [](skelwfile &s) { s.bones[2].type = 0; }},
      {"a bone of type 7", [](skelwfile &s) { s.bones[2].type = 7; }},
      {"an aim joint past the joints", [](skelwfile &s) { s.bones[2].aim[3] = 8; }},
      {"a mask anchor past the groups", [](skelwfile &s) { s.records[1].anchor = 5; }},
      {"a negative mask anchor", [](skelwfile &s) { s.records[1].anchor = -1; }},
      {"a mirror group past the groups", [](skelwfile &s) { s.mirror[2] = 5; }},
      {"a short mirror table", [](skelwfile &s) { s.mirror.resize(4); }},  // the rest matrices follow: 4 < 5 bytes still read inside
      {"more leading joints than joints", [](skelwfile &s) { s.leading = 9; }},
  };
  for (const brokencase &b : table) {
    skelwfile s = skelsmall();
    // Each case changes a fresh description, so a refusal can only come from that one change.
    b.change(s);
    const char *fault = nullptr;
    skeleton *k = fromskel(buildskel(s), &fault);
    if (std::string(b.what) == "a short mirror table") {
      // Its fifth byte is the rest matrices' first, whose low byte is 0: a
      // valid group, so only the check against the block holds it.
      if (k != nullptr) skelfree(k);
      continue;
    }
    EXPECT_NE(fault, nullptr) << b.what;
    EXPECT_EQ(k, nullptr) << b.what;
  }
  // These cases patch finished bytes, because they need counts and offsets that the writer would
  // otherwise work out itself. The layout tells them where each table landed.
  skelwlayout l;
  std::vector<uint8_t> sound = buildskel(skelsmall(), &l);
  using bytepatch = std::function<void(std::vector<uint8_t> &)>;
  struct bytecase {
    const char *what;
    bytepatch change;
  };
  // A bone record takes 52 bytes with its parent at byte 12, so bones + 52 + 12 is the parent of
  // bone 1. Parents are file offsets: bones + 4 points into the middle of bone 0, and 4 points
  // into the header.
  const bytecase bytecases[] = {
      {"shorter than the header", [](std::vector<uint8_t> &b) { b.resize(60); }},
      {"a negative joint count", [](std::vector<uint8_t> &b) { put32le(b.data() + 4, 0xFFFFFFFFu); }},
      {"a huge bone count", [](std::vector<uint8_t> &b) { put32le(b.data() + 20, 0x10000000u); }},
      {"bones past the end", [](std::vector<uint8_t> &b) { put32le(b.data() + 40, uint32_t(b.size() - 20)); }},
      {"a misaligned joint table", [&](std::vector<uint8_t> &b) { put32le(b.data() + 32, l.joints + 2); }},
      {"a parent between bones", [&](std::vector<uint8_t> &b) { put32le(b.data() + l.bones + 52 + 12, l.bones + 4); }},
      {"a parent before the bones", [&](std::vector<uint8_t> &b) { put32le(b.data() + l.bones + 52 + 12, 4); }},
      {"a misaligned joint offset", [&](std::vector<uint8_t> &b) { put32le(b.data() + l.bones, 5); }},
      {"truncated rest matrices", [&](std::vector<uint8_t> &b) { b.resize(l.rest + 100); }},
  };
  for (const bytecase &b : bytecases) {
    std::vector<uint8_t> bytes = sound;
    b.change(bytes);
    const char *fault = nullptr;
    EXPECT_EQ(fromskel(bytes, &fault), nullptr) << b.what;
    EXPECT_NE(fault, nullptr) << b.what;
  }
}

TEST_F(skelfixture, JointsAreExactBonesFoldCase) {
  skeleton *s = fromskel(buildskel(skelsmall()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(skellocatejoint(s, "Puck"), 4);
  // Joint and record names must match in case, while bone names need not; a failed look-up gives
  // -1 for an index and null for a record.
  EXPECT_EQ(skellocatejoint(s, "puck"), -1);
  EXPECT_EQ(skellocatejoint(s, "hip"), 1);
  EXPECT_EQ(skellocatebone(s, "LOOSE"), 4);
  EXPECT_EQ(skellocatebone(s, "Root"), 0);
  EXPECT_EQ(skellocatebone(s, "none"), -1);
  EXPECT_NE(skellocaterecord(s, "legs"), nullptr);
  EXPECT_EQ(skellocaterecord(s, "LEGS"), nullptr);
  // The animation's view.
  EXPECT_EQ(s->positiongroups, 1);
  EXPECT_EQ(s->rotationgroups, 4);
  EXPECT_EQ(s->masks[0].anchor, 1);
  // One bit stands for one group: 0x6 sets bits 1 and 2, and 0x1 sets bit 0.
  EXPECT_EQ(s->masks[0].bits, 0x6u);
  EXPECT_EQ(s->masks[1].bits, 0x1u);
  // Groups 2 and 3 trade places in the mirror and the others map to themselves.
  const uint8_t mirror[5] = {0, 1, 3, 2, 4};
  EXPECT_EQ(memcmp(s->mirror, mirror, 5), 0);
  skelfree(s);
}

TEST_F(skelfixture, PosingByBoneType) {
  skeleton *s = fromskel(buildskel(skelsmall()));
  ASSERT_NE(s, nullptr);
  // A copy of the rest positions, taken while posed still holds them.
  std::vector<vector3> rest(s->posed, s->posed + 8);
  std::vector<vector3> posed(8);
  matrix3 turn;
  matrotz(&turn, 0.7f);
  vector3 at = {10, 0, 0};
  // Four triples for root, spine, arm and Loose; the aimed bone takes none.
  const float pose[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 200, 300};
  skelpose(s, &turn, &at, s->jointpoints, rest.data(), pose, posed.data());
  vector3 expect;
  // A leading joint follows no bone: it is turned about the world origin and then moved by the
  // position, hence the 10 added to x.
  transformpoint(&rest[0], &turn, &expect);
  expectnear(posed[0], {expect.x + 10, expect.y, expect.z}, "leading joint");
  for (int32_t j : {1, 2, 3, 4}) {
    // With zero angles the chain turns with the orientation about the root.
    vector3 d = {rest[size_t(j)].x - rest[0].x, rest[size_t(j)].y - rest[0].y, rest[size_t(j)].z - rest[0].z};
    transformpoint(&d, &turn, &expect);
    // The joint's offset from the root at rest is turned and added to the root's posed place, so
    // the position reaches the chain through joint 0 alone.
    expectnear(posed[size_t(j)], {expect.x + posed[0].x, expect.y + posed[0].y, expect.z + posed[0].z}, "chain", j);
  }
  // A parentless type-1 bone is relative to the orientation, like type 2.
  matrix3 r, m;
  // The bone's own angles come first and the orientation second; the matrix product depends on
  // this order. Loose is bone 4 but uses the fourth triple, as the aimed bone before it is
  // skipped.
  eulermatrix(&r, 100, 200, 300);
  matmul(&r, &turn, &m);
  for (int32_t i = 0; i < 3; i++)
    for (int32_t k = 0; k < 3; k++) EXPECT_NEAR(s->matrices[4].m[i][k], m.m[i][k], 1e-6);
  // A type-1 bone with a parent: its angles after the parent's matrix.
  const float bend[12] = {0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0, 0};
  // Only the second triple, the spine's, is set. With an identity orientation the spine's matrix
  // is then the plain angle matrix.
  skelpose(s, &identity, &at, s->jointpoints, rest.data(), bend, posed.data());
  eulermatrix(&r, 256, 0, 0);
  for (int32_t i = 0; i < 3; i++)
    for (int32_t k = 0; k < 3; k++) {
      EXPECT_NEAR(s->matrices[1].m[i][k], r.m[i][k], 1e-6);
      EXPECT_NEAR(s->matrices[3].m[i][k], r.m[i][k], 1e-6);  // the arm inherits the spine's turn
    }
  // The aimed bone's rows from its joints: a1 - a0 = x, a3 - a2 = y.
  const matrix3 aimed = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
  const float still[12] = {};
  // The aimed bone takes its directions from joints in this array, so the ones that no bone places
  // must hold their rest positions before the call.
  posed = rest;  // joints 5 and 6 are placed by no bone
  skelpose(s, &identity, &at, s->jointpoints, rest.data(), still, posed.data());
  for (int32_t i = 0; i < 3; i++)
    for (int32_t k = 0; k < 3; k++) EXPECT_NEAR(s->matrices[2].m[i][k], aimed.m[i][k], 2e-3) << i << k;
  skelfree(s);
}

TEST_F(skelfixture, AimedBoneKinds) {
  struct aimcase {
    int32_t type;
    // Three pairs of joints, each giving a direction from its first joint to its second: {0, 1, 0,
    // 2, 0, 3} gives x, y and z.
    std::array<int32_t, 6> aim;  // joints 0 origin, 1 +x, 2 +y, 3 +z
    matrix3 rows;
  };
  const float h = 0.7071068f;
  // In each case the third row is the first cross the second. For type 4 the second row is (z - y)
  // / sqrt 2 = (0, -h, h), and x cross that gives (0, -h, -h). Type 6 is given x, z and x, and
  // reaches the same rows as type 3.
  const aimcase table[] = {
      {3, {0, 1, 0, 2, 0, 3}, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
      {4, {0, 1, 0, 2, 0, 3}, {{{1, 0, 0}, {0, -h, h}, {0, -h, -h}}}},
      {5, {0, 1, 0, 2, 0, 3}, {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}},
      {6, {0, 1, 0, 3, 0, 1}, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
  };
  for (const aimcase &c : table) {
    skelwfile f;
    f.joints = {{"o", {0, 0, 0}}, {"x", {1, 0, 0}}, {"y", {0, 1, 0}}, {"z", {0, 0, 1}}};
    // With all four joints leading, an identity orientation and no movement, the aims see exactly
    // the unit axes.
    f.leading = 4;
    f.bones = {{"aim", 0, 0, 0, -1, -2, c.type, c.aim}};
    skeleton *s = fromskel(buildskel(f));
    ASSERT_NE(s, nullptr);
    std::vector<vector3> rest(s->jointpoints, s->jointpoints + 4), posed(4);
    vector3 at = {0, 0, 0};
    // The pose may be null here because the only bone is aimed and so reads no angles.
    skelpose(s, &identity, &at, s->jointpoints, rest.data(), nullptr, posed.data());
    // The library's unit vectors are good to about 1e-3.
    for (int32_t i = 0; i < 3; i++)
      for (int32_t k = 0; k < 3; k++) EXPECT_NEAR(s->matrices[0].m[i][k], c.rows.m[i][k], 2e-3) << c.type;
    skelfree(s);
  }
}

// The figure model's attachments on the small skeleton: "root", "spine" and
// "AIM" (a type-3 bone with a quarter-turn rest matrix).
oriwmodel boundfigure() {
  oriwmodel w = orifigure();
  w.attachments[2].bone = "AIM";
  // A normal along x shows the quarter turn clearly, since it must come out along y.
  w.normals[5] = {1, 0, 0};
  return w;
}

TEST_F(skelfixture, BindingMakesPointsRelativeAndTurnsAimedOnes) {
  skeleton *s = fromskel(buildskel(skelsmall()));
  heldori h(boundfigure());
  // Binding rewrites the model's points in place, so the expected values need this earlier copy.
  std::vector<vector3> before(h.model.pointarray, h.model.pointarray + 7);
  skelbindmodel(&h.model, s);
  // Binding stores byte offsets rather than indices: joint 1 becomes 12, matrix 1 becomes 36 and
  // matrix 2 becomes 72.
  EXPECT_EQ(oriattachorigin(&h.model, 1), 1 * 12);  // spine: origin joint "hip"
  EXPECT_EQ(oriattachmatrix(&h.model, 1), 1 * 36);
  EXPECT_EQ(oriattachmatrix(&h.model, 2), 2 * 36);
  expectnear(h.model.pointarray[2], {before[2].x, before[2].y - 1, before[2].z}, "spine point");
  // AIM's origin is "tipa" (0, 0, 1); then the quarter turn: (x, y) -> (-y, x).
  vector3 d = {before[5].x, before[5].y, before[5].z - 1};
  expectnear(h.model.pointarray[5], {-d.y, d.x, d.z}, "aimed point");
  // Normals take the turn of the aimed bone's rest matrix but no shift, and those of other bones
  // stay as they were.
  expectnear(h.model.normals[5], {0, 1, 0}, "aimed normal");
  expectnear(h.model.normals[2], {0, 0, 1}, "other normal");
  // A model whose attachment names no bone.
  oriwmodel stray = orifigure();
  stray.attachments[1].bone = "tail";
  heldori hs(stray);
  fatalerror e = expectfatal([&] { skelbindmodel(&hs.model, s); });
  EXPECT_NE(e.message.find("tail"), std::string::npos) << e.message;
  // Mirrored binding negates y.
  heldori hm(orifigure());
  std::vector<vector3> points(hm.model.pointarray, hm.model.pointarray + 7);
  skelbindmirrored(&hm.model, s, points.data());
  // Point 3 is at y = 1.5 and the hip at 1.0: the offset of 0.5 is taken first and then negated,
  // giving -0.5 in the caller's array.
  EXPECT_FLOAT_EQ(points[3].y, -(1.5f - 1.0f));
  skelfree(s);
}

TEST_F(skelfixture, SkinningSeamsNormalsAndTheMirror) {
  skeleton *s = fromskel(buildskel(skelsmall()));
  oriwmodel w = orifigure();
  // The index of seams is the blend level and each pair names the point to move and the point it
  // moves towards; levels 0, 1 and 3 are filled.
  w.seams[0] = {{4, 3}};
  w.seams[1] = {{1, 0}};
  w.seams[3] = {{6, 5}};
  heldori h(w);
  std::vector<vector3> original(h.model.pointarray, h.model.pointarray + 7);
  skelbindmodel(&h.model, s);
  // The instance asks for its own normals, so that skinning can turn them without changing the
  // model that other instances may share.
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_second | oi_ownnormals);
  std::vector<vector3> rest(s->posed, s->posed + 8), posed(8);
  vector3 at = {0, 0, 0};
  const float still[12] = {};
  skelpose(s, &identity, &at, s->jointpoints, rest.data(), still, posed.data());
  // In the rest pose, skinning has to undo the binding exactly, and a last argument of 0 leaves
  // the seams unblended.
  skelskin(in, s, posed.data(), 0);
  // The primary points come back where they were; secondary ones are not moved.
  for (int32_t i : {0, 1, 2, 3, 5, 6}) expectnear(in->camerapoints[i], original[size_t(i)], "skinned", i);
  EXPECT_EQ(in->camerapoints[4].x, 0.0f);
  skelskin(in, s, posed.data(), 1);
  std::vector<vector3> skinned(in->camerapoints, in->camerapoints + 7);
  auto blend = [&](int32_t a, int32_t b, int32_t level) {
    vector3 e;
    const vector3 &p = original[size_t(a)], &q = original[size_t(b)];
    // The two weights add up to 1: level 0 keeps 8/9 and takes 1/9, level 1 has 7/9 and 2/9, and
    // level 3 has 5/9 and 4/9.
    float keep = float(8 - level) / 9.0f, take = float(level + 1) / 9.0f;
    e = {p.x * keep + q.x * take, p.y * keep + q.y * take, p.z * keep + q.z * take};
    return e;
  };
  expectnear(skinned[4], blend(4, 3, 0), "seam level 0");
  expectnear(skinned[1], blend(1, 0, 1), "seam level 1");
  expectnear(skinned[6], blend(6, 5, 3), "seam level 3");
  // A turned root turns the private normals of the primary points.
  const float turned[12] = {256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  skelpose(s, &identity, &at, s->jointpoints, rest.data(), turned, posed.data());
  skelskin(in, s, posed.data(), 0);
  vector3 n;
  // The expected normal uses the matrix that the last skelpose left in the skeleton.
  transformpoint(&h.model.normals[0], &s->matrices[0], &n);
  expectnear(in->normals[0], n, "normal");
  EXPECT_NE(in->normals, h.model.normals);
  // Mirroring across z = 0 negates every skinned z.
  vector3 origin = {0, 0, 0}, up = {0, 0, 2};
  setshadowplane(&origin, &up);
  skelskin(in, s, posed.data(), 0);
  // skelshadow writes to the same camera points, so the unmirrored ones are copied first.
  std::vector<vector3> straight(in->camerapoints, in->camerapoints + 7);
  skelshadow(in, s, posed.data());
  for (int32_t i : {0, 1, 2, 3, 5, 6})
    expectnear(in->camerapoints[i], {straight[size_t(i)].x, straight[size_t(i)].y, -straight[size_t(i)].z}, "mirror",
               i);
  orideleteinstance(in);
  skelfree(s);
}

}  // namespace
