// The demo figures' uniforms: each club's jersey, sleeves, socks, pants,
// helmet, gloves and goalie gear painted in its two colours with stripes,
// the numbers for back, sleeves and helmet drawn from the outline fonts,
// the lettering font, all as 8-bit pictures over one palette a uniform.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "demoart.h"
#include "demodb.h"
#include "demofig.h"
#include "demofonts.h"
#include "shape.h"

namespace {

constexpr int32_t officialsnumber = 9999;

// The pictures on the uniform group's first page (256 x 256).
constexpr std::array<figpicture, fp_count> pictures = {{
    {"TORB", figtorbwidth, figtorbheight, 0, 0, 1},
    {"JRSY", 48, 64, 104, 0, 3},
    {"SLEV", 48, 64, 152, 0, 3},
    {"SOCK", 48, 64, 200, 0, 3},
    {"PANT", 48, 48, 128, 64, 3},
    {"HELM", 48, 32, 176, 64, 3},
    {"GLOV", 48, 32, 176, 96, 3},
    {"SKAT", 48, 16, 0, 64, 3},
    {"SKIN", 24, 8, 96, 64, 3},
    {"STCK", 48, 16, 48, 64, 3},
    {"PADS", 48, 48, 160, 200, 3},
    {"BLOK", 48, 32, 128, 112, 3},
    {"CTCH", 48, 32, 176, 128, 3},
    {"MASK", 48, 32, 208, 200, 3},
    {"MFRT", figfacesize, figfacesize, 224, 64, 1},
    {"FACE", figfacesize, figfacesize, 224, 96, 1},
    {"capt", 8, 8, 60, 110, 1},
    {"asst", 8, 8, 68, 110, 1},
    {"FRNT", 32, 64, 224, 128, 1},
}};

// The numbers' rows: the back's, the sleeves' and the helmet's digits, each
// row the ten digits side by side from the page's left edge.
constexpr int32_t numbery = 80, army = 100, hedy = 110;

// The three shades of the columns.
constexpr std::array<double, 3> shades = {1.0, 0.8, 0.62};

uint32_t scaled(uint32_t argb, double s) {
  const auto c = [&](int32_t shift) { return uint32_t(std::clamp(std::lround(((argb >> shift) & 0xFF) * s), 0L, 255L)); };
  return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}

double brightness(uint32_t c) { return 0.3 * ((c >> 16) & 0xFF) + 0.59 * ((c >> 8) & 0xFF) + 0.11 * (c & 0xFF); }

// A picture painted texel by texel: paint(x, y, column) gives the colour
// before its column's shade.
canvas paint(figpic p, const std::function<uint32_t(int32_t x, int32_t y)> &texel) {
  const figpicture &f = pictures[size_t(p)];
  canvas c(f.width, f.height);
  const int32_t w = f.width / f.columns;
  for (int32_t y = 0; y < f.height; y++)
    for (int32_t x = 0; x < f.width; x++) {
      const int32_t col = f.columns > 1 ? x / w : 0;
      c.pixels[size_t(y * f.width + x)] = scaled(texel(x % w, y), shades[size_t(col)]);
    }
  return c;
}

// The colours of a uniform's palette: every base colour in its shades.
struct uniformpalette {
  std::vector<uint32_t> colours;
  void add(uint32_t c) {
    for (double s : {1.0, 0.9, 0.8, 0.7, 0.62, 0.5}) {
      const uint32_t k = scaled(c, s);
      if (std::find(colours.begin(), colours.end(), k) == colours.end() && colours.size() < 250) colours.push_back(k);
    }
  }
  uint8_t nearest(uint32_t argb) const {
    int64_t best = -1;
    size_t at = 0;
    for (size_t i = 0; i < colours.size(); i++) {
      const int64_t dr = int64_t((argb >> 16) & 0xFF) - int64_t((colours[i] >> 16) & 0xFF);
      const int64_t dg = int64_t((argb >> 8) & 0xFF) - int64_t((colours[i] >> 8) & 0xFF);
      const int64_t db = int64_t(argb & 0xFF) - int64_t(colours[i] & 0xFF);
      const int64_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (best < 0 || d < best) best = d, at = i;
    }
    return uint8_t(at);
  }
};

fshshape shapeof(const std::string &tag, const canvas &c, int32_t x, int32_t y, const uniformpalette &pal,
                 const std::vector<uint32_t> &clut) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(c.width);
  s.height = uint16_t(c.height);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels.resize(size_t(c.width * c.height));
  for (size_t i = 0; i < s.pixels.size(); i++) {
    // Over a transparent texel the picture shows its ground's colour.
    s.pixels[i] = pal.nearest(c.pixels[i] | 0xFF000000u);
  }
  s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(clut.size()), fshentries(CLUT_RGB, clut)));
  return s;
}

