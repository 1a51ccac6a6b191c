// Test archives: .viv archives of both kinds built in memory, with the
// options that the look-up's edge cases need, and damaged copies of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct vivfile {
  std::string name;
  std::vector<uint8_t> data;
  int64_t offset = -1;  // the offset field as stored; -1: where the data is placed
  int64_t size = -1;    // the size field as stored; -1: the data's size
};

struct vivoptions {
  int kind = 2;               // 2 "BIGF", 1 compact
  int64_t headerlength = -1;  // header padded with zeros to exactly this length; -1: the entries' end
  int64_t hfield = -1;        // compact: the H field as stored (-1: header length - 4)
  int64_t countfield = -1;    // the entry count as stored (-1: the number of entries)
};

// The archive: header, then each entry's data in order.
std::vector<uint8_t> buildviv(const std::vector<vivfile> &files, const vivoptions &options = {});
// The header length that buildviv gives these files without padding.
int64_t vivheaderlength(const std::vector<vivfile> &files, int kind);
// n entries "file00000.dat" ... with a few bytes of data each.
std::vector<vivfile> numberedfiles(int n, size_t datasize = 4);

enum class vivdamage {
  cutinheader,     // the file ends inside its header
  lengthpastend,   // the header length reaches past the file
  noterminator,    // the last name has no zero before the header's end
  entrypastend,    // the first entry's data reaches past the file
  hugecount,       // the entry count is far larger than the entries
  hugelength,      // the header length field is as large as it can be
  flipbytes,       // a few header bytes flipped (seeded)
};
std::vector<uint8_t> damageviv(std::vector<uint8_t> archive, vivdamage how, uint32_t seed = 1);
