// The display service: objects and their counts, modes, surfaces in the video
// memory budget, locks, flips, lost surfaces, blits, palettes, and the frame
// the headless back end keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/dd.h"

namespace {

using namespace plat::dd;

// Each test runs between two resets, so objects, surfaces, configured hardware and fault switches
// may be left behind. The helpers report failures with EXPECT and still return, so a null result
// can reach the test.
class Display : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  // A full-screen object in mode w x h x bits.
  object *fullscreen(int32_t w = 640, int32_t h = 480, int32_t bits = 16) {
    object *o = create(driverdefault, nullptr);
    EXPECT_NE(o, nullptr);
    // The exclusive, full-screen level has to come before setmode, which otherwise answers
    // err_noexclusive.
    EXPECT_EQ(setcooperative(o, 1, coop_exclusive | coop_fullscreen), ok);
    EXPECT_EQ(setmode(o, w, h, bits, 0), ok);
    return o;
  }
  // Needs an object with its cooperative level set. Size and format are left at zero, so the pages
  // take those of the current mode; the 1 asks for a single back buffer.
  surface *flipchain(object *o) {
    surface *s = nullptr;
    EXPECT_EQ(createsurface(o, surfacedesc{sc_primary | sc_flip | sc_complex, 0, 0, 1, {}, 0}, &s), ok);
    return s;
  }
  // The empty format means that of the current mode, so the same call yields 8-bit surfaces after
  // an 8-bit setmode. With where at 0 the service picks the kind of memory.
  surface *offscreen(object *o, int32_t w, int32_t h, uint32_t where = 0) {
    surface *s = nullptr;
    EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen | where, w, h, 0, {}, 0}, &s), ok);
    return s;
  }
};

TEST_F(Display, ObjectsAreCountedAndQueried) {
  result why = err_generic;
  object *o = create(driverdefault, &why);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(why, ok);
  object *two = nullptr;
  ASSERT_EQ(query(o, interfacedisplay2, &two), ok);
  EXPECT_EQ(interfaceof(two), interfacedisplay2);
  // Starting from a non-null pointer shows that a refused query clears its output instead of
  // leaving it untouched.
  object *none = o;
  EXPECT_EQ(query(o, 99, &none), err_nointerface);
  EXPECT_EQ(none, nullptr);
  // The query added a reference, so letting go of the first pointer leaves one and the object
  // stays live until two is released.
  EXPECT_EQ(release(o), 1u);
  EXPECT_EQ(liveobjects(), 1);
  EXPECT_EQ(release(two), 0u);
  EXPECT_EQ(liveobjects(), 0);
  // An identifier that belongs to no driver is a parameter error; err_nodriver is kept for a known
  // driver that cannot be had, as the next test shows.
  EXPECT_EQ(create(0x55, &why), nullptr);
  EXPECT_EQ(why, err_invalidparams);
}

TEST_F(Display, FaultsRefuseEachDriverAndTheInterface) {
  faultswitches().createdefault = true;
  result why = ok;
  EXPECT_EQ(create(driverdefault, &why), nullptr);
  EXPECT_EQ(why, err_nodriver);
  // The createdefault switch refuses just the default driver, so the emulation can still be made
  // while it is on.
  object *hel = create(driveremulation, &why);
  ASSERT_NE(hel, nullptr);
  caps hal{}, emu{};
  ASSERT_EQ(getcaps(hel, &hal, &emu), ok);
  EXPECT_EQ(hal.videototal, 0u);  // the emulation has no video memory
  EXPECT_NE(emu.flags & cap_blt, 0u);
  // Now even the interface that exists is refused, and the output pointer is still set to null.
  faultswitches().query = true;
  object *two = nullptr;
  EXPECT_EQ(query(hel, interfacedisplay2, &two), err_nointerface);
  EXPECT_EQ(two, nullptr);
}

TEST_F(Display, EnumeratedDriversStartWithThePrimary) {
  hardware h = defaulthardware();
  h.seconddriver = true;
  sethardware(h);
  std::vector<bool> nullids;
  enumdrivers(
      [](const uintptr_t *id, const char *, const char *, void *c) {
        // The primary is announced with a null identifier, so recording nullness is enough to show
        // that it comes first and the second driver after it.
        static_cast<std::vector<bool> *>(c)->push_back(id == nullptr);
        return true;
      },
      &nullids);
  EXPECT_EQ(nullids, (std::vector<bool>{true, false}));
  object *o = create(driversecond, nullptr);
  EXPECT_NE(o, nullptr);
}

TEST_F(Display, CooperativeLevelsAreChecked) {
  object *o = create(driverdefault, nullptr);
  struct {
    uint32_t flags;
    // The rule behind the table: either coop_normal alone, or coop_exclusive together with
    // coop_fullscreen, to which coop_allowmodex may be added. Half of the pair, nothing, or both
    // choices at once is refused.
    result want;
  } const cases[] = {
      {coop_normal, ok},
      {coop_exclusive | coop_fullscreen, ok},
      {coop_exclusive | coop_fullscreen | coop_allowmodex, ok},
      {coop_exclusive, err_invalidparams},
      {coop_fullscreen, err_invalidparams},
      {0, err_invalidparams},
      {coop_normal | coop_exclusive | coop_fullscreen, err_invalidparams},
  };
  for (const auto &c : cases) EXPECT_EQ(setcooperative(o, 1, c.flags), c.want) << c.flags;
  faultswitches().cooperative = true;
  EXPECT_EQ(setcooperative(o, 1, coop_normal), err_generic);
}

