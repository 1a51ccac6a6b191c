// Team and player records as the database stores them: the team table row,
// the team record with its 40 roster slot words, the player, attribute and
// detail records, the slot blocks and the player status block.  Each record
// is kept as its stored bytes (little-endian) and read and written through
// accessors at the stored offsets, so a record loaded and written back is the
// same bytes, bits nobody interprets included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bytes.h"

constexpr int32_t DBteamcount = 51;      // team ids 0..50
constexpr int32_t DBplayercount = 1503;  // player ids 0..1,502
constexpr int32_t DBextplayers = 100;    // extended ids 1,403..1,502
constexpr int32_t DBteamslots = 40;      // roster slots of a team; 37..39 goalies
constexpr int32_t DBblockslots = 100;    // slot words of a slot block

// ---- team table row (key 0) --------------------------------------------------------

struct teaminfo {
  uint8_t b[112];
};
static_assert(sizeof(teaminfo) == 112);

// Its five texts.
enum : int32_t { ti_fullname = 0, ti_shortname = 1, ti_third = 2, ti_venue = 3, ti_venue2 = 4, ti_texts = 5 };
struct teaminfofield {
  uint8_t offset, size;
};
constexpr std::array<teaminfofield, ti_texts> teaminfotexts = {{{2, 28}, {30, 7}, {37, 21}, {58, 34}, {92, 20}}};
// Text n copied into out (size bytes), cut to fit and always terminated.
void teaminfotext(const teaminfo &t, int32_t n, char *out, size_t size);
// Text n set from text, cut to its field and terminated (the rest zero).
void setteaminfotext(teaminfo &t, int32_t n, const char *text);

// ---- roster slot words -------------------------------------------------------------

constexpr uint32_t sw_player = 0x7FF;         // bits 0-10
constexpr uint32_t sw_positionshift = 11;     // bits 11-13: the player's kind; 0 an empty slot
constexpr uint32_t sw_dressed = 1u << 14;     // dressed for the next match
constexpr uint32_t sw_valueshift = 15;        // bits 15-17: carried into the game data
constexpr uint32_t sw_added = 1u << 18;       // set when a player is added
constexpr uint32_t sw_jerseyshift = 19;       // bits 19-25
constexpr uint32_t sw_flag26 = 1u << 26;      // carried; cleared when a player is added
constexpr uint32_t sw_flag27 = 1u << 27;
constexpr uint32_t sw_flag28 = 1u << 28;      // set on adding unless detail byte 46 is 3 or 29
constexpr uint32_t sw_highshift = 30;         // bits 30-31: carried

constexpr uint32_t slotplayer(uint32_t w) { return w & sw_player; }
constexpr uint32_t slotposition(uint32_t w) { return (w >> sw_positionshift) & 7; }
constexpr bool slotdressed(uint32_t w) { return (w & sw_dressed) != 0; }
constexpr uint32_t slotvalue(uint32_t w) { return (w >> sw_valueshift) & 7; }
constexpr uint32_t slotjersey(uint32_t w) { return (w >> sw_jerseyshift) & 0x7F; }
constexpr uint32_t slothigh(uint32_t w) { return w >> sw_highshift; }

// ---- team record (key 7) -----------------------------------------------------------

constexpr int32_t tr_lines = 12;        // the line table: 59 slot indices, 255 an empty position
constexpr int32_t tr_linecount = 59;
constexpr int32_t tr_doubled = 24;      // bytes 24-29: slots weighted double in category 1
constexpr int32_t tr_units = 30;        // bytes 30-39: the two five-player units of category 4
constexpr int32_t tr_goalie1 = 64;      // the first and second goalie places
constexpr int32_t tr_goalie2 = 65;
constexpr int32_t tr_ratings = 72;      // normalised categories 0-4, 0..100
constexpr int32_t tr_overall = 77;      // normalised overall
constexpr int32_t tr_rawratings = 80;   // 5 x 16-bit raw categories
constexpr int32_t tr_rawoverall = 90;
constexpr int32_t tr_slots = 96;        // 40 x 32-bit slot words
constexpr int32_t ratingcategories = 5;

struct teamrecord {
  uint8_t b[256];

  bool used() const { return (b[0] & 0x80) != 0; }
  void setused(bool on) { b[0] = static_cast<uint8_t>(on ? b[0] | 0x80 : b[0] & 0x7F); }
  uint32_t teamword() const { return get32le(b + 4); }
  void setteamword(uint32_t w) { put32le(b + 4, w); }
  uint32_t strategyword() const { return get32le(b + 8); }
  void setstrategyword(uint32_t w) { put32le(b + 8, w); }
  // Byte n of the record (12..70 the line table) as a slot index.
  uint8_t byte(int32_t n) const { return b[n]; }
  uint8_t line(int32_t position) const { return b[tr_lines + position]; }
  void setline(int32_t position, uint8_t slot) { b[tr_lines + position] = slot; }
  uint8_t rating(int32_t category) const { return b[tr_ratings + category]; }
  void setrating(int32_t category, uint8_t v) { b[tr_ratings + category] = v; }
  uint8_t overall() const { return b[tr_overall]; }
  void setoverall(uint8_t v) { b[tr_overall] = v; }
  uint16_t rawrating(int32_t category) const { return get16le(b + tr_rawratings + 2 * category); }
  void setrawrating(int32_t category, uint16_t v) { put16le(b + tr_rawratings + 2 * category, v); }
  uint16_t rawoverall() const { return get16le(b + tr_rawoverall); }
  void setrawoverall(uint16_t v) { put16le(b + tr_rawoverall, v); }
  uint32_t slot(int32_t i) const { return get32le(b + tr_slots + 4 * i); }
  void setslot(int32_t i, uint32_t w) { put32le(b + tr_slots + 4 * i, w); }
};
static_assert(sizeof(teamrecord) == 256);

