// The database files: "ZEP99%03d.DBF" in the folder "DB", each a 48-byte
// header, a directory of 16 chunk entries and the chunks.  File 0 is the
// stock base file, file 1 the common file, files 2..99 the user (league)
// files; number 100 is the temporary file of a rewrite.  A key is looked up
// in the base file first, then in the current file.
//
// Every access opens the file and closes it again; only the headers and three
// directories are kept.  A record, or a chunk of unchanged size, is written
// in place; any change of layout puts a complete new file in place of the old
// one in one step (through the temporary file), so a failed rewrite leaves the
// old file whole.  A file is taken as its header and directory describe it;
// only entries that would reach past the file's end make it unreadable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The header, as the first 48 bytes of a file hold it (little-endian).
struct DBheader {
  uint32_t totalsize;   // file size in bytes (560 without chunks); 0 in the table: a free number
  uint16_t number;      // the file number
  uint16_t format;      // always 531
  uint32_t chunkcount;  // 0..16
  uint32_t reserved;
  char name[32];        // zero-terminated: a user file's league name
};
static_assert(sizeof(DBheader) == 48);

// A directory entry (32 bytes from byte 48 + 32 n); entries past the count are zero.
struct DBchunk {
  uint32_t size;        // bytes of the chunk
  uint32_t key;         // 0..19
  uint32_t count;       // records
  uint32_t recordsize;  // bytes of a record
  uint32_t offset;      // of the chunk's first byte in the file
  uint8_t reserved[12];
};
static_assert(sizeof(DBchunk) == 32);

constexpr uint16_t DBformat = 531;
constexpr int32_t DBheadersize = 48;
constexpr int32_t DBchunksize = 32;
constexpr int32_t DBmaxchunks = 16;
constexpr int32_t DBdirectorysize = DBchunksize * DBmaxchunks;  // 512
constexpr int32_t DBdataoffset = DBheadersize + DBdirectorysize;  // 560
constexpr int32_t DBmaxfiles = 100;
constexpr int32_t DBtempfile = 100;
constexpr int32_t DBkeycount = 20;
constexpr int32_t DBstockplayers = 1403;  // ids 0..1,402; the 100 extended ids follow

// Chunk keys.
enum : int32_t {
  DBK_teamtable = 0,
  DBK_players = 1,
  DBK_airecords = 2,
  DBK_playerdetails = 3,
  DBK_extplayers = 4,
  DBK_extairecords = 5,
  DBK_extplayerdetails = 6,
  DBK_teams = 7,
  DBK_stats = 8,
  DBK_careerstats = 9,
  DBK_teamstats = 10,
  DBK_settings = 11,
  DBK_league = 12,
  DBK_playerstatus = 13,
  DBK_schedule = 14,
  DBK_series = 15,
  DBK_results1 = 16,
  DBK_results2 = 17,
  DBK_slotblocks = 18,
  DBK_leaguetable = 19,
};

// The record size of each key's chunk: a directory entry with another size
// is a bad file.
constexpr std::array<uint32_t, DBkeycount> DBrecordsizes = {
    112,   // 0 team table
    40,    // 1 stock player records
    24,    // 2 stock attribute records
    48,    // 3 stock player details
    40,    // 4 extended player records
    24,    // 5 extended attribute records
    48,    // 6 extended player details
    256,   // 7 team records
    68,    // 8 current statistics
    76,    // 9 career statistics
    56,    // 10 team statistics
    44,    // 11 match settings (the common file)
    8457,  // 12 league record
    2528,  // 13 player status block
    8,     // 14 schedule
    8,     // 15 playoff series
    649,   // 16 game results, first list
    649,   // 17 game results, second list
    400,   // 18 slot blocks
    16,    // 19 league table
};

// Results.
enum : int32_t { DB_OK = 0, DB_NOTFOUND = 1, DB_ERROR = 2, DB_NOENUM = 3, DB_FULL = 4 };

