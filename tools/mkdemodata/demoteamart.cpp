// The teams' art: two club colours for each of the demo's teams, and from
// them a crest (a shield or a roundel with the club's initials), the name
// picture, the overlay bars and the venue's still.
#include <cmath>
#include <cstdio>

#include "demoart.h"
#include "demodb.h"
#include "demowords.h"
#include "packwriter.h"

namespace {

std::string named(const char *format, int32_t n) {
  char name[32];
  snprintf(name, sizeof name, format, n);
  return name;
}

std::vector<uint8_t> onefile(const std::vector<fshshape> &shapes) {
  fshfile f;
  f.shapes = shapes;
  return buildfsh(f);
}

// The city (every word but the last) and the nickname of a team.
std::string cityof(int32_t team) {
  const std::string full = demoteamname(team);
  return full.substr(0, full.rfind(' '));
}
std::string nicknameof(int32_t team) {
  const std::string full = demoteamname(team);
  return full.substr(full.rfind(' ') + 1);
}

// The crest: the club's first colour with a rim of its second, a band and
// the initials of its city and nickname.
canvas crest(int32_t team, int32_t w, int32_t h) {
  const clubcolours k = democlubcolours(team);
  canvas c(w, h);
  const double cx = w / 2.0, cy = h / 2.0;
  std::function<bool(double, double)> outer, inner;
  if (team % 2 == 0) {
    // A shield: straight top, sides curving to a point.
    auto shield = [=](double inset) {
      return [=](double x, double y) {
        const double top = 3 + inset, bottom = h - 3 - inset, half = w / 2.0 - 10 - inset;
        if (y < top || y > bottom) return false;
        const double t = (y - top) / (bottom - top);
        const double reach = t < 0.45 ? half : half * std::sqrt(std::max(0.0, 1 - (t - 0.45) / 0.55));
        return std::fabs(x - cx) <= reach;
      };
    };
    outer = shield(0);
    inner = shield(4);
  } else {
    const double r = std::min(w, h) / 2.0 - 3;
    outer = [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
    inner = [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r - 4; };
  }
  c.fill([&](double x, double y) { return outer(x - 1.5, y - 1.5); }, 0xA0000000u);
  c.fill(outer, k.second);
  c.fill(inner, [&](int32_t, int32_t y) { return mixargb(mixargb(k.first, 0xFFFFFFFFu, 0.25), k.first, y / double(h)); });
  c.fill([&](double x, double y) { return inner(x, y) && std::fabs(y - cy - 2) < h * 0.1; }, withalpha(k.second, 0xC0));
  const std::string initials = std::string(1, cityof(team)[0]) + nicknameof(team)[0];
  c.text(demoface::bold, h * 2 / 5, cx, int32_t(cy + h * 0.16), initials, 0xFFFFFFFFu, true, 0xFF000000u);
  return c;
}

}  // namespace

clubcolours democlubcolours(int32_t team) {
  // Hues spread round the wheel by the golden angle; the second colour is
  // white, gold or black by turns, whichever stands out from the first.
  const double hue = std::fmod(team * 137.508, 360.0);
  const double h6 = hue / 60.0, f = h6 - std::floor(h6);
  const double s = 0.75, v = 0.72 + 0.1 * (team % 3);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (int(h6) % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  const uint32_t first = 0xFF000000u | uint32_t(std::lround(r * 255)) << 16 | uint32_t(std::lround(g * 255)) << 8 |
                         uint32_t(std::lround(b * 255));
  const uint32_t seconds[3] = {0xFFFFFFFFu, 0xFFF2C230u, 0xFF101010u};
  return {first, seconds[team % 3]};
}

std::vector<vivfile> demoteamnames() {
  std::vector<vivfile> files;
  for (int32_t t = 0; t < demoteams; t++) {
    // An opaque banner: the screens draw it with and without its alpha.
    const clubcolours k = democlubcolours(t);
    canvas c(150, 34, 0xFF101820u);
    c.fill([](double, double) { return true; },
           [&](int32_t, int32_t y) { return mixargb(mixargb(k.first, 0xFF000000u, 0.55), 0xFF0A0E14u, y / 33.0); });
    c.fill([](double, double y) { return y >= 31; }, k.second);
    c.text(demoface::sans, 11, 75, 12, latin1(cityof(t).c_str()), 0xFFE8ECF0u, true, 0xC0000000u);
    c.text(demoface::bold, 16, 75, 30, latin1(nicknameof(t).c_str()), 0xFFFFFFFFu, true, 0xFF000000u);
    files.push_back({named("00%02d.FSH", t), onefile({c.shape32("name")})});
  }
  return files;
}

std::vector<vivfile> demoteamlogos() {
  std::vector<vivfile> files;
  for (int32_t t = 0; t < demoteams; t++)
    files.push_back({named("LOGO%02d.QFS", t), packtokpack(onefile({crest(t, 96, 80).shape32("logo")}))});
  return files;
}

std::vector<vivfile> demoteambars() {
  std::vector<vivfile> files;
  for (int32_t t = 0; t < demoteams; t++) {
    const clubcolours k = democlubcolours(t);
    std::vector<fshshape> bars;
    for (int32_t i = 0; i < 5; i++) {
      canvas c(64, 12);
      c.fill([](double, double) { return true; }, [&](int32_t x, int32_t) {
        return withalpha((x / 8 + i) % 2 == 0 ? k.first : k.second, 0xC0);
      });
      bars.push_back(c.shape32(named("BAR%d", i)));
    }
    files.push_back({named("TBAR%02d.FSH", t), onefile(bars)});
  }
  return files;
}

std::vector<vivfile> demostills() {
  std::vector<vivfile> files;
  // The arena drawn at half size and its pixels doubled to the screen's 640 x 480,
  // its name on a banner at full size; packed, as the loader takes it.
  auto still = [](int32_t venue, const std::string &title) {
    const clubcolours k = venue < demoteams ? democlubcolours(venue) : clubcolours{0xFF3060A0u, 0xFFFFFFFFu};
    canvas c(320, 240);
    c.fill([](double, double) { return true; },
           [&](int32_t, int32_t y) { return mixargb(0xFF080A10u, mixargb(k.first, 0xFF000000u, 0.55), y / 140.0); });
    c.fill([](double x, double y) { return y < 140 && int(y) % 10 < 2 && int(x + y) % 6 < 3; }, 0x30FFFFFFu);
    c.fill([](double, double y) { return y >= 140 && y < 156; }, 0xFF1A1E24u);
    c.fill([](double, double y) { return y >= 140 && y < 143; }, withalpha(k.second, 0xFF));
    c.fill([](double, double y) { return y >= 156; },
           [](int32_t, int32_t y) { return mixargb(0xFF8FA0B4u, 0xFFB8C6D4u, (y - 156) / 84.0); });
    c.fill([](double x, double y) { return y >= 156 && std::fabs(x - 160) < 2; }, 0xD0C02828u);
    c.ring(160, 200, 30, 2.5, 0xC02848B0u);
    canvas big(640, 480);
    for (int32_t y = 0; y < 480; y++)
      for (int32_t x = 0; x < 640; x++) big.pixels[size_t(y) * 640 + size_t(x)] = c.at(x / 2, y / 2);
    big.roundrect(140, 176, 360, 38, 10, 0xC0000000u);
    big.text(demoface::bold, 20, 320, 202, title, 0xFFFFFFFFu, true);
    return packtokpack(onefile({big.shape16("stil")}));
  };
  for (int32_t t = 0; t < demoteams; t++) files.push_back({named("STIL_%02d.FSH", t), still(t, latin1(demovenue(t).c_str()))});
  files.push_back({"STIL_ZQ.FSH", still(100, "Exhibition Hall")});
  files.push_back({"STIL_INT.FSH", still(101, "International Arena")});
  return files;
}

std::vector<vivfile> demophotos(bool large) {
  // One picture a team (every player of a team shares his club's), and the
  // picture of number 2000 that stands in for any other.
  const int32_t w = large ? 80 : 40, h = large ? 96 : 48;
  auto photo = [&](uint32_t shirt, uint32_t trim) {
    canvas c(w, h);
    c.fill([](double, double) { return true; },
           [&](int32_t, int32_t y) { return mixargb(0xFF2A3440u, 0xFF10161Cu, y / double(h)); });
    const double s = w / 40.0;
    c.fill([=](double x, double y) { return std::hypot((x - 20 * s) / (17 * s), (y - 52 * s) / (16 * s)) <= 1; }, shirt);
    c.fill([=](double x, double y) { return std::hypot((x - 20 * s) / (6 * s), (y - 37 * s) / (3 * s)) <= 1; }, trim);
    c.disc(20 * s, 22 * s, 9 * s, 0xFF0A0C10u);
    return packtokpack(onefile({c.shape32("phot")}));
  };
  std::vector<std::vector<uint8_t>> teams;
  for (int32_t t = 0; t < demoteams; t++) {
    const clubcolours k = democlubcolours(t);
    teams.push_back(photo(k.first, k.second));
  }
  std::vector<vivfile> files;
  const char *format = large ? "l%03d.fsh" : "s%03d.fsh";
  for (int32_t id = 0; id < demoteams * demoplayers; id++) files.push_back({named(format, id), teams[size_t(id / demoplayers)]});
  files.push_back({named(format, 2000), photo(0xFF505A64u, 0xFF8A949Eu)});
  return files;
}
