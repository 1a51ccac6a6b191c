// Models (".ori"): points, normals, texture coordinates, faces, materials,
// morphs, parts, tags, skeleton attachments and a partition tree in one file
// loaded whole into one block.  The block keeps the file's 32-bit offsets; the
// model record resolves them once, after every size, count, offset and index
// of the file has been checked, and the accessors below read the records.
#pragma once

#include <array>
#include <cstdint>

#include "clippoly.h"
#include "vecmath.h"

constexpr int32_t oriheadersize = 104;
constexpr int32_t orifacesize = 12;
constexpr int32_t orimaterialsize = 24;
constexpr int32_t orimorphsize = 20;
constexpr int32_t oripartsize = 20;
constexpr int32_t oritagsize = 12;
constexpr int32_t oriattachsize = 28;
constexpr int32_t oritexentrysize = 8;
constexpr int32_t oriseamsize = 8;
constexpr int32_t oripartitionsize = 22;
constexpr int32_t orinamelength = 8;

// Model flags (header byte 4).
enum : uint8_t {
  of_pointnormals = 0x01,
  of_facenormals = 0x02,
  of_normalindex = 0x04,
};

// Draw word of a face.
enum : uint32_t {
  fd_count = 0x7,
  fd_variantshift = 3,
  fd_variantmask = 0xF,
  fd_textured = 1u << 7,
  fd_twosided = 1u << 8,
  fd_reversed = 1u << 9,
  fd_nobackface = 1u << 10,
  fd_chained = 1u << 11,
  fd_explicituv = 1u << 12,
  fd_materialshift = 16,
  fd_kindshift = 24,
};
inline int32_t facecount(uint32_t draw) { return int32_t(draw & fd_count); }
inline int32_t facevariant(uint32_t draw) { return int32_t((draw >> fd_variantshift) & fd_variantmask); }
inline int32_t facematerial(uint32_t draw) { return int32_t((draw >> fd_materialshift) & 0xFF); }
inline int32_t facekind(uint32_t draw) { return int32_t(draw >> fd_kindshift); }

// Material word.
enum : uint32_t {
  mw_firstmask = 0x3FF,
  mw_countshift = 10,
  mw_textured = 1u << 20,
  mw_facelist = 1u << 21,
  mw_flag = 1u << 22,
};

// Part flags.
enum : uint8_t { pf_range = 0x40 };

// Partition node flags: the child is a part rather than another record.
enum : uint32_t { pn_apart = 0x20, pn_bpart = 0x40, pn_cpart = 0x80 };

struct oripartition {
  const char *name;  // 8 characters, not terminated
  uint32_t flags;
  int16_t planepoint, planenormal;
  std::array<int16_t, 3> children;
};

// The loaded model: the file's block and what its header resolves to.  Arrays
// that the file leaves out are null.
struct orimodel {
  uint8_t *block;
  int32_t size;
  int32_t instancecount;
  uint8_t flags;
  int32_t extpoints, points, faces, materials, morphs, parts, tags, tags2, attachments, partitions;
  std::array<int32_t, 4> seamcounts;
  vector3 *pointarray;
  vector3 *normals;
  int32_t normalcount;  // entries that fit between the normals and the block's end
  texcoord *uvtable;
  int32_t uvcount;
  uint8_t *facearray;
  uint8_t *materialarray;
  uint8_t *morpharray;
  uint8_t *partarray;
  uint8_t *tagarray;
  uint8_t *tag2array;
  uint8_t *attacharray;
  uint8_t *texlist;
  int32_t texlistcount;
  int32_t *indextable;
  int32_t indexcount;
  uint8_t *seamarray;
  uint8_t *partitionarray;
  const char *texturename;
  int32_t *normalindex;
  int32_t normalindexcount;
};

// ---- loading -----------------------------------------------------------------------

