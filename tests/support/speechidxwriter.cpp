// Commentary fixtures.
#include "speechidxwriter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "asfwriter.h"
#include "bytes.h"
#include "spchwriter.h"
#include "vivwriter.h"

namespace {

void put32(std::vector<uint8_t> &out, size_t at, uint32_t v) { put32le(out.data() + at, v); }

// A stream of frames frames: a sine of its own pitch (the clip's mark).
std::vector<uint8_t> markedstream(int32_t mark, int32_t frames) {
  asfformat f;
  f.frames = frames;
  const int32_t chunks = 2;
  // Rounds up, so that the second chunk takes what is left: 2205 frames go as 1103 and 1102.
  const int32_t perchunk = (frames + chunks - 1) / chunks;
  asfwriter w;
  w.header(f).count(chunks);
  const double hz = 220.0 + 110.0 * mark;
  for (int32_t c = 0; c < chunks; c++) {
    const int32_t n = std::min(perchunk, frames - c * perchunk);
    std::vector<uint8_t> s(size_t(n) * 2);
    for (int32_t i = 0; i < n; i++) {
      // Time runs from the start of the clip and not of the chunk, so the sine goes on unbroken
      // across the join.
      const double t = double(c * perchunk + i) / f.rate;
      const auto v = int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * t)));
      s[size_t(2 * i)] = uint8_t(v & 0xFF);
      s[size_t(2 * i + 1)] = uint8_t((v >> 8) & 0xFF);
    }
    w.data(n, s);
  }
  w.end();
  return w.bytes;
}

}  // namespace

std::vector<uint8_t> speechsamplebank(int16_t id) { return plainspchbank(id, 1, 0).build(); }

speechidxwriter &speechidxwriter::add(int32_t kind, int32_t value, int32_t position, int16_t bankid) {
  records.push_back({kind, value, speechsamplebank(bankid), position});
  return *this;
}

std::vector<uint8_t> speechidxwriter::build() const {
  std::vector<speechidxrecord> r = records;
  // The key packs kind above value, so kind 2 with value 5 is 8197; the stable sort keeps records
  // with equal keys in the order they were added.
  std::stable_sort(r.begin(), r.end(), [](const speechidxrecord &a, const speechidxrecord &b) {
    return a.kind * 4096 + a.value < b.kind * 4096 + b.value;
  });
  if (broken == speechidxbreak::unsorted) std::reverse(r.begin(), r.end());
  // Only the written count becomes 0; the records and samples are still laid out.
  const size_t n = broken == speechidxbreak::empty ? 0 : r.size();
  // The whole record table is reserved first, so that the end of the vector is the next sample's
  // offset: with two records the first sample starts at 4 + 32 = 36.
  std::vector<uint8_t> out(4 + 16 * r.size());
  put32(out, 0, uint32_t(broken == speechidxbreak::countpastend ? r.size() + 1000 : n));
  for (size_t i = 0; i < r.size(); i++) {
    const size_t at = 4 + 16 * i;
    put32(out, at, uint32_t(r[i].kind * 4096 + r[i].value));
    put32(out, at + 4, uint32_t(r[i].sample.size()));
    put32(out, at + 8, r[i].sample.empty() ? 0 : uint32_t(out.size()));
    put32(out, at + 12, uint32_t(r[i].position));
    out.insert(out.end(), r[i].sample.begin(), r[i].sample.end());
  }
  // Byte 12 is the offset field of the first record, now 16 bytes past the end of the file.
  if (broken == speechidxbreak::sampleoutside && !r.empty()) put32(out, 4 + 8, uint32_t(out.size() + 16));
  return out;
}

pbpclipfile pbpclips(int32_t clips, int32_t frames) {
  pbpclipfile f;
  for (int32_t k = 0; k < clips; k++) {
    f.positions.push_back(int32_t(f.bytes.size()));
    const std::vector<uint8_t> s = markedstream(k, frames);
    f.bytes.insert(f.bytes.end(), s.begin(), s.end());
  }
  return f;
}

std::vector<uint8_t> dittiesindex(const std::vector<int32_t> &values) {
  std::vector<uint8_t> out(values.size() * 4);
  for (size_t i = 0; i < values.size(); i++) put32(out, 4 * i, uint32_t(values[i]));
  return out;
}

dittiesfiles dittiesfixture(int32_t frames, int32_t indexbytes) {
  std::vector<vivfile> files;
  for (int32_t k = 0; k < 7; k++)
    files.push_back({k == 6 ? "horn.asf" : "tune" + std::to_string(k + 1) + ".asf", markedstream(10 + k, frames)});
  dittiesfiles d;
  // The header is padded to 512 bytes: every tune's offset then reads as an
  // offset, not as a game file number (1..499).
  vivoptions o;
  o.headerlength = 512;
  d.viv = buildviv(files, o);
  std::vector<int32_t> values{0};
  // The offsets are summed here and not read back from the archive: they hold only while the files
  // lie end to end in this order from byte 512.
  int64_t at = 512;
  for (const vivfile &f : files) {
    values.push_back(int32_t(at));
    at += int64_t(f.data.size());
  }
  d.idx = dittiesindex(values);
  // The eight values fill 32 bytes; 28 drops the last file's offset, a larger size adds zeros, and
  // a negative one leaves an empty index.
  d.idx.resize(size_t(std::max(0, indexbytes)));
  return d;
}
