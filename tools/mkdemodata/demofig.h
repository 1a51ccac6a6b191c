// The demo's player figures: the layout of a uniform's pictures, shared by
// the models (whose faces map into them) and the uniform files (which paint
// them), the models themselves and the faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oriwriter.h"
#include "vivwriter.h"

// A picture of the uniform: its tag, its size and its place on the uniform
// group's first page.  Most are three columns of the same pattern in three
// shades (lit, half lit, in shadow): a model's face takes the column its
// facing gives it, so the flat pictures shade the bodies.
struct figpicture {
  const char *tag;
  int32_t width, height, x, y;
  int32_t columns;  // shade columns (1: one picture)
};

enum figpic : int32_t {
  fp_torb,   // the jersey's back: name and number go on it
  fp_jrsy,   // the jersey's front and sides
  fp_slev,   // sleeves: upper arm above, forearm below
  fp_sock,   // socks over the shin pads
  fp_pant,   // pants
  fp_helm,   // helmet
  fp_glov,   // gloves: the mitt above, the cuff below
  fp_skat,   // skates: the boot above, the blade below
  fp_skin,   // neck and bare hands
  fp_stck,   // stick: the shaft above, the taped blade below
  fp_pads,   // goalie pads
  fp_blok,   // the goalie's blocker
  fp_ctch,   // the goalie's catcher
  fp_mask,   // the goalie mask's shell
  fp_mfrt,   // the goalie mask's front with its cage
  fp_face,   // the face on the body (the figure's own face replaces it near)
  fp_capt,   // the captain's letter
  fp_asst,   // the alternate captain's letter
  fp_frnt,   // the jersey's front with the club's crest
  fp_count
};

const figpicture &figpictureof(figpic p);
// The width of one shade column of the picture.
int32_t figcolumnwidth(figpic p);

// The jersey's back as its picture lays it out: faces of the torso whose
// texels fall in columns [u0, u1) of "TORB" (the software path paints the
// name centred on x 51 at y 14 and the number centred on x 50 at y 26).
constexpr int32_t figtorbwidth = 104, figtorbheight = 64;
// The back numbers' and the sleeve and helmet numbers' pictures.
constexpr int32_t fignumberwidth = 12, fignumberheight = 20;
constexpr int32_t figarmwidth = 8, figarmheight = 10;
constexpr int32_t fighedwidth = 6, fighedheight = 8;
// The face pictures: the body's and every face file's "FAC1" and "FAC8".
constexpr int32_t figfacesize = 32;

// Points of the far and near face models, all of them alternate points
// (each face file gives every point its own x and y).
constexpr int32_t figfarfacecolumns = 3, figfarfacerows = 3;
constexpr int32_t fignearfacecolumns = 5, fignearfacerows = 5;

// The models, by the names the figures load them under.
oriwmodel figbody(int32_t n);  // the 21 body models, as the figures number them
oriwmodel figstick(int32_t level, bool goalie, bool left);
oriwmodel figvisor();
oriwmodel figdecal();
oriwmodel figseated(bool official);
oriwmodel figfacemodel(bool nearface);
// Where a face model's point stands, relative to the head bone's origin.
struct figfacepoint {
  float x, y, z;
  float u, v;  // its texel in the face picture
};
std::vector<figfacepoint> figfacepoints(bool nearface);

// The uniform file of a uniform number (10 x team, 9999 the officials').
std::vector<uint8_t> figuniformfile(int32_t number);
// A uniform's jersey colour, its stripes' and lettering colour.
struct figcolours {
  uint32_t jersey, stripe, lettering, pants, helmet;
};
figcolours figuniformcolours(int32_t number);
// The lettering font of the jerseys.
std::vector<uint8_t> figletteringfont();

// The faces: how many the archive holds, "FAC%05d" of 100 + i.
constexpr int32_t figfacecount = 24;
std::vector<uint8_t> figfacefile(int32_t face);
// The face palette's 256 colours (ARGB) and a face's picture in it.
std::vector<uint32_t> figfacecolours();
std::vector<uint8_t> figfacepixels(int32_t face);
// The pairs of a face file's attached block (1 .. 4) of "FAC1".
std::vector<std::pair<float, float>> figfacepairs(int32_t face, int32_t block);
