// Animation playback: key decoding, bank checks, pools, chains, events,
// crossfades, poses and root motion.
#include "engine/anim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "animfixture.h"
#include "animwriter.h"
#include "engine/animevt.h"
#include "engine/animset.h"
#include "engine/stateblk.h"
#include "engine/gameclock.h"
#include "filefixture.h"
#include "mem.h"

namespace {

// An entry whose channel i at frame f follows f x (i + 1) - 3 (channel 1: f - 2), n channels.
animkeys ramp(const std::string &name, int32_t frames, int32_t n, uint8_t flags = 0) {
  animkeys k;
  k.name = name;
  k.flags = flags;
  for (int32_t f = 0; f < frames; f++) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; i++) v.push_back(i == 1 ? f - 2 : f * (i + 1) - 3 + i);
    k.values.push_back(v);
  }
  return k;
}

// A state decoding entry e of a bank outside any pool.
animstate decoder(uint8_t *bank, int32_t index) {
  animstate s{};
  s.bank = bank;
  s.entry = animbankentry(bank, index);
  rewindanim(&s);
  return s;
}

std::vector<float> channels(const animstate &s) {
  int32_t n = animentrychannels(s.entry);
  return std::vector<float>(s.values.begin(), s.values.begin() + n);
}

std::vector<float> asfloats(const std::vector<int32_t> &v) { return std::vector<float>(v.begin(), v.end()); }

int32_t handlercalls = 0;
std::vector<int32_t> handlerframes;
std::vector<int32_t> handlerended;

void countinghandler(animstate *s) {
  handlercalls++;
  handlerframes.push_back(s->frame);
  handlerended.push_back((s->blendflags & ab_ended) ? 1 : 0);
}

}  // namespace

TEST(AnimDecode, HandComputedStream) {
  // 4 frames, 3 channels: widths 2, 3, 0; frame 2 repeats the first delta
  // record, frame 3 (bit 15) takes the second.
  bitpacker b;
  b.put(0, 64);
  b.put(2, 4), b.put(517, 10), b.put(1, 2);  // channel 0: 5, bias 1
  b.put(3, 4), b.put(511, 10), b.put(2, 3);  // channel 1: -1, bias 2
  b.put(0, 4), b.put(522, 10);               // channel 2: 10, no delta bits
  b.put(3, 2), b.put(5, 3);                  // record 0: +2, 3
  b.put(0, 2), b.put(2, 3);                  // record 1: -1, 0
  b.bytes.resize(b.bytes.size() + 4, 0);
  b.bytes[6] = 0x00, b.bytes[7] = 0x80;      // frame 3's flag word: bit 15
  animrawentry e;
  e.name = "hand";
  e.frames = 4;
  e.channels = 3;
  e.keys = b.bytes;
  std::vector<uint8_t> bank = buildanimbank(std::vector<animrawentry>{e});
  ASSERT_EQ(checkanimbank(bank.data(), int32_t(bank.size())), 0);
  animstate s = decoder(bank.data(), 0);
  EXPECT_EQ(s.deltabits, 5);
  EXPECT_EQ(s.bitpos, 64 + 14 * 3 + 5);
  const std::vector<std::vector<float>> want = {{5, -1, 10}, {7, 3, 10}, {9, 3, 10}, {8, 0, 10}};
  for (int32_t f = 0; f < 4; f++) {
    EXPECT_EQ(s.frame, f);
    EXPECT_EQ(channels(s), want[size_t(f)]) << "frame " << f;
    if (f < 3) stepanim(&s);
  }
  // The 16 bits after the table (the stream's first word) have bit 15 clear:
  // the last step does not move the stream on.
  EXPECT_EQ(s.bitpos, 64 + 47 + 5);
}