// A character centred in a small picture over its ground.
canvas glyphpicture(int32_t w, int32_t h, uint32_t ground, const std::string &text, uint32_t ink, uint32_t outline,
                    int32_t size) {
  canvas c(w, h, ground);
  int32_t ascent = 0, descent = 0;
  demofacemetrics(demoface::bold, size, &ascent, &descent);
  // Digits stand about 0.73 of the ascent: centred on the picture.
  const int32_t digit = int32_t(std::lround(ascent * 0.73));
  const int32_t baseline = (h + digit) / 2;
  c.text(demoface::bold, size, w / 2.0, baseline, text, ink, true, outline);
  return c;
}

}  // namespace

const figpicture &figpictureof(figpic p) { return pictures[size_t(p)]; }
int32_t figcolumnwidth(figpic p) { return pictures[size_t(p)].width / pictures[size_t(p)].columns; }

figcolours figuniformcolours(int32_t number) {
  if (number == officialsnumber) return {0xFFF4F4F4u, 0xFF141414u, 0xFF141414u, 0xFF181818u, 0xFF181818u};
  const clubcolours k = democlubcolours(number / 10);
  figcolours c;
  c.jersey = k.first;
  c.stripe = k.second;
  // The lettering in the second colour, unless it stands too close to the
  // jersey's.
  c.lettering = std::fabs(brightness(k.first) - brightness(k.second)) > 60 ? k.second
                : brightness(k.first) > 128                               ? 0xFF101010u
                                                                          : 0xFFFFFFFFu;
  const bool blacksecond = brightness(k.second) < 40;
  c.pants = blacksecond ? 0xFF161616u : scaled(k.first, 0.42);
  c.helmet = c.pants;
  return c;
}

