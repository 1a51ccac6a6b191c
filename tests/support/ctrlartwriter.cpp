#include "ctrlartwriter.h"

#include <algorithm>
#include <cstdio>

#include "fshwriter.h"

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
  for (const char *s : {"BLCK", "RGHT", "LEFT", "STRC", "bx00", "KN00", "SK07", "KH00", "JN00", "SJ07", "JH00",
                        "HCEL", "HBAR", "RCEL", "RBAR"})
    n.emplace_back(s);
  return n;
}

std::vector<uint8_t> buildctrlshapes(const std::vector<std::string> &omit, uint16_t width, uint16_t height) {
  const std::vector<std::string> names = ctrlshapenames();
  fshfile f;
  for (size_t i = 0; i < names.size(); i++) {
    if (std::find(omit.begin(), omit.end(), names[i]) != omit.end()) continue;
    fshshape s;
    s.tag = names[i];
    s.type = 0x78;  // 16 bits a pixel
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<size_t>(fshrowbytes(s.type, width)) * height, 0x21);
    const uint16_t mark = static_cast<uint16_t>(i + 1);
    s.pixels[0] = static_cast<uint8_t>(mark);
    s.pixels[1] = static_cast<uint8_t>(mark >> 8);
    f.shapes.push_back(s);
  }
  return buildfsh(f);
}