TEST(AnimDecode, RoundTripOfKeyValues) {
  std::vector<animkeys> cases;
  cases.push_back(ramp("oneframe", 1, 5));
  cases.push_back(ramp("two", 2, 3));
  cases.push_back(ramp("long", 40, 83));
  animkeys steady;  // constant deltas: one record for every step
  steady.name = "steady";
  for (int32_t f = 0; f < 10; f++) steady.values.push_back({7, 0, 5 * f - 200, -511, 511});
  cases.push_back(steady);
  animkeys wide;  // deltas of up to 15 bits, both signs
  wide.name = "wide";
  wide.values = {{0, 0, 0}, {0, 300, 300}, {-300, -300, -300}, {0, 0, 10000}, {0, 1, -6000}};
  cases.push_back(wide);
  for (const animkeys &k : cases) {
    std::vector<uint8_t> bank = buildanimbank(std::vector<animkeys>{k});
    ASSERT_EQ(checkanimbank(bank.data(), int32_t(bank.size())), 0) << k.name;
    animstate s = decoder(bank.data(), 0);
    for (size_t f = 0; f < k.values.size(); f++) {
      EXPECT_EQ(channels(s), asfloats(k.values[f])) << k.name << " frame " << f;
      stepanim(&s);
    }
    // Seeking backwards rewinds and decodes forward to the same values.
    int32_t back = int32_t(k.values.size()) / 2;
    seekanim(&s, back);
    EXPECT_EQ(channels(s), asfloats(k.values[size_t(back)])) << k.name;
  }
}

TEST(AnimDecode, WidthZeroAndOneFrameEntries) {
  // A channel of width 0 keeps its initial value (its delta is minus its zero bias).
  animkeys k;
  k.name = "flat";
  k.values = {{1, 0, 4}, {1, 0, 4}, {1, 0, 4}};
  std::vector<uint8_t> bank = buildanimbank(std::vector<animkeys>{k, ramp("single", 1, 4)});
  animstate s = decoder(bank.data(), 0);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(s.widths[size_t(i)], 0);
  stepanim(&s);
  stepanim(&s);
  EXPECT_EQ(channels(s), std::vector<float>({1, 0, 4}));
  // One frame: the 10-bit values, stepping changes only the frame number.
  animstate one = decoder(bank.data(), 1);
  std::vector<float> start = channels(one);
  EXPECT_EQ(start, asfloats(ramp("single", 1, 4).values[0]));
  int32_t pos = one.bitpos;
  stepanim(&one);
  EXPECT_EQ(one.frame, 1);
  EXPECT_EQ(channels(one), start);
  EXPECT_EQ(one.bitpos, pos);
}

TEST(AnimBank, LoadsWithItsExtensionReplacedAndFindsByName) {
  tempdrive c;
  defaultmemtype = 1;
  initmem(1 << 22);
  animkeys a = ramp("skate_fw", 5, 3), b = ramp("short", 3, 6);
  writebytes(c.host("moves.4da"), buildanimbank(std::vector<animkeys>{a, b}));
  uint8_t *bank = loadanim("MOVES.XYZ", 0);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(animbankcount(bank), 2);
  EXPECT_EQ(findanim(bank, "skate_fw"), animbankentry(bank, 0));
  EXPECT_EQ(findanim(bank, "skate_fwd"), animbankentry(bank, 0));  // 8 characters compared
  EXPECT_EQ(findanim(bank, "short"), animbankentry(bank, 1));
  EXPECT_EQ(findanim(bank, "shor"), nullptr);
  animentry *e = animbankentry(bank, 1);
  EXPECT_EQ(animentrychannels(e), 6);
  EXPECT_EQ(animentryframes(e), 3);
  EXPECT_EQ(animentryframetime(e), 333);
  EXPECT_EQ(animbankentry(bank, 2), nullptr);
  purgememadr(bank);
}

