// The audio streamer: stream files played one after another on one stream
// voice.  It takes the stream reader's chunks, keeps the data chunks in a
// played list for the voice's packet source, follows format changes between
// files, plays silence when data is late and answers the core library's
// requests to buffer ahead before a long read.
#include <climits>
#include <cstring>

#include "bytes.h"
#include "cdstream.h"
#include "errors.h"
#include "graphics.h"
#include "iocoord.h"
#include "plat/clock.h"
#include "sndlib.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

namespace {

constexpr const char *module = "cmn\\sstream";
constexpr uint32_t nolink = INT32_MAX;  // the played list's end: never a marker id
// Server ticks that SNDstreampurge waits for the voice to stop before it reports a time-out.
constexpr int32_t purgeticks = 200;
constexpr int32_t maxfailures = 10000;

// The callers go on to return an error or a fallback value after this, so they do not rely on
// abortmessage ending the program.
void fatal(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

int32_t restorehook(int32_t) { return SNDstreamrestore(); }

// Returns true when the streamer is not set up, after reporting it, so callers can leave with
// snderr_notsetup in one line.
bool notsetup(const char *function, int32_t line, const char *text) {
  if (sndstream.setup) return false;
  fatal(function, line, text);
  return true;
}

// The length word counts the 8 bytes of id and length as well, which is why callers subtract 8 to
// get the payload.
int32_t chunklength(const uint8_t *c) { return static_cast<int32_t>(get32le(c + 4)); }

// The played list: the id word of each listed chunk holds the next chunk's
// offset in the ring.
void listappend(uint8_t *chunk) {
  sndstreamer &s = sndstream;
  // The link overwrites the chunk's id, so the id has to be tested before the chunk is listed, as
  // iSNDstreamparsechunk does. The new tail is ended before the old tail is pointed at it.
  setstreamchunkword(s.stream, chunk, nolink);
  if (s.playedtail != nullptr)
    setstreamchunkword(s.stream, s.playedtail, static_cast<uint32_t>(chunk - s.stream->bufferstart));
  else
    s.playedhead = chunk;
  s.playedtail = chunk;
  s.chunkslisted++;
  s.byteslisted += chunklength(chunk);
}

// Unlinks the head but does not release it: the caller must pass the chunk to releasestreamchunk,
// keep it as the current one or list it again.
uint8_t *listtake() {
  sndstreamer &s = sndstream;
  uint8_t *c = s.playedhead;
  if (c == nullptr) return nullptr;
  uint32_t next = get32le(c);
  // A link outside the ring ends the list just as nolink does, so a bad offset is not followed.
  // The tail is then cleared too, since listappend tells an empty list by its null tail.
  s.playedhead = next == nolink || next >= uint32_t(s.stream->buffersize) ? nullptr : s.stream->bufferstart + next;
  if (s.playedhead == nullptr) s.playedtail = nullptr;
  s.chunkslisted--;
  s.byteslisted -= chunklength(c);
  return c;
}

// With current set, the chunk handed to the voice is released as well. The callers pass true once
// the voice has finished, or was never started, because it reads its samples straight from the
// ring.
void releaseall(bool current) {
  sndstreamer &s = sndstream;
  while (uint8_t *c = listtake()) releasestreamchunk(s.stream, c);
  s.chunkslisted = 0;
  s.byteslisted = 0;
  if (current && s.current != nullptr) {
    releasestreamchunk(s.stream, s.current);
    s.current = nullptr;
  }
}

// A data chunk counted as played: the current file's count in the count ring
// goes down; at 0 the file is done.
void countplayed() {
  sndstreamer &s = sndstream;
  s.chunksplayed++;
  // A count of -1 or 0 means that no count is known, and it is left alone. With counts 40 and 25
  // in slots 0 and 1, the 40th chunk brings slot 0 to 0, takes one file off filesstarted and moves
  // reading to slot 1.
  int32_t &n = s.counts[size_t(s.countread)];
  if (n > 0 && --n == 0) {
    if (s.filesstarted > 0) s.filesstarted--;
    // With no newer count the read slot stays where it is, and the next SCCl chunk reuses it
    // because its value is no longer above 0.
    if (s.countread != s.countwrite) s.countread = static_cast<int8_t>((s.countread + 1) % sndstreamcounts);
  }
}

// Takes the head chunk off the list and makes it the current one.
uint8_t *advance() {
  sndstreamer &s = sndstream;
  uint8_t *c = listtake();
  // The previous chunk is given back only now, when the voice asks for more: until then its
  // samples may still be playing.
  if (s.current != nullptr) releasestreamchunk(s.stream, s.current);
  s.current = c;
  countplayed();
  return c;
}

int32_t chunksleft() {
  const sndstreamer &s = sndstream;
  // In feedstate 2 the chunk at the head has been played and silenced but is still listed, so it
  // does not count as data left.
  return s.chunkslisted - (s.feedstate == 2 ? 1 : 0);
}

// The frames and bytes of a data chunk as the stream voice's format holds
// them: the count is cut to what its payload carries.
void chunkframes(const uint8_t *c, int32_t *frames, int32_t *bytes) {
  const sndstreamer &s = sndstream;
  // The payload is a 4-byte frame count followed by the samples, which therefore start 12 bytes
  // into the chunk.
  int32_t payload = chunklength(c) - 8;
  int32_t samples = payload - 4;
  if (samples < 0) samples = 0;
  int32_t n = payload >= 4 ? static_cast<int32_t>(get32le(c + 8)) : 0;
  if (n < 0) n = 0;
  int32_t channel = s.channel;
  if (channel >= 0 && channel < sndchannels) {
    const platformvoice &v = sndvoices[size_t(channel)];
    int32_t ch = v.channels == 2 ? 2 : 1;
    if (v.compression == 0) {
      int32_t framebytes = (v.bits == 8 ? 1 : 2) * ch;
      // A 16-bit stereo frame takes 4 bytes, so a chunk of length 1036 has 1024 sample bytes and
      // gives at most 256 frames, whatever its count says.
      if (n > samples / framebytes) n = samples / framebytes;
    } else if (v.compression == 7) {
      // Blocks of 15 bytes a channel hold 28 frames, after 8 leading bytes. In stereo, 1508 sample
      // bytes make 1500 / 30 = 50 blocks, or at most 1400 frames.
      int32_t blocks = samples >= 8 ? (samples - 8) / (15 * ch) : 0;
      if (n > blocks * 28) n = blocks * 28;
    }
  }
  *frames = n;
  *bytes = samples;
}

// Tells whether chunks may be taken from the reader. A countdown of -1 is off and a positive one
// is still waiting for headers; at 0 the stream is held until the threshold is buffered or the
// reader waits. A threshold of -1 holds it until SNDstreamnotify(0) or a purge clears the
// countdown.
bool holdpoint() {
  sndstreamer &s = sndstream;
  if (s.notifycountdown != 0) return true;
  if (s.notifythreshold == -1) return false;
  if (streambufferedbytes(s.stream) < s.notifythreshold && !streamwaiting(s.stream)) return false;
  s.notifycountdown = -1;
  return true;
}

// The sample count is left out on purpose: files that differ only in length can follow each other
// on the same voice.
bool sameformat(const hdrinfo &a, const hdrinfo &b) {
  return a.tag13 == b.tag13 && a.streambyte == b.streambyte && a.bits == b.bits && a.compression == b.compression &&
         a.rate == b.rate && a.channels == b.channels && a.spare == b.spare;
}

// Table tags of a stream header would point outside its 92 bytes: they are
// turned into fillers, and the format tags stay.
void droptables(uint8_t *header, int32_t size) {
  if (size < 4) return;
  // Bit 2 of byte 3 marks a longer preamble: the tags then begin at byte 8 instead of byte 4.
  sndtagcursor c{header + ((header[3] & 2) != 0 ? 8 : 4), header + size, false};
  for (;;) {
    const uint8_t *at = c.at;
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end) return;
    // Id, length and value are overwritten in place, so the tags behind keep their offsets and
    // iSNDnexttag skips the gap byte by byte.
    if (t.id == 18 || t.id == 21 || t.id == 23 || t.id == 25 || t.id == 29 || t.id == 32)
      memset(const_cast<uint8_t *>(at), tag_filler, size_t(c.at - at));
  }
}

void resolveheader() {
  sndstreamer &s = sndstream;
  sndpatchref ref{s.header.data(), s.header.data(), s.header.data() + s.header.size(),
                  s.header.data() + s.headersize};
  // The tables must go before the walk below and before iSNDstreamstart plays the header, since
  // both work on this copy.
  droptables(s.header.data(), s.headersize);
  sndtagcursor c{s.header.data() + ((s.header[3] & 2) != 0 ? 8 : 4), ref.listend, false};
  if (s.headersize < 4) return;
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end) break;
    if (t.id == tag_sample) iSNDplatformresolve(ref, const_cast<uint8_t *>(c.at));
  }
}

