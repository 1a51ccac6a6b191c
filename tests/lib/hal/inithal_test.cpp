// The 3D hardware layer against the fake driver: the binding of the display
// hooks, the opening and closing of the driver's display in the order the
// driver sees it, the window records over the driver's locked buffers, and
// the host services the driver calls back.
#include "inithal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "abortcatch.h"
#include "createw.h"
#include "display.h"
#include "fakedriverhost.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/ui.h"
#include "row.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

namespace {

// Writes an address as a signed decimal, the form in which the fake driver logs a state value that
// carries a pointer.
std::string number(const void *p) { return std::to_string(reinterpret_cast<intptr_t>(p)); }

// Searches the whole task table, so the answer does not depend on which slot the routine was
// given.
bool hastask(systaskroutine routine) {
  for (const systask &t : systasks)
    if (t.routine.load() == routine) return true;
  return false;
}

// A test with the fake driver bound and memory set up; the display flags
// ask for a window, so that surface locks work headless.
class HalTest : public testing::Test {
 protected:
  void SetUp() override {
    // Memory comes first because fxinitgraphics ends in a fatal error without it.
    initmem(1 << 22);
    displayflags.store(0x44);
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    // Clearing the log after the binding lets a test compare the whole log with just the calls it
    // caused.
    fake.state().clearlog();
  }
  void TearDown() override { endfakedrivertest(); }
  fakedriverstate &driver() { return fake.state(); }
  fakedriverhold fake;
};

using HalBinding = HalTest;
using HalDisplay = HalTest;
using HalWindows = HalTest;
using HostServices = HalTest;

}  // namespace

// A plain TEST without the fixture, so no driver is bound when inithal runs.
TEST(HalBindingUnbound, InitHalWithoutADriverIsFatal) {
  fatalerror e = expectfatal([] { inithal(); });
  EXPECT_EQ(e.message, "inithal - MUST SET MORVEL DRIVER BEFORE CALLING INITHAL.\n");
  EXPECT_EQ(e.function, "inithal");
  // The check for a driver comes before the hooks are installed, so a refused call leaves this one
  // empty.
  EXPECT_EQ(grfhooks.opengraphics, nullptr);
}

TEST_F(HalBinding, InitHalInstallsTheFiveHooksAndRestoreHalClearsThem) {
  EXPECT_EQ(inithal(), 1);
  EXPECT_EQ(grfhooks.restore, &fxrestoregraphics);
  EXPECT_EQ(grfhooks.opengraphics, &fxinitgraphics);
  EXPECT_EQ(grfhooks.selectwindow, &fxsetcurrentwindow);
  EXPECT_EQ(grfhooks.pageflip, &fxpageflip);
  EXPECT_NE(grfhooks.videowindow, nullptr);
  // The 2D library's own start-up now opens the driver's display.
  EXPECT_EQ(initgraphics(0, 0, 0), 1);
  EXPECT_EQ(displayready.load(), 1);
  // One init in the log shows that the 2D start-up reached the driver through the opengraphics
  // hook.
  EXPECT_EQ(driver().log({"init"}).size(), 1u);

  // Clearing the hooks while the display is open would leave restoregraphics without its way to
  // the driver. The refusal therefore has to come before any hook is cleared, and the next steps
  // depend on that.
  fatalerror e = expectfatal([] { restorehal(); });
  EXPECT_EQ(e.message, "restorehal - DO NOT CALL WHILE GRAPHICS INITIALIZED.\n");
  EXPECT_EQ(e.function, "restorehal");
  EXPECT_NE(grfhooks.selectwindow, nullptr);
  restoregraphics();  // through the hook
  EXPECT_EQ(graphicsstate.load(), 0);
  EXPECT_EQ(driver().log({"restore"}).size(), 1u);
  restorehal();
  EXPECT_EQ(grfhooks.restore, nullptr);
  EXPECT_EQ(grfhooks.opengraphics, nullptr);
  EXPECT_EQ(grfhooks.selectwindow, nullptr);
  EXPECT_EQ(grfhooks.pageflip, nullptr);
  EXPECT_EQ(grfhooks.videowindow, nullptr);
}

