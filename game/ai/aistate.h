// The match AI's own state: its fields of each actor, the two team AI
// records and the match-wide records and analysis values.  All of it lives
// in three state blocks ("AIACTOR", "AITEAMAI", "AIMATCH"), so keyframes and
// saved games carry it; actors are kept as indices, systems and save-table
// entries as numbers, and every reader checks them before it indexes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/actors.h"
#include "engine/checks.h"

// ---- per actor ------------------------------------------------------------------

struct aiactor {
  int32_t decisiontimer;
  int32_t positiontimer;
  int32_t actiontime;      // a game-clock time
  int32_t lockedtime;      // grows by 2 an AI tick while animation-locked, else -1
  int16_t quickshottimer;
  int32_t wraptimer;
  uint8_t carrierflags;    // bit 0 driving to the net
  int16_t offenceband;
  uint8_t deflectorflag;
  uint8_t scrumstage;  // 1 once a whistle sends the skater to the scrum
  uint8_t anthemlook;  // set once the anthem's look of the actor is chosen
  uint8_t movechoice;
  uint8_t movecandidates;
  // The blocker group: options, holder at the request, kind, target, request time.
  uint8_t blockoptions;
  int8_t blockholder;
  uint8_t blockkind;
  int8_t blocktarget;
  int32_t blocktime;
  // The opponent scan: nearest opponent per octant of the attack frame and
  // the nearest outside the three rear octants.
  std::array<uint32_t, 8> octantoppdist;
  std::array<int16_t, 8> octantopp;
  uint32_t frontoppdist;
  uint8_t frontoppoctant;
  // The scan is current while scanned is set and its stamp is the clock.
  uint8_t scanned;
  int32_t scanstamp;
  // The clock time of the last reach for a loose puck.
  int32_t reachtime;
};

constexpr uint32_t scannone = 0xFFFFFFFFu;

// ---- per team -------------------------------------------------------------------

// Positional systems: 0 none, then the catalogue in order.
enum aisystem : int32_t {
  sys_none = 0,
  sys_offence1, sys_offence2, sys_offence3, sys_offence4, sys_offence5,
  sys_neutral1,
  sys_breakout1, sys_breakout2, sys_breakout3, sys_breakout4, sys_breakout5,
  sys_powerplay1, sys_powerplay2, sys_powerplay3,
  sys_coverage1, sys_coverage2, sys_coverage3, sys_coverage4, sys_coverage5,
  sys_neutraldefence1, sys_neutraldefence2,
  sys_forecheck1, sys_forecheck2, sys_forecheck3, sys_forecheck4, sys_forecheck5,
  sys_penaltykill1, sys_penaltykill2, sys_penaltykill3,
  sys_count,
};

// aiflags
enum : uint8_t {
  tf_freeplay = 0x01,
  tf_supportout = 0x02,
  tf_leftside = 0x04,
  tf_shotplay = 0x20,
  tf_playsallowed = 0x40,
  tf_pairchecked = 0x80,
};

constexpr uint8_t noactor = 255;

struct teamai {
  int32_t teamindex;
  uint8_t teamaiplay;
  uint8_t playactor, playactor2, playactor3;
  int32_t aggression2user;
  int32_t aggressionuser;
  std::array<uint8_t, 6> positionmap;
  int32_t netopening;
  int32_t aimcode;
  uint8_t aiflags;
  uint8_t spare;
  int32_t shadowown;
  int32_t shadowopp;
  int16_t chasemask;
  int16_t supportmask;
  int16_t offencephase, neutralphase, neutraldefphase, systemphase;
  int16_t coveragephase, forecheckphase, powerplayphase, penaltykillphase;
  std::array<int16_t, 8> allowmask;
  int32_t possessiontime;
  int32_t phasetime;
  int32_t zonetimestamp;
  int32_t currentsystem;  // aisystem
  int32_t aggression2;
  int32_t aggression;
  int32_t offence, coverage, powerplay, penaltykill, neutral, neutraldef, breakout, forecheck;
  int32_t offenceuser, coverageuser, powerplayuser, penaltykilluser;
  int32_t neutraluser, neutraldefuser, breakoutuser, forecheckuser;
};

