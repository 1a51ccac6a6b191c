// Match state blocks.
#include "engine/stateblk.h"

#include <bit>
#include <cstring>

#include "ai/aistate.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/fight.h"
#include "engine/checks.h"
#include "engine/gamedata.h"
#include "engine/idleanim.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/matchdrv.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/presflow.h"
#include "events/evhooks.h"
#include "events/swing.h"
#include "pending.h"

// ---- stored forms ----------------------------------------------------------------

namespace {

// Entry order is the stored order: savefields and loadfields walk the table from the top, whatever
// order the struct has. Moving an entry shifts the bytes of those after it, so data stored under
// the old order would load into the wrong fields. Fields left out, such as figure and animslot,
// must be rebuilt after a load, as afterrestorefigures does for these two.
constexpr statefield actorfields[] = {
    STATEFIELD(actor, active),     STATEFIELD(actor, x),           STATEFIELD(actor, y),
    STATEFIELD(actor, z),          STATEFIELD(actor, vx),          STATEFIELD(actor, vy),
    STATEFIELD(actor, vz),         STATEFIELD(actor, fx),          STATEFIELD(actor, fy),
    STATEFIELD(actor, fz),         STATEFIELD(actor, fvx),         STATEFIELD(actor, fvy),
    STATEFIELD(actor, fvz),        STATEFIELD(actor, speed),       STATEFIELD(actor, radius),
    STATEFIELD(actor, heading),    STATEFIELD(actor, facing),      STATEFIELD(actor, work),
    STATEFIELD(actor, deadline),   STATEFIELD(actor, countdown),   STATEFIELD(actor, countdown8),
    STATEFIELD(actor, index),      STATEFIELD(actor, creaseinvaded), STATEFIELD(actor, rosterslot),
    STATEFIELD(actor, slotaux),    STATEFIELD(actor, holder),      STATEFIELD(actor, position),
    STATEFIELD(actor, homeposition), STATEFIELD(actor, partner),   STATEFIELD(actor, ringtop),
    STATEFIELD(actor, ring),       STATEFIELD(actor, controller),  STATEFIELD(actor, spread),
    STATEFIELD(actor, flags),      STATEFIELD(actor, flags2),      STATEFIELD(actor, flags3),
    STATEFIELD(actor, rating0),    STATEFIELD(actor, attr),        STATEFIELD(actor, zoneflags),
    STATEFIELD(actor, hold),       STATEFIELD(actor, teamplay),    STATEFIELD(actor, prevfx),
    STATEFIELD(actor, prevfy),     STATEFIELD(actor, prevfz),      STATEFIELD(actor, prevfacing),
};
// Stops the build when a field is added, dropped or changes width without actorsnapshotsize
// following. Two entries swapped keep the same sum, so the check does not notice a change of
// order.
static_assert(layoutbytes(actorfields) == actorsnapshotsize);

// What the per-tick update refreshes after the snapshot part; kept too, since
// a tick may read it before refreshing it.
constexpr statefield actortailfields[] = {
    STATEFIELD(actor, prevfvx), STATEFIELD(actor, prevfvz), STATEFIELD(actor, puckdist), STATEFIELD(actor, puckangle),
};
// The same 14 bytes per actor are written out as a number where registermatchblocks registers
// "AIOBJTL", so both places change together.
static_assert(layoutbytes(actortailfields) == 14);

// These records go into one block for all actors, one stored form after another, with
// sizeof(objective) as the step in memory.
constexpr statefield objectivefields[] = {
    STATEFIELD(objective, targetx), STATEFIELD(objective, targetz), STATEFIELD(objective, work),
};
static_assert(layoutbytes(objectivefields) == objectivesize);

constexpr statefield motionfields[] = {
    STATEFIELD(motionrecord, speedrequest),   STATEFIELD(motionrecord, spare1),
    STATEFIELD(motionrecord, speedfactor),    STATEFIELD(motionrecord, driftspeed),
    STATEFIELD(motionrecord, goaldistance),   STATEFIELD(motionrecord, state),
    STATEFIELD(motionrecord, spare2),         STATEFIELD(motionrecord, partner),
    STATEFIELD(motionrecord, holdcount),      STATEFIELD(motionrecord, flags),
    STATEFIELD(motionrecord, playing),        STATEFIELD(motionrecord, spinx),
    STATEFIELD(motionrecord, spinz),          STATEFIELD(motionrecord, twistrow),
    STATEFIELD(motionrecord, lookrow),        STATEFIELD(motionrecord, delaycount),
    STATEFIELD(motionrecord, startheading),   STATEFIELD(motionrecord, spare3),
    STATEFIELD(motionrecord, twist),          STATEFIELD(motionrecord, driftdirection),
    STATEFIELD(motionrecord, turnstep),       STATEFIELD(motionrecord, desiredheading),
    STATEFIELD(motionrecord, headingerror),   STATEFIELD(motionrecord, motiondifference),
    STATEFIELD(motionrecord, facingdifference),
};
static_assert(layoutbytes(motionfields) == motionrecordsize);

constexpr statefield teamfields[] = {
    STATEFIELD(matchteam, goals),      STATEFIELD(matchteam, line),          STATEFIELD(matchteam, rotation),
    STATEFIELD(matchteam, unit),       STATEFIELD(matchteam, touchers),      STATEFIELD(matchteam, onice),
    STATEFIELD(matchteam, goalieslot), STATEFIELD(matchteam, energy),        STATEFIELD(matchteam, work),
    STATEFIELD(matchteam, keep),       STATEFIELD(matchteam, positionactor), STATEFIELD(matchteam, shootoutgoals),
};
static_assert(layoutbytes(teamfields) == teamsnapshotsize);

// Kept apart from teamfields so that the "AITEAM" blocks stay at teamsnapshotsize; the two layouts
// cover different members of the same matchteam records.
constexpr statefield teamtailfields[] = {
    STATEFIELD(matchteam, goalieactor), STATEFIELD(matchteam, nearestdist), STATEFIELD(matchteam, nearestactor),
};
static_assert(layoutbytes(teamtailfields) == 8);

constexpr statefield matchstatefields[] = {
    STATEFIELD(matchstate, flowword),        STATEFIELD(matchstate, playflags),
    STATEFIELD(matchstate, gameclock),       STATEFIELD(matchstate, secondsleft),
    STATEFIELD(matchstate, subticks),        STATEFIELD(matchstate, periodseconds),
    STATEFIELD(matchstate, penaltyshot),     STATEFIELD(matchstate, penaltyshotticks),
    STATEFIELD(matchstate, period),          STATEFIELD(matchstate, periodsplayed),
    STATEFIELD(matchstate, periodlengths),   STATEFIELD(matchstate, randseed),
    STATEFIELD(matchstate, drillmirror),     STATEFIELD(matchstate, endword),
    STATEFIELD(matchstate, endmark),         STATEFIELD(matchstate, settle),
    STATEFIELD(matchstate, clockhold),       STATEFIELD(matchstate, stoppageskate),
    STATEFIELD(matchstate, drillcounts),     STATEFIELD(matchstate, stoppagecountdown),
    STATEFIELD(matchstate, lasttoucher),     STATEFIELD(matchstate, lastcall),
    STATEFIELD(matchstate, lastcallside),    STATEFIELD(matchstate, puckinnet),
    STATEFIELD(matchstate, placedplayers),   STATEFIELD(matchstate, playermarkers),
    STATEFIELD(matchstate, seatwant),        STATEFIELD(matchstate, seatmove),
    STATEFIELD(matchstate, seatnow),         STATEFIELD(matchstate, seatcode),
    STATEFIELD(matchstate, seatbench),       STATEFIELD(matchstate, seatsent),
    STATEFIELD(matchstate, rosterstatus),    STATEFIELD(matchstate, benchseats),
    STATEFIELD(matchstate, benchshown),      STATEFIELD(matchstate, seatofplace),
    STATEFIELD(matchstate, seatschanged),    STATEFIELD(matchstate, pulledgoalie),
    STATEFIELD(matchstate, reserve),
};
static_assert(layoutbytes(matchstatefields) == matchstatesize);

constexpr statefield pairfields[] = {
    STATEFIELD(pairentry, dist), STATEFIELD(pairentry, angle), STATEFIELD(pairentry, valid),
};
// Seven bytes are stored per entry, however many bytes the struct takes in memory with its
// padding. That is why the block is registered with sizeof(pairentry) as its stride.
static_assert(layoutbytes(pairfields) == 7);

// Written by hand because the record is the bare array, with no struct member for STATEFIELD to
// name: offset 0, and animatedcount elements of 4 bytes. The assertion below makes that 13
// elements, 13 * 4 = 52.
constexpr statefield animslotfields[] = {{0, fieldkind::b32, animatedcount}};
static_assert(layoutbytes(animslotfields) == 52);

}  // namespace

