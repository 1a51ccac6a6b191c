// Video nodes on the hand-driven millisecond clock: frame pacing with a
// fractional frame time, late frames dropped and skipped, the end of a
// video, pausing, placement, the system task's life, and MAD data that
// cannot be played.
#include "frontend/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "createw.h"
#include "frontfixture.h"
#include "graphics.h"
#include "mad.h"
#include "madwriter.h"
#include "mem.h"
#include "plat/clock.h"
#include "systask.h"

namespace {

struct videofixture {
  frontfixture front{64, 48, 16, 0};
  static inline std::vector<int32_t> ends;
  static inline int32_t frames = 0;
  videofixture() {
    ends.clear();
    frames = 0;
    videoframehook([](int32_t, int32_t, int32_t, int32_t) { frames++; });
  }
  static void ended(int32_t user, videonode *, uint32_t) { ends.push_back(user); }
};

// A 16 x 16 video of the given tags, 16.16 frame time.
std::vector<uint8_t> video(const std::vector<const char *> &tags, uint32_t frametime = 33 << 16,
                           maddamage damage = maddamage::none) {
  madfile m;
  m.duration = frametime;
  m.damage = damage;
  int32_t dc = 10;
  for (const char *tag : tags) {
    madframespec s = std::string(tag) == "MADk" ? madflatkey(16, 16, dc) : madcopyall(16, 16, 0, 0, 1, tag);
    s.tag = tag;
    m.frames.push_back(s);
    dc += 5;
  }
  return buildmad(m);
}

videonode *open(const std::vector<uint8_t> &bytes, int32_t options = 0, int32_t start = 1, int32_t x = 0,
                int32_t y = 0) {
  return videoopen(memoryblock(bytes, "video"), "video", x, y, 0, options, start, videofixture::ended, 7);
}

// The offset of the node's current chunk in its data.
int64_t chunkat(const videonode *n) { return n->chunk - n->data; }

bool taskregistered() {
  for (const systask &t : systasks)
    if (t.routine.load() == videotask) return true;
  return false;
}

}  // namespace

TEST(Video, FractionalFrameTimesStepByTheirAccumulatedParts) {
  videofixture f;
  videonode *n = open(video({"MADk", "MADm", "MADm", "MADm", "MADm", "MADm"}, 0x108000));  // 16.5 ms
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(f.frames, 1);  // the first frame is decoded at once
  uint32_t last = getmsticks();
  std::vector<uint32_t> steps;
  for (int32_t i = 0; i < 4; i++) {
    steps.push_back(n->nextframe - last);
    last = n->nextframe;
    plat::advanceclock(n->nextframe - getmsticks());
    videotask(0, 0);
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{16, 17, 16, 17}));
  EXPECT_EQ(f.frames, 5);
  // Nothing before the frame's time.
  plat::advanceclock(n->nextframe - getmsticks() - 1);
  videotask(0, 0);
  EXPECT_EQ(f.frames, 5);
}

TEST(Video, LateFramesAreDroppedAndSkipped) {
  videofixture f;
  const std::vector<uint8_t> bytes = video({"MADk", "MADe", "MADm", "MADe", "MADm", "MADk", "MADm"}, 20 << 16);
  std::vector<int64_t> starts;
  for (size_t o = 0; o < bytes.size();) {
    starts.push_back(static_cast<int64_t>(o));
    o += bytes[o + 4] | bytes[o + 5] << 8 | bytes[o + 6] << 16 | uint32_t(bytes[o + 7]) << 24;
  }
  videonode *n = open(bytes);
  ASSERT_NE(n, nullptr);
  // On time: the droppable frame is shown.
  plat::advanceclock(20);
  videotask(0, 0);
  EXPECT_EQ(chunkat(n), starts[1]);
  // 88 ms late a predicted frame is still shown; 68 ms late a droppable one goes.
  plat::advanceclock(20 + 20 + 68);
  videotask(0, 0);
  EXPECT_EQ(chunkat(n), starts[2]);
  plat::advanceclock(n->nextframe - getmsticks() + 68);
  videotask(0, 0);
  EXPECT_EQ(chunkat(n), starts[4]);
  // 134 ms late: everything up to the next key frame goes.
  videorestart(n);
  plat::advanceclock(20 + 134);
  videotask(0, 0);
  EXPECT_EQ(chunkat(n), starts[5]);
  // With the drop flag every droppable frame goes, on time or not.
  videorestart(n);
  n->flags |= videodropall;
  plat::advanceclock(20);
  videotask(0, 0);
  EXPECT_EQ(chunkat(n), starts[2]);
}