TEST(AnimBank, DamagedBanksAreFatal) {
  tempdrive c;
  defaultmemtype = 1;
  initmem(1 << 22);
  animrawentry good = rawentry(ramp("fine", 6, 4));
  struct damage {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  std::vector<damage> cases;
  auto bankwith = [](animrawentry e) { return buildanimbank(std::vector<animrawentry>{e}); };
  {
    std::vector<uint8_t> b = bankwith(good);
    b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0x7F;  // count far past the file
    cases.push_back({"count", b});
  }
  {
    std::vector<uint8_t> b = bankwith(good);
    b[7] = 0x80;  // negative count
    cases.push_back({"negative count", b});
  }
  {
    std::vector<uint8_t> b = bankwith(good);
    b[8] = 0xF0;  // table past the end
    cases.push_back({"table", b});
  }
  animrawentry e = good;
  e.channels = 84;
  cases.push_back({"channels", bankwith(e)});
  e = good;
  e.frames = 0;
  cases.push_back({"frames", bankwith(e)});
  e = good;
  e.dataoffset = 100000;
  cases.push_back({"data offset", bankwith(e)});
  e = good;
  e.handler = 65;
  cases.push_back({"handler", bankwith(e)});
  e = good;
  e.frames = 40;  // a stream too short for its frames
  cases.push_back({"stream", bankwith(e)});
  {
    std::vector<uint8_t> b = bankwith(good);
    ASSERT_GT(b.size(), 6u);
    b.erase(b.end() - 6, b.end());  // the stream cut short
    cases.push_back({"truncated", b});
  }
  for (const damage &d : cases) {
    writebytes(c.host("bad.4da"), d.bytes);
    fatalerror f = expectfatal([] { loadanim("bad", 0); });
    EXPECT_EQ(f.message.rfind("loadanim - BAD ANIMATION FILE", 0), 0u) << d.what << ": " << f.message;
  }
  // The undamaged bank loads.
  writebytes(c.host("good.4da"), bankwith(good));
  uint8_t *bank = loadanim("good", 0);
  EXPECT_NE(bank, nullptr);
}

TEST(AnimPool, FirstInFirstOutAndTheLastRecordIsNeverHandedOut) {
  animfixture fx({ramp("a", 4, 3)});
  EXPECT_EQ(animctl.count, 63);
  std::vector<animstate *> taken;
  while (animstate *s = animalloc()) taken.push_back(s);
  EXPECT_EQ(taken.size(), 62u);
  EXPECT_EQ(animctl.freecount, 1);
  EXPECT_EQ(animctl.lowestfree, 1);
  // A full pool: startanim refuses and leaves the slot alone.
  int32_t slot = -1;
  animrequest r = fx.request(0);
  EXPECT_EQ(startanim(&slot, &r), nullptr);
  EXPECT_EQ(slot, -1);
  // Freed records go to the tail and come back after the one that waited there.
  animfree(taken[5]);
  animfree(taken[9]);
  EXPECT_EQ(animindex(animalloc()), 62);
  EXPECT_EQ(animalloc(), taken[5]);
  EXPECT_EQ(animalloc(), nullptr);
  EXPECT_EQ(animctl.lowestfree, 1);
  // Linking: a record allocated before another takes its place in the chain.
  animfree(taken[0]);
  animfree(taken[1]);
  animfree(taken[2]);
  animstate *head = animalloc();
  animstate *before = animallocbefore(head);
  animstate *after = animallocafter(head);
  EXPECT_EQ(animnext(before), head);
  EXPECT_EQ(animnext(head), after);
  EXPECT_EQ(animprev(head), before);
  EXPECT_EQ(animfree(head), after);
  EXPECT_EQ(animnext(before), after);
  EXPECT_EQ(animprev(after), before);
}

TEST(AnimPlay, FramesEndsLoopsAndCatchUp) {
  animfixture fx({ramp("walk", 5, 6), ramp("still", 1, 6)});
  animhandlers[5] = countinghandler;
  handlercalls = 0;
  handlerframes.clear();
  handlerended.clear();
  int32_t slot = -1;
  animrequest r = fx.request(0, 0x0050);  // every-frame event, end event
  r.handler = 5;
  animstate *s = startanim(&slot, &r);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->due, 333);
  fx.tick(&slot);
  EXPECT_EQ(s->frame, 1);
  EXPECT_EQ(handlercalls, 1);
  // Three ticks late: the record catches up frame by frame, one event each.
  fx.tick(&slot, 0);
  advancegameclock(3 * 333);
  updateanims(&slot);
  EXPECT_EQ(s->frame, 4);
  EXPECT_EQ(handlerframes, std::vector<int32_t>({1, 2, 3, 4, 4}));
  // At the last frame the end event (ended) then the frame event, and the record is freed.
  EXPECT_EQ(handlerended, std::vector<int32_t>({0, 0, 0, 1, 1}));
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(animctl.freecount, 63);
  // A looping record rewinds at the last frame and stays.
  handlerframes.clear();
  handlerended.clear();
  r.flags = 0x0012;
  s = startanim(&slot, &r);
  fx.tick(&slot, 4);
  EXPECT_EQ(s->frame, 0);
  EXPECT_EQ(handlerframes, std::vector<int32_t>({1, 2, 3, 0}));
  fx.tick(&slot, 2);
  EXPECT_EQ(s->frame, 2);
  EXPECT_EQ(channels(*s), asfloats(ramp("walk", 5, 6).values[2]));
  // A one-frame entry ends at its first update.
  animrequest one = fx.request(1, 0x0000);
  s = startanim(&slot, &one);
  fx.tick(&slot);
  EXPECT_EQ(slot, -1);
  animhandlers[5] = animendplain;
}

