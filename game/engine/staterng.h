// The behaviour-state ring of an actor, the numbering and names of the
// behaviour and team-play states, and the dispatch to their handlers.
#pragma once

#include <array>
#include <cstdint>

struct actor;

// Behaviour states: players 0-34, the referee 48-56, the puck 64-69.
enum behaviourstate : uint8_t {
  bs_nothing = 0,
  bs_initper = 1,
  bs_goalie = 2,
  bs_defd = 3,
  bs_wingd = 4,
  bs_centerd = 5,
  bs_gotofo = 6,
  bs_faceoff = 7,
  bs_faceoffpl = 8,
  bs_puckc = 9,
  bs_nearest = 10,
  bs_defo = 11,
  bs_wingo = 12,
  bs_centero = 13,
  bs_prec = 14,
  bs_covero = 15,
  bs_coverd = 16,
  bs_shoot = 17,
  bs_penalty = 18,
  bs_dopen = 19,
  bs_epen = 20,
  bs_benwait = 21,
  bs_eben = 22,
  bs_bench = 23,
  bs_score = 24,
  bs_penshotwait = 25,
  bs_gamemiscon = 26,
  bs_breakaway = 27,
  bs_fight = 28,
  bs_fightwatch = 29,
  bs_anthem = 30,
  bs_whistle = 31,
  bs_cupbearer = 32,
  bs_cupfollow = 33,
  bs_defsupport = 34,
  bs_refnothing = 48,
  bs_refnorm = 49,
  bs_rgotofo = 50,
  bs_rfaceoff = 51,
  bs_rpickup = 52,
  bs_rgetnewpuck = 53,
  bs_rcallpen = 54,
  bs_rpointgoal = 55,
  bs_refpenshot = 56,
  bs_pucknothing = 64,
  bs_pnorm = 65,
  bs_pfaceof = 66,
  bs_pfaceof2 = 67,
  bs_pcupcontrol = 68,
  bs_poffplay = 69,
};
constexpr int32_t behaviourstatecount = 70;

enum teamplaystate : uint8_t {
  tp_none = 0,
  tp_blockpuck = 1,
  tp_sigmove = 2,
  tp_wraparound = 3,
  tp_defshooter = 4,
  tp_deflector = 5,
  tp_shoot = 6,
  tp_pass = 7,
  tp_defshot = 8,
};
constexpr int32_t teamplaystatecount = 9;

using statehandler = void (*)(actor *a);

// Handler tables by state number; every entry is callable (states without a
// behaviour have the empty handler).
extern const std::array<statehandler, behaviourstatecount> behaviourhandlers;
extern const std::array<statehandler, teamplaystatecount> teamplayhandlers;

// The debug names: players 0..46, the referee 48..63, the puck 64..69; the
// team-play list, whose entry 0 is the puck's "poffplay".
extern const std::array<const char *, 47> playerstatenames;
extern const std::array<const char *, 16> refereestatenames;
extern const std::array<const char *, 6> puckstatenames;
extern const std::array<const char *, 9> teamplaynames;
// The name of a state number, "" for a number without one.
const char *statename(int32_t state);

void setstate(actor *a, int32_t state);
void pushstate(actor *a, int32_t state);
void popstate(actor *a);
void insertstate(actor *a, int32_t state);
void statenothing(actor *a);
void assignpositionstate(actor *a);
// The default behaviour state of a playing position 0..6.
int32_t positionstate(int32_t position);

// The handlers of one actor for this tick: its team-play handler, then the
// handler of its current behaviour state.
void runstatehandlers(actor *a);
