// The display record, and the 2D graphics library's text services as the
// debug devices and the memory viewer call them, until text is built.
#include <cstring>

#include "graphics.h"
#include "pending.h"
#include "startup.h"

windisplay displayrecord{};

// ---- drawing, shapes and text for the debug devices and the memory viewer ----







void textcolour(uint32_t, uint32_t) { PENDING("the 2D graphics library's text colours"); }

void fortextopaquexy(int32_t, int32_t, const char *) { PENDING("the 2D graphics library's text drawing"); }

void setfont(const void *) { PENDING("the 2D graphics library's fonts"); }

const void *getsystemfont() {
  PENDING("the 2D graphics library's built-in font");
  return nullptr;
}

void savetextstate(void *buffer) {
  PENDING("the 2D graphics library's text state");
  if (buffer != nullptr) memset(buffer, 0, textstatesize);
}

void restoretextstate(const void *) { PENDING("the 2D graphics library's text state"); }

charreaderproc currentcharreader() {
  PENDING("the 2D graphics library's character reader");
  return nullptr;
}

int32_t getcharjis(const uint8_t **) {
  PENDING("the 2D graphics library's JIS character reader");
  return 0;
}

void removetextdraw() { PENDING("the 2D graphics library's text drawing"); }
