// Software text: the font file's layout, the text state (one current font,
// its colours and colour ramp, and the routines that read characters and
// write glyph pixels), drawing and measuring strings, and the formatters.
// setfont, textcolour, fortextopaquexy, the text state's save and restore and
// the JIS reader are declared with the display services in graphics.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics.h"

// ---- the font file ----------------------------------------------------------------

constexpr int32_t fontheadersize = 32;
constexpr int32_t fontglyphsize = 11;   // one glyph record
constexpr int32_t fontformat = 100;     // the format number of every font
constexpr int32_t fontsetmark = 100;    // the text state's mark once a font is current

// Header fields, by offset.
inline uint32_t fontfilesize(const uint8_t *f) { return uint32_t(f[4]) | f[5] << 8 | f[6] << 16 | uint32_t(f[7]) << 24; }

// A glyph record read field by field.
struct fontglyph {
  uint16_t code;
  uint8_t width, height;
  uint16_t x, y;  // top-left corner in the glyph shape
  int8_t advance;
  int8_t xoffset, yoffset;
};
fontglyph readglyph(const uint8_t *record);

// A kerning pair (8 bytes): previous character, character, adjustment.
struct kerningpair {
  int16_t previous;
  int16_t character;
  int8_t adjust;
  uint8_t spare[3];
};
static_assert(sizeof(kerningpair) == 8);

// Null when the font file of size bytes is sound: the header, the glyph
// records and the glyph shape lie inside it, the shape is 1 or 4 bits deep and
// every glyph rectangle lies inside the shape.  Else the reason.
const char *fontfault(const uint8_t *fontfile, size_t size);
// 1 when the font takes the double-byte (JIS) character reader.
int32_t fontisjis(const uint8_t *fontfile);

// ---- the text state -----------------------------------------------------------------

// A glyph writer draws width x height glyph pixels from (glyphx, glyphy) of
// the glyph shape at (x, y) of the current window.
using glyphwriterproc = void (*)(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy,
                                 int32_t width, int32_t height, int32_t rowbytes);
using textbeginproc = void (*)();
using textendproc = void (*)(int32_t lastcode);
// Extra offsets of the glyph at index of the string.
using glyphoffsetproc = void (*)(const char *string, int32_t index, int32_t *dx, int32_t *dy);

struct textstate {
  int32_t first;  // not read by the text routines
  int32_t cursorx, cursory;
  int32_t originx, originy;
  int32_t glyphbits;
  int32_t blend;
  int32_t ascent, descent;
  int32_t lineheight, lineheight2;
  uint32_t foreground, background;  // pixel values of the current window's depth
  std::array<uint32_t, 16> ramp;
  int32_t glyphcount;
  int32_t rowbytes;
  int32_t fontset;
  const uint8_t *fontfile;
  const uint8_t *glyphs;
  const uint8_t *glyphshape;
  uint8_t *fontdraw;
  int32_t fontdrawword;
  glyphwriterproc writer;
  textbeginproc begin;
  textendproc end;
  charreaderproc reader;
  glyphoffsetproc offset;
  int32_t kerningcount;
  const kerningpair *kerning;
  int32_t rampgiven;
  int32_t rampkind;  // 0 textcolour, 1 aatextcolour, 2 aatextcolour16
};
static_assert(sizeof(textstate) <= textstatesize, "the text state must fit the save buffer");

extern textstate text;

// The text draw buffer: 16 premultiplied ARGB ramp entries, then the 16
// blend tables of 256 palette indices for 8-bit windows.
constexpr int32_t fontdrawsize = 4160;
constexpr int32_t fontdrawtables = 64;

// ---- fonts and colours --------------------------------------------------------------

// The glyph record of a code, or null.
const uint8_t *getcharacter(int32_t code);
int32_t getkerning(int32_t character, int32_t previous);
void aatextcolour(uint32_t foreground, uint32_t background);
void aatextcolour16(uint32_t foreground, uint32_t background);
uint32_t blendargb(uint32_t from, uint32_t to, double factor);
// The 16 colours of the anti-aliasing ramp from foreground to background.
std::array<uint32_t, 16> aaramp(uint32_t foreground, uint32_t background);
// The text state's font fields from a font file whose glyph shape is shape,
// of glyphbits bits a pixel and rowbytes bytes a row; no kerning.
void takefontfile(const uint8_t *f, const uint8_t *shape, int32_t glyphbits, int32_t rowbytes);

