// The matchup and loading screen: built from the game-data block when the
// front end hands over to a match, it chooses the arena's flag teams and
// light set and the pre-game matchup fact, shows an introduction picture
// while the match is announced and then the loading screen with the teams'
// rating bars and a progress gauge that the match scene advances.  Also the
// team logo cache and the national date, weight and height formats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct FEcontrol;
struct window;

constexpr int32_t matchupratingrows = 6;

// The screen's pieces: the composition window, the conversion window of the
// renderer path, the still picture and its background shape, the screen
// font, the team pictures, team bars and logos (home, away), the two columns
// of rating gauges with their labels, the loading gauge and the two marks.
struct matchupscreenstate {
  window *composition;
  window *conversion;
  void *still;
  const void *background;
  int32_t fontloaded;
  std::array<void *, 2> pictures;
  std::array<void *, 2> bars;
  std::array<window *, 2> logos;
  std::array<FEcontrol *, 2> gauges;
  // Copies of the rating labels: the text file is freed before the intro draws.
  std::array<std::array<char, 64>, matchupratingrows> labels;
  FEcontrol *loading;
  int32_t introshown, introskipped;
};
extern matchupscreenstate matchupstate;

// ---- the screen ------------------------------------------------------------------

// Builds the screen state; called when the front end hands over to a match.
void matchupscreen();
// Shows the introduction picture, waits, then calls matchupdraw.
void matchupintro();
// Shows the loading picture and frees what it no longer needs; without a
// composition window it frees the whole screen state.
void matchupdraw();
// Sets the loading gauge to percent (0..100) and shows the screen; above 90
// frees everything.
void matchupprogress(int32_t percent);
// Frees the composition window, the conversion window, the gauges and the
// team bars: what the matchup screen left for the match start.
void matchupfree();
// The pre-game matchup fact (0 to 3) from the game-data block, the
// configuration and the loaded league.
int32_t choosematchupfact();
// The away side's arena flag team for a home and an away team.
int32_t matchupflag(int32_t home, int32_t away);
// The arena flag team of a team id (0 to 50).
int32_t flagteam(int32_t team);
// The arena light set for a home team: 52, 53 or -1 for none.
int32_t matchuplightset(int32_t home);
// The name of the still picture of a venue ("STIL_ZQ", "STIL_INT", "STIL_%02d").
const char *stillname(int32_t venue);
// The short name the introduction shows for a team id: the team's own short
// text for the clubs and all-star teams (0 to 30), "ZQ" for 49 and 50,
// "TEAM" for the others.
const char *teamshortname(int32_t team, const char *teamtext);
// A team's colour as 0xRRGGBB.
uint32_t teamidcolour(int32_t team);

// The ticks the introduction waits at least (English, other languages), and
// at most beyond that for a sentence that never ends.
constexpr uint32_t introwaitenglish = 500;
constexpr uint32_t introwaitother = 1000;
constexpr uint32_t introwaitsentence = 1200;

// A shape file (".fsh" added when the name has none) from disk or the
// current archive, unpacked when packed and checked whole; null, quietly,
// when it is missing or damaged.
void *tryloadshapes(const char *name);

// ---- team logos ------------------------------------------------------------------

constexpr int32_t teamlogoslots = 51;
// Loads the logo files (front-end start).
void loadteamlogos();
// Frees them and the buffer.
void freeteamlogos();
// Unpacks a team's logo into the buffer; its first shape, null for a team
// without a logo.
const void *teamlogoshape(int32_t team);
// A new 32-bit window of the logo's size times scale with the logo drawn into
// it; an empty window for a team without a logo.
window *teamlogowindow(int32_t team, float scale);

// ---- national formats -------------------------------------------------------------

// Texts are cut to the buffer's size.
void formatnumericdate(char *buffer, size_t size, int32_t dayno);
// month 1..12.
void formatdate(char *buffer, size_t size, int32_t year, int32_t month, int32_t day);
void formatdayno(char *buffer, size_t size, int32_t dayno);
void formatweight(char *buffer, size_t size, int32_t pounds);
void formatheight(char *buffer, size_t size, int32_t inches);

// ---- the match's side of the hand-over --------------------------------------------

// The flag team of a side (0 or 1) and the light set for the next arena load
// are the arena's (present/arena.h: setarenaflagteam, setarenalightset).
// Remembers the pre-game matchup fact and re-arms it for the match.
void setmatchupfact(int32_t fact);
// What they set: the arena's flag teams by side and light set, the fact and
// its mark.
extern std::array<int32_t, 2> &arenaflagteams;
extern int32_t &arenalightset;
extern int32_t matchupfact;
extern int32_t matchupfactarmed;

// Frees the screen and the logos and puts these back as a fresh process has
// them (tests).
void resetmatchup();
