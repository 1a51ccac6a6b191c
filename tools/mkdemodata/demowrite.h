// Writing the demo installation into a folder without losing anything: the
// tool writes only into a folder that is missing, empty, or holds its marker
// (the tool's version and the list of files it wrote).  A rewrite replaces
// only the files the marker lists, each written beside its target and renamed
// over it, follows no symbolic link below the folder, and leaves every other
// file (the program's USER.LOG among them) alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demotree.h"

// The tool's version: it changes whenever the tree it writes changes, so a
// tree written by another version is written again.
constexpr const char *demotoolversion = "18";
// The version the marker records is the tree's (see demotree.h), or this
// one for a tree that names none.
// The marker's name in the tree's root.
constexpr const char *demomarkername = "MKDEMODATA.TXT";

struct demomarker {
  std::string version;
  uint32_t seed = 0;
  std::vector<std::string> files;
};

// The marker's text and the marker read back from it (false when the text is
// not a marker).
std::string markertext(const demomarker &marker);
bool parsemarker(const std::string &text, demomarker &marker);

// Writes the tree into dir.  False, with the reason in message and nothing
// written, when the folder is not the tool's to write.
bool writedemotree(const std::string &dir, const demotree &tree, uint32_t seed, std::string &message);