TEST(HalDisplayUnbound, OpeningGraphicsWithoutMemoryIsFatal) {
  // No fixture here either, so initmem has not run. The message speaks of initgraphics while the
  // function recorded with it is fxinitgraphics.
  fatalerror e = expectfatal([] { fxinitgraphics(0, 0, 0); });
  EXPECT_EQ(e.message, "initgraphics - INITMEM REQUIRED BEFORE INITGRAPHICS\n");
  EXPECT_EQ(e.function, "fxinitgraphics");
}

TEST(HalDisplayModes, TheDisplaySizeChoosesTheDriverMode) {
  struct row {
    int32_t width, height, mode;
  };
  // Height matters as well as width: 640 x 480 is mode 1 but 640 x 502 is mode 17. At width 800
  // both 600 and 502 lines give mode 2. The last two sizes come back as mode 1, the same as 640 x
  // 480.
  const row rows[] = {{640, 480, 1},   {800, 600, 2},  {320, 240, 4},  {512, 384, 6},  {960, 720, 10},
                      {856, 480, 11},  {1024, 768, 13}, {640, 502, 17}, {1280, 822, 18}, {800, 502, 2},
                      {1280, 1024, 1}, {1600, 1200, 1}};
  for (const row &r : rows) EXPECT_EQ(fxmodenumber(r.width, r.height), r.mode) << r.width << " x " << r.height;
  struct format {
    int32_t id, depth;
  };
  // Formats 2 to 6 have depths of their own. The other ids tried, below and above that range and
  // negative, come back as 16 bits.
  const format formats[] = {{2, 8}, {3, 15}, {4, 16}, {5, 24}, {6, 32}, {0, 16}, {7, 16}, {10, 16}, {-1, 16}};
  for (const format &f : formats) EXPECT_EQ(fxformatdepth(f.id), f.depth) << f.id;
}

TEST_F(HalDisplay, OpeningTellsTheDriverItsWindowAndServicesBeforeInit) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  plat::window *w = getmainhwnd();
  ASSERT_NE(w, nullptr);
  // The list is built after the opening because it contains the address of the window just
  // created. In the switch entry the second number packs two arguments of setvideomode: 2 buffers
  // plus 1 times 256 makes 258.
  const std::vector<std::string> expected = {
      "setstate 18 1",
      "setstate 25 " + number(w),
      "setstate 19 " + number(&hostservicerecord),
      "init",
      "create",
      "setvideomode 1 2 1",
      "switch 1 258",
      // The display window over buffer 1, the back window over buffer 2.
      "window 1",
      "lockwindow",
      "unlockwindow 1",
      "window 0",
      "window 2",
      "lockwindow",
      "unlockwindow 2",
      "window 0",
  };
  EXPECT_EQ(driver().log(), expected);
  // The state is 7 while the display is open and 0 once it is closed, and other tests here rely on
  // both values.
  EXPECT_EQ(graphicsstate.load(), 7);
  EXPECT_EQ(displaywidth.load(), 640);
  EXPECT_EQ(displayheight.load(), 480);
  EXPECT_EQ(displaydepth.load(), 16);
  EXPECT_EQ(driver().windowed, 1);
  EXPECT_EQ(driver().host, &hostservicerecord);
  EXPECT_EQ(fxstate.displayopen, 1);
  EXPECT_EQ(fxstate.exitregistered, 1);
  EXPECT_EQ(abortdisplayhook, &fxabortgraphics);
  EXPECT_TRUE(hastask(fxidlehook));
  EXPECT_EQ(fxstate.lock, nullptr);  // nothing stays locked
  EXPECT_EQ(issurfacelocked(), 0);

  // The window records describe the driver's buffers.
  EXPECT_EQ(displaywindowrecord.id, windowid);
  EXPECT_EQ(displaywindowrecord.kind, 1);
  EXPECT_EQ(backwindowrecord.kind, 2);
  EXPECT_EQ(displaywindowrecord.width, 640);
  // Rows and columns hold byte offsets. At 16 bits a line of 640 pixels takes 1280 bytes, row 3
  // starts at 3840 and column 5 lies 10 bytes into its row.
  EXPECT_EQ(displaywindowrecord.pitch, 1280);
  EXPECT_EQ(displaywindowrecord.bpp, 16);
  EXPECT_EQ(displaywindowrecord.maxx, 640);
  EXPECT_EQ(displaywindowrecord.maxy, 480);
  ASSERT_NE(displaywindowrecord.rows, nullptr);
  EXPECT_EQ(displaywindowrecord.rows[3], 3 * 1280);
  ASSERT_NE(displaywindowrecord.columns, nullptr);
  EXPECT_EQ(displaywindowrecord.columns[5], 10);
  EXPECT_EQ(getscreenwindow(0), &displaywindowrecord);
  EXPECT_EQ(getscreenwindow(1), &backwindowrecord);

  // Closing: the locks released, the driver restored, the window closed.
  driver().clearlog();
  fxrestoregraphics();
  // No unlockwindow is logged, because the opening had already unlocked both windows after
  // building their records.
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"restore", "release"}));
  EXPECT_EQ(getmainhwnd(), nullptr);
  EXPECT_EQ(graphicsstate.load(), 0);
  EXPECT_EQ(abortdisplayhook, nullptr);
  EXPECT_FALSE(hastask(fxidlehook));
  // A closed display closes nothing.
  driver().clearlog();
  // A second close reports 0 and must not reach the driver, so closing twice does no harm to the
  // log or the state.
  EXPECT_EQ(fxclosedisplay(1), 0);
  fxrestoregraphics();
  EXPECT_TRUE(driver().log().empty());
}

