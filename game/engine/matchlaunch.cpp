// The match launch glue between the front end and the match driver: the
// match scene settings and the size of the play view.
#include "engine/matchlaunch.h"

#include "engine/lines.h"

#include <algorithm>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "pending.h"
#include "present/params.h"

namespace {

// Carries the team bytes and the player's settings into sceneparams and presswitches, then works
// out the rectangle of the play view from the display size. startmatch calls applymatchsettings
// before setplayviewport, and that order matters: the first refills sceneparams from its defaults
// and would overwrite a view rectangle set earlier.
constexpr int32_t halfheightitem = 0x02;  // the main display item is drawn at half height

}  // namespace

// Only the low six bits of the id byte count: 0x45 gives 5, so the result is 50.
int32_t teamappearance(int32_t side) { return 10 * (gdget8(teamblock(side) + team_id) & 0x3F); }

// The whole byte is compared here, without the mask of teamappearance.
int32_t arenaappearance() { return std::min<int32_t>(gdget8(gd_hometeam + team_id), 28); }

void applymatchsettings() {
  // keptword has to be saved around the refill, which replaces the whole structure.
  int32_t kept = sceneparams.keptword;
  sceneparams = scenedefaults();
  sceneparams.keptword = kept;
  bool hardware = config.hardwareacceleration != 0;
  sceneparams.resolution = config.gfxmode;
  sceneparams.soft16 = hardware ? 0 : config.render16bit;
  presswitches.shotmeter = config.shotmeter;
  if (internationalrink() != 0) sceneparams.international = 1;
  if (hardware) {
    config.windowsize = 3;
    sceneparams.drivername = config.morveldriver;
    // Ends the name even when the setting fills its field.
    sceneparams.drivername.back() = 0;
  }
  sideclear();  // the line-selection pair of the rosters
  sceneparams.team0 = teamappearance(0);
  sceneparams.team1 = teamappearance(1);
  sceneparams.arena = arenaappearance();
  if (config.names != 0) {
    presswitches.usesettings = 1;
    presswitches.reflections = config.reflectionsenable;
    presswitches.icetexture = config.icetexture;
    presswitches.puckshadow = config.puckshadow;
    presswitches.offplayarena = config.offplayarena;
    presswitches.offplayplayer = config.offplayplayer;
    presswitches.onplayarena = config.onplayarena;
    presswitches.onplayplayer = config.onplayplayer;
    presswitches.lighting = config.lightingenable;
  } else {
    presswitches.usesettings = 0;
  }
}

void setplayviewport() {
  if (config.hardwareacceleration != 0) return;
  int32_t p = 100;
  // Sizes 0 to 3 give 40, 60, 80 and 100 percent; the clamp holds other values in that range. At
  // 640x480, size 2 gives 512x384 placed at (64, 48).
  if (presswitches.fullview == 0 && config.gfxmode == 0) p = std::clamp(config.windowsize * 20 + 40, 40, 100);
  int32_t screenw = displaywidth.load(), screenh = displayheight.load();
  int32_t w = screenw * p / 100, h = screenh * p / 100;
  bool half = (dmanmainflags() & halfheightitem) != 0;
  if (half) h /= 2;
  int32_t x = screenw / 2 - w / 2;
  // At half height the top edge stays where the full-height view has it: with h cut from 384 to
  // 192, y is still 240 - 192 = 48.
  int32_t y = half ? screenh / 2 - h : screenh / 2 - h / 2;
  sceneparams.viewx = x;
  sceneparams.viewy = y;
  sceneparams.viewwidth = w;
  sceneparams.viewheight = h;
  dmansetsize(dmanmain(), w, h);
  dmansetpos(dmanmain(), x, y);
}
