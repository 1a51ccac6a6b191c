// The built-in camera scripts: the stream's layout, the two listed scripts
// byte by byte, and the interpreter's widening, waits, player detail and glides.
#include "present/camscript.h"

#include <gtest/gtest.h>

#include <vector>

#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/params.h"
#include "present/scene.h"

namespace {

// Puts a listed script straight into the shared director record and checks what the interpreter
// leaves behind. After start has copied the directory entry, runcamscript(t) takes commands until
// a wait holds it, and the tests read director, scriptpoint and the channels of cameractxs[0]. The
// argument t is a tick count, so a test moves time on by passing a larger value. The layout tests
// treat camscriptdir and camscriptstream as plain data, and the glide tests decode commands by the
// same byte positions.
struct CamScript : testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // These are globals that outlive a test. Tests that change rinkinternational or presswitches
  // leave them changed and rely on the call from TearDown.
  static void reset() {
    directorrestartstate();
    camerarestart();
    initcameras();
    presswitches.offplayplayer = 0;
    presswitches.onplayplayer = 0;
    playerdetaillevel = 1.0f;
    rinkinternational = 0;
    detailrestart();
  }
  // Starts script n directly, as directorplay leaves the interpreter.
  static void start(int32_t n, int32_t widening) {
    currentcamera = &cameractxs[0];
    director.mode = dm_script;
    director.script = int16_t(n);
    // position counts bytes in the stream while commandsleft counts commands, so both must come
    // from the same entry.
    director.position = camscriptdir[size_t(n)].offset;
    director.commandsleft = camscriptdir[size_t(n)].commands;
    director.wait = 0;
    director.lastjump = 0;
    director.widening = widening;
  }
};

std::vector<uint8_t> bytes(int32_t n) {
  const int32_t from = camscriptdir[size_t(n)].offset;
  // The end is the next entry's offset, which works because scripts lie back to back; the last
  // script has no next entry and ends with the stream.
  const int32_t to = n + 1 < camscriptcount ? camscriptdir[size_t(n) + 1].offset : camscriptbytes;
  return {camscriptstream.begin() + from, camscriptstream.begin() + to};
}

// Little-endian command writers for the expected bytes.
struct expect {
  std::vector<uint8_t> b;
  expect &op(int32_t o) { b.push_back(uint8_t(o)); b.push_back(0); return *this; }
  // Low byte first, negative values in two's complement: -598 is 0xFDAA and goes out as AA FD.
  expect &w(int32_t v) { b.push_back(uint8_t(v & 0xFF)); b.push_back(uint8_t((v >> 8) & 0xFF)); return *this; }
  expect &by(int32_t v) { b.push_back(uint8_t(v)); b.push_back(0); return *this; }
  // Twelve bytes: opcode at 0, x at 2, y at 4, z at 6, duration at 8, flags at 10 and a zero at
  // 11.
  expect &glide(int32_t x, int32_t y, int32_t z, int32_t n, int32_t f) {
    op(1).w(x).w(y).w(z).w(n);
    b.push_back(uint8_t(f));
    b.push_back(0);
    return *this;
  }
};

}  // namespace

TEST_F(CamScript, EveryScriptFillsItsExtentWithKnownOpcodes) {
  int32_t end = 0;
  for (int32_t n = 0; n < camscriptcount; n++) {
    const camscriptentry &d = camscriptdir[size_t(n)];
    EXPECT_EQ(d.offset, end) << "script " << n;
    EXPECT_EQ(d.zero, 0);
    int32_t at = d.offset;
    for (int32_t c = 0; c < d.commands; c++) {
      // An ASSERT, since the next line indexes the stream with at; an opcode above 15 likewise
      // ends the test before its length is used for the step.
      ASSERT_LT(at, camscriptbytes) << "script " << n;
      const int32_t op = camscriptstream[size_t(at)];
      ASSERT_LE(op, 15) << "script " << n << " command " << c;
      EXPECT_EQ(camscriptstream[size_t(at) + 1], 0);
      at += 2 + camscriptarglen(op);
    }
    end = at;
  }
  EXPECT_EQ(end, 6292);
  EXPECT_EQ(camscriptdir[93].offset, 6230);
}