TEST_F(HalDisplay, FullScreenAndTheLargestSize) {
  // This differs from the fixture's 0x44 in the lowest bit alone, and that bit turns the logged
  // state 18 from 1 to 0.
  displayflags.store(0x45);
  // Here -1 for both sizes ends in 1024 x 768, which is mode 13, and the requested depth of 15 is
  // opened as 16.
  ASSERT_EQ(fxinitgraphics(-1, -1, 15), 1);
  EXPECT_EQ(driver().log({"setstate"})[0], "setstate 18 0");
  EXPECT_EQ(driver().log({"setvideomode"}), std::vector<std::string>{"setvideomode 13 2 1"});
  EXPECT_EQ(displaywidth.load(), 1024);
  EXPECT_EQ(displayheight.load(), 768);
  EXPECT_EQ(displaydepth.load(), 16);
}

TEST_F(HalDisplay, ASecondOpeningSetsTheModeAgainAndRebuildsTheWindows) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  plat::window *w = getmainhwnd();
  driver().clearlog();
  ASSERT_EQ(fxinitgraphics(800, 600, 16), 1);
  EXPECT_EQ(getmainhwnd(), w);
  // The main window and the initialised driver are kept, so a second opening starts at the mode
  // change.
  EXPECT_TRUE(driver().log({"init", "setstate", "create"}).empty());
  EXPECT_EQ(driver().log({"setvideomode", "switch"}),
            (std::vector<std::string>{"setvideomode 2 2 1", "switch 2 258"}));
  EXPECT_EQ(displaywidth.load(), 800);
  EXPECT_EQ(displaywindowrecord.width, 800);
  // The records must follow the new size: 800 pixels of 2 bytes make a pitch of 1600, which is
  // also the offset of row 1. Stale tables would still step by 1280.
  EXPECT_EQ(displaywindowrecord.pitch, 1600);
  ASSERT_NE(displaywindowrecord.rows, nullptr);
  EXPECT_EQ(displaywindowrecord.rows[1], 1600);
  EXPECT_EQ(backwindowrecord.height, 600);
}

TEST_F(HalDisplay, AFailedInitClosesTheMainWindowAgain) {
  // The main window is opened before the driver's init, so a refusal has to undo it. The mode is
  // not set after the failure.
  driver().initanswer = 0;
  EXPECT_EQ(fxinitgraphics(0, 0, 0), 0);
  EXPECT_EQ(getmainhwnd(), nullptr);
  EXPECT_EQ(graphicsstate.load(), 0);
  EXPECT_EQ(fxstate.displayopen, 0);
  EXPECT_EQ(displayready.load(), 0);
  EXPECT_TRUE(driver().log({"setvideomode"}).empty());
}

TEST_F(HalDisplay, TheIdleTaskOnlyWithAnIdleEntry) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  EXPECT_TRUE(hastask(fxidlehook));
  // The count is compared with its value just before the call, so idle calls made during the
  // opening do not matter.
  int32_t idles = driver().idles;
  fxidlehook(0, 0);
  EXPECT_EQ(driver().idles, idles + 1);
  fxrestoregraphics();
  MORVEL_closedll();

  // The fault has to be set before opendll, which looks the entries up, and it is cleared straight
  // afterwards so that it affects this binding alone.
  plat::setmissingentry("MORVEL_idle");
  ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
  plat::resetdlfaults();
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  EXPECT_FALSE(hastask(fxidlehook));
  EXPECT_EQ(fxstate.exitregistered, 1);  // registered once, at the first opening
}

