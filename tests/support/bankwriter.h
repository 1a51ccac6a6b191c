// Sound bank fixtures: patches built tag by tag (every tag kind, samples with
// PCM data and loops, curves, envelopes and tables, fillers, long tags) laid
// out as a bank image of version 2 or 4, optionally broken on request, and
// placed in a block of the library's memory as the loader would leave it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct sampledesc {
  int32_t bits = 16;
  int32_t channels = 1;
  int32_t compression = 0;
  int32_t rate = 22050;
  int32_t frames = 0;
  std::optional<int32_t> loopstart, loopend;
  std::optional<int32_t> quality, method;
  bool hwfield = false;       // a 0x93 field for the driver's handle
  bool addressfield = true;   // the 0x8A field
  std::vector<uint8_t> data;  // the sample data (a ramp of frames when empty)
};

// One patch: the tag list, and the tables and samples its tags point at.
class patchwriter {
 public:
  patchwriter &param(uint8_t id, int32_t value, int length = 4);  // a value of 1..4 bytes, big-endian
  patchwriter &raw(uint8_t id, const std::vector<uint8_t> &value);
  patchwriter &longtag(uint8_t id, uint32_t length);  // 0xFF length byte and a 4-byte length
  patchwriter &filler(int count = 1);
  // A table tag (18, 21, 23, 25, 29, 32): its value is the offset from the
  // value to the bytes, which follow the tag list.
  patchwriter &table(uint8_t id, const std::vector<uint8_t> &bytes);
  patchwriter &envelope(const std::vector<std::pair<int32_t, int32_t>> &segments);  // tags 9 and 25
  patchwriter &sample(const sampledesc &s);  // 0xFD and its descriptor tags
  patchwriter &endtimbre();                  // 0xFE
  patchwriter &flags(uint8_t f);             // the header's flag byte (bit 1: extended header)
  patchwriter &platform(uint8_t p);
  patchwriter &id(uint16_t id);

  // Internal to the writer.
  struct fixup {
    size_t at;  // the 4-byte value to fill
    size_t table;  // index into tables
  };
  struct samplefix {
    size_t at;
    size_t sampleindex;
  };
  std::vector<uint8_t> tags;
  std::vector<std::vector<uint8_t>> tables;
  std::vector<fixup> fixups;
  std::vector<sampledesc> samples;
  std::vector<samplefix> samplefixes;
  std::vector<size_t> lengthat;   // each sample's 0x85 value
  std::vector<size_t> addressat;  // each sample's 0x8A tag id
  size_t segmentsat = SIZE_MAX;   // tag 9's value
  size_t tremololengthat = SIZE_MAX;
  uint8_t flagbyte = 0;
  uint8_t platformbyte = 0;
  uint16_t idword = 0x5450;
};

// A plain one-timbre patch playing a short 16-bit mono sample.
patchwriter simplepatch(int32_t frames = 64);

enum class bankbreak {
  none,
  id,              // not "BNKl"
  headersize,      // the header size runs past the block
  patchcount,      // more table entries than the header holds
  tableentry,      // an entry points past the header
  taglength,       // a tag's length runs past the patch room
  noend,           // the tag list has no 0xFF
  sampleoffset,    // the sample data lies past the image
  samplelength,    // the sample is longer than its data
  curveoffset,     // a curve's offset points outside the header
  envelopelength,  // more envelope segments than the table holds
  tremololength,   // a tremolo table longer than the room
  addresslength,   // the 0x8A field is not 4 bytes
};

struct bankwriter {
  int version = 2;
  std::vector<std::optional<patchwriter>> patches;  // nullopt: an empty slot
  bankbreak broken = bankbreak::none;
  std::vector<uint8_t> build() const;
};

// A stand-alone patch file: the patch header, its tags, tables and then its
// samples, whose offsets count from the patch's first byte.  The breaks that
// concern a patch apply (id breaks the "PT").
std::vector<uint8_t> patchfile(const patchwriter &p, bankbreak broken = bankbreak::none);

// The image in a new block of the library's memory (initmem first); a patch
// file is placed the same way.
uint8_t *placebank(const std::vector<uint8_t> &image);
