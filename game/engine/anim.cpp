// Animation playback: banks, the pools of animation states, decoding,
// chains, poses and root motion.
#include "engine/anim.h"

#include <cstddef>
#include <cstring>

#include "bitstream.h"
#include "bytes.h"
#include "engine/actors.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/gameclock.h"
#include "engine/gamemem.h"
#include "engine/stateblk.h"
#include "errors.h"
#include "events/gsnd.h"
#include "loadfile.h"
#include "mem.h"
#include "systask.h"

// ---- banks -------------------------------------------------------------------------

namespace {

// An animentry is only a typed view of raw bank bytes: the accessors below pick fields out at
// fixed offsets with little-endian reads, and the setters write straight into the loaded bank, so
// a change shows in each state that plays the entry.
const uint8_t *entrybytes(const animentry *e) { return reinterpret_cast<const uint8_t *>(e); }
uint8_t *entrybytes(animentry *e) { return reinterpret_cast<uint8_t *>(e); }

// The stored offset counts from the start of the bank, not from the entry, so both pointers are
// needed and the entry has to belong to that bank.
const uint8_t *keydata(const uint8_t *bank, const animentry *e) { return bank + animentrydata(e); }

// The flag word of frame f (f = frame count: the word after the table).
uint16_t flagword(const uint8_t *bank, const animentry *e, int32_t f) { return get16le(keydata(bank, e) + 2 * f); }

// A bank's bytes may be read up to 3 bytes past the last bit of a stream.
constexpr int64_t bitreadslack = 3;

}  // namespace

int32_t animbankcount(const uint8_t *bank) { return int32_t(get32le(bank + 4)); }

// Null bank and out-of-range index both give nullptr, which lets findanim and restoreanimstates
// pass on what they have without checking first.
animentry *animbankentry(uint8_t *bank, int32_t index) {
  if (bank == nullptr || index < 0 || index >= animbankcount(bank)) return nullptr;
  return reinterpret_cast<animentry *>(bank + get32le(bank + 8) + uint32_t(index) * animentrysize);
}

const char *animentryname(const animentry *e) { return reinterpret_cast<const char *>(entrybytes(e)); }
uint32_t animentrydata(const animentry *e) { return get32le(entrybytes(e) + 8); }
uint8_t animentryflags(const animentry *e) { return entrybytes(e)[12]; }
void setanimentryflags(animentry *e, uint8_t flags) { entrybytes(e)[12] = flags; }
int16_t animentryframetime(const animentry *e) { return int16_t(get16le(entrybytes(e) + 14)); }
int32_t animentrychannels(const animentry *e) { return entrybytes(e)[16]; }
int32_t animentryframes(const animentry *e) { return entrybytes(e)[17]; }
uint8_t animentryaction(const animentry *e) { return entrybytes(e)[20]; }
uint8_t animentryhandler(const animentry *e) { return entrybytes(e)[21]; }
// An out-of-range handler becomes 0, which keeps the rule that checkanimentry enforces on loaded
// entries: the handler number stays below animhandlercount.
void setanimentrytuning(animentry *e, uint8_t action, uint8_t handler) {
  entrybytes(e)[20] = action;
  entrybytes(e)[21] = handler < animhandlercount ? handler : 0;
}
uint8_t animentrymask(const animentry *e) { return entrybytes(e)[22]; }
uint32_t animentrysound(const animentry *e) { return get32le(entrybytes(e) + 24); }

namespace {

// The entry's index in its bank.
int32_t entryindexof(const uint8_t *bank, const animentry *e) {
  // This inverts animbankentry: the byte distance from the start of the entry table divided by the
  // entry size. It means something only when the entry lies in this bank's table.
  return int32_t((entrybytes(e) - (bank + get32le(bank + 8))) / animentrysize);
}

// Reads count bits at pos of the bytes from base, count 0 reading nothing.
uint32_t bitsat(int32_t count) { return count > 0 ? readbits(count) : 0u; }

// Zero when the entry's flag table, look-ahead word and key stream lie inside
// the bank.  The stream is long enough for one step past the last frame.
int32_t checkanimentry(const uint8_t *bank, int64_t size, const uint8_t *e) {
  // At least three channels are required because the first three carry root motion and the pose
  // code works with n - 3. The upper limit bounds the per-channel arrays that rewindanim fills.
  int32_t n = e[16];
  int32_t frames = e[17];
  if (n < 3 || n > maxanimchannels || frames < 1) return -1;
  if (e[21] >= animhandlercount) return -1;
  int64_t data = get32le(e + 8);
  int64_t avail = size - data;
  // The extra 2 bytes cover the look-ahead word at index frames, which stepanim reads when it
  // decides about the last record.
  if (data < 0 || avail < 2 * int64_t(frames) + 2) return -1;
  int64_t start = 16 * int64_t(frames);
  int64_t endbit;
  if (frames < 2) {
    // A one-frame entry has no widths, biases or delta records, just a 10-bit value per channel,
    // matching the short branch of rewindanim.
    endbit = start + 10 * n;
  } else {
    // Each channel's header is its 4-bit width, its 10-bit start value and a
    // bias of that width, so where a width lies depends on the widths before
    // it: every one is checked against the bank before it is read.
    uint8_t *keys = const_cast<uint8_t *>(bank + data);
    int64_t widths = 0;
    for (int32_t i = 0; i < n; i++) {
      // Channel i's header starts after i fixed parts of 14 bits and the biases already passed.
      // With earlier widths 3 and 5, channel 2 starts at start + 28 + 8.
      int64_t at = start + 14 * int64_t(i) + widths;
      if ((at + 4 + 7) / 8 + bitreadslack > avail) return -1;
      setbitpos(keys + at / 8, int32_t(at % 8));
      widths += int32_t(readbits(4));
    }
    int64_t header = start + 14 * int64_t(n);
    int64_t records = 1;
    // One record exists at the start, and each set top bit in words 2 to frames adds another. This
    // mirrors stepanim, which moves to a new record on that same bit, so the two have to change
    // together.
    for (int32_t f = 2; f <= frames; f++)
      if (get16le(bank + data + 2 * f) & 0x8000) records++;
    // The header's biases take widths bits in total, and each delta record takes the same number
    // again. With widths summing to 40 and 3 records, that is 40 + 120 bits after the fixed header
    // parts.
    endbit = header + widths + records * widths;
  }
  if ((endbit + 7) / 8 + bitreadslack > avail) return -1;
  return 0;
}

}  // namespace

