// The demo installation as a person meets it: words in every language's
// text files, fonts with small letters and the Latin-1 letters, and the art
// every screen looks up, each at the size its place gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ctrlartwriter.h"
#include "fshwriter.h"
#include "demoart.h"
#include "demooverlays.h"
#include "demodb.h"
#include "demotree.h"
#include "demowords.h"
#include "demowrite.h"
#include "frontend/controls.h"
#include "frontend/felook.h"
#include "locatbig.h"
#include "shape.h"
#include "text.h"
#include "vramfont.h"

namespace {

const demotree &tree() {
  static const demotree t = builddemotree(1, demovoices::tones);
  return t;
}

const std::vector<uint8_t> &treefile(const std::string &path) {
  for (const demofile &f : tree().files)
    if (f.path == path) return f.bytes;
  static const std::vector<uint8_t> none;
  ADD_FAILURE() << "no " << path;
  return none;
}

// An entry of an archive of the tree, empty when it is not there.
std::vector<uint8_t> entry(const std::string &archive, const std::string &name) {
  const std::vector<uint8_t> &bytes = treefile(archive);
  int32_t offset = 0, size = 0;
  if (bytes.empty() ||
      findbigentry(wholebig(bytes.data(), int32_t(bytes.size())), name.c_str(), 0, &offset, &size) == nullptr)
    return {};
  return {bytes.begin() + offset, bytes.begin() + offset + size};
}

// Text n of a text file as the program reads it: its 16-bit offset, then
// the string to its zero.
std::string textin(const std::vector<uint8_t> &file, int32_t n) {
  if (size_t(4 * n + 4) > file.size()) return "(none)";
  const size_t at = size_t(file[size_t(4 * n)] | file[size_t(4 * n + 1)] << 8);
  if (at >= file.size()) return "(outside)";
  return std::string(reinterpret_cast<const char *>(file.data() + at));
}

// The glyph record of a code in a font file, or null.
const uint8_t *glyphof(const std::vector<uint8_t> &font, uint16_t code) {
  const uint32_t count = font[10] | font[11] << 8, records = font[20] | font[21] << 8;
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t *r = font.data() + records + 11 * i;
    if (uint16_t(r[0] | r[1] << 8) == code) return r;
  }
  return nullptr;
}

