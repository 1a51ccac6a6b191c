// The replay recorder.
//
// Every record starts with a 32-bit header word (type, game-clock units since
// the record before, length).  The ring buffer holds tick-command records and
// keyframes, which carry every state block at its snapshot size; playback
// restores a keyframe and runs the recorded tick commands through the tick.
// Positions in the buffer are offsets from its start, so a saved buffer loads
// anywhere.
#include "engine/replay.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "engine/matchdrv.h"
#include "engine/matchtick.h"
#include "engine/presflow.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "events/gsnd.h"
#include "fileio.h"
#include "loadfile.h"
#include "mem.h"
#include "pending.h"
#include "present/params.h"
#include "present/scene.h"
#include "savefile.h"
#include "systask.h"
#include "timer.h"

int32_t replayrecording = 0;
int32_t replayplayback = 0;
int32_t replayinterpolate = 0;
int32_t replayfromfile = 0;
int32_t replayseeking = 0;
int32_t replayended = 0;

namespace {

constexpr uint32_t replaymemory = 16;  // the buffer's memory attributes
constexpr int32_t defaultfrequency = 120;
constexpr int32_t secondunits = 10000;      // a second of the replay keys
constexpr int32_t nearendunits = 10000;
constexpr int32_t dumpblocksize = 100000;
constexpr char dumpname[] = "xxx";

struct keyslot {
  int32_t position;  // offset of the keyframe record
  int32_t time;      // game clock
};

uint8_t *buffer = nullptr;
int32_t buffersize = 0;
int32_t writepos = 0;
int32_t readpos = 0;
int32_t readtime = 0;  // the time of the record before the read position
std::array<keyslot, replaykeyframes> keys{};
int32_t oldest = 0;
int32_t keycount = 0;
int32_t nextkeytime = 0;
int32_t lasttime = 0;  // time of the last record written
// Time of the last tick playback reaches: the last command or keyframe.  A
// recording that stops at a stoppage ends in a discontinuity record whose
// tick is not played back (playback goes on at the next keyframe).
int32_t lastplayable = 0;
int32_t firststart = 0;
int32_t stoptime = 0;
int32_t breaktime = 0;

// Playback.
int32_t target = 0;
int32_t position = 0;
int32_t speed = 0;
int32_t slowspeed = rs_half;
int32_t carried = 0;  // timer ticks that normal speed has not used yet
int32_t windowstart = 0;
int32_t windowlength = 0;
int32_t soundtoken = 0;
int32_t soundsuspended = 0;
uint8_t *livecopy = nullptr;  // "RP_GAME"

// The viewer's kept values.
int32_t framefrozen = 0;
int32_t frozenframe = 0;
int32_t keptrecording = 0;
int32_t keptshotmeter = 0;  // the player labels are kept off over the viewer
int32_t enteredclock = 0;
int32_t speechwasactive = 0;

int32_t dumphandle = 0;

int32_t writelimit() { return buffersize - replaylimitroom; }
int32_t clocknow() { return getgameclock(); }

void suspendsound() {
  if (soundsuspended != 0) return;
  soundtoken = GSNDsuspend();
  soundsuspended = 1;
}

void resumesound() {
  if (soundsuspended == 0) return;
  GSNDresume(soundtoken);
  soundsuspended = 0;
}

// Controller words that a record carries: bit k of the mask, k below 12.
int32_t maskwords(uint16_t mask) { return std::popcount(uint32_t(mask) & ((1u << tickcontrollers) - 1)); }

// The argument block an in-game command carries in place of the controller
// words: its length, 0 for none.
int32_t argumentblock(uint8_t home, uint8_t away) {
  if (home == cmd_strategy || away == cmd_strategy) return 8;
  if (home == cmd_linecards || away == cmd_linecards) return 60;
  if (home == cmd_options) return 48;
  return 0;
}

// The length that a tick-command record's first eight body bytes call for.
int32_t commandlength(const uint8_t *body) {
  uint16_t mask = get16le(body);
  if ((body[3] & (tc_homecommand | tc_awaycommand)) == 0) return 10 + 4 * maskwords(mask);
  int32_t block = argumentblock(body[6], body[7]);
  if (block != 0) return 12 + block;
  return 12 + 4 * maskwords(mask);
}

// A record at the position, checked against the buffer: its header word, or
// 0 when it is not a whole record of a known type.
uint32_t checkedrecord(int32_t at) {
  if (at < 0 || at + 4 > writelimit()) return 0;
  uint32_t h = get32le(buffer + at);
  int32_t type = headertype(h);
  int32_t length = headerlength(h);
  if (length < 4 || at + length > writelimit()) return 0;
  switch (type) {
    case rt_keyframe: return length == 4 + stateblocksize(snapshotsizes) ? h : 0;
    case rt_filler: return length == 4 ? h : 0;
    case rt_command:
    case rt_discontinuity:
      if (length < 10) return 0;
      return commandlength(buffer + at + 4) == length ? h : 0;
    default: return 0;
  }
}

// Keyframes whose records lie in [from, to] are lost, the oldest first.
void losekeyframes(int32_t from, int32_t to) {
  while (keycount > 0 && keys[size_t(oldest)].position >= from && keys[size_t(oldest)].position <= to) {
    oldest = (oldest + 1) % replaykeyframes;
    keycount--;
  }
}

// The state blocks at restore sizes behind the clock, the recording flag and
// the next keyframe time: the tail of a saved body and the live-state copy.
int32_t tailsize() { return replaytailhead + stateblocksize(restoresizes); }

void savetail(uint8_t *out) {
  put32le(out, uint32_t(clocknow()));
  put32le(out + 4, uint32_t(replayrecording));
  put32le(out + 8, uint32_t(nextkeytime));
  savestateblocks(restoresizes, std::span<uint8_t>(out + replaytailhead, size_t(stateblocksize(restoresizes))));
}

// One tick of a recorded command, as the match frame runs it.
void playtick() {
  if (mstate.stoppagecountdown >= 0) mstate.stoppagecountdown -= currenttick.elapsed();
  matchtick();
}

// Plays records silently until the position reaches time (the seek's walk).
void playto(int32_t time) {
  std::array<uint8_t, replaymaxrecord> record{};
  while (time > position && speed == rs_half) {
    int32_t t = replaynextrecord(record.data());
    if (t < 0) {
      speed = rs_pause;
      replayended = 1;
      break;
    }
    uint32_t h = get32le(record.data());
    if (headertype(h) == rt_command) {
      replaydecodecommand(record.data(), headerlength(h), &currenttick);
      playtick();
      position = clocknow();
    } else if (headertype(h) == rt_discontinuity) {
      breaktime = clocknow();
      int32_t k = replaynextkeyframe();
      if (k < 0) {
        // The recording ends at the break.
        speed = rs_pause;
        replayended = 1;
        break;
      }
      setgameclock(k);
      position = k;
    }
  }
}

// The keyframe slot holding the last keyframe not after time (the oldest
// when all are later).
int32_t keyframeat(int32_t time) {
  int32_t k = oldest;
  for (int32_t i = 1; i < keycount; i++) {
    int32_t s = (oldest + i) % replaykeyframes;
    if (keys[size_t(s)].time > time) break;
    k = s;
  }
  return k;
}

// The actors' and teams' links by index, as the match set-up makes them.
void relinkactors() {
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    a.objective = i;
    a.motion = i;
    a.animslot = i < animatedcount ? i : -1;
    a.steer = i < animatedcount ? i : -1;
    a.ownteam = (a.flags & af_away) ? 1 : 0;
    a.oppteam = 1 - a.ownteam;
  }
  for (int32_t side = 0; side < 2; side++) {
    teams[size_t(side)].firstactor = side == 0 ? 0 : 6;
    teams[size_t(side)].gamedata = teamblock(side);
  }
  afterrestorefigures();
}

