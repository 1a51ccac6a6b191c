// The whole program end to end: gamemain's own start-up and outer loop on a
// demo installation in a temporary folder, with a settings file of its own,
// the headless back end, the hand-driven clock and calendar, and the pointer
// and keys given to the main window as a user's would be, from a script run
// inside the program's loops (the road's child, e2eroad).  Every run of
// gamemain ends its process, so each road runs in a death-test child; the
// child writes what it saw into a report that the test reads back and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/faceoffs.h"
#include "async.h"
#include "cdstream.h"
#include "demoart.h"
#include "data/dbsettings.h"
#include "data/gamestats.h"
#include "data/gamefile.h"
#include "dbwriter.h"
#include "e2eroad.h"
#include "demotree.h"
#include "demowords.h"
#include "demowrite.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "events/pbp.h"
#include "engine/presflow.h"
#include "engine/stateblk.h"
#include "engine/staterng.h"
#include "engine/tickcmd.h"
#include "filefixture.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/consetup.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/gmstats.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/menu.h"
#include "frontend/pausemenu.h"
#include "frontend/replayview.h"
#include "display.h"
#include "frontend/texts.h"
#include "frontend/title.h"
#include "graphics.h"
#include "keyboard.h"
#include "locatbig.h"
#include "mad.h"
#include "matchharness.h"
#include "mouse.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/env.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/headless.h"
#include "plat/kernel.h"
#include "plat/mmtimer.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "queue.h"
#include "roadinput.h"
#include "roadscript.h"
#include "sanitized.h"
#include "setbig.h"
#include "settingswriter.h"
#include "shape.h"
#include "startup.h"
#include "systask.h"
#include "textcontrast.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

// ---- the test's side: the report read back --------------------------------------------

struct report {
  std::vector<std::string> lines;
  // The words after the first line that starts with key (and a blank).
  std::vector<std::string> get(const std::string &key) const {
    for (const std::string &l : lines) {
      if (l.rfind(key + " ", 0) != 0) continue;
      std::istringstream in(l.substr(key.size() + 1));
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      return words;
    }
    return {};
  }
  std::vector<std::string> all(const std::string &key) const {
    std::vector<std::string> out;
    for (const std::string &l : lines)
      if (l.rfind(key + " ", 0) == 0) out.push_back(l.substr(key.size() + 1));
    return out;
  }
  std::string text() const {
    std::string t;
    for (const std::string &l : lines)
      if (l.rfind("lookup ", 0) != 0) t += l + "\n";
    return t;
  }
};

report readreport(const std::string &path) {
  report r;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) r.lines.push_back(l);
  return r;
}

int number(const std::vector<std::string> &words, size_t i) {
  return i < words.size() ? std::atoi(words[i].c_str()) : -1;
}

// Runs one road in a child that must end with exit code 0; its report.
// (A death test re-run in a fresh process runs the test's body up to its
// statement: files of earlier runs are read, never removed, on the way; the
// child writes its own files afresh.)
report runroad(road which, const std::string &name, const roadoptions &options = {}) {
  const std::string path = testtempfolder() + "/endtoend-" + name + ".report";
  EXPECT_EXIT(runroadprogram(which, path, options), testing::ExitedWithCode(0), "");
  return readreport(path);
}

// An entry is in an archive on disk.
bool inarchive(const std::string &archive, const std::string &entry) {
  const std::vector<uint8_t> bytes = readbytes(archive);
  if (bytes.empty()) return false;
  int32_t offset = 0, size = 0;
  return findbigentry(wholebig(bytes.data(), int32_t(bytes.size())), entry.c_str(), 0, &offset, &size) != nullptr;
}

}  // namespace

