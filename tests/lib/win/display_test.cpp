// The display: the display object and its modes, the configuration of the
// surfaces with their windows, the palette upload, the graphics start-up
// through the window thread's requests, and the page flip.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "abortcatch.h"
#include "blit.h"
#include "createw.h"
#include "debug.h"
#include "display.h"
#include "displayfixture.h"
#include "mem.h"
#include "palette.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

namespace dd = plat::dd;

namespace {

// The refresh rate falls back to 60, so a test that needs a mode without a rate has to pass 0
// itself, as the mode list test does.
dd::modedesc mode(int32_t w, int32_t h, dd::pixelformat f, int32_t refresh = 60) {
  return displaymodedesc(w, h, f, refresh);
}

// The display's state lives in globals such as displayrecord and displayflags, so every test must
// give it back. TearDown runs once per test: a test that starts the display in a loop calls
// restoregraphics and resetdisplaymodule itself at the end of each row.
class WinDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // With the manual clock, time moves when a test calls plat::advanceclock, which the postponed
    // request test needs to wake a waiting caller.
    plat::setmanualclock(true);
    initmem(1 << 23);
    catchaborts();
  }
  void TearDown() override {
    // The graphics are shut down first, while the module still knows its window and surfaces; the
    // reset then wipes that state for the next test.
    restoregraphics();
    resetdisplaymodule();
    ddrawdebuglevel = 0;
    initdebuglevel = 0;
  }
};

// Counts calls of displaychangehook. It is never reset here, so a test sets it to 0 before the
// configuration it measures.
int32_t changes = 0;
void countchanges() { changes++; }

// Message handlers that watch the display-mode requests.
int oncecalls = 0;
// Fails the first mode request and lets the later ones through. The post-increment makes the fault
// depend on oncecalls being 0 at entry, so a test must zero it beforehand; afterwards it holds the
// number of requests made.
int32_t failfirstset(windisplay *d, plat::window *w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t *r) {
  if (oncecalls++ == 0) dd::faultswitches().setmode = true;
  int32_t result = lib_setdisplaymode(d, w, m, wp, lp, r);
  // Cleared on every call, whatever the result, so that the fault cannot reach the second request.
  dd::faultswitches().setmode = false;
  return result;
}
std::string seenstatus;
// Copies the status while the request is being handled, as it may have changed by the time the
// sender returns. A null status is kept as an empty string, since a std::string cannot be built
// from a null pointer.
int32_t statusspy(windisplay *d, plat::window *w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t *r) {
  seenstatus = displaystatus.load() != nullptr ? displaystatus.load() : "";
  return lib_setdisplaymode(d, w, m, wp, lp, r);
}
// Atomic because a helper thread polls it while the message handler raises it.
std::atomic<int> requestcalls{0};
int32_t countrequests(windisplay *d, plat::window *w, uint32_t m, uintptr_t wp, intptr_t lp, intptr_t *r) {
  requestcalls++;
  return lib_setdisplaymode(d, w, m, wp, lp, r);
}

}  // namespace

// ---- the display object and its modes --------------------------------------------

TEST_F(WinDisplay, CreateTriesTheHardwareThenTheEmulation) {
  std::string out = capturedisplaytrace([] { EXPECT_EQ(createwindisplay(nullptr), 1); });
  EXPECT_EQ(out, "[DDRAW] create default HAL\n");
  EXPECT_EQ(displaystatus.load(), nullptr);
  // Creation does not end with the first object: it goes on to query for the second interface and
  // keeps that one. The next test makes this query fail.
  EXPECT_EQ(dd::interfaceof(getddrawobject(nullptr)), dd::interfacedisplay2);
  disposewindisplay(nullptr);
  EXPECT_EQ(dd::liveobjects(), 0);  // the first interface was released

  // Only the hardware attempt fails, so both trace lines appear in the order of the attempts and
  // the call still answers 1.
  dd::faultswitches().createdefault = true;
  out = capturedisplaytrace([] { EXPECT_EQ(createwindisplay(nullptr), 1); });
  EXPECT_EQ(out, "[DDRAW] create default HAL\n[DDRAW] create HEL\n");
  disposewindisplay(nullptr);

  dd::faultswitches().createdefault = false;
  // The fault is off again, so the hardware would have worked: the missing HAL line is due to bit
  // 0x80 alone.
  displayflags.store(0x80);
  out = capturedisplaytrace([] { EXPECT_EQ(createwindisplay(nullptr), 1); });
  EXPECT_EQ(out, "[DDRAW] create HEL\n");  // software only asks the emulation alone
  disposewindisplay(nullptr);
}

TEST_F(WinDisplay, CreateFailuresLeaveTheirStatusAndNoObject) {
  struct failure {
    // A pointer to member lets each row name the one switch it turns on; it is applied with .*
    // below.
    bool dd::faults::*fault;
    const char *status;
  };
  const failure failures[] = {
      {&dd::faults::createemulation, "FAILED DirectDrawCreate"},
      {&dd::faults::query, "FAILED TO ACQUIRE DDRAW2 INTERFACE"},
  };
  for (const failure &f : failures) {
    // Starts from a clean set, or the switch of the row before would still be on and hide which
    // step failed.
    dd::faultswitches() = dd::faults{};
    // The hardware attempt fails in both rows. In the first the emulation fails too, so there is
    // no object at all; in the second the emulation succeeds and the query fails after it.
    dd::faultswitches().createdefault = true;
    dd::faultswitches().*f.fault = true;
    EXPECT_EQ(createwindisplay(nullptr), 0) << f.status;
    EXPECT_STREQ(displaystatus.load(), f.status);
    EXPECT_EQ(getddrawobject(nullptr), nullptr);
    // Matters most in the query row, where a first object already exists and the failure path has
    // to release it.
    EXPECT_EQ(dd::liveobjects(), 0) << f.status;
  }
}

