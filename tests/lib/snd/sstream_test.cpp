// The audio streamer over a stream reader driven by hand: set-up and its
// reports, queueing, starting, back-to-back files and format changes, loops,
// late data and silence, the time queries, interrupts, notification holds,
// volume fades, the packet source's hand-out and the buffer top-up.
#include <atomic>
#include <cstring>
#include <thread>

#include "asfwriter.h"
#include "bytes.h"
#include "cdstream.h"
#include "filefixture.h"
#include "iocoord.h"
#include "sndfixture.h"
#include "vivwriter.h"

namespace {

// Gives each test a temporary drive and a streamer reset to its start state. Most tests call
// setup(), queue files written to the drive, then alternate pump(), which reads data and lists it
// for the voice, with pull(), which uses it up as the mixer would. As both are called by hand, the
// number of chunks left is exact at every step. Tests that need the library alone, or a reader
// thread, skip setup() and build what they need themselves.
class SndStream : public SndTest {
 protected:
  void SetUp() override {
    SndTest::SetUp();
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    drive = std::make_unique<tempdrive>();
    iSNDresetstream();
  }
  void TearDown() override {
    // Some tests restore the streamer themselves or never set it up, so this runs only while both
    // the streamer and the library are up. It comes before the stream is deleted because the
    // streamer still works on that stream.
    if (sndstream.setup && sndlib.initialised.load()) SNDstreamrestore();
    if (mainstream() != nullptr) delstream(mainstream());
    iSNDresetstream();
    settopupcallback(nullptr);
    // The drive goes after the stream that may hold one of its files open.
    drive.reset();
    SndTest::TearDown();
  }
  // The library, a stream driven by hand and the streamer on it.
  void setup() {
    // The library comes up first, then the stream, then the streamer that is handed the stream. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    start();
    stream = initstreammanual(102400, 16384, 0);
    ASSERT_NE(stream, nullptr);
    playopts o{};
    SNDplaysetdef(&o);
    o.volume = 100;
    // The send level is deliberately not zero, so that the start test can show it scaled down to 0
    // by the master level.
    o.fxlevel0 = 48;
    ASSERT_EQ(SNDstreamsetup(stream, &o), 0);
  }
  void write(const std::string &name, const asfwriter &w) { writebytes(drive->host(name), w.bytes); }
  // A file of n data chunks of frames frames in format f, and its end.
  asfwriter file(const asfformat &f, int32_t n, int32_t frames = 100, bool end = true) {
    asfwriter w;
    w.header(f).datachunks(n, frames);
    // Without an end chunk the reader just runs out of file, which the top-up tests use.
    if (end) w.end();
    return w;
  }
  // The reader's work and one pass of the service.
  void pump(int times = 1) {
    for (int i = 0; i < times; i++) {
      // The reader goes first so that the service sees the data in the same pass. A test that
      // calls iSNDstreamservice alone sees what the streamer does when nothing new has been read.
      runstreamreader(stream);
      iSNDstreamservice(0, 0);
    }
  }
  // Packets as the voice's source hands them out.
  int32_t pull(int32_t *frames = nullptr) {
    const uint8_t *samples = nullptr;
    int32_t f = 0, b = 0;
    // iSNDstreampacket is called between entering and leaving audio, as are the other internal
    // calls that tests make directly on the streamer's state.
    iSNDenteraudio();
    int32_t r = iSNDstreampacket(&samples, &f, &b);
    iSNDleaveaudio();
    // -1 means that no samples were handed out at all, which keeps that case apart from a packet
    // of 0 frames.
    if (frames != nullptr) *frames = samples == nullptr ? -1 : f;
    return r;
  }
  std::unique_ptr<tempdrive> drive;
  cdstream *stream = nullptr;
};

// The writer's defaults: 16 bits, one channel and 15 chunks a second. The times expected in the
// tests below rest on that chunk rate.
asfformat mono16() { return asfformat{}; }

}  // namespace