// Returns 0 for a usable bank and -1 otherwise. The sums are done in 64 bits so that a huge count
// or table offset cannot wrap round and pass the size test. The decoding code does no bounds
// checks on the stream and relies on this having succeeded.
int32_t checkanimbank(const uint8_t *bank, int32_t size) {
  if (bank == nullptr || size < 12) return -1;
  int64_t count = int32_t(get32le(bank + 4));
  int64_t table = get32le(bank + 8);
  if (count < 0 || table + count * animentrysize > size) return -1;
  for (int64_t i = 0; i < count; i++)
    if (checkanimentry(bank, size, bank + table + i * animentrysize) != 0) return -1;
  return 0;
}

uint8_t *loadanim(const char *name, uint32_t memclass) {
  // The name with its extension replaced by ".4da".
  char path[128];
  // The name is cut at 123 characters, leaving 5 bytes of the buffer for ".4da" and its
  // terminator.
  size_t length = strnlen(name, sizeof(path) - 5);
  size_t stem = length;
  for (size_t i = length; i > 0; i--) {
    char c = name[i - 1];
    // Stopping at a path separator keeps a dot in a directory name from being taken for an
    // extension: "a.b\walk" becomes "a.b\walk.4da", and "walk.x" becomes "walk.4da".
    if (c == '\\' || c == '/' || c == ':') break;
    if (c == '.') {
      stem = i - 1;
      break;
    }
  }
  memcpy(path, name, stem);
  memcpy(path + stem, ".4da", 5);
  systemtask(0);
  uint8_t *bank = static_cast<uint8_t *>(loadfileadr(path, memclass));
  systemtask(0);
  if (bank == nullptr) return nullptr;
  // The bank is checked before anyone sees it, and a bad one is released here, so callers get
  // either a checked bank or nullptr.
  if (checkanimbank(bank, getmemsize(bank)) != 0) {
    purgememadr(bank);
    seterrorcontext("engine\\anim", "loadanim", __LINE__);
    abortmessage("loadanim - BAD ANIMATION FILE\n%s\n", path);
    return nullptr;
  }
  return bank;
}

// At most 8 characters are compared, so an 8-character stored name needs no terminator and a
// longer search name matches on its first 8. With duplicate names the first entry wins.
animentry *findanim(uint8_t *bank, const char *name) {
  int32_t count = bank != nullptr ? animbankcount(bank) : 0;
  for (int32_t i = 0; i < count; i++) {
    animentry *e = animbankentry(bank, i);
    if (strncmp(animentryname(e), name, 8) == 0) return e;
  }
  return nullptr;
}

// ---- pools ------------------------------------------------------------------------

int32_t animmatchswitch = 0;
const animrequest animtemplate = {0, -1, nullptr, nullptr, 0x0060, 0xFFFF, 0, 1.0f, 1.0f, 0};
animrequest animwork = animtemplate;
animpool animctl{};
animstate *animrecords = nullptr;

namespace {

// The number of records a blend chain may reach before limitblenddepth starts to free fading ones,
// counting the head as 1.
int32_t blendlimit = 3;
animstate *matchrecords = nullptr;  // the live address of the match pool
animpool matchsaved{};              // the match pool's control while the alternate is active
animpool altctl{};
animstate *altrecords = nullptr;
int32_t altselected = 0;

constexpr statefield poolfields[] = {
    STATEFIELD(animpool, count), STATEFIELD(animpool, freecount), STATEFIELD(animpool, lowestfree),
    STATEFIELD(animpool, head),  STATEFIELD(animpool, tail),      STATEFIELD(animpool, base),
};
static_assert(layoutbytes(poolfields) == 24);

// The pointers to bank and entry and the decoded values, widths and biases are left out of the
// saved fields. restoreanimstates finds the pointers again from the row and decodes the channels
// afresh.
constexpr statefield statefields[] = {
    STATEFIELD(animstate, entryindex), STATEFIELD(animstate, frame),      STATEFIELD(animstate, frametime),
    STATEFIELD(animstate, due),        STATEFIELD(animstate, weight),     STATEFIELD(animstate, weightstep),
    STATEFIELD(animstate, scale),      STATEFIELD(animstate, playflags),  STATEFIELD(animstate, blendflags),
    STATEFIELD(animstate, eventmask),  STATEFIELD(animstate, next),       STATEFIELD(animstate, prev),
    STATEFIELD(animstate, row),        STATEFIELD(animstate, owner),      STATEFIELD(animstate, handler),
    STATEFIELD(animstate, flagindex),  STATEFIELD(animstate, bitpos),     STATEFIELD(animstate, deltabits),
};
static_assert(layoutbytes(statefields) == animstatesavesize);

animstate *reservepool(const char *name, int32_t count, uint32_t memclass) {
  auto *records = static_cast<animstate *>(reservegamemem(name, count * int32_t(sizeof(animstate)), memclass));
  if (records != nullptr) memset(static_cast<void *>(records), 0, size_t(count) * sizeof(animstate));
  return records;
}

}  // namespace

// Threads all records into one free list through next, in index order and ending in -1. Any chain
// still held in a slot is lost, so slots that point into this pool must be emptied along with it.
void initanimfreelist(animpool *pool, animstate *records) {
  if (records == nullptr || pool->count <= 0) return;
  memset(static_cast<void *>(records), 0, size_t(pool->count) * sizeof(animstate));
  for (int32_t i = 0; i < pool->count; i++) {
    animstate &s = records[i];
    s.entryindex = -1;
    s.row = -1;
    s.owner = -1;
    s.handler = -1;
    s.next = i + 1 < pool->count ? i + 1 : -1;
    s.prev = -1;
  }
  pool->freecount = pool->lowestfree = pool->count;
  pool->head = 0;
  pool->tail = pool->count - 1;
  pool->base = 0;
}

void initanimstates(int32_t count, uint32_t memclass) {
  blendlimit = 3;
  if (count == 0) count = 52;
  // One record more than asked for is reserved because animalloc refuses to hand out the last free
  // one. A count of 0 gives 53 records, of which 52 can be used.
  int32_t records = count + 1;
  matchrecords = reservepool("ANIMSTAT", records, memclass);
  if (matchrecords == nullptr) return;
  altselected = 0;
  animrecords = matchrecords;
  animctl = animpool{};
  animctl.count = records;
  registerstateblock(" AnimCtl", &animctl, 24, 24, poolfields);
  for (int32_t i = 0; i < records; i++)
    registerstateblock(" AnimStt", &matchrecords[i], animstatesavesize, animstatesavesize, statefields);
  registerrestorehook(restoreanimstates);
  initanimfreelist(&animctl, animrecords);
}

void initaltanimstates(int32_t count, uint32_t memclass) {
  altrecords = reservepool("ALTASTAT", count + 1, memclass);
  if (altrecords == nullptr) return;
  altctl = animpool{};
  altctl.count = count + 1;
  initanimfreelist(&altctl, altrecords);
}

