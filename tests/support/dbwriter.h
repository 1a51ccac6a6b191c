// Database files for tests, written byte by byte here (not through the
// database code): header, 16-entry directory and chunks, with fields that can
// be forced to wrong values, and a reader that takes a file apart again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct dbchunkplan {
  uint32_t key = 0;
  uint32_t count = 0;
  uint32_t recordsize = 0;
  std::vector<uint8_t> data;
  int64_t sizefield = -1;        // the size as stored; -1: the data's size
  int64_t offsetfield = -1;      // the offset as stored; -1: where the data is placed
  int64_t recordsizefield = -1;  // the record size as stored; -1: recordsize
};

struct dbfileplan {
  uint16_t number = 0;
  std::string name;
  std::vector<dbchunkplan> chunks;
  uint16_t format = 531;
  int64_t totalsizefield = -1;   // -1: the file's length
  int64_t chunkcountfield = -1;  // -1: the number of chunks
};

// The record size the program uses for a key (0..19).
uint32_t dbrecordsize(uint32_t key);
// count records of the key's size, bytes in a pattern seeded by key and seed.
dbchunkplan dbchunk(uint32_t key, uint32_t count, uint32_t seed = 0);
// One record of a chunk made by dbchunk.
std::vector<uint8_t> dbrecord(const dbchunkplan &chunk, uint32_t index);

std::vector<uint8_t> builddbfile(const dbfileplan &plan);
// "ZEP99nnn.DBF".
std::string dbfilename(int n);

// A file taken apart: the header's fields and each used entry with its bytes.
struct dbparsed {
  uint32_t totalsize, chunkcount;
  uint16_t number, format;
  std::string name;
  std::vector<dbchunkplan> chunks;  // offsetfield holds the stored offset
};
dbparsed parsedbfile(const std::vector<uint8_t> &file);