// The tables have internal linkage, so these spans are how other sources reach them. A span points
// at its table and copies nothing.
const std::span<const statefield> actorlayout{actorfields};
const std::span<const statefield> actortaillayout{actortailfields};
const std::span<const statefield> objectivelayout{objectivefields};
const std::span<const statefield> motionlayout{motionfields};
const std::span<const statefield> teamlayout{teamfields};
const std::span<const statefield> teamtaillayout{teamtailfields};
const std::span<const statefield> matchstatelayout{matchstatefields};

// ---- field by field ----------------------------------------------------------------

namespace {

// The little-endian bytes of one element.
void elementbytes(const uint8_t *p, fieldkind kind, uint8_t out[4]) {
  // Values go through memcpy because p is a plain byte pointer into a record; the put functions
  // then fix the byte order, so the stored form does not depend on the host's.
  switch (kind) {
    case fieldkind::b8: out[0] = p[0]; break;
    case fieldkind::b16: {
      uint16_t v;
      memcpy(&v, p, 2);
      put16le(out, v);
      break;
    }
    case fieldkind::b32: {
      uint32_t v;
      memcpy(&v, p, 4);
      put32le(out, v);
      break;
    }
    // The bit pattern is stored, not a converted number, so a fraction comes back exactly as it
    // was.
    case fieldkind::f32: {
      float f;
      memcpy(&f, p, 4);
      put32le(out, std::bit_cast<uint32_t>(f));
      break;
    }
  }
}

// The inverse of elementbytes: takes little-endian bytes and writes the element in the host's own
// order.
void setelement(uint8_t *p, fieldkind kind, const uint8_t in[4]) {
  switch (kind) {
    case fieldkind::b8: p[0] = in[0]; break;
    case fieldkind::b16: {
      uint16_t v = get16le(in);
      memcpy(p, &v, 2);
      break;
    }
    case fieldkind::b32: {
      uint32_t v = get32le(in);
      memcpy(p, &v, 4);
      break;
    }
    case fieldkind::f32: {
      float f = std::bit_cast<float>(get32le(in));
      memcpy(p, &f, 4);
      break;
    }
  }
}

}  // namespace

