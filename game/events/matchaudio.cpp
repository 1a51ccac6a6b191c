// Match audio start and stop, in-game menu audio.
#include "events/matchaudio.h"

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "events/crowdcue.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndcrowd.h"
#include "events/organ.h"
#include "events/pbp.h"
#include "events/soundflags.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "frontend/frontend.h"
#include "startup.h"
#include "systask.h"
#include "timer.h"

namespace {
void streamclose() { GSNDstreamclose(); }
int32_t soundpossible() { return timerrunning.load() != 0 && getmainhwnd() != nullptr ? 1 : 0; }
}  // namespace

const matchaudioops matchaudiodirect = {
    soundpossible, getloadprogress, GSNDsentenceplaying, GSNDinit, GSNDduckinit, GSNDstreamopen, GSNDcrowdinit,
    GSNDcrowdaddtick, GSNDspeechinit, GSNDsfxinit, GSNDloadbank, enableskatesounds, GSNDsfxvol,
    organinit, audioqinit, rinkspeechinit, pbpenable, organplaycue, audioqclose, GSNDcrowdclose,
    GSNDspeechclose, GSNDfreeallbanks, streamclose, GSNDduckoff, GSNDclose, organclose, rinkspeechclose,
    GSNDcrowdfade, GSNDstreamvol, GSNDspeechvol, audiorequest, GSNDfindbank, GSNDstopslot, audiopause,
    audioresume, GSNDunduck, GSNDfreebank,
};
matchaudioops matchaudiodo = matchaudiodirect;
int32_t matchaudiomenupause = 0;
int32_t matchaudiosilent = 0;

void matchaudioreset() {
  matchaudiodo = matchaudiodirect;
  matchaudiomenupause = 0;
  matchaudiosilent = 0;
}

namespace {

constexpr int32_t crowdarchive = 3;  // HCROWD3.BIG
constexpr int32_t crowdcontrol = 256;
constexpr uint32_t sfxmemclass = 0x81;
constexpr int32_t pausefade = 240;
constexpr int32_t resumefade = 60;

// The game clock at the very start of the first period.
bool atmatchstart() {
  const int32_t minutes = 5 << (optionsword() & 3);
  return mstate.period == 0 && mstate.secondsleft % 60 == 0 && mstate.secondsleft / 60 == minutes;
}

}  // namespace

void initmatchaudio() {
  const matchaudioops &o = matchaudiodo;
  matchaudiosilent = nosound != 0 || o.soundpossible() == 0 ? 1 : 0;
  if (matchaudiosilent == 0) {
    // The front end's loads and its last sentence finish first; the wait is
    // bounded, as a cleared done callback can leave the word standing.
    const int32_t start = getticks();
    while (o.loadprogress() == 1 && o.sentenceplaying() != 0 && getticks() - start < matchaudiowaitlimit) {
      systemtask(0);
      timersleep(1);
    }
    o.init(-1);
    o.duckinit();
    o.streamopen();
    if (gamekind() != gk_drill) {
      o.crowdinit(config.crowdvolume, crowdcontrol, 0, crowdarchive);
      o.crowdaddtick(crowddistancecue);
    }
    o.speechinit(0);
    o.sfxinit();
    for (int32_t slot : {2, 10, 14}) o.loadbank(slot, sfxmemclass);
    o.skatesounds(1);
    o.sfxvol(config.soundvolume);
    o.organinit();
    o.audioqinit();
  }
  o.rinkspeechinit();
  o.pbpenable(gamekind() == gk_shootout || gamekind() == gk_drill ? 0 : 1);
  if (gamekind() == gk_drill) o.organcue(13);
}

void closematchaudio() {
  const matchaudioops &o = matchaudiodo;
  if (matchaudiosilent == 0) {
    o.audioqclose();
    o.crowdclose();
    o.speechclose();
    o.freeallbanks();
    o.streamclose();
    o.duckoff();
    o.close();
    o.organclose();
  }
  o.rinkspeechclose();
}

int32_t pausematchaudio(int32_t quiet) {
  const matchaudioops &o = matchaudiodo;
  o.skatesounds(0);
  o.crowdfade(0, pausefade);
  if (quiet != 0 && !indrill()) o.streamvol(0, pausefade);
  if (quiet == 0 && !atmatchstart()) o.request(7, 25 + int32_t(uint32_t(crand()) % 5));
  o.speechvol(0, pausefade);
  for (int32_t group : {2, 4, 14, 10, 27}) o.stopslot(o.findbank(group));
  if (quiet != 0 && !indrill()) o.audiopause();
  matchaudiomenupause = quiet == 0 ? 1 : 0;
  return 0;
}

int32_t resumematchaudio() {
  const matchaudioops &o = matchaudiodo;
  o.skatesounds(1);
  o.unduck();
  o.crowdfade(config.crowdvolume, resumefade);
  o.speechvol(config.rinkspeechvolume, resumefade);
  o.sfxvol(config.soundvolume);
  if (matchaudiomenupause != 0) return o.request(1, 0);
  const int32_t level = config.musicvolume != 0 ? config.musicvolume : config.pbpvolume * 3 / 4;
  const int32_t r = o.streamvol(level, resumefade);
  o.audioresume();
  return r;
}

void swapfxbanks() {
  const matchaudioops &o = matchaudiodo;
  struct group {
    int32_t first, count;
  };
  for (const group g : {group{4, 3}, group{10, 4}, group{14, 4}, group{20, 4}}) {
    const int32_t old = o.findbank(g.first);
    int32_t next = old;
    while (next == old) next = g.first + int32_t(uint32_t(crand()) % uint32_t(g.count));
    if (old >= 0) {
      o.stopslot(old);
      o.freebank(old);
    }
    o.loadbank(next, 1);
  }
  pbpdebugtext("Banks Swapped\n");
}