TEST_F(Display, ModesComeFromTheConfiguredList) {
  hardware h = defaulthardware();
  h.modes.clear();
  modedesc m{};
  // The has bits say which of the optional fields carry a value; enumeration without refresh rates
  // clears md_refresh as well as the number.
  m.has = md_refresh | md_backbuffers | md_alphabits | md_zbits;
  m.width = 640, m.height = 480, m.refresh = 75, m.backbuffers = 2, m.alphabits = 1, m.zbits = 16;
  m.format = format555();
  h.modes.push_back(m);
  // The descriptor is reused, so the second mode differs from the first in size and format and
  // keeps the refresh rate, back buffers, alpha and depth bits.
  m.width = 1024, m.height = 768, m.format = format565();
  h.modes.push_back(m);
  sethardware(h);
  object *o = create(driverdefault, nullptr);
  ASSERT_EQ(setcooperative(o, 1, coop_exclusive | coop_fullscreen), ok);
  std::vector<modedesc> seen;
  auto collect = [](const modedesc &d, void *c) {
    static_cast<std::vector<modedesc> *>(c)->push_back(d);
    return true;
  };
  ASSERT_EQ(enummodes(o, true, collect, &seen), ok);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].refresh, 75);
  // 0x03E0 is the five-bit green field of 555; for 565 it would be 0x07E0, so the check tells the
  // two formats apart.
  EXPECT_EQ(seen[0].format.gmask, 0x03E0u);
  EXPECT_EQ(seen[1].zbits, 16);
  seen.clear();
  // With false the same modes are listed without their refresh rates.
  ASSERT_EQ(enummodes(o, false, collect, &seen), ok);
  EXPECT_EQ(seen[0].refresh, 0);
  EXPECT_EQ(seen[0].has & md_refresh, 0u);
  faultswitches().enummodes = true;
  EXPECT_EQ(enummodes(o, true, collect, &seen), err_generic);
}

TEST_F(Display, ALyingDriverListsMoreTheSecondTime) {
  hardware h = defaulthardware();
  // Modes in extramodes appear from the second enumeration on, so a caller that counts first and
  // fills afterwards meets one entry more than it made room for.
  h.extramodes.push_back(h.modes[1]);
  sethardware(h);
  object *o = create(driverdefault, nullptr);
  ASSERT_EQ(setcooperative(o, 1, coop_normal), ok);
  // Each pass counts into its own element through the context pointer. The callback returns true
  // as the count is above zero after the increment, so no pass stops early.
  int counts[2] = {0, 0};
  for (int &n : counts)
    enummodes(o, true, [](const modedesc &, void *c) { return ++*static_cast<int *>(c) > 0; }, &n);
  EXPECT_EQ(counts[1], counts[0] + 1);
}

TEST_F(Display, SetModeNeedsTheScreenAndMayGiveALargerMode) {
  object *o = create(driverdefault, nullptr);
  ASSERT_EQ(setcooperative(o, 1, coop_normal), ok);
  EXPECT_EQ(setmode(o, 640, 480, 16, 0), err_noexclusive);
  modedesc m{};
  ASSERT_EQ(getmode(o, &m), ok);
  EXPECT_EQ(m.width, 1024);  // the desktop's
  ASSERT_EQ(setcooperative(o, 1, coop_exclusive | coop_fullscreen), ok);
  // 700 x 500 is not a listed mode. The call succeeds with the next one that holds it, 800 x 600,
  // so a caller must read the mode back and not assume its own numbers.
  ASSERT_EQ(setmode(o, 700, 500, 16, 0), ok);
  ASSERT_EQ(getmode(o, &m), ok);
  EXPECT_EQ(m.width, 800);
  EXPECT_EQ(m.height, 600);
  // Nothing on the list is as large as 4000 x 3000, and a smaller mode is not given in its place.
  EXPECT_EQ(setmode(o, 4000, 3000, 16, 0), err_nomode);
  EXPECT_EQ(setmode(o, 320, 240, 8, 0), ok);  // Mode X needs allowmodex: the next larger 8-bit mode
  ASSERT_EQ(getmode(o, &m), ok);
  EXPECT_EQ(m.width, 640);
  EXPECT_FALSE(m.modex);
  faultswitches().noexclusive = true;
  EXPECT_EQ(setmode(o, 640, 480, 16, 0), err_noexclusive);
  // The first switch is turned off again so that the next refusal can be put down to the setmode
  // switch alone.
  faultswitches().noexclusive = false;
  faultswitches().setmode = true;
  EXPECT_EQ(setmode(o, 640, 480, 16, 0), err_generic);
}

TEST_F(Display, ModeXPrimaryIsMarked) {
  object *o = create(driverdefault, nullptr);
  // With coop_allowmodex the 320 x 240 request is met exactly; without it the previous test got
  // 640 wide.
  ASSERT_EQ(setcooperative(o, 1, coop_exclusive | coop_fullscreen | coop_allowmodex), ok);
  ASSERT_EQ(setmode(o, 320, 240, 8, 0), ok);
  surface *p = flipchain(o);
  surfacedesc d{};
  ASSERT_EQ(describe(p, &d), ok);
  EXPECT_NE(d.caps & sc_modex, 0u);
  EXPECT_EQ(d.width, 320);
}