// Returns the smaller of limit and the layout's stored size. saveblock relies on this to tell how
// far it got and when to step to the next record.
uint32_t savefields(const void *record, std::span<const statefield> layout, uint8_t *out, uint32_t limit) {
  const uint8_t *base = static_cast<const uint8_t *>(record);
  uint32_t done = 0;
  for (const statefield &f : layout) {
    if (done >= limit) break;
    const uint8_t *p = base + f.offset;
    uint32_t width = fieldwidth(f.kind);
    if (f.kind == fieldkind::b8) {
      // Bytes go as they are.
      uint32_t n = f.count < limit - done ? f.count : limit - done;
      memcpy(out + done, p, n);
      done += n;
      continue;
    }
    for (uint32_t i = 0; i < f.count && done < limit; i++) {
      uint8_t bytes[4];
      elementbytes(p + i * width, f.kind, bytes);
      // Near the limit just the low bytes fit. With 2 bytes left, a 32-bit 0x11223344 stores 44 33
      // and the loop ends.
      uint32_t n = limit - done < width ? limit - done : width;
      memcpy(out + done, bytes, n);
      done += n;
    }
  }
  return done;
}

// Must walk the layout exactly as savefields does, since the stored bytes carry no field marks.
// Members the layout does not list keep their values.
uint32_t loadfields(void *record, std::span<const statefield> layout, const uint8_t *in, uint32_t limit) {
  uint8_t *base = static_cast<uint8_t *>(record);
  uint32_t done = 0;
  for (const statefield &f : layout) {
    if (done >= limit) break;
    uint8_t *p = base + f.offset;
    uint32_t width = fieldwidth(f.kind);
    if (f.kind == fieldkind::b8) {
      uint32_t n = f.count < limit - done ? f.count : limit - done;
      memcpy(p, in + done, n);
      done += n;
      continue;
    }
    for (uint32_t i = 0; i < f.count && done < limit; i++) {
      uint8_t bytes[4];
      // The element's present bytes are fetched first so that a partial copy can be laid over
      // them. A 16-bit 0x1234 with one byte left to read, FF, becomes 0x12FF.
      elementbytes(p + i * width, f.kind, bytes);  // a cut field keeps its high bytes
      uint32_t n = limit - done < width ? limit - done : width;
      memcpy(bytes, in + done, n);
      setelement(p + i * width, f.kind, bytes);
      done += n;
    }
  }
  return done;
}

