// Fuzz target: the commentary's speech key index.  The input's first byte
// picks the language; the rest is the index, in a buffer of exactly its size.
// The table is built from it in that language (every sample checked as a
// speech bank before it is registered) and every lookup is made; nothing may
// read outside the index or the copied samples.
#include <vector>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "events/gsndlib.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "fuzzmain.h"
#include "mem.h"
#include "sndspch.h"
#include "speechidxwriter.h"
#include "timer.h"

namespace {
void *bankmemory(int32_t size, const char *name) { return reservememadr(name, size, 0); }
void bankrelease(void *block) { purgememadr(block); }
}  // namespace

void fuzzsetup() {
  initmem(1 << 24);
  timerticks.store(1000);
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      gdput32(teamblock(side) + team_rosters + rosterentrysize * slot, uint32_t(100 * side + slot + (slot == 3 ? 800 : 0)) << 12);
  gdput8(gd_homeid, 4);
  gdput8(gd_awayid, 9);
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  for (speechidxbreak b : {speechidxbreak::none, speechidxbreak::countpastend, speechidxbreak::sampleoutside,
                           speechidxbreak::unsorted, speechidxbreak::empty}) {
    speechidxwriter w;
    w.add(4, 4, 10).add(2, 0, 20).add(2, 5, 30).add(1, 1, 40).add(3, 803, 50).add(8, 101, 60).add(9, 9, 70);
    w.broken = b;
    for (uint8_t language : {0, 2}) {
      fuzzbytes s = {language};
      const std::vector<uint8_t> file = w.build();
      s.insert(s.end(), file.begin(), file.end());
      seeds.push_back(s);
    }
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const speechlayout &layout = speechlayoutfor(data[0] == 2 ? lang_german : lang_english);
  const std::vector<uint8_t> index(data + 1, data + size);
  const std::span<const uint8_t> view(index.data(), index.size());
  iSPCH_Reset();
  SPCH_Init(nullptr, 1, SPCH_DataRate(22050, 16, 1));
  SPCH_InitBankMem(bankmemory, bankrelease, layout.defined);
  for (int32_t kind = 0; kind < 12; kind++)
    for (int32_t value = -1; value < 1000; value += 7) {
      const speechkeyhit hit = speechkeyfind(view, kind, value);
      if (hit.size >= 0 && (hit.data < index.data() || hit.data + hit.size > index.data() + index.size())) __builtin_trap();
    }
  if (speechbankbuild(view, layout) == 0) {
    rinkspeech.started = 1;
    for (int32_t id = 0; id < 1000; id += 13) {
      (void)speechnamebyid(id);
      (void)speechplayersample(id, id);
      (void)speechteamsample(id % 64);
      (void)speechkind8(id);
      (void)speechkind11(id % 600);
      (void)speechrosterposition(id % 600);
      (void)speechentryofbank(id % 600);
    }
    (void)speechteamword(0);
    (void)speechkind8slot(1, 19);
    rinkspeech.started = 0;
  }
  SPCH_Deinit();
  speechbankfree();
  return 0;
}
