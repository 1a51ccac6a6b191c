// Ratings and difficulty.
#include "engine/ratings.h"

#include <array>

#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/setupcmd.h"

namespace {

// Attributes that the skill level moves for a computer team.
constexpr std::array<int8_t, 22> computerweight = {
    0, 0, 1, 0, 1, 1, 1, 0, 0, 0,  // attributes 0..9
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 10..19
    1, 1,                          // 20, 21
};
// skilllevel() indexes this table and the two after it with no range check, so it must stay within
// 0..3.
constexpr std::array<int32_t, 4> skilladjust16 = {-2, -1, 0, 1};    // by skill level, 0..15 scale
constexpr std::array<int32_t, 4> skilladjust100 = {-6, -3, 0, 6};   // 40..100 scale
constexpr std::array<float, 4> skillspeed = {0.68f, 0.75f, 0.8f, 0.85f};

constexpr float topbase = 60.0f;
constexpr float puckbase = 53.0f;
constexpr float speedratingfactor = 0.8f;
constexpr float refereespeedrating = 10.0f;
constexpr float fatigueweight = 0.3f;
constexpr int32_t fatiguebelow = 3072;
constexpr uint32_t fatigueoption = 1u << 24;

int32_t clampint(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

int32_t attribute(const actor *a, int32_t n) { return n >= 0 && n < 22 ? a->attr[size_t(n)] : 0; }


// Roster slots from 20 up have no entry in the team's energy table and count as fully rested,
// 4096.
int32_t slotenergy(const actor *a) {
  int32_t slot = a->rosterslot;
  if (slot >= 20) return 4096;
  return actorteam(a).energy[size_t(slot)];
}

// f of the speed formulas: the fatigue factor once the energy is below 3072.
float tiredfactor(const actor *a) {
  // Speed steps down at the threshold rather than easing in: with the fatigue option on, energy
  // 3072 still gives 1.0, while 3071 gives about 0.925.
  if (isreferee(a) || slotenergy(a) >= fatiguebelow) return 1.0f;
  return fatiguefactor(a);
}

}  // namespace

int32_t teamhashuman(int32_t side) {
  for (int32_t k = 0; k < 6; k++)
    if (humanposition[size_t(side * 6 + k)] != 0) return 1;
  return 0;
}

// Home sits in bits 8..11 and away in bits 12..15: a word of 0x3500 gives home 5 and away 3.
int32_t teamhandicap(int32_t side) { return int32_t((setupword() >> (side == 0 ? 8 : 12)) & 15); }

int32_t handicapbonus(int32_t side) {
  // A lead of one point adds nothing: 5 against 4 gives 0, 5 against 3 gives 1.
  int32_t d = teamhandicap(side & 1) - teamhandicap((side & 1) ^ 1) - 1;
  return d > 0 ? d : 0;
}

int32_t computerteam(int32_t side) { return ((side & 1) == 0 ? homehumans() : awayhumans()) == 0 ? 1 : 0; }

int32_t getrating(const actor *a, int32_t n) {
  int32_t side = a->ownteam & 1;
  // The division drops the remainder before anything is added: raw 50 gives 12, and a computer
  // team at skill level 0 gets 10 for a weighted attribute. An n outside 0..21 reads as 0, leaving
  // just the handicap bonus.
  int32_t c = attribute(a, n) / 4 + handicapbonus(side);
  if (computerteam(side) != 0 && n >= 0 && n < 22) c += computerweight[size_t(n)] * skilladjust16[size_t(skilllevel())];
  return clampint(c, 0, 15);
}

int32_t getmodelrating(const actor *a, int32_t n) {
  int32_t side = a->ownteam & 1;
  int32_t c = attribute(a, n) + 40 + 3 * handicapbonus(side);
  if (computerteam(side) != 0 && n >= 0 && n < 22) c += computerweight[size_t(n)] * skilladjust100[size_t(skilllevel())];
  return clampint(c, 40, 100);
}

float skillfactor() { return skillspeed[size_t(skilllevel())]; }

float topspeed() { return skillfactor() * topbase; }

float topspeedpuck() { return skillfactor() * puckbase; }

float speedbonus(const actor *a) {
  float s = skillfactor();
  if (isreferee(a)) return s * speedratingfactor * refereespeedrating;
  // Attribute 1 has weight 0 in computerweight, so the skill level reaches skating speed through
  // skillfactor alone, which slows human and computer teams alike.
  return float(getrating(a, 1)) * s * speedratingfactor;
}

float fatiguefactor(const actor *a) {
  if (isreferee(a) || (optionsword() & fatigueoption) == 0) return 1.0f;
  // Runs from 0.7 at no energy to 1.0 at 4096.
  return fatigueweight * float(slotenergy(a)) / 4096.0f + 0.7f;
}

float maxskatespeed(const actor *a) {
  float s = skillfactor();
  // Each rating point short of 15 costs more at low skill levels. At factor 0.8 and rating 10 this
  // is 9, so a rested player gets 6.4 + 57.6 - 9 = 55.
  float slow = (1.0f - s) * float(15 - getrating(a, 1)) + 8.0f;
  return (speedbonus(a) + s * topbase * 1.2f - slow) * tiredfactor(a);
}

float carryspeed(const actor *a) {
  float s = skillfactor();
  return (speedbonus(a) + s * puckbase - 8.0f) * tiredfactor(a);
}

float modespeed(const actor *a, int32_t mode) {
  // Modes 0, 1 and 2 give 50, 75 and 100 percent of carryspeed.
  return carryspeed(a) * 0.01f * (float(mode) * 50.0f * 0.5f + 50.0f);
}

float ratingscale(int32_t r) { return float(r) * 0.009375f + 0.30125f; }

float ratioscale(int32_t a, int32_t b) {
  // Avoids dividing by zero; equal nonzero values give about 0.56, not 1.
  if (a == 0) return 1.0f;
  return float(double(b) / double(a) * 0.229754716981132 + 0.3297169811320755);
}