// The recording of a saved body checked before anything is taken from it:
// the keyframe ring in range, each keyframe on a keyframe record, and the
// records from the oldest keyframe on, whole and of known types, reaching the
// write position once round the buffer at most, with the ring's keyframes
// met in order at their times and the last record's time at the end.
bool checkrecording(const uint8_t *ring, int32_t size, int32_t first, int32_t count, const int32_t *times,
                    const int32_t *positions, int32_t last, int32_t write) {
  int32_t limit = size - replaylimitroom;
  if (first < 0 || first >= replaykeyframes || count < 0 || count > replaykeyframes) return false;
  if (write < 0 || write >= limit) return false;
  int32_t keyframelength = 4 + stateblocksize(snapshotsizes);
  for (int32_t i = 0; i < count; i++) {
    int32_t s = (first + i) % replaykeyframes;
    if (positions[s] < 0 || positions[s] > limit - keyframelength) return false;
  }
  if (count == 0) return true;
  // The walk uses the buffer's own record check on the body's bytes.
  uint8_t *keptbuffer = buffer;
  int32_t keptsize = buffersize;
  buffer = const_cast<uint8_t *>(ring);
  buffersize = size;
  bool ok = true;
  int32_t start = positions[first];
  int32_t at = start;
  int64_t time = 0;
  int32_t met = 0;
  bool wrapped = false;
  while (ok) {
    if (at == write && met > 0) break;
    if (ring[at] == rt_wrap) {
      if (wrapped || start <= write) {
        ok = false;
        break;
      }
      wrapped = true;
      at = 0;
      continue;
    }
    uint32_t h = checkedrecord(at);
    if (h == 0) {
      ok = false;
      break;
    }
    int32_t end = at + headerlength(h);
    // Past the write position means the walk ran through stale bytes.
    if ((wrapped || start <= write) && end > write) {
      ok = false;
      break;
    }
    if (met == 0) {
      time = times[first];
    } else {
      time += headerdelta(h);
    }
    if (headertype(h) == rt_keyframe) {
      int32_t s = (first + met) % replaykeyframes;
      if (met >= count || positions[s] != at || times[s] != time) {
        ok = false;
        break;
      }
      met++;
    } else if (met == 0) {
      ok = false;
      break;
    }
    at = end;
  }
  ok = ok && met == count && time == last;
  buffer = keptbuffer;
  buffersize = keptsize;
  return ok;
}

}  // namespace

