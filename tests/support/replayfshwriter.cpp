#include "replayfshwriter.h"

#include "btnshapewriter.h"

std::vector<std::string> replayshapenames() {
  // The stems of the 14 buttons; the last three of the zoom, orbit and
  // height buttons' four pictures carry a fourth.
  static const char *const stems[14] = {"RW1", "REW", "PBK", "PFW", "SLO", "PLA", "FFW",
                                        "FF1", "CAM", "TAR", "ZUM", "ORB", "ALT", "XXX"};
  std::vector<std::string> n;
  for (int b = 0; b < 14; b++) {
    const int count = b >= 10 && b <= 12 ? 4 : 3;
    for (int i = 1; i <= count; i++) n.push_back(std::string(stems[b]) + char('0' + i));
  }
  n.emplace_back("GRAD");
  return n;
}

std::vector<uint8_t> buildreplayshapes(const std::vector<std::string> &omit, uint16_t width, uint16_t height) {
  return buildmarkedshapes(replayshapenames(), omit, width, height);
}
