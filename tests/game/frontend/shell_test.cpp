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
#include "events/gsndchan.h"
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

bool hastask(systaskroutine routine, int32_t *interval = nullptr) {
  for (const systask &t : systasks) {
    if (t.routine.load() == routine) {
      if (interval != nullptr) *interval = t.interval.load();
      return true;
    }
  }
  return false;
}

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
    config.currentmode = r.mode;
    config.currentleague = r.league;
    gdput16(gd_resume, r.resume);
    frontendfirstscreen();
    screenhandler fn = nullptr;
    ASSERT_EQ(currentscreen(&fn), 1);
    EXPECT_EQ(fn, r.exhibition ? exbasescreen : modescreen);
    menuword a0 = -1, a1 = -1;
    screenargs(&a0, &a1, nullptr, nullptr);
    EXPECT_EQ(a0, r.word0);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(currentmenu->screenhandlers[0], fn);
  }
}

// ---- music -------------------------------------------------------------------------

TEST(FrontEndShell, MusicPlaysFile29AtTheConfiguredVolumeAndAddsItsTask) {
  struct row {
    int32_t volume;
    bool setsvolume;
  };
  for (const row r : {row{70, true}, row{100, true}, row{0, false}, row{-5, false}}) {
    SCOPED_TRACE(r.volume);
    shellfixture f;
    config.musicvolume = r.volume;
    femusic(1);
    ASSERT_GE(gsndchancalls.size(), 1u);
    EXPECT_STREQ(gsndchancalls[0].name, "GSNDstreamplayrow");
    EXPECT_EQ(gsndchancalls[0].a, 29);
    EXPECT_EQ(gsndchancalls[0].b, 44100);
    if (r.setsvolume) {
      ASSERT_EQ(gsndchancalls.size(), 2u);
      EXPECT_STREQ(gsndchancalls[1].name, "GSNDstreamvol");
      EXPECT_EQ(gsndchancalls[1].a, r.volume);
      EXPECT_EQ(gsndchancalls[1].b, 100);
    } else {
      EXPECT_EQ(gsndchancalls.size(), 1u);
    }
    int32_t interval = 0;
    EXPECT_TRUE(hastask(femusictask, &interval));
    EXPECT_EQ(interval, 30 * 120);
  }
}

TEST(FrontEndShell, MusicTaskRequeuesEvery3600TicksWhileLittleIsQueued) {
  struct row {
    int32_t files, state;
    bool requeues;
  };
  const row rows[] = {
      {0, 0, true}, {1, 59999, true}, {1, 60000, false}, {2, 0, false}, {0, 100000, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.files << " files, state " << r.state);
    shellfixture f;
    config.musicvolume = 50;
    queuedfiles = r.files;
    queuedstate = r.state;
    femusicquery = fakequery;
    femusic(1);
    gsndchancalls.clear();
    f.script.idle(3599);
    EXPECT_EQ(f.soundcall("GSNDstreamqueue"), nullptr);
    f.script.idle(1);
    const gsndchancall *q = f.soundcall("GSNDstreamqueue");
    if (r.requeues) {
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->a, 29);
      EXPECT_EQ(q->b, 0);
      const gsndchancall *v = f.soundcall("GSNDstreamvol");
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->a, 50);
      EXPECT_EQ(v->b, 100);
      // Queuing adds no second task and restarts nothing.
      EXPECT_EQ(f.soundcall("GSNDstreamplayrow"), nullptr);
      gsndchancalls.clear();
      f.script.idle(3600);
      EXPECT_NE(f.soundcall("GSNDstreamqueue"), nullptr);
    } else {
      EXPECT_EQ(q, nullptr);
    }
  }
}

TEST(FrontEndShell, MusicStopFadesOver50AndWaits55TicksBeforeClosing) {
  for (int32_t fade : {1, 0}) {
    SCOPED_TRACE(fade);
    shellfixture f;
    menuscript::stepping(true);
    const int32_t start = getticks();
    femusicstop(fade);
    menuscript::stepping(false);
    const std::vector<std::string> closes = {"GSNDstreamclose", "GSNDspeechclose", "FEsoundclose"};
    std::vector<std::string> names = f.soundnames();
    if (fade != 0) {
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names[0], "GSNDstreamvol");
      EXPECT_EQ(gsndchancalls[0].a, 0);
      EXPECT_EQ(gsndchancalls[0].b, 50);
      names.erase(names.begin());
      ASSERT_NE(f.soundcall("GSNDstreamclose"), nullptr);
      EXPECT_GE(f.soundcall("GSNDstreamclose")->tick - start, 55);
    } else {
      EXPECT_EQ(getticks(), start);
    }
    EXPECT_EQ(names, closes);
  }
}

// ---- a whole run -------------------------------------------------------------------

