// Shape files: names, loading and the check of every structure, look-ups by
// tag and index, sizes, hot spots and comments, empty shapes, shape windows
// and whole files converted to the display depth.
#include "shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "convshp.h"
#include "crcfwriter.h"
#include "filefixture.h"
#include "fshwriter.h"
#include "golden.h"
#include "loadcall.h"
#include "loadfile.h"
#include "mem.h"
#include "packwriter.h"
#include "palette.h"
#include "pixel.h"
#include "row.h"

namespace {

// Sets up drawing memory, row tables and the check run after loading for one test. The members are
// initialised before the constructor's body, so savedcheck holds the old callback by the time it
// is replaced.
struct shapefixture {
  tempdrive c;
  drawingstate keep;
  postloadproc savedcheck = postloadcallback;
  shapefixture() {
    // The memory comes first, since initrow reserves its table from it.
    drawingmemory(4 << 20);
    initrow();
    postloadcallback = vkrloadfilecallback;
  }
  ~shapefixture() { postloadcallback = savedcheck; }
};

// Sets only the tag, type and size; everything else keeps its default, so a test adds just the
// parts it is about.
fshshape plainshape(const std::string &tag, uint8_t type, uint16_t width, uint16_t height) {
  fshshape s;
  s.tag = tag;
  s.type = type;
  s.width = width;
  s.height = height;
  return s;
}

// A file of three shapes: an 8-bit one with a palette, hot spots and a
// comment; a 16-bit one; a packed one.
fshfile samplefile() {
  fshfile f;
  fshshape a = plainshape("logo", 0x7B, 5, 3);
  // Negative values are chosen for the centre and the position to show that the readers keep the
  // sign.
  a.centrex = -2;
  a.centrey = 7;
  a.positionx = -5;
  a.flagsx = 0xA;
  a.positiony = 100;
  a.flagsy = 0x3;
  std::vector<uint32_t> colours;
  // Sixteen greys in steps of 0x11: entry 1 is 0xFF111111 and entry 15 is 0xFFFFFFFF.
  for (uint32_t i = 0; i < 16; i++) colours.push_back(0xFF000000u | i * 0x111111u);
  // The palette, hot spots and comment form one chain behind the pixels, so a look-up for the
  // comment has to pass the other two.
  a.attached.push_back(fshpalette(0x24, 16, fshentries(0x24, colours)));
  a.attached.push_back(fshhotspots({{10, 20}, {0, 0}, {-3, 4}}));
  a.attached.push_back(fshcomment("made by hand"));
  f.shapes.push_back(a);
  f.shapes.push_back(plainshape("back", 0x78, 3, 2));
  fshshape p = plainshape("pack", 0x7B, 40, 10);
  p.packed = true;
  f.shapes.push_back(p);
  return f;
}

// A std::string must not be built from a null pointer, so a block without a name gives an empty
// string.
std::string blockname(const void *p) {
  const char *n = getmemname(p);
  return n != nullptr ? n : "";
}

}  // namespace

TEST(ShapeFiles, NamesGetTheExtensionUnlessTheirLastComponentHasOne) {
  shapefixture f;
  std::vector<uint8_t> file = buildfsh(samplefile());
  struct namecase {
    const char *name, *loaded;
  };
  const namecase table[] = {
      {"art\\title", "art\\title.fsh"},
      {"art.dir\\title", "art.dir\\title.fsh"},  // a '.' of a folder does not count
      {"art/title.qfs", "art/title.qfs"},
      {"art\\title.", "art\\title."},  // a name ending in '.' is taken as it is
      {"C:title", "C:title.fsh"},
  };
  for (const namecase &n : table) {
    // Turns the expected name into a path inside the temporary drive: the drive prefix is dropped
    // and backslashes become slashes.
    std::string host = n.loaded;
    if (host.rfind("C:", 0) == 0) host = host.substr(2);
    for (char &ch : host)
      if (ch == '\\') ch = '/';
    // The file is written under the expected name, so the load fails if the extension was added or
    // left out wrongly.
    writebytes(f.c.host(host), file);
    shapefile *s = loadshapeadr(n.name, defaultmemtype);
    ASSERT_NE(s, nullptr) << n.name;
    EXPECT_EQ(blockname(s), n.loaded);
    purgememadr(s);
  }
  // A name that leaves no room for the extension in the 512-byte buffer.
  std::string longname(508, 'a');
  fatalerror e = expectfatal([&] { EXPECT_EQ(loadshapeadr(longname.c_str(), defaultmemtype), nullptr); });
  EXPECT_NE(e.message.find("NAME TOO LONG"), std::string::npos);
  EXPECT_EQ(e.file, "cmn\\loadshp");
  // The same refusal with reports switched off: the answer must be null either way.
  EXPECT_EQ(quietly([&] { return loadshapeadr(longname.c_str(), defaultmemtype); }), nullptr);
}