TEST_F(CamScript, TheStoppageGlideAndTheCentreFaceoffStandAsListed) {
  expect s0;
  s0.op(4).w(-598).w(50).w(-4324).op(6).by(85).op(0).w(2187).w(550).w(-2516).op(10).w(153).op(9).w(0x10).op(8).w(120);
  s0.op(5).w(0).w(0).w(0).w(1080).w(0).op(7).by(50).w(480).glide(1600, 700, -4700, 480, 2).op(8).w(480);
  s0.glide(1000, 1000, -4900, 600, 1).op(8).w(600);
  EXPECT_EQ(bytes(0), s0.b);
  expect s33;
  s33.op(10).w(255).op(2).by(13).op(0).w(-100).w(3000).w(0).op(6).by(50).op(7).by(79).w(360);
  s33.glide(0, 3000, 40, 300, 2).op(8).w(300).glide(100, 3000, 0, 300, 1).op(8).w(300);
  EXPECT_EQ(bytes(33), s33.b);
}

TEST_F(CamScript, WideningMovesXAwayFromTheCentreLine) {
  EXPECT_EQ(camscriptwiden(2187, 360), 2547);
  EXPECT_EQ(camscriptwiden(-598, 360), -958);
  EXPECT_EQ(camscriptwiden(0, 360), 360);
  EXPECT_EQ(camscriptwiden(2187, 0), 2187);
  // Script 0 up to its first wait: the look-at point and the jump widened.
  start(0, 360);
  runcamscript(0);
  // Script 0 has twelve commands and its first wait is the sixth, which leaves 6.
  EXPECT_EQ(director.commandsleft, 6);
  EXPECT_EQ(director.wait, 120);
  EXPECT_FLOAT_EQ(scriptpoint.x, -958);
  EXPECT_FLOAT_EQ(cameractxs[0].eye.x, 2547);
  EXPECT_FLOAT_EQ(cameractxs[0].eye.z, -2516);
  start(0, 0);
  runcamscript(0);
  EXPECT_FLOAT_EQ(scriptpoint.x, -598);
  EXPECT_FLOAT_EQ(cameractxs[0].eye.x, 2187);
}

TEST_F(CamScript, DirectorPlayWidensOnlyFlaggedScriptsOnTheInternationalRink) {
  struct row {
    int32_t international, script, widening;
  } rows[] = {{1, 6, 360}, {1, 0, 0}, {0, 6, 0}, {1, 5, 360}, {0, 33, 0}};
  // Scripts 5 and 6 get 360 on the international rink and script 0 gets nothing there; script 6
  // gets nothing on the other rink. The script's flag and the rink must both agree.
  for (const row &r : rows) {
    rinkinternational = r.international;
    directorplay(r.script);
    EXPECT_EQ(director.widening, r.widening) << r.script;
    EXPECT_EQ(director.mode, dm_script);
    EXPECT_EQ(director.commandsleft, camscriptdir[size_t(r.script)].commands);
  }
}

TEST_F(CamScript, AWaitLastsItsTicksWhateverTheFrameLength) {
  for (int32_t step : {2, 4}) {
    for (int32_t from : {0, 1}) {
      start(0, 0);
      runcamscript(from);
      int32_t t = from;
      while (director.commandsleft == 6) {
        t += step;
        runcamscript(t);
        ASSERT_LT(t, 1000);
      }
      // The wait ends on the first frame at least 120 ticks after its start.
      EXPECT_GE(t - from, 120) << step << " " << from;
      // Steps of 2 and 4 both divide 120, so a wait can end after exactly 120 ticks; the bound
      // allows less than one frame more.
      EXPECT_LT(t - from, 120 + step) << step << " " << from;
    }
  }
}

TEST_F(CamScript, PlayerDetailTakesTheLargerOfMinimumAndSetting) {
  struct row {
    int32_t mode, offplay, onplay;
    float level;
  } rows[] = {{dm_script, 200, 0, 200 / 255.0f}, {dm_script, 100, 255, 153 / 255.0f}, {dm_script, 0, 0, 153 / 255.0f}};
  // Script 0 asks for 153 with opcode 10. An off-play setting of 200 beats it, 100 and 0 do not,
  // and the on-play 255 changes nothing while a script runs.
  for (const row &r : rows) {
    presswitches.offplayplayer = r.offplay;
    presswitches.onplayplayer = r.onplay;
    start(0, 0);
    runcamscript(0);
    EXPECT_FLOAT_EQ(playerdetaillevel, r.level) << r.offplay;
  }
}

