/*
 * Packs bytes into LZ, Huffman, byte-pair, run-length and colour-block streams, so that an
 * unpacker has something to read back. Each stream starts with a header from packheader or
 * packheaderlong, followed by the format's own commands, and is returned by value. Nothing is
 * shared between calls: tables, chains and counts live within one call. Only the Huffman packer
 * goes through the bit writer, and it must call finish before the last partial byte appears in the
 * output. The image packer just chooses colours and leaves the writing to packcolourblocks.
 */
#include "packwriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <queue>

namespace {

// High byte first. Bits above the low 24 are dropped, so a size must be below 16777216 to read
// back whole.
void put24(bytes &b, uint32_t v) {
  b.push_back(uint8_t(v >> 16));
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// Aborts in every build, while a plain assert vanishes when NDEBUG is defined.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

bytes packheader(uint8_t code, uint8_t marker, uint32_t size) {
  bytes b{code, marker};
  put24(b, size);
  return b;
}

bytes packheaderlong(uint8_t code, uint8_t marker, uint32_t size) {
  bytes b = packheader(code, marker, size);
  put24(b, size);
  return b;
}

// ---- Tokpack ---------------------------------------------------------------------

namespace {

constexpr size_t tokwindow = 131072;

// Literal runs of 4..112 (multiples of 4), leaving 0..3 for the next command.
void tokliterals(bytes &out, const uint8_t *p, size_t &count) {
  // The command byte counts in fours: 4 bytes give 0xE0 and 112 give 0xFB. The cap of 112 keeps
  // clear of 0xFC..0xFF, which end the stream. count is a reference, so the caller finds the 0..3
  // leftover bytes in it; p advances only in here.
  while (count >= 4) {
    size_t run = std::min<size_t>(count & ~size_t(3), 112);
    out.push_back(uint8_t(0xE0 + run / 4 - 1));
    out.insert(out.end(), p, p + run);
    p += run;
    count -= run;
  }
}

}  // namespace

bytes packtokpack(std::span<const uint8_t> data, bool longheader) {
  const size_t n = data.size();
  bytes out = longheader ? packheaderlong(0x11, 0xFB, uint32_t(n)) : packheader(0x10, 0xFB, uint32_t(n));
  // A smaller hash table for small inputs keeps short packs quick.
  const int32_t hashbits = n < 65536 ? 12 : 16;
  // head holds the newest position of each hash, chain the previous position with the same hash;
  // -1 ends a list.
  std::vector<int32_t> head(size_t(1) << hashbits, -1), chain(n, -1);
  auto hash = [&](size_t i) {
    return ((uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]) * 2654435761u) >> (32 - hashbits);
  };
  auto insert = [&](size_t i) {
    // The hash reads three bytes, so the last two positions never enter the table.
    if (i + 2 >= n) return;
    uint32_t h = hash(i);
    chain[i] = head[h];
    head[h] = int32_t(i);
  };

  size_t literalstart = 0, i = 0;
  while (i < n) {
    size_t bestlength = 0, bestdistance = 0;
    if (i + 2 < n) {
      // Position i is not in the table yet, so candidates lie before it. They come newest first:
      // distance only grows, and the first one beyond the window ends the search. The limit of 48
      // steps bounds the time on repetitive data. Hash collisions do no harm, since the bytes
      // themselves are compared.
      int32_t candidate = head[hash(i)];
      for (int depth = 0; candidate >= 0 && depth < 48; depth++, candidate = chain[size_t(candidate)]) {
        size_t distance = i - size_t(candidate);
        if (distance > tokwindow) break;
        // A match may run past i into the bytes it produces itself; at distance 1 that encodes a
        // run of one value. 1028 is the longest length a command holds, 5 + 1023.
        size_t length = 0, limit = std::min<size_t>(n - i, 1028);
        while (length < limit && data[size_t(candidate) + length] == data[i + length]) length++;
        // A match must be long enough for a command that reaches its distance.
        size_t shortest = distance <= 1024 ? 3 : distance <= 16384 ? 4 : 5;
        // Only a strictly longer match replaces the best, so among equal lengths the nearest one
        // wins, which may fit a shorter command.
        if (length >= shortest && length > bestlength) {
          bestlength = length;
          bestdistance = distance;
          if (length == limit) break;
        }
      }
    }
    if (bestlength == 0) {
      insert(i);
      i++;
      continue;
    }

    size_t literals = i - literalstart;
    tokliterals(out, data.data() + literalstart, literals);
    const uint8_t *lit = data.data() + i - literals;
    size_t d = bestdistance - 1, l = bestlength;
    // The shortest command that holds both length and distance is taken. For example, distance 300
    // and length 5 after 2 literals give d = 299 and the bytes 0x2A, 0x2B.
    if (l <= 10 && bestdistance <= 1024) {
      out.push_back(uint8_t((d >> 8) << 5 | (l - 3) << 2 | literals));
      out.push_back(uint8_t(d));
    } else if (l <= 67 && bestdistance <= 16384) {
      out.push_back(uint8_t(0x80 | (l - 4)));
      out.push_back(uint8_t(literals << 6 | d >> 8));
      out.push_back(uint8_t(d));
    } else {
      // d needs up to 17 bits here, its top bit going to bit 4, and l - 5 needs 10, its top two
      // going to bits 2 and 3. The first byte is at most 0xDF, just below the literal runs.
      out.push_back(uint8_t(0xC0 | (d >> 16) << 4 | ((l - 5) >> 8) << 2 | literals));
      out.push_back(uint8_t(d >> 8));
      out.push_back(uint8_t(d));
      out.push_back(uint8_t(l - 5));
    }
    out.insert(out.end(), lit, lit + literals);
    // Positions inside the match enter the table too, so later matches can start in the middle of
    // this one.
    for (size_t k = 0; k < bestlength; k++) insert(i + k);
    i += bestlength;
    literalstart = i;
  }
  size_t literals = n - literalstart;
  tokliterals(out, data.data() + literalstart, literals);
  // The closing command is written even with no literals left; its low two bits count the last
  // 0..3 bytes.
  out.push_back(uint8_t(0xFC | literals));
  out.insert(out.end(), data.end() - ptrdiff_t(literals), data.end());
  return out;
}

// ---- bits and numbers -------------------------------------------------------------

void msbwriter::bits(uint32_t value, int32_t n) {
  for (int32_t i = n - 1; i >= 0; i--) {
    acc = acc << 1 | ((value >> i) & 1);
    if (++count == 8) {
      out.push_back(uint8_t(acc));
      acc = 0;
      count = 0;
    }
  }
}

void msbwriter::number(uint32_t n) {
  // Adding 4 makes the shortest code start at n = 0, and 64 bits keep the sum from wrapping for
  // the largest n. With n = 10, v is 14 and top is 3, so z is 1 and the bits are 0, 1, 110.
  uint64_t v = uint64_t(n) + 4;
  int32_t top = 63 - __builtin_clzll(v);  // v lies in [2^top, 2^(top+1))
  if (top < 18) {
    // z zero bits, a one, z + 2 value bits: v in [2^(z+2), 2^(z+3)).
    int32_t z = top - 2;
    bits(0, z);
    bits(1, 1);
    bits(uint32_t(v - (uint64_t(1) << top)), z + 2);
  } else {
    // 16 or more zero bits: the value has z + 3 bits, v in [2^(z+3), 2^(z+4)).
    require(top >= 19);
    int32_t z = top - 3;
    bits(0, z);
    bits(1, 1);
    bits(uint32_t(v - (uint64_t(1) << top)), z + 3);
  }
}

bytes msbwriter::finish() {
  // With no bits pending nothing is added, so a second call returns the same bytes.
  if (count > 0) bits(0, 8 - count);
  return out;
}

// ---- Huffman with runs -------------------------------------------------------------

namespace {

// Code lengths (at most 16) for the symbol frequencies; 0 for unused symbols.
std::array<int32_t, 256> huffmanlengths(std::array<uint64_t, 256> freq) {
  // Builds a Huffman tree and measures each leaf's depth by walking up its parents. If a code is
  // longer than 16 bits, the frequencies are halved and the tree is built again. Rounding up keeps
  // used symbols above zero, and the weights flatten towards 1, where 256 symbols need only 8
  // bits, so the loop ends. At least two symbols must be used: a lone one would get length 0,
  // which means unused.
  for (;;) {
    std::array<int32_t, 256> lengths{};
    struct node {
      uint64_t weight;
      int32_t index;
    };
    auto later = [](const node &a, const node &b) { return a.weight > b.weight; };
    std::priority_queue<node, std::vector<node>, decltype(later)> queue(later);
    std::vector<int32_t> parent;
    for (int32_t s = 0; s < 256; s++) {
      if (freq[size_t(s)] == 0) continue;
      queue.push({freq[size_t(s)], int32_t(parent.size())});
      parent.push_back(-1);
    }
    std::vector<int32_t> leafsymbol;
    for (int32_t s = 0; s < 256; s++)
      if (freq[size_t(s)] != 0) leafsymbol.push_back(s);
    const size_t leaves = parent.size();
    while (queue.size() > 1) {
      node a = queue.top();
      queue.pop();
      node b = queue.top();
      queue.pop();
      int32_t joined = int32_t(parent.size());
      parent.push_back(-1);
      parent[size_t(a.index)] = joined;
      parent[size_t(b.index)] = joined;
      queue.push({a.weight + b.weight, joined});
    }
    int32_t deepest = 0;
    for (size_t leaf = 0; leaf < leaves; leaf++) {
      int32_t depth = 0;
      for (int32_t p = parent[leaf]; p >= 0; p = parent[size_t(p)]) depth++;
      lengths[size_t(leafsymbol[leaf])] = depth;
      deepest = std::max(deepest, depth);
    }
    if (deepest <= 16) return lengths;
    for (uint64_t &f : freq)
      if (f != 0) f = (f + 1) / 2;
  }
}

// One running difference: the inverse of the decoder's running sum.
void differences(bytes &data) {
  // Works in place, so the old value is kept before it is overwritten. 5, 7, 7 becomes 5, 2, 0,
  // with differences modulo 256.
  uint8_t previous = 0;
  for (uint8_t &b : data) {
    uint8_t v = b;
    b = uint8_t(v - previous);
    previous = v;
  }
}

struct huffsymbol {
  bool escape;       // the escape symbol, followed by its extra fields
  uint8_t value;     // a byte (escape = false)
  uint32_t run;      // escape: n > 0 repeats the last byte
  int32_t endflag;   // escape with run 0: 1 ends, 0 is followed by a byte
};

}  // namespace

bytes packhuffman(std::span<const uint8_t> source, uint8_t code, uint8_t marker) {
  // The differences are taken on a copy; the header still gives the size of the source.
  bytes data(source.begin(), source.end());
  if (marker == 0xFB && (code & 0xFE) == 0x32) differences(data);
  if (marker == 0xFB && (code & 0xFE) == 0x34) {
    differences(data);
    differences(data);
  }

  // The escape: the least frequent byte value.
  std::array<uint64_t, 256> bytefreq{};
  for (uint8_t b : data) bytefreq[b]++;
  const uint8_t escape = uint8_t(std::min_element(bytefreq.begin(), bytefreq.end()) - bytefreq.begin());

  std::vector<huffsymbol> stream;
  for (size_t i = 0; i < data.size();) {
    uint8_t b = data[i];
    size_t run = 1;
    while (i + run < data.size() && data[i + run] == b) run++;
    // The escape's own value goes out as an escaped byte.
    const huffsymbol single = b == escape ? huffsymbol{true, b, 0, 0} : huffsymbol{false, b, 0, 0};
    stream.push_back(single);
    // The first byte of a run always goes out by itself, because a run command repeats the last
    // byte. Five equal bytes become one symbol and a run of 4, while up to three are written
    // singly. Chunks stop at 2^17, below the range that number cannot encode.
    size_t left = run - 1;
    if (left >= 3) {
      while (left > 0) {
        uint32_t chunk = uint32_t(std::min<size_t>(left, 1u << 17));
        stream.push_back({true, 0, chunk, 0});
        left -= chunk;
      }
    } else {
      for (size_t k = 0; k < left; k++) stream.push_back(single);
    }
    i += run;
  }
  // The end symbol also guarantees that the escape gets a code, even if no byte or run uses it.
  stream.push_back({true, 0, 0, 1});

  std::array<uint64_t, 256> freq{};
  for (const huffsymbol &s : stream) freq[s.escape ? escape : s.value]++;
  // A code space needs two codes at least.
  if (std::count_if(freq.begin(), freq.end(), [](uint64_t f) { return f != 0; }) < 2) freq[uint8_t(escape + 1)] = 1;
  // For empty data the end symbol is the only one; the extra symbol given a frequency above then
  // makes a tree of two leaves with one-bit codes.
  std::array<int32_t, 256> lengths = huffmanlengths(freq);

  // Canonical order: by length, then by value.
  std::vector<int32_t> order;
  for (int32_t s = 0; s < 256; s++)
    if (lengths[size_t(s)] != 0) order.push_back(s);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return lengths[size_t(a)] < lengths[size_t(b)]; });
  int32_t maxlength = lengths[size_t(order.back())];
  std::array<uint32_t, 17> counts{};
  for (int32_t s : order) counts[size_t(lengths[size_t(s)])]++;
  std::array<uint32_t, 256> codes{};
  // Codes of one length are consecutive, and the shift carries the next free code to the following
  // length. One code of length 1 and two of length 2 come out as 0, 10 and 11.
  uint32_t next = 0;
  size_t k = 0;
  for (int32_t length = 1; length <= maxlength; length++) {
    next <<= 1;
    for (uint32_t c = 0; c < counts[size_t(length)]; c++) codes[size_t(order[k++])] = next++;
  }

  msbwriter w;
  w.bits(escape, 8);
  for (int32_t length = 1; length <= maxlength; length++) w.number(counts[size_t(length)]);
  std::array<bool, 256> listed{};
  // Symbols are listed in code order as steps forward, counting only values not listed yet and
  // wrapping after 255. Starting at 0xFF makes value 0 a step of 0. The order 65, 66, 32 gives 65,
  // 0 and 221: 189 values from 67 to 255 and 32 from 0 to 31.
  uint32_t previous = 0xFF;
  for (int32_t s : order) {
    uint32_t d = 0;
    for (uint32_t v = (previous + 1) & 255; v != uint32_t(s); v = (v + 1) & 255)
      if (!listed[v]) d++;
    w.number(d);
    listed[size_t(s)] = true;
    previous = uint32_t(s);
  }
  auto emit = [&](uint8_t symbol) { w.bits(codes[symbol], lengths[symbol]); };
  for (const huffsymbol &s : stream) {
    if (!s.escape) {
      emit(s.value);
      continue;
    }
    emit(escape);
    if (s.run > 0) {
      w.number(s.run);
    } else if (s.endflag != 0) {
      w.number(0);
      w.bits(1, 1);
    } else {
      // A run of 0 and a 0 bit announce a plain 8-bit value. Only the escape's own value needs
      // this form.
      w.number(0);
      w.bits(0, 1);
      w.bits(escape, 8);
    }
  }
  bytes out = (code & 1) != 0 ? packheaderlong(code, marker, uint32_t(source.size()))
                              : packheader(code, marker, uint32_t(source.size()));
  bytes body = w.finish();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// ---- byte pairs ------------------------------------------------------------------

