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
  // The version its marker records: the tool's with the versions of
  // FreeType and of the fonts it draws from ("2 freetype 2.12.1 dejavu
  // 2.37"), so that a new FreeType or new fonts write the tree again.
  std::string version;
  std::vector<demofile> files;
  // Folders made even when they hold no file (the program writes there).
  std::vector<std::string> folders;
};

demotree builddemotree(uint32_t seed);
// The tree with the first-run question of its settings left open, as a new
// user's installation has it (the screenshots and the tests that look at
// the question use it).
void leavefirstrunopen(demotree &tree);
// The version builddemotree gives its trees; throws when a font is missing.
std::string demoversion();

// The licence notice of the fonts, beside the marker in the tree's root.
constexpr const char *demofontlicencename = "FONTS-LICENCE.TXT";
