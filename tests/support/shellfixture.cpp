// The whole front end run headless for tests.
#include "shellfixture.h"

#include <algorithm>
#include <cstring>

#include "data/dbsettings.h"
#include "data/savelist.h"
#include "engine/gamedata.h"
#include "asfwriter.h"
#include "events/fesound.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "gsndfixture.h"
#include "threads.h"
#include "events/soundflags.h"
#include "data/gamefile.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/frontend.h"
#include "frontend/matchup.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "pending.h"
#include "plat/ui.h"
#include "snd.h"
#include "systask.h"
#include "events/gsnd.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/mmtimer.h"
#include "sndlib.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

namespace {

// Drives the real front end from a clock hook and, when a test asks for it, starts the sound
// library underneath. run() arms passhook, which steps the clock, calls the test's action and ends
// the run at its limit. The hook is a plain function with no object, so its state lives in these
// variables and one run can be active at a time. livesound holds a reference to a shellfixture and
// changes its recorder's answers, so it has to go before the fixture does.
std::function<void(int32_t)> passaction;
int32_t passcount = 0, passlimit = 0;

// The clock steps and the count rises before the action runs, so the action sees 1 on the first
// pass. The limit sets exit code 2 only while the code is still 0, which keeps an exit that the
// front end or the action chose.
void passhook() {
  menuscript::step(1);
  passcount++;
  if (passaction) passaction(passcount);
  if (passcount >= passlimit && frontendexitcode == 0) frontendexitcode = 2;
}

// Run by both the constructor and the destructor, so a test neither inherits shell state nor
// leaves its own behind. State that the front end keeps outside the fixture's members belongs in
// this list.
void resetshell() {
  frontendexitcode = 0;
  attractrunning = 0;
  attractuserstop = 0;
  gsndspeechreset();
  femusicquery = SNDstreamqueued;
  setloadprogress(0);
  removesystemtask(femusictask);
  gamedata.fill(0);
  std::memset(DBsettings.b, 0, sizeof DBsettings.b);
  savelist = {};
  highlightlist = {};
  featuredeadline = 0;
  featuredeadlineset = 0;
  hotkeydebuglevel = 0;
  for (int32_t slot = 0; slot < textslots; slot++) freetexts(slot);
  plat::clearboxes();
  pointerclips = {};
  pointercliptop = 0;
  FEreset();
  opengamebigrow(17);
}

}  // namespace

// keptnosound is set in the member initialisers, before the body clears nosound. The recorder is a
// member too, so its table is already in place when resetshell runs.
shellfixture::shellfixture(const fetreedesc &desc) : tree(desc), keptnosound(nosound) {
  sound.answers["SNDcaps"] = 0;
  sound.answers["SNDinit"] = snderr_state;
  nosound = 0;
  resetshell();
  pendingrearm();
}

shellfixture::~shellfixture() {
  // Unhooked first, so that nothing in the teardown below can step the clock or call into a test
  // that has ended.
  clockstephook.store(nullptr);
  passaction = nullptr;
  // What the matchup screen leaves for the match start, and its state.
  matchupfree();
  resetmatchup();
  // menuend runs only when a back buffer or the tiles remain, as they can after a run that stopped
  // early.
  if (menubackbuffer != nullptr || tilestate.created != 0) menuend();
  resetshell();
  nosound = keptnosound;
}

int32_t shellfixture::run(std::function<void(int32_t)> onpass, int32_t limit) {
  passaction = std::move(onpass);
  // The count and limit are set before the hook is stored, since the first clock call inside
  // frontend() already reads them.
  passcount = 0;
  passlimit = limit;
  clockstephook.store(passhook);
  const int32_t answer = frontend(0);
  clockstephook.store(nullptr);
  passaction = nullptr;
  return answer;
}

std::vector<std::string> shellfixture::soundcloses() const {
  static const std::vector<std::string> closing = {"SNDstreampurge",  "SNDstreamrestore", "delstream",
                                                   "SNDspeechrestore", "SNDcrowdrestore",  "SNDbankremove",
                                                   "SNDrestore"};
  std::vector<std::string> out;
  // Keeps the order of the calls and their repeats: three banks removed give three SNDbankremove
  // entries.
  for (const sndcall &c : sound.calls)
    if (std::find(closing.begin(), closing.end(), c.name) != closing.end()) out.push_back(c.name);
  return out;
}

livesound::livesound(shellfixture &f, bool start) : shell(f) {
  // Without fixed answers these two calls go through to the library. The destructor puts the same
  // answers back for the rest of the fixture's life.
  shell.sound.answers.erase("SNDcaps");
  shell.sound.answers.erase("SNDinit");
  {
    asfformat format;
    // The header's frame count must match the data: 30 chunks of 1470 frames, 44100 in all.
    format.frames = 1470 * 30;
    asfwriter tune;
    tune.header(format).count(30).datachunks(30, 1470).end();
    shell.tree.db.tree.file(datafolders[df_feaudio].name, "MENU5.ASF", tune.bytes);
  }
  // Sound 3 lasts ten seconds, long enough to be playing when the front end
  // stops every effect.
  bankwriter front = gsndbank(19);
  front.patches[3] = simplepatch(441000);
  const std::vector<uint8_t> bank = front.build();
  shell.tree.db.tree.file(datafolders[df_required].name, "PCFRONT.BNK", bank);
  shell.tree.db.tree.file(datafolders[df_required].name, "PCFRONT.BNK", bank, true);
  // The program's file system takes its pages before any streamer, which
  // learns the page size from them.
  uint32_t bytes = 1;
  freesyspages(allocsyspages(&bytes));
  plat::setmanualclock(true);
  plat::setaudiobackend(plat::backendkind::headless);
  // A timer that already runs is used as it is, and timerstarted stays false so that the
  // destructor does not stop it.
  if (timerrunning.load() == 0) {
    // The library's start wants the timer; the menu script's tick count stays.
    const int32_t ticks = timerticks.load();
    inittimer(120);
    timerstarted = true;
    timerticks.store(ticks);
  }
  windowed = openwindow() != nullptr;
  EXPECT_TRUE(windowed);
  if (!start) return;
  // These are expectations and not assertions, so a failed start is reported and the later ones
  // are still tried.
  EXPECT_EQ(GSNDinit(6), 0);
  EXPECT_EQ(FEsoundinit(), 0);
  EXPECT_EQ(GSNDspeechinit(0), 0);
  EXPECT_EQ(GSNDstreamopen(), 0);
}

// Takes things down from the top: the front end's sound, the layer, the library, then the window,
// timer and back end beneath them. SNDrestore is called only if the library is still initialised
// by then.
livesound::~livesound() {
  FEsoundclose();
  GSNDclose();
  gsndstreamreset();
  gsndspeechreset();
  gsndreset();
  if (sndlib.initialised.load()) SNDrestore();
  if (windowed) closemainwindow();
  if (timerstarted) stoptimer();
  iSNDresetspeech();
  plat::closeaudio();
  plat::clearaudiobackend();
  plat::setmanualclock(false);
  shell.sound.answers["SNDcaps"] = 0;
  shell.sound.answers["SNDinit"] = snderr_state;
}

void livesound::run(uint32_t ms) {
  plat::advancetimers(ms);
  // The task clock runs at 120 ticks a second: 25 ms gives 3 ticks, while 5 ms works out to 0 and
  // is raised to 1.
  menuscript::step(ms * 120 / 1000 > 0 ? int32_t(ms * 120 / 1000) : 1);
  GSNDservice();
}