TEST(EndToEndDeathTest, MainRoadToAMatchAndBackThenQuit) {
  const report r = runroad(road::play, "main");
  SCOPED_TRACE(r.text());
  // The exhibition screen at rest.
  EXPECT_EQ(number(r.get("exhibition"), 0), exbasecontrolcount);
  EXPECT_EQ(number(r.get("title"), 0), 1);
  EXPECT_EQ(number(r.get("restpointer"), 0), 1);
  const std::vector<std::string> frame = r.get("frame");
  EXPECT_EQ(number(frame, 0), 640);
  EXPECT_EQ(number(frame, 1), 480);
  EXPECT_EQ(number(frame, 4), 2);  // not uniform
  for (const char *corner : {"pixel forward", "pixel back"}) {
    const std::vector<std::string> p = r.get(corner);
    ASSERT_EQ(p.size(), 2u) << corner;
    EXPECT_EQ(p[0], p[1]) << corner;
  }
  // A pointer move at rest changes the tiles under the pointer only.
  const std::vector<std::string> move = r.get("move changed");
  EXPECT_GT(number(move, 0), 0);
  EXPECT_EQ(number(move, 2), 0);
  // The controller set-up, the keyboard pushed to the away side.
  EXPECT_EQ(number(r.get("conset"), 0), consetcontrolcount);
  EXPECT_EQ(r.get("icon"), (std::vector<std::string>{"320", "245"}));
  EXPECT_EQ(r.get("iconafter"), (std::vector<std::string>{"559", "245"}));
  // "play": the front end answers 1 for an exhibition of the demo's teams.
  EXPECT_EQ(number(r.get("frontend"), 0), 1);
  EXPECT_EQ(r.get("gamedata"), (std::vector<std::string>{"0", "8", "26"}));
  const std::vector<std::string> controllers = r.get("controllers");
  ASSERT_EQ(controllers.size(), 12u);
  int32_t away = 0;
  for (size_t k = 6; k < 12; k++) away += controllers[k] != "0" ? 1 : 0;
  EXPECT_EQ(away, 1);
  EXPECT_EQ(r.get("key11"), (std::vector<std::string>{"8", "26"}));
  EXPECT_EQ(number(r.get("userlog"), 0), 2416);
  // The match started, ticked and ended; the exhibition came back.
  // "passes N clock FIRST LAST end WORD periods P forced F flow STATE"
  const std::vector<std::string> match = r.get("match passes");
  ASSERT_EQ(match.size(), 12u);
  EXPECT_GT(number(match, 0), 0);
  EXPECT_GT(number(match, 3), number(match, 2));  // the game clock ran
  // Under the sanitizers the user quits from the pause menu after the
  // replay viewer, in the first period.
  if (!sanitizedbuild) {
    EXPECT_GE(number(match, 7), 2);  // after the three periods (two period changes)
  }
  // The flow ran through the three stars to its end, where it asked for the
  // pause menu: restart in place of resume, the focus on it.  The user left
  // the match from there, down to quit and its confirmation, whose list
  // opens on quit; nothing was forced and the pause menu's quit set the end
  // word.
  // "pausemenu FLOWREQUESTED FOCUS ITEMS..." by text number: between
  // periods the pause command the flow queues opens the menu on resume,
  // which the user chose; at the end the flow's own pause offers restart in
  // place of resume, and the game being decided, no situation list.
  const std::vector<std::string> pauses = r.all("pausemenu");
  ASSERT_GE(pauses.size(), sanitizedbuild ? 1u : 3u);
  for (size_t i = 0; i + (sanitizedbuild ? 0 : 1) < pauses.size(); i++)
    EXPECT_EQ(pauses[i], "0 385 433 380 834 381 74 382 379 377 385 386") << i;
  if (!sanitizedbuild) {
    EXPECT_EQ(pauses.back(), "1 46 433 380 381 74 382 379 377 46 386");
  }
  EXPECT_EQ(r.get("quitconfirm"), (std::vector<std::string>{"label", "388"}));
  EXPECT_EQ(number(match, 5), 2);  // the pause menu's quit
  EXPECT_EQ(number(match, 9), 0);
  if (!sanitizedbuild) {
    EXPECT_EQ(number(match, 11), fs_theend);
  }
  // The script's goal counted, and every instant replay that started ended,
  // giving the match back: "instantreplays STARTED ENDED goals N".
  const std::vector<std::string> replays = r.get("instantreplays");
  ASSERT_EQ(replays.size(), 4u);
  EXPECT_GT(number(replays, 3), 0);
  EXPECT_EQ(number(replays, 1), number(replays, 0));
  // At a stoppage after the replay the pause key opened the pause menu; its
  // statistics item opened the statistics menu (its six pages and back, the
  // first focused), the back key returned to the pause menu (rebuilt, on
  // resume), resume gave the match back, and it played on to its end (above).
  EXPECT_FALSE(r.get("pausekey").empty());
  EXPECT_EQ(r.get("statsmenu"), (std::vector<std::string>{"8", "1"}));
  EXPECT_EQ(number(r.get("statsback"), 0), 385);
  // "statspage PAGE CONTROLS FRAME": the scoring summary, the first skater table
  // and the team comparison, each a page of its own controls.
  std::vector<int32_t> visited;
  for (const std::string &page : r.all("statspage")) {
    std::istringstream in(page);
    int32_t n = -1, count = -1;
    in >> n >> count;
    visited.push_back(n);
    EXPECT_GT(count, 1) << page;
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 3, 6}));
  // Then the instant replay viewer from the pause menu: slow motion, a step
  // back, a camera change, and back to the pause menu (on resume).
  EXPECT_GT(number(r.get("replayviewer"), 0), 1);
  EXPECT_EQ(r.all("replaybutton"), (std::vector<std::string>{std::to_string(rb_slow), std::to_string(rb_stepback),
                                                              std::to_string(rb_camera)}));
  EXPECT_EQ(number(r.get("replayback"), 0), 385);
  // (Under the sanitizers the user quits from there: the visit ends in the
  // pause menu.)
  const std::vector<std::string> visit = r.get("visit");
  EXPECT_EQ(number(visit, 0), sanitizedbuild ? 7 : 5);
  if (!sanitizedbuild) {
    EXPECT_GT(number(visit, 2), number(r.get("pausekey"), 0));
  }
  EXPECT_EQ(number(r.get("exhibitionagain"), 0), exbasecontrolcount);
  // Then the quit road to the end.
  EXPECT_EQ(number(r.get("confirmation"), 0), 1);
  EXPECT_EQ(number(r.get("feature"), 0), 1);
  EXPECT_GT(number(r.get("settings"), 0), 0);
  EXPECT_EQ(number(r.get("settings"), 1), 1);
  EXPECT_EQ(number(r.get("end step"), 0), 107);
  // Every screen at rest reads in words, each line against what is behind
  // it with a contrast of 4.5:1 or more (3:1 for controls that cannot be used).
  for (const char *screen : {"exhibition", "conset", "confirmation", "feature"})
    EXPECT_GT(number(r.get(std::string("printed ") + screen), 0), 0) << screen;
  EXPECT_EQ(r.all("unworded"), std::vector<std::string>{});
  EXPECT_EQ(r.all("lowcontrast"), std::vector<std::string>{});
  // Every text the front end asked for on the way has words in every
  // language's file.
  const std::vector<std::string> ids = r.all("textids").empty() ? std::vector<std::string>{} : r.get("textids");
  EXPECT_FALSE(ids.empty());
  for (const std::string &id : ids)
    for (int32_t language = 0; language < wordlanguages; language++)
      EXPECT_FALSE(unworded(demotext(wordfile::front, language, std::atoi(id.c_str()))))
          << "text " << id << " in " << wordlanguagesuffix[language];
  // The title sequence: three different pictures, each held its wait (3, 5
  // and 4 seconds after a 700 ms fade), and the logo's jingle before the
  // title's.
  const std::vector<std::string> titles = r.all("titlehash");
  ASSERT_EQ(titles.size(), 3u);
  std::vector<std::string> titlehashes;
  std::vector<uint32_t> titletimes;
  for (size_t i = 0; i < titles.size(); i++) {
    std::istringstream in(titles[i]);
    int32_t picture = -1;
    std::string hash;
    uint32_t ms = 0;
    in >> picture >> hash >> ms;
    EXPECT_EQ(picture, int32_t(i));
    titlehashes.push_back(hash);
    titletimes.push_back(ms);
  }
  EXPECT_NE(titlehashes[0], titlehashes[1]);
  EXPECT_NE(titlehashes[1], titlehashes[2]);
  EXPECT_NE(titlehashes[0], titlehashes[2]);
  // Between two wait ends: the next fade (its 32 steps of 21 ms) and the wait.
  EXPECT_NEAR(double(titletimes[1] - titletimes[0]), 5000 + 672, 30);
  EXPECT_NEAR(double(titletimes[2] - titletimes[1]), 4000 + 672, 30);
  std::vector<int> jingles;
  for (const std::string &l : r.all("lookup")) {
    const int row = std::atoi(l.c_str());
    if (row == 31 || row == 32) jingles.push_back(row);
  }
  ASSERT_GE(jingles.size(), 2u);
  EXPECT_EQ(jingles[0], 32);
  EXPECT_EQ(jingles[1], 31);
  // Every file the game file table resolved on the way is there.
  const std::vector<std::string> lookups = r.all("lookup");
  EXPECT_FALSE(lookups.empty());
  for (const std::string &l : lookups) {
    std::istringstream in(l);
    int row = 0, result = 0;
    std::string where;
    in >> row >> result;
    std::getline(in >> std::ws, where);
    const size_t bar = where.find('|');
    const std::string path = where.substr(0, bar), entry = bar == std::string::npos ? "" : where.substr(bar + 1);
    SCOPED_TRACE(l);
    if (result == gf_loose) {
      EXPECT_TRUE(hostexists(path));
    } else {
      ASSERT_EQ(result, gf_inarchive);
      EXPECT_TRUE(inarchive(path, entry));
    }
  }
}