// Follows the streamer through its whole life: refused before the library starts, refused before
// set-up, set up once, refused a second time, restored, and refused again.
TEST_F(SndStream, SetUpAndCallsBeforeIt) {
  EXPECT_EQ(SNDstreamsetup(nullptr, nullptr), snderr_notsetup);
  start();
  EXPECT_EQ(SNDstreamqueue("X", 0), snderr_notsetup);
  EXPECT_TRUE(reported("SNDstreamqueue - STREAMER NOT INITIALIZED.\n"));
  struct row {
    // The lambdas capture nothing, so calls with different arguments all fit one plain function
    // pointer.
    int32_t (*call)();
    const char *text;
  };
  const row rows[] = {
      {[] { return SNDstreampurge(); }, "SNDstreampurge - STREAMER NOT INITIALIZED.\n"},
      {[] { return SNDstreamchunksleft(); }, "SNDstreamchunksleft - STREAMER NOT INITIALIZED.\n"},
      {[] { return SNDstreambuftime(); }, "SNDstreambuftime - STREAMER NOT INITIALIZED.\n"},
      {[] { return SNDstreaminterrupt("X", 0); }, "SNDstreaminterrupt - STREAMER NOT INITIALIZED.\n"},
  };
  for (const row &r : rows) {
    clearreports();
    EXPECT_EQ(r.call(), snderr_notsetup);
    EXPECT_TRUE(reported(r.text)) << r.text;
  }
  stream = initstreammanual(102400, 16384, 0);
  playopts o{};
  SNDplaysetdef(&o);
  EXPECT_EQ(SNDstreamsetup(stream, &o), 0);
  // Set-up installs the packet source in this hook and restore takes it out again, so a null hook
  // means that no streamer is attached.
  EXPECT_EQ(sndstreampacket, iSNDstreampacket);
  EXPECT_EQ(SNDstreamsetup(stream, &o), snderr_state);
  EXPECT_TRUE(reported("SNDstreamsetup - AUDIO STREAMER ALREADY SETUP. CALL SNDstreamrestore FIRST.\n"));
  // The same error code also answers time and chunk queries on a streamer that is set up but has
  // nothing playing; a caller can't tell the two cases apart by the code.
  EXPECT_EQ(SNDstreamchunksleft(), snderr_notsetup) << "idle";
  EXPECT_EQ(iSNDplatformstreamtime(), snderr_notsetup);
  EXPECT_EQ(SNDstreamrestore(), 0);
  EXPECT_EQ(sndstreampacket, nullptr);
  EXPECT_EQ(SNDstreamrestore(), snderr_notsetup);
}

// A voice starts once 15 chunks are taken, or earlier if the file's data ends first. LONG has 40
// chunks and meets the first rule, SHORT has 5 and can only meet the second.
TEST_F(SndStream, AFileStartsAfterFifteenChunksOrAtItsEnd) {
  setup();
  write("LONG.ASF", file(mono16(), 40));
  write("SHORT.ASF", file(mono16(), 5));
  ASSERT_EQ(SNDstreamqueue("LONG.ASF", 0), 0);
  EXPECT_EQ(sndstream.playstate, stream_starting);
  EXPECT_EQ(SNDstreambuftime(), snderr_notsetup) << "starting";
  EXPECT_EQ(iSNDplatformstreamtime(), snderr_notsetup);
  int32_t files = 0, ms = 0;
  // The call succeeds while the file is still starting; only the time it fills in carries the
  // error, so callers have to check ms separately.
  EXPECT_EQ(SNDstreamqueued(&files, &ms), 0);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(ms, snderr_notsetup);
  pump();
  EXPECT_EQ(sndstream.playstate, stream_playing);
  EXPECT_GE(sndstream.chunkstaken, 15);
  EXPECT_GE(sndstream.voice, 0);
  EXPECT_EQ(sndstream.chunkrate, 15);
  EXPECT_EQ(SNDfinished(sndstream.voice), 0);
  EXPECT_EQ(SNDstreamchunksleft(), 40);
  // 40 chunks at 15 a second make 40 * 1000 / 15 = 2,666 ms, rounded down by the integer division.
  EXPECT_EQ(SNDstreambuftime(), 40 * 1000 / 15);
  EXPECT_EQ(SNDstreamqueued(&files, &ms), 0);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(ms, 40 * 1000 / 15);
  EXPECT_EQ(mixvoices[size_t(sndstream.channel)].sendlevel, 0) << "no bus: master level 0";

  // A purge goes back to idle but leaves the streamer set up, so the next file can be queued
  // without another set-up.
  SNDstreampurge();
  EXPECT_EQ(sndstream.playstate, stream_idle);
  ASSERT_EQ(SNDstreamqueue("SHORT.ASF", 0), 0);
  pump();
  EXPECT_EQ(sndstream.playstate, stream_playing) << "started at the end of data";
  EXPECT_EQ(SNDstreamchunksleft(), 5);
  // Any report left at this point fails the test, so the normal path has to be silent.
  for (const std::string &m : messages()) ADD_FAILURE() << m;
}

