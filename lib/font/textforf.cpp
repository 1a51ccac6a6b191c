// Formatted text at a position (single-byte fonts only).
#include <cstdarg>
#include <cstdio>

#include "errors.h"
#include "text.h"

void forftextxy(int32_t x, int32_t y, const char *format, ...) {
  if (text.reader == getcharjis) {
    seterrorcontext("font\\textforf", "forftextxy", __LINE__);
    abortmessage("text function - THIS FUNCTION DOES NOT SUPPORT JIS STRINGS.\n");
    return;
  }
  char line[256];
  va_list args;
  va_start(args, format);
  // The result is cut to 255 bytes and its terminator. The reader test above has already turned
  // away JIS strings, whose two-byte characters such a cut could split.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fortextxy(line, x, y);
}
