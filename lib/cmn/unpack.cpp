// Unpacking: the packed header, the entry points and the five decoders.
#include "unpack.h"

#include <array>
#include <bit>
#include <cstring>

#include "bytes.h"
#include "errors.h"

namespace {

const char unpackfile[] = "cmn\\unpack";

enum class unpackstatus { ok, notpacked, toosmall, corrupt };

struct unpackresult {
  unpackstatus status;
  int32_t size;  // the unpacked size the decoder took from its header
};

// memcpy that takes a count of 0 with any pointers (an empty target may be null).
void copybytes(uint8_t *to, const uint8_t *from, size_t n) {
  if (n != 0) memcpy(to, from, n);
}

// Whether a pack code (either parity) names one of the formats.
bool namesformat(uint8_t code) {
  switch (code & 0xFE) {
    case PACK_TOKPACK:
    case PACK_COLOURBLOCKS:
    case PACK_HUFFMAN:
    case PACK_HUFFMANDELTA:
    case PACK_HUFFMANDELTA2:
    case PACK_BYTEPAIRS:
    case PACK_RUNLENGTH:
      return true;
    default:
      return false;
  }
}

bool ispacked(std::span<const uint8_t> block) {
  return block.size() >= sizeof(packedheader) && (block[1] == PACK_MARKER || block[1] == PACK_MARKERALT) &&
         namesformat(block[0]);
}

// A first byte in 0x10..0x7F with the marker 0xFB that names no format.
bool invalidcode(std::span<const uint8_t> block) {
  return block.size() >= 2 && block[0] >= 0x10 && block[0] <= 0x7F && block[1] == PACK_MARKER &&
         !namesformat(block[0]);
}

// The first two bytes as one number, as the messages show them ("12fb").
uint32_t codeword(std::span<const uint8_t> block) {
  return block.size() >= 2 ? uint32_t(block[0]) << 8 | block[1] : block.empty() ? 0 : uint32_t(block[0]) << 8;
}

// ---- Tokpack (0x10, 0x11) ------------------------------------------------------
//
// Commands, each copying 0..3 literals (or a run of 4..112) and then a match
// from earlier output:
//   0xxxxxxx b1           literals b0&3, distance ((b0>>5)&3)<<8 + b1 + 1, length (b0>>2)&7 + 3
//   10xxxxxx b1 b2        literals b1>>6, distance (b1&0x3F)<<8 + b2 + 1, length b0&0x3F + 4
//   110xxxxx b1 b2 b3     literals b0&3, distance (b0&0x10)<<12 + b1<<8 + b2 + 1,
//                         length ((b0>>2)&3)<<8 + b3 + 5
//   0xE0..0xFB            ((b0&0x1F) + 1) x 4 literals, no match
//   0xFC..0xFF            b0&3 literals, then the end

// Copies length bytes from distance back to o, with the result of a copy
// byte by byte.  Chunks of 16 or 8 bytes when the distance is at least that
// and the room behind o takes the last chunk's overshoot (overwritten later).
// A short distance repeats a pattern of that period: after its first bytes the
// copy can go on from a multiple of the distance of 8 or more.
void copymatch(uint8_t *o, size_t distance, size_t length, size_t room) {
  const uint8_t *src = o - distance;
  if (distance >= 16 && room >= length + 15) {
    for (size_t done = 0; done < length; done += 16) memcpy(o + done, src + done, 16);
    return;
  }
  if (distance == 1) {
    memset(o, src[0], length);
    return;
  }
  if (distance < 8 && room >= length + 7) {
    // From the period - distance'th byte on, every byte equals the one a whole
    // period back, which is at least 8 back.
    size_t period = (8 + distance - 1) / distance * distance;
    size_t head = period - distance < length ? period - distance : length;
    for (size_t i = 0; i < head; i++) o[i] = src[i];
    uint8_t *p = o + head;
    for (size_t done = 0; done < length - head; done += 8) memcpy(p + done, p + done - period, 8);
    return;
  }
  if (distance >= 8 && room >= length + 7) {
    for (size_t done = 0; done < length; done += 8) memcpy(o + done, src + done, 8);
  } else if (distance >= length) {
    memcpy(o, src, length);
  } else {
    for (size_t i = 0; i < length; i++) o[i] = src[i];
  }
}

bool decodetokpack(const uint8_t *in, const uint8_t *inend, uint8_t *out, uint8_t *outend) {
  uint8_t *o = out;
  for (;;) {
    if (in == inend) return false;
    uint32_t b0 = in[0];
    size_t literals, distance, length;
    if (b0 < 0x80) {
      if (inend - in < 2) return false;
      literals = b0 & 3;
      distance = (((b0 >> 5) & 3) << 8) + in[1] + 1;
      length = ((b0 >> 2) & 7) + 3;
      in += 2;
    } else if (b0 < 0xC0) {
      if (inend - in < 3) return false;
      literals = in[1] >> 6;
      distance = ((size_t(in[1]) & 0x3F) << 8) + in[2] + 1;
      length = (b0 & 0x3F) + 4;
      in += 3;
    } else if (b0 < 0xE0) {
      if (inend - in < 4) return false;
      literals = b0 & 3;
      distance = ((b0 & 0x10) << 12) + (size_t(in[1]) << 8) + in[2] + 1;
      length = (((b0 >> 2) & 3) << 8) + in[3] + 5;
      in += 4;
    } else {
      // A literal run, or the last literals and the end.
      literals = b0 < 0xFC ? ((b0 & 0x1F) + 1) * 4 : b0 & 3;
      in += 1;
      if (size_t(inend - in) < literals || size_t(outend - o) < literals) return false;
      copybytes(o, in, literals);
      o += literals;
      in += literals;
      if (b0 >= 0xFC) return o == outend;
      continue;
    }

    // The literals before the match: four bytes at once when both sides have
    // the room (the extra bytes are overwritten by the match that follows).
    if (size_t(inend - in) < literals || size_t(outend - o) < literals + length) return false;
    copybytes(o, in, inend - in >= 4 && outend - o >= 4 ? 4 : literals);
    o += literals;
    in += literals;

    // The match: as if byte by byte in increasing order, so that it may
    // overlap its own output.
    if (distance > size_t(o - out)) return false;
    copymatch(o, distance, length, size_t(outend - o));
    o += length;
  }
}

// ---- colour blocks (0x18, 0x19) --------------------------------------------------
//
// 8-byte blocks paint 4 x 4 pixels of a 16-bit image (5-6-5, little-endian), left
// to right in bands of 4 rows: two colours and one byte a row of 2-bit colour
// numbers (pixel x takes bits 2x and 2x + 1).

constexpr std::array<uint32_t, 3> colourfields = {
    0xF800,  // red
    0x07E0,  // green
    0x001F,  // blue
};

// Each field of the two colours weighted (weights out of 65536) and masked.
uint16_t mixcolours(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1) {
  uint32_t r = 0;
  for (uint32_t m : colourfields) r |= (((c0 & m) * w0 + (c1 & m) * w1) >> 16) & m;
  return uint16_t(r);
}

bool decodecolourblocks(const uint8_t *in, const uint8_t *inend, uint8_t *out, size_t size, uint32_t width) {
  if (width == 0 || width % 4 != 0) return false;
  const size_t rowbytes = size_t(width) * 2, bandbytes = rowbytes * 4;
  const size_t blockcount = width / 4;
  for (size_t band = 0; band * bandbytes < size; band++) {
    if (size_t(inend - in) < blockcount * 8) return false;
    // The last band is cut at the unpacked size when the image's height is not
    // a multiple of 4.
    bool whole = (band + 1) * bandbytes <= size;
    for (size_t b = 0; b < blockcount; b++, in += 8) {
      uint32_t c0 = get16le(in), c1 = get16le(in + 2);
      std::array<uint16_t, 4> colours;
      colours[0] = uint16_t(c0);
      colours[1] = uint16_t(c1);
      if (c0 > c1) {
        colours[2] = mixcolours(c0, c1, 43690, 21846);
        colours[3] = mixcolours(c0, c1, 21846, 43690);
      } else {
        colours[2] = mixcolours(c0, c1, 32768, 32768);
        colours[3] = 0;
      }
      for (size_t row = 0; row < 4; row++) {
        uint32_t bits = in[4 + row];
        size_t offset = band * bandbytes + row * rowbytes + b * 8;
        for (size_t x = 0; x < 4; x++, offset += 2) {
          uint16_t pixel = colours[(bits >> (2 * x)) & 3];
          if (whole || offset + 2 <= size) {
            out[offset] = uint8_t(pixel);
            out[offset + 1] = uint8_t(pixel >> 8);
          } else if (offset < size) {
            out[offset] = uint8_t(pixel);
          }
        }
      }
    }
  }
  return true;
}

// ---- Huffman with runs (0x30 .. 0x35) --------------------------------------------

// The stream, most significant bit first.  Bits past the end read as zeros; a
// decode that consumed any of them is refused.
struct msbbits {
  const uint8_t *p, *end;
  uint64_t acc = 0;     // unread bits, left-aligned
  int32_t count = 0;    // bits in acc
  uint64_t consumed = 0;
  uint64_t available;

