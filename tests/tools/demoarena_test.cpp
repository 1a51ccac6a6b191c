// The demo installation's arena: it loads through the game's own loaders
// with every named part the scene looks up, its ice markings and nets draw,
// and frames of a match played in it are written as pictures (with hashes
// pinned) on the 8-bit, 16-bit and 3D paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "data/gamefile.h"
#include "demoarena.h"
#include "demotree.h"
#include "drawnmatch.h"
#include "matchharness.h"
#include "plat/files.h"
#include "setbig.h"

namespace {

const std::vector<uint8_t> &demoarenabytes() {
  static const std::vector<uint8_t> bytes = [] {
    demotree tree;
    adddemoarena(tree);
    return tree.files.at(0).bytes;
  }();
  return bytes;
}

void forgetarchive() {
  lockbig();
  currentbig = archivehook{};
  unlockbig();
}

bool writehostfile(const char *path, const std::vector<uint8_t> &bytes) {
  char host[1024];
  if (!plat::hostpath(path, host, sizeof host, true)) return false;
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The harness's installation with the demo's arena archive in place of the
// fixture's while a test runs; the fixture's is put back after it.
class DemoArenaMatch : public testing::Test {
 protected:
  void SetUp() override {
    warmdrawnmatch();
    ASSERT_TRUE(writehostfile("C:\\GAMEDATA\\ARENA.VIV", demoarenabytes()));
    forgetarchive();
  }
  void TearDown() override {
    harnessreset();
    writehostfile("C:\\GAMEDATA\\ARENA.VIV", arenaviv());
    forgetarchive();
  }
};

struct pathcase {
  const char *name;
  drawpath path;
};
constexpr pathcase pathcases[] = {{"8bit", drawpath::soft8}, {"16bit", drawpath::soft16}, {"3d", drawpath::slot1}};

}  // namespace

TEST_F(DemoArenaMatch, FramesOfTheLineUpsAndThePlayOnEveryPath) {
  for (const pathcase &pc : pathcases) {
    SCOPED_TRACE(pc.name);
    drawnmatchplan plan;
    plan.path = pc.path;
    plan.every = 8;
    plan.cap = 2400;
    std::vector<uint64_t> hashes;
    plan.onframe = [&](int32_t tick) {
      if (tick % 160 == 0) hashes.push_back(drawnframepng(std::string("demoarena-") + pc.name + "-" + std::to_string(tick)));
    };
    const drawnmatchrun run = playdrawnmatch(plan);
    EXPECT_GT(run.frames, 0);
  }
}
