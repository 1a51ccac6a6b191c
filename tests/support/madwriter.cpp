// The MAD movie writer.
#include "madwriter.h"

#include "bytes.h"

namespace {

// The DCT coefficient codes of MPEG-1 video (Table B.14, for all but a
// block's first coefficient), without the sign bit.
struct code {
  // The run counts the zeros before the coefficient; the level is its magnitude, and the sign
  // travels as a separate bit.
  int32_t run, level;
  const char *bits;
};
// The end code 10 and the escape prefix 000001 have no entry here, so a reader can tell them from
// a pair.
const code table[] = {
    {0, 1, "11"},
    {1, 1, "011"},
    {0, 2, "0100"},
    {2, 1, "0101"},
    {0, 3, "00101"},
    {3, 1, "00111"},
    {4, 1, "00110"},
    {1, 2, "000110"},
    {5, 1, "000111"},
    {6, 1, "000101"},
    {7, 1, "000100"},
    {0, 4, "0000110"},
    {2, 2, "0000100"},
    {8, 1, "0000111"},
    {9, 1, "0000101"},
    {0, 5, "00100110"},
    {0, 6, "00100001"},
    {1, 3, "00100101"},
    {3, 2, "00100100"},
    {10, 1, "00100111"},
    {11, 1, "00100011"},
    {12, 1, "00100010"},
    {13, 1, "00100000"},
    {0, 7, "0000001010"},
    {1, 4, "0000001100"},
    {2, 3, "0000001011"},
    {4, 2, "0000001111"},
    {5, 2, "0000001001"},
    {14, 1, "0000001110"},
    {15, 1, "0000001101"},
    {16, 1, "0000001000"},
    {0, 8, "000000011101"},
    {0, 9, "000000011000"},
    {0, 10, "000000010011"},
    {0, 11, "000000010000"},
    {1, 5, "000000011011"},
    {2, 4, "000000010100"},
    {3, 3, "000000011100"},
    {4, 3, "000000010010"},
    {6, 2, "000000011110"},
    {7, 2, "000000010101"},
    {8, 2, "000000010001"},
    {17, 1, "000000011111"},
    {18, 1, "000000011010"},
    {19, 1, "000000011001"},
    {20, 1, "000000010111"},
    {21, 1, "000000010110"},
    {0, 12, "0000000011010"},
    {0, 13, "0000000011001"},
    {0, 14, "0000000011000"},
    {0, 15, "0000000010111"},
    {1, 6, "0000000010110"},
    {1, 7, "0000000010101"},
    {2, 5, "0000000010100"},
    {3, 4, "0000000010011"},
    {5, 3, "0000000010010"},
    {9, 2, "0000000010001"},
    {10, 2, "0000000010000"},
    {22, 1, "0000000011111"},
    {23, 1, "0000000011110"},
    {24, 1, "0000000011101"},
    {25, 1, "0000000011100"},
    {26, 1, "0000000011011"},
    {0, 16, "00000000011111"},
    {0, 17, "00000000011110"},
    {0, 18, "00000000011101"},
    {0, 19, "00000000011100"},
    {0, 20, "00000000011011"},
    {0, 21, "00000000011010"},
    {0, 22, "00000000011001"},
    {0, 23, "00000000011000"},
    {0, 24, "00000000010111"},
    {0, 25, "00000000010110"},
    {0, 26, "00000000010101"},
    {0, 27, "00000000010100"},
    {0, 28, "00000000010011"},
    {0, 29, "00000000010010"},
    {0, 30, "00000000010001"},
    {0, 31, "00000000010000"},
    {0, 32, "000000000011000"},
    {0, 33, "000000000010111"},
    {0, 34, "000000000010110"},
    {0, 35, "000000000010101"},
    {0, 36, "000000000010100"},
    {0, 37, "000000000010011"},
    {0, 38, "000000000010010"},
    {0, 39, "000000000010001"},
    {0, 40, "000000000010000"},
    {1, 8, "000000000011111"},
    {1, 9, "000000000011110"},
    {1, 10, "000000000011101"},
    {1, 11, "000000000011100"},
    {1, 12, "000000000011011"},
    {1, 13, "000000000011010"},
    {1, 14, "000000000011001"},
    {1, 15, "0000000000010011"},
    {1, 16, "0000000000010010"},
    {1, 17, "0000000000010001"},
    {1, 18, "0000000000010000"},
    {6, 3, "0000000000010100"},
    {11, 2, "0000000000011010"},
    {12, 2, "0000000000011001"},
    {13, 2, "0000000000011000"},
    {14, 2, "0000000000010111"},
    {15, 2, "0000000000010110"},
    {16, 2, "0000000000010101"},
    {27, 1, "0000000000011111"},
    {28, 1, "0000000000011110"},
    {29, 1, "0000000000011101"},
    {30, 1, "0000000000011100"},
    {31, 1, "0000000000011011"},
};

// Steps a linear congruential generator in the caller's variable, so equal seeds give equal
// frames. The shift drops the low eight bits, which repeat with short periods; the lowest would
// merely alternate, spoiling draws such as & 1.
uint32_t nextrandom(uint32_t &s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

}  // namespace

// Bits gather in pending until 16 are held, so held stays 0 to 15 between calls and a code may
// straddle two words.
void madbitwriter::put(uint32_t value, int32_t n) {
  for (int32_t i = n - 1; i >= 0; i--) {
    pending = pending << 1 | ((value >> i) & 1);
    held++;
    count++;
    if (held == 16) {
      // The low byte goes first: sixteen bits worth 0xABCD come out as the bytes CD AB.
      out.push_back(static_cast<uint8_t>(pending));
      out.push_back(static_cast<uint8_t>(pending >> 8));
      pending = 0;
      held = 0;
    }
  }
}

void madbitwriter::putbits(const std::string &bits) {
  for (char c : bits) put(c == '1' ? 1 : 0, 1);
}

// The mask keeps the low byte, so -3 goes out as 0xFD.
void madbitwriter::putdc(int32_t dc) { put(static_cast<uint32_t>(dc) & 0xFF, 8); }

void madbitwriter::putcoefficient(int32_t run, int32_t level) {
  // The table is searched by magnitude. Run 0 with level -2 finds 0100 and adds sign bit 1, giving
  // 01001; run 0 with level 41 has no entry and becomes an escape.
  std::string c = madcoefficientcode(run, level < 0 ? -level : level);
  if (c.empty()) {
    putescape(run, level);
    return;
  }
  putbits(c);
  put(level < 0 ? 1 : 0, 1);
}

void madbitwriter::putescape(int32_t run, int32_t level) {
  putbits("000001");
  // The level carries its own sign here, so no sign bit follows. Run 3 with level -2 packs as
  // 0x3FE << 6 | 3 = 0xFF83.
  put((static_cast<uint32_t>(level) & 0x3FF) << 6 | (static_cast<uint32_t>(run) & 63), 16);
}

void madbitwriter::putend() { putbits("10"); }

// Zero takes one bit, other values a two-bit prefix and four bits. Positive values store d - 1, so
// 5 gives 10 0100; negative ones store d + 16, so -3 gives 11 1101. Values outside -16..16 would
// spill into the prefix.
void madbitwriter::putdelta(int32_t d) {
  if (d == 0)
    put(0, 1);
  else if (d > 0)
    put(0b10u << 4 | static_cast<uint32_t>(d - 1), 6);
  else
    put(0b11u << 4 | static_cast<uint32_t>(d + 16), 6);
}

std::vector<uint8_t> madbitwriter::bytes() const {
  std::vector<uint8_t> b = out;
  if (held > 0) {
    // Moves the held bits to the top of the word: 101 becomes 0xA000, the bytes 00 A0. Only the
    // copy is padded, so writing can go on afterwards.
    uint32_t last = pending << (16 - held);
    b.push_back(static_cast<uint8_t>(last));
    b.push_back(static_cast<uint8_t>(last >> 8));
  }
  return b;
}

std::string madcoefficientcode(int32_t run, int32_t level) {
  for (const code &c : table)
    if (c.run == run && c.level == level) return c.bits;
  return "";
}

std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> madcoefficientcodes() {
  std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> all;
  for (const code &c : table) all.push_back({c.bits, {c.run, c.level}});
  return all;
}

void putmacroblock(madbitwriter &w, const madmacroblock &m, bool predicted) {
  if (predicted) {
    if (m.mode == madmode::coded) {
      w.put(0, 2);
    } else {
      if (m.mode == madmode::allcopied) {
        w.put(1, 1);
      } else {
        uint32_t flags = 0;
        // Block i sets bit i and put sends the top bit first, so block 5's flag comes right after
        // the 01 marker. Copying blocks 0 and 2 gives 0x45.
        for (int32_t i = 0; i < 6; i++) flags |= m.blocks[i].copied ? 1u << i : 0;
        w.put(0x40 | flags, 8);
      }
      w.putdelta(m.mx);
      w.putdelta(m.my);
    }
  }
  for (int32_t i = 0; i < 6; i++) {
    const madblockspec &b = m.blocks[i];
    // In a key frame nothing counts as copied, whatever the mode says; allcopied overrides the
    // blocks' own flags.
    bool copied = predicted && (m.mode == madmode::allcopied || (m.mode == madmode::flags && b.copied));
    if (copied) {
      w.putdelta(b.delta);
      continue;
    }
    w.putdc(b.dc);
    for (auto [run, level] : b.coefficients) {
      if (b.escapes)
        w.putescape(run, level);
      else
        w.putcoefficient(run, level);
    }
    // Written even when there are no coefficients, since no count of them is stored.
    w.putend();
  }
}

std::vector<uint8_t> buildmad(const madfile &file) {
  std::vector<uint8_t> out;
  size_t lastrecord = 0;
  for (const madframespec &f : file.frames) {
    std::vector<uint8_t> stream = f.stream;
    // A ready stream goes in as it is and the macroblocks are ignored. Otherwise any tag but MADk
    // makes the frame predicted.
    if (stream.empty()) {
      madbitwriter w;
      for (const madmacroblock &m : f.macroblocks) putmacroblock(w, m, f.tag != "MADk");
      stream = w.bytes();
    }
    lastrecord = out.size();
    std::vector<uint8_t> record(24 + stream.size(), 0);
    for (size_t i = 0; i < 4 && i < f.tag.size(); i++) record[i] = static_cast<uint8_t>(f.tag[i]);
    // The length covers the 24 header bytes as well as the stream.
    put32le(&record[4], static_cast<uint32_t>(record.size()));
    put32le(&record[12], file.duration);
    put16le(&record[16], file.width);
    put16le(&record[18], file.height);
    record[21] = f.q;
    std::copy(stream.begin(), stream.end(), record.begin() + 24);
    out.insert(out.end(), record.begin(), record.end());
  }
  // Without frames there is no record to damage, and the writes below would fall outside the
  // vector.
  if (out.empty()) return out;
  switch (file.damage) {
    case maddamage::none:
      break;
    case maddamage::truncated:
      // Keeps the first half of the last record: 16 bytes of 32.
      out.resize(lastrecord + (out.size() - lastrecord) / 2);
      break;
    case maddamage::lengthpastfile:
      put32le(&out[lastrecord + 4], static_cast<uint32_t>(out.size() - lastrecord + 2));
      break;
    case maddamage::lengthshort:
      put32le(&out[lastrecord + 4], 12);
      break;
    case maddamage::lengthzero:
      put32le(&out[lastrecord + 4], 0);
      break;
  }
  return out;
}

madframespec madflatkey(int32_t width, int32_t height, int32_t dc) {
  madframespec f;
  f.tag = "MADk";
  madmacroblock m;
  for (madblockspec &b : m.blocks) b.dc = dc;
  // Integer division counts whole macroblocks only, so 40 x 32 gives 2 x 2.
  f.macroblocks.assign(static_cast<size_t>(width / 16) * (height / 16), m);
  return f;
}

madframespec madcopyall(int32_t width, int32_t height, int32_t mx, int32_t my, int32_t delta, const char *tag) {
  madframespec f;
  f.tag = tag;
  madmacroblock m;
  m.mode = madmode::allcopied;
  m.mx = mx;
  m.my = my;
  for (madblockspec &b : m.blocks) b.delta = delta;
  f.macroblocks.assign(static_cast<size_t>(width / 16) * (height / 16), m);
  return f;
}

namespace {

madblockspec busyblock(uint32_t &s) {
  madblockspec b;
  b.dc = static_cast<int32_t>(nextrandom(s) % 120) - 60;
  // Position 0 belongs to the DC value, so the scan starts at 1.
  int32_t position = 1;
  for (int32_t i = 0; i < 10; i++) {
    int32_t run = static_cast<int32_t>(nextrandom(s) % 3);
    // Keeps the coefficient inside the block's 64 positions.
    if (position + run > 63) break;
    // Runs of 0 to 2 with levels of 1 to 5 all have table codes, so these blocks need no escapes.
    int32_t level = static_cast<int32_t>(nextrandom(s) % 5) + 1;
    b.coefficients.push_back({run, (nextrandom(s) & 1) ? -level : level});
    position += run + 1;
  }
  return b;
}

}  // namespace

madframespec madbusykey(int32_t width, int32_t height, uint32_t seed) {
  madframespec f;
  f.tag = "MADk";
  f.q = 2;
  for (int32_t i = 0; i < (width / 16) * (height / 16); i++) {
    madmacroblock m;
    // The seed advances by reference through the blocks, so each continues the sequence of the one
    // before.
    for (madblockspec &b : m.blocks) b = busyblock(seed);
    f.macroblocks.push_back(m);
  }
  return f;
}

madframespec madbusypredicted(int32_t width, int32_t height, uint32_t seed) {
  madframespec f;
  f.tag = "MADm";
  f.q = 2;
  for (int32_t i = 0; i < (width / 16) * (height / 16); i++) {
    madmacroblock m;
    switch (i % 3) {
      case 0:
        m.mode = madmode::allcopied;
        break;
      case 1:
        m.mode = madmode::flags;
        break;
      default:
        m.mode = madmode::coded;
        break;
    }
    // Motion from -4 to 4 is drawn for coded macroblocks too, though putmacroblock leaves it out
    // there.
    m.mx = static_cast<int32_t>(nextrandom(seed) % 9) - 4;
    m.my = static_cast<int32_t>(nextrandom(seed) % 9) - 4;
    for (int32_t k = 0; k < 6; k++) {
      m.blocks[k] = busyblock(seed);
      // Set after busyblock, whose result replaces the whole block, copied and delta included.
      m.blocks[k].copied = (nextrandom(seed) & 1) != 0;
      m.blocks[k].delta = static_cast<int32_t>(nextrandom(seed) % 5) - 2;
    }
    f.macroblocks.push_back(m);
  }
  return f;
}
