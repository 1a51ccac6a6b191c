// What the player figures share and what each one owns beside its record:
// the two copies of the skeleton, the 21 body models with their part tables,
// the seated models, the visor, the sticks, the jersey decal and its name
// pages, the three uniforms, the two face models and each figure's face,
// jersey and stick set.  Loaded by the players' loader of the scene set-up
// and freed by its teardown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct figure;
struct figuresetup;
struct orimodel;
struct oriinstance;
struct shapefile;
struct skeleton;
struct matrix3;

constexpr int32_t bodymodelcount = 21;
constexpr int32_t bodypartcount = 17;
constexpr int32_t uniformslots = 3;
constexpr int32_t officialsuniform = 9999;
constexpr int32_t jerseynamemax = 40;
// A jersey name's strip on the name pages: the page's width and 10 rows.
constexpr int32_t namestripwidth = 128, namestripheight = 10;

// The body parts every body model's part table holds, in this order.
enum bodypart : int32_t {
  bp_torso, bp_luarm, bp_llarm, bp_lhand, bp_ruarm, bp_rlarm, bp_rhand, bp_neck, bp_luleg, bp_llleg,
  bp_ruleg, bp_rlleg, bp_head, bp_rfoot, bp_lfoot, bp_lcuff, bp_rcuff
};
extern const std::array<const char *, bodypartcount> bodypartnames;
extern const std::array<const char *, bodymodelcount> bodymodelnames;

// Body model numbers the drawing picks by name.
enum : int32_t { bm_referee = 0, bm_refereereflection = 1, bm_fists = 18, bm_skaterreflection = 19,
                 bm_goaliereflection = 20 };

struct bodymodel {
  orimodel *model = nullptr;
  // One instance a uniform slot (models 0 and 1 only slot 0).
  std::array<oriinstance *, 2> instances{};
  std::array<int32_t, bodypartcount> parts{};  // negative: the model lacks it
  int32_t torb = -1;                           // the "TORB" material
  int32_t instancecount = 0;
  std::vector<int32_t> facemtl;                // the faces of the "facemtl" part
  int32_t nostick = -1;                        // the skater reflection's "nostick" part
};

// The three instances a figure draws its stick from (entry 1 far, 2 near).
struct stickset {
  std::array<oriinstance *, 3> entries{};
};

struct uniformslot {
  int32_t number = -1;
  int32_t group = -1;
  shapefile *shapes = nullptr;
  void *font = nullptr;        // "a2z.ffn", players' slots only
  void *torb = nullptr;        // the uniform's torso back
  oriinstance *seated = nullptr;
};

struct figureassetstate {
  std::array<skeleton *, 2> skeletons{};
  std::array<matrix3 *, 2> ownmatrices{};
  std::array<bodymodel, bodymodelcount> bodies{};
  orimodel *bench = nullptr, *peztime = nullptr;
  orimodel *vizor = nullptr;
  oriinstance *visor = nullptr;
  // "stick0", "stick1", "stick2", "lstick2" and their shared instances.
  std::array<orimodel *, 4> sticks{};
  std::array<oriinstance *, 4> stickinstances{};
  stickset skaterset, leftset;
  std::array<orimodel *, 3> goaliesticks{};
  std::array<stickset, 2> goaliesets;
  orimodel *decal = nullptr;
  shapefile *names = nullptr;
  int32_t namegroup = -1;
  int32_t namecount = 0;
  std::array<uniformslot, uniformslots> uniforms{};
  orimodel *farface = nullptr, *nearface = nullptr;
  std::array<uint8_t, 768> facepalette{};
  int32_t faceregion = -1;
  // Each figure's texture coordinate blocks of its far and near face (the
  // face file's blocks 1 and 3 to its end), kept to be set again whenever
  // the faces' textures are.
  std::array<std::array<std::vector<uint8_t>, 2>, 42> faceuvs{};
  orimodel *cup = nullptr;
  shapefile *cupshapes = nullptr;
  oriinstance *cupinstance = nullptr;
  stickset cupset;
  int32_t reflectionalpha = 0;
  bool reflections = false;
  bool loaded = false;
  // The instance options and the texture groups' extra value of the path.
  uint32_t instanceoptions = 0;
  int32_t groupextra = 0;
};
extern figureassetstate figureassets;

// Loads what the figures share (the skeletons, models, uniforms and faces)
// from "plyrcomn.viv", "uniforms.viv" and "faces99.viv"; the figure records
// must be built.  Without the players' archive nothing is loaded and the
// figures keep their records only.
void loadfigureassets(int32_t home, int32_t away);
// Frees every figure's own assets, then the shared ones.
void freefigureassets();

void loaduniform(int32_t slot, int32_t number, bool officials);
// After the palette has settled: every figure instance's materials anew,
// dressed again in its uniform, face and jersey textures.
void figurelatesetup();
// The figure's set-up by the engine: the record, the jersey, the face and
// the stick set.
void setupfigure(int32_t n, const figuresetup &entry);
void makejersey(figure &f);
// Loads the figure's face: its instances of the two face models, its face
// file (the default one when it has none) and, on the 3D path, its group.
void setfigureface(figure &f, int32_t face);
void replacefigureface(int32_t n, int32_t face);
void renamefigure(int32_t n, const char *name, int32_t number);
void loadcup(figure &f);
void resetfigurematerials();
void setreflectionalpha(int32_t alpha);

// Draws a jersey name, centred on x = 50, into the strip at y of page page
// of the name group, on a ground of the given texel.
void drawnamestrip(int32_t group, int32_t page, int32_t y, const char *name, const void *font, uint16_t text,
                   uint16_t ground);

// The n-th attached block (1 the first) of a shape inside a file of size
// bytes, following the chain only forward and inside the file; null when the
// chain ends first.
const uint8_t *shapeblock(const uint8_t *file, int32_t size, const void *shape, int32_t n);
// The pairs a face block carries and where they start, or 0 when the block
// cannot hold the count it gives before end.
int32_t faceblockpairs(const uint8_t *block, const uint8_t *end, const float **pairs);
// Texture coordinates of the instance's "fac1" material from a block of
// pairs, one a point; a block short of the points is skipped.
void setfaceuvs(oriinstance *in, const uint8_t *block, const uint8_t *end);
// The model's points into the instance, then the block's pairs over x and y
// of the first points; a block with more pairs than points is skipped.
void copyfacexy(oriinstance *in, const uint8_t *block, const uint8_t *end);
// Links a shape of the file without a palette of its own to the palette
// block of another of its shapes (the face image to "!PAL"): the last block
// of its chain points at it, only forward and only inside the file.
void linkshapepalette(uint8_t *file, int32_t size, void *shape, const void *palette);