TEST_F(WinDisplay, TheCapabilityWordComesFromTheHardware) {
  struct row {
    uint32_t flags, flags2, surfacecaps, expected;
  };
  // The third row adds up to 0x5C0, one bit for each blit ability. The colour key rows show that
  // 0x200 needs two driver bits together: the hardware assist alone gives 0, and with non-local
  // video memory it gives 0x200.
  const row rows[] = {
      {dd::cap_bankswitched, 0, 0, 0x08},
      {0, 0, dd::sc_flip, 0x10},
      {dd::cap_blt | dd::cap_bltcolourfill | dd::cap_bltstretch | dd::cap_canbltsysmem, 0, 0, 0x40 | 0x80 | 0x100 | 0x400},
      // 3D with aligned destinations drops the four blit bits.
      {dd::cap_3d | dd::cap_alignboundarydest | dd::cap_blt | dd::cap_canbltsysmem, 0, 0, 0x20},
      {dd::cap_3d | dd::cap_blt, 0, 0, 0x20 | 0x40},
      {dd::cap_colourkeyhwassist, 0, 0, 0},
      {dd::cap_colourkeyhwassist, dd::cap2_nonlocalvidmem, 0, 0x200},
      {dd::cap_vbi, 0, 0, 0x800},
  };
  for (const row &r : rows) {
    // Each row replaces three words of the default hardware, so no default bit in them can leak
    // into the expected value. It has to be set before createwindisplay, after which ddcapsflags
    // is read.
    dd::hardware h = dd::defaulthardware();
    h.hal.flags = r.flags;
    h.hal.flags2 = r.flags2;
    h.hal.surfacecaps = r.surfacecaps;
    dd::sethardware(h);
    ASSERT_EQ(createwindisplay(nullptr), 1);
    EXPECT_EQ(ddcapsflags, r.expected) << std::hex << r.flags;
    disposewindisplay(nullptr);
  }
}

TEST_F(WinDisplay, AccessNeedsTheObjectAndTheWindow) {
  EXPECT_EQ(accesswindisplay(nullptr), 0);
  EXPECT_STREQ(displaystatus.load(), "DIRECTDRAW IS NOT INITIALIZED");
  ASSERT_EQ(createwindisplay(nullptr), 1);
  // The object now exists but no window was opened, so the check gets one step further and stops
  // at the window.
  EXPECT_EQ(accesswindisplay(nullptr), 0);
  EXPECT_STREQ(displaystatus.load(), "GDI WINDOW DOES NOT EXIST.");
  disposewindisplay(nullptr);
}

TEST_F(WinDisplay, TheModeListHoldsAtLeastSixteenAndStopsALyingDriver) {
  ASSERT_NE(openmainwindow(640, 480, 1), 0);
  // These two modes are the ones the driver admits to in its count; the extra ones below turn up
  // only when the modes are listed.
  std::vector<dd::modedesc> modes = {mode(640, 480, dd::format565()), mode(800, 600, dd::format555(), 0)};
  // Only the second mode carries these fields. Its 2 back buffers and the visible page make 3
  // pages, while the first mode, with nothing declared, counts as 1 page.
  modes[1].has = dd::md_backbuffers | dd::md_zbits;
  modes[1].backbuffers = 2;
  dd::hardware h = dd::defaulthardware();
  h.modes = modes;
  // The driver now lists 2 + 20 = 22 modes. The table has room for 16, so 14 of the extra ones are
  // stored and the search is then stopped with the trace line checked below.
  for (int i = 0; i < 20; i++) h.extramodes.push_back(mode(1024, 768, dd::format8()));
  dd::sethardware(h);
  ASSERT_EQ(createwindisplay(nullptr), 1);
  std::string out = capturedisplaytrace([] { EXPECT_EQ(accesswindisplay(nullptr), 1); });
  EXPECT_EQ(out, "[DDRAW] DirectDraw lied too badly about the number of modes, must abort search.\n");
  const windisplay &d = displayrecord;
  EXPECT_EQ(d.modecount, 16);  // two counted, room for 16, the rest refused
  EXPECT_EQ(d.paletteversion, 0x300);
  EXPECT_EQ(d.palettesize, 256);
  EXPECT_EQ(d.clipper, nullptr);  // full screen has none
  const displaymode &a = d.modelist[0], &b = d.modelist[1];
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.refresh, 60);
  EXPECT_EQ(a.depth, 16);
  EXPECT_EQ(a.colourbits, 16);
  EXPECT_EQ(a.pages, 1);
  EXPECT_EQ(a.flags, ddcapsflags);
  EXPECT_EQ(b.refresh, 0);
  // A 555 format has 5 + 5 + 5 = 15 colour bits, against 16 for the 565 mode above.
  EXPECT_EQ(b.colourbits, 15);
  EXPECT_EQ(b.pages, 3);
  EXPECT_EQ(b.flags, ddcapsflags | 0x02);
  // The bank starts at -1 and the others at 0, values that differ from the expected ones, so the
  // checks prove that the call wrote them. The null third argument shows that an unwanted output
  // may be left out.
  int32_t total = 0, mask = 0, bank = -1;
  EXPECT_EQ(getwindisplaycaps(nullptr, &total, nullptr, &bank, &mask), 1);
  EXPECT_EQ(total, 8 << 20);
  EXPECT_EQ(bank, 0);
  // The mask gathers the kinds of mode in the list, here 8-bit, 555 and 565. ModeQueries lists no
  // 555 mode, and there 0x02 is missing.
  EXPECT_EQ(mask, 0x01 | 0x02 | 0x04);
}

