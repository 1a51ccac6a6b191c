// The audio director.
#include "events/audiodir.h"

#include <cstdio>
#include <cstring>

#include "async.h"
#include "data/config.h"
#include "data/crand.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/gamemem.h"
#include "engine/replay.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndlib.h"
#include "events/rinkspeech.h"
#include "events/sfxtable.h"
#include "events/speechbank.h"
#include "mem.h"
#include "systask.h"
#include "timer.h"

// Shares one sound stream between commentary, tunes and chants. Requests look at the mode word in
// this state and either act at once or push entries on a timed queue. The system task then calls
// audioservice, which works on the head of each queue, lets the commentary speak and keeps tunes
// and chants in step with the mode. File loads wait in a queue of their own, and a clip load in
// flight holds back the timed ones. audioqinit must succeed first; until then requests, pushes and
// loads return 0.
audiodirstate audiodir;

namespace {
int32_t stopspeech() { return gsndlib.SNDsentencestop(); }
}  // namespace

// The entries match audiodirops by position, and several share a signature, so a swapped pair
// would still compile.
const audiodirops audiodirdirect = {
    GSNDstreamplay, GSNDstreamqueue, GSNDstreamvol, GSNDstreampurge, GSNDstreambusy, GSNDduck, GSNDunduck,
    GSNDsaysentence, stopspeech, rinkspeechidle, pbpspeaknow, playsfxrandom,
};
audiodirops audiodirdo = audiodirdirect;

void audiodirreset() {
  audiodir = audiodirstate{};
  audiodirdo = audiodirdirect;
}

namespace {

// Entries are untyped, so this cast holds for queues 0 and 1; queue 2 stores audioasyncrequest, a
// larger element.
audiotimedentry *timed(int32_t q) { return static_cast<audiotimedentry *>(audiodir.queue[q].entries); }
audioasyncrequest *async() { return static_cast<audioasyncrequest *>(audiodir.queue[audioq_async].entries); }

// A due tick of 0 means none: a tick that happens to be 0 is taken as 1.
int32_t duein(int32_t ticks) {
  const int32_t t = getticks() + ticks;
  return t == 0 ? 1 : t;
}

int32_t servicetask(int32_t, int32_t) {
  audioservice();
  return 0;
}

// Queue actions.
void purgeaction(int32_t) { audiodirdo.streampurge(); }
void clearaction(int32_t bits) { audioclearmode(bits); }
void commentaryaction(int32_t) {
  audiodirdo.streampurge();
  audiosetmode(am_commentary);
}
void queuetuneaction(int32_t value) { audioqueuetune(value); }

int32_t speechidle() { return audiodirdo.speechidle(); }

// Fade out over ticks, purge then, and clear bits.
void fadeout(int32_t ticks, int32_t bits) {
  // The clear entry has no due tick but sits behind the purge, and servicetimed looks at the head
  // alone. With ticks 120 the volume falls for 120 ticks, the purge runs, and a later service pass
  // clears the bits.
  audiodirdo.streamvol(0, ticks);
  audioqpush(audioq_timed, duein(ticks), nullptr, purgeaction, 0);
  audioqpush(audioq_timed, 0, nullptr, clearaction, bits);
}

void modetext(int32_t from, int32_t to) {
  // The longest text, with two eleven-character numbers, takes 44 characters and the terminator,
  // so 48 is enough.
  char text[48];
  snprintf(text, sizeof text, "Mode change from %d to %d\n", from, to);
  pbpdebugtext(text);
}

int32_t appendasync(const char *file, int32_t kind, uint8_t whole, uint8_t segment, int32_t offset, int32_t length,
                    uint32_t memclass, void *address, audioasyncdone done) {
  audioqueue &q = audiodir.queue[audioq_async];
  if (audiodir.setup == 0 || q.entries == nullptr || file == nullptr) return 0;
  // The 65th request empties the queue and is itself refused; the done callbacks of the dropped
  // requests are not called.
  if (q.count >= audioqcapacity) {
    q.read = q.write = q.count = 0;
    return 0;
  }
  audioasyncrequest &r = async()[q.write];
  // Slots are reused round the ring, so the whole entry is cleared first; this also leaves wait
  // null, which lets the request start without a condition.
  r = audioasyncrequest{};
  // Copies the name, cut to 79 characters, so the caller's string need not outlive the call.
  snprintf(r.file, sizeof r.file, "%s", file);
  r.kind = kind;
  r.whole = whole;
  r.segment = segment;
  r.handle = -1;
  r.length = length;
  r.offset = offset;
  r.memclass = memclass;
  r.address = address;
  r.done = done;
  q.write = uint8_t((q.write + 1) % audioqcapacity);
  q.count++;
  return 1;
}

void serviceasync() {
  audioqueue &q = audiodir.queue[audioq_async];
  // Busy stops a nested service call, from inside a done callback, from working on the same head
  // twice.
  if (q.count == 0 || q.busy != 0) return;
  q.busy = 1;
  audioasyncrequest &r = async()[q.read];
  if (r.handle >= 0) {
    // Each pass takes one step, either issuing the head or polling it, so a load needs at least
    // two passes. Status 0 means still reading and leaves the head in place.
    const int32_t status = getasyncreadstatus(r.handle);
    if (status != 0) {
      // A whole-file load hands on its new block, a load at an address that
      // address; a segment only its status.
      void *block = nullptr;
      if (r.segment == 0 && status > 0) block = r.whole != 0 ? getasyncreadadr(r.handle) : r.address;
      r.handle = -1;
      // The pop comes after the callback because r points into the ring: until then the slot is
      // still counted and a load appended by the callback goes elsewhere.
      if (r.done != nullptr) r.done(block, status, &r);
      audioqpop(audioq_async);
    }
  } else if (r.wait == nullptr || r.wait() != 0) {
    // Done on issue, not when the request is queued, so speech goes on while earlier loads are
    // still ahead of this one.
    if (r.kind == 2) {
      audiodirdo.stopspeech();
      audiodirdo.streampurge();
    }
    if (r.segment != 0) {
      // asyncloadsegment takes no file name, so the file has to be set just before it.
      setasyncfile(r.file);
      r.handle = asyncloadsegment(r.offset, r.address, r.length);
    } else if (r.whole != 0) {
      r.handle = asyncloadfile(r.file, r.memclass);
    } else {
      r.handle = asyncloadfileat(r.file, r.address);
    }
    // A request the reader refuses is handed on as failed.
    if (r.handle < 0) {
      if (r.done != nullptr) r.done(nullptr, -1, &r);
      audioqpop(audioq_async);
    }
  }
  q.busy = 0;
}

void servicetimed(int32_t n) {
  audioqueue &q = audiodir.queue[n];
  if (q.entries == nullptr || q.count == 0 || q.busy != 0) return;
  q.busy = 1;
  // A copy, since the entry is popped before its action runs and the action may push into the
  // freed slot.
  const audiotimedentry e = timed(n)[q.read];
  // Order in the queue beats the due tick: an entry already due still waits behind a head that is
  // not. A head due at 1000 stays at tick 990 (difference -10) and may fire at 1003 (difference
  // 3), if its condition agrees.
  bool fire = e.due == 0 || getticks() - e.due >= 0;
  if (fire && e.condition != nullptr) fire = e.condition() != 0;
  if (fire) {
    audioqpop(n);
    if (e.action != nullptr) e.action(e.argument);
  }
  q.busy = 0;
}

}  // namespace

