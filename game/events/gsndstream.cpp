// The sound layer's stream channel.
#include "events/gsndstream.h"

#include <cstring>

#include "data/config.h"
#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "fileio.h"
#include "loadfile.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

namespace {

constexpr int32_t standardbuffer = 102400;
constexpr int32_t streamcommands = 24;
constexpr int32_t streamread = 8192;
constexpr uint32_t streammemory = 1;
constexpr int32_t openfxlevel = 48;
constexpr int32_t musicfade = 25;      // ticks
constexpr int32_t settleticks = 20;
constexpr int32_t waitlimit = 100;     // ticks
constexpr int32_t lowbuffer = 75000;
constexpr int32_t switchfade = 100;    // ticks
constexpr uint32_t indexclass = 16;

// The state before the first open. The buffer size is preset here because GSNDstreamopen reads it
// straight from the state, so it must hold a usable size even when GSNDsetstreamsize was never
// called.
constexpr gsndstreamstate closedstate() {
  gsndstreamstate s{};
  s.stream = nullptr;
  s.buffersize = standardbuffer;
  return s;
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

int32_t queuefile(int32_t file, int32_t offset) {
  char path[260];
  // The streamer reads on its own thread and would find a missing file only
  // later, with nobody to tell: a file that cannot be opened is refused here.
  if (makefilepath(path, sizeof path, file) != gf_loose || canopenfile(path) == 0) return -5;
  return gsndlib.SNDstreamqueue(path, offset) < 0 ? -5 : 0;
}

gsndplayliststate &list() { return gsndstream.playlist; }

// The byte offset of a table entry; -1 outside the table or the file.
int32_t entryoffset(int32_t index) {
  const gsndplayliststate &p = list();
  // Index 0 is refused although the table has such an entry, because 0 marks an empty place in the
  // playlist queue. With 10 entries and a file of 5000 bytes, indexes 1 to 9 pass, and offset 4999
  // passes while 5000 does not.
  if (index <= 0 || index >= p.tablecount) return -1;
  const int32_t offset = p.table[index];
  if (offset < 0 || offset >= p.filesize) return -1;
  return offset;
}

// An index that entryoffset refuses is dropped without a word, so callers that must report it
// check the index first.
void queueentry(int32_t index) {
  const int32_t offset = entryoffset(index);
  if (offset < 0) return;
  gsndlib.SNDstreamnotify(lowbuffer);
  gsndlib.SNDstreamqueue(list().name, offset);
}

}  // namespace

gsndstreamstate gsndstream = closedstate();
int32_t gsndfxbusset = 0;

// Forgets the stream and playlist pointers without freeing them; GSNDstreamclose is what gives
// them back.
void gsndstreamreset() { gsndstream = closedstate(); }

int32_t GSNDstreamopen() {
  if (!GSNDactive(gsnd_system)) return -1;
  if (GSNDactive(gsnd_stream)) return 0;
  gsndlib.setstreamqueuesize(streamcommands);
  cdstream *stream = gsndlib.initstream(gsndstream.buffersize, streamread, streammemory);
  if (stream == nullptr) return -5;
  playopts o{};
  gsndlib.SNDplaysetdef(&o);
  // The stream starts silent, and gsnd.streamvol is set to 0 to match. Nothing is heard, and the
  // playlist step does not advance, until GSNDstreamvol raises the level.
  o.volume = 0;
  o.fxlevel0 = openfxlevel;
  if (gsndlib.SNDstreamsetup(stream, &o) < 0) {
    gsndlib.delstream(stream);
    return -2;
  }
  gsndstream.stream = stream;
  gsnd.streamvol = 0;
  gsnd.category[gsnd_stream] = 1;
  return 0;
}

void GSNDstreamclose() {
  // Tests the pointer and not the category, so a second close does nothing more. The buffer size
  // survives a close and serves the next open.
  if (gsndstream.stream == nullptr) {
    gsnd.category[gsnd_stream] = 0;
    return;
  }
  GSNDplaylistclose();
  gsndlib.SNDstreampurge();
  // The streamer settles before it goes.
  waitticks(settleticks);
  gsndlib.SNDstreamrestore();
  gsndlib.delstream(gsndstream.stream);
  gsndstream.stream = nullptr;
  gsnd.category[gsnd_stream] = 0;
}

// Takes effect at the next GSNDstreamopen; a stream already open keeps its buffer.
void GSNDsetstreamsize(int32_t bytes) { gsndstream.buffersize = bytes; }

int32_t GSNDstreamplay(int32_t file, int32_t offset) {
  if (!GSNDactive(gsnd_stream)) return -1;
  // Purging first makes the new file replace what is queued instead of following it. It comes
  // before the file check, so a refused file still ends the earlier sound.
  if (GSNDstreambusy()) gsndlib.SNDstreampurge();
  const int32_t result = queuefile(file, offset);
  if (result != 0) return result;
  GSNDstreamvol(config.musicvolume, musicfade);
  return 0;
}

// Unlike GSNDstreamplay, this keeps what is queued and leaves the volume as it is.
int32_t GSNDstreamqueue(int32_t file, int32_t offset) {
  if (!GSNDactive(gsnd_stream)) return -1;
  return queuefile(file, offset);
}

int32_t GSNDstreamplayrow(int32_t file, [[maybe_unused]] int32_t rate) {
  if (!GSNDactive(gsnd_stream)) return -1;
  return GSNDstreamplay(file, 0);
}

int32_t GSNDstreampurge() {
  if (!GSNDactive(gsnd_stream)) return -1;
  return gsndlib.SNDstreampurge() < 0 ? -2 : 0;
}

int32_t GSNDstreambusy() {
  if (!GSNDactive(gsnd_stream)) return 0;
  int32_t files = 0, ms = 0;
  if (gsndlib.SNDstreamqueued(&files, &ms) < 0) return 0;
  return files > 0 ? 1 : 0;
}

// Either pointer may be null, and neither is written when the call fails.
int32_t GSNDstreamstatus(int32_t *queued, int32_t *state) {
  if (!GSNDactive(gsnd_stream)) return -1;
  int32_t files = 0, ms = 0;
  if (gsndlib.SNDstreamqueued(&files, &ms) < 0) return -2;
  if (queued != nullptr) *queued = files;
  if (state != nullptr) *state = ms;
  return files > 0 ? 1 : 0;
}

int32_t GSNDstreamvol(int32_t level, int32_t time) {
  if (!GSNDactive(gsnd_stream)) return -1;
  if (time < 0) return -4;
  // Holds the library's volume, not the 0..100 level, so gsndplayliststep can hand it back to the
  // library unconverted. The library call takes the time first, the reverse of this function's
  // order.
  gsnd.streamvol = static_cast<uint8_t>(gsndlibvol(clamp(level, 0, 100)));
  return gsndlib.SNDstreamautovol(time, gsnd.streamvol) < 0 ? -2 : 0;
}

int32_t GSNDstreamvolq(int32_t level) { return GSNDstreamvol(level, musicfade); }

int32_t GSNDstreamnotify(int32_t threshold) {
  if (!GSNDactive(gsnd_stream)) return -1;
  return gsndlib.SNDstreamnotify(threshold) < 0 ? -2 : 0;
}

// Blocks until enough is buffered or the wait limit has passed, running systemtask on each round.
void GSNDstreamwait(int32_t buffered) {
  if (!GSNDactive(gsnd_stream)) return;
  const int32_t start = getticks();
  while (gsndlib.SNDstreambuftime() < buffered && ticksince(start) < waitlimit) {
    systemtask(0);
    timersleep(1);
  }
}

int32_t GSNDfxbuson() {
  if (gsndlib.SNDfxinitbus(0, 64, 30, -1, -1) < 0) return -2;
  gsndfxbusset = 24;
  return 0;
}

int32_t GSNDfxbusoff() {
  if (gsndlib.SNDfxinitbus(0, 24, 0, -1, -1) < 0) return -2;
  gsndfxbusset = 0;
  return 0;
}

int32_t GSNDplaylistopen(int32_t capacity, const char *streamfile, const char *indexfile) {
  if (!GSNDactive(gsnd_stream)) return -1;
  gsndplayliststate &p = list();
  if (p.state != 0) return 0;
  if (capacity < 1 || streamfile == nullptr || indexfile == nullptr) return -4;
  void *table = tryloadfileadr(indexfile, indexclass);
  if (table == nullptr) return -2;
  const size_t length = std::strlen(streamfile);
  char *name = static_cast<char *>(reservememadr("Streamer Filename", static_cast<int32_t>(length + 1), 0));
  int32_t *queue = static_cast<int32_t *>(reservememadr("Streamer Queue", capacity * 4, 0));
  if (name == nullptr || queue == nullptr) {
    if (name != nullptr) purgememadr(name);
    if (queue != nullptr) purgememadr(queue);
    purgememadr(table);
    return -2;
  }
  std::memcpy(name, streamfile, length + 1);
  p.table = static_cast<int32_t *>(table);
  // Entries are 32-bit offsets: a 40-byte block gives a count of 10.
  p.tablecount = getmemsize(table) / 4;
  p.name = name;
  p.filesize = tryfilesize(streamfile);
  p.queue = queue;
  p.capacity = capacity;
  p.state = 1;
  p.switchstate = 0;
  // Needs the state set to 1 first, since a clear does nothing on a closed playlist. It also
  // purges the stream, so opening a playlist ends whatever was streaming.
  GSNDplaylistclear();
  return 0;
}

void GSNDplaylistclose() {
  gsndplayliststate &p = list();
  if (p.state == 0) return;
  purgememadr(p.table);
  purgememadr(p.name);
  purgememadr(p.queue);
  p = gsndplayliststate{};
}

// Looping outlasts GSNDplaylistclear; closing the playlist ends it.
void GSNDplaylistloop() {
  if (list().state != 0) list().state = 2;
}

void GSNDplaylistclear() {
  gsndplayliststate &p = list();
  if (p.state == 0) return;
  for (int32_t n = 0; n < p.capacity; n++) p.queue[n] = 0;
  p.count = 0;
  p.position = 0;
  p.start = 1;
  GSNDstreampurge();
}

int32_t GSNDplaylistadd(int32_t index) {
  gsndplayliststate &p = list();
  if (p.state == 0) return -1;
  if (p.count >= p.capacity || entryoffset(index) < 0) return -2;
  p.queue[p.count++] = index;
  // The first entry after a clear goes to the streamer at once, and position moves past it so that
  // GSNDplaylistnext does not give it again.
  if (p.start != 0) {
    queueentry(index);
    p.start = 0;
    p.position++;
  }
  return 0;
}

int32_t GSNDplaylistnext() {
  gsndplayliststate &p = list();
  if (p.state == 0) return 0;
  // The capacity test must come first, since a full queue has no 0 to end it. Looping over entries
  // 7 and 9 with capacity 4, position 2 finds 0, goes back to 0, gives 7 and leaves position at 1.
  if (p.position >= p.capacity || p.queue[p.position] == 0) {
    if (p.state != 2 || p.count == 0) return 0;
    p.position = 0;
  }
  return p.queue[p.position++];
}

// Looks ahead without moving position; its answer must agree with when GSNDplaylistnext has an
// entry to give.
int32_t GSNDplaylistmore() {
  const gsndplayliststate &p = list();
  if (p.state == 0) return 0;
  if (p.state == 2 && p.count > 0) return 1;
  return p.position < p.capacity && p.queue[p.position] != 0 ? 1 : 0;
}

int32_t GSNDplaylistjump(int32_t index) {
  gsndplayliststate &p = list();
  if (p.state == 0) return -1;
  if (entryoffset(index) < 0) return -2;
  // Fades through the library directly and leaves gsnd.streamvol alone, because the step needs
  // that value to fade back up. A jump at tick 1000 switches at tick 1100.
  gsndlib.SNDstreamautovol(switchfade, 0);
  p.switchstate = 1;
  p.switchindex = index;
  p.switchtime = getticks() + switchfade;
  return 0;
}

// Leaves a jump, whether still fading or already playing, and returns to the queue. Position was
// not touched by the jump, so the queue goes on with its next entry.
void GSNDplaylistresume() {
  gsndplayliststate &p = list();
  if (p.state == 0 || p.switchstate == 0) return;
  gsndlib.SNDstreamautovol(switchfade, 0);
  p.switchstate = -1;
  p.switchtime = getticks() + switchfade;
}

void gsndplayliststep() {
  gsndplayliststate &p = list();
  if (p.state == 0) return;
  const int32_t now = getticks();
  // Switch states: 1 fades out towards the jump's entry, 2 has that entry queued, -1 fades out
  // towards the queue, 0 is normal play.
  if (p.switchstate == 1 && tickdiff(now, p.switchtime) >= 0) {
    gsndlib.SNDstreampurge();
    queueentry(p.switchindex);
    p.switchstate = 2;
    gsndlib.SNDstreamautovol(switchfade, gsnd.streamvol);
  } else if (p.switchstate == -1 && tickdiff(now, p.switchtime) >= 0) {
    p.switchstate = 0;
    gsndlib.SNDstreampurge();
    gsndlib.SNDstreamautovol(switchfade, gsnd.streamvol);
  }
  // Asked after the switch handling, so that a purge or a newly queued entry above is taken into
  // account.
  const int32_t busy = GSNDstreambusy();
  if (!busy && GSNDplaylistmore() && gsnd.streamvol != 0) {
    if (p.switchstate == 2) p.switchstate = 0;
    queueentry(GSNDplaylistnext());
  } else if (gsnd.streamvol == 0 && busy) {
    gsndlib.SNDstreampurge();
  }
}
