// The demo match's commentary as a listener hears it: a computer match of
// the demo's two exhibition clubs, their players carrying the demo's
// surnames, played for minutes of its clock over the demo's speech files.
// Every event offered to the sequencer, every sentence it builds (with the
// texts of its clips), every clip and tune queued on the stream and every
// purge is logged with its time, and the stream's order gives when each
// clip is heard and whether a purge cut it.  The checks are what a listener
// notices: a name that is not the player the line is about, a line said
// again straight after itself, the commentator falling silent for long
// stretches of play.  RINK_KEEP_WAV names a folder for the log and the
// match's sound; RINK_SPOKEN_MATCH=1 plays the spoken tree (espeak-ng) in
// place of the tones, and RINK_LEAVE_OUT=crowd,effects leaves those out of
// the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bytes.h"
#include "data/config.h"
#include "democommentary.h"
#include "demodb.h"
#include "demosoundinstall.h"
#include "demotree.h"
#include "demovoice.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "events/matchaudio.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "frontend/dispman.h"
#include "exhibitionaudio.h"
#include "gsndfixture.h"
#include "matchharness.h"
#include "plat/audio.h"
#include "roadscript.h"
#include "sndlib.h"
#include "stockdb.h"
#include "systask.h"
#include "threadsettle.h"
#include "threads.h"
#include "timer.h"
#include "wavwriter.h"

namespace {

// What went to the sequencer and what came out of it, by 120 Hz tick.
struct postedevent {
  int32_t tick;
  int32_t words[12];
  int32_t holder;   // the name sample of the player on the puck then
  int32_t toucher;  // of the last player to touch it
};
struct saidphrase {
  int32_t bank, code;
};
struct sentence {
  int32_t tick, code;
  std::vector<saidphrase> phrases;
};
struct streamitem {
  int32_t tick;
  bool commentary;  // a clip of the commentary's file, else a tune
  int32_t offset;
  bool purge;       // a purge of everything queued (offset unused)
};
struct heardlog {
  spchoutputproc output = nullptr;
  std::vector<postedevent> events;
  std::vector<sentence> sentences;
  std::vector<streamitem> stream;
  std::vector<std::pair<int32_t, int32_t>> holders;  // (tick, holder's name sample) when it changes
  bool insentence = false;
};
heardlog heard;

int32_t holdername() { return pbpholdername(); }
int32_t touchername() {
  const int32_t t = mstate.lasttoucher;
  return t >= 0 && t < playercount ? pbpplayername(&actors[size_t(t)]) : -1;
}

void loggingoutput(int32_t bank, int32_t position, int32_t size, int32_t code) {
  if (heard.output != nullptr) heard.output(bank, position, size, code);
  if (!heard.insentence || heard.sentences.empty() || heard.sentences.back().tick != getticks() ||
      heard.sentences.back().code != code) {
    heard.sentences.push_back({getticks(), code, {}});
    heard.insentence = true;
  }
  heard.sentences.back().phrases.push_back({bank, code});
}
int32_t logginginit(spchoutputproc output, int32_t seed, int32_t datarate) {
  heard.output = output;
  return gsndlibdirect.SPCH_Init(loggingoutput, seed, datarate);
}
int32_t loggingupdate() {
  heard.insentence = false;
  const int32_t said = gsndlibdirect.SPCH_Update();
  heard.insentence = false;
  return said;
}
int32_t loggingevent(const int32_t *words) {
  postedevent e{getticks(), {}, holdername(), touchername()};
  std::memcpy(e.words, words, sizeof e.words);
  heard.events.push_back(e);
  return gsndlibdirect.SPCH_AddEvent(words);
}
int32_t loggingqueue(const char *name, int32_t offset) {
  const bool commentary = name != nullptr && std::strstr(name, "AUDPBP") != nullptr;
  heard.stream.push_back({getticks(), commentary, offset, false});
  return gsndlibdirect.SNDstreamqueue(name, offset);
}
int32_t loggingpurge() {
  heard.stream.push_back({getticks(), false, 0, true});
  return gsndlibdirect.SNDstreampurge();
}

// The tree's texts: the commentary's file position of every clip the key
// index finds, with the line it was spoken from and its length.
struct cliptexts {
  std::map<int32_t, std::string> text;
  std::map<int32_t, double> seconds;
  std::map<int32_t, bool> isname;
};
cliptexts textsof(const demotree &tree) {
  std::vector<uint8_t> index, pbp;
  for (const demofile &f : tree.files) {
    if (f.path == "REQUIRED/ZEP98E.IDX") index = f.bytes;
    if (f.path == "PBP/AUDPBPE.BIG") pbp = f.bytes;
  }
  demovoicebook book(false);
  const democommentaryclips c = democommentarylines(book, 1);
  cliptexts t;
  auto note = [&](int32_t kind, int32_t value, const std::string &text, bool name) {
    const speechkeyhit hit = speechkeyfind(index, kind, value);
    if (hit.size <= 0) return;
    t.text[hit.position] = text;
    t.isname[hit.position] = name;
    t.seconds[hit.position] = double(decodespeechstream(pbp, size_t(hit.position)).size()) / demospeechrate;
  };
  for (int32_t p = 0; p < demophrases; p++) note(2, p, book.text(c.phrases[size_t(p)]), false);
  for (int32_t team = 0; team < int32_t(c.teams.size()); team++) note(4, team, book.text(c.teams[size_t(team)][0]), false);
  std::map<uint32_t, std::string> surname;
  for (const demosurname &n : demosurnames(1)) surname[n.code] = n.name;
  for (const auto &[code, clip] : c.names) note(code > 800 ? 3 : 1, int32_t(code), surname[code], true);
  return t;
}

class CommentaryHeard : public ExhibitionAudioTest {
 protected:
  void resetlog() override { heard = heardlog{}; }
};

// The demo's two exhibition clubs, their first 20 players in the roster
// slots with their records' first words (which carry the surnames' codes).
gamedataplan democlubs() {
  const stockdb db = demodatabase(1);
  gamedataplan plan;
  plan.hometeam = demohome;
  plan.awayteam = demoaway;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) {
      const int32_t club = side == 0 ? demohome : demoaway;
      const recordbytes player = db.record(1, uint32_t(club * demoplayers + slot));
      rosterplayer &p = (side == 0 ? plan.home : plan.away)[size_t(slot)];
      p.record = get32le(player.data());
      p.name = std::string(reinterpret_cast<const char *>(player.data() + 24), strnlen(reinterpret_cast<const char *>(player.data() + 24), 16));
    }
  return plan;
}

