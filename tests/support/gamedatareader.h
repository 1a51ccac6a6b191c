// Typed reads of a built game-data block for tests: a side's texts, player
// lines and line table, read at the block's offsets byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct gameplayerlineview {
  std::string first, last;       // the player record's names
  uint32_t slotbits = 0;         // the word at 40
  std::array<uint32_t, 6> attributes{};  // the attribute record's six words
  std::array<uint8_t, 40> record{};
};

// Side 0 home, 1 away; text n 0..4.
std::string gdsidetext(const std::vector<uint8_t> &block, int side, int n);
gameplayerlineview gdplayerline(const std::vector<uint8_t> &block, int side, int n);
std::array<uint8_t, 60> gdlinetable(const std::vector<uint8_t> &block, int side);
uint32_t gdword(const std::vector<uint8_t> &block, int offset);
uint16_t gdshort(const std::vector<uint8_t> &block, int offset);
