// The font file writer.
#include "ffnwriter.h"

#include <cstring>

#include "bytes.h"
#include "fshwriter.h"

// Packs the font's pixels into one shape, has buildfsh lay that shape out, then cuts the shape's
// bytes from the result and joins them to a header and glyph records. Damage is patched into the
// finished bytes, except shapeeightbits, which picks the shape type before any pixel is packed.
// ffncells makes ready fonts to pass in.
std::vector<uint8_t> buildffn(const ffnfont &font) {
  // The glyph shape, cut from a shape file of one shape.
  fshshape s;
  s.tag = "font";
  s.type = font.damage == ffndamage::shapeeightbits ? 0x7B : font.bits == 1 ? 0x79 : 0x7A;
  s.width = font.shapewidth;
  s.height = font.shapeheight;
  int32_t rowbytes = fshrowbytes(s.type, s.width);
  s.pixels.assign(static_cast<size_t>(rowbytes) * s.height, 0);
  for (int32_t y = 0; y < s.height; y++)
    for (int32_t x = 0; x < s.width; x++) {
      // The image holds width values a row, the shape rowbytes bytes a row, so each needs its own
      // index.
      size_t i = static_cast<size_t>(y) * s.width + x;
      uint8_t v = i < font.image.size() ? font.image[i] : 0;
      // Packed pixels fill a byte from its high end: at 1 bit, x = 10 sets 0x20 in byte 1; at 4
      // bits, the pair 3, 10 becomes 0x3A.
      uint8_t &b = s.pixels[static_cast<size_t>(y) * rowbytes + (font.bits == 1 ? x / 8 : x / 2)];
      if (s.type == 0x7B)
        s.pixels[static_cast<size_t>(y) * rowbytes + x] = v;
      else if (font.bits == 1)
        b |= v ? static_cast<uint8_t>(0x80 >> (x & 7)) : 0;
      else
        b |= static_cast<uint8_t>((x & 1) ? (v & 15) : (v & 15) << 4);
    }
  fshfile f;
  f.shapes.push_back(s);
  std::vector<uint8_t> fsh = buildfsh(f);
  // The first directory entry follows 16 header bytes and holds a 4-byte tag, then the shape's
  // offset. With a single shape, everything from there to the end belongs to it.
  uint32_t at = get32le(&fsh[16 + 4]);
  std::vector<uint8_t> shape(fsh.begin() + at, fsh.end());

  size_t records = 32;
  // Rounds up to a multiple of 4: three glyphs end at 65, so the shape starts at 68 and the gap
  // stays zero.
  size_t shapeat = (records + font.glyphs.size() * 11 + 3) & ~size_t(3);
  std::vector<uint8_t> out(shapeat + shape.size(), 0);
  for (size_t i = 0; i < 4 && i < font.signature.size(); i++) out[i] = static_cast<uint8_t>(font.signature[i]);
  put16le(&out[8], font.format);
  put16le(&out[10], static_cast<uint16_t>(font.glyphs.size()));
  put32le(&out[12], font.flags);
  out[16] = static_cast<uint8_t>(font.originx);
  out[17] = static_cast<uint8_t>(font.originy);
  out[18] = font.ascent;
  out[19] = font.descent;
  put32le(&out[20], static_cast<uint32_t>(records));
  put32le(&out[28], static_cast<uint32_t>(shapeat));
  for (size_t i = 0; i < font.glyphs.size(); i++) {
    const ffnglyph &g = font.glyphs[i];
    uint8_t *r = &out[records + 11 * i];
    put16le(r, g.code);
    r[2] = g.width;
    r[3] = g.height;
    put16le(r + 4, g.x);
    put16le(r + 6, g.y);
    r[8] = static_cast<uint8_t>(g.advance);
    r[9] = static_cast<uint8_t>(g.xoffset);
    r[10] = static_cast<uint8_t>(g.yoffset);
  }
  memcpy(&out[shapeat], shape.data(), shape.size());
  uint32_t size = static_cast<uint32_t>(out.size());
  switch (font.damage) {
    case ffndamage::none:
    case ffndamage::shapeeightbits:
      break;
    case ffndamage::sizetoolarge:
      size += 16;
      break;
    case ffndamage::recordspastend:
      // One more record than could fit even from byte 0: 100 bytes give 10 records, which need
      // 110.
      put16le(&out[10], static_cast<uint16_t>(out.size() / 11 + 1));
      break;
    case ffndamage::recordsinheader:
      put32le(&out[20], 8);
      break;
    case ffndamage::shapepastend:
      put32le(&out[28], size - 8);
      break;
    case ffndamage::pixelspastend:
      put16le(&out[shapeat + 6], static_cast<uint16_t>(font.shapeheight + 1));
      break;
    case ffndamage::glyphoutsideshape:
      // With x at the shape's width, a glyph of non-zero width must cross the right edge. A font
      // without glyphs stays undamaged.
      if (!font.glyphs.empty()) put16le(&out[records + 11 * (font.glyphs.size() - 1) + 4], font.shapewidth);
      break;
  }
  // Written last because sizetoolarge changes the size after the buffer is complete.
  put32le(&out[4], size);
  return out;
}

ffnfont ffncells(const std::vector<uint16_t> &codes, int32_t bits, uint8_t width, uint8_t height) {
  ffnfont f;
  f.bits = bits;
  f.ascent = height;
  f.descent = 2;
  // The total must fit 16 bits: at width 5, at most 13107 codes.
  f.shapewidth = static_cast<uint16_t>(codes.size() * width);
  f.shapeheight = height;
  f.image.assign(static_cast<size_t>(f.shapewidth) * f.shapeheight, 0);
  for (size_t i = 0; i < codes.size(); i++) {
    ffnglyph g;
    g.code = codes[i];
    g.width = width;
    g.height = height;
    g.x = static_cast<uint16_t>(i * width);
    g.advance = static_cast<int8_t>(width + 1);
    f.glyphs.push_back(g);
    for (int32_t py = 0; py < height; py++)
      for (int32_t px = 0; px < width; px++) {
        uint8_t v;
        // The 4-bit values run from 1 to 15, never 0, so a cell has no blank pixel: glyph 2 at (3,
        // 4) holds 9 % 15 + 1 = 10.
        if (bits == 1)
          v = px == 0 || py == 0 || px == width - 1 || py == height - 1;
        else
          v = static_cast<uint8_t>((px + py + static_cast<int32_t>(i)) % 15 + 1);
        f.image[static_cast<size_t>(py) * f.shapewidth + i * width + px] = v;
      }
  }
  return f;
}
