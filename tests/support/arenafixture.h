// The arena archive ("arena.viv"), written with the model, shape and archive
// writers: the ice models of the three drawing paths ("icex" 3D, "16ice"
// 16-bit, "ice" 8-bit) with their parts, materials, tags and the
// international "olympic" morph, the markings' models, the ice and scratch
// pictures of every arena, the puck's 18 sprite frames, and the boards,
// glass, timekeeper, roof, banners, lights and flags.  The tests and the
// demo installation write the same archive.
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
// ---- the boards, glass, timekeeper, roof, banners, lights and flags ----------

// Where the boards' fixture puts things.
constexpr float arenaboardx = 2064.0f;        // inner face of the side boards
constexpr float arenaboardz = 4000.0f;        // inner face of the end boards
constexpr float arenaboardtop = 100.0f;       // "b00"
constexpr float arenasideglasstop = 250.0f;   // "gt004"
constexpr float arenaendglasstop = 400.0f;    // "gt302"

constexpr uint32_t arenaredline = 0xC02020, arenablueline = 0x2040C0;
// The ice model's thick red and blue line materials.
void arenaicelinematerials(oriwmodel &m);

struct arenaboardsoptions {
  int32_t lamps = 3;            // roof lamp tags "l0" .. (0: none)
  bool boardsfile = false;      // a shared "boards.fsh" beside the arenas' "BRDS_%02d.FSH"
};

// "MBRDS" (main = true) or "LOBRDS": 28 sides and 8 closed doors, the open
// doors, the gates' morphs, the glass morphs "glass1".."glass4", the
// "olympic" morph, the partition nodes the draw hangs its routines on, and
// the tags of the lamps, limits, boxes, glass heights and top points.
oriwmodel arenaboardsmodel(bool main);
// "timekeep", "roof" (with lamps), "bnnr_%02d", "lights".
oriwmodel arenatimekeepmodel();
oriwmodel arenaroofmodel(int32_t lamps);
oriwmodel arenabannermodel();
oriwmodel arenalightsmodel();
// Shape files: the boards' ("SWCH" and a board picture), the lights' glow,
// the roof's ("FUSA", "FCAN"), the timekeeper's and a national flag.
std::vector<uint8_t> arenaboardshapes(int32_t arena);
std::vector<uint8_t> arenalightshapes(int32_t set);
std::vector<uint8_t> arenaroofshapes(int32_t arena);
std::vector<uint8_t> arenatimekeepshapes();
std::vector<uint8_t> arenaflagshapes(int32_t team);
// The entries above for arenas 0 .. count - 1 (light sets too), flags 27..48.
std::vector<vivfile> arenaboardsentries(int32_t count, const arenaboardsoptions &options);
// Adds them to the ice and puck entries (the archive's whole arena), and the
// thick lines' materials to the ice models.
void arenaaddboards(std::vector<vivfile> &entries, int32_t count, const arenaboardsoptions &options = {});
