// The game sound layer's test fixture.
#include "gsndfixture.h"

#include "data/config.h"
#include "data/gamefile.h"
#include "engine/presflow.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndcrowd.h"
#include "events/gsndstream.h"
#include "events/fesound.h"
#include "mem.h"
#include "plat/audio.h"
#include "plat/clock.h"
#include "plat/dl.h"
#include "plat/mmtimer.h"
#include "sndlib.h"
#include "startup.h"
#include "timer.h"
#include "winscript.h"

bankwriter gsndbank(int32_t patches, int32_t frames) {
  bankwriter w;
  for (int32_t n = 0; n < patches; n++) w.patches.emplace_back(simplepatch(frames));
  return w;
}

plat::window *gsndaudioup() {
  // The clock goes under manual control before the resets and the timer start, so that time then
  // moves by runms and not by the real clock.
  plat::setmanualclock(true);
  plat::setclock(1000);
  plat::resetsounddriver();
  plat::resetdlfaults();
  plat::setaudiobackend(plat::backendkind::headless);
  iSNDresetstate();
  iSNDresetplatform();
  iSNDresetchannels();
  iSNDresetbanks();
  iSNDresetfx();
  inittimer(120);
  plat::window *window = openwindow();
  // The steps above stay in force on a null return; googletest runs TearDown even after a fatal
  // failure in SetUp, so gsndaudiodown still undoes them.
  if (window == nullptr) return nullptr;
  // Comes after openwindow, so that anything captured while the window opened is not counted in a
  // test.
  plat::headless::clearaudiocapture();
  gsndreset();
  gsndsfxreset();
  gsnd3dreset();
  gsndcrowdreset();
  gsndstreamreset();
  gsndspeechreset();
  iSNDresetspeech();
  fesoundready = 0;
  presentstate = 0;
  config.audioquality = 1;
  config.dolby = 0;
  return window;
}

void gsndaudiodown() {
  GSNDclose();
  gsndcrowdreset();
  gsndstreamreset();
  gsndspeechreset();
  gsndsfxreset();
  gsndreset();
  gsnd3dreset();
  fesoundready = 0;
  // A test that never called start can arrive here with the library not initialised, and then
  // there is nothing to restore.
  if (sndlib.initialised.load()) SNDrestore();
  setactivatecallback(nullptr);
  closemainwindow();
  stoptimer();
  iSNDresetbanks();
  iSNDresetchannels();
  iSNDresetplatform();
  iSNDresetstate();
  iSNDresetfx();
  iSNDresetspeech();
  plat::closeaudio();
  plat::resetsounddriver();
  plat::resetdlfaults();
  plat::clearaudiobackend();
  plat::setmanualclock(false);
}

void GsndTest::SetUp() {
  initmem(1 << 24);
  window = gsndaudioup();
  ASSERT_NE(window, nullptr);
}

void GsndTest::TearDown() {
  gsndaudiodown();
  // The install tree goes last, so that its files still exist while GSNDclose shuts the layer
  // down.
  files.reset();
}

void GsndTest::start() {
  ASSERT_EQ(GSNDinit(-1), 0);
  ASSERT_EQ(GSNDsfxinit(), 0);
}

int32_t GsndTest::putbank(int32_t slot, int32_t patches, int32_t frames) {
  uint8_t *block = placebank(gsndbank(patches, frames).build());
  int32_t bank = -1;
  // EXPECT_GE does not leave the helper, so after a failed add the slot is still filled and the
  // value in bank returned.
  EXPECT_GE(SNDbankadd(&bank, block), 0);
  gsndslots[slot] = {block, bank};
  return bank;
}

installtree &GsndTest::tree() {
  // Constructing the tree rewrites the folders in config and clears the folder flags, so a test
  // that needs no files leaves those settings alone.
  if (!files) files = std::make_unique<installtree>();
  return *files;
}

void GsndTest::bankfile(const std::string &name, const std::vector<uint8_t> &image) {
  // One copy goes to the game folder and one to the CD, so the file is there whichever of the two
  // is read.
  tree().file(datafolders[df_required].name, name, image);
  tree().file(datafolders[df_required].name, name, image, true);
}

void GsndTest::crowdfile(int32_t n, const crowdarchivewriter &archive) {
  const std::string name = "HCROWD" + std::to_string(n) + ".BIG";
  tree().file(datafolders[df_required].name, name, archive.build());
  tree().file(datafolders[df_required].name, name, archive.build(), true);
}

crowdarchivewriter plaincrowd() {
  crowdarchivewriter a;
  a.crowd.layers[0] = 0;
  a.crowd.events[0].defined = true;
  a.bank = gsndbank(4);
  return a;
}

void GsndTest::startcrowd() {
  // The archive must be on disk before GSNDcrowdinit looks for it.
  crowdfile(1, plaincrowd());
  start();
  ASSERT_EQ(GSNDcrowdinit(100, 0, 0, 1), 0);
}

void GsndTest::runms(uint32_t ms) { plat::advancetimers(ms); }

void GsndTest::service(int n) {
  for (int i = 0; i < n; i++) GSNDservice();
}