// ---- the registry ----------------------------------------------------------------

namespace {

// The registry keeps pointers and spans, not copies, so registered memory and layout tables must
// stay in place for as long as blocks are saved or loaded.
std::array<stateblock, maxstateblocks> blocks{};
int32_t blockcount = 0;
std::array<restorehook, maxrestorehooks> hooks{};
int32_t hookcount = 0;
// Starts at 0, so registration is refused until clearstateblocks has run.
int32_t registryopen = 0;
// Running totals of the registered sizes, kept by registerstateblock. The buffer checks rest on
// them, so they must equal the sum of blocksize over all blocks.
int32_t snapshotsum = 0;
int32_t restoresum = 0;

// Any value of which other than snapshotsizes selects the restore size, the same rule as in
// stateblocksize.
int32_t blocksize(const stateblock &b, int32_t which) { return which == snapshotsizes ? b.snapsize : b.restsize; }

// The block's bytes at size n into out.
void saveblock(const stateblock &b, int32_t n, uint8_t *out) {
  // With no layout the memory is copied as it stands, with no change of byte order, so this suits
  // data already held as bytes in the stored order.
  if (b.layout.empty()) {
    memcpy(out, b.data, size_t(n));
    return;
  }
  uint32_t per = layoutbytes(b.layout);
  uint32_t left = uint32_t(n);
  const uint8_t *record = static_cast<const uint8_t *>(b.data);
  // One pass per record. For "AITEAMTL", n is 16 and the layout 8: the first pass writes 8 bytes
  // and steps sizeof(matchteam) ahead, the second writes the other 8 and leaves 0.
  while (left > 0) {
    uint32_t done = savefields(record, b.layout, out, left);
    out += done;
    left -= done;
    record += b.stride;
    // A short count means the size ended inside this record, so there is nothing more to write.
    if (done < per) break;
  }
}

// Mirrors saveblock step for step. Because loadfields touches just the listed fields, several
// blocks can cover the same records, as "AIOBJECT" and "AIOBJTL" do.
void loadblock(const stateblock &b, int32_t n, const uint8_t *in) {
  if (b.layout.empty()) {
    memcpy(b.data, in, size_t(n));
    return;
  }
  uint32_t per = layoutbytes(b.layout);
  uint32_t left = uint32_t(n);
  uint8_t *record = static_cast<uint8_t *>(b.data);
  while (left > 0) {
    uint32_t done = loadfields(record, b.layout, in, left);
    in += done;
    left -= done;
    record += b.stride;
    if (done < per) break;
  }
}

}  // namespace

// Comes before any registration: it empties blocks and hooks, zeroes both totals and opens the
// registry. Registering the same blocks again without it would store them twice.
void clearstateblocks() {
  blocks = {};
  blockcount = 0;
  hooks = {};
  hookcount = 0;
  snapshotsum = 0;
  restoresum = 0;
  registryopen = 1;
}

