// Reads the play-by-play token ring back: its tokens newest first by their
// back-links, and the developer log the history is dumped to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ringtoken {
  int32_t start;  // word index
  int32_t id;     // signed 16-bit
  int32_t count;
  int32_t link;   // back-link byte, 255 for the first
  int32_t time;
  std::vector<int32_t> args;
};

// The tokens from the one at last back to the first token (or until
// capacity words have been walked), newest first.
std::vector<ringtoken> readring(const uint32_t *ring, int32_t capacity, int32_t last);
// The token at a word index.
ringtoken readtoken(const uint32_t *ring, int32_t capacity, int32_t start);

struct ringdump {
  bool whole = false;  // the header and capacity words are all there
  int32_t last = 0, write = 0, capacity = 0;
  std::vector<uint32_t> ring;
};
ringdump readringdump(const std::vector<uint8_t> &bytes);
std::vector<uint8_t> readfilebytes(const std::string &path);
