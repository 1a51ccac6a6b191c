// The tick command and the controller ring.
#include "engine/tickcmd.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "matchworld.h"
#include "timer.h"

namespace {

std::atomic<uint32_t> samples{0};

// Numbers every slot it fills, 1, 2, 3 ...
void countingsampler(tickcommand *slot) {
  uint32_t n = samples.fetch_add(1) + 1;
  slot->setmask(1);
  slot->setword(0, n);
}

// A running ring whose producer the test runs by hand.
void startcountedring() {
  resetcontrollerring();
  samples = 0;
  controllerring.attached.store(1);  // no timer thread: the test is the producer
  ringinstall();
  ringsetsampler(countingsampler);
  ringstart();
}

void produce(int runs) {
  for (int i = 0; i < runs; i++) sampleinputtask();
}

}  // namespace

// Every test starts from and leaves a stopped, detached ring, as a fresh
// process has it.
class ControllerRing : public ::testing::Test {
 protected:
  void SetUp() override { resetcontrollerring(); }
  void TearDown() override { resetcontrollerring(); }
};

namespace {

int held() { return (controllerring.head.load() - controllerring.tail.load() + ringslots) % ringslots; }

}  // namespace

TEST(TickCommand, FieldsSitAtTheirOffsets) {
  tickcommand t{};
  t.setmask(0x0A05);
  t.setcommandflags(tc_homecommand | tc_awaycommand);
  t.setelapsed(-2);
  t.sethomecode(27);
  t.setawaycode(5);
  t.setword(0, 0x11223344);
  t.setword(11, 0xA1B2C3D4);
  const std::vector<std::pair<int, uint8_t>> expected = {
      {0, 0x05},  {1, 0x0A},  {2, 0},     {3, 0x03},  {4, 0xFE},  {5, 0xFF},  {6, 27},
      {7, 5},     {8, 0x44},  {9, 0x33},  {10, 0x22}, {11, 0x11}, {52, 0xD4}, {55, 0xA1},
  };
  for (const auto &[offset, value] : expected) EXPECT_EQ(t.bytes[size_t(offset)], value) << "offset " << offset;
  EXPECT_EQ(t.args(), &t.bytes[8]);
  EXPECT_EQ(t.mask(), 0x0A05);
  EXPECT_EQ(t.elapsed(), -2);
  EXPECT_EQ(t.word(11), 0xA1B2C3D4u);
}

TEST_F(ControllerRing, FirstSampleOnTheFifthRunThenEveryFourth) {
  startcountedring();
  produce(4);
  EXPECT_EQ(samples, 0u);
  produce(1);
  EXPECT_EQ(samples, 1u);
  EXPECT_EQ(controllerring.head.load(), 1);
  produce(3);
  EXPECT_EQ(samples, 1u);
  produce(1);
  EXPECT_EQ(samples, 2u);
}

TEST_F(ControllerRing, FullRingHoldsSevenSkipsAndRetriesOnTheNextRun) {
  startcountedring();
  produce(5 + 6 * 4);  // seven samples
  EXPECT_EQ(samples, 7u);
  EXPECT_EQ(held(), 7);
  produce(4);  // due again: the ring is full, nothing is sampled or overwritten
  EXPECT_EQ(samples, 7u);
  EXPECT_EQ(held(), 7);
  EXPECT_EQ(controllerring.countdown.load(), 0);
  timerticks.store(1000);
  tickcommand out{};
  ASSERT_EQ(popinputrecord(&out), 1);
  EXPECT_EQ(out.word(0), 1u);
  produce(1);  // the very next run samples
  EXPECT_EQ(samples, 8u);
  // Everything comes out in order, none lost.
  controllerring.consumed = ringpaced;
  for (uint32_t n = 2; n <= 8; n++) {
    ASSERT_EQ(popinputrecord(&out), 1);
    EXPECT_EQ(out.word(0), n);
  }
  EXPECT_EQ(popinputrecord(&out), 0);
}

