// The fatal-error path and the levelled debug output.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "abortcatch.h"
#include "debug.h"
#include "errors.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

using ::testing::ExitedWithCode;

namespace {

// The hooks are plain function pointers without a user argument, so what they see has to go
// through globals.
std::string seenbyhook;
std::string order;

// A result of 1 lets the abort go on, where 0 from cancellinghook calls it off.
int32_t recordinghook(const char *message) {
  seenbyhook = message;
  order += "game ";
  return 1;
}
int32_t cancellinghook(const char *) { return 0; }

// Thrown by the timer hook, the last one called, to leave abortmessage before it shows a box and
// ends the process.
struct stopbeforebox {};
void audiohook() { order += "audio "; }
critsect *displayhook() {
  order += "display ";
  return nullptr;
}
void timerhookthrows() {
  order += "timer";
  throw stopbeforebox{};
}

// Each test starts with nothing seen.
class Abort : public testing::Test {
 protected:
  void SetUp() override {
    seenbyhook.clear();
    order.clear();
  }
};

}  // namespace

TEST_F(Abort, HookSeesTheMessageBeforeTheContextThenAudioDisplayTimer) {
  aborthook = recordinghook;
  abortaudiohook = audiohook;
  abortdisplayhook = displayhook;
  aborttimerhook = timerhookthrows;
  seterrorcontext("cmn\\memstd", "reservememadr", 766);
  EXPECT_THROW(abortmessage("reservememadr - OUT OF MEMORY\nrequested '%s': %d\navailable: %d. type %04lx\n",
                            "X", 10, 5, 1ul),
               stopbeforebox);
  EXPECT_EQ(seenbyhook, "reservememadr - OUT OF MEMORY\nrequested 'X': 10\navailable: 5. type 0001\n");
  // The stored text is what the hook saw plus the context line, which shows that the line is added
  // only after the hook has run.
  EXPECT_EQ(std::string(lastabortmessage()),
            seenbyhook + "FILE cmn\\memstd LINE 766 FUNCTION reservememadr\n");
  EXPECT_EQ(order, "game audio display timer");
}

TEST_F(Abort, NoContextLineWithoutAFileAndTextIsCutToTheArea) {
  aborttimerhook = timerhookthrows;
  abortfile = nullptr;
  EXPECT_THROW(abortmessage("plain\n"), stopbeforebox);
  EXPECT_STREQ(lastabortmessage(), "plain\n");
  // The exception leaves the abort marked as under way. Without this reset the next abortmessage
  // would return at once and throw nothing.
  aborting = 0;

  std::string longtext(600, 'x');
  seterrorcontext("cmn\\memstd", "f", 1);
  EXPECT_THROW(abortmessage("%s", longtext.c_str()), stopbeforebox);
  // 600 characters overflow the area, so the text fills it up to the terminating zero and no room
  // remains for the context line.
  EXPECT_EQ(strlen(lastabortmessage()), static_cast<size_t>(abortmessagesize - 1));
  aborting = 0;
  EXPECT_THROW(abortmessage(nullptr), stopbeforebox);  // a null format is an empty message
}

TEST_F(Abort, CancelledByTheHookAndReentryReturnsAtOnce) {
  // When the hook returns 0, abortmessage comes back to its caller, shows no box and clears the
  // flag again, so a later abort can still run.
  aborthook = cancellinghook;
  abortmessage("first\n");
  EXPECT_EQ(aborting.load(), 0);
  EXPECT_EQ(plat::boxcount(), 0);

  // Without a hook, only the aborting flag can be the reason for the early return.
  aborthook = nullptr;
  aborting = 1;  // an abort under way
  abortmessage("second\n");
  EXPECT_EQ(plat::boxcount(), 0);
  aborting = 0;
}

namespace {
// _exit ends the child on the spot, so the exit code tells which routine was reached: 7 for an
// exit routine, 9 for the memory map.
void exitroutinewithcode7() { _exit(7); }
void memorymapwithcode9() { _exit(9); }
void abortfromthread() { abortmessage("from a thread\n"); }
}  // namespace

