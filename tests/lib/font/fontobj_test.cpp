// Font objects: their defaults and parameters, the glyph quads they build,
// the software device that draws them, meshes, blocks, the index list and
// the fatal reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "abortcatch.h"
#include "font.h"
#include "startup.h"
#include "textfixture.h"

namespace {

// A device that records the quads and counts the texture selections, drawing
// nothing.
std::vector<screenvertex> drawn;
int32_t selections = 0;
// Starts as a copy of softfontdevice, so a hook not replaced here still works as in the software
// device. The new hooks are lambdas without captures, which is why their records live at namespace
// scope and the fixture has to clear them.
fontdevice recordingdevice() {
  fontdevice d = softfontdevice;
  d.texselect = [](void *texture) {
    selections++;
    softfontdevice.texselect(texture);
  };
  d.drawquads = [](int32_t count, const screenvertex *v, const uint32_t *indices) {
    EXPECT_NE(indices, nullptr);
    // A quad is four vertices, so drawn.size() divided by 4 gives the quads recorded since the
    // last clear, in drawing order.
    drawn.insert(drawn.end(), v, v + 4 * count);
  };
  return d;
}

// The base constructor makes the window first, then the recorder is built, then the records are
// cleared and the index list is made. Tests select the recorder themselves; until then the
// software device draws.
struct objectfixture : textfixture {
  fontdevice recorder = recordingdevice();
  objectfixture(int32_t width = 16, int32_t height = 8, int32_t bpp = 16) : textfixture(width, height, bpp) {
    drawn.clear();
    selections = 0;
    FONT_initindices(0);
  }
  // Runs before the base destructor. The recorder is a member, so the device is switched back
  // before that member goes away, and the index list is released while the window still exists.
  ~objectfixture() {
    FONT_setdevice(&softfontdevice);
    FONT_freeindices();
  }
  // The font bytes stay in fonts until the fixture ends, so an object may go on reading them.
  // Their addresses survive later calls, because growing the outer vector moves the inner vectors
  // without copying their storage. The caller destroys the returned object.
  fontobject *make(const ffnfont &font) {
    fonts.push_back(buildffn(font));
    return FONT_create(fonts.back().data());
  }
};

// Cells of 3 x 4 for the space, 'A' and 'B', 'A' one row lower.
ffnfont objectfont() {
  // The glyphs keep the order of the codes, so index 1 is 'A'. Their cells lie side by side in the
  // glyph shape: the space at texels 0 to 3, 'A' at 3 to 6, 'B' at 6 to 9. Ascent 6 and descent 2
  // give the line height of 8.
  ffnfont f = ffncells({32, 65, 66}, 4, 3, 4);
  f.ascent = 6;
  f.descent = 2;
  f.glyphs[1].yoffset = 1;
  return f;
}

}  // namespace

