/*
 * Writes database files and reads them back, low byte first. The first 560 bytes are a 48-byte
 * header and sixteen directory entries of 32 bytes; the chunks follow back to back in the plan's
 * order. Tests make patterned chunks with dbchunk, lay them out with builddbfile, and can check
 * single records against dbrecord or the whole file through parsedbfile.
 */
#include "dbwriter.h"

#include <cstdio>
#include <stdexcept>

namespace {

void put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t> &b, size_t at, uint64_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}
// Reads go through at(), so a file too short for its header or directory throws std::out_of_range.
uint32_t get16(const std::vector<uint8_t> &b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t get32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
         uint32_t(b.at(at + 3)) << 24;
}

}  // namespace

uint32_t dbrecordsize(uint32_t key) {
  static const uint32_t sizes[20] = {112, 40, 24, 48, 40, 24, 48, 256, 68, 76,
                                     56,  44, 8457, 2528, 8, 8, 649, 649, 400, 16};
  if (key >= 20) throw std::out_of_range("no such key");
  return sizes[key];
}

dbchunkplan dbchunk(uint32_t key, uint32_t count, uint32_t seed) {
  dbchunkplan c;
  c.key = key;
  c.count = count;
  c.recordsize = dbrecordsize(key);
  c.data.resize(size_t(count) * c.recordsize);
  // The i / 251 term keeps the pattern from repeating every 256 bytes, which would make all
  // records of key 7 (256 bytes each) alike. With key 1 and seed 0, byte 0 is 31 and byte 256 is
  // 32.
  for (size_t i = 0; i < c.data.size(); i++) c.data[i] = uint8_t((i * 7 + key * 31 + seed * 13 + i / 251) % 256);
  return c;
}

// The index is not checked against the count; it must be below it.
std::vector<uint8_t> dbrecord(const dbchunkplan &chunk, uint32_t index) {
  size_t at = size_t(index) * chunk.recordsize;
  return std::vector<uint8_t>(chunk.data.begin() + at, chunk.data.begin() + at + chunk.recordsize);
}

std::vector<uint8_t> builddbfile(const dbfileplan &plan) {
  if (plan.chunks.size() > 16) throw std::out_of_range("at most 16 chunks");
  std::vector<uint8_t> file(560, 0);
  size_t offset = 560;
  for (size_t i = 0; i < plan.chunks.size(); i++) {
    const dbchunkplan &c = plan.chunks[i];
    size_t e = 48 + 32 * i;
    // A forced field changes only what the directory says; the data still goes where the running
    // offset puts it, so the other entries stay right.
    put32(file, e + 0, c.sizefield >= 0 ? uint64_t(c.sizefield) : c.data.size());
    put32(file, e + 4, c.key);
    put32(file, e + 8, c.count);
    put32(file, e + 12, c.recordsizefield >= 0 ? uint64_t(c.recordsizefield) : c.recordsize);
    put32(file, e + 16, c.offsetfield >= 0 ? uint64_t(c.offsetfield) : offset);
    file.insert(file.end(), c.data.begin(), c.data.end());
    offset += c.data.size();
  }
  // Written after the chunks, when the file has its final length.
  put32(file, 0, plan.totalsizefield >= 0 ? uint64_t(plan.totalsizefield) : file.size());
  put16(file, 4, plan.number);
  put16(file, 6, plan.format);
  put32(file, 8, plan.chunkcountfield >= 0 ? uint64_t(plan.chunkcountfield) : plan.chunks.size());
  // At most 31 characters, so that byte 47 stays zero and ends the name.
  for (size_t i = 0; i < plan.name.size() && i < 31; i++) file[16 + i] = uint8_t(plan.name[i]);
  return file;
}

std::string dbfilename(int n) {
  char name[16];
  snprintf(name, sizeof name, "ZEP99%03d.DBF", n);
  return name;
}

dbparsed parsedbfile(const std::vector<uint8_t> &file) {
  dbparsed p;
  p.totalsize = get32(file, 0);
  p.number = uint16_t(get16(file, 4));
  p.format = uint16_t(get16(file, 6));
  p.chunkcount = get32(file, 8);
  for (size_t i = 16; i < 48 && file.at(i) != 0; i++) p.name.push_back(char(file[i]));
  // The stored count may be forced too high, so reading stops at the directory's 16 entries, while
  // chunkcount keeps the stored value.
  for (uint32_t i = 0; i < p.chunkcount && i < 16; i++) {
    size_t e = 48 + 32 * i;
    dbchunkplan c;
    uint32_t size = get32(file, e);
    c.key = get32(file, e + 4);
    c.count = get32(file, e + 8);
    c.recordsize = get32(file, e + 12);
    c.offsetfield = get32(file, e + 16);
    // A chunk that ends exactly at the file's end passes.
    if (size_t(c.offsetfield) + size > file.size()) throw std::out_of_range("chunk past the end");
    c.data.assign(file.begin() + c.offsetfield, file.begin() + c.offsetfield + size);
    p.chunks.push_back(c);
  }
  return p;
}