bytes packbytepairs(std::span<const uint8_t> data, uint8_t code, uint8_t marker) {
  std::array<uint64_t, 256> freq{};
  for (uint8_t b : data) freq[b]++;
  std::vector<uint8_t> unused;
  // Filled from 255 down, so back() hands out the smallest unused value first: the escape, then
  // the tokens in rising order.
  for (int32_t v = 255; v >= 0; v--)
    if (freq[size_t(v)] == 0) unused.push_back(uint8_t(v));
  // The escape: an unused value, else the least frequent value but 0 (which
  // after the escape ends the data).
  uint8_t escape;
  if (!unused.empty()) {
    escape = unused.back();
    unused.pop_back();
  } else {
    escape = uint8_t(std::min_element(freq.begin() + 1, freq.end()) - freq.begin());
  }

  std::vector<int32_t> seq(data.begin(), data.end());
  struct triple {
    uint8_t token, first, second;
  };
  std::vector<triple> pairs;
  // Pair counts, cleared after each pass by the pairs that were counted.
  std::vector<uint32_t> count(65536, 0);
  // Each pass replaces the most frequent pair by a new token. Tokens stay in seq, so a later pair
  // can contain earlier ones. The limit of 255 lets the number of pairs fit its byte.
  while (!unused.empty() && pairs.size() < 255) {
    size_t best = 0;
    uint32_t bestcount = 0;
    for (size_t i = 0; i + 1 < seq.size(); i++) {
      if (seq[i] == escape || seq[i + 1] == escape) continue;
      size_t pair = size_t(seq[i] << 8 | seq[i + 1]);
      if (++count[pair] > bestcount) {
        bestcount = count[pair];
        best = pair;
      }
    }
    // Must run before seq changes, since it finds the counters to clear from the same pairs.
    for (size_t i = 0; i + 1 < seq.size(); i++) count[size_t(seq[i] << 8 | seq[i + 1])] = 0;
    // A table entry costs three bytes and each replacement saves one, so fewer than four uses gain
    // nothing.
    if (bestcount < 4) break;
    uint8_t token = unused.back();
    unused.pop_back();
    pairs.push_back({token, uint8_t(best >> 8), uint8_t(best)});
    std::vector<int32_t> next;
    for (size_t i = 0; i < seq.size(); i++) {
      // Replacement goes left to right without overlap: for the pair aa, the input aaa becomes the
      // token and one a.
      if (i + 1 < seq.size() && size_t(seq[i] << 8 | seq[i + 1]) == best) {
        next.push_back(token);
        i++;
      } else {
        next.push_back(seq[i]);
      }
    }
    seq.swap(next);
  }

  bool longheader = (code & 1) != 0 && marker == 0xFB;
  bytes out = longheader ? packheaderlong(code, marker, uint32_t(data.size()))
                         : packheader(code, marker, uint32_t(data.size()));
  out.push_back(escape);
  out.push_back(uint8_t(pairs.size()));
  for (const triple &t : pairs) out.insert(out.end(), {t.token, t.first, t.second});
  for (int32_t s : seq) {
    // The escape's own value is written twice. It cannot be mistaken for the end, because a value
    // found in the data is only made the escape when it is not 0.
    if (s == escape) out.push_back(escape);
    out.push_back(uint8_t(s));
  }
  out.push_back(escape);
  out.push_back(0);
  return out;
}

