// The widget gallery: a headless front end ready for the widget kit (the
// button shape set loaded from a written "BTNSHAPE.FSH", the pointer from a
// written "CURSOR.FSH", fonts 0-2 of
// 6 x 8 cells for the printable characters, a text table whose text n reads
// "Tn" but for the few the kit's makers name), and a table of builders that
// make one control of every kind so that screens' tests can show them all.
// Kinds are added to the table where they are built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/controls.h"
#include "installtree.h"
#include "menuscript.h"

// Glyph cells of the gallery's fonts: every character measures this much,
// plus one pixel of advance.
constexpr int32_t galleryglyphwidth = 6, galleryglyphheight = 8;

// Texts the gallery's table gives besides "Tn".
struct gallerytext {
  int32_t number;
  std::string text;
};
const std::vector<gallerytext> &gallerytexts();

struct widgetgallery {
  menuscript script;
  installtree tree;
  explicit widgetgallery(const std::vector<std::string> &omitshapes = {});
  ~widgetgallery();
  widgetgallery(const widgetgallery &) = delete;
  widgetgallery &operator=(const widgetgallery &) = delete;

  // The width of a text in the gallery's fonts (every glyph is advance wide).
  static int32_t textwidth(const std::string &text);

  int32_t keptinstalled;
  std::array<uint32_t, 6> keptrandom;
};

// One kind of control: its name and a builder placing it at (x, y) with a
// user handler (the script's recording handler by default).
struct gallerykind {
  const char *name;
  void (*make)(FEcontrol *control, int32_t x, int32_t y, FEhandler user);
};
const std::vector<gallerykind> &gallerykinds();

// One control of every kind in allocwidgets' memory, laid out in a grid over
// the screen and shown as the menu's controls; count receives their number.
FEcontrol *buildgallery(int32_t *count);
