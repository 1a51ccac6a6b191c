// Rosters, lines and line changes: the seat tables, the on-ice groups, the
// bench and box figures, energy and the goalie pull.
#include "engine/lines.h"

#include <cstdlib>
#include <utility>

#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/matchtick.h"
#include "engine/penalty.h"
#include "engine/presflow.h"
#include "engine/ratings.h"
#include "engine/rules.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "pending.h"
#include "present/figassets.h"
#include "present/figure.h"
#include "present/overlay.h"
#include "present/scene.h"

const std::array<std::array<int8_t, 12>, 6> unitentries = {{
    {52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52},  // goalie
    {12, 14, 16, -1, 21, 26, 30, 34, 40, 44, 47, 50},  // left defence
    {13, 15, 17, -1, 22, 27, 31, 35, 41, 45, 48, 51},  // right defence
    {0, 3, 6, 9, 18, 23, 28, 32, 38, 42, -1, -1},      // left wing
    {1, 4, 7, 10, 19, 24, 29, 33, 39, 43, 46, 49},     // centre
    {2, 5, 8, 11, 20, 25, -1, -1, -1, -1, -1, -1},     // right wing
}};

namespace {

constexpr int16_t fullenergy = 4096;
constexpr uint32_t fatigueoption = 1u << 24;
constexpr uint8_t pf0_gameover = 0x80;  // a winner is celebrated
constexpr uint8_t pf0_delayed = 0x08;
constexpr uint8_t noseat = 255;
constexpr uint8_t reserved = 254;

// The boards' bench line: the benches stand along the - x boards.
int32_t benchlinex() { return -rink.halfwidth; }
// The z of bench seat k (0..23, the away bench from 12), + z for the away team.
int32_t benchseatz(int32_t seat) { return (220 + 100 * (seat % 12)) * (seat < 12 ? -1 : 1); }
int32_t placeside(int32_t place) { return place >= 6 ? 1 : 0; }
int32_t linechangesetting(int32_t side) { return int32_t((setupword() >> (side == 0 ? 0 : 2)) & 3); }
int32_t linetable(int32_t side, int32_t entry) { return gdget8(teamblock(side) + team_lines + entry); }
int32_t rosterword(int32_t side, int32_t slot, int32_t offset) {
  return int32_t(gdget32(teamblock(side) + team_rosters + rosterentrysize * slot + offset));
}
uint32_t bits(uint32_t w, int32_t low, int32_t high) { return (w >> low) & ((1u << (high - low + 1)) - 1u); }

int32_t slotenergy(int32_t side, int32_t slot) {
  return slot >= 0 && slot < 20 ? teams[size_t(side)].energy[size_t(slot)] : 0;
}

// Moves an emptied place to the bench side of the rink.
void emptyplace(actor &a) {
  a.active = 0;
  a.x = rink.halfwidth + 480;
  a.fx = float(a.x);
  a.flags |= af_absent;
}

bool gamedecided() { return flownextstate() == 1; }

// Frees the animation chain of a place.
void dropplaceanims(actor *a) {
  if (int32_t(a->index) >= animatedcount) return;
  int32_t &slot = animslots[size_t(a->index)];
  for (animstate *s = animat(slot); s != nullptr;) s = animfree(s);
  slot = -1;
}

// The first roster slot of the side whose entry carries the captain mark; -1 none.
int32_t captainslot(int32_t side) {
  for (int32_t slot = 0; slot < 20; slot++)
    if ((uint32_t(rosterword(side, slot, rosterslotbits)) & rs_captain) != 0) return slot;
  return -1;
}

}  // namespace

void assignseat(int32_t place, int32_t figure, int32_t code) {
  if (place < 0 || place >= animatedcount) return;
  mstate.seatwant[size_t(place)] = uint8_t(figure);
  mstate.seatcode[size_t(place)] = uint8_t(code);
  mstate.seatschanged = 1;
}

// ---- putting a player on the ice ------------------------------------------------------