// While the alternate pool is selected its live control is animctl and altctl is an old copy, so
// the control to reset depends on which pool is active.
void resetaltanimpool() {
  if (altselected != 0)
    initanimfreelist(&animctl, animrecords);
  else
    initanimfreelist(&altctl, altrecords);
}

// The pools change places by copying their control blocks, so the allocation code needs to know
// just animctl and animrecords. Selecting the pool that is already active does nothing; copying
// then would overwrite a saved control with the wrong one. Slot indices count within their own
// pool and must be used only while it is selected.
void selectanimpool(int32_t alternate) {
  if (alternate != 0 && altselected == 0) {
    matchsaved = animctl;
    animctl = altctl;
    animrecords = altrecords;
    altselected = 1;
  } else if (alternate == 0 && altselected != 0) {
    altctl = animctl;
    animctl = matchsaved;
    animrecords = matchrecords;
    altselected = 0;
  }
}

void freeanimstates() {
  // Going back to the match pool first is also what clears altselected, which nothing else in this
  // function resets.
  selectanimpool(0);
  if (matchrecords != nullptr) purgememadr(matchrecords);
  if (altrecords != nullptr) purgememadr(altrecords);
  matchrecords = altrecords = animrecords = nullptr;
  animctl = animpool{};
  altctl = animpool{};
  matchsaved = animpool{};
}

// The index is the distance from the start of the active pool, so a record of the other pool gives
// a meaningless number. Null gives -1, the value that ends a chain or marks an empty slot.
int32_t animindex(const animstate *state) {
  return state == nullptr || animrecords == nullptr ? -1 : int32_t(state - animrecords);
}

// Chains end in -1, and that maps to nullptr here, which is how animnext and animprev report the
// end of a chain.
animstate *animat(int32_t index) {
  if (animrecords == nullptr || index < 0 || index >= animctl.count) return nullptr;
  return &animrecords[index];
}

animstate *animnext(const animstate *state) { return animat(state->next); }
animstate *animprev(const animstate *state) { return animat(state->prev); }

animstate *animalloc() {
  // One record stays on the free list at all times. animfree appends behind the tail, so the tail
  // has to be a free record; with an empty list it would write its link into a record in use.
  if (animctl.freecount <= 1) return nullptr;
  animstate *s = animat(animctl.head);
  if (s == nullptr) return nullptr;
  animctl.head = s->next;
  // Only links and flags are reset. The other fields still hold what the previous user left, so
  // callers fill the record and set its weight and due time before it is played.
  s->next = s->prev = -1;
  s->playflags = 0;
  s->blendflags = 0;
  animctl.freecount--;
  if (animctl.freecount < animctl.lowestfree) animctl.lowestfree = animctl.freecount;
  return s;
}

// Unlinks the record from its chain, puts it at the end of the free list and returns its former
// successor, so that a loop can carry on from there. Neighbours are relinked, but a slot that
// names the record is not known here: the caller must move it. The record must be in use, since
// freeing it twice would corrupt the free list.
animstate *animfree(animstate *state) {
  animstate *next = animnext(state);
  animstate *prev = animprev(state);
  state->entry = nullptr;
  state->entryindex = -1;
  if (prev != nullptr) prev->next = state->next;
  if (next != nullptr) next->prev = state->prev;
  int32_t index = animindex(state);
  state->next = state->prev = -1;
  animstate *tail = animat(animctl.tail);
  if (tail != nullptr) tail->next = index;
  animctl.tail = index;
  animctl.freecount++;
  return next;
}

// A null state gives a lone record with no neighbours. If the pool has run out, nullptr is
// returned and the chain is unchanged.
animstate *animallocafter(animstate *state) {
  animstate *s = animalloc();
  if (s == nullptr || state == nullptr) return s;
  animstate *next = animnext(state);
  s->prev = animindex(state);
  s->next = state->next;
  if (next != nullptr) next->prev = animindex(s);
  state->next = animindex(s);
  return s;
}

// If state is the head of a chain, the slot still names it afterwards. The caller has to store the
// new record's index there, as blendanim does.
animstate *animallocbefore(animstate *state) {
  animstate *s = animalloc();
  if (s == nullptr || state == nullptr) return s;
  animstate *prev = animprev(state);
  s->next = animindex(state);
  s->prev = state->prev;
  if (prev != nullptr) prev->next = animindex(s);
  state->prev = animindex(s);
  return s;
}

// ---- decoding ----------------------------------------------------------------------

void rewindanim(animstate *state) {
  const animentry *e = state->entry;
  int32_t frames = animentryframes(e);
  int32_t n = animentrychannels(e);
  uint8_t *keys = state->bank + animentrydata(e);
  state->frame = 0;
  state->flagindex = 0;
  state->bitpos = 16 * frames;
  setbitpos(keys, state->bitpos);
  if (frames < 2) {
    // Start values are stored with 512 added, so the 10 bits cover -512 to 511; a stored 600 means
    // 88.
    for (int32_t i = 0; i < n; i++) state->values[i] = float(int32_t(readbits(10)) - 512);
    state->deltabits = 0;
    return;
  }
  int32_t widths = 0;
  for (int32_t i = 0; i < n; i++) {
    int32_t w = int32_t(readbits(4));
    int32_t value = int32_t(readbits(10)) - 512;
    int32_t bias = int32_t(bitsat(w));
    state->widths[i] = uint8_t(w);
    state->values[i] = float(value);
    // The bias is kept negated so that stepanim can simply add it. With width 4 and bias 7, raw
    // values 0 to 15 stand for deltas -7 to 8. Width 0 reads nothing and gives a delta of 0.
    state->biases[i] = -bias;
    widths += w;
  }
  state->deltabits = widths;
  state->bitpos += 14 * n + widths;
}

void stepanim(animstate *state) {
  const animentry *e = state->entry;
  int32_t frames = animentryframes(e);
  // The frame count moves even for a one-frame entry, whose values stay as they are; callers tell
  // from it that time has passed.
  state->frame++;
  if (frames < 2) return;
  // The stream holds records up to one step past the last frame.
  if (state->flagindex >= frames) return;
  state->flagindex++;
  int32_t n = animentrychannels(e);
  setbitpos(state->bank + animentrydata(e), state->bitpos);
  for (int32_t i = 0; i < n; i++) {
    int32_t delta = int32_t(bitsat(state->widths[i])) + state->biases[i];
    // Channel 1 holds the movement of the latest step alone, while the other channels add up their
    // deltas. After deltas 3 and 4, channel 1 is 4, and another channel has grown by 7.
    if (i == 1)
      state->values[1] = float(delta);
    else
      state->values[i] += float(delta);
  }
  // The flag word of the next step says whether that step has its own record. With the top bit
  // clear, bitpos stays and the same deltas are applied again, which is how steady motion is
  // stored once. After the last step there is no further word to look at.
  if (state->flagindex < frames && (flagword(state->bank, e, state->flagindex + 1) & 0x8000))
    state->bitpos += state->deltabits;
}