TEST(ShapeFiles, SignaturesPackedAndCheckedFiles) {
  shapefixture f;
  fshfile sample = samplefile();
  // Built before the signature is changed, so it serves as the reference for all three files and
  // as the contents of the packed and checked ones.
  std::vector<uint8_t> plain = buildfsh(sample);
  sample.signature = "SHPF";
  writebytes(f.c.host("f.fsh"), buildfsh(sample));
  writebytes(f.c.host("packed.fsh"), packtokpack(plain));
  writebytes(f.c.host("crc.fsh"), withcrcf(plain));
  for (const char *name : {"f", "packed", "crc"}) {
    shapefile *s = loadshapeadr(name, defaultmemtype);
    ASSERT_NE(s, nullptr) << name;
    // The packed file arrives unpacked and the checked one without its addition, so each block has
    // exactly the size of the plain file.
    EXPECT_EQ(getmemsize(s), static_cast<int32_t>(plain.size())) << name;
    // The first four bytes are left out because f.fsh carries the signature SHPF, which is
    // accepted as well.
    EXPECT_EQ(memcmp(reinterpret_cast<uint8_t *>(s) + 4, plain.data() + 4, plain.size() - 4), 0) << name;
    purgememadr(s);
  }
  sample.signature = "SHPX";
  writebytes(f.c.host("bad.fsh"), buildfsh(sample));
  int32_t before = blocksinuse();
  fatalerror e = expectfatal([] { EXPECT_EQ(loadshapeadr("bad", defaultmemtype), nullptr); });
  EXPECT_EQ(e.message,
            "loadshape - 'bad.fsh' UNRECOGNIZED SHAPEFILE SIGNITURE.\nFOUND 'SHPX'. REQUIRES 'SHPI'.  USE JV TO "
            "CONVERT?  ie JV bad.fsh -fsh\n");
  EXPECT_EQ(e.file, "cmn\\loadshp");
  EXPECT_EQ(e.function, "loadshapeadr");
  EXPECT_EQ(blocksinuse(), before);  // the block was freed
  // Two bytes are too few even for the signature; the file is refused and its block freed.
  writebytes(f.c.host("tiny.fsh"), {'S', 'H'});
  EXPECT_EQ(quietly([] { return loadshapeadr("tiny", defaultmemtype); }), nullptr);
  EXPECT_EQ(blocksinuse(), before);
}