void putonice(actor *a, int32_t slot, int32_t position, int32_t) {
  if (slot & 0x80) {
    a->active = 1;
    a->rosterslot = uint8_t(slot);
    a->position = int16_t(position);
    return;
  }
  a->flags2 &= uint8_t(~0x41u);
  bool wasactive = a->active != 0;
  a->flags &= uint8_t(~af_nosteer);
  if (!wasactive) a->flags |= af_absent;
  a->zoneflags = 0;
  a->active = 1;
  a->rosterslot = uint8_t(slot);
  a->position = int16_t(position == 255 ? -1 : position);
  if (position == 255) {
    // The referee figure.
    a->figure = refereefigure;
    setfiguremode(refereefigure, 2);
    return;
  }
  assignpositionstate(a);
  int32_t side = a->index >= 6 ? 1 : 0;
  if (mstate.playflags[0] & pf0_gameover) side = teams[0].goals >= teams[1].goals ? 0 : 1;
  if (slot < 0 || slot >= 20) return;
  uint32_t w0 = uint32_t(rosterword(side, slot, rosterratings));
  uint32_t w1 = uint32_t(rosterword(side, slot, rosterratings + 4));
  uint32_t w2 = uint32_t(rosterword(side, slot, rosterratings + 8));
  uint32_t w3 = uint32_t(rosterword(side, slot, rosterratings + 12));
  uint32_t w4 = uint32_t(rosterword(side, slot, rosterratings + 16));
  uint32_t flagword = uint32_t(rosterword(side, slot, 64));
  std::array<uint8_t, 22> &t = a->attr;
  a->rating0 = uint8_t(bits(w0, 14, 19));
  // The style field (a goalie's stand-up or butterfly play); only its being 0 matters.
  actorwork8(a, aw_rosterstyle) = uint8_t(bits(w4, 18, 23));
  t[0] = uint8_t(bits(w1, 12, 17));
  t[1] = uint8_t(bits(w1, 6, 11));
  t[10] = uint8_t(bits(w1, 18, 23));
  if (slot < 18) {
    t[13] = (flagword & 0x100) ? 0 : 1;
    t[2] = uint8_t(bits(w3, 24, 29));
    t[3] = uint8_t(bits(w4, 0, 5));
    t[4] = uint8_t(bits(w2, 18, 23));
    t[5] = uint8_t(bits(w3, 18, 23));
    t[6] = uint8_t(bits(w1, 24, 29));
    t[7] = uint8_t(bits(w4, 6, 11));
    t[8] = uint8_t(bits(w3, 12, 17));
    t[9] = uint8_t(bits(w1, 0, 5));
    t[11] = uint8_t(bits(w3, 0, 5));
    t[12] = uint8_t(bits(w2, 24, 29));
    t[14] = uint8_t(bits(w4, 12, 17));
    t[18] = uint8_t(bits(w3, 6, 11));
    // The spread is drawn only inside the tick; at the opening placement it
    // starts at 0 and is drawn when the first faceoff puts the player on.
    int32_t x = int32_t(bits(w2, 12, 17));
    a->spread = insidetick != 0 ? uint8_t(gamerand(x * x * x) / 60) : 0;
  } else {
    t[13] = bits(w4, 12, 17) == 0 ? 1 : 0;
    t[2] = uint8_t(((bits(w3, 6, 11) ^ 15u) + 15u) / 2);
    t[3] = uint8_t(((bits(w3, 12, 17) ^ 15u) + 15u) / 2);
    t[4] = uint8_t(bits(w3, 18, 23));
    t[6] = uint8_t(bits(w2, 12, 17));
    t[7] = uint8_t((bits(w2, 18, 23) + bits(w2, 24, 29)) / 2);
    t[8] = uint8_t(bits(w3, 18, 23));
    t[9] = uint8_t(bits(w3, 0, 5));
    t[11] = uint8_t(bits(w2, 6, 11));
    a->spread = uint8_t(bits(w4, 24, 29));
  }
  a->figure = slot + 20 * side;
  setfiguremode(a->figure, 2);
  // A player stepping into an empty place brings no animation with him: what
  // the place's last player was playing (a goalie lying after a save, locked)
  // is dropped, so he starts from the default row like any player put on.
  if (!wasactive) dropplaceanims(a);
  restartactoranim(a);
}

void setupfigures() {
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) {
      const int32_t entry = teamblock(side) + team_rosters + rosterentrysize * slot;
      // The printed name: the roster's last name, to its terminator or the
      // end of its 16-byte field.
      std::array<char, 17> name{};
      for (size_t i = 0; i + 1 < name.size() && gamedata[size_t(entry + rostername) + i] != 0; i++)
        name[i] = char(gamedata[size_t(entry + rostername) + i]);
      const uint32_t slotword = uint32_t(rosterword(side, slot, rosterslotbits));
      const bool goalie = slot >= 18;
      // Handedness as the ratings read it: a skater's flag word bit 8 clear
      // is a left-handed stick, a goalie's style field 0 the other hand.
      const bool other = goalie ? bits(uint32_t(rosterword(side, slot, rosterratings + 16)), 12, 17) == 0
                                : (uint32_t(rosterword(side, slot, 64)) & 0x100u) == 0;
      uint32_t kind = goalie ? uint32_t(figure_goalie) : uint32_t(figure_skater);
      kind |= uint32_t(side) << fk_slotshift;
      if (other) kind |= fk_lefthanded;
      kind |= slotword & (fk_captain | fk_assistant);
      const figuresetup setup{name.data(), int32_t((slotword >> 1) & 0x7Fu),
                              int32_t((gdget16(entry + 4) >> 3) & 0xFFFu), 1.0f, kind, 1.0f};
      const int32_t figure = slot + 20 * side;
      // Hidden first: the set-up forgets the scene handle, so a figure still
      // in the scene list is taken off it before.
      setfiguremode(figure, 1);
      setupfigure(figure, setup);
    }
  // The referee and the coach of the drills, in the officials' uniform.
  const uint32_t official = uint32_t(figure_official) | (2u << fk_slotshift);
  for (int32_t figure = refereefigure; figure <= coachfigure; figure++) {
    setfiguremode(figure, 1);
    setupfigure(figure, figuresetup{"", 0, 0, 1.0f, official, 1.0f});
  }
}

// ---- the launch helpers ----------------------------------------------------------------

namespace {
std::array<uint8_t, 2> sideflags{};
}

void sidetoggle(int32_t side) {
  if ((gdget8(teamblock(side) + team_id) >> 6) > 2) return;
  sideflags[size_t(side & 1)] ^= 1;
}

void sideclear() { sideflags = {}; }

int32_t teamnumber(int32_t side, int32_t n) { return n + 10 * (gdget8(teamblock(side) + team_id) & 0x3F); }

int32_t teamslot() {
  int32_t t = gdget8(gd_hometeam + team_id);
  return t > 28 ? 28 : t;
}

// ---- the faceoff reset and the line-change step --------------------------------------------