TEST_F(HalDisplay, TheAbortHookRestoresOnTheMainThreadAndFreezesElsewhere) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  plat::window *w = getmainhwnd();
  critsect *held = nullptr;
  bool minimised = false;
  // On another thread the hook returns the display lock still held. A critical section has to be
  // left by the thread that entered it, so the release happens inside the lambda.
  std::thread other([&] {
    held = fxabortgraphics();
    minimised = plat::isminimised(w);
    if (held != nullptr) leavecritsect(held);
  });
  // Joining first makes it sound to read held and minimised, which the other thread wrote without
  // a lock.
  other.join();
  EXPECT_EQ(held, getdisplaylock());
  EXPECT_TRUE(minimised);
  EXPECT_EQ(graphicsstate.load(), 7);  // nothing restored off the main thread

  // On the main thread the hook closes everything and returns null, so there is no lock for the
  // caller to leave.
  EXPECT_EQ(fxabortgraphics(), nullptr);
  EXPECT_EQ(graphicsstate.load(), 0);
  EXPECT_EQ(getmainhwnd(), nullptr);
  // The log was not cleared after the opening, so a single restore also shows that the call from
  // the other thread sent none.
  EXPECT_EQ(driver().log({"restore"}).size(), 1u);
}

TEST_F(HalWindows, SelectingNoWindowReleasesADriverLockAndASurfaceLock) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  ASSERT_EQ(fxsetcurrentwindow(&backwindowrecord), 1);
  ASSERT_NE(fxstate.lock, nullptr);
  EXPECT_EQ(issurfacelocked(), 1);  // the driver holds the display lock
  driver().clearlog();
  EXPECT_EQ(fxsetcurrentwindow(nullptr), 1);
  // The buffer is unlocked before buffer 0 is selected; the log compares this order exactly.
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"unlockwindow 2", "window 0"}));
  EXPECT_EQ(fxstate.lock, nullptr);
  EXPECT_EQ(fxstate.lockwindow, nullptr);
  EXPECT_EQ(issurfacelocked(), 0);

  // A surface of the 2D library (kind 255) is locked and let go the same way.
  ASSERT_NE(displayrecord.ddobject.load(), nullptr);  // shared by the driver
  ASSERT_EQ(plat::dd::setcooperative(displayrecord.ddobject.load(), 1, plat::dd::coop_normal), plat::dd::ok);
  plat::dd::surface *s = nullptr;
  plat::dd::surfacedesc desc{plat::dd::sc_offscreen, 64, 32, 0, {16, 0xF800, 0x07E0, 0x001F, 0}, 0};
  ASSERT_EQ(plat::dd::createsurface(displayrecord.ddobject.load(), desc, &s), plat::dd::ok);
  window video{};
  // For kind 255 the second argument is the surface to describe, while the driver's own buffers
  // are passed with null there.
  fxinitvideowindow(255, s, &video);
  EXPECT_EQ(video.kind, 255);
  EXPECT_EQ(video.width, 64);
  ASSERT_EQ(fxsetcurrentwindow(&video), 1);
  // This lock is kept in displayrecord and not in fxstate.lock, so selecting no window has to look
  // after both places.
  EXPECT_EQ(displayrecord.lockedsurface, s);
  EXPECT_EQ(currentwindow.base, displayrecord.lockaddress);
  driver().clearlog();
  EXPECT_EQ(fxsetcurrentwindow(nullptr), 1);
  EXPECT_EQ(displayrecord.lockedsurface, nullptr);
  // The surface belongs to the 2D library, so letting it go must not produce a driver call.
  EXPECT_TRUE(driver().log().empty());
  // The row and column tables made for video are the test's to give back, since no global record
  // refers to them.
  removerow(video.rows);
  removerow(video.columns);
  plat::dd::releasesurface(s);
}

