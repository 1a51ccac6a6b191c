// The library's formatter and the formatted text calls.
#include <gtest/gtest.h>

#include <string>

#include "abortcatch.h"
#include "textfixture.h"

namespace {

struct formatcase {
  const char *format;
  std::vector<textarg> args;
  const char *expected;
};

// Checks that the returned end is the terminating zero. The strlen comparison holds only for
// output without zero bytes, so the table test does not go through this helper.
std::string formatted(const char *format, const std::vector<textarg> &args) {
  char buffer[128];
  char *end = vformattext(buffer, sizeof buffer, format, args);
  EXPECT_EQ(*end, 0);
  EXPECT_EQ(static_cast<size_t>(end - buffer), strlen(buffer));
  return buffer;
}

}  // namespace

TEST(Formatter, Conversions) {
  // %f takes a 16.16 fixed-point integer, so 0x18000 prints 1.5. %c prints the bytes of its value
  // from the highest down, and %p prints bare hex digits. A negative width from an argument aligns
  // left, and a negative precision counts as none given.
  const formatcase table[] = {
      {"%5.2x", {10}, "   0a"},
      {"%-4d|", {-3}, "-3  |"},
      {"%#o", {8}, "010"},
      {"%#o", {0}, "0"},
      {"%#.0o", {0}, "0"},
      {"%#.4o", {8}, "0010"},
      {"%#x", {0}, "0"},
      {"%#x", {255}, "0xff"},
      {"%#X", {255}, "0XFF"},
      {"%p", {0xBEEF}, "beef"},
      {"%b", {5}, "101"},
      {"%b", {0}, "0"},
      {"%s", {static_cast<const char *>(nullptr)}, "null"},
      {"%.2s", {"abc"}, "ab"},
      {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
      {"%c", {0x41}, "A"},
      {"%c", {0x4241}, "BA"},
      {"%.3c", {0x4241}, ""},  // three bytes, the lowest last: a zero first
      {"%f", {0x18000}, "1.5"},
      {"%.1f", {0x18000}, "1.5"},
      {"%.3f", {0x18000}, "1.5"},
      {"%.4f", {0x18000}, "01.5"},
      {"%f", {-0x8000}, "-0.5"},
      {"%.2f", {0x20000}, "2."},
      {"%f", {0x4000}, "0.25"},
      {"%f", {0}, "0"},
      {"%f", {0x10000}, "1"},
      {"%f", {0x1999A}, "1.60000"},  // at most five fraction digits
      {"%d %i %D", {-7, 8, 9}, "-7 8 9"},
      {"%+d %+d % d % d %+ d", {5, -5, 5, -5, 5}, "+5 -5  5 -5 +5"},
      {"%u", {-1}, "4294967295"},
      {"%d", {INT32_MIN}, "-2147483648"},
      {"%05d", {-42}, "-0042"},
      {"%05.3d", {42}, "  042"},  // a precision cancels the zero padding
      {"%-05d|", {42}, "42   |"},
      {"%.0d|%.0x", {0, 0}, "|"},
      {"%*d|%-*d|%*d", {4, 1, 3, 2, -3, 3}, "   1|2  |3  "},
      {"%.*d", {3, 7}, "007"},
      {"%.*d", {-2, 7}, "7"},
      {"%hd %ld %lu", {1, 2, 3}, "1 2 3"},
      {"%o %O %U", {8, 9, 10}, "10 11 10"},
      {"100%% %y", {}, "100% y"},
      {"%d %s", {}, "0 null"},  // missing arguments read as 0
      {"end%", {}, "end"},
  };
  for (const formatcase &c : table) {
    std::string expected(c.expected);
    // Building a string from a char pointer stops at the first zero byte, and this result begins
    // with one, so its length is given explicitly.
    if (std::string(c.format) == "%.3c") expected = std::string("\0BA", 3);
    char buffer[64];
    char *end = vformattext(buffer, sizeof buffer, c.format, c.args);
    // The length comes from the returned end and not from the terminator, for the same reason.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(end - buffer)), expected) << c.format;
  }
  EXPECT_EQ(formatted("%d-%s", {12, "x"}), "12-x");
  char b[32];
  // The variadic form takes plain values; 0x28000 is 2.5.
  formattext(b, sizeof b, "%d:%s:%f", 3, "ok", 0x28000);
  EXPECT_STREQ(b, "3:ok:2.5");
}

TEST(Formatter, StopsAtTheBufferSize) {
  char buffer[6];
  // Filling with 'x' makes a missing terminator show.
  memset(buffer, 'x', sizeof buffer);
  const textarg args[] = {textarg(123456)};
  char *end = vformattext(buffer, sizeof buffer, "ab%d", args);
  EXPECT_STREQ(buffer, "ab123");
  // Six bytes hold five characters and the zero, and the end points at that zero, not at where the
  // full text would have ended.
  EXPECT_EQ(end, buffer + 5);
  char one[1] = {'x'};
  // With room for one byte only the terminator is written.
  EXPECT_EQ(vformattext(one, 1, "abc", {}), one);
  EXPECT_EQ(one[0], 0);
  char wide[8];
  // The padding comes before the digits, so a huge width fills all seven usable places with spaces
  // and the number never appears.
  vformattext(wide, sizeof wide, "%999999999d", args);
  EXPECT_STREQ(wide, "       ");
}

TEST(FormattedText, DrawsAndRefusesJisFonts) {
  textfixture t(40, 4, 8, 0xEE);
  t.use(ffncells({32, 48, 49, 50}, 1, 3, 3));
  textcolour(7, 1);
  forftextxy(0, 0, "%d", 10);
  // Two digits with an advance of 4 each.
  EXPECT_EQ(text.cursorx, 8);
  EXPECT_EQ(readpixel(0, 0), 7u);
  // Column 3 is the gap between a glyph 3 wide and its advance of 4, so it shows whether the
  // background was filled.
  EXPECT_EQ(readpixel(3, 0), 0xEEu);  // not opaque
  movftxy(0, 0, "%d", 2);
  EXPECT_EQ(readpixel(3, 0), 1u);  // opaque: the box is filled
  // A font with a two-byte code selects the JIS reader, which both formatted calls refuse, each
  // reporting its own file and name.
  t.use(ffncells({0x8260}, 1, 3, 3));
  struct jiscase {
    void (*call)();
    const char *file, *function;
  };
  const jiscase table[] = {{[] { movftxy(0, 0, "%d", 1); }, "font\\textmovf", "movftxy"},
                           {[] { forftextxy(0, 0, "%d", 1); }, "font\\textforf", "forftextxy"}};
  for (const jiscase &c : table) {
    fatalerror e = expectfatal(c.call);
    EXPECT_EQ(e.message, "text function - THIS FUNCTION DOES NOT SUPPORT JIS STRINGS.\n");
    EXPECT_EQ(e.file, c.file);
    EXPECT_EQ(e.function, c.function);
  }
}

// The checked formatter formats only the conversions its caller declares;
// every other text prints as it stands.
TEST(CheckedFormatter, FormatsOnlyTheDeclaredConversions) {
  // carries lists the conversion letters the caller declares, in order. Text that breaks the
  // declaration is printed whole and unformatted, not in part.
  struct checkedcase {
    const char *text;
    const char *carries;
    const char *expected;
  };
  const checkedcase table[] = {
      {"%s beat %s", "ss", "Home beat Away"},
      {"%s won", "ss", "Home won"},                  // fewer than declared
      {"100%% %s", "s", "100% Home"},                // a literal percent passes
      {"%-8s|", "s", "Home    |"},                   // flags and a width
      {"%s %s %s", "ss", "%s %s %s"},                // one too many
      {"%d goals", "s", "%d goals"},                 // another letter
      {"%s %d", "sd", "%s %d"},                      // an argument missing below
      {"%n%s", "s", "%n%s"},
      {"%*s", "s", "%*s"},                           // no widths from arguments
      {"%1234s", "s", "%1234s"},                     // widths of three digits at most
      {"%ls", "s", "%ls"},
      {"plain", "", "plain"},
      {"50%", "", "50%"},
  };
  for (const auto &c : table) {
    char buffer[fmttextlimit];
    std::string carries = c.carries;
    // The "sd" row passes one argument for two declared conversions. The other rows pass two, and
    // an argument beyond those the text uses is ignored.
    char *end = carries == "sd" ? fmttext(buffer, sizeof buffer, c.text, c.carries, "Home")
                                : fmttext(buffer, sizeof buffer, c.text, c.carries, "Home", "Away");
    EXPECT_STREQ(buffer, c.expected) << c.text;
    EXPECT_EQ(*end, 0);
  }
}

TEST(CheckedFormatter, OutputStaysWithinItsLimitAndBuffer) {
  std::string wide(600, 'w');
  char buffer[400];
  memset(buffer, 'x', sizeof buffer);
  char *end = fmttext(buffer, sizeof buffer, "%s", "s", wide.c_str());
  // The output stops at fmttextlimit - 1 characters although the buffer has room for more, so the
  // last byte keeps its 'x'.
  EXPECT_EQ(end - buffer, static_cast<ptrdiff_t>(fmttextlimit - 1));
  EXPECT_EQ(buffer[sizeof buffer - 1], 'x');
  char small[8];
  // Here the long string is the text itself, and the buffer is the tighter limit: seven characters
  // and the zero.
  fmttext(small, sizeof small, wide.c_str(), "");
  EXPECT_EQ(strlen(small), 7u);
  // A null text gives an empty string, even with a conversion declared and an argument passed.
  fmttext(small, sizeof small, nullptr, "s", "a");
  EXPECT_STREQ(small, "");
}
