// Scene detail flags, presets and the debug information panel.
#include "present/detail.h"

#include <cmath>
#include <cstdio>

#include "cpu.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "pending.h"
#include "present/camedit.h"
#include "present/camera.h"
#include "present/camscript.h"
#include "present/director.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"

// Turns the user's detail settings into the flags that the scene reads. A preset compares the
// settings of the off-play or on-play pair with its own thresholds and builds a detail word;
// finish passes that word to setdetail, which unpacks it into the globals, and then records the
// player level and the pair. A running camera script can veto the crowd poses on the way. The
// debug panel reads the same globals back, so it shows what the last preset chose.
int32_t scoreboardanim = 0, arenaextras = 0, crowdposeA = 0, crowdposeB = 0, crowdposeC = 0, boardsdetail = 0,
        tkboxdetail = 0, figurelodlive = 0, figurelodfixed = 0;
float playerdetaillevel = 1.0f, benchlodscale = 2.0f;
int32_t detailpairinuse = 0;
camscriptseam camscripttest{};
int32_t debuginfopanel = -1;

// A script counts as running only while the director is in script mode; a number left in
// director.script is ignored in other modes.
int32_t runningcamscript() {
  if (camscripttest.active) return camscripttest.running;
  return director.mode == dm_script ? director.script : -1;
}

// An unknown script gives 0, the lowest demand. While the seam is active the argument is not
// looked at.
int32_t camscriptminrating(int32_t script) {
  if (camscripttest.active) return camscripttest.rating;
  return script >= 0 && script < camscriptcount ? camscriptdir[size_t(script)].minrating : 0;
}

const char *camscriptname(int32_t script) {
  if (camscripttest.active) return camscripttest.name;
  return script >= 0 && script < camscriptcount ? camscriptnames[size_t(script)] : nullptr;
}

int32_t currentcamerakind() { return currentcamkind; }

// Unpacks a whole word, so flags whose bits are absent are switched off too. 0x218 gives
// crowdposeB 1, boardsdetail 1, figurelodlive 0 and figurelodfixed 1, the rest 0.
void setdetail(int32_t w) {
  crowdposeA = crowdposeB = 0;
  scoreboardanim = w & 1;
  arenaextras = (w >> 1) & 1;
  if ((w & 0x004) != 0) crowdposeA = crowdposeB = 1;
  if ((w & 0x100) != 0) crowdposeA = 1;
  if ((w & 0x200) != 0) crowdposeB = 1;
  crowdposeC = (w >> 6) & 1;
  boardsdetail = (w >> 3) & 1;
  tkboxdetail = (w >> 7) & 1;
  // These two bits work in reverse: a set bit clears the flag, so a word of 0 leaves both at 1.
  figurelodlive = (w & 0x10) == 0 ? 1 : 0;
  figurelodfixed = (w & 0x20) == 0 ? 1 : 0;
  int32_t script = runningcamscript();
  // Has to follow the unpacking, as it overrides it. The off-play arena setting is the measure
  // here even for words built from the on-play pair.
  if (script >= 0 && camscriptminrating(script) > presswitches.offplayarena) crowdposeA = crowdposeB = crowdposeC = 0;
  detailpairinuse = 0;
  benchlodscale = 2.0f;
}

namespace {

int32_t arenasetting(int32_t pair) { return pair == 0 ? presswitches.offplayarena : presswitches.onplayarena; }
int32_t playersetting(int32_t pair) { return pair == 0 ? presswitches.offplayplayer : presswitches.onplayplayer; }

// The pair is set after setdetail, which resets it to 0. The level uses the setting's low byte, so
// 255 gives 1.0.
void finish(int32_t word, int32_t pair) {
  setdetail(word);
  playerdetaillevel = float(playersetting(pair) & 0xFF) / 255.0f;
  if (pair == 1) detailpairinuse = 1;
}

// A bit for every threshold that the setting exceeds.
struct step {
  int32_t above, bit;
};
// Bits in start are set whatever the settings are. The comparison is strict: a setting equal to a
// threshold does not earn its bit.
template <size_t A, size_t P>
int32_t build(int32_t pair, int32_t start, const step (&arena)[A], const step (&player)[P]) {
  int32_t w = start;
  for (const step &s : arena)
    if (arenasetting(pair) > s.above) w |= s.bit;
  for (const step &s : player)
    if (playersetting(pair) > s.above) w |= s.bit;
  return w;
}

}  // namespace

// Arena 150 and player 100 pass 140, 110 and 80, giving 0x200, 0x8 and 0x10, together 0x218.
void detailoffplay() {
  finish(build(0, 0, {{140, 0x200}, {110, 0x8}, {180, 0x80}}, {{80, 0x10}, {140, 0x20}}), 0);
}

// Here 0x20 comes in before 0x10 as the player setting rises, the reverse of the off-play preset.
void detailonplay() {
  finish(build(1, 0, {{235, 0x200}, {160, 0x8}, {210, 0x80}}, {{210, 0x10}, {190, 0x20}}), 1);
}

// Starting from 0x1 switches the scoreboard animation on at any setting.
void detailscoreboard() { finish(build(0, 0x1, {{100, 0x8}}, {{160, 0x10}}), 0); }

void detailwide() { finish(build(0, 0x2, {{128, 0x8}, {200, 0x80}}, {{200, 0x20}, {100, 0x10}}), 0); }