  msbbits(const uint8_t *begin, const uint8_t *finish)
      : p(begin), end(finish), available(uint64_t(finish - begin) * 8) {}

  void refill() {
    while (count <= 56) {
      uint64_t byte = p < end ? *p++ : 0;
      acc |= byte << (56 - count);
      count += 8;
    }
  }
  // The next n (1..32) bits, not consumed.
  uint32_t peek(int32_t n) {
    refill();
    return uint32_t(acc >> (64 - n));
  }
  void skip(int32_t n) {
    acc <<= n;
    count -= n;
    consumed += uint64_t(n);
  }
  uint32_t take(int32_t n) {
    if (n == 0) return 0;
    uint32_t v = peek(n);
    skip(n);
    return v;
  }
  bool overrun() const { return consumed > available; }
};

// The variable-length numbers: z zero bits, a one bit, z + 2 value bits v, for
// v + 2^(z+2) - 4; when the number's first 16 bits are all zero the value has
// z + 3 bits (and 2^(z+3) is added).  false for a number too long to be sound.
bool readnumber(msbbits &bits, uint32_t &number) {
  uint32_t z = 0;
  bool long16 = bits.peek(16) == 0;
  for (;;) {
    uint32_t head = bits.peek(16);
    if (head != 0) {
      uint32_t zeros = uint32_t(std::countl_zero(uint16_t(head)));
      z += zeros;
      bits.skip(int32_t(zeros) + 1);
      break;
    }
    z += 16;
    bits.skip(16);
    if (z > 28 || bits.overrun()) return false;
  }
  uint32_t valuebits = long16 ? z + 3 : z + 2;
  if (valuebits > 31) return false;
  uint32_t v = bits.take(int32_t(valuebits));
  uint64_t n = uint64_t(v) + (uint64_t(1) << valuebits) - 4;
  if (n > 0xFFFFFFFFu) return false;
  number = uint32_t(n);
  return !bits.overrun();
}

bool decodehuffman(const uint8_t *in, const uint8_t *inend, uint8_t *out, uint8_t *outend) {
  msbbits bits(in, inend);
  const uint32_t escape = bits.take(8);

  // Code lengths: how many codes of each length, until the code space is full.
  std::array<uint32_t, 17> firstcode{}, lengthcount{}, firstindex{}, limit{};
  uint32_t code = 0, total = 0, maxlength = 0;
  for (uint32_t length = 1; length <= 16; length++) {
    code <<= 1;
    uint32_t n;
    if (!readnumber(bits, n) || n > 256 - total) return false;
    firstcode[length] = code;
    firstindex[length] = total;
    lengthcount[length] = n;
    total += n;
    code += n;
    if (code > (1u << length)) return false;  // more codes than the length allows
    limit[length] = code << (16 - length);
    if (n > 0 && code == (1u << length)) {
      maxlength = length;
      break;
    }
  }
  if (maxlength == 0) return false;  // the code space never filled within 16 bits

  // The symbols: each the (d + 1)-th byte value not yet listed, counting upward
  // from the previous one (0xFF before the first), wrapping from 255 to 0.
  std::array<uint8_t, 256> symbols{};
  std::array<bool, 256> listed{};
  uint32_t previous = 0xFF;
  for (uint32_t i = 0; i < total; i++) {
    uint32_t d;
    if (!readnumber(bits, d)) return false;
    uint32_t steps = d % (256 - i) + 1;
    uint32_t v = previous;
    while (steps > 0) {
      v = (v + 1) & 255;
      if (!listed[v]) steps--;
    }
    listed[v] = true;
    symbols[i] = uint8_t(v);
    previous = v;
  }

  // Codes of up to 8 bits by one look-up of the next 8 bits (length 0: longer).
  struct shortcode {
    uint8_t symbol, length;
  };
  std::array<shortcode, 256> fast{};
  for (uint32_t prefix = 0; prefix < 256; prefix++) {
    uint32_t w = prefix << 8;
    for (uint32_t length = 1; length <= 8 && length <= maxlength; length++) {
      if (w < limit[length]) {
        uint32_t index = firstindex[length] + ((w >> (16 - length)) - firstcode[length]);
        fast[prefix] = {symbols[index], uint8_t(length)};
        break;
      }
    }
  }

  uint8_t *o = out;
  for (;;) {
    if (bits.overrun()) return false;
    uint32_t w = bits.peek(16);
    uint32_t symbol, length;
    const shortcode &s = fast[w >> 8];
    if (s.length != 0) {
      symbol = s.symbol;
      length = s.length;
    } else {
      // Longer codes: the first length whose left-aligned limit lies above.
      length = 9;
      while (w >= limit[length]) length++;
      symbol = symbols[firstindex[length] + ((w >> (16 - length)) - firstcode[length])];
    }
    bits.skip(int32_t(length));

    if (symbol != escape) {
      if (o == outend) return false;
      *o++ = uint8_t(symbol);
      continue;
    }
    uint32_t n;
    if (!readnumber(bits, n)) return false;
    if (n > 0) {
      // The last byte written, n more times.
      if (o == out || n > size_t(outend - o)) return false;
      memset(o, o[-1], n);
      o += n;
      continue;
    }
    if (bits.take(1) == 1) break;  // the end
    if (o == outend) return false;
    *o++ = uint8_t(bits.take(8));  // a byte as it stands
  }
  return !bits.overrun() && o == outend;
}

// The running sum modulo 256 over the output.
void runningsum(uint8_t *out, size_t size) {
  uint8_t sum = 0;
  for (size_t i = 0; i < size; i++) out[i] = sum = uint8_t(sum + out[i]);
}

// ---- byte pairs (0x46, 0x47) -----------------------------------------------------

struct pairtables {
  std::array<uint8_t, 256> istoken{};
  std::array<uint8_t, 256> first{}, second{};
  std::array<uint64_t, 256> length{};  // expansion length, saturated at the cap
  std::array<uint8_t, 256> state{};    // 0 not measured, 1 being measured, 2 measured
  uint64_t cap;
};

// The expansion length of byte b; false when a token is defined through itself.
bool measurepair(pairtables &t, uint8_t b) {
  if (t.istoken[b] == 0 || t.state[b] == 2) return true;
  if (t.state[b] == 1) return false;
  t.state[b] = 1;
  if (!measurepair(t, t.first[b]) || !measurepair(t, t.second[b])) return false;
  uint64_t a = t.istoken[t.first[b]] != 0 ? t.length[t.first[b]] : 1;
  uint64_t c = t.istoken[t.second[b]] != 0 ? t.length[t.second[b]] : 1;
  t.length[b] = a + c > t.cap ? t.cap : a + c;
  t.state[b] = 2;
  return true;
}

// Writes the expansion of a token (its room is checked by the caller).
uint8_t *expandpair(const pairtables &t, uint8_t token, uint8_t *o) {
  // Pending second halves; a chain of distinct tokens is at most 256 deep.
  std::array<uint8_t, 260> pending;
  size_t depth = 0;
  pending[depth++] = token;
  while (depth > 0) {
    uint8_t b = pending[--depth];
    while (t.istoken[b] != 0) {
      pending[depth++] = t.second[b];
      b = t.first[b];
    }
    *o++ = b;
  }
  return o;
}

bool decodebytepairs(const uint8_t *in, const uint8_t *inend, uint8_t *out, uint8_t *outend) {
  if (inend - in < 2) return false;
  const uint8_t escape = in[0];
  const size_t pairs = in[1];
  in += 2;
  if (size_t(inend - in) < pairs * 3) return false;
  pairtables t;
  t.cap = uint64_t(outend - out) + 1;
  for (size_t i = 0; i < pairs; i++, in += 3) {
    t.istoken[in[0]] = 1;
    t.first[in[0]] = in[1];
    t.second[in[0]] = in[2];
  }
  for (uint32_t b = 0; b < 256; b++)
    if (!measurepair(t, uint8_t(b))) return false;

  uint8_t *o = out;
  for (;;) {
    if (in == inend) return false;
    uint8_t b = *in++;
    if (t.istoken[b] != 0) {
      if (t.length[b] > uint64_t(outend - o)) return false;
      o = expandpair(t, b, o);
      continue;
    }
    if (b == escape) {
      if (in == inend) return false;
      b = *in++;
      if (b == 0) break;
    }
    if (o == outend) return false;
    *o++ = b;
  }
  return o == outend;
}

// ---- run-length codes (0x4A, 0x4B) -----------------------------------------------
//
// A command byte: count n in bits 0-5, kind in bits 6-7:
//   0  n literals          1  a fill byte F, n times (F becomes the fill)
//   2  the fill, n times   3  a byte X, then n - 1 bytes of (4-bit half | X & 0xF0)

bool decoderunlength(const uint8_t *in, const uint8_t *inend, uint8_t *out, uint8_t *outend, size_t size) {
  uint8_t *o = out;
  uint8_t fill = 0;
  int64_t left = int64_t(size);
  while (left > 0) {
    if (in == inend) return false;
    uint32_t b = *in++;
    size_t n = b & 63;
    // A command of count 0 takes nothing off the count, so the stream could
    // never end inside its size.
    if (n == 0) return false;
    size_t room = size_t(outend - o);
    switch (b >> 6) {
      case 0:
        if (size_t(inend - in) < n || room < n) return false;
        memcpy(o, in, n);
        in += n;
        break;
      case 1:
        if (in == inend || room < n) return false;
        fill = *in++;
        memset(o, fill, n);
        break;
      case 2:
        if (room < n) return false;
        memset(o, fill, n);
        break;
      default: {
        size_t halves = n - 1, bytes = (halves + 1) / 2;
        if (size_t(inend - in) < 1 + bytes || room < n) return false;
        uint8_t x = *in++;
        o[0] = x;
        for (size_t i = 0; i < halves; i++) {
          uint8_t packed = in[i / 2];
          uint8_t half = (i & 1) == 0 ? uint8_t(packed >> 4) : uint8_t(packed & 15);
          o[1 + i] = uint8_t(half | (x & 0xF0));
        }
        in += bytes;
        break;
      }
    }
    o += n;
    left -= int64_t(n);
  }
  return o == outend;
}

// ---- the entry --------------------------------------------------------------------

unpackresult unpackblock(std::span<const uint8_t> block, std::span<uint8_t> target) {
  if (!ispacked(block)) return {unpackstatus::notpacked, 0};
  const uint8_t code = block[0], marker = block[1];

  // The header's length and where the decoder takes the unpacked size.
  size_t headerlength = 5, sizeoffset = 2;
  switch (code) {
    case PACK_TOKPACK + 1:
    case PACK_HUFFMAN + 1:
    case PACK_HUFFMANDELTA + 1:
    case PACK_HUFFMANDELTA2 + 1:
      headerlength = 8;
      sizeoffset = 5;
      break;
    case PACK_COLOURBLOCKS:
    case PACK_COLOURBLOCKS + 1:
      headerlength = 8;
      break;
    case PACK_BYTEPAIRS + 1:
      if (marker == PACK_MARKER) {
        headerlength = 8;
        sizeoffset = 5;
      }
      break;
    default:
      break;
  }
  if (block.size() < headerlength) return {unpackstatus::corrupt, 0};
  const uint32_t size = get24be(block.data() + sizeoffset);
  if (target.size() < size) return {unpackstatus::toosmall, int32_t(size)};

  const uint8_t *in = block.data() + headerlength, *inend = block.data() + block.size();
  uint8_t *out = target.data(), *outend = target.data() + size;
  bool sound = false;
  switch (code & 0xFE) {
    case PACK_TOKPACK:
      sound = decodetokpack(in, inend, out, outend);
      break;
    case PACK_COLOURBLOCKS:
      sound = decodecolourblocks(in, inend, out, size, uint32_t(block[6]) << 8 | block[7]);
      break;
    case PACK_HUFFMAN:
    case PACK_HUFFMANDELTA:
    case PACK_HUFFMANDELTA2:
      sound = decodehuffman(in, inend, out, outend);
      // The delta codes with the marker 0xFB undo one or two running differences.
      if (sound && marker == PACK_MARKER && (code & 0xFE) != PACK_HUFFMAN) {
        runningsum(out, size);
        if ((code & 0xFE) == PACK_HUFFMANDELTA2) runningsum(out, size);
      }
      break;
    case PACK_BYTEPAIRS:
      sound = decodebytepairs(in, inend, out, outend);
      break;
    default:
      sound = decoderunlength(in, inend, out, outend, size);
      break;
  }
  return {sound ? unpackstatus::ok : unpackstatus::corrupt, int32_t(size)};
}

}  // namespace

