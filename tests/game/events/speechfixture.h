// The commentary suites' shared set-up: memory, a hand-set clock, a recorder
// in front of the audio library, an installation with the commentary's
// files, rosters of known name ids, and the sound categories switched on by
// hand (the stream and speech calls are answered by the recorder).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/gsnd.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "installtree.h"
#include "mem.h"
#include "sndrecorder.h"
#include "spchwriter.h"
#include "speechidxwriter.h"
#include "timer.h"

// Roster name ids: home slot s 100 + s, away 200 + s (home slot 5: 801).
inline int32_t fixturenameid(int32_t side, int32_t slot) {
  if (side == 0 && slot == 5) return 801;
  return (side == 0 ? 100 : 200) + slot;
}
constexpr int32_t fixturehome = 7, fixtureaway = 12;

inline void fixturerosters() {
  gdput8(gd_homeid, fixturehome);
  gdput8(gd_awayid, fixtureaway);
  gdput8(gd_hometeam + team_id, fixturehome);
  gdput8(gd_awayteam + team_id, fixtureaway);
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      gdput32(teamblock(side) + team_rosters + rosterentrysize * slot, uint32_t(fixturenameid(side, slot)) << 12 | 3u);
}

// Every key the English table looks up, its stream position the key itself
// (so that an entry's position tells the key it was filled from).
inline speechidxwriter fullindex(bool german = false) {
  const speechlayout &l = german ? speechgerman : speechenglish;
  speechidxwriter w;
  auto add = [&w](int32_t kind, int32_t value) { w.add(kind, value, kind * 4096 + value, int16_t(kind * 1000 + value % 1000)); };
  for (int32_t side = 0; side < 2; side++) {
    add(4, side == 0 ? fixturehome : fixtureaway);
    add(9, side == 0 ? fixturehome : fixtureaway);
    if (!german) add(10, side == 0 ? fixturehome : fixtureaway);
    for (int32_t slot = 0; slot < 20; slot++) {
      const int32_t id = fixturenameid(side, slot);
      add(id > 800 ? 3 : 1, id);
      add(8, id);
      if (!german) add(11, id);
    }
  }
  for (int32_t p = 0; p < l.phrases; p++) add(2, p);
  return w;
}

// One rule: event code speaks one phrase from the bank of id bank.
inline spchruledesc onephraserule(uint16_t code, int16_t bank) {
  spchruledesc r;
  r.code = code;
  spchsentencedesc s;
  spchphrasedesc p;
  p.bankid = bank;
  s.phrases = {p};
  r.sentences = {s};
  return r;
}

class SpeechTest : public testing::Test {
 protected:
  void SetUp() override {
    initmem(1 << 24);
    timerticks.store(5000);
    tree = std::make_unique<installtree>();
    fixturerosters();
    rinkspeechreset();
    speechbankreset();
  }
  void TearDown() override {
    rinkspeechclose();
    rinkspeechreset();
    speechbankreset();
    gsndreset();
    tree.reset();
  }
  // The commentary's files: the key index and the sequencer's rules.
  void files(const speechidxwriter &index, const spchrulewriter &rules, bool german = false) {
    tree->file("REQUIRED", german ? "ZEP98G.IDX" : "ZEP98E.IDX", index.build());
    tree->file("REQUIRED", german ? "EVENTG.DAT" : "EVENTE.DAT", rules.build());
  }
  void standardfiles() {
    spchrulewriter rules;
    rules.rules.push_back(onephraserule(21, 2000 + 21));
    files(fullindex(), rules);
  }
  // The layer, its stream and its speech switched on by hand.
  void soundon() {
    gsnd.category[gsnd_system] = 1;
    gsnd.category[gsnd_stream] = 1;
    gsnd.category[gsnd_speech] = 1;
  }

  std::unique_ptr<installtree> tree;
  sndrecorder rec;
};