TEST(EndToEndDeathTest, QuitRoadFromTheStartEndsWithTheSettingsWritten) {
  const report r = runroad(road::quit, "quit");
  SCOPED_TRACE(r.text());
  EXPECT_TRUE(r.get("frontend").empty());  // no match on the way
  EXPECT_EQ(number(r.get("confirmation"), 0), 1);
  EXPECT_EQ(number(r.get("feature"), 0), 1);
  EXPECT_GT(number(r.get("settings"), 0), 0);
  EXPECT_EQ(number(r.get("settings"), 1), 1);
  EXPECT_EQ(number(r.get("end step"), 0), 107);
}

TEST(EndToEndDeathTest, ANewUserIsAskedTheSkillLevelInWordsThatRead) {
  const report r = runroad(road::firstrun, "firstrun");
  SCOPED_TRACE(r.text());
  // The question and its four answers, and nothing else of the screen under it.
  EXPECT_GE(number(r.get("printed firstrun"), 0), 5);
  EXPECT_EQ(r.all("unworded"), std::vector<std::string>{});
  EXPECT_EQ(r.all("lowcontrast"), std::vector<std::string>{});
  // The last answer: answered, skill level 3.
  EXPECT_EQ(r.get("answered"), (std::vector<std::string>{"1", "3"}));
}

