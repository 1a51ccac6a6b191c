// .viv archives: the two header kinds and the look-up of their entries by
// name or by position.
//
// "BIGF" kind (2), big-endian:  "BIGF", 4 bytes not read, entry count (32),
//   header length (32), then entries: offset (32), size (32), name, zero.
// Compact kind (1), big-endian: 0xC0 0xFB, H (16; the header is H + 4 bytes),
//   entry count (16), then entries: offset (24), size (24), name, zero.
//
// Names match when equal with the letters A-Z taken as a-z; the first entry
// in header order wins.  A header is only ever read within the bytes at hand
// and its own length, and an entry whose data would lie outside the archive
// counts as missing.
#pragma once

#include <cstdint>

// A header as it lies in memory: how many of its bytes are at hand, and the
// size of the whole archive, inside which every entry's data must lie.  For an
// archive that is in memory whole both sizes are its length.
struct bigview {
  const uint8_t *header;
  int32_t length;       // bytes at hand from the header's first byte
  int32_t archivesize;  // bytes of the whole archive
};

inline bigview wholebig(const void *archive, int32_t size) {
  return bigview{static_cast<const uint8_t *>(archive), size, size};
}

constexpr int32_t BIG_COMPACT = 1;
constexpr int32_t BIG_BIGF = 2;

// 1 compact, 2 "BIGF", 0 neither (reported while reporting).
int32_t typeofbigfile(bigview h);
int32_t bigheadersize(bigview h);
int32_t bigentrycount(bigview h);
// The entry of that name (or, for a null name, at that position): a pointer to
// its name inside the header, its data's offset and size; null, 0 and 0 when
// there is none.  No report of its own.
const char *findbigentry(bigview h, const char *name, int32_t position, int32_t *offset, int32_t *size);
// As findbigentry, reporting a missing entry while reporting.
const char *locatebigentry(bigview h, const char *name, int32_t position, int32_t *offset, int32_t *size);
// The size word: where locatebigoffset puts the size of the entry it found.
extern int32_t bigsizeword;

// The entry locator of the current archive: the entry's offset (0 when it is
// missing), with its size in the size word.
int32_t locatebigoffset(bigview h, const char *name);
// For an archive in memory whole: the address of the entry's data, or null.
const uint8_t *locatebig(bigview archive, const char *name);
const uint8_t *bigentryadr(bigview archive, int32_t position);
// Copies the name of the entry at the position; null (and an empty buffer)
// when there is none or it does not fit.
char *bigentryname(bigview h, int32_t position, char *buffer, int32_t buffersize);
// Looks up each of the comma-separated names and stores its address (null when
// missing) in the next of the slots.
void locatebigs(bigview archive, const char *list, const uint8_t **array, int32_t slots);
