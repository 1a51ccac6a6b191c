// Helpers the demo arena's pieces share: 8-bit pictures drawn on a canvas
// and brought to a small palette of their own, and the archive entries
// replaced by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demoart.h"
#include "fshwriter.h"
#include "oriwriter.h"
#include "vivwriter.h"

// An 8-bit shape of the canvas, every pixel the nearest of the palette's
// colours (ARGB, opaque); pixels of alpha under 128 take index key when key
// is 0..255.  The palette rides with the shape.
fshshape arenacanvasshape(const canvas &c, const std::string &tag, int32_t x, int32_t y, const std::vector<uint32_t> &palette,
                          int32_t key = -1, bool flip = false);
// Puts the entry in place of the one of the same name (case ignored), or
// adds it.
void arenareplaceentry(std::vector<vivfile> &entries, vivfile entry);

// The boards of the demo arena: the white boards with a yellow kick-plate
// and sponsor panels, the glass with its posts, benches and boxes, with
// every part, node, tag and morph the boards' draw looks up.
oriwmodel demoboardsmodel(bool main);
// The boards' pictures of an arena: the switch and board shapes, the
// sponsor panels, and the nets' red posts and white mesh.
std::vector<uint8_t> demoboardshapes(int32_t arena);
// The sponsors' invented names.
const std::vector<std::string> &demosponsors();
// Sponsor k's panel, 128 x 32, and the few colours it is drawn in.
canvas demosponsorcanvas(int32_t k, std::vector<uint32_t> *palette = nullptr);
// The stands' copy of the boards' face carries the sponsors' panels too,
// in the crowd's colours, on a page of the crowd's pictures of their own.
constexpr int32_t demoringpanels = 8;

// The ice pictures of an arena: a white-blue ice with a light grain, the
// home club's centre logo (whole and in its 4 and 16 pieces) and the
// club's logo beside the faceoff dots.
// The hardware set keys the ground around the logos out of its page and
// leaves the grain to the scratch shapes.
std::vector<uint8_t> demoiceshapes(int32_t arena, bool hardware);
// The hardware ice model's centre logo and its red, blue and goal lines,
// laid in its "logos" range.
void demoicemarks3d(oriwmodel &m);
// The 16-bit ice model's faceoff and centre dots, laid in its "logos" part.
void demoicedots16(oriwmodel &m);
// Lays the tests' ice model out again at the demo's rink: its ends, goal
// lines, blue lines and the named points on them (the nets' "goal0" and
// "goal1"), the faceoff spots where the match's faceoffs are, and the
// international rink's nearer goal lines in the "olympic" morph.
void demoicerink(oriwmodel &m);
// Lays the ice's grain face (the face of the material named, of the last
// range part or of a listed one) in tiles a few hundred units wide, so
// that its texels stay small on the rink.
void demoicegrid(oriwmodel &m, const std::string &material);

// The stands: the lower and upper bowls in rows of seats, clear of the
// places the broadcast's cameras stand, with the sections, tags and nodes
// the stands' draw looks up; the crowd pictures of small figures in the
// clubs' colours.
oriwmodel demolowerstands();
oriwmodel demoupperstands();
std::vector<uint8_t> democrowdshapes(int32_t set);
// A piece the detailed passes place at a section ("strght", "corner",
// "s-end", "o-end", "ustrt", "ucrnr", "uend", "stairs", "ustair", "luxbox").
oriwmodel demostandspiece(const std::string &name);
// The blimp's picture of an arena ("blimp_%02d.fsh") and the resurfacer's
// of its two models ("zamboni.fsh", "zamboni2.fsh").
std::vector<uint8_t> demoblimpshapes(int32_t arena);
std::vector<uint8_t> demoresurfacershapes(int32_t variant);
// The scoreboard's pictures of an arena ("score_%02d.fsh"): the clock and
// score face with its digit places, the two video boards, the digits and
// the clubs' small logos.
std::vector<uint8_t> demoscoreshapes(int32_t arena);