TEST_F(WinDisplay, SettingAModeInFullScreen) {
  sethardwaremodes({mode(640, 480, dd::format565()), mode(800, 600, dd::format565()), mode(1024, 768, dd::format8())});
  ASSERT_NE(openmainwindow(640, 480, 1), 0);
  ASSERT_EQ(createwindisplay(nullptr), 1);
  ASSERT_EQ(accesswindisplay(nullptr), 1);
  // A reference, not a copy, so each check below reads what the latest setdisplaymode call left in
  // the record.
  windisplay &d = displayrecord;
  // The default mode is 640 x 480 x 16.
  EXPECT_EQ(setdisplaymode(nullptr, -1), 1);
  EXPECT_EQ(d.width.load(), 640);
  EXPECT_EQ(d.depth, 16);
  // The default mode is no entry of the list; -1 stands for it in the record as well as in the
  // argument.
  EXPECT_EQ(d.currentmode, -1);
  // The count or more is mode 0.
  EXPECT_EQ(setdisplaymode(nullptr, 7), 1);
  // Index 7 with three modes listed falls back to entry 0, the 640 x 480 one.
  EXPECT_EQ(d.currentmode, 0);
  EXPECT_EQ(d.height.load(), 480);
  EXPECT_EQ(setdisplaymode(nullptr, 2), 1);
  EXPECT_EQ(d.depth, 8);
  EXPECT_EQ(d.width.load(), 1024);
  // Another program owns the screen: retry later, nothing marked.
  dd::faultswitches().noexclusive = true;
  // The result has three values: 1 for a mode that was set, 0 for one that failed and -1 for one
  // to try again later. Only 0 may mark a listed mode, since a marked mode is passed over by later
  // choices.
  EXPECT_EQ(setdisplaymode(nullptr, 1), -1);
  EXPECT_EQ(d.modelist[1].flags & modefailed, 0u);
  // Must go off before the next part, which expects a real failure (0) and not another retry (-1).
  dd::faultswitches().noexclusive = false;
  // A listed mode that fails is marked; the default marks nothing.
  dd::faultswitches().setmode = true;
  EXPECT_EQ(setdisplaymode(nullptr, 1), 0);
  EXPECT_NE(d.modelist[1].flags & modefailed, 0u);
  EXPECT_EQ(setdisplaymode(nullptr, -1), 0);
  // Goes through the whole list: only entry 1 carries the mark, so the failed default at -1 did
  // not touch a neighbouring entry.
  for (int i = 0; i < d.modecount; i++) EXPECT_EQ(d.modelist[i].flags & modefailed, i == 1 ? modefailed : 0u);
}

TEST_F(WinDisplay, ALargerModeCentresTheRequestedOne) {
  sethardwaremodes({mode(800, 600, dd::format565())});
  ASSERT_NE(openmainwindow(640, 480, 1), 0);
  ASSERT_EQ(createwindisplay(nullptr), 1);
  ASSERT_EQ(accesswindisplay(nullptr), 1);
  EXPECT_EQ(setdisplaymode(nullptr, -1), 1);  // 640 x 480 comes back as 800 x 600
  EXPECT_EQ(displayrecord.width.load(), 640);
  EXPECT_EQ(displayrecord.height.load(), 480);
  // Half of the spare room on each side: (800 - 640) / 2 = 80 across and (600 - 480) / 2 = 60
  // down. Width and height stay as requested, so drawing code sees the size it asked for.
  EXPECT_EQ(displayrecord.x.load(), 80);
  EXPECT_EQ(displayrecord.y.load(), 60);
}

// ---- configuration -------------------------------------------------------------------

namespace {

// Opens the window and the display in a mode, ready for configwindisplay.
void openmode(int32_t flags, int32_t pages, int32_t mode) {
  // Flags and pages are stored before preinitgraphics and the calls after it, which work from
  // these globals and not from arguments.
  displayflags.store(flags);
  displaypages.store(pages);
  preinitgraphics();
  // Bit 0x01 of the flags asks for full screen and is passed on as the window's last argument.
  ASSERT_NE(openmainwindow(640, 480, flags & 1), 0);
  ASSERT_EQ(createwindisplay(nullptr), 1);
  ASSERT_EQ(accesswindisplay(nullptr), 1);
  ASSERT_EQ(setdisplaymode(nullptr, mode), 1);
}

}  // namespace