TEST_F(SndStream, NineteenFilesFillTheQueue) {
  // The stream's own command queue is enlarged before setup() creates the stream. That way the
  // limit reached below is the streamer's 19 files and not the reader's queue.
  setstreamqueuesize(24);
  setup();
  write("A.ASF", file(mono16(), 20));
  for (int i = 0; i < 19; i++) ASSERT_EQ(SNDstreamqueue("A.ASF", 0), 0) << i;
  // The count falls as commands are queued, so it is the number of free blocks. An unchanged count
  // proves that the refused file left no command behind.
  int32_t blocks = countstreamblocks(stream);
  EXPECT_EQ(SNDstreamqueue("A.ASF", 0), snderr_queuefull);
  EXPECT_EQ(countstreamblocks(stream), blocks) << "nothing queued";
  EXPECT_EQ(sndstream.filesqueued, 19);
  setstreamqueuesize(8);
}

TEST_F(SndStream, FilesOfOneFormatPlayBackToBackAndAnotherFormatDrainsFirst) {
  setup();
  write("ONE.ASF", file(mono16(), 20));
  write("TWO.ASF", file(mono16(), 20));
  asfformat stereo = mono16();
  stereo.channels = 2;
  write("THREE.ASF", file(stereo, 20));
  SNDstreamqueue("ONE.ASF", 0);
  SNDstreamqueue("TWO.ASF", 0);
  SNDstreamqueue("THREE.ASF", 0);
  pump(4);
  // The first two files' data is listed for one voice; the third file's
  // header started it at once and waits for it to drain.
  int32_t voice = sndstream.voice;
  ASSERT_GE(voice, 0);
  EXPECT_EQ(SNDstreamchunksleft(), 40);
  EXPECT_EQ(sndstream.playstate, stream_format);
  EXPECT_EQ(sndvoices[size_t(sndstream.channel)].channels, 1);
  // Uses up the 40 listed mono chunks. The service can change voices only after the old one has
  // run dry, which is why the pump follows the pulls.
  for (int i = 0; i < 40; i++) pull();
  pull();  // silence on the last chunk
  pump(3);
  EXPECT_EQ(sndstream.playstate, stream_playing);
  // Channel count is fixed for a voice, so the stereo file gets its own instead of joining the
  // mono one.
  EXPECT_NE(sndstream.voice, voice) << "a new voice for the new format";
  EXPECT_EQ(sndvoices[size_t(sndstream.channel)].channels, 2);
  EXPECT_EQ(SNDstreamchunksleft(), 20);
}

