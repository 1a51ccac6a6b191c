// The stream reader: set-up and its reports, cutting chunks through the ring
// (wraps, split headers, offsets inside a block), the end of a file, bad
// lengths, releasing out of order, secondary streams, what each command keeps
// and the failures of a file that runs out or a device that keeps failing.
#include "cdstream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "asfwriter.h"
#include "bytes.h"
#include "errors.h"
#include "filefixture.h"
#include "mem.h"
#include "plat/faults.h"
#include "threads.h"

namespace {

// Gives each test a fresh heap, a temporary drive and an empty list of recorded abort reports, so
// a test can provoke an error and go on to search for its text.
struct StreamReader : ::testing::Test {
  std::unique_ptr<tempdrive> drive;
  void SetUp() override {
    initmem(1 << 22);
    // The page size is known once the page allocator has run, as in the game.
    uint32_t bytes = 1;
    freesyspages(allocsyspages(&bytes));
    drive = std::make_unique<tempdrive>();
    recordaborts();
    recordedaborts().clear();
  }
  // Streams, queue size, injected faults and abort state are global, so whatever a test leaves set
  // would carry into the next one.
  void TearDown() override {
    // Several tests end without deleting their stream. initstream refuses to make a second main
    // stream, so a leftover would make the next test fail. It goes before the drive that holds the
    // files it reads.
    if (mainstream() != nullptr) delstream(mainstream());
    setstreamqueuesize(8);
    plat::faults().fileioerror.store(false);
    aborthook = nullptr;
    aborting.store(0);
    drive.reset();
  }
  // Matches a part of the text in any report since the list was last cleared. Clear the list first
  // when an earlier step could have left the same text.
  bool reported(const std::string &text) {
    for (const std::string &m : recordedaborts())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  void write(const std::string &name, const std::vector<uint8_t> &bytes) { writebytes(drive->host(name), bytes); }

  // Takes every chunk the reader delivers (releasing each at once) until the
  // end of data or until nothing more comes; the chunks' bytes.
  static std::vector<std::vector<uint8_t>> drain(cdstream *s, bool *ended = nullptr, int32_t limit = 100000) {
    std::vector<std::vector<uint8_t>> got;
    if (ended != nullptr) *ended = false;
    for (int32_t i = 0; i < limit; i++) {
      // A manual stream moves on when the test runs its reader, so commands and releases made
      // since the last pass are dealt with here.
      runstreamreader(s);
      uint8_t *c = getstreamchunk(s);
      // The end-of-data value is a marker and not a chunk, so it has to be ruled out before the
      // length at c + 4 is read, and it is not released.
      if (c == streamexhaustedvalue()) {
        if (ended != nullptr) *ended = true;
        break;
      }
      // One empty answer is not yet the end: the reader gets one more pass, and a second empty
      // answer stops the loop with ended still false.
      if (c == nullptr) {
        runstreamreader(s);
        c = getstreamchunk(s);
        if (c == nullptr) break;
        if (c == streamexhaustedvalue()) {
          if (ended != nullptr) *ended = true;
          break;
        }
      }
      // The little-endian length at byte 4 includes the 8-byte header, so a 100-byte payload gives
      // 108 bytes. The copy is made before the release, after which the reader may reuse the
      // space.
      got.emplace_back(c, c + get32le(c + 4));
      releasestreamchunk(s, c);
    }
    return got;
  }
};

std::vector<uint8_t> payload(size_t n, uint32_t seed) { return patternbytes(n, seed); }

// A file of chunks of the given payload sizes, each "SCDl" (or id), and the
// chunks as the consumer should see them.
std::vector<uint8_t> chunkfile(const std::vector<size_t> &sizes, std::vector<std::vector<uint8_t>> *chunks,
                               bool end = true) {
  asfwriter w;
  for (size_t i = 0; i < sizes.size(); i++) {
    // The index seeds the payload, so chunks of equal size still differ in content and a swapped
    // or repeated one fails the comparison.
    std::vector<uint8_t> c = asfchunk("SCDl", payload(sizes[i], uint32_t(i)));
    if (chunks != nullptr) chunks->push_back(c);
    w.raw(c);
  }
  // With end false the file just stops after its last data chunk, and the consumer gets the
  // end-of-data marker in place of an "SCEl" chunk.
  if (end) {
    w.end();
    if (chunks != nullptr) chunks->push_back(asfchunk("SCEl", {}));
  }
  return w.bytes;
}

}  // namespace

TEST_F(StreamReader, InitReservesTheBuffersAndTheReaderAcknowledges) {
  cdstream *s = initstream(100000, 8192, 1);
  ASSERT_NE(s, nullptr);
  // 100,000 is rounded up to the next multiple of 4,096: 25 x 4,096 = 102,400. It is not rounded
  // to the 8,192-byte block.
  EXPECT_EQ(s->buffersize, 102400);
  EXPECT_GE(getmemsize(s->buffermemory), 102400);
  EXPECT_EQ(s->blocks, 8);
  EXPECT_EQ(countstreamblocks(s), 8);
  EXPECT_EQ(s->state.load(), streamstate_idle);
  EXPECT_NE(s->wake, nullptr) << "the reader made its wake event before acknowledging";
  EXPECT_EQ(streamreaderidle(), 1);

  // The refused call returns null and leaves the first stream in place, which is why s can still
  // be deleted below.
  EXPECT_EQ(initstream(100000, 8192, 1), nullptr);
  EXPECT_TRUE(reported("initstream - STREAM HAS NOT BEEN DEINITIALIZED (delstream)\n"));
  delstream(s);
  EXPECT_EQ(mainstream(), nullptr);

  recordedaborts().clear();
  // A block size under 8K is reported, yet a stream still comes back once the abort is only
  // recorded, so it has to be deleted like any other.
  cdstream *t = initstream(50000, 4096, 0);
  EXPECT_TRUE(reported("initstream - BLOCKSIZE MUST BE AT LEAST 8K.\n"));
  ASSERT_NE(t, nullptr);
  delstream(t);

  setstreamqueuesize(0);
  EXPECT_TRUE(reported("setstreamblocks - ILLEGAL NUMBER OF BLOCKS SET (0)\n"));
  // The block count is read when a stream is made, so it must be set before initstream. TearDown
  // puts it back to 8.
  setstreamqueuesize(24);
  cdstream *u = initstream(100000, 8192, 1);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(countstreamblocks(u), 24);
  delstream(u);

  recordedaborts().clear();
  delstream(nullptr);
  EXPECT_TRUE(reported("delstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n"));
  delstreamstruct(nullptr);
  EXPECT_TRUE(reported("delstreamstruct - STREAM HAS NOT BEEN INITIALIZED (initstream)\n"));
  // The null-stream reports name startstream and purgestartstream, not the functions called here,
  // so the searches use those names.
  EXPECT_EQ(streamcommanda(nullptr, "x", 17, 0, 0, 1), 0);
  EXPECT_TRUE(reported("startstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n"));
  EXPECT_EQ(purgestreamcommanda(nullptr, "x", 13, 0, 1), 0);
  EXPECT_TRUE(reported("purgestartstream - STREAM HAS NOT BEEN INITIALIZED (initstream)\n"));
  EXPECT_EQ(getstreamchunk(nullptr), nullptr);
  EXPECT_TRUE(reported("getstreamchunk - STREAM POINTER IS NULL.\n"));
}

TEST_F(StreamReader, ChunksComeInFileOrderThroughEveryWrap) {
  // Sizes that leave every remainder at the buffer's end, split headers too.
  const std::vector<std::vector<size_t>> files = {
      {3000, 5000, 1, 0, 7000, 16000, 2, 3, 4, 5, 6, 7, 8000, 12000, 20000, 11},
      std::vector<size_t>(120, 1017),
      std::vector<size_t>(60, 4089),
  };
  // Each file is longer than the 40,960-byte ring, so the reader must wrap. The second is 120
  // chunks of 1,025 bytes, 123,000 in all: three times round, with every chunk starting one byte
  // further on from a 4-byte boundary.
  for (size_t f = 0; f < files.size(); f++) {
    std::vector<std::vector<uint8_t>> expected;
    write("MUSIC.ASF", chunkfile(files[f], &expected));
    cdstream *s = initstreammanual(40960, 16384, 0);
    ASSERT_NE(s, nullptr);
    playstreamfile(s, "MUSIC.ASF");
    bool ended = false;
    std::vector<std::vector<uint8_t>> got = drain(s, &ended);
    EXPECT_FALSE(ended) << f << ": the end chunk is the last";
    EXPECT_TRUE(got == expected) << "file " << f << ": " << got.size() << " of " << expected.size();
    EXPECT_EQ(streamreaderidle(), 1);
    delstream(s);
  }
  // Good data must pass without a single report, so each one recorded counts as a failure and
  // shows its text.
  for (const std::string &m : recordedaborts()) ADD_FAILURE() << m;
}

TEST_F(StreamReader, ChunksHeldByTheConsumerKeepTheirBytesAndFreeSpaceInOrder) {
  std::vector<std::vector<uint8_t>> expected;
  write("A.ASF", chunkfile(std::vector<size_t>(40, 3000), &expected, false));
  cdstream *s = initstreammanual(40960, 16384, 0);
  playstreamfile(s, "A.ASF");
  runstreamreader(s);
  // Declarators are initialized from left to right, so a, b and c are the file's first, second and
  // third chunks.
  uint8_t *a = getstreamchunk(s), *b = getstreamchunk(s), *c = getstreamchunk(s);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(streamtakenbytes(s), 3 * 3000);
  // The two later chunks are released first. Space is given back from the oldest chunk on, so the
  // release position cannot pass a, and the bytes of a must stay as they were although the reader
  // has more of the file to fetch.
  releasestreamchunk(s, b);
  releasestreamchunk(s, c);
  runstreamreader(s);
  EXPECT_EQ(s->releaseposition, 0) << "the oldest chunk is still held";
  EXPECT_EQ(streamtakenbytes(s), 3 * 3000);
  EXPECT_EQ(streamwaiting(s), 1) << "the ring is full behind the held chunk";
  EXPECT_TRUE(std::equal(expected[0].begin(), expected[0].end(), a));
  // Once the oldest chunk is released, the next reader pass frees all three together, as b and c
  // were already marked.
  releasestreamchunk(s, a);
  runstreamreader(s);
  EXPECT_EQ(streamtakenbytes(s), 0);
  bool ended = false;
  std::vector<std::vector<uint8_t>> rest = drain(s, &ended);
  ASSERT_EQ(rest.size() + 3, expected.size());
  for (size_t i = 0; i < rest.size(); i++) EXPECT_EQ(rest[i], expected[i + 3]) << i;
  EXPECT_TRUE(ended) << "no end chunk: the data ran out";
}

TEST_F(StreamReader, AnOffsetInsideABlockDropsTheBytesBeforeIt) {
  std::vector<std::vector<uint8_t>> expected;
  std::vector<uint8_t> bytes = chunkfile({5000, 20000, 777, 3000}, &expected);
  write("B.ASF", bytes);
  cdstream *s = initstreammanual(102400, 16384, 0);
  openstreamfilepurge(s, "B.ASF");
  // The third chunk starts at 5,008 + 20,008 = 25,016, which is 8,632 bytes into the block that
  // begins at 16,384. Those 8,632 bytes must be dropped, or the reader would take payload for a
  // chunk header.
  int32_t offset = 8 + 5000 + 8 + 20000;  // inside the second 16,384-byte block
  // Opening the file delivers nothing by itself; this command starts the reading, from the offset.
  continuestream(s, offset);
  std::vector<std::vector<uint8_t>> got = drain(s);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], expected[2]);
  EXPECT_EQ(got[1], expected[3]);
  EXPECT_EQ(got[2], expected[4]);
}

