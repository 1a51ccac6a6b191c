// The SDL back end once, on SDL's dummy video driver: the owner thread starts,
// a window is made and placed, its messages reach its thread, the library's
// main window opens and closes on it, the joystick slots answer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics.h"
#include "plat/joystick.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "startup.h"
#include "winscript.h"

namespace {
intptr_t plainproc(plat::window *w, uint32_t id, uintptr_t wp, intptr_t lp) {
  return plat::defaultwindowproc(w, id, wp, lp);
}
}  // namespace

TEST(SdlBackEnd, DummyVideoWindowsMessagesAndTheMainWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::setbackend(plat::backendkind::sdl);

  plat::windowclass c{"sdlsmoke", plainproc, 0, 0, plat::cursor_arrow, plat::brush_black, nullptr};
  ASSERT_TRUE(plat::registerclass(c));
  plat::window *w = plat::createwindow("sdlsmoke", "smoke", plat::ws_caption | plat::ws_border, 0, 0, 0, 322, 222);
  ASSERT_NE(w, nullptr) << "SDL could not make a window on the dummy driver";
  int sw = 0, sh = 0;
  plat::screensize(&sw, &sh);
  EXPECT_GT(sw, 0);
  EXPECT_GT(sh, 0);
  EXPECT_TRUE(plat::setwindowpos(w, 40, 30, 322, 222));
  plat::rect r;
  ASSERT_TRUE(plat::getclientrect(w, &r));
  EXPECT_EQ(r.left, 41);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_TRUE(plat::postmessage(w, 0x401, 5, 6));
  plat::message m;
  bool got = false;
  while (plat::peekmessage(&m))
    if (m.id == 0x401) got = m.wordvalue == 5;
  EXPECT_TRUE(got);
  // Cursor, lock keys, the screen saver and a keyboard grab go to SDL without harm.
  plat::showcursor(false);
  plat::showcursor(true);
  plat::setcursorpos(50, 50);
  plat::setscreensaver(false, false);
  plat::setscreensaver(true, false);
  plat::locktoggled(plat::vk_numlock);
  EXPECT_TRUE(plat::setforeground(w));
  EXPECT_TRUE(plat::minimisewindow(w));
  EXPECT_TRUE(plat::restorewindow(w));
  EXPECT_TRUE(plat::destroywindow(w));

  // The library's window thread on the same back end.
  plat::window *main = openwindow(320, 200);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(plat::sendmessage(main, plat::msg_powerbroadcast, 0, 0), powerdenied);
  closemainwindow();
  EXPECT_EQ(getmainhwnd(), nullptr);

  // Sixteen slots whether or not a device is there.
  EXPECT_EQ(plat::joystickslots(), 16);
}
