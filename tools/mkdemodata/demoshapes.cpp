// The demo's button, control and pointer shapes: every name the front end
// looks up, each drawn at the size its place on the screen gives it.
#include <cmath>
#include <cstdio>

#include "demoart.h"

namespace {

std::string named(const char *letters, int32_t n) {
  char name[8];
  snprintf(name, sizeof name, "%s%02d", letters, n % 100);
  return name;
}

constexpr uint32_t white = 0xFFFFFFFFu, gold = 0xFFFFC640u;

// A bevelled panel: a dark rim, a gradient face lit from the top and a thin
// highlight along its top edge; glow (0-1) lights the rim up.
void panel(canvas &c, double x, double y, double w, double h, uint32_t face, double glow, bool pressed) {
  const uint32_t rim = mixargb(0xFF05080Cu, gold, glow);
  c.roundrect(x, y, w, h, 7, rim);
  const uint32_t topc = mixargb(face, white, pressed ? 0.0 : 0.28), bottomc = mixargb(face, 0xFF000000u, 0.45);
  const double inset = 2 + (pressed ? 1 : 0);
  c.fill([=](double px, double py) { return px >= x + inset && py >= y + inset && px <= x + w - inset && py <= y + h - inset &&
                                            std::hypot(std::max({x + inset + 5 - px, px - (x + w - inset - 5), 0.0}),
                                                       std::max({y + inset + 5 - py, py - (y + h - inset - 5), 0.0})) <= 5; },
         [=](int32_t, int32_t py) { return pressed ? mixargb(bottomc, topc, (py - y) / h) : mixargb(topc, bottomc, (py - y) / h); });
  if (!pressed) c.fill([=](double px, double py) { return px > x + 6 && px < x + w - 6 && py > y + 3 && py < y + 4.5; }, 0x60FFFFFFu);
}

// A filled arrow pointing left (dx -1), right (1), up (dy -1) or down (1),
// centred on (cx, cy), of the given size.
void arrow(canvas &c, double cx, double cy, double size, int dx, int dy, uint32_t colour) {
  std::vector<double> p;
  if (dx != 0)
    p = {cx + dx * size / 2, cy, cx - dx * size / 2, cy - size / 2, cx - dx * size / 2, cy + size / 2};
  else
    p = {cx, cy + dy * size / 2, cx - size / 2, cy - dy * size / 2, cx + size / 2, cy - dy * size / 2};
  c.polygon(p, colour);
}

// A button face with a word on it (the quit, replay, load and dialog
// buttons): the word names what the button does.
fshshape wordbutton(const std::string &tag, int32_t w, int32_t h, uint32_t face, const std::string &word, double glow,
                    bool pressed) {
  canvas c(w, h);
  panel(c, 0.5, 0.5, w - 1, h - 1, face, glow, pressed);
  c.text(demoface::bold, h >= 40 ? 14 : 12, w / 2.0 + (pressed ? 1 : 0), h / 2 + 5 + (pressed ? 1 : 0), word, white, true,
         0xC0000000u);
  return c.shape32(tag);
}

void addframes(std::vector<fshshape> &out, const char *letters, int32_t first, int32_t count,
               const std::function<fshshape(const std::string &, int32_t)> &frame) {
  for (int32_t i = 0; i < count; i++) out.push_back(frame(named(letters, first + i), i));
}

// The puck-like bullet of the text buttons, lit by glow.
fshshape bullet(const std::string &tag, int32_t w, int32_t h, double r, double glow) {
  canvas c(w, h);
  const double cx = w / 2.0, cy = h / 2.0 + 1;
  if (glow > 0) c.disc(cx, cy, r + 5, withalpha(gold, uint32_t(90 * glow)));
  c.disc(cx, cy + 1.5, r, 0xFF000000u);
  c.disc(cx, cy, r, mixargb(0xFF2A3038u, 0xFFE07A20u, glow));
  c.fill([=](double x, double y) { return std::hypot(x - cx, (y - cy) * 2.2) <= r * 0.8 && y < cy; }, 0x50FFFFFFu);
  return c.shape32(tag);
}

// The back and forward buttons: a panel with an arrow and its word.
fshshape cornerbutton(const std::string &tag, bool forward, double glow, bool pressed) {
  // The buttons are drawn without their alpha: each starts from the part of
  // its corner picture it covers (back at (0, 416), forward at (536, 416)).
  canvas c(96, 56);
  const canvas corner = democornercanvas(forward ? 1 : 0);
  for (int32_t y = 0; y < 56; y++)
    for (int32_t x = 0; x < 96; x++) c.pixels[size_t(y) * 96 + size_t(x)] = corner.at(x + (forward ? 35 : 0), y + 27);
  panel(c, 4.5, 6.5, 87, 43, 0xFF2E6EB0u, glow, pressed);
  const double shift = pressed ? 1 : 0;
  arrow(c, (forward ? 74 : 22) + shift, 28 + shift, 16, forward ? 1 : -1, 0, white);
  c.text(demoface::bold, 13, (forward ? 40 : 56) + shift, 33 + int32_t(shift), forward ? "Next" : "Back", white, true,
         0xC0000000u);
  return c.shape32(tag);
}

}  // namespace

