// Surfaces, surface locks and video windows, and the blits between video
// windows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "abortcatch.h"
#include "blit.h"
#include "createw.h"
#include "display.h"
#include "displayfixture.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "row.h"
#include "startup.h"
#include "threads.h"

namespace dd = plat::dd;

namespace {

// Gives the tests a hand-driven clock, initialised memory and caught aborts. The display is not
// made here: a test calls start with the depth it needs, and TearDown ends whatever display is
// left.
class Surfaces : public testing::Test {
 protected:
  void SetUp() override {
    plat::setmanualclock(true);
    initmem(1 << 23);
    catchaborts();
  }
  void TearDown() override { enddisplaytest(); }

  // A full-screen 640 x 480 display of the depth, with a back surface.
  static void start(int32_t depth, int32_t flags = 0x41) {
    // The flags go in before initgraphics, so that the display is made under them. A failed ASSERT
    // in this helper leaves the helper alone; the calling test runs on.
    displayflags.store(flags);
    ASSERT_EQ(initgraphics(640, 480, depth), 1);
  }
};

// Shared by both display change hooks, which are plain functions and cannot capture a local. A
// test sets it to 0 before it installs a hook.
int32_t changes = 0;
void countchanges() { changes++; }

// Turns the lock fault off once the display has been made again.
void healafterreinit() {
  // The count shows that the hook ran. Clearing the switch here lets a lock fail before the
  // display is remade and succeed afterwards, within a single call of the code under test.
  changes++;
  dd::faultswitches().lock = false;
}

}  // namespace

// ---- surfaces -------------------------------------------------------------------------

TEST_F(Surfaces, TheSourceKeyIs255UpToEightBitsElse0) {
  // Both depths run in one test, so the display is ended at the bottom of the loop before the next
  // start; TearDown then calls enddisplaytest once more.
  const int32_t depths[] = {8, 16};
  for (int32_t depth : depths) {
    start(depth);
    dd::surface *s = makesurface(nullptr, 32, 16, depth, 0, 0, dd::sc_offscreen, nullptr);
    ASSERT_NE(s, nullptr);
    // 99 is neither expected key, so a getcolourkey that left the variable untouched would show.
    uint32_t key = 99;
    EXPECT_EQ(dd::getcolourkey(s, &key), dd::ok);
    EXPECT_EQ(key, depth == 8 ? 255u : 0u);
    EXPECT_EQ(dd::islocked(s), false);  // the test lock was given back
    releasesurface(nullptr, s);
    enddisplaytest();
  }
}

TEST_F(Surfaces, MakeSurfaceRefusesOtherFormatsAndReportsFailures) {
  start(16);
  fatalerror e = expectfatal([] { makesurface(nullptr, 8, 8, 16, 0, 1, dd::sc_offscreen, nullptr); });
  EXPECT_EQ(e.message, "makesurface - ALTERNATIVE TEXTURE FORMATS NOT YET SUPPORTED.\n");
  dd::faultswitches().surfacefails = 1;
  std::string out = capturedisplaytrace(
      [] { EXPECT_EQ(makesurface(nullptr, 8, 8, 16, 0, 0, dd::sc_offscreen, nullptr), nullptr); });
  // rfind from position 0 tests for a prefix: the text must begin this way, while the error code
  // after it may be anything.
  EXPECT_EQ(out.rfind("[DDRAW] CreateSurface err=", 0), 0u) << out;
  // A surface whose test lock fails is not kept.
  dd::faultswitches().lock = true;
  EXPECT_EQ(makesurface(nullptr, 8, 8, 16, 0, 0, dd::sc_offscreen, nullptr), nullptr);
  dd::faultswitches().lock = false;
}