std::vector<uint8_t> figuniformfile(int32_t number) {
  const bool officials = number == officialsnumber;
  const figcolours k = figuniformcolours(number);
  const uint32_t J = k.jersey, S = k.stripe, P = k.pants, H = k.helmet, L = k.lettering;
  const uint32_t white = 0xFFF2F2F2u, black = 0xFF141414u, skin = 0xFFD8A47Cu, wood = 0xFFC8A070u, steel = 0xFFB8C0C8u;
  uniformpalette pal;
  for (uint32_t c : {J, S, P, H, L, white, black, skin, wood, steel, 0xFF3A3A3Au, 0xFF7A4A3Au}) pal.add(c);
  std::vector<uint32_t> clut(256, 0xFF000000u);
  std::copy(pal.colours.begin(), pal.colours.end(), clut.begin());

  // The referee's stripes run down the jersey and sleeves.
  auto jersey = [&](int32_t x, int32_t) { return officials ? ((x / 4) % 2 == 0 ? white : black) : J; };
  // Two stripes near the hem, the collar in the second colour.
  auto hem = [&](int32_t y, uint32_t ground) {
    if (officials) return ground;
    if (y <= 2) return S;
    if ((y >= 49 && y <= 51) || (y >= 55 && y <= 57)) return S;
    return ground;
  };
  fshfile f;
  f.directorytag = "UNIF";
  {
    fshshape p;
    p.tag = "!pal";
    p.width = p.height = 1;
    p.positionx = 255;
    p.positiony = 255;
    p.pixels = {0};
    p.attached.push_back(fshpalette(CLUT_RGB, uint16_t(clut.size()), fshentries(CLUT_RGB, clut)));
    f.shapes.push_back(p);
  }
  auto put = [&](figpic p, const canvas &c) {
    const figpicture &d = pictures[size_t(p)];
    f.shapes.push_back(shapeof(d.tag, c, d.x, d.y, pal, clut));
  };
  // The back: its middle face lit, the faces either side in shadow, the
  // number's place flat (the numbers' ground is the same colour).
  const uint32_t backmid = scaled(J, 0.9);
  {
    canvas c(figtorbwidth, figtorbheight);
    for (int32_t y = 0; y < figtorbheight; y++)
      for (int32_t x = 0; x < figtorbwidth; x++) {
        const bool side = x < figtorbwidth / 3 || x >= 2 * figtorbwidth / 3;
        c.pixels[size_t(y * figtorbwidth + x)] = scaled(officials ? jersey(x, y) : hem(y, J), side ? 0.75 : 0.9);
      }
    put(fp_torb, c);
  }
  put(fp_jrsy, paint(fp_jrsy, [&](int32_t x, int32_t y) { return hem(y, jersey(x, y)); }));
  {
    // The front: the jersey with a crest on the chest, a ring in the
    // second colour round the club's initial.
    canvas c(32, 64);
    for (int32_t y = 0; y < 64; y++)
      for (int32_t x = 0; x < 32; x++) c.pixels[size_t(y * 32 + x)] = hem(y, jersey(x, y));
    const int32_t team = number / 10;
    if (!officials && team < demoteams) {
      // The front face is half as wide on the body as on the picture:
      // the ring is drawn twice as wide to stand round.
      auto ellipse = [](double rx, double ry) {
        return [=](double x, double y) { return (x - 16) * (x - 16) / (rx * rx) + (y - 21) * (y - 21) / (ry * ry) <= 1; };
      };
      c.fill(ellipse(15, 8.5), S);
      c.fill(ellipse(12.5, 6.8), J);
      const std::string name = demoteamname(team);
      const std::string initial(1, name[name.rfind(' ') + 1]);
      c.text(demoface::bold, 11, 16, 25, initial, S, true);
    }
    put(fp_frnt, c);
  }
  put(fp_slev, paint(fp_slev, [&](int32_t x, int32_t y) {
        if (officials) return jersey(x, y);
        // The elbow's stripes on the forearm, the cuff below.
        if ((y >= 38 && y <= 41) || (y >= 45 && y <= 48)) return S;
        return J;
      }));
  put(fp_sock, paint(fp_sock, [&](int32_t, int32_t y) {
        if (officials) return black;
        if ((y >= 18 && y <= 22) || (y >= 28 && y <= 32)) return S;
        return J;
      }));
  put(fp_pant, paint(fp_pant, [&](int32_t x, int32_t y) {
        if (!officials && y >= 40 && y <= 43) return J;
        if (!officials && (x == 7 || x == 8)) return scaled(S, 0.8);
        return P;
      }));
  put(fp_helm, paint(fp_helm, [&](int32_t x, int32_t y) {
        if (y >= 29) return black;
        if (!officials && (x == 7 || x == 8) && y < 26) return scaled(S, 0.9);
        return H;
      }));
  put(fp_glov, paint(fp_glov, [&](int32_t, int32_t y) {
        if (y < 16) return (y % 5 == 4) ? P : J;
        if (y >= 20 && y <= 23) return S;
        return J;
      }));
  put(fp_skat, paint(fp_skat, [&](int32_t x, int32_t y) {
        if (y >= 12) return steel;
        if (y >= 9) return white;
        return (y == 3 && x % 4 == 1) ? white : black;
      }));
  put(fp_skin, paint(fp_skin, [&](int32_t, int32_t) { return skin; }));
  put(fp_stck, paint(fp_stck, [&](int32_t x, int32_t y) {
        if (y >= 8) return (y == 11 && x % 3 == 0) ? 0xFF3A3A3Au : black;
        return (y == 3 && x % 6 < 3) ? black : wood;
      }));
  put(fp_pads, paint(fp_pads, [&](int32_t x, int32_t y) {
        if ((y >= 14 && y <= 18) || (y >= 36 && y <= 40)) return J;
        if (x == 7 || x == 8) return S == white ? J : S;
        return white;
      }));
  put(fp_blok, paint(fp_blok, [&](int32_t x, int32_t y) {
        if (y < 16) return (x <= 1 || x >= 14 || y <= 1 || y >= 14) ? J : white;
        return J;
      }));
  put(fp_ctch, paint(fp_ctch, [&](int32_t x, int32_t y) {
        if (y < 16) return (x + y) % 6 == 0 ? white : J;
        return (y >= 20 && y <= 22) ? S : J;
      }));
  put(fp_mask, paint(fp_mask, [&](int32_t x, int32_t y) {
        if (y >= 10 && y <= 15) return J;
        if ((x == 7 || x == 8) && y < 10) return S == white ? J : S;
        return white;
      }));
  {
    // The mask's front: the shell around a cage over dark eyes and mouth.
    canvas c(figfacesize, figfacesize, white);
    for (int32_t y = 0; y < figfacesize; y++)
      for (int32_t x = 0; x < figfacesize; x++) {
        const bool opening = y >= 6 && y <= 27 && std::abs(x - 15) <= 11 - (y > 20 ? (y - 20) : 0);
        uint32_t colour = white;
        if (opening) colour = (x % 5 == 0 || y % 6 == 0) ? 0xFFD0D0D0u : 0xFF3A3A3Au;
        if (y < 5 && std::abs(x - 15) < 3) colour = J;
        c.pixels[size_t(y * figfacesize + x)] = colour;
      }
    put(fp_mfrt, c);
  }
  {
    // The body's own face: the default face's picture in this palette.
    canvas c(figfacesize, figfacesize);
    const std::vector<uint8_t> px = figfacepixels(100);
    const std::vector<uint32_t> tones = figfacecolours();
    for (size_t i = 0; i < c.pixels.size() && i < px.size(); i++) c.pixels[i] = tones[px[i]];
    put(fp_face, c);
  }
  const uint32_t outline = brightness(L) > 128 ? scaled(P, 0.6) : 0;
  put(fp_capt, glyphpicture(8, 8, J, "C", L, 0, 8));
  put(fp_asst, glyphpicture(8, 8, J, "A", L, 0, 8));
  {
    canvas c(2, 1);
    c.pixels = {L, J};
    f.shapes.push_back(shapeof("SWCH", c, 120, 64, pal, clut));
  }
  // The numbers: the back's over the back's middle, the sleeves' over the
  // sleeve, the helmet's over the helmet.
  for (int32_t d = 0; d <= 9; d++) {
    const std::string digit(1, char('0' + d));
    f.shapes.push_back(shapeof("NUM" + digit, glyphpicture(fignumberwidth, fignumberheight, backmid, digit, L, outline, 22),
                               fignumberwidth * d, numbery, pal, clut));
    f.shapes.push_back(shapeof("ARM" + digit, glyphpicture(figarmwidth, figarmheight, scaled(J, 0.8), digit, L, 0, 11),
                               figarmwidth * d, army, pal, clut));
    f.shapes.push_back(shapeof("HED" + digit,
                               glyphpicture(fighedwidth, fighedheight, H, digit, brightness(H) < 100 ? white : black, 0, 9),
                               fighedwidth * d, hedy, pal, clut));
  }
  return buildfsh(f);
}

std::vector<uint8_t> figletteringfont() { return demofontfile(demoface::bold, 9); }
