// The controller set-up screen.
#include "frontend/consetup.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "blit.h"
#include "bytes.h"
#include "createw.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/gamebuild.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "data/sysinfo.h"
#include "data/userfile.h"
#include "engine/gamedata.h"
#include "frontend/buttons.h"
#include "frontend/concfg.h"
#include "frontend/controls.h"
#include "frontend/dragdrop.h"
#include "frontend/felook.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/lists.h"
#include "frontend/matchsetup.h"
#include "frontend/matchup.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "joystick.h"
#include "keyboard.h"
#include "loadfile.h"
#include "mem.h"
#include "shape.h"
#include "timer.h"

// Lets the user assign controllers to the home or away side by moving icons between three columns.
// Entry finds the controllers, then filters the users by them, then loads the stored assignment,
// so each step relies on the one before. Drops and pushes both end in movecontroller, which keeps
// the slot arrays and each icon's column and row in step in conset. The back and play buttons pass
// the slots and levels to storeassignment before they leave. The frame handlers run only between
// the end of consetscreen and consetclose, which releases the loaded resources.
consetstate conset{};

namespace {

// The values serve as indices into the two-entry arrays and as the factor in slotindex, so they
// must stay 0 and 1.
enum : int32_t { home = 0, away = 1 };
// Columns of an icon.
enum : int32_t { columnhome = -1, columnmiddle = 0, columnaway = 1 };

constexpr int32_t ctrlfile = 45;
// Icons and places must name the same group for an icon to be accepted by a place.
constexpr int32_t dragitemgroup = 1;
// Lies outside the rows 0 to 5, so pushslot never takes it for a usable slot.
constexpr int32_t notshown = 100;
constexpr int32_t leftscan = 75, rightscan = 77;
constexpr int32_t stickcentre = 32768;
// Ticks between two pushes of one controller.
constexpr uint32_t pushpause = 20;
// Three cells show four levels, 0 to 3, with level 0 lighting none.
constexpr int32_t levelcells = 3, levelcellstep = 59;
constexpr int32_t homelevelx = 240, awaylevelx = 400, levely = 365;
constexpr int32_t userlistx = 230, userlisty = 388;
constexpr int32_t logoopacity = 160;
// Each level has four bits in the set-up word: away in bits 8-11, home in bits 12-15.
constexpr uint32_t levelshiftaway = 8, levelshifthome = 12;

// The control list's order: the icons last, so that they lie over the
// places they stand on.
enum : int32_t {
  // placedropped turns a control's index back into a side and slot, so each block of six places
  // must stay contiguous and in this order.
  cdone,
  cplay,
  cusers,
  ccaption,
  clevelhome,
  clevelaway,
  ccolumn,                         // the middle column's picture
  chomeplaces,                     // 6 places a column
  cawayplaces = chomeplaces + 6,
  cmiddleplaces = cawayplaces + 6,
  cicons = cmiddleplaces + 6,      // 2 controller icons
  ccount = cicons + 2,
};
// Seven single controls, 18 places and 2 icons make 27; the places start at 7, 13 and 19 and the
// icons at 25.
static_assert(ccount == consetcontrolcount);

// Gives null when the shape file did not load, so drawteams tests each result before drawing it.
const void *ctrlshape(const char *name) {
  return conset.shapes != nullptr ? trylocateshape(conset.shapes, name) : nullptr;
}

bool leaguekind(int32_t kind) { return kind >= gk_firstleague && kind <= gk_lastleague; }

int32_t gamekindnow() { return config.currentmode; }

// The league record's current home or away position, -1 for none.
int32_t leagueposition(int32_t side) {
  if (leaguetables.league == nullptr) return -1;
  const int32_t p = leaguetables.league[side == home ? lg_home : lg_away];
  // A position past the list becomes -1, which keeps teamentry from forming a pointer beyond the
  // entries.
  return p < lg_listsize ? p : -1;
}

// The result points into the league record itself, so storeassignment changes the league through
// it. It is null without a league or with a position out of range.
uint8_t *teamentry(int32_t side) {
  const int32_t p = leagueposition(side);
  return p >= 0 ? leaguetables.league + lg_entries + te_size * p : nullptr;
}

// True when the set-up comes from the common settings record.
bool settingskind() {
  const int32_t kind = gamekindnow();
  // False is returned only for a league kind with a league record loaded. The league branches of
  // loadassignment and storeassignment rely on that when they use the record without a null test.
  if (!leaguekind(kind)) return true;
  if (kind == lk_season && leaguetables.league != nullptr) {
    const int32_t h = leaguetables.league[lg_home];
    return h >= 27 && h <= 30;
  }
  return leaguetables.league == nullptr;
}

// Slot 2 is entry 2 for home and entry 8 for away.
int32_t slotindex(int32_t side, int32_t slot) { return side * 6 + slot; }

// The team a side will play for: the one the match will be built with, read
// from where the match set-up takes it (the league's current pairing, ids
// 27-30 as themselves and other numbers as team-list positions, else the
// common settings' pair). Out-of-range values show team 0: the match build
// reports a damaged record, the screen only draws.
int32_t setupteam(int32_t side) {
  int32_t id = 0;
  if (leaguekind(gamekindnow()) && leaguetables.league != nullptr) {
    const int32_t p = leaguetables.league[side == home ? lg_home : lg_away];
    if (p >= 27 && p <= 30) id = p;
    else if (p < leaguetables.league[lg_teamcount] && p < lg_maxteams) id = leaguetables.league[lg_teamlist + p];
  } else {
    id = DBsettings.b[side == home ? ds_home : ds_away];
  }
  return id < DBteamcount ? id : 0;
}

// The user the list holds for a controller's device, 0 for none.
int32_t userfordevice(int32_t device) {
  // Searches the list as loadusers has filtered it, so that must have run first. When several
  // users share a device, the first in the list wins.
  for (int32_t i = 0; i < conset.usercount; i++)
    if (conset.users[i].device() == device) return conset.users[i].index();
  return 0;
}

// ---- controllers ------------------------------------------------------------------

// The keyboard and the first pad that answers; other pads are unavailable.
void enumeratecontrollers() {
  conset.state.fill(consetunavailable);
  conset.rowof.fill(notshown);
  // Entries without a controller keep device -1, which givecontroller may look up for a number
  // that is not present.
  conset.deviceof.fill(-1);
  conset.state[0] = consetavailable;
  std::array<joystickinfo, joystickinfocount> pads{};
  int32_t count = 1;
  conset.deviceof[0] = 0;
  conset.rowof[0] = 0;
  // A result of 0 is taken as success; on any other result the keyboard stays the only controller.
  if (enumjoysticks(pads) == 0) {
    for (const joystickinfo &p : pads) {
      if (p.index() < 0) continue;
      conset.state[1] = consetavailable;
      // Shifted by one because device 0 is the keyboard: pad index 0 becomes device 1, and
      // consetidle subtracts the 1 again to read it.
      conset.deviceof[1] = p.index() + 1;
      conset.rowof[1] = 1;
      count = 2;
      break;
    }
  }
  conset.controllers = count;
}

int32_t columnx(int32_t column) {
  return column == columnhome ? consethomex : column == columnaway ? consetawayx : consetmiddlex;
}

// Puts a controller's icon on its column and row.
void placeicon(int32_t c) {
  // The icon is null for a controller that is not present and after consetclose, and there is
  // nothing to move then.
  FEcontrol *icon = conset.icons[c];
  if (icon == nullptr) return;
  const int32_t column = conset.column[c];
  // In the middle a controller always returns to its own row; on a side it is drawn at the slot it
  // holds.
  const int32_t row = column == columnmiddle ? conset.rowof[c] : conset.row[c];
  icon->x = int16_t(columnx(column));
  // With two controllers, rows 0 and 1 lie at 160 + 4 * 17 = 228 and 262; with one, row 0 lies at
  // 245.
  icon->y = int16_t(consetrowy(conset.controllers, row));
  layoutcontrol(icon);
}

// A side's slot that holds controller c, -1 for none.
int32_t slotof(int32_t side, int32_t c) {
  // Slots hold the controller's number plus one, so that 0 can mean empty.
  for (int32_t s = 0; s < 6; s++)
    if (conset.slotcontroller[slotindex(side, s)] == c + 1) return s;
  return -1;
}

void clearslot(int32_t side, int32_t slot) {
  // The three arrays describe the same slot and are cleared together, so no user or marker
  // outlives its controller.
  const int32_t i = slotindex(side, slot);
  conset.slotcontroller[i] = 0;
  conset.slotuser[i] = 0;
  conset.slotmarker[i] = 0;
}

// Moves controller c to a column (and a side's slot).
void movecontroller(int32_t c, int32_t column, int32_t slot) {
  // The old slot is given up before the new one is taken, so a controller never holds two. The
  // target slot is overwritten without a test: callers check that it is free or already held by
  // this controller. For the middle column the slot argument is not used.
  for (int32_t side : {home, away})
    if (const int32_t s = slotof(side, c); s >= 0) clearslot(side, s);
  conset.column[c] = column;
  if (column != columnmiddle) {
    const int32_t side = column == columnhome ? home : away;
    const int32_t i = slotindex(side, slot);
    conset.slotcontroller[i] = uint8_t(c + 1);
    // The user follows from the device, so a user that loadassignment read from the record is
    // replaced once the icon is moved.
    conset.slotuser[i] = uint8_t(userfordevice(conset.deviceof[c]));
    conset.slotmarker[i] = 1;
    conset.row[c] = slot;
  }
  placeicon(c);
  markredraw(0, 140, 640, 230);
}

bool sidefree(int32_t side, int32_t slot) { return conset.slotcontroller[slotindex(side, slot)] == 0; }

// The free slot a pushed controller takes on a side: its own row when free,
// else the first free one; -1 when the side is full or not human.
int32_t pushslot(int32_t side, int32_t c) {
  // A side that is not human takes no controller, so its icons cannot be pushed there.
  if (!conset.human[side]) return -1;
  // The pad, controller 1, takes slot 1 when it is free; if slot 1 is taken, the scan below starts
  // at slot 0.
  const int32_t own = conset.rowof[c];
  if (own >= 0 && own < 6 && sidefree(side, own)) return own;
  for (int32_t s = 0; s < 6; s++)
    if (sidefree(side, s)) return s;
  return -1;
}

void pushcontroller(int32_t c, int32_t direction) {
  const int32_t from = conset.column[c];
  // One push moves one column, so going from home (-1) to away (1) takes two pushes with a stop in
  // the middle.
  const int32_t to = from + direction;
  // A push outwards from a side column would give -2 or 2 and is ignored.
  if (to < columnhome || to > columnaway) return;
  // The middle has a row for each controller present, so no free slot has to be found.
  if (to == columnmiddle) {
    movecontroller(c, to, 0);
    return;
  }
  // With no slot to take, the icon stays where it is.
  const int32_t slot = pushslot(to == columnhome ? home : away, c);
  if (slot >= 0) movecontroller(c, to, slot);
}

// Keys and sticks: a direction newly pressed pushes the controller's icon
// when its next allowed tick has come.
void pollpush(int32_t c, int32_t direction) {
  const int32_t last = conset.lastdirection[c];
  // Stored before the early returns, so that a held key or stick counts once and a release (0)
  // arms the next push. A push that comes too early is dropped, not delayed: it is already
  // recorded here and must be released and made again.
  conset.lastdirection[c] = direction;
  if (direction == 0 || direction == last) return;
  const uint32_t now = uint32_t(getticks());
  // The signed difference keeps the comparison right when the tick counter wraps: with the next
  // tick at 5 and now at 0xFFFFFFFA the difference is -11, so it is still too early.
  if (int32_t(now - conset.nexttick[c]) < 0) return;
  // A push accepted at tick 100 blocks this controller until tick 120; the other controller has
  // its own entry.
  conset.nexttick[c] = now + pushpause;
  pushcontroller(c, direction);
}

void consetidle() {
  // Both keys held together cancel out to 0, which counts as a release.
  const int32_t keys = (keydown(leftscan) ? -1 : 0) + (keydown(rightscan) ? 1 : 0);
  pollpush(0, keys);
  if (conset.controllers > 1 && conset.deviceof[1] > 0) {
    uint32_t buttons = 0, x = stickcentre, y = stickcentre;
    // Stays 0 when the read below returns 0, so a pad that does not answer counts as centred.
    int32_t stick = 0;
    if (readjoystick(conset.deviceof[1] - 1, &buttons, &x, &y, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
      const int32_t deflection = int32_t(x) - stickcentre;
      // Only an x above 40960 or below 24576 counts, which leaves a dead zone around the centre.
      stick = deflection > consetstickpush ? 1 : deflection < -consetstickpush ? -1 : 0;
    }
    pollpush(1, stick);
  }
}

// ---- loading and storing the assignment -------------------------------------------

void loadassignment() {
  conset.slotcontroller.fill(0);
  conset.slotuser.fill(0);
  conset.slotmarker.fill(0);
  uint32_t setup = 0;
  // The choice is kept in conset.league, so storeassignment writes back to the same record this
  // read from.
  if (settingskind()) {
    conset.league = false;
    // The common settings carry no human flag that is read here, so both sides are open to
    // controllers.
    conset.human = {true, true};
    setup = get32le(DBsettings.b + ds_setup);
    for (int32_t i = 0; i < 12; i++) {
      conset.slotcontroller[i] = DBsettings.b[ds_controllers + i];
      conset.slotuser[i] = DBsettings.b[ds_seconds + i];
      // Neither record supplies a marker; it is derived from whether the slot is filled.
      conset.slotmarker[i] = conset.slotcontroller[i] != 0;
    }
  } else {
    conset.league = true;
    setup = get32le(leaguetables.league + lg_setup);
    for (int32_t side : {home, away}) {
      const uint8_t *e = teamentry(side);
      // Bit 0 of the team's flags marks a human side. A side without an entry counts as not human
      // and its slots stay empty.
      conset.human[side] = e != nullptr && (get16le(e + te_flags) & 1) != 0;
      if (!conset.human[side]) continue;
      for (int32_t s = 0; s < 6; s++) {
        const int32_t i = slotindex(side, s);
        conset.slotcontroller[i] = e[te_controllers + s];
        conset.slotuser[i] = e[te_seconds + s];
        conset.slotmarker[i] = conset.slotcontroller[i] != 0;
      }
    }
  }
  // Only the low two bits of each four-bit field are kept, so a level is always 0 to 3. A set-up
  // word of 0x2100 gives away level 1 and home level 2.
  conset.levels[away] = int32_t((setup >> levelshiftaway) & 0xF) & 3;
  conset.levels[home] = int32_t((setup >> levelshifthome) & 0xF) & 3;
  // Every available controller sits on the row of its number on the side
  // that holds it; controllers no slot holds stay in the middle.
  std::array<uint8_t, 12> controllers = conset.slotcontroller, users = conset.slotuser;
  conset.slotcontroller.fill(0);
  conset.slotuser.fill(0);
  conset.slotmarker.fill(0);
  conset.column.fill(columnmiddle);
  conset.row.fill(0);
  // Values stored for controllers that are not present match no c here and are dropped from the
  // slots.
  for (int32_t c = 0; c < conset.controllers; c++) {
    for (int32_t side : {home, away}) {
      // Home is looked at first, and a controller placed there is skipped for away, so one stored
      // on both sides ends up on home alone.
      if (!conset.human[side] || conset.column[c] != columnmiddle) continue;
      for (int32_t s = 0; s < 6; s++) {
        if (controllers[slotindex(side, s)] != c + 1) continue;
        // The slot becomes the controller's own number, so no two can collide. The pad, stored as
        // 2 in home slot 4, moves to home slot 1 and brings the user of slot 4 with it.
        const int32_t i = slotindex(side, c);
        conset.slotcontroller[i] = uint8_t(c + 1);
        conset.slotuser[i] = users[slotindex(side, s)];
        conset.slotmarker[i] = 1;
        conset.column[c] = side == home ? columnhome : columnaway;
        conset.row[c] = c;
        break;
      }
    }
  }
}

bool sidefull(int32_t side) {
  for (int32_t s = 0; s < 6; s++)
    if (conset.slotcontroller[slotindex(side, s)] == 0) return false;
  return true;
}

bool sideempty(int32_t side) {
  for (int32_t s = 0; s < 6; s++)
    if (conset.slotcontroller[slotindex(side, s)] != 0) return false;
  return true;
}

// A human league team left without a controller gets one in its first slot:
// the controller 1 when the other side does not hold it, else the highest
// free one.
void givecontroller(int32_t side) {
  // Looks only at the other side, because the caller has found this side empty. It fills the slot
  // arrays but leaves column and row alone, so the icon does not move.
  const int32_t other = side == home ? away : home;
  auto heldbyother = [&](int32_t value) {
    for (int32_t s = 0; s < 6; s++)
      if (conset.slotcontroller[slotindex(other, s)] == value) return true;
    return false;
  };
  int32_t value = 0;
  if (!heldbyother(1)) value = 1;
  // Runs only when the other side holds 1. If that side holds nothing else, 6 is taken on the
  // first pass.
  for (int32_t v = 6; value == 0 && v >= 1; v--)
    if (!heldbyother(v)) value = v;
  if (value == 0) return;
  const int32_t i = slotindex(side, 0);
  conset.slotcontroller[i] = uint8_t(value);
  // A number without a controller has device -1 in the table, and that is what the user lookup
  // then receives.
  conset.slotuser[i] = uint8_t(userfordevice(value - 1 < int32_t(conset.deviceof.size()) ? conset.deviceof[value - 1] : -1));
  conset.slotmarker[i] = 1;
}

// Changes bits 8-15 alone and is the reverse of the reading in loadassignment: away 1 and home 2
// give 0x2100. Both fields are cleared first, since an OR could not lower a level.
uint32_t withlevels(uint32_t word) {
  word &= ~(0xFFu << levelshiftaway);
  word |= uint32_t(conset.levels[away] & 0xF) << levelshiftaway;
  word |= uint32_t(conset.levels[home] & 0xF) << levelshifthome;
  return word;
}

void storeassignment() {
  if (conset.league) {
    // Home comes first and away then sees its result: with both sides human and empty, home gets 1
    // and away gets 6. This must precede the copying below, which takes the slots as they are.
    for (int32_t side : {home, away})
      if (conset.human[side] && sideempty(side)) givecontroller(side);
  }
  // The match set-up.
  for (int32_t i = 0; i < 12; i++) {
    gdput8(gd_controllers + i, conset.slotcontroller[i]);
    gdput8(gd_ctrlindex + i, conset.slotuser[i]);
    gdput8(gd_ctrlflags + i, conset.slotmarker[i]);
  }
  // Clears bits 8 to 19 and keeps the rest of the word.
  gdput32(gd_sidevalues, gdget32(gd_sidevalues) & ~0x000FFF00u);
  // The low byte is rebuilt from nothing: bit 6 tells that all six home slots are filled, bit 7
  // the same for away.
  uint32_t setup = gdget32(gd_setup) & ~0xFFu;
  if (sidefull(home)) setup |= 1u << 6;
  if (sidefull(away)) setup |= 1u << 7;
  gdput32(gd_setup, setup);

  if (!conset.league) {
    uint32_t word = get32le(DBsettings.b + ds_setup) & ~0xFFu;
    // Carries the two full-side bits over into the settings word, whose own low byte was cleared
    // above.
    word |= setup & 0xC0u;
    put32le(DBsettings.b + ds_setup, withlevels(word));
    for (int32_t i = 0; i < 12; i++) {
      DBsettings.b[ds_controllers + i] = conset.slotcontroller[i];
      DBsettings.b[ds_seconds + i] = conset.slotuser[i];
    }
    DBputchunk(DBK_settings, DBsettings.b, int32_t(sizeof DBsettings.b), 1);
    return;
  }
  for (int32_t side : {home, away}) {
    uint8_t *e = teamentry(side);
    // A side that is not human keeps the controllers and users stored in its entry.
    if (e == nullptr || !conset.human[side]) continue;
    for (int32_t s = 0; s < 6; s++) {
      e[te_controllers + s] = conset.slotcontroller[slotindex(side, s)];
      e[te_seconds + s] = conset.slotuser[slotindex(side, s)];
    }
    // Bits 6-8: the line-change set-up, cleared; bit 9: every slot filled.
    uint32_t word = get32le(e + te_word) & ~0x3C0u;
    if (sidefull(side)) word |= 1u << 9;
    put32le(e + te_word, word);
  }
  // Only the levels change in this word; in league play the full-side mark goes into each team's
  // own word instead.
  put32le(leaguetables.league + lg_setup, withlevels(get32le(leaguetables.league + lg_setup)));
  DBputchunk(DBK_league, leaguetables.league, leaguestructsize, 1);
}

// ---- the controls ------------------------------------------------------------------

// Back through the screen history.
void previousscreen() {
  menuleave();
  stepback();
}

int32_t donechosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  // Must come before leaving: the close step empties the user list, and givecontroller may still
  // need it to find a user.
  storeassignment();
  previousscreen();
  return 1;
}

int32_t playchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  storeassignment();
  // Comes after storeassignment, so that the league already holds the new assignment when it is
  // flushed.
  if (leaguekind(gamekindnow())) DBflushleague();
  menuleave();
  setupgametype();
  return 1;
}