TEST_F(Display, PrimaryWithBackBufferAndVideoBudget) {
  hardware h = defaulthardware();
  // One page takes 640 * 480 * 2 = 614400 bytes and two take 1228800, so 100 bytes remain once the
  // flip chain exists.
  h.hal.videototal = 640 * 480 * 2 * 2 + 100;  // room for the flip chain and no more
  sethardware(h);
  object *o = fullscreen();
  surface *p = flipchain(o);
  surface *b = nullptr;
  ASSERT_EQ(getattached(p, sc_backbuffer, &b), ok);
  surfacedesc d{};
  ASSERT_EQ(describe(b, &d), ok);
  EXPECT_NE(d.caps & sc_backbuffer, 0u);
  EXPECT_NE(d.caps & sc_videomemory, 0u);
  EXPECT_EQ(d.pitch, 1280);
  caps hal{};
  ASSERT_EQ(getcaps(o, &hal, nullptr), ok);
  EXPECT_EQ(hal.videofree, 100u);
  surface *s = nullptr;
  // 64 x 64 at 16 bits needs 8192 bytes against the 100 left. Naming sc_videomemory rules out the
  // fall back to system memory that the next request gets.
  EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen | sc_videomemory, 64, 64, 0, {}, 0}, &s), err_outofvideomemory);
  s = offscreen(o, 64, 64);  // no memory kind: system memory once video is full
  ASSERT_EQ(describe(s, &d), ok);
  EXPECT_NE(d.caps & sc_systemmemory, 0u);
  surface *second = nullptr;
  EXPECT_EQ(createsurface(o, surfacedesc{sc_primary, 0, 0, 0, {}, 0}, &second), err_generic);  // one primary
  // getattached handed out a reference of its own. It is returned before the primary's, after
  // which the whole chain's memory goes back to the budget.
  releasesurface(b);
  EXPECT_EQ(releasesurface(p), 0u);
  ASSERT_EQ(getcaps(o, &hal, nullptr), ok);
  EXPECT_EQ(hal.videofree, h.hal.videototal);
}

TEST_F(Display, SurfaceRequestsAreValidated) {
  object *o = create(driverdefault, nullptr);
  surface *s = nullptr;
  // The same request succeeds at the end of this test; what it lacks here is a cooperative level.
  EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen, 8, 8, 0, {}, 0}, &s), err_nocooperative);
  ASSERT_EQ(setcooperative(o, 1, coop_normal), ok);
  // In order: no width, a negative height, both kinds of memory at once, a depth of 12 bits, a
  // flip chain on an offscreen surface, and three back buffers.
  const surfacedesc bad[] = {
      {sc_offscreen, 0, 8, 0, {}, 0},
      {sc_offscreen, 8, -1, 0, {}, 0},
      {sc_offscreen | sc_videomemory | sc_systemmemory, 8, 8, 0, {}, 0},
      {sc_offscreen, 8, 8, 0, {12, 0, 0, 0, 0}, 0},
      {sc_offscreen | sc_flip, 8, 8, 1, {}, 0},
      {sc_primary | sc_flip | sc_complex, 0, 0, 3, {}, 0},
  };
  for (const surfacedesc &d : bad) EXPECT_EQ(createsurface(o, d, &s), err_invalidparams) << d.caps;
  // This switch counts failures: the next creation fails for lack of memory and the one after
  // succeeds.
  faultswitches().surfacefails = 1;
  EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen, 8, 8, 0, {}, 0}, &s), err_outofmemory);
  EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen, 8, 8, 0, {}, 0}, &s), ok);
}

// A lock's address holds for the surface's life except across a flip, where
// the two pages trade their memory as a card's do.
TEST_F(Display, LockAddressHoldsUntilAFlipTradesThePages) {
  object *o = fullscreen();
  surface *p = flipchain(o);
  surface *b = nullptr;
  getattached(p, sc_backbuffer, &b);
  void *first = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(lock(b, &first, &pitch), ok);
  void *again = nullptr;
  EXPECT_EQ(lock(b, &again, nullptr), err_locked);
  EXPECT_TRUE(islocked(b));
  // The flip is asked of the primary, yet the lock on the back page is enough to refuse it, since
  // the pages would change memory under the holder.
  EXPECT_EQ(flip(p), err_locked);
  ASSERT_EQ(unlock(b), ok);
  EXPECT_EQ(unlock(b), err_notlocked);
  // Taken before the flip, so shown is the front page's address and first the back page's; the
  // checks below follow these two through each trade.
  void *shown = nullptr;
  ASSERT_EQ(lock(p, &shown, nullptr), ok);
  ASSERT_EQ(unlock(p), ok);
  // The write goes through the pointer kept from the earlier lock, relying on the address still
  // being valid after unlock.
  static_cast<uint8_t *>(first)[0] = 0x5A;  // drawn on the back page
  ASSERT_EQ(flip(p), ok);
  ASSERT_EQ(lock(p, &again, nullptr), ok);
  EXPECT_EQ(again, first);  // the drawn page is shown
  EXPECT_EQ(static_cast<uint8_t *>(again)[0], 0x5A);
  ASSERT_EQ(unlock(p), ok);
  loseall(o);
  EXPECT_EQ(lock(b, &again, nullptr), err_surfacelost);
  // Restoring the primary brings back its whole chain, so b can be locked next without a restore
  // of its own.
  ASSERT_EQ(restore(p), ok);
  ASSERT_EQ(lock(b, &again, nullptr), ok);
  EXPECT_EQ(again, shown);  // restoring moves nothing
  unlock(b);
  ASSERT_EQ(flip(p), ok);
  ASSERT_EQ(lock(b, &again, nullptr), ok);
  EXPECT_EQ(again, first);  // a second flip trades them back
  unlock(b);
  faultswitches().lock = true;
  // The switch makes the lock look like that of a lost surface, and the address handed in is
  // cleared to null.
  EXPECT_EQ(lock(b, &again, nullptr), err_surfacelost);
  EXPECT_EQ(again, nullptr);
}

