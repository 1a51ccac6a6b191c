/*
 * Lists the shape names in a fixed order and passes them, with the names to omit and the picture
 * size, to the marked-shape writer. The order gives each picture its mark, so a name put in the
 * middle changes the mark of those after it.
 */
#include "ctrlartwriter.h"

#include <cstdio>

#include "btnshapewriter.h"

std::vector<std::string> ctrlshapenames() {
  std::vector<std::string> n;
  char name[8];
  for (int i = 0; i < 6; i++) {
    snprintf(name, sizeof name, "SJ%02d", i);
    n.emplace_back(name);
  }
  for (int i = 0; i < 6; i++) {
    snprintf(name, sizeof name, "SK%02d", i);
    n.emplace_back(name);
  }
  for (int i = 1; i <= 5; i++) {
    snprintf(name, sizeof name, "TRH%d", i);
    n.emplace_back(name);
  }
  for (int i = 1; i <= 5; i++) {
    snprintf(name, sizeof name, "TRA%d", i);
    n.emplace_back(name);
  }
  // "BLCK" follows 6 + 6 + 5 + 5 names, so its index is 22 and its first pixel 23.
  for (const char *s : {"BLCK", "RGHT", "LEFT", "STRC", "bx00", "KN00", "SK07", "KH00", "JN00", "SJ07", "JH00",
                        "HCEL", "HBAR", "RCEL", "RBAR"})
    n.emplace_back(s);
  return n;
}

std::vector<uint8_t> buildctrlshapes(const std::vector<std::string> &omit, uint16_t width, uint16_t height) {
  return buildmarkedshapes(ctrlshapenames(), omit, width, height);
}
