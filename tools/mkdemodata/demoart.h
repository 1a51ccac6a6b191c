// The demo's art, drawn here from code: a small canvas of ARGB pixels with
// anti-aliased fills and text from the outline fonts, and the front end's
// pictures made with it (backgrounds, corners, the corner logo, buttons and
// control shapes, the pointer) and the teams' (club colours, crests, name
// pictures, bars and stills).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demofonts.h"
#include "fshwriter.h"
#include "vivwriter.h"

struct canvas {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // ARGB, not premultiplied

  canvas(int32_t w, int32_t h, uint32_t fill = 0);
  uint32_t at(int32_t x, int32_t y) const;
  // Lays a colour over pixel (x, y) with its alpha scaled by cover (0-255).
  void blend(int32_t x, int32_t y, uint32_t argb, int32_t cover = 255);
  // Fills where inside(px, py) holds, sampled 4 x 4 a pixel for smooth
  // edges, each pixel in colour(x, y).
  // Only pixels within the bounds (x0, y0)-(x1, y1) are looked at.
  void fill(const std::function<bool(double, double)> &inside, const std::function<uint32_t(int32_t, int32_t)> &colour,
            double x0 = -1e9, double y0 = -1e9, double x1 = 1e9, double y1 = 1e9);
  void fill(const std::function<bool(double, double)> &inside, uint32_t colour, double x0 = -1e9, double y0 = -1e9,
            double x1 = 1e9, double y1 = 1e9);
  void roundrect(double x, double y, double w, double h, double r, uint32_t colour);
  void disc(double cx, double cy, double r, uint32_t colour);
  void ring(double cx, double cy, double r, double thickness, uint32_t colour);
  // A polygon of points (x0, y0, x1, y1, ...), even-odd.
  void polygon(const std::vector<double> &points, uint32_t colour);
  // A line of text with its baseline at y: left-aligned from x, or centred
  // on x; a one-pixel dark outline when outline has alpha.
  void text(demoface face, int32_t size, double x, int32_t y, const std::string &latin1, uint32_t colour,
            bool centred, uint32_t outline = 0);
  int32_t textwidth(demoface face, int32_t size, const std::string &latin1) const;

  // A 32-bit shape of premultiplied colours, as the program's alpha draws take them.
  fshshape shape32(const std::string &tag, int16_t centrex = 0, int16_t centrey = 0) const;
  fshshape shape16(const std::string &tag) const;  // 5-6-5, alpha dropped
};

uint32_t mixargb(uint32_t a, uint32_t b, double t);
uint32_t withalpha(uint32_t argb, uint32_t alpha);
// The colour with red, green and blue scaled by its alpha.
uint32_t premultiplied(uint32_t argb);

// ---- the front end's look ---------------------------------------------------------

// A screen's background: three 640 x 160 strips of a gradient of the
// screen's hue, an ice-and-boards motif along the bottom and a vignette.
std::vector<uint8_t> demobackground(int32_t hue);
// The backgrounds of the screens, by file name, with their hues.
struct demoscreen {
  const char *file;
  int32_t hue;
};
const std::vector<demoscreen> &demoscreens();
// A background's pixel as the program's 5-6-5 frame shows it.
uint32_t demobackgroundpixel(int32_t hue, int32_t x, int32_t y);
// The corner pictures behind the back (0) and forward (1) buttons, and their
// colour at their top-left pixel as the program's 5-6-5 frame shows it.
std::vector<uint8_t> democorner(int32_t corner);
canvas democornercanvas(int32_t corner);
uint32_t democornerpixel(int32_t corner);
// The look's two sparkles.
std::vector<uint8_t> demosparkles();
// The corner logo's four pictures.
std::vector<uint8_t> democornerlogos();
// The button shape file (every name the front end looks up) and the pointer's.
std::vector<uint8_t> demobuttonshapes();
std::vector<uint8_t> democursorshapes();
// The controller set-up's icons, arrows and level bars.
std::vector<uint8_t> democontrolshapes();

// ---- the teams --------------------------------------------------------------------

struct clubcolours {
  uint32_t first, second;
};
clubcolours democlubcolours(int32_t team);
std::vector<vivfile> demoteamnames();
std::vector<vivfile> demoteamlogos();
std::vector<vivfile> demoteambars();
std::vector<vivfile> demostills();
// Player photos, small ("s%03d.fsh") or large ("l%03d.fsh"), by stock id:
// a silhouette in the colours of the player's club.
std::vector<vivfile> demophotos(bool large);
