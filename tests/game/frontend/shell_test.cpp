// The front-end shell: the first screen, the music and its re-queue task, the
// exit codes with their tear-down, and the settings read at the start.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbsettings.h"
#include "data/savelist.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "events/gsnd.h"
#include "events/soundflags.h"
#include "frontend/exbase.h"
#include "frontend/fonts.h"
#include "frontend/frontend.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "frontend/texts.h"
#include "plat/ui.h"
#include "shellfixture.h"
#include "systask.h"
#include "timer.h"

namespace {

// Runs the front-end shell against a recorded sound library and checks which calls it makes, in
// what order and at which tick. Each test builds a shellfixture; those that need sound add a
// livesound, often clearing the record so that later counts cover one action alone. Time moves
// through the fixture's script or its run loop, whose callback can ask to quit or play on a chosen
// pass. The music tests also look in the shared systasks table, since re-queuing depends on a task
// registered there and must end with the front end.
bool hastask(systaskroutine routine, int32_t *interval = nullptr) {
  for (const systask &t : systasks) {
    if (t.routine.load() == routine) {
      if (interval != nullptr) *interval = t.interval.load();
      return true;
    }
  }
  return false;
}

// Shared with fakequery below; a test sets both before time passes, and the music task then sees
// them as the stream's state.
int32_t queuedfiles = 0, queuedstate = 0;
int32_t fakequery(int32_t *files, int32_t *ms) {
  *files = queuedfiles;
  *ms = queuedstate;
  return 0;
}

}  // namespace

// ---- the first screen ------------------------------------------------------------

TEST(FrontEndShell, FirstScreenFollowsModeLeagueAndTheResumeWord) {
  struct row {
    int32_t mode, league;
    uint16_t resume;
    bool exhibition;
    menuword word0;
  };
  // A kind of game opens the exhibition screen if its mode is 0 or 2, its league is 0 and the
  // resume word is not 2. Mode 2 passes 1 as the screen's first argument, mode 0 passes 0.
  const row rows[] = {
      {0, 0, 0, true, 0},       // exhibition
      {2, 0, 0, true, 1},       // shootout
      {0, 1999, 0, false, 0},   // the quick start
      {1, 0, 0, false, 0},      // back from an attract match
      {3, 0, 0, false, 0},      // drill
      {4, 5, 0, false, 0},      // season
      {8, 0, 0, false, 0},
      {0, 0, 2, false, 0},      // the game-data block asks for the mode screen
      {2, 0, 2, false, 0},
      {0, 0, 1, true, 0},       // any other word leaves the choice to the kind
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << r.mode << " league " << r.league << " word " << r.resume);
    shellfixture f;
    // Opening the database forgets a league mode whose file is missing.
    ASSERT_TRUE(frontendopendb());
    // Set after the database is opened, because opening it can change these two values.
    config.currentmode = r.mode;
    config.currentleague = r.league;
    gdput16(gd_resume, r.resume);
    frontendfirstscreen();
    screenhandler fn = nullptr;
    ASSERT_EQ(currentscreen(&fn), 1);
    EXPECT_EQ(fn, r.exhibition ? exbasescreen : modescreen);
    // Starting from -1 shows up an argument that was left unwritten, as the expected values are 0
    // or 1.
    menuword a0 = -1, a1 = -1;
    screenargs(&a0, &a1, nullptr, nullptr);
    EXPECT_EQ(a0, r.word0);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(currentmenu->screenhandlers[0], fn);
  }
}

// ---- music -------------------------------------------------------------------------

TEST(FrontEndShell, MusicPlaysFile29AtTheConfiguredVolumeAndAddsItsTask) {
  // Volumes of 0 and below get no second fade. The stream's own fade still happens, with -5
  // treated as 0.
  struct row {
    int32_t volume;
    bool setsvolume;
  };
  for (const row r : {row{70, true}, row{100, true}, row{0, false}, row{-5, false}}) {
    SCOPED_TRACE(r.volume);
    shellfixture f;
    // Declared after the fixture it uses, so it is destroyed before it.
    livesound live(f);
    config.musicvolume = r.volume;
    // Drops whatever starting the sound recorded, so the counts below belong to femusic.
    f.sound.clear();
    femusic(1);
    // File 29 (MENU5.ASF) from its start, faded in to the music volume by
    // the stream channel's play, then by the front end over 100 ticks.
    const std::vector<sndcall> queued = f.sound.named("SNDstreamqueue");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].text.ends_with("MENU5.ASF")) << queued[0].text;
    EXPECT_EQ(queued[0].args, std::vector<int32_t>{0});
    const std::vector<sndcall> fades = f.sound.named("SNDstreamautovol");
    // The expected level goes through the same conversion as the game's, after raising a negative
    // volume to 0.
    const int32_t level = gsndlibvol(r.volume < 0 ? 0 : r.volume);
    ASSERT_EQ(fades.size(), r.setsvolume ? 2u : 1u);
    EXPECT_EQ(fades[0].args, (std::vector<int32_t>{25, level}));
    if (r.setsvolume) {
      EXPECT_EQ(fades[1].args, (std::vector<int32_t>{100, level}));
    }
    int32_t interval = 0;
    EXPECT_TRUE(hastask(femusictask, &interval));
    // 30 times 120 is 3600 ticks, the period the next test waits out.
    EXPECT_EQ(interval, 30 * 120);
  }
}