// Deltas can only be summed forwards, so a target behind the current frame means a rewind and a
// replay from the start. Returns the frame reached: for 20 frames, a target of 25 gives 19, and a
// negative one gives 0. The ended flag is cleared only when the frame actually changes.
int32_t seekanim(animstate *state, int32_t frame) {
  if (state->entry == nullptr) return state->frame;
  // A target past the last frame stops at the last frame.
  int32_t last = animentryframes(state->entry) - 1;
  if (frame > last) frame = last;
  if (frame == state->frame) return frame;
  if (frame < state->frame) rewindanim(state);
  while (state->frame < frame) stepanim(state);
  state->blendflags &= uint8_t(~ab_ended);
  return state->frame;
}

namespace {

// Frame time from an entry's and a factor, at least 1 so that a due time always moves on.
int16_t scaledframetime(const animentry *e, float factor) {
  float t = float(animentryframetime(e)) * factor;
  // The negated test also catches a factor that is not a number. The upper limit is there because
  // converting a float that doesn't fit an int16_t is undefined. An entry time of 60 with factor
  // 0.5 gives 30.
  if (!(t >= 1.0f)) return 1;
  if (t > 32767.0f) return 32767;
  return int16_t(t);
}

}  // namespace

// Loads a request into a record and decodes its start frame. The weight and due time are not set
// here, because they depend on whether the record starts, blends or overlays.
void fillanimstate(animstate *state, const animrequest *request) {
  state->row = request->row;
  state->owner = request->owner;
  state->bank = request->bank;
  state->entry = request->entry;
  state->entryindex = entryindexof(request->bank, request->entry);
  // Frame counts fit in a byte, so 9999 is beyond any target and forces seekanim to rewind.
  // Otherwise a start frame equal to the old frame would return early and leave the previous
  // entry's values and stream position.
  state->frame = 9999;
  seekanim(state, request->startframe);
  state->scale = request->scale;
  state->weightstep = 0.0f;
  state->frametime = scaledframetime(request->entry, request->timescale);
  state->handler = request->handler;
  state->playflags = uint8_t(request->flags);
  // The request's low byte goes to playflags and its high byte to blendflags. Cascade and ramp
  // survive from the record's earlier use, while fade-out, partial and ended marks are dropped
  // unless the request sets them.
  state->blendflags = uint8_t((request->flags >> 8) | (state->blendflags & (ab_cascade | ab_ramp)));
  state->eventmask = request->eventmask;
}

// ---- chains ------------------------------------------------------------------------

void endanimblend(animstate *state) {
  state->weight = 1.0f;
  state->weightstep = 0.0f;
  state->blendflags &= uint8_t(~(ab_cascade | ab_ramp));
  // Each animfree relinks state->next, so the successor is fetched again every time. The loop
  // stops at the first record that is not fading, which leaves overlays further down in place.
  for (animstate *n = animnext(state); n != nullptr && (n->blendflags & ab_fadeout); n = animnext(state)) animfree(n);
}

// Plays the request at full weight at once. An existing head is reused in place, so the slot keeps
// its index and overlays behind it stay; an empty slot gets a new record. On failure the slot is
// left as it was.
animstate *startanim(int32_t *slot, const animrequest *request) {
  if (request->entry == nullptr || request->bank == nullptr) return nullptr;
  animstate *s = animat(*slot);
  if (s != nullptr) {
    endanimblend(s);
  } else {
    s = animalloc();
    if (s == nullptr) return nullptr;
    *slot = animindex(s);
  }
  fillanimstate(s, request);
  s->due = getgameclock() + s->frametime;
  s->weight = 1.0f;
  // The request's high flag byte may itself carry these bits, so they are cleared again after the
  // fill.
  s->blendflags &= uint8_t(~(ab_cascade | ab_ramp));
  return s;
}

namespace {

// Frees every fade-out partner beyond the depth limit; its predecessor stops cascading.
void limitblenddepth(animstate *head) {
  animstate *s = head;
  int32_t depth = 1;
  while (s != nullptr) {
    animstate *n = animnext(s);
    if (n == nullptr) break;
    // With a limit of 3 the head and two more records stay, and a fading fourth is freed. The loop
    // then looks at the same record's new successor, so several surplus partners go in one call.
    if (depth >= blendlimit && (n->blendflags & ab_fadeout)) {
      s->blendflags &= uint8_t(~ab_cascade);
      animfree(n);
      continue;
    }
    depth++;
    s = n;
  }
}

}  // namespace

// Starts the request in a new record in front of the current head, which becomes its fading
// partner. How the old entry is treated depends on its type flags, and a blend of no frames
// replaces it in place.
animstate *blendanim(int32_t *slot, const animrequest *request, int32_t frames) {
  animstate *q = animat(*slot);
  if (q == nullptr || q->entry == nullptr) return startanim(slot, request);
  if (request->entry == nullptr || request->bank == nullptr) return nullptr;
  animstate *partner = animnext(q);
  // When the record behind the head already plays the requested entry, its weight becomes the new
  // head's starting weight in place of 1/frames.
  bool fromweight = partner != nullptr && partner->entry == request->entry;
  animrequest local = *request;
  uint8_t qflags = animentryflags(q->entry);
  bool rewindq = false, holdq = false;
  if (qflags & ae_cyclic) {
    rewindq = (q->blendflags & ab_ended) != 0;
    // Two cyclic entries of equal length are kept in phase by starting the new one at the old
    // one's frame, so that a walk at frame 7 hands over to a run at frame 7.
    if ((animentryflags(request->entry) & ae_cyclic) && animentryframes(request->entry) == animentryframes(q->entry))
      local.startframe = rewindq ? 0 : q->frame;
  } else if (qflags & ae_oneshot) {
    holdq = (q->blendflags & ab_ended) != 0;
  } else {
    // An entry that is neither cyclic nor one-shot must not run out during the blend, so the blend
    // is shortened: at frame 15 of 20, a blend of 8 becomes 5.
    int32_t remaining = animentryframes(q->entry) - q->frame;
    if (frames > remaining) frames = remaining;
  }
  if (frames <= 0) {
    if (rewindq) seekanim(q, 0);
    if (holdq) q->playflags |= ap_held;
    fillanimstate(q, &local);
    return q;
  }
  // The allocation comes before the old head is rewound or held, so that a full pool leaves it
  // playing as before.
  animstate *s = animallocbefore(q);
  if (s == nullptr) return nullptr;  // the slot and its head unchanged
  if (rewindq) seekanim(q, 0);
  if (holdq) q->playflags |= ap_held;
  *slot = animindex(s);
  q->blendflags |= ab_fadeout;
  fillanimstate(s, &local);
  s->blendflags |= ab_cascade | ab_ramp;
  // The first share is given at once. With 4 frames the weight starts at 0.25, and three updates
  // of 0.25 bring it to 1, where updateanimstate ends the blend.
  s->weightstep = 1.0f / float(frames);
  s->weight = fromweight ? partner->weight : 1.0f / float(frames);
  // Taking over the old due time keeps the rhythm: from now on the partner is stepped by the new
  // head, at the same moments.
  s->due = q->due;
  limitblenddepth(s);
  return s;
}