uint32_t pixel32(const void *shape, int32_t x, int32_t y) {
  const uint8_t *p = shapepixels(shape) + (size_t(y) * size_t(shapewidth(shape)) + size_t(x)) * 4;
  return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// ---- words ---------------------------------------------------------------------------

TEST(DemoWords, TheTableHoldsEachNumberOnceInLatin1) {
  std::set<std::pair<int, int32_t>> seen;
  for (const demoword &w : demowords()) {
    SCOPED_TRACE(w.english);
    EXPECT_GE(w.id, 0);
    EXPECT_LT(w.id, demotextcount);
    EXPECT_TRUE(seen.insert({int(w.file), w.id}).second) << "text " << w.id << " twice";
    EXPECT_NO_THROW(latin1(w.english));
    for (const char *other : w.other)
      if (other != nullptr) {
        EXPECT_NO_THROW(latin1(other));
      }
  }
}

TEST(DemoWords, UTF8IsWrittenAsOneLatin1ByteACharacter) {
  struct row {
    const char *utf8, *latin1;
  };
  for (const row &r : {row{"Exhibition", "Exhibition"}, row{"Mål!", "M\xE5l!"}, row{"Penaltyschießen", "Penaltyschie\xDF" "en"},
                       row{"Équipe", "\xC9quipe"}, row{"", ""}}) {
    SCOPED_TRACE(r.utf8);
    EXPECT_EQ(latin1(r.utf8), r.latin1);
  }
  // Outside Latin-1, a sequence cut short, a stray continuation byte, a
  // control character.
  for (const char *bad : {"\xE2\x82\xAC", "a\xC3", "\x80", "a\tb"}) EXPECT_THROW(latin1(bad), std::runtime_error) << bad;
}

TEST(DemoWords, EveryLanguageFileShowsTheTableTranslatedWhereItCan) {
  struct row {
    wordfile file;
    const char *path;
  };
  for (const row &r : {row{wordfile::front, "GUI/FRONT."}, row{wordfile::match, "UGI/GAMETEXT."}}) {
    for (int32_t language = 0; language < wordlanguages; language++) {
      const std::vector<uint8_t> &file = treefile(r.path + std::string(wordlanguagesuffix[language]));
      SCOPED_TRACE(r.path + std::string(wordlanguagesuffix[language]));
      ASSERT_GE(file.size(), size_t(4 * demotextcount));
      for (const demoword &w : demowords()) {
        if (w.file != r.file) continue;
        const char *words = language > 0 && w.other[language - 1] != nullptr ? w.other[language - 1] : w.english;
        EXPECT_EQ(textin(file, w.id), latin1(words)) << "text " << w.id;
      }
      // A number the table has no words for shows its number.
      EXPECT_EQ(textin(file, 47), "[47]");
    }
  }
  EXPECT_EQ(textin(treefile("GUI/FRONT.GER"), 3), "Penaltyschie\xDF" "en");
  EXPECT_EQ(textin(treefile("GUI/FRONT.GER"), 1531), "On to the controller set-up");
}

// The texts the front end's built screens, dialogs and help lines show.
TEST(DemoWords, TheTextsOfTheBuiltScreensHaveWordsInEveryLanguage) {
  std::vector<int32_t> ids = {1,    2,    3,    14,   1357, 908,  1216, 4,    5,    6,    1907, 9,    10,
                              11,   12,   186,  1531, 1527, 1528, 1529, 1530, 1532, 1545, 1554, 1533, 1534,
                              1535, 1536, 121,  1058, 1922, 1912, 1913, 50,   896,  1395, 1231, 1232, 1921,
                              1206, 1207, 1208, 1209, 1472, 1479, 1480, 165,  166,  167,  168,  1071, 1072,
                              1075, 1076, 1607, 1608, 129,  60,   305,  306,  1174, 1175, 1176, 1180, 1181,
                              1182, 1724, 1852, 1855, 1025};
  for (int32_t n = 1546; n <= 1553; n++) ids.push_back(n);
  // The month names, 130 + the month.
  for (int32_t n = 131; n <= 142; n++) ids.push_back(n);
  for (int32_t n = 180; n <= 185; n++) ids.push_back(n);
  for (int32_t language = 0; language < wordlanguages; language++)
    for (int32_t id : ids) {
      const std::string text = demotext(wordfile::front, language, id);
      EXPECT_NE(text, "[" + std::to_string(id) + "]") << "text " << id << " in " << wordlanguagesuffix[language];
      EXPECT_FALSE(text.empty());
    }
}

// ---- fonts ---------------------------------------------------------------------------

TEST(DemoFonts, EveryFontIsSoundAndDrawsSmallLettersAndTheLatin1Letters) {
  for (const char *name :
       {"ZUR10B1.FFN", "COM11.FFN", "COM12BI.FFN", "GAMEFNT1.FFN", "GAMEFNT2.FFN", "FIXSYS9.FFN", "FONT.FFN"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> font = entry("REQUIRED/REQUIRED.VIV", name);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(fontfault(font.data(), font.size()), nullptr);
    const uint32_t shapeat = font[28] | font[29] << 8;
    EXPECT_EQ(shapetypebyte(font.data() + shapeat), 0x7A);  // 4-bit glyphs
    const int32_t ascent = font[18], descent = font[19];
    EXPECT_GE(ascent + descent, 12);
    // Codes in ascending order, so the program's search finds every one.
    const uint32_t count = font[10] | font[11] << 8, records = font[20] | font[21] << 8;
    for (uint32_t i = 1; i < count; i++)
      EXPECT_LT(readglyph(font.data() + records + 11 * (i - 1)).code, readglyph(font.data() + records + 11 * i).code);
    for (uint16_t code : {uint16_t('a'), uint16_t('z'), uint16_t('A'), uint16_t('0'), uint16_t('?'), uint16_t(0xE4),
                          uint16_t(0xE5), uint16_t(0xE9), uint16_t(0xDF), uint16_t(0xC5), uint16_t(0xF6), uint16_t(0xE7)}) {
      const uint8_t *g = glyphof(font, code);
      ASSERT_NE(g, nullptr) << code;
      EXPECT_GT(readglyph(g).width, 0) << code;
      EXPECT_GT(readglyph(g).advance, 0) << code;
    }
    // Small letters are smaller than capitals; descenders reach below the baseline.
    const fontglyph x = readglyph(glyphof(font, 'x')), bigx = readglyph(glyphof(font, 'X')), g = readglyph(glyphof(font, 'g'));
    EXPECT_LT(x.height, bigx.height);
    EXPECT_GT(g.yoffset + g.height, ascent);
    EXPECT_LE(g.yoffset + g.height, ascent + descent);
  }
}

// The two score digit fonts hold the space, the signs and every digit (the
// panels print a score's digits 0-4 from the first, 5-9 from the second),
// the larger in the larger size.
TEST(DemoFonts, TheScoreDigitFontsHoldEveryDigit) {
  int32_t previousheight = 0;
  for (const char *name : {"HUGENUM1.FFN", "HUGENUM2.FFN"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> font = entry("REQUIRED/REQUIRED.VIV", name);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(fontfault(font.data(), font.size()), nullptr);
    for (uint16_t code = ' '; code <= '9'; code++) {
      const uint8_t *g = glyphof(font, code);
      ASSERT_NE(g, nullptr) << code;
      EXPECT_GT(readglyph(g).advance, 0) << code;
      if (code >= '0') {
        EXPECT_GT(readglyph(g).width, 0) << code;
      }
    }
    const int32_t height = readglyph(glyphof(font, '8')).height;
    EXPECT_GT(height, previousheight);
    previousheight = height;
  }
}

// On the 3D path a font becomes a hardware font whose texture holds only the
// top-left corner of its glyph shape (at most 256 x 256): a glyph outside it
// is drawn from the wrong texels, so every glyph of every font of the tree
// has to lie inside the texture its sheet gets.  (The arena's two 1-bit
// camera fonts never become hardware fonts.)
TEST(DemoFonts, EveryGlyphLiesInsideTheTextureOfItsHardwareFont) {
  const std::pair<const char *, const char *> fonts[] = {
      {"REQUIRED/REQUIRED.VIV", "ZUR10B1.FFN"}, {"REQUIRED/REQUIRED.VIV", "COM11.FFN"},
      {"REQUIRED/REQUIRED.VIV", "COM12BI.FFN"}, {"REQUIRED/REQUIRED.VIV", "GAMEFNT1.FFN"},
      {"REQUIRED/REQUIRED.VIV", "GAMEFNT2.FFN"}, {"REQUIRED/REQUIRED.VIV", "FIXSYS9.FFN"},
      {"REQUIRED/REQUIRED.VIV", "HUGENUM1.FFN"}, {"REQUIRED/REQUIRED.VIV", "HUGENUM2.FFN"},
      {"REQUIRED/REQUIRED.VIV", "FONT.FFN"},
  };
  for (const auto &[archive, name] : fonts) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> font = entry(archive, name);
    ASSERT_FALSE(font.empty());
    ASSERT_EQ(fontfault(font.data(), font.size()), nullptr);
    const uint8_t *shape = font.data() + (font[28] | font[29] << 8);
    const int32_t side = vramfonttexturesize(shapewidth(shape), shapeheight(shape));
    const uint32_t count = font[10] | font[11] << 8, records = font[20] | font[21] << 8;
    ASSERT_GT(count, 0u);
    for (uint32_t i = 0; i < count; i++) {
      const fontglyph g = readglyph(font.data() + records + 11 * i);
      EXPECT_LE(g.x + g.width, side) << "code " << g.code;
      EXPECT_LE(g.y + g.height, side) << "code " << g.code;
    }
  }
}

TEST(DemoFonts, TheLookPictureFontsHoldEveryCharacterOfTheTitles) {
  for (const char *name : {"MODEFONT.FSH", "TITLFONT.FSH"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = entry("GUI/BG.VIV", name);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(shapefilefault(file.data(), int32_t(file.size())), nullptr);
    for (unsigned char c : std::string("Ea1\xE4")) {
      const void *shape = getshape(const_cast<uint8_t *>(file.data()), FEglyphindex(c));
      ASSERT_NE(shape, nullptr) << c;
      int32_t opaque = 0;
      for (int32_t y = 0; y < shapeheight(shape); y++)
        for (int32_t px = 0; px < shapewidth(shape); px++) opaque += pixel32(shape, px, y) >> 24 == 255 ? 1 : 0;
      EXPECT_GT(opaque, 10) << c;
    }
  }
}

TEST(DemoFonts, TheLicenceGoesWithTheFontsAndTheVersionNamesThem) {
  const std::vector<uint8_t> &licence = treefile(demofontlicencename);
  const std::string text(licence.begin(), licence.end());
  EXPECT_NE(text.find("fonts-dejavu-core"), std::string::npos);
  EXPECT_NE(text.find("Bitstream Vera"), std::string::npos);
  EXPECT_NE(text.find("public domain"), std::string::npos);
  const std::string version = demoversion(demovoices::tones);
  EXPECT_EQ(version.rfind(std::string(demotoolversion) + " freetype ", 0), 0u) << version;
  EXPECT_NE(version.find(" dejavu "), std::string::npos) << version;
  EXPECT_EQ(tree().version, version);
}

// ---- art -------------------------------------------------------------------------------

TEST(DemoArt, EveryButtonShapeTheFrontEndLooksUpIsThereAtItsSize) {
  const std::vector<uint8_t> file = entry("REQUIRED/REQUIRED.VIV", "BTNSHAPE.FSH");
  ASSERT_FALSE(file.empty());
  char name[8] = {};
  for (int32_t i = 0; i < buttonshapecount; i++) {
    if (!buttonshapename(i, name)) continue;
    const void *shape = trylocateshape(file.data(), name);
    ASSERT_NE(shape, nullptr) << name;
    EXPECT_GE(shapewidth(shape), 16) << name;
    EXPECT_GE(shapeheight(shape), 16) << name;
  }
  // The picture buttons fill their corner's place, so all of what is drawn answers.
  struct row {
    const char *name;
    int32_t width, height;
  };
  for (const row &r : {row{"BK00", 80, 48}, row{"FW00", 80, 48}, row{"QU00", 60, 50}, row{"LD00", 60, 50},
                       row{"SW00", 50, 40}, row{"AN00", 28, 28}, row{"XB00", 60, 24}, row{"ATAT", 48, 20}}) {
    const void *shape = trylocateshape(file.data(), r.name);
    ASSERT_NE(shape, nullptr) << r.name;
    EXPECT_GE(shapewidth(shape), r.width) << r.name;
    EXPECT_GE(shapeheight(shape), r.height) << r.name;
  }
  // The back and forward buttons are drawn without alpha: every pixel opaque.
  for (const char *opaque : {"BK00", "FW07"}) {
    const void *shape = trylocateshape(file.data(), opaque);
    for (int32_t y = 0; y < shapeheight(shape); y++)
      for (int32_t x = 0; x < shapewidth(shape); x++) ASSERT_EQ(pixel32(shape, x, y) >> 24, 255u) << opaque;
  }
}

TEST(DemoArt, ThePointerIsAnOutlinedArrowOfEveryKind) {
  const std::vector<uint8_t> file = entry("REQUIRED/REQUIRED.VIV", "CURSOR.FSH");
  ASSERT_FALSE(file.empty());
  for (const char *name : {"CU00", "CU06", "TG00", "TG06", "LB00", "LB04", "GR00", "DR00"}) {
    SCOPED_TRACE(name);
    const void *shape = trylocateshape(file.data(), name);
    ASSERT_NE(shape, nullptr);
    EXPECT_GE(shapeheight(shape), 16);
    EXPECT_LE(shapewidth(shape), 32);
    EXPECT_LE(shapeheight(shape), 32);
    int32_t dark = 0, light = 0;
    for (int32_t y = 0; y < shapeheight(shape); y++)
      for (int32_t x = 0; x < shapewidth(shape); x++) {
        const uint32_t p = pixel32(shape, x, y);
        if (p >> 24 < 255) continue;
        const uint32_t sum = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
        dark += sum < 100 ? 1 : 0;
        light += sum > 600 ? 1 : 0;
      }
    EXPECT_GT(dark, 20);
    EXPECT_GT(light, 40);
  }
}

// The match pointer and target cross are 8-bit shapes drawn over the match:
// see-through (255) around the drawing, the arrow's tip at its top-left hot
// spot, a drop shadow (254) beside the arrow, each shape carrying its palette.
TEST(DemoArt, TheMatchPointerIsASeeThroughArrowAndTheTargetACross) {
  const std::vector<uint8_t> file = entry("REQUIRED/REQUIRED.VIV", "MOUSE.FSH");
  ASSERT_FALSE(file.empty());
  struct expectation {
    const char *name;
    int32_t clearcorner, minfill, minshadow;
  };
  for (const expectation e : {expectation{"crsr", 0, 40, 10}, expectation{"targ", 0, 20, 0}}) {
    SCOPED_TRACE(e.name);
    const void *shape = trylocateshape(file.data(), e.name);
    ASSERT_NE(shape, nullptr);
    const int32_t w = shapewidth(shape), h = shapeheight(shape);
    const uint8_t *p = shapepixels(shape);
    auto at = [&](int32_t x, int32_t y) { return p[size_t(y) * size_t(fshrowbytes(0x7B, w)) + size_t(x)]; };
    int32_t clear = 0, shadow = 0, drawn = 0;
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) {
        const uint8_t v = at(x, y);
        clear += v == 255 ? 1 : 0;
        shadow += v == 254 ? 1 : 0;
        drawn += v < 254 ? 1 : 0;
      }
    EXPECT_EQ(at(w - 1, 0), 255) << "top-right corner see-through";
    EXPECT_EQ(at(0, h - 1), 255) << "bottom-left corner see-through";
    EXPECT_GT(clear, w * h / 4);
    EXPECT_GE(drawn, e.minfill);
    EXPECT_GE(shadow, e.minshadow);
  }
  const void *arrow = trylocateshape(file.data(), "crsr");
  ASSERT_NE(arrow, nullptr);
  const size_t row = size_t(fshrowbytes(0x7B, shapewidth(arrow)));
  const uint8_t *tip = shapepixels(arrow);
  EXPECT_TRUE(tip[0] < 254 || tip[1] < 254 || tip[row] < 254 || tip[row + 1] < 254) << "the tip at the hot spot";
}

TEST(DemoArt, TheControllerSetUpFindsEveryShapeItNames) {
  const std::vector<uint8_t> file = entry("GUI/MISC.VIV", "CTRL.FSH");
  ASSERT_FALSE(file.empty());
  for (const std::string &name : ctrlshapenames()) EXPECT_NE(trylocateshape(file.data(), name.c_str()), nullptr) << name;
}

TEST(DemoArt, EveryTeamHasTwoColoursACrestItsNameBarsAndAStill) {
  std::set<uint32_t> firsts;
  for (int32_t t = 0; t < demoteams; t++) {
    SCOPED_TRACE(t);
    const clubcolours k = democlubcolours(t);
    EXPECT_NE(k.first, k.second);
    firsts.insert(k.first);
    char name[32];
    snprintf(name, sizeof name, "00%02d.FSH", t);
    EXPECT_FALSE(entry("GUI/TEAMNAME.VIV", name).empty());
    snprintf(name, sizeof name, "LOGO%02d.QFS", t);
    EXPECT_FALSE(entry("GUI/TEAMLOGO.VIV", name).empty());
    snprintf(name, sizeof name, "TBAR%02d.FSH", t);
    const std::vector<uint8_t> bars = entry("UGI/OVERLAYS.VIV", name);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(getshapecount(const_cast<uint8_t *>(bars.data())), 5);
    snprintf(name, sizeof name, "STIL_%02d.FSH", t);
    EXPECT_FALSE(entry("FEFLUFF/VFLUFF.VIV", name).empty());
  }
  EXPECT_EQ(firsts.size(), size_t(demoteams));
  for (const char *still : {"STIL_ZQ.FSH", "STIL_INT.FSH"}) EXPECT_FALSE(entry("FEFLUFF/VFLUFF.VIV", still).empty());
}

TEST(DemoArt, EveryPlayerHasASmallAndALargePhoto) {
  for (const char *archive : {"PHOTOS/SPHOTO.VIV", "PHOTOS/BPHOTO.VIV"}) {
    const char letter = archive[7] == 'S' ? 's' : 'l';
    for (int32_t id : {0, demoplayers, demoteams * demoplayers - 1, 2000}) {
      char name[16];
      snprintf(name, sizeof name, "%c%03d.fsh", letter, id);
      EXPECT_FALSE(entry(archive, name).empty()) << archive << " " << name;
    }
  }
}

// On the software paths the panels are drawn in the palette entries nearest
// their shades, and at 16 bits the palette holds little more than what the
// overlay pictures use: every shade of the light and the dark panel has a
// grey a few steps from it among those pictures' colours (else the nearest
// is a tinted colour of the ice, the logos or the text ramps).
TEST(DemoArt, TheOverlayPicturesCarryThePanelsShades) {
  std::vector<uint8_t> file = entry("UGI/UGI.VIV", "COMMON.FSH");
  ASSERT_FALSE(file.empty());
  const void *pal = trylocateshape(file.data(), "!pal");
  ASSERT_NE(pal, nullptr);
  ASSERT_EQ(shapewidth(pal), 256);
  std::set<uint32_t> used;
  for (int32_t i = 0; i < getshapecount(file.data()); i++) {
    const void *s = getshape(file.data(), i);
    if (s == pal || (shapetypebyte(s) & 0x7F) != 0x7B) continue;
    const int32_t row = fshrowbytes(0x7B, shapewidth(s));
    for (int32_t y = 0; y < shapeheight(s); y++)
      for (int32_t x = 0; x < shapewidth(s); x++)
        used.insert(pixel32(pal, shapepixels(s)[size_t(y * row + x)], 0) & 0xFFFFFFu);
  }
  struct scheme {
    const char *name;
    int32_t from, to;
  };
  for (const scheme &k : {scheme{"light", 0x80, 0xFF}, scheme{"dark", 0x10, 0x40}})
    for (int32_t v = k.from; v <= k.to; v++) {
      uint32_t best = 0;
      int32_t distance = 1 << 30;
      for (uint32_t c : used) {
        const int32_t dr = int32_t(c >> 16 & 0xFF) - v, dg = int32_t(c >> 8 & 0xFF) - v, db = int32_t(c & 0xFF) - v;
        const int32_t d = 2 * dr * dr + 3 * dg * dg + db * db;
        if (d < distance) {
          distance = d;
          best = c;
        }
      }
      const int32_t r = int32_t(best >> 16 & 0xFF), g = int32_t(best >> 8 & 0xFF), b = int32_t(best & 0xFF);
      EXPECT_TRUE(r == g && g == b && std::abs(r - v) <= 3) << k.name << " shade " << v << " nearest " << std::hex << best;
    }
  // Their own list agrees.
  for (uint32_t c : demooverlaypanelgreys()) EXPECT_EQ(used.count(c & 0xFFFFFFu), 1u) << std::hex << c;
}

TEST(DemoArt, TheWholeTreeStaysSmall) {
  // The sounds of a match (effects, crowd, organ, tunes) take most of it.
  size_t bytes = 0;
  for (const demofile &f : tree().files) bytes += f.bytes.size();
  EXPECT_LT(bytes, size_t(120) << 20);
}