void resetforfaceoff(int32_t keep) {
  for (int32_t f = 0; f < 40; f++) {
    uint8_t &status = mstate.rosterstatus[size_t(f)];
    if (status == rs_ejected) status = rs_out;
    if (status == rs_out) setfiguremode(f, 1);
  }
  // A figure shown on the ice that no place wants is hidden.
  for (int32_t f = 0; f < 42; f++) {
    if (figuremode(f) != 2) continue;
    bool wanted = false;
    for (int32_t place = 0; place < animatedcount; place++) wanted = wanted || mstate.seatwant[size_t(place)] == f;
    if (!wanted) setfiguremode(f, 1);
  }
  for (int32_t place = 0; place < animatedcount; place++) {
    // A penalised player still on his way to the box is seated there now,
    // unless a shootout follows.
    actor &a = actors[size_t(place)];
    if (place < playercount && a.figure >= 0 && a.figure < 40 && mstate.rosterstatus[size_t(a.figure)] == rs_tobox &&
        mstate.period != 255) {
      seatinbox(&a);
      returnfrombox(a.figure);
    }
    // An off-ice player's hidden figure is shown on the bench again, but
    // only a figure of his own team (a stale figure of the other is not).
    if (place < playercount && a.active == 0 && a.rosterslot < 20 && a.figure >= 0 && a.figure < 40 &&
        a.figure / 20 == (a.ownteam & 1) && figuremode(a.figure) == 1)
      setfiguremode(a.figure, 0);
  }
  showbox();
  for (int32_t place = 0; place < animatedcount; place++) {
    actor &a = actors[size_t(place)];
    mstate.seatbench[size_t(place)] = 0;
    int32_t want = mstate.seatwant[size_t(place)];
    if (want != noseat) {
      int32_t slot = place == refindex ? want : want - 20 * placeside(place);
      putonice(&a, slot, mstate.seatcode[size_t(place)], keep);
      a.homeposition = a.position;
      mstate.seatofplace[size_t(place)] = noseat;
      a.flags2 &= uint8_t(~af2_tobench);
      if (keep == 0) {
        mstate.seatnow[size_t(place)] = uint8_t(want);
        mstate.seatsent[size_t(place)] = 0;
        if (!indrill() && a.position == 4) pushstate(&a, bs_nearest);
      }
    } else if (keep == 0) {
      emptyplace(a);
      a.figure = -1;
      mstate.seatnow[size_t(place)] = noseat;
    }
  }
  if (keep != 0) return;
  mstate.seatschanged = 1;
  for (int32_t f = 0; f < 41; f++)
    if (mstate.rosterstatus[size_t(f)] == rs_ice) mstate.rosterstatus[size_t(f)] = rs_bench;
  for (int32_t place = 0; place < playercount; place++) {
    int32_t f = mstate.seatnow[size_t(place)];
    if (f < 41) mstate.rosterstatus[size_t(f)] = rs_ice;
  }
  showbench(1);
  applylinechanges();
}

namespace {

// A place whose wanted figure already stands in another place of its team
// takes that place's wanted figure instead, so that nobody changes places.
void swapwanted() {
  for (int32_t side = 0; side < 2; side++) {
    for (int32_t p = side * 6; p < side * 6 + 6; p++) {
      uint8_t want = mstate.seatwant[size_t(p)];
      if (want == noseat || want == mstate.seatnow[size_t(p)]) continue;
      for (int32_t q = side * 6; q < side * 6 + 6; q++) {
        if (q == p || mstate.seatnow[size_t(q)] != want) continue;
        std::swap(mstate.seatwant[size_t(p)], mstate.seatwant[size_t(q)]);
        std::swap(mstate.seatcode[size_t(p)], mstate.seatcode[size_t(q)]);
        std::swap(mstate.seatofplace[size_t(p)], mstate.seatofplace[size_t(q)]);
        if (penshotshooter() == p)
          penshotshooter() = int8_t(q);
        else if (penshotshooter() == q)
          penshotshooter() = int8_t(p);
        break;
      }
    }
  }
}

void gotofaceoff(actor &a) {
  setstate(&a, positionstate(a.position));
  pushstate(&a, bs_gotofo);
}

}  // namespace

void applylinechanges() {
  if (mstate.seatschanged != 0) {
    mstate.seatschanged = 0;
    swapwanted();
    for (int32_t p = 0; p < animatedcount; p++) {
      uint8_t &move = mstate.seatmove[size_t(p)];
      if (move == 2) continue;
      move = mstate.seatwant[size_t(p)] == mstate.seatnow[size_t(p)] ? 0 : 1;
    }
    showbench(1);
  }
  bool stopped = playstopped();
  bool fighthold = (mstate.flowword & fw_hold) != 0;
  for (int32_t p = 0; p < animatedcount; p++) {
    actor &a = actors[size_t(p)];
    uint8_t want = mstate.seatwant[size_t(p)];
    uint8_t now = mstate.seatnow[size_t(p)];
    if (want == noseat && now == noseat) {
      if (a.active != 0) emptyplace(a);
      continue;
    }
    if (mstate.seatmove[size_t(p)] == 1) {
      if (now == noseat && want != noseat) {
        int32_t slot = p == refindex ? want : want - 20 * placeside(p);
        putonice(&a, slot, mstate.seatcode[size_t(p)], 0);
        a.homeposition = a.position;
        // A new player in the place is out of play until his way out of the
        // bench puts him on the ice at the bench door: nobody counts on him,
        // or gives him a chase, while he still stands off the ice.  The
        // referee takes no such way: he is in play at once.
        if (p != refindex)
          a.flags2 |= af2_tobench;
        else
          a.flags2 &= uint8_t(~af2_tobench);
        if (stopped && p != refindex) {
          mstate.seatsent[size_t(p)] = 1;
          if (gamedecided()) {
            setstate(&a, positionstate(a.position));
            pushstate(&a, bs_score);
          } else {
            gotofaceoff(a);
          }
        }
        if (want < 41) mstate.rosterstatus[size_t(want)] = rs_ice;
        if (p != refindex) pushstate(&a, bs_eben);
        mstate.seatnow[size_t(p)] = want;
        mstate.seatmove[size_t(p)] = 0;
      } else if (now != noseat && (a.flags2 & af2_tobench) == 0) {
        uint8_t status = now < 41 ? mstate.rosterstatus[size_t(now)] : 0;
        bool send = stopped ? !fighthold && status != rs_tobox && status != rs_ejected : canchangeline(&a) != 0;
        if (send) benchbound(p);
      }
      continue;
    }
    if (now == noseat || p == refindex) continue;
    if (mstate.seatmove[size_t(p)] == 0 && mstate.seatsent[size_t(p)] == 0 && flowfaceoffbit() != 0) {
      mstate.seatsent[size_t(p)] = 1;
      if (gamedecided()) {
        pushstate(&a, bs_score);
      } else {
        if (currentstate(&a) == bs_bench && mstate.seatbench[size_t(p)] == 0) {
          int32_t seat = mstate.seatofplace[size_t(p)];
          if (seat < 24 && mstate.benchseats[size_t(seat)] == reserved) mstate.benchseats[size_t(seat)] = noseat;
          mstate.seatofplace[size_t(p)] = noseat;
        }
        gotofaceoff(a);
      }
    }
    uint8_t code = mstate.seatcode[size_t(p)];
    if (stopped && want == now && code != noseat && code != a.position) {
      if (faceoffstatus() != 1) a.position = int16_t(code);
      mstate.seatsent[size_t(p)] = 1;
      if (gamedecided())
        pushstate(&a, bs_score);
      else if (faceoffstatus() != 2 && !fighthold && currentstate(&a) != bs_gotofo)
        gotofaceoff(a);
    }
  }
  if (stopped)
    for (int32_t f = 0; f < 40; f++)
      if (mstate.rosterstatus[size_t(f)] == rs_penaltyover) boxtoplace(f);
}

