// The stream channel: the streamer's open and close, plays and queues of
// game files, the stream volume, the effects bus and the playlist, over the
// real library with a recorder in front.
#include "events/gsndstream.h"

#include <gtest/gtest.h>

#include <string>

#include "asfwriter.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "events/gsnd.h"
#include "fileio.h"
#include "gsndfixture.h"
#include "playlistwriter.h"
#include "mem.h"
#include "threads.h"
#include "timer.h"

namespace {

// A tune of n data chunks, 22,050 Hz mono.
std::vector<uint8_t> tune(int32_t chunks = 30) {
  // The frame total has to agree with the chunks written below: each chunk holds 1470 frames, a
  // fifteenth of a second at 22,050 Hz. The default 30 chunks give 44,100 frames, two seconds;
  // tune(2) gives 2,940.
  asfformat f;
  f.frames = 1470 * chunks;
  asfwriter w;
  w.header(f).count(chunks).datachunks(chunks, 1470).end();
  return w.bytes;
}

// Runs each test from a reset stream and puts the global config back afterwards, since tests here
// change its volumes.
class GsndStream : public GsndTest {
 protected:
  void SetUp() override {
    GsndTest::SetUp();
    gsndstreamreset();
    keptconfig = config;
    // The program's file system takes its pages before any streamer, which
    // learns the page size from them.
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
  }
  void TearDown() override {
    // Closes the sound while the base fixture still stands, then resets the stream state; the
    // base's own teardown has to come last.
    GSNDclose();
    gsndstreamreset();
    config = keptconfig;
    GsndTest::TearDown();
  }
  // The tunes MENU1.ASF .. MENU3.ASF (rows 25..27).
  void tunes() {
    for (int n = 1; n <= 3; n++)
      tree().file(datafolders[df_feaudio].name, "MENU" + std::to_string(n) + ".ASF", tune());
  }
  // An ASSERT in a helper returns from the helper alone, so after a failed open the calling test
  // still runs on and reports further failures.
  void open() {
    ASSERT_EQ(GSNDinit(6), 0);
    ASSERT_EQ(GSNDstreamopen(), 0);
  }
  // Also checks that the row resolves to a loose file, so the row's file must have been written to
  // the tree first.
  std::string rowpath(int32_t row) {
    char path[260];
    EXPECT_EQ(makefilepath(path, sizeof path, row), gf_loose);
    return path;
  }
  // The start offset handed to the library by the n-th recorded queue call. There is no bounds
  // check, so n must be below the number of calls recorded.
  int32_t queuedoffset(size_t n) const { return rec.named("SNDstreamqueue")[n].args[0]; }