TEST_F(StreamReader, TheEndChunkEndsAFileDeliveredOnlyWhenNothingIsQueued) {
  asfwriter one, two;
  one.raw(asfchunk("SCDl", payload(100, 1))).end().raw(asfchunk("SCDl", payload(50, 9)));
  two.raw(asfchunk("SCDl", payload(200, 2))).end();
  write("ONE.ASF", one.bytes);
  write("TWO.ASF", two.bytes);
  cdstream *s = initstreammanual(102400, 16384, 0);
  playstreamfile(s, "ONE.ASF");
  // Both commands are given before the reader first runs, so the second file is already waiting
  // when the first one's end chunk is met. The end chunk is then swallowed and the reader moves
  // on, skipping the 50-byte chunk behind it.
  queuestreamfile(s, "TWO.ASF");
  bool ended = false;
  std::vector<std::vector<uint8_t>> got = drain(s, &ended);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size(), 108u);
  EXPECT_EQ(got[1].size(), 208u) << "the first file's end chunk was not delivered, nor what follows it";
  EXPECT_EQ(memcmp(got[2].data(), "SCEl", 4), 0) << "the last file's end chunk is delivered";
  EXPECT_FALSE(ended) << "no end-of-data marker after an end chunk";
  EXPECT_EQ(streamreaderidle(), 1);

  // A missing file: a debug line, no chunks, an idle reader.
  queuestreamfile(s, "NOFILE.ASF");
  EXPECT_TRUE(drain(s).empty());
  EXPECT_EQ(streamreaderidle(), 1);
  EXPECT_TRUE(recordedaborts().empty());
}

