/*
 * Writes archives in two big-endian layouts, BIGF for kind 2 and C0 FB for other kinds: a header
 * with an entry per file, then the files' data back to back. The header is measured first, because
 * the data offsets count from its end. buildviv stores true values unless an option or a file
 * overrides a field, while damageviv alters a finished archive and tells its layout by the first
 * four bytes.
 */
#include "vivwriter.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

#include "bytes.h"

int64_t vivheaderlength(const std::vector<vivfile> &files, int kind) {
  int64_t length = kind == 2 ? 16 : 6;
  // Each entry has offset, size, name and a zero: 4 + 4 + 1 bytes besides the name for kind 2,
  // else 3 + 3 + 1. One file named "a.dat" makes 30 or 18 bytes.
  for (const vivfile &f : files) length += static_cast<int64_t>(f.name.size()) + (kind == 2 ? 9 : 7);
  return length;
}

std::vector<uint8_t> buildviv(const std::vector<vivfile> &files, const vivoptions &options) {
  int kind = options.kind;
  int64_t entries = vivheaderlength(files, kind);
  int64_t length = options.headerlength >= 0 ? options.headerlength : entries;
  // A longer header is padded with zeros; a shorter one would have entries written past the
  // buffer.
  if (length < entries) throw std::invalid_argument("header length below the entries' end");
  std::vector<uint8_t> out(static_cast<size_t>(length), 0);
  uint64_t count = options.countfield >= 0 ? static_cast<uint64_t>(options.countfield) : files.size();
  if (kind == 2) {
    memcpy(out.data(), "BIGF", 4);
    put32be(&out[4], 0);
    put32be(&out[8], static_cast<uint32_t>(count));
    put32be(&out[12], static_cast<uint32_t>(length));
  } else {
    out[0] = 0xC0;
    out[1] = 0xFB;
    // The stored length leaves out the first 4 bytes: a header of 18 stores 14. damageviv adds
    // them back.
    put16be(&out[2], static_cast<uint16_t>(options.hfield >= 0 ? options.hfield : length - 4));
    put16be(&out[4], static_cast<uint16_t>(count));
  }
  size_t at = kind == 2 ? 16 : 6;
  uint64_t data = static_cast<uint64_t>(length);
  for (const vivfile &f : files) {
    uint64_t offset = f.offset >= 0 ? static_cast<uint64_t>(f.offset) : data;
    uint64_t size = f.size >= 0 ? static_cast<uint64_t>(f.size) : f.data.size();
    if (kind == 2) {
      put32be(&out[at], static_cast<uint32_t>(offset));
      put32be(&out[at + 4], static_cast<uint32_t>(size));
      at += 8;
    } else {
      put24be(&out[at], static_cast<uint32_t>(offset));
      put24be(&out[at + 3], static_cast<uint32_t>(size));
      at += 6;
    }
    memcpy(&out[at], f.name.data(), f.name.size());
    // The skipped byte is the name's terminator, already 0 in the fresh buffer.
    at += f.name.size() + 1;
    // Advances by the real size, so an overridden entry doesn't shift those after it.
    data += f.data.size();
  }
  for (const vivfile &f : files) out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

std::vector<vivfile> numberedfiles(int n, size_t datasize) {
  std::vector<vivfile> files;
  for (int i = 0; i < n; i++) {
    char name[32];
    snprintf(name, sizeof name, "file%05d.dat", i);
    vivfile f{name, std::vector<uint8_t>(datasize)};
    // File 2 starts 14, 15, 16; values wrap at 256.
    for (size_t j = 0; j < datasize; j++) f.data[j] = static_cast<uint8_t>(i * 7 + j);
    files.push_back(f);
  }
  return files;
}

std::vector<uint8_t> damageviv(std::vector<uint8_t> archive, vivdamage how, uint32_t seed) {
  bool bigf = archive.size() >= 4 && memcmp(archive.data(), "BIGF", 4) == 0;
  // The archive must hold its fixed header fields, as they are read before the length is limited.
  size_t length = bigf ? get32be(&archive[12]) : get16be(&archive[2]) + 4u;
  if (length > archive.size()) length = archive.size();
  switch (how) {
    case vivdamage::cutinheader:
      archive.resize(length / 2);
      break;
    case vivdamage::lengthpastend:
      if (bigf)
        put32be(&archive[12], static_cast<uint32_t>(archive.size() + 100));
      else
        put16be(&archive[2], 0xFFFF);
      break;
    case vivdamage::noterminator:
      // Fills the zeros at the header's end, back to the last name, so that name runs on without a
      // terminator.
      for (size_t i = length - 1; i > (bigf ? 16u : 6u) && archive[i] == 0; i--) archive[i] = 'A';
      archive[length - 1] = 'A';
      break;
    // Changes the first entry's size field, which follows its offset: byte 16 + 4 or 6 + 3.
    case vivdamage::entrypastend:
      if (bigf)
        put32be(&archive[20], 0xFFFFFFF0u);
      else
        put24be(&archive[9], 0xFFFFF0u);
      break;
    case vivdamage::hugecount:
      if (bigf)
        put32be(&archive[8], 0xFFFFFFFFu);
      else
        put16be(&archive[4], 0xFFFF);
      break;
    case vivdamage::hugelength:
      if (bigf)
        put32be(&archive[12], 0xFFFFFFFFu);
      else
        put16be(&archive[2], 0xFFFF);
      break;
    case vivdamage::flipbytes: {
      std::mt19937 random(seed);
      // The XOR value is 1 to 255, so each step changes its byte; one seed repeats the same
      // damage.
      for (int i = 0; i < 8 && length > 0; i++) archive[random() % length] ^= static_cast<uint8_t>(1 + random() % 255);
      break;
    }
  }
  return archive;
}