// The loop chunk sends the reader back to the offset noted just after the header, so the three
// data chunks are read again without the header.
TEST_F(SndStream, ALoopChunkReadsTheFileAgain) {
  setup();
  asfwriter w;
  w.header(mono16());
  int32_t loopat = w.offset();
  w.pcm(100).pcm(100, 100).pcm(100, 200).loop(loopat);
  write("LOOP.ASF", w);
  SNDstreamqueue("LOOP.ASF", 0);
  for (int i = 0; i < 30; i++) {
    pump();
    while (SNDstreamchunksleft() > 4) pull();
  }
  EXPECT_EQ(sndstream.playstate, stream_playing);
  // More than 20 chunks played out of a file of three means at least seven times round. The file
  // counts below stay as they were, since a loop is not a new file.
  EXPECT_GT(sndstream.chunksplayed, 20) << "the three chunks came round again and again";
  EXPECT_EQ(sndstream.filesqueued, 0);
  EXPECT_EQ(sndstream.filesstarted, 1);
}

TEST_F(SndStream, ALatePacketIsHeardTwiceThenSilence) {
  setup();
  write("A.ASF", file(mono16(), 3));
  SNDstreamqueue("A.ASF", 0);
  pump();
  int32_t frames = 0;
  EXPECT_EQ(pull(&frames), 0);
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(pull(), 0);
  EXPECT_EQ(SNDstreamchunksleft(), 1);
  // Kept because the silence is written over this very chunk: the same address is read again
  // further down to see its samples turn to zero.
  uint8_t *held = sndstream.playedhead;
  ASSERT_NE(held, nullptr);
  // The samples begin 12 bytes into the chunk, after the frame count at 8, so this is the second
  // 16-bit sample.
  EXPECT_EQ(get16le(held + 12 + 2), 201) << "the last chunk's samples";
  EXPECT_EQ(pull(), 0) << "the last packet handed again";
  EXPECT_EQ(pull(&frames), 1) << "then silence";
  // Silence keeps the frame count of the chunk it overwrites, here 100.
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(get16le(held + 12 + 2), 0);
  EXPECT_EQ(SNDstreamchunksleft(), 0);
  EXPECT_EQ(SNDstreambuftime(), 0);
  int32_t files = 0, ms = 0;
  SNDstreamqueued(&files, &ms);
  EXPECT_EQ(files, 0) << "one file less while silent with none left";
  EXPECT_EQ(pull(), 1);
}

// A frame count in the file is not taken at its word. The first chunk claims 1,000 frames but
// holds samples for 10 and yields 10; the second claims -5 with no samples and yields 0.
TEST_F(SndStream, FrameCountsAreCutToThePayload) {
  setup();
  asfwriter w;
  w.header(mono16()).count(2).data(1000, asfsamples(mono16(), 10)).data(-5, {}).pcm(4).end();
  write("A.ASF", w);
  SNDstreamqueue("A.ASF", 0);
  pump();
  int32_t frames = 0;
  pull(&frames);
  EXPECT_EQ(frames, 10);
  pull(&frames);
  EXPECT_EQ(frames, 0);
}

TEST_F(SndStream, HeaderSizesAndTheFormatSummary) {
  setup();
  // The two sizes just outside what is accepted: an empty header, and one byte more than the 92
  // that the buffer holds. Both give the same report.
  for (size_t size : {size_t(0), size_t(93)}) {
    clearreports();
    asfwriter w;
    w.chunk("SCHl", std::vector<uint8_t>(size, 0x50));
    uint8_t *c = w.bytes.data();
    iSNDenteraudio();
    iSNDparseheader(c);
    iSNDleaveaudio();
    char text[200];
    snprintf(text, sizeof text,
             "iSNDparseheader - PATCH SIZE BUFFER OF 92 IS TOO SMALL FOR PATCH OF SIZE %d. PLEASE INFORM AUDIO LIBRARY "
             "PROGRAMMERS.\n",
             int(size));
    EXPECT_TRUE(reported(text)) << size;
  }
  hdrinfo h{};
  const uint8_t bare[] = {'P', 'T', 0, 0, 0xFF};
  iSNDextracthdrinfo(bare, sizeof bare, &h);
  // A header that says nothing about these fields leaves defaults: 15 chunks a second and a rate
  // of 22050, with bits and sample count at 0.
  EXPECT_EQ(h.streambyte, 15);
  EXPECT_EQ(h.rate, 22050);
  EXPECT_EQ(h.bits, 0);
  EXPECT_EQ(h.samplecount, 0);
  asfformat f;
  f.rate = 44100;
  f.chunkrate = 0x1B;
  f.tag13 = 7;
  f.frames = 123456;
  f.extended = true;
  std::vector<uint8_t> p = asfheaderpayload(f);
  // The same h is filled again, so values left from the bare header would show up here.
  iSNDextracthdrinfo(p.data(), int32_t(p.size()), &h);
  EXPECT_EQ(h.tag13, 7);
  EXPECT_EQ(h.streambyte, 0x1B);
  EXPECT_EQ(h.rate, 44100);
  EXPECT_EQ(h.bits, 16);
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.samplecount, 123456);
  clearreports();
  iSNDextracthdrinfo(nullptr, 0, &h);
  EXPECT_TRUE(reported("iSNDextracthdrinfo - PATCH POINTER WAS NULL.\n"));
  const uint8_t wrong[] = {'X', 'T', 0, 0};
  iSNDextracthdrinfo(wrong, 4, &h);
  EXPECT_TRUE(reported("iSNDextracthdrinfo - PATCH ID INCORRECT.\n"));
}