// ---- the on-ice groups -------------------------------------------------------------------

void buildonice(matchteam *team) {
  int32_t side = sideof(team);
  const matchteam &other = teams[size_t(1 - side)];
  int32_t us = team->onice, them = other.onice;
  std::array<int32_t, 6> chosen;
  chosen.fill(-1);
  auto freefigure = [&](int32_t figure) {
    for (int32_t c : chosen)
      if (c == figure) return false;
    uint8_t status = mstate.rosterstatus[size_t(figure)];
    return status < rs_box || status > rs_ejected;
  };
  for (int32_t k = 0; k < 6; k++) {
    int32_t place = side * 6 + k;
    const startentry &e = starttable[size_t(place)];
    if (e.present() == 0 || e.position() < 0) {
      assignseat(place, 255, 255);
      continue;
    }
    int32_t position = e.position();
    if (indrill() && position == 6) {
      assignseat(place, 255, 255);
      continue;
    }
    int32_t code = position;
    int32_t figure = -1;
    if (position == 0 && team->goalieslot < 0 && !indrill()) {
      // The goalie's place takes an extra attacker.
      for (int32_t entry : {36, 37}) {
        int32_t f = linetable(side, entry) + 20 * side;
        if (linetable(side, entry) < 18 && freefigure(f)) {
          figure = f;
          break;
        }
      }
      for (int32_t s = 0; s < 18 && figure < 0; s++)
        if (freefigure(s + 20 * side)) figure = s + 20 * side;
      code = 6;
    } else {
      int32_t unit;
      if (position == 0 && freefigure(goalierosterslot(side) + 20 * side))
        figure = goalierosterslot(side) + 20 * side;  // the goalie the goalie slot names
      if (position == 0)
        unit = 0;
      else if (indrill() || us == them)
        unit = position == 1 || position == 2 ? team->rotation : team->line;
      else if (us > them)
        unit = (us == 6 ? 4 : 6) + (team->line != 0 ? 1 : 0);
      else
        unit = (us == 5 ? 8 : 10) + (team->line != 0 ? 1 : 0);
      if (unit < 0 || unit > 11) unit = 0;
      for (int32_t tries = 0; tries < 12 && figure < 0; tries++) {
        int32_t u = (unit + tries) % 12;
        int32_t entry = position <= 5 ? unitentries[size_t(position)][size_t(u)] : -1;
        if (entry < 0) continue;
        int32_t slot = linetable(side, entry);
        if (slot >= 20) continue;
        if (freefigure(slot + 20 * side)) figure = slot + 20 * side;
      }
      for (int32_t s = 0; s < 18 && figure < 0; s++)
        if (freefigure(s + 20 * side)) figure = s + 20 * side;
    }
    chosen[size_t(k)] = figure;
    assignseat(place, figure < 0 ? 255 : figure, figure < 0 ? 255 : code);
  }
}

int32_t unitenergy(matchteam *team, int32_t firstentry, int32_t count) {
  int32_t side = sideof(team);
  int32_t sum = 0;
  for (int32_t k = 0; k < count; k++) sum += slotenergy(side, linetable(side, firstentry + k));
  return sum;
}

int32_t choosenextline(matchteam *team) {
  int32_t side = sideof(team);
  int32_t d = team->onice - teams[size_t(1 - side)].onice;
  if (d > 0) {
    if (team->onice == 6) return unitenergy(team, 23, 5) >= unitenergy(team, 18, 5) ? 1 : 0;
    return unitenergy(team, 32, 4) >= unitenergy(team, 28, 4) ? 1 : 0;
  }
  if (d < 0) {
    if (team->onice == 5) return unitenergy(team, 42, 4) >= unitenergy(team, 38, 4) ? 1 : 0;
    return unitenergy(team, 49, 3) >= unitenergy(team, 46, 3) ? 1 : 0;
  }
  auto forwards = [&](int32_t line) { return unitenergy(team, 3 * line, 3); };
  if (side == 1 && playstopped()) {
    switch (team->line) {
      case 0: return 1;
      case 1: return forwards(3) - 100 < forwards(2) ? 2 : 3;
      default: return 0;
    }
  }
  switch (teams[size_t(1 - side)].line) {
    case 0: return forwards(2) > forwards(3) - 100 ? 2 : 3;
    case 2: return forwards(3) > forwards(2) - 100 ? 3 : 2;
    default: return forwards(1) - 100 >= forwards(0) ? 1 : 0;
  }
}

void setline(matchteam *team, int32_t line) {
  if (line > 3 || line < 0) return;
  int32_t side = sideof(team);
  team->line = int16_t(line);
  team->rotation = int16_t(team->rotation + 1);
  if (team->rotation > 2) team->rotation = 0;
  if (linechangesetting(side) == 0) {
    team->line = 0;
    team->rotation = 0;
  }
  buildonice(team);
  mstate.flowword |= side == 0 ? fw_homeset : fw_awayset;
  mstate.flowword &= ~(side == 0 ? fw_homechoose : fw_awaychoose);
  evlinecue(side);
  evnewline(findbyposition(side, 4));
}