std::vector<uint8_t> demobuttonshapes() {
  std::vector<fshshape> s;
  addframes(s, "BL", 0, 5, [](const std::string &tag, int32_t i) {
    canvas c(72, 40);
    const double r = 10 + 5 * i;
    c.fill([=](double x, double y) { return std::hypot((x - 36) / 1.8, y - 20) <= r; },
           withalpha(0xFFFFF2C0u, uint32_t(200 - 36 * i)));
    return c.shape32(tag);
  });
  addframes(s, "BU", 0, 7, [](const std::string &tag, int32_t i) { return bullet(tag, 44, 36, 9, i == 0 ? 0 : std::sin(i * 3.14159 / 7)); });
  addframes(s, "BS", 0, 7, [](const std::string &tag, int32_t i) { return bullet(tag, 28, 24, 6, i == 0 ? 0 : std::sin(i * 3.14159 / 7)); });
  addframes(s, "BK", 0, 11, [](const std::string &tag, int32_t i) { return cornerbutton(tag, false, i == 0 ? 0 : i < 4 ? i / 3.0 : 1, i >= 4); });
  addframes(s, "FW", 0, 11, [](const std::string &tag, int32_t i) { return cornerbutton(tag, true, i == 0 ? 0 : i < 4 ? i / 3.0 : 1, i >= 4); });
  addframes(s, "SW", 0, 15, [](const std::string &tag, int32_t i) {
    canvas c(50, 40);
    panel(c, 0.5, 0.5, 49, 39, 0xFF3A4A5Au, i == 0 ? 0 : i < 4 ? i / 3.0 : 1, i >= 4);
    arrow(c, 34, 14, 10, 1, 0, white);
    c.fill([](double x, double y) { return x > 12 && x < 31 && y > 12.5 && y < 15.5; }, white);
    arrow(c, 16, 26, 10, -1, 0, white);
    c.fill([](double x, double y) { return x > 19 && x < 38 && y > 24.5 && y < 27.5; }, white);
    return c.shape32(tag);
  });
  // The focus ring is the hit area of the buttons it rings (tested by its
  // pixels): inside its gold edge a fill of alpha 1, unseen, so that a
  // click anywhere on the button's face answers.
  addframes(s, "IF", 0, 6, [](const std::string &tag, int32_t i) {
    canvas c(80, 70);
    const auto within = [](double x, double y, double outer) {
      const double d = std::hypot(std::max({14 - x, x - 66, 0.0}), std::max({14 - y, y - 56, 0.0}));
      return x > 2 && y > 2 && x < 78 && y < 68 && d <= outer;
    };
    c.fill([&](double x, double y) { return within(x, y, 8); }, withalpha(gold, 1));
    c.fill([&](double x, double y) { return within(x, y, 12) && !within(x, y, 8); }, withalpha(gold, uint32_t(40 + 36 * i)));
    return c.shape32(tag);
  });
  addframes(s, "RP", 0, 18, [](const std::string &tag, int32_t i) { return wordbutton(tag, 60, 50, 0xFF2E7A50u, "Replay", i >= 7 ? 1 : i / 7.0, i >= 7); });
  addframes(s, "QU", 0, 12, [](const std::string &tag, int32_t i) {
    return wordbutton(tag, 60, 50, i < 5 ? mixargb(0xFFA02828u, 0xFFC84040u, i / 4.0) : 0xFFC83030u, "Quit",
                      i < 5 ? 0 : (i - 4) / 7.0, i >= 9);
  });
  addframes(s, "PH", 0, 7, [](const std::string &tag, int32_t i) {
    canvas c(64, 64);
    panel(c, 0.5, 0.5, 63, 63, 0xFF505860u, i / 6.0, false);
    c.disc(32, 24, 10, 0xFF202428u);
    c.fill([](double x, double y) { return std::hypot((x - 32) / 1.4, y - 54) <= 16 && y < 60; }, 0xFF202428u);
    return c.shape32(tag);
  });
  addframes(s, "LD", 0, 2, [](const std::string &tag, int32_t i) { return wordbutton(tag, 60, 50, 0xFF2E5E9Au, "Load", i, false); });
  addframes(s, "SC", 0, 4, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    panel(c, 0.5, 0.5, 15, 15, 0xFF506070u, i / 3.0, false);
    return c.shape32(tag);
  });
  addframes(s, "SE", 0, 2, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    panel(c, 0.5, 0.5, 15, 15, 0xFF506070u, i, false);
    return c.shape32(tag);
  });
  addframes(s, "PW", 0, 1, [](const std::string &tag, int32_t) {
    canvas c(16, 16);
    c.roundrect(0.5, 0.5, 15, 15, 4, 0xFF304050u);
    return c.shape32(tag);
  });
  addframes(s, "PU", 0, 3, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    c.disc(8, 8, 7, mixargb(0xFF2A3038u, 0xFFE07A20u, i / 2.0));
    return c.shape32(tag);
  });
  // The slider arrows: up, down, left, right, each normal and lit.
  addframes(s, "SA", 0, 8, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    panel(c, 0.5, 0.5, 15, 15, 0xFF3A4A5Au, i % 2, false);
    const int d = i / 2;
    arrow(c, 8, 8, 8, d == 2 ? -1 : d == 3 ? 1 : 0, d == 0 ? -1 : d == 1 ? 1 : 0, white);
    return c.shape32(tag);
  });
  addframes(s, "SB", 0, 2, [](const std::string &tag, int32_t) {
    canvas c(16, 16, 0xFF1A2430u);
    return c.shape32(tag);
  });
  addframes(s, "SK", 0, 4, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    panel(c, 0.5, 0.5, 15, 15, 0xFF8090A0u, i / 3.0, false);
    return c.shape32(tag);
  });
  addframes(s, "VB", 0, 1, [](const std::string &tag, int32_t) { return canvas(16, 16, 0xFF1A2430u).shape32(tag); });
  addframes(s, "VC", 0, 2, [](const std::string &tag, int32_t i) {
    canvas c(16, 16);
    panel(c, 0.5, 0.5, 15, 15, 0xFF8090A0u, i, false);
    return c.shape32(tag);
  });
  addframes(s, "TX", 0, 10, [](const std::string &tag, int32_t i) {
    canvas c(24, 24);
    panel(c, 0.5, 0.5, 23, 23, 0xFF404850u, i / 9.0, false);
    return c.shape32(tag);
  });
  // The selector's arrows: back (DR00-09) and forward (DR10-19), four
  // frames at rest and six lit.
  for (int32_t side = 0; side < 2; side++)
    addframes(s, "DR", side * 10, 10, [side](const std::string &tag, int32_t i) {
      canvas c(24, 32);
      const double glow = i < 4 ? 0 : std::sin((i - 3) * 3.14159 / 7);
      if (glow > 0) c.disc(12, 16, 12, withalpha(gold, uint32_t(110 * glow)));
      arrow(c, 12, 17, 18, side == 0 ? -1 : 1, 0, 0xFF000000u);
      arrow(c, 12, 16, 16, side == 0 ? -1 : 1, 0, mixargb(0xFFE8ECF0u, gold, glow));
      return c.shape32(tag);
    });
  addframes(s, "CK", 0, 4, [](const std::string &tag, int32_t i) { return wordbutton(tag, 84, 30, 0xFF2E7A50u, "OK", i / 3.0, false); });
  addframes(s, "XB", 0, 4, [](const std::string &tag, int32_t i) { return wordbutton(tag, 84, 30, 0xFF8A3030u, "Cancel", i / 3.0, false); });
  addframes(s, "NO", 0, 4, [](const std::string &tag, int32_t i) { return wordbutton(tag, 84, 30, 0xFF8A3030u, "No", i / 3.0, false); });
  // The picture arrows by direction: left, up, down, right; normal and lit.
  for (const char *letters : {"AN", "AH"})
    addframes(s, letters, 0, 4, [letters](const std::string &tag, int32_t i) {
      canvas c(28, 28);
      const bool lit = letters[1] == 'H';
      panel(c, 0.5, 0.5, 27, 27, lit ? 0xFF4A7AB0u : 0xFF33506Eu, lit ? 1 : 0, false);
      arrow(c, 14, 14, 14, i == 0 ? -1 : i == 3 ? 1 : 0, i == 1 ? -1 : i == 2 ? 1 : 0, white);
      return c.shape32(tag);
    });
  {
    canvas c(70, 28);
    c.roundrect(10.5, 4.5, 49, 20, 10, 0xB0101820u);
    s.push_back(c.shape32("ATAT"));
  }
  fshfile f;
  f.shapes = s;
  return buildfsh(f);
}

