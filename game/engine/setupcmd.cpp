// Game set-up bits and in-game commands: the options and set-up words and
// the commands that tick commands carry, and the joystick records.
#include "engine/setupcmd.h"

#include <cstdio>
#include <cstring>

#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/tickcmd.h"
#include "frontend/ingame.h"
#include "joystick.h"
#include "mem.h"
#include "pending.h"
#include "present/director.h"

joyrecord *joyrecords = nullptr;
int32_t joyrecordcount = 0;

namespace {

constexpr int32_t linerequest = 59;  // the line-change request byte of a line table
constexpr uint32_t joyattributes = 16;

// The six settings that the strategy command sets: their place in the word,
// and whether a change resets AI targets (every time: the aggressions).
struct strategyfield {
  uint8_t shift;
  uint8_t onchange;  // 1: written only when changed, with its targets reset
};
constexpr strategyfield strategyfields[6] = {
    {0, 1},   // offence
    {3, 1},   // coverage (three targets)
    {6, 1},   // power play
    {9, 1},   // penalty kill
    {24, 0},  // aggression without the puck
    {27, 0},  // aggression with the puck
};

void setoptionbit(uint32_t bit, bool on) {
  uint32_t w = optionsword();
  gdput32(gd_options, on ? (w | bit) : (w & ~bit));
  uint32_t k = gdget32(gd_workoptions);
  gdput32(gd_workoptions, on ? (k | bit) : (k & ~bit));
}

// Toggles a team's goalie pull and keeps the pulled bit of the options word
// (and of its working copy) in step.
void togglepull(int32_t side) {
  matchteam &t = teams[size_t(side)];
  togglepullgoalie(&t);
  setoptionbit(side == 0 ? opt_homepulled : opt_awaypulled, goaliepulled(side));
}

// Puts a side's next line on while its line is still to be chosen.
void nextlineifchoosing(int32_t side) {
  uint32_t choosing = side == 0 ? fw_homechoose : fw_awaychoose;
  if ((mstate.flowword & choosing) == 0) return;
  matchteam *t = &teams[size_t(side)];
  setline(t, choosenextline(t));
}

int32_t countusers(int32_t first) {
  int32_t n = 0;
  for (int32_t k = 0; k < 6; k++)
    if (gdget8(gd_ctrlsetup + cs_users + first + k) != 0) n++;
  return n;
}

}  // namespace

// ---- in-game commands --------------------------------------------------------------

void decodesetupcommands() {
  uint8_t flags = currenttick.commandflags();
  if (flags & tc_homecommand) applysetupcommand(currenttick.homecode());
  if (flags & tc_awaycommand) applysidecommand(1, currenttick.awaycode());
  // Code 31 starts the instant replay; a tick played back starts none, or
  // the replay viewer would start one inside its own playback.  The replay
  // puts its own state in place of the live one, which it keeps to come
  // back to: the rest of this tick (the away command above, the penalty
  // step) is done on the live state first, and the penalty step that
  // follows finds no contacts on the replayed one.
  if ((flags & tc_homecommand) && replayplayback == 0 && currenttick.homecode() == cmd_instantreplay) {
    penaltytick();
    replaycommand(cmd_instantreplay);
    clearcontacts();
  }
}

void applysetupcommand(int32_t code) { applysidecommand(0, code); }

void applysidecommand(int32_t side, int32_t code) {
  side = side != 0 ? 1 : 0;
  const uint8_t *args = currenttick.args();
  switch (code) {
    case 5:
    case 6:
    case 7:
    case 8:
      if (side == 0)
        gmclosehome(1);
      else
        gmcloseaway(1);
      setline(&teams[size_t(side)], code - 5);
      break;
    case cmd_goaliepull:
      togglepull(side);
      break;
    case cmd_strategy: {
      uint32_t word = get32le(args + 4 * side);
      applystrategyword(side, &word);
      int32_t flagbyte = teamblock(side) + team_strategy + 3;
      gdput8(flagbyte, uint8_t(gdget8(flagbyte) & ~strategypendingbit));
      break;
    }
    case cmd_options: {
      if (side != 0) break;  // the away side sends no options
      applyoptionscommand(get32le(args), get32le(args + 4));
      // The controller set-up area, except its marker byte.
      uint8_t marker = gdget8(gd_ctrlsetup + cs_word);
      memcpy(&gamedata[gd_ctrlsetup], args + 8, cs_size);
      gdput8(gd_ctrlsetup + cs_word, marker);
      recounthumans();
      break;
    }
    case cmd_linecards:
      memcpy(&gamedata[size_t(teamblock(side) + team_lines)], args, linetablesize);
      gdput8((side == 0 ? gd_workhomelines : gd_workawaylines) + linerequest, 0);
      break;
    default:
      break;  // 1 and 2 never reach the tick; the rest mean nothing
  }
}

void applystrategyword(int32_t team, const uint32_t *word) {
  team = team != 0 ? 1 : 0;
  int32_t place = teamblock(team) + team_strategy;
  for (int32_t s = 0; s < 6; s++) {
    const strategyfield &f = strategyfields[s];
    int32_t value = int32_t((*word >> f.shift) & 7);
    if (f.onchange && value == teamaiusersetting(team, s)) continue;
    uint32_t stored = gdget32(place);
    gdput32(place, (stored & ~(7u << f.shift)) | (uint32_t(value) << f.shift));
    setteamaiusersetting(team, s, value);
    if (f.onchange) teamaistrategyreset(team, s);
  }
}