void detailpair() { finish(build(1, 0, {{180, 0x8}, {240, 0x80}}, {{240, 0x20}, {140, 0x10}}), 1); }

// The camera kind decides how high the arena setting must be for crowdposeB, and kinds 4 and 6
// also need the renderer. At arena 160, kind 3 gets 0x200 but kind 9 does not. Other kinds go
// without it.
void detailgame() {
  int32_t w = build(1, 0, {{128, 0x8}, {200, 0x80}}, {{240, 0x20}, {180, 0x10}});
  const int32_t arena = presswitches.onplayarena;
  const bool hardware = renderabout != nullptr;
  switch (currentcamerakind()) {
    case 3: if (arena > 150) w |= 0x200; break;
    case 4: if (hardware && arena > 185) w |= 0x200; break;
    case 5: if (arena > 235) w |= 0x200; break;
    case 6: if (hardware && arena > 225) w |= 0x200; break;
    case 9: if (arena > 185) w |= 0x200; break;
    default: break;
  }
  finish(w, 1);
}

// Lasts until the next preset, since finish writes the level again.
void setplayerdetail(int32_t value) { playerdetaillevel = float(value) / 255.0f; }

debugrows debuginfotext() {
  debugrows rows;
  // The order matters: P6 is tested first, and MMX is asked about only on a P5.
  const char *cpu = isp6 != 0 ? "P6" : isp5 == 0 ? "CRAP" : ismmx != 0 ? "MMX" : "P";
  const char *path = renderabout != nullptr ? drivertext() : sceneparams.soft16 != 0 ? "SOFT16" : "SOFT8";
  char line[96];
  std::snprintf(line, sizeof line, "%s %s %d", path, cpu, int32_t(cpuspeed / 1000000));
  rows.first = line;
  std::snprintf(line, sizeof line, "%s %d %d", resolutiontext(), arenasetting(detailpairinuse),
                playersetting(detailpairinuse));
  rows.second = line;
  // Index 4 is the gap, so the figure marks sit at 5 and 6. The word 0x218 with debugsecond 0
  // shows OOOX XO.
  char strip[] = "OOOO OO";
  if (scoreboardanim != 0) strip[0] = 'X';
  if (arenaextras != 0) strip[1] = 'X';
  if (presswitches.debugsecond != 0) strip[2] = presswitches.debugsecond == 2 ? 'B' : 'X';
  if (boardsdetail != 0) strip[3] = 'X';
  // Comes after the boardsdetail test because both share this position and B must win.
  if (tkboxdetail != 0) strip[3] = 'B';
  if (figurelodlive == 0) strip[5] = 'X';
  if (figurelodfixed == 0) strip[6] = 'X';
  std::snprintf(line, sizeof line, "%s %d", strip, int32_t(std::lround(playerdetaillevel * 100.0f)));
  rows.third = line;
  return rows;
}

// The debug panel prints in the small match panel font.
GRFONT *debugfont() { return panelfontsmall; }

// Coordinates are relative to the panel, and the box matches the 140 by 60 size that
// toggledebuginfo opens.
void drawdebuginfo(int32_t, int32_t) {
  GRdrawbox(0, 0, 140, 60, 0xFF6F6F9F, 0xFF6F6F9F, 0xFF3F3F7F, 0xFF3F3F7F, 0xFF3F3F7F, 0);
  // Without the debug font loaded the panel shows its box alone.
  GRFONT *font = debugfont();
  if (font == nullptr) return;
  GRsetfont(font);
  GRsetcolour(0xFFFFFFFF);
  const debugrows rows = debuginfotext();
  GRprint(0, 2, 10, rows.first.c_str());
  GRprint(0, 2, 26, rows.second.c_str());
  GRprint(0, 2, 42, rows.third.c_str());
}

void toggledebuginfo() {
  if (debuginfopanel >= 0) {
    GRreleasepanel(debuginfopanel);
    // The number must go back to -1, or the next toggle would release the panel again instead of
    // opening one.
    debuginfopanel = -1;
    return;
  }
  debuginfopanel = GRopenpanel(490, 10, 140, 60, drawdebuginfo, nullptr, nullptr, nullptr, 0);
}

void drawscriptname() {
  const int32_t script = runningcamscript();
  const char *name = script >= 0 ? camscriptname(script) : nullptr;
  GRdrawbox(0, 0, 100, 30, 0xFF6F6F9F, 0xFF6F6F9F, 0xFF3F3F7F, 0xFF3F3F7F, 0xFF3F3F7F, 0);
  GRFONT *font = debugfont();
  if (font == nullptr) return;
  GRsetfont(font);
  GRsetcolour(script >= 0 ? 0xFFFFFFFF : 0xFF000000);
  // The name is null when no script runs or its number is outside the table, so an empty string is
  // printed instead.
  GRprint(0, 2, 10, name != nullptr ? name : "");
}

// Both figure flags become 0 here, unlike after setdetail(0), which sets them to 1. The panel
// number is dropped without releasing the panel.
void detailrestart() {
  scoreboardanim = arenaextras = crowdposeA = crowdposeB = crowdposeC = boardsdetail = tkboxdetail = 0;
  figurelodlive = figurelodfixed = 0;
  playerdetaillevel = 1.0f;
  benchlodscale = 2.0f;
  detailpairinuse = 0;
  camscripttest = {};
  debuginfopanel = -1;
}
