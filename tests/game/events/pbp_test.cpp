// The play-by-play history: posting into the ring (back-links, wrapping,
// refused counts), forwarding to the speech queue, the backward search and
// its bounds, and the dump to the developer log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/matchdrv.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "mem.h"
#include "plat/files.h"
#include "ringreader.h"
#include "sndrecorder.h"
#include "timer.h"

namespace {

// The speech records handed to the queue, caught in front of the recorder.
std::vector<std::vector<int32_t>> records;
int32_t (*passon)(const int32_t *) = nullptr;
int32_t catchrecord(const int32_t *record) {
  records.emplace_back(record, record + pbprecordwords);
  return passon(record);
}

class pbphistory : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 22);
    savedticks = timerticks.load();
    timerticks.store(1000);
    records.clear();
    passon = gsndlib.SPCH_AddEvent;
    gsndlib.SPCH_AddEvent = catchrecord;
    rec.answers["SPCH_AddEvent"] = 1;
    pbptokeninit(pbpringwords);
  }
  void TearDown() override {
    pbptokenfree();
    pbpforward = 1;
    pbplogfolder = {};
    timerticks.store(savedticks);
    records.clear();
  }
  // The recorder first, so that the catcher stands in front of it.
  sndrecorder rec;
  int32_t savedticks = 0;

  void post(int32_t id, std::vector<int32_t> args = {}) { pbpaddtoken(id, int32_t(args.size()), args.data()); }
  std::vector<ringtoken> tokens() const { return readring(pbptokens.ring, pbptokens.capacity, pbptokens.last); }
};

}  // namespace

TEST_F(pbphistory, TokensLinkBackAndWrapAcrossTheEnd) {
  // Nothing posted: no token, the search answers -1 at once.
  EXPECT_EQ(pbptokens.last, -1);
  EXPECT_EQ(pbpfindlast(0, -1, 0, nullptr), -1);
  post(7, {1, 2});
  ASSERT_EQ(tokens().size(), 1u);
  EXPECT_EQ(tokens()[0].link, pbpfirstlink);
  EXPECT_EQ(tokens()[0].time, 1000);
  // The first token's search examines it and stops there.
  EXPECT_EQ(pbpfindlast(7, 5000, 0, nullptr), 0);
  EXPECT_EQ(pbpfindlast(8, -1, 0, nullptr), -1);
  EXPECT_EQ(pbpfindprev(0, 7, -1, 0, nullptr), -1);

  // Tokens up to word 190, then one of four words wrapping to words 0 and 1.
  pbptokenfree();
  pbptokeninit(pbpringwords);
  for (int32_t i = 0; i < 19; i++) post(100 + i, std::vector<int32_t>(8, i));  // 10 words each
  ASSERT_EQ(pbptokens.write, 190);
  timerticks.store(1234);
  post(-2, {0x11111111, 0x22222222});
  EXPECT_EQ(pbptokens.last, 190);
  EXPECT_EQ(pbptokens.write, 2);
  post(3, {9});
  ringtoken wrapped = readtoken(pbptokens.ring, pbptokens.capacity, 190);
  EXPECT_EQ(wrapped.id, -2);
  EXPECT_EQ(wrapped.count, 2);
  EXPECT_EQ(wrapped.link, 10);
  EXPECT_EQ(wrapped.time, 1234);
  EXPECT_EQ(wrapped.args, (std::vector<int32_t>{0x11111111, 0x22222222}));
  EXPECT_EQ(pbptokenarg(190, 1), 0x22222222);
  EXPECT_EQ(pbptokentime(190), 1234);
  EXPECT_EQ(readtoken(pbptokens.ring, pbptokens.capacity, 2).link, 4);
  EXPECT_EQ(pbpfindlast(-2, -1, 0, nullptr), 190);
}

TEST_F(pbphistory, CountsOutsideTheRecordStoreNothing) {
  post(1, {5});
  const int32_t write = pbptokens.write, last = pbptokens.last;
  std::vector<int32_t> twelve(12, 3);
  pbpaddtoken(2, 12, twelve.data());
  pbpaddtoken(2, -1, twelve.data());
  pbpaddtoken(2, 3, nullptr);
  EXPECT_EQ(pbptokens.write, write);
  EXPECT_EQ(pbptokens.last, last);
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 1u);
  // Eleven arguments are the most a token holds: 13 words.
  pbpaddtoken(2, 11, twelve.data());
  EXPECT_EQ(pbptokens.write, write + 13);
  // Without a ring nothing is stored or forwarded.
  pbptokenfree();
  rec.clear();
  post(1, {5});
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 0u);
  EXPECT_EQ(pbpfindlast(1, -1, 0, nullptr), -1);
  EXPECT_EQ(pbptokenarg(0, 0), -1);
}

