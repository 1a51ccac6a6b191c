/*
 * Builds sound banks and single patches as byte images, whole or broken in one chosen way. A
 * patchwriter gathers tag bytes and notes where in them a value must be filled in later, since
 * table and sample offsets are known only once the image is laid out. emitpatch then writes the
 * header, tags and tables and turns those notes into image positions, and emitsamples appends the
 * sample data after the last patch and fills in its offsets. build wraps many patches in a bank
 * header and offset table; patchfile does one patch without them.
 */
#include "bankwriter.h"

#include <cstring>

#include "bytes.h"
#include "mem.h"

namespace {

void push32be(std::vector<uint8_t> &v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

std::vector<uint8_t> ramp(const sampledesc &s) {
  size_t bytes = size_t(s.frames) * size_t(s.bits / 8) * size_t(s.channels);
  std::vector<uint8_t> d(bytes);
  // The step of 7 is odd, so the bytes (3, 10, 17 ...) repeat only after 256 of them and a
  // misplaced read is easy to see.
  for (size_t i = 0; i < bytes; i++) d[i] = static_cast<uint8_t>(i * 7 + 3);
  return d;
}

}  // namespace

patchwriter &patchwriter::param(uint8_t tagid, int32_t value, int length) {
  tags.push_back(tagid);
  tags.push_back(static_cast<uint8_t>(length));
  for (int i = length - 1; i >= 0; i--) tags.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  return *this;
}

patchwriter &patchwriter::raw(uint8_t tagid, const std::vector<uint8_t> &value) {
  tags.push_back(tagid);
  // A length byte of 0xFF means that a 32-bit length follows, so a value of exactly 255 bytes must
  // take the long form as well.
  if (value.size() >= 0xFF) {
    tags.push_back(0xFF);
    push32be(tags, static_cast<uint32_t>(value.size()));
  } else {
    tags.push_back(static_cast<uint8_t>(value.size()));
  }
  tags.insert(tags.end(), value.begin(), value.end());
  return *this;
}

patchwriter &patchwriter::longtag(uint8_t tagid, uint32_t length) {
  tags.push_back(tagid);
  tags.push_back(0xFF);
  push32be(tags, length);
  // The value is made of the bytes that end a patch (0xFF) and a timbre (0xFE), so a reader gets
  // past it only by using the length.
  for (uint32_t i = 0; i < length; i++) tags.push_back(static_cast<uint8_t>(i == 0 ? 0xFF : 0xFE));
  return *this;
}

patchwriter &patchwriter::filler(int count) {
  for (int i = 0; i < count; i++) tags.push_back(0xFC);
  return *this;
}

patchwriter &patchwriter::table(uint8_t tagid, const std::vector<uint8_t> &bytes) {
  if (tagid == 30) tremololengthat = tags.size() + 2;
  tags.push_back(tagid);
  tags.push_back(4);
  // Notes the place of the value and the index the table is about to get, so this must run before
  // both pushes below. The zero is overwritten in emitpatch.
  fixups.push_back(fixup{tags.size(), tables.size()});
  push32be(tags, 0);
  tables.push_back(bytes);
  return *this;
}

patchwriter &patchwriter::envelope(const std::vector<std::pair<int32_t, int32_t>> &segments) {
  // The id and length bytes come first, so the value starts two bytes on.
  segmentsat = tags.size() + 2;
  param(9, static_cast<int32_t>(segments.size()));
  std::vector<uint8_t> bytes(segments.size() * 8);
  for (size_t i = 0; i < segments.size(); i++) {
    // A segment is two 32-bit numbers, low byte first, unlike the tag values.
    put32le(bytes.data() + 8 * i, static_cast<uint32_t>(segments[i].first));
    put32le(bytes.data() + 8 * i + 4, static_cast<uint32_t>(segments[i].second));
  }
  return table(25, bytes);
}

patchwriter &patchwriter::sample(const sampledesc &s) {
  tags.push_back(0xFD);
  param(0x81, s.bits, 1);
  param(0x82, s.channels, 1);
  if (s.compression != 0) param(0x83, s.compression, 1);
  param(0x84, s.rate, 2 + 2);
  lengthat.push_back(tags.size() + 2);
  param(0x85, s.frames, 4);
  if (s.loopstart) param(0x86, *s.loopstart, 4);
  if (s.loopend) param(0x87, *s.loopend, 4);
  if (s.quality) param(0x91, *s.quality, 1);
  if (s.method) param(0x92, *s.method, 1);
  tags.push_back(0x88);
  tags.push_back(4);
  // The sample's offset stays zero until emitsamples knows where the data lies.
  samplefixes.push_back(samplefix{tags.size(), samples.size()});
  push32be(tags, 0);
  // With addressfield set this is the place of the 0x8A tag's id byte, and its length byte comes
  // next.
  addressat.push_back(tags.size());
  if (s.addressfield) param(0x8A, 0, 4);
  if (s.hwfield) param(0x93, 0, 4);
  samples.push_back(s);
  if (samples.back().data.empty()) samples.back().data = ramp(s);
  return *this;
}

patchwriter &patchwriter::endtimbre() {
  tags.push_back(0xFE);
  return *this;
}

patchwriter &patchwriter::flags(uint8_t f) {
  flagbyte = f;
  return *this;
}

patchwriter &patchwriter::platform(uint8_t p) {
  platformbyte = p;
  return *this;
}

patchwriter &patchwriter::id(uint16_t i) {
  idword = i;
  return *this;
}

patchwriter simplepatch(int32_t frames) {
  patchwriter p;
  sampledesc s;
  s.frames = frames;
  p.sample(s);
  return p;
}

namespace {

struct pendingsample {
  size_t at;  // the 0x88 value in the image
  const sampledesc *s;
};

// Appends one patch (header, tags, the end byte and its tables) to the image
// and notes where its sample offsets go; the breaks that concern a patch are
// made here when first is set.
void emitpatch(std::vector<uint8_t> &image, const patchwriter &original, bankbreak broken, bool first, bool last,
               std::vector<pendingsample> &samplesat) {
  // Works on a copy, so a break never changes the caller's patch.
  patchwriter p = original;
  if (first && broken == bankbreak::taglength) {
    // A tag at the end of the list that claims far more bytes than the image has. Added last, it
    // leaves the noted positions as they were.
    p.tags.push_back(0x40);
    p.tags.push_back(0xFF);
    push32be(p.tags, 0x7FFFFFF0);
  }
  if (first && broken == bankbreak::addresslength && !p.addressat.empty()) {
    p.tags[p.addressat[0] + 1] = 2;  // 0x8A 2 ...: the field is two bytes, then two stray bytes
  }
  image.push_back(static_cast<uint8_t>(p.idword));
  image.push_back(static_cast<uint8_t>(p.idword >> 8));
  image.push_back(p.platformbyte);
  image.push_back(p.flagbyte);
  if (p.flagbyte & 2) image.insert(image.end(), 4, 0xEE);
  // Measured after the optional four bytes, so positions noted in the tags hold with or without
  // them.
  size_t tags = image.size();
  image.insert(image.end(), p.tags.begin(), p.tags.end());
  image.push_back(broken == bankbreak::noend && last ? 0xFC : 0xFF);
  for (size_t t = 0; t < p.tables.size(); t++) {
    size_t at = image.size();
    image.insert(image.end(), p.tables[t].begin(), p.tables[t].end());
    // A table's offset counts from its own value field. With one table tag alone in a patch at 0
    // without the optional bytes, the value is at 6, the end byte at 10 and the table at 11, so 5
    // is written.
    for (const patchwriter::fixup &f : p.fixups)
      if (f.table == t) put32be(image.data() + tags + f.at, static_cast<uint32_t>(at - (tags + f.at)));
  }
  // These breaks overwrite values in the finished image, so they come after the loop that fills in
  // the table offsets.
  if (first && broken == bankbreak::curveoffset && !p.fixups.empty())
    put32be(image.data() + tags + p.fixups[0].at, 100000);
  if (first && broken == bankbreak::envelopelength && p.segmentsat != SIZE_MAX)
    put32be(image.data() + tags + p.segmentsat, 200);
  if (first && broken == bankbreak::tremololength && p.tremololengthat != SIZE_MAX)
    put32be(image.data() + tags + p.tremololengthat, 255);
  if (first && broken == bankbreak::samplelength && !p.lengthat.empty())
    put32be(image.data() + tags + p.lengthat[0], 1000000);
  // Points into the original's samples, as the copy is gone on return; the original must live
  // until emitsamples has run.
  for (const patchwriter::samplefix &f : p.samplefixes)
    samplesat.push_back(pendingsample{tags + f.at, &original.samples[f.sampleindex]});
}

// Appends the sample data (each on 4 bytes) and writes each 0x88 value as the
// offset from origin.
void emitsamples(std::vector<uint8_t> &image, const std::vector<pendingsample> &samplesat, size_t origin,
                 bankbreak broken) {
  bool firstsample = true;
  for (const pendingsample &s : samplesat) {
    while (image.size() % 4 != 0) image.push_back(0);
    // The data starts on a multiple of 4: an image of 70 bytes gets two zeros and the sample lies
    // at 72.
    size_t at = image.size();
    image.insert(image.end(), s.s->data.begin(), s.s->data.end());
    uint32_t offset = static_cast<uint32_t>(at - origin);
    if (firstsample && broken == bankbreak::sampleoffset) offset = 0x7FFF0000;
    put32be(image.data() + s.at, offset);
    firstsample = false;
  }
}

}  // namespace

std::vector<uint8_t> bankwriter::build() const {
  size_t tableat = version == 4 ? 20 : 12;
  size_t count = patches.size();
  std::vector<uint8_t> image(tableat + 4 * count, 0);
  memcpy(image.data(), "BNKl", 4);
  image[4] = static_cast<uint8_t>(version);
  put16le(image.data() + 6, static_cast<uint16_t>(count));

  std::vector<pendingsample> samplesat;
  bool first = true;
  for (size_t i = 0; i < count; i++) {
    // An empty slot keeps a zero entry and does not use up first, so the breaks reach the first
    // patch that is present.
    if (!patches[i]) continue;
    size_t start = image.size();
    // An entry counts from its own place: with the table at 12 and two slots, the first patch
    // starts at 20 and entry 0 holds 8.
    put32le(image.data() + tableat + 4 * i, static_cast<uint32_t>(start - (tableat + 4 * i)));
    emitpatch(image, *patches[i], broken, first, i + 1 == count, samplesat);
    first = false;
  }
  // Taken before the samples are added, so the size covers the header, table and patches only.
  put32le(image.data() + 8, static_cast<uint32_t>(image.size()));
  emitsamples(image, samplesat, 0, broken);
  switch (broken) {
    case bankbreak::id: image[3] = 'x'; break;
    case bankbreak::headersize: put32le(image.data() + 8, static_cast<uint32_t>(image.size() + 100)); break;
    // Claims more entries than the header part can hold: a size of 60 gives 25 entries, which
    // would need 100 bytes.
    case bankbreak::patchcount: put16le(image.data() + 6, static_cast<uint16_t>(get32le(image.data() + 8) / 4 + 10)); break;
    case bankbreak::tableentry:
      for (size_t i = 0; i < count; i++)
        if (patches[i]) {
          put32le(image.data() + tableat + 4 * i, get32le(image.data() + 8) + 100);
          break;
        }
      break;
    default: break;
  }
  return image;
}

std::vector<uint8_t> patchfile(const patchwriter &p, bankbreak broken) {
  std::vector<uint8_t> image;
  std::vector<pendingsample> samplesat;
  // The patch is both first and last, so every break made inside a patch applies; those of the
  // bank's header and table do nothing here.
  emitpatch(image, p, broken, true, true, samplesat);
  emitsamples(image, samplesat, 0, broken);
  if (broken == bankbreak::id) image[1] = 'x';
  return image;
}

uint8_t *placebank(const std::vector<uint8_t> &image) {
  // The bank gets its own copy in the memory pool, so the image need not outlive the call.
  auto *p = static_cast<uint8_t *>(reservememadr("bank", static_cast<int32_t>(image.size()), 0));
  memcpy(p, image.data(), image.size());
  return p;
}