  decltype(config) keptconfig{};
};

TEST_F(GsndStream, TheOpenSetsUpTheStreamerSilentOnTheEffectsBus) {
  // The stream cannot open before GSNDinit has run: the answer is -1.
  EXPECT_EQ(GSNDstreamopen(), -1);
  ASSERT_EQ(GSNDinit(6), 0);
  rec.clear();
  ASSERT_EQ(GSNDstreamopen(), 0);
  ASSERT_EQ(rec.count("setstreamqueuesize"), 1u);
  EXPECT_EQ(rec.named("setstreamqueuesize")[0].args, std::vector<int32_t>{24});
  ASSERT_EQ(rec.count("initstream"), 1u);
  EXPECT_EQ(rec.named("initstream")[0].args, (std::vector<int32_t>{102400, 8192, 1}));
  ASSERT_EQ(rec.count("SNDstreamsetup"), 1u);
  EXPECT_EQ(rec.named("SNDstreamsetup")[0].options.volume, 0);
  EXPECT_EQ(rec.named("SNDstreamsetup")[0].options.fxlevel0, 48);
  EXPECT_EQ(GSNDgetstreamvol(), 0);
  EXPECT_NE(gsndstream.stream, nullptr);
  // Open already: nothing more.
  rec.clear();
  EXPECT_EQ(GSNDstreamopen(), 0);
  EXPECT_EQ(rec.count("initstream"), 0u);
}

TEST_F(GsndStream, AFailedOpenLeavesTheStreamOff) {
  ASSERT_EQ(GSNDinit(6), 0);
  // Keeps the fixture's entry, because the second half needs an initstream that works again to get
  // as far as SNDstreamsetup.
  const auto wrapped = gsndlib.initstream;
  gsndlib.initstream = [](int32_t, int32_t, uint32_t) -> cdstream * { return nullptr; };
  EXPECT_EQ(GSNDstreamopen(), -5);
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
  gsndlib.initstream = wrapped;
  // Now the streamer is made but its setup fails. The open answers its own -2 rather than the
  // library's -3, and must delete the streamer and give back its memory, or the free memory figure
  // would differ.
  rec.answers["SNDstreamsetup"] = -3;
  const int32_t freebefore = getmaxfreemem();
  EXPECT_EQ(GSNDstreamopen(), -2);
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
  EXPECT_EQ(rec.count("delstream"), 1u);
  EXPECT_EQ(getmaxfreemem(), freebefore);
}

TEST_F(GsndStream, TheCloseWaitsForTheStreamerThenRemovesIt) {
  open();
  rec.clear();
  const int32_t start = getticks();
  GSNDstreamclose();
  // The whole list is compared, so an extra call or a changed order fails: purge, restore, then
  // delete.
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDstreampurge", "SNDstreamrestore", "delstream"}));
  // The close itself has to let at least 20 ticks pass before it returns.
  EXPECT_GE(getticks() - start, 20);
  EXPECT_EQ(GSNDactive(gsnd_stream), 0);
  EXPECT_EQ(gsndstream.stream, nullptr);
  // A second close finds the stream off and makes no library call.
  rec.clear();
  GSNDstreamclose();
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(GsndStream, APlayReplacesWhatPlaysAndAQueueAppends) {
  tunes();
  // Music volume 80 reaches the library as 80 x 127 / 100 = 101.6, cut to 101, with a fade time of
  // 25.
  config.musicvolume = 80;
  open();
  rec.clear();
  ASSERT_EQ(GSNDstreamplayrow(25, 44100), 0);
  ASSERT_EQ(rec.count("SNDstreamqueue"), 1u);
  // The second argument of GSNDstreamplayrow is not the start offset: 44100 went in and the tune
  // is queued from 0. With GSNDstreamqueue below, the second argument, 64, does arrive as the
  // offset.
  EXPECT_EQ(queuedoffset(0), 0);
  // Nothing was playing yet, so there was nothing to purge.
  EXPECT_EQ(rec.count("SNDstreampurge"), 0u);
  ASSERT_EQ(rec.count("SNDstreamautovol"), 1u);
  EXPECT_EQ(rec.named("SNDstreamautovol")[0].args, (std::vector<int32_t>{25, 101}));
  EXPECT_EQ(GSNDstreambusy(), 1);
  // Queued behind it: no purge, no volume change.
  rec.clear();
  ASSERT_EQ(GSNDstreamqueue(26, 64), 0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDstreamqueue"}));
  EXPECT_EQ(queuedoffset(0), 64);
  int32_t queued = 0, state = 0;
  EXPECT_EQ(GSNDstreamstatus(&queued, &state), 1);
  EXPECT_EQ(queued, 2);
  // A play replaces both at once.
  rec.clear();
  ASSERT_EQ(GSNDstreamplay(27, 0), 0);
  const std::vector<std::string> names = rec.names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(rec.count("SNDstreampurge"), 1u);
  // The purge must come before the queue call; the other way round it would throw out the new tune
  // as well.
  EXPECT_LT(std::find(names.begin(), names.end(), "SNDstreampurge") - names.begin(),
            std::find(names.begin(), names.end(), "SNDstreamqueue") - names.begin());
  // A missing file or a stream that is off.
  EXPECT_EQ(GSNDstreamplay(28, 0), -5);
  // tunes() wrote rows 25 to 27, so row 28 has no file behind it.
  EXPECT_EQ(GSNDstreamqueue(28, 0), -5);
  EXPECT_EQ(GSNDstreamplayrow(-4, 0), -5);
  GSNDstreamclose();
  // Row 25 does have its file, so the -1 comes from the closed stream and not from the lookup.
  EXPECT_EQ(GSNDstreamplay(25, 0), -1);
  EXPECT_EQ(GSNDstreamplayrow(25, 0), -1);
  EXPECT_EQ(GSNDstreamqueue(25, 0), -1);
  EXPECT_EQ(GSNDstreambusy(), 0);
  EXPECT_EQ(GSNDstreamstatus(&queued, &state), -1);
  EXPECT_EQ(GSNDstreampurge(), -1);
}

TEST_F(GsndStream, TheVolumeFadesOnTheLibrarysScale) {
  struct row {
    int32_t level, time;
    int32_t result, volume;  // the volume kept; -1 unchanged
  };
  // Levels are percentages scaled to 0..127 and cut: 50 gives 63.5, kept as 63. Levels outside
  // 0..100 are clamped, so 150 gives 127 and -5 gives 0, while a negative time is refused with -4
  // before the library is called.
  const row rows[] = {{100, 30, 0, 127}, {50, 0, 0, 63}, {150, 10, 0, 127}, {-5, 10, 0, 0}, {40, -1, -4, -1}};
  open();
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.level << " " << r.time);
    // No row here produces 99, so finding it afterwards shows that a refused call left the volume
    // alone.
    gsnd.streamvol = 99;
    rec.clear();
    EXPECT_EQ(GSNDstreamvol(r.level, r.time), r.result);
    if (r.volume < 0) {
      EXPECT_EQ(gsnd.streamvol, 99);
      EXPECT_EQ(rec.count("SNDstreamautovol"), 0u);
    } else {
      EXPECT_EQ(gsnd.streamvol, r.volume);
      ASSERT_EQ(rec.count("SNDstreamautovol"), 1u);
      EXPECT_EQ(rec.named("SNDstreamautovol")[0].args, (std::vector<int32_t>{r.time, r.volume}));
    }
  }
  rec.clear();
  EXPECT_EQ(GSNDstreamvolq(50), 0);
  // GSNDstreamvolq takes no time argument; it fades with a fixed time of 25.
  EXPECT_EQ(rec.named("SNDstreamautovol")[0].args[0], 25);
  rec.answers["SNDstreamautovol"] = -3;
  EXPECT_EQ(GSNDstreamvol(20, 5), -2);
  gsnd.category[gsnd_stream] = 0;
  EXPECT_EQ(GSNDstreamvol(20, 5), -1);
  // Switches the stream on again, as open() left it, before the teardown closes the sound.
  gsnd.category[gsnd_stream] = 1;
}

TEST_F(GsndStream, TheEffectsBusSwitchesBetweenItsTwoSettings) {
  open();
  rec.clear();
  EXPECT_EQ(GSNDfxbuson(), 0);
  EXPECT_EQ(gsndfxbusset, 24);
  EXPECT_EQ(GSNDfxbusoff(), 0);
  EXPECT_EQ(gsndfxbusset, 0);
  ASSERT_EQ(rec.count("SNDfxinitbus"), 2u);
  EXPECT_EQ(rec.named("SNDfxinitbus")[0].args, (std::vector<int32_t>{0, 64, 30, -1, -1}));
  EXPECT_EQ(rec.named("SNDfxinitbus")[1].args, (std::vector<int32_t>{0, 24, 0, -1, -1}));
  rec.answers["SNDfxinitbus"] = -3;
  EXPECT_EQ(GSNDfxbuson(), -2);
  // A refused switch leaves the remembered setting at its old value, here 0 from the last
  // successful call.
  EXPECT_EQ(gsndfxbusset, 0);
}


// A playlist over CLIPS.ASF, four short clips one after another: entries
// 1..4 at their starts, entry 5 at the file's end.
class GsndPlaylist : public GsndStream {
 protected:
  void SetUp() override {
    GsndStream::SetUp();
    tunes();
    std::vector<uint8_t> clips;
    for (int n = 0; n < 4; n++) {
      const std::vector<uint8_t> clip = tune(2);
      // The four clips are the same length, so clip n starts at (n - 1) x clip1 and the file ends
      // at 4 x clip1.
      clip1 = static_cast<int32_t>(clip.size());
      clips.insert(clips.end(), clip.begin(), clip.end());
    }
    filebytes = static_cast<int32_t>(clips.size());
    tree().file(datafolders[df_feaudio].name, "CLIPS.ASF", clips);
    tree().file(datafolders[df_feaudio].name, "PLAY.IDX",
                playlistindex({0, 0, clip1, 2 * clip1, 3 * clip1, filebytes}));
    // Cuts the nine characters of "MENU1.ASF" off the path of row 25, leaving the folder with its
    // separator.
    const std::string folder = rowpath(25).substr(0, rowpath(25).size() - 9);
    streamfile = folder + "CLIPS.ASF";
    indexfile = folder + "PLAY.IDX";
    open();
    // The open leaves the volume at 0, and at 0 the playlist's service purges a busy stream, so
    // the tests need an audible level.
    gsnd.streamvol = 100;
  }
  std::vector<int32_t> offsets() const {
    std::vector<int32_t> v;
    for (const sndcall &c : rec.named("SNDstreamqueue")) v.push_back(c.args[0]);
    return v;
  }
  std::string streamfile, indexfile;
  int32_t filebytes = 0, clip1 = 0;
};

TEST_F(GsndPlaylist, TheOpenLoadsTheIndexAndKeepsTheNameAndQueue) {
  GSNDstreamclose();
  EXPECT_EQ(GSNDplaylistopen(4, streamfile.c_str(), indexfile.c_str()), -1);
  open();
  EXPECT_EQ(GSNDplaylistopen(4, streamfile.c_str(), "C:\\FEAUDIO\\NONE.IDX"), -2);
  EXPECT_EQ(GSNDplaylistopen(0, streamfile.c_str(), indexfile.c_str()), -4);
  // Measured after the refused opens and compared after the close: the table, name and queue must
  // all have been given back.
  const int32_t freebefore = getmaxfreemem();
  ASSERT_EQ(GSNDplaylistopen(4, streamfile.c_str(), indexfile.c_str()), 0);
  const gsndplayliststate &p = gsndstream.playlist;
  EXPECT_EQ(p.state, 1);
  // Entry 0 is counted too, though the playable entries begin at 1.
  EXPECT_EQ(p.tablecount, 6);
  EXPECT_EQ(p.start, 1);
  EXPECT_STREQ(getmemname(p.name), "Streamer Filename");
  EXPECT_STREQ(p.name, streamfile.c_str());
  EXPECT_STREQ(getmemname(p.queue), "Streamer Queue");
  EXPECT_EQ(getmemflags(p.table) & 0xFF, 16u);
  EXPECT_EQ(p.filesize, filebytes);
  EXPECT_EQ(GSNDplaylistopen(8, streamfile.c_str(), indexfile.c_str()), 0);
  // Opening an open playlist answers 0 but changes nothing: the capacity stays 4, not 8.
  EXPECT_EQ(p.capacity, 4);
  GSNDplaylistclose();
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(getmaxfreemem(), freebefore);
}

TEST_F(GsndPlaylist, AddNextMoreAndLoopWalkTheQueue) {
  ASSERT_EQ(GSNDplaylistopen(3, streamfile.c_str(), indexfile.c_str()), 0);
  rec.clear();
  // The first entry after a clear starts at once.
  ASSERT_EQ(GSNDplaylistadd(2), 0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"SNDstreamnotify", "SNDstreamqueue"}));
  EXPECT_EQ(rec.named("SNDstreamnotify")[0].args, std::vector<int32_t>{75000});
  // Entry 2 begins where the first clip ends.
  EXPECT_EQ(offsets(), std::vector<int32_t>{clip1});
  rec.clear();
  ASSERT_EQ(GSNDplaylistadd(3), 0);
  ASSERT_EQ(GSNDplaylistadd(4), 0);
  // Later entries just wait in the queue; no library call is made until the service reaches them.
  EXPECT_TRUE(rec.calls.empty());
  // Full, outside the table, the list's end mark and past the file's end.
  for (int32_t bad : {1, 0, 6, -1}) {
    gsndplayliststate &p = gsndstream.playlist;
    const int32_t count = p.count;
    // Entry 1 is a good entry, so its refusal comes from the full queue: a count of 3 at capacity
    // 3.
    p.count = bad == 1 ? 3 : count;
    EXPECT_EQ(GSNDplaylistadd(bad), -2) << bad;
    p.count = count;
  }
  // Makes room again, so that the refusal of entry 5 is due to its offset, 4 x clip1, which equals
  // the file size.
  gsndstream.playlist.count = 2;
  EXPECT_EQ(GSNDplaylistadd(5), -2);  // entry 5 lies at the file's end
  gsndstream.playlist.count = 3;
  struct step {
    int32_t more, next;
  };
  // The queue holds 2, 3, 4, and the add already started 2, so the walk goes on with 3 and 4 and
  // then answers 0. GSNDplaylistmore only looks ahead; GSNDplaylistnext moves.
  const step plain[] = {{1, 3}, {1, 4}, {0, 0}, {0, 0}};
  for (const step &s : plain) {
    EXPECT_EQ(GSNDplaylistmore(), s.more);
    EXPECT_EQ(GSNDplaylistnext(), s.next);
  }
  GSNDplaylistloop();
  // With looping on, the walk wraps from the end of the queue back to entry 2 instead of stopping.
  const step looped[] = {{1, 2}, {1, 3}, {1, 4}, {1, 2}};
  for (const step &s : looped) {
    EXPECT_EQ(GSNDplaylistmore(), s.more);
    EXPECT_EQ(GSNDplaylistnext(), s.next);
  }
  // A clear empties the queue, purges and lets the next add start.
  rec.clear();
  GSNDplaylistclear();
  EXPECT_EQ(rec.count("SNDstreampurge"), 1u);
  // Looping was on, yet an empty queue still has nothing more to give.
  EXPECT_EQ(GSNDplaylistmore(), 0);
  EXPECT_EQ(GSNDplaylistnext(), 0);
  ASSERT_EQ(GSNDplaylistadd(1), 0);
  EXPECT_EQ(offsets(), std::vector<int32_t>{0});
}