TEST(FrontEndShell, MusicTaskRequeuesEvery3600TicksWhileLittleIsQueued) {
  struct row {
    int32_t files, state;
    bool requeues;
  };
  // Both conditions must hold: fewer than two files and a state below 60000. One file at 59999 is
  // topped up and at 60000 is not; two files are enough even at state 0.
  const row rows[] = {
      {0, 0, true}, {1, 59999, true}, {1, 60000, false}, {2, 0, false}, {0, 100000, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.files << " files, state " << r.state);
    shellfixture f;
    livesound live(f);
    config.musicvolume = 50;
    queuedfiles = r.files;
    queuedstate = r.state;
    femusicquery = fakequery;
    // Starting the music queues the file once itself, so the record is cleared afterwards and
    // later entries come from the task.
    femusic(1);
    f.sound.clear();
    // One tick short of the period nothing may happen; the next tick makes 3600 and the task runs.
    f.script.idle(3599);
    EXPECT_EQ(f.sound.count("SNDstreamqueue"), 0u);
    f.script.idle(1);
    const std::vector<sndcall> queued = f.sound.named("SNDstreamqueue");
    if (r.requeues) {
      ASSERT_EQ(queued.size(), 1u);
      EXPECT_TRUE(queued[0].text.ends_with("MENU5.ASF")) << queued[0].text;
      EXPECT_EQ(queued[0].args, std::vector<int32_t>{0});
      // Appended at the front end's fade alone: nothing is purged and the
      // play's own fade is not made again.
      const std::vector<sndcall> fades = f.sound.named("SNDstreamautovol");
      ASSERT_EQ(fades.size(), 1u);
      EXPECT_EQ(fades[0].args, (std::vector<int32_t>{100, gsndlibvol(50)}));
      EXPECT_EQ(f.sound.count("SNDstreampurge"), 0u);
      // A second full period shows that the task repeats and is not used up by its first run.
      f.sound.clear();
      f.script.idle(3600);
      EXPECT_EQ(f.sound.count("SNDstreamqueue"), 1u);
    } else {
      EXPECT_TRUE(queued.empty());
    }
  }
}

TEST(FrontEndShell, MusicStopFadesOver50AndWaits55TicksBeforeClosing) {
  for (int32_t fade : {1, 0}) {
    SCOPED_TRACE(fade);
    shellfixture f;
    livesound live(f);
    f.sound.clear();
    // The wait takes place inside femusicstop, so stepping is turned on just around that call.
    menuscript::stepping(true);
    const int32_t start = getticks();
    femusicstop(fade);
    menuscript::stepping(false);
    // The streamer, the speech player and its bank, the front-end bank, then
    // the library.
    const std::vector<std::string> closes = {"SNDstreampurge", "SNDstreamrestore", "delstream", "SNDspeechrestore",
                                             "SNDbankremove", "SNDbankremove", "SNDrestore"};
    std::vector<std::string> names = f.soundcloses();
    // With a fade, the volume goes to 0 over 50 ticks as the very first call, and the purge
    // follows at least 55 ticks after the start. Without one, the purge falls on the starting
    // tick. The closing order is the same for both.
    if (fade != 0) {
      const std::vector<sndcall> fades = f.sound.named("SNDstreamautovol");
      ASSERT_EQ(fades.size(), 1u);
      EXPECT_EQ(fades[0].args, (std::vector<int32_t>{50, 0}));
      ASSERT_EQ(f.sound.count("SNDstreampurge"), 1u);
      EXPECT_GE(f.sound.named("SNDstreampurge")[0].tick - start, 55);
      EXPECT_EQ(f.sound.calls.front().name, "SNDstreamautovol");
    } else {
      EXPECT_EQ(f.sound.count("SNDstreamautovol"), 0u);
      EXPECT_EQ(f.sound.named("SNDstreampurge").at(0).tick, start);
    }
    EXPECT_EQ(names, closes);
  }
}

// ---- a whole run -------------------------------------------------------------------