// A failed start is tried again on the next pass.
void startcheck() { iSNDstreamstart(); }

// Takes chunks until enough data is listed to start the voice. The header must have been parsed by
// then, because iSNDstreamstart needs headerpending.
void servicestarting() {
  sndstreamer &s = sndstream;
  for (;;) {
    if (!holdpoint()) return;
    uint8_t *c = getstreamchunk(s.stream);
    if (c == streamexhaustedvalue()) {
      startcheck();
      return;
    }
    if (c == nullptr) break;
    int32_t r = iSNDstreamparsechunk(c);
    if (r < 0) fatal("iSNDstreamservice", __LINE__, "iSNDstreamservice - ERROR PARSING CHUNK.\n");
    if (r == 3) s.chunkstaken++;
    // A header with a new format has moved the state on to stream_format; the chunks behind it
    // belong to the new file and must stay with the reader until the old one has played out.
    if (r == 1 && s.playstate != stream_starting) return;
  }
  // Normally 15 data chunks are gathered first. A shorter file would not reach that, so one chunk
  // is enough once the reader is waiting or idle and no more will come for now.
  if (s.chunkstaken >= s.startthreshold) {
    startcheck();
  } else if (s.chunkstaken > 0 && (streamwaiting(s.stream) || streamreaderidle())) {
    startcheck();
  }
}

