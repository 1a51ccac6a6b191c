/*
 * Sets up the global state that front-end controls draw from, and builds a screen holding one
 * control for each entry of a table. The constructor writes a small archive, loads shapes,
 * pointer, fonts and texts from generated data, and the destructor frees them and puts the changed
 * globals back. The small builders in the unnamed namespace share one signature, so buildgallery
 * can run through the table and place each control by its index. A gallery object has to be alive
 * while controls are built or measured, since they use the shapes and fonts it loaded.
 */
#include "widgetgallery.h"

#include "btnshapewriter.h"
#include "data/gamefile.h"
#include "events/fesound.h"
#include "ffnwriter.h"
#include "frontend/animreg.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/lists.h"
#include "frontend/menu.h"
#include "frontend/mltext.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/sliders.h"
#include "frontend/textentry.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "mem.h"
#include "mouse.h"
#include "randnum.h"
#include "textwriter.h"

namespace {

// Must stay above the largest number in gallerytexts, now 1395, because the constructor indexes
// its strings with those numbers unchecked.
constexpr int32_t gallerytextcount = 1400;
constexpr int32_t galleryfonts = 3;

const char *const toggletexts[3] = {"One", "Two", "Three"};

void bullet(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makebulletbutton(c, "Bullet", 0, x, y, user); }
void toggle(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  maketogglebutton(c, toggletexts, 3, 0, 1, x, y, user);
}
void text(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makebutton(c, "Text", 0, 0, x, y, user); }
void columns(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  // The three widths match the three parts of the text and the count passed below; being static,
  // they outlive the call.
  static const int32_t widths[3] = {40, 40, 40};
  makecolumnbutton(c, "A|B|C", 0, x, y, 3, widths, user);
}
void arrow(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makearrowbutton(c, 0, x, y, user); }
void picture(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makepicturebutton(c, btnBK, x, y, user); }
void switchbutton(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeswitchbutton(c, x, y, user); }
void ringbutton(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeringbutton(c, x, y, user); }
void idle(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeidlebutton(c, x, y, user); }
void photo(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makephotobutton(c, x, y, user); }
void load(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeloadbutton(c, x, y, user); }
void dialogbutton(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeconfirmbutton(c, x, y, user); }
void pictures(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  makepicturesbutton(c, x, y, buttonshape(btnCK), buttonshape(btnCK + 1), buttonshape(btnCK + 2), user);
}
// Builders whose control takes no handler leave the parameter unnamed, which keeps them assignable
// to gallerykind's function pointer.
void frame(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makeframe(c, x, y, 60, 40); }
void box(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makebox(c, x, y, 60, 40, "Box"); }
void label(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makeatatlabel(c, x, y); }
void rect(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makerectcontrol(c, x, y, 1, 30, 20, 0xFF00FF00u, 0); }
void shape(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makeshapecontrol(c, x, y, buttonshape(btnLD), 2); }
void gauge(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makegauge(c, x, y, 100, 11, 100, 25, 0); }
void slider(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makeslider(c, 0, x, y, 120, 10, 4, user); }
void valueslider(FEcontrol *c, int32_t x, int32_t y, FEhandler user) { makevalueslider(c, 100, 5, 2, x, y, user); }
void textblock(FEcontrol *c, int32_t x, int32_t y, FEhandler) {
  maketextblock(c, "Line one^Line two", 0xFFFFFFFFu, 2, 0, 12, x, y);
}
void labelkind(FEcontrol *c, int32_t x, int32_t y, FEhandler) { makelabel(c, "Label", 0, x, y, 0); }
void scrolllist(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  FEcontrol *items = allocwidgets(6, defaultmemtype);
  // The items' places leave out the list's own x and y: they run from 0 to 75 in steps of 15.
  for (int32_t i = 0; i < 6; i++) makebulletbutton(&items[i], "Item", 0, 0, 15 * i, user);
  makescrolllist(c, items, 6, x, y, 100, 45, 1, 3);
}
void dropdown(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  makedropdown(c, toggletexts, "Drop", 3, 2, 2, x, y, user);
}
void selector(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  makeselector(c, toggletexts, "Pick", 3, 3, 1, 2, x, y, user);
}
void textentry(FEcontrol *c, int32_t x, int32_t y, FEhandler user) {
  // One buffer serves every text entry built here, so text written into it would still be there
  // for the next gallery. It holds 8 characters and the closing zero.
  static char text[9] = "Entry";
  maketextentry0(c, text, sizeof text, x, y, 100, 0, user);
}
void columnblock(FEcontrol *c, int32_t x, int32_t y, FEhandler) {
  static const int32_t widths[] = {60, 40, 40};
  makecolumnblock(c, "Name|GP|Pts", 0xFFFFFFFFu, 0, 1, 3, widths, x, y);
}

}  // namespace