TEST(ShapeFiles, DamagedFilesAreRefused) {
  shapefixture f;
  const fshdamage damages[] = {fshdamage::counttoolarge,       fshdamage::offsetpastend,
                               fshdamage::offsetintodirectory, fshdamage::chainpastend,
                               fshdamage::palettebeyondblock,  fshdamage::truncated};
  for (fshdamage d : damages) {
    fshfile file;
    // One shape with its palette as the last block, so a count of 256 reaches past the end.
    fshshape s = plainshape("only", 0x7B, 8, 4);
    s.attached.push_back(fshhotspots({{1, 2}}));
    // Sixteen entries of three bytes fill the 48 bytes exactly, so any larger count reaches
    // outside the block.
    s.attached.push_back(fshpalette(0x24, 16, std::vector<uint8_t>(48, 9)));
    file.shapes.push_back(s);
    file.damage = d;
    writebytes(f.c.host("broken.fsh"), buildfsh(file));
    // Counted again for each kind of damage, to show that both the reported and the quiet refusal
    // free the loaded block.
    int32_t before = blocksinuse();
    fatalerror e = expectfatal([] { EXPECT_EQ(loadshapeadr("broken", defaultmemtype), nullptr); });
    // The beginning is common to all kinds of damage; what follows it is shown only if the
    // comparison fails.
    EXPECT_EQ(e.message.rfind("loadshape - 'broken.fsh' DAMAGED SHAPEFILE: ", 0), 0u) << e.message;
    EXPECT_EQ(e.file, "cmn\\loadshp");
    EXPECT_EQ(quietly([] { return loadshapeadr("broken", defaultmemtype); }), nullptr);
    EXPECT_EQ(blocksinuse(), before);
  }
  // Every shape of a sound file passes the check, also at the palette's exact size.
  std::vector<uint8_t> good = buildfsh(samplefile());
  // A null answer from shapefilefault means that no fault was found.
  EXPECT_EQ(shapefilefault(good.data(), static_cast<int32_t>(good.size())), nullptr);
  // A palette count above 256 is read as 256.
  fshfile big;
  fshshape s = plainshape("many", 0x7B, 2, 2);
  // The count claims 1000 entries but only 256 of four bytes are present. Taken at its word, the
  // count would reach past the end and the file would be refused.
  s.attached.push_back(fshpalette(0x2A, 1000, std::vector<uint8_t>(256 * 4, 1)));
  big.shapes.push_back(s);
  std::vector<uint8_t> bytes = buildfsh(big);
  EXPECT_EQ(shapefilefault(bytes.data(), static_cast<int32_t>(bytes.size())), nullptr);
}