TEST_F(WinDisplay, ConfigurationChoosesTheBackPage) {
  struct row {
    int32_t flags;
    const char *trace;  // the configuration line, then the mode line's last four letters
    bool flips;
    bool backsurface;
    bool librarywindow;
  };
  // All rows are full screen (0x01). Adding 0x40 turns page flipping into double buffering, 0x04
  // on top of that moves the back surface to DRAM, and 0x08 does without a back surface and uses a
  // window in library memory.
  const row rows[] = {
      {0x01, "pageflip, VRAM", true, true, false},
      {0x41, "doublebuffer, VRAM", false, true, false},
      {0x45, "doublebuffer, DRAM", false, true, false},
      {0x49, "doublebuffer, LIBMEM", false, false, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.trace);
    openmode(r.flags, 2, -1);
    // Zeroed for each row, so that the count of 1 below means one call of the hook per
    // configuration.
    changes = 0;
    displaychangehook = countchanges;
    std::string out = capturedisplaytrace([] { EXPECT_EQ(configwindisplay(nullptr), 1); });
    windisplay &d = displayrecord;
    EXPECT_NE(out.find(std::string("[DDRAW] Requested config: ") + r.trace + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[DDRAW] New video mode: 640x480x16(16)"), std::string::npos) << out;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.flippages > 1, r.flips);
    EXPECT_EQ(d.back != nullptr, r.backsurface);
    ASSERT_NE(d.displaywin, nullptr);
    EXPECT_EQ(d.displaywin, &displaywindowrecord);
    EXPECT_EQ(displaywindowrecord.kind, videowindow);
    // The display window always lies over the primary, whatever kind of back page the row asks
    // for.
    EXPECT_EQ(displaywindowrecord.surface, d.primary);
    ASSERT_NE(d.backwin, nullptr);
    // Both kinds are reached through backwin, so drawing code need not know whether the back page
    // is a surface or library memory.
    EXPECT_EQ(d.backwin->kind, r.librarywindow ? memorywindow : videowindow);
    if (r.librarywindow) {
      EXPECT_NE(out.find("[DDRAW] attempting to use library window\n"), std::string::npos);
    }
    EXPECT_EQ(backwindowrecord.id, windowid);
    // The next row opens its window and display again from nothing, so this one has to be taken
    // down first.
    restoregraphics();
    resetdisplaymodule();
  }
}

TEST_F(WinDisplay, ConfigurationRefusesAHeldLockAndThreePages) {
  openmode(0x41, 2, -1);
  ASSERT_EQ(configwindisplay(nullptr), 1);
  // Written straight into the record to reach the check on its own; the refusal is an ordinary 0
  // with a status.
  displayrecord.videopages = 3;
  EXPECT_EQ(configwindisplay(nullptr), 0);
  EXPECT_STREQ(displaystatus.load(), "ONLY 1 OR 2 VIDEO PAGES SUPPORTED.");
  displayrecord.videopages = 2;
  // With a valid count the same display can be configured again, so the refusal did no lasting
  // damage.
  ASSERT_EQ(configwindisplay(nullptr), 1);
  // Selecting the back window takes the surface lock, as the next check confirms, and the lock
  // stays held until clearcurrentwindow.
  backwindow();
  ASSERT_EQ(issurfacelocked(), 1);
  // Unlike a wrong page count, a held lock is fatal: configuring replaces the surfaces, and the
  // current window would be left pointing into one that is gone.
  fatalerror e = expectfatal([] { configwindisplay(nullptr); });
  EXPECT_EQ(e.message, "initgraphics - CONFIG DISPLAY WHILE SURFACE LOCKED, PLEASE REPORT.\n");
  EXPECT_EQ(e.file, "win\\ddraw");
  // Lets the lock go, so that TearDown does not restore the graphics with a surface locked.
  clearcurrentwindow();
}

TEST_F(WinDisplay, AModeXPrimaryIsMadeAgainWithTwoPagesThatFlip) {
  dd::hardware h = dd::defaulthardware();
  h.modes = {mode(640, 480, dd::format565())};
  // Marks the mode itself, so that a primary made in it reports mode X.
  h.modes[0].modex = true;
  dd::sethardware(h);
  openmode(0x41, 2, -1);
  ASSERT_EQ(configwindisplay(nullptr), 1);
  EXPECT_EQ(displayrecord.modexdisplay, 1);
  EXPECT_EQ(displayrecord.videopages, 2);
  // Flags 0x41 normally give double buffering with nothing to flip, so these 2 pages come from the
  // handling of mode X and not from the request.
  EXPECT_EQ(displayrecord.flippages, 2);
  EXPECT_NE(displayrecord.back, nullptr);
  EXPECT_EQ(isdisplaymodex(), 1);
}

TEST_F(WinDisplay, PrimaryFallbacksDropTheMemoryKindThenTheFlipChain) {
  openmode(0x01, 2, -1);
  // The first three tries fail: the surface made is a single page.
  dd::faultswitches().surfacefails = 3;
  ASSERT_EQ(configwindisplay(nullptr), 1);
  EXPECT_EQ(displayrecord.flippages, 1);
  EXPECT_NE(displayrecord.back, nullptr);  // then a back surface of its own
  // Far more failures than there are fallbacks, so the whole chain runs out and the configuration
  // answers 0.
  dd::faultswitches().surfacefails = 100;
  EXPECT_EQ(configwindisplay(nullptr), 0);
  EXPECT_STREQ(displaystatus.load(), "FAILED TO CREATE PRIMARY SURFACE");
  dd::faultswitches().surfacefails = 0;
}

TEST_F(WinDisplay, AWindowedDisplayTakesTheClientArea) {
  dd::hardware h = dd::defaulthardware();
  // A display in a window cannot choose its own format; the 16 bits expected below are those of
  // this desktop.
  h.desktop = mode(1024, 768, dd::format565());
  dd::sethardware(h);
  openmode(0x00, 2, -1);
  windisplay &d = displayrecord;
  // A windowed display shares the screen with other windows and so needs a clipper; the mode list
  // test checks that full screen has none.
  EXPECT_NE(d.clipper, nullptr);
  EXPECT_EQ(d.width.load(), 640);
  EXPECT_GT(d.x.load(), -5000);  // placed
  ASSERT_EQ(configwindisplay(nullptr), 1);
  EXPECT_EQ(d.colourbits, 16);
  EXPECT_EQ(d.depth, 16);
  // The display window's pixels are the client area's in the desktop's surface.
  displaywindow();
  ASSERT_EQ(issurfacelocked(), 1);
  int32_t pitch = 0;
  void *bits = nullptr;
  // Asked while the lock is held, because a DirectDraw surface has a usable address only between
  // lock and unlock.
  getsurfaceinfo(d.primary, nullptr, nullptr, nullptr, &pitch, &bits);
  // The pitch is in bytes, hence the byte pointer, and a 16-bit pixel takes 2 bytes. With x 100, y
  // 50 and a pitch of 2048 the offset would be 50 * 2048 + 100 * 2 = 102600.
  EXPECT_EQ(currentwindow.base, static_cast<uint8_t *>(bits) + d.y.load() * pitch + d.x.load() * 2);
  EXPECT_EQ(currentwindow.width, 640);
  clearcurrentwindow();
}

// ---- the palette ----------------------------------------------------------------------

TEST_F(WinDisplay, ThePaletteReachesAnEightBitDisplayOutsideLocks) {
  // With only an 8-bit mode in the list the display must end up in 8 bits, the depth at which a
  // palette object is used.
  sethardwaremodes({mode(640, 480, dd::format8())});
  ASSERT_EQ(initgraphics(640, 480, 8), 1);
  windisplay &d = displayrecord;
  ASSERT_NE(d.paletteobject, nullptr);
  uint32_t argb[256];
  getwinpalette(nullptr, argb);
  // Entry 6 starts at byte 6 * 3 = 18 of the default table, whose A8, 54, 00 become red, green and
  // blue below a full top byte.
  EXPECT_EQ(argb[6], 0xFFA85400u);  // the default palette's brown
  backwindow();
  ASSERT_EQ(issurfacelocked(), 1);
  const uint8_t red[3] = {0xFF, 0, 0};
  // Works with the lock held because it unlocks, uploads and locks again, which is why the check
  // after it still finds a lock. Calling setwinpalette directly under the lock is fatal, as shown
  // next.
  setrgbpalette(40, 1, red);  // lets the lock go around the upload
  EXPECT_EQ(issurfacelocked(), 1);
  getwinpalette(nullptr, argb);
  EXPECT_EQ(argb[40], 0xFFFF0000u);
  fatalerror e = expectfatal([] { setwinpalette(nullptr); });
  EXPECT_EQ(e.message, "setwinpalette - SURFACE MAY NOT BE LOCKED DURING SETPALETTE.\n");
  clearcurrentwindow();
  // Deeper displays and displays without a palette object change nothing.
  d.depth = 16;
  // Changes the library's own table and marks entry 41 as the range to upload; first and last are
  // both included. An upload would then read back as 0xFF010203.
  d.paletteentries[41] = {1, 2, 3, 0};
  d.palettefirst = 41;
  d.palettelast = 41;
  // The depth of 16 makes this call leave the palette object alone, so the value read back is not
  // the one just stored.
  setwinpalette(nullptr);
  getwinpalette(nullptr, argb);
  EXPECT_NE(argb[41], 0xFF010203u);
  // Puts back the true depth before the display is taken down.
  d.depth = 8;
}

// ---- start-up and requests ----------------------------------------------------------------

TEST_F(WinDisplay, InitGraphicsDefaults) {
  struct row {
    int32_t w, h, depth;
    int32_t gotw, goth;
  };
  // A size of 0 gives 640 x 480 and a size of -1 gives 1024 x 768, while the depths 0, 15 and -1
  // all end as 16.
  const row rows[] = {{0, 0, 0, 640, 480}, {-1, -1, 15, 1024, 768}, {800, 600, -1, 800, 600}};
  for (const row &r : rows) {
    // The state goes from 0 to 7 on success and back to 0 on restore. Checking it at the top of
    // each row also proves that the row before was fully undone.
    EXPECT_EQ(graphicsstate.load(), 0);
    ASSERT_EQ(initgraphics(r.w, r.h, r.depth), 1);
    EXPECT_EQ(graphicsstate.load(), 7);
    EXPECT_EQ(displaywidth.load(), r.gotw);
    EXPECT_EQ(displayheight.load(), r.goth);
    EXPECT_EQ(displaydepth.load(), 16);
    EXPECT_EQ(displayready.load(), 1);
    // The hook is there only while graphics are up, so that a fatal error can get the display out
    // of the way; restoregraphics must take it out again.
    EXPECT_EQ(abortdisplayhook, graphicsexit);
    restoregraphics();
    EXPECT_EQ(graphicsstate.load(), 0);
    EXPECT_EQ(abortdisplayhook, nullptr);
    resetdisplaymodule();
  }
}

TEST_F(WinDisplay, ModeChoice) {
  struct row {
    const char *what;
    std::vector<dd::modedesc> modes;
    int32_t w, h, depth;
    int32_t gotw, goth, gotdepth;
  };
  // In the first row 640 is too narrow for 800, so 1024 is taken. In the second both modes are
  // 1024 wide and the first listed wins, though its 15 bits are not the 16 asked for. In the third
  // nothing is big enough and the smaller mode serves. In the last there is no 16-bit mode, so the
  // 8-bit one of the right size is used.
  const row rows[] = {
      {"the smallest width that fits",
       {mode(640, 480, dd::format565()), mode(1024, 768, dd::format565())}, 800, 600, 16, 1024, 768, 16},
      {"the first of equal widths",
       {mode(1024, 768, dd::format555()), mode(1024, 768, dd::format565())}, 800, 600, 16, 1024, 768, 15},
      {"smaller when nothing is as big",
       {mode(640, 480, dd::format565())}, 800, 600, 16, 640, 480, 16},
      {"8 bits at the size without 16-bit modes",
       {mode(320, 240, dd::format8()), mode(640, 480, dd::format8())}, 640, 480, 16, 640, 480, 8},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Has to come before initgraphics, which reads the list when it starts the display.
    sethardwaremodes(r.modes);
    ASSERT_EQ(initgraphics(r.w, r.h, r.depth), 1);
    EXPECT_EQ(displaywidth.load(), r.gotw);
    EXPECT_EQ(displayheight.load(), r.goth);
    EXPECT_EQ(displaydepth.load(), r.gotdepth);
    restoregraphics();
    resetdisplaymodule();
  }
}

TEST_F(WinDisplay, AFailedModeIsNeverChosenAgain) {
  sethardwaremodes({mode(1024, 768, dd::format565()), mode(1280, 1024, dd::format565())});
  // The first set fails: the next candidate is taken.
  oncecalls = 0;
  // The start-up is done step by step instead of through initgraphics, so that the failing handler
  // is in place before the first mode is chosen.
  ASSERT_NE(openmainwindow(640, 480, 1), 0);
  preinitgraphics();
  ASSERT_EQ(initddrawgraphics(0), 1);
  setwinmessagehandler(msg_setdisplaymode, failfirstset);
  // selectddrawmode takes no size; it reads the wanted one from the record.
  displayrecord.width.store(800);
  displayrecord.height.store(600);
  displayrecord.depth = 16;
  EXPECT_EQ(selectddrawmode(nullptr), 1);
  // For 800 x 600 the 1024 mode is the smallest that fits. It fails and is marked, the choice runs
  // again without it and takes the 1280 mode at index 1, which makes two requests.
  EXPECT_NE(displayrecord.modelist[0].flags & modefailed, 0u);
  EXPECT_EQ(displayrecord.currentmode, 1);
  EXPECT_EQ(oncecalls, 2);
}

TEST_F(WinDisplay, WithNoCandidateLeftTheDefaultModeIsAsked) {
  // The one listed mode fails when chosen; nothing smaller or 8-bit fits, so
  // the default 640 x 480 x 16 is asked for, and comes back centred in it.
  sethardwaremodes({mode(800, 600, dd::format565())});
  ASSERT_NE(openmainwindow(640, 480, 1), 0);
  preinitgraphics();
  ASSERT_EQ(initddrawgraphics(0), 1);
  oncecalls = 0;
  setwinmessagehandler(msg_setdisplaymode, failfirstset);
  displayrecord.width.store(800);
  displayrecord.height.store(600);
  displayrecord.depth = 16;
  // The only mode fails on the first request and is marked. The searches for a smaller and for an
  // 8-bit mode find nothing, and the default is the second request, which failfirstset lets
  // through.
  std::string out = capturedisplaytrace([] { EXPECT_EQ(selectddrawmode(nullptr), 1); });
  EXPECT_NE(out.find("[INIT] try smaller\n"), std::string::npos);
  EXPECT_NE(out.find("[INIT] try 8bit\n"), std::string::npos);
  EXPECT_NE(out.find("[INIT] attempting default resolution\n"), std::string::npos);
  // The default belongs to no list entry, so the record shows -1 even though the 800 x 600 mode is
  // what is on the screen.
  EXPECT_EQ(displayrecord.currentmode, -1);
  EXPECT_EQ(displayrecord.width.load(), 640);
  EXPECT_EQ(displayrecord.x.load(), 80);
}

TEST_F(WinDisplay, WhenEveryModeFailsTheEmulationIsTriedOnce) {
  // A list with nothing but 32 bits leaves no 16-bit or 8-bit candidate, and the default of 16
  // bits cannot be set either.
  sethardwaremodes({mode(640, 480, dd::format32())});
  std::string out = capturedisplaytrace([] { EXPECT_EQ(initgraphics(640, 480, 16), 0); });
  size_t first = out.find("[INIT] all video modes failed\n");
  ASSERT_NE(first, std::string::npos);
  // The second search starts one character past the first hit, so it needs another line of its
  // own: one for the hardware, one for the emulation.
  EXPECT_NE(out.find("[INIT] all video modes failed\n", first + 1), std::string::npos);
  // The retry turns on the software flag, and it stays on after the failure.
  EXPECT_NE(displayflags.load() & 0x80, 0);
  EXPECT_EQ(graphicsstate.load(), 0);
  EXPECT_EQ(displayready.load(), 0);
}

TEST_F(WinDisplay, TheDefaultPalette) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  const uint8_t *p = defaultpalette.data();
  EXPECT_EQ(p[18], 0xA8);
  EXPECT_EQ(p[19], 0x54);
  EXPECT_EQ(p[20], 0x00);
  // Entries 16 to 31 form a ramp falling from 0xFC to 0x20; the loop below checks that the first
  // byte of each is smaller than the one before.
  EXPECT_EQ(p[3 * 16], 0xFC);
  EXPECT_EQ(p[3 * 31], 0x20);
  for (int i = 17; i < 32; i++) EXPECT_LT(p[3 * i], p[3 * (i - 1)]) << i;
  // A rising ramp in steps of 8: entry 225 holds 8 and entry 254 holds 30 * 8 = 240, or 0xF0.
  // Entry 255 would be 0xF8 by that rule but is full 0xFF, so the loop stops before it.
  for (int i = 224; i < 255; i++) EXPECT_EQ(p[3 * i], (i - 224) * 8) << i;
  EXPECT_EQ(p[3 * 254], 0xF0);
  EXPECT_EQ(p[3 * 255], 0xFF);
  // The mask leaves out the top byte, as only the colour is compared.
  EXPECT_EQ(palette[6] & 0xFFFFFF, 0xA85400u);  // loaded at the first start
}

TEST_F(WinDisplay, ARequestIsSentAndAFailedPostIsFatal) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  setwinmessagehandler(msg_setdisplaymode, statusspy);
  // Null means that the request was carried out; on failure the status text comes back instead.
  EXPECT_EQ(sendddrawrequest(msg_setdisplaymode, -1), nullptr);
  // The status is set before the request goes out, so the handler already finds it.
  EXPECT_EQ(seenstatus, "SEND");
  EXPECT_EQ(grfop_pending.load(), 0);
  EXPECT_EQ(sendddrawrequest(msg_setdisplaymode, -2), nullptr);  // only removes the surfaces
  EXPECT_EQ(displayrecord.primary, nullptr);
  closemainwindow();
  // With the window closed there is nobody to take the request, and this is a fatal error, not a
  // returned status.
  fatalerror e = expectfatal([] { sendddrawrequest(msg_setdisplaymode, -1); });
  EXPECT_EQ(e.message, "initgraphics - FAILED TO SEND MESSAGE TO WINDOW THREAD.\n");
  EXPECT_EQ(e.file, "win\\initgrf");
}

