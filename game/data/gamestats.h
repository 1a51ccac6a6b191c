// The match statistics area: 6,376 bytes that follow the 3,203-byte set-up of
// the game-data block.  Saved games carry it, so its offsets are a file
// format; they are relative to the start of the area.
#pragma once

#include <cstdint>

#include "engine/gamedata.h"

constexpr int32_t gs_size = 6376;
constexpr int32_t gs_homeevents = 0;        // 58 bytes: the home team's event block
constexpr int32_t gs_awayevents = 58;       // 58 bytes: the away team's event block
constexpr int32_t gs_eventblocksize = 58;
constexpr int32_t gs_reserved = 116;        // 6 bytes, zero
constexpr int32_t gs_summarycount = 122;    // u16: entries used in the summary
constexpr int32_t gs_homelines = 124;       // 20 x 13 bytes: home players' lines
constexpr int32_t gs_awaylines = 384;       // 20 x 13 bytes: away players' lines
constexpr int32_t gs_linesize = 13;
constexpr int32_t gs_linecount = 20;
constexpr int32_t gs_summary = 644;         // 256 x 8 bytes: the game summary entries
constexpr int32_t gs_summaryentrysize = 8;
constexpr int32_t gs_summaryentries = 256;
constexpr int32_t gs_matchusers = 2692;     // 12 x 296 bytes: the match's user records
constexpr int32_t gs_matchusersize = 296;
constexpr int32_t gs_matchusercount = 12;
constexpr int32_t gs_reserved2 = 6244;      // 4 bytes, zero
constexpr int32_t gs_working = 6248;        // options and set-up words, then both line tables
constexpr int32_t gs_workwords = 6248;      // 8 bytes
constexpr int32_t gs_workhomelines = 6256;  // 60 bytes
constexpr int32_t gs_workawaylines = 6316;  // 60 bytes

// A team's event block: signed 16-bit counters at these offsets of its 58
// bytes, then the shots on goal of each period as bytes.
enum : int32_t {
  te_shots = 0,
  te_goals = 2,  // the score of the block; the shootout's winner counts one more
  te_goalsagainst = 4,
  te_timesshorthanded = 6,
  te_shgoals = 8,
  te_shgoalsagainst = 10,
  te_engoals = 12,
  te_engoalsagainst = 14,
  te_faceoffswon = 16,
  te_faceoffsattack = 18,
  te_ppchances = 20,
  te_ppgoals = 22,
  te_ppgoalsagainst = 24,
  te_ppseconds = 26,
  te_penalties = 28,
  te_penaltyseconds = 30,
  te_attackseconds = 32,
  te_onetimerattempts = 34,
  te_onetimershots = 36,
  te_reboundgoals = 38,
  te_breakaways = 40,
  te_breakawaygoals = 42,
  te_penaltyshots = 44,
  te_psgoals = 46,  // penalty-shot and shootout goals
  te_bodychecks = 48,
  te_passes = 50,
  te_passescompleted = 52,
  te_periodshots = 54,  // 4 bytes: first, second, third period, all overtime
};
static_assert(te_periodshots + 4 == gs_eventblocksize);

// A player's 13-byte line.  Both kinds of line begin with the ice time that
// the clock adds each second.
constexpr int32_t pl_icetime = 0;  // u16: seconds on the ice
// A skater's line.
enum : int32_t {
  pl_goals = 2,
  pl_assists = 3,
  pl_pim = 4,        // penalty minutes
  pl_plusminus = 5,  // signed
  pl_ppgoals = 6,
  pl_shgoals = 7,
  pl_shots = 8,
  // u16: bits 0-9 count the body checks delivered; the bits above them are
  // those of the marks byte.
  pl_checks = 9,
  // Bits 2-5 the goals of a shootout or practice game, bit 6 the latest
  // go-ahead goal, bit 7 the latest tying goal.
  pl_marks = 10,
  pl_flags = 11,  // bit 4 misconduct, bit 5 ejected
};
constexpr int32_t pl_checkmask = 0x3FF;
enum : uint8_t { pm_shootoutgoals = 0x3C, pm_goahead = 0x40, pm_tying = 0x80 };
// A goalie's line.
enum : int32_t {
  pl_shotsfaced = 2,  // u16
  pl_goaliegoals = 4,
  pl_goalieassists = 5,
  pl_goalsagainst = 6,
  pl_engoalsagainst = 7,  // charged to the goalie who left the net
  pl_goaliepim = 10,
};
// Bytes of a goalie's 13-byte line that the clearing marks.
constexpr int32_t gs_goalieofrecord = 8;
constexpr int32_t gs_goalieplayed = 9;

// The game summary's entries.
enum : uint8_t { sek_goal = 0x20, sek_period = 0x40, sek_penalty = 0x80 };
enum : int32_t {
  se_minutes = 0,
  se_seconds = 1,
  se_period = 2,  // 0-based count of periods played; 255 the shootout
  se_kind = 3,
  se_team = 4,
  se_player = 5,  // scorer, penalised player; a period marker's value is the u16 at 4
  se_assist1 = 6, // a penalty's code
  se_assist2 = 7,
};

static_assert(gs_awayevents + gs_eventblocksize == gs_reserved);
static_assert(gs_reserved + 6 == gs_summarycount);
static_assert(gs_homelines + gs_linecount * gs_linesize == gs_awaylines);
static_assert(gs_awaylines + gs_linecount * gs_linesize == gs_summary);
static_assert(gs_summary + gs_summaryentries * gs_summaryentrysize == gs_matchusers);
static_assert(gs_matchusers + gs_matchusercount * gs_matchusersize == gs_reserved2);
static_assert(gs_reserved2 + 4 == gs_working);
static_assert(gs_workawaylines + 60 == gs_size);
// The engine reads the same area at its own offsets from the block's start.
static_assert(gd_stats == gamedatasetupsize && gd_statssize == gs_size);
static_assert(gd_homestatlines == gd_stats + gs_homelines && gd_awaystatlines == gd_stats + gs_awaylines);
static_assert(gd_statlinesize == gs_linesize);
static_assert(gd_userrecords == gd_stats + gs_matchusers && gd_userrecordsize == gs_matchusersize &&
              gd_userrecordcount == gs_matchusercount);
static_assert(gd_working == gd_stats + gs_working && gd_workoptions == gd_stats + gs_workwords &&
              gd_workhomelines == gd_stats + gs_workhomelines && gd_workawaylines == gd_stats + gs_workawaylines);
static_assert(gd_glean == gd_stats + gs_size);
