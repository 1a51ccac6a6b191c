// Small helpers of the data side and the front end: upper-casing of names in
// the game's Latin-1 character set, the day-number calendar of match dates,
// and the 48-byte header of saved games and highlights.
#pragma once

#include <cstdint>

#include "bytes.h"

uint8_t upcasechar(uint8_t c);
// In place; null and empty texts are left alone.
void upcasetext(char *text);
// Copies source to destination upper-cased; nothing when either is null.
void copyupcase(char *destination, const char *source);

// Day numbers: day 0 is 1 January 1900, every year divisible by 4 a leap year.
// The year may be given as 1998 or as 98; a month outside 1..12 gives 0.
uint16_t datetodays(int32_t year, int32_t month, int32_t day);
void daystodate(uint16_t days, int32_t *year, int32_t *month, int32_t *day);

// The header at the start of the game-data block and of every saved game and
// highlight file.
constexpr uint32_t savegamemagic = 0x47414D45;   // .GAM
constexpr uint32_t highlightmagic = 0x484C4954;  // .HLT
constexpr uint16_t saveversion = 519;
constexpr int32_t saveheadersize = 48;

struct saveheader {
  uint32_t magic;
  uint16_t version;
  uint16_t dbnumber;    // league modes: the database file
  uint8_t reserved[4];
  char dbname[32];      // league modes: the database file's name
  uint32_t filetime;    // filled in when the header is read: seconds since 1970
};
static_assert(sizeof(saveheader) == saveheadersize);

void decodesaveheader(const uint8_t *bytes, saveheader *h);
void encodesaveheader(const saveheader &h, uint8_t *bytes);

// Reads the first 48 bytes of a file (on disk, else an entry of the current
// archive) into buffer: the magic when all 48 were read and the version is
// 519, with the file's time at byte 44; else 0.
uint32_t readsaveheader(const char *path, uint8_t *buffer);
