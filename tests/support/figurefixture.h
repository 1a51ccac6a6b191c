// The player figures' archives, written with the model, skeleton, shape, font
// and archive writers: "plyrcomn.viv" (the skeleton "pcskel", the 21 body
// models as boxes on the bones with exactly the part, material and joint
// names the figures look up, the seated models, visor, sticks, jersey decal,
// the name shapes and the cup), "uniforms.viv" (a uniform a team number, the
// officials' 9999 and the lettering font) and "faces99.viv" (the two face
// models with their morphs, the face palette and faces with known pairs in
// the four attached blocks of "FAC1").  The tests and the demo installation
// write the same archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fshwriter.h"
#include "oriwriter.h"
#include "skelwriter.h"
#include "vivwriter.h"

// The uniforms the archive holds besides the officials' 9999: one for every
// team's appearance, numbers 10 x 0 .. 63.
constexpr int32_t figureuniformcount = 64;
// The faces the archive holds: "FAC%05d" of 100 (the default) + i.
constexpr int32_t figurefacecount = 4;
// Points of the far and near face models (and of the pairs of blocks 1 and
// 3), and the alternate points that blocks 2 and 4 move.
constexpr int32_t figurefarfacepoints = 8, figurenearfacepoints = 12;
constexpr int32_t figurefarfacealternates = 4, figurenearfacealternates = 6;

skelwfile figureskel();
// Model n of the 21 body models (as the figures number them).
oriwmodel figurebodymodel(int32_t n);
oriwmodel figurefacemodel(bool nearface);

// The uniform's lettering colour (its swatch's first colour, ARGB).
uint32_t figureuniformcolour(int32_t number);
std::vector<uint8_t> figureuniformshapes(int32_t number);

// A face's attached blocks: block k (1..4) of face number face holds
// pairs whose values tell face, block and pair apart.
float figurefacepair(int32_t face, int32_t block, int32_t pair, int32_t component);
// The face file; broken: 0 none, 1 the first block's chain leads past the
// file, 2 block 1 carries too few pairs.
std::vector<uint8_t> figurefacefile(int32_t face, int32_t broken = 0);

std::vector<vivfile> plyrcomnentries();
std::vector<vivfile> uniformentries();
std::vector<vivfile> faceentries();
std::vector<uint8_t> plyrcomnviv();
std::vector<uint8_t> uniformsviv();
std::vector<uint8_t> facesviv();