TEST_F(pbphistory, ForwardingHandsTheFullRecordToTheSpeechQueue) {
  std::vector<int32_t> eleven;
  for (int32_t i = 1; i <= 11; i++) eleven.push_back(i * 100);
  post(0x12345, eleven);
  post(9, {-5, 6});
  post(-1, {1});  // history only
  ASSERT_EQ(records.size(), 2u);
  std::vector<int32_t> full{0x12345};
  full.insert(full.end(), eleven.begin(), eleven.end());
  EXPECT_EQ(records[0], full);
  EXPECT_EQ(records[1], (std::vector<int32_t>{9, -5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The ring keeps the id's low 16 bits.
  EXPECT_EQ(readtoken(pbptokens.ring, pbptokens.capacity, 0).id, 0x2345);
  EXPECT_EQ(tokens().size(), 3u);
  EXPECT_EQ(tokens()[0].id, -1);

  // Off: stored only; on again: what was stored meanwhile is not sent.
  rec.clear();
  pbpenable(0);
  EXPECT_EQ(pbpenabled(), 0);
  post(4, {1, 2, 3});
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 0u);
  pbpenable(1);
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 0u);
  EXPECT_EQ(tokens()[0].id, 4);
  // A refusing queue leaves the event in the history.
  rec.answers["SPCH_AddEvent"] = 0;
  post(5);
  EXPECT_EQ(rec.count("SPCH_AddEvent"), 1u);
  EXPECT_EQ(tokens()[0].id, 5);
}

TEST_F(pbphistory, SearchMatchesTermsAndStopsAtTimeAndBudget) {
  timerticks.store(100);
  post(20, {1, 2, 3});
  timerticks.store(200);
  post(20, {1, 5, 3});
  timerticks.store(300);
  post(21, {1, 5});
  const pbpterm second5[] = {{1, 5}}, second2[] = {{1, 2}}, both[] = {{0, 1}, {2, 3}}, wrong[] = {{0, 1}, {2, 4}};
  EXPECT_EQ(pbpfindlast(20, 0, 1, second5), 5);
  EXPECT_EQ(pbpfindlast(20, 0, 1, second2), 0);
  EXPECT_EQ(pbpfindlast(20, 0, 2, both), 5);
  EXPECT_EQ(pbpfindlast(20, 0, 2, wrong), -1);
  // Every older token must be newer than after: 100 is not above 100.
  EXPECT_EQ(pbpfindlast(20, 100, 1, second2), -1);
  EXPECT_EQ(pbpfindlast(20, 99, 1, second2), 0);
  // The start token is examined whatever its time.
  EXPECT_EQ(pbpfindlast(21, 5000, 0, nullptr), 10);
  // From a found token on to the older one.
  EXPECT_EQ(pbpfindprev(5, 20, 0, 0, nullptr), 0);
  EXPECT_EQ(pbpfindprev(0, 20, 0, 0, nullptr), -1);

  // Three quarters of the ring: a match behind 71 tokens of two words is
  // found, behind 72 not.
  struct depthcase {
    int32_t behind;
    bool found;
  };
  for (const depthcase &c : {depthcase{71, true}, depthcase{72, false}}) {
    pbptokeninit(pbpringwords);
    post(50, {7});
    for (int32_t i = 0; i < c.behind; i++) post(51);
    EXPECT_EQ(pbpfindlast(50, -1, 0, nullptr) >= 0, c.found) << c.behind;
  }
}

TEST_F(pbphistory, DumpWritesTheIndicesAndTheRing) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pbpdump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  snprintf(pbplogfolder.data(), pbplogfolder.size(), "%s", folder.string().c_str());
  const std::string log = (folder / "pbpdebug.log").string();
  std::filesystem::remove(log);
  post(3, {10, 20});
  post(4);
  pbpdumplog();
  ringdump d = readringdump(readfilebytes(log));
  ASSERT_TRUE(d.whole);
  EXPECT_EQ(readfilebytes(log).size(), 780u);
  EXPECT_EQ(d.last, 4);
  EXPECT_EQ(d.write, 6);
  EXPECT_EQ(d.capacity, 192);
  std::vector<ringtoken> back = readring(d.ring.data(), d.capacity, d.last);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].args, (std::vector<int32_t>{10, 20}));
  // No ring, no file; the drive the dump borrowed is given back.
  std::filesystem::remove(log);
  uint32_t drives = plat::drivemask();
  pbptokenfree();
  pbpdumplog();
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_EQ(plat::drivemask(), drives);
  // A folder that is not there: nothing written, nothing fails.
  pbptokeninit(pbpringwords);
  snprintf(pbplogfolder.data(), pbplogfolder.size(), "%s", (folder / "gone").string().c_str());
  pbpdumplog();
  EXPECT_EQ(plat::drivemask(), drives);
  std::filesystem::remove_all(folder);
}

TEST(pbpintensity, SituationWords) {
  struct intensitycase {
    int32_t word, intensity;
  };
  for (const intensitycase &c : {intensitycase{0x1000, 1}, {0x1001, 2}, {0x1002, 4}, {0, 2}, {0x2000, 2}})
    EXPECT_EQ(pbpintensity(c.word), c.intensity) << c.word;
}

TEST(pbpsamples, StandInsAnswerNoSampleUntilSet) {
  EXPECT_EQ(pbpplayername(nullptr), -1);
  EXPECT_EQ(pbpteamword(0), -1);
  EXPECT_EQ(pbpholdername(), -1);
  EXPECT_EQ(pbprostername(1, 3), -1);
  pbpsamples.team = [](int32_t side) { return 40 + side; };
  EXPECT_EQ(pbpteamword(1), 41);
  pbpsamples = {};
}

TEST_F(pbphistory, TheAbortHookDumpsAndLetsTheAbortGoOn) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pbpabort";
  std::filesystem::create_directories(folder);
  snprintf(pbplogfolder.data(), pbplogfolder.size(), "%s", folder.string().c_str());
  post(12, {1});
  EXPECT_NE(gameaborthook("test"), 0);
  EXPECT_EQ(readfilebytes((folder / "pbpdebug.log").string()).size(), 780u);
  pbptokenfree();
  EXPECT_NE(gameaborthook("test"), 0);
  std::filesystem::remove_all(folder);
}