int32_t teamlineenergy(matchteam *team, int32_t line) {
  int32_t side = sideof(team);
  int32_t d = team->onice - teams[size_t(1 - side)].onice;
  int32_t pick = line != 0 ? 1 : 0;
  if (d > 0) return team->onice == 6 ? unitenergy(team, 18 + 5 * pick, 5) / 5 : unitenergy(team, 28 + 4 * pick, 4) / 4;
  if (d < 0) return team->onice == 5 ? unitenergy(team, 38 + 4 * pick, 4) / 4 : unitenergy(team, 46 + 3 * pick, 3) / 3;
  int32_t l = line & 3;
  return (unitenergy(team, 3 * l, 3) + unitenergy(team, 12 + 2 * (l % 3), 2)) / 5;
}

int32_t getlineenergy(int32_t side, int32_t line) { return teamlineenergy(&teams[side <= 0 ? 0 : 1], line); }

int32_t onicenenergy(matchteam *team) {
  int32_t side = sideof(team);
  int32_t sum = 0, n = 0;
  for (int32_t k = 0; k < 6; k++) {
    const actor &a = actors[size_t(side * 6 + k)];
    if (a.active == 0 || a.position <= 0) continue;
    int32_t slot = a.slotaux < 20 ? a.slotaux : a.rosterslot;
    sum += slotenergy(side, slot);
    n++;
  }
  return n > 0 ? sum / n : 0;
}

// ---- energy ------------------------------------------------------------------------------

void benchrecovery() {
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    bool all = linechangesetting(side) == 0;
    for (int32_t slot = 0; slot < 20; slot++) {
      if (!all && mstate.rosterstatus[size_t(slot + 20 * side)] == rs_ice) continue;
      int16_t &e = t.energy[size_t(slot)];
      if (e < fullenergy) e = int16_t(e + 10 > fullenergy ? fullenergy : e + 10);
    }
  }
}

void fatigue(actor *a) {
  if (a->index >= playercount || a->active == 0 || a->position == 0) return;
  if (playstopped() || (optionsword() & fatigueoption) == 0) return;
  int32_t speedclass = steerspeedclass(a);
  if (speedclass == 0) return;
  int32_t side = a->ownteam & 1;
  int32_t level = skilllevel();
  int32_t n = level <= 1 ? 80 : level == 2 ? 30 : (teamhashuman(side) ? 30 : 40);
  if (gamerand(n) != 0) return;
  if (linechangesetting(side) == 0 || a->rosterslot >= 20) return;
  int16_t &energy = teams[size_t(side)].energy[size_t(a->rosterslot)];
  int32_t e = energy - 20 * speedclass;
  if (e < 3072)
    e = e < 0 ? 0 : e;
  else
    e += getrating(a, 9);
  energy = int16_t(e < 0 ? 0 : e > fullenergy ? fullenergy : e);
}

// ---- on-the-fly changes ------------------------------------------------------------------

int32_t checklinechange(actor *carrier) {
  if (skilllevel() == 0) return 0;
  int32_t side = carrier->ownteam & 1;
  matchteam &team = teams[size_t(side)];
  if (teamhashuman(side) && linechangesetting(side) == 1) return 0;
  if (linechangesetting(side) == 0 || mstate.penaltyshot != 0) return 0;
  const actor &puck = *puckactor;
  int32_t b = rink.blueline;
  int32_t z = puck.z;
  bool neutral = (z < 0 ? -z : z) < b;
  if (neutral && pressuremarked(carrier) == 0) return 0;
  int32_t ahead = (carrier->flags & af_attackplus) ? z : -z;
  if (ahead < 240 || ahead > b - 240) return 0;
  int32_t x = carrier->x < 0 ? -carrier->x : carrier->x;
  if (x < 960) return 0;
  if (team.onice > teams[size_t(1 - side)].onice) return 0;
  if ((carrier->flags2 & 0x08) != 0 || offsidepending(side) != 0) return 0;
  if (gamerand(4) != 0) return 0;
  if (mstate.secondsleft <= 14) return 0;
  bool even = team.onice == teams[size_t(1 - side)].onice;
  if (!even && powerplaytimeleft() <= 14) return 0;
  if (teamchangeflag(side) == 0) {
    int32_t mean = onicenenergy(&team);
    if (mean > (even ? teamchangethreshold(side) : 3891)) return 0;
    if (mstate.secondsleft < 30 && mean > 2048) return 0;
  }
  setline(&team, choosenextline(&team));
  if (carrier->controller < 0 && carrier->hold == 0) requestshot(carrier, 0, 160, 3);
  if (actor *centre = findbyposition(side, 4))
    evlinechange(centre);
  else
    evlinecue(side);
  return 1;
}

// ---- the goalie pull -----------------------------------------------------------------------

namespace {

void pullgoalie(int32_t side) {
  matchteam &t = teams[size_t(side)];
  int32_t slot = goalierosterslot(side);
  t.goalieslot = int16_t(uint16_t(t.goalieslot) | 0xFFF0u);
  mstate.pulledgoalie[size_t(side)] = uint8_t(slot + 20 * side);
  buildonice(&t);
}

bool lastminutepull(int32_t side, int32_t z) {
  if (teamhashuman(side) || mstate.period != 2 || mstate.secondsleft > 60 || mstate.penaltyshot != 0) return false;
  bool plus = (actors[size_t(side * 6)].flags & af_attackplus) != 0;
  if (plus ? z <= 0 : z >= 0) return false;
  int32_t behind = teams[size_t(1 - side)].goals - teams[size_t(side)].goals;
  return behind == 1 || behind == 2;
}

// The goalie the pull names: the side's actor in his roster slot, else the
// actor that kept goal until the pull.
actor *pulledgoalieactor(int32_t side) {
  const int32_t slot = int32_t(mstate.pulledgoalie[size_t(side)]) - 20 * side;
  for (int32_t k = 0; k < 6; k++) {
    actor &g = actors[size_t(side * 6 + k)];
    if (g.active != 0 && g.rosterslot == slot) return &g;
  }
  const int32_t keeper = teams[size_t(side)].goalieactor;
  return keeper >= side * 6 && keeper < side * 6 + 6 ? &actors[size_t(keeper)] : nullptr;
}

}  // namespace