TEST(Video, TheEndRoutineRunsOnceAndPausingResumesWithoutDrops) {
  videofixture f;
  videonode *n = open(video({"MADk", "MADm", "MADe"}, 10 << 16));
  ASSERT_NE(n, nullptr);
  plat::advanceclock(10);
  videotask(0, 0);
  // Paused for a second, then played: the next frame is shown, nothing dropped.
  videopause(n);
  plat::advanceclock(1000);
  videotask(0, 0);
  EXPECT_EQ(f.frames, 2);
  videoplay(n);
  EXPECT_EQ(n->nextframe, getmsticks() + 10);
  plat::advanceclock(10);
  videotask(0, 0);
  EXPECT_EQ(f.frames, 3);
  EXPECT_EQ(get32le(n->chunk), madtagdroppable);
  for (int32_t i = 0; i < 5; i++) {
    plat::advanceclock(10);
    videotask(0, 0);
  }
  EXPECT_EQ(f.ends, (std::vector<int32_t>{7}));
  EXPECT_EQ(n->flags & videoplaying, 0u);
  EXPECT_EQ(f.frames, 3);
}

TEST(Video, LoopingVideosStartAgainAndTheDropWalkStops) {
  videofixture f;
  videonode *n = open(video({"MADk", "MADm", "MADm"}, 10 << 16), 1);
  ASSERT_NE(n, nullptr);
  for (int32_t i = 0; i < 6; i++) {
    plat::advanceclock(10);
    videotask(0, 0);
  }
  EXPECT_EQ(f.frames, 7);
  EXPECT_TRUE(f.ends.empty());
  EXPECT_EQ(chunkat(n), 0);
  // A loop whose data has no key frame: far too late, the walk passes the end once and shows a frame.
  videonode *m = open(video({"MADm", "MADm", "MADe"}, 1 << 16), 1);
  ASSERT_NE(m, nullptr);
  plat::advanceclock(5000);
  const int32_t before = f.frames;
  videotask(0, 0);
  EXPECT_EQ(f.frames, before + 2);  // one frame from each video
}

TEST(Video, PlacementIsClampedAndEven) {
  videofixture f;
  const std::vector<uint8_t> bytes = video({"MADk"});
  struct place {
    int32_t x, y, nx, ny;
  };
  const place cases[] = {{-10, -5, 0, 0}, {3, 7, 2, 7}, {700, 900, 624, 464}, {623, 463, 622, 463}};
  for (const place &c : cases) {
    videonode *n = open(bytes, 0, 0, c.x, c.y);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, c.nx) << c.x;
    EXPECT_EQ(n->y, c.ny) << c.y;
    videoclose(n);
  }
}

TEST(Video, TheTaskLivesWhileANodeDoes) {
  videofixture f;
  EXPECT_FALSE(taskregistered());
  const int32_t before = getclassfreemem(defaultmemtype);
  videonode *a = open(video({"MADk"}));
  videonode *b = open(video({"MADk"}));
  EXPECT_TRUE(taskregistered());
  EXPECT_EQ(videolist(), a);
  EXPECT_EQ(a->next, b);
  videoclose(a);
  EXPECT_TRUE(taskregistered());
  EXPECT_EQ(videolist(), b);
  videoclose(b);
  EXPECT_FALSE(taskregistered());
  EXPECT_EQ(getclassfreemem(defaultmemtype), before);  // data, buffers and nodes all go
  videoclose(nullptr);
}

TEST(Video, DataThatCannotBePlayed) {
  videofixture f;
  const int32_t before = getclassfreemem(defaultmemtype);
  struct refused {
    const char *what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> zerowidth = video({"MADk"}), oddheight = video({"MADk"}), wide = video({"MADk"});
  zerowidth[16] = zerowidth[17] = 0;
  oddheight[18] = 24;
  wide[16] = 0xC0;  // 704 pixels, wider than the screen
  wide[17] = 0x02;
  std::vector<uint8_t> shortheader = video({"MADk"});
  shortheader[4] = 20;
  shortheader[5] = shortheader[6] = shortheader[7] = 0;
  const refused cases[] = {{"width 0", zerowidth},   {"height not a multiple of 16", oddheight},
                           {"wider than the screen", wide}, {"first chunk shorter than the header", shortheader},
                           {"shorter than a header", {'M', 'A', 'D', 'k', 8, 0, 0, 0}}};
  for (const refused &c : cases) {
    EXPECT_EQ(open(c.bytes), nullptr) << c.what;
    EXPECT_EQ(getclassfreemem(defaultmemtype), before) << c.what;  // the data block was freed
  }
  EXPECT_FALSE(taskregistered());
  // A zero-sized chunk, a chunk past the data and one smaller than 8 bytes
  // end the video as its end would.
  for (maddamage damage : {maddamage::lengthzero, maddamage::lengthpastfile, maddamage::lengthshort}) {
    std::vector<uint8_t> bytes = video({"MADk", "MADm", "MADm"}, 10 << 16, damage);
    videonode *n = open(bytes);
    ASSERT_NE(n, nullptr);
    f.ends.clear();
    for (int32_t i = 0; i < 4; i++) {
      plat::advanceclock(10);
      videotask(0, 0);
    }
    EXPECT_EQ(f.ends.size(), 1u) << int(damage);
    videoclose(n);
  }
  // A frame time of 0 counts as 1 ms.
  videonode *n = open(video({"MADk", "MADm"}, 0));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->frametime, 1u << 16);
  EXPECT_EQ(n->nextframe, getmsticks() + 1);
}
