// The match set-up: attract teams and options, the built flag, the intro
// sentence, the sound on the way to the match, and the arena of a team.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/config.h"
#include "data/dbsettings.h"
#include "data/gamebuild.h"
#include "data/gamefile.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "events/fesound.h"
#include "events/gsndsfx.h"
#include "events/gsndspeech.h"
#include "events/soundflags.h"
#include "frontend/frontend.h"
#include "frontend/matchsetup.h"
#include "frontend/menu.h"
#include "frontend/modescreen.h"
#include "randnum.h"
#include "shellfixture.h"
#include "speechwriter.h"
#include "timer.h"

namespace {

std::vector<uint32_t> draws;
size_t drawn = 0;
uint32_t scripted() { return drawn < draws.size() ? draws[drawn++] : 0; }

int32_t group(int32_t team) {
  if (team <= 26) return 0;
  if (team <= 28) return 1;
  if (team <= 30) return 2;
  return 3;
}

// Runs the set-up with the database opened and the settings read as the
// front end leaves them.
void setup(shellfixture &f) {
  ASSERT_TRUE(frontendopendb());
  (void)f;
  menuscript::stepping(true);
  setupgametype();
  menuscript::stepping(false);
}

}  // namespace

TEST(MatchSetup, ArenaOfATeam) {
  struct row {
    int32_t team, arena;
  };
  const row rows[] = {{0, 0}, {8, 8}, {26, 26}, {27, 23}, {30, 23}, {31, 27}, {48, 27}, {49, 28}, {50, 28}};
  for (const row &r : rows) EXPECT_EQ(arenaforteam(r.team), r.arena) << r.team;
}

TEST(MatchSetup, IntroSentenceTableFirstMatchWins) {
  struct row {
    introfacts facts;
    int32_t sentence;
  };
  // home, away, kind, league, flag bit 4, stage, division, tournament round
  const row rows[] = {
      {{27, 3, 4, true, false, 0, 1, 0}, 10},   // an all-star team before everything
      {{3, 30, 7, false, false, 0, 0, 5}, 10},
      {{3, 4, 4, true, false, 2, 1, 0}, 8},     // season, flag bit 4 clear
      {{3, 4, 7, false, false, 0, 0, 5}, 14},
      {{3, 4, 7, true, false, 1, 1, 6}, 13},
      {{3, 4, 7, false, false, 0, 0, 2}, 11},
      {{3, 4, 4, true, true, 0, 1, 0}, 6},      // stage 0
      {{3, 4, 5, true, false, 0, 0, 0}, 7},
      {{3, 4, 5, true, false, 1, 1, 0}, 4},     // stage 1
      {{3, 4, 5, true, false, 1, 0, 0}, 5},
      {{3, 4, 5, true, false, 2, 1, 0}, 2},     // stage 2
      {{3, 4, 5, true, false, 2, 0, 0}, 3},
      {{3, 4, 5, true, false, 3, 1, 0}, 1},     // stage 3
      {{3, 4, 5, true, false, 4, 0, 0}, 9},     // otherwise
      {{3, 4, 5, false, false, 3, 1, 0}, 9},    // no league, no stage
      {{3, 4, 4, false, false, 0, 0, 0}, 9},    // season without a league
  };
  for (const row &r : rows) {
    const introfacts &f = r.facts;
    EXPECT_EQ(introcandidate(f), r.sentence)
        << f.home << " " << f.away << " kind " << f.kind << " league " << f.league << " stage " << f.stage;
  }
  struct kindrow {
    int32_t kind, candidate, sentence;
  };
  const kindrow kinds[] = {{0, 1, 9}, {1, 10, 9}, {2, 8, 22}, {3, 1, 23}, {4, 6, 6},
                           {5, 2, 2}, {7, 14, 14}, {8, 10, 10}};
  for (const kindrow &k : kinds) EXPECT_EQ(introsentence(k.kind, k.candidate), k.sentence) << k.kind;
}

