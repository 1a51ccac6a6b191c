// Processor identification with processors of our own making, the rating
// table, the clock-rate measurement against the timer on the hand-driven
// clock, and the memory figures.
#include "cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abortcatch.h"
#include "errors.h"
#include "plat/clock.h"
#include "plat/env.h"
#include "plat/kernel.h"
#include "plat/sysinfo.h"
#include "sysmem.h"
#include "timer.h"

namespace {

// A made-up processor: its vendor, highest function and the signature and
// feature words of function 1 and of the extended function 0x80000001.
struct fakecpu {
  bool hasid = true;
  bool divisionholds = false;
  const char *vendor = "GenuineIntel";
  uint32_t highest = 2;
  uint32_t signature1 = 0, features1 = 0;
  uint32_t signatureext = 0, featuresext = 0;
};
fakecpu fake;

constexpr uint32_t family(uint32_t f) { return f << 8; }
constexpr uint32_t mmxbit = 1u << 23;
constexpr uint32_t tscbit = 1u << 4;

bool fakehasid() { return fake.hasid; }
bool fakedivision() { return fake.divisionholds; }
void fakeid(uint32_t function, uint32_t regs[4]) {
  regs[0] = regs[1] = regs[2] = regs[3] = 0;
  if (function == 0) {
    regs[0] = fake.highest;
    memcpy(&regs[1], fake.vendor, 4);
    memcpy(&regs[3], fake.vendor + 4, 4);
    memcpy(&regs[2], fake.vendor + 8, 4);
  } else if (function == 1) {
    regs[0] = fake.signature1;
    regs[3] = fake.features1;
  } else if (function == 0x80000001u) {
    regs[0] = fake.signatureext;
    regs[3] = fake.featuresext;
  }
}

void usefake() {
  cpuhardware.hasid = fakehasid;
  cpuhardware.id = fakeid;
  cpuhardware.divisiontest = fakedivision;
}

struct flags {
  int32_t p5, p6, mmx, rdts, cyrix;
  bool operator==(const flags &) const = default;
};
flags current() { return {isp5, isp6, ismmx, isrdts, iscyrix}; }

}  // namespace