void serviceplaying() {
  sndstreamer &s = sndstream;
  for (;;) {
    if (!holdpoint()) break;
    uint8_t *c = getstreamchunk(s.stream);
    if (c == nullptr || c == streamexhaustedvalue()) break;
    // Stops at a header because it may have switched the state to stream_format. If the format is
    // the same, the next pass simply goes on from there.
    if (iSNDstreamparsechunk(c) == 1) break;
  }
  iSNDstreamchecktopup();
}

// Runs on each pass until the old format is finished: first the listed chunks play out, then the
// voice is stopped once, then its end is awaited. Only after that is the ring memory it read
// released.
void serviceformat() {
  sndstreamer &s = sndstream;
  if (chunksleft() > 0) return;
  if (s.voice >= 0 && !s.stopping) {
    SNDstop(s.voice);
    s.stopping = 1;
  }
  if (s.voice >= 0 && SNDfinished(s.voice) == 0) return;
  // The old file's last chunk is still held at the head and was not counted as played, so
  // countplayed has not taken this file off yet.
  if (s.filesstarted > 0) s.filesstarted--;
  releaseall(true);
  // This leaves headerpending and the stored header as they are, so the restart uses the new
  // file's header that was parsed before the change.
  iSNDstreaminit();
  s.playstate = stream_starting;
}

void serviceinterrupted() {
  sndstreamer &s = sndstream;
  iSNDstreamchecktopup();
  // The old data plays on until more than 5000 bytes of the new file are buffered, which keeps the
  // switch from running dry.
  if (streambufferedbytes(s.stream) <= 5000) return;
  // Everything listed goes but the chunk the voice plays.
  while (uint8_t *c = listtake()) releasestreamchunk(s.stream, c);
  s.chunkslisted = s.byteslisted = 0;
  s.feedstate = 0;
  // The interrupting file is the one file left in the queue, and parsing its header below moves it
  // from queued to started. The old counts describe dropped chunks, so the count ring starts
  // afresh.
  s.filesqueued = 1;
  s.filesstarted = 0;
  s.chunksplayed = s.chunkstaken = 0;
  s.counts.fill(0);
  s.counts[0] = -1;
  s.countread = s.countwrite = 0;
  s.playstate = stream_playing;
  for (;;) {
    uint8_t *c = getstreamchunk(s.stream);
    if (c == nullptr || c == streamexhaustedvalue()) break;
    iSNDstreamparsechunk(c);
  }
}

}  // namespace

sndstreamer sndstream{};

void iSNDresetstream() {
  sndstream = sndstreamer{};
  sndstream.voice = -1;
  sndstream.channel = -1;
  // The value 0 would mean that the stream is held, so the off state has to be set explicitly.
  sndstream.notifycountdown = -1;
  sndstream.startthreshold = 15;
  sndstreampacket = nullptr;
}

// Resets what belongs to one run of the voice. Volume, file counts, the stored header and the
// notify request are left alone, because serviceformat calls this in the middle of a queue.
void iSNDstreaminit() {
  sndstreamer &s = sndstream;
  sndstreampacket = iSNDstreampacket;
  sndlib.shutdown[3] = restorehook;
  s.voice = -1;
  s.channel = -1;
  s.stopping = 0;
  s.chunksplayed = s.chunkslisted = s.byteslisted = 0;
  s.playedhead = s.playedtail = nullptr;
  s.current = nullptr;
  s.feedstate = 0;
  s.chunkstaken = 0;
  s.startthreshold = 15;
  s.counts.fill(0);
  s.counts[0] = -1;
  s.countread = s.countwrite = 0;
  // SNDstreampurge removes the task and clears this flag, so the next queued file registers it
  // again here. With an interval of 0 the service is due on each pass of systemtask that runs the
  // table.
  if (!s.serviceon) {
    addsystemtask(iSNDstreamservice, 0, 1);
    s.serviceon = 1;
  }
}