// Needs the library but no stream, since iSNDclearchunk takes the format from the voice it is
// given. Voice 3 is borrowed for this and put back at the end.
TEST_F(SndStream, SilenceIsWrittenInTheVoicesFormat) {
  start();
  struct row {
    uint8_t bits, channels, compression;
    size_t cleared;  // bytes for 56 frames
  };
  // Uncompressed data takes frames * channels * bytes per sample, so 56 stereo frames of 16 bits
  // are 224 bytes. Compression 7 clears 8 bytes once plus 30 a channel, and compression 9 leaves
  // the data untouched.
  const row rows[] = {{16, 1, 0, 112}, {16, 2, 0, 224}, {8, 1, 0, 56}, {8, 2, 0, 112}, {16, 1, 7, 8 + 30},
                      {16, 2, 7, 8 + 60}, {16, 1, 9, 0}};
  for (const row &r : rows) {
    sndvoices[3].bits = r.bits;
    sndvoices[3].channels = r.channels;
    sndvoices[3].compression = r.compression;
    // The filler is not zero, so the run of zeros at the front measures exactly how far the call
    // wrote.
    std::vector<uint8_t> data(400, 0xAA);
    iSNDclearchunk(data.data(), 56, 3);
    size_t zeros = 0;
    while (zeros < data.size() && data[zeros] == 0) zeros++;
    EXPECT_EQ(zeros, r.cleared) << int(r.bits) << " " << int(r.channels) << " " << int(r.compression);
  }
  sndvoices[3].compression = 3;
  std::vector<uint8_t> data(16);
  iSNDclearchunk(data.data(), 2, 3);
  EXPECT_TRUE(reported("iSNDclearchunk - UNSUPPORTED COMPRESSION TYPE.\n"));
  sndvoices[3] = platformvoice{};
}

// An interrupt cuts the old file to three seconds, which keep the voice fed until the new file's
// data arrives and are then dropped.
TEST_F(SndStream, TheInterruptKeepsThreeSecondsUntilTheNewFileIsIn) {
  setup();
  asfformat f = mono16();
  f.chunkrate = 2;  // three seconds are 6 chunks
  write("A.ASF", file(f, 30));
  write("B.ASF", file(f, 30, 400));
  EXPECT_EQ(SNDstreaminterrupt("B.ASF", 0), snderr_state) << "not playing";
  SNDstreamqueue("A.ASF", 0);
  pump();
  ASSERT_EQ(sndstream.playstate, stream_playing);
  EXPECT_EQ(SNDstreaminterrupt("B.ASF", 0), 0);
  EXPECT_EQ(SNDstreamchunksleft(), 6);
  // A second interrupt is refused while the first still waits for its file.
  EXPECT_EQ(SNDstreaminterrupt("B.ASF", 0), snderr_loading);
  iSNDstreamservice(0, 0);
  EXPECT_EQ(sndstream.playstate, stream_interrupted) << "nothing of the new file read yet";
  pump();
  EXPECT_EQ(sndstream.playstate, stream_playing);
  EXPECT_EQ(sndstream.filesstarted, 1);
  EXPECT_EQ(sndstream.filesqueued, 0);
  EXPECT_EQ(SNDstreamchunksleft(), 30) << "only the new file's chunks are listed";
  // B's chunks hold 400 frames and A's 100, so the frame count at offset 8 shows whose chunk is at
  // the head.
  EXPECT_EQ(get32le(sndstream.playedhead + 8), 400u);
}