TEST_F(HalWindows, EachLockRefreshesBaseAndPitch) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  // The second buffer is 700 pixels wide at 2 bytes each, which gives the pitch of 1400 used
  // below.
  std::vector<uint8_t> first(640 * 480 * 2), second(700 * 480 * 2);
  driver().buffers[2] = fakebuffer{first.data(), 1280, TEXTURE_RGB_565, 640, 480};
  driver().clearlog();
  ASSERT_EQ(fxsetcurrentwindow(&backwindowrecord), 1);
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"window 2", "lockwindow"}));
  EXPECT_EQ(backwindowrecord.base, first.data());
  EXPECT_EQ(currentwindow.base, first.data());
  EXPECT_EQ(fxstate.lockwindow, &backwindowrecord);
  // The driver hands another address and pitch at the next lock.
  driver().buffers[2] = fakebuffer{second.data(), 1400, TEXTURE_RGB_565, 640, 480};
  driver().clearlog();
  // Selecting the window that is already locked still unlocks and locks it again. A shortcut for
  // the same record would keep drawing at the old address with the old pitch.
  ASSERT_EQ(fxsetcurrentwindow(&backwindowrecord), 1);
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"unlockwindow 2", "window 0", "window 2", "lockwindow"}));
  EXPECT_EQ(currentwindow.base, second.data());
  EXPECT_EQ(currentwindow.pitch, 1400);
  EXPECT_EQ(backwindowrecord.pitch, 1400);
  // The lock is released here because the pixel vectors are destroyed at the end of the test body,
  // before TearDown runs.
  fxsetcurrentwindow(nullptr);
}

TEST_F(HalWindows, AFailedLockKeepsTheRecordAndSelectsTheScratchWindow) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  // Kept for comparison: a failed lock must leave the last good address in the record.
  void *base = backwindowrecord.base;
  driver().lockfails = true;
  EXPECT_EQ(fxsetcurrentwindow(&backwindowrecord), 0);
  EXPECT_EQ(fxstate.lock, nullptr);
  EXPECT_EQ(backwindowrecord.base, base);
  // The scratch window is 8 pixels wide, so the width tells it apart from the 640 pixel back
  // window.
  EXPECT_EQ(currentwindow.width, 8);  // nothing draws into the unlocked buffer
  EXPECT_EQ(issurfacelocked(), 0);    // the driver gave the display lock back
  // A video window whose lock fails keeps its previous size and depth.
  window w = backwindowrecord;
  // The copy would otherwise share its tables with backwindowrecord. With both pointers cleared,
  // the removerow calls below give back just what fxinitvideowindow built for w.
  w.rows = w.columns = nullptr;
  fxinitvideowindow(2, nullptr, &w);
  EXPECT_EQ(w.width, 640);
  EXPECT_EQ(w.bpp, 16);
  removerow(w.rows);
  removerow(w.columns);
}

TEST_F(HalWindows, WindowDepthsFollowTheLockFormat) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  // Room for 16 rows of 64 pixels at 4 bytes, the widest format in the table, so the pitch of 256
  // serves them all.
  std::vector<uint8_t> pixels(64 * 4 * 16);
  struct row {
    int32_t format, depth;
  };
  const row rows[] = {{2, 8}, {3, 15}, {4, 16}, {5, 24}, {6, 32}, {7, 16}, {0, 16}};
  for (const row &r : rows) {
    driver().buffers[3] = fakebuffer{pixels.data(), 256, r.format, 64, 16};
    window w{};
    fxinitvideowindow(3, nullptr, &w);
    EXPECT_EQ(w.bpp, r.depth) << r.format;
    EXPECT_EQ(w.type, bpptotype(r.depth));
    EXPECT_EQ(w.kind, 3);
    EXPECT_EQ(w.width, 64);
    EXPECT_EQ(w.pitch, 256);
    ASSERT_NE(w.columns, nullptr);
    // Column offsets are in bytes and come from the storage width that windowbits returns: at 32
    // bits column 2 lies at 2 * 32 / 8 = 8.
    EXPECT_EQ(w.columns[2], 2 * windowbits(r.depth) / 8);
    removerow(w.rows);
    removerow(w.columns);
  }
}

TEST_F(HalWindows, UnlockingWithNothingLockedOnlySelectsBufferZero) {
  // The display is not even open here. The call still succeeds and selects buffer 0, but sends no
  // unlockwindow for a lock that does not exist.
  EXPECT_EQ(fxunlockwindow(), 1);
  EXPECT_EQ(driver().log(), std::vector<std::string>{"window 0"});
}

TEST_F(HalWindows, ThePageFlipUnlocksThenFlips) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  ASSERT_EQ(fxsetcurrentwindow(&backwindowrecord), 1);
  driver().clearlog();
  fxpageflip();
  // The unlock must come before the flip, so that the driver does not flip a buffer still locked
  // for drawing.
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"unlockwindow 2", "window 0", "pageflip"}));
  EXPECT_EQ(fxstate.lock, nullptr);
}

