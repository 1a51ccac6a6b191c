// The rink speech: request ring, service and speech callbacks.
#include "events/rinkspeech.h"

#include <cstdio>

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/speechbank.h"
#include "mem.h"
#include "timer.h"

namespace {
// Passes speech clips from the sequencer to the commentary stream and remembers what was said so
// that rules can be tested against it. rinkspeechplaycallback writes requests into a ring, and
// rinkspeechservice takes out at most one a call once the clip gap has passed. speechsaid records
// keys, scores and times, which speechcondition later compares with the current tick. Both paths
// share the one rinkspeech state, so rinkspeechclear has to run before a new match uses it.
rinkspeechstate startstate() {
  rinkspeechstate r{};
  r.kind3key = r.kind4value = -1;
  r.sentencecode = r.lastcode = -1;
  r.kind13state = 1;
  return r;
}
}  // namespace

rinkspeechstate rinkspeech = startstate();
int32_t rinkspeechloading = 0;
int32_t speechdeveloper = 0;
std::array<char, 96> pbpdebuglast{};

namespace {

constexpr int32_t kindwindow = 350;  // ticks a kind-3 or kind-4 memory holds
constexpr int32_t idlebuffered = 50;

uint8_t nextindex(uint8_t i) { return uint8_t((i + 1) % rinkringsize); }
// Equal indices mean empty, so one slot is left unused and the ring holds at most 63 requests:
// with read 0 and write 63, nextindex(63) wraps to 0 and the ring counts as full.
bool ringempty() { return rinkspeech.read == rinkspeech.write; }
bool ringfull() { return nextindex(rinkspeech.write) == rinkspeech.read; }

// "speech is off": the sound layer's speech category.
bool speechon() { return GSNDactive(gsnd_speech) != 0; }

// The threshold a spoken remark moves on: seconds left - 75 - (0..29); one
// below 60 sets both again from the period length.
void movethreshold(int32_t *threshold) {
  *threshold = mstate.secondsleft - 75 - int32_t(uint32_t(crand()) % 30);
  // With 600 seconds left the result is 496 to 525. From 164 seconds up no draw falls below 60,
  // and from 134 down each one does.
  if (*threshold < 60) pbpsummarytimes();
}

}  // namespace

void pbpdebugtext(const char *text) {
  snprintf(pbpdebuglast.data(), pbpdebuglast.size(), "%s", text != nullptr ? text : "");
}

void rinkspeechclear() {
  rinkspeechstate &r = rinkspeech;
  r.read = r.write = 0;
  r.nexttime = 0;
  r.kind1time = 0;
  r.kind3key = -1;
  r.kind3time = 0;
  r.kind3run = 0;
  r.kind4value = -1;
  r.kind4time = 0;
  r.summarygoals = {0, 0};
  r.kind13state = 1;
  r.kind13time = 0;
  r.sentencecode = r.lastcode = -1;
  r.repeats = 0;
  r.lastframe = getticks();
  r.frameperiod = 0;
  rinkspeechfreepending();
}

void rinkspeechreset() {
  rinkspeech = startstate();
  rinkspeechloading = 0;
  speechdeveloper = 0;
  pbpdebuglast = {};
  pbptimecallthreshold = pbpsummarythreshold = 0;
  pbptimecallseconds = 1;
}

void rinkspeechfreepending() {
  rinkspeechstate &r = rinkspeech;
  for (void *&block : r.pending) {
    if (block != nullptr) purgememadr(block);
    block = nullptr;
  }
  r.loadsstarted = r.loadsfinished = 0;
  r.waiting = 0;
}

// ---- the play callback and the service -------------------------------------------------------

void rinkspeechplaycallback(int32_t bank, int32_t position, int32_t size, int32_t code) {
  rinkspeechstate &r = rinkspeech;
  // The code is noted before the tests below, so pbpspeaknow counts the sentence even when its
  // clip is dropped.
  r.sentencecode = code;
  if (r.on == 0 || !speechon()) return;
  if (ringfull()) return;
  const int32_t entry = bank < 0 ? -1 : speechentryofbank(bank);
  if (entry < 0) return;
  // Every entry the table defines is a clip of the stream file: no sample
  // is loaded into memory (kind 1) in this build.
  rinkspeechrequest &q = r.ring[r.write];
  // The callback's position counts from the start of the bank's own data in the stream file: an
  // entry at 40000 and a position of 512 give 40512.
  q.position = position + speechbanks.table[entry].position;
  q.size = size;
  q.kind = 0;
  r.write = nextindex(r.write);
}

void rinkspeechservice() {
  rinkspeechstate &r = rinkspeech;
  const int32_t now = getticks();
  r.frameperiod = now - r.lastframe;
  r.lastframe = now;
  if (r.waiting != 0) rinkspeechplay();
  if (!speechon() || now - r.nexttime < 0 || ringempty()) return;
  const rinkspeechrequest q = r.ring[r.read];
  r.read = nextindex(r.read);
  if (q.kind == 0) {
    if (GSNDactive(gsnd_stream)) {
      gsndlib.SNDstreamqueue(speechbanks.streampath.data(), q.position);
      GSNDstreamvolq(config.pbpvolume * rinkpbpstreamfactor / 100);
    }
  } else if (rinkspeechloading == 0 && r.loadsstarted > 0) {
    r.loadsstarted--;
  }
  // The gap counts from this frame, so a late frame does not let several clips follow at once. It
  // also runs when the stream was inactive and the clip was taken out unplayed.
  r.nexttime = now + rinkclipgap;
}