TEST(FontObjects, CreateDefaults) {
  objectfixture t;
  // A box smaller than the 16 x 8 window, set before the object is made, shows that the object
  // takes its limits from the clip box and not from the window size.
  setclip(1, 2, 11, 7);
  fontobject *o = t.make(objectfont());
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(getmemname(o), "MORVELFONT");
  for (uint32_t c : o->corners) EXPECT_EQ(c, 0xFFFFFFFFu);
  EXPECT_EQ(o->colours[0], 0xFFFFFFFFu);
  EXPECT_EQ(o->colours[1], 0x00FFFFFFu);
  EXPECT_EQ(o->colours[2], 0xFF000000u);
  EXPECT_EQ(o->colours[3], 0xFF000000u);
  EXPECT_EQ(o->ascent, 4 + 1);       // the height plus y offset of 'A'
  EXPECT_EQ(o->descent, 6 - 5);      // the font's ascent minus that
  EXPECT_EQ(o->lineheight, 8);
  EXPECT_EQ(o->glyphbits, 4);
  EXPECT_EQ(o->switches, 0u);
  EXPECT_EQ(o->tabcount, 0);
  EXPECT_FLOAT_EQ(o->xscale, 1.0f);
  EXPECT_FLOAT_EQ(o->shear, 0.0f);
  EXPECT_EQ(o->stale, 0);
  EXPECT_NE(o->texture, nullptr);
  EXPECT_EQ(o->clipminx, 1.0f);  // the clip box at its making
  EXPECT_EQ(o->clipmaxx, 11.0f);
  EXPECT_EQ(o->clipminy, 2.0f);
  EXPECT_EQ(o->clipmaxy, 7.0f);
  // The default ramp: C8 (white) over C9 with its alpha 0.
  EXPECT_EQ(o->ramp[0], 0x00FFFFFFu);
  EXPECT_EQ(o->ramp[15], 0xFFFFFFFFu);
  // Nibble 5 has alpha 255 * 5 / 15 = 85, which is 0x55. The colour channels stay at FF because
  // the two ramp ends differ in alpha alone.
  EXPECT_EQ(o->ramp[5], 0x55FFFFFFu);
  FONT_destroy(o);

  std::vector<uint8_t> bad = buildffn(objectfont());
  // Overwrites the four signature bytes only; the report repeats the bytes it found.
  memcpy(bad.data(), "XNTF", 4);
  fatalerror e = expectfatal([&] { FONT_create(bad.data()); });
  EXPECT_EQ(e.message, "setfont - UNRECOGNIZED FONT SIGNATURE.\nFOUND XNTF. SIGNATURE SHOULD BE FNTx\n");
  EXPECT_EQ(e.file, "font\\fontcrt");
  EXPECT_EQ(e.function, "FONT_create");
  // Here the signature is good and the fault lies in the glyph data, so creation gets past the
  // first check and stops at a later one.
  ffnfont damaged = objectfont();
  damaged.damage = ffndamage::glyphoutsideshape;
  std::vector<uint8_t> d = buildffn(damaged);
  EXPECT_EQ(expectfatal([&] { FONT_create(d.data()); }).message,
            "setfont - INVALID FONT FILE.\na glyph lies outside the glyph shape.\n");
}

TEST(FontObjects, CreateFailsWhenDeviceMemoryRunsOut) {
  objectfixture t;
  // currentfontservices is global, so its value is saved and put back; otherwise the failing
  // allocator would serve the tests that follow.
  const fontservices keep = currentfontservices;
  const fontservices none{[](const char *, int32_t) -> void * { return nullptr; }, [](void *) {}};
  setfontservices(&none);
  // Running out of device memory gives a null object, not a fatal report. EXPECT rather than
  // ASSERT lets the test go on to restore the services even when this check fails.
  EXPECT_EQ(t.make(objectfont()), nullptr);
  setfontservices(&keep);
}

