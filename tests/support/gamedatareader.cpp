// Typed reads of a built game-data block.
#include "gamedatareader.h"

namespace {

constexpr int sidebase[2] = {63, 1607};
// Offsets within a side's part. Each text starts where the one before ends (2 + 28 = 30), and the
// last ends at 112, where the line table begins.
constexpr int textat[5] = {2, 30, 37, 58, 92};
constexpr int textsize[5] = {28, 7, 21, 34, 20};

// Stops at a zero byte or at the full size, so a text filling its field needs no terminator.
// Reading past the block throws std::out_of_range.
std::string textof(const std::vector<uint8_t> &b, size_t at, size_t size) {
  std::string s;
  for (size_t i = 0; i < size && b.at(at + i) != 0; i++) s += char(b[at + i]);
  return s;
}

}  // namespace

uint32_t gdword(const std::vector<uint8_t> &b, int offset) {
  size_t o = size_t(offset);
  return uint32_t(b.at(o)) | uint32_t(b.at(o + 1)) << 8 | uint32_t(b.at(o + 2)) << 16 | uint32_t(b.at(o + 3)) << 24;
}

uint16_t gdshort(const std::vector<uint8_t> &b, int offset) {
  return uint16_t(b.at(size_t(offset)) | b.at(size_t(offset) + 1) << 8);
}

std::string gdsidetext(const std::vector<uint8_t> &block, int side, int n) {
  return textof(block, size_t(sidebase[side] + textat[n]), size_t(textsize[n]));
}

gameplayerlineview gdplayerline(const std::vector<uint8_t> &block, int side, int n) {
  gameplayerlineview v;
  size_t at = size_t(sidebase[side] + 172 + 68 * n);
  for (size_t i = 0; i < 40; i++) v.record[i] = block.at(at + i);
  v.first = textof(block, at + 8, 16);
  v.last = textof(block, at + 24, 16);
  v.slotbits = gdword(block, int(at + 40));
  for (int w = 0; w < 6; w++) v.attributes[size_t(w)] = gdword(block, int(at + 44 + 4 * w));
  return v;
}

std::array<uint8_t, 60> gdlinetable(const std::vector<uint8_t> &block, int side) {
  std::array<uint8_t, 60> t{};
  for (size_t i = 0; i < 60; i++) t[i] = block.at(size_t(sidebase[side] + 112) + i);
  return t;
}