int32_t SNDstreamsetup(cdstream *stream, const playopts *options) {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (sndstream.setup) {
    fatal("SNDstreamsetup", __LINE__,
          "SNDstreamsetup - AUDIO STREAMER ALREADY SETUP. CALL SNDstreamrestore FIRST.\n");
    return snderr_state;
  }
  iSNDenteraudio();
  sndstreamer &s = sndstream;
  s.stream = stream;
  s.lastname[0] = 0;
  // Without options the values from an earlier setup stay in force. They are kept as raw bytes
  // here and cast back to signed in iSNDstreamstart.
  if (options != nullptr) {
    s.volume = static_cast<uint8_t>(options->volume);
    s.pan = static_cast<uint8_t>(options->pan);
    s.bend = static_cast<uint8_t>(options->pitchbend);
    s.fxlevel = static_cast<uint8_t>(options->fxlevel0);
  }
  s.playstate = stream_idle;
  s.filesqueued = s.filesstarted = 0;
  s.notifycountdown = -1;
  s.hadheader = 0;
  s.headerpending = 0;
  s.startfailures = 0;
  s.topupwanted = 0;
  s.setup = 1;
  iSNDstreaminit();
  iSNDleaveaudio();
  return 0;
}

int32_t SNDstreamrestore() {
  settopupcallback(nullptr);
  if (!sndlib.initialised.load() || !sndstream.setup) return snderr_notsetup;
  // The purge comes first because it waits for the voice to end; the packet source may be taken
  // away only when nothing pulls from it.
  SNDstreampurge();
  iSNDenteraudio();
  removesystemtask(iSNDstreamservice);
  sndstream.serviceon = 0;
  sndlib.shutdown[3] = nullptr;
  sndstreampacket = nullptr;
  sndstream.setup = 0;
  iSNDleaveaudio();
  return 0;
}

// An idle streamer starts the reader afresh. Otherwise the file is added behind those queued,
// provided that a file place and the reader's blocks are free. Both branches arrive at the
// bookkeeping at the end with the audio lock held.
int32_t SNDstreamqueue(const char *name, int32_t offset) {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (notsetup("SNDstreamqueue", __LINE__, "SNDstreamqueue - STREAMER NOT INITIALIZED.\n")) return snderr_notsetup;
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  bool idle = s.playstate == stream_idle;
  iSNDleaveaudio();
  if (idle) {
    // The reader empties every buffer first; the synchronous commands wait
    // for it outside the audio lock, which the server ticks need.
    if (offset == 0) {
      playstreamfile(s.stream, name);
    } else {
      openstreamfilepurge(s.stream, name);
      continuestream(s.stream, offset);
    }
    iSNDenteraudio();
    iSNDstreaminit();
    s.playstate = stream_starting;
  } else {
    iSNDenteraudio();
    // Files still waiting for their header and files whose data is not yet played out share the
    // one limit.
    if (s.filesqueued + s.filesstarted >= sndstreamfiles) {
      iSNDleaveaudio();
      return snderr_queuefull;
    }
    if (offset == 0) {
      if (!streamblocksfree(1)) {
        iSNDleaveaudio();
        return snderr_queuefull;
      }
      queuestreamfile(s.stream, name);
    } else {
      // Open and continue need a block each; testing for both first avoids an open without its
      // continue.
      if (!streamblocksfree(2)) {
        iSNDleaveaudio();
        return snderr_queuefull;
      }
      // Another part of the file named last needs no new open: the reader just continues at the
      // new offset.
      if (name == nullptr || strncmp(name, s.lastname, sizeof s.lastname - 1) != 0) openstreamfile(s.stream, name);
      continuestream(s.stream, offset);
    }
  }
  s.filesqueued++;
  size_t n = 0;
  if (name != nullptr)
    while (n < sizeof s.lastname - 1 && name[n] != 0) n++;
  if (n > 0) memcpy(s.lastname, name, n);
  s.lastname[n] = 0;
  iSNDleaveaudio();
  return 0;
}

