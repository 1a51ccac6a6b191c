// The screen capture: TGA images of the current window's clip box.
#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "createw.h"
#include "display.h"
#include "displayfixture.h"
#include "filefixture.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "plat/clock.h"

namespace {

// Runs each test on a 640x480, 16-bit display over an 8 MB pool (1 << 23 bytes), with the clock
// driven by hand. If the display does not come up, the assertion keeps the test body from running.
class Capture : public testing::Test {
 protected:
  void SetUp() override {
    plat::setmanualclock(true);
    initmem(1 << 23);
    displayflags.store(0x41);
    ASSERT_EQ(initgraphics(640, 480, 16), 1);
  }
  void TearDown() override { enddisplaytest(); }

  // tgasize and maketga both work from the current window and its clip box. Neither may change
  // between the two calls, or the buffer no longer fits the image.
  static std::vector<uint8_t> capture() {
    std::vector<uint8_t> image(static_cast<size_t>(tgasize()));
    maketga(image.data());
    return image;
  }
};

struct tgaheader {
  int maptype, imagetype, maplength, mapbits, x, y, width, height, depth, descriptor;
};

tgaheader readheader(const std::vector<uint8_t> &b) {
  // These are the TGA header's offsets, with 16-bit fields stored low byte first. The id length at
  // 0 and the first map index at 3 are left out. The buffer must hold at least 18 bytes.
  return {b[1],           b[2],           get16le(&b[5]), b[7], get16le(&b[8]), get16le(&b[10]),
          get16le(&b[12]), get16le(&b[14]), b[16],          b[17]};
}

}  // namespace

TEST_F(Capture, APaletteWindowGivesAColourMappedImage) {
  window *w = createwindowadr(100, 40, 8, defaultmemtype);
  ASSERT_NE(w, nullptr);
  palette[7] = 0xFF102030u;
  setcurrentwindow(w);
  fillwindow(7);
  writepixel(0, 0, 200);
  std::vector<uint8_t> image = capture();
  // 18 header bytes, 256 map entries of 3 bytes, then one byte a pixel: 18 + 768 + 4000 = 4786.
  ASSERT_EQ(image.size(), 18u + 768u + 100u * 40u);
  tgaheader h = readheader(image);
  EXPECT_EQ(h.maptype, 1);
  EXPECT_EQ(h.imagetype, 1);
  EXPECT_EQ(h.maplength, 256);
  EXPECT_EQ(h.mapbits, 24);
  EXPECT_EQ(h.width, 100);
  EXPECT_EQ(h.height, 40);
  EXPECT_EQ(h.depth, 8);
  // Bit 5 of the descriptor says that the top row is stored first.
  EXPECT_EQ(h.descriptor, 0x20);
  // The map holds blue, green, red.
  EXPECT_EQ(image[18 + 3 * 7], 0x30);
  EXPECT_EQ(image[18 + 3 * 7 + 1], 0x20);
  EXPECT_EQ(image[18 + 3 * 7 + 2], 0x10);
  // The pixels start at 18 + 768 = 786: first the one written at (0, 0), then the fill colour.
  EXPECT_EQ(image[786], 200);
  EXPECT_EQ(image[787], 7);
  clearcurrentwindow();
  removewindow(w);
}

TEST_F(Capture, SixteenBitPixelsAreStoredFiveFiveFive) {
  window *w = createwindowadr(4, 1, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  setcurrentwindow(w);
  const uint32_t pixels[4] = {0xF800, 0x07E0, 0x0020, 0x001F};  // red, green, green's lowest bit, blue
  for (int32_t x = 0; x < 4; x++) writepixel(x, 0, pixels[x]);
  std::vector<uint8_t> image = capture();
  ASSERT_EQ(image.size(), 18u + 8u);
  tgaheader h = readheader(image);
  EXPECT_EQ(h.maptype, 0);
  EXPECT_EQ(h.imagetype, 2);
  EXPECT_EQ(h.maplength, 0);
  EXPECT_EQ(h.depth, 16);
  // Red moves down one bit (0xF800 to 0x7C00) and green loses the lowest of its six bits, so
  // 0x07E0 becomes 0x03E0 and 0x0020 becomes 0.
  const uint16_t expected[4] = {0x7C00, 0x03E0, 0x0000, 0x001F};
  for (int i = 0; i < 4; i++) EXPECT_EQ(get16le(&image[18 + 2 * i]), expected[i]) << i;
  clearcurrentwindow();
  removewindow(w);
}

TEST_F(Capture, TheClipBoxIsTheImage) {
  window *w = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  setcurrentwindow(w);
  fillwindow(0x1111);
  writepixel(20, 30, 0x001F);
  // Right and bottom lie outside the box: 120 - 20 = 100 pixels wide, 80 - 30 = 50 high.
  setclip(20, 30, 120, 80);
  std::vector<uint8_t> image = capture();
  tgaheader h = readheader(image);
  EXPECT_EQ(h.x, 20);
  EXPECT_EQ(h.y, 400);  // 480 - 80
  EXPECT_EQ(h.width, 100);
  EXPECT_EQ(h.height, 50);
  ASSERT_EQ(image.size(), 18u + 100u * 50u * 2u);
  EXPECT_EQ(get16le(&image[18]), 0x001F);  // the clip box's top-left first
  // An empty clip box: the header alone, and the map for a palette window.
  setclip(50, 50, 50, 90);
  EXPECT_EQ(capture().size(), 18u);
  clearcurrentwindow();
  window *p = createwindowadr(10, 10, 8, defaultmemtype);
  setcurrentwindow(p);
  setclip(0, 0, 0, 0);
  std::vector<uint8_t> mapped = capture();
  EXPECT_EQ(mapped.size(), 18u + 768u);
  EXPECT_EQ(readheader(mapped).width, 0);
  clearcurrentwindow();
  removewindow(p);
  removewindow(w);
}

TEST_F(Capture, TheFileIsWrittenWithNoSurfaceLocked) {
  tempdrive c;
  backwindow();
  ASSERT_EQ(issurfacelocked(), 1);
  fillwindow(0x2222);
  // Taken while the back surface is still locked, as the reference for the bytes in the file.
  std::vector<uint8_t> image = capture();
  // The file layer refuses to run under a lock: the capture lets it go.
  EXPECT_NE(savewindowtga("C:\\ZEP001.TGA"), 0);
  EXPECT_EQ(issurfacelocked(), 1);  // the window is current again
  EXPECT_EQ(currentwindow.surface, displayrecord.back);
  EXPECT_EQ(readbytes(c.host("ZEP001.TGA")), image);
  clearcurrentwindow();
}
