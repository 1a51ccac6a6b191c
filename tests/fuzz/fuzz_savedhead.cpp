// Fuzz target: the head of a saved game or highlight (the first 3,203 bytes of
// the game-data block).  The input is the file "ZEP99003.GAM" (byte 0 picks a
// highlight, "ZEP99003.HLT", instead); the launch reads it, and a head it
// takes starts a match that plays a few ticks and ends.  A head it refuses
// leaves the block as it was.
#include <cstring>

#include "bytes.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/human.h"
#include "engine/matchdrv.h"
#include "engine/tickcmd.h"
#include "fuzzmain.h"
#include "gamedatawriter.h"
#include "installtree.h"
#include "matchharness.h"
#include "mem.h"
#include "animwriter.h"

namespace {

installtree *tree = nullptr;
constexpr uint32_t gamemagic = 0x454D4147;

fuzzbytes head(uint32_t magic) {
  gamedataplan plan;
  fuzzbytes block = buildgamedata(plan);
  block.resize(size_t(gamedatasetupsize));
  put32le(&block[gd_magic], magic);
  put32le(&block[gd_filenumber], 3);
  put16le(&block[gd_resume], 1);
  return block;
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(gamepoolsize);
  tree = new installtree;
  tree->file("GAMEDATA", "ANIMS.VIV", synthanimsviv());
}

std::vector<fuzzbytes> fuzzseeds() {
  fuzzbytes game{0}, highlight{1};
  fuzzbytes g = head(gamemagic), h = head(gd_highlightmagic);
  game.insert(game.end(), g.begin(), g.end());
  highlight.insert(highlight.end(), h.begin(), h.end());
  return {game, highlight};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  bool highlight = (data[0] & 1) != 0;
  fuzzbytes file(data + 1, data + size);
  tree->file("USER", highlight ? "ZEP99003.HLT" : "ZEP99003.GAM", file);
  fuzzbytes block = buildgamedata(gamedataplan{});
  memcpy(gamedata.data(), block.data(), gamedatasize);
  gdput32(gd_magic, highlight ? gd_highlightmagic : gamemagic);
  gdput32(gd_filenumber, 3);
  gdput16(gd_resume, 1);
  fuzzbytes before(gamedata.begin(), gamedata.end());
  loadgamestate();
  restorehighlightsettings();
  bool taken = file.size() >= size_t(gamedatasetupsize) && memcmp(gamedata.data(), file.data(), gamedatasetupsize) == 0;
  if (!taken) {
    fuzzcheck(memcmp(gamedata.data(), before.data(), gamedatasize) == 0);
    return 0;
  }
  controllerring.attached.store(1);
  startmatch();
  for (int32_t t = 0; t < 30; t++) harnesstick(scriptedtick(t));
  endmatch();
  return 0;
}