// ---- run-length codes ----------------------------------------------------------------

bytes packrunlength(std::span<const uint8_t> data, uint8_t code) {
  bytes out = packheader(code, 0xFB, uint32_t(data.size()));
  // The current fill starts as 0, so three leading zero bytes need just 0x83. This start and each
  // later change must match the reader's state.
  uint8_t fill = 0;
  size_t literalstart = 0, i = 0;
  auto flushliterals = [&](size_t end) {
    while (literalstart < end) {
      size_t n = std::min<size_t>(end - literalstart, 63);
      out.push_back(uint8_t(n));
      out.insert(out.end(), data.begin() + ptrdiff_t(literalstart), data.begin() + ptrdiff_t(literalstart + n));
      literalstart += n;
    }
  };
  while (i < data.size()) {
    size_t run = 1;
    while (i + run < data.size() && run < 63 && data[i + run] == data[i]) run++;
    size_t halves = 1;
    while (i + halves < data.size() && halves < 63 && (data[i + halves] & 0xF0) == (data[i] & 0xF0)) halves++;
    if (run >= 3) {
      // Pending literals go out before any other command, or the bytes would change order.
      flushliterals(i);
      if (data[i] == fill) {
        out.push_back(uint8_t(0x80 | run));
      } else {
        fill = data[i];
        out.push_back(uint8_t(0x40 | run));
        out.push_back(fill);
      }
      i += run;
      literalstart = i;
    } else if (halves >= 5) {
      flushliterals(i);
      out.push_back(uint8_t(0xC0 | halves));
      out.push_back(data[i]);
      // After the first full byte only low halves are stored, two to a byte. 31 32 33 34 35 in hex
      // becomes C5 31 23 45; an even count leaves the last low half 0.
      for (size_t k = 1; k < halves; k += 2) {
        uint8_t high = data[i + k] & 15;
        uint8_t low = k + 1 < halves ? data[i + k + 1] & 15 : 0;
        out.push_back(uint8_t(high << 4 | low));
      }
      i += halves;
      literalstart = i;
    } else {
      i++;
    }
  }
  flushliterals(data.size());
  return out;
}

