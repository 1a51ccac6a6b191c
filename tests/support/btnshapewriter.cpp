/*
 * Builds shape files whose pictures carry their own identity: a name list is made from letter
 * groups, and each name becomes a shape whose first pixel is its place in that list. Both the
 * button and the cursor files go through buildmarkedshapes, so the order of the groups fixes the
 * marks that tests read back.
 */
#include "btnshapewriter.h"

#include <algorithm>
#include <cstdio>

#include "fshwriter.h"

namespace {

// Appends letters plus a two-digit number, so "BL", 0, 5 adds BL00 to BL04. Two letters and two
// digits fit the 8-byte buffer with its terminator.
void addgroup(std::vector<std::string> &names, const char *letters, int first, int count) {
  char name[8];
  for (int i = 0; i < count; i++) {
    snprintf(name, sizeof name, "%s%02d", letters, first + i);
    names.emplace_back(name);
  }
}

}  // namespace

std::vector<uint8_t> buildmarkedshapes(const std::vector<std::string> &names, const std::vector<std::string> &omit,
                                       uint16_t width, uint16_t height) {
  fshfile f;
  for (size_t i = 0; i < names.size(); i++) {
    // Skipping a name still uses up its index, so the shapes after it keep their marks.
    if (std::find(omit.begin(), omit.end(), names[i]) != omit.end()) continue;
    fshshape s;
    s.tag = names[i];
    s.type = 0x78;  // 16 bits a pixel
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<size_t>(fshrowbytes(s.type, width)) * height, 0);
    const uint16_t mark = static_cast<uint16_t>(i + 1);
    // The mark goes in low byte first and needs one whole pixel, so width and height must be at
    // least 1.
    s.pixels[0] = static_cast<uint8_t>(mark);
    s.pixels[1] = static_cast<uint8_t>(mark >> 8);
    f.shapes.push_back(s);
  }
  return buildfsh(f);
}

std::vector<std::string> btnshapenames() {
  std::vector<std::string> n;
  struct group {
    const char *letters;
    int first, count;
  };
  // Inserting or resizing a group shifts the marks of all that follow. FW00 comes after 5 + 7 + 7
  // + 11 = 30 names, so its mark is 31.
  static const group groups[] = {
      {"BL", 0, 5},  {"BU", 0, 7},  {"BS", 0, 7},  {"BK", 0, 11}, {"FW", 0, 11}, {"SW", 0, 15}, {"IF", 0, 6},
      {"RP", 0, 18}, {"QU", 0, 12}, {"PH", 0, 7},  {"LD", 0, 2},  {"SC", 0, 4},  {"SE", 0, 2},  {"PW", 0, 1},
      {"PU", 0, 3},  {"SA", 0, 8},  {"SB", 0, 2},  {"SK", 0, 4},  {"VB", 0, 1},  {"VC", 0, 2},  {"TX", 0, 10},
      {"DR", 0, 20}, {"CK", 0, 4},  {"XB", 0, 4},  {"NO", 0, 4},  {"AN", 0, 4},  {"AH", 0, 4},
  };
  for (const group &g : groups) addgroup(n, g.letters, g.first, g.count);
  // Follows the 178 numbered names, so its mark is 179.
  n.emplace_back("ATAT");
  return n;
}

std::vector<std::string> cursorshapenames() {
  std::vector<std::string> n;
  addgroup(n, "CU", 0, 7);
  addgroup(n, "TG", 0, 7);
  addgroup(n, "LB", 0, 5);
  addgroup(n, "GR", 0, 1);
  // DR00 is also a button shape name; here its mark is 21, in the button list 139.
  addgroup(n, "DR", 0, 1);
  return n;
}

std::vector<uint8_t> buildbtnshapes(const std::vector<std::string> &omit) {
  return buildmarkedshapes(btnshapenames(), omit, 4, 2);
}

std::vector<uint8_t> buildbtnshapes(uint16_t width, uint16_t height) {
  return buildmarkedshapes(btnshapenames(), {}, width, height);
}

std::vector<uint8_t> buildcursorshapes(const std::vector<std::string> &omit, uint16_t width, uint16_t height) {
  return buildmarkedshapes(cursorshapenames(), omit, width, height);
}
