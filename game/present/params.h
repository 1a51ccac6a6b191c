// The match scene parameters that the match launch fills before the scene is
// built, and the presentation's switches that the settings and the game's
// main set.
#pragma once

#include <array>
#include <cstdint>

// The match set-up block, in the order the scene reads it.
struct enginesetup {
  int32_t resolution;                 // index into the screen resolutions (the GFX Mode setting)
  int32_t screenwidth, screenheight;  // set by the scene from the resolution
  int32_t mainwidth, mainheight;      // the main display item's size (the screen size)
  int32_t viewx, viewy;               // software: the main view's place on the screen (the play view)
  int32_t viewwidth, viewheight;      // software: the main view's drawn size
  int32_t halfheight;                 // software: the main view drawn at half height
  int32_t mark;                       // software: the main display item marked
  int32_t figurecount;
  int32_t team0, team1;               // the teams' appearance values
  int32_t arena;                      // the arena number
  std::array<char, 16> drivername;    // the renderer module's name; empty for software
  int32_t soft16;                     // 16-bit software rendering
  int32_t arenaoption;
  int32_t international;              // international rink
  int32_t keptword;                   // kept when the block is refilled from its defaults
};

extern enginesetup sceneparams;
// The block's built-in defaults.
const enginesetup &scenedefaults();

// Switches of the presentation.
struct presentationswitches {
  int32_t shotmeter;
  int32_t usesettings;  // the detail switches below follow the settings
  int32_t reflections;
  int32_t icetexture;
  int32_t puckshadow;
  int32_t offplayarena;
  int32_t offplayplayer;
  int32_t onplayarena;
  int32_t onplayplayer;
  int32_t lighting;
  int32_t fullview;     // the play view fills the screen
  int32_t debugfirst;   // developer toggles: the first on, the second off by default
  int32_t debugsecond;
};
extern presentationswitches presswitches;

// The display manager's start value, cleared by the game's main.
extern int32_t dmanstartvalue;

// The active renderer's capability record: non-null while the 3D driver path is in use.
extern const void *renderabout;

// 0 when the GFX Mode cannot be used.
int32_t modeavailable(int32_t mode);
