// The audio tests' fixture (kept beside the suites that use it).
#include "sndfixture.h"

#include "threads.h"

namespace {

// SetUp installs this as aborthook, so a report is recorded and the test goes on. One lock covers
// both pushes, which keeps entry n of functions paired with entry n of messages.
int32_t carryon(const char *message) {
  sndreports &r = reports();
  std::lock_guard<std::mutex> g(r.lock);
  r.messages.push_back(message);
  // A std::string cannot be built from a null pointer, so a missing function name is stored as an
  // empty string.
  const char *f = abortfunction.load();
  r.functions.push_back(f != nullptr ? f : "");
  return 0;
}

}  // namespace

sndreports &reports() {
  static sndreports r;
  return r;
}

void SndTest::SetUp() {
  initmem(1 << 22);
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
  clearreports();
  aborthook = carryon;
  inittimer(120);
  window = openwindow();
  ASSERT_NE(window, nullptr);
  plat::headless::clearaudiocapture();
}

void SndTest::TearDown() {
  // The library shuts down first, while the window, the timer and the bank images still exist; the
  // images are released only afterwards.
  if (sndlib.initialised.load()) SNDrestore();
  setactivatecallback(nullptr);
  closemainwindow();
  stoptimer();
  for (uint8_t *p : images) purgememadr(p);
  images.clear();
  iSNDresetbanks();
  iSNDresetchannels();
  iSNDresetplatform();
  iSNDresetstate();
  iSNDresetfx();
  plat::closeaudio();
  plat::resetsounddriver();
  plat::resetdlfaults();
  plat::clearaudiobackend();
  aborthook = nullptr;
  aborting.store(0);
  plat::setmanualclock(false);
}

// Returns a copy made under the lock, so callers can walk it while further reports arrive.
std::vector<std::string> SndTest::messages() {
  sndreports &r = reports();
  std::lock_guard<std::mutex> g(r.lock);
  return r.messages;
}

// Compares whole messages, so the text must include the closing newline.
bool SndTest::reported(const std::string &text) {
  for (const std::string &m : messages())
    if (m == text) return true;
  return false;
}

void SndTest::clearreports() {
  sndreports &r = reports();
  std::lock_guard<std::mutex> g(r.lock);
  r.messages.clear();
  r.functions.clear();
}

void SndTest::start(int32_t mode) {
  ASSERT_EQ(SNDinit(mode, -1), 0);
  ASSERT_EQ(sndlib.initialised.load(), 1);
}

int32_t SndTest::addbank(const bankwriter &w, uint8_t **image) {
  uint8_t *p = placebank(w.build());
  // Recorded before the add, so TearDown releases the image even when the bank is refused.
  images.push_back(p);
  if (image != nullptr) *image = p;
  int32_t bank = -1;
  int32_t r = SNDbankadd(&bank, p);
  return r < 0 ? r : bank;
}

playopts SndTest::opts(int32_t bank, int32_t patch, int32_t key) {
  playopts o{};
  SNDplaysetdef(&o);
  o.banknum = static_cast<uint8_t>(bank);
  o.patchnum = patch;
  o.keynum = static_cast<int8_t>(key);
  return o;
}
