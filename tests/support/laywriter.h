// Writes texts in the sectioned layout format: one section per item with its
// header, its quoted "name" and its integer keys, in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct layitem {
  std::string header;                                  // the text between "[" and "]"
  std::string name;                                    // the "name" value; none when empty
  std::vector<std::pair<std::string, int32_t>> keys;  // integer keys, e.g. {"xposition", 10}
};

struct layplan {
  std::vector<layitem> items;
  std::string lineend = "\r\n";  // what ends each line
  bool spaced = true;            // "key = value" rather than "key=value"
};

// An item at (x, y); with width and height when both are not negative.
layitem layat(const std::string &name, int32_t x, int32_t y, int32_t width = -1, int32_t height = -1);

// The layout text (no terminating zero; std::string::c_str gives one).
std::string buildlay(const layplan &plan);
std::string buildlay(const std::vector<layitem> &items);

// A word of n letters, for over-long tokens and values.
std::string laytoken(size_t n, char letter = 'x');