TEST(FontObjects, Parameters) {
  objectfixture t;
  fontobject *o = t.make(objectfont());
  struct paramcase {
    int32_t parameter;
    uint32_t value, got;
  };
  const paramcase table[] = {
      {1, 0x8000, 0x8000},  {2, 0x20000, 0x20000}, {3, 0x18000, 0x18000},     {5, 1, 1},
      {6, 1, 1},            {7, 1, 1},             {8, 0xFF112233, 0xFF112233}, {11, 0x80445566, 0x80445566},
      {13, 0x11, 0x11},     {16, 0x44, 0x44},
  };
  // The settings pile up on one object, so after the loop parameters 5, 6 and 7 are all on, which
  // fills the three low bits of switches.
  for (const paramcase &c : table) {
    EXPECT_EQ(FONT_set(o, c.parameter, c.value), 1);
    EXPECT_EQ(FONT_get(o, c.parameter), c.got) << c.parameter;
  }
  EXPECT_EQ(o->switches, 7u);
  FONT_set(o, 6, 2);  // any value but 1 switches off
  EXPECT_EQ(FONT_get(o, 6), 0u);
  EXPECT_EQ(o->corners[3], 0x44u);
  // Parameter 12 also reaches the corner colour that 16 reads, replacing the 0x44 set by the
  // table.
  FONT_set(o, 12, 0x99);
  EXPECT_EQ(FONT_get(o, 12), 0x99u);
  EXPECT_EQ(FONT_get(o, 16), 0x99u);
  FONT_set(o, 3, 0x20000);
  // The height is stored without the y scale: 10 / 2 = 5. Reading it multiplies the scale back in
  // and gives 10 again, so the scale has to be set before this line.
  FONT_set(o, 4, 10 << 16);  // a line of 10 pixels at y scale 2
  EXPECT_EQ(o->lineheight, 5);
  EXPECT_EQ(FONT_get(o, 4), 10u << 16);
  // Parameter 0 resets the shear and both scales together; 0x10000 is 1.0 in 16.16 fixed point.
  FONT_set(o, 0, 0);
  EXPECT_EQ(FONT_get(o, 2), 0x10000u);
  EXPECT_EQ(FONT_get(o, 3), 0x10000u);
  EXPECT_EQ(FONT_get(o, 1), 0u);
  // A changed ramp colour makes the texture stale; drawing makes it again.
  o->stale = 0;
  // Setting the colour the object already has must not mark the texture stale, or needless
  // rebuilds would follow.
  FONT_set(o, 9, o->colours[1]);
  EXPECT_EQ(o->stale, 0);
  FONT_set(o, 9, 0xFF000000);
  EXPECT_EQ(o->stale, 1);
  FONT_setdevice(&t.recorder);
  FONT_drawtext(o, 0, 0, 0, "A");
  EXPECT_EQ(o->stale, 0);
  EXPECT_EQ(o->ramp[0], 0xFF000000u);  // C9 now opaque black
  FONT_destroy(o);
}

TEST(FontObjects, GlyphQuads) {
  objectfixture t;
  fontobject *o = t.make(objectfont());
  // A different colour for each corner shows the vertex order: 13 is top left, 14 top right, 15
  // bottom right and 16 bottom left.
  FONT_set(o, 13, 0x10);
  FONT_set(o, 14, 0x20);
  FONT_set(o, 15, 0x30);
  FONT_set(o, 16, 0x40);
  FONT_setdevice(&t.recorder);
  FONT_drawtext(o, 2.0f, 3.0f, 0.5f, "A B");
  // Three characters give only two quads, since the space advances without one. ASSERT protects
  // the indexing below.
  ASSERT_EQ(drawn.size(), 8u);
  const struct {
    float x, y;
    int32_t u, v;
  } expected[8] = {
      {2, 4, 3, 0}, {5, 4, 6, 0}, {5, 8, 6, 4}, {2, 8, 3, 4},           // 'A', one row down
      {10, 3, 6, 0}, {13, 3, 9, 0}, {13, 7, 9, 4}, {10, 7, 6, 4},       // 'B' after the space (advance 4)
  };
  for (size_t i = 0; i < 8; i++) {
    EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
    EXPECT_EQ(vertextexelu(drawn[i]), expected[i].u) << i;
    EXPECT_EQ(vertextexelv(drawn[i]), expected[i].v) << i;
    EXPECT_FLOAT_EQ(drawn[i].z, 0.5f);
    EXPECT_FLOAT_EQ(drawn[i].rhw, 0.99999f);
    EXPECT_EQ(drawn[i].colour, 0x10u * (i % 4 + 1));
    EXPECT_EQ(drawn[i].specular, 0u);
  }
  // Twice as wide: widths and advances double.
  drawn.clear();
  FONT_set(o, 2, 0x20000);
  FONT_drawtext(o, 2.0f, 3.0f, 0.0f, "AB");
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_FLOAT_EQ(drawn[1].x - drawn[0].x, 6.0f);
  // The start is not scaled, only the advance: 2 + 4 * 2 = 10.
  EXPECT_FLOAT_EQ(drawn[4].x, 2.0f + 8.0f);
  // A line feed returns to the rounded starting x, one line (8) down.
  drawn.clear();
  // Puts the x scale back to 1.0, so the line feed is checked with unscaled distances.
  FONT_set(o, 0, 0);
  FONT_drawtext(o, 2.4f, 0.0f, 0.0f, "A\nB");
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_FLOAT_EQ(drawn[0].x, 2.4f);
  EXPECT_FLOAT_EQ(drawn[4].x, 2.0f);
  EXPECT_FLOAT_EQ(drawn[4].y, 8.0f);
  // Shear leans the top corners right of the bottom ones.
  drawn.clear();
  FONT_set(o, 1, 0x4000);  // 0.25
  FONT_drawtext(o, 0.0f, 0.0f, 0.0f, "B");
  ASSERT_EQ(drawn.size(), 4u);
  const float a = 5.0f;  // the object's ascent; 'B' has no y offset
  EXPECT_FLOAT_EQ(drawn[0].x, a * 0.25f);
  // The lean is measured from the ascent line, 5 below the top. The top edge moves 5 * 0.25 = 1.25
  // and the bottom edge, 4 down and still 1 above that line, moves 0.25.
  EXPECT_FLOAT_EQ(drawn[3].x, -(4.0f - a) * 0.25f);
  FONT_destroy(o);
}