// Arming with -1 lets the header through but stops the data behind it, so the file stays in the
// starting state however often the service runs. Arming twice is refused, and 0 lifts the hold.
TEST_F(SndStream, NotifyHoldsAfterTheNextHeaderUntilDisarmed) {
  setup();
  write("A.ASF", file(mono16(), 20));
  EXPECT_EQ(SNDstreamnotify(-1), 0);
  EXPECT_EQ(SNDstreamnotify(-1), snderr_queuefull);
  SNDstreamqueue("A.ASF", 0);
  pump(3);
  EXPECT_EQ(sndstream.playstate, stream_starting);
  EXPECT_EQ(sndstream.chunkstaken, 0) << "held after the header";
  EXPECT_EQ(SNDstreamnotify(0), 0);
  pump();
  EXPECT_EQ(sndstream.playstate, stream_playing);
}

// The volume is the second argument here, whereas SNDspeechautovol takes it first. With no voice
// playing it is stored for the next start; with one playing it sets up a fade.
TEST_F(SndStream, AutoVolKeepsItsVolumeForTheNextStart) {
  setup();
  write("A.ASF", file(mono16(), 20));
  EXPECT_EQ(SNDstreamautovol(10, 128), snderr_invalid);
  EXPECT_TRUE(reported("SNDstreamautovol - VOL OF 128 IS OUT OF RANGE. SND_AUTO_STOP IS NOT VALID FOR SNDstreamautovol.\n"));
  EXPECT_EQ(SNDstreamautovol(10, 30), 0);
  SNDstreamqueue("A.ASF", 0);
  pump();
  ASSERT_GE(sndstream.channel, 0);
  // Channel volumes carry 16 fraction bits, so 30 is held as 30 * 65536 = 1,966,080.
  EXPECT_EQ(sndchans[size_t(sndstream.channel)].volume, 30 * 65536);
  EXPECT_EQ(SNDstreamautovol(10, 90), 0);
  // Going from 30 up to 90 needs a positive step for each tick.
  EXPECT_GT(sndchans[size_t(sndstream.channel)].fadestep, 0);
}

TEST_F(SndStream, TheTenThousandAndFirstFailedStartIsFatal) {
  setup();
  // A header without a sample plays nothing: every start fails.
  sndstream.header.fill(0);
  const uint8_t header[] = {'P', 'T', 0, 0, 0x00, 1, 2, 0xFF};
  memcpy(sndstream.header.data(), header, sizeof header);
  sndstream.headersize = sizeof header;
  sndstream.headerpending = 1;
  iSNDenteraudio();
  // Starting from 9,999, the next failure is number 10,000 and is still tolerated; the one after
  // it brings the report.
  sndstream.startfailures = 9999;
  EXPECT_LT(iSNDstreamstart(), 0);
  EXPECT_FALSE(reported("iSNDstreamstart - FAILED TO START STREAMER VOICE 10000 TIMES, ABORTING.\n"));
  EXPECT_LT(iSNDstreamstart(), 0);
  EXPECT_TRUE(reported("iSNDstreamstart - FAILED TO START STREAMER VOICE 10000 TIMES, ABORTING.\n"));
  // Without a pending header the start is refused before a voice is tried, with a report of its
  // own.
  sndstream.headerpending = 0;
  iSNDstreamstart();
  EXPECT_TRUE(reported("iSNDstreamstart - PATCH NOT SET.\n"));
  iSNDleaveaudio();
}