TEST_F(ControllerRing, FirstHundredTakesArePacedThreeTicksApart) {
  startcountedring();
  produce(5 + 4 * 6);
  std::vector<int32_t> takes;
  tickcommand out{};
  for (int32_t t = 1000; t < 1000 + 400 && takes.size() < 130; t++) {
    timerticks.store(t);
    if (popinputrecord(&out) == 1) takes.push_back(t);
    produce(4);  // one new sample a tick keeps the ring from running dry
  }
  ASSERT_GE(takes.size(), 130u);
  for (size_t k = 0; k < 100; k++) EXPECT_EQ(takes[k], 1000 + int32_t(3 * k)) << "take " << k;
  for (size_t k = 100; k < takes.size(); k++) EXPECT_EQ(takes[k], takes[k - 1] + 1) << "take " << k;
}

TEST_F(ControllerRing, LongGapRestartsThePacingFromNow) {
  startcountedring();
  produce(5 + 4 * 6);
  tickcommand out{};
  timerticks.store(2000);
  ASSERT_EQ(popinputrecord(&out), 1);
  timerticks.store(2600);
  EXPECT_EQ(popinputrecord(&out), 1);
  EXPECT_EQ(controllerring.pacetick, 2600u);
  timerticks.store(2602);
  EXPECT_EQ(popinputrecord(&out), 0);  // within 3 ticks although the ring holds more
  timerticks.store(2603);
  EXPECT_EQ(popinputrecord(&out), 1);
}

TEST_F(ControllerRing, StoppedRingReportsEmptyWhileTheSamplerRuns) {
  startcountedring();
  produce(5 + 4 * 2);
  EXPECT_EQ(held(), 3);
  ringstop();
  EXPECT_EQ(ringstopped(), 1);
  EXPECT_EQ(held(), 0);
  uint32_t before = samples;
  produce(40);
  EXPECT_GT(samples.load(), before);  // the sampler keeps its edges and queues live
  timerticks.store(5000);
  tickcommand out{};
  EXPECT_EQ(popinputrecord(&out), 0);
  EXPECT_EQ(controllerring.head.load(), 0);
  // A start clears the ring again and counts down afresh.
  ringstart();
  EXPECT_EQ(ringstopped(), 0);
  EXPECT_EQ(controllerring.countdown.load(), 4);
  EXPECT_EQ(ringsetcountdown(1), 0);  // refused while running
}

TEST_F(ControllerRing, InstallDetachAndSampler) {
  controllerring.attached.store(1);
  controllerring.consumed = 42;
  ringinstall();
  EXPECT_EQ(controllerring.pop.load(), popinputrecord);
  EXPECT_EQ(controllerring.start.load(), ringstart);
  EXPECT_EQ(controllerring.stop.load(), ringstop);
  ringsetsampler(countingsampler);
  ringremovesampler(nullptr);
  EXPECT_EQ(controllerring.sampler.load(), countingsampler);
  ringremovesampler(countingsampler);
  EXPECT_EQ(controllerring.sampler.load(), nullptr);
  EXPECT_EQ(ringperiod(), 4);
  ringdetach();
  EXPECT_EQ(controllerring.attached.load(), 0);
  EXPECT_EQ(controllerring.consumed, 0);
}

TEST_F(ControllerRing, ProducerThreadAndConsumerLoseNothing) {
  // The one real concurrent case: a producer thread against the consumer.
  startcountedring();
  controllerring.consumed = ringpaced;  // no pacing
  constexpr uint32_t total = 20000;
  std::atomic<bool> done{false}, quit{false};
  std::thread producer([&] {
    while (samples.load() < total && !quit.load()) sampleinputtask();
    done = true;
  });
  uint32_t expect = 1;
  tickcommand out{};
  while (expect <= total) {
    if (popinputrecord(&out) == 1) {
      if (out.word(0) != expect) {
        ADD_FAILURE() << "took " << out.word(0) << " for " << expect;
        break;
      }
      expect++;
    } else if (done && held() == 0) {
      break;
    }
  }
  quit = true;  // a failure above must not leave the producer waiting for room
  producer.join();
  while (popinputrecord(&out) == 1 && !HasFailure()) {
    EXPECT_EQ(out.word(0), expect);
    expect++;
  }
  EXPECT_EQ(expect, samples.load() + 1);
}