TEST_F(HalWindows, TheScreenWindowLocksTheCurrentBuffer) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  // This selects buffer 2 without locking it, and fxscreenwindow then locks whichever buffer is
  // current.
  MORVEL_window(2);
  driver().clearlog();
  fxscreenwindow();
  ASSERT_NE(fxstate.lock, nullptr);
  // No window record belongs to this lock, so the pointer stays null although a lock is held. The
  // kind reads 1 even though the buffer is 2, as the unlock entry below shows.
  EXPECT_EQ(fxstate.lockwindow, nullptr);
  EXPECT_EQ(currentwindow.kind, 1);
  EXPECT_EQ(currentwindow.base, fxstate.lock->pixels);
  EXPECT_EQ(currentwindow.width, 640);
  ASSERT_NE(currentwindow.rows, nullptr);
  driver().clearlog();
  EXPECT_EQ(fxunlockwindow(), 1);
  EXPECT_EQ(driver().log(), (std::vector<std::string>{"unlockwindow 2", "window 0"}));
  // The tables made for this temporary window go away with its lock, so a pointer to them must not
  // be kept past the unlock.
  EXPECT_EQ(currentwindow.rows, nullptr);
  driver().lockfails = true;
  fxscreenwindow();
  EXPECT_EQ(fxstate.lock, nullptr);
}

TEST_F(HalWindows, TwoDDrawingLandsInTheDriverBuffer) {
  ASSERT_EQ(inithal(), 1);
  ASSERT_EQ(initgraphics(0, 0, 0), 1);
  std::vector<uint16_t> pixels(640 * 480, 0);
  // The buffer is replaced before backwindow, since the address is fetched at each lock.
  driver().buffers[2] = fakebuffer{pixels.data(), 1280, TEXTURE_RGB_565, 640, 480};
  backwindow();
  EXPECT_EQ(currentwindow.base, pixels.data());
  fillrect(10, 20, 4, 2, 0xF800);
  pageflip();
  // The rectangle covers columns 10 to 13 and rows 20 and 21. The first two checks are its
  // opposite corners, the next two the pixels just below and just right of it.
  EXPECT_EQ(pixels[20 * 640 + 10], 0xF800);
  EXPECT_EQ(pixels[21 * 640 + 13], 0xF800);
  EXPECT_EQ(pixels[22 * 640 + 10], 0);
  EXPECT_EQ(pixels[20 * 640 + 14], 0);
  EXPECT_EQ(driver().log({"pageflip"}).size(), 1u);
  EXPECT_EQ(fxstate.lock, nullptr);
}

TEST_F(HalWindows, OpenFrameAndCloseMatchTheDriverLogCallForCall) {
  ASSERT_EQ(inithal(), 1);
  ASSERT_EQ(initgraphics(0, 0, 0), 1);
  // The opening is tested elsewhere, so the expected list starts with the frame itself.
  driver().clearlog();
  // A frame of the renderer: buffer 2, a viewport cleared, states and a
  // triangle, flushed and flipped through the 2D library's page flip.
  MORVEL_window(2);
  MORVEL_clip(0, 0, 640, 480);
  MORVEL_clearwindow();
  MORVEL_setstate(state_depthbuffer, 1);
  screenvertex v[3] = {};
  MORVEL_drawtri(&v[0], &v[1], &v[2]);
  MORVEL_flushwindow();
  backwindow();
  fillrect(0, 0, 8, 8, 0);
  pageflip();
  restoregraphics();
  // Locking for fillrect logs the second window 2 and lockwindow. The first window 0 after the
  // unlock belongs to it, and the second is what an unlock logs when nothing is locked any more.
  const std::vector<std::string> expected = {
      "window 2",   "clip 0 0 640 480", "clearwindow", "setstate 4 1", "drawtri",       "flushwindow",
      "window 2",   "lockwindow",       "unlockwindow 2", "window 0",  "window 0",      "pageflip",
      "restore",    "release",
  };
  EXPECT_EQ(driver().log(), expected);
  EXPECT_EQ(getmainhwnd(), nullptr);
}