TEST(FrontEndShell, QuitFadesTheMusicReleasesEverythingAndAnswers0) {
  shellfixture f;
  config.musicvolume = 80;
  int32_t quitat = 0;
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 5) {
      quitat = getticks();
      frontendquit();
    }
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(frontendexitcode, 2);
  const std::vector<std::string> names = f.soundnames();
  ASSERT_GE(names.size(), 6u);
  // Started with the layer, the front-end bank, speech and stream, then the music.
  const std::vector<std::string> start(names.begin(), names.begin() + 6);
  EXPECT_EQ(start, (std::vector<std::string>{"GSNDinit", "FEsoundinit", "GSNDspeechinit", "GSNDstreamopen",
                                             "GSNDstreamplayrow", "GSNDstreamvol"}));
  EXPECT_EQ(gsndchancalls[0].a, 6);
  const gsndchancall *fadeout = f.soundcall("GSNDstreamvol", 1);
  ASSERT_NE(fadeout, nullptr);
  EXPECT_EQ(fadeout->a, 0);
  EXPECT_EQ(fadeout->b, 50);
  EXPECT_GE(fadeout->tick, quitat);
  ASSERT_NE(f.soundcall("GSNDstreamclose"), nullptr);
  EXPECT_GE(f.soundcall("GSNDstreamclose")->tick - fadeout->tick, 55);
  EXPECT_NE(f.soundcall("GSNDspeechclose"), nullptr);
  EXPECT_NE(f.soundcall("FEsoundclose"), nullptr);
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
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 5) frontendplay();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(frontendexitcode, 1);
  EXPECT_EQ(f.soundcall("GSNDstreamclose"), nullptr);
  EXPECT_EQ(textcount(0), 0);
  EXPECT_EQ(tilestate.created, 0);
  EXPECT_EQ(menubackbuffer, nullptr);
  EXPECT_FALSE(hastask(femusictask));
}

TEST(FrontEndShell, ASilentGameStartsNoSound) {
  shellfixture f;
  nosound = 1;
  const int32_t answer = f.run([&](int32_t pass) {
    if (pass == 3) frontendplay();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(f.soundcall("GSNDinit"), nullptr);
  EXPECT_EQ(f.soundcall("FEsoundinit"), nullptr);
  EXPECT_EQ(f.soundcall("GSNDstreamopen"), nullptr);
}

TEST(FrontEndShell, TheFrontEndTextsOfTheLanguageAreLoaded) {
  fetreedesc d;
  d.texts = {{5, "five"}};
  shellfixture f(d);
  ASSERT_TRUE(frontendopendb());
  frontendstart();
  EXPECT_STREQ(gettext(0, 5), "five");
  EXPECT_STREQ(gettext(0, 896), "T896");
  frontendexit();
  EXPECT_EQ(textcount(0), 0);
}

// ---- the database and the settings ---------------------------------------------------

TEST(FrontEndShell, WithoutADatabaseTheInstallationMessageShowsAndTheAnswerIs0) {
  shellfixture f;
  std::filesystem::remove(f.tree.db.tree.host("DB", dbfilename(0)));
  std::filesystem::remove(f.tree.db.tree.host("DB", dbfilename(1)));
  int32_t passes = 0;
  EXPECT_EQ(f.run([&](int32_t) { passes++; }), 0);
  ASSERT_EQ(plat::boxcount(), 1);
  EXPECT_STREQ(plat::getbox(0).text, startupmessage(msg_installation, config.language));
  EXPECT_TRUE(gsndchancalls.empty());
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
    std::memset(DBsettings.b, 0xAA, sizeof DBsettings.b);
    ASSERT_TRUE(frontendopendb());
    const std::vector<uint8_t> now(DBsettings.b, DBsettings.b + sizeof DBsettings.b);
    EXPECT_EQ(now, r.kept ? whole : std::vector<uint8_t>(44, 0));
  }
}

// ---- small pieces ------------------------------------------------------------------

TEST(FrontEndShell, ProgressWordSpeechCallbackAndDelayedStream) {
  shellfixture f;
  setloadprogress(1);
  prematchspeechdone();
  EXPECT_EQ(getloadprogress(), 2);
  EXPECT_EQ(f.soundnames(), (std::vector<std::string>{"GSNDstreamclose", "GSNDspeechclose", "FEsoundclose"}));

  gsndchancalls.clear();
  const int32_t start = getticks();
  delayedstreamplay(44);
  ASSERT_EQ(gsndchancalls.size(), 1u);
  EXPECT_STREQ(gsndchancalls[0].name, "GSNDstreamvol");
  EXPECT_EQ(gsndchancalls[0].a, 0);
  EXPECT_EQ(gsndchancalls[0].b, 120);
  while (getticks() - start < 140) f.script.passes(1);
  EXPECT_EQ(f.soundcall("GSNDstreamplayrow"), nullptr);
  f.script.passes(1);
  const gsndchancall *play = f.soundcall("GSNDstreamplayrow");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->a, 44);
  f.script.passes(200);
  EXPECT_EQ(f.soundcall("GSNDstreamplayrow", 1), nullptr);

  setdebuglevel(3);
  EXPECT_EQ(hotkeydebuglevel, 3);
  frontendquit();
  EXPECT_EQ(frontendexitcode, 2);
  frontendplay();
  EXPECT_EQ(frontendexitcode, 1);
}
