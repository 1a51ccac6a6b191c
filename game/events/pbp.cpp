// The play-by-play event history.
#include "events/pbp.h"

#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "debug.h"
#include "engine/actors.h"
#include "events/audiodir.h"
#include "events/gsndlib.h"
#include "events/speechbank.h"
#include "events/storyline.h"
#include "mem.h"
#include "plat/env.h"
#include "plat/files.h"
#include "timer.h"

pbptokenlist pbptokens;
uint8_t pbpforward = 1;
std::array<char, 512> pbplogfolder = {};
pbpsamplesources pbpsamples;
int32_t pbpsituation = 0x1000;

namespace {

// The largest token: the two header words and eleven arguments.
constexpr int32_t largesttoken = 2 + pbpmaxargs;

int32_t wrap(int64_t index) {
  int64_t c = pbptokens.capacity;
  int64_t r = index % c;
  return int32_t(r < 0 ? r + c : r);
}

uint32_t word(int64_t index) { return pbptokens.ring[wrap(index)]; }

int32_t tokenlink(int32_t token) { return int8_t(word(token) >> 24); }

bool validtoken(int32_t token) {
  return pbptokens.ring != nullptr && token >= 0 && token < pbptokens.capacity;
}

}  // namespace

// ---- the ring --------------------------------------------------------------------

void pbptokeninit(int32_t capacity) {
  pbptokenfree();
  if (capacity <= largesttoken) {
    debugprintf(nullptr, 0, "pbptokeninit - A RING OF %d WORDS HOLDS NO TOKEN\n", int(capacity));
    return;
  }
  void *block = reservememadr("Token List", capacity * 4, 0);
  if (block == nullptr) return;
  pbptokens.ring = static_cast<uint32_t *>(block);
  pbptokens.capacity = capacity;
  pbptokens.write = 0;
  pbptokens.last = -1;
}

void pbptokenfree() {
  if (pbptokens.ring != nullptr) purgememadr(pbptokens.ring);
  pbptokens = pbptokenlist{};
}

void pbpenable(int32_t on) { pbpforward = uint8_t(on); }

int32_t pbpenabled() { return pbpforward; }

void pbpaddtoken(int32_t id, int32_t count, const int32_t *args) {
  if (count < 0 || count > pbpmaxargs || (count > 0 && args == nullptr)) {
    debugprintf(nullptr, 0, "pbpaddtoken - EVENT %d WITH %d ARGUMENTS NOT POSTED\n", int(id), int(count));
    return;
  }
  pbptokenlist &t = pbptokens;
  if (t.ring == nullptr) return;
  uint32_t *ring = t.ring;
  const int32_t capacity = t.capacity;
  int32_t write = t.write;
  uint32_t link = pbpfirstlink;
  if (t.last != -1) link = uint32_t(write - t.last < 0 ? write - t.last + capacity : write - t.last);
  ring[write] = (uint32_t(id) & 0xFFFF) | (uint32_t(count) << 16) | (link << 24);
  t.last = write;
  if (++write == capacity) write = 0;
  ring[write] = uint32_t(timerticks.load(std::memory_order_relaxed));
  if (++write == capacity) write = 0;
  for (int32_t k = 0; k < count; k++) {
    ring[write] = uint32_t(args[k]);
    if (++write == capacity) write = 0;
  }
  t.write = write;
  if (pbpforward == 0 || id == -1) return;
  std::array<int32_t, pbprecordwords> record{};
  record[0] = id;
  for (int32_t k = 0; k < count; k++) record[size_t(k) + 1] = args[k];
  gsndlib.SPCH_AddEvent(record.data());
}

int32_t pbptokenarg(int32_t token, int32_t k) {
  if (!validtoken(token)) return -1;
  return int32_t(word(int64_t(token) + 2 + k));
}

int32_t pbptokentime(int32_t token) {
  if (!validtoken(token)) return -1;
  return int32_t(word(int64_t(token) + 1));
}

// ---- searching -------------------------------------------------------------------

int32_t pbpfindtoken(int32_t start, int32_t id, int32_t after, int32_t count, const pbpterm *terms) {
  const pbptokenlist &t = pbptokens;
  if (t.ring == nullptr || t.last == -1 || !validtoken(start)) return -1;
  if (count < 0 || (count > 0 && terms == nullptr)) return -1;
  const uint32_t *ring = t.ring;
  const int32_t capacity = t.capacity;
  const int16_t wanted = int16_t(id);
  // At most three quarters of the ring back from the newest token: older
  // words may already be overwritten.
  int32_t budget = 3 * (capacity / 4) - wrap(int64_t(t.last) - start);
  int32_t index = start;
  for (;;) {
    const uint32_t head = ring[index];
    if (int16_t(head & 0xFFFF) == wanted) {
      bool match = true;
      for (int32_t i = 0; i < count; i++)
        if (int32_t(word(int64_t(index) + 2 + terms[i].k)) != terms[i].value) match = false;
      if (match) return index;
    }
    const int32_t link = int8_t(head >> 24);
    if (link <= 0) return -1;
    index -= link;
    budget -= link;
    if (index < 0) index += capacity;
    const int32_t timeword = index + 1 == capacity ? 0 : index + 1;
    if (int32_t(ring[timeword]) <= after || index == t.write || budget <= 0) return -1;
  }
}