TEST(MatchSetup, AttractTeamsSkipTheMakersTeamsAndStayInTheHomeGroup) {
  struct row {
    std::vector<uint32_t> draws;
    int32_t home, away;
  };
  const row rows[] = {
      {{49, 50 + 51, 27, 0, 1}, 27, 28},  // 49, 50 drawn again; 27 against 27 drawn again
      {{29, 0, 1}, 29, 30},
      {{30 + 51 * 3, 1, 0}, 30, 29},
      {{31, 0, 17}, 31, 48},              // 31 drawn against itself, then 48
      {{48, 17, 5}, 48, 36},
      {{5, 5 + 27, 26}, 5, 26},
  };
  for (size_t i = 0; i < std::size(rows); i++) {
    const row &r = rows[i];
    draws = r.draws;
    drawn = 0;
    int32_t home = -1, away = -1;
    attractteams(scripted, &home, &away);
    EXPECT_EQ(home, r.home) << i;
    EXPECT_EQ(away, r.away) << i;
  }
  // With the library's generator over many seeds.
  const auto kept = randomstate;
  for (uint32_t seed = 0; seed < 400; seed++) {
    seedrandomnum(seed);
    int32_t home = -1, away = -1;
    attractteams(randomnum, &home, &away);
    ASSERT_TRUE(home >= 0 && home <= 48) << seed;
    ASSERT_TRUE(away >= 0 && away <= 48) << seed;
    ASSERT_NE(home, away) << seed;
    ASSERT_EQ(group(home), group(away)) << seed;
  }
  randomstate = kept;
}

TEST(MatchSetup, AttractMatchBuildsTheBlockWithItsOwnOptionsAndNoHumans) {
  fetreedesc d;
  d.stock.teams = 49;
  d.stock.players = 8;
  shellfixture f(d);
  config.currentmode = kind_attract;
  const auto kept = randomstate;
  seedrandomnum(7);
  std::vector<uint32_t> expect;
  for (int i = 0; i < 40; i++) expect.push_back(randomnum());
  draws = expect;
  drawn = 0;
  int32_t home = -1, away = -1;
  attractteams(scripted, &home, &away);
  seedrandomnum(7);
  humanposition.fill(1);
  attractuserstop = 1;
  setup(f);
  randomstate = kept;

  EXPECT_EQ(gdget8(gd_homeid), home);
  EXPECT_EQ(gdget8(gd_awayid), away);
  EXPECT_EQ(gdget8(gd_venue), arenaforteam(home));
  EXPECT_EQ(DBsettings.b[ds_home], home);
  EXPECT_EQ(DBsettings.b[ds_away], away);
  for (int32_t k = 0; k < 12; k++) {
    EXPECT_EQ(gamedata[size_t(gd_controllers + k)], 0) << k;
    EXPECT_EQ(gamedata[size_t(gd_ctrlflags + k)], 0) << k;
    EXPECT_EQ(humanposition[size_t(k)], 0) << k;
  }
  EXPECT_EQ(gamedata[gd_sidevalues], 0);
  const uint32_t options = gdget32(gd_options);
  EXPECT_EQ(options & 0x00807BECu, 0x00807BECu);
  EXPECT_EQ(options & ~0xF6F07BECu, 0u);
  EXPECT_EQ(gdget32(gd_setup) & 0xFFu, 5u);
  EXPECT_EQ(attractrunning, 1);
  EXPECT_EQ(attractuserstop, 0);
  EXPECT_EQ(frontendexitcode, 1);
  // The team block was built for the drawn home team.
  EXPECT_EQ(gamedata[gd_hometeam + team_id] & 0x3F, home);
}

TEST(MatchSetup, ABuiltBlockIsNotRebuiltButItsStatisticsAreCompiled) {
  settingsplan plan;
  plan.home = 1;
  plan.away = 2;
  for (uint8_t built : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(built));
    fetreedesc d;
    d.settings = buildsettings(plan);
    shellfixture f(d);
    config.currentmode = kind_exhibition;
    gdput8(gd_onematch, built);
    gdput8(gd_homeid, 3);
    gdput8(gd_awayid, 0);
    gdput8(gd_venue, 3);
    std::memset(&gamedata[gd_hometeam + team_texts], 'Z', 20);
    std::memset(&gamedata[gd_glean], 0xEE, 64);
    setup(f);
    const bool kepttexts = gamedata[gd_hometeam + team_texts] == 'Z' && gamedata[gd_hometeam + team_texts + 19] == 'Z';
    EXPECT_EQ(kepttexts, built != 0);
    EXPECT_EQ(gdget8(gd_homeid), built != 0 ? 3 : 1);
    bool gleaned = false;
    for (int i = 0; i < 64; i++) gleaned |= gamedata[size_t(gd_glean + i)] != 0xEE;
    EXPECT_TRUE(gleaned);
    EXPECT_EQ(frontendexitcode, 1);
  }
}