// The library's second built-in font: 4-bit glyphs (the default font object's).
const void *getsystemfont4();

// ---- the text-state setters ---------------------------------------------------------

void settextxy(int32_t x, int32_t y);
void settextblend(int32_t blend);
int32_t gettextblend();
int32_t gettextlineheight();
void settextramp(const uint32_t *ramp);

// ---- drawing and measuring ----------------------------------------------------------

void fortext(const char *string);
// Told after fortext drew a string: the rectangle its glyphs covered (right
// and bottom outside it; empty when nothing was drawn) and the foreground
// pixel value.  Null in the program; tests record what the screens print.
using textprinttraceproc = void (*)(const char *string, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    uint32_t foreground);
extern textprinttraceproc textprinttrace;
void fortextxy(const char *string, int32_t x, int32_t y);
void fortextopaque(const char *string);
int32_t textnpixels(const char *string, int32_t n);
int32_t textpixels(const char *string);
void textnbox(const char *string, int32_t n, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
void textbox(const char *string, int32_t *x, int32_t *y, int32_t *width, int32_t *height);

void inittextdraw();
void updatetextramp();
void fortext1(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
              int32_t height, int32_t rowbytes);
void blitglyphaa(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
                 int32_t height, int32_t rowbytes);
void blitglyphpixels(int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx, int32_t glyphy, int32_t width,
                     int32_t height, int32_t rowbytes);
// Blends 4-bit glyph pixels through a draw buffer's ramp and tables (the
// software font device shares it).
void blitglyphramp(const uint8_t *fontdraw, int32_t x, int32_t y, const uint8_t *shape, int32_t glyphx,
                   int32_t glyphy, int32_t width, int32_t height, int32_t rowbytes);
// Rebuilds the 8-bit blend tables of a draw buffer from its 16 ramp entries.
void buildblendtables(uint8_t *fontdraw);
// Tells the glyph writers that a draw buffer's ramp has changed.
void fontdrawchanged();

int32_t getcharbyte(const uint8_t **cursor);
int32_t asciitojis(int32_t code);

// ---- formatting ---------------------------------------------------------------------

// One argument of the library's formatter: a 32-bit word, or a string for "%s".
struct textarg {
  uint32_t word = 0;
  const char *string = nullptr;
  textarg() = default;
  textarg(int32_t v) : word(static_cast<uint32_t>(v)) {}
  textarg(uint32_t v) : word(v) {}
  textarg(const char *s) : string(s) {}
};

// Formats into buffer (size bytes, always terminated when size > 0); returns
// the address of the terminating zero.  Arguments are taken in order; a
// missing one reads as 0 (a null string).
char *vformattext(char *buffer, size_t size, const char *format, std::span<const textarg> args);
template <typename... A>
char *formattext(char *buffer, size_t size, const char *format, A... args) {
  const textarg list[] = {textarg(), textarg(args)...};
  return vformattext(buffer, size, format, std::span<const textarg>(list + 1, sizeof...(args)));
}

// The checked formatter for texts that come from data files.  `carries` names
// the conversions the caller allows, in order, one letter each (for example
// "ss" for two strings; the letters d, i, u, x, X, c and s).  The text is
// formatted only when every conversion it holds is the next declared one, with
// at most flags and a width or precision of up to three digits ("%%" passes
// anywhere), and the caller gave an argument for each declared letter; any
// other text is copied as it stands.  Output stops within fmttextlimit bytes
// (and the buffer's size) and is always terminated; answers the terminating
// zero.
constexpr size_t fmttextlimit = 256;
bool fmttextchecks(const char *text, const char *carries);
char *vfmttext(char *buffer, size_t size, const char *text, const char *carries, std::span<const textarg> args);
template <typename... A>
char *fmttext(char *buffer, size_t size, const char *text, const char *carries, A... args) {
  const textarg list[] = {textarg(), textarg(args)...};
  return vfmttext(buffer, size, text, carries, std::span<const textarg>(list + 1, sizeof...(args)));
}

void movftxy(int32_t x, int32_t y, const char *format, ...) __attribute__((format(printf, 3, 4)));
void forftextxy(int32_t x, int32_t y, const char *format, ...) __attribute__((format(printf, 3, 4)));
