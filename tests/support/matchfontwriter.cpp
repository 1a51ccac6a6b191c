// The match panel fonts of the arena archive.
#include "matchfontwriter.h"

#include <cstdint>

#include "ffnwriter.h"

namespace {

std::vector<uint16_t> printable() {
  std::vector<uint16_t> codes;
  // Space (32) to tilde (126) makes 95 codes; 127 is a control code and stays out.
  for (uint16_t c = 32; c < 127; c++) codes.push_back(c);
  return codes;
}

std::vector<uint8_t> cellfont(int width, int height) {
  // The cell size is narrowed to bytes, so a width or height above 255 would wrap: 260 would
  // become 4.
  return buildffn(ffncells(printable(), 1, uint8_t(width), uint8_t(height)));
}

}  // namespace

std::vector<uint8_t> matchfontsmall() { return cellfont(matchfontsmallwidth, matchfontsmallheight); }

std::vector<uint8_t> matchfontbig() { return cellfont(matchfontbigwidth, matchfontbigheight); }

void arenaaddmatchfonts(std::vector<vivfile> &entries) {
  entries.push_back({"tp12.ffn", matchfontsmall()});
  entries.push_back({"bigger.ffn", matchfontbig()});
}
