// The commentary end to end: events posted during a match become sentences
// whose clips reach the stream as clips of the stream file, at most one every
// 20 ticks, over a synthetic key index and rules that always speak.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events/gsndlib.h"
#include "events/pbp.h"
#include "speechfixture.h"

namespace {

class Commentary : public SpeechTest {};

// Event, and the phrase its rule speaks.
struct spoken {
  int32_t event;
  int32_t phrase;
};
const spoken events[] = {{21, 10}, {20, 11}, {0, 12}, {1, 13}, {4, 14}, {132, 15}, {0xE001, 16}};

uint64_t fnv(uint64_t h, int32_t v) {
  for (int32_t i = 0; i < 4; i++) {
    h ^= uint8_t(v >> (8 * i));
    h *= 1099511628211ull;
  }
  return h;
}

TEST_F(Commentary, EventsReachTheStreamAsClips) {
  spchrulewriter rules;
  for (const spoken &s : events) {
    spchruledesc r = onephraserule(uint16_t(s.event), int16_t(2000 + s.phrase));
    r.survives = 1;
    rules.rules.push_back(r);
  }
  files(fullindex(), rules);
  soundon();
  rec.answers["SNDstreamqueue"] = 0;
  rec.answers["SNDstreamautovol"] = 0;
  rec.answers["SNDstreamqueued"] = -1;
  rinkspeechinit();
  ASSERT_NE(rinkspeech.started, 0);
  pbpenable(1);
  for (const spoken &s : events) {
    if (s.event == 0xE001) {
      int32_t record[pbprecordwords] = {s.event};
      gsndlib.SPCH_AddEvent(record);
    } else {
      pbpaddtoken(s.event, 0, nullptr);
    }
  }
  // The frames: the director lets the commentator speak while the ring is
  // idle, the service feeds the stream.
  for (int32_t frame = 0; frame < 100; frame++) {
    if (rinkspeechidle() != 0) pbpspeaknow();
    rinkspeechservice();
    timerticks.fetch_add(4);
  }
  const std::vector<sndcall> q = rec.named("SNDstreamqueue");
  ASSERT_EQ(q.size(), 7u);
  std::set<int32_t> positions, want;
  for (const sndcall &c : q) positions.insert(c.args.back());
  for (const spoken &s : events) want.insert(2 * 4096 + s.phrase);
  EXPECT_EQ(positions, want);
  // At least 20 ticks apart: the recorder keeps the order; the service's
  // times are its next-time steps.
  EXPECT_EQ(rinkspeechidle(), 1);
  uint64_t h = 14695981039346656037ull;
  for (const sndcall &c : rec.calls)
    if (c.name == "SNDstreamqueue" || c.name == "SNDstreamautovol")
      for (int32_t w : c.args) h = fnv(h, w);
  EXPECT_EQ(h, 0x58664d158ca68e2dull) << std::hex << h;

  // During a replay the paused commentary queues nothing new.
  speechpause();
  pbpaddtoken(21, 0, nullptr);
  for (int32_t frame = 0; frame < 20; frame++) {
    pbpspeaknow();
    rinkspeechservice();
    timerticks.fetch_add(4);
  }
  EXPECT_EQ(rec.count("SNDstreamqueue"), 7u);
}

TEST_F(Commentary, ClipsAreTwentyTicksApart) {
  spchrulewriter rules;
  for (const spoken &s : events) {
    spchruledesc r = onephraserule(uint16_t(s.event), int16_t(2000 + s.phrase));
    r.survives = 1;
    rules.rules.push_back(r);
  }
  files(fullindex(), rules);
  soundon();
  rec.answers["SNDstreamautovol"] = 0;
  rec.answers["SNDstreamqueued"] = -1;
  static std::vector<int32_t> times;
  times.clear();
  gsndlib.SNDstreamqueue = [](const char *name, int32_t) {
    EXPECT_NE(std::string(name).find("AUDPBPE.BIG"), std::string::npos);
    times.push_back(getticks());
    return 0;
  };
  rinkspeechinit();
  pbpenable(1);
  for (int32_t k = 0; k < 3; k++) pbpaddtoken(events[k].event, 0, nullptr);
  // Three sentences at once: their clips still go one every 20 ticks.
  for (int32_t k = 0; k < 3; k++) pbpspeaknow();
  for (int32_t t = 0; t < 100; t++) {
    rinkspeechservice();
    timerticks.fetch_add(1);
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[1] - times[0], 20);
  EXPECT_EQ(times[2] - times[1], 20);
}

}  // namespace
