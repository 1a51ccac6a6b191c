// The statistics menu of the pause menu and the two game summaries (goals,
// penalties) that it opens: the game-summary log turned into lines of text,
// period by period, in a scroll list.
#pragma once

#include <cstdint>

struct gmhookargs;

// The statistics menu: a next-page callback of the pause menu (key 0).
void gmstatsmenu(gmhookargs *record);
// A summary page; record.key is the summary kind, 32 goals or 128 penalties.
void gmsummarypage(gmhookargs *record);

// The summary text block: 256 lines of 99 bytes, each four strings.
constexpr int32_t gmsummarylinecount = 256;
constexpr int32_t gmsummarylinesize = 99;
constexpr int32_t gmsummaryblocksize = gmsummarylinecount * gmsummarylinesize;  // 25,344
static_assert(gmsummaryblocksize == 0x6300);
enum : int32_t {
  gmsl_team = 0,     // 7 bytes
  gmsl_main = 7,     // 42 bytes
  gmsl_detail = 49,  // 42 bytes
  gmsl_time = 91,    // 8 bytes
};
constexpr int32_t gmsl_teamsize = 7, gmsl_mainsize = 42, gmsl_detailsize = 42, gmsl_timesize = 8;
static_assert(gmsl_time + gmsl_timesize == gmsummarylinesize);

// Summary kinds (the entry kind bit each page lists).
enum : int32_t { gmsummarygoals = 32, gmsummarypenalties = 128 };

// Walks the game-data block's 256 summary slots and writes the lines of a
// summary of `kind` into block (gmsummaryblocksize bytes, cleared here);
// answers the number of lines.
int32_t gmsummarylines(int32_t kind, char *block);

// The length of period p in seconds as the summaries count it: the regular
// length, but 300 for the periods after the third unless the game is a
// league playoff game.
int32_t gmsummaryperiodlength(int32_t period);
// 1 when a league game (kinds 4..8) is a playoff game: the league record's
// playoff bit, or without a record the game data's mode byte above 1.
int32_t gmplayoffgame();
// The regulation period length in minutes (5, 10 or 20) by the options
// word's bits 0-1.
int32_t gmperiodminutes();

// The open summary page's text block (null while none shows).
const char *gmsummarytext();
