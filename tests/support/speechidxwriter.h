// Commentary fixtures: the speech key index (ZEP98E.IDX: N, then N records
// of key, size, offset and stream position sorted by key, then the samples as
// speech banks), the commentary stream file of marked clips (AUDPBPE.BIG)
// and the organ's tune index and archive (DITTIES.IDX, DITTIES.VIV), each
// broken on request.
#pragma once

#include <cstdint>
#include <vector>

struct speechidxrecord {
  int32_t kind = 2;
  int32_t value = 0;
  std::vector<uint8_t> sample;  // empty: size 0, no sample
  int32_t position = 0;         // the clip's position in the stream file
};

enum class speechidxbreak {
  none,
  countpastend,   // N reaches past the file
  sampleoutside,  // the first record's sample lies past the file's end
  unsorted,       // the records in reverse key order
  empty,          // N = 0
};

struct speechidxwriter {
  std::vector<speechidxrecord> records;
  speechidxbreak broken = speechidxbreak::none;
  // Adds a record whose sample is a one-entry speech bank of the given id.
  speechidxwriter &add(int32_t kind, int32_t value, int32_t position, int16_t bankid = 1);
  std::vector<uint8_t> build() const;
};

// A speech bank of one plain entry (a sample that the sequencer accepts).
std::vector<uint8_t> speechsamplebank(int16_t id);

// The commentary stream file: clip k is a short stream of its own mark (a
// tone of its own pitch, clip frames long); positions[k] is where it starts.
struct pbpclipfile {
  std::vector<uint8_t> bytes;
  std::vector<int32_t> positions;
};
pbpclipfile pbpclips(int32_t clips, int32_t frames = 2205);

// The organ's archive: tune k (0..6, 6 the goal horn) a short stream; the
// index's eight 32-bit values: 0, then the tunes' byte offsets in the
// archive.  A shorter index (below 32 bytes) on request.
struct dittiesfiles {
  std::vector<uint8_t> viv;
  std::vector<uint8_t> idx;
};
dittiesfiles dittiesfixture(int32_t frames = 2205, int32_t indexbytes = 32);
// An index of the given eight values.
std::vector<uint8_t> dittiesindex(const std::vector<int32_t> &values);
