// An installation holding the arena archive.
#include "arenainstall.h"

#include <cstdio>
#include <filesystem>

#include "arenafixture.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "figurefixture.h"
#include "installtree.h"
#include "plat/files.h"
#include "setbig.h"

namespace {

// Puts the tree on the drives and makes the scene find the arena archive
// again.
void useinstall(const installtree &tree) {
  plat::setdrive('C', tree.game.root.c_str(), plat::drivekind::fixed);
  plat::setdrive('D', tree.cd.root.c_str(), plat::drivekind::cdrom);
  plat::changedir("C:\\");
  config.installtype = 0;
  std::snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
  std::snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "D:\\ZEP99\\");
  for (datafolder &f : datafolders) f.installed = 0;
}

// A memory pool made anew since leaves the current archive's header stale:
// the scene makes the arena archive current again.
void forgetarchive() {
  lockbig();
  currentbig = archivehook{};
  unlockbig();
}

}  // namespace

void arenainstall() {
  forgetarchive();
  // Kept for the whole process: its folders go with the test program's.
  static installtree *tree = new installtree;
  if (!std::filesystem::exists(tree->host("GAMEDATA", "ARENA.VIV"))) tree->file("GAMEDATA", "ARENA.VIV", arenaviv());
  useinstall(*tree);
}

void figureinstall() {
  forgetarchive();
  static installtree *tree = new installtree;
  if (!std::filesystem::exists(tree->host("GAMEDATA", "FACES99.VIV"))) {
    tree->file("GAMEDATA", "ARENA.VIV", arenaviv());
    tree->file("GAMEDATA", "PLYRCOMN.VIV", plyrcomnviv());
    tree->file("GAMEDATA", "UNIFORMS.VIV", uniformsviv());
    tree->file("GAMEDATA", "FACES99.VIV", facesviv());
  }
  useinstall(*tree);
}