TEST_F(Display, ModeChangeLosesSurfacesAndRestoreFollowsTheMode) {
  object *o = fullscreen();
  surface *p = flipchain(o);
  surface *s = offscreen(o, 16, 16);
  ASSERT_EQ(islost(p), ok);
  // A change of mode loses every surface of the object, the offscreen one as well as the chain.
  ASSERT_EQ(setmode(o, 1024, 768, 16, 0), ok);
  EXPECT_EQ(islost(p), err_surfacelost);
  EXPECT_EQ(islost(s), err_surfacelost);
  EXPECT_EQ(blit(s, nullptr, nullptr, nullptr, blt_colourfill, 1), err_surfacelost);
  // The offscreen surface can come back in the new mode. The primary is tied to the size it was
  // made for and must wait until that mode returns.
  EXPECT_EQ(restore(s), ok);
  EXPECT_EQ(restore(p), err_nomode);  // made for 640 x 480
  ASSERT_EQ(setmode(o, 640, 480, 16, 0), ok);
  EXPECT_EQ(restore(p), ok);
  faultswitches().restore = true;
  // The surface was restored just above, so it is lost again to give the restore switch something
  // to refuse; a failed restore leaves it lost.
  loseall(o);
  EXPECT_EQ(restore(p), err_generic);
  EXPECT_EQ(islost(p), err_surfacelost);
}

TEST_F(Display, FlipPresentsTheBackPage) {
  object *o = fullscreen(640, 480, 16);
  surface *p = flipchain(o);
  surface *b = nullptr;
  getattached(p, sc_backbuffer, &b);
  ASSERT_EQ(blit(b, nullptr, nullptr, nullptr, blt_colourfill, 0x1234), ok);
  EXPECT_EQ(presentcount(), 0u);  // the back page is not shown
  ASSERT_EQ(flip(p), ok);
  EXPECT_EQ(presentcount(), 1u);
  frame f = lastframe();
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.bits, 16);
  EXPECT_TRUE(f.fullscreen);
  // The frame is held as bytes: 640 pixels of 2 bytes make 1280 per row, times 480 rows. The fill
  // value 0x1234 therefore shows low byte first, as 0x34, 0x12.
  ASSERT_EQ(f.pixels.size(), 1280u * 480u);
  EXPECT_EQ(f.pixels[0], 0x34);
  EXPECT_EQ(f.pixels[1], 0x12);
  surface *s = offscreen(o, 8, 8);
  EXPECT_EQ(flip(s), err_noflip);
  faultswitches().flip = true;
  EXPECT_EQ(flip(p), err_generic);
  // A refused flip presents nothing, so the count stays where the first one left it.
  EXPECT_EQ(presentcount(), 1u);
}

TEST_F(Display, BlitOrUnlockOfThePrimaryPresents) {
  object *o = create(driverdefault, nullptr);
  // The second argument is the window, and the frame reports it back as windowid, which is why it
  // is 7 here and not the usual 1.
  ASSERT_EQ(setcooperative(o, 7, coop_normal), ok);
  surface *p = nullptr;
  ASSERT_EQ(createsurface(o, surfacedesc{sc_primary, 0, 0, 0, {}, 0}, &p), ok);
  void *bits = nullptr;
  ASSERT_EQ(lock(p, &bits, nullptr), ok);
  static_cast<uint8_t *>(bits)[0] = 0xAB;
  // Writing into a locked primary shows nothing by itself; the frame is taken when the lock is
  // given up.
  ASSERT_EQ(unlock(p), ok);
  EXPECT_EQ(presentcount(), 1u);
  EXPECT_EQ(lastframe().pixels[0], 0xAB);
  EXPECT_EQ(lastframe().windowid, 7u);
  EXPECT_FALSE(lastframe().fullscreen);
  surface *s = offscreen(o, 4, 4);
  ASSERT_EQ(blit(p, nullptr, s, nullptr, 0, 0), ok);  // stretched over the desktop
  EXPECT_EQ(presentcount(), 2u);
  // The small surface was never written and reads as zero, so stretching it over the screen wipes
  // out the 0xAB.
  EXPECT_EQ(lastframe().pixels[0], 0);
}

// An 8 x 4 8-bit surface whose pixel (x, y) is 16 * y + x.
void fillramp(surface *s) {
  void *bits = nullptr;
  int32_t pitch = 0;
  // An ASSERT leaves this helper alone, not the test that called it; after a failed lock the test
  // would go on with unfilled pixels.
  ASSERT_EQ(lock(s, &bits, &pitch), ok);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) static_cast<uint8_t *>(bits)[y * pitch + x] = static_cast<uint8_t>(16 * y + x);
  unlock(s);
}
// Gathers the top left w x h pixels row by row without the padding a pitch may add. It takes one
// byte per pixel, so it suits 8-bit surfaces. A failed lock gives an empty vector, which fails the
// caller's comparison.
std::vector<uint8_t> pixels(surface *s, int w, int h) {
  void *bits = nullptr;
  int32_t pitch = 0;
  std::vector<uint8_t> out;
  if (lock(s, &bits, &pitch) != ok) return out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(static_cast<uint8_t *>(bits)[y * pitch + x]);
  unlock(s);
  return out;
}

