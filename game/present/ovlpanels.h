// The 31 overlay panel types: their places, motions and draw routines, the
// art and fonts they use, and the statistics panel the stat lines fill.
// Panels are drawn in a 640 x 480 design; team 0 is home, 1 away.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/grpanel.h"

struct GRFONT;

constexpr int32_t overlaypanelcount = 31;

struct overlaypanelrow {
  int16_t x, y, w, h;
  const GRtransition *transition;  // opening and closing motion, null none
  GRdrawroutine draw;
};

// The motions A..X; the scoring summary's (X) is the record request 43
// takes away while the summary shows.
constexpr int32_t overlaymotioncount = 24;
extern std::array<GRtransition, overlaymotioncount> overlaymotions;
extern GRtransition &overlaysummarymotion;
// The working type table (recomputed widths and the summary's motion are
// written into it) and the table as built.
extern std::array<overlaypanelrow, overlaypanelcount> overlaypaneltype;
const std::array<overlaypanelrow, overlaypanelcount> &overlaypaneldefaults();
// The motion letter of each type, '-' none.
extern const char overlaymotionletters[overlaypanelcount + 1];
// Puts the working table back as built.
void overlayresettypes();

// A type's width from its text (the types whose width follows it), else its
// row's width.
int32_t overlaypanelwidth(int32_t type, int32_t value);

// The art the panels draw; any of it may be missing and is then not drawn.
struct overlayartrec {
  // Fonts: small, big, score digits 0-4 and 5-9.
  GRFONT *small, *big, *digitslow, *digitshigh;
  // Per team (0 home, 1 away).
  std::array<const void *, 2> biglogo, smalllogo;
  std::array<std::array<const void *, 4>, 2> bars;  // the intermission card's pictures
  std::array<const void *, 2> frame, photo;
  // The overlay shapes.
  const void *makersmall, *banner1, *banner2, *boardzq, *board99, *replay;
  // The files holding them (freed by overlayfree).
  std::array<void *, 2> logofile, barfile, framefile, photofile;
  void *shapes, *pointer, *makers;
  std::array<void *, 4> fontfiles;
  int32_t group = -1;  // the "Overlays" texture group (3D path), -1 none
  int32_t photoside = -1;  // the team whose goalie photo level 5 holds, -1 none
};
extern overlayartrec overlayart;

// The text colours whose font colour tables the software paths build at
// load: red, black, white and the light yellow.
constexpr std::array<uint32_t, 4> overlayfontcolours = {0xFFFF0000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFF50u};

// The statistics panel's contents, filled by the stat lines and storylines.
struct overlaystatrec {
  int32_t variant;  // -1 none; 0, 1 a team, 100..103 a goalie, 34 both teams
  int32_t columns;  // 1, 2 or 3
  char header[64];  // big font, white
  char title[64];   // black
  std::array<std::array<char, 50>, 6> cells;
};
extern overlaystatrec overlaystat;

// The shootout tally: per turn of each team 1 a goal, 0 a miss, -1 not yet.
struct overlayshootoutrec {
  int32_t turns;  // turns taken by the home team
  std::array<std::array<int8_t, 32>, 2> shots;
};
extern overlayshootoutrec overlayshootout;

// The statistics panel's variant for a team's roster slot: the goalies
// (18, 19) load the photo and frame and answer 100.. (home) or 102.. (away).
int32_t overlaystatpanel(int32_t team, int32_t slot);
// The statistics panel's contents from the stat line buffers: the variant
// they name (-1 none), the title line as the header, the subheading as the
// title, and the cells; a figures line shows each label over its value, one
// column a pair.
void overlaystatprepare();
// Loads the team art (palette ramps and palettes only in software).
void overlayloadteamart(int32_t region);
// Stripe descriptions, texts, the "Overlays" group, shapes, pointer, fonts.
void overlayload();
// Files in memory (taken over, null none) as a team's logo, bars and frame,
// and as the overlay shapes.
void overlaysetteamfiles(int32_t side, void *logo, void *bars, void *frame);
void overlaysetshapes(void *shapes);
void overlayfree();
void overlaysetcursor(int32_t set);
// 3D path: the "Overlays" group's eight levels, fixed 256-texel pages.  Each
// registered set has its level (the overlay shapes and the pointer 0, the
// home logos 3, the away logos 4, the goalie photo 5, the home picture frame
// 6, the maker logos 7); a set's shapes keep their places on the sheet,
// moved by whole pages so that its first page is its level.
constexpr int32_t overlaylevelcount = 8;
constexpr int32_t overlaysetcount = 7;
struct overlaylevelset {
  const void *set;
  int32_t level;
};
std::array<overlaylevelset, overlaysetcount> overlayregistered();
// Moves a set's pages so that its first one is the level; a set's first
// level (-1 for a set without pictures).
void overlaymoveset(const void *set, int32_t level);
int32_t overlaysetlevel(const void *set);
// A shape set's pages to a level, drawn there (what the level held goes);
// the registered sets of levels first..last back at their own levels.
void overlayuploadshapes(int32_t level, const void *set);
void overlayreupload(int32_t first, int32_t last);
// 3D path: the two teams' bar pictures into levels 3 and 5.
void overlayloadbars();
// "%d:%02d" of a count of seconds, in a static buffer.
const char *formatclock(int32_t seconds);

// The texts of the panels: slot 0's string n.
const char *overlaytext(int32_t n);
// A team block text: 0 title, 1 abbreviation, 2 full name, 3 and 4 the
// further name lines.
const char *overlayteamtext(int32_t side, int32_t n);
// The club name of a team number on the intermission card.
const char *overlayclubname(int32_t team);
// The period text of the clock panel (135 + index, 138 from the fourth).
int32_t overlayperiodtext(int32_t period);
// The energy and stamina colours.
uint32_t overlayenergycolour(int32_t length);
uint32_t overlaystaminacolour(int32_t stamina);
// The fighter's bar 0..100 and the red piece drawn after it.
int32_t overlayfightbar(int32_t fighter);
int32_t overlayfightpiece(int32_t fighter);
// The clock text of the clock panels.
const char *overlayclocktext();
// The side shown by the power-play panel.
int32_t overlaypowerplayside();
// The one-team statistics panel's width.
int32_t overlaystatwidth();