std::vector<uint8_t> democursorshapes() {
  // An outlined arrow 26 pixels tall, its tip the hot spot; the frames of
  // each kind differ in the arrow's tint, so the pointer glints now and then.
  auto pointer = [](const std::string &tag, uint32_t tint, int32_t badge) {
    canvas c(22, 30);
    const std::vector<double> outline = {1, 1, 1, 25, 7, 20, 11, 29, 15, 27, 11, 19, 19, 19};
    c.polygon(outline, 0xFF000000u);
    const std::vector<double> inner = {2.5, 4.5, 2.5, 21.5, 7.3, 17.5, 11.5, 26, 13, 25.3, 9.2, 17.5, 15.5, 17.5};
    c.polygon(inner, tint);
    if (badge == 1) c.ring(16, 24, 5, 2, 0xFFFFC640u);
    if (badge == 2) c.roundrect(12, 20, 9, 9, 2, 0xFF40A0FFu);
    if (badge == 3) c.disc(16, 24, 4.5, 0xFF40C060u);
    return c.shape32(tag, 1, 1);
  };
  std::vector<fshshape> s;
  for (int32_t i = 0; i < 7; i++) s.push_back(pointer(named("CU", i), mixargb(0xFFFFFFFFu, 0xFFFFE08Au, std::sin(i * 3.14159 / 6)), 0));
  for (int32_t i = 0; i < 7; i++) s.push_back(pointer(named("TG", i), mixargb(0xFFFFFFFFu, 0xFFFFE08Au, std::sin(i * 3.14159 / 6)), 1));
  for (int32_t i = 0; i < 5; i++) s.push_back(pointer(named("LB", i), mixargb(0xFFFFFFFFu, 0xFFB0D8FFu, i / 4.0), 3));
  s.push_back(pointer("GR00", 0xFFFFFFFFu, 2));
  s.push_back(pointer("DR00", 0xFFFFFFFFu, 2));
  fshfile f;
  f.shapes = s;
  return buildfsh(f);
}