// ---- the registry and the buffer -------------------------------------------------

void replayreset() {
  clearstateblocks();
  replayfree();
  writepos = 0;
  readpos = 0;
  readtime = 0;
  keys = {};
  oldest = 0;
  keycount = 0;
  nextkeytime = 0;
  lasttime = 0;
  lastplayable = 0;
  firststart = 0;
  stoptime = 0;
  breaktime = 0;
  target = 0;
  position = 0;
  speed = 0;
  slowspeed = rs_half;
  carried = 0;
  windowstart = 0;
  windowlength = 0;
  replayrecording = 0;
  replayplayback = 0;
  replayinterpolate = 0;
  replayseeking = 0;
  replayended = 0;
}

void replayalloc(int32_t size) {
  closestateblocks();
  if (buffer != nullptr) {
    purgememadr(buffer);
    buffer = nullptr;
    buffersize = 0;
  }
  // The buffer must at least hold the write limit's room and a wrap byte.
  if (size <= replaylimitroom + 1) return;
  buffer = static_cast<uint8_t *>(reservegamemem("REPLAY", size, replaymemory));
  if (buffer == nullptr) return;
  buffersize = size;
  memset(buffer, 0, size_t(size));
  writepos = 0;
  keycount = 0;
  oldest = 0;
}

void replayfree() {
  if (buffer != nullptr) purgememadr(buffer);
  buffer = nullptr;
  buffersize = 0;
  if (livecopy != nullptr) purgememadr(livecopy);
  livecopy = nullptr;
  keycount = 0;
}

void replayrewind() {
  keycount = 0;
  oldest = 0;
  writepos = 0;
  readpos = 0;
  nextkeytime = 0;
  firststart = 1;
  replayplayback = 0;
  replayrecording = 0;
  if (livecopy != nullptr) purgememadr(livecopy);
  livecopy = nullptr;
}

int32_t replayexists() { return buffer != nullptr ? 1 : 0; }

int32_t replayhasdata() { return buffer != nullptr && keycount > 0 ? 1 : 0; }

uint8_t *replaybuffer() { return buffer; }

uint8_t *replaybufferend() { return buffer != nullptr ? buffer + buffersize : nullptr; }

// ---- recording -------------------------------------------------------------------

void replayrecord(int32_t on) {
  if (replayplayback != 0 || buffer == nullptr) return;
  if (on != 0) {
    if (firststart != 0) {
      lasttime = clocknow();
      firststart = 0;
    }
    replayrecording = 1;
    replaykeyframe();
    lastplayable = lasttime;
  } else {
    replayrecording = 0;
  }
  syncframeclock();
}

void replaystoprecord() {
  replayrecording = 0;
  stoptime = clocknow();
}

uint32_t replaywriterecord(int32_t type, int32_t length) {
  int32_t clock = clocknow();
  // A clock behind the last record (none in a running match) counts as no gap.
  if (clock < lasttime) lasttime = clock;
  while (clock - lasttime > replaymaxdelta) {
    uint8_t filler[4];
    put32le(filler, replayfillerheader);
    replaywriteraw(filler, 4, 4);
    lasttime += replaymaxdelta;
  }
  uint32_t h = replayheader(type, clock - lasttime, length);
  lasttime = clock;
  return h;
}