int32_t audioqinit() {
  // A second call is harmless: it neither reserves new blocks nor adds the task again.
  if (audiodir.setup != 0) return 1;
  for (int32_t n = 0; n < audioqueues; n++) {
    const bool isasync = n == audioq_async;
    const int32_t size = audioqcapacity * int32_t(isasync ? sizeof(audioasyncrequest) : sizeof(audiotimedentry));
    void *block = reservegamemem(isasync ? "Async Q" : "CD Manager Q", size, 0);
    if (block == nullptr) {
      // Gives back the blocks reserved so far; queues not yet reached have null entries and are
      // skipped.
      audioqclose();
      return 0;
    }
    std::memset(block, 0, size_t(size));
    audiodir.queue[n] = audioqueue{block, 0, 0, 0, 0};
  }
  // The zeroed block would leave handle 0, which serviceasync takes for a read in flight.
  for (int32_t i = 0; i < audioqcapacity; i++) async()[i].handle = -1;
  audiodir.mode = 0;
  audiodir.held = 0;
  audiodir.setup = 1;
  addsystemtask(servicetask, audioserviceperiod, audioserviceperiod);
  return 1;
}

void audioqclose() {
  for (audioqueue &q : audiodir.queue) {
    if (q.entries != nullptr) purgememadr(q.entries);
    q = audioqueue{};
  }
  removesystemtask(servicetask);
  audiodir.setup = 0;
}

int32_t audioready() { return audiodir.setup; }
// Holding stops the service but not the clock, and requests are still accepted. Entries that fall
// due meanwhile fire after the resume, one per queue and pass.
void audiopause() { audiodir.held = 1; }
void audioresume() { audiodir.held = 0; }
int32_t audiopaused() { return audiodir.held; }

