// The commentator on the demo installation keeps talking: a computer match
// played for several minutes of its clock, with the demo's rules, phrases and
// indexes (the tones tree), has the speech player start at least one
// commentary line in every minute of play.  A line is a sentence the speech
// sequencer builds and hands to the rink speech's request ring; the rink
// announcer's calls (codes 0xE000 and up) are not counted.  Nor does one
// line crowd out the rest: the score summary waits its time between two.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/config.h"
#include "demosoundinstall.h"
#include "demotree.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "events/matchaudio.h"
#include "events/pbprules.h"
#include "events/rinkspeech.h"
#include "frontend/dispman.h"
#include "exhibitionaudio.h"
#include "gsndfixture.h"
#include "matchharness.h"
#include "plat/files.h"
#include "systask.h"
#include "threads.h"

namespace {

// The sequencer's output as the game gave it, and what went past it: the
// event code of each line that reached the ring, with the clock's second.
struct linecount {
  spchoutputproc output = nullptr;
  bool newline = false;
  int32_t playsecond = 0;
  std::vector<std::pair<int32_t, int32_t>> lines;  // (play second, code)
};
linecount counted;

void countingoutput(int32_t bank, int32_t position, int32_t size, int32_t code) {
  const int32_t before = rinkspeech.write;
  if (counted.output != nullptr) counted.output(bank, position, size, code);
  if (!counted.newline || rinkspeech.write == before) return;
  counted.newline = false;
  if (code >= 0xE000 && code <= 0xE0FF) return;  // the rink announcer
  counted.lines.push_back({counted.playsecond, code});
}

int32_t countinginit(spchoutputproc output, int32_t seed, int32_t datarate) {
  counted.output = output;
  return gsndlibdirect.SPCH_Init(countingoutput, seed, datarate);
}

int32_t countingupdate() {
  counted.newline = true;
  const int32_t said = gsndlibdirect.SPCH_Update();
  counted.newline = false;
  return said;
}

class CommentaryRate : public ExhibitionAudioTest {
 protected:
  void resetlog() override { counted = linecount{}; }
};

}  // namespace

TEST_F(CommentaryRate, TheCommentatorStartsALineInEveryMinuteOfPlay) {
  harnessstart();
  harnessstop();
  const demosoundinstall sounds;
  ASSERT_TRUE(sounds.any());
  dmansetmode(640, 480);
  gsndlib.SPCH_Init = countinginit;
  gsndlib.SPCH_Update = countingupdate;
  ASSERT_EQ(GSNDinit(-1), 0);
  harnessstart();
  ASSERT_NE(counted.output, nullptr) << "the commentary did not start its sequencer";
  ASSERT_FALSE(pbprules.terms.empty()) << "the demo's commentary rules did not load";
  gsnd.category[gsnd_speech] = 1;
  // The computer teams' match, a tick every 4 timer ticks, until six minutes
  // of its clock have run (or a cap well past that with its stoppages).
  constexpr int32_t minutes = 6, cap = 40000;
  int32_t last = mstate.secondsleft, lastperiod = mstate.period;
  for (int32_t t = 0; t < cap && counted.playsecond < 60 * minutes; t++) {
    harnesstick(plaintick());
    if (mstate.period == lastperiod && mstate.secondsleft < last) counted.playsecond += last - mstate.secondsleft;
    last = mstate.secondsleft;
    lastperiod = mstate.period;
    runms(t % 3 == 2 ? 34 : 33);
    systemtask(0);
    rinkspeechservice();
  }
  ASSERT_GE(counted.playsecond, 60 * minutes);
  std::vector<int32_t> perminute(minutes, 0);
  std::map<int32_t, int32_t> bycode;
  for (const auto &[second, code] : counted.lines) {
    if (second / 60 < minutes) perminute[size_t(second / 60)]++;
    bycode[code]++;
  }
  std::ostringstream said;
  for (const auto &[code, n] : bycode) said << code << " x" << n << "; ";
  for (int32_t m = 0; m < minutes; m++) EXPECT_GE(perminute[size_t(m)], 1) << "minute " << m << "; lines by event: " << said.str();
  // The score summary waits its 75 seconds and more after it is said (the
  // rules' asking after the last summary's score moves its time on): no
  // more of them than minutes played.
  EXPECT_LE(bycode[145], minutes) << said.str();
  std::printf("commentary lines in %d minutes of play: %zu (%s)\n", minutes, counted.lines.size(), said.str().c_str());
}