int32_t userchosen(FEcontrol *, int32_t index) {
  // The second argument is a list position here, not an event code; values outside the list are
  // left unhandled.
  if (index < 0 || index >= conset.usercount) return 0;
  const userlistentry &u = conset.users[index];
  menuleave();
  gotoscreen(concfgscreen, u.index(), u.device(), 0, 0);
  return 1;
}

// Element 0 is the bar itself and the cells follow it. Level 2 sets the layer bits of elements 1
// and 2 and clears those of element 3; the other flag bits are kept.
void showlevel(int32_t side) {
  FEcontrol *bar = &conset.controls[side == home ? clevelhome : clevelaway];
  for (int32_t i = 0; i < levelcells; i++)
    bar->elements[1 + i].flags = (bar->elements[1 + i].flags & ~guilayermask) |
                                 (i < conset.levels[side] ? uint32_t(guialllayers) : 0u);
  redrawcontrol(bar);
}

int32_t levelchosen(FEcontrol *c, int32_t event) {
  if (event != feactivate) return 0;
  // Both bars share this handler, so the side is told from the address of the control.
  const int32_t side = c == &conset.controls[clevelhome] ? home : away;
  // Steps 0, 1, 2, 3 and back to 0. The new level lives in conset alone until storeassignment
  // runs.
  conset.levels[side] = (conset.levels[side] + 1) % 4;
  showlevel(side);
  return 1;
}

