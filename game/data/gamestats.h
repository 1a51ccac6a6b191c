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

// Bytes of a goalie's 13-byte line that the clearing marks.
constexpr int32_t gs_goalieofrecord = 8;
constexpr int32_t gs_goalieplayed = 9;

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