TEST_F(Display, BlitsCopyMirrorStretchAndKey) {
  object *o = fullscreen(640, 480, 8);
  surface *src = offscreen(o, 8, 4);
  fillramp(src);
  surface *dst = offscreen(o, 4, 2);
  // A rect is left, top, right, bottom, with the last two just outside it. This one takes columns
  // 2 and 3 of rows 1 and 2: 16 * 1 + 2 = 0x12, then 0x13, 0x22 and 0x23.
  const rect part{2, 1, 4, 3};
  const rect left{0, 0, 2, 2};
  ASSERT_EQ(blit(dst, &left, src, &part, 0, 0), ok);
  EXPECT_EQ(pixels(dst, 2, 2), (std::vector<uint8_t>{0x12, 0x13, 0x22, 0x23}));
  ASSERT_EQ(blit(dst, &left, src, &part, blt_mirrorleftright, 0), ok);
  EXPECT_EQ(pixels(dst, 2, 2), (std::vector<uint8_t>{0x13, 0x12, 0x23, 0x22}));
  ASSERT_EQ(blit(dst, &left, src, &part, blt_mirrorupdown, 0), ok);
  EXPECT_EQ(pixels(dst, 2, 2), (std::vector<uint8_t>{0x22, 0x23, 0x12, 0x13}));
  // A half turn equals both mirrors together, so the four values come out in reverse order.
  ASSERT_EQ(blit(dst, &left, src, &part, blt_rotate180, 0), ok);
  EXPECT_EQ(pixels(dst, 2, 2), (std::vector<uint8_t>{0x23, 0x22, 0x13, 0x12}));
  ASSERT_EQ(blit(dst, nullptr, src, nullptr, 0, 0), ok);  // 8 x 4 halved
  // Halving keeps every second column and row without averaging: target pixel (1, 1) takes source
  // pixel (2, 2), which is 0x22.
  EXPECT_EQ(pixels(dst, 4, 2), (std::vector<uint8_t>{0x00, 0x02, 0x04, 0x06, 0x20, 0x22, 0x24, 0x26}));
  // The fill gives the keyed blit a known background: where the source holds the key 0x13, the
  // 0x77 must survive.
  ASSERT_EQ(blit(dst, nullptr, nullptr, nullptr, blt_colourfill, 0x77), ok);
  // Asking for the source key before the surface has one is refused, not treated as a plain copy.
  EXPECT_EQ(blit(dst, &left, src, &part, blt_keysrc, 0), err_nocolourkey);
  ASSERT_EQ(setcolourkey(src, true, 0x13), ok);
  ASSERT_EQ(blit(dst, &left, src, &part, blt_keysrc, 0), ok);
  EXPECT_EQ(pixels(dst, 2, 2), (std::vector<uint8_t>{0x12, 0x77, 0x22, 0x23}));
  uint32_t key = 0;
  ASSERT_EQ(getcolourkey(src, &key), ok);
  EXPECT_EQ(key, 0x13u);
}

TEST_F(Display, QuarterTurnsLayRowsAlongColumns) {
  object *o = fullscreen(640, 480, 8);
  surface *src = offscreen(o, 8, 4);
  surface *dst = offscreen(o, 4, 4);
  fillramp(src);
  const rect part{0, 0, 3, 2};  // 3 wide, 2 high: turned it is 2 wide, 3 high
  const rect turned{0, 0, 2, 3};
  struct row {
    uint32_t flags;
    std::vector<uint8_t> expected;  // the 2 x 3 result, row by row
  };
  // The source part is 00 01 02 over 10 11 12. A turn by 90 is clockwise, so its left column, read
  // upwards, becomes the top row: 10 00. With the mirror added, the turned result is mirrored, not
  // the source, giving 00 10.
  const row rows[] = {
      {blt_rotate90, {0x10, 0x00, 0x11, 0x01, 0x12, 0x02}},
      {blt_rotate270, {0x02, 0x12, 0x01, 0x11, 0x00, 0x10}},
      {blt_rotate90 | blt_mirrorleftright, {0x00, 0x10, 0x01, 0x11, 0x02, 0x12}},
  };
  for (const row &r : rows) {
    ASSERT_EQ(blit(dst, nullptr, nullptr, nullptr, blt_colourfill, 0xEE), ok);
    ASSERT_EQ(blit(dst, &turned, src, &part, r.flags, 0), ok) << r.flags;
    // Reads whole rows of the 4-wide target. The loop below cuts out the first two columns of
    // each, and the rest shows whether the blit went outside its rectangle.
    std::vector<uint8_t> got = pixels(dst, 4, 3);
    std::vector<uint8_t> cut;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 2; ++x) cut.push_back(got[static_cast<size_t>(y * 4 + x)]);
    EXPECT_EQ(cut, r.expected) << r.flags;
    EXPECT_EQ(got[2], 0xEE);  // nothing beyond the turned rectangle
  }
  // Two quarter turns at once contradict each other and are refused, where a turn with a mirror is
  // accepted.
  EXPECT_EQ(blit(dst, &turned, src, &part, blt_rotate90 | blt_rotate270, 0), err_invalidparams);
}