std::vector<uint8_t> democontrolshapes() {
  std::vector<fshshape> s;
  // Row marks of the controllers: joystick (SJ) and keyboard (SK).
  for (const char *letters : {"SJ", "SK"})
    for (int32_t i = 0; i < 6; i++) {
      canvas c(24, 24);
      c.disc(12, 12, 10, letters[1] == 'J' ? 0xFF3070C0u : 0xFF30A060u);
      c.text(demoface::bold, 12, 12, 17, std::string(1, char('1' + i)), white, true);
      s.push_back(c.shape32(named(letters, i)));
    }
  for (const char *side : {"TRH", "TRA"})
    for (int32_t i = 1; i <= 5; i++) {
      canvas c(40, 26);
      panel(c, 0.5, 0.5, 39, 25, side[2] == 'H' ? 0xFF2E6EB0u : 0xFFA03838u, 0, false);
      c.text(demoface::bold, 13, 20, 18, std::string(1, char('0' + i)), white, true);
      s.push_back(c.shape32(std::string(side) + char('0' + i)));
    }
  {
    canvas c(20, 20);
    c.roundrect(0.5, 0.5, 19, 19, 3, 0xFF000000u);
    s.push_back(c.shape32("BLCK"));
  }
  {
    canvas c(24, 24);
    arrow(c, 12, 12, 16, 1, 0, 0xC0FFFFFFu);
    s.push_back(c.shape32("RGHT"));
  }
  {
    canvas c(24, 24);
    arrow(c, 12, 12, 16, -1, 0, 0xC0FFFFFFu);
    s.push_back(c.shape32("LEFT"));
  }
  {
    canvas c(120, 34);
    c.roundrect(0.5, 0.5, 119, 33, 8, 0x60000000u);
    s.push_back(c.shape32("STRC"));
  }
  {
    canvas c(40, 40);
    c.roundrect(0.5, 0.5, 39, 39, 6, 0x80101820u);
    s.push_back(c.shape32("bx00"));
  }
  // The keyboard and the pad: at rest, lit, pressed.
  auto keyboard = [](const std::string &tag, double glow, bool pressed) {
    canvas c(72, 40);
    panel(c, 0.5, 0.5, 71, 39, 0xFF505A64u, glow, pressed);
    for (int32_t row = 0; row < 3; row++)
      for (int32_t k = 0; k < 8; k++) c.roundrect(6 + k * 7.7, 7 + row * 9, 6, 7, 1.5, 0xFFE8ECF0u);
    return c.shape32(tag);
  };
  auto pad = [](const std::string &tag, double glow, bool pressed) {
    canvas c(64, 44);
    c.fill([](double x, double y) { return std::hypot((x - 32) / 30, (y - 22) / 18) <= 1; },
           mixargb(0xFF505A64u, gold, glow * 0.6));
    c.fill([=](double x, double y) { return std::hypot((x - 32) / 27, (y - 22) / 15.5) <= 1; },
           pressed ? 0xFF2A3038u : 0xFF3A424Au);
    c.fill([](double x, double y) { return (std::fabs(x - 18) < 2.5 && std::fabs(y - 22) < 8) || (std::fabs(y - 22) < 2.5 && std::fabs(x - 18) < 8); }, white);
    c.disc(44, 18, 3.5, 0xFFE04040u);
    c.disc(50, 25, 3.5, 0xFF40C060u);
    return c.shape32(tag);
  };
  s.push_back(keyboard("KN00", 0, false));
  s.push_back(keyboard("SK07", 1, true));
  s.push_back(keyboard("KH00", 1, false));
  s.push_back(pad("JN00", 0, false));
  s.push_back(pad("SJ07", 1, true));
  s.push_back(pad("JH00", 1, false));
  // The level bars: a trough and its cells, home leftwards, away rightwards.
  for (const char *side : {"HCEL", "HBAR", "RCEL", "RBAR"}) {
    const bool cell = side[1] == 'C';
    canvas c(cell ? 55 : 180, cell ? 12 : 18);
    if (cell)
      c.roundrect(0.5, 0.5, 54, 11, 3, side[0] == 'H' ? 0xFF4AA0F0u : 0xFFF05050u);
    else
      c.roundrect(0.5, 0.5, 179, 17, 5, 0xA0000000u);
    s.push_back(c.shape32(side));
  }
  fshfile f;
  f.shapes = s;
  return buildfsh(f);
}