TEST(AnimPlay, FrameEventsByMaskAndFrameSounds) {
  animkeys k = ramp("cue", 6, 3);
  k.frameflags = {0, 0x0002, 0x0040, 0x0080, 0x00C0, 0x0004};
  k.soundword = (5u << 2) | (6u << 12) | (7u << 22);
  animfixture fx({k});
  animhandlers[5] = countinghandler;
  handlerframes.clear();
  int32_t slot = -1;
  animrequest r = fx.request(0, 0x0020);
  r.eventmask = 0x0006;
  r.handler = 5;
  animstate *s = startanim(&slot, &r);
  // Bits 6-7 choose sound A, B or C from the entry's sound word.
  const int32_t sounds[] = {0, 0, 5, 6, 7};
  for (int32_t f = 1; f <= 4; f++) {
    fx.tick(&slot);
    EXPECT_EQ(animframesoundnumber(s), sounds[f]) << f;
  }
  // Only the frames whose flag word shares a bit with the mask fired.
  EXPECT_EQ(handlerframes, std::vector<int32_t>({1}));
  fx.tick(&slot);
  EXPECT_EQ(handlerframes, std::vector<int32_t>({1, 5}));
  animhandlers[5] = animendplain;
}

TEST(AnimBlend, CyclicCrossfadeKeepsPhaseAndRampsOut) {
  animfixture fx({ramp("cycleA", 12, 6, ae_cyclic), ramp("cycleB", 12, 6, ae_cyclic), ramp("odd", 9, 6, ae_cyclic)});
  int32_t slot = -1;
  animrequest a = fx.request(0, 0x0002), b = fx.request(1, 0x0002), odd = fx.request(2, 0x0002);
  animstate *q = startanim(&slot, &a);
  fx.tick(&slot, 5);
  ASSERT_EQ(q->frame, 5);
  animstate *n = blendanim(&slot, &b, 4);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(animindex(n), slot);
  EXPECT_EQ(n->frame, 5);  // same frame count: in phase
  EXPECT_EQ(n->due, q->due);
  EXPECT_FLOAT_EQ(n->weight, 0.25f);
  EXPECT_EQ(n->blendflags & (ab_cascade | ab_ramp), ab_cascade | ab_ramp);
  EXPECT_TRUE(q->blendflags & ab_fadeout);
  // The partner steps along while it fades; at weight 1.0 it is freed.
  fx.tick(&slot, 1);
  EXPECT_EQ(q->frame, 6);
  EXPECT_FLOAT_EQ(n->weight, 0.5f);
  fx.tick(&slot, 2);
  EXPECT_FLOAT_EQ(n->weight, 1.0f);
  EXPECT_EQ(n->blendflags & (ab_cascade | ab_ramp), 0);
  EXPECT_EQ(n->next, -1);
  EXPECT_EQ(animctl.freecount, 62);
  // Another frame count starts from the request's frame.
  animstate *o = blendanim(&slot, &odd, 3);
  EXPECT_EQ(o->frame, 0);
}

TEST(AnimBlend, DepthLimitKeepsThreeRecords) {
  animfixture fx({ramp("a", 20, 6), ramp("b", 20, 6), ramp("c", 20, 6), ramp("d", 20, 6)});
  int32_t slot = -1;
  std::vector<animrequest> r = {fx.request(0), fx.request(1), fx.request(2), fx.request(3)};
  startanim(&slot, &r[0]);
  fx.tick(&slot);
  blendanim(&slot, &r[1], 8);
  fx.tick(&slot);
  animstate *second = blendanim(&slot, &r[2], 8);
  fx.tick(&slot);
  int32_t before = animctl.freecount;
  animstate *third = blendanim(&slot, &r[3], 8);
  // Head, the second blend (now cascading into the first one's record) and
  // one fade-out partner: the oldest partner is freed.
  int32_t depth = 0;
  for (animstate *s = animat(slot); s != nullptr; s = animnext(s)) depth++;
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(animctl.freecount, before);  // one taken, one freed
  EXPECT_EQ(animnext(third), second);
  EXPECT_TRUE(second->blendflags & ab_fadeout);
  EXPECT_TRUE(second->blendflags & ab_cascade);
  animstate *last = animnext(second);
  EXPECT_TRUE(last->blendflags & ab_fadeout);
  EXPECT_EQ(last->blendflags & ab_cascade, 0);  // its partner was freed
  EXPECT_EQ(last->next, -1);
}