TEST_F(StreamReader, NothingIsHandedOutWhileAPurgingCommandWaits) {
  std::vector<std::vector<uint8_t>> expected;
  write("C.ASF", chunkfile({10, 20, 30}, &expected));
  cdstream *s = initstreammanual(102400, 16384, 0);
  playstreamfile(s, "C.ASF");
  runstreamreader(s);
  // Three chunks are buffered, but a waiting command of these codes would discard them, so none
  // may be handed out. The reader is not run here, which keeps the command waiting until it is
  // dropped.
  for (int32_t code : {11, 13, 20}) {
    streamcommanda(s, "C.ASF", code, 0, 0, 1);
    EXPECT_EQ(getstreamchunk(s), nullptr) << code;
    dropstreamcommands(s);
  }
  // The dropped commands never ran, so the buffered chunks are still there.
  EXPECT_NE(getstreamchunk(s), nullptr);
}

TEST_F(StreamReader, BadChunkLengths) {
  // The lengths are one below the 8-byte header, one above half of the 102,400-byte buffer
  // (51,200), and a negative one.
  for (int32_t length : {7, 51201, -5}) {
    asfwriter w;
    w.raw(asfchunk("SCDl", payload(10, 1))).chunk("SCDl", payload(40, 2), length).raw(asfchunk("SCDl", {}));
    write("BAD.ASF", w.bytes);
    // With the report flag: fatal.
    recordedaborts().clear();
    cdstream *s = initstreammanual(102400, 16384, 0);
    playstreamfile(s, "BAD.ASF");
    runstreamreader(s);
    char text[160];
    // The offset reported is how far the file has been read, here its whole size since it fits in
    // one block, and not the place of the bad chunk.
    snprintf(text, sizeof text, "stream reader - ILLEGAL CHUNK SIZE %d BUFFERSIZE 102400, DATAOFFSET %d\n", length,
             int(w.bytes.size()));
    EXPECT_TRUE(reported(text)) << length << (recordedaborts().empty() ? "" : recordedaborts()[0]);
    delstream(s);

    // Without it: an 8-byte chunk of the match value (0 for the main stream)
    // after the good chunks, and an idle reader.
    s = initstreammanual(102400, 16384, 0);
    s->report = 0;
    recordedaborts().clear();
    playstreamfile(s, "BAD.ASF");
    std::vector<std::vector<uint8_t>> got = drain(s);
    // The good chunk and the 8-byte one are all that arrive; the chunk after the bad length is
    // lost, because its start can't be found.
    ASSERT_EQ(got.size(), 2u) << length;
    EXPECT_EQ(got[0].size(), 18u);
    EXPECT_EQ(got[1], (std::vector<uint8_t>{0, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(streamreaderidle(), 1);
    EXPECT_TRUE(recordedaborts().empty());
    delstream(s);
  }
}

TEST_F(StreamReader, ASecondaryStreamGetsTheChunksOfItsMatchValue) {
  asfwriter w;
  w.raw(asfchunk("SCDl", payload(100, 1)))
      .raw(asfchunk("VOXl", payload(300, 2)))
      .raw(asfchunk("SCDl", payload(200, 3)))
      .raw(asfchunk("VOXz", payload(30, 4)))
      .end();
  write("MIX.ASF", w.bytes);
  cdstream *s = initstreammanual(102400, 16384, 0);
  // The id is read big-endian, so "VOX\0" is 0x564F5800. The mask leaves out the last letter, so
  // both "VOXl" and "VOXz" belong to this stream.
  cdstream *voice = secondarystream(get32be(reinterpret_cast<const uint8_t *>("VOX\0")), 0xFFFFFF00u, 16384, 0);
  ASSERT_NE(voice, nullptr);
  // The secondary stream has to exist before the reader runs, since chunks are shared out between
  // the streams as they are read.
  playstreamfile(s, "MIX.ASF");
  runstreamreader(s);
  std::vector<size_t> mainsizes, voicesizes;
  for (uint8_t *c; (c = getstreamchunk(s)) != nullptr && c != streamexhaustedvalue(); releasestreamchunk(s, c))
    mainsizes.push_back(get32le(c + 4));
  for (uint8_t *c; (c = getstreamchunk(voice)) != nullptr && c != streamexhaustedvalue();
       releasestreamchunk(voice, c)) {
    voicesizes.push_back(get32le(c + 4));
    EXPECT_EQ(memcmp(c, "VOX", 3), 0);
  }
  // The end chunk goes to the main stream alone, as its last 8-byte entry.
  EXPECT_EQ(mainsizes, (std::vector<size_t>{108, 208, 8}));
  EXPECT_EQ(voicesizes, (std::vector<size_t>{308, 38}));
  delstream(voice);
  EXPECT_EQ(mainstream(), s);
  delstream(voice);
  EXPECT_TRUE(reported("delstream - STREAM NOT FOUND\n"));
}

// Runs each command against the same state: one of three old chunks taken and two still buffered.
// The chunk sizes then show where the data came from: 108 bytes is the old file and 48 the new
// one.
TEST_F(StreamReader, EachCommandKeepsOrDiscardsTheBufferedData) {
  write("OLD.ASF", chunkfile({100, 100, 100}, nullptr, false));
  write("NEW.ASF", chunkfile({40}, nullptr));
  const int32_t third = 2 * 108;  // the commands on the open file read from its third chunk
  struct row {
    int32_t code;
    size_t old;   // old chunks delivered after the command: the two untaken ones when kept, and those read again
    bool fresh;   // the new file's chunks follow
  };
  const row rows[] = {
      {streamcmd_start, 0, true},    {streamcmd_seek, 1, false},      {streamcmd_restart, 1, false},
      {streamcmd_play, 0, true},     {streamcmd_continue, 3, false},  {streamcmd_queue, 2, true},
      {streamcmd_interrupt, 0, false}, {streamcmd_open, 2, false},    {streamcmd_openpurge, 0, false},
  };
  // For example, continue gives 3 old chunks, the two kept and the third read again from offset
  // 216, while seek discards the two and gives just the one read again.
  for (const row &r : rows) {
    cdstream *s = initstreammanual(102400, 16384, 0);
    playstreamfile(s, "OLD.ASF");
    runstreamreader(s);
    uint8_t *first = getstreamchunk(s);
    ASSERT_NE(first, nullptr);
    releasestreamchunk(s, first);
    // Seek, restart and continue work on the file already open, so they get an empty name and an
    // offset; the others name the new file and start at 0.
    bool file = r.code != streamcmd_seek && r.code != streamcmd_restart && r.code != streamcmd_continue;
    bool purging = r.code == 1 || r.code == 11 || r.code == 13 || r.code == 18 || r.code == 20;
    if (purging)
      purgestreamcommanda(s, file ? "NEW.ASF" : "", r.code, file ? 0 : third, 1);
    else
      streamcommanda(s, file ? "NEW.ASF" : "", r.code, file ? 0 : third, 0, 1);
    // Everything delivered, past end-of-data markers.
    size_t old = 0, fresh = 0;
    // Stops after two empty answers in a row. The old file has no end chunk, so an end-of-data
    // marker can come between old and new data and must not end the count.
    for (int misses = 0; misses < 2;) {
      runstreamreader(s);
      uint8_t *c = getstreamchunk(s);
      if (c == nullptr) {
        misses++;
        continue;
      }
      misses = 0;
      if (c == streamexhaustedvalue()) continue;
      if (get32le(c + 4) == 108) old++;
      if (get32le(c + 4) == 48) fresh++;
      releasestreamchunk(s, c);
    }
    EXPECT_EQ(old, r.old) << r.code;
    EXPECT_EQ(fresh > 0, r.fresh) << r.code;
    delstream(s);
  }
}

TEST_F(StreamReader, ATruncatedFileAndAFailingDeviceEndAsDataRunningOut) {
  std::vector<std::vector<uint8_t>> expected;
  std::vector<uint8_t> bytes = chunkfile({1000, 30000, 500}, &expected, false);
  // The second chunk's header still promises 30,008 bytes, a legal length, but 20,008 are left.
  // The part is not delivered and the data counts as run out, without a bad-length report.
  bytes.resize(8 + 1000 + 8 + 20000);  // the second chunk cut short
  write("CUT.ASF", bytes);
  cdstream *s = initstreammanual(102400, 16384, 0);
  playstreamfile(s, "CUT.ASF");
  bool ended = false;
  std::vector<std::vector<uint8_t>> got = drain(s, &ended);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], expected[0]);
  EXPECT_TRUE(ended);

  write("OK.ASF", chunkfile({1000, 1000}, nullptr, false));
  // Set before the play command so that the reader's file access meets the error. The consumer
  // sees just the end-of-data marker, as with a file that ran out.
  plat::faults().fileioerror.store(true);
  playstreamfile(s, "OK.ASF");
  got = drain(s, &ended);
  plat::faults().fileioerror.store(false);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(ended);
  EXPECT_EQ(streamreaderidle(), 1);
}

// The one test here that takes chunks from the reader's own thread. The 501,608-byte file is
// almost five times the buffer, so it can finish only if releases here free space for the thread.
TEST_F(StreamReader, TheReaderThreadReadsTheFile) {
  std::vector<std::vector<uint8_t>> expected;
  write("T.ASF", chunkfile(std::vector<size_t>(200, 2500), &expected));
  cdstream *s = initstream(100000, 8192, 1);
  ASSERT_NE(s, nullptr);
  playstreamfile(s, "T.ASF");
  std::vector<std::vector<uint8_t>> got;
  // Bounded at about 20 s of waiting for the reader.
  for (int idle = 0; idle < 20000 && got.size() < expected.size();) {
    uint8_t *c = getstreamchunk(s);
    if (c == nullptr) {
      sleepms(1);
      // Only empty polls count towards the limit, so a slow but steady reader is not cut off.
      idle++;
      continue;
    }
    if (c == streamexhaustedvalue()) break;
    got.emplace_back(c, c + get32le(c + 4));
    releasestreamchunk(s, c);
  }
  EXPECT_TRUE(got == expected) << got.size();
}

TEST_F(StreamReader, TheSpeedEstimateNeedsEnoughData) {
  write("SMALL.ASF", patternbytes(20000));
  EXPECT_EQ(setstreamspeed("SMALL.ASF", "SMALL.ASF"), 0);
  EXPECT_TRUE(reported(
      "setstreamspeed - SMALL.ASF FILE IS TOO SMALL TO ESTIMATE DATA STREAM SPEED\nSize is 8192. Require 20000.\n"));
  write("BIG.ASF", patternbytes(100000));
  // The first file must be big enough; the 20,000-byte one is accepted as the second.
  EXPECT_GT(setstreamspeed("BIG.ASF", "SMALL.ASF"), 0);
  // The speeds are global and TearDown leaves them alone, so the estimate is undone here.
  setstreamspeeddefaults();
  EXPECT_EQ(streamspeeds.readahead, 218);
}