// A top-up ends for either of two reasons: enough time is buffered, or the reader has nothing more
// to deliver. Without the second, a wait near the end of a file could not be met.
TEST_F(SndStream, TheTopUpIsDoneWhenEnoughIsBufferedOrTheReaderStops) {
  setup();
  write("A.ASF", file(mono16(), 40, 100, false));
  SNDstreamqueue("A.ASF", 0);
  pump();
  ASSERT_EQ(sndstream.playstate, stream_playing);
  // 40 chunks at 15 a second: 2,666 ms buffered.
  EXPECT_EQ(runtopup(2000), 0);
  EXPECT_EQ(sndstream.topupwanted, 0) << "enough buffered at once";
  EXPECT_EQ(istoppedup(), 1);
  // About 10 chunks remain, some 666 ms at 15 a second, well short of the 2,000 asked for.
  for (int i = 0; i < 30; i++) pull();
  // Not enough now; the reader has read the file (idle): done too.
  EXPECT_EQ(runtopup(2000), 0);
  EXPECT_EQ(sndstream.topupwanted, 0);
  EXPECT_EQ(istoppedup(), 1);

  clearreports();
  iSNDstreamsetbuftime(0);
  EXPECT_TRUE(reported("SNDstreamsetbuftime - TIME TO BUFFER MUST BE GREATER THAN 0.\n"));
}

TEST_F(SndStream, ATopUpPastSixtySecondsIsFatal) {
  setup();
  write("A.ASF", file(mono16(), 10, 100, false));
  SNDstreamqueue("A.ASF", 0);
  pump();
  ASSERT_EQ(sndstream.playstate, stream_playing);
  // The reader is kept busy: a command waits in its queue.
  streamcommanda(stream, "A.ASF", streamcmd_queue, 0, 0, 1);
  iSNDstreamsetbuftime(60000);
  EXPECT_NE(sndstream.topupwanted, 0);
  // 30 seconds are within the limit, so the top-up goes on without a report. The 31 more below
  // bring the wait to 61 seconds, past the limit of 60.
  runms(30000);
  iSNDstreamchecktopup();
  EXPECT_NE(sndstream.topupwanted, 0);
  for (const std::string &m : messages()) ADD_FAILURE() << m;
  runms(31000);
  iSNDstreamchecktopup();
  EXPECT_TRUE(reported("iSNDstreamchecktopup - TIMED OUT ATTEMPTING TOP UP.\n"));
  EXPECT_EQ(sndstream.topupwanted, 0);
  dropstreamcommands(stream);
}

TEST_F(SndStream, TheVoiceIsHeardThroughTheMixer) {
  setup();
  write("A.ASF", file(mono16(), 30, 300));
  SNDstreamqueue("A.ASF", 0);
  pump();
  ASSERT_EQ(sndstream.playstate, stream_playing);
  // Cleared after the voice has started, so what is checked comes from the 200 ms that follow.
  plat::headless::clearaudiocapture();
  runms(200);
  plat::headless::audiocapture got = plat::headless::getaudiocapture();
  EXPECT_GT(sndstream.chunksplayed, 2);
  bool heard = false;
  for (uint8_t b : got.data) heard = heard || b != 0;
  EXPECT_TRUE(heard) << got.bytes << " bytes played";
}

