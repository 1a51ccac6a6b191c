// The player figure record: the build, names, the setters and their face
// marks, the scene list by display mode, the restore hook, the stored
// snapshot and the camera's aim point on a figure.
#include "present/figure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/stateblk.h"
#include "present/scene.h"
#include "present/sceneobj.h"

namespace {

// The figures and the scene list are shared state outside the fixture, so a test starts from a
// restarted list and a new build of 42 figures, numbered 0 to 41, with 1234 as the build's time
// value.
class figures_test : public ::testing::Test {
 protected:
  void SetUp() override {
    scenelistrestart();
    buildfigures(42, nullptr, 1234);
  }
  void TearDown() override {
    // Freeing the figures also takes their objects off the scene list, so it runs while the list
    // still holds them.
    freefigures();
    scenelistrestart();
  }
};

// Walks the whole object table and counts by kind, so a duplicate or left-over figure object shows
// up as a wrong count.
int32_t figureobjects() {
  int32_t n = 0;
  for (const sceneobj &o : sceneobjs)
    if (o.kind == so_figure) n++;
  return n;
}

TEST_F(figures_test, BuildSetsEveryRecordAsTheSceneNeedsIt) {
  ASSERT_EQ(figures().size(), 42u);
  for (const figure &f : figures()) {
    SCOPED_TRACE(f.index);
    // The mask takes bits 6 to 24, so the low six and top seven bits are not compared. Marker 12
    // is the value setfiguremarker also stores for -1.
    EXPECT_EQ(f.flags & 0x01FFFFC0u, ff_remorphnear | ff_remorphfar | (12u << ff_markershift));
    EXPECT_EQ(f.partner, nopartner);
    EXPECT_EQ((f.kindword & fk_visor) != 0, (f.index & 1) != 0);
    EXPECT_EQ(f.facegroup, -1);
    EXPECT_EQ(f.scale, 1.0f);
    // Figure 0 alone starts boosted at 1.0; the others start at 0.0, which differs from the -1.0
    // that cleardetailboost leaves.
    EXPECT_EQ(f.detailboost, f.index == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(f.nextblink, 1234);
    EXPECT_EQ(f.handle, 0);
  }
  EXPECT_EQ(figureat(42), nullptr);
  EXPECT_EQ(figureat(-1), nullptr);
  cleardetailboost();
  for (const figure &f : figures()) EXPECT_EQ(f.detailboost, -1.0f);
}

TEST_F(figures_test, NamesAreUpperCaseFoldedAndCutAt19) {
  struct namecase {
    const char *in, *out;
  };
  // The names are single-byte text. A hex escape takes in any hex digits that follow it, so a new
  // name with a letter from a to f right after the accented byte needs its literal split in two.
  const namecase cases[] = {
      {"\xE9tienne", "ETIENNE"},                  // small e acute
      {"\xD6sterberg", "OSTERBERG"},              // capital O diaeresis
      {"d\xFCrr \xC0\xC5\xC8\xCF\xD2\xD9\xDC", "DURR AAEIOUU"},
      {"\xC6\xD0\xD1\xD7\xD8", "\xC6\xD0\xD1\xD7\xD8"},  // no plain capital: kept
      {"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQRS"},
      {"", ""},
  };
  for (const namecase &c : cases) {
    std::array<char, 20> name{};
    copyfigurename(name, c.in);
    EXPECT_STREQ(name.data(), c.out) << c.in;
    // The array holds 19 letters and the terminator: the 25-letter name stops at S, and the last
    // byte must stay zero.
    EXPECT_EQ(name[19], '\0');
  }
}

TEST_F(figures_test, SetupWritesTheEntryAndTheStickByKind) {
  struct kindcase {
    uint32_t kindword;
    bool stick;
  };
  // The low four bits decide the stick: 0 and 1 carry one, 2 and 5 do not. 0x40 has low bits 0 and
  // so counts like 0x00.
  const kindcase cases[] = {{0x00, true}, {0x11, true}, {0x22, false}, {0x05, false}, {0x40, true}};
  for (const kindcase &c : cases) {
    figure &f = *figureat(3);
    // A made-up handle with no scene object behind it, there to show that the set-up resets the
    // field to 0.
    f.handle = 99;
    setupfigurerecord(3, figuresetup{"Lindqvist", 27, 100, 1.05f, c.kindword, 0.9f});
    EXPECT_EQ(f.kindword, c.kindword);
    EXPECT_EQ(f.number, 27);
    EXPECT_EQ(f.scale, 1.05f);
    EXPECT_EQ(f.width, 0.9f);
    EXPECT_EQ(f.handle, 0);
    EXPECT_EQ(f.leftspray, -1);
    EXPECT_EQ(f.rightspray, -1);
    EXPECT_STREQ(f.name.data(), "LINDQVIST");
    EXPECT_EQ((f.flags & ff_stick) != 0, c.stick) << c.kindword;
    EXPECT_EQ(figurehasstick(3), c.stick ? 1 : 0);
    EXPECT_EQ(figurekindbits(3), (c.kindword & 15) > 1 ? fk_notbench : 0);
  }
}

TEST_F(figures_test, FaceSettersMarkBothFacesOnlyOnAChange) {
  // One figure through a run of face changes: after each the face bits and
  // whether both faces were marked for re-morphing.
  struct step {
    void (*set)(int32_t, int32_t);
    int32_t value;
    uint32_t facebits;
    bool marks;
  };
  // The rows build on one another, so their order matters: the expression kept as 3 stays in the
  // expected bits until the row that sets it to 0. Eyes value 5 counts as closed, which they
  // already are, so nothing is marked.
  const step steps[] = {
      {setfaceexpr, 2, 2u << ff_exprshift, true},
      {setfaceexpr, 2, 2u << ff_exprshift, false},
      {setfaceexpr, 7, 3u << ff_exprshift, true},  // only 0..3 is kept
      {setfaceeyes, 1, (3u << ff_exprshift) | ff_eyesclosed, true},
      {setfaceeyes, 5, (3u << ff_exprshift) | ff_eyesclosed, false},
      {setfacealt, 1, (3u << ff_exprshift) | ff_eyesclosed | ff_facealt, true},
      {setfaceeyes, 0, (3u << ff_exprshift) | ff_facealt, true},
      {setfaceexpr, 0, ff_facealt, true},
      {setfacealt, 0, 0, true},
      {setfacealt, 0, 0, false},
  };
  const uint32_t facebits = ff_exprmask | ff_eyesclosed | ff_facealt;
  const uint32_t marks = ff_remorphnear | ff_remorphfar;
  figure &f = *figureat(5);
  int32_t n = 0;
  for (const step &s : steps) {
    // The build leaves both marks set, and a step's marks would carry into the next, so they are
    // cleared before the setter runs.
    f.flags &= ~marks;
    s.set(5, s.value);
    EXPECT_EQ(f.flags & facebits, s.facebits) << "step " << n;
    EXPECT_EQ(f.flags & marks, s.marks ? marks : 0u) << "step " << n;
    n++;
  }
}

TEST_F(figures_test, SettersThroughTheSceneCalls) {
  figure &f = *figureat(7);
  setfigurehand(7, 0, 3);
  setfigurehand(7, 1, 2);
  EXPECT_EQ((f.flags >> ff_lefthandshift) & 3, 3u);
  EXPECT_EQ((f.flags >> ff_righthandshift) & 3, 2u);
  // Hand 5 lands on the right hand, as 1 does, and leaves the left at 3.
  setfigurehand(7, 5, 0);
  EXPECT_EQ((f.flags >> ff_righthandshift) & 3, 0u);
  EXPECT_EQ((f.flags >> ff_lefthandshift) & 3, 3u);
  takestick(7);
  EXPECT_EQ(figurehasstick(7), 1);
  dropstick(7);
  EXPECT_EQ(figurehasstick(7), 0);
  setfigurescale(7, 1.25f);
  EXPECT_EQ(figurescale(7), 1.25f);
  float kept = 0.0f;
  // While this pointer is set, setfiguresize also writes the scale through it. It points at a
  // local, so it is reset before the test ends.
  f.userpointer = &kept;
  setfiguresize(7, 0.8f, 1.1f);
  EXPECT_EQ(f.scale, 0.8f);
  EXPECT_EQ(f.width, 1.1f);
  EXPECT_EQ(kept, 0.8f);
  f.userpointer = nullptr;
  setfiguredetail(7, 3.0f);
  EXPECT_EQ(f.detailboost, 3.0f);
  pairfigures(7, 30);
  EXPECT_EQ(f.partner, 30);
  EXPECT_EQ(figureat(30)->partner, 7);
  clearfigurepairings();
  EXPECT_EQ(f.partner, nopartner);
  EXPECT_EQ(figureat(30)->partner, nopartner);
  // Figure 7 is odd and so was built with a visor, which makes clearing it a real change.
  setfigurehandedness(7, 1);
  setfigurevisor(7, 0);
  EXPECT_EQ(f.kindword & (fk_lefthanded | fk_visor), fk_lefthanded);
  setfiguremarker(7, 4, 3);
  EXPECT_EQ((f.flags & ff_markermask) >> ff_markershift, 4u);
  EXPECT_NE(f.flags & ff_controlled, 0u);
  setfiguremarker(7, -1, 2);
  EXPECT_EQ((f.flags & ff_markermask) >> ff_markershift, 12u);
  EXPECT_EQ(f.flags & ff_controlled, 0u);
  // Numbers outside the build change nothing and answer the neutral values.
  setfigurescale(42, 2.0f);
  takestick(-1);
  EXPECT_EQ(figurescale(42), 1.0f);
  // An unknown figure answers 1 here, not 0.
  EXPECT_EQ(figurehasstick(42), 1);
}

TEST_F(figures_test, DisplayModesZeroAndTwoAreInTheSceneList) {
  // The order covers a switch inside the list (2 to 0, still one object), leaving it, staying out
  // (1, 3, 4) and coming back. It ends on 0 because the checks after the loop need a live object.
  const int32_t modes[] = {2, 0, 1, 3, 4, 2, 7, 0};
  figure &f = *figureat(9);
  setfigurepos(f, 100.0f, 0.0f, -300.0f);
  for (int32_t m : modes) {
    setfiguremode(9, m);
    EXPECT_EQ(figuremode(9), m);
    EXPECT_EQ(f.handle != 0, m == 0 || m == 2) << m;
    EXPECT_EQ(figureobjects(), m == 0 || m == 2 ? 1 : 0) << m;
  }
  ASSERT_NE(f.handle, 0);
  // The low byte of the handle is the object's slot in the table.
  const sceneobj &o = sceneobjs[size_t(f.handle & 0xFF)];
  EXPECT_EQ(o.user, &f);
  // The object points at the figure's own coordinates, so a move needs no copy, but the zone is a
  // stored value that has to be worked out again.
  EXPECT_EQ(o.position, &f.position.x);
  EXPECT_EQ(o.zone, scenezone(&f.position.x));
  // Re-zoning follows the position; a figure out of the scene is only moved.
  setfigurepos(f, -2200.0f, 0.0f, 600.0f);
  EXPECT_EQ(o.zone, scenezone(&f.position.x));
  setfiguremode(9, 1);
  movefigure(f, 10.0f, 0.0f, 0.0f);
  EXPECT_EQ(f.position.x, -2190.0f);
  setfigurefacing(f, 0x4000);
  turnfigure(f, 0x1000);
  EXPECT_EQ(f.facing, 0x5000);
}

TEST_F(figures_test, RestoreRebuildsTheSceneObjectsAndMarksTheFaces) {
  // All figures leave the list first, so that just figures 0 and 1 are in it when the snapshot is
  // taken.
  for (int32_t i = 0; i < 42; i++) setfiguremode(i, 1);
  setfiguremode(0, 2);
  setfiguremode(1, 0);
  setfiguremode(2, 1);
  std::vector<uint8_t> bytes(size_t(42 * figuresnapshotsize));
  for (int32_t i = 0; i < 42; i++)
    EXPECT_EQ(savefields(figureat(i), figuresnapshotlayout, &bytes[size_t(i * figuresnapshotsize)],
                         figuresnapshotsize),
              uint32_t(figuresnapshotsize));
  // The stored form is field by field, little-endian: flags at 0, partner at 5, scale at 6.
  const uint32_t flags0 = figureat(0)->flags;
  EXPECT_EQ(bytes[0], flags0 & 0xFF);
  EXPECT_EQ(bytes[3], flags0 >> 24);
  EXPECT_EQ(bytes[5], nopartner);
  float scale = 0.0f;
  // The scale sits at the unaligned offset 6, so it is copied out and not read through a cast
  // pointer. Comparing it as a float relies on a little-endian host.
  std::memcpy(&scale, &bytes[6], 4);
  EXPECT_EQ(scale, 1.0f);

  // Figures 0 and 2 change places after the save, so the restore has to add one object and drop
  // another, while figure 1 must not gain a second.
  setfiguremode(0, 1);
  setfiguremode(2, 2);
  for (figure &f : figures()) f.flags &= ~(ff_remorphnear | ff_remorphfar);
  for (int32_t i = 0; i < 42; i++)
    loadfields(figureat(i), figuresnapshotlayout, &bytes[size_t(i * figuresnapshotsize)], figuresnapshotsize);
  figuresrestored();
  EXPECT_EQ(figuremode(0), 2);
  EXPECT_EQ(figuremode(2), 1);
  EXPECT_EQ(figureobjects(), 2);
  EXPECT_NE(figureat(0)->handle, 0);
  EXPECT_NE(figureat(1)->handle, 0);
  EXPECT_EQ(figureat(2)->handle, 0);
  for (const figure &f : figures())
    EXPECT_EQ(f.flags & (ff_remorphnear | ff_remorphfar), ff_remorphnear | ff_remorphfar);
}

TEST_F(figures_test, TeardownTakesTheFigureObjectsOffTheSceneList) {
  setfiguremode(4, 2);
  setfiguremode(5, 0);
  EXPECT_EQ(figureobjects(), 2);
  // TearDown frees again after this, so the call has to work on an empty build too.
  freefigures();
  EXPECT_EQ(figureobjects(), 0);
  EXPECT_TRUE(figures().empty());
}

TEST_F(figures_test, ReferencePoseCopiesTwentySixJoints) {
  std::array<float, figurejoints * 3> pose{};
  // The values all differ and are exact in binary, so a shifted or short copy fails the plain
  // comparison.
  for (size_t i = 0; i < pose.size(); i++) pose[i] = float(i) * 0.5f;
  savefigurepose(pose.data());
  EXPECT_EQ(figurereferencepose(), pose);
}

TEST_F(figures_test, CameraPointEasesFromHalfTheHeadUpToAboveIt) {
  figure &f = *figureat(0);
  f.position = {100.0f, 0.0f, 200.0f};
  f.headoffset = {0.0f, 60.0f, 0.0f};
  // At distance 300, w = (500 - 300) / (500 - 100) = 0.5, the factor is 0.5 + 0.55 * 0.5 = 0.775,
  // and y = 60 * 0.775 = 46.5. Outside the two radii the factor holds at its end value.
  struct aimcase {
    float distance, y;
  };
  // inner 100, outer 500: within 1.05 of the head height, beyond 0.5; halfway w = 0.5.
  const aimcase cases[] = {{50.0f, 63.0f}, {99.0f, 63.0f}, {300.0f, 46.5f}, {501.0f, 30.0f}, {5000.0f, 30.0f}};
  for (const aimcase &c : cases) {
    // The eye is level with the head and offset along x alone, so its distance from the head is
    // exactly the case's number.
    const vector3 eye{100.0f + c.distance, 60.0f, 200.0f};
    const vector3 out = figurecamerapoint(f, eye, 100.0f, 500.0f);
    EXPECT_NEAR(out.y, c.y, 1e-3f) << c.distance;
    EXPECT_EQ(out.x, 100.0f);
    EXPECT_EQ(out.z, 200.0f);
  }
}

}  // namespace