int32_t replaywriteraw(const uint8_t *record, int32_t length, int32_t count) {
  if (buffer == nullptr || length < 1 || length >= writelimit()) return -1;
  if (writelimit() - writepos <= length) {
    // The rest of the buffer is given up: keyframes in it lose the records
    // that follow them.
    buffer[writepos] = rt_wrap;
    losekeyframes(writepos, writelimit());
    writepos = 0;
  }
  int32_t start = writepos;
  memcpy(buffer + start, record, size_t(count));
  writepos += length;
  losekeyframes(start, writepos);
  return start;
}

void replaykeyframe() {
  if (buffer == nullptr) return;
  int32_t slot = (oldest + keycount) % replaykeyframes;
  int32_t length = 4 + stateblocksize(snapshotsizes);
  if (length >= writelimit()) return;
  uint8_t header[4];
  put32le(header, replaywriterecord(rt_keyframe, length));
  int32_t at = replaywriteraw(header, length, 4);
  if (at < 0) return;
  savestateblocks(snapshotsizes, std::span<uint8_t>(buffer + at + 4, size_t(length - 4)));
  keys[size_t(slot)] = keyslot{at, clocknow()};
  if (keycount == replaykeyframes && slot == oldest)
    oldest = (oldest + 1) % replaykeyframes;
  else
    keycount++;
  nextkeytime = clocknow() + replaykeyframeinterval;
}

int32_t replayencodecommand(tickcommand &command, uint8_t *record) {
  const uint8_t flags = command.commandflags();
  int32_t block = 0;
  if (flags & (tc_homecommand | tc_awaycommand)) block = argumentblock(command.homecode(), command.awaycode());
  if (block != 0) command.setmask(0);
  put32le(record, 0);
  memcpy(record + 4, &command.bytes[0], 4);
  int32_t n = 8;
  if (flags & (tc_homecommand | tc_awaycommand)) {
    memcpy(record + n, &command.bytes[4], 4);
    n += 4;
    if (block != 0) {
      memcpy(record + n, command.args(), size_t(block));
      return n + block;
    }
  } else {
    memcpy(record + n, &command.bytes[4], 2);
    n += 2;
  }
  uint16_t mask = command.mask();
  for (int32_t k = 0; k < tickcontrollers; k++) {
    if ((mask & (1u << k)) == 0) continue;
    memcpy(record + n, &command.bytes[size_t(8 + 4 * k)], 4);
    n += 4;
  }
  return n;
}

int32_t replaydecodecommand(const uint8_t *record, int32_t length, tickcommand *command) {
  if (length < 10 || length > replaymaxrecord || commandlength(record + 4) != length) return 0;
  command->clear();
  memcpy(&command->bytes[0], record + 4, 4);
  int32_t n = 8;
  if (command->commandflags() & (tc_homecommand | tc_awaycommand)) {
    memcpy(&command->bytes[4], record + n, 4);
    n += 4;
    int32_t block = argumentblock(command->homecode(), command->awaycode());
    if (block != 0) {
      memcpy(command->args(), record + n, size_t(block));
      return 1;
    }
  } else {
    memcpy(&command->bytes[4], record + n, 2);
    n += 2;
  }
  uint16_t mask = command->mask();
  for (int32_t k = 0; k < tickcontrollers; k++) {
    if ((mask & (1u << k)) == 0) continue;
    memcpy(&command->bytes[size_t(8 + 4 * k)], record + n, 4);
    n += 4;
  }
  return 1;
}

namespace {

void writecommand(tickcommand &command, int32_t type) {
  std::array<uint8_t, replaymaxrecord> record{};
  int32_t length = replayencodecommand(command, record.data());
  put32le(record.data(), replaywriterecord(type, length));
  replaywriteraw(record.data(), length, length);
}

}  // namespace

void replayappend(tickcommand &command) {
  if (replayrecording == 0 || buffer == nullptr) return;
  writecommand(command, rt_command);
  if (clocknow() >= nextkeytime) replaykeyframe();
  lastplayable = lasttime;
}

void replaydiscontinuity(tickcommand &command) {
  if (replayrecording == 0 || buffer == nullptr) return;
  writecommand(command, rt_discontinuity);
  replaystoprecord();
}

void replaybreak(tickcommand &command) {
  if (replayrecording == 0 || replayplayback != 0 || buffer == nullptr) return;
  replaydiscontinuity(command);
  replayrecord(1);
}

// ---- reading ---------------------------------------------------------------------