TEST_F(HostServices, TasksRunTheSystemTasks) {
  // The counter is static because the task is a plain function pointer, made from a lambda that
  // cannot capture. It is reset below in case the test is repeated in one process.
  static std::atomic<int32_t> runs{0};
  runs.store(0);
  addsystemtask([](int32_t, int32_t) -> int32_t { return ++runs; }, 1, 0);
  // Moving the tick count by hand makes the task due without waiting for a real timer.
  taskticks.fetch_add(1);  // a task tick has passed
  EXPECT_EQ(hostservicerecord.hosttasks(), 1);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(hostservicerecord.getmainhwnd(), nullptr);
  ASSERT_NE(openmainwindow(320, 200, 0), 0);
  EXPECT_EQ(hostservicerecord.getmainhwnd(), static_cast<void *>(getmainhwnd()));
  closemainwindow();
}

TEST_F(HostServices, TheDisplayObjectIsTakenAndGivenBack) {
  plat::dd::result why = plat::dd::ok;
  plat::dd::object *o = plat::dd::create(plat::dd::driverdefault, &why);
  ASSERT_NE(o, nullptr);
  // Counted after the test's own object exists, so that the same number must come back once the
  // shared one is released.
  int32_t live = plat::dd::liveobjects();
  int32_t count = getddrawcreatecount();
  EXPECT_EQ(hostservicerecord.hostddrawshare(o), 0);
  plat::dd::object *mine = displayrecord.ddobject.load();
  ASSERT_NE(mine, nullptr);
  // What is kept is the display2 interface of the object handed over.
  EXPECT_EQ(plat::dd::interfaceof(mine), plat::dd::interfacedisplay2);
  EXPECT_EQ(getddrawcreatecount(), count + 1);
  hostservicerecord.hostddrawshare(nullptr);
  EXPECT_EQ(displayrecord.ddobject.load(), nullptr);
  // The count rises on giving back as well as on taking. It therefore marks changes of the object
  // and does not tell how many exist.
  EXPECT_EQ(getddrawcreatecount(), count + 2);
  EXPECT_EQ(plat::dd::liveobjects(), live);
  plat::dd::release(o);
}

TEST_F(HostServices, TheLockIsTheDisplayLockAndIsSurfaceLockedFollowsIt) {
  // The attempt is made on another thread because a critical section lets its owner enter again,
  // so a try on this thread would succeed even while the lock is held.
  auto othertakes = [] {
    bool took = false;
    std::thread t([&] {
      critsect *lock = getdisplaylock();
      took = tryentercritsect(lock) != 0;
      if (took) leavecritsect(lock);
    });
    t.join();
    return took;
  };
  EXPECT_EQ(hostservicerecord.hostlock(1), 1);
  EXPECT_EQ(issurfacelocked(), 1);
  EXPECT_FALSE(othertakes());
  EXPECT_EQ(hostservicerecord.hostlock(0), 0);
  EXPECT_EQ(issurfacelocked(), 0);
  EXPECT_TRUE(othertakes());
  // Leaving a lock the driver never took leaves nothing.
  EXPECT_EQ(hostservicerecord.hostlock(0), 0);
  EXPECT_TRUE(othertakes());
}