// Lets a new file cut in on a playing one. This call sends the reader to the new file and shortens
// the list; serviceinterrupted makes the switch once enough has been buffered.
int32_t SNDstreaminterrupt(const char *name, int32_t offset) {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (notsetup("SNDstreaminterrupt", __LINE__, "SNDstreaminterrupt - STREAMER NOT INITIALIZED.\n"))
    return snderr_notsetup;
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  uint8_t state = s.playstate;
  iSNDleaveaudio();
  if (state == stream_interrupted) return snderr_loading;
  if (state != stream_playing) return snderr_state;
  interruptstreamfile(s.stream, name);
  continuestream(s.stream, offset);
  iSNDenteraudio();
  // About three seconds of what is listed play on.
  int32_t keep = 3 * s.chunkrate;
  if (s.chunkslisted > keep) {
    std::vector<uint8_t *> kept;
    while (uint8_t *c = listtake()) {
      if (int32_t(kept.size()) < keep)
        kept.push_back(c);
      else
        releasestreamchunk(s.stream, c);
    }
    // Taking the list empty also cleared its head and tail, so the kept chunks can be appended as
    // to a new list, with the counters built up again.
    s.chunkslisted = s.byteslisted = 0;
    for (uint8_t *c : kept) listappend(c);
  }
  s.playstate = stream_interrupted;
  size_t n = 0;
  if (name != nullptr)
    while (n < sizeof s.lastname - 1 && name[n] != 0) n++;
  if (n > 0) memcpy(s.lastname, name, n);
  s.lastname[n] = 0;
  iSNDleaveaudio();
  return 0;
}

// Stops the voice, drops the listed data and returns to idle while the streamer stays set up, so
// SNDstreamqueue can be called again straight away.
int32_t SNDstreampurge() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (notsetup("SNDstreampurge", __LINE__, "SNDstreampurge - STREAMER NOT INITIALIZED.\n")) return snderr_notsetup;
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  int32_t voice = s.voice;
  iSNDleaveaudio();
  if (voice >= 0) {
    // The voice's stop is carried out by the server; the wait runs the
    // system tasks outside the audio lock.
    SNDstop(voice);
    int32_t start = sndlib.serverticks.load();
    uint32_t began = plat::millis();
    while (SNDfinished(voice) == 0) {
      // The clock limit of 10 seconds ends the wait even when the server ticks stand still.
      if (sndlib.serverticks.load() - start > purgeticks || plat::millis() - began > 10000) {
        fatal("SNDstreampurge", __LINE__, "SNDstreampurge - COULDN'T STOP THE AUDIO STREAM VOICE, TIMED OUT.\n");
        break;
      }
      systemtask(0);
      sleepms(1);
    }
  }
  iSNDenteraudio();
  // Must follow the wait above, since the voice reads the chunks in place.
  releaseall(true);
  s.voice = -1;
  s.channel = -1;
  s.notifycountdown = -1;
  s.hadheader = 0;
  s.filesqueued = s.filesstarted = 0;
  s.playstate = stream_idle;
  s.lastname[0] = 0;
  s.headerpending = 0;
  s.feedstate = 0;
  s.topupwanted = 0;
  settopupcallback(nullptr);
  removesystemtask(iSNDstreamservice);
  s.serviceon = 0;
  iSNDleaveaudio();
  return 0;
}

int32_t SNDstreamchunksleft() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (notsetup("SNDstreamchunksleft", __LINE__, "SNDstreamchunksleft - STREAMER NOT INITIALIZED.\n"))
    return snderr_notsetup;
  iSNDenteraudio();
  // An idle streamer gives an error instead of 0, so callers can tell it from one that has run out
  // of data.
  int32_t r = sndstream.playstate == stream_idle ? snderr_notsetup : chunksleft();
  iSNDleaveaudio();
  return r;
}

int32_t SNDstreambuftime() {
  if (!sndlib.initialised.load()) return snderr_notsetup;
  if (notsetup("SNDstreambuftime", __LINE__, "SNDstreambuftime - STREAMER NOT INITIALIZED.\n")) return snderr_notsetup;
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  int32_t r = snderr_notsetup;
  if (s.playstate != stream_idle && s.playstate != stream_starting) {
    if (s.chunkrate == 0) {
      fatal("SNDstreambuftime", __LINE__,
            "SNDstreambuftime - THIS FUNCTION REQUIRES A NEWER AUDIO STREAM FORMAT. PLEASE REGENERATE.\n");
      r = 0;
    } else {
      // With 30 chunks left at 15 a second this gives 2000 ms. The rate is set when the voice
      // starts, which is why the starting state is refused above.
      r = chunksleft() * 1000 / s.chunkrate;
    }
  }
  iSNDleaveaudio();
  return r;
}