TEST_F(Display, BlitRectanglesAreValidated) {
  object *o = fullscreen(640, 480, 8);
  surface *src = offscreen(o, 8, 4);
  surface *dst = offscreen(o, 4, 2);
  // Against the 4 x 2 target: left of it, one column too wide, one row too deep, of no width, and
  // with its bottom above its top. Blits refuse such rectangles and do not clip them.
  const rect bad[] = {{-1, 0, 2, 2}, {0, 0, 5, 2}, {0, 0, 2, 3}, {2, 0, 2, 2}, {0, 2, 2, 1}};
  for (const rect &r : bad) {
    EXPECT_EQ(blit(dst, &r, src, nullptr, 0, 0), err_invalidrect);
    EXPECT_EQ(blit(dst, &r, nullptr, nullptr, blt_colourfill, 0), err_invalidrect);
  }
  const rect outside{4, 0, 9, 4};
  EXPECT_EQ(blit(dst, nullptr, src, &outside, 0, 0), err_invalidrect);
  surface *deep = nullptr;
  ASSERT_EQ(createsurface(o, surfacedesc{sc_offscreen, 4, 2, 0, format565(), 0}, &deep), ok);
  // The source is 8-bit and the target 565; blits do not convert between formats.
  EXPECT_EQ(blit(deep, nullptr, src, nullptr, 0, 0), err_unsupported);
  void *bits = nullptr;
  // The lock is on the source, which shows that a blit needs both surfaces unlocked.
  lock(src, &bits, nullptr);
  EXPECT_EQ(blit(dst, nullptr, src, nullptr, 0, 0), err_locked);
}

TEST_F(Display, BlitWithinOneSurfaceReadsTheOldPixels) {
  object *o = fullscreen(640, 480, 8);
  surface *s = offscreen(o, 8, 4);
  fillramp(s);
  // The ranges overlap by three pixels. Row 0 starts as 0 1 2 3 4 5 and must end as 0 0 1 2 3 5;
  // copying in place from left to right would smear the first pixel into 0 0 0 0 0 5.
  const rect from{0, 0, 4, 1}, to{1, 0, 5, 1};
  ASSERT_EQ(blit(s, &to, s, &from, 0, 0), ok);
  EXPECT_EQ(pixels(s, 6, 1), (std::vector<uint8_t>{0, 0, 1, 2, 3, 5}));
}

TEST_F(Display, PalettesFeedTheEightBitFrame) {
  object *o = fullscreen(640, 480, 8);
  colour entries[256]{};
  entries[5] = {0xA8, 0x54, 0x00, 0};
  palette *pal = nullptr;
  ASSERT_EQ(createpalette(o, entries, &pal), ok);
  surface *p = flipchain(o);
  ASSERT_EQ(setpalette(p, pal), ok);
  const colour grey{0x10, 0x20, 0x30, 0};
  // Entry 6 is changed after the palette was set on the primary, and the flip below shows the new
  // colour, so a surface refers to the palette and does not freeze its entries.
  ASSERT_EQ(setentries(pal, 6, 1, &grey), ok);
  // Entries 255 and 256 are asked for, and the second is past the end of the table.
  EXPECT_EQ(setentries(pal, 255, 2, entries), err_invalidparams);
  colour back[2]{};
  ASSERT_EQ(getentries(pal, 5, 2, back), ok);
  EXPECT_EQ(back[1].blue, 0x30);
  ASSERT_EQ(flip(p), ok);
  // The frame keeps each entry as 0xRRGGBB: A8, 54 and 00 become 0xA85400.
  EXPECT_EQ(lastframe().palette[5], 0xA85400u);
  EXPECT_EQ(lastframe().palette[6], 0x102030u);
  surface *deep = nullptr;
  ASSERT_EQ(createsurface(o, surfacedesc{sc_offscreen, 4, 4, 0, format565(), 0}, &deep), ok);
  EXPECT_EQ(setpalette(deep, pal), err_unsupported);
  // Setting the palette on the primary did not add to the count returned here, so one release
  // gives 0.
  EXPECT_EQ(releasepalette(pal), 0u);
  faultswitches().palette = true;
  EXPECT_EQ(createpalette(o, entries, &pal), err_outofmemory);
}

TEST_F(Display, ClipperAndScanLine) {
  object *o = fullscreen();
  clipper *c = nullptr;
  ASSERT_EQ(createclipper(o, &c), ok);
  EXPECT_EQ(setclipperwindow(c, 3), ok);
  surface *p = flipchain(o);
  EXPECT_EQ(setclipper(p, c), ok);
  EXPECT_EQ(releaseclipper(c), 0u);
  ASSERT_EQ(waitverticalblank(o, true), ok);
  // Each read moves the line on by one. After the wait the count begins at 0, so code that polls
  // for a line makes progress without a real screen.
  EXPECT_EQ(scanline(o), 0);
  EXPECT_EQ(scanline(o), 1);
  // After a wait with false the display reports itself inside the blank.
  ASSERT_EQ(waitverticalblank(o, false), ok);
  bool blank = false;
  ASSERT_EQ(verticalblank(o, &blank), ok);
  EXPECT_TRUE(blank);
  faultswitches().clipper = true;
  EXPECT_EQ(createclipper(o, &c), err_outofmemory);
}

TEST_F(Display, ReleasingTheObjectFreesItsSurfaces) {
  object *o = fullscreen();
  flipchain(o);
  offscreen(o, 32, 32);
  // Surfaces still outstanding do not keep the object alive. The release ends them with it, so
  // their pointers must not be used afterwards.
  EXPECT_EQ(release(o), 0u);
  EXPECT_EQ(liveobjects(), 0);
  EXPECT_EQ(release(o), 0u);  // a stale pointer is ignored
}

}  // namespace