// The six 3-bit settings of the strategy word, n = 0..5.
constexpr std::array<uint8_t, 6> strategyshifts = {0, 3, 6, 9, 24, 27};
constexpr uint32_t strategysetting(uint32_t word, int32_t n) { return (word >> strategyshifts[n]) & 7; }

// ---- player record (keys 1 and 4) --------------------------------------------------

enum : uint8_t { pk_free = 0, pk_goalie = 5 };  // kinds 1-4 are skater positions

struct playerrecord {
  uint8_t b[40];

  uint32_t word() const { return get32le(b); }
  void setword(uint32_t w) { put32le(b, w); }
  uint32_t id() const { return word() & 0xFFF; }
  void setid(uint32_t id) { setword((word() & ~0xFFFu) | (id & 0xFFF)); }
  uint32_t namecode() const { return (word() >> 12) & 0xFFF; }
  uint32_t slotblock() const { return (word() >> 25) & 1; }
  uint32_t team() const { return word() >> 26; }
  uint8_t kind() const { return b[4] & 7; }
  void setkind(uint8_t k) { b[4] = static_cast<uint8_t>((b[4] & ~7) | (k & 7)); }
  const uint8_t *firstname() const { return b + 8; }  // 16 characters
  const uint8_t *lastname() const { return b + 24; }
};
static_assert(sizeof(playerrecord) == 40);

// ---- attribute record (keys 2 and 5) -----------------------------------------------

struct airecord {
  uint8_t b[24];

  uint32_t word(int32_t offset) const { return get32le(b + offset); }
  void setword(int32_t offset, uint32_t w) { put32le(b + offset, w); }
};
static_assert(sizeof(airecord) == 24);

// One packed 6-bit attribute: the byte offset of its word and its lowest bit.
struct aifield {
  uint8_t word, shift;
};
constexpr int32_t aiindices = 40;  // 0-18 the skater view, 19-39 the goalie view
// The field behind each attribute index.
extern const std::array<aifield, aiindices> aiindex;
// Attribute index n (0..39) of the record, 0..63; 0 for an index outside the table.
uint32_t airecordget(const airecord &r, int32_t n);
// Sets attribute index n to the low 6 bits of v; every other bit is kept.
void airecordset(airecord &r, int32_t n, uint32_t v);

// ---- player detail record (keys 3 and 6) -------------------------------------------

struct playerdetail {
  uint8_t b[48];

  uint32_t jersey() const { return b[45] & 0x7F; }
  uint8_t code() const { return b[46]; }
};
static_assert(sizeof(playerdetail) == 48);

// ---- slot block (key 18) -----------------------------------------------------------

struct slotblock {
  uint8_t b[400];

  uint32_t slot(int32_t i) const { return get32le(b + 4 * i); }
  void setslot(int32_t i, uint32_t w) { put32le(b + 4 * i, w); }
};
static_assert(sizeof(slotblock) == 400);

// ---- player status block (key 13) --------------------------------------------------

constexpr int32_t sb_entries = 1504;  // 256 x 32-bit entries
struct statusblock {
  uint8_t b[2528];

  // The status index of a player id (0: no status).
  uint8_t status(int32_t id) const { return id >= 0 && id < DBplayercount ? b[id] : 0; }
  uint32_t entry(int32_t i) const { return get32le(b + sb_entries + 4 * (i & 0xFF)); }
  void setentry(int32_t i, uint32_t v) { put32le(b + sb_entries + 4 * (i & 0xFF), v); }
};
static_assert(sizeof(statusblock) == 2528);
// The status code of an entry: bits 10-15.
constexpr uint32_t statuscode(uint32_t entry) { return (entry >> 10) & 0x3F; }

// ---- operations --------------------------------------------------------------------

// The records of the 40 slots' players in slot order, one cell of the type's
// record size each (zero for an empty slot), into the buffer or a new "DB
// records" block; null for another type or on a failed read.  Types 1-6, 8, 9.
void *DBgetrosterrecords(int32_t type, const teamrecord *team, void *buffer);
// Writes the cells of the used slots back in slot order; stops at the first
// failure.  0 and nothing written while the database is closed.
int32_t DBputrosterrecords(int32_t type, const teamrecord *team, const void *data);
// Slot block 0 or 1 into the buffer or a new block; the buffer unchanged for
// another block number.
slotblock *DBgetslotblock(int32_t block, slotblock *buffer);
int32_t DBputslotblock(int32_t block, const slotblock *data);
// Adds an extended player: 0, 2 on an error, 4 when his slot block is full.
int32_t DBaddplayer(const playerrecord *player, const airecord *attributes, const playerdetail *detail);
// Removes extended player id from slot block `block`.
int32_t DBremoveplayer(int32_t id, int32_t block);
