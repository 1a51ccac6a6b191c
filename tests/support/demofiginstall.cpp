/*
 * Fills an installation tree on first use and points the game's drives, current directory and
 * folder settings at it. There are two trees, with and without goalie photos, so a test that wants
 * none does not find those of another. The files are written once, but the archive hook, drives
 * and settings are set again on each call, which undoes what an earlier test left in them.
 */
#include "demofiginstall.h"

#include <cstdio>
#include <filesystem>

#include "arenafixture.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demofigures.h"
#include "demooverlays.h"
#include "demotree.h"
#include "plat/files.h"
#include "setbig.h"
#include "vivwriter.h"

installtree &installdemofigures(bool goaliephotos) {
  lockbig();
  currentbig = archivehook{};
  unlockbig();
  // Held by pointer and not deleted, so the returned reference stays valid until the process ends.
  static installtree *trees[2] = {new installtree, new installtree};
  installtree *tree = trees[goaliephotos ? 1 : 0];
  // This one archive stands for the whole set: if it is there, nothing is written again.
  if (!std::filesystem::exists(tree->host("GAMEDATA", "FACES99.VIV"))) {
    tree->file("GAMEDATA", "ARENA.VIV", arenaviv());
    tree->file("GAMEDATA", "PLYRCOMN.VIV", buildviv(demofigurecommon()));
    tree->file("GAMEDATA", "UNIFORMS.VIV", buildviv(demofigureuniforms()));
    tree->file("GAMEDATA", "FACES99.VIV", buildviv(demofigurefaces()));
    if (goaliephotos) {
      demotree overlays;
      adddemooverlays(overlays);
      for (const demofile &f : overlays.files)
        if (f.path == "UGI/GOLYFACE.VIV") tree->file("UGI", "GOLYFACE.VIV", f.bytes);
    }
  }
  plat::setdrive('C', tree->game.root.c_str(), plat::drivekind::fixed);
  plat::setdrive('D', tree->cd.root.c_str(), plat::drivekind::cdrom);
  plat::changedir("C:\\");
  config.installtype = 0;
  std::snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
  std::snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "D:\\ZEP99\\");
  for (datafolder &f : datafolders) f.installed = 0;
  return *tree;
}