// The two bars mirror each other: home's cells are offset 0, -59 and -118 from its x, away's 0, 59
// and 118. The cells start with no layers and stay unseen until showlevel sets them.
void makelevelbar(FEcontrol *c, int32_t side) {
  const bool left = side == home;
  initcontrol(c, left ? homelevelx : awaylevelx, levely, 1 + levelcells, levelchosen);
  const int32_t alignment = left ? fontrightx : 0;
  GUIelement *e = c->elements;
  initshape(&e[0], guialllayers, 1, alignment, 0, 0, ctrlshape(left ? "HBAR" : "RBAR"), 255, 2);
  for (int32_t i = 0; i < levelcells; i++)
    initshape(&e[1 + i], 0, 0, alignment, (left ? -1 : 1) * levelcellstep * i, 0, ctrlshape(left ? "HCEL" : "RCEL"),
              255, 2);
  sethelptext(c, 1922);
}

// A dropped icon lands on its place: a side's place records its slot, the
// middle column clears it.
int32_t placedropped(FEcontrol *target, int32_t event) {
  if (event != fedropped) return 0;
  FEcontrol *item = draggeditem();
  int32_t c = -1;
  // The icon is recognised by its address; a dragged item that is neither icon is taken as handled
  // and changes nothing.
  for (int32_t k = 0; k < 2; k++)
    if (conset.icons[k] != nullptr && conset.icons[k] == item) c = k;
  if (c < 0) return 1;
  // The index follows from the target's place in the control array: 15 is at least cawayplaces
  // (13) and below cmiddleplaces (19), so it is away slot 2.
  const int32_t index = int32_t(target - conset.controls);
  if (index < chomeplaces || index >= cicons) return 1;
  // Any place of the middle column will do, since the icon goes to its own row whichever one it
  // was dropped on.
  if (index >= cmiddleplaces) {
    movecontroller(c, columnmiddle, 0);
  } else {
    const int32_t side = index >= cawayplaces ? away : home;
    const int32_t slot = index - (side == away ? cawayplaces : chomeplaces);
    // Dropping an icon back on the slot it already holds is allowed, though that slot is not free.
    // A refused drop puts the icon back at its last recorded position.
    if (conset.human[side] && (sidefree(side, slot) || slotof(side, c) == slot))
      movecontroller(c, side == home ? columnhome : columnaway, slot);
    else
      placeicon(c);
  }
  return 1;
}