TEST(FontObjects, TabsKerningMissingGlyphsAndClipping) {
  objectfixture t(32, 16);
  fontobject *o = t.make(objectfont());
  FONT_setdevice(&t.recorder);
  const int32_t stops[] = {5, 12};
  FONT_settabs(o, 2, stops);
  int32_t count = 0;
  // The same pointer comes back, so the object refers to the caller's array and the stops must
  // outlive its use.
  EXPECT_EQ(FONT_gettabs(o, &count), stops);
  EXPECT_EQ(count, 2);
  FONT_drawtext(o, 6.0f, 0.0f, 0.0f, "\tB");
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_FLOAT_EQ(drawn[0].x, 12.0f);  // the first stop beyond x
  drawn.clear();
  const kerningpair pairs[] = {{65, 66, -2, {}}};
  // Giving pairs also turns on switch 7, as the next line checks, with no separate FONT_set call.
  FONT_setkerning(o, pairs, 1);
  EXPECT_EQ(FONT_get(o, 7), 1u);
  FONT_drawtext(o, 0.0f, 0.0f, 0.0f, "AB");
  EXPECT_FLOAT_EQ(drawn[4].x, 4.0f - 2.0f);
  drawn.clear();
  FONT_drawtext(o, 0.0f, 0.0f, 0.0f, "Z");  // missing, no box
  EXPECT_TRUE(drawn.empty());
  // With switch 5 on, a missing glyph draws a box and advances by the box width, so 'B' starts at
  // 2. Kerning is still on but has no pair for these two codes.
  FONT_set(o, 5, 1);
  FONT_drawtext(o, 0.0f, 0.0f, 0.0f, "ZB");
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_FLOAT_EQ(drawn[1].x - drawn[0].x, 2.0f);  // line height 8 / 4
  EXPECT_FLOAT_EQ(drawn[3].y - drawn[0].y, 4.0f);  // line height 8 / 2
  EXPECT_EQ(vertextexelu(drawn[2]), 9);             // over the whole glyph shape
  EXPECT_FLOAT_EQ(drawn[4].x, 2.0f);
  // Clipping: quads wholly outside are dropped, others cut with their texels.
  drawn.clear();
  FONT_set(o, 5, 0);
  FONT_set(o, 6, 1);
  // The object took its clip limits when it was made, so the test changes the fields directly.
  o->clipminx = 1.0f;
  o->clipmaxx = 30.0f;
  FONT_drawtext(o, 0.0f, 0.0f, 0.0f, "B");
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_FLOAT_EQ(drawn[0].x, 1.0f);
  // 'B' covers x 0 to 3 and texels 6 to 9. Cutting one pixel off the left moves the first texel
  // from 6 to 7, so the picture is cut and not squeezed.
  EXPECT_EQ(vertextexelu(drawn[0]), 7);
  drawn.clear();
  FONT_drawtext(o, 40.0f, 0.0f, 0.0f, "B");
  EXPECT_TRUE(drawn.empty());
  FONT_destroy(o);
}