namespace {

// frames frames holding the same pose floats (root: direction 1, turn 2, travel 3).
animkeys constant(const std::string &name, int32_t frames, const std::vector<int32_t> &pose, uint8_t flags = 0) {
  animkeys k;
  k.name = name;
  k.flags = flags;
  std::vector<int32_t> v = {1, 2, 3};
  v.insert(v.end(), pose.begin(), pose.end());
  k.values.assign(size_t(frames), v);
  return k;
}

// Two position groups and one rotation group; groups 0 and 1 are twins.
const animmask masks[] = {{0, 0b010}, {1, 0b101}};
const uint8_t mirrors[] = {1, 0, 2};
const animskeleton layout{2, 1, masks, mirrors, nullptr};

std::vector<float> posed(const animstate *head) {
  std::vector<float> out(9, -99.0f);
  animpose(head, &layout, out.data());
  return out;
}

}  // namespace

TEST(AnimPose, CrossfadeWeightsOverlaysAndPartialMasks) {
  animfixture fx({constant("base", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                  constant("other", 10, {10, 20, 30, 40, 50, 60, 70, 80, 90}),
                  constant("over", 10, {11, 22, 33, 44, 55, 66, 77, 88, 99})});
  int32_t slot = -1;
  std::vector<float> out(9, -99.0f);
  animpose(nullptr, &layout, out.data());  // an empty chain leaves the pose alone
  EXPECT_EQ(out, std::vector<float>(9, -99.0f));
  animrequest base = fx.request(0), other = fx.request(1), over = fx.request(2);
  animstate *q = startanim(&slot, &base);
  EXPECT_EQ(posed(q), std::vector<float>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  animstate *head = blendanim(&slot, &other, 4);
  std::vector<float> want;
  for (int32_t i = 1; i <= 9; i++) want.push_back(0.25f * float(10 * i) + 0.75f * float(i));
  EXPECT_EQ(posed(head), want);
  // A plain overlay adds its weighted values.
  animstate *o = appendanim(head, &over, 0.5f);
  ASSERT_NE(o, nullptr);
  std::vector<float> withover = want;
  for (int32_t i = 0; i < 9; i++) withover[size_t(i)] += 0.5f * float(11 * (i + 1));
  EXPECT_EQ(posed(head), withover);
  // Partial, mask 0: only position group 1, placed from the anchor group 0.
  setanimflags(o, uint16_t(ab_partial) << 8);
  std::vector<float> partial = want;
  for (int32_t k = 0; k < 3; k++)
    partial[size_t(3 + k)] = 0.5f * want[size_t(3 + k)] + 0.5f * (want[size_t(k)] + float(11 * (4 + k)));
  EXPECT_EQ(posed(head), partial);
  // Mask 1 at full weight: groups 0 (from anchor 1) and rotation group 2 replaced.
  animentry *e = o->entry;
  reinterpret_cast<uint8_t *>(e)[22] = 1;
  setanimweight(o, 1.0f);
  std::vector<float> replaced = want;
  for (int32_t k = 0; k < 3; k++) replaced[size_t(k)] = want[size_t(3 + k)] + float(11 * (1 + k));
  for (int32_t k = 0; k < 3; k++) replaced[size_t(6 + k)] = float(11 * (7 + k));
  EXPECT_EQ(posed(head), replaced);
  // A mask index the skeleton lacks leaves the pose as the base gives it.
  reinterpret_cast<uint8_t *>(e)[22] = 9;
  EXPECT_EQ(posed(head), want);
}

TEST(AnimPose, MirrorScaleAndRootMotion) {
  animfixture fx({constant("base", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
  int32_t slot = -1;
  animrequest r = fx.request(0);
  r.scale = 2.0f;
  animstate *s = startanim(&slot, &r);
  EXPECT_EQ(posed(s), std::vector<float>({2, 4, 6, 8, 10, 12, 7, 8, 9}));
  float root[3];
  animrootmotion(s, root);
  EXPECT_EQ(std::vector<float>(root, root + 3), std::vector<float>({64, 128, 3}));
  setanimflags(s, ap_mirror);
  // Twins exchanged, first float of each position group and the last two of
  // each rotation group negated, after scaling.
  EXPECT_EQ(posed(s), std::vector<float>({-8, 10, 12, -2, 4, 6, 7, -8, -9}));
  animrootmotion(s, root);
  EXPECT_EQ(std::vector<float>(root, root + 3), std::vector<float>({-64, -128, 3}));
}

TEST(AnimPose, InterpolatedBetweenFrames) {
  animkeys k = ramp("move", 8, 12), single = ramp("single", 1, 12);
  animfixture fx({k, single});
  int32_t slot = -1;
  animrequest r = fx.request(0);
  animstate *s = startanim(&slot, &r);
  fx.tick(&slot, 2);
  ASSERT_EQ(s->frame, 2);
  std::vector<float> out(9);
  auto pose = [&](int32_t f) {
    std::vector<float> p;
    for (int32_t i = 3; i < 12; i++) p.push_back(float(k.values[size_t(f)][size_t(i)]));
    return p;
  };
  animposeinterp(s, &layout, out.data(), s->due - s->frametime);
  EXPECT_EQ(out, pose(2));
  animposeinterp(s, &layout, out.data(), s->due);
  EXPECT_EQ(out, pose(3));
  animposeinterp(s, &layout, out.data(), s->due - s->frametime / 3);
  std::vector<float> third = pose(2), next = pose(3);
  float f = 1.0f - float(s->frametime / 3) / float(s->frametime);
  for (size_t i = 0; i < third.size(); i++) EXPECT_FLOAT_EQ(out[i], third[i] + f * (next[i] - third[i])) << i;
  // A one-frame entry has no deltas: the pose holds between frames.
  int32_t other = -1;
  animrequest one = fx.request(1);
  animstate *o = startanim(&other, &one);
  animposeinterp(o, &layout, out.data(), o->due - o->frametime / 2);
  EXPECT_EQ(out, std::vector<float>(single.values[0].begin() + 3, single.values[0].end()));
}

TEST(AnimRestore, SavedStatesReDecodeInAFreshPool) {
  std::vector<animkeys> entries = {ramp("cycle", 16, 12, ae_cyclic), ramp("other", 16, 12, ae_cyclic),
                                   constant("over", 16, {1, 1, 1, 2, 2, 2, 3, 3, 3})};
  animfixture fx(entries);
  animbanks[0] = fx.bank;  // the bank stands as set 0: rows 0, 1, 2
  int32_t slot = -1;
  std::vector<animrequest> r = {fx.request(0, 0x0002), fx.request(1, 0x0003), fx.request(2, 0x0002)};
  for (int32_t i = 0; i < 3; i++) r[size_t(i)].row = i;
  startanim(&slot, &r[0]);
  fx.tick(&slot, 3);
  animstate *head = blendanim(&slot, &r[1], 6);
  appendanim(head, &r[2], 0.5f);
  fx.tick(&slot, 2);
  int32_t clock = getgameclock();
  std::vector<uint8_t> saved(size_t(stateblocksize(restoresizes)));
  ASSERT_EQ(savestateblocks(restoresizes, saved), int32_t(saved.size()));
  auto snapshot = [&] {
    std::vector<float> p = posed(animat(slot));
    for (animstate *s = animat(slot); s != nullptr; s = animnext(s)) p.push_back(float(s->frame));
    return p;
  };
  std::vector<float> now = snapshot();
  fx.tick(&slot, 4);
  std::vector<float> later = snapshot();
  // A fresh pool at another address, its records' decoding state lost.
  freeanimstates();
  void *shift = reservememadr("shift", 4096, 0);
  clearstateblocks();
  initanimstates(62, 0);
  for (int32_t i = 0; i < animctl.count; i++) {
    animstate *s = animat(i);
    memset(s->values.data(), 0x55, sizeof(s->values));
  }
  ASSERT_EQ(loadstateblocks(restoresizes, saved), int32_t(saved.size()));
  setgameclock(clock);
  EXPECT_EQ(snapshot(), now);
  fx.tick(&slot, 4);
  EXPECT_EQ(snapshot(), later);
  purgememadr(shift);
  animbanks[0] = nullptr;
}

TEST(AnimUncalled, FrameInfoJointPathRootInterpAndAccessors) {
  animfixture fx({ramp("walk", 8, 9), ramp("one", 1, 9)});
  animentry *e = getanimentry(fx.bank, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(animentryat(fx.bank, 1), getanimentry(fx.bank, 1));
  EXPECT_EQ(getanimentry(fx.bank, 2), nullptr);
  EXPECT_EQ(getanimentry(fx.bank, -1), nullptr);
  // Frame info and joint path agree with a decoder stepped to each frame.
  std::vector<float> path(3 * 8, -1.0f);
  EXPECT_EQ(animjointpath(fx.bank, e, 2, path.data()), 8);
  animstate s = decoder(fx.bank, 0);
  for (int32_t f = 0; f < 8; f++) {
    if (f > 0) stepanim(&s);
    const animframerecord *info = animframeinfo(fx.bank, e, f);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->flags, animframeflags(&s));
    for (int32_t k = 0; k < 3; k++) {
      EXPECT_EQ(info->root[k], int32_t(s.values[size_t(k)])) << f;
      EXPECT_EQ(path[size_t(3 * f + k)], s.values[size_t(6 + k)]) << f;
    }
  }
  EXPECT_EQ(animframeinfo(fx.bank, e, 8), nullptr);
  // Root motion between frames: at the frame itself, and at the next frame's due time.
  int32_t slot = -1;
  animrequest r = fx.request(0, 0);
  animstate *q = startanim(&slot, &r);
  fx.tick(&slot, 2);
  animstate next = *q;
  stepanim(&next);
  struct interpcase {
    uint8_t mirror;
    int32_t before;  // game-clock units before the due time
    float x, y, z;
  };
  float k64 = 64.0f;
  const interpcase cases[] = {
      {0, q->frametime, q->values[0] * k64, 0.0f, 0.0f},
      {0, 0, next.values[0] * k64, next.values[1] * k64, next.values[2]},
      {ap_mirror, 0, -next.values[0] * k64, -next.values[1] * k64, next.values[2]},
  };
  for (const interpcase &c : cases) {
    q->playflags = c.mirror;
    float out[3] = {-1, -1, -1};
    animrootinterp(q, out, q->due - c.before);
    EXPECT_EQ(out[0], c.x) << int32_t(c.mirror) << " " << c.before;
    EXPECT_EQ(out[1], c.y) << int32_t(c.mirror) << " " << c.before;
    EXPECT_EQ(out[2], c.z) << int32_t(c.mirror) << " " << c.before;
  }
  // Half-way: z = f (s + f ds).
  q->playflags = 0;
  float half[3];
  animrootinterp(q, half, q->due - q->frametime / 2);
  float f = 1.0f - float(q->frametime / 2) / float(q->frametime);
  EXPECT_FLOAT_EQ(half[2], f * (q->values[2] + f * (next.values[2] - q->values[2])));
  setanimframetime(q, 100);
  EXPECT_EQ(q->frametime, 100);
  setanimframetime(q, 0);
  EXPECT_EQ(q->frametime, 1);  // a due time always moves on
  float v[3] = {1, 2, 3};
  zerovector(v);
  EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>(3, 0.0f));
  EXPECT_EQ(animpooldelta(), 0);
  EXPECT_LT(animctl.freecount, animctl.count);
  resetanimpool();
  EXPECT_EQ(animctl.freecount, animctl.count);
}

TEST(AnimUncalled, OverlaysReuseByMaskRampInAndDrop) {
  animkeys masked = constant("over", 10, {11, 22, 33, 44, 55, 66, 77, 88, 99});
  animkeys other = masked;
  other.name = "over1";
  other.mask = 1;
  animfixture fx({constant("base", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}), masked, other});
  int32_t slot = -1;
  animrequest base = fx.request(0, 0x0002), over = fx.request(1, 0x0002), over1 = fx.request(2, 0x0002);
  animstate *head = startanim(&slot, &base);
  animstate *plain = appendanim(head, &base, 0.25f);
  animstate *o = overlayanim(head, &over, 4);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->prev, animindex(plain));
  EXPECT_EQ(o->blendflags & (ab_partial | ab_ramp), ab_partial | ab_ramp);
  EXPECT_EQ(o->weight, 0.0f);
  EXPECT_FLOAT_EQ(o->weightstep, 0.25f);
  fx.tick(&slot, 1);
  EXPECT_FLOAT_EQ(o->weight, 0.25f);
  // The same mask re-uses the record, weight kept; another mask appends.
  EXPECT_EQ(overlayanim(head, &over, 4), o);
  EXPECT_FLOAT_EQ(o->weight, 0.25f);
  EXPECT_EQ(o->frame, 0);
  animstate *o1 = overlayanim(head, &over1, 0);
  ASSERT_NE(o1, nullptr);
  EXPECT_NE(o1, o);
  EXPECT_EQ(o1->weight, 1.0f);
  EXPECT_EQ(o1->prev, animindex(o));
  int32_t used = animctl.count - animctl.freecount;
  dropanimoverlays(head);
  EXPECT_EQ(animctl.count - animctl.freecount, used - 2);
  EXPECT_EQ(head->next, animindex(plain));
  EXPECT_EQ(plain->next, -1);
}

TEST(AnimUncalled, CrossAndFadeOut) {
  animfixture fx({constant("a", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0),
                  constant("b", 10, {10, 20, 30, 40, 50, 60, 70, 80, 90}, 0), constant("c", 6, {0}),
                  constant("cyc", 10, {1}, ae_cyclic), constant("once", 10, {1}, ae_oneshot)});
  int32_t slot = -1;
  animrequest a = fx.request(0, 0x0002), b = fx.request(1, 0x0002), c = fx.request(2, 0x0002);
  animstate *q = startanim(&slot, &a);
  fx.tick(&slot, 3);
  EXPECT_EQ(crossanim(q, &c, 0.5f), nullptr);  // another frame count
  animstate *x = crossanim(q, &b, 0.25f);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(q->next, animindex(x));
  EXPECT_EQ(x->frame, 3);
  EXPECT_TRUE(x->blendflags & ab_fadeout);
  EXPECT_FLOAT_EQ(q->weight, 0.75f);
  std::vector<float> want;
  for (int32_t i = 1; i <= 9; i++) want.push_back(0.75f * float(i) + 0.25f * float(10 * i));
  EXPECT_EQ(posed(q), want);
  fx.tick(&slot, 2);
  EXPECT_EQ(x->frame, q->frame);  // stepped in phase
  EXPECT_EQ(crossanim(q, &b, 0.5f), x);  // the partner is re-used
  EXPECT_FLOAT_EQ(q->weight, 0.5f);

  // Fading out, by entry kind: frames limited, weight lowered by one step, events off.
  struct fadecase {
    int32_t entry;
    int32_t frame;
    int32_t frames;
    uint8_t addedplay;
    float weight, step;  // after the call, from weight 1
  };
  const fadecase cases[] = {
      {3, 7, 8, ap_loop, 1.0f - 1.0f / 8, -1.0f / 8},
      {4, 7, 8, ap_holdlast, 1.0f - 1.0f / 8, -1.0f / 8},
      {0, 7, 8, 0, 1.0f - 1.0f / 3, -1.0f / 3},  // 3 frames remain
  };
  for (const fadecase &fc : cases) {
    int32_t s = -1;
    animrequest r = fx.request(fc.entry, 0x0070);
    r.handler = 5;
    animstate *st = startanim(&s, &r);
    seekanim(st, fc.frame);
    EXPECT_EQ(fadeoutanim(st, fc.frames, &s), st) << fc.entry;
    EXPECT_EQ(st->playflags, uint8_t(fc.addedplay)) << fc.entry;
    EXPECT_FLOAT_EQ(st->weight, fc.weight) << fc.entry;
    EXPECT_FLOAT_EQ(st->weightstep, fc.step) << fc.entry;
    EXPECT_TRUE(st->blendflags & ab_ramp);
    EXPECT_EQ(st->handler, -1);
    animfree(st);
  }
  // No frames: the record is freed and the slot takes its next.
  int32_t s = -1;
  animstate *st = startanim(&s, &a);
  animstate *after = appendanim(st, &b, 0.5f);
  int32_t freecount = animctl.freecount;
  EXPECT_EQ(fadeoutanim(st, 0, &s), nullptr);
  EXPECT_EQ(s, animindex(after));
  EXPECT_EQ(after->prev, -1);
  EXPECT_EQ(animctl.freecount, freecount + 1);
  // A fading record ramps to 0 and is freed by the update.
  animstate *fading = fadeoutanim(after, 2, &s);
  ASSERT_NE(fading, nullptr);
  fx.tick(&s, 1);
  EXPECT_EQ(s, -1);
}
