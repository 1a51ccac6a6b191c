// A match world with the animation sets loaded.
#include "reactionsfixture.h"

#include "engine/actors.h"
#include "engine/anim.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/gamerand.h"
#include "engine/puck.h"
#include "engine/skate.h"
#include "engine/stateblk.h"
#include "matchworld.h"
#include "mem.h"

animkeys reactionsentry(int32_t row, int32_t frames, const std::map<int32_t, uint16_t> &flags, bool cyclic) {
  animkeys k = synthanimentry(row);
  // Bit 0x10 marks the entry as cyclic; other flags of the synthetic entry are dropped.
  k.flags = cyclic ? 0x10 : 0;
  k.values.assign(size_t(frames), std::vector<int32_t>(9, 0));
  k.frameflags.assign(size_t(frames), 0);
  // Flags for frames outside 0..frames - 1 are ignored.
  for (const auto &[frame, bits] : flags)
    if (frame >= 0 && frame < frames) k.frameflags[size_t(frame)] = bits;
  return k;
}

std::vector<vivfile> reactionsfiles(const std::map<int32_t, animkeys> &rows, const std::vector<vivfile> &extra) {
  std::vector<vivfile> files;
  for (const animsetinfo &s : animsets) {
    std::vector<animkeys> entries;
    // An entry's place in its bank is its row minus firstrow, so every row needs an entry,
    // replaced or synthetic, in order.
    for (int32_t i = 0; i < s.count; i++) {
      int32_t row = s.firstrow + i;
      auto it = rows.find(row);
      entries.push_back(it != rows.end() ? it->second : synthanimentry(row));
    }
    std::string name = s.file;
    // The name is cut at its first dot to take the new extension; one without a dot is kept whole.
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    files.push_back({name + ".4da", buildanimbank(entries)});
  }
  for (const vivfile &f : extra) files.push_back(f);
  return files;
}

// The order matters: memory is made and the archive written before loadanims reads it, and the
// state blocks and world are cleared before the actors are filled in. The handler table is copied
// before any of this.
reactionsworld::reactionsworld(const std::map<int32_t, animkeys> &rows, const std::vector<vivfile> &extra)
    : savedhandlers(animhandlers) {
  defaultmemtype = 1;
  initmem(1 << 23);
  writebytes(c.host("gamedata/anims.viv"), buildviv(reactionsfiles(rows, extra)));
  loadanims();
  clearstateblocks();
  initanimstates(62, 0);
  clearmatchworld();
  setgameclock(0);
  // A fixed seed makes each world draw the same random numbers.
  setgamerand(4321);
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    a.active = 1;
    a.holder = -1;
    a.controller = -1;
    a.radius = i < animatedcount ? 72.0f : i == puckindex ? 12.0f : 0.0f;
    a.animslot = i < animatedcount ? i : -1;
    a.steer = i < animatedcount ? i : -1;
    a.figure = i < animatedcount ? i : -1;
    // Players are two teams of six: actor 8 gets position 2, roster slot 2 and team 1 against 0.
    // Actors past the players get position -1 and roster slot 255.
    a.position = int16_t(i < playercount ? i % 6 : -1);
    a.ownteam = i >= 6 && i < playercount ? 1 : 0;
    a.oppteam = 1 - a.ownteam;
    a.rosterslot = uint8_t(i < playercount ? i % 6 : 255);
    if (i < 6) a.flags |= af_attackplus;
  }
}

reactionsworld::~reactionsworld() {
  animhandlers = savedhandlers;
  freeanimstates();
  freeanims();
}

actor &reactionsworld::place(int32_t index, float x, float z) {
  actor &a = actors[size_t(index)];
  // The previous position is set too, so the placement does not look like movement.
  a.fx = a.prevfx = x;
  a.fz = a.prevfz = z;
  syncactorpos(&a);
  return a;
}

animstate *reactionsworld::head(int32_t index) { return animat(animslots[size_t(index)]); }

int32_t reactionsworld::headrow(int32_t index) {
  animstate *h = head(index);
  // An empty slot gives -1, which is no row.
  return h != nullptr ? h->row : -1;
}

void reactionsworld::sethandler(int32_t row, animhandler handler) {
  // The high part of a row picks the bank and the low byte the entry: row 261 is entry 5 of bank
  // 1.
  animentry *e = animbankentry(animbanks[size_t(row >> 8)], row & 255);
  // The table is indexed by the entry's handler number, so other rows with the same number get
  // this handler as well.
  animhandlers[animentryhandler(e)] = handler;
}

void reactionsworld::tick(int32_t index, int32_t ticks) {
  for (int32_t t = 0; t < ticks; t++) {
    // The clock moves before the update, so each pass sees 333 units of new time; one large step
    // would not run the chain once per tick.
    advancegameclock(333);
    updateanims(&animslots[size_t(index)]);
  }
}

void reactionsworld::setrequestkind(int32_t index, int16_t kind) {
  // The whole request is read and written back so that its other fields keep their values.
  steerfields s = loadsteer(&actors[size_t(index)]);
  s.kind = kind;
  storesteer(&actors[size_t(index)], s);
}