TEST_F(WinDisplay, AnInactiveRequestIsSentAgainOnActivation) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  requestcalls = 0;
  setwinmessagehandler(msg_setdisplaymode, countrequests);
  plat::window *w = getmainhwnd();
  // A zero first parameter tells the window that the program has lost the foreground, so the next
  // mode request cannot be carried out.
  plat::sendmessage(w, plat::msg_activateapp, 0, 0);
  ASSERT_EQ(libactive(), 0);
  std::atomic<bool> stillpostponed{false};
  // sendddrawrequest does not return until the request is done, so the reactivation has to come
  // from another thread.
  std::thread helper([&stillpostponed] {
    while (grfop_pending.load() >= 0) sleepms(1);
    plat::advanceclock(100);  // still inactive: the caller keeps waiting
    sleepms(5);
    // A negative grfop_pending means postponed. One handler call so far shows that the passing of
    // time alone does not send the request again.
    stillpostponed.store(grfop_pending.load() < 0 && requestcalls.load() == 1);
    plat::sendmessage(getmainhwnd(), plat::msg_activateapp, 1, 0);
    // The waiting caller measures its time by the manual clock, so the clock has to be pushed on
    // until the second request arrives.
    while (requestcalls.load() < 2) {
      plat::advanceclock(100);
      sleepms(1);
    }
  });
  EXPECT_EQ(sendddrawrequest(msg_setdisplaymode, -1), nullptr);
  helper.join();
  EXPECT_TRUE(stillpostponed.load());
  EXPECT_EQ(requestcalls.load(), 2);
  // The repeated request did the full work: the surfaces are there again.
  EXPECT_NE(displayrecord.primary, nullptr);
}

