// The ice and puck of the arena archive ("arena.viv"), written with the
// model, shape and archive writers: the ice models of the three drawing paths
// ("icex" 3D, "16ice" 16-bit, "ice" 8-bit) with their parts, materials, tags
// and the international "olympic" morph, the markings' models, the ice and
// scratch pictures of every arena and the puck's 18 sprite frames.  The
// tests and the demo installation write the same archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fshwriter.h"
#include "oriwriter.h"
#include "vivwriter.h"

// The rink the models cover: half-width and half-length, and how far the
// international morph moves the side edges out.
constexpr float arenarinkhalfwidth = 2040.0f;
constexpr float arenarinkhalflength = 4000.0f;
constexpr float arenaolympicwiden = 360.0f;
constexpr int32_t arenacount = 29;

// The ice colour of the clean material "newice" and the ice picture's colours.
constexpr uint32_t arenacleanice = 0xDCDCE6;

// path: 0 the 3D model "icex", 1 "16ice", 2 "ice".
oriwmodel arenaicemodel(int32_t path);
// "focircle" (a ring and the hash marks), "ctrcirc" (the same ring: the
// centre circle's points are the faceoff circle's first points) and "crease"
// (the area and its outline, opening toward +z).
oriwmodel arenamarkingmodel(const std::string &name);
// The ice pictures of an arena (the same file on every path; the name says
// which path loads it), the scratch layer and the puck frames.
std::vector<uint8_t> arenaiceshapes(int32_t arena);
std::vector<uint8_t> arenascratchshapes();
std::vector<uint8_t> arenapuckshapes();
// Every entry of the archive for the arenas 0 .. count - 1.
std::vector<vivfile> arenaentries(int32_t count = arenacount);
std::vector<uint8_t> arenaviv(int32_t count = arenacount);

// The ice's lines added to the ice model of a path: flat bands drawn with
// the logos at 16 bits, two-point line faces in the parts "ice_line" and
// "ctr_line" at 8 bits, none on the 3D path.
void arenaicelines(oriwmodel &m, int32_t path);
// The goal nets: level 0 "lonet", level 1 "hinet", the mouth between the
// post tags "LPOST" (x -144) and "RPOST" (x 144) facing -z, the net behind
// it; parts "LPOST", "RPOST", "XPOST", "CNTRPOST" (left out when centrepost
// is false), "MESH", "TOP", "norefl" (all of those), "shadow" and "reflect";
// materials "MSH2", "PST1", "PST2" (level 1) and "shadow".
oriwmodel arenanetmodel(int32_t level, bool centrepost = true);
// The nets' pictures "MSH2", "PST1" and "PST2", which ride in the board
// shapes, and a shape file of them alone.
std::vector<fshshape> arenanetshapes();
std::vector<uint8_t> arenanetshapefile();
// The nets' models as archive entries.
void arenanetentries(std::vector<vivfile> &entries);