TEST_F(HostServices, PrintKindsAndDriverTextIsNeverAFormat) {
  // Passed to a formatting call as the format, %s and %n would read arguments that are not there.
  // The text therefore has to come out unchanged in the fatal message and on the output.
  const char *text = "100% done %s %n\n";
  fatalerror e = expectfatal([&] { hostservicerecord.hostprint(0, text); });
  EXPECT_EQ(e.message, text);
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostservicerecord.hostprint(2, text), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostservicerecord.hostprint(1, text), nullptr);
  EXPECT_EQ(hostservicerecord.hostprint(3, text), nullptr);
  EXPECT_EQ(hostservicerecord.hostprint(2, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Kinds without a meaning here hand back the very pointer they were given, while kinds 1, 2 and
  // 3 return null.
  for (int32_t kind : {4, 7, -1}) EXPECT_EQ(hostservicerecord.hostprint(kind, text), text) << kind;
}

TEST_F(HostServices, QueryKinds) {
  int32_t changes = displaychangecount.load();
  EXPECT_EQ(hostservicerecord.hostquery(2, 0), 1);
  EXPECT_EQ(displaychangecount.load(), changes + 1);
  EXPECT_EQ(hostservicerecord.hostquery(1, 12345), 1);
  // A query that is not handled returns its own kind. Kind 2 shows the difference: 1 with the hook
  // in place, 2 once the hook is null.
  EXPECT_EQ(hostservicerecord.hostquery(5, 0), 5);
  displaychangehook = nullptr;
  EXPECT_EQ(hostservicerecord.hostquery(2, 0), 2);
  // The hook is a global, so it has to be put back for whatever test runs next.
  displaychangehook = countdisplaychange;
}

TEST_F(HostServices, TheModeSwitchRunsOnTheWindowThread) {
  ASSERT_EQ(fxinitgraphics(0, 0, 0), 1);
  uint32_t windowthread = getwindowthreadid();
  ASSERT_NE(windowthread, 0u);
  ASSERT_NE(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
  ASSERT_NE(hostgetwinmessagehandler(MORVEL_MSG_CREATEDDRAW), nullptr);
  driver().clearlog();
  EXPECT_EQ(MORVEL_setvideomode(13, 3, 0), 1);
  std::vector<fakecall> calls;
  {
    // Calls are recorded from the window thread as well as this one, so the list is copied under
    // the driver's lock and examined afterwards.
    std::lock_guard<std::mutex> g(driver().lock);
    calls = driver().calls;
  }
  ASSERT_EQ(calls.size(), 2u);
  // With a third argument of 0 nothing is added to the 3 buffers, so the packed number is plain 3.
  EXPECT_EQ(calls[1].text(), "switch 13 3");
  EXPECT_EQ(calls[1].thread, windowthread);
  // The request is logged on the calling thread and the switch on the window's thread, which is
  // how the test tells that the message handler did the work.
  EXPECT_NE(calls[0].thread, windowthread);
  EXPECT_EQ(driver().switchthread, windowthread);
  EXPECT_EQ(driver().mode, 13);
  EXPECT_EQ(driver().modebuffers, 3);
  EXPECT_EQ(driver().modedepth, 0);
  fxrestoregraphics();
  // The driver took its handlers away at restore.
  EXPECT_EQ(hostgetwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
  EXPECT_EQ(getwinmessagehandler(MORVEL_MSG_SETMODE), nullptr);
}

TEST_F(HostServices, ADriverHandlerGetsTheWindowMessages) {
  ASSERT_NE(openmainwindow(320, 200, 0), 0);
  // Static for the same reason as any state of a plain function pointer: the handler below cannot
  // capture.
  static std::atomic<uint32_t> seenthread{0};
  static std::atomic<intptr_t> seenlparam{0};
  seenthread.store(0);
  morvelmessagehandler handler = [](void *display, void *, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                    intptr_t *result) -> int32_t {
    // Returning 0 passes other messages on. Returning 1 marks this one as handled and makes
    // *result the answer to the sender.
    if (display != &displayrecord || message != 0x9123) return 0;
    seenthread.store(plat::currentthreadid());
    seenlparam.store(lparam);
    *result = static_cast<intptr_t>(wparam) * 2;
    return 1;
  };
  EXPECT_EQ(hostservicerecord.setwinmessagehandler(0x9123, handler), 1);
  EXPECT_EQ(hostservicerecord.getwinmessagehandler(0x9123), handler);
  // The send waits for the handler's answer, 21 * 2 = 42, so the values it stored can be checked
  // right away.
  EXPECT_EQ(plat::sendmessage(getmainhwnd(), 0x9123, 21, 77), 42);
  EXPECT_EQ(seenthread.load(), getwindowthreadid());
  EXPECT_EQ(seenlparam.load(), 77);
  // A handler of the program's own is not the driver's to call.
  setwinmessagehandler(0x9124, [](windisplay *, plat::window *, uint32_t, uintptr_t, intptr_t, intptr_t *) -> int32_t {
    return 1;
  });
  // The driver gets null for the program's own handler, which has different parameter types and
  // could not be called through the driver's type.
  EXPECT_EQ(hostservicerecord.getwinmessagehandler(0x9124), nullptr);
  EXPECT_EQ(hostservicerecord.setwinmessagehandler(0x9123, nullptr), 1);
  EXPECT_EQ(hostservicerecord.getwinmessagehandler(0x9123), nullptr);
  // Removing through the host service must clear the program's table too, or the window would go
  // on calling into the driver.
  EXPECT_EQ(getwinmessagehandler(0x9123), nullptr);
  setwinmessagehandler(0x9124, nullptr);
  closemainwindow();
}