int32_t packedsize(std::span<const uint8_t> block) {
  return ispacked(block) ? int32_t(get24be(block.data() + 2)) : 0;
}

int32_t unpacksize(std::span<const uint8_t> block) {
  if (ispacked(block)) return int32_t(get24be(block.data() + 2));
  // Data that looks packed with a code of no format: fatal, reporting or not.
  if (invalidcode(block)) {
    seterrorcontext(unpackfile, "unpacksize", __LINE__);
    abortmessage("unpacksize - INVALID PACK CODE (%x)\n", codeword(block));
  }
  return 0;
}

int32_t unpackbycode(std::span<const uint8_t> block, std::span<uint8_t> target) {
  unpackresult r = unpackblock(block, target);
  return r.status == unpackstatus::ok ? r.size : 0;
}

int32_t unpack(std::span<const uint8_t> block, std::span<uint8_t> target) {
  unpackresult r = unpackblock(block, target);
  if (r.status == unpackstatus::ok) return r.size;
  if (reporterrors.load() == 0) return 0;
  switch (r.status) {
    case unpackstatus::notpacked:
      if (invalidcode(block)) {
        seterrorcontext(unpackfile, "unpack", __LINE__);
        abortmessage("unpack - INVALID PACK CODE (%x)\n", codeword(block));
      }
      break;
    case unpackstatus::toosmall:
      seterrorcontext(unpackfile, "unpack", __LINE__);
      abortmessage("unpack - TARGET TOO SMALL (%x)\nunpacked: %d, target: %d\n", codeword(block), r.size,
                   int32_t(target.size() > 0x7FFFFFFF ? 0x7FFFFFFF : target.size()));
      break;
    default:
      seterrorcontext(unpackfile, "unpack", __LINE__);
      abortmessage("unpack - CORRUPT PACKED DATA (%x)\n", codeword(block));
      break;
  }
  return 0;
}
