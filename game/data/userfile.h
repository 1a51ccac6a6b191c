// The user records file "USER.LOG" in the folder "USER": a 48-byte header and
// one 296-byte record per user with the name, the keyboard and game-pad
// bindings, the device and the career counters.  A fresh file holds the
// reserved record 0, the keyboard user and six game-pad users.
//
// The file is outside input: its counts are checked against its size and
// every record against the ranges of its fields, and a record that fails (or
// whose check sum fails) never reaches a match.  Every change writes the
// whole file to a temporary file that then replaces it, so a failed write
// loses no user.
#pragma once

#include <array>
#include <cstdint>

#include "bytes.h"

constexpr uint32_t usermagic = 523;
constexpr uint32_t usermagic2 = 0xBEEF;
constexpr int32_t userheadersize = 48;
constexpr int32_t userrecbytes = 296;
constexpr int32_t userrows = 20;      // control rows of the bindings
constexpr int32_t userfreshcount = 7;  // a fresh file: usercreatefile(7), 8 records

struct userfileheader {
  uint32_t magic;       // 523
  uint32_t magic2;      // 0xBEEF
  uint32_t recordcount;
  uint32_t usedcount;
  uint8_t zero[32];
};
static_assert(sizeof(userfileheader) == userheadersize);
void decodeuserheader(const uint8_t *bytes, userfileheader *h);
void encodeuserheader(const userfileheader &h, uint8_t *bytes);

// Offsets in a record.
enum : int32_t {
  ur_index = 0,      // 32-bit signed: its own position
  ur_used = 4,       // 16-bit: 0 free, 1 in use, 2 the reserved record 0
  ur_flags = 6,      // bit 0 stored scrambled, bit 1 its check failed when read
  ur_name = 8,       // char[16]
  ur_counters = 44,  // 42 x 32-bit signed
  ur_keyboard = 212, // 20 x 16-bit signed scan codes, -1 none
  ur_pad = 252,      // 20 x 16-bit signed button masks, 0 or -1 none
  ur_device = 292,   // 16-bit signed: -1 none, 0 the keyboard, 1..6 game pads
  ur_check = 294,    // 16-bit sum of bytes 0..293
};
enum : uint8_t { uf_scrambled = 1, uf_damaged = 2 };

struct userrecord {
  uint8_t b[296];

  int32_t index() const { return static_cast<int32_t>(get32le(b + ur_index)); }
  void setindex(int32_t n) { put32le(b + ur_index, static_cast<uint32_t>(n)); }
  uint16_t used() const { return get16le(b + ur_used); }
  void setused(uint16_t v) { put16le(b + ur_used, v); }
  const char *name() const { return reinterpret_cast<const char *>(b + ur_name); }
  int16_t key(int32_t row) const { return static_cast<int16_t>(get16le(b + ur_keyboard + 2 * row)); }
  int16_t pad(int32_t row) const { return static_cast<int16_t>(get16le(b + ur_pad + 2 * row)); }
  int16_t device() const { return static_cast<int16_t>(get16le(b + ur_device)); }
  void setdevice(int16_t d) { put16le(b + ur_device, static_cast<uint16_t>(d)); }
};
static_assert(sizeof(userrecord) == userrecbytes);

// An entry of userlist (21 bytes, packed).
struct userlistentry {
  uint8_t b[21];

  int32_t index() const { return static_cast<int32_t>(get32le(b)); }
  const char *name() const { return reinterpret_cast<const char *>(b + 4); }  // 16 characters
  // The record's device in one signed byte: -1 (none), 0 keyboard, 1-6 pads.
  int8_t device() const { return static_cast<int8_t>(b[20]); }
};
static_assert(sizeof(userlistentry) == 21);

// The default bindings of the 20 control rows.
extern const std::array<int16_t, userrows> defaultkeys;
extern const std::array<int16_t, userrows> defaultpads;

// Opens the file for reading, creating it first only when there is none; the
// handle when the header is a user file's and its counts fit the file, else
// -1 (badfilehandle).
int32_t userfileopen(userfileheader *header);
// Writes a new file of n + 1 records; 1, or -1 when it cannot be written.
int32_t usercreatefile(int32_t n);
// Record n (1 .. count - 1, in use and undamaged) into the buffer or a new
// "newul" block; null otherwise.
uint8_t *userread(int32_t n, uint8_t *buffer);
// Writes the record at its own index (1 .. count - 1); 0, or -1.
int32_t userwrite(const userrecord *record);
// Adds a user with the default bindings; 0, or -1.
int32_t useradd(userrecord *record);
// The first record whose name equals name without regard to case, into the
// buffer; its index, or -1.  The name is kept for userfindnext.
int32_t userfind(const char *name, userrecord *buffer);
// The next record in use after the buffer's index with the kept name.
int32_t userfindnext(userrecord *buffer);
// Clears the record of that index and name; 0, or -1.
int32_t userdelete(const char *name, int32_t index);
// Every record in use, in file order, in a new "ulentries" block; null and 0
// when the file cannot be read.
userlistentry *userlist(int32_t *count);
// The next 296 bytes of the open file, unscrambled; 0, or 1 when the read fails.
int32_t userreadnext(userrecord *buffer, int32_t handle);
void userscramble(userrecord *record);
void userunscramble(userrecord *record);
// Adds four users when none is in use.
void userdefaults();