void makeplace(FEcontrol *c, int32_t column, int32_t row) {
  // The control is still set up, hidden and disabled, because the array has a fixed layout of six
  // places a column. The flags are cleared after initcontrol, which turns both on.
  if (row >= conset.controllers) {
    initcontrol(c, 0, 0, 0, nullptr);
    c->flags &= ~(fevisible | feenabled);
    return;
  }
  initcontrol(c, columnx(column), consetrowy(conset.controllers, row), 1, placedropped);
  initshape(c->elements, guialllayers, 1, fontcentrex | fontmiddley, 0, 0, ctrlshape("bx00"), 255, 2);
  makedroptarget0(c, dragitemgroup);
}

void makeicon(FEcontrol *c, int32_t controller) {
  const bool keyboard = controller == 0;
  // The position stays 0, 0 until placeicon runs, after the assignment has been loaded.
  initcontrol(c, 0, 0, 3, nullptr);
  const int32_t centre = fontcentrex | fontmiddley;
  GUIelement *e = c->elements;
  // One picture each for the normal, focused and pressed state, all at the same point.
  initshape(&e[0], fenormal, 1, centre, 0, 0, ctrlshape(keyboard ? "KN00" : "JN00"), 255, 2);
  initshape(&e[1], fefocused, 1, centre, 0, 0, ctrlshape(keyboard ? "KH00" : "JH00"), 255, 2);
  initshape(&e[2], fepressed, 1, centre, 0, 0, ctrlshape(keyboard ? "SK07" : "SJ07"), 255, 2);
  makedraggable(c, dragitemgroup, 0, 0);
}

