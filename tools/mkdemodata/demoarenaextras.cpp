// The demo arena's blimp and ice resurfacer pictures: the blimp a pale
// envelope with a sponsor's name, the resurfacer white with a blue band and
// dark tracks.
#include "demoarenaart.h"

#include <cstdio>

// Draws the blimp and the resurfacer on canvases and packs each as a picture file, with palettes
// listing the colours used. The blimp's sponsor follows from the arena's number, wrapping round at
// the end of the list.
std::vector<uint8_t> demoblimpshapes(int32_t arena) {
  const int32_t k = arena % int32_t(demosponsors().size());
  const std::string &name = demosponsors()[size_t(k)];
  canvas c(128, 32, 0xFFE8E8EC);
  c.roundrect(0, 24, 128, 4, 0, 0xFF1838A0);
  c.roundrect(0, 4, 128, 2, 0, 0xFF1838A0);
  int32_t size = 16;
  while (size > 8 && c.textwidth(demoface::bold, size, name) > 120) size--;
  c.text(demoface::bold, size, 64.0, 14 + size * 7 / 20, name, 0xFFC01818, true);
  std::vector<uint32_t> pal;
  // The blends cover the letters' soft edges, and the bands' blue is added after them.
  for (int32_t i = 0; i <= 4; i++) pal.push_back(mixargb(0xFFE8E8EC, 0xFFC01818, double(i) / 4.0) & 0xFFFFFF);
  pal.push_back(0x1838A0);
  fshfile f;
  f.shapes.push_back(arenacanvasshape(c, "BLMP", 0, 0, pal));
  return buildfsh(f);
}

std::vector<uint8_t> demoresurfacershapes(int32_t variant) {
  // Only the thin stripe, entry 4, tells the models apart: red for variant 0, green otherwise.
  const std::vector<uint32_t> pal = {0xF0F0F0, 0x1848A8, 0x202020, 0x606060, variant == 0 ? 0xC01818u : 0x18A048u};
  canvas body(64, 32, 0xFFF0F0F0);
  body.roundrect(0, 12, 64, 8, 0, 0xFF1848A8);
  body.roundrect(0, 22, 64, 2, 0, 0xFF000000u | pal[4]);
  body.roundrect(6, 3, 14, 7, 1, 0xFF606060);
  fshfile f;
  f.shapes.push_back(arenacanvasshape(body, "ZAMB", 0, 0, pal));
  // Each picture shifts the dark bars: t = 0 darkens rows 0, 3 and 6, t = 1 rows 2 and 5.
  for (int32_t t = 0; t < 4; t++) {
    canvas track(8, 8, 0xFF606060);
    for (int32_t y = 0; y < 8; y++)
      if ((y + t) % 3 == 0) track.roundrect(0, y, 8, 1, 0, 0xFF202020);
    char tag[16];
    std::snprintf(tag, sizeof tag, "TR%02d", t);
    f.shapes.push_back(arenacanvasshape(track, tag, 64 + 8 * t, 0, pal));
  }
  return buildfsh(f);
}