TEST_F(WinDisplay, APostponedRequestFailsOnceTheWindowThreadHasEnded) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  plat::sendmessage(getmainhwnd(), plat::msg_activateapp, 0, 0);
  // Waits for the request to be postponed and then ends the window thread, so that no activation
  // can ever come. The caller must notice this and return the status instead of waiting for good.
  std::thread helper([] {
    while (grfop_pending.load() >= 0) sleepms(1);
    sendwinmessage(msg_stopthread, 0, 0, 0);
  });
  EXPECT_STREQ(sendddrawrequest(msg_setdisplaymode, -1), "SEND");
  helper.join();
  closemainwindow();  // the window class's registration ends with it
}

// ---- page flip ------------------------------------------------------------------------------

namespace {

// Fills the back page with one pixel value through the software drawing.
void drawback(uint32_t colour) {
  // backwindow selects and locks the page, and clearcurrentwindow lets it go, so the flip that
  // follows starts with nothing locked.
  backwindow();
  fillwindow(colour);
  clearcurrentwindow();
}

}  // namespace

TEST_F(WinDisplay, PageFlipShowsTheBackPageEachWay) {
  const int32_t flagsets[] = {0x01, 0x41, 0x49};  // flip, blit of the back surface, the library window
  for (int32_t flags : flagsets) {
    SCOPED_TRACE(flags);
    displayflags.store(flags);
    ASSERT_EQ(initgraphics(640, 480, 16), 1);
    EXPECT_EQ(displayrecord.flippages > 1, flags == 0x01);
    drawback(0x1234);
    // Start-up may already have shown frames, so only the growth of the count is compared.
    uint64_t before = dd::presentcount();
    pageflip();
    EXPECT_GT(dd::presentcount(), before);
    dd::frame f = dd::lastframe();
    ASSERT_EQ(f.width, 640);
    EXPECT_EQ(framepixel(f, 0, 0), 0x1234);
    // The last pixel of a 640 x 480 page; with the one at 0, 0 it shows that the frame was filled
    // from corner to corner.
    EXPECT_EQ(framepixel(f, 639, 479), 0x1234);
    EXPECT_TRUE(f.fullscreen);
    EXPECT_EQ(issurfacelocked(), 0);
    restoregraphics();
    resetdisplaymodule();
  }
}

