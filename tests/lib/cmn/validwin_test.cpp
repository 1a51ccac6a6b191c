// The window check: each field's range and the report's form; the guard of
// calls made while a surface is locked.
#include "validwin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "abortcatch.h"
#include "createw.h"

namespace {

// The w{} clears minx and miny, and 0 is the lowest value allowed for both, so the window passes
// as it stands. A test can then spoil one field and know that the report is about that field.
window validwindow() {
  window w{};
  w.id = windowid;
  w.width = 640;
  w.height = 480;
  w.maxx = 640;
  w.maxy = 480;
  w.bpp = 16;
  w.type = 0x78;
  return w;
}

// The report ends with the window's address in bare hex, so the expected text must be built from
// the very object that was checked, not from a copy.
std::string at(const window *w) {
  char text[32];
  snprintf(text, sizeof text, " @ %lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(w)));
  return text;
}

}  // namespace

TEST(WindowCheck, EachFieldAndItsReport) {
  window ok = validwindow();
  EXPECT_EQ(checkwindow(&ok), 1);
  ok.width = 16384;
  ok.height = 16384;  // the check allows more rows than creation does
  // Equal minimum and maximum pass, so the check asks for no gap between them.
  ok.minx = ok.maxx = ok.miny = ok.maxy = 16384;
  ok.bpp = 32;
  ok.type = 0x7F;
  EXPECT_EQ(checkwindow(&ok), 1);

  struct bad {
    std::function<void(window &)> spoil;
    // The last part is width x height x bpp after the spoiling: 0x480x16 is a width of 0, not a
    // hex number.
    std::string message;  // before the address
  };
  const std::string head = "checkwindow - BAD WINDOW FIELD ";
  const bad table[] = {
      {[](window &w) { w.id = removedwindowid; }, head + "'id'.\nVALUE IS 57494e6b.  SHOULD BE 57494e44.  640x480x16"},
      {[](window &w) { w.width = 0; }, head + "'width'.\nVALUE IS 0.  SHOULD BE 1..16384.  0x480x16"},
      {[](window &w) { w.height = 16385; }, head + "'height'.\nVALUE IS 16385.  SHOULD BE 1..16384.  640x16385x16"},
      {[](window &w) { w.bpp = 0; }, head + "'bpp'.\nVALUE IS 0.  SHOULD BE 1..32.  640x480x0"},
      {[](window &w) { w.type = 0x80; }, head + "'type'.\nVALUE IS 80.  SHOULD BE 0..7f.  640x480x16"},
      {[](window &w) { w.minx = -1; }, head + "'minx'.\nVALUE IS -1.  SHOULD BE 0..16384.  640x480x16"},
      {[](window &w) { w.maxx = 16385; }, head + "'maxx'.\nVALUE IS 16385.  SHOULD BE 0..16384.  640x480x16"},
      {[](window &w) { w.miny = -3; }, head + "'miny'.\nVALUE IS -3.  SHOULD BE 0..16384.  640x480x16"},
      {[](window &w) { w.maxy = -1; }, head + "'maxy'.\nVALUE IS -1.  SHOULD BE 0..16384.  640x480x16"},
  };
  for (const bad &b : table) {
    window w = validwindow();
    b.spoil(w);
    // The same bad window is checked twice, first for the return value 0 and then for the report
    // caught as a fatalerror.
    EXPECT_EQ(quietly([&] { return checkwindow(&w); }), 0) << b.message;
    fatalerror e = expectfatal([&] { checkwindow(&w); });
    EXPECT_EQ(e.message, b.message + at(&w));
    EXPECT_EQ(e.file, "cmn\\validwin");
    EXPECT_EQ(e.function, "checkwindowfield");
  }
}

TEST(WindowCheck, FieldReportForms) {
  window w = validwindow();
  struct form {
    int32_t value, low, high, hex;
    std::string message;
  };
  // Equal bounds print as one value and different bounds as a range. A nonzero hex flag turns the
  // value and the bounds to hex, so 10 against 26 reads a and 1a.
  const form table[] = {
      {3, 5, 5, 0, "VALUE IS 3.  SHOULD BE 5."},
      {10, 26, 26, 1, "VALUE IS a.  SHOULD BE 1a."},
      {9, 1, 8, 0, "VALUE IS 9.  SHOULD BE 1..8."},
      {255, 16, 31, 1, "VALUE IS ff.  SHOULD BE 10..1f."},
  };
  for (const form &f : table) {
    // Both bounds belong to the range.
    EXPECT_EQ(checkwindowfield(&w, f.low, "f", f.low, f.high, f.hex), 1);
    EXPECT_EQ(checkwindowfield(&w, f.high, "f", f.low, f.high, f.hex), 1);
    fatalerror e = expectfatal([&] { checkwindowfield(&w, f.value, "f", f.low, f.high, f.hex); });
    EXPECT_EQ(e.message, "checkwindow - BAD WINDOW FIELD 'f'.\n" + f.message + "  640x480x16" + at(&w));
  }
}

TEST(WindowCheck, NoLockedSurfaceLetsCallsGoOn) {
  // The test locks nothing itself, so it relies on no lock being left by an earlier test in the
  // same process.
  EXPECT_EQ(checksurfaceunlocked("openhandle"), 1);
}