int32_t SNDstreamnotify(int32_t threshold) {
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  int32_t r = 0;
  if (threshold == 0) {
    s.notifycountdown = -1;
  } else if (s.notifycountdown != -1) {
    r = snderr_queuefull;
  } else {
    s.notifythreshold = threshold;
    // With two files queued the countdown is 3: their headers bring it to 1, and the header of the
    // file queued next brings it to 0, where holdpoint stops the stream.
    s.notifycountdown = static_cast<int8_t>(s.filesqueued + 1);
  }
  iSNDleaveaudio();
  return r;
}

// On an error both outputs are set to 0. If just the play time is unknown, the call still returns
// 0 and snderr_notsetup is stored in the time.
int32_t SNDstreamqueued(int32_t *files, int32_t *ms) {
  sndstreamer &s = sndstream;
  int32_t f = 0, t = 0, r = 0;
  if (!sndlib.initialised.load() || !s.setup) {
    r = snderr_notsetup;
  } else {
    iSNDenteraudio();
    if (s.playstate == stream_idle) {
      r = snderr_notsetup;
    } else {
      f = s.filesqueued + s.filesstarted;
      int32_t left = iSNDplatformstreamtime();
      if (left < 0)
        t = snderr_notsetup;
      else
        t = s.chunkrate != 0 ? left * 1000 / s.chunkrate : 0;
      // The last file stays in filesstarted while its final chunk is held, so it is taken off here
      // once nothing of it is left to play.
      if (s.feedstate == 2 && left <= 0) f--;
    }
    iSNDleaveaudio();
  }
  if (files != nullptr) *files = f;
  if (ms != nullptr) *ms = t;
  return r;
}

// Goes up when an end chunk is parsed, which can be well before the file's last data is heard.
int32_t SNDstreamfilesended() { return sndstream.filesended; }

// ---- the service --------------------------------------------------------------------------

int32_t iSNDstreamservice(int32_t, int32_t) {
  // Nothing is done while a surface is locked; the work waits for a later pass. The result is 0 in
  // either case, because a nonzero result of a task makes waitticksuntil return early.
  if (issurfacelocked()) return 0;
  iSNDenteraudio();
  switch (sndstream.playstate) {
    case stream_starting: servicestarting(); break;
    case stream_playing: serviceplaying(); break;
    case stream_format: serviceformat(); break;
    case stream_interrupted: serviceinterrupted(); break;
    default: break;
  }
  iSNDleaveaudio();
  return 0;
}

// Returns 3 for data, 1 for a header, 2 for a count, 4 for a seek, 5 for a file's end and
// snderr_unknowndata otherwise. Only data chunks stay in the ring, on the played list; the others
// are released here or in iSNDparseheader. The service already holds the audio lock, so the lock
// must nest.
int32_t iSNDstreamparsechunk(uint8_t *c) {
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  int32_t result;
  int32_t payload = chunklength(c) - 8;
  if (memcmp(c, "SCDl", 4) == 0) {
    listappend(c);
    result = 3;
  } else if (memcmp(c, "SCHl", 4) == 0) {
    iSNDparseheader(c);
    result = 1;
  } else if (memcmp(c, "SCCl", 4) == 0) {
    int32_t count = payload >= 4 ? static_cast<int32_t>(get32le(c + 8)) : 0;
    // A slot whose count is used up or was never set is filled in place, so the first count goes
    // into slot 0 and not behind the -1 placed there.
    bool empty = s.countread == s.countwrite && s.counts[size_t(s.countwrite)] <= 0;
    if (!empty) s.countwrite = static_cast<int8_t>((s.countwrite + 1) % sndstreamcounts);
    s.counts[size_t(s.countwrite)] = count;
    releasestreamchunk(s.stream, c);
    result = 2;
  } else if (memcmp(c, "SCLl", 4) == 0) {
    int32_t offset = payload >= 4 ? static_cast<int32_t>(get32le(c + 8)) : -1;
    releasestreamchunk(s.stream, c);
    // The chunk's offset is read before the release, as the ring space may be reused afterwards.
    if (offset >= 0) seekstream(s.stream, offset);
    result = 4;
  } else if (memcmp(c, "SCEl", 4) == 0) {
    s.filesended++;
    releasestreamchunk(s.stream, c);
    result = 5;
  } else {
    releasestreamchunk(s.stream, c);
    result = snderr_unknowndata;
  }
  iSNDleaveaudio();
  return result;
}