void applyoptionscommand(uint32_t options, uint32_t setup) {
  gdput32(gd_worksetup, gdget32(gd_worksetup) & ~set_changedpaused);
  gdput32(gd_setup, setupword() & ~set_changedpaused);

  gdput32(gd_options, (optionsword() & ~opt_commandbits) | (options & opt_commandbits));

  uint32_t now = setupword();
  if ((setup & set_homelines) != (now & set_homelines)) {
    uint32_t mode = setup & set_homelines;
    gdput32(gd_setup, (setupword() & ~set_homelines) | mode);
    if (mode == 1 && (mstate.flowword & fw_awaychoose) != 0)
      gmopenonbutton(0);
    else if (mode != 3)
      nextlineifchoosing(0);
  }
  now = setupword();
  if ((setup & set_awaylines) != (now & set_awaylines)) {
    gdput32(gd_setup, (now & ~set_awaylines) | (setup & set_awaylines));
    nextlineifchoosing(1);
  }
  constexpr uint32_t switches = set_homeswitch | set_awayswitch;
  gdput32(gd_setup, (setupword() & ~switches) | (setup & switches));

  if ((options & opt_homepulled) != (optionsword() & opt_homepulled)) togglepull(0);
  if ((options & opt_awaypulled) != (optionsword() & opt_awaypulled)) togglepull(1);
}

void recounthumans() {
  int32_t home = countusers(0), away = countusers(6);
  uint32_t s = setupword() & ~(set_homehumans | set_awayhumans);
  s |= uint32_t(home) << 17 | uint32_t(away) << 21;
  gdput32(gd_setup, s);

  // The director decides whether a game camera director is active.
  if (replayplayback == 0) directorgamecam(0);

  if ((mstate.flowword & fw_awaychoose) != 0 && away == 0) gmcloseaway(1);
  if ((mstate.flowword & fw_homechoose) != 0 && home == 0) gmclosehome(1);

  uint32_t homemode = s & set_homelines, awaymode = (s & set_awaylines) >> 2;
  if (home != 0 && away == 0) {
    awaymode = homemode != 0 ? 2 : 0;
  } else if (away != 0 && home == 0) {
    homemode = awaymode != 0 ? 2 : 0;
  } else if (home == 0 && away == 0) {
    homemode = awaymode = 2;
    if (skilllevel() != 0) gdput32(gd_options, optionsword() | opt_nobodyplays);
  }
  gdput32(gd_setup, (s & ~(set_homelines | set_awaylines)) | homemode | awaymode << 2);
}

int32_t homehumans() { return int32_t((setupword() & set_homehumans) >> 17); }

int32_t awayhumans() { return int32_t((setupword() & set_awayhumans) >> 21); }


int32_t replayfileloaded() { return replayfromfile != 0 ? 1 : 0; }

void replaycommand(int32_t code) {
  if (code != cmd_instantreplay) return;
  startinstantreplay();
}

// ---- joystick records ------------------------------------------------------------

void initjoysticks() {
  if (joyrecords != nullptr) return;
  int32_t n = countjoysticks();
  if (n > maxjoyrecords) n = maxjoyrecords;
  if (n <= 0) return;
  auto *records = static_cast<joyrecord *>(reservegamemem("JSTICKS", n * int32_t(sizeof(joyrecord)), joyattributes));
  if (records == nullptr) return;
  memset(static_cast<void *>(records), 0, size_t(n) * sizeof(joyrecord));
  for (int32_t j = 0; j < n; j++) {
    char name[joynamesize] = {};
    int32_t buttons = 0, axes = 0;
    if (getjoystickinfo(j, name, &buttons, &axes) == 0) continue;
    if (buttons < 2 || (axes & joyaxis_x) == 0 || (axes & joyaxis_y) == 0) continue;
    joyrecord &r = records[j];
    // The flag word keeps four bits of the count; the mask has every button.
    r.flags = 1u | uint32_t(buttons > 15 ? 15 : buttons) << 2;
    snprintf(r.name, sizeof r.name, "%.*s", int(sizeof r.name - 1), name);  // cut to the field
    r.xmin = r.ymin = 0;
    r.xmax = r.ymax = 65535;
    r.xcentre = r.ycentre = 32768;
    r.x = r.xcentre;
    r.y = r.ycentre;
    r.buttonmask = buttons >= 32 ? 0xFFFFFFFFu : (1u << buttons) - 1u;
    r.deadsquare = joydeadsquare;
    r.fullsquare = joyfullsquare;
  }
  joyrecordcount = n;
  joyrecords = records;
}

void freejoysticks() {
  if (joyrecords == nullptr) return;
  joyrecord *r = joyrecords;
  joyrecords = nullptr;
  joyrecordcount = 0;
  purgememadr(r);
}

int32_t polljoysticks() {
  for (int32_t j = 0; j < joyrecordcount; j++) {
    joyrecord &r = joyrecords[j];
    if ((r.flags & 1u) == 0) continue;
    uint32_t buttons = 0, x = 0, y = 0;
    if (readjoystick(j, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr) == 0) {
      // Dropped for good: its stick reads centred from now on.
      r.flags &= ~1u;
      r.buttons = 0;
      r.x = r.xcentre;
      r.y = r.ycentre;
      continue;
    }
    r.buttons = buttons & r.buttonmask;
    r.x = int32_t(x);
    r.y = int32_t(y);
  }
  return joyrecordcount;
}