// Adds a record at the end of the chain with a fixed weight. Unless the request's flags say
// otherwise, it runs on its own clock, and animpose adds it on top of the blended pose.
animstate *appendanim(animstate *head, const animrequest *request, float weight) {
  if (head == nullptr || request->entry == nullptr || request->bank == nullptr) return nullptr;
  animstate *last = head;
  for (animstate *n = animnext(last); n != nullptr; n = animnext(last)) last = n;
  animstate *s = animallocafter(last);
  if (s == nullptr) return nullptr;
  fillanimstate(s, request);
  s->due = getgameclock() + s->frametime;
  s->weight = weight;
  return s;
}

void callanimhandler(animstate *state) {
  if (state->handler < 0 || state->handler >= animhandlercount) return;
  animhandler h = animhandlers[size_t(state->handler)];
  if (h != nullptr) h(state);
}

// The link is the place that names the record, either the slot or the predecessor's next, so it
// can be moved on when the record is freed. Fading records return at once because their cascading
// predecessor steps them.
void updateanimstate(int32_t *link) {
  animstate *q = animat(*link);
  if (q == nullptr || q->entry == nullptr) return;
  if (q->blendflags & ab_fadeout) return;
  animstate *r = (q->blendflags & ab_cascade) ? animnext(q) : nullptr;
  int32_t clock = getgameclock();
  if (clock < q->due) return;
  int32_t last = animentryframes(q->entry) - 1;
  // Catches up one frame time after another. With due 100, frame time 10 and clock 125 it takes
  // three steps and leaves due at 130.
  do {
    if ((q->playflags & ap_holdlast) && q->frame == last) q->playflags |= ap_held;
    if (!(q->playflags & ap_held)) {
      stepanim(q);
      // The partner goes no further than its last frame and holds that pose until the blend ends;
      // it is not rewound here.
      if (r != nullptr && r->entry != nullptr && r->frame < animentryframes(r->entry) - 1) stepanim(r);
    }
    if (q->frame >= last) {
      if (q->playflags & ap_loop) {
        rewindanim(q);
      } else {
        q->blendflags |= ab_ended;
        if (q->playflags & ap_endevent) callanimhandler(q);
      }
    }
    q->due += q->frametime;
    // A record set to report each frame ignores the event mask; otherwise a bit of the frame's
    // flag word must also be in the mask.
    if ((q->playflags & ap_everyframe) ||
        ((q->playflags & ap_frameevent) && (uint16_t(animframeflags(q)) & q->eventmask))) {
      animframesound(q);
      callanimhandler(q);
    }
    if ((q->blendflags & ab_ended) && !(q->blendflags & ab_fadeout)) {
      if (q->blendflags & ab_cascade) endanimblend(q);
      // The successor is read before animfree clears it. The link is changed only if it still
      // names this record, because a handler may have put another one there.
      int32_t next = q->next;
      if (*link == animindex(q)) *link = next;
      animfree(q);
      return;
    }
    // The handler may have started a blend that made this record the fading partner. Its stepping
    // then belongs to the new head, so the catch-up stops.
    if (q->blendflags & ab_fadeout) return;
    if (q->blendflags & ab_ramp) {
      // The step is added before the tests, so a ramp that starts at 0 is not freed on its first
      // update. Reaching 1 ends the blend; falling to 0, as after fadeoutanim, frees the record.
      q->weight += q->weightstep;
      if (q->weight >= 1.0f) {
        endanimblend(q);
      } else if (q->weight <= 0.0f) {
        int32_t next = q->next;
        if (*link == animindex(q)) *link = next;
        animfree(q);
        return;
      }
    }
  } while (clock >= q->due);
}

void updateanims(int32_t *slot) {
  int32_t *link = slot;
  // The walk keeps the address of an index, not a record, because updateanimstate may free the
  // record and rewrite that index.
  while (*link != -1) {
    if (animat(*link) == nullptr) return;
    updateanimstate(link);
    animstate *now = animat(*link);
    if (now == nullptr) return;
    link = &now->next;
  }
}

// The bits are laid out as in a request: 0x0140 sets 0x40 in playflags and 0x01 in blendflags.
void setanimflags(animstate *state, uint16_t bits) {
  state->playflags |= uint8_t(bits);
  state->blendflags |= uint8_t(bits >> 8);
}

void clearanimflags(animstate *state, uint16_t bits) {
  state->playflags &= uint8_t(~bits);
  state->blendflags &= uint8_t(~(bits >> 8));
}

// In a cascading record the first fading partner gets the complement, so 0.3 here means 0.7 there.
// Without a cascade only this record changes.
void setanimweight(animstate *state, float weight) {
  state->weight = weight;
  if (!(state->blendflags & ab_cascade)) return;
  for (animstate *n = animnext(state); n != nullptr; n = animnext(n))
    if (n->blendflags & ab_fadeout) {
      n->weight = 1.0f - weight;
      break;
    }
}

// The factor applies to the entry's own frame time, so repeated calls do not compound. The current
// due time stays, and the new pace starts after the next step.
void setanimtimescale(animstate *state, float factor) {
  if (state->entry != nullptr) state->frametime = scaledframetime(state->entry, factor);
}

// The word comes back sign-extended, so with its top bit set the result is negative. Cast it to
// uint16_t before testing or shifting bits, as the callers here do.
int32_t animframeflags(const animstate *state) {
  if (state->entry == nullptr) return 0;
  return int16_t(flagword(state->bank, state->entry, state->flagindex));
}

int32_t animframesoundnumber(const animstate *state) {
  if (state->entry == nullptr) return 0;
  int32_t select = (uint16_t(animframeflags(state)) >> 6) & 3;
  if (select == 0) return 0;
  // Bits 6 and 7 of the flag word choose one of three 10-bit numbers packed at bits 2, 12 and 22
  // of the entry's sound word. A flag word of 0x0080 selects 2, hence a shift of 12.
  return int32_t((animentrysound(state->entry) >> (2 + 10 * (select - 1))) & 0x3FF);
}