TEST(MatchSetup, TheSoundOnTheWayToTheMatch) {
  struct row {
    const char *what;
    int32_t silent;
    bool speech;
    int32_t kind;
    bool speechon;  // the speech channel open
    bool archive;   // the front-end speech archive holds sentence 22's own phrase
    int32_t progress;
  };
  const row rows[] = {
      {"silent", 1, true, kind_exhibition, false, false, 2},
      {"no intro speech", 0, false, kind_exhibition, true, false, 2},
      // The sentence is refused (nothing can be said, the speech channel is
      // off): the sound is closed as without the intro.
      {"intro refused", 0, true, kind_shootout, false, false, 2},
      // Said: sentence 22 of a shootout, its phrase (the only one the archive
      // holds) queued behind the hold; the sound stays for its callback.
      {"intro said", 0, true, kind_shootout, true, true, 1},
  };
  // The calls a test reads on the way: the music's fade and the streamer's
  // close, the effects stopped, the phrases, and the rest of the close.
  const std::vector<std::string> read = {"SNDstreamautovol", "SNDstreampurge", "SNDstreamrestore", "delstream",
                                         "SNDstop",          "SNDphraseadd",   "SNDsentencestart", "SNDspeechrestore",
                                         "SNDbankremove",    "SNDrestore"};
  settingsplan plan;
  plan.home = 1;
  plan.away = 2;
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    fetreedesc d;
    d.settings = buildsettings(plan);
    shellfixture f(d);
    // A silent game never started the sound.
    livesound live(f, r.silent == 0);
    nosound = r.silent;
    config.currentmode = r.kind;
    ASSERT_TRUE(frontendopendb());
    DBbuildgamedata(gamedata.data());
    gdput8(gd_onematch, 1);
    const uint32_t options = gdget32(gd_options);
    gdput32(gd_options, r.speech ? options | (1u << 12) : options & ~(1u << 12));
    const std::vector<std::string> phrases = introphrasenames(22, -1, -1, -1);
    ASSERT_EQ(phrases.size(), 1u);
    if (r.silent == 0 && !r.speechon) GSNDspeechclose();
    if (r.archive) {
      f.tree.db.tree.file(datafolders[df_fespeech].name, "FESPCHE.VIV", fespeecharchive(phrases));
    }
    // A long front-end sound playing, for the stop of every effect.
    if (r.silent == 0) {
      GSNDsfxvol(80);
      ASSERT_GE(FEsoundplay(3), 0);
    }
    f.sound.clear();
    menuscript::stepping(true);
    const int32_t start = getticks();
    setupgametype();
    menuscript::stepping(false);
    std::vector<std::string> names;
    for (const sndcall &c : f.sound.calls)
      if (std::find(read.begin(), read.end(), c.name) != read.end()) names.push_back(c.name);
    std::vector<std::string> calls;
    if (r.silent == 0) {
      calls = {"SNDstreamautovol", "SNDstreampurge", "SNDstreamrestore", "delstream", "SNDstop"};
      if (r.archive) {
        calls.push_back("SNDphraseadd");
      } else {
        if (r.speechon) calls.insert(calls.end(), {"SNDspeechrestore", "SNDbankremove"});
        calls.insert(calls.end(), {"SNDbankremove", "SNDrestore"});
      }
      const sndcall fade = f.sound.named("SNDstreamautovol").at(0);
      EXPECT_EQ(fade.args, (std::vector<int32_t>{50, 0}));
      EXPECT_GE(fade.tick, start);
      EXPECT_GE(f.sound.named("SNDstreampurge").at(0).tick - fade.tick, 50);
    }
    EXPECT_EQ(names, calls);
    EXPECT_EQ(getloadprogress(), r.progress);
    EXPECT_EQ(frontendexitcode, 1);
    if (r.archive) {
      EXPECT_EQ(gsndsentencedone, prematchspeechdone);
      EXPECT_EQ(gsndspeech.held, 1);
    }
  }
}