TEST_F(CamScript, AGlideWithFlagTwoHeadsForTheNextGlide) {
  start(0, 0);
  runcamscript(0);
  camchannels &ch = cameractxs[0].chan;
  const float ex = ch.value[ch_x], ez = ch.value[ch_z];
  runcamscript(120);  // blend, zoom, glide (flags 2), then wait 480
  EXPECT_EQ(director.wait, 480);
  ASSERT_EQ(ch.kind[ch_x], mk_ease);
  // The end velocity aims at the following glide's point over both durations.
  auto endvelocity = [&](int32_t c) {
    const camease &e = ch.ease[size_t(c)];
    // The ease is a cubic over 0 to 1, whose slope at 1 is 3a + 2b + c; dividing by the duration
    // gives units a tick.
    return (3 * e.a + 2 * e.b + e.c) / float(e.duration);
  };
  // 1080 is 480 + 600, the durations of both glides. The jump left x at 2187, so the first glide
  // ends at (1000 - 2187) / 1080, about -1.1 units a tick.
  EXPECT_NEAR(endvelocity(ch_x), (1000 - ex) / 1080.0f, 1e-3f);
  EXPECT_NEAR(endvelocity(ch_z), (-4900 - ez) / 1080.0f, 1e-3f);
  EXPECT_EQ(ch.ease[ch_x].duration, 480);
}

TEST_F(CamScript, ALastGlideWithFlagTwoEndsAtTwiceItsVelocityLessTheCamera) {
  // Find a script whose last glide has flags 2 and is not right after a jump.
  int32_t found = -1, index = 0;
  for (int32_t n = 0; n < camscriptcount && found < 0; n++) {
    int32_t at = camscriptdir[size_t(n)].offset, last = -1, lastat = -1, prev = -1;
    for (int32_t c = 0; c < camscriptdir[size_t(n)].commands; c++) {
      const int32_t op = camscriptstream[size_t(at)];
      // Opcode 0 is a jump. A glide straight after one clears last, so a script qualifies by its
      // final glide and not by an earlier one that happened to fit.
      if (op == 1 && prev != 0) {
        last = c;
        lastat = at;
      } else if (op == 1) {
        last = -1;
      }
      prev = op;
      at += 2 + camscriptarglen(op);
    }
    if (last >= 0 && (camscriptstream[size_t(lastat) + 10] & 2) != 0) {
      found = n;
      index = last;
    }
  }
  ASSERT_GE(found, 0);
  start(found, 0);
  camchannels &ch = cameractxs[0].chan;
  int32_t t = 0;
  // The entry's count less commandsleft is the number of commands already taken; when it equals
  // index, the glide is next.
  while (camscriptdir[size_t(found)].commands - director.commandsleft <= index) {
    if (camscriptdir[size_t(found)].commands - director.commandsleft == index) break;
    runcamscript(t);
    t += 2;
    ASSERT_LT(t, 20000);
  }
  // Run the remaining commands up to and including the glide by hand.
  while (camscriptdir[size_t(found)].commands - director.commandsleft < index + 1) {
    const int32_t at = director.position;
    if (camscriptstream[size_t(at)] == 1) {
      ch.velocity[ch_x] = 3.0f;
      const float ex = ch.value[ch_x];
      const float px = float(int16_t(camscriptstream[size_t(at) + 2] | camscriptstream[size_t(at) + 3] << 8));
      const float n = float(int16_t(camscriptstream[size_t(at) + 8] | camscriptstream[size_t(at) + 9] << 8));
      const int32_t before = director.commandsleft;
      // With a count of 1 the interpreter stops after this glide; the real count, less the glide,
      // is put back below.
      director.commandsleft = 1;  // the glide alone
      director.wait = 0;
      runcamscript(t);
      director.commandsleft = int16_t(before - 1);
      const camease &e = ch.ease[ch_x];
      const float v = (px - ex) / n;
      // This end velocity makes the mean of start and end equal v: for v = 5 it is 7, and (3 + 7)
      // / 2 = 5.
      EXPECT_NEAR((3 * e.a + 2 * e.b + e.c) / float(e.duration), 2 * v - 3.0f, 1e-3f) << "script " << found;
      return;
    }
    director.wait = 0;
    const int32_t before = director.commandsleft;
    director.commandsleft = 1;
    runcamscript(t);
    director.commandsleft = int16_t(before - 1);
  }
  FAIL();
}

TEST_F(CamScript, AScriptEndingOnAWaitHoldsThenCallsBackOnce) {
  static int32_t calls = 0, argument = 0;
  calls = 0;
  start(33, 0);
  director.donecb = [](int32_t a) {
    calls++;
    argument = a;
  };
  director.donearg = 77;
  director.eventhold = 1;
  runcamscript(0);
  // Script 33 waits 300 ticks twice. Tick 300 ends the first wait, takes the last glide and starts
  // the second wait, so no commands are left although the script runs on until 600.
  runcamscript(300);
  EXPECT_EQ(director.wait, 300);
  EXPECT_EQ(director.commandsleft, 0);
  runcamscript(599);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(director.eventhold, 1);
  runcamscript(600);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(argument, 77);
  EXPECT_EQ(director.eventhold, 0);
  // Within the same director update the callback is not called again.
  runcamscript(602);
  EXPECT_EQ(calls, 1);
}