TEST_F(WinDisplay, PageFlipOfALostPrimaryShowsNothing) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  // After this the primary has no memory to show, and pageflip has to return without presenting
  // anything.
  dd::loseall(getddrawobject(nullptr));
  uint64_t before = dd::presentcount();
  pageflip();
  EXPECT_EQ(dd::presentcount(), before);
}

TEST_F(WinDisplay, GraphicsExitOnTheMainThreadRestoresTheDesktop) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  // On the main thread the window is closed at once, and null says that there is no lock for the
  // caller to leave.
  EXPECT_EQ(graphicsexit(), nullptr);
  EXPECT_EQ(getmainhwnd(), nullptr);
  EXPECT_EQ(graphicsstate.load(), 0);
}

TEST_F(WinDisplay, GraphicsExitOffTheMainThreadHoldsTheDisplayLock) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  std::atomic<critsect *> held{nullptr};
  std::atomic<bool> minimised{false};
  // Off the main thread graphicsexit only minimises the window and returns the display lock
  // already entered, so no other thread can use the display until the caller leaves it. The lock
  // is left on the thread that took it.
  std::thread off([&] {
    critsect *lock = graphicsexit();
    held.store(lock);
    minimised.store(plat::isminimised(getmainhwnd()));
    // The abort leaves the lock after its box.
    if (lock != nullptr) leavecritsect(lock);
  });
  off.join();
  // Checked after the join, so the helper has finished writing both values.
  EXPECT_EQ(held.load(), getdisplaylock());
  EXPECT_TRUE(minimised.load());
  EXPECT_NE(getmainhwnd(), nullptr);  // the display itself stays
}