TEST_F(Surfaces, SurfaceInfoAndHardwareBlits) {
  start(16);
  dd::surface *a = makesurface(nullptr, 40, 20, 16, 0, 0, dd::sc_offscreen, nullptr);
  dd::surface *b = makesurface(nullptr, 40, 20, 16, 0, 0, dd::sc_offscreen, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  int32_t w = 0, h = 0, bits = 0, pitch = 0;
  void *address = nullptr;
  EXPECT_EQ(getsurfaceinfo(a, &w, &h, &bits, &pitch, &address), 1);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(bits, 16);
  // 40 pixels of 2 bytes each.
  EXPECT_EQ(pitch, 80);
  EXPECT_NE(address, nullptr);
  // The variables still hold the values of the call before, so the zero width and null address
  // below prove that a refused call clears its outputs.
  EXPECT_EQ(getsurfaceinfo(nullptr, &w, &h, &bits, &pitch, &address), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(fillsurfacerect(a, 0, 0, 40, 20, 0x1111), 1);
  EXPECT_EQ(fillsurfacerect(a, 0, 0, 1, 1, 0x2222), 1);  // top-left marked
  // One flag value and the place it must bring the marked corner to. The squares are 20 pixels
  // wide, so 19 is the far edge.
  struct row {
    uint32_t flags;
    int32_t markx, marky;  // where the top-left pixel lands in a 20 x 20 square
  };
  // The quarter turns go clockwise: 90 degrees takes the top-left corner to the top right, 270
  // degrees to the bottom left.
  const row rows[] = {
      {0, 0, 0},
      {bltmirrorleftright, 19, 0},
      {bltmirrorupdown, 0, 19},
      {bltrotate180, 19, 19},
      {bltrotate90, 19, 0},
      {bltrotate270, 0, 19},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.flags);
    // Cleared for every row, so that a mark left by the previous blit cannot satisfy this one.
    ASSERT_EQ(fillsurfacerect(b, 0, 0, 40, 20, 0), 1);
    ASSERT_EQ(bltsurface(a, 0, 0, 20, 20, b, 0, 0, 20, 20, r.flags), 1);
    EXPECT_EQ(surfacepixel(b, r.markx, r.marky), 0x2222u);
    EXPECT_EQ(surfacepixel(b, 10, 10), 0x1111u);
  }
  // The source key leaves key pixels (0 in 16 bits) alone.
  ASSERT_EQ(fillsurfacerect(b, 0, 0, 40, 20, 0x3333), 1);
  // One pixel of the source gets the key value that makesurface gave a 16-bit surface, so the
  // keyed blit must leave a hole at (5, 5) and copy its neighbour.
  ASSERT_EQ(fillsurfacerect(a, 5, 5, 1, 1, 0), 1);
  ASSERT_EQ(bltsurface(a, 0, 0, 40, 20, b, 0, 0, 40, 20, bltkeysrc), 1);
  EXPECT_EQ(surfacepixel(b, 5, 5), 0x3333u);
  EXPECT_EQ(surfacepixel(b, 6, 5), 0x1111u);
  // A rectangle outside the surface is refused.
  EXPECT_EQ(bltsurface(a, 30, 0, 20, 20, b, 0, 0, 20, 20, 0), 0);
  releasesurface(nullptr, a);
  releasesurface(nullptr, b);
}

// ---- locks -----------------------------------------------------------------------------------

TEST_F(Surfaces, TheDisplayLockIsHeldExactlyWhileASurfaceIsLocked) {
  start(16);
  // Tells whether the display lock is free to others, by trying it from a second thread without
  // waiting. A successful try is undone at once, so the probe itself never keeps the lock, and the
  // join makes the result final before it is read.
  auto othercanenter = [] {
    std::atomic<int32_t> entered{0};
    std::thread t([&entered] {
      critsect *lock = getdisplaylock();
      entered.store(tryentercritsect(lock));
      if (entered.load() != 0) leavecritsect(lock);
    });
    t.join();
    return entered.load() != 0;
  };
  EXPECT_TRUE(othercanenter());
  backwindow();
  ASSERT_EQ(issurfacelocked(), 1);
  EXPECT_EQ(displayrecord.lockedsurface, displayrecord.back);
  EXPECT_FALSE(othercanenter());
  // Asking for the locked surface again changes nothing.
  void *address = displayrecord.lockaddress;
  EXPECT_EQ(locksurface(nullptr, displayrecord.back, nullptr), 1);
  EXPECT_EQ(displayrecord.lockaddress, address);
  EXPECT_FALSE(othercanenter());
  // The manual clock moves 7 between the lock and the unlock, so both the last and the longest
  // lock time must be exactly 7.
  plat::advanceclock(7);
  clearcurrentwindow();
  EXPECT_EQ(issurfacelocked(), 0);
  EXPECT_TRUE(othercanenter());
  EXPECT_EQ(locktime, 7);
  EXPECT_EQ(longestlock, 7);
  // Another surface unlocks the first; null only unlocks.
  backwindow();
  // The back surface is locked at this point. Locking the primary has to release it first, as a
  // single lockedsurface is recorded.
  EXPECT_EQ(locksurface(nullptr, displayrecord.primary, nullptr), 1);
  EXPECT_EQ(displayrecord.lockedsurface, displayrecord.primary);
  EXPECT_FALSE(dd::islocked(displayrecord.back));
  EXPECT_EQ(locksurface(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(issurfacelocked(), 0);
  EXPECT_TRUE(othercanenter());
  // The surface was unlocked through locksurface and not through clearcurrentwindow, so the window
  // that backwindow selected is emptied by hand.
  currentwindow = window{};
}

TEST_F(Surfaces, AnInactiveFullScreenIsNeverLockedAndFailuresAreTracedOnce) {
  start(16);
  // A first parameter of 0 tells the program that it is no longer the active one; the same message
  // with 1 further down brings it back.
  plat::sendmessage(getmainhwnd(), plat::msg_activateapp, 0, 0);
  ASSERT_EQ(candisplay(), 0);
  dd::faultswitches().lock = true;  // had the display service been asked, the code would differ
  std::string out = capturedisplaytrace([] {
    // Three failures in a row, yet the trace compared below holds a single line: the message comes
    // when locking starts to fail, not at each attempt.
    for (int i = 0; i < 3; i++) {
      backwindow();
      EXPECT_EQ(lockfailed, 1);
      EXPECT_EQ(locktime, -1);
      EXPECT_EQ(issurfacelocked(), 0);
      EXPECT_EQ(currentwindow.width, 8);  // the scratch window
    }
  });
  EXPECT_EQ(out, "[DDRAW] locksurface - FAILED TO LOCK SURFACE (000007d0)\n");
  dd::faultswitches().lock = false;
  plat::sendmessage(getmainhwnd(), plat::msg_activateapp, 1, 0);
  // Two good locks after the failures: the first reports the recovery and the second is silent, so
  // again one line is expected.
  out = capturedisplaytrace([] {
    backwindow();
    clearcurrentwindow();
    backwindow();
    clearcurrentwindow();
  });
  EXPECT_EQ(out, "[DDRAW] locksurface - RESTORED\n");
  EXPECT_EQ(lockfailed, 0);
}

TEST_F(Surfaces, ALostPrimaryIsRestoredWithItsBackBufferAndPalette) {
  start(8, 0x01);  // flipping: the back buffer is the primary's
  windisplay &d = displayrecord;
  ASSERT_NE(d.paletteobject, nullptr);
  ASSERT_EQ(d.flippages, 2);
  dd::colour grey[256];
  for (dd::colour &c : grey) c = {9, 9, 9, 0};
  // Writes grey into the palette object behind the record's back, so the two now disagree. The
  // last check can then tell a palette reloaded from the record from one that merely survived.
  dd::setentries(d.paletteobject, 0, 256, grey);
  dd::loseall(d.ddobject.load());
  changes = 0;
  displaychangehook = countchanges;
  // No explicit restore is requested: selecting the back window needs a lock, and that is where
  // the loss is noticed and repaired.
  std::string out = capturedisplaytrace([] { backwindow(); });
  EXPECT_EQ(issurfacelocked(), 1);
  EXPECT_EQ(out, "[DDRAW] SURFACE LOST, RESTORING\n[DDRAW] restore done\n");
  EXPECT_EQ(issurfacelost(d.primary), 0);
  EXPECT_EQ(issurfacelost(d.back), 0);
  EXPECT_EQ(changes, 1);
  clearcurrentwindow();
  uint32_t argb[256];
  getwinpalette(nullptr, argb);
  // Had the grey entries stayed, this would read 0xFF090909.
  EXPECT_EQ(argb[6], 0xFFA85400u);  // the record's colours again
}

TEST_F(Surfaces, ARelockAtAnotherAddressLetsGoAndSelectsTheScratchWindow) {
  start(16);
  backwindow();
  ASSERT_EQ(issurfacelocked(), 1);
  EXPECT_EQ(relocksurface(nullptr), 1);  // same address: still locked
  EXPECT_EQ(issurfacelocked(), 1);
  windisplay &d = displayrecord;
  // Noted before the relock, which remakes the display. The old surface may be gone afterwards, so
  // the saved pointers are compared and never followed; wasback picks the matching surface of the
  // new display.
  const bool wasback = d.lockedsurface == d.back;
  dd::surface *const surface = d.lockedsurface;
  void *const address = d.lockaddress;
  // The surface's locks fail until the display has been made again.
  changes = 0;
  displaychangehook = healafterreinit;
  dd::faultswitches().lock = true;
  // Neither of the two possible answers, so an unset result would fail in both branches below.
  int32_t relocked = -1;
  // The lock fails here, the display is made again, and the hook clears the fault while that
  // happens. What relocksurface returns then depends on where the surface lies now.
  std::string out = capturedisplaytrace([&] { relocked = relocksurface(nullptr); });
  EXPECT_GE(changes, 1);
  // The surfaces made again usually lie elsewhere, but the heap may hand the
  // old surface's record and pixels out again: then the lock is where it was
  // and holds.
  dd::surface *remade = wasback ? d.back : d.primary;
  dd::surfacedesc desc{};
  ASSERT_EQ(dd::describe(remade, &desc), dd::ok);
  // Both must match: the same record with its pixels elsewhere would leave the old address wrong.
  if (remade == surface && desc.bits == address) {
    EXPECT_EQ(relocked, 1) << out;
    EXPECT_EQ(issurfacelocked(), 1);
    clearcurrentwindow();
  } else {
    // The address differs, so the lock is given up and the scratch window is selected, which gives
    // later drawing somewhere harmless to go.
    EXPECT_EQ(relocked, 0);
    EXPECT_NE(out.find("relocksurface failed\n"), std::string::npos) << out;
    EXPECT_EQ(issurfacelocked(), 0);
    EXPECT_EQ(locktime, 0);
    ASSERT_NE(scratchwindow, nullptr);
    EXPECT_EQ(currentwindow.base, scratchwindow->base);
  }
  // The new display works.
  backwindow();
  EXPECT_EQ(issurfacelocked(), 1);
  clearcurrentwindow();
}

TEST_F(Surfaces, ALongDrawRelocksAndDropsTheRestWhenThatFails) {
  start(16);
  // The source picture, 400 x 200 in ordinary memory. A memory window's base points at a shape
  // header with the pixels behind it, so the base can be handed to drawshape as a shape.
  window *art = createwindowadr(400, 200, 16, defaultmemtype);
  ASSERT_NE(art, nullptr);
  setcurrentwindow(art);
  fillwindow(0x7777);
  clearcurrentwindow();
  window *target = videowindowdefadr(400, 200, 0, defaultmemtype, dd::sc_offscreen);
  ASSERT_NE(target, nullptr);
  // Fetched now because the window is removed before its surface is released, and the pointer is
  // needed for both the pixel checks and the release.
  auto *s = static_cast<dd::surface *>(target->surface);
  ASSERT_EQ(fillsurfacerect(s, 0, 0, 400, 200, 0), 1);
  setcurrentwindow(target);
  ASSERT_EQ(issurfacelocked(), 1);
  // The surface is lost while it is drawn, and cannot be restored.
  dd::loseall(displayrecord.ddobject.load());
  // Makes the restore fail as well, so the relock in the middle of the draw has no way to succeed.
  // It is switched off again right after the draw.
  dd::faultswitches().restore = true;
  drawshape(art->base, 0, 0);
  dd::faultswitches().restore = false;
  EXPECT_EQ(issurfacelocked(), 0);
  // 8 is the width of the scratch window, selected when the relock failed.
  EXPECT_EQ(currentwindow.width, 8);
  // Rows until just past 40,000 pixels were drawn, the rest dropped.
  EXPECT_EQ(surfacepixel(s, 399, 100), 0x7777u);
  EXPECT_EQ(surfacepixel(s, 0, 101), 0u);
  EXPECT_EQ(surfacepixel(s, 0, 199), 0u);
  // Empties the current window before the target and its surface are taken away.
  currentwindow = window{};
  removevideowindow(target);
  dd::releasesurface(s);
  removewindow(art);
}

// ---- video windows ----------------------------------------------------------------------------

TEST_F(Surfaces, VideoWindowLimitsAndTables) {
  start(16);
  // Exactly the largest size allowed; the fatal case below is one pixel wider.
  window *big = makevideowindow(2400, 1600, 4800, 16, defaultmemtype, nullptr, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->kind, videowindow);
  // Row and column tables hold byte offsets: row y starts at y times the pitch, and column x lies
  // x times 2 bytes into it at 16 bits.
  EXPECT_EQ(big->rows[1599], 1599 * 4800);
  EXPECT_EQ(big->columns[2399], 2399 * 2);
  removevideowindow(big);
  fatalerror e = expectfatal([] { makevideowindow(2401, 1600, 4802, 16, defaultmemtype, nullptr, nullptr); });
  EXPECT_EQ(e.message, "makevideowindow - INVALID WINDOW DIMENSIONS\nrequested: 2401x1600 maximum: 2400x1600\n");
  EXPECT_EQ(e.file, "win\\vidwin");
  // Columns step by the bits rounded up to an even number.
  window *v15 = makevideowindow(10, 4, 20, 15, defaultmemtype, nullptr, nullptr);
  ASSERT_NE(v15, nullptr);
  // 15 bits count as 16, which is 2 bytes, so column 3 starts at byte 6. The type still tells 15
  // from 16.
  EXPECT_EQ(v15->columns[3], 6);
  EXPECT_EQ(v15->type, bpptotype(15));
  removevideowindow(v15);
  // The display has 16 bits, so asking for 8 is refused. The other tests pass 0 for the depth and
  // get surfaces that work with 16-bit pixels.
  fatalerror d = expectfatal([] { videowindowdefadr(8, 8, 8, defaultmemtype, dd::sc_offscreen); });
  EXPECT_EQ(d.message, "videowindowdefadr - DEPTHS DIFFERENT THAN THAT OF THE DISPLAY NOT YET SUPPORTED.\n");
}

TEST_F(Surfaces, WindowClipsClampToTheWindow) {
  // No display is started: the clip functions are given nothing but a width and a height.
  window w{};
  w.width = 100;
  w.height = 50;
  struct row {
    int32_t x0, y0, x1, y1;
    int32_t minx, miny, maxx, maxy;
  };
  // Every coordinate is clamped by itself, x to 0..100 and y to 0..50. The last row shows that
  // crossed corners are not swapped: 150 becomes 100 and -1 becomes 0, which leaves an empty box
  // with its minimum above its maximum.
  const row rows[] = {
      {-5, -5, 200, 200, 0, 0, 100, 50},
      {10, 20, 30, 40, 10, 20, 30, 40},
      {150, 60, -1, -1, 100, 50, 0, 0},
  };
  for (const row &r : rows) {
    setwindowclip(&w, r.x0, r.y0, r.x1, r.y1);
    EXPECT_EQ(w.minx, r.minx);
    EXPECT_EQ(w.miny, r.miny);
    EXPECT_EQ(w.maxx, r.maxx);
    EXPECT_EQ(w.maxy, r.maxy);
  }
  fullwindowclip(&w);
  EXPECT_EQ(w.maxx, 100);
  EXPECT_EQ(w.maxy, 50);
}

TEST_F(Surfaces, UpdateKeepsTheClipBoxInsideAndFollowsThePitch) {
  start(16);
  window *v = makevideowindow(100, 50, 200, 16, defaultmemtype, nullptr, nullptr);
  ASSERT_NE(v, nullptr);
  // A clip box that no longer fits. Both x values lie beyond the width of 100 and come down to it;
  // maxy is below miny and is raised to 10, so the box ends up empty but not reversed.
  v->minx = 150;
  v->maxx = 120;
  v->miny = 10;
  v->maxy = 5;
  // Just an address to store: nothing is drawn through this window, so four bytes will do.
  uint8_t pixels[4];
  updatevideowindow(v, 256, pixels);
  EXPECT_EQ(v->base, pixels);
  EXPECT_EQ(v->pitch, 256);
  // The row table is rebuilt for the new pitch: 2 x 256, where the old pitch gave 400.
  EXPECT_EQ(v->rows[2], 512);
  EXPECT_EQ(v->minx, 100);
  EXPECT_EQ(v->maxx, 100);
  EXPECT_EQ(v->miny, 10);
  EXPECT_EQ(v->maxy, 10);
  removevideowindow(v);
}

// ---- blits between video windows -----------------------------------------------------------------

TEST_F(Surfaces, MoveVideoWindowClipsAgainstTheDestination) {
  start(16);
  window *source = videowindowdefadr(100, 50, 0, defaultmemtype, dd::sc_offscreen);
  window *screen = videowindowdefadr(640, 480, 0, defaultmemtype, dd::sc_offscreen);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(screen, nullptr);
  auto *s = static_cast<dd::surface *>(source->surface);
  auto *d = static_cast<dd::surface *>(screen->surface);
  // Column x holds x + 1, so a pixel found anywhere names the source column it came from and is
  // never 0, the value used for clearing.
  for (int32_t x = 0; x < 100; x++) fillsurfacerect(s, x, 0, 1, 50, static_cast<uint32_t>(x + 1));
  fillsurfacerect(d, 0, 0, 640, 480, 0xFFFF);
  // Leaves a surface locked on purpose, to show that the move lets go of it.
  backwindow();
  // Placed at x = -20, the first 20 columns fall off the left edge. Column 20 lands at x 0 and
  // column 99 at x 79; the 50 rows cover y 10 to 59.
  movevideowindow(source, screen, -20, 10, 0);
  EXPECT_EQ(issurfacelocked(), 0);  // no window is current after it
  EXPECT_EQ(surfacepixel(d, 0, 10), 21u);   // source column 20
  EXPECT_EQ(surfacepixel(d, 79, 59), 100u);  // source column 99
  EXPECT_EQ(surfacepixel(d, 80, 10), 0xFFFFu);
  EXPECT_EQ(surfacepixel(d, 0, 9), 0xFFFFu);
  // Read back: a region of the larger window into the smaller.
  fillsurfacerect(s, 0, 0, 100, 50, 0);
  // The region starts 10 columns left of the screen window. Column 10 of the result is therefore
  // screen column 0, which holds 21, and columns 0 to 9 have no source and keep their 0.
  readvideowindow(screen, source, -10, 10);
  EXPECT_EQ(surfacepixel(s, 10, 0), 21u);
  EXPECT_EQ(surfacepixel(s, 9, 0), 0u);
  // An ordinary memory window, to be refused by the calls that take video windows.
  window *memory = createwindowadr(8, 8, 16, defaultmemtype);
  fatalerror e = expectfatal([&] { fillvideowindow(memory, 0, 0, 4, 4, 1); });
  EXPECT_EQ(e.message, "fillvideowindow - MUST BE CALLED WITH VIDEO WINDOW");
  EXPECT_EQ(e.file, "win\\vidmov");
  e = expectfatal([&] { movevideowindow(memory, screen, 0, 0, 0); });
  EXPECT_EQ(e.message, "movevideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
  // A fill is cut to the clip box.
  setwindowclip(screen, 10, 10, 20, 20);
  fillvideowindow(screen, 0, 0, 640, 480, 0x4444);
  EXPECT_EQ(surfacepixel(d, 10, 10), 0x4444u);
  EXPECT_EQ(surfacepixel(d, 19, 19), 0x4444u);
  // The box ends before 20 in both directions, so these two still show the move: x 20 came from
  // source column 40 and x 15 from column 35.
  EXPECT_EQ(surfacepixel(d, 20, 15), 41u);  // what the move left there
  EXPECT_EQ(surfacepixel(d, 15, 20), 36u);
  removewindow(memory);
  removevideowindow(source);
  removevideowindow(screen);
  // Removing a window does not release the surface it was made with; the test does that itself,
  // after the windows are gone.
  dd::releasesurface(s);
  dd::releasesurface(d);
}

TEST_F(Surfaces, CopyVideoWindowScalesAndStaysInsideBothSurfaces) {
  start(16);
  window *a = videowindowdefadr(64, 64, 0, defaultmemtype, dd::sc_offscreen);
  window *b = videowindowdefadr(64, 64, 0, defaultmemtype, dd::sc_offscreen);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto *s = static_cast<dd::surface *>(a->surface);
  auto *d = static_cast<dd::surface *>(b->surface);
  fillsurfacerect(s, 0, 0, 64, 64, 0x1234);
  // The scale is a 16.16 fraction, 0x10000 being full size. The last pixel follows from the size
  // left after scaling and cutting.
  struct row {
    int32_t sx, sy, sw, sh, dx, dy, scale;
    int32_t lastx, lasty;  // the last pixel written; one past it stays clear
  };
  // Halving 20 x 10 gives 10 x 5, ending at (9, 4). From x 40 there is room for 24 of the 64
  // columns, ending at 63. From source column 50 there are 14 left, ending at 13.
  const row rows[] = {
      {0, 0, 20, 10, 0, 0, 0x8000, 9, 4},    // halved
      {0, 0, 1, 1, 5, 5, 0x8000, 5, 5},      // 0.5 rounds up: 1 x 1
      {0, 0, 64, 64, 40, 40, 0x10000, 63, 63},  // cut at the destination's edge
      {50, 50, 40, 40, 0, 0, 0x10000, 13, 13},  // cut at the source's edge
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.sw);
    fillsurfacerect(d, 0, 0, 64, 64, 0);
    copyvideowindow(a, r.sx, r.sy, r.sw, r.sh, b, r.dx, r.dy, r.scale, 0);
    EXPECT_EQ(surfacepixel(d, r.dx, r.dy), 0x1234u);
    EXPECT_EQ(surfacepixel(d, r.lastx, r.lasty), 0x1234u);
    // A copy that reaches column 63 has no pixel to its right to look at.
    if (r.lastx + 1 < 64) {
      EXPECT_EQ(surfacepixel(d, r.lastx + 1, r.lasty), 0u);
    }
  }
  removevideowindow(a);
  removevideowindow(b);
  dd::releasesurface(s);
  dd::releasesurface(d);
}
