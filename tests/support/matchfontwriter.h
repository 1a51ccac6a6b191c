// The two match panel fonts of the arena archive, "tp12.ffn" (small) and
// "bigger.ffn" (big): printable-ASCII cell fonts from the font file writer.
// The tests and the demo installation write the same fonts.
#pragma once

#include <vector>

#include "vivwriter.h"

// The glyph cell sizes of the two fonts.
constexpr int matchfontsmallwidth = 6, matchfontsmallheight = 10;
constexpr int matchfontbigwidth = 8, matchfontbigheight = 12;

std::vector<uint8_t> matchfontsmall();
std::vector<uint8_t> matchfontbig();
// Appends "tp12.ffn" and "bigger.ffn" to an archive's entries.
void arenaaddmatchfonts(std::vector<vivfile> &entries);
