// The player figure record: one for every person drawn in a match (the two
// rosters, the referee and a second official), what the engine decides about
// each one's looks and what the drawing derives from it every frame, and the
// setters through which the engine, the AI and the director change a figure.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/stateblk.h"
#include "vecmath.h"

struct skeleton;

constexpr int32_t figurejoints = 26;
// Bytes of one figure in the "PLAYERS" block, and of its stored snapshot.
constexpr int32_t figurerecordsize = 2364;
constexpr int32_t figuresnapshotsize = 18;
constexpr uint8_t nopartner = 255;
constexpr int32_t nomarkerslot = 12;

// Flags word.
enum : uint32_t {
  ff_modeshift = 2, ff_modemask = 7u << 2,
  ff_seated = 1u << 5,
  ff_exprshift = 6, ff_exprmask = 15u << 6,
  ff_remorphnear = 1u << 10,
  ff_remorphfar = 1u << 11,
  ff_eyesclosed = 1u << 12,
  ff_facealt = 1u << 13,
  ff_lefthandshift = 14, ff_righthandshift = 16,
  ff_markershift = 18, ff_markermask = 15u << 18,
  ff_controlled = 1u << 22,
  ff_cup = 1u << 23,
  ff_stick = 1u << 24,
  ff_visible = 1u << 26,
  ff_clipped = 1u << 27,
  ff_near = 1u << 28,
};

// Kind word.
enum : uint32_t {
  fk_kindmask = 15u,
  fk_slotshift = 4, fk_slotmask = 3u << 4,
  fk_lefthanded = 1u << 6,
  fk_visor = 1u << 7,
  fk_captain = 1u << 8,
  fk_assistant = 1u << 9,
};
enum : int32_t { figure_skater = 0, figure_goalie = 1, figure_official = 2 };

// Set-up entry the engine passes to setupfigure (the figure keeps no pointer).
struct figuresetup {
  const char *name;
  int32_t number;
  int32_t face;
  float scale;
  uint32_t kindword;
  float width;
};

struct figure {
  uint32_t flags;
  uint8_t spare;
  uint8_t partner;
  float scale;
  float width;
  int32_t handle;
  uint32_t kindword;
  int32_t index;
  int32_t number;
  std::array<char, 20> name;
  int32_t facing;
  int32_t viewbearing;
  vector3 position;
  vector3 headoffset;
  vector3 viewposition;
  std::array<float, 9> rotation;
  std::array<float, 9> viewrotation;
  float *userpointer;
  std::array<float, 6> viewbox;
  const skeleton *skel;
  std::array<vector3, figurejoints> joints;
  std::array<vector3, figurejoints> viewjoints;
  std::array<std::array<float, 2>, figurejoints> screenjoints;
  std::array<std::array<float, 9>, figurejoints> bonematrices;
  float detailboost;
  void *body;
  const int32_t *parttable;
  void *reflection;
  void *gloves;
  const int32_t *gloveparttable;
  void *visor;
  void *jerseydecal;
  const void *stickset;
  void *farface;
  void *nearface;
  void *face;
  uint8_t *facefile;
  void *facetexture;
  int32_t facegroup;
  int32_t spraytime;
  float leftspeed, rightspeed;
  int32_t leftspray, rightspray;
  vector3 leftspraypoint, leftsprayvelocity, rightspraypoint, rightsprayvelocity;
  void *jerseycopy;
  int32_t nextblink;
};

// The stored form of a figure's first fields (flags, spare, partner, scale,
// width, scene handle): 18 bytes, as replays and saved games keep them.
inline constexpr std::array<statefield, 6> figuresnapshotlayout{
    STATEFIELD(figure, flags), STATEFIELD(figure, spare),  STATEFIELD(figure, partner),
    STATEFIELD(figure, scale), STATEFIELD(figure, width), STATEFIELD(figure, handle),
};
static_assert(layoutbytes(figuresnapshotlayout) == figuresnapshotsize);

// The figure array of the current build (empty before the build and after
// the teardown).  Figure numbers outside it answer null.
std::span<figure> figures();
figure *figureat(int32_t n);

// The pose buffer at rest: the skeleton's leading joints where they stand
// and every rotation group unturned (the joints field holds the animation's
// position groups, then three angles for each rotating bone).
void setfigurerestpose(figure &f, const skeleton *skel);
// The record part of building the figures: reserves and zeroes count
// records and gives each its number, flags, partner, kind bit 7, face group,
// rest pose, scale and next blink; figure 0's detail boost is 1.0.
figure *buildfigures(int32_t count, const skeleton *skel, int32_t now);
void freefigures();

// Upper case with the Latin-1 accented letters folded to plain capitals.
void foldaccents(char *text);
// Copies a name to its terminator, at most 19 characters, then upper case and
// folded accents.
void copyfigurename(std::array<char, 20> &out, const char *name);

// The record part of setting up a figure: kind word, number, scale, width,
// name, spray slots and the stick.
void setupfigurerecord(int32_t n, const figuresetup &entry);

void setfiguremodeof(figure &f, int32_t mode);
int32_t figuremodeof(const figure &f);
void setfigurepos(figure &f, float x, float y, float z);
void movefigure(figure &f, float x, float y, float z);
void setfigurefacing(figure &f, int32_t angle);
void turnfigure(figure &f, int32_t angle);
void setfaceexprof(figure &f, int32_t expression);
void setfaceeyesof(figure &f, int32_t closed);
void setfacealtof(figure &f, int32_t on);
void setfigurehandof(figure &f, int32_t hand, int32_t state);
void dropstickof(figure &f);
void takestickof(figure &f);
void setfigurescale(int32_t n, float scale);
void setfiguresize(int32_t n, float scale, float width);
void setfiguredetail(int32_t n, float boost);
void cleardetailboost();
void pairfiguresof(figure &f, figure &g);
void unpairfigures();
void setfiguremarkerslot(figure &f, int32_t slot);
void setfigurecontrolled(figure &f, int32_t controlled);
void setfigurehandedness(int32_t n, int32_t left);
void setfigurevisor(int32_t n, int32_t visor);
void savefigurepose(const float *joints);
// The reference pose the engine reads (26 joints of 3 floats).
const std::array<float, figurejoints * 3> &figurereferencepose();
void figurenop();

// The restore hook: every figure back in the scene list with its stored
// display mode and both faces marked for re-morphing.
void figuresrestored();
// Registers each figure's stored first fields as a " PLAYER" state block and
// the restore hook, while the registry is open (the scene's load).
void registerfigureblocks();

// The camera's target on a figure from the camera point, between the aim
// distances inner and outer (the two far level-of-detail distances).
vector3 figurecamerapoint(const figure &f, const vector3 &camera, float inner, float outer);
