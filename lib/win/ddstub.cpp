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

int32_t candisplay() {
  PENDING("the 2D graphics library's display state");
  return getmainhwnd() != nullptr && libactive() ? 1 : 0;
}

void disposewindisplay(windisplay *display) {
  PENDING("the 2D graphics library's display release");
  if (display != nullptr) display->ddobject.store(nullptr);
}

void clearcurrentwindow() { PENDING("the 2D graphics library's current window"); }

void savewindows(void *buffer) {
  PENDING("the 2D graphics library's window records");
  if (buffer != nullptr) memset(buffer, 0, windowsavesize);
}

void restorewindows(const void *) { PENDING("the 2D graphics library's window records"); }

int32_t checksurfaceunlocked(const char *) {
  PENDING("the 2D graphics library's surface guard");
  return 1;
}

void setrgbpalette(int32_t, int32_t, const uint8_t *) { PENDING("the 2D graphics library's palette"); }
