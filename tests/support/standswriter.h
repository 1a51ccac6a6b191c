// The stands, scoreboard, blimp and Zamboni of the arena archive: the crowd
// models "lcrowd" and "ucrowd" with their section, ring, lamp and exit tags,
// parts and partition nodes, the nine stand pieces, the exits, the crowd
// shape sets (digits, logos, flashes, the "TIME" and "SCRS" windows with hot
// spots), the scoreboard of every arena with its live windows, the board's
// MAD clips, the blimp, both Zamboni models with their track frames and the
// Zamboni's path "zamtrack".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fshwriter.h"
#include "oriwriter.h"
#include "vivwriter.h"

struct standsoptions {
  bool timewindow = true;   // the crowd shapes carry "TIME"
  int32_t pathfaces = 5;    // faces of "zambpath"
  int32_t crowdsets = 4;    // "locrwd00" .. "locrwd%02d"
};

// The lower ring's 18 section centres lie on an ellipse around the rink at
// these half-axes, the upper ring's 22 further out.
constexpr float standslowerx = 2800.0f, standslowerz = 5000.0f;
constexpr float standsupperx = 3400.0f, standsupperz = 5700.0f;
// The "align" tag of every piece: along +x, this long.
constexpr float standsalignlength = 100.0f;
// The score shapes' "SCOR" picture is 128 x 64 with its hot spot i at
// (2 + 16 (i % 8), 2 + 16 (i / 8)) for i = 0..29; digits are 4 x 6.
constexpr int32_t standsdigitwidth = 4, standsdigitheight = 6;
// The Zamboni's path: segment k runs from its point k to point k + 1 of the
// loop below (the first two from the gate out onto the ice).
std::vector<vector3> standszambonipath(int32_t faces);

oriwmodel standslowermodel();
oriwmodel standsuppermodel();
oriwmodel standspiecemodel(const std::string &name);
oriwmodel standsexitmodel(const std::string &name);
oriwmodel standsscoremodel();
oriwmodel standsblimpmodel();
oriwmodel standszambonimodel();
oriwmodel standszambonipathmodel(int32_t faces);
std::vector<uint8_t> standscrowdshapes(int32_t set, bool timewindow);
std::vector<uint8_t> standsscoreshapes(int32_t arena);
std::vector<uint8_t> standsblimpshapes(int32_t arena);
std::vector<uint8_t> standszambonishapes(int32_t variant);
std::vector<uint8_t> standsclip(int32_t seed);

// Every entry above for arenas 0 .. count - 1.
std::vector<vivfile> standsentries(int32_t count, const standsoptions &options = {});
// Adds them to the arena archive's entries (replacing any of the same name).
void arenaaddstands(std::vector<vivfile> &entries, int32_t count, const standsoptions &options = {});
