// Team and player records: the texts of the team table, the attribute index,
// the roster reads and writes, the slot blocks, and adding and removing
// extended players.
#include "data/dbrecords.h"

#include <cstring>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "engine/gamemem.h"
#include "mem.h"

// ---- team table texts ---------------------------------------------------------------

void teaminfotext(const teaminfo &t, int32_t n, char *out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (n < 0 || n >= ti_texts) return;
  const teaminfofield f = teaminfotexts[n];
  // A stored text may fill its field with no terminator, so the search stops at the field's size.
  size_t length = strnlen(reinterpret_cast<const char *>(t.b + f.offset), f.size);
  if (length >= size) length = size - 1;
  memcpy(out, t.b + f.offset, length);
  out[length] = 0;
}

// A null text empties the field. The field is cleared before text is read, so text must not point
// into it. One byte is held back for the terminator: the 7-byte field takes at most 6 characters.
void setteaminfotext(teaminfo &t, int32_t n, const char *text) {
  if (n < 0 || n >= ti_texts) return;
  const teaminfofield f = teaminfotexts[n];
  memset(t.b + f.offset, 0, f.size);
  if (text != nullptr) memcpy(t.b + f.offset, text, strnlen(text, f.size - 1));
}

// ---- attributes -------------------------------------------------------------------

// Index by index: the word and lowest bit of its field.  Several indices
// share a field (the skater and goalie views of one attribute).
const std::array<aifield, aiindices> aiindex = {{
    {0, 20},   // 0
    {4, 6},    // 1
    {12, 24},  // 2
    {4, 12},   // 3
    {8, 0},    // 4
    {8, 6},    // 5
    {8, 12},   // 6
    {8, 18},   // 7
    {8, 24},   // 8
    {4, 24},   // 9
    {16, 0},   // 10
    {12, 18},  // 11
    {12, 0},   // 12
    {4, 18},   // 13
    {16, 6},   // 14
    {4, 0},    // 15
    {0, 26},   // 16
    {12, 6},   // 17
    {12, 12},  // 18
    {0, 20},   // 19
    {4, 6},    // 20
    {16, 18},  // 21
    {4, 12},   // 22
    {8, 0},    // 23
    {8, 18},   // 24
    {12, 18},  // 25
    {16, 24},  // 26
    {20, 0},   // 27
    {16, 6},   // 28
    {4, 24},   // 29
    {12, 12},  // 30
    {16, 12},  // 31
    {4, 18},   // 32
    {8, 24},   // 33
    {4, 0},    // 34
    {12, 0},   // 35
    {12, 6},   // 36
    {0, 26},   // 37
    {12, 24},  // 38
    {16, 0},   // 39
}};

uint32_t airecordget(const airecord &r, int32_t n) {
  if (n < 0 || n >= aiindices) return 0;
  return (r.word(aiindex[n].word) >> aiindex[n].shift) & 0x3F;
}

// Changes every index that shares the field: setting 1 also changes 20, both at word 4, bit 6. A
// value above 63 is cut, so 64 stores 0.
void airecordset(airecord &r, int32_t n, uint32_t v) {
  if (n < 0 || n >= aiindices) return;
  const aifield f = aiindex[n];
  uint32_t mask = 0x3Fu << f.shift;
  r.setword(f.word, (r.word(f.word) & ~mask) | ((v & 0x3F) << f.shift));
}

// ---- roster records ---------------------------------------------------------------

namespace {

// Types 1 to 3 and 4 to 6 have the sizes of the player, attribute and detail records. 0 marks a
// type with no roster cells, which both callers refuse.
int32_t rostercellsize(int32_t type) {
  switch (type) {
    case 1:
    case 4:
      return 40;
    case 2:
    case 5:
      return 24;
    case 3:
    case 6:
      return 48;
    case 8:
      return 68;
    case 9:
      return 76;
    default:
      return 0;
  }
}

void *reserve(const char *name, int32_t size) { return reservegamemem(name, size, defaultmemtype); }

// Takes the pointer by reference to null it after freeing. A null pointer is skipped, so callers
// can release a block they may not have reserved.
template <typename T>
void release(T *&block) {
  if (block != nullptr) purgememadr(block);
  block = nullptr;
}

}  // namespace