TEST(FrontEndShell, QuitFadesTheMusicReleasesEverythingAndAnswers0) {
  shellfixture f;
  livesound live(f, false);
  config.musicvolume = 80;
  // A driver that offers the low rate: a match on the lowest quality would
  // ask for it, the front end's mode does not.
  config.audioquality = 0;
  f.sound.passedanswers["SNDcaps"] = 1;
  int32_t quitat = 0;
  // The callback gets the pass number. Quitting on pass 5 leaves time for the music to start, and
  // the tick is noted so that the fade-out can be placed after it.
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 5) {
      quitat = getticks();
      frontendquit();
    }
  });
  EXPECT_EQ(answer, 0);
  // The exit code and the answer differ: quitting is code 2 but answers 0, while playing is 1 for
  // both.
  EXPECT_EQ(frontendexitcode, 2);
  // Started with the layer, the front-end bank, speech and stream, then the
  // music: the first call of each, in that order.
  const std::vector<std::string> firsts = {"SNDinit",     "SNDbankadd",     "SNDspeechinit",   "initstream",
                                           "SNDstreamsetup", "SNDstreamqueue", "SNDstreamautovol"};
  std::vector<size_t> at;
  // Looks up the first call of each name. The ASSERT stops the test on a missing one, so the order
  // check below compares real positions.
  for (const std::string &name : firsts) {
    size_t i = 0;
    while (i < f.sound.calls.size() && f.sound.calls[i].name != name) i++;
    ASSERT_LT(i, f.sound.calls.size()) << name;
    at.push_back(i);
  }
  for (size_t n = 1; n < at.size(); n++) EXPECT_LT(at[n - 1], at[n]) << firsts[n];
  EXPECT_EQ(f.sound.named("SNDinit")[0].args.at(0), -1);
  const std::vector<sndcall> fades = f.sound.named("SNDstreamautovol");
  // In order: the stream's own fade in, the front end's fade over 100 ticks, and the fade out on
  // quitting.
  ASSERT_EQ(fades.size(), 3u);
  EXPECT_EQ(fades[1].args, (std::vector<int32_t>{100, gsndlibvol(80)}));
  const sndcall &fadeout = fades[2];
  EXPECT_EQ(fadeout.args, (std::vector<int32_t>{50, 0}));
  EXPECT_GE(fadeout.tick, quitat);
  ASSERT_EQ(f.sound.count("SNDstreampurge"), 1u);
  EXPECT_GE(f.sound.named("SNDstreampurge")[0].tick - fadeout.tick, 55);
  // The streamer, the speech player and its bank, the front-end bank, then
  // the library.
  EXPECT_EQ(f.soundcloses(), (std::vector<std::string>{"SNDstreampurge", "SNDstreamrestore", "delstream",
                                                       "SNDspeechrestore", "SNDbankremove", "SNDbankremove",
                                                       "SNDrestore"}));
  // Texts, fonts, tiles, the back buffer and the music task are gone.
  for (int32_t slot = 0; slot < textslots; slot++) EXPECT_EQ(textcount(slot), 0);
  EXPECT_EQ(fontslotcount(), 0);
  EXPECT_EQ(tilestate.created, 0);
  EXPECT_EQ(menubackbuffer, nullptr);
  EXPECT_FALSE(hastask(femusictask));
  EXPECT_EQ(savelist.count, -1);
  EXPECT_EQ(savelist.selection, -1);
  EXPECT_EQ(highlightlist.count, -1);
}

TEST(FrontEndShell, PlayAnswers1WithoutStoppingTheSound) {
  shellfixture f;
  livesound live(f, false);
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 5) frontendplay();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(frontendexitcode, 1);
  // The stream is set up once and not closed, since the sound stays running into the match. The
  // screen's own resources and the music task must still go.
  EXPECT_EQ(f.sound.count("SNDstreamsetup"), 1u);
  EXPECT_TRUE(f.soundcloses().empty());
  EXPECT_EQ(textcount(0), 0);
  EXPECT_EQ(tilestate.created, 0);
  EXPECT_EQ(menubackbuffer, nullptr);
  EXPECT_FALSE(hastask(femusictask));
}

TEST(FrontEndShell, ASilentGameStartsNoSound) {
  shellfixture f;
  livesound live(f, false);
  // Set before the run, since the run is what would start the sound. Neither starting nor leaving
  // may then make a single library call.
  nosound = 1;
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 3) frontendplay();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(f.sound.calls.empty());
}

