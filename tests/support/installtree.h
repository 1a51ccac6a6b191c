// An installation of the game for tests: the game folder as drive C: and the
// CD as drive D: (its data under "ZEP99"), each a fresh temporary folder, with
// loose files, archives and database files written into them, and the
// settings pointed at both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbwriter.h"
#include "filefixture.h"
#include "vivwriter.h"

struct installtree {
  // Game directory "C:\", CD directory "D:\ZEP99\", install type 0, English,
  // no folder flags.
  installtree();

  // The host path of a file in a data folder ("." for the base directory).
  std::string host(const std::string &folder, const std::string &name, bool oncd = false) const;
  void file(const std::string &folder, const std::string &name, const std::vector<uint8_t> &bytes,
            bool oncd = false);
  void archive(const std::string &folder, const std::string &name, const std::vector<vivfile> &entries,
               bool oncd = false);
  // Database file n in "DB" of the game folder.
  void database(int n, const dbfileplan &plan);
  std::vector<uint8_t> database(int n) const;
  bool hasdatabase(int n) const;

  tempdrive game;
  tempdrive cd;
};