int32_t pbpfindlast(int32_t id, int32_t after, int32_t count, const pbpterm *terms) {
  if (pbptokens.ring == nullptr || pbptokens.last == -1) return -1;
  return pbpfindtoken(pbptokens.last, id, after, count, terms);
}

int32_t pbpfindprev(int32_t token, int32_t id, int32_t after, int32_t count, const pbpterm *terms) {
  if (!validtoken(token)) return -1;
  int32_t link = tokenlink(token);
  if (link <= 0) return -1;
  int32_t index = token - link;
  if (index < 0) index += pbptokens.capacity;
  return pbpfindtoken(index, id, after, count, terms);
}

// ---- the dump --------------------------------------------------------------------

namespace {

// The settings folder, without a trailing slash; false when none is known.
bool logfolder(char *buffer, size_t size) {
  if (pbplogfolder[0] != 0) {
    int n = snprintf(buffer, size, "%s", pbplogfolder.data());
    return n > 0 && size_t(n) < size;
  }
  char value[400];
  int n = 0;
  if (plat::getenvironment("XDG_CONFIG_HOME", value, sizeof value) && value[0] == '/')
    n = snprintf(buffer, size, "%s/rinkgame", value);
  else if (plat::getenvironment("HOME", value, sizeof value) && value[0] == '/')
    n = snprintf(buffer, size, "%s/.config/rinkgame", value);
  else
    return false;
  return n > 0 && size_t(n) < size;
}

// The file layer reaches only mapped folders: the settings folder stands as
// a free drive letter while the log is written.
char mapfolder(const char *folder) {
  uint32_t used = plat::drivemask();
  for (char l = 'Z'; l >= 'K'; l--) {
    if ((used >> (l - 'A')) & 1) continue;
    return plat::setdrive(l, folder) ? l : 0;
  }
  return 0;
}

}  // namespace

void pbpdumplog() {
  // Read once: the dump may run on another thread than the posts.
  const pbptokenlist t = pbptokens;
  if (t.ring == nullptr || t.capacity <= 0) return;
  char folder[520];
  if (!logfolder(folder, sizeof folder)) return;
  char letter = mapfolder(folder);
  if (letter == 0) return;
  char name[24];
  snprintf(name, sizeof name, "%c:\\pbpdebug.log", letter);
  plat::file f = plat::fileopen(name, plat::accesswrite, 0, plat::filecreation::createalways, 0);
  if (f != plat::nofile) {
    // Fixed writes from a buffer on the stack: the header, then the ring in
    // chunks of 64 words.
    uint8_t chunk[256];
    uint32_t put = 0;
    put32le(chunk, uint32_t(t.last));
    put32le(chunk + 4, uint32_t(t.write));
    put32le(chunk + 8, uint32_t(t.capacity));
    bool ok = plat::filewrite(f, chunk, 12, &put) && put == 12;
    for (int32_t at = 0; ok && at < t.capacity; at += 64) {
      int32_t words = t.capacity - at < 64 ? t.capacity - at : 64;
      for (int32_t i = 0; i < words; i++) put32le(chunk + 4 * i, t.ring[at + i]);
      ok = plat::filewrite(f, chunk, uint32_t(4 * words), &put) && put == uint32_t(4 * words);
    }
    plat::fileclose(f);
  }
  plat::setdrive(letter, nullptr);
}

// ---- samples and intensity --------------------------------------------------------

int32_t pbpplayername(const actor *player) {
  if (pbpsamples.player != nullptr) return pbpsamples.player(player);
  return speechplayername(player);
}

int32_t pbpteamword(int32_t side) {
  if (pbpsamples.team != nullptr) return pbpsamples.team(side);
  return speechteamword(side);
}

int32_t pbpholdername() {
  if (pbpsamples.holder != nullptr) return pbpsamples.holder();
  // The player the puck is with now; nobody (or the referee) has no sample.
  const int32_t holder = puckactor->holder;
  if (holder < 0 || holder >= playercount) return -1;
  return pbpplayername(&actors[size_t(holder)]);
}

int32_t pbprostername(int32_t team, int32_t slot) {
  if (pbpsamples.roster != nullptr) return pbpsamples.roster(team, slot);
  return speechslotname(team, slot);
}

int32_t pbpintensity(int32_t situation) {
  if (situation == 0x1000) return 1;
  if (situation == 0x1002) return 4;
  return 2;
}

// ---- speech data tables ----------------------------------------------------------

const std::array<const char *, pbpteamcount> pbpteamstems = {
    "T00", "T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10", "T11", "T12",
    "T13", "T14", "T15", "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T24", "T25",
    "T26", "T27", "T28", "T29", "T30", "T31", "T32", "T33", "T34", "T35", "T36", "T37", "T38",
    "T39", "T40", "T41", "T42", "T43", "T44", "T45", "T46", "T47", "T48", "T49", "T50",
};

// One, two or four intro variants a team, in turn.
const std::array<uint8_t, 52> pbpintrovariants = {
    1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2,
    4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1,
};

const char *const pbpsharedintro = "TINAT1.PAT";

// ---- the commentary mode ---------------------------------------------------------

void pbpmode(int32_t mode, int32_t argument) { audiorequest(mode, argument); }

void pbpreset() {
  // The storylines start every match afresh: the condition states, the
  // featured subjects and every storyline fact.
  statisinit();
}