void iSNDparseheader(uint8_t *c) {
  sndstreamer &s = sndstream;
  int32_t size = chunklength(c) - 8;
  if (size < 1 || size > sndstreamheaderbytes) {
    seterrorcontext(module, "iSNDparseheader", __LINE__);
    abortmessage(
        "iSNDparseheader - PATCH SIZE BUFFER OF %i IS TOO SMALL FOR PATCH OF SIZE %i. PLEASE INFORM AUDIO LIBRARY "
        "PROGRAMMERS.\n",
        sndstreamheaderbytes, size);
    releasestreamchunk(s.stream, c);
    return;
  }
  if (s.notifycountdown > 0) s.notifycountdown--;
  if (s.filesqueued > 0) s.filesqueued--;
  if (s.filesstarted < sndstreamfiles) s.filesstarted++;
  s.previousformat = s.newformat;
  iSNDextracthdrinfo(c + 8, size, &s.newformat);
  if (s.hadheader && !sameformat(s.previousformat, s.newformat)) {
    // The header buffer holds one header. If the previous file has not started yet, its voice must
    // be started now, before the copy below overwrites that header.
    if (s.playstate != stream_playing && s.playstate != stream_format) {
      if (iSNDstreamstart() < 0)
        fatal("iSNDparseheader", __LINE__, "iSNDparseheader - COULNDN'T START STREAM ON FORCED FORMAT CHANGE.\n");
    }
    // Set after the forced start, which itself sets the state to stream_playing.
    s.playstate = stream_format;
  }
  s.hadheader = 1;
  s.header.fill(0);
  memcpy(s.header.data(), c + 8, size_t(size));
  s.headersize = size;
  resolveheader();
  s.headerpending = 1;
  releasestreamchunk(s.stream, c);
}

// The defaults are written first, so a header that is rejected or lacks a tag still leaves usable
// values in info.
void iSNDextracthdrinfo(const uint8_t *header, int32_t size, hdrinfo *info) {
  *info = hdrinfo{0, 15, 0, 0, 22050, 0, 0, 0};
  if (header == nullptr) {
    fatal("iSNDextracthdrinfo", __LINE__, "iSNDextracthdrinfo - PATCH POINTER WAS NULL.\n");
    return;
  }
  if (size < 2 || header[0] != 'P' || header[1] != 'T') {
    fatal("iSNDextracthdrinfo", __LINE__, "iSNDextracthdrinfo - PATCH ID INCORRECT.\n");
    return;
  }
  if (size < 4) return;
  int32_t start = (header[3] & 2) != 0 ? 8 : 4;
  if (start > size) return;
  sndtagcursor c{header + start, header + size, false};
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end) return;
    // Tags without a value, such as tag_sample, have a null where. Longer values would not fit in
    // the 32 bits built below, high byte first: 0x56 0x22 gives the rate 22050.
    if (t.where == nullptr || t.length == 0 || t.length > 4) continue;
    uint32_t v = 0;
    for (uint32_t i = 0; i < t.length; i++) v = (v << 8) | t.where[i];
    switch (t.id) {
      case 0x13: info->tag13 = static_cast<uint8_t>(v); break;
      case 0x1B: info->streambyte = static_cast<uint8_t>(v); break;
      case tag_bits: info->bits = static_cast<uint8_t>(v); break;
      case tag_channels: info->channels = static_cast<uint8_t>(v); break;
      case tag_compression: info->compression = static_cast<uint8_t>(v); break;
      case tag_rate: info->rate = static_cast<uint16_t>(v); break;
      case tag_length: info->samplecount = static_cast<int32_t>(v); break;
      default: break;
    }
  }
}

int32_t iSNDstreamstart() {
  sndstreamer &s = sndstream;
  // A voice that still owns a channel must end first; a second one would pull from the same list.
  if (s.voice >= 0 && iSNDhandlechan(s.voice) >= 0) return -1;
  if (!s.headerpending) {
    fatal("iSNDstreamstart", __LINE__, "iSNDstreamstart - PATCH NOT SET.\n");
    return -1;
  }
  playopts o{};
  SNDplaysetdef(&o);
  o.volume = static_cast<int8_t>(s.volume);
  o.pan = static_cast<int8_t>(s.pan);
  o.pitchbend = static_cast<int8_t>(s.bend);
  o.fxlevel0 = static_cast<int8_t>(s.fxlevel);
  sndpatchref ref{s.header.data(), s.header.data(), s.header.data() + s.header.size(),
                  s.header.data() + s.headersize};
  // The channel is known before the first packet is pulled.
  int32_t h = iSNDplaytaggedpatch(ref, &o);
  if (h < 0) {
    // Failures are counted over successive passes and a successful start resets the count, so only
    // a long unbroken run of them is reported.
    if (++s.startfailures > maxfailures)
      fatal("iSNDstreamstart", __LINE__, "iSNDstreamstart - FAILED TO START STREAMER VOICE 10000 TIMES, ABORTING.\n");
    return h;
  }
  s.voice = h;
  s.channel = static_cast<int8_t>(iSNDhandlechan(h));
  s.chunkrate = s.channel >= 0 ? sndchans[size_t(s.channel)].streambyte : 15;
  s.playstate = stream_playing;
  s.headerpending = 0;
  s.startfailures = 0;
  s.stopping = 0;
  // Top-up requests are accepted from here on, as chunkrate is now known and buffered chunks can
  // be turned into time.
  settopupcallback(iSNDstreamsetbuftime);
  return 0;
}

