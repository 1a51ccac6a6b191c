// The front end's entry points that the game's main calls.  Until the front
// end is built, its place shows the display: the palette as a 16 x 16 card of
// swatches, until a key or the close box when a person watches the screen.
#include "frontend/frontend.h"

#include "createw.h"
#include "display.h"
#include "graphics.h"
#include "keyboard.h"
#include "palette.h"
#include "pending.h"
#include "systask.h"
#include "threads.h"

int32_t frontendexitcode = 0;
uint8_t attractuserstop = 0;

namespace {

constexpr int32_t swatchwidth = 40, swatchheight = 30;

void drawpalettecard() {
  backwindow();
  fullclip();
  for (int32_t i = 0; i < 256; i++)
    fillrect((i % 16) * swatchwidth, (i / 16) * swatchheight, swatchwidth, swatchheight, getcolour(palette[i]));
  clearcurrentwindow();
  pageflip();
}

}  // namespace

int32_t frontend(int32_t) {
  PENDING("the front end");
  if (displayready.load() == 0) return 0;
  drawpalettecard();
  while (displayshown() != 0 && pollkey() == 0) {
    systemtask(0);  // the close box ends the program from here
    sleepms(16);
    drawpalettecard();
  }
  return 0;  // quit
}

void titlesequence() { PENDING("the title screens"); }

bool cursorshapesize(int32_t *, int32_t *) {
  PENDING("the front end's cursor");
  return false;
}