// ---- drawing -------------------------------------------------------------------------

void drawteams() {
  window *w = FEcompositionwindow;
  if (w == nullptr) return;
  alignas(window) uint8_t saved[windowsavesize];
  // The current window is switched for the drawing and put back at the end; the early return above
  // comes before the switch, so it has nothing to restore.
  savewindows(saved);
  setcurrentwindow(w);
  static constexpr std::array<int32_t, 2> logox = {180, 460}, bannerx = {160, 480};
  for (int32_t side : {home, away}) {
    if (conset.logos[side] != nullptr) drawshapetranslucentcentred(conset.logos[side]->base, logox[side], 260, logoopacity);
    if (conset.banners[side] != nullptr)
      if (const void *s = getshape(conset.banners[side], 0)) drawshapecentred(s, bannerx[side], 110);
  }
  const void *right = ctrlshape("RGHT"), *left = ctrlshape("LEFT");
  // Each controller's row gets its arrows and side markers; the shape names count from 1, so row 0
  // uses TRH1 and TRA1.
  for (int32_t row = 0; row < conset.controllers; row++) {
    const int32_t y = consetrowy(conset.controllers, row);
    if (left != nullptr) drawshapecentred(left, consetmiddlex - 60, y);
    if (right != nullptr) drawshapecentred(right, consetmiddlex + 60, y);
    char name[16];
    snprintf(name, sizeof name, "TRH%d", row + 1);
    if (const void *m = ctrlshape(name)) drawshapecentred(m, consethomex - 50, y);
    snprintf(name, sizeof name, "TRA%d", row + 1);
    if (const void *m = ctrlshape(name)) drawshapecentred(m, consetawayx + 50, y);
  }
  restorewindows(saved);
}