// Blocks and hooks stay registered, so saving and loading go on working; just the set and its
// sizes are now fixed.
void closestateblocks() { registryopen = 0; }

int32_t stateblocksopen() { return registryopen; }

int32_t registerstateblock(const char *name, void *data, int32_t snapsize, int32_t restsize,
                           std::span<const statefield> layout, int32_t records, int32_t stride) {
  // All checks come before blockcount moves, so a refused block leaves the registry and its totals
  // unchanged.
  if (registryopen == 0 || blockcount >= maxstateblocks || data == nullptr) return 0;
  if (snapsize < 0 || restsize < 0 || records < 1) return 0;
  if (!layout.empty()) {
    // A block can store no more than its records' stored form.
    int64_t stored = int64_t(layoutbytes(layout)) * records;
    if (snapsize > stored || restsize > stored) return 0;
    // Several records need a forward step; with a stride of 0 each pass would use the first record
    // again. A single record never needs its stride, so the default 0 is accepted.
    if (records > 1 && stride <= 0) return 0;
  }
  stateblock &b = blocks[blockcount++];
  // Clearing the slot first also fills the name with zeros, which gives the copied characters
  // their terminator.
  b = stateblock{};
  if (name != nullptr) {
    // Up to 9 characters fit the slot with its terminator ("@AIANIMST" has 9).
    size_t n = strnlen(name, stateblocknamesize - 1);
    memcpy(b.name.data(), name, n);
  }
  b.data = data;
  b.snapsize = snapsize;
  b.restsize = restsize;
  b.layout = layout;
  b.records = records;
  b.stride = stride;
  // Both totals grow together with the block list; savestateblocks and loadstateblocks check their
  // buffers against these and not against the single blocks.
  snapshotsum += snapsize;
  restoresum += restsize;
  return 1;
}

int32_t registerrestorehook(restorehook hook) {
  if (registryopen == 0 || hook == nullptr || hookcount >= maxrestorehooks) return 0;
  hooks[hookcount++] = hook;
  return 1;
}

int32_t stateblocksize(int32_t which) { return which == snapshotsizes ? snapshotsum : restoresum; }

// The output holds block data alone, without names, sizes or a count. It can be read back only
// with the same blocks registered in the same order and with the same choice of which. When the
// buffer is too small nothing is written.
int32_t savestateblocks(int32_t which, std::span<uint8_t> destination) {
  int32_t total = stateblocksize(which);
  if (destination.size() < size_t(total)) return -1;
  uint8_t *out = destination.data();
  for (int32_t i = 0; i < blockcount; i++) {
    int32_t n = blocksize(blocks[i], which);
    saveblock(blocks[i], n, out);
    out += n;
  }
  return total;
}

int32_t loadstateblocks(int32_t which, std::span<const uint8_t> source) {
  int32_t total = stateblocksize(which);
  // Checked before the first block is loaded, so a short buffer leaves the match state untouched
  // and runs no hook. Extra bytes at the end are ignored.
  if (source.size() < size_t(total)) return -1;
  const uint8_t *in = source.data();
  for (int32_t i = 0; i < blockcount; i++) {
    int32_t n = blocksize(blocks[i], which);
    loadblock(blocks[i], n, in);
    in += n;
  }
  // Hooks wait until all blocks are in, because they work from restored state:
  // afterrestorefigures, for one, reads the actors' active and rosterslot fields.
  for (int32_t i = 0; i < hookcount; i++) hooks[i]();
  return total;
}

int32_t stateblockcount() { return blockcount; }

// A negative index gives the first slot. There is no upper check, so callers keep the index below
// stateblockcount().
const stateblock &stateblockat(int32_t index) { return blocks[size_t(index < 0 ? 0 : index)]; }

// Writes the same bytes the block contributes to savestateblocks. An index outside the registered
// blocks also gives -1.
int32_t savestateblock(int32_t index, int32_t which, std::span<uint8_t> destination) {
  if (index < 0 || index >= blockcount) return -1;
  int32_t n = blocksize(blocks[index], which);
  if (destination.size() < size_t(n)) return -1;
  saveblock(blocks[index], n, destination.data());
  return n;
}

