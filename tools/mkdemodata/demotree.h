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
  // FreeType, of the fonts it draws from and of the voice that speaks
  // ("12 freetype 2.12.1 dejavu 2.37 espeak-ng 1.51"), so that a new
  // FreeType, new fonts or a new voice write the tree again.
  std::string version;
  std::vector<demofile> files;
  // Folders made even when they hold no file (the program writes there).
  std::vector<std::string> folders;
};

// Where the tree's speech comes from: espeak-ng speaking the lines of our
// own, or the fixtures' short tones (quick trees for the tests, which need
// no voice installed).
enum class demovoices { spoken, tones };

demotree builddemotree(uint32_t seed, demovoices voices = demovoices::spoken);
// The tree with the first-run question of its settings left open, as a new
// user's installation has it (the screenshots and the tests that look at
// the question use it).
void leavefirstrunopen(demotree &tree);
// The version builddemotree gives its trees ("tones" in place of the
// voice's version for a tree of tones); throws when a font or the voice is
// missing.
std::string demoversion(demovoices voices = demovoices::spoken);

// The licence notice of the fonts, beside the marker in the tree's root.
constexpr const char *demofontlicencename = "FONTS-LICENCE.TXT";