TEST(FrontEndShell, TheFrontEndTextsOfTheLanguageAreLoaded) {
  fetreedesc d;
  // Replaces one text in the fixture's tree. Number 5 must come back as given, while 896 keeps the
  // tree's default of T and the number.
  d.texts = {{5, "five"}};
  shellfixture f(d);
  ASSERT_TRUE(frontendopendb());
  // The database is opened first and the texts are read between start and exit, because exit frees
  // slot 0.
  frontendstart();
  EXPECT_STREQ(gettext(0, 5), "five");
  EXPECT_STREQ(gettext(0, 896), "T896");
  frontendexit();
  EXPECT_EQ(textcount(0), 0);
}

// ---- the database and the settings ---------------------------------------------------

TEST(FrontEndShell, WithoutADatabaseTheInstallationMessageShowsAndTheAnswerIs0) {
  shellfixture f;
  // Both database files have to go before the run for the opening to fail.
  std::filesystem::remove(f.tree.db.tree.host("DB", dbfilename(0)));
  std::filesystem::remove(f.tree.db.tree.host("DB", dbfilename(1)));
  int32_t passes = 0;
  // The run must give up with 0 before any sound is started or a back buffer made.
  EXPECT_EQ(f.run([&](int32_t) { passes++; }), 0);
  ASSERT_EQ(plat::boxcount(), 1);
  EXPECT_STREQ(plat::getbox(0).text, startupmessage(msg_installation, config.language));
  EXPECT_TRUE(f.sound.calls.empty());
  EXPECT_EQ(menubackbuffer, nullptr);
}

TEST(FrontEndShell, SettingsComeFromKey11AndAMissingOrShortRecordGivesZeros) {
  settingsplan plan;
  plan.options = 0x8000C003u;
  plan.home = 2;
  plan.away = 3;
  plan.counter2 = 0x1234;
  const std::vector<uint8_t> whole = buildsettings(plan);
  struct row {
    std::vector<uint8_t> record;
    bool kept;
  };
  // A whole record, none at all, and one cut to its first 20 bytes.
  const row rows[] = {
      {whole, true},
      {{}, false},
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 20), false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.record.size());
    fetreedesc d;
    d.settings = r.record;
    shellfixture f(d);
    // Fills the settings with 0xAA first, so the zeros expected later must have been written by
    // the opening and are not left over.
    std::memset(DBsettings.b, 0xAA, sizeof DBsettings.b);
    ASSERT_TRUE(frontendopendb());
    const std::vector<uint8_t> now(DBsettings.b, DBsettings.b + sizeof DBsettings.b);
    // The record is taken whole or not at all: the 20-byte one gives 44 zeros, not 20 bytes of
    // settings followed by zeros.
    EXPECT_EQ(now, r.kept ? whole : std::vector<uint8_t>(44, 0));
  }
}

// ---- small pieces ------------------------------------------------------------------

TEST(FrontEndShell, ProgressWordSpeechCallbackAndDelayedStream) {
  shellfixture f;
  {
    // The inner block ends this livesound before the second one is made on the same fixture.
    livesound live(f);
    setloadprogress(1);
    f.sound.clear();
    // The callback moves the progress word from 1 to 2 and also shuts the sound down completely.
    prematchspeechdone();
    EXPECT_EQ(getloadprogress(), 2);
    // The streamer, the speech player and its bank, the front-end bank, then
    // the library.
    EXPECT_EQ(f.soundcloses(), (std::vector<std::string>{"SNDstreampurge", "SNDstreamrestore", "delstream",
                                                         "SNDspeechrestore", "SNDbankremove", "SNDbankremove",
                                                         "SNDrestore"}));
  }
  livesound live(f);
  f.sound.clear();
  const int32_t start = getticks();
  // The call itself only starts a fade to silence over 120 ticks. The file is queued later, once
  // 140 ticks have gone by.
  delayedstreamplay(29);
  ASSERT_EQ(f.sound.calls.size(), 1u);
  EXPECT_EQ(f.sound.calls[0].name, "SNDstreamautovol");
  EXPECT_EQ(f.sound.calls[0].args, (std::vector<int32_t>{120, 0}));
  while (getticks() - start < 140) f.script.passes(1);
  // At 140 ticks nothing is queued yet; one more pass brings the file.
  EXPECT_EQ(f.sound.count("SNDstreamqueue"), 0u);
  f.script.passes(1);
  const std::vector<sndcall> queued = f.sound.named("SNDstreamqueue");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(queued[0].text.ends_with("MENU5.ASF")) << queued[0].text;
  f.script.passes(200);
  // Another 200 passes add nothing, so the delayed play happens once.
  EXPECT_EQ(f.sound.count("SNDstreamqueue"), 1u);

  setdebuglevel(3);
  EXPECT_EQ(hotkeydebuglevel, 3);
  frontendquit();
  EXPECT_EQ(frontendexitcode, 2);
  // The later request wins: playing overwrites the code that quitting left.
  frontendplay();
  EXPECT_EQ(frontendexitcode, 1);
}