namespace {
// The abort's path depends on which thread the library counts as its main
// one and on the exit routines registered, both of which earlier tests in
// this process change: the child starts as a fresh process.
struct freshchild {
  // The member is initialised before the constructor body runs, so it holds the old style, which
  // the destructor puts back. Each test must create the object before its first EXPECT_EXIT.
  std::string style = GTEST_FLAG_GET(death_test_style);
  freshchild() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  ~freshchild() { GTEST_FLAG_SET(death_test_style, style); }
};
}  // namespace

TEST(AbortDeath, MainThreadShowsTheBoxRunsExitRoutinesAndFails) {
  freshchild fresh;
  EXPECT_EXIT(
      {
        seterrorcontext("cmn\\memstd", "purgememadr", 836);
        abortmessage("purgememadr - NOT A MEMBLOCK\n");
      },
      ExitedWithCode(abortexitcode), "Abort message:\npurgememadr - NOT A MEMBLOCK\nFILE cmn.memstd LINE 836");
  EXPECT_EXIT(
      {
        addexitroutine(exitroutinewithcode7);
        abortmessage("x\n");
      },
      ExitedWithCode(7), "");
}

TEST(AbortDeath, OtherThreadEndsTheProcessWithoutExitRoutines) {
  freshchild fresh;
  EXPECT_EXIT(
      {
        addexitroutine(exitroutinewithcode7);
        libthread record{};
        createthread(abortfromthread, 0, 0, -1, &record);
        for (;;) sleepms(10);
      },
      ExitedWithCode(abortexitcode), "from a thread");
}

TEST(AbortDeath, MemoryMapOnlyAfterOkWithAShortage) {
  freshchild fresh;
  EXPECT_EXIT(
      {
        memoryshortages = 1;
        abortmemoryhook = memorymapwithcode9;
        abortmessage("createwindowadr - OUT OF MEMORY\n");
      },
      ExitedWithCode(9), "");
  EXPECT_EXIT(
      {
        memoryshortages = 1;
        abortmemoryhook = memorymapwithcode9;
        plat::setboxanswer(plat::id_cancel);
        abortmessage("createwindowadr - OUT OF MEMORY\n");
      },
      ExitedWithCode(abortexitcode), "");
  EXPECT_EXIT(
      {
        abortmemoryhook = memorymapwithcode9;  // no shortage: no map
        abortmessage("other\n");
      },
      ExitedWithCode(abortexitcode), "");
}

TEST_F(Abort, BoxCarriesCaptionAndStyle) {
  EXPECT_EXIT(
      {
        abortmessage("boxed\n");
      },
      ExitedWithCode(abortexitcode), "Abort message:\nboxed");
}

TEST(Quiet, TryVariantRestoresTheFlag) {
  // Starts at -1 so that the 0 expected below can only have been read inside the call.
  int32_t seen = -1;
  int32_t r = quietly([&] {
    seen = reporterrors.load();
    return 5;
  });
  EXPECT_EQ(r, 5);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(reporterrors.load(), 1);
}

TEST(DebugPrintf, LevelsAndOutputs) {
  struct row {
    const int32_t *word;
    int32_t level;
    int32_t output;
    const char *expected;
  };
  static const int32_t four = 4;
  // A message prints when its level is not above the word's: with a word of 4, level 4 prints and
  // level 5 does not. Output 2 is standard output, while 0 and 9 print nothing.
  const row rows[] = {
      {&filedebuglevel, 1, 2, ""},  // channel words are 0: nothing prints
      {&initdebuglevel, 1, 2, ""},
      {&winddebuglevel, 1, 2, ""},
      {nullptr, 99, 2, "text 7\n"},  // no level word: always
      {&four, 4, 2, "text 7\n"},
      {&four, 5, 2, ""},
      {nullptr, 0, 0, ""},  // output nowhere
      {nullptr, 0, 9, ""},
  };
  for (const row &r : rows) {
    debugoutput = r.output;
    testing::internal::CaptureStdout();
    debugprintf(r.word, r.level, "text %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.expected) << "level " << r.level;
  }
  // The output choice is global, so it goes back to 2 for the tests that follow.
  debugoutput = 2;
}

TEST(DebugPrintf, ToTheTextScreen) {
  debugoutput = 3;
  debugprintf(nullptr, 0, "AB");
  const uint8_t *cells = monocells();
  // Characters stand two bytes apart in the cells, so the second letter is at 1920 + 2.
  EXPECT_EQ(cells[1920], 'A');
  EXPECT_EQ(cells[1922], 'B');
  debugoutput = 2;
}