void togglepullgoalie(matchteam *team) {
  int32_t side = sideof(team);
  if (mstate.penaltyshot != 0 || inshootout() || indrill()) return;
  if (gamedecided() || teamhashuman(side) == 0) return;
  // A goalie pulled for a delayed penalty (only the high byte set) stays out.
  if (team->goalieslot < 0 && (uint16_t(team->goalieslot) & 0x00F0u) == 0) return;
  if (team->goalieslot < 0) {
    team->goalieslot = int16_t(team->goalieslot & 15);
    mstate.pulledgoalie[size_t(side)] = 255;
    for (int32_t k = 0; k < 6; k++) {
      actor &g = actors[size_t(side * 6 + k)];
      if (g.position == 0 && currentstate(&g) == bs_bench) setstate(&g, bs_goalie);
    }
  } else {
    pullgoalie(side);
    evgoaliepull(pulledgoalieactor(side));
    // A human playing the goalie takes another player.
    for (int32_t k = 0; k < 6; k++) {
      actor &g = actors[size_t(side * 6 + k)];
      if (g.position == 0 && g.controller >= 0) controlswitch(g.controller, bestplayerfor(side));
    }
  }
  buildonice(team);
  overlaypost(side == 0 ? 7 : 8);
}

void clearlinechangemarkers() { mstate.playermarkers.fill(255); }

int32_t goaliechangepending() {
  for (int32_t side = 0; side < 2; side++) {
    if (goaliepulled(side)) continue;
    for (int32_t k = 0; k < 6; k++) {
      const actor &g = actors[size_t(side * 6 + k)];
      if (g.active && g.position == 0 && g.rosterslot < 20 && g.rosterslot != goalierosterslot(side)) return 1;
    }
  }
  return 0;
}