// Runs three threads against each other: the reader, the server ticks and this one, which queues,
// services and queries. Timing varies, so the test checks bounds and the absence of reports, not
// exact counts.
TEST_F(SndStream, QueueingPurgingAndQueryingBesideTheServerAndTheReader) {
  start();
  // The reader on its own thread, the server ticks on another.
  stream = initstream(102400, 8192, 1);
  ASSERT_NE(stream, nullptr);
  playopts o{};
  SNDplaysetdef(&o);
  ASSERT_EQ(SNDstreamsetup(stream, &o), 0);
  write("A.ASF", file(mono16(), 60, 300));
  asfformat stereo = mono16();
  stereo.channels = 2;
  write("B.ASF", file(stereo, 30, 200));
  std::atomic<bool> done{false};
  std::thread ticks([&] {
    while (!done.load()) {
      runms(1);
      std::this_thread::yield();
    }
  });
  int playing = 0;
  for (int round = 0; round < 30; round++) {
    // The results are ignored on purpose: whether there is room depends on how far the other
    // threads have got.
    SNDstreamqueue("A.ASF", 0);
    SNDstreamqueue("B.ASF", 0);
    for (int i = 0; i < 40; i++) {
      iSNDstreamservice(0, 0);
      int32_t files = 0, ms = 0;
      SNDstreamqueued(&files, &ms);
      SNDstreambuftime();
      SNDstreamchunksleft();
      EXPECT_LE(files, sndstreamfiles);
      if (sndstream.playstate == stream_playing) playing++;
      sleepms(0);
    }
    // Purges after rounds 2, 5 and so on up to 29, so at most six files pile up and the last round
    // ends with an empty queue.
    if (round % 3 == 2) SNDstreampurge();
  }
  // On a loaded machine the reader may not have delivered in time during the
  // rounds: one more file then, given up to five seconds to start.
  if (playing == 0) {
    SNDstreamqueue("A.ASF", 0);
    for (int i = 0; i < 5000 && playing == 0; i++) {
      iSNDstreamservice(0, 0);
      if (sndstream.playstate == stream_playing) playing++;
      sleepms(1);
    }
  }
  // The tick thread has to be told to stop before the join, or the join would wait forever.
  done.store(true);
  ticks.join();
  EXPECT_GT(playing, 0);
  EXPECT_GT(sndstream.chunksplayed + sndstream.chunkslisted, 0);
  SNDstreampurge();
  for (const std::string &m : messages()) ADD_FAILURE() << m;
}

// Fifteen chunks would need 105,000 bytes, more than the stream's 102,400. Nothing frees room
// until a voice plays, so waiting for the fifteenth chunk would stall both sides for good.
TEST_F(SndStream, TheVoiceStartsWhenTheReaderWaitsForRoom) {
  setup();
  // Twelve chunks of 7,000 bytes fill the ring before fifteen are read.
  write("BIG.ASF", file(mono16(), 40, 3500));
  SNDstreamqueue("BIG.ASF", 0);
  pump();
  EXPECT_LT(sndstream.chunkstaken, 15);
  EXPECT_EQ(streamwaiting(stream), 1);
  EXPECT_EQ(sndstream.playstate, stream_playing);
}

TEST_F(SndStream, AFileInsideAnArchiveIsQueuedByTheArchiveAndItsOffset) {
  setup();
  asfwriter a = file(mono16(), 20, 100), b = file(mono16(), 5, 50);
  std::vector<uint8_t> archive = buildviv({{"music.asf", a.bytes}, {"talk.asf", b.bytes}});
  writebytes(drive->host("audio.big"), archive);
  // The talk entry is the last in the archive, so its start is the archive's size less its own.
  int32_t offset = int32_t(archive.size() - b.bytes.size());
  ASSERT_EQ(SNDstreamqueue("AUDIO.BIG", offset), 0);
  pump();
  EXPECT_EQ(sndstream.playstate, stream_playing);
  EXPECT_EQ(SNDstreamchunksleft(), 5) << "the entry's chunks, up to its end chunk";
  int32_t frames = 0;
  pull(&frames);
  EXPECT_EQ(frames, 50);
  // The same archive at another offset only continues the open file.
  int32_t blocks = countstreamblocks(stream);
  // The music entry lies directly before the talk entry, so its size is taken off as well. One
  // free block less means that a single command was enough.
  ASSERT_EQ(SNDstreamqueue("AUDIO.BIG", int32_t(archive.size() - b.bytes.size() - a.bytes.size())), 0);
  EXPECT_EQ(countstreamblocks(stream), blocks - 1);
}