namespace {

// The header of the next record at the read position, wrap marks followed
// and its delta added to the read time; 0 at the end of the recording or at
// a damaged record.
uint32_t readheader() {
  while (readtime < lasttime) {
    if (readpos < 0 || readpos >= writelimit()) return 0;
    if (buffer[readpos] == rt_wrap) {
      readpos = 0;
      continue;
    }
    uint32_t h = checkedrecord(readpos);
    if (h != 0) readtime += headerdelta(h);
    return h;
  }
  return 0;
}

}  // namespace

int32_t replaynextrecord(uint8_t *record) {
  if (buffer == nullptr) return -1;
  for (uint32_t h = readheader(); h != 0; h = readheader()) {
    int32_t length = headerlength(h);
    if (headertype(h) == rt_keyframe) {
      readpos += length;
      continue;
    }
    if (record != nullptr) memcpy(record, buffer + readpos, size_t(length));
    readpos += length;
    return readtime;
  }
  return -1;
}

int32_t replaynextkeyframe() {
  if (buffer == nullptr) return -1;
  for (uint32_t h = readheader(); h != 0; h = readheader()) {
    if (headertype(h) == rt_keyframe) {
      int32_t time = readtime;
      replayseekkeyframe(time);
      return time;
    }
    readpos += headerlength(h);
  }
  return -1;
}

void replayloadkeyframe(int32_t n) {
  if (buffer == nullptr || n < 0 || n >= replaykeyframes) return;
  const keyslot &k = keys[size_t(n)];
  int32_t at = k.position;
  if (at >= 0 && at < writelimit() && buffer[at] == rt_wrap) at = 0;
  uint32_t h = checkedrecord(at);
  if (h == 0 || headertype(h) != rt_keyframe) return;
  int32_t length = headerlength(h);
  loadstateblocks(snapshotsizes, std::span<const uint8_t>(buffer + at + 4, size_t(length - 4)));
  readpos = at + length;
  readtime = k.time;
  position = k.time;
}

int32_t replayseekkeyframe(int32_t time) {
  if (replayplayback == 0 || buffer == nullptr || keycount == 0) return position;
  replayloadkeyframe(keyframeat(time));
  if (readpos < writelimit() && buffer[readpos] == rt_wrap) readpos = 0;
  return position;
}

int32_t replayreadtick(tickcommand *command) {
  std::array<uint8_t, replaymaxrecord> record{};
  while (clocknow() < target) {
    int32_t t = replaynextrecord(record.data());
    if (t < 0) {
      speed = rs_pause;
      replayended = 1;
      return 0;
    }
    uint32_t h = get32le(record.data());
    if (headertype(h) == rt_discontinuity) {
      int32_t k = replaynextkeyframe();
      if (k < 0) {
        speed = rs_pause;
        replayended = 1;
        return 0;
      }
      position = k;
      if (k > target) target = k;
      replayafterseek();
      systemtask(0);
      continue;
    }
    if (headertype(h) == rt_command) {
      replaydecodecommand(record.data(), headerlength(h), command);
      position = clocknow();
      return 1;
    }
  }
  position = target;
  return 0;
}

// ---- playback ---------------------------------------------------------------------

void replayplaymode(int32_t on) {
  if (on != 0) {
    if (replayplayback != 0) return;  // the live state is kept already
    if (replayhasdata() == 0) {
      replayplayback = 0;
      return;
    }
    if (replayfromfile == 0) {
      if (livecopy == nullptr) livecopy = static_cast<uint8_t *>(reservegamemem("RP_GAME", tailsize(), 0));
      if (livecopy == nullptr) {
        replayplayback = 0;
        return;
      }
      savetail(livecopy);
    }
    replayplayback = 1;
    replayrecording = 0;
    replayended = 0;
    position = lasttime;
    target = position;
  } else {
    if (replayplayback == 0) return;
    replayplayback = 0;
    if (livecopy != nullptr) {
      if (replayfromfile == 0) {
        loadstateblocks(restoresizes,
                        std::span<const uint8_t>(livecopy + replaytailhead, size_t(stateblocksize(restoresizes))));
        setgameclock(int32_t(get32le(livecopy)));
      }
      purgememadr(livecopy);
      livecopy = nullptr;
    }
    syncframeclock();
  }
}