namespace {

// The whole run's helpers: the lines of a file, the tick hashes and tokens
// of a tick file, a sound window of a report.
std::vector<std::string> filelines(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> linesof(const std::vector<std::string> &lines, const std::string &key) {
  std::vector<std::string> out;
  for (const std::string &l : lines)
    if (l.rfind(key + " ", 0) == 0) out.push_back(l);
  return out;
}

struct soundseen {
  std::string name;
  uint64_t bytes = 0;
  std::string hash;
  double level = 0;
  int32_t peak = 0;
  int32_t lookups = 0;  // the look-ups recorded when the window ended
};

std::vector<soundseen> soundwindows(const report &r) {
  std::vector<soundseen> out;
  for (const std::string &l : r.all("sound")) {
    std::istringstream in(l);
    soundseen w;
    in >> w.name >> w.bytes >> w.hash >> w.level >> w.peak >> w.lookups;
    out.push_back(w);
  }
  return out;
}

// The files the game file table looked up in a window of the road, each
// with whether it is there: what a silent window had to play from.
std::string lookupsbetween(const report &r, int32_t from, int32_t to) {
  const std::vector<std::string> lookups = r.all("lookup");
  std::string out;
  for (int32_t i = std::max(from, 0); i < to && i < int32_t(lookups.size()); i++) {
    std::istringstream in(lookups[size_t(i)]);
    int row = 0, result = 0;
    std::string where;
    in >> row >> result;
    std::getline(in >> std::ws, where);
    const size_t bar = where.find('|');
    const std::string path = where.substr(0, bar), entry = bar == std::string::npos ? "" : where.substr(bar + 1);
    const bool there = result == gf_loose ? hostexists(path) : result == gf_inarchive && inarchive(path, entry);
    out += "  row " + std::to_string(row) + " " + where + (there ? "" : "  MISSING") + "\n";
  }
  return out.empty() ? "  (no look-ups)\n" : out;
}

// The level below which a window counts as silent: the mean distance of
// 16-bit samples from silence.
constexpr double silentlevel = 8.0;

}  // namespace

// The whole run: two runs of the whole script, each on a fresh tree and
// settings folder with the calendar fixed, agree in every frame, the sound
// and the commentary; and a third run without the pause visit has the
// same match state before every tick, as the menus reach the match only
// through the command rings.  The first run's record then shows the score
// told three ways, each goal's commentary, the penalties' summary and sound
// where there should be sound.
TEST(EndToEndDeathTest, TheSameScriptGivesTheSameFrameAtEveryStep) {
  const std::string folder = testtempfolder();
  const std::string ticks1 = folder + "/endtoend-again-1.ticks", ticks2 = folder + "/endtoend-again-2.ticks",
                    ticks3 = folder + "/endtoend-novisit.ticks";
  const report first = runroad(road::play, "again-1", roadoptions{true, ticks1, "", 0});
  const std::vector<std::string> lines1 = filelines(ticks1);
  const report second = runroad(road::play, "again-2", roadoptions{true, ticks2, "", 0});
  const std::vector<std::string> lines2 = filelines(ticks2);
  SCOPED_TRACE(first.text());
  const std::vector<std::string> hashes = first.all("hash");
  ASSERT_FALSE(hashes.empty());
  // Every step of the front end to the feature screen before the program's end.
  EXPECT_EQ(hashes.back().rfind("106 ", 0), 0u) << hashes.back();
  EXPECT_EQ(second.all("hash"), hashes);
  // The title sequence's three pictures, the same frames at the same times.
  EXPECT_EQ(first.all("titlehash").size(), 3u);
  EXPECT_EQ(second.all("titlehash"), first.all("titlehash"));
  // The match between them ran the same: as many passes, the same clock and
  // the same picture shown.
  EXPECT_FALSE(first.get("match passes").empty());
  EXPECT_EQ(second.get("match passes"), first.get("match passes"));
  EXPECT_FALSE(first.all("matchhash").empty());
  EXPECT_EQ(second.all("matchhash"), first.all("matchhash"));
  // The pages of the pause visit, the same frames.
  EXPECT_EQ(first.all("statspage").size(), 3u);
  EXPECT_EQ(second.all("statspage"), first.all("statspage"));
  EXPECT_EQ(first.all("replayframe").size(), 3u);
  EXPECT_EQ(second.all("replayframe"), first.all("replayframe"));

  // Each run: the screens in order, the settings written, USER.LOG still the
  // fresh one at the end (no restart ran the end of game's statistics).
  for (const report *r : {&first, &second}) {
    std::vector<size_t> at;
    for (const char *key : {"titlehash", "exhibition", "conset", "frontend", "pausekey", "statsmenu", "statspage",
                            "replayviewer", "replayback", "exhibitionagain", "confirmation", "feature", "end step"}) {
      size_t n = r->lines.size();
      for (size_t i = 0; i < r->lines.size() && n == r->lines.size(); i++)
        if (r->lines[i].rfind(std::string(key) + " ", 0) == 0) n = i;
      EXPECT_LT(n, r->lines.size()) << key;
      if (!at.empty()) {
        EXPECT_GT(n, at.back()) << key;
      }
      at.push_back(n);
    }
    EXPECT_GT(number(r->get("settings"), 0), 0);
    EXPECT_EQ(number(r->get("settings"), 1), 1);
    EXPECT_EQ(number(r->get("userlog"), 0), 2416);
    EXPECT_EQ(number(r->get("userlogend"), 0), 2416);
  }

  // The same sound, window by window, and the same commentary.
  const std::vector<soundseen> sound = soundwindows(first);
  EXPECT_EQ(second.all("sound"), first.all("sound"));
  EXPECT_GT(number(first.get("tokens"), 0), 0);
  EXPECT_EQ(second.get("tokens"), first.get("tokens"));
  const std::vector<std::string> tokens1 = linesof(lines1, "token");
  EXPECT_EQ(int32_t(tokens1.size()), number(first.get("tokens"), 0));
  EXPECT_TRUE(linesof(lines2, "token") == tokens1);
  // The same match state before every tick.  (The ring's commands may
  // differ between runs where they do not matter: a direction without a
  // deflection, the timer ticks of a sample while the countdown is off.)
  EXPECT_TRUE(linesof(lines2, "tick") == linesof(lines1, "tick"));

  // The score outside a shootout: the match's, the team blocks' and the
  // scoring summary's goal lines; each counted goal's tick posted the goal's
  // event (329) and its call (4, 57, 58, 64 or 922).
  const std::vector<std::string> score = first.get("score");
  ASSERT_EQ(score.size(), 4u);
  const int32_t goals = number(score, 0) + number(score, 1);
  EXPECT_GT(goals, 0);
  if (number(score, 3) == 0) {
    EXPECT_EQ(first.get("teamgoals"), (std::vector<std::string>{score[0], score[1]}));
    EXPECT_EQ(number(first.get("goallines"), 0), goals);
    const std::vector<std::string> entries = first.get("summaryentries");
    EXPECT_EQ(number(entries, 0), number(score, 0));
    EXPECT_EQ(number(entries, 1), number(score, 1));
  }
  const std::vector<std::string> goalticks = first.all("goaltick");
  EXPECT_EQ(int32_t(goalticks.size()), goals);
  for (const std::string &g : goalticks) {
    std::istringstream in(g);
    int32_t tick = 0, count = 0;
    in >> tick >> count;
    std::set<int32_t> ids;
    for (int32_t id; in >> id;) ids.insert(id);
    EXPECT_EQ(ids.count(329), 1u) << g;
    EXPECT_TRUE(ids.count(4) + ids.count(57) + ids.count(58) + ids.count(64) + ids.count(922) > 0) << g;
  }
  // Every penalty the team blocks count has its entry and line in the
  // penalty summary.
  const std::vector<std::string> penalties = first.get("teampenalties"), entries = first.get("summaryentries");
  ASSERT_EQ(penalties.size(), 2u);
  EXPECT_EQ(number(entries, 2), number(penalties, 0));
  EXPECT_EQ(number(entries, 3), number(penalties, 1));
  EXPECT_EQ(number(first.get("penaltylines"), 0), number(penalties, 0) + number(penalties, 1));

  // Sound in the jingles of the title sequence, the front end's music and
  // the play, less of it in the pause; a silent window names the files it
  // looked up, and which of them are missing.
  std::map<std::string, soundseen> windows;
  int32_t from = 0;
  std::map<std::string, int32_t> starts;
  for (const soundseen &w : sound) {
    windows[w.name] = w;
    starts[w.name] = from;
    from = w.lookups;
  }
  // The logo's jingle plays under the second picture, the title's under
  // the third; the first is silent.
  for (const char *name : {"title1", "title2", "frontend", "play", "pause", "playon"}) {
    ASSERT_EQ(windows.count(name), 1u) << name;
    const soundseen &w = windows[name];
    // The pause, and the match after it where the user quits at once.
    if (std::string(name) == "pause" || (sanitizedbuild && std::string(name) == "playon")) continue;
    EXPECT_GT(w.level, silentlevel) << name << " is silent; the files it looked up:\n"
                                    << lookupsbetween(first, starts[name], w.lookups);
  }
  EXPECT_LT(windows["pause"].level, windows["play"].level);

  // Without the pause visit, given the same tick commands, the same state
  // before every tick: the menus reach the match only through the ring.
  // (The ring's commands themselves see the pause: the first sample after
  // the ring starts again counts the timer ticks from its own phase.)
  const report third =
      runroad(road::play, "novisit",
              roadoptions{false, ticks3, ticks1, sanitizedbuild ? number(first.get("matchticks"), 0) : 0});
  EXPECT_TRUE(third.get("pausekey").empty());
  // "tick N SIMULATION FIGURES": the simulation's blocks are compared; the
  // figures and the arena go on moving with the frames of the pause.
  const auto simulation = [](const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (const std::string &l : linesof(lines, "tick")) out.push_back(l.substr(0, l.rfind(' ')));
    return out;
  };
  const std::vector<std::string> with = simulation(lines1), without = simulation(filelines(ticks3));
  ASSERT_FALSE(with.empty());
  EXPECT_EQ(int32_t(with.size()), number(first.get("matchticks"), 0));
  // The match without the visit ends where its user quits the flow's last
  // pause menu, a tick or so apart.
  EXPECT_GE(without.size(), with.size());
  size_t differ = 0;
  while (differ < with.size() && differ < without.size() && with[differ] == without[differ]) differ++;
  EXPECT_EQ(differ, std::min(with.size(), without.size()))
      << "first differing tick: " << with[std::min(differ, with.size() - 1)] << " against "
      << (differ < without.size() ? without[differ] : std::string("none"));
}