void consetframe() {
  // Draws once for each time the screen is built; consetscreen sets the flag back to 0.
  if (conset.drawn) return;
  conset.drawn = 1;
  drawteams();
  markredraw(0, 0, 640, 480);
}

// ---- users ---------------------------------------------------------------------------

// The users in use but the pad users whose pad is absent and those whose
// record index the screen cannot map.
void loadusers() {
  int32_t count = 0;
  userlistentry *all = userlist(&count);
  // The list is filtered in place: a kept entry moves down to position usercount, which never
  // exceeds i, so no unread entry is overwritten.
  conset.users = all;
  conset.usercount = 0;
  conset.userposition.fill(-1);
  if (all == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    const userlistentry &u = all[i];
    // Guards the index into userposition, which has consetmaxrecord + 1 entries.
    if (u.index() < 0 || u.index() > consetmaxrecord) continue;
    // Devices 1 to 6 are game pads; only the offered pad's users stay.
    const int32_t device = u.device();
    const bool pad = device >= 1 && device <= 6;
    // Needs the result of enumeratecontrollers. With the pad as device 1, users of devices 2 to 6
    // are left out; without a pad all six are.
    if (pad && (conset.controllers < 2 || device != conset.deviceof[1])) continue;
    conset.userposition[size_t(u.index())] = int16_t(conset.usercount);
    conset.users[conset.usercount] = u;
    // Asked of the kept entry and not of u, because the entry at i may be overwritten by a later
    // one.
    conset.usernames[size_t(conset.usercount)] = conset.users[conset.usercount].name();
    conset.usercount++;
  }
}