namespace {

using namespace plat::dd;

using DisplayCards = Display;

// DisplayCards is another name for the Display fixture, so these tests get the same resets and
// helpers under a suite name of their own.
TEST_F(DisplayCards, FurtherCardsAreListedAndMade) {
  hardware h = defaulthardware();
  h.seconddriver = true;
  // The identifiers run from 0x400 to 0x408. That makes 0x404 below the card named Card 4, and
  // 0x4FF no card at all.
  for (uintptr_t i = 0; i < 9; i++) h.cards.push_back({0x400 + i, "Card " + std::to_string(i), "card"});
  sethardware(h);
  std::vector<std::string> seen;
  enumdrivers(
      [](const uintptr_t *id, const char *description, const char *, void *context) {
        auto *list = static_cast<std::vector<std::string> *>(context);
        list->push_back(id == nullptr ? std::string("primary") : description);
        // The fourth entry makes this false and ends the enumeration, so Card 2 and those after it
        // are not seen.
        return list->size() < 4;  // stops when asked to
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"primary", "Second Display Card", "Card 0", "Card 1"}));
  object *o = create(0x404, nullptr);
  ASSERT_NE(o, nullptr);
  release(o);
  result why = ok;
  EXPECT_EQ(create(0x4FF, &why), nullptr);
  EXPECT_EQ(why, err_invalidparams);
}

TEST_F(DisplayCards, VideoMemoryByKind) {
  hardware h = defaulthardware();
  h.memory = videomemory{4 << 20, 3 << 20, 16 << 20};
  sethardware(h);
  object *o = fullscreen();
  // 256 * 256 pixels of 2 bytes are 131072 bytes, the amount missing from the two local rows
  // below.
  surface *s = offscreen(o, 256, 256, sc_videomemory);  // 128 KB of the card's memory
  ASSERT_NE(s, nullptr);
  // Each row gives the caps to ask with and the answer expected. Local memory and local textures
  // both shrink by the surface just made; the bus memory is another pool and stays whole.
  struct row {
    const char *name;
    uint32_t caps;
    uint32_t total, free;
  } rows[] = {{"local", sc_videomemory | sc_localvidmem, 4u << 20, (4u << 20) - 131072},
              {"local texture", sc_videomemory | sc_localvidmem | sc_texture, 3u << 20, (3u << 20) - 131072},
              {"bus texture", sc_videomemory | sc_nonlocalvidmem | sc_texture, 16u << 20, 16u << 20}};
  for (const row &r : rows) {
    uint32_t total = 0, free = 0;
    EXPECT_EQ(getvideomemory(o, r.caps, &total, &free), ok) << r.name;
    EXPECT_EQ(total, r.total) << r.name;
    EXPECT_EQ(free, r.free) << r.name;
  }
  // The number chooses which query fails: at 2 it is the one for local textures, while the plain
  // local query still succeeds.
  faultswitches().videomemory = 2;
  uint32_t total = 0, free = 0;
  EXPECT_EQ(getvideomemory(o, rows[1].caps, &total, &free), err_generic);
  EXPECT_EQ(getvideomemory(o, rows[0].caps, &total, &free), ok);
  EXPECT_EQ(getvideomemory(o, 0, &total, &free), err_invalidparams);
  release(o);
}

TEST_F(DisplayCards, ThreePageChainsOfThe3DDeviceFlipRoundAndFitTheBudget) {
  object *o = fullscreen();
  surface *chain = nullptr;
  // Two back buffers only for the 3D device.
  EXPECT_EQ(createsurface(o, surfacedesc{sc_primary | sc_flip | sc_complex, 0, 0, 2, {}, 0}, &chain), err_invalidparams);
  // The same request as above with sc_3ddevice added, which is what allows the second back buffer.
  ASSERT_EQ(createsurface(o, surfacedesc{sc_primary | sc_flip | sc_complex | sc_3ddevice | sc_videomemory, 0, 0, 2, {}, 0}, &chain),
            ok);
  surfacedesc d{};
  describe(chain, &d);
  EXPECT_EQ(d.backbuffers, 2);
  surface *back = nullptr;
  ASSERT_EQ(getattached(chain, sc_backbuffer, &back), ok);
  // Mark each page, then flip: the back page is shown, and the third page
  // becomes the back buffer.
  auto mark = [](surface *s, uint8_t value) {
    void *bits = nullptr;
    ASSERT_EQ(lock(s, &bits, nullptr), ok);
    static_cast<uint8_t *>(bits)[0] = value;
    unlock(s);
  };
  auto first = [](surface *s) {
    void *bits = nullptr;
    EXPECT_EQ(lock(s, &bits, nullptr), ok);
    uint8_t v = static_cast<uint8_t *>(bits)[0];
    unlock(s);
    return v;
  };
  mark(chain, 1);
  mark(back, 2);
  ASSERT_EQ(flip(chain), ok);
  EXPECT_EQ(first(chain), 2);
  EXPECT_EQ(first(back), 0);  // the third page's
  // Three flips bring the first page round again.
  ASSERT_EQ(flip(chain), ok);
  ASSERT_EQ(flip(chain), ok);
  EXPECT_EQ(first(chain), 1);
  // Both references go back before the next creation, because an object can have one primary at a
  // time.
  releasesurface(back);
  releasesurface(chain);
  // Out of the budget: three pages of 640 x 480 x 16 do not fit in 1.5 MB.
  hardware h = defaulthardware();
  // Three pages need 3 * 614400 = 1843200 bytes and are refused; two need 1228800 and fit. The
  // object made earlier follows the new budget, as it is checked when a surface is created.
  h.hal.videototal = 1500000;
  sethardware(h);
  EXPECT_EQ(createsurface(o, surfacedesc{sc_primary | sc_flip | sc_complex | sc_3ddevice | sc_videomemory, 0, 0, 2, {}, 0}, &chain),
            err_outofvideomemory);
  EXPECT_EQ(createsurface(o, surfacedesc{sc_primary | sc_flip | sc_complex | sc_3ddevice | sc_videomemory, 0, 0, 1, {}, 0}, &chain),
            ok);
  release(o);
}