void replayspeedstep() {
  int32_t e = elapsedticks();
  if (e < 0) e = 0;  // the tick count was reset
  int32_t f = timerfrequency.load();
  if (f <= 0) f = defaultfrequency;
  replayinterpolate = 0;
  switch (speed) {
    case rs_pause: target = clocknow(); break;
    case rs_step:
      speed = rs_pause;
      target = position + clockunitspertick;
      break;
    case rs_normal: {
      carried += e;
      int32_t whole = carried & ~3;
      carried -= whole;
      target = position + int32_t(int64_t(whole) * 10000 / f);
      break;
    }
    case rs_half: target = position + int32_t(int64_t(e) * 5000 / f); break;
    case rs_double: target = position + int32_t(int64_t(e) * 20000 / f); break;
    default:
      target = position + int32_t(int64_t(speed) * e * 5000 / (int64_t(clockunitspertick) * f));
      if (speed >= 2 && speed < rs_half) replayinterpolate = 1;
      break;
  }
}

int32_t replayseek(int32_t time) {
  if (replayplayback == 0 || replayhasdata() == 0) return position;
  replayseeking = 1;
  clearfigureeffects();
  organstop();
  suspendsound();
  replayended = 0;
  speed = rs_half;
  setgameclock(replayseekkeyframe(time));
  playto(time);
  posedrawfigures(0, 0);
  replayafterseek();
  speed = rs_pause;
  target = position;
  replayseeking = 0;
  return position;
}

int32_t replayframetime() { return target; }

int32_t replaytostart() { return replayseek(windowstart); }

int32_t replaytoend() { return replayseek(windowstart + windowlength); }

namespace {

// Seeks back by units; when that leaves the position where it was (a break
// in the recording lies behind it) and it is not the oldest keyframe's, on
// to the time of the break.
int32_t seekbackby(int32_t units) {
  int32_t before = position;
  int32_t after = replayseek(position - units);
  if (after == before && keycount > 0 && after != keys[size_t(oldest)].time) after = replayseek(breaktime);
  return after;
}

}  // namespace

int32_t replaystepback() { return seekbackby(clockunitspertick); }

int32_t replaysecondback() { return seekbackby(secondunits); }

int32_t replaykeyframeback() {
  if (keycount <= 1) return replayseek(0);
  // A break's keyframe has the time of the keyframe before it, which a seek
  // never lands on: the step goes on past it.
  for (int32_t current = keyframeat(position); current != oldest;) {
    int32_t before = (current + replaykeyframes - 1) % replaykeyframes;
    if (keys[size_t(before)].time < keys[size_t(current)].time) return replayseek(keys[size_t(before)].time);
    current = before;
  }
  return replayseek(0);
}

int32_t replayseekback(int32_t seconds) {
  return replayseek(windowstart + windowlength - seconds * secondunits);
}

int32_t replayseekwithin(int32_t time) {
  if (time < windowstart || time > windowstart + windowlength) return 0;
  replayseek(time);
  return 1;
}

void replaypausestep() {
  organstop();
  suspendsound();
  speed = speed == rs_pause ? rs_step : rs_pause;
}

void replayplaynormal() {
  resumesound();
  speed = rs_normal;
  carried = 0;
  syncframeclock();
}

void replayplayslow() {
  organstop();
  suspendsound();
  speed = slowspeed;
  replayinterpolate = slowspeed < rs_half ? 1 : 0;
}

void replayfastforward() {
  organstop();
  suspendsound();
  speed = rs_double;
}

void replaysetslowspeed(int32_t permille) {
  if (permille < 3) permille = 3;
  if (permille > 998) permille = 998;
  slowspeed = (permille * rs_normal + 500) / 1000;
  if (speed >= 2 && speed < rs_normal) {
    speed = slowspeed;
    replayinterpolate = slowspeed < rs_half ? 1 : 0;
  }
}

int32_t replaygetslowspeed() { return (slowspeed * 1000 + rs_half) / rs_normal; }

int32_t replayspeed() { return speed; }

void replayenter() {
  elapsedticks();
  frozenframe = timerticks.load();
  framefrozen = 1;
  keptshotmeter = presswitches.shotmeter;
  presswitches.shotmeter = 0;
  keptrecording = replayrecording;
  replayrecording = 0;
  presentfreeze();
  replayplaymode(1);
  if (replayplayback == 0) {
    // Nothing recorded: the viewer does not open.
    replayrecording = keptrecording;
    presswitches.shotmeter = keptshotmeter;
    framefrozen = 0;
    return;
  }
  slowspeed = rs_half;
  replayinterpolate = 0;
  suspendsound();
  speechwasactive = speechpause();
  setviewmode(2);
  setviewmode(3);
  enteredclock = clocknow();
  replayseek(0);
  windowlength = replaytimeleft();
  windowstart = position;
}