TEST_F(GsndPlaylist, TheServiceQueuesTheNextEntryJumpsAndResumes) {
  ASSERT_EQ(GSNDplaylistopen(4, streamfile.c_str(), indexfile.c_str()), 0);
  ASSERT_EQ(GSNDplaylistadd(1), 0);
  ASSERT_EQ(GSNDplaylistadd(3), 0);
  // While the first plays nothing is queued; once the stream is idle the
  // next entry follows.
  rec.clear();
  gsndplayliststep();
  EXPECT_TRUE(offsets().empty());
  // Makes the stream idle at once, without waiting for the first clip to play out.
  GSNDstreampurge();
  rec.clear();
  gsndplayliststep();
  EXPECT_EQ(offsets(), std::vector<int32_t>{2 * clip1});
  // The stream volume 0 silences a busy stream.
  gsnd.streamvol = 0;
  rec.clear();
  gsndplayliststep();
  EXPECT_EQ(rec.count("SNDstreampurge"), 1u);
  // Back to 100, the level that the fade after the jump must return to.
  gsnd.streamvol = 100;
  // A jump fades out, then, 100 ticks on, plays the entry and fades back.
  timerticks.store(5000);
  EXPECT_EQ(GSNDplaylistjump(9), -2);
  rec.clear();
  ASSERT_EQ(GSNDplaylistjump(4), 0);
  EXPECT_EQ(rec.named("SNDstreamautovol")[0].args, (std::vector<int32_t>{100, 0}));
  // One tick short of the 100 counted from 5000: the jump still waits in state 1.
  timerticks.store(5099);
  rec.clear();
  gsndplayliststep();
  EXPECT_EQ(gsndstream.playlist.switchstate, 1);
  timerticks.store(5100);
  rec.clear();
  gsndplayliststep();
  EXPECT_EQ(offsets(), std::vector<int32_t>{3 * clip1});
  // The fade back aims at 100, the volume from before the jump, although the fade-out went to 0.
  EXPECT_EQ(rec.named("SNDstreamautovol").back().args, (std::vector<int32_t>{100, 100}));
  EXPECT_EQ(gsndstream.playlist.switchstate, 2);
  // A resume fades out and, 100 ticks on, purges and fades back.
  GSNDplaylistresume();
  // The state runs 0 for none, 1 while fading out to a jump, 2 once the jumped-to entry plays, -1
  // while fading out to resume, and then 0 again.
  EXPECT_EQ(gsndstream.playlist.switchstate, -1);
  // The resume was asked for at 5100, so its 100 ticks are over at 5200.
  timerticks.store(5200);
  rec.clear();
  gsndplayliststep();
  EXPECT_EQ(gsndstream.playlist.switchstate, 0);
  EXPECT_GE(rec.count("SNDstreampurge"), 1u);
  // A resume without a jump does nothing.
  rec.clear();
  GSNDplaylistresume();
  EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