void consetclose(menuword *) {
  // The handlers go first, since consetidle moves icons that live in the controls closed next.
  removeframehandler(consetframe);
  removeframehandler(consetidle);
  menuclosecontrols();
  for (int32_t side : {home, away}) {
    if (conset.logos[side] != nullptr) removewindow(conset.logos[side]);
    // Pointers are set to null after release, so a second close does not release them again.
    conset.logos[side] = nullptr;
    if (conset.banners[side] != nullptr) purgememadr(conset.banners[side]);
    conset.banners[side] = nullptr;
  }
  if (conset.shapes != nullptr) purgememadr(conset.shapes);
  conset.shapes = nullptr;
  if (conset.users != nullptr) purgememadr(conset.users);
  conset.users = nullptr;
  conset.usercount = 0;
  conset.controls = nullptr;
  // Null icons make placeicon do nothing once the controls are gone.
  conset.icons = {nullptr, nullptr};
}

}  // namespace

void consetenter(menuword *args) {
  removescreenhandler(consetenter, args[0]);
  // Registers the close step before the screen is built, so it is in place while resources are
  // being loaded.
  menuleaveto(consetclose);
  addscreenhandler(consetscreen, args[0], args[1], args[2], args[3]);
}

void consetscreen(menuword *args) {
  removescreenhandler(consetscreen, args[0]);
  conset.drawn = 0;
  FEloadscreen("CONSET.FSH", gettext(0, 14), FEbackarrow | FEforwardarrow);
  opengamebigrow(gamefiles[ctrlfile].where);
  conset.shapes = tryloadshapes(gamefiles[ctrlfile].name);
  opengamebigrow(in_nobig);
  // The order matters: loadusers needs the pad's device to filter by, and loadassignment needs the
  // number of controllers.
  enumeratecontrollers();
  loadusers();
  loadassignment();
  // The teams' logos and name banners.
  opengamebigrow(in_teamname);
  for (int32_t side : {home, away}) {
    conset.teams[side] = setupteam(side);
    char name[16];
    // Team 7 gives 0007.FSH.
    snprintf(name, sizeof name, "00%02d.FSH", conset.teams[side]);
    conset.banners[side] = tryloadshapes(name);
    conset.logos[side] = teamlogowindow(conset.teams[side], 1.5f);
  }
  opengamebigrow(in_nobig);

  FEcontrol *c = allocwidgets(consetcontrolcount, defaultmemtype);
  conset.controls = c;
  if (c == nullptr) return;
  makebackbutton(&c[cdone], donechosen);
  sethelptext(&c[cdone], 1529);
  makeforwardbutton2(&c[cplay], playchosen);
  const int32_t kind = gamekindnow();
  sethelptext(&c[cplay], kind == gk_drill ? 1912 : kind == gk_shootout ? 1913 : 1532);
  makedropdown(&c[cusers], conset.usernames.data(), gettext(0, 121), conset.usercount, 6, 0, userlistx, userlisty,
               userchosen);
  makelabel(&c[ccaption], gettext(0, 1058), fontcentrex, 320, levely, 0);
  makelevelbar(&c[clevelhome], home);
  makelevelbar(&c[clevelaway], away);
  for (int32_t k = 0; k < 2; k++) {
    if (k < conset.controllers) {
      makeicon(&c[cicons + k], k);
      conset.icons[k] = &c[cicons + k];
    } else {
      // The second icon's control exists even without a pad, because the array size is fixed; the
      // null in conset.icons makes placeicon skip it.
      initcontrol(&c[cicons + k], 0, 0, 0, nullptr);
      c[cicons + k].flags &= ~(fevisible | feenabled);
      conset.icons[k] = nullptr;
    }
  }
  for (int32_t row = 0; row < 6; row++) {
    makeplace(&c[chomeplaces + row], columnhome, row);
    makeplace(&c[cawayplaces + row], columnaway, row);
    makeplace(&c[cmiddleplaces + row], columnmiddle, row);
  }
  makeshapecontrol(&c[ccolumn], consetmiddlex, consetrowy(conset.controllers, 0), ctrlshape("STRC"), 2);
  // Possible only now, when both the icons and the columns and rows from loadassignment exist.
  for (int32_t k = 0; k < conset.controllers; k++) placeicon(k);
  // The level cells were created without layers, so the loaded levels become visible through these
  // calls.
  showlevel(home);
  showlevel(away);
  conset.nexttick.fill(0);
  // Clears what an earlier visit left, so a key already held on entry counts as a new push.
  conset.lastdirection.fill(0);

  menushowcontrols(c, consetcontrolcount);
  menuleaveto(consetclose);
  // Added last, because the idle handler works on the controls and assignment built above.
  addframehandler(consetframe);
  addframehandler(consetidle);
}

namespace {

// "Controller Setup" on in the configuration, then the set-up screen.
void openfromconfig() {
  config.controllersetup = 1;
  // The setting is written out before the screen changes, so it holds whatever is done on the
  // set-up screen.
  writeconfig(&config);
  menuleave();
  gotoscreen(consetenter, 0, 0, 0, 0);
}

}  // namespace

void consetfromconfig(menuword *args) {
  removescreenhandler(consetfromconfig, args[0]);
  openfromconfig();
}

int32_t consetfromconfigevent(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  openfromconfig();
  return 1;
}