const std::vector<gallerytext> &gallerytexts() {
  static const std::vector<gallerytext> texts = {
      {186, "At"}, {1231, "Choice one"}, {1232, "Choice two"}, {1395, "Cancel"}};
  return texts;
}

// The kept values are read in the initialiser list, before the body overwrites the installed flag;
// the destructor needs them to leave the globals as they were.
widgetgallery::widgetgallery(const std::vector<std::string> &omitshapes)
    : keptinstalled(datafolders[df_required].installed), keptrandom(randomstate) {
  datafolders[df_required].installed = 1;
  gsndpancalls.clear();
  // The archive has to be in place before loadbuttons and initpointer, which load their shapes
  // from it.
  tree.archive("REQUIRED", "REQUIRED.VIV", {{"BTNSHAPE.FSH", buildbtnshapes(omitshapes)}, {"CURSOR.FSH", buildcursorshapes()}});
  loadbuttons();
  initpointer();
  fontinit();
  std::vector<uint16_t> codes;
  // Codes 32 to 126, the printable ASCII characters; each font gets the same cells under a
  // different id.
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  for (int32_t id = 0; id < galleryfonts; id++)
    fontadd(memoryblock(buildffn(ffncells(codes, 1, uint8_t(galleryglyphwidth), uint8_t(galleryglyphheight)))),
            id);
  std::vector<std::string> strings(gallerytextcount);
  for (int32_t n = 0; n < gallerytextcount; n++) strings[size_t(n)] = "T" + std::to_string(n);
  // The named texts replace the numbered ones: entry 186 reads "At" instead of "T186", while 187
  // stays "T187".
  for (const gallerytext &t : gallerytexts()) strings[size_t(t.number)] = t.text;
  settextfile(0, memoryblock(buildtexts(strings)), "gallery");
}

// Takes the front end down in dependency order: the controls are closed first, while the fonts,
// texts and shapes they were built with still exist. The members are destroyed after this body, so
// the archive's tree outlasts all the calls here.
widgetgallery::~widgetgallery() {
  menuclosecontrols();
  clearanims();
  fontexit();
  freetexts(0);
  freebuttons();
  freepointer();
  pointer = pointerstate{pointernone, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  pointerclips = {};
  pointercliptop = 0;
  // Puts the random state back, so numbers drawn while the gallery was up do not shift the
  // sequence a later test sees.
  randomstate = keptrandom;
  animpage = 128;
  gsndpancalls.clear();
  datafolders[df_required].installed = keptinstalled;
}

// Measures through the font code itself, so a gallery must exist; the height is asked for only
// because the call returns both.
int32_t widgetgallery::textwidth(const std::string &text) {
  int32_t width = 0, height = 0;
  fonttextsize(&width, &height, text.c_str());
  return width;
}

// A kind's index decides its grid cell, so an entry inserted in the middle moves all later
// controls, and a test with fixed coordinates would miss them. Appending keeps the existing
// places.
const std::vector<gallerykind> &gallerykinds() {
  static const std::vector<gallerykind> kinds = {
      {"bullet button", bullet},   {"cycling button", toggle},  {"text button", text},
      {"column button", columns},  {"arrow button", arrow},     {"picture button", picture},
      {"switch button", switchbutton}, {"ring button", ringbutton}, {"idle button", idle},
      {"photo button", photo},     {"load button", load},       {"dialog button", dialogbutton},
      {"three-picture button", pictures}, {"picture label", label}, {"rectangle", rect},
      {"shape", shape},            {"framed panel", frame},     {"box", box},
      {"gauge", gauge},            {"slider", slider},          {"value slider", valueslider},
      {"text block", textblock},   {"column block", columnblock}, {"label", labelkind}, {"scroll list", scrolllist},
      {"drop-down list", dropdown}, {"selector", selector}, {"text entry", textentry},
  };
  return kinds;
}

// Index 5, the picture button, lands in column 1 of row 1, at x 20 + 160 = 180 and y 20 + 60 = 80.
// The 28 kinds fill 7 rows, the last at y 380. The controls are shown only once all are built, and
// the gallery's destructor closes the menu's controls.
FEcontrol *buildgallery(int32_t *count) {
  const std::vector<gallerykind> &kinds = gallerykinds();
  const int32_t n = static_cast<int32_t>(kinds.size());
  FEcontrol *controls = allocwidgets(n, defaultmemtype);
  // Four columns of 160 pixels, rows 60 apart, clear of the screen's edges.
  for (int32_t i = 0; i < n; i++)
    kinds[size_t(i)].make(&controls[i], 20 + (i % 4) * 160, 20 + (i / 4) * 60, menuscript::record);
  menushowcontrols(controls, n);
  *count = n;
  return controls;
}
