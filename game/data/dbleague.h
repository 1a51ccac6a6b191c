// The league tables in memory: the tables a match, the ratings and the season
// work on, loaded from the current database file (base file first, then the
// current file), written back, and freed; the full player and attribute
// tables assembled from the stock and extended chunks; a new league file.
#pragma once

#include <cstdint>

#include "data/dbrecords.h"

constexpr int32_t leaguestructsize = 8457;
constexpr int32_t scheduleentrysize = 8;
constexpr int32_t leaguetablesize = 512 * 16;  // key 19: 512 records of 16 bytes
constexpr int32_t newschedulecount = 1107;
constexpr int32_t newseriescount = 105;

// One set, program-wide; every table is a block or null.
struct DBleaguetables {
  uint8_t *league;              // key 12, 8,457 bytes
  teaminfo *teaminfos;          // key 0, the whole chunk
  int32_t teaminfocount;        //   its rows
  slotblock *slotblocks;        // key 18: block 0, block 1
  teamrecord *teams;            // key 7: 51 records
  uint8_t *schedule;            // key 14
  int32_t schedulecount;
  uint8_t *series;              // key 15
  int32_t seriescount;
  airecord *airecs;             // keys 2 and 5, "ai recs": 1,503 records
  int32_t aicount;              //   stock records + 100
  playerrecord *players;        // keys 1 and 4, "raw players": 1,503 records
  int32_t playercount;          //   stock records + 100
  statusblock *status;          // key 13
  uint8_t *leaguetable;         // key 19, 8,192 bytes
  int32_t loadedfile;           // the current file of the last load; -1 none
};
extern DBleaguetables leaguetables;

// A player id whose record a full table of tablecount records holds (stock
// ids below its stock count, the 100 extended ids); false for every other id.
bool loadedid(uint32_t id, int32_t tablecount);

int32_t DBloadleague();
int32_t DBflushleague();
// Frees every table held and sets the loaded file to -1; the tables a failed
// load left behind are freed too.  The record counts stay as they are.
void DBunloadleague();
playerrecord *DBloadplayers(int32_t *count);
airecord *DBloadairecs(int32_t *count);
void *DBgetnewplayers(int32_t *size, int32_t *count);
int32_t DBnewleaguefile(const char *name, int32_t *number, const uint8_t *league);