// Hands the voice its next chunk. While two or more are listed, the head becomes the current
// chunk. A lone chunk A is played from the list (feedstate 1), then repeated as silence with
// result 1 (feedstate 2). When B arrives, A is taken off and B is played.
int32_t iSNDstreampacket(const uint8_t **samples, int32_t *frames, int32_t *bytes) {
  sndstreamer &s = sndstream;
  if ((s.feedstate == 1 || s.feedstate == 2) && s.chunkslisted >= 2) {
    // New data came: the held chunk goes, counted as played.
    advance();
    s.feedstate = 0;
  }
  if (s.chunkslisted >= 2) {
    uint8_t *c = advance();
    *samples = c + 12;
    chunkframes(c, frames, bytes);
    return 0;
  }
  if (s.chunkslisted == 1) {
    uint8_t *c = s.playedhead;
    *samples = c + 12;
    chunkframes(c, frames, bytes);
    if (s.feedstate == 0) {
      s.feedstate = 1;
      return 0;
    }
    s.feedstate = 2;
    // This wipes the samples in the ring itself. That is harmless to playback because the chunk
    // has been handed out once already and is dropped when new data comes.
    iSNDclearchunk(c + 12, *frames, s.channel);
    return 1;
  }
  *samples = nullptr;
  *frames = 0;
  *bytes = 0;
  return 0;
}

void iSNDclearchunk(uint8_t *samples, int32_t frames, int32_t channel) {
  if (channel < 0 || channel >= sndchannels || samples == nullptr || frames <= 0) return;
  const platformvoice &v = sndvoices[size_t(channel)];
  int32_t ch = v.channels == 2 ? 2 : 1;
  switch (v.compression) {
    case 0:
      memset(samples, 0, size_t(frames) * size_t(ch) * (v.bits == 8 ? 1u : 2u));
      return;
    case 7:
      // Part blocks are rounded up: 100 mono frames take 4 blocks, so 8 + 60 = 68 bytes are
      // cleared. The frame count must be the one chunkframes cut, or this would run past the
      // chunk.
      memset(samples, 0, 8 + size_t((frames + 27) / 28) * 15u * size_t(ch));
      return;
    case 9:
      return;
    default:
      fatal("iSNDclearchunk", __LINE__, "iSNDclearchunk - UNSUPPORTED COMPRESSION TYPE.\n");
      return;
  }
}

// ---- the buffer top-up ----------------------------------------------------------------

int32_t iSNDstreamsetbuftime(int32_t ms) {
  if (ms <= 0) {
    fatal("iSNDstreamsetbuftime", __LINE__, "SNDstreamsetbuftime - TIME TO BUFFER MUST BE GREATER THAN 0.\n");
    signaltopup();
    return 0;
  }
  iSNDenteraudio();
  sndstream.topupwanted = ms;
  sndstream.topupdeadline = getticks() + 60 * timerfrequency.load();
  iSNDleaveaudio();
  if (!issurfacelocked()) iSNDstreamchecktopup();
  return 0;
}

void iSNDstreamchecktopup() {
  sndstreamer &s = sndstream;
  iSNDenteraudio();
  if (s.topupwanted == 0) {
    iSNDleaveaudio();
    return;
  }
  bool done = false;
  // The value -1 stands for an unknown time and is below any wanted one, so the request then ends
  // through the reader's state or the deadline.
  int32_t buffered = s.playstate == stream_idle || s.playstate == stream_starting || s.chunkrate == 0
                         ? -1
                         : chunksleft() * 1000 / s.chunkrate;
  // A reader that waits or is idle will not add data for now, so holding the request longer would
  // gain nothing.
  if (buffered >= s.topupwanted || streamwaiting(s.stream) || streamreaderidle()) {
    done = true;
  } else if (getticks() - s.topupdeadline > 0) {
    fatal("iSNDstreamchecktopup", __LINE__, "iSNDstreamchecktopup - TIMED OUT ATTEMPTING TOP UP.\n");
    done = true;
  }
  // Cleared under the lock before the signal, so one request is answered once even if the service
  // and the callback both get here.
  if (done) s.topupwanted = 0;
  iSNDleaveaudio();
  if (done) signaltopup();
}