// The database, one per program.
struct DBstate {
  uint8_t open;
  uint8_t cdflag;         // the base directory is the CD directory (set by the roster import)
  DBheader *headers;      // block "DB headers": 100, by file number
  int32_t filecount;      // 100 while open: the bound of every search
  DBchunk *chunks0;       // blocks "DB chunk": the directories of file 0,
  DBchunk *chunks1;       //   file 1
  DBchunk *chunksuser;    //   and the loaded user file
  uint8_t currentfile;    // searched after the base file; 1 after open
  uint8_t userfile;       // the loaded user file, 0 for none
  int32_t enumposition;   // the number DBfinduser or DBnextuser last reported; -1 none
};
extern DBstate db;

// The header and a directory entry to and from their bytes.
void DBdecodeheader(const uint8_t *bytes, DBheader *header);
void DBencodeheader(const DBheader &header, uint8_t *bytes);
void DBdecodechunk(const uint8_t *bytes, DBchunk *chunk);
void DBencodechunk(const DBchunk &chunk, uint8_t *bytes);
// A directory under that header in a file of that size: every used entry
// must lie inside the file.
bool DBcheckdirectory(const DBheader &header, const DBchunk *directory, uint32_t filesize);

// Base directory followed by "DB\" (-1 and an empty out when it does not fit).
int32_t DBbasepath(char *out, size_t size);
// The path of file n in a static buffer (overwritten by the next call); the
// wildcard path of all files for n < 0.
const char *DBfilename(int32_t n);
int32_t DBopen();
void DBclose();
// The first 48 bytes of a file into the slot; the slot is left alone when
// they cannot be read.
int32_t DBreadheader(DBheader *slot, const char *path);
// The directory of file n into the buffer or a new "DB chunk" block; the
// buffer unchanged for n outside the open table; null (the buffer left as it
// was) when the directory cannot be read or reaches past the file's end.
DBchunk *DBloadchunks(DBchunk *buffer, int32_t n);
// By number (non-zero), or the first used file 1..99 (of that name, when a
// name is given); 0 found, 1 not found.  Without a name the pointer receives
// the file's.
int32_t DBfinduser(const char **name, int32_t *number);
// The next used file after the enumeration position; 3 when none was started.
int32_t DBnextuser(const char **name, int32_t *number);
int32_t DBselectuser(const char *name, int32_t number);
// The current file's name; its number through the pointer when given.
const char *DBcurrentname(int32_t *number);
int32_t DBcreateuser(const char *name, int32_t *number);
int32_t DBdeleteuser(const char *name, int32_t number);
int32_t DBcountusers();
// -1 when no file holds the key, -2 when the database is not open.
int32_t DBrecordcount(int32_t key);
// One record into the buffer (which holds the key's record size) or a new
// "DB record" block; null on any failure, an index not below the count or a
// chunk whose record size is not the key's too.
void *DBgetrecord(int32_t type, int32_t index, void *buffer);
// A whole chunk into the buffer (capacity bytes) or, with a null buffer, a
// new "DB records" block; size and count 0 on failure.
void *DBreadchunk(int32_t key, int32_t *size, int32_t *count, void *buffer, int32_t capacity);
void *DBgetchunk(int32_t key, int32_t *size, int32_t *count);
void DBfree(void **block);
int32_t DBputrecord(int32_t type, int32_t index, const void *data);
int32_t DBputchunk(int32_t key, const void *data, int32_t size, int32_t count);
int32_t DBappendchunk(int32_t file, int32_t key, const void *data, int32_t count, int32_t recordsize, int32_t size);

// The chunks of one file, not by the lookup rule: the key in the loaded
// directory of file n (0, 1 or the loaded user file).  The record count, -1
// when the file has no such chunk; a record written in place; the chunk
// read into a new block; the chunk replaced (rewritten when its size changes).
int32_t DBfilerecordcount(int32_t file, int32_t key);
int32_t DBputfilerecord(int32_t file, int32_t key, int32_t index, const void *data);
void *DBgetfilechunk(int32_t file, int32_t key, int32_t *size, int32_t *count);
int32_t DBputfilechunk(int32_t file, int32_t key, const void *data, int32_t size, int32_t count);