// With no buffer given, the new block passes to the caller to free. A given buffer must hold 40
// cells of the type, such as 40 x 24 = 960 bytes for type 2.
void *DBgetrosterrecords(int32_t type, const teamrecord *team, void *buffer) {
  int32_t cell = rostercellsize(type);
  if (cell == 0 || team == nullptr) return nullptr;
  void *own = nullptr;
  if (buffer == nullptr) {
    own = reserve("DB records", cell * DBteamslots);
    if (own == nullptr) return nullptr;
    buffer = own;
  }
  uint8_t *cells = static_cast<uint8_t *>(buffer);
  memset(cells, 0, static_cast<size_t>(cell) * DBteamslots);
  for (int32_t i = 0; i < DBteamslots; i++) {
    uint32_t w = team->slot(i);
    // An id past the players, or one whose record is not there, is an empty slot.
    if (slotposition(w) == 0 || slotplayer(w) >= static_cast<uint32_t>(DBplayercount)) continue;
    // A failed read blanks this cell and the loop goes on to the next slot.
    if (DBgetrecord(type, static_cast<int32_t>(slotplayer(w)), cells + cell * i) == nullptr)
      memset(cells + cell * i, 0, static_cast<size_t>(cell));
  }
  return buffer;
}

// Expects the cell layout that DBgetrosterrecords makes. Type 1 can be read that way but is
// refused here. After a failure the cells before it stay written.
int32_t DBputrosterrecords(int32_t type, const teamrecord *team, const void *data) {
  if (!db.open) return DB_OK;
  int32_t cell = rostercellsize(type);
  if (cell == 0 || type == 1 || team == nullptr || data == nullptr) return DB_ERROR;
  const uint8_t *cells = static_cast<const uint8_t *>(data);
  for (int32_t i = 0; i < DBteamslots; i++) {
    uint32_t w = team->slot(i);
    if (slotposition(w) == 0 || slotplayer(w) >= static_cast<uint32_t>(DBplayercount)) continue;
    int32_t result = DBputrecord(type, static_cast<int32_t>(slotplayer(w)), cells + cell * i);
    if (result != DB_OK) return result;
  }
  return DB_OK;
}

// ---- slot blocks ------------------------------------------------------------------

slotblock *DBgetslotblock(int32_t block, slotblock *buffer) {
  if (block != 0 && block != 1) return buffer;
  return static_cast<slotblock *>(DBgetrecord(DBK_slotblocks, block, buffer));
}

int32_t DBputslotblock(int32_t block, const slotblock *data) {
  if (data == nullptr || (block != 0 && block != 1)) return DB_ERROR;
  return DBputrecord(DBK_slotblocks, block, data);
}

// ---- extended players -------------------------------------------------------------

namespace {

// The slot block to work on: the loaded one, else a copy read from the file
// (own then holds it, for the caller to free).
slotblock *workblock(int32_t block, slotblock *&own) {
  // own stays null when the loaded block is used, so releasing it later frees just a copy made
  // here. block must be 0 or 1, as it is used as an index unchecked.
  own = nullptr;
  if (leaguetables.slotblocks != nullptr) return &leaguetables.slotblocks[block];
  own = DBgetslotblock(block, nullptr);
  return own;
}

}  // namespace

