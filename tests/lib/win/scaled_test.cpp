// Scaled drawing: mirroring, repeated rows, sampling positions, clipping, the
// palette lookup, wide spans, the three copy spans and the centred forms.
#include "scaled.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes.h"
#include "createw.h"
#include "filefixture.h"
#include "fshmemory.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "row.h"
#include "shape.h"

namespace {

struct scalewindow {
  drawingstate keep;
  int32_t savedforce = scaledcopyforce;
  window *w = nullptr;
  scalewindow(int32_t width, int32_t height, int32_t bpp, uint32_t background) {
    drawingmemory(16 << 20);
    removerowspace();
    static int32_t space[40000];
    setrowspace(space, 40000);
    for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
  }
  ~scalewindow() {
    clearcurrentwindow();
    removewindow(w);
    removerowspace();
    scaledcopyforce = savedforce;
  }
};

// An 8-bit shape whose pixel (x, y) is x + 16 y (a source position shows).
std::vector<uint8_t> gridshape(uint16_t width, uint16_t height, uint8_t type = 0x7B) {
  fshshape s;
  s.type = type;
  s.width = width;
  s.height = height;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint16_t v = static_cast<uint16_t>(x + 16 * y);
      if (type == 0x7B) {
        s.pixels.push_back(static_cast<uint8_t>(v));
      } else {
        s.pixels.push_back(static_cast<uint8_t>(v));
        s.pixels.push_back(static_cast<uint8_t>(v >> 8));
      }
    }
  return shapebytes(s);
}

}  // namespace

TEST(Scaled, MirroringRepeatsAndSamplePositions) {
  scalewindow t(64, 8, 8, 0xEE);
  std::vector<uint8_t> wide = gridshape(64, 1);
  drawshapescaled(wide.data(), 0, 0, -64, 1);  // mirrored at full size
  EXPECT_EQ(readpixel(0, 0), 63u);
  EXPECT_EQ(readpixel(63, 0), 0u);
  std::vector<uint8_t> s = gridshape(4, 2);
  drawshapescaled(s.data(), 0, 2, 4, 4);  // each row twice
  EXPECT_EQ(readpixel(1, 2), 1u);
  EXPECT_EQ(readpixel(1, 3), 1u);
  EXPECT_EQ(readpixel(1, 4), 17u);
  EXPECT_EQ(readpixel(1, 5), 17u);
  drawshapescaled(s.data(), 10, 2, 1, 1);  // one pixel: column sw / 2, row sh / 2
  EXPECT_EQ(readpixel(10, 2), 18u);
  drawshapescaled(s.data(), 20, 2, 0, 5);  // nothing
  EXPECT_EQ(readpixel(20, 2), 0xEEu);
  // Clipped on the left: sampling starts at the first visible column's source.
  setclip(30, 0, 64, 8);
  drawshapescaled(wide.data(), 28, 6, 32, 1);  // 2:1, columns 28, 29 clipped
  fullclip();
  EXPECT_EQ(readpixel(29, 6), 0xEEu);
  EXPECT_EQ(readpixel(30, 6), 5u);  // (2 x 2 + 1)
  EXPECT_EQ(readpixel(31, 6), 7u);
}

TEST(Scaled, EightBitShapesOnFifteenAndSixteenBits) {
  for (int32_t bpp : {15, 16}) {
    scalewindow t(4, 1, bpp, 0);
    std::vector<uint8_t> s = gridshape(2, 1);
    put8(&s[16], 0x80);
    put8(&s[17], 255);
    int32_t before = blocksinuse();
    drawshapescaled(s.data(), 0, 0, 4, 1);
    EXPECT_EQ(blocksinuse(), before);  // drawn through the lookup, not converted
    uint32_t grey = bpp == 16 ? 0x8410u : 0x4210u;
    EXPECT_EQ(readpixel(0, 0), grey) << bpp;
    EXPECT_EQ(readpixel(1, 0), grey) << bpp;
    EXPECT_EQ(readpixel(2, 0), bpp == 16 ? 0xFFFFu : 0x7FFFu) << bpp;
    fillwindowpixels(t.w, 0x1234);
    drawshapescaledtrans(s.data(), 0, 0, 4, 1);  // 255 is transparent
    EXPECT_EQ(readpixel(3, 0), 0x1234u) << bpp;
    EXPECT_EQ(readpixel(0, 0), grey) << bpp;
  }
}

TEST(Scaled, WideSpansAndTheThreeCopies) {
  std::vector<uint8_t> s = gridshape(16, 2, 0x78);
  std::vector<uint64_t> hashes;
  for (int32_t force : {0, 1, 2}) {
    scalewindow t(2000, 3, 16, 0);
    scaledcopyforce = force;
    drawshapescaled(s.data(), 1, 0, 1900, 3);  // wider than the column table
    EXPECT_EQ(readpixel(1999, 1), 0u);
    EXPECT_EQ(readpixel(1900, 1), 15u);  // the last column's source
    EXPECT_EQ(readpixel(1, 2), 16u);
    hashes.push_back(windowhash(t.w));
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], hashes[2]);
}

TEST(Scaled, OtherTypesConvertWholeAndKeyedOnes) {
  scalewindow t(4, 2, 32, 0x11111111);
  std::vector<uint8_t> s = gridshape(2, 1, 0x78);  // 5:6:5 values 0 and 1
  int32_t before = blocksinuse();
  drawshapescaledtrans(s.data(), 0, 0, 4, 2);
  EXPECT_EQ(blocksinuse(), before);  // the temporary freed
  EXPECT_EQ(readpixel(0, 0), 0x11111111u);  // 0 is the key
  EXPECT_EQ(readpixel(2, 1), 0xFF000008u);
  drawshapescaled(s.data(), 0, 0, 4, 2);
  EXPECT_EQ(readpixel(0, 0), 0u);
}

TEST(Scaled, CentredFormsMeasureMirroredCentresFromTheFarEdge) {
  scalewindow t(64, 64, 8, 0);
  std::vector<uint8_t> s = gridshape(10, 4);
  put16le(&s[8], 2);  // centre x
  put16le(&s[10], 1);
  drawshapescaledcentred(s.data(), 30, 30, 20, 8);  // x 30 - 4, y 30 - 2
  EXPECT_EQ(readpixel(26, 28), 0u);
  EXPECT_EQ(readpixel(25, 28), 0u);
  EXPECT_EQ(readpixel(27, 28), 0u);
  EXPECT_EQ(readpixel(28, 28), 1u);
  fillwindowpixels(t.w, 0xEE);
  // x 30 + round(-2 x (10 - 2)): -16 + 0.5 truncates to -15, so x = 15.
  drawshapescaledcentred(s.data(), 30, 30, -20, 8);
  EXPECT_EQ(readpixel(14, 28), 0xEEu);
  EXPECT_EQ(readpixel(15, 28), 9u);
  EXPECT_EQ(readpixel(34, 28), 0u);
  EXPECT_EQ(readpixel(35, 28), 0xEEu);
  // The size-first forms are the same draws.
  fillwindowpixels(t.w, 0xEE);
  scaleshape(5, 2, s.data(), 0, 0);  // steps of 2 from half a step: column 9, row 3
  EXPECT_EQ(readpixel(4, 1), 9u + 16u * 3u);
  const uint8_t *rows[256] = {};
  setblendtable(rows);
  EXPECT_EQ(blendtable, rows);
  setblendtable(nullptr);
}