struct teamaiblock {
  std::array<teamai, 2> team;
  std::array<int16_t, 2> nearestactor;  // the skater that last entered the chase
  std::array<int32_t, 2> chasedistsq;
  // The line-change strategy the engine's automatic change reads.
  std::array<uint8_t, 2> linelevel;
  std::array<int32_t, 2> linethreshold;  // mean energy out of 4096
  std::array<uint8_t, 2> strategyflags;  // 0x40 linechanged
};

constexpr uint8_t sf_linechanged = 0x40;

// ---- match-wide -----------------------------------------------------------------

// A goalie's plan against the puck, one per end.
struct goalieplanrecord {
  int16_t entry;     // save-table load index, -1 none
  int32_t row;
  float targetx, targetz;
  float goallinex;
  int32_t stamp;
  float lastvx, lastvz;
};

struct aimatch {
  int32_t aiclock;
  int32_t aiticks;
  // The team analysis of the tick.
  std::array<int16_t, 2> mostadvanced;
  std::array<int32_t, 2> mostadvancedz;
  std::array<int16_t, 2> lastman;
  int16_t crossoption;   // -1 none
  int32_t shotopen;
  int32_t netlaneopen;
  int16_t lanedirection;  // the reference direction of laneblocker
  // Goalies, by end (0 the end at negative z).
  std::array<uint32_t, 2> goalieflags;
  std::array<goalieplanrecord, 2> goalieplan;
  int32_t dumpinx;
  std::array<int32_t, 2> handovertime;
  std::array<int16_t, 2> reactionrow;
  // The breakaway attempt.
  int16_t breakawayplan;
  int16_t breakawayoffset;
  int16_t breakawaycountdown;
  int32_t breakawaygoaliex;
  int32_t breakawaytrigger;
  // The point-shot play.
  uint8_t playshooter, playdeflector, playflags;
  std::array<int32_t, 3> deflectpoint;
  // The block request.
  uint8_t blockkind, blockfree, blockwide, blocknow, blocklevel, blockcode;
  int8_t blockgiven, blocktargetactor;
  int32_t blockdist;
  float blockt;
  float blockx, blockz;
  // The faceoff.
  int16_t faceoffwinner;
  std::array<uint8_t, 2> earlyswings;
  std::array<uint8_t, 2> swingdirection;
  uint8_t violationmark;
  // The referee: the status word the flow reads (1 a task runs, -1 done; the
  // penalty shot keeps its step in it), the pending-penalty entry his signal
  // is at, the signalled flag and the pick-up flag.
  int32_t refstatus;
  uint8_t refpenaltyindex;
  uint8_t refsignalled;
  uint8_t refpickup;
  // The celebration centre (x, z) and its end-boards limit; the scrum point
  // (x, z) of a whistle; the cup bearer's waypoint.
  std::array<int32_t, 2> celebrationcentre;
  int16_t celebrationscorer;  // the scorer's actor index, -1 none
  int32_t celebrationlimit;
  std::array<int32_t, 2> scrumpoint;
  int32_t cupwaypoint;
  // The team AI's period counters, two a team (team x 2 + k).
  std::array<int16_t, 4> periodcounters;
  // The pass request's bank stamp and the clearing shot's timer.
  int32_t bankstamp;
  int32_t shottimer;
  // The offside hold's clamp box: x low, z low, x high, z high.
  std::array<int16_t, 4> offsidebox;
  // The power-play wings that power play 2 has placed (ppw_left, ppw_right).
  uint8_t ppwingplaced;
  // The pass search's round-robin slot, the option bits of the pending shot's
  // request and the last special-move candidate count.
  int16_t passroundrobin;
  uint8_t shotaioptions;
  uint8_t movecount;
  // Pass interceptions tried by players of the pass's other team.
  int32_t interceptattempts;
  // Each end's goalie glance: head and stick angles, the next glance's time.
  std::array<goalielook, 2> goalielooks;
};

extern std::array<aiactor, 16> aiactors;
extern teamaiblock aiteams;
extern aimatch aim;

inline aiactor &aiof(const actor *a) { return aiactors[size_t(a->index & 15)]; }
inline teamai &teamaiof(int32_t team) { return aiteams.team[size_t(team & 1)]; }

// Clears the AI state (the AI clock starts at the game clock).
void clearaistate();
// Registers the three blocks (after the engine's) and clears them.
void registeraiblocks();
// Byte counts of the stored forms.
int32_t aiactorbytes();
int32_t aiteambytes();
int32_t aimatchbytes();
