// The 2D graphics library's display services as the window thread, the
// keyboard and the mouse call them, until that library is built.
#include <cstring>

#include "graphics.h"
#include "pending.h"
#include "startup.h"

windisplay displayrecord{};

std::atomic<int32_t> displaywidth{0};
std::atomic<int32_t> displayheight{0};
std::atomic<int32_t> displaydepth{0};
std::atomic<int32_t> displayflags{0};
std::atomic<int32_t> graphicsstate{0};

int32_t candisplay() {
  PENDING("the 2D graphics library's display state");
  return getmainhwnd() != nullptr && libactive() ? 1 : 0;
}

void disposewindisplay(windisplay *display) {
  PENDING("the 2D graphics library's display release");
  if (display != nullptr) display->ddobject.store(nullptr);
}

void setwinpalette(windisplay *display) {
  PENDING("the 2D graphics library's palette upload");
  if (display != nullptr) {
    display->palettefirst = 256;
    display->palettelast = -1;
  }
}

// ---- display start-up and the row tables ----------------------------------------

std::atomic<int32_t> displayready{0};

int32_t initgraphics(int32_t width, int32_t height, int32_t bitsperpixel) {
  PENDING("the 2D graphics library's display set-up");
  // Until the display exists, the main window stands for it: it opens in a
  // window of the requested size, so that the program's main road runs.
  if (width <= 0 || height <= 0 || bitsperpixel <= 0) width = 640, height = 480, bitsperpixel = 16;
  displaywidth.store(width);
  displayheight.store(height);
  displaydepth.store(bitsperpixel);
  displayready.store(openmainwindow(width, height, 0) != 0 ? 1 : 0);
  if (displayready.load() != 0) addexitroutine(restoregraphics);
  return displayready.load();
}

void restoregraphics() {
  PENDING("the 2D graphics library's desktop display");
  if (displayready.exchange(0) != 0 && getmainhwnd() != nullptr) closemainwindow();
}

int32_t detectdirectdraw() {
  PENDING("the 2D graphics library's display detection");
  return 1;
}

int32_t detectdirectsound() {
  PENDING("the 2D graphics library's sound detection");
  return 1;
}

window *getscreenwindow(int32_t) {
  PENDING("the 2D graphics library's screen windows");
  return nullptr;
}