void animframesound(const animstate *state) {
  int32_t sound = animframesoundnumber(state);
  if (sound == 0) return;
  // Owners are actors in the match pool; bench figures' frames play nothing.
  if (animrecords != matchrecords || state->owner < 0 || state->owner >= actorcount) return;
  const actor &a = actors[size_t(state->owner)];
  playsfxat(sound, a.fx, a.fz);
}

// ---- poses -------------------------------------------------------------------------

namespace {

// The groups of a pose of n channels that the skeleton describes.
int32_t posegroups(int32_t n, const animskeleton *skeleton) {
  // The first three channels are root motion and the rest come in threes, so 66 channels make 21
  // groups. The smaller of data and skeleton wins, which keeps later loops inside both.
  int32_t groups = (n - 3) / 3;
  int32_t described = skeleton->positions + skeleton->rotations;
  return groups < described ? groups : described;
}

void mirrorgroups(float *out, const animskeleton *skeleton, int32_t groups) {
  for (int32_t g = 0; g < groups; g++) {
    int32_t t = size_t(g) < skeleton->mirror.size() ? skeleton->mirror[size_t(g)] : g;
    float *p = out + 3 * g;
    // Swapping only towards a higher index exchanges each pair once. If groups 4 and 7 mirror each
    // other, the swap happens at 4 and nothing is swapped at 7, yet both get their signs flipped
    // when the loop reaches them.
    if (t > g && t < groups) {
      float *o = out + 3 * t;
      for (int32_t k = 0; k < 3; k++) {
        float keep = p[k];
        p[k] = o[k];
        o[k] = keep;
      }
    }
    if (g < skeleton->positions) {
      p[0] = -p[0];
    } else {
      p[1] = -p[1];
      p[2] = -p[2];
    }
  }
}

void scalepositions(float *out, float scale, int32_t floats, const animskeleton *skeleton) {
  // Position groups come first in a pose, so scaling this many floats leaves the rotations alone.
  int32_t n = 3 * skeleton->positions;
  if (n > floats) n = floats;
  for (int32_t i = 0; i < n; i++) out[i] *= scale;
}

// Blends a partial overlay group by group through its mask.
void blendpartial(float *out, const animstate *s, float w, const animskeleton *skeleton, int32_t groups,
                  int32_t floats) {
  size_t maskindex = animentrymask(s->entry);
  if (maskindex >= skeleton->masks.size()) return;
  const animmask &mask = skeleton->masks[maskindex];
  int32_t anchor = mask.anchor;
  if (anchor < 0 || anchor >= groups) return;
  int32_t have = (animentrychannels(s->entry) - 3);
  if (have > floats) have = floats;
  int32_t P = skeleton->positions;
  for (int32_t g = 0; g < groups; g++) {
    // Bit g: position group g, or rotation group g - P (bit P + (g - P)).
    if (g >= 32 || !(mask.bits & (1u << g))) continue;
    if (3 * g + 2 >= have) continue;
    float *o = out + 3 * g;
    const float *v = &s->values[size_t(3 + 3 * g)];
    for (int32_t k = 0; k < 3; k++) {
      // A position in a partial overlay is an offset from the anchor group's place in the pose
      // built so far, so the overlay follows the body; a rotation is used as it stands.
      float target = g < P ? out[3 * anchor + k] + v[k] : v[k];
      // At weight 0.25 a value of 8 with target 4 becomes 7. From 0.99 up the target is taken
      // whole.
      o[k] = w >= 0.99f ? target : (1.0f - w) * o[k] + w * target;
    }
  }
}

}  // namespace

void mirrorpose(float *out, const animskeleton *skeleton) {
  mirrorgroups(out, skeleton, skeleton->positions + skeleton->rotations);
}

// The caller's array must hold the head's channel count less 3 floats. Without a head or entry it
// is left untouched. Overlays act on what has been summed so far, so their place in the chain
// matters.
void animpose(const animstate *head, const animskeleton *skeleton, float *out) {
  if (head == nullptr || head->entry == nullptr) return;
  int32_t n = animentrychannels(head->entry);
  int32_t floats = n - 3;
  int32_t groups = posegroups(n, skeleton);
  for (int32_t i = 0; i < floats; i++) out[i] = head->values[size_t(i + 3)] * head->weight;
  // What the head leaves is shared down the chain: a cascading record takes its weight's part of
  // the rest, and a fading one without a cascade takes all of it. Weights 0.25 and 0.5 with a
  // final partner give 0.25, 0.375 and 0.375, which add up to 1.
  float rest = 1.0f - head->weight;
  for (const animstate *s = animnext(head); s != nullptr; s = animnext(s)) {
    if (s->entry == nullptr) continue;
    float w;
    if (s->blendflags & ab_cascade) {
      w = s->weight * rest;
      rest -= w;
    } else if (s->blendflags & ab_fadeout) {
      w = rest;
    } else {
      w = s->weight;
    }
    if (s->blendflags & ab_partial) {
      blendpartial(out, s, w, skeleton, groups, floats);
      continue;
    }
    int32_t have = animentrychannels(s->entry) - 3;
    if (have > floats) have = floats;
    for (int32_t i = 0; i < have; i++) out[i] += w * s->values[size_t(i + 3)];
  }
  if (head->scale != 1.0f) scalepositions(out, head->scale, floats, skeleton);
  if (head->playflags & ap_mirror) mirrorgroups(out, skeleton, groups);
}

namespace {

// The fraction of the way to the next frame at time t, at most 1.0.
float framefraction(const animstate *s, int32_t time) {
  // With due 130 and frame time 10, time 124 gives 0.4. The frame time setters keep it at 1 or
  // more, so the division is defined.
  float f = 1.0f - float(s->due - time) / float(s->frametime);
  return f > 1.0f ? 1.0f : f;
}

// Adds w (v_i + f d_i) for the pose channels, d the next delta read in place.
void addinterp(float *out, const animstate *s, float w, float f, int32_t floats) {
  int32_t n = animentrychannels(s->entry);
  int32_t have = n - 3 < floats ? n - 3 : floats;
  int32_t frames = animentryframes(s->entry);
  if (frames < 2 || s->frame >= frames) {
    for (int32_t i = 0; i < have; i++) out[i] += w * s->values[size_t(i + 3)];
    return;
  }
  // A record packs the channels in order, so skipping the three root widths lands on the first
  // pose channel. The state's own bitpos is not moved, and stepanim will read the same record
  // later.
  int32_t pos = s->bitpos + s->widths[0] + s->widths[1] + s->widths[2];
  setbitpos(s->bank + animentrydata(s->entry), pos);
  for (int32_t i = 0; i < have; i++) {
    int32_t c = i + 3;
    float d = float(int32_t(bitsat(s->widths[size_t(c)])) + s->biases[size_t(c)]);
    out[i] += w * (s->values[size_t(c)] + f * d);
  }
}

}  // namespace