TEST(ShapeFiles, LookUpsByTagAndIndex) {
  shapefixture f;
  fshfile file = samplefile();
  // The file now holds logo, back, pack and back; the type 0x7D tells the second back from the
  // first, which is 0x78.
  file.shapes.push_back(plainshape("back", 0x7D, 1, 1));  // the later of equal tags wins
  writebytes(f.c.host("look.fsh"), buildfsh(file));
  shapefile *s = loadshapeadr("look", defaultmemtype);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(getshapecount(s), 4);
  const uint8_t *back = static_cast<const uint8_t *>(locateshape(s, "back"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 0x7D);
  EXPECT_EQ(getshape(s, 3), back);
  EXPECT_EQ(trylocateshape(s, "logo"), getshape(s, 0));
  EXPECT_EQ(getshape(s, 4), nullptr);
  // As an unsigned number -1 is far above the count, so the one upper comparison refuses it too.
  EXPECT_EQ(getshape(s, -1), nullptr);  // taken as unsigned
  // A tag is four characters without a terminating zero, so the strings below are built with an
  // explicit length.
  char tag[4];
  getshapename(s, 2, tag);
  EXPECT_EQ(std::string(tag, 4), "pack");
  getshapename(s, 4, tag);  // the index equal to the count
  EXPECT_EQ(std::string(tag, 4), std::string(4, '\0'));
  fatalerror e = expectfatal([&] { EXPECT_EQ(locateshape(s, "none"), nullptr); });
  EXPECT_EQ(e.message, "locateshape - 'none' SHAPE NOT FOUND IN 'look.fsh'\n");
  EXPECT_EQ(e.file, "cmn\\locatshp");
  // trylocateshape differs from locateshape only in its silence: the same miss gives null and no
  // report.
  e = expectfatal([&] { EXPECT_EQ(trylocateshape(s, "none"), nullptr); });
  EXPECT_EQ(e.message, "");
  purgememadr(s);
  // A file of no shapes: null and the report, with the block's name.
  fshfile empty;
  writebytes(f.c.host("empty.fsh"), buildfsh(empty));
  s = loadshapeadr("empty", defaultmemtype);
  ASSERT_NE(s, nullptr);
  e = expectfatal([&] { EXPECT_EQ(locateshape(s, "logo"), nullptr); });
  EXPECT_EQ(e.message, "locateshape - 'logo' SHAPE NOT FOUND IN 'empty.fsh'\n");
  purgememadr(s);
}

TEST(Shapes, HeaderSizesHotSpotsAndComments) {
  shapefixture f;
  std::vector<uint8_t> bytes = buildfsh(samplefile());
  const uint8_t *file = bytes.data();
  // The shapes are read straight from the built bytes, without loading a file.
  const uint8_t *logo = static_cast<const uint8_t *>(getshape(file, 0));
  EXPECT_EQ(shapewidth(logo), 5);
  EXPECT_EQ(shapeheight(logo), 3);
  EXPECT_EQ(shapecentrex(logo), -2);
  EXPECT_EQ(shapecentrey(logo), 7);
  EXPECT_EQ(shapeposx(logo), -5);
  EXPECT_EQ(shapeposy(logo), 100);
  // The flags take the top four bits of the 16-bit word, which leaves twelve for the position: -5
  // is stored as 0xFFB, the word is 0xAFFB, and shapeposx has to extend the sign from bit 11.
  EXPECT_EQ(get16le(logo + 12) >> 12, 0xA);  // the flag bits
  // A header of 16 bytes and the pixels: 5 x 3 at one byte make 15, and 3 x 2 at two bytes make 12
  // for the next shape.
  EXPECT_EQ(shapesize(logo), 16 + 15);
  EXPECT_EQ(shapesize(getshape(file, 1)), 16 + 12);
  EXPECT_EQ(shapesize(getshape(file, 2)), 16 + 400);  // packed: 16 + the unpacked size
  // The answer points at the first coordinate pair. Each pair takes two 32-bit values, so the
  // third begins at byte 16.
  const uint8_t *spots = getshapehotspots(logo);
  ASSERT_NE(spots, nullptr);
  EXPECT_EQ(static_cast<int32_t>(get32le(spots)), 10);
  EXPECT_EQ(static_cast<int32_t>(get32le(spots + 4)), 20);
  EXPECT_EQ(static_cast<int32_t>(get32le(spots + 16)), -3);
  EXPECT_STREQ(getshapecomment(logo), "made by hand");
  EXPECT_EQ(getshapehotspots(getshape(file, 1)), nullptr);
  EXPECT_EQ(getshapecomment(nullptr), nullptr);
  std::vector<uint8_t> odd(16, 0);
  // A type no shape has; both look-ups report it in hexadecimal under their own names.
  odd[0] = 0x33;
  fatalerror e = expectfatal([&] { getshapehotspots(odd.data()); });
  EXPECT_EQ(e.message, "getshapehotspots - INVALID SHAPE TYPE ($33)\n");
  EXPECT_EQ(e.file, "cmn\\shphot");
  e = expectfatal([&] { getshapecomment(odd.data()); });
  EXPECT_EQ(e.message, "getshapecomment - INVALID SHAPE TYPE ($33)\n");
  // A packed shape whose data carries no packed header.
  std::vector<uint8_t> packed(32, 0);
  // 0xFB is the type 0x7B with the top bit set, which marks packed data. The data begins at byte
  // 16, and the report shows its first four bytes in file order.
  packed[0] = 0xFB;
  packed[16] = 0x12;
  packed[17] = 0x34;
  e = expectfatal([&] { EXPECT_EQ(shapesize(packed.data()), 0); });
  EXPECT_EQ(e.message,
            "shapesize - UNABLE TO DETERMINE SIZE OF PACKED SHAPE DATA.\nFIRST LONG OF SHAPE DATA IS 12340000\n");
  EXPECT_EQ(e.file, "cmn\\shpsize");
}

TEST(Shapes, EmptyShapesAndTheirReports) {
  shapefixture f;
  uint8_t *s = static_cast<uint8_t *>(createshapeadr(7, 3, 4, defaultmemtype));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(blockname(s), "SHP7x3x4");
  // Seven pixels of four bits are 28 bits, which round up to a row of 4 bytes; three rows and the
  // header make 28 bytes.
  EXPECT_EQ(getmemsize(s), 16 + 3 * 4);
  EXPECT_EQ(s[0], 0x7A);
  EXPECT_EQ(shapewidth(s), 7);
  EXPECT_EQ(shapeheight(s), 3);
  EXPECT_EQ(shapenext(s), 0u);
  purgememadr(s);
  displaydepth.store(15);
  // A depth of 0 stands for the display's. At 15 bits a pixel still takes two bytes, so 2 x 2
  // pixels need 8.
  s = static_cast<uint8_t *>(createshapeadr(2, 2, 0, defaultmemtype));  // the display depth
  EXPECT_EQ(s[0], 0x7E);
  EXPECT_EQ(getmemsize(s), 16 + 8);
  purgememadr(s);
  struct reportcase {
    int32_t width, height, bpp;
    const char *message;
  };
  // The first two rows lie one above the greatest width and height; the third has permitted
  // dimensions and a depth that is not on the list.
  const reportcase table[] = {
      {16385, 1, 8, "createshape - INVALID SHAPE DIMENSIONS\nrequested: 16385x1x8 maximum: 16384x8192\n"},
      {1, 8193, 8, "createshape - INVALID SHAPE DIMENSIONS\nrequested: 1x8193x8 maximum: 16384x8192\n"},
      {4, 4, 12, "createshape - INVALID DEPTH\nrequested: 4x4x12 BPP MUST BE 1,4,8,15,16,24,OR 32\n"},
  };
  for (const reportcase &r : table) {
    fatalerror e = expectfatal([&] { EXPECT_EQ(createshapeadr(r.width, r.height, r.bpp, defaultmemtype), nullptr); });
    EXPECT_EQ(e.message, r.message);
    EXPECT_EQ(e.file, "cmn\\creates");
    EXPECT_EQ(e.function, "createshapeadr");
  }
  // The counter runs on across tests, so only its increase is compared.
  int32_t shortages = memoryshortages.load();
  // The greatest dimensions are themselves allowed, so this call gets as far as the reservation:
  // 16384 x 8192 x 4 = 536870912, plus 16 for the header.
  fatalerror e = expectfatal([] { createshapeadr(16384, 8192, 32, defaultmemtype); });
  EXPECT_EQ(e.message.rfind("createshapeadr - OUT OF MEMORY\nrequested: 16384x8192x32 bytes: 536870928 available: ", 0),
            0u)
      << e.message;
  EXPECT_EQ(memoryshortages.load(), shortages + 1);
}

TEST(Shapes, AWindowOverAShape) {
  shapefixture f;
  uint8_t *s = static_cast<uint8_t *>(createshapeadr(4, 3, 16, defaultmemtype));
  // Clears the 4 x 3 x 2 = 24 bytes of pixels, so that only what is drawn shows up in the grid.
  memset(s + 16, 0, 24);
  window *w = createshapewindow(s, defaultmemtype);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(getmemsize(w), static_cast<int32_t>(sizeof(window)));  // the record alone
  EXPECT_EQ(w->base, s);
  ASSERT_EQ(setcurrentwindow(w), 1);
  drawline2d(0, 1, 4, 1, 0xBEEF);  // clipped to end at x = 3, which is not drawn
  // The pitch is 4 x 2 = 8 bytes, and the further 4 lead to x = 2, the last pixel drawn.
  EXPECT_EQ(get16le(s + 16 + 8 + 4), 0xBEEF);  // row 1 lies at 16 + pitch from the shape
  EXPECT_TRUE(matchesgrid("shapewindow", w, 0,
                          ".    .    .    .\n"
                          "BEEF BEEF BEEF .\n"
                          ".    .    .    ."));
  // Removing the current window clears it first and frees the record only.
  int32_t before = blocksinuse();
  removewindow(w);
  EXPECT_EQ(blocksinuse(), before - 1);
  EXPECT_EQ(currentwindow.base, nullptr);
  EXPECT_EQ(currentwindow.maxx, 0);
  EXPECT_EQ(get16le(s + 16 + 8), 0xBEEF);  // the shape keeps its pixels
  // The window never owned the shape, so the shape is freed on its own.
  purgememadr(s);
}

TEST(ShapeFiles, ConvertedToTheDisplayDepth) {
  shapefixture f;
  // A grey ramp in the current palette, unlike the logo's own sixteen colours, so a conversion
  // that used the wrong one would give other pixels.
  for (uint32_t i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010101u;
  for (int32_t depth : {16, 24, 32}) {
    displaydepth.store(depth);
    fshfile file = samplefile();
    file.shapes.push_back(plainshape("argb", 0x7D, 2, 2));
    std::vector<uint8_t> source = buildfsh(file);
    writebytes(f.c.host("conv.fsh"), source);
    shapefile *old = loadshapeadr("conv", defaultmemtype);
    ASSERT_NE(old, nullptr);
    // The 8-bit shape through its own palette (grey steps of 0x11).
    void *expected = convertshapedepth(getshape(old, 0), depth);
    // The count includes the old file. One block freed and one made leave it the same.
    int32_t before = blocksinuse();
    shapefile *made = convertshapefile(old, defaultmemtype);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(blocksinuse(), before);  // the old file is freed, nothing else kept
    EXPECT_EQ(blockname(made), "FILE16");
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(made);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes), 4), "SHPI");
    EXPECT_EQ(get32le(bytes + 12), 0x4A313621u);
    EXPECT_EQ(getshapecount(made), 4);
    int32_t bits = depth == 16 ? 16 : depth;
    // A packed shape measures its unpacked size; what is copied of it stops at
    // the old file's end.
    int32_t packedroom = static_cast<int32_t>(source.size()) - static_cast<int32_t>(get32le(&source[16 + 2 * 8 + 4]));
    // The header, four directory entries and the four shapes. At 16 bits the logo takes 16 + 10 *
    // 3 = 46 bytes and back 28, while argb needs 32 at every depth.
    int32_t total = 16 + 4 * 8 + (16 + 5 * bits / 8 * 3) + (16 + 12) + std::min(16 + 400, packedroom) + (16 + 16);
    // The size field in the file header and the size of the block must both equal this sum, so no
    // room is left over.
    EXPECT_EQ(static_cast<int32_t>(get32le(bytes + 4)), total) << depth;
    EXPECT_EQ(getmemsize(made), total) << depth;
    EXPECT_EQ(shapefilefault(made, getmemsize(made)), nullptr) << depth;
    const uint8_t *converted = static_cast<const uint8_t *>(locateshape(made, "logo"));
    EXPECT_EQ(converted[0], bpptotype(depth));
    EXPECT_EQ(shapenext(converted), 0u);  // attached blocks stay behind
    EXPECT_EQ(getshapecomment(converted), nullptr);
    EXPECT_EQ(shapecentrex(converted), -2);
    // The others are copied as they were, their chains cut.
    EXPECT_EQ(static_cast<const uint8_t *>(locateshape(made, "pack"))[0], 0xFB);
    EXPECT_EQ(static_cast<const uint8_t *>(locateshape(made, "argb"))[0], 0x7D);
    // Converting a whole file must give the logo the same bytes as converting that shape alone,
    // its header included.
    EXPECT_EQ(memcmp(converted, expected, static_cast<size_t>(shapesize(expected))), 0);
    purgememadr(expected);
    purgememadr(made);
  }
}