// ---- the match's blocks ----------------------------------------------------------

void registermatchblocks() {
  // Figures are relinked before the bench is posed, since hooks run in the order registered. Both
  // calls need an open registry.
  registerrestorehook(afterrestorefigures);
  registerrestorehook(afterrestorebench);
  // One block per actor, all under the same name, so a name does not identify a block; its place
  // in the order does. Moving, adding or removing a registration here changes where the later
  // blocks lie in stored data.
  for (actor &a : actors) registerstateblock("AIOBJECT", &a, actorsnapshotsize, actorsnapshotsize, actorlayout);
  registerstateblock("AIOBJCTV", objectives.data(), actorcount * objectivesize, actorcount * objectivesize,
                     objectivelayout, actorcount, sizeof(objective));
  for (matchteam &t : teams) registerstateblock("AITEAM", &t, teamsnapshotsize, teamsnapshotsize, teamlayout);
  registerstateblock("@AIANIMST", animslots.data(), 52, 52, animslotfields);
  for (motionrecord &m : motions) registerstateblock("AINAVI", &m, motionrecordsize, motionrecordsize, motionlayout);
  registerstateblock("!AIDYNAM", &mstate, matchstatesize, matchstatesize, matchstatelayout);
  // This block and the two line tables have no layout, so their bytes are copied raw from
  // gamedata.
  registerstateblock("$RULES", &gamedata[gd_options], 48, 48);
  registerstateblock("HLINES", &gamedata[gd_hometeam + team_lines], linetablesize, linetablesize);
  registerstateblock("RLINES", &gamedata[gd_awayteam + team_lines], linetablesize, linetablesize);
  // The rest of what a tick reads: the skating requests, the pair cache of the
  // tick before, and the per-tick fields behind the actors' and teams' snapshots.
  registerstateblock("AISTEER", steers.data(), animatedcount * steerrecordsize, animatedcount * steerrecordsize);
  registerstateblock("AIPAIRS", paircache.data(), 7 * actorcount * actorcount, 7 * actorcount * actorcount, pairfields,
                     actorcount * actorcount, sizeof(pairentry));
  // The base is again the start of the actors; the offsets in actortaillayout lead to the tail
  // fields, and the stride of sizeof(actor) skips the rest of each record.
  registerstateblock("AIOBJTL", actors.data(), 14 * actorcount, 14 * actorcount, actortaillayout, actorcount,
                     sizeof(actor));
  registerstateblock("AITEAMTL", teams.data(), 8 * 2, 8 * 2, teamtaillayout, 2, sizeof(matchteam));
  // The calls from here on add blocks held by other parts of the engine. Their order counts as
  // well, as each adds to the same stream.
  registerpassblock();
  registeridleblock();
  registerfightblock();
  registercheckblock();
  registerhumanblock();
  registerpresentblock();
  registeraiblocks();
  registerswingblock();
  registerevhookblock();
}

void afterrestorefigures() {
  // Figures by roster slot: home slot n, away slot n + 20, the referee 40.
  for (int32_t i = 0; i < animatedcount; i++) {
    actor &a = actors[i];
    // An inactive actor keeps the figure and animslot it had before the load.
    if (a.active == 0) continue;
    // Actors from index 6 up, apart from the referee, are the away side: roster slot 7 gives
    // figure 7 at index 3 but 27 at index 8. A roster slot of 20 or more leaves the figure as it
    // was.
    if (i == refindex)
      a.figure = 40;
    else if (a.rosterslot < 20)
      a.figure = a.rosterslot + (i >= 6 ? 20 : 0);
    // The pose slot is simply the actor's own index. It is not in the stored form, so it is set
    // again here.
    a.animslot = i;
  }
  posedrawfigures(0, 0);
  setplayermarkers();
}

// The seat table is part of the match state, reservations of players on
// their way to the bench included: a restore shows it as saved rather than
// seating the bench anew, which would free those reservations.
void afterrestorebench() { reposebench(); }