TEST(FontObjects, SoftwareDeviceBlendsGlyphsIntoTheWindow) {
  // No recorder is selected here, so the quads really reach the window.
  objectfixture t(8, 6, 16);
  fontobject *o = t.make(ffncells({65}, 4, 3, 2));
  FONT_drawtext(o, 1.0f, 2.0f, 0.0f, "A");
  // The default ramp is white at alpha 17 n, premultiplied: nibble 15 is white.
  for (int32_t y = 0; y < 6; y++)
    for (int32_t x = 0; x < 8; x++) {
      bool inglyph = x >= 1 && x < 4 && y >= 2 && y < 4;
      // The window starts at 0 and the cell values start at 1, so a nonzero pixel marks exactly
      // where the glyph was drawn.
      EXPECT_EQ(readpixel(x, y) != 0, inglyph) << x << "," << y;
    }
  // Cell pixel (px, py) of glyph 0 holds (px + py) % 15 + 1: (2, 1) is 4.
  uint32_t premultiplied = 0x44444444;
  // Nibble 4 has alpha 17 * 4 = 68, or 0x44, and premultiplied white has that value in each
  // channel.
  EXPECT_EQ(readpixel(3, 3), blend565(0, premultiplied));
  FONT_destroy(o);
}

TEST(FontObjects, BlocksSelectATextureOnce) {
  objectfixture t;
  fontobject *a = t.make(objectfont());
  fontobject *b = t.make(objectfont());
  FONT_setdevice(&t.recorder);
  FONT_drawtext(a, 0, 0, 0, "A");
  FONT_drawtext(a, 0, 0, 0, "A");
  // Outside a block each draw selects its texture again, even for the same object.
  EXPECT_EQ(selections, 2);
  selections = 0;
  FONT_beginblock();
  FONT_drawtext(a, 0, 0, 0, "A");
  FONT_drawtext(a, 0, 0, 0, "B");
  FONT_drawtext(b, 0, 0, 0, "A");
  FONT_drawtext(a, 0, 0, 0, "A");
  FONT_endblock();
  // Only a change of texture counts: a selects, the second a does not, b selects, and the return
  // to a selects again.
  EXPECT_EQ(selections, 3);
  EXPECT_EQ(expectfatal([] { FONT_endblock(); }).message, "FONT_endblock: No block was begun\n");
  FONT_beginblock();
  fatalerror e = expectfatal([] { FONT_beginblock(); });
  EXPECT_EQ(e.message, "FONT_beginblock: Already in a block\n");
  EXPECT_EQ(e.file, "font\\fontdraw");
  // The refused second begin leaves the first block open, so it is closed here before the objects
  // go away.
  FONT_endblock();
  FONT_destroy(a);
  FONT_destroy(b);
}