TEST(MatchSetup, TheAttractStartLeavesTheScreenAndSetsTheMatchUpOnTheNextPass) {
  fetreedesc d;
  d.stock.teams = 49;
  d.stock.players = 8;
  shellfixture f(d);
  ASSERT_TRUE(frontendopendb());
  menushowcontrols(makeboxes(1), 1);
  menuscript::stepping(true);
  startattract();
  EXPECT_EQ(config.currentmode, kind_attract);
  EXPECT_EQ(currentmenu->leave, 1);
  EXPECT_EQ(frontendexitcode, 0);
  f.script.passes(2);
  menuscript::stepping(false);
  EXPECT_EQ(frontendexitcode, 1);
  EXPECT_EQ(attractrunning, 1);
  EXPECT_EQ(gdget8(gd_venue), arenaforteam(gdget8(gd_homeid)));
  EXPECT_EQ(currentmenu->screenhandlers[0], nullptr);
}

TEST(MatchSetup, AnAcceptedIntroLeavesTheSoundToTheSpeechCallback) {
  settingsplan plan;
  plan.home = 1;
  plan.away = 2;
  fetreedesc d;
  d.settings = buildsettings(plan);
  shellfixture f(d);
  config.currentmode = kind_exhibition;
  ASSERT_TRUE(frontendopendb());
  DBbuildgamedata(gamedata.data());
  gdput8(gd_onematch, 1);
  gdput32(gd_options, gdget32(gd_options) | 1u << 12);
  const int32_t venue = gdget8(gd_venue);
  // The sound on, as the front end starts it, with the front-end speech
  // archive holding every phrase of sentence 9 for these teams.
  livesound sound(f);
  f.tree.db.tree.file(datafolders[df_fespeech].name, "FESPCHE.VIV",
                      fespeecharchive(introphrasenames(9, venue, 1, 2)));
  // A long front-end sound playing, for the stop of every effect.
  GSNDsfxvol(80);
  ASSERT_GE(FEsoundplay(3), 0);
  f.sound.clear();
  menuscript::stepping(true);
  setupgametype();
  menuscript::stepping(false);
  // The music fades and its streamer goes, the effects stop, and the four
  // phrases of sentence 9 (the only ones the archive holds) are queued and
  // wait for the hold's release.
  EXPECT_EQ(f.sound.named("SNDstreamautovol").at(0).args, (std::vector<int32_t>{50, 0}));
  EXPECT_EQ(f.soundcloses(), (std::vector<std::string>{"SNDstreampurge", "SNDstreamrestore", "delstream"}));
  EXPECT_EQ(f.sound.count("SNDstop"), 1u);

  EXPECT_EQ(gsndspeech.held, 1);
  EXPECT_EQ(f.sound.count("SNDphraseadd"), 4u);
  EXPECT_EQ(f.sound.count("SNDsentencestart"), 0u);
  EXPECT_EQ(getloadprogress(), 1);
  EXPECT_EQ(frontendexitcode, 1);
  ASSERT_EQ(gsndsentencedone, prematchspeechdone);
  // Released, the sentence is said; at its end the front-end sound closes
  // and the word advances.
  GSNDspeechdelay(0);
  f.sound.clear();
  for (int32_t ms = 0; ms < 5000 && getloadprogress() != 2; ms += 10) sound.run(10);
  EXPECT_EQ(f.sound.count("SNDsentencestart"), 1u);
  // The speech player and its bank, the front-end bank, then the library.
  EXPECT_EQ(f.soundcloses(),
            (std::vector<std::string>{"SNDspeechrestore", "SNDbankremove", "SNDbankremove", "SNDrestore"}));
  EXPECT_EQ(getloadprogress(), 2);
  EXPECT_EQ(gsndsentencedone, nullptr);
}