void rinkspeechplay() {
  rinkspeechstate &r = rinkspeech;
  if (r.loadsstarted == 0) {
    r.waiting = 0;
    return;
  }
  if (r.loadsfinished < r.loadsstarted) {
    // waiting makes rinkspeechservice call again on the next frame, until the loads are complete
    // and no sentence plays.
    r.waiting = 1;
    return;
  }
  if (GSNDsentenceplaying() != 0) {
    r.waiting = 1;
    return;
  }
  // Loads start only for entries past the defined table, which this build
  // does not make: the finished blocks are let go.
  rinkspeechfreepending();
}

int32_t rinkspeechidle() {
  if (!ringempty()) return 0;
  int32_t files = 0, buffered = 0;
  if (!GSNDactive(gsnd_stream) || gsndlib.SNDstreamqueued(&files, &buffered) < 0) return 1;
  return files <= 1 && buffered < idlebuffered ? 1 : 0;
}

int32_t rinkspeechstreamfull() { return GSNDactive(gsnd_stream) && gsndlib.SNDstreambuftime() > 1800 ? 1 : 0; }
int32_t rinkspeechstreamover() { return GSNDactive(gsnd_stream) && gsndlib.SNDstreambuftime() > 3000 ? 1 : 0; }

// ---- the hooks' controls ---------------------------------------------------------------------

int32_t pbpspeaknow() {
  rinkspeechstate &r = rinkspeech;
  // Cleared first, so that a code from an earlier sentence is not counted again when SPCH_Update
  // plays nothing.
  r.sentencecode = -1;
  const int32_t said = gsndlib.SPCH_Update();
  if (said != 0 && r.sentencecode >= 0) {
    if (r.sentencecode == r.lastcode) {
      r.repeats++;
    } else {
      r.lastcode = r.sentencecode;
      r.repeats = 1;
    }
  }
  return said;
}

int32_t pbpforce(int32_t value) {
  pbpdebugtext("\nFORCE\n");
  if (rinkspeech.started != 0 && rinkspeech.on != 0 && speechon()) return pbpspeaknow();
  return value;
}

void pbpsetexcitement(int32_t mode) {
  gsndlib.SPCH_SetEventMode(mode);
  rinkspeech.excitement = mode;
}

// Clips already in the ring still play; the play callback drops new ones and pbpforce returns its
// argument.
void rinkspeechpause() { rinkspeech.on = 0; }
void rinkspeechresume() { rinkspeech.on = 1; }

void rinkspeechresetkind4() {
  rinkspeech.kind4value = -1;
  rinkspeech.kind4time = 0;
}

// ---- the rule callbacks ----------------------------------------------------------------------

int32_t speechcondition(int32_t event, int32_t kind, int32_t value) {
  const rinkspeechstate &r = rinkspeech;
  const int32_t now = getticks();
  switch (kind) {
    case 1:
      return now - r.kind1time < 100 ? 1 : 0;
    case 3:
      // -1 is the empty key and must not match a cleared memory.
      if (event == 301 || value == -1) return 0;
      // True only after the key was said exactly once in a row: a second saying makes the run 2.
      return r.kind3key == value && r.kind3run == 1 && now - r.kind3time < kindwindow ? 1 : 0;
    case 4:
      return r.kind4value == value && now - r.kind4time < kindwindow ? 1 : 0;
    case 5:
      return pbptimecallseconds & 0xFF;
    case 10: {
      const int32_t token = pbpfindlast(event, now - 300, 0, nullptr);
      if (token < 0) return 0;
      const int32_t age = now - pbptokentime(token);
      if (age > 300 || age <= 50) return 0;
      if (event == 1 && (pbptokenarg(token, 3) & 0x80) != 0) return 0;
      return 1;
    }
    case 11:
    case 12:
      // Testing kind 11 or 12 moves the summary threshold whatever the answer, so asking is not
      // free of effects.
      movethreshold(&pbpsummarythreshold);
      if (kind == 11) return teams[0].goals == teams[1].goals ? 1 : 0;
      return teams[0].goals == r.summarygoals[0] && teams[1].goals == r.summarygoals[1] ? 1 : 0;
    case 13:
      // With a frame period of 2 ticks, state 2 answers 0 for the first 10 ticks and 1 from then
      // on.
      return r.kind13state == 2 && now - r.kind13time < 5 * r.frameperiod ? 0 : 1;
    default:
      return 0;
  }
}

void speechsaid(int32_t event, int32_t kind, int32_t value) {
  rinkspeechstate &r = rinkspeech;
  const int32_t now = getticks();
  switch (kind) {
    case 1:
      r.kind1time = now;
      break;
    case 3:
      // Compared before kind3key is overwritten: keys 7, 7, 9 give runs of 1, 2, 1.
      r.kind3run = value == r.kind3key ? r.kind3run + 1 : 1;
      r.kind3key = value;
      r.kind3time = now;
      break;
    case 4:
      r.kind4value = value;
      r.kind4time = now;
      if (event == 145) movethreshold(&pbpsummarythreshold);
      break;
    case 5:
    case 14:
      // Kept for the kind 12 test, which holds while the score is still this one.
      r.summarygoals = {teams[0].goals, teams[1].goals};
      movethreshold(&pbptimecallthreshold);
      break;
    case 13:
      r.kind13state = value == 2 ? 2 : 1;
      r.kind13time = now;
      break;
    default:
      break;
  }
}