// Values below 32 replace the owner of the stream, larger ones replace bits 5 and 6, and 0 clears
// both groups. Mode 34 (commentary and bit 5) set to am_tune becomes 32, then 36.
int32_t audiosetmode(int32_t value) {
  int32_t mode = audiodir.mode;
  if (value == 0)
    mode = 0;
  else if (value < 32)
    mode &= ~(am_commentary | am_tune | am_waitingtune | am_chant);
  else
    mode &= ~(am_bit5 | am_bit6);
  mode |= value;
  modetext(audiodir.mode, mode);
  audiodir.mode = mode;
  return 1;
}

int32_t audioclearmode(int32_t bits) {
  modetext(audiodir.mode, audiodir.mode & ~bits);
  audiodir.mode &= ~bits;
  return 1;
}

int32_t audioqpush(int32_t n, int32_t due, audiocondition condition, audioaction action, int32_t argument) {
  // The asynchronous queue is refused here, as its entries have another type.
  if (n < 0 || n >= audioq_async) return 0;
  audioqueue &q = audiodir.queue[n];
  if (q.entries == nullptr) return 0;
  // As with loads, a push on a full queue drops the 64 waiting entries and the new one.
  if (q.count >= audioqcapacity) {
    q.read = q.write = q.count = 0;
    return 0;
  }
  timed(n)[q.write] = audiotimedentry{due, condition, action, argument};
  q.write = uint8_t((q.write + 1) % audioqcapacity);
  q.count++;
  return 1;
}

// Drops the head without running it and leaves busy alone; on an empty queue it does nothing.
void audioqpop(int32_t n) {
  if (n < 0 || n >= audioqueues) return;
  audioqueue &q = audiodir.queue[n];
  if (q.count == 0) return;
  q.read = uint8_t((q.read + 1) % audioqcapacity);
  q.count--;
  if (q.count == 0) q.write = q.read;
}

int32_t audioqflush(int32_t n) {
  if (n < 0 || n >= audioqueues) return 0;
  audioqueue &q = audiodir.queue[n];
  if (q.busy != 0) {
    debugprintf(nullptr, 0, "audioqflush - QUEUE %d BUSY\n", n);
    return 0;
  }
  q.read = q.write = q.count = 0;
  return 1;
}

int32_t audioloadsegment(const char *file, int32_t kind, void *destination, int32_t offset, int32_t length,
                         audioasyncdone done) {
  // The destination must hold length bytes until done is called. Done gets a null block even on
  // success, so it has to judge by the status.
  return appendasync(file, kind, 0, 1, offset, length, 0, destination, done);
}

int32_t audioloadfile(const char *file, int32_t kind, uint32_t memclass, audioasyncdone done) {
  // The reader supplies the block and done receives its address; nothing here releases it.
  return appendasync(file, kind, 1, 0, 0, 0, memclass, nullptr, done);
}

int32_t audioloadfileat(const char *file, int32_t kind, void *address, audioasyncdone done) {
  return appendasync(file, kind, 0, 0, 0, 0, 0, address, done);
}

// ---- tunes ----------------------------------------------------------------------------------

namespace {

int32_t starttune(int32_t value, bool queue) {
  // While play runs no tune starts: the stream goes to the commentary, and 1 still tells the
  // caller the request was handled.
  if (!playstopped()) {
    audiosetmode(am_commentary);
    return 1;
  }
  // Value 250 plays file 250 from offset 0; value 52000 plays DITTIES.VIV from byte 52000.
  const int32_t file = value >= 1 && value <= 499 ? value : dittiesfile;
  const int32_t offset = file == dittiesfile ? value : 0;
  const int32_t r = queue ? audiodirdo.streamqueue(file, offset) : audiodirdo.streamplay(file, offset);
  // On a refusal the volume and mode stay as they were, so the stream's owner does not change.
  if (r < 0) return 0;
  audiodirdo.streamvol(config.musicvolume, 25);
  audiosetmode(am_tune);
  return 1;
}

}  // namespace

int32_t audioplaytune(int32_t value) { return starttune(value, false); }
int32_t audioqueuetune(int32_t value) { return starttune(value, true); }

int32_t audiostartchant(int32_t offset) {
  if (audiodirdo.streamplay(dittiesfile, offset) < 0) return 0;
  // Integer division: a setting of 100 gives level 16, and one below 6 gives silence.
  audiodirdo.streamvol(config.crowdvolume / 6, 25);
  audiosetmode(am_chant);
  // Kept so that audioservice can queue the same piece again for as long as the chant lasts.
  audiodir.chantoffset = offset;
  return 1;
}

// ---- requests -------------------------------------------------------------------------------