// ---- colour blocks ------------------------------------------------------------------

bytes packcolourblocks(uint32_t width, uint32_t size, std::span<const colourblock> blocks, uint8_t code) {
  bytes out = packheader(code, 0xFB, size);
  // The zero fills offset 5, so that the width, high byte first, lands at offset 6. The colours
  // that follow are low byte first.
  out.push_back(0);
  out.push_back(uint8_t(width >> 8));
  out.push_back(uint8_t(width));
  for (const colourblock &b : blocks) {
    out.insert(out.end(), {uint8_t(b.c0), uint8_t(b.c0 >> 8), uint8_t(b.c1), uint8_t(b.c1 >> 8)});
    out.insert(out.end(), b.rows, b.rows + 4);
  }
  return out;
}

bytes packcolourimage(std::span<const uint16_t> pixels, uint32_t width, uint32_t height) {
  auto pixel = [&](uint32_t x, uint32_t y) -> uint16_t { return y < height ? pixels[size_t(y) * width + x] : 0; };
  auto palette = [](uint16_t c0, uint16_t c1) {
    std::array<uint16_t, 4> p{c0, c1, 0, 0};
    auto mix = [&](uint32_t w0, uint32_t w1) {
      uint32_t r = 0;
      // Each channel is mixed in place under its mask. The two weights add up to 65536, so the sum
      // fits 32 bits and the shift by 16 divides it back.
      for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) r |= (((c0 & m) * w0 + (c1 & m) * w1) >> 16) & m;
      return uint16_t(r);
    };
    if (c0 > c1) {
      p[2] = mix(43690, 21846);
      p[3] = mix(21846, 43690);
    } else {
      p[2] = mix(32768, 32768);
    }
    return p;
  };
  auto distance = [](uint16_t a, uint16_t b) {
    int32_t dr = (a >> 11) - (b >> 11), dg = ((a >> 5) & 63) - ((b >> 5) & 63), db = (a & 31) - (b & 31);
    return dr * dr + dg * dg + db * db;
  };
  std::vector<colourblock> blocks;
  for (uint32_t band = 0; band * 4 < height; band++) {
    for (uint32_t bx = 0; bx < width; bx += 4) {
      // The extremes compare whole 16-bit values, not brightness. Rows below the image count as 0:
      // with a height of 6 the second band has two such rows, so its low colour is 0.
      uint16_t high = 0, low = 0xFFFF;
      for (uint32_t y = band * 4; y < band * 4 + 4; y++)
        for (uint32_t x = bx; x < bx + 4; x++) {
          high = std::max(high, pixel(x, y));
          low = std::min(low, pixel(x, y));
        }
      colourblock b{high, low, {}};
      std::array<uint16_t, 4> p = palette(high, low);
      for (uint32_t row = 0; row < 4; row++) {
        uint8_t bits = 0;
        for (uint32_t x = 0; x < 4; x++) {
          uint16_t v = pixel(bx + x, band * 4 + row);
          // Only a strictly nearer colour replaces the choice, so ties keep the lower number and a
          // block of one value gets all zeros. Numbers 0, 1, 0, 1 from left to right pack to 0x44.
          uint32_t best = 0;
          for (uint32_t c = 1; c < 4; c++)
            if (distance(p[c], v) < distance(p[best], v)) best = c;
          bits = uint8_t(bits | best << (2 * x));
        }
        b.rows[row] = bits;
      }
      blocks.push_back(b);
    }
  }
  return packcolourblocks(width, width * height * 2, blocks);
}