TEST_F(DisplayCards, DepthBuffersAttachToASurfaceOfTheirSize) {
  object *o = fullscreen();
  surface *target = offscreen(o, 64, 32);
  surface *z = nullptr, *small = nullptr;
  surfacedesc zd{sc_zbuffer | sc_videomemory, 64, 32, 0, pixelformat{16, 0, 0, 0, 0}, 0};
  ASSERT_EQ(createsurface(o, zd, &z), ok);
  // For other surfaces an empty format means that of the mode; a depth buffer has to state its
  // bits.
  EXPECT_EQ(createsurface(o, surfacedesc{sc_zbuffer, 64, 32, 0, {}, 0}, &small), err_invalidparams);  // no depth
  ASSERT_EQ(createsurface(o, surfacedesc{sc_zbuffer, 8, 8, 0, pixelformat{16, 0, 0, 0, 0}, 0}, &small), ok);
  // An 8 x 8 depth buffer does not match the 64 x 32 target. The next line is refused as well, as
  // the target is no depth buffer and cannot be attached to itself.
  EXPECT_EQ(addattached(target, small), err_invalidparams);
  EXPECT_EQ(addattached(target, target), err_invalidparams);
  EXPECT_EQ(addattached(target, z), ok);
  EXPECT_EQ(addattached(target, z), err_generic);
  surface *found = nullptr;
  ASSERT_EQ(getattached(target, sc_zbuffer, &found), ok);
  EXPECT_EQ(found, z);
  // getattached added a reference to z, which is given back here so that the attachment's hold is
  // what the following lock tests.
  releasesurface(found);
  // The attachment holds the depth buffer after its maker lets go.
  releasesurface(z);
  int32_t pitch = 0;
  void *bits = nullptr;
  EXPECT_EQ(lock(z, &bits, &pitch), ok);
  // 64 pixels of 2 bytes make a row of 128.
  EXPECT_EQ(pitch, 128);
  unlock(z);
  // The attachment held the last reference, so z must not be used after this line.
  EXPECT_EQ(deleteattached(target, z), ok);
  EXPECT_EQ(getattached(target, sc_zbuffer, &found), err_nointerface);
  releasesurface(small);
  releasesurface(target);
  release(o);
}

TEST_F(DisplayCards, TexturesAndTheCallersMemory) {
  object *o = fullscreen();
  surface *t4 = nullptr, *t16 = nullptr;
  // Four bits per pixel are accepted for textures and refused for plain offscreen surfaces.
  EXPECT_EQ(createsurface(o, surfacedesc{sc_offscreen, 8, 8, 0, pixelformat{4, 0, 0, 0, 0}, 0}, &t4), err_invalidparams);
  ASSERT_EQ(createsurface(o, surfacedesc{sc_texture | sc_systemmemory, 8, 8, 0, pixelformat{4, 0, 0, 0, 0}, 0}, &t4), ok);
  palette *p = nullptr;
  colour entries[256] = {};
  entries[5] = colour{1, 2, 3, 0};
  ASSERT_EQ(createpalette(o, entries, &p), ok);
  EXPECT_EQ(setpalette(t4, p), ok);  // 4-bit textures take one
  EXPECT_EQ(getpalette(t4), p);
  colour back[256];
  ASSERT_EQ(getentries(t4, back), ok);
  EXPECT_EQ(back[5].blue, 3);
  ASSERT_EQ(createsurface(o, surfacedesc{sc_texture | sc_systemmemory, 4, 2, 0, format565(), 0}, &t16), ok);
  std::vector<uint16_t> mine = {1, 2, 3, 4, 5, 6, 7, 8};
  // A row of four 16-bit pixels is 8 bytes, so a pitch of 6 would make rows overlap.
  EXPECT_EQ(setsurfacememory(t16, mine.data(), 6), err_invalidparams);  // shorter than a row
  // The surface now works directly in the vector's storage, so mine must not be resized or
  // destroyed while it is set.
  ASSERT_EQ(setsurfacememory(t16, mine.data(), 8), ok);
  void *bits = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(lock(t16, &bits, &pitch), ok);
  EXPECT_EQ(bits, mine.data());
  EXPECT_EQ(pitch, 8);
  // Element 7 is pixel (3, 1). The write is seen in mine straight away, as nothing is copied at
  // lock or unlock.
  static_cast<uint16_t *>(bits)[7] = 99;
  unlock(t16);
  EXPECT_EQ(mine[7], 99);
  // A null pointer puts the surface back on memory of its own, which ends its tie to the vector.
  ASSERT_EQ(setsurfacememory(t16, nullptr, 0), ok);
  ASSERT_EQ(lock(t16, &bits, &pitch), ok);
  EXPECT_NE(bits, mine.data());
  unlock(t16);
  // Not for a flip chain.
  surface *chain = flipchain(o);
  // The pages of a chain trade their memory on a flip, and a caller's block cannot take part in
  // that.
  EXPECT_EQ(setsurfacememory(chain, mine.data(), 8), err_unsupported);
  EXPECT_EQ(ownerof(chain), o);
  release(o);
}

}  // namespace