TEST(FontObjects, MeshesAndTheirReports) {
  objectfixture t;
  fontobject *o = t.make(objectfont());
  FONT_setdevice(&t.recorder);
  fontmesh *m = FONT_allocmesh(o, 1.0f, 1.0f, 0.0f, "AB");
  ASSERT_NE(m, nullptr);
  // The count is in vertices, four for each of the two glyphs, not in glyphs.
  EXPECT_EQ(m->count, 8);
  // The position is absolute: the mesh made at x 1 ends at 4, not at 5.
  FONT_movemesh(m, 4.0f, 0.0f, 0.25f);
  FONT_drawmesh(m);
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_FLOAT_EQ(drawn[0].x, 4.0f);
  EXPECT_FLOAT_EQ(drawn[0].y, 1.0f);  // 'A' one row down from 0
  EXPECT_FLOAT_EQ(drawn[0].z, 0.25f);
  FONT_freemesh(m);
  // The calls are lambdas without captures so that they fit a plain function pointer; the object
  // comes in as the argument.
  struct reportcase {
    void (*call)(fontobject *);
    const char *message, *function;
  };
  const reportcase table[] = {
      {[](fontobject *f) { FONT_drawtext(f, 0, 0, 0, ""); }, "FONTdrawtext - Empty string\n", "FONT_drawtext"},
      {[](fontobject *f) { FONT_allocmesh(f, 0, 0, 0, ""); }, "FONTallocmesh - Empty string\n", "FONT_allocmesh"},
      {[](fontobject *) { FONT_movemesh(nullptr, 0, 0, 0); }, "FONT_movemesh - NULL mesh\n", "FONT_movemesh"},
      {[](fontobject *) { FONT_drawmesh(nullptr); }, "FONT_drawmesh - NULL mesh\n", "FONT_drawmesh"},
      {[](fontobject *) { FONT_freemesh(nullptr); }, "FONT_freemesh - NULL mesh\n", "FONT_freemesh"},
      {[](fontobject *f) { FONT_drawtextf(f, 0, 0, 0, "%s", std::string(512, 'A').c_str()); },
       "FONT_drawtextf - string too long, max 511 characters\n", "FONT_drawtextf"},
  };
  for (const reportcase &c : table) {
    fatalerror e = expectfatal([&] { c.call(o); });
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.function, c.function);
    EXPECT_EQ(e.file, "font\\fontdraw");
  }
  drawn.clear();
  // 511 characters is the longest text accepted, one less than the refused case above.
  FONT_drawtextf(o, 0, 0, 0, "%s", std::string(511, 'A').c_str());
  EXPECT_EQ(drawn.size(), 511u * 4);
  o->fontset = 99;
  EXPECT_EQ(expectfatal([&] { FONT_getcharacter(o, 65); }).message, "FONTdraw - font version incorrect\n");
  // Restores the version number before the object is used again.
  o->fontset = 100;
  FONT_destroy(o);
}

TEST(FontObjects, IndexListGrowsByDoubling) {
  objectfixture t;
  int32_t count = 0;
  const uint32_t *list = FONT_indices(&count);
  ASSERT_NE(list, nullptr);
  // The fixture asked for 0 and got the starting size of 400, enough for 100 quads of four
  // indices.
  EXPECT_EQ(count, 400);
  EXPECT_EQ(list[399], 399u);
  EXPECT_EQ(FONT_initindices(50), 1);  // made once
  FONT_indices(&count);
  EXPECT_EQ(count, 400);
  fontobject *o = t.make(objectfont());
  FONT_setdevice(&t.recorder);
  FONT_drawtext(o, 0, 0, 0, std::string(150, 'A').c_str());  // 600 indices needed
  // The list is fetched again after the growth, as the earlier pointer belongs to the list of 400.
  list = FONT_indices(&count);
  EXPECT_EQ(count, 800);
  EXPECT_EQ(list[799], 799u);
  EXPECT_EQ(drawn.size(), 600u);
  FONT_destroy(o);
}

TEST(FontObjects, TextBox) {
  objectfixture t;
  fontobject *o = t.make(objectfont());
  // Starting at 9 shows that the call really writes the zeros.
  float x = 9, y = 9, w = 9, h = 9;
  FONT_textbox(o, "AB", &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_FLOAT_EQ(w, 7.0f);  // 'B' at 4, 3 wide
  EXPECT_FLOAT_EQ(h, 5.0f);  // 'A' one row down, 4 high
  // Measuring accepts an empty string, while drawing one is fatal.
  FONT_textbox(o, "", &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(w, 0.0f);
  EXPECT_EQ(currentfontdevice, &softfontdevice);
  FONT_destroy(o);
}

TEST(FontObjects, LibraryStartUpMakesTheDefaultObject) {
  objectfixture t;
  // Drops the fixture's own list, so the one found below can only come from initsystemfont.
  FONT_freeindices();
  initsystemfont();
  int32_t count = 0;
  EXPECT_NE(FONT_indices(&count), nullptr);
  EXPECT_EQ(count, 400);
  // This frees the list too, so the fixture's destructor then calls FONT_freeindices with none
  // left.
  closesystemfont();
  EXPECT_EQ(FONT_indices(&count), nullptr);
}