void replayleave() {
  setgameclock(enteredclock);
  replayplaymode(0);
  replayrecording = keptrecording;
  presswitches.shotmeter = keptshotmeter;
  framefrozen = 0;
  resumesound();
  if (speechwasactive != 0) speechresume();
  speechwasactive = 0;
  setviewmode(playstopped() ? 1 : 0);
  replayinterpolate = 0;
}

int32_t replaytimeleft() { return lastplayable - position; }

int32_t replayposition() { return position; }

int32_t replaynearend() { return windowstart + windowlength - clocknow() < nearendunits ? 1 : 0; }

int32_t replayatnormalspeed() { return speed == rs_normal ? 1 : 0; }

int32_t replaykeyframetime() { return keycount > 0 ? keys[size_t(oldest)].time : INT32_MAX; }

int32_t replaystoptime() { return stoptime; }

int32_t replaylastrecordtime() { return lastplayable; }

int32_t replaylivepace(int32_t argument) {
  return replayplayback == 0 || speed == rs_normal || argument < 0 ? 1 : 0;
}

void replayafterseek() {
  setgameclock(position);
  const actor &p = *puckactor;
  scenesetpuck(p.fx, p.fy, p.fz);
  puckjump();
  puckshow();
  if (presentownsframe() == 0) replayredraw(1);
}

void replayredraw(int32_t draw) {
  placedrawfigures(0);
  setplayermarkers();
  if (draw == 0) return;
  updateicewear(0);
  drawmatchscene(framefrozen != 0 ? frozenframe : timerticks.load());
  systemtask(0);
  presentframe();
}

// ---- saved games -----------------------------------------------------------------

int32_t replaysave(std::span<uint8_t> destination, int32_t write) {
  if (buffer == nullptr) return 0;
  int32_t size = gamedatasize + buffersize + sb_blocks + stateblocksize(restoresizes);
  if (write == 0) return size;
  if (destination.size() < size_t(size)) return 0;
  uint8_t *out = destination.data();
  memcpy(out, gamedata.data(), gamedatasize);
  out += gamedatasize;
  memcpy(out, buffer, size_t(buffersize));
  out += buffersize;
  put32le(out + sb_oldest, uint32_t(oldest));
  put32le(out + sb_count, uint32_t(keycount));
  for (int32_t i = 0; i < replaykeyframes; i++) {
    put32le(out + sb_times + 4 * i, uint32_t(keys[size_t(i)].time));
    put32le(out + sb_positions + 4 * i, uint32_t(keys[size_t(i)].position));
  }
  put32le(out + sb_lasttime, uint32_t(lasttime));
  put32le(out + sb_writepos, uint32_t(writepos));
  savetail(out + sb_clock);
  return size;
}

int32_t replayload(std::span<const uint8_t> source) {
  if (buffer == nullptr) return 0;
  if (source.size() != size_t(replaysave({}, 0))) return 0;
  const uint8_t *ring = source.data() + gamedatasize;
  const uint8_t *after = ring + buffersize;
  int32_t first = int32_t(get32le(after + sb_oldest));
  int32_t count = int32_t(get32le(after + sb_count));
  std::array<int32_t, replaykeyframes> times{}, positions{};
  for (int32_t i = 0; i < replaykeyframes; i++) {
    times[size_t(i)] = int32_t(get32le(after + sb_times + 4 * i));
    positions[size_t(i)] = int32_t(get32le(after + sb_positions + 4 * i));
  }
  int32_t last = int32_t(get32le(after + sb_lasttime));
  int32_t write = int32_t(get32le(after + sb_writepos));
  if (!checkrecording(ring, buffersize, first, count, times.data(), positions.data(), last, write)) return 0;
  memcpy(gamedata.data(), source.data(), gamedatasize);
  memcpy(buffer, ring, size_t(buffersize));
  oldest = first;
  keycount = count;
  for (int32_t i = 0; i < replaykeyframes; i++) keys[size_t(i)] = keyslot{positions[size_t(i)], times[size_t(i)]};
  lasttime = last;
  lastplayable = last;
  writepos = write;
  readpos = count > 0 ? positions[size_t(first)] : 0;
  readtime = count > 0 ? times[size_t(first)] : 0;
  relinkactors();
  firststart = 0;
  return 1;
}