// Finds a free slot and a free extended record before it changes anything, so a full block or
// table leaves the data as it was. The player's kind must not be 0, which would leave both the
// record and the slot looking free.
int32_t DBaddplayer(const playerrecord *player, const airecord *attributes, const playerdetail *detail) {
  if (!db.open || player == nullptr || attributes == nullptr || detail == nullptr) return DB_ERROR;
  int32_t block = static_cast<int32_t>(player->slotblock());
  slotblock *ownblock = nullptr;
  slotblock *slots = workblock(block, ownblock);
  if (slots == nullptr) return DB_ERROR;
  int32_t free = 0;
  while (free < DBblockslots && slotposition(slots->slot(free)) != 0) free++;
  if (free == DBblockslots) {
    release(ownblock);
    return DB_FULL;
  }

  // The first free extended record, in the loaded table or in the file's chunk.
  playerrecord *extended = nullptr;
  void *ownplayers = nullptr;
  if (leaguetables.players != nullptr) {
    extended = leaguetables.players + DBstockplayers;
  } else {
    int32_t size = 0, count = 0;
    ownplayers = DBgetchunk(DBK_extplayers, &size, &count);
    if (ownplayers != nullptr && size >= DBextplayers * static_cast<int32_t>(sizeof(playerrecord)))
      extended = static_cast<playerrecord *>(ownplayers);
  }
  int32_t e = 0;
  if (extended != nullptr)
    while (e < DBextplayers && extended[e].kind() != pk_free) e++;
  if (extended == nullptr || e == DBextplayers) {
    release(ownplayers);
    release(ownblock);
    return DB_ERROR;
  }

  // The copy keeps the caller's record unchanged. The id follows from the place found: e = 5 gives
  // 1403 + 5 = 1408.
  playerrecord record = *player;
  record.setid(static_cast<uint32_t>(DBstockplayers + e));
  if (leaguetables.players != nullptr) leaguetables.players[DBstockplayers + e] = record;
  // Results are ORed so that the later writes are still tried after a failure and the failure
  // still shows in the end.
  int32_t result = DBputrecord(DBK_extplayers, e, &record);
  result |= DBputrecord(DBK_extairecords, e, attributes);
  result |= DBputrecord(DBK_extplayerdetails, e, detail);
  // Removing a player leaves his statistics in place, so a reused id needs them zeroed here.
  uint8_t zero[76] = {};
  result |= DBputrecord(DBK_stats, DBstockplayers + e, zero);
  result |= DBputrecord(DBK_careerstats, DBstockplayers + e, zero);
  if (leaguetables.airecs != nullptr) leaguetables.airecs[DBstockplayers + e] = *attributes;

  // Bit 14 and bits 29-31 of the old word survive; the others are set anew. The id fits its 11
  // bits, since 1502 is below 2048.
  uint32_t w = slots->slot(free);
  w = (w & ~sw_player) | record.id();
  w = (w & ~(7u << sw_positionshift)) | (static_cast<uint32_t>(record.kind()) << sw_positionshift);
  w |= sw_added;
  w &= ~((7u << sw_valueshift) | sw_flag26 | sw_flag27);
  if (detail->code() != 3 && detail->code() != 29)
    w |= sw_flag28;
  else
    w &= ~sw_flag28;
  w = (w & ~(0x7Fu << sw_jerseyshift)) | (detail->jersey() << sw_jerseyshift);
  slots->setslot(free, w);
  // slots may point into ownblock, so this write must come before the release; if it points into
  // the loaded table, that is already up to date.
  result |= DBputslotblock(block, slots);
  release(ownplayers);
  release(ownblock);
  return result;
}

// Takes extended ids 1403..1502 alone. A player found in no slot is no error; his record is freed
// all the same.
int32_t DBremoveplayer(int32_t id, int32_t block) {
  if (!db.open || id < DBstockplayers || id >= DBplayercount || (block != 0 && block != 1)) return DB_ERROR;
  slotblock *ownblock = nullptr;
  slotblock *slots = workblock(block, ownblock);
  int32_t result = DB_OK;
  if (slots != nullptr) {
    for (int32_t i = 0; i < DBblockslots; i++) {
      uint32_t w = slots->slot(i);
      if (slotplayer(w) != static_cast<uint32_t>(id)) continue;
      // Position 0 makes the slot free for DBaddplayer. The bits kept, 14 and 29-31, are the ones
      // it carries over in turn.
      slots->setslot(i, w & (sw_dressed | 0xE0000000u));
      result |= DBputslotblock(block, slots);
      break;
    }
  }
  release(ownblock);
  // In memory just the kind is cleared, while the file gets a zeroed record that keeps the id.
  if (leaguetables.players != nullptr) leaguetables.players[id].setkind(pk_free);
  playerrecord freed{};
  freed.setid(static_cast<uint32_t>(id));
  result |= DBputrecord(DBK_extplayers, id - DBstockplayers, &freed);
  return result;
}
