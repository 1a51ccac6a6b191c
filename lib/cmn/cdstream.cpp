// The stream reader: one main stream with a reader thread, and secondary
// streams chained to it that receive the chunks whose ids match their filter.
// The reader holds the lock only while it moves positions, never during a
// block read.
#include "cdstream.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "blockio.h"
#include "bytes.h"
#include "debug.h"
#include "errors.h"
#include "file.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

namespace {

constexpr const char *module = "cmn\\cdstream";
// Counts consecutive failed block reads in readblock, where a good read starts the count again,
// and bounds the retries of one read in setstreamspeed.
constexpr int32_t readretries = 100;

cdstream *themain = nullptr;
// Cursor of delstream's search through the chain, used under the main stream's lock.
cdstream *scratch = nullptr;
// Number of command blocks reserved along with the next main stream. A stream that already exists
// keeps the number it was made with.
int32_t queuesize = 8;
std::atomic<int32_t> streamflag{0};

void fatal(const char *function, int32_t line, const char *format, ...) __attribute__((format(printf, 3, 4)));
// The text is formatted here first and handed on through "%s", so a percent sign in a file name is
// not taken as a format. Callers do not count on this ending the program: they clean up and return
// a failure after it.
void fatal(const char *function, int32_t line, const char *format, ...) {
  char text[abortmessagesize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

// The sum is made in 64 bits so that adding 4095 cannot overflow. 5000 gives 9095 / 4096 = 2
// pages, so 8192; zero and negative sizes give one page.
int32_t roundup4k(int32_t n) { return n <= 0 ? 4096 : static_cast<int32_t>((int64_t(n) + 4095) / 4096 * 4096); }

// The id and length words of the chunk at offset at.
int32_t idat(const cdstream *s, int32_t at) { return static_cast<int32_t>(get32le(s->bufferstart + at)); }
// The length counts the 8 header bytes too, so the payload is length - 8 and the next chunk starts
// at at + length.
int32_t lengthat(const cdstream *s, int32_t at) { return static_cast<int32_t>(get32le(s->bufferstart + at + 4)); }
void putchunk(cdstream *s, int32_t at, int32_t id, int32_t length) {
  put32le(s->bufferstart + at, static_cast<uint32_t>(id));
  put32le(s->bufferstart + at + 4, static_cast<uint32_t>(length));
}

// A position in the last 8 bytes of the buffer holds no chunk: it wraps as a
// wrap marker does.
bool wrapsat(const cdstream *s, int32_t at) { return at + 8 > s->buffersize || idat(s, at) == streamwrap; }

// Writes the marker when the id word still fits. With a buffer of 4096 and at = 4094 nothing is
// written, and wrapsat recognises the wrap by the position alone.
void markwrap(cdstream *s, int32_t at) {
  if (at + 4 <= s->buffersize) put32le(s->bufferstart + at, static_cast<uint32_t>(streamwrap));
}

// The commands that need a file name. Their block is kept as the stream's current one until
// openfile has copied the name, while the block of another command goes back to the free list as
// soon as it is taken.
bool isfilecommand(int32_t code) {
  return code == 1 || code == 13 || code == 17 || code == 18 || code == 19 || code == 20;
}

// Puts a block at the head of the free list. Needs the lock, except during set-up, when no reader
// thread exists yet.
void freeblock(cdstream *m, streamcommand *b) {
  b->next = m->freeblocks;
  m->freeblocks = b;
}

// Advances the release position over released chunks and wrap markers, up to
// the first chunk still held, the consumer position or the committed
// position.  Under the lock.
void releasespace(cdstream *s) {
  for (int guard = 0; guard < 1 << 20; guard++) {
    int32_t r = s->releaseposition;
    // From the consumer position on, nothing has been handed out yet, so nothing there can have
    // been released.
    if (r == s->consumer || r == s->committed) return;
    if (wrapsat(s, r)) {
      s->releaseposition = 0;
      continue;
    }
    if (idat(s, r) != streamreleased) return;
    int32_t length = lengthat(s, r);
    if (length < 8 || r + length > s->buffersize) return;  // never: the reader wrote it
    // getstreamchunk added this payload to taken. It is subtracted here and not at the release, so
    // taken covers space that cannot be written yet.
    s->taken -= length - 8;
    s->releaseposition = r + length;
  }
}

// Whether the ring is wrapped: its data runs from the release position to
// the end and on from the start to the write position.
bool wrapped(const cdstream *s, int32_t w) {
  return s->releaseposition > w || (s->releaseposition == w && s->consumer != w);
}

// Where a chunk of length bytes can be written at the committed position of
// a stream holding no bytes beyond it (wrapping to the start when it does
// not fit before the end), or -1 when there is no room now.  Under the lock.
int32_t placechunk(cdstream *t, int32_t length) {
  releasespace(t);
  int32_t c = t->committed, r = t->releaseposition;
  // The comparison is strict so that the write position cannot catch up with the release position
  // and make a full ring look empty. With r = 1000 and c = 400 a chunk of 592 bytes fits, one of
  // 600 does not.
  if (wrapped(t, c)) return r - c > length ? c : -1;
  if (c + length <= t->buffersize) return c;
  // Nothing is held and nothing waits, so the positions restart at 0 without a wrap marker. The
  // length is not checked against the buffer here: callers pass 8 or a length cutlocked has
  // limited to half the buffer.
  if (r == t->consumer && t->consumer == c) {
    t->releaseposition = t->consumer = t->committed = t->writeposition = 0;
    return 0;
  }
  if (r > length) {
    markwrap(t, c);
    t->committed = t->writeposition = 0;
    return 0;
  }
  return -1;
}

// Room for need bytes after the main stream's write position; the bytes
// beyond the committed position move to the buffer start behind a wrap
// marker when the space to the end is too small.  Under the lock.
bool makeroom(cdstream *s, int32_t need) {
  releasespace(s);
  int32_t w = s->writeposition, c = s->committed, r = s->releaseposition;
  if (wrapped(s, w)) return r - w > need;
  if (s->buffersize - w > need) return true;
  if (r == s->consumer && s->consumer == c) {
    // The two ranges can overlap when the committed position is smaller than beyond, hence
    // memmove.
    memmove(s->bufferstart, s->bufferstart + c, size_t(s->beyond));
    s->releaseposition = s->consumer = s->committed = 0;
    s->writeposition = s->beyond;
    return s->buffersize - s->writeposition > need;
  }
  // With a buffer of 65536, committed at 58000, 2000 bytes beyond it and a need of 8192, only 5536
  // bytes are left before the end. If the release position is above 10192, the 2000 bytes move to
  // the start and writing goes on at 2000.
  if (r > s->beyond + need) {
    // The move comes before the marker, because the marker overwrites the first four of the bytes
    // being moved.
    memmove(s->bufferstart, s->bufferstart + c, size_t(s->beyond));
    markwrap(s, c);
    s->committed = 0;
    s->writeposition = s->beyond;
    return true;
  }
  return false;
}

void emptystream(cdstream *t) {
  t->writeposition = t->committed = t->consumer = t->releaseposition = 0;
  t->buffered.store(0);
  t->taken = 0;
  t->beyond = 0;
  t->chunkremainder = 0;
}

// Starts at the main stream and follows the chain. One lock is enough because the secondaries
// share the main stream's. Chunks the consumer still holds lose their protection: their space may
// be overwritten from here on.
void emptyall(cdstream *m) {
  entercritsect(m->lock);
  for (cdstream *t = m; t != nullptr; t = t->next) emptystream(t);
  leavecritsect(m->lock);
}

// Takes back the chunks that are complete but not yet handed out. Chunks the consumer holds lie
// before the consumer position and stay intact until they are released. The secondaries are not
// touched.
void discardunconsumed(cdstream *s) {
  entercritsect(s->lock);
  s->committed = s->writeposition = s->consumer;
  s->buffered.store(0);
  s->beyond = 0;
  s->chunkremainder = 0;
  leavecritsect(s->lock);
}

// Drops just the uncut bytes beyond the committed position. Complete chunks stay for the consumer,
// so a queued file's data follows on directly.
void keepbuffered(cdstream *s) {
  entercritsect(s->lock);
  s->writeposition = s->committed;
  s->beyond = 0;
  s->chunkremainder = 0;
  leavecritsect(s->lock);
}

// Handle 0 stands for no open file, which makes a second call harmless.
void closefile(cdstream *s) {
  if (s->file != 0) closeblockhandle(s->file);
  s->file = 0;
}

// Opens a stream file for block reads without a fatal report: a missing file
// is the reader's own debug line.
bool openquietly(const char *name, int32_t *handle, int32_t *size, int32_t *sector) {
  int32_t h = 0;
  if (!opensysfile(name, FM_READ | FM_SHAREREAD | FM_SEQUENTIAL, 0, &h)) return false;
  uint32_t chunk = 0;
  int32_t length = 0;
  if (!getsysfileinfo(h, nullptr, &chunk, &length, nullptr) || chunk == 0) {
    closesysfile(h);
    return false;
  }
  *handle = h;
  *size = length;
  *sector = static_cast<int32_t>(chunk);
  return true;
}

// Ends the file as data running out: a chunk cut short is dropped; with
// nothing queued every stream gets an end-of-data chunk.  0 when a stream has
// no room for it yet.
int32_t endfile(cdstream *s, bool cut) {
  entercritsect(s->lock);
  if (s->beyond > 0 || s->chunkremainder > 0) {
    if (cut) debugprint("STREAMER: CHUNK CUT SHORT AT THE FILE'S END DROPPED\n");
    s->writeposition = s->committed;
    s->beyond = 0;
    s->chunkremainder = 0;
  }
  // Another command waits, so the consumer is not told that the data has ended: a queued file may
  // carry it on.
  if (s->queuehead != nullptr) {
    s->state.store(streamstate_idle);
    leavecritsect(s->lock);
    return 1;
  }
  std::array<int32_t, 64> at{};
  int32_t n = 0;
  for (cdstream *t = s; t != nullptr && n < int32_t(at.size()); t = t->next, n++) {
    // First a place is found in each stream, and the chunks are written in a second pass. If one
    // stream has no room, none has been given its end chunk yet, and the next attempt cannot
    // deliver it twice.
    at[size_t(n)] = placechunk(t, 8);
    if (at[size_t(n)] < 0) {
      s->waitingforroom.store(1);
      leavecritsect(s->lock);
      return 0;
    }
  }
  n = 0;
  for (cdstream *t = s; t != nullptr && n < int32_t(at.size()); t = t->next, n++) {
    putchunk(t, at[size_t(n)], streamend, 8);
    t->committed = t->writeposition = at[size_t(n)] + 8;
  }
  s->waitingforroom.store(0);
  s->state.store(streamstate_idle);
  leavecritsect(s->lock);
  return 1;
}

// A chunk length the reader cannot take: every stream gets an 8-byte chunk
// whose id is its match value, and the reader goes idle.
void badlength(cdstream *s) {
  entercritsect(s->lock);
  // placechunk expects no bytes beyond the committed position, so the uncut rest goes first.
  s->writeposition = s->committed;
  s->beyond = 0;
  s->chunkremainder = 0;
  for (cdstream *t = s; t != nullptr; t = t->next) {
    int32_t at = placechunk(t, 8);
    // A stream without room goes without this chunk. Unlike endfile, nothing is tried again later.
    if (at < 0) continue;
    putchunk(t, at, static_cast<int32_t>(t == s ? 0 : t->matchvalue), 8);
    t->committed = t->writeposition = at + 8;
  }
  s->state.store(streamstate_idle);
  leavecritsect(s->lock);
}

// The stream that receives a chunk: the first secondary whose match value
// equals the id (big-endian) masked, else the main stream.
cdstream *receiverof(cdstream *s, const uint8_t *header) {
  uint32_t id = get32be(header);
  for (cdstream *t = s->next; t != nullptr; t = t->next)
    if ((id & t->matchmask) == t->matchvalue) return t;
  return s;
}

// Cuts the complete chunks beyond the committed position.  1 when the reader
// needs more data, 0 when it must wait for room, 2 when the state changed.
// Under the lock (the cutting only moves positions; no block read happens).
int32_t cutlocked(cdstream *s, int32_t *receiversize) {
  for (;;) {
    // This is the file offset of the next uncut byte. Reads go by blocks and can run past the end:
    // with fileend 10000, fileposition 16384 and 6384 bytes beyond, the offset is 10000 and the
    // rest is not file data.
    if (s->fileposition - s->beyond >= s->fileend) return endfile(s, false) ? 2 : 0;
    if (s->beyond < 8) {
      s->chunkremainder = 0;
      return 1;
    }
    const uint8_t *header = s->bufferstart + s->committed;
    if (memcmp(header, "SCEl", 4) == 0 && s->queuehead != nullptr) {
      // A file waits: this one ends here, undelivered.
      keepbuffered(s);
      s->state.store(streamstate_idle);
      return 2;
    }
    cdstream *t = receiverof(s, header);
    int32_t length = static_cast<int32_t>(get32le(header + 4));
    // The length comes from the file and is checked before any position depends on it. As a signed
    // number, a huge value turns negative and fails the first test.
    if (length < 8 || length > t->buffersize / 2) {
      // Reported outside the lock.
      s->chunklength = length;
      *receiversize = t->buffersize;
      return 3;
    }
    s->chunklength = length;
    if (length > s->beyond) {
      // Tells readblock how much is missing. A chunk of 20000 bytes with 8192 present leaves
      // 11808, and room is then asked for that plus one read.
      s->chunkremainder = length - s->beyond;
      return 1;
    }
    s->chunkremainder = 0;
    bool end = memcmp(header, "SCEl", 4) == 0;
    if (t == s) {
      // The main stream's own chunk is already in place: moving the committed position past it is
      // all the delivery there is.
      s->committed += length;
      s->beyond -= length;
      s->buffered.fetch_add(length - 8);
    } else {
      int32_t at = placechunk(t, length);
      if (at < 0) {
        s->waitingforroom.store(1);
        return 0;
      }
      memcpy(t->bufferstart + at, header, size_t(length));
      t->committed = t->writeposition = at + length;
      t->buffered.fetch_add(length - 8);
      // Closes the gap left by the copied chunk, so that the next header again lies at the
      // committed position. The count uses beyond as it was before the chunk, so this must come
      // before the subtraction below.
      memmove(s->bufferstart + s->committed, s->bufferstart + s->committed + length, size_t(s->beyond - length));
      s->writeposition -= length;
      s->beyond -= length;
    }
    s->waitingforroom.store(0);
    if (end) {
      // The file's audio ends here: no end-of-data marker.
      keepbuffered(s);
      s->state.store(streamstate_idle);
      return 2;
    }
  }
}

// The report and badlength run after the lock has been left, so a fatal message is not put up
// while the consumer is locked out.
int32_t cutchunks(cdstream *s) {
  int32_t receiversize = 0;
  entercritsect(s->lock);
  int32_t r = cutlocked(s, &receiversize);
  leavecritsect(s->lock);
  if (r != 3) return r;
  if (s->report)
    fatal("streamreader", __LINE__, "stream reader - ILLEGAL CHUNK SIZE %d BUFFERSIZE %d, DATAOFFSET %d\n",
          s->chunklength, receiversize, s->fileposition);
  badlength(s);
  return 2;
}

// One block read, or the end of the file when no read can be made.
int32_t readblock(cdstream *s) {
  int32_t need = s->readsize + (s->chunkremainder > 0 ? s->chunkremainder : 0);
  entercritsect(s->lock);
  bool room = makeroom(s, need);
  // The flag is set under the same lock as the failed search for room, so a release that comes
  // right after it sees the flag and wakes the reader.
  s->waitingforroom.store(room ? 0 : 1);
  leavecritsect(s->lock);
  if (!room) return 0;
  if (s->fileposition >= s->fileend) return endfile(s, true) ? 1 : 0;
  // Reading without the lock works because the consumer's calls do not touch the write position or
  // the bytes beyond the committed position. The new bytes count once writeposition and beyond are
  // raised under the lock below.
  int32_t got = readblockhandle(s->file, s->bufferstart + s->writeposition, s->sectorsperread);
  if (got <= 0) {
    if (++s->failedreads >= readretries) {
      debugprint("STREAMER: READ FAILED %d TIMES, FILE ENDED\n", readretries);
      s->failedreads = 0;
      return endfile(s, true) ? 1 : 0;
    }
    if (!s->manual) sleepms(1);
    return 1;
  }
  // makeroom answered for readsize bytes, so no more than that may be counted.
  if (got > s->readsize) got = s->readsize;
  s->failedreads = 0;
  // The whole block counts, dropped bytes included, because fileposition follows the file and not
  // the buffer.
  s->fileposition += got;
  int32_t kept = got;
  if (s->slack > 0) {
    // The bytes before the requested offset in the first block are dropped.
    int32_t drop = s->slack < got ? s->slack : got;
    // If reading is to start at 5000 with sectors of 2048, the file is read from 4096 and slack is
    // 904. Of a first read of 8192 bytes, 7288 are kept.
    memmove(s->bufferstart + s->writeposition, s->bufferstart + s->writeposition + drop, size_t(got - drop));
    kept -= drop;
    s->slack -= drop;
  }
  entercritsect(s->lock);
  s->writeposition += kept;
  s->beyond += kept;
  leavecritsect(s->lock);
  return 1;
}

// Closes the previous file, opens the current command's file and chooses the next state from the
// command code. Whether buffered data survives depends on the code as well.
void openfile(cdstream *s, int32_t code) {
  closefile(s);
  streamcommand *c = s->current;
  char name[streamnamechars + 1] = {};
  // The name is copied before the block goes back to the free list, where another command could
  // take and overwrite it.
  if (c != nullptr) memcpy(name, c->name, sizeof name);
  entercritsect(s->lock);
  if (c != nullptr) freeblock(s, c);
  s->current = nullptr;
  leavecritsect(s->lock);
  int32_t handle = 0, size = 0, sector = 0;
  if (!openquietly(name, &handle, &size, &sector)) {
    debugprint("STREAMER: [%s] FILE NOT FOUND!!!\n", name);
    s->state.store(streamstate_idle);
    // The synchronous commands are answered all the same, with the buffers
    // emptied as they ask, so that their caller does not wait for ever.
    if (code == streamcmd_play || code == streamcmd_openpurge) {
      emptyall(s);
      setevent(s->acknowledge);
    }
    return;
  }
  if (sector > s->readsize) {
    // A sector larger than the read size forces reads of one sector, and the read size grows to
    // match. The changed value stays in the stream for the files that follow.
    s->sectorsperread = 1;
    s->readsize = sector;
    if (sector > s->buffersize) {
      fatal("openstream", __LINE__, "Stream buffer too small (%d) for a disk block (%d)", s->buffersize, sector);
      closesysfile(handle);
      s->state.store(streamstate_idle);
      if (code == streamcmd_play || code == streamcmd_openpurge) setevent(s->acknowledge);
      return;
    }
    if (2 * sector > s->buffersize) debugprint("STREAM BUFFER IS TOO SMALL TO FIT TWO BLOCKS!!!");
  } else {
    // The read size is cut to whole sectors: 10000 with sectors of 2048 gives 4 sectors, so 8192.
    s->sectorsperread = s->readsize / sector;
    s->readsize = sector * s->sectorsperread;
  }
  s->file = handle;
  s->filestart = 0;
  s->filesize = size;
  // Replaces the offset the idle step worked out from the command's value: a newly opened file is
  // read from its start.
  s->targetoffset = s->filestart;
  s->fileend = s->filestart + size;
  switch (code) {
    case streamcmd_play:
    case streamcmd_openpurge:
      // The state moves on before the acknowledgement: the waiter looks at it.
      emptyall(s);
      s->state.store(code == streamcmd_play ? streamcmd_seek : streamstate_idle);
      setevent(s->acknowledge);
      return;
    case streamcmd_start:
    case streamcmd_interrupt:
      // These two replace what was playing, so chunks not yet handed out are dropped. A queued or
      // merely opened file takes the default below and keeps them.
      discardunconsumed(s);
      break;
    default:
      keepbuffered(s);
      break;
  }
  // After an interrupt or open command the file is just left open, and a later seek or continue
  // command starts the reading.
  s->state.store(code == streamcmd_interrupt || code == streamcmd_open ? streamstate_idle : streamcmd_continue);
}

// Sets the file position for reading from targetoffset. A seek drops the chunks not yet handed
// out, a continue keeps them; this happens even when no file is open and the reader goes back to
// idle.
void startreading(cdstream *s, int32_t code) {
  if (code == streamcmd_seek)
    discardunconsumed(s);
  else
    keepbuffered(s);
  if (s->file == 0) {
    s->state.store(streamstate_idle);
    return;
  }
  // The sector size is not stored, so it is worked out from the other two: 8192 / 4 = 2048. Seeks
  // must land on a multiple of it.
  int32_t sector = s->sectorsperread > 0 ? s->readsize / s->sectorsperread : s->readsize;
  int32_t target = s->targetoffset < 0 ? 0 : s->targetoffset;
  int32_t boundary = target / sector * sector;
  seekblockhandle(s->file, boundary);
  s->fileposition = boundary;
  s->slack = target - boundary;
  s->failedreads = 0;
  s->state.store(streamstate_reading);
}

void stopreader(cdstream *s) {
  closefile(s);
  // Set before the event, because delstreamstruct looks at this flag each time the event wakes it
  // and would otherwise wait again.
  s->readerended.store(1);
  setevent(s->acknowledge);
}

void readerthread(void *argument) {
  cdstream *s = static_cast<cdstream *>(argument);
  // The wake event must exist before the acknowledgement: initstreamstructa waits for it, and
  // after that callers set the event and secondarystream copies it.
  s->wake = createevent();
  setevent(s->acknowledge);
  for (;;) {
    int32_t r = streamreaderstep(s);
    if (r < 0) return;
    if (r == 0) waitevent(s->wake);
  }
}

// The target needs streamnamechars + 1 bytes. Longer names are cut, and a null name becomes an
// empty one.
void copyname(char *to, const char *name) {
  size_t n = 0;
  if (name != nullptr)
    while (n < streamnamechars && name[n] != 0) n++;
  if (n > 0) memcpy(to, name, n);
  to[n] = 0;
}

// The commands whose caller waits until the reader has carried them out. While one is queued,
// getstreamchunk hands out nothing.
bool synchronous(int32_t code) {
  return code == streamcmd_restart || code == streamcmd_play || code == streamcmd_openpurge;
}

// Takes a command block off the free list and fills it in.  Under the lock;
// with none left the lock is given up, the shortage reported when asked,
// and null returned.
streamcommand *getstreamblock(cdstream *m, const char *name, int32_t code, int32_t value, int32_t report) {
  streamcommand *b = m->freeblocks;
  if (b == nullptr) {
    // The lock is left here so that the report does not hold it. A caller that gets null must
    // return without leaving it a second time.
    leavecritsect(m->lock);
    if (report) fatal("getstreamblock", __LINE__, "getstreamblock - NO STREAM BLOCKS LEFT\n");
    return nullptr;
  }
  m->freeblocks = b->next;
  copyname(b->name, name);
  b->value = value;
  b->code = code;
  b->next = nullptr;
  return b;
}

// Gives every queued command's block back to the free list; the count
// dropped.  Under the lock.
int32_t dropqueue(cdstream *m) {
  int32_t n = 0;
  while (m->queuehead != nullptr) {
    streamcommand *b = m->queuehead;
    m->queuehead = b->next;
    freeblock(m, b);
    n++;
  }
  m->queuetail = nullptr;
  return n;
}

}  // namespace

streamspeed streamspeeds{218, 300, 0, 0, 0};

cdstream *mainstream() { return themain; }

// Takes effect at the next initialisation, when the blocks are reserved together with the stream
// record.
void setstreamqueuesize(int32_t n) {
  if (n < 1) {
    fatal("setstreamqueuesize", __LINE__, "setstreamblocks - ILLEGAL NUMBER OF BLOCKS SET (%d)\n", n);
    return;
  }
  queuesize = n;
}

namespace {

// Makes two reservations: the chunk buffer, and one piece holding the stream record with its
// command blocks right behind it. Events, lock and thread are left to the caller.
cdstream *reservestream(int32_t buffersize, uint32_t memoryflags, int32_t report, const char *recordname,
                        int32_t blocks) {
  int32_t size = roundup4k(buffersize);
  uint8_t *buffer = static_cast<uint8_t *>(reservememadr("CDBUFFER", size, memoryflags));
  if (buffer == nullptr) {
    if (report) fatal("initstream", __LINE__, "Memory allocation failure");
    return nullptr;
  }
  int32_t recordsize = static_cast<int32_t>(sizeof(cdstream) + size_t(blocks) * sizeof(streamcommand));
  void *memory = reservememadr(recordname, recordsize, memoryflags);
  if (memory == nullptr) {
    // The buffer is given back when the record cannot be reserved, so a failure leaves nothing
    // behind.
    purgememadr(buffer);
    if (report) fatal("initstream", __LINE__, "Memory allocation failure");
    return nullptr;
  }
  memset(memory, 0, size_t(recordsize));
  cdstream *s = new (memory) cdstream{};
  s->commands = reinterpret_cast<streamcommand *>(static_cast<uint8_t *>(memory) + sizeof(cdstream));
  s->blocks = blocks;
  s->bufferstart = buffer;
  s->buffersize = size;
  s->bufferend = buffer + size;
  s->buffermemory = buffer;
  s->buffermemorysize = size;
  touchmempages(buffer, size);
  touchmempages(memory, recordsize);
  return s;
}

// The buffer pointer is saved first because the record is destroyed before it is given back. The
// command blocks go with the record. Events and lock are not closed here, since a secondary merely
// borrows the main stream's.
void freestream(cdstream *s) {
  void *buffer = s->buffermemory;
  s->~cdstream();
  if (buffer != nullptr) purgememadr(buffer);
  purgememadr(s);
}

cdstream *initstreamcommon(int32_t buffersize, int32_t readsize, uint32_t memoryflags, int32_t report, bool manual) {
  if (themain != nullptr) {
    if (report) fatal("initstream", __LINE__, "initstream - STREAM HAS NOT BEEN DEINITIALIZED (delstream)\n");
    return nullptr;
  }
  cdstream *s = reservestream(buffersize, memoryflags, report, "CDSTREAM", queuesize);
  if (s == nullptr) return nullptr;
  // Must be set before initstreamstructa, which decides by it whether to start a reader thread.
  s->manual = manual ? 1 : 0;
  cdstream *r = initstreamstructa(s, 0, readsize, report);
  if (r == nullptr) freestream(s);
  return r;
}

}  // namespace

cdstream *initstreama(int32_t buffersize, int32_t readsize, uint32_t memoryflags, int32_t report) {
  return initstreamcommon(buffersize, readsize, memoryflags, report, false);
}
cdstream *initstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags) {
  return initstreama(buffersize, readsize, memoryflags, 1);
}
cdstream *tryinitstream(int32_t buffersize, int32_t readsize, uint32_t memoryflags) {
  return initstreama(buffersize, readsize, memoryflags, 0);
}
// Makes a stream without a thread. The caller does the reader's work through runstreamreader or
// streamreaderstep.
cdstream *initstreammanual(int32_t buffersize, int32_t readsize, uint32_t memoryflags) {
  return initstreamcommon(buffersize, readsize, memoryflags, 1, true);
}

// Works on a record whose buffer, commands and blocks are already set. It allows one main stream
// at a time and returns null for a second.
cdstream *initstreamstructa(cdstream *s, int32_t, int32_t readsize, int32_t report) {
  if (s == nullptr) return nullptr;
  if (themain != nullptr) {
    if (report) fatal("initstream", __LINE__, "initstream - STREAM HAS NOT BEEN DEINITIALIZED (delstream)\n");
    return nullptr;
  }
  if (readsize < 8192 && report) fatal("initstream", __LINE__, "initstream - BLOCKSIZE MUST BE AT LEAST 8K.\n");
  // Reached with a bad size when nothing is reported or the report returns. Small positive sizes
  // are kept; zero and below become 8192.
  if (readsize < 1) readsize = 8192;
  s->main = s;
  s->freeblocks = nullptr;
  // Runs backwards because freeblock adds at the head, so the first block of the array is handed
  // out first.
  for (int32_t i = s->blocks - 1; i >= 0; i--) freeblock(s, &s->commands[i]);
  s->queuehead = s->queuetail = s->current = nullptr;
  s->writeposition = s->committed = s->consumer = s->releaseposition = 0;
  s->state.store(streamstate_idle);
  s->request.store(streamrequest_none);
  s->report = report;
  s->readsize = readsize;
  s->chunkremainder = s->chunklength = s->beyond = 0;
  s->buffered.store(0);
  s->taken = 0;
  s->file = 0;
  // The event and the lock are made before the thread starts, since the thread uses both at once.
  s->acknowledge = createevent();
  s->lock = createcritsect();
  themain = s;
  if (s->manual) {
    s->wake = createevent();
    return s;
  }
  s->thread = &s->threadrecord;
  if (!createparamthread(readerthread, s, 0, 1, 0, &s->threadrecord)) {
    fatal("initstream", __LINE__, "initcdstream - FAILED TO CREATE CDSTREAM STREAMREADER THREAD.\n");
    closeevent(s->acknowledge);
    deletecritsect(s->lock);
    themain = nullptr;
    return nullptr;
  }
  // Waits until the thread has made its wake event, so that commands can be given as soon as this
  // returns.
  waitevent(s->acknowledge);
  return s;
}
cdstream *initstreamstruct(cdstream *s, int32_t reserved, int32_t readsize) {
  return initstreamstructa(s, reserved, readsize, 1);
}
cdstream *tryinitstreamstruct(cdstream *s, int32_t reserved, int32_t readsize) {
  return initstreamstructa(s, reserved, readsize, 0);
}

// Ends the reader and closes what it used, but frees neither the record nor the chain. The
// consumer must be done with all streams by now, because their shared lock is deleted here.
void delstreamstruct(cdstream *s) {
  if (themain == nullptr) {
    fatal("delstreamstruct", __LINE__, "delstreamstruct - STREAM HAS NOT BEEN INITIALIZED (initstream)\n");
    return;
  }
  if (s != themain) return;
  if (s->manual) {
    closefile(s);
    closeevent(s->wake);
    s->wake = nullptr;
  } else {
    // Until the reader has ended: an acknowledgement left over from a
    // command does not count.
    s->request.store(streamrequest_stop);
    while (s->readerended.load() == 0) {
      setevent(s->wake);
      waitevent(s->acknowledge);
    }
    removethread(&s->threadrecord);
    closeevent(s->wake);
    s->wake = nullptr;
  }
  closeevent(s->acknowledge);
  s->acknowledge = nullptr;
  deletecritsect(s->lock);
  s->lock = nullptr;
  themain = nullptr;
}

void delstream(cdstream *s) {
  if (themain == nullptr) {
    fatal("delstream", __LINE__, "delstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n");
    return;
  }
  if (s == themain) {
    cdstream *chain = s->next;
    // The reader is ended before the secondaries are freed, as it writes chunks into them.
    delstreamstruct(s);
    while (chain != nullptr) {
      cdstream *next = chain->next;
      freestream(chain);
      chain = next;
    }
    freestream(s);
    return;
  }
  cdstream *m = themain;
  entercritsect(m->lock);
  for (scratch = m; scratch != nullptr && scratch->next != s; scratch = scratch->next) {
  }
  // For a null stream the search stops at the last link, whose next is null, so scratch is set and
  // null needs its own test.
  if (scratch == nullptr || s == nullptr) {
    leavecritsect(m->lock);
    fatal("delstream", __LINE__, "delstream - STREAM NOT FOUND\n");
    return;
  }
  // The reader walks the chain and copies chunks under the lock. Once the stream is unlinked, it
  // can be freed outside the lock.
  scratch->next = s->next;
  leavecritsect(m->lock);
  freestream(s);
}

// A secondary has a buffer of its own but no command blocks: commands go to the main stream, whose
// lock, events and thread it shares.
cdstream *secondarystream(uint32_t matchvalue, uint32_t matchmask, int32_t buffersize, uint32_t memoryflags) {
  if (themain == nullptr) return nullptr;
  cdstream *t = reservestream(buffersize, memoryflags, 1, "SECCDSTREAM", 0);
  if (t == nullptr) return nullptr;
  cdstream *m = themain;
  t->main = m;
  t->matchvalue = matchvalue;
  t->matchmask = matchmask;
  t->lock = m->lock;
  t->acknowledge = m->acknowledge;
  t->wake = m->wake;
  t->thread = m->thread;
  t->report = m->report;
  t->state.store(streamstate_idle);
  entercritsect(m->lock);
  cdstream *last = m;
  while (last->next != nullptr) last = last->next;
  // Linked in last, when its fields are filled, because the reader may send it a chunk as soon as
  // the lock is left.
  last->next = t;
  leavecritsect(m->lock);
  return t;
}

// ---- commands --------------------------------------------------------------------

int32_t streamcommanda(cdstream *stream, const char *name, int32_t code, int32_t value, int32_t interrupt,
                       int32_t report) {
  cdstream *m = themain;
  (void)stream;
  if (m == nullptr) {
    if (report) fatal("streamcommanda", __LINE__, "startstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n");
    return 0;
  }
  entercritsect(m->lock);
  streamcommand *b = getstreamblock(m, name, code, value, report);
  if (b == nullptr) return 0;
  if (m->queuetail != nullptr)
    m->queuetail->next = b;
  else
    m->queuehead = b;
  m->queuetail = b;
  // A request already pending is left as it is, so a stop is not replaced by a mere change to the
  // next command.
  if (interrupt && m->request.load() == streamrequest_none) m->request.store(streamrequest_next);
  leavecritsect(m->lock);
  setevent(m->wake);
  return 1;
}

int32_t purgestreamcommanda(cdstream *stream, const char *name, int32_t code, int32_t value, int32_t report) {
  cdstream *m = themain;
  (void)stream;
  if (m == nullptr) {
    if (report)
      fatal("purgestreamcommanda", __LINE__, "purgestartstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n");
    return 0;
  }
  entercritsect(m->lock);
  // Emptying the queue first also returns its blocks to the free list, which the new command can
  // then use.
  dropqueue(m);
  streamcommand *b = getstreamblock(m, name, code, value, report);
  if (b == nullptr) return 0;
  m->queuehead = m->queuetail = b;
  // The reader is told to leave what it does whether or not a file is open
  // just now: it may be between closing one file and opening the next.
  if (m->request.load() == streamrequest_none) m->request.store(streamrequest_next);
  leavecritsect(m->lock);
  setevent(m->wake);
  if (synchronous(code)) {
    // Until the reader has carried the command out: an acknowledgement left
    // over from before does not end the wait.  By hand the reader does the
    // work here.
    for (int32_t guard = 0; guard < 1 << 16; guard++) {
      entercritsect(m->lock);
      bool queued = m->queuehead != nullptr && synchronous(m->queuehead->code);
      leavecritsect(m->lock);
      // The reader takes a command off the queue and makes it the state under one lock. Looking at
      // the queue first and the state second therefore cannot miss a command on its way from one
      // to the other.
      if (!queued && !synchronous(m->state.load())) break;
      if (m->manual) {
        if (streamreaderstep(m) < 0) break;
      } else {
        waitevent(m->acknowledge);
      }
    }
    // Nobody waits for the acknowledgement when the work is done here, so it is cleared and not
    // left over.
    if (m->manual) resetevent(m->acknowledge);
  }
  return 1;
}

// These calls differ in code, in how they queue and in reporting. Start, restart, play, interrupt
// and openpurge replace the queue; seek is appended but makes the reader leave its present work;
// continue, queue and open wait their turn.
int32_t startstreamfile(cdstream *s, const char *n) { return purgestreamcommanda(s, n, streamcmd_start, 0, 1); }
int32_t seekstream(cdstream *s, int32_t v) { return streamcommanda(s, "", streamcmd_seek, v, 1, 1); }
int32_t restartstream(cdstream *s, int32_t v) { return purgestreamcommanda(s, "", streamcmd_restart, v, 1); }
int32_t playstreamfile(cdstream *s, const char *n) { return purgestreamcommanda(s, n, streamcmd_play, 0, 1); }
int32_t continuestream(cdstream *s, int32_t v) { return streamcommanda(s, "", streamcmd_continue, v, 0, 1); }
int32_t queuestreamfile(cdstream *s, const char *n) { return streamcommanda(s, n, streamcmd_queue, 0, 0, 1); }
int32_t interruptstreamfile(cdstream *s, const char *n) { return purgestreamcommanda(s, n, streamcmd_interrupt, 0, 1); }
int32_t openstreamfile(cdstream *s, const char *n) { return streamcommanda(s, n, streamcmd_open, 0, 0, 1); }
int32_t openstreamfilepurge(cdstream *s, const char *n) {
  return purgestreamcommanda(s, n, streamcmd_openpurge, 0, 1);
}
// The try forms pass 0 for report: a missing main stream or a lack of command blocks then just
// gives 0.
int32_t trystartstreamfile(cdstream *s, const char *n) { return purgestreamcommanda(s, n, streamcmd_start, 0, 0); }
int32_t tryseekstream(cdstream *s, int32_t v) { return streamcommanda(s, "", streamcmd_seek, v, 1, 0); }
int32_t tryrestartstream(cdstream *s, int32_t v) { return purgestreamcommanda(s, "", streamcmd_restart, v, 0); }
int32_t tryplaystreamfile(cdstream *s, const char *n) { return purgestreamcommanda(s, n, streamcmd_play, 0, 0); }
int32_t trycontinuestream(cdstream *s, int32_t v) { return streamcommanda(s, "", streamcmd_continue, v, 0, 0); }
int32_t tryqueuestreamfile(cdstream *s, const char *n) { return streamcommanda(s, n, streamcmd_queue, 0, 0, 0); }
int32_t tryinterruptstreamfile(cdstream *s, const char *n) {
  return purgestreamcommanda(s, n, streamcmd_interrupt, 0, 0);
}
int32_t tryopenstreamfile(cdstream *s, const char *n) { return streamcommanda(s, n, streamcmd_open, 0, 0, 0); }
int32_t tryopenstreamfilepurge(cdstream *s, const char *n) {
  return purgestreamcommanda(s, n, streamcmd_openpurge, 0, 0);
}

// ---- the reader's work -------------------------------------------------------------

int32_t streamreaderstep(cdstream *s) {
  entercritsect(s->lock);
  // Taking and clearing the request in one exchange means that each request is acted on once.
  int32_t request = s->request.exchange(streamrequest_none);
  if (request == streamrequest_stop)
    s->state.store(streamstate_stop);
  else if (request == streamrequest_next)
    s->state.store(streamstate_idle);
  if (request != streamrequest_none && s->current != nullptr) {
    // A file command abandoned before its file was opened.
    freeblock(s, s->current);
    s->current = nullptr;
  }
  leavecritsect(s->lock);
  int32_t state = s->state.load();
  switch (state) {
    case streamstate_idle: {
      entercritsect(s->lock);
      releasespace(s);
      streamcommand *c = s->queuehead;
      if (c == nullptr) {
        s->waitingforroom.store(0);
        leavecritsect(s->lock);
        return 0;
      }
      s->queuehead = c->next;
      if (s->queuehead == nullptr) s->queuetail = nullptr;
      // A request to take the next command is met by taking this one: left
      // pending it would abandon the command just taken.
      if (s->request.load() == streamrequest_next) s->request.store(streamrequest_none);
      s->targetoffset = s->filestart + c->value;
      if (isfilecommand(c->code))
        s->current = c;
      else
        freeblock(s, c);
      // The command code becomes the next state. The block may already be on the free list, but
      // freeblock changes just its link and the lock is still held, so the code is intact.
      s->state.store(c->code);
      leavecritsect(s->lock);
      return 1;
    }
    case streamcmd_start:
    case streamcmd_play:
    case streamcmd_queue:
    case streamcmd_interrupt:
    case streamcmd_open:
    case streamcmd_openpurge:
      openfile(s, state);
      return 1;
    case streamcmd_restart:
      // Restart reads the file already open: the buffers are emptied and the seek state then
      // starts at the offset set when the command was taken.
      emptyall(s);
      s->state.store(streamcmd_seek);
      setevent(s->acknowledge);
      return 1;
    case streamcmd_seek:
    case streamcmd_continue:
      startreading(s, state);
      return 1;
    case streamstate_reading: {
      int32_t r = cutchunks(s);
      if (r == 0) return 0;
      if (r == 2) return 1;
      return readblock(s);
    }
    case streamstate_stop:
      stopreader(s);
      return -1;
    default:
      s->state.store(streamstate_idle);
      return 1;
  }
}

// Steps until there is nothing to do, the reader waits for room or it has ended. The count bounds
// the loop.
void runstreamreader(cdstream *s) {
  if (s == nullptr) return;
  for (int32_t guard = 0; guard < 1 << 22; guard++)
    if (streamreaderstep(s) <= 0) return;
}

// ---- the consumer's side --------------------------------------------------------------

uint8_t *getstreamchunk(cdstream *s) {
  if (s == nullptr) {
    fatal("getstreamchunk", __LINE__, "getstreamchunk - STREAM POINTER IS NULL.\n");
    return nullptr;
  }
  cdstream *m = s->main != nullptr ? s->main : s;
  entercritsect(m->lock);
  // A waiting synchronous command is about to change or empty the buffers, so no more of the old
  // data is given out, even if other commands are queued before it.
  for (streamcommand *c = m->queuehead; c != nullptr; c = c->next)
    if (synchronous(c->code)) {
      leavecritsect(m->lock);
      return nullptr;
    }
  int32_t state = m->state.load();
  if (state == streamcmd_start || state == streamcmd_seek || s->consumer == s->committed) {
    leavecritsect(m->lock);
    return nullptr;
  }
  if (wrapsat(s, s->consumer)) {
    s->consumer = 0;
    // The writer may have wrapped to the start without having completed a chunk there yet.
    if (s->consumer == s->committed) {
      leavecritsect(m->lock);
      return nullptr;
    }
  }
  int32_t at = s->consumer;
  int32_t length = lengthat(s, at);
  // If the committed position lies behind the chunk, the data ends there. If it does not, the ring
  // is wrapped and the data runs to the buffer's end at most.
  int32_t limit = s->committed > at ? s->committed : s->buffersize;
  if (at + 8 > limit || length < 8 || at + length > limit) {
    leavecritsect(m->lock);
    return nullptr;
  }
  s->consumer = at + length;
  s->buffered.fetch_sub(length - 8);
  s->taken += length - 8;
  uint8_t *chunk = s->bufferstart + at;
  if (idat(s, at) == streamend) {
    // The caller gets the end value and not a pointer into the ring, so it could not release this
    // chunk. It is marked as released here.
    put32le(chunk, static_cast<uint32_t>(streamreleased));
    leavecritsect(m->lock);
    if (m->wake != nullptr) setevent(m->wake);
    return streamexhaustedvalue();
  }
  leavecritsect(m->lock);
  return chunk;
}

// Just marks the chunk by overwriting its id. The space is reclaimed when releasespace next runs,
// so chunks can be released in any order. Pointers outside this stream's buffer are ignored.
void releasestreamchunk(cdstream *s, uint8_t *chunk) {
  if (s == nullptr || chunk == nullptr) return;
  cdstream *m = s->main != nullptr ? s->main : s;
  entercritsect(m->lock);
  if (chunk >= s->bufferstart && chunk + 8 <= s->bufferend) put32le(chunk, static_cast<uint32_t>(streamreleased));
  // Only a reader waiting for room needs to hear of it: it sets the flag
  // under this lock before it waits, so no release is missed.
  bool wake = m->waitingforroom.load() != 0;
  leavecritsect(m->lock);
  if (wake && m->wake != nullptr) setevent(m->wake);
}

// Writes under the lock because releasespace reads the id words of handed-out chunks there. Unlike
// releasestreamchunk, it checks neither pointer.
void setstreamchunkword(cdstream *s, uint8_t *chunk, uint32_t value) {
  cdstream *m = s->main != nullptr ? s->main : s;
  entercritsect(m->lock);
  put32le(chunk, value);
  leavecritsect(m->lock);
}

// ---- queries ---------------------------------------------------------------------------

int32_t streambufferedbytes(cdstream *s) { return s == nullptr ? 0 : s->buffered.load(); }
int32_t streamwaiting(cdstream *s) { return s == nullptr ? 0 : s->waitingforroom.load(); }
// State and queue are looked at under one lock, because taking a command changes both. Without a
// main stream the answer is 1.
int32_t streamreaderidle() {
  cdstream *m = themain;
  if (m == nullptr) return 1;
  entercritsect(m->lock);
  int32_t idle = m->state.load() == streamstate_idle && m->queuehead == nullptr ? 1 : 0;
  leavecritsect(m->lock);
  return idle;
}
int32_t countstreamblocks(cdstream *) {
  cdstream *m = themain;
  if (m == nullptr) return 0;
  entercritsect(m->lock);
  int32_t n = 0;
  for (streamcommand *b = m->freeblocks; b != nullptr; b = b->next) n++;
  leavecritsect(m->lock);
  return n;
}
int32_t streamblocksfree(int32_t n) { return countstreamblocks(themain) >= n ? 1 : 0; }
// Payload handed out whose space has not been reclaimed. It falls when releasespace passes the
// chunks, so it can lag behind the releases.
int32_t streamtakenbytes(cdstream *s) { return s == nullptr ? 0 : s->taken; }
// Drops the waiting commands and returns their number. The command being carried out goes on.
int32_t dropstreamcommands(cdstream *) {
  cdstream *m = themain;
  if (m == nullptr) return 0;
  entercritsect(m->lock);
  int32_t n = dropqueue(m);
  leavecritsect(m->lock);
  return n;
}
void clearstreamwaiting(cdstream *s) {
  if (s != nullptr) s->waitingforroom.store(0);
}
int32_t streamexhausted(const uint8_t *chunk) { return chunk == streamexhaustedvalue() ? 1 : 0; }
void setstreamflag() { streamflag.store(1); }
void clearstreamflag() { streamflag.store(0); }

void setstreamspeeddefaults() {
  streamspeeds.readahead = 218;
  streamspeeds.seektime = 300;
}

// Times sequential reads of the first file, then a seek and read on the second, and stores the
// results in streamspeeds. Returns the rate, or 0 when the file cannot be opened, is too small or
// no buffer can be had.
int32_t setstreamspeed(const char *file, const char *secondfile) {
  int32_t first = 0, size = 0, sector = 0;
  if (!openquietly(file, &first, &size, &sector)) return 0;
  // One block is set aside for the untimed first read and the rest is cut to whole blocks: 100000
  // bytes give 11 blocks, so 90112. Since whole blocks count, a file of 32768 bytes is the
  // smallest that passes the test below.
  int32_t test = (size - 8192) / 8192 * 8192;
  if (test > 262144) test = 262144;
  if (test < 20000) {
    closesysfile(first);
    fatal("setstreamspeed", __LINE__,
          "setstreamspeed - %s FILE IS TOO SMALL TO ESTIMATE DATA STREAM SPEED\nSize is %d. Require %d.\n",
          file != nullptr ? file : "", test, 20000);
    return 0;
  }
  int32_t second = first, secondsize = 0;
  // With no second file, or the same name, the first handle serves for both measurements and must
  // be closed just once.
  bool own = secondfile != nullptr && file != nullptr && strcmp(secondfile, file) != 0;
  if (own && !openquietly(secondfile, &second, &secondsize, &sector)) {
    own = false;
    second = first;
  }
  uint8_t *buffer = static_cast<uint8_t *>(reservememadr("STREAM", 8192, 0));
  int32_t rate = 0;
  if (buffer != nullptr) {
    auto readsome = [&](int32_t h) {
      for (int tries = 0; tries < readretries && readsysfile(h, buffer, 8192) <= 0; tries++) systemtask(0);
    };
    // Not timed, so the cost of getting started does not count in the rate.
    readsome(first);
    int32_t t0 = getticks();
    for (int32_t done = 0; done < test; done += 8192) readsome(first);
    int32_t t1 = getticks() - t0;
    seeksysfile(second, 0);
    int32_t t2start = getticks();
    readsome(second);
    int32_t t2 = getticks() - t2start;
    // The product is made in 64 bits. With 262144 bytes read in 60 ticks, f is 150 and the rate
    // 436906.
    int32_t f = static_cast<int32_t>(int64_t(t1) * 655360 / test);
    // A read too quick for the tick counter gives 0, which must not reach the division below.
    if (f < 1) f = 1;
    rate = 65536000 / f;
    int32_t ahead = static_cast<int32_t>(int64_t(t1) * 655360 / (test + test / 4));
    if (ahead > 218) ahead = 218;
    if (ahead < 163) {
      ahead = 1;
      streamspeeds.slowdevice = 1;
    }
    streamspeeds.readahead = ahead;
    streamspeeds.seektime = t2 * 10;
    streamspeeds.rate = rate;
    streamspeeds.factor = f;
    purgememadr(buffer);
  }
  if (own) closesysfile(second);
  closesysfile(first);
  return rate;
}