namespace {

// The player on the ice of the other team whose penalty is delayed: the
// newest pending penalty of that team; null when he is not on the ice.
actor *delayedoffender(int32_t side) {
  const int32_t other = 1 - side;
  for (int32_t n = pendingcount() - 1; n >= 0; n--) {
    const pendingpenalty p = pendingentry(n);
    if ((p.side & 1) != other) continue;
    for (int32_t i = other * 6; i < other * 6 + 6; i++) {
      actor &a = actors[size_t(i)];
      if (a.active != 0 && a.rosterslot == p.slot) return &a;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace

void autopullgoalie() {
  if (playstopped()) return;
  actor *h = puckholder();
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    if (t.goalieslot < 0 || h == nullptr || h->index >= playercount || (h->ownteam & 1) != side) continue;
    if (mstate.playflags[0] & pf0_delayed) {
      // Pulled for the extra attacker of a delayed penalty: the high byte only.
      int32_t slot = goalierosterslot(side);
      t.goalieslot = int16_t(uint16_t(t.goalieslot) | 0xFF00u);
      mstate.pulledgoalie[size_t(side)] = uint8_t(slot + 20 * side);
      buildonice(&t);
      // The extra attacker's signal names the pulled goalie as the other player.
      const int32_t g = t.goalieactor;
      evdelayedpenalty(1, delayedoffender(side), g >= 0 && g < playercount ? &actors[size_t(g)] : nullptr);
    } else if (lastminutepull(side, puckactor->z)) {
      pullgoalie(side);
    }
  }
}

void goaliereturn() {
  for (int32_t side = 0; side < 2; side++) {
    matchteam &t = teams[size_t(side)];
    if (t.goalieslot < 16) {
      t.goalieslot = int16_t(t.goalieslot & 0xFF);
      if (t.goalieslot >= 0) mstate.pulledgoalie[size_t(side)] = 255;
      buildonice(&t);
      if (lastminutepull(side, faceoffspotz())) pullgoalie(side);
    }
  }
}

// ---- end of game and the small steps -------------------------------------------------------

namespace {

// The winners' places at the game's end: every player on keeps his place,
// the empty ones are filled from the line-up at six a side.
void fillcelebrationplaces(int32_t side) {
  std::array<uint8_t, 6> want{}, code{};
  for (int32_t k = 0; k < 6; k++) {
    want[size_t(k)] = mstate.seatwant[size_t(side * 6 + k)];
    code[size_t(k)] = mstate.seatcode[size_t(side * 6 + k)];
  }
  buildonice(&teams[size_t(side)]);
  auto kept = [&](uint8_t figure) {
    for (uint8_t w : want)
      if (w == figure) return true;
    return false;
  };
  for (int32_t k = 0; k < 6; k++) {
    int32_t place = side * 6 + k;
    if (want[size_t(k)] != noseat) {
      assignseat(place, want[size_t(k)], code[size_t(k)]);
      continue;
    }
    // An empty place takes the rebuilt line-up's player unless he is on
    // already in another place; then the first free player of the bench.
    uint8_t figure = mstate.seatwant[size_t(place)];
    if (figure != noseat && kept(figure)) {
      figure = noseat;
      for (int32_t slot = 0; slot < 18 && figure == noseat; slot++) {
        uint8_t f = uint8_t(slot + 20 * side);
        uint8_t status = mstate.rosterstatus[size_t(f)];
        bool wanted = kept(f);
        for (int32_t j = 0; j < 6 && !wanted; j++) wanted = mstate.seatwant[size_t(side * 6 + j)] == f;
        if (!wanted && (status < rs_box || status > rs_ejected)) figure = f;
      }
    }
    want[size_t(k)] = figure;
    assignseat(place, figure, figure == noseat ? noseat : mstate.seatcode[size_t(place)]);
  }
}

}  // namespace

void endofgame() {
  placecelebration(3);
  clearcontrolassign();
  int32_t lead = teams[0].goals >= teams[1].goals ? 0 : 1;
  bool rebuild = false;
  if (cupfinalteam(lead) == lead) {
    startcupceremony();
    // The winners' captain comes on in his team's first place to lift the cup.
    int32_t captain = captainslot(lead);
    if (captain >= 0) assignseat(lead * 6, 20 * lead + captain, captain >= 18 ? 0 : 4);
  } else {
    rebuild = !inshootout();
    for (int32_t side = 0; side < 2; side++) {
      for (int32_t k = 0; k < 6; k++) {
        int32_t place = side * 6 + k;
        actor &a = actors[size_t(place)];
        if (side == lead) {
          if (a.active != 0) pushstate(&a, bs_score);
        } else {
          assignseat(place, 255, 255);
        }
      }
    }
  }
  teams[0].onice = 6;
  teams[1].onice = 6;
  // Outside a shootout the winners celebrate as a full team: a place left
  // short (a player in the box, a penalty kill) is filled from the line-up
  // built again at six a side, and whoever comes on joins the celebration.
  // Every winner already on keeps his place and his celebration: the six a
  // side units can differ from the ones on the ice at the horn.  In a
  // shootout the places keep the goalie and the shooter the attempts put
  // there.
  if (rebuild) fillcelebrationplaces(lead);
}

void setwhistlestate() {
  for (int32_t i = 0; i < playercount; i++)
    if (actors[size_t(i)].active != 0) setstate(&actors[size_t(i)], bs_whistle);
}

void allbenchwait() {
  for (int32_t i = 0; i < animatedcount; i++) {
    setstate(&actors[size_t(i)], bs_nothing);
    pushstate(&actors[size_t(i)], bs_benwait);
  }
}

void teamscore(matchteam *team) {
  int32_t side = sideof(team);
  for (int32_t k = 0; k < 6; k++) pushstate(&actors[size_t(side * 6 + k)], bs_score);
}

void allanthem() {
  for (int32_t i = 0; i < playercount; i++) pushstate(&actors[size_t(i)], bs_anthem);
}

void clearplayerseats(int32_t figure) {
  for (int32_t p = 0; p < playercount; p++) assignseat(p, 255, 255);
  if (figure < 0) return;
  if (figure >= 20)
    assignseat(6, figure, figure > 37 ? 0 : 4);
  else
    assignseat(0, figure, figure > 17 ? 0 : 4);
}

int32_t allleftice() {
  for (int32_t p = 0; p < playercount; p++)
    if (mstate.seatnow[size_t(p)] != noseat) return 0;
  return 1;
}

void showbench(int32_t partial) {
  for (int32_t side = 0; side < 2; side++) {
    uint8_t *seats = &mstate.benchseats[size_t(12 * side)];
    int32_t onice = teams[size_t(side)].onice;
    if (partial == 0) {
      for (int32_t k = 0; k < 12; k++) seats[k] = noseat;
    } else {
      int32_t empty = 0;
      for (int32_t k = 0; k < 12; k++) {
        if (seats[k] == reserved) seats[k] = noseat;
        if (seats[k] == noseat) empty++;
      }
      for (int32_t k = 11; k >= 0 && empty < onice; k--)
        if (seats[k] != noseat) {
          mstate.benchshown[size_t(seats[k] % 41)] = 0;
          seats[k] = noseat;
          empty++;
        }
    }
    if (insidetick == 0) continue;  // seats are drawn only inside the tick
    int32_t empty = 0;
    for (int32_t k = 0; k < 12; k++) empty += seats[k] == noseat ? 1 : 0;
    for (int32_t slot = 0; slot < 20 && empty > onice; slot++) {
      int32_t f = slot + 20 * side;
      bool wanted = false;
      for (int32_t p = 0; p < playercount; p++) wanted = wanted || mstate.seatwant[size_t(p)] == f;
      if (mstate.rosterstatus[size_t(f)] != rs_bench || wanted || mstate.benchshown[size_t(f)] != 0) continue;
      for (int32_t draw = 0; draw < 100; draw++) {
        int32_t k = gamerand(20);
        if (k < 12 && seats[k] == noseat) {
          seats[k] = uint8_t(f);
          mstate.benchshown[size_t(f)] = 1;
          empty--;
          setfiguremode(f, 0);
          posefigure(f, benchlinex(), 85, benchseatz(12 * side + k), 0x4000);
          break;
        }
      }
    }
  }
}

void reposebench() {
  for (int32_t seat = 0; seat < 24; seat++) {
    int32_t f = mstate.benchseats[size_t(seat)];
    if (f >= 40) continue;  // empty or reserved
    setfiguremode(f, 0);
    posefigure(f, benchlinex(), 85, benchseatz(seat), 0x4000);
  }
}

void hidefigures() {
  for (int32_t f = 0; f < figurecount; f++) setfiguremode(f, 1);
}

void sendtobox(actor *a) {
  int32_t p = a->index;
  if (p >= playercount) return;
  if (a->figure >= 0 && a->figure < 41) mstate.rosterstatus[size_t(a->figure)] = rs_tobox;
  mstate.seatnow[size_t(p)] = noseat;
  mstate.seatschanged = 1;
  setstate(a, bs_penalty);
}

void sendoff(actor *a) {
  int32_t p = a->index;
  if (p >= playercount) return;
  if (a->figure >= 0 && a->figure < 41) mstate.rosterstatus[size_t(a->figure)] = rs_ejected;
  mstate.seatnow[size_t(p)] = noseat;
  mstate.seatschanged = 1;
  setstate(a, bs_gamemiscon);
}

int32_t outofgame(actor *a) {
  if (a->figure >= 0 && a->figure < 41) mstate.rosterstatus[size_t(a->figure)] = rs_out;
  return a->figure;
}

void penaltyover(int32_t figure) {
  if (figure >= 0 && figure < 41) mstate.rosterstatus[size_t(figure)] = rs_penaltyover;
}

void returnfrombox(int32_t figure) {
  if (figure >= 0 && figure < 41) mstate.rosterstatus[size_t(figure)] = rs_box;
}

void boxtoplace(int32_t figure) {
  int32_t side = figure >= 20 ? 1 : 0;
  for (int32_t p = side * 6; p < side * 6 + 6; p++) {
    if (mstate.seatnow[size_t(p)] != noseat || mstate.seatwant[size_t(p)] != noseat) continue;
    actor &a = actors[size_t(p)];
    putonice(&a, figure - 20 * side, 5, 0);
    a.flags2 &= uint8_t(~af2_tobench);
    pushstate(&a, bs_epen);
    mstate.seatnow[size_t(p)] = uint8_t(figure);
    mstate.seatwant[size_t(p)] = uint8_t(figure);
    mstate.seatcode[size_t(p)] = 5;
    mstate.rosterstatus[size_t(figure)] = rs_ice;
    return;
  }
  mstate.rosterstatus[size_t(figure)] = rs_bench;
}

void benchbound(int32_t place) {
  actor &a = actors[size_t(place)];
  setstate(&a, place == refindex ? bs_benwait : bs_bench);
  mstate.seatsent[size_t(place)] = 0;
  actormotion(&a).flags &= ~(1u << 2);
  a.flags2 |= af2_tobench;
}

int32_t benchseatfor(actor *a) {
  int32_t side = a->ownteam & 1;
  uint8_t *seats = &mstate.benchseats[size_t(12 * side)];
  int32_t free = 0;
  for (int32_t k = 0; k < 12; k++) free += seats[k] == noseat ? 1 : 0;
  if (free == 0) return 0;
  int32_t pick = gamerand(free);
  for (int32_t k = 0; k < 12; k++) {
    if (seats[k] != noseat) continue;
    if (pick-- == 0) {
      seats[k] = reserved;
      if (a->index < animatedcount) mstate.seatofplace[a->index] = uint8_t(12 * side + k);
      return benchseatz(12 * side + k);
    }
  }
  return 0;
}

void showbox() {
  for (int32_t side = 0; side < 2; side++) {
    int32_t k = 0;
    for (int32_t slot = 0; slot < 20; slot++) {
      int32_t f = slot + 20 * side;
      if (mstate.rosterstatus[size_t(f)] != rs_box) continue;
      if (k < 3) {
        int32_t z = (483 - 135 * k) * (side == 0 ? -1 : 1);
        setfiguremode(f, 0);
        posefigure(f, rink.halfwidth, 100, z, 0xC000);
      } else {
        setfiguremode(f, 1);
      }
      k++;
    }
  }
}

void statebench(actor *a) {
  int32_t p = a->index;
  if (p >= playercount || (a->flags & af_nosteer)) return;
  if (puckactor->holder == p) {
    puckactor->holder = -1;
    a->countdown = 10;
    actormotion(a).flags |= mf_passlock;
  }
  if (a->controller >= 0 && !playstopped()) return;
  int32_t seat = mstate.seatofplace[size_t(p)];
  bool hasseat = seat < 24;
  if (mstate.seatbench[size_t(p)] != 0) {
    // Seated: the figure joins the bench and the place is free.
    int32_t f = mstate.seatnow[size_t(p)];
    if (f < 41) mstate.rosterstatus[size_t(f)] = mstate.rosterstatus[size_t(f)] == rs_ejected ? rs_out : rs_bench;
    setstate(a, bs_nothing);
    if (f < 40 && hasseat) {
      mstate.benchseats[size_t(seat)] = uint8_t(f);
      mstate.benchshown[size_t(f)] = 1;
      setfiguremode(f, 0);
      posefigure(f, benchlinex(), 85, benchseatz(seat), 0x4000);
    }
    if (a->position == 0 && actorteam(a).goalieslot < 0) cleargoaliemarker(a->ownteam & 1);
    mstate.seatnow[size_t(p)] = noseat;
    mstate.seatofplace[size_t(p)] = noseat;
    mstate.seatbench[size_t(p)] = 0;
    mstate.seatschanged = 1;
    a->flags2 &= uint8_t(~af2_tobench);
    emptyplace(*a);
    return;
  }
  if (a->flags & af_justentered) {
    a->flags &= uint8_t(~af_justentered);
    movegoal g;
    g.kind = 1;
    g.speedclass = playstopped() ? 1 : 2;
    g.point = {benchlinex(), benchseatfor(a)};
    g.faceactor = getplaytarget(a);
    g.arrival = 0;
    g.avoid = 30;
    skatetotarget(a, &g);
    seat = mstate.seatofplace[size_t(p)];
    hasseat = seat < 24;
  }
  int32_t seatz = hasseat ? benchseatz(seat) : 0;
  if (std::abs(a->x - benchlinex()) > 144 || std::abs(a->z - seatz) > 144) return;
  // Within reach of his seat: he sits down and stands still.
  mstate.seatbench[size_t(p)] = 1;
  a->facing = int16_t(0xC000);
  if (a->figure >= 0 && a->figure < 40) posefigure(a->figure, a->x, 85, a->z, 0xC000);
  a->vx = a->vy = a->vz = 0;
  a->fvx = a->fvy = a->fvz = 0.0f;
  a->speed = 0.0f;
  movegoal still;
  still.point = {a->x, a->z};
  skatetotarget(a, &still);
}

void clearcontrolassign() {
  for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].controller = -1;
}

// The side menus' pending-line-page bits start clear in every line window.
void clearlinechoices() { gdput8(gd_linepages, uint8_t(gdget8(gd_linepages) & ~3u)); }

// The bench seats held for players skating there (the penalty shooter's
// line among them) are given up, and the bench is seated again.
void releaseshooterseats() {
  for (uint8_t &seat : mstate.benchseats)
    if (seat == reserved) seat = noseat;
  mstate.seatschanged = 1;
}

void clearallseats() {
  for (int32_t p = 0; p < animatedcount; p++) assignseat(p, 255, 255);
}
