// Saving a recorded match when the disk fills up: the save fails, says so,
// and the file saved before stays as it was, with no temporary file left.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abortcatch.h"
#include "engine/replay.h"
#include "fileio.h"
#include "loadfile.h"
#include "matchharness.h"
#include "mem.h"
#include "plat/faults.h"
#include "timer.h"

namespace {

constexpr char savepath[] = "C:\\FULLDISK.GAM";
constexpr char temppath[] = "C:\\FULLDISK.GAM~tmp";

std::vector<uint8_t> savedbytes() {
  void *block = tryloadfileadr(savepath, 0);
  if (block == nullptr) return {};
  auto *p = static_cast<const uint8_t *>(block);
  std::vector<uint8_t> bytes(p, p + getmemsize(block));
  purgememadr(block);
  return bytes;
}

std::vector<uint8_t> body() {
  std::vector<uint8_t> b(size_t(replaysave({}, 0)));
  replaysave(b, 1);
  return b;
}

struct fulldisk : testing::Test {
  aborthookproc keptaborthook = nullptr;
  void SetUp() override {
    keptaborthook = aborthook;
    timerfrequency.store(120);
    timerticks.store(1000);
    harnessstart();
  }
  void TearDown() override {
    plat::faults().filediskroom = -1;
    aborthook = keptaborthook;
    harnessstop();
    timerfrequency.store(0);
  }
};

}  // namespace

TEST_F(fulldisk, AFullDiskDuringASaveLeavesThePreviousFile) {
  for (int32_t t = 0; t < 200; t++) harnesstick(scriptedtick(t));
  ASSERT_EQ(replaysavefile(savepath), 1);
  const std::vector<uint8_t> first = savedbytes();
  ASSERT_EQ(first, body());
  // The match goes on, so the next save would differ.
  for (int32_t t = 200; t < 300; t++) harnesstick(scriptedtick(t));
  const std::vector<uint8_t> second = body();
  ASSERT_NE(second, first);
  for (int64_t room : {int64_t(0), int64_t(1), int64_t(4096), int64_t(second.size() / 2), int64_t(second.size() - 1)}) {
    SCOPED_TRACE(room);
    plat::faults().filediskroom = room;
    fatalerror e = expectfatal([] { replaysavefile(savepath); });
    plat::faults().filediskroom = -1;
    EXPECT_EQ(e.message, std::string("savefileadr - WRITE FAILED FOR FILE '") + savepath + "'\n");
    EXPECT_EQ(savedbytes(), first);
    EXPECT_EQ(tryfilesize(temppath), 0);
  }
  // Quietly the same, and with room again the new save replaces the old.
  plat::faults().filediskroom = 100;
  EXPECT_EQ(quietly([] { return replaysavefile(savepath); }), 0);
  plat::faults().filediskroom = -1;
  EXPECT_EQ(savedbytes(), first);
  ASSERT_EQ(replaysavefile(savepath), 1);
  EXPECT_EQ(savedbytes(), second);
}