void animposeinterp(const animstate *head, const animskeleton *skeleton, float *out, int32_t time) {
  if (head == nullptr || head->entry == nullptr) return;
  int32_t n = animentrychannels(head->entry);
  int32_t floats = n - 3;
  int32_t groups = posegroups(n, skeleton);
  for (int32_t i = 0; i < floats; i++) out[i] = 0.0f;
  float f = framefraction(head, time);
  // The weight is interpolated as well as the channels, so that a ramp doesn't jump at each step.
  float w = head->weight + f * head->weightstep;
  addinterp(out, head, w, f, floats);
  float rest = 1.0f - w;
  for (const animstate *s = animnext(head); s != nullptr; s = animnext(s)) {
    if (s->entry == nullptr) continue;
    float ws;
    if (s->blendflags & ab_cascade) {
      ws = rest * (s->weight + f * s->weightstep);
      rest -= ws;
    } else if (s->blendflags & ab_fadeout) {
      ws = rest;
    } else {
      // Cascading and fading records share the head's fraction because they step together with it.
      // A record outside the blend has its own due time and needs its own fraction.
      f = framefraction(s, time);
      ws = s->weight + f * s->weightstep;
    }
    addinterp(out, s, ws, (s->playflags & ap_held) ? 0.0f : f, floats);
  }
  if (head->playflags & ap_mirror) mirrorgroups(out, skeleton, groups);
  if (head->scale != 1.0f) scalepositions(out, head->scale, floats, skeleton);
}

// Channels 0 and 1 are multiplied by 64 and change sign when mirrored; channel 2 is passed on as
// decoded. A value of 3 gives 192, or -192 mirrored.
void animrootmotion(const animstate *state, float *out) {
  float k = (state->playflags & ap_mirror) ? -64.0f : 64.0f;
  out[0] = state->values[0] * k;
  out[1] = state->values[1] * k;
  out[2] = state->values[2];
}

// Decodes in a scratch state, so pool and playing states are untouched. Each step comes before its
// row is written: row 0 is the state after one step, not the start values. The caller provides 3
// floats per frame, and flags may be null.
int32_t animrootpath(uint8_t *bank, animentry *entry, float *out, int16_t *flags) {
  animstate s{};
  s.bank = bank;
  s.entry = entry;
  rewindanim(&s);
  int32_t frames = animentryframes(entry);
  for (int32_t f = 0; f < frames; f++) {
    stepanim(&s);
    out[3 * f] = s.values[0] * 64.0f;
    out[3 * f + 1] = s.values[1] * 64.0f;
    out[3 * f + 2] = s.values[2];
    // For a one-frame entry stepanim returns before moving flagindex, so the word number is worked
    // out from f instead.
    if (flags != nullptr) flags[f] = int16_t(flagword(bank, entry, frames < 2 ? f + 1 : s.flagindex));
  }
  return frames;
}

// Groups are counted from channel 0 here, so group 0 is the root and pose group g is group g + 1.
// A group outside the entry gives zeros, and steps beyond the frame count are cut to it.
void animgroupatframe(uint8_t *bank, animentry *entry, int32_t steps, int32_t group, float *out) {
  out[0] = out[1] = out[2] = 0.0f;
  int32_t n = animentrychannels(entry);
  if (group < 0 || 3 * group + 2 >= n) return;
  animstate s{};
  s.bank = bank;
  s.entry = entry;
  rewindanim(&s);
  int32_t frames = animentryframes(entry);
  if (steps > frames) steps = frames;
  for (int32_t i = 0; i < steps; i++) stepanim(&s);
  for (int32_t k = 0; k < 3; k++) out[k] = s.values[size_t(3 * group + k)];
}

// ---- restore -----------------------------------------------------------------------

void restoreanimstates() {
  // Links and slots are record indices: nothing moves with the pool's address.
  selectanimpool(0);
  animrecords = matchrecords;
  if (matchrecords == nullptr) return;
  for (int32_t i = 0; i < animctl.count; i++) {
    animstate &s = matchrecords[i];
    s.bank = nullptr;
    s.entry = nullptr;
    if (s.entryindex < 0) continue;
    // A row holds the set number above its low 8 bits and the entry index in them, so 0x0203 is
    // entry 3 of set 2. The saved row is what finds the entry again, since pointers are not saved.
    int32_t set = s.row >> 8;
    uint8_t *bank = s.row >= 0 && set < animsetcount ? animbanks[size_t(set)] : nullptr;
    animentry *e = animbankentry(bank, s.row & 255);
    if (e == nullptr) {
      s.entryindex = -1;  // a row that names nothing loaded: the record plays nothing
      continue;
    }
    s.bank = bank;
    s.entry = e;
    s.entryindex = s.row & 255;
    s.handler = animentryhandler(e);
    // Frame and ended mark are put aside first, because rewindanim sets the frame to 0 and
    // seekanim may clear the mark.
    int32_t frame = s.frame;
    uint8_t ended = s.blendflags & ab_ended;
    rewindanim(&s);
    seekanim(&s, frame);
    // A record that has stepped past its last frame (an ended one-shot, a
    // one-frame entry) is stepped there again: the seek stops at the last.
    while (s.frame < frame) stepanim(&s);
    s.blendflags = uint8_t((s.blendflags & ~ab_ended) | ended);
  }
}

// ---- routines nothing in the match calls ---------------------------------------

void dropanimoverlays(animstate *head) {
  if (head == nullptr) return;
  animstate *s = animnext(head);
  while (s != nullptr) s = (s->blendflags & ab_partial) ? animfree(s) : animnext(s);
}

animstate *overlayanim(animstate *head, const animrequest *request, int32_t frames) {
  if (head == nullptr || request->entry == nullptr || request->bank == nullptr) return nullptr;
  uint8_t mask = animentrymask(request->entry);
  animstate *last = head;
  animstate *s = nullptr;
  for (animstate *n = animnext(head); n != nullptr; n = animnext(n)) {
    last = n;
    // An overlay with the same mask is reused, so new requests for a body part replace the one
    // playing there. The walk still runs to the end, since last is where a new record would go.
    if (s == nullptr && (n->blendflags & ab_partial) && n->entry != nullptr && animentrymask(n->entry) == mask) s = n;
  }
  bool fresh = s == nullptr;
  if (fresh) {
    s = animallocafter(last);
    if (s == nullptr) return nullptr;
  }
  fillanimstate(s, request);
  s->blendflags |= ab_partial;
  s->due = getgameclock() + s->frametime;
  if (fresh) {
    if (frames >= 1) {
      // A new overlay fades in from 0: with 4 frames it has 0.25, 0.5, 0.75 and 1 after its
      // updates. A reused one keeps the weight it had.
      s->weight = 0.0f;
      s->weightstep = 1.0f / float(frames);
      s->blendflags |= ab_ramp;
    } else {
      s->weight = 1.0f;
    }
  }
  return s;
}