TEST(CpuIdentify, FlagsFromMadeUpProcessors) {
  usefake();
  plat::setenvironment("ISMMX", nullptr);
  struct row {
    const char *what;
    fakecpu cpu;
    flags expected;
  };
  const row rows[] = {
      {"Pentium II", {true, false, "GenuineIntel", 2, family(6) | 0x50, mmxbit | tscbit, 0, 0}, {1, 1, 1, 1, 0}},
      {"Pentium", {true, false, "GenuineIntel", 1, family(5), tscbit, 0, 0}, {1, 0, 0, 1, 0}},
      {"486", {true, false, "GenuineIntel", 1, family(4), 0, 0, 0}, {0, 0, 0, 0, 0}},
      // An AMD processor: family and features from the extended function only.
      {"K6", {true, false, "AuthenticAMD", 1, family(4), 0, family(5), mmxbit | tscbit}, {1, 0, 1, 1, 0}},
      {"Athlon", {true, false, "AuthenticAMD", 1, family(15) | mmxbit, 0, family(6), tscbit}, {1, 1, 0, 1, 0}},
      {"6x86MX", {true, false, "CyrixInstead", 1, family(6), mmxbit, 0, 0}, {1, 1, 1, 0, 1}},
      {"highest function 0", {true, false, "CyrixInstead", 0, family(6), mmxbit | tscbit, 0, 0}, {0, 0, 0, 0, 0}},
      {"other vendor", {true, false, "CentaurHauls", 1, family(5), mmxbit, 0, 0}, {1, 0, 1, 0, 0}},
      {"no identification, division test holds", {false, true, "", 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
      {"no identification", {false, false, "", 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    fake = r.cpu;
    isp5 = isp6 = ismmx = isrdts = iscyrix = 7;  // cleared by the identification
    cpuidentify();
    EXPECT_TRUE(current() == r.expected) << isp5 << isp6 << ismmx << isrdts << iscyrix;
  }
}

TEST(CpuIdentify, IsmmxOverridesTheMmxFlag) {
  usefake();
  fake = {true, false, "GenuineIntel", 2, family(6), mmxbit | tscbit, 0, 0};
  plat::setenvironment("ISMMX", "0");
  cpuidentify();
  EXPECT_EQ(ismmx, 0);
  EXPECT_EQ(isp6, 1);

  fake.features1 = tscbit;  // no MMX
  plat::setenvironment("ISMMX", "1");
  cpuidentify();
  EXPECT_EQ(ismmx, 1);
  plat::setenvironment("ISMMX", "12abc");  // read as a decimal number
  cpuidentify();
  EXPECT_EQ(ismmx, 12);
  plat::setenvironment("ISMMX", nullptr);
  cpuidentify();
  EXPECT_EQ(ismmx, 0);
}

TEST(CpuIdentify, ThisMachineHasTheCounter) {
  cpuidentify();
#if defined(__x86_64__)
  EXPECT_EQ(isp5, 1);
  EXPECT_EQ(isrdts, 1);
#endif
  uint64_t a = readtimestamp(), b = readtimestamp();
  EXPECT_GE(b, a);
}

TEST(CpuSpeed, RoundingToCommonRatings) {
  struct row {
    int64_t mhz, rated;
  };
  const row rows[] = {
      {233, 233},
      {199, 200},
      {350, 360},
      {166, 167},
      {300, 300},
      {450, 450},
      {500, 500},
      {266, 267},
      // Ties of the inner and outer roundings go to the even side.
      {112, 112},  // c37 = 37.5 x 3 = 112.5 -> 112 (113 if halves went up)
      {105, 112},  // the same c37 from a lower measure
      {250, 262},  // c37 = 262.5 -> 262
      {315, 300},  // c30 = 30 x round(10.5) = 300 (330 if halves went up)
      {15, 0},     // c30 = 30 x round(0.5) = 0
      {0, 0},
      {3000, 3000},
  };
  for (const row &r : rows) {
    EXPECT_EQ(roundcpuspeed(r.mhz * 1000000 + 123456), r.rated * 1000000) << r.mhz;
  }
  // Rates above 2^31 Hz keep their size.
  EXPECT_EQ(roundcpuspeed(int64_t{3600} * 1000000), int64_t{3600} * 1000000);
}

TEST(CpuSpeed, SecondSmallestOfFour) {
  struct row {
    int64_t values[4];
    int64_t expected;
  };
  const row rows[] = {
      {{40, 10, 30, 20}, 20},
      {{5, 6, 7, 8}, 6},
      {{9, 9, 9, 9}, 9},       // no other: the smallest
      {{10, 10, 30, 20}, 20},  // the second smallest value
  };
  for (const row &r : rows) EXPECT_EQ(secondsmallest(r.values), r.expected);
}

TEST(CpuSpeed, WithoutTheTimerBothMeasurementsReport) {
  ASSERT_EQ(timerfrequency.load(), 0);
  fatalerror e = expectfatal([] { getcpuspeed(); });
  EXPECT_EQ(e.message, "getcpuspeed - INITTIMER MUST BE INITIALIZED TO MEASURE CPU PERFORMANCE\n");
  EXPECT_EQ(e.file, "win\\cpuspeed");
  EXPECT_EQ(e.function, "getcpuspeed");
  e = expectfatal([] { timerdts(); });
  EXPECT_EQ(e.message, "getcpuspeed - INITTIMER REQUIRED TO DETERMINE CLOCK RATE\n");
  EXPECT_EQ(e.function, "timerdts");
  reporterrors = 0;
  EXPECT_EQ(getcpuspeed(), 0);
  reporterrors = 1;
}

namespace {

// A counter that the test scripts: each read returns the next value.
std::vector<uint64_t> script;
size_t reads = 0;
uint64_t scripted() { return reads < script.size() ? script[reads++] : 0; }

// A counter that runs at a fixed rate on the hand-driven clock.
uint64_t atrate() { return static_cast<uint64_t>(plat::millis()) * 233017; }

std::vector<int64_t> loops;
size_t rounds = 0;
std::vector<int32_t> roundticks;
int64_t scriptedloops(int32_t ticks) {
  roundticks.push_back(ticks);
  return rounds < loops.size() ? loops[rounds++] : 0;
}

}  // namespace

TEST(CpuSpeed, TimerDtsTakesTheSecondSmallestOfTheLastFourRounds) {
  plat::setmanualclock(true);
  inittimer(120);
  cpuhardware.counter = scripted;
  // Pairs of reads: differences 999 (the first round, discarded), 400, 100, 300, 200.
  script = {0, 999, 1000, 1400, 2000, 2100, 3000, 3300, 4000, 4200};
  reads = 0;
  int32_t start = getticks();
  EXPECT_EQ(timerdts(), 5 * 200);
  EXPECT_EQ(reads, 10u);
  EXPECT_GE(getticks() - start, 5 * (1 + 24));  // five rounds of a tick and a fifth of a second
}

TEST(CpuSpeed, GetCpuSpeedMeasuresAgainstTheTimerAndRounds) {
  plat::setmanualclock(true);
  inittimer(120);
  cpuhardware.counter = atrate;
  isrdts = 1;
  int64_t speed = getcpuspeed();
  EXPECT_EQ(speed, 233000000);
  EXPECT_EQ(cpuspeed, 233000000);
}

TEST(CpuSpeed, WithoutACounterTheDivisionLoopIsCountedByClass) {
  usefake();
  fake = {true, false, "GenuineIntel", 1, family(6), 0, 0, 0};  // a family-6 processor without the counter
  cpuhardware.divisionloops = scriptedloops;
  // About 233 MHz on a family-6 processor: 5,635,908 loops a second, a quarter of it a round.
  const int64_t quarter = 1408977;
  loops = {1, quarter + 50, quarter, quarter - 7000, quarter + 9};
  rounds = 0;
  roundticks.clear();
  plat::setmanualclock(true);
  inittimer(120);
  isrdts = 0;
  EXPECT_EQ(getcpuspeed(), 233000000);  // identifies first, then counts
  EXPECT_EQ(isp6, 1);
  ASSERT_EQ(roundticks.size(), 5u);
  EXPECT_EQ(roundticks[0], 30);  // a quarter of a second at 120 Hz
}

TEST(SystemMemory, FiguresSaturateAndUsableMemoryCountsLockedPagesInBytes) {
  const uint64_t mb = 1024 * 1024;
  plat::memorystatus small{64 * mb, 20 * mb, 200 * mb, 150 * mb};
  plat::overridememorystatus(&small);
  EXPECT_EQ(gettotalmem(), 64 * mb);
  EXPECT_EQ(getfreemem(), 20 * mb);
  EXPECT_EQ(getfreepagefile(), 150 * mb);
  plat::overridelockedpages(true, 1000);
  EXPECT_EQ(getusablemem(), 64 * mb - 1000ull * plat::pagesize());
  plat::overridelockedpages(false, 0);
  EXPECT_EQ(getusablemem(), 64 * mb - 6291456);
  plat::overridelockedpages(true, 64 * mb);  // more than there is
  EXPECT_EQ(getusablemem(), 0u);

  plat::memorystatus big{16384 * mb, 8192 * mb, 32768 * mb, 3 * mb};
  plat::overridememorystatus(&big);
  plat::overridelockedpages(true, 1000);
  EXPECT_EQ(gettotalmem(), 0xFFFFFFFFu);
  EXPECT_EQ(getfreemem(), 0xFFFFFFFFu);
  EXPECT_EQ(getfreepagefile(), 3 * mb);
  EXPECT_EQ(getusablemem(), 0xFFFFFFFFu);

  plat::overridememorystatus(nullptr);
  plat::clearlockedpagesoverride();
  EXPECT_GT(gettotalmem(), 0u);  // the machine's own figures
  EXPECT_LE(getusablemem(), gettotalmem());
}