TEST_F(WinDisplay, ModeQueries) {
  sethardwaremodes({mode(640, 480, dd::format565()), mode(800, 600, dd::format8())});
  EXPECT_EQ(getdisplaymodecount(), 2);  // starts the display on first need
  displaymodeinfo info{};
  ASSERT_EQ(getdisplaymodeinfo(1, &info), 1);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.colourbits, 8);
  EXPECT_EQ(info.type, bpptotype(8));
  // Bit 6 is 0x40, the blit bit of the capability word, and appears in the mode's flags only if
  // the hardware has it.
  EXPECT_EQ(info.flags & (1u << 6), (ddcapsflags & 0x40) != 0 ? 1u << 6 : 0u);
  // Indexes run from 0, so with two modes 2 is the first one out of range.
  EXPECT_EQ(getdisplaymodeinfo(2, &info), 0);
  int32_t mask = 0, bank = -1;
  EXPECT_EQ(getdisplaycaps(&mask, &bank), 8 << 20);
  EXPECT_EQ(mask, 0x01 | 0x04);
  EXPECT_EQ(bank, 0);
}

// ---- the 3D layer's hooks -------------------------------------------------------------------

namespace {
// At namespace scope, so that the hook lambdas below can record their calls without capturing
// anything.
std::vector<const window *> selected;
int32_t hookopens = 0, hookflips = 0, hookrestores = 0;
}  // namespace

TEST_F(WinDisplay, TheThreeDLayersHooksTakeTheWorkOver) {
  ASSERT_EQ(initgraphics(640, 480, 16), 1);
  selected.clear();
  hookopens = hookflips = hookrestores = 0;
  // The 5 has no meaning of its own; it shows that setcurrentwindow hands back the hook's result
  // unchanged.
  grfhooks.selectwindow = [](const window *w) -> int32_t {
    selected.push_back(w);
    return 5;
  };
  grfhooks.opengraphics = [](int32_t w, int32_t h, int32_t d) -> int32_t {
    hookopens++;
    // The sum proves that all three arguments arrive: initgraphics(1, 2, 3) must answer 6.
    return w + h + d;
  };
  grfhooks.pageflip = [] { hookflips++; };
  grfhooks.restore = [] { hookrestores++; };
  // The selection goes to the hook, which takes the hardware lock itself.
  EXPECT_EQ(setcurrentwindow(&backwindowrecord), 5);
  EXPECT_EQ(issurfacelocked(), 0);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], &backwindowrecord);
  // A relock of a window over a surface lets the hook go and take it again.
  currentwindow = backwindowrecord;
  selected.clear();
  EXPECT_EQ(relockwindow(), 1);
  ASSERT_EQ(selected.size(), 2u);
  // Null tells the hook to let go of the window; the second call gives it the window back.
  EXPECT_EQ(selected[0], nullptr);
  EXPECT_NE(selected[1], nullptr);
  EXPECT_EQ(initgraphics(1, 2, 3), 6);
  pageflip();
  restoregraphics();
  EXPECT_EQ(hookopens, 1);
  EXPECT_EQ(hookflips, 1);
  EXPECT_EQ(hookrestores, 1);
  EXPECT_NE(getmainhwnd(), nullptr);  // the hook restored, not the library
  // The hooks must be gone before TearDown, whose restoregraphics would otherwise end in the hook
  // again and leave the window and surfaces standing.
  grfhooks = grfhookset{};
  // Drops the copy of the back window, which refers to a surface that is about to be removed.
  currentwindow = window{};
}