// Mixes a second entry into a playing one at a fixed share x. Both need the same number of frames,
// and the second starts at the current frame. Any allocation comes before the playing state is
// changed, so a failure leaves it alone.
animstate *crossanim(animstate *state, const animrequest *request, float x) {
  if (state == nullptr || state->entry == nullptr || request->entry == nullptr || request->bank == nullptr)
    return nullptr;
  if (animentryframes(state->entry) != animentryframes(request->entry)) return nullptr;
  animstate *s = (state->blendflags & ab_cascade) ? animnext(state) : nullptr;
  if (s == nullptr) {
    s = animallocafter(state);
    if (s == nullptr) return nullptr;
  }
  animrequest local = *request;
  local.startframe = state->frame;
  fillanimstate(s, &local);
  s->blendflags |= ab_fadeout;
  s->due = state->due;
  s->weight = x;
  // The partner is stepped with the state, so the two stay in phase.
  state->blendflags |= ab_cascade;
  // animpose gives the partner whatever the state leaves, so a weight of 1 - x here is what yields
  // x there: for x = 0.3 the shares are 0.7 and 0.3.
  state->weight = 1.0f - x;
  return s;
}

// Fades a record out over the given frames and returns it, or frees it at once and returns nullptr
// when no frames are left. Only that immediate case uses the slot; it may be null if no slot names
// the record.
animstate *fadeoutanim(animstate *state, int32_t frames, int32_t *slot) {
  if (state == nullptr || state->entry == nullptr) return nullptr;
  uint8_t flags = animentryflags(state->entry);
  if (flags & ae_oneshot) {
    state->playflags |= ap_holdlast;
  } else if (flags & ae_cyclic) {
    state->playflags |= ap_loop;
  } else {
    int32_t remaining = animentryframes(state->entry) - state->frame;
    if (frames > remaining) frames = remaining;
  }
  if (frames < 1) {
    int32_t next = state->next;
    if (slot != nullptr && *slot == animindex(state)) *slot = next;
    animfree(state);
    return nullptr;
  }
  // The first share is taken off now. From weight 1 with 4 frames the step is -0.25 and the weight
  // 0.75, and three updates later updateanimstate finds 0 and frees the record.
  state->weightstep = -state->weight / float(frames);
  state->weight += state->weightstep;
  state->blendflags |= ab_ramp;
  // A record on its way out reports no more events.
  state->playflags &= uint8_t(~(ap_everyframe | ap_frameevent | ap_endevent));
  state->handler = -1;
  return state;
}

namespace {

// The deltas of the first count channels in the current delta record, read in place (0 for a 1-frame entry).
void nextdeltas(const animstate *s, int32_t count, float *out) {
  int32_t frames = animentryframes(s->entry);
  bool none = frames < 2 || s->frame >= frames;
  if (!none) setbitpos(s->bank + animentrydata(s->entry), s->bitpos);
  for (int32_t i = 0; i < count; i++)
    out[i] = none ? 0.0f : float(int32_t(bitsat(s->widths[size_t(i)])) + s->biases[size_t(i)]);
}

}  // namespace

void animrootinterp(const animstate *state, float *out, int32_t time) {
  if (state == nullptr || state->entry == nullptr) return;
  float f = framefraction(state, time);
  float d[3];
  nextdeltas(state, 3, d);
  float k = (state->playflags & ap_mirror) ? -64.0f : 64.0f;
  out[0] = (state->values[0] + f * d[0]) * k;
  // Channel 1 is movement per step, so only the elapsed part of the coming step counts and
  // values[1] is not added, unlike the running total in channel 0.
  out[1] = f * d[1] * k;
  out[2] = f * (state->values[2] + f * d[2]);
}

// The result lives in one static record that the next call overwrites, so copy it if it must last.
// Each call decodes from the start of the entry, which costs more the later the frame.
const animframerecord *animframeinfo(uint8_t *bank, animentry *entry, int32_t frame) {
  static animframerecord record;
  if (bank == nullptr || entry == nullptr || frame < 0 || frame >= animentryframes(entry)) return nullptr;
  animstate s{};
  s.bank = bank;
  s.entry = entry;
  rewindanim(&s);
  while (s.frame < frame) stepanim(&s);
  record.flags = int16_t(flagword(bank, entry, s.flagindex));
  for (int32_t k = 0; k < 3; k++) record.root[k] = int32_t(s.values[size_t(k)]);
  return &record;
}

// Row 0 is the start pose, unlike animrootpath, which steps before it writes. Groups count from
// channel 0, and one outside the entry gives zeros for each frame.
int32_t animjointpath(uint8_t *bank, animentry *entry, int32_t group, float *out) {
  int32_t frames = animentryframes(entry);
  int32_t n = animentrychannels(entry);
  bool inside = group >= 0 && 3 * group + 2 < n;
  animstate s{};
  s.bank = bank;
  s.entry = entry;
  rewindanim(&s);
  for (int32_t f = 0; f < frames; f++) {
    if (f > 0) stepanim(&s);
    for (int32_t k = 0; k < 3; k++) out[3 * f + k] = inside ? s.values[size_t(3 * group + k)] : 0.0f;
  }
  return frames;
}

animentry *getanimentry(uint8_t *bank, int32_t index) { return animbankentry(bank, index); }

// Unlike animbankentry this checks neither bank nor index; the caller must know that both are
// valid.
animentry *animentryat(uint8_t *bank, int32_t index) {
  return reinterpret_cast<animentry *>(bank + get32le(bank + 8) + uint32_t(index) * animentrysize);
}

// Sets the time directly, ignoring the entry's own. The limits keep it positive, so the catch-up
// loop in updateanimstate ends, and inside the 16-bit field.
void setanimframetime(animstate *state, int32_t frametime) {
  state->frametime = int16_t(frametime < 1 ? 1 : frametime > 32767 ? 32767 : frametime);
}

// Empties whichever pool is selected. Slots are not touched, so one that still holds an index then
// names a free record and has to be set to -1.
void resetanimpool() { initanimfreelist(&animctl, animrecords); }

int32_t animpooldelta() { return 0 - animctl.base; }

void zerovector(float *v) { v[0] = v[1] = v[2] = 0.0f; }
