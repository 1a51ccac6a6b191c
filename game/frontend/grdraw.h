// The drawing operations of a panel's draw routine: rectangles, bevelled
// boxes, four-point shapes, pictures, a logo outline, text, panel fonts and
// colour helpers.  Each draws into the current panel: into its 8-bit window
// on the software path, as screen polygons on the 3D path.  Colours are ARGB;
// on the software path they become palette indices, translucent ones through
// eight shared slots (indices 246..253).
#pragma once

#include <array>
#include <cstdint>

struct vramfont;

// A panel font ("GRFONT", 9 bytes).
struct GRFONT {
  vramfont *hardware;   // 3D path
  uint8_t slot;         // software font slot 0..31
  const void *file;     // 3D path: the font file, owned
};

constexpr int32_t grtranslucentslots = 8;
constexpr int32_t grtranslucentbase = 246;
constexpr uint8_t grshadowindex = 254;
constexpr uint8_t grclearindex = 255;
constexpr uint32_t grshadowcolour = 0x7F404040u;
constexpr int32_t grfontslots = 32;

struct grcolourstate {
  uint32_t textcolour;
  uint32_t fontmask;  // software font slots in use
  std::array<int32_t, grtranslucentslots> refs;
  std::array<uint32_t, grtranslucentslots> colours;
  std::array<uint32_t, 16> panelmasks;  // per panel: the slots it uses
  GRFONT *font;                         // current font
  std::array<GRFONT *, 32> loaded;      // the loaded panel fonts by number
};
extern grcolourstate grcolours;

void GRsettexture(int32_t group);
void GRnotexture();
void GRusetexture();
void GRfillrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void GRdrawbox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topleft, uint32_t topright,
               uint32_t bottomright, uint32_t bottomleft, uint32_t flat, int32_t style);
void GRdrawquad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t flat);
void GRdrawshape(int32_t x, int32_t y, const void *shape);
void GRdrawshapesized(int32_t x, int32_t y, int32_t width, int32_t height, const void *shape, float opacity);
void GRdrawdisc(int32_t x, int32_t y, uint32_t colour, int32_t mode, int32_t page, float scale);
void GRprint(int32_t flags, int32_t x, int32_t y, const char *text);
int32_t GRtextwidth(const char *text);
// The panel font takes the font file: it is freed with the font.
GRFONT *GRloadfont(const void *fontfile);
void GRfreefont(GRFONT *font);
void GRsetfont(GRFONT *font);
void GRsetcolour(uint32_t colour);
uint32_t GRlighten(uint32_t colour);
uint32_t GRdarken(uint32_t colour);
uint32_t GRhalfgrey(uint32_t colour);
uint32_t GRscalecolour(uint32_t colour, float factor);
uint32_t GRscalealpha(uint32_t colour, float factor);
uint8_t GRcolourindex(uint32_t colour);
void GRreleasecolours(int32_t panel);
// The hardware fonts' quad routine.
void GRfontquads(int32_t count, const struct screenvertex *vertices, const uint32_t *indices);
// The loaded panel fonts by number (1..31; 0 none), for records that keep a
// font in a byte.
uint8_t GRfontnumber(const GRFONT *font);
GRFONT *GRfontat(uint8_t number);
// Resets the colour slots, the font mask and the text colour.
void GRresetcolours();