int32_t replayreadfile(const char *path, std::span<uint8_t> tail) {
  int32_t size = replaysave({}, 0);
  if (size == 0 || path == nullptr) return 0;
  if (!tail.empty() && tail.size() < size_t(tailsize())) return 0;
  if (tryfilesize(path) != size) return 0;
  uint8_t *file = static_cast<uint8_t *>(tryloadfileadr(path, 0));
  if (file == nullptr) return 0;
  int32_t ok = getmemsize(file) == size ? replayload(std::span<const uint8_t>(file, size_t(size))) : 0;
  if (ok != 0 && !tail.empty()) memcpy(tail.data(), file + size - tailsize(), size_t(tailsize()));
  purgememadr(file);
  return ok;
}

int32_t replayplayfile(const char *path) {
  if (replayreadfile(path, {}) == 0) return 0;
  replayfromfile = 1;
  replayplaymode(1);
  if (replayplayback == 0) return 0;
  replayseek(0);
  return 1;
}

int32_t replayrestorefile(const char *path) {
  if (buffer == nullptr) return 0;
  int32_t n = tailsize();
  uint8_t *tail = static_cast<uint8_t *>(reservegamemem("RP_GAME", n, 0));
  if (tail == nullptr) return 0;
  if (replayreadfile(path, std::span<uint8_t>(tail, size_t(n))) == 0) {
    purgememadr(tail);
    return 0;
  }
  replayfromfile = 1;
  replayplaymode(1);
  if (replayplayback != 0) {
    replayseek(0);
    speed = rs_half;
    playto(lasttime);
    replayplaymode(0);
  }
  replayfromfile = 0;
  setgameclock(int32_t(get32le(tail)));
  replayrecording = int32_t(get32le(tail + 4));
  nextkeytime = int32_t(get32le(tail + 8));
  loadstateblocks(restoresizes, std::span<const uint8_t>(tail + replaytailhead, size_t(n - replaytailhead)));
  purgememadr(tail);
  speed = rs_pause;
  resumesound();
  return 1;
}

int32_t replaysavefile(const char *path) {
  int32_t size = replaysave({}, 0);
  if (size == 0 || path == nullptr) return 0;
  uint8_t *body = static_cast<uint8_t *>(reservegamemem("savegame", size, 0));
  if (body == nullptr) return 0;
  replaysave(std::span<uint8_t>(body, size_t(size)), 1);
  int32_t written = savefileadr(path, body, size);
  purgememadr(body);
  return written == size ? 1 : 0;
}

// ---- developer dump ----------------------------------------------------------------

void replaydumpstate() {
  int32_t n = stateblocksize(snapshotsizes);
  if (dumphandle == 0 && openhandlew(dumpname, &dumphandle, nullptr, nullptr) == 0) {
    dumphandle = 0;
    return;
  }
  uint8_t *record = static_cast<uint8_t *>(reservegamemem("xxx", 4 + n, 0));
  if (record == nullptr) return;
  put32le(record, uint32_t(clocknow()));
  savestateblocks(snapshotsizes, std::span<uint8_t>(record + 4, size_t(n)));
  writehandle(dumphandle, record, 4 + n);
  purgememadr(record);
}

int32_t replaycheckdump() {
  if (dumphandle != 0) {
    libclosehandle(dumphandle);
    dumphandle = 0;
  }
  int32_t handle = 0, offset = 0, size = 0;
  if (openhandlereport(dumpname, &handle, &offset, &size, 0) == 0) return -1;
  int32_t n = stateblocksize(snapshotsizes);
  int32_t recordsize = 4 + n;
  uint8_t *saved = static_cast<uint8_t *>(reservegamemem("xxx", dumpblocksize, 0));
  uint8_t *live = static_cast<uint8_t *>(reservegamemem("xxx", dumpblocksize, 0));
  int32_t result = -1;
  if (saved != nullptr && live != nullptr && recordsize <= dumpblocksize) {
    for (int32_t at = 0; at + recordsize <= size; at += recordsize) {
      uint8_t clock[4];
      if (seekhandle(handle, offset + at) != offset + at || readhandle(handle, clock, 4) != 4) break;
      if (int32_t(get32le(clock)) != clocknow()) continue;
      if (readhandle(handle, saved, n) != n) break;
      savestateblocks(snapshotsizes, std::span<uint8_t>(live, size_t(n)));
      result = 0;
      int32_t offset = 0;
      for (int32_t i = 0; i < stateblockcount(); i++) {
        int32_t b = stateblockat(i).snapsize;
        if (memcmp(saved + offset, live + offset, size_t(b)) != 0) result++;
        offset += b;
      }
      break;
    }
  }
  if (saved != nullptr) purgememadr(saved);
  if (live != nullptr) purgememadr(live);
  libclosehandle(handle);
  return result;
}
