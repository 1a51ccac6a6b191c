// Scene detail: the flags that the arena, the stands, the scoreboard and the
// figures read every frame, the presets that turn the user's four detail
// settings into a detail word, and the debug information panel.
#pragma once

#include <cstdint>
#include <string>

// The detail flags (0 or 1).
extern int32_t scoreboardanim, arenaextras, crowdposeA, crowdposeB, crowdposeC, boardsdetail, tkboxdetail,
    figurelodlive, figurelodfixed;
// The player detail setting in use / 255, and the bench figures' distance scale.
extern float playerdetaillevel, benchlodscale;
// The detail pair in use: 0 the off-play pair, 1 the on-play pair.
extern int32_t detailpairinuse;

void setdetail(int32_t word);
void detailoffplay();
void detailonplay();
void detailscoreboard();
void detailwide();
void detailpair();
void detailgame();
void setplayerdetail(int32_t value);

// The running camera script (-1 none), its minimum rating and its name. Tests
// set the seam to stand in for the scripts.
struct camscriptseam {
  int32_t running = -1;
  int32_t rating = 0;
  const char *name = nullptr;
  bool active = false;  // the seam answers instead of the scripts
};
extern camscriptseam camscripttest;
int32_t runningcamscript();
int32_t camscriptminrating(int32_t script);
const char *camscriptname(int32_t script);
// The kind of the current camera (for detailgame).
int32_t currentcamerakind();

// The debug panel: toggled by a developer key; its panel number or -1.
extern int32_t debuginfopanel;
struct GRFONT;
// The font the debug panels print with (null until the overlays load it).
GRFONT *debugfont();
void toggledebuginfo();
void drawdebuginfo(int32_t mode, int32_t value);
// The three rows the panel prints at y 10, 26 and 42.
struct debugrows {
  std::string first, second, third;
};
debugrows debuginfotext();
// Draws the running script's name in a 100 x 30 box.
void drawscriptname();

// Every flag, value and the seams back as the program starts.
void detailrestart();