int32_t audiorequest(int32_t code, int32_t argument) {
  if (audiodir.setup == 0) return 0;
  const int32_t mode = audiodir.mode;
  switch (code) {
    case 0:
      // Commentary is tested first, so if several owner bits were set its fade would win.
      if (mode & am_commentary)
        fadeout(audiosecond, am_commentary);
      else if (mode & am_tune)
        fadeout(120, am_tune);
      else if (mode & (am_waitingtune | am_chant))
        fadeout(120, am_waitingtune);
      return 1;
    case 1:
    case 2:
      if (mode == 0) {
        audiodirdo.streampurge();
        audiosetmode(am_commentary);
      } else if (mode & am_tune) {
        if (audiodirdo.streambusy() != 0 && argument == 0) {
          // Older entries would otherwise run ahead of the fade. The volume then falls for 50
          // ticks, the purge follows, and at 60 the commentary takes the stream. A nonzero
          // argument, or a silent stream, skips all this and switches at once.
          audioqflush(audioq_timed);
          audiodirdo.streamvol(0, 50);
          audioqpush(audioq_timed, duein(50), nullptr, purgeaction, 0);
          audioqpush(audioq_timed, duein(60), nullptr, commentaryaction, 0);
        } else {
          audiodirdo.streampurge();
          audiosetmode(am_commentary);
        }
      } else if (mode & am_waitingtune) {
        audioqpush(audioq_timed, 0, speechidle, commentaryaction, 0);
      }
      return 1;
    case 3:
      if (mode == 0) {
        if (audioplaytune(argument) == 0) return 0;
        // Queued behind itself so that the tune is heard twice; request 5 differs in playing it
        // once.
        audioqueuetune(argument);
      } else if (mode & am_commentary) {
        // Two seconds at the earliest, and then not before the current sentence has ended.
        audioqpush(audioq_timed, duein(240), speechidle, queuetuneaction, argument);
      } else if ((mode & am_chant) == 0) {
        audioqueuetune(argument);
      }
      return 1;
    case 5:
      if (mode == 0) {
        if (audioplaytune(argument) == 0) return 0;
      } else if (mode & am_commentary) {
        audioqpush(audioq_timed, duein(240), speechidle, queuetuneaction, argument);
      } else if (mode & (am_tune | am_waitingtune)) {
        audioqueuetune(argument);
      }
      return 1;
    case 8:
      if ((mode & am_bit5) == 0) audiodirdo.saysentence(5, 0, 0, 0, 0, 0);
      return 1;
    case 12:
      // A chant starts on an unowned stream alone; with any mode bit set the request is dropped
      // but reported as handled.
      if (mode == 0 && audiostartchant(argument) == 0) return 0;
      return 1;
    default:
      // 7 carries a menu tune's file number, which is not played.
      return 1;
  }
}

// ---- the service ----------------------------------------------------------------------------

int32_t audioservice() {
  // The commentary's debug display, when it is on, is refreshed.
  speechdebugrefresh();
  if (audiodir.setup == 0 || audiodir.held != 0) return 1;
  serviceasync();
  const audioqueue &aq = audiodir.queue[audioq_async];
  // Between the issue and the end of a load of nonzero kind no timed action runs, so a queued
  // purge or change of owner cannot come in the middle of it.
  const bool clipload = aq.count != 0 && async()[aq.read].handle >= 0 && async()[aq.read].kind != 0;
  if (!clipload) {
    servicetimed(audioq_timed);
    servicetimed(audioq_spare);
  }
  // Read after the queues, whose actions may just have changed it.
  const int32_t mode = audiodir.mode;
  if ((mode & am_commentary) && config.pbpvolume > 0 && gsnd.suspended == 0 && replayplayback == 0) {
    if (audiodirdo.speechidle() != 0) audiodirdo.speaknow();
    // Asked after speaknow, so a clip it has just started can duck the other sounds in this same
    // pass.
    if (audiodirdo.streambusy() != 0)
      audiodirdo.duck();
    else
      audiodirdo.unduck();
  }
  if (mode & am_tune) {
    // The empty-queue test lets a fade finish: without it each pass would flush the queue and
    // start the fade again.
    if (!playstopped() && audiodir.queue[audioq_timed].count == 0) audiorequest(1, 0);
    if (audiodirdo.streambusy() == 0 && replayplayback == 0) audiosetmode(am_commentary);
  }
  if (mode & am_chant) {
    audiodirdo.streamvol(config.crowdvolume / 6, 25);
    if (audiodirdo.speechidle() != 0) audiodirdo.streamqueue(dittiesfile, audiodir.chantoffset);
    // A chance of 1 in 50 per pass, at 12 passes a second about once in four seconds, for effects
    // 49 to 60. The unsigned casts keep the remainders from going negative.
    if (uint32_t(crand()) % 50 == 0) audiodirdo.sfxrandom(49 + int32_t(uint32_t(crand()) % 12));
  }
  return 1;
}
