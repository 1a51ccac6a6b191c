// The demo installation: every file of a small installation of our own,
// drawn from a seed, with the folder and file names the game file table
// gives (folders separated by "/" here, as they are written on the host).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct demofile {
  std::string path;  // relative to the tree's root, e.g. "DB/ZEP99001.DBF"
  std::vector<uint8_t> bytes;
};

struct demotree {
  std::vector<demofile> files;
  // Folders made even when they hold no file (the program writes there).
  std::vector<std::string> folders;
};

// The number of texts the front end's and the match's text files hold.
constexpr int32_t demotextcount = 1923;

demotree builddemotree(uint32_t seed);