// The folder prefix of model files (at most 40 characters are kept).
void setoripath(const char *path);
// Loads "<prefix><name up to its first '.'>.ori" through the packed loader;
// null for a missing file, and after the load report for a damaged one.
orimodel *oriload(const char *name, uint32_t memclass);
// Resolves a checked block's offsets into the model record; the description of
// the first fault, or null when the block is sound (the record is then filled).
const char *orifixup(orimodel *model, uint8_t *block, int32_t size);
// Frees the model.  A model that still has instances is a fatal report.
void oripurge(orimodel *model);
struct shapefile;
shapefile *oriloadtextures(const orimodel *model, uint32_t memclass);

// ---- names ---------------------------------------------------------------------------

// ASCII letters' case folded, over at most 8 characters; the stored name need
// not be terminated, and a wanted name longer than 8 matches on its first 8.
bool orinamematch(const char *stored, const char *wanted);
int32_t orilocatematerial(const orimodel *model, const char *name);
int32_t orilocatepart(const orimodel *model, const char *name);
int32_t orilocateheadermorph(const orimodel *model, const char *name);
int32_t orilocatetag(const orimodel *model, const char *name);  // the tag's point index
// The point index of the named tag of list 1 (the tags) or 2 (the second list), or -1.
int32_t orifindtag(const orimodel *model, int32_t list, const char *name);

// ---- records -------------------------------------------------------------------------

vector3 *origetpoint(const orimodel *model, int32_t i);
const uint8_t *origetface(const orimodel *model, int32_t i);
uint32_t orifacedraw(const orimodel *model, int32_t face);
// The face's vertex indices (n of them, then the chained face with bit 11).
const int32_t *orifacevertices(const orimodel *model, int32_t face);
const int32_t *orifaceuvs(const orimodel *model, int32_t face);

const char *orimaterialname(const orimodel *model, int32_t m);
const char *orimaterialtag(const orimodel *model, int32_t m);  // 4 characters
uint32_t orimaterialword(const orimodel *model, int32_t m);
uint32_t orimaterialcolour(const orimodel *model, int32_t m);
// Gives the model's material m a colour of its own: every later reset of an
// instance's materials from the model takes it.
void orisetmodelmaterialcolour(orimodel *model, int32_t m, uint32_t colour);
uint32_t orimaterialvalue(const orimodel *model, int32_t m);
// Entry e of the per-face texture list: its face and 4-character tag.
int32_t oritexlistface(const orimodel *model, int32_t e);
const char *oritexlisttag(const orimodel *model, int32_t e);

int32_t orimorphcount(const orimodel *model, int32_t m);
const int32_t *orimorphpoints(const orimodel *model, int32_t m);
int32_t orimorphdelta(const orimodel *model, int32_t m);

uint8_t oripartflags(const orimodel *model, int32_t part);
int32_t oripartfirst(const orimodel *model, int32_t part);
int32_t oripartcount(const orimodel *model, int32_t part);
const int32_t *origetpartfaces(const orimodel *model, int32_t part, int32_t *count, const int32_t **list);
int32_t origetpartrange(const orimodel *model, int32_t part, int32_t *count, int32_t *first);

int32_t oritagpoint(const orimodel *model, int32_t tag);

// Skeleton attachment a: a run of points moved by one bone.
const char *oriattachname(const orimodel *model, int32_t a);
int32_t oriattachprimary(const orimodel *model, int32_t a);
int32_t oriattachall(const orimodel *model, int32_t a);
int32_t oriattachfirst(const orimodel *model, int32_t a);  // point index
int32_t oriattachorigin(const orimodel *model, int32_t a);  // byte offset of the bone's origin joint
int32_t oriattachmatrix(const orimodel *model, int32_t a);  // byte offset of the bone's matrix
void setoriattachbone(orimodel *model, int32_t a, int32_t origin, int32_t matrix);

// Seam pair s (levels one after another): the two point indices.
int32_t oriseamfirst(const orimodel *model, int32_t s);
int32_t oriseamsecond(const orimodel *model, int32_t s);

oripartition origetpartition(const orimodel *model, int32_t i);

// The per-point normals: behind the face normals when the model has both.
vector3 *oripointnormals(const orimodel *model);