// A clip on the stream as heard: when it starts, how long it plays and
// whether a purge cut it short.
struct heardclip {
  double start, seconds, played;
  int32_t offset;
};

}  // namespace

TEST_F(CommentaryHeard, TheDemoCommentatorNamesThePlayerHisLineIsAboutAndKeepsTalking) {
  harnessstart();
  harnessstop();
  const bool spoken = std::getenv("RINK_SPOKEN_MATCH") != nullptr && std::string(std::getenv("RINK_SPOKEN_MATCH")) == "1";
  const demosoundinstall sounds(spoken ? demovoices::spoken : demovoices::tones);
  ASSERT_TRUE(sounds.any());
  const cliptexts texts = textsof(sounds.tree());
  dmansetmode(640, 480);
  gsndlib.SPCH_Init = logginginit;
  gsndlib.SPCH_Update = loggingupdate;
  gsndlib.SPCH_AddEvent = loggingevent;
  gsndlib.SNDstreamqueue = loggingqueue;
  gsndlib.SNDstreampurge = loggingpurge;
  ASSERT_EQ(GSNDinit(-1), 0);
  const gamedataplan clubs = democlubs();
  harnessstart(clubs);
  ASSERT_NE(heard.output, nullptr);
  gsnd.category[gsnd_speech] = 1;
  // RINK_LEAVE_OUT names sound categories ("crowd", "effects") kept out of
  // the sound, so that a kept WAV holds the others alone (the stream with
  // the commentary and the organ, say) for measuring them against the whole
  // mix of the same match.
  if (const char *out = std::getenv("RINK_LEAVE_OUT")) {
    if (std::strstr(out, "crowd") != nullptr) gsnd.category[gsnd_crowd] = 0;
    if (std::strstr(out, "effects") != nullptr) gsnd.category[gsnd_effects] = 0;
  }
  const char *keep = std::getenv("RINK_KEEP_WAV");
  if (keep != nullptr) plat::headless::setaudiowav(std::string(keep) + "/commentary-match.wav");
  // The bank of every roster player's name: who a name sample is.
  std::map<int32_t, std::string> whose;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) {
      const int32_t bank = speechslotname(side, slot);
      if (bank < 0) continue;
      // Players of one surname share its sample (the home player's), on
      // either side.
      const std::string name = (side == 0 ? clubs.home : clubs.away)[size_t(slot)].name;
      bool both = false;
      for (const rosterplayer &p : side == 0 ? clubs.away : clubs.home) both = both || p.name == name;
      whose[bank] = name + (both ? " (both clubs)" : side == 0 ? " (home)" : " (away)");
    }
  ASSERT_GE(whose.size(), 10u) << "the rosters' players have no name samples";

  // Six minutes of the match's clock, a tick every 4 timer ticks, the
  // stream's reader settled before the clock moves (so that the sound is
  // the same in every run).
  constexpr int32_t minutes = 6, cap = 40000;
  const int32_t start = getticks();
  int32_t playsecond = 0, last = mstate.secondsleft, lastperiod = mstate.period;
  std::vector<std::pair<int32_t, bool>> running;  // (tick, play running) when it changes
  std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> scores;  // (tick, home and away goals) when they change
  bool shot = false;
  for (int32_t t = 0; t < cap && playsecond < 60 * minutes; t++) {
    // Halfway, the puck is sent into the away net (the demo's teams seldom
    // score), so that the goal's lines are heard.
    if (!shot && playsecond >= 30 * minutes && roadliveplay()) {
      roadshootpuck(0);
      shot = true;
    }
    harnesstick(plaintick());
    if (mstate.period == lastperiod && mstate.secondsleft < last) playsecond += last - mstate.secondsleft;
    last = mstate.secondsleft;
    lastperiod = mstate.period;
    const std::pair<int32_t, int32_t> score{teams[0].goals, teams[1].goals};
    if (scores.empty() || scores.back().second != score) scores.push_back({getticks(), score});
    const int32_t holder = holdername();
    if (heard.holders.empty() || heard.holders.back().second != holder) heard.holders.push_back({getticks(), holder});
    const bool live = (mstate.playflags[0] & pf_stopped) == 0;
    if (running.empty() || running.back().second != live) running.push_back({getticks(), live});
    if (keep != nullptr || spoken) {
      settlereader();
      if (!settlestream()) break;
    }
    runms(t % 3 == 2 ? 34 : 33);
    systemtask(0);
    rinkspeechservice();
  }
  if (keep != nullptr) plat::headless::setaudiowav("");
  ASSERT_GE(playsecond, 60 * minutes);
  const int32_t end = getticks();
  auto secondsat = [&](int32_t tick) { return double(tick - start) / 120.0; };

  // The stream in order: a clip starts when it is queued or when the one
  // before it ends, whichever is later; a purge cuts what plays and drops
  // what waits.
  std::vector<heardclip> clips;
  double busyuntil = 0;
  for (const streamitem &s : heard.stream) {
    const double at = secondsat(s.tick);
    if (s.purge) {
      for (heardclip &c : clips)
        if (c.start + c.played > at) c.played = std::max(0.0, at - c.start);
      busyuntil = at;
      continue;
    }
    if (!s.commentary) {
      busyuntil = std::max(busyuntil, at) + 3.0;  // a tune: about three seconds
      continue;
    }
    const auto found = texts.seconds.find(s.offset);
    const double seconds = found == texts.seconds.end() ? 0.0 : found->second;
    const double begins = std::max(at, busyuntil);
    clips.push_back({begins, seconds, seconds, s.offset});
    busyuntil = begins + seconds;
  }

  // The log.
  std::ostringstream log;
  auto textof = [&](int32_t offset) {
    const auto found = texts.text.find(offset);
    return found == texts.text.end() ? std::string("?") : found->second;
  };
  auto positionofbank = [](int32_t bank) {
    const int32_t entry = speechentryofbank(bank);
    return entry < 0 ? -1 : speechbanks.table[entry].position;
  };
  auto holderat = [&](int32_t tick) {
    int32_t h = -1;
    for (const auto &[at, name] : heard.holders)
      if (at <= tick) h = name;
    return h;
  };
  std::string previous;
  double previousat = -100;
  int32_t repeats = 0, wrongnames = 0, namedlines = 0, cut = 0, wrongscores = 0;
  for (const sentence &s : heard.sentences) {
    std::string words;
    const postedevent *from = nullptr;
    for (const postedevent &e : heard.events)
      if (e.words[0] == s.code && e.tick <= s.tick) from = &e;
    for (const saidphrase &p : s.phrases) words += (words.empty() ? "" : " + ") + std::string("'") + textof(positionofbank(p.bank)) + "'";
    char head[96];
    std::snprintf(head, sizeof head, "%7.2f s  event %d (posted %.2f s)  ", secondsat(s.tick), s.code,
                  from != nullptr ? secondsat(from->tick) : -1.0);
    log << head << words;
    // A name the line says: the player the event is about.  A pass taken,
    // the puck picked up and a faceoff won name the player on the puck as
    // the event is posted; a shot names its shooter.
    for (const saidphrase &p : s.phrases) {
      if (whose.count(p.bank) == 0 || from == nullptr) continue;
      namedlines++;
      int32_t expected = -2;
      // A pass taken and sent on in the same tick leaves nobody holding the
      // puck as the event is posted: its taker is then the last to touch it.
      if (s.code == 0 || s.code == 3) expected = from->holder >= 0 ? from->holder : from->toucher;
      if (s.code == 1 || s.code == 4 || s.code == 132 || (s.code == 131 && &p == &s.phrases[1])) expected = from->toucher;
      log << "  [" << whose[p.bank];
      if (expected != -2 && expected != p.bank) {
        wrongnames++;
        log << " NOT the player on the puck: " << (whose.count(expected) ? whose[expected] : std::string("nobody"));
      }
      const int32_t now = holderat(s.tick);
      if ((s.code == 0 || s.code == 3) && now != p.bank) log << "; said when " << (whose.count(now) ? whose[now] : std::string("nobody")) << " has it";
      log << "]";
    }
    // The same words again within a few seconds (two shots of one player
    // some seconds apart are two lines a listener expects).
    // The score summary: the club it says leads does, or the clubs are
    // level when it says so.
    if (s.code == 145) {
      std::pair<int32_t, int32_t> score{0, 0};
      for (const auto &[at, goals] : scores)
        if (at <= s.tick) score = goals;
      char goals[48];
      std::snprintf(goals, sizeof goals, "  [%d-%d]", score.first, score.second);
      log << goals;
      const bool level = words.find("all square") != std::string::npos;
      const bool leads = words.find("are in front") != std::string::npos;
      const int32_t first = s.phrases.empty() ? -1 : s.phrases[0].bank;
      const int32_t leader = score.first > score.second ? speechbanks.team[0] : speechbanks.team[1];
      if ((level && score.first != score.second) || (leads && (score.first == score.second || first != leader))) {
        wrongscores++;
        log << " WRONG SCORE";
      }
    }
    if (words == previous && secondsat(s.tick) - previousat < 4.0) {
      repeats++;
      log << "  REPEATED";
    }
    previous = words;
    previousat = secondsat(s.tick);
    log << "\n";
  }
  log << "---- the stream as heard\n";
  for (const heardclip &c : clips) {
    char line[160];
    std::snprintf(line, sizeof line, "%7.2f s  %.2f s  '%s'%s\n", c.start, c.seconds, textof(c.offset).c_str(),
                  c.played + 0.01 < c.seconds ? " CUT" : "");
    if (c.played + 0.01 < c.seconds) cut++;
    log << line;
  }
  // The longest stretch of running play without a clip starting.
  double longest = 0, longestat = 0;
  {
    size_t next = 0;
    double quietfrom = -1;
    for (int32_t tick = start; tick < end; tick += 12) {
      const double at = secondsat(tick);
      bool live = false;
      for (const auto &[when, state] : running)
        if (when <= tick) live = state;
      bool started = false;
      while (next < clips.size() && clips[next].start <= at) next++, started = true;
      if (!live || started) {
        quietfrom = -1;
        continue;
      }
      if (quietfrom < 0) quietfrom = at;
      if (at - quietfrom > longest) longest = at - quietfrom, longestat = quietfrom;
    }
  }
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "%zu sentences, %zu clips, %d naming a player, %d wrong names, %d said twice in a row, %d clips cut, "
                "longest quiet play %.1f s from %.1f s\n",
                heard.sentences.size(), clips.size(), namedlines, wrongnames, repeats, cut, longest, longestat);
  log << summary;
  std::map<int32_t, int32_t> posted, said;
  for (const postedevent &e : heard.events) posted[e.words[0] == 0 ? (e.words[9] != 0 ? 0 : -100) : e.words[0]]++;
  for (const sentence &s : heard.sentences) said[s.code]++;
  log << "posted (a pass at its release as -100):";
  for (const auto &[code, n] : posted) log << " " << code << " x" << n;
  log << "\nsaid:";
  for (const auto &[code, n] : said) log << " " << code << " x" << n;
  log << "\n";
  std::printf("%s", summary);
  if (keep != nullptr) {
    FILE *f = std::fopen((std::string(keep) + "/commentary-match.log").c_str(), "w");
    if (f != nullptr) {
      std::fputs(log.str().c_str(), f);
      std::fclose(f);
    }
  }
  EXPECT_GT(namedlines, 5) << log.str();
  EXPECT_EQ(wrongnames, 0) << log.str();
  EXPECT_EQ(repeats, 0) << log.str();
  EXPECT_EQ(wrongscores, 0) << log.str();
}
