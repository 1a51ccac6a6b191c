// Model files: the load, the check of every table against the block, the
// name look-ups and the record accessors.
#include "orimodel.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "errors.h"
#include "loadpack.h"
#include "mem.h"
#include "shape.h"

// Loads a model file as one block and describes it by an orimodel whose pointers lead into that
// block. oriload fetches the block and orifixup reads the header, checks where the tables lie,
// sets the pointers and then has checkfaces and checktables test the indices stored in them. The
// record accessors further down do no range checks and rely on those tests. Block and model are
// reserved separately and belong together until oripurge frees both.
static_assert(std::endian::native == std::endian::little, "model points and index tables are read in place");

namespace {

const char orimodule[] = "hal\\orimodel";
constexpr size_t oripathlength = 40;
char oripath[oripathlength + 1] = {};

// Sign-extends, so a stored 0xFFFF reads as -1.
int32_t s16(const uint8_t *p) { return int16_t(get16le(p)); }
int32_t s32(const uint8_t *p) { return int32_t(get32le(p)); }

// ---- the check -------------------------------------------------------------------

// Where an array of count records of size bytes lies, or the fault.
struct span32 {
  uint32_t offset;
  int64_t room;  // bytes from the offset to the block's end
};

// Keeps the first fault and ignores later ones, so a series of tests can run through and be judged
// once at the end.
struct checker {
  const uint8_t *block;
  int32_t size;
  const char *fault = nullptr;

  bool fail(const char *why) {
    if (fault == nullptr) fault = why;
    return false;
  }
  // An array of the header: absent (offset 0) only when nothing is in it,
  // else after the header, 4-byte aligned (the points and index tables are
  // read in place) and inside the block.
  bool array(int32_t field, int64_t count, int32_t recsize, const char *what, bool aligned = true) {
    uint32_t offset = get32le(block + field);
    if (count < 0) return fail(what);
    // Offset 0 means absent, which is accepted just for a count of zero.
    if (offset == 0) return count == 0 ? true : fail(what);
    if (offset < uint32_t(oriheadersize) || offset > uint32_t(size)) return fail(what);
    if (aligned && (offset & 3) != 0) return fail(what);
    // Worked in 64 bits so the product cannot overflow. In a block of 1000 bytes, offset 900
    // leaves 100: eight records of 12 fit, nine do not.
    if (count * recsize > int64_t(size) - offset) return fail(what);
    return true;
  }
  // Entries of size bytes from the offset of a field to the block's end.
  int32_t room(int32_t field, int32_t recsize) {
    uint32_t offset = get32le(block + field);
    if (offset == 0 || offset > uint32_t(size)) return 0;
    // The header has no count for some tables, so the end of the block sets their limit, rounded
    // down to whole records: 100 bytes hold 8 of 12. Data of later tables can fall within that
    // limit.
    return int32_t((uint32_t(size) - offset) / uint32_t(recsize));
  }
};

bool inrange(int64_t value, int64_t limit) { return value >= 0 && value < limit; }

// A run of count entries of the index table from position, each in [0, limit).
bool checklist(const orimodel &m, int64_t position, int64_t count, int64_t limit) {
  // A missing index table has an index count of 0, so a list with entries fails here before the
  // table is read.
  if (position < 0 || count < 0 || position + count > m.indexcount) return false;
  for (int64_t i = 0; i < count; i++)
    if (!inrange(m.indextable[position + i], limit)) return false;
  return true;
}

// Vertex counts of the face kinds that get a face primitive.
int32_t kindvertices(int32_t kind) {
  // The result 0 means that the kind fixes no count, and checkfaces then accepts 2 to 4 vertices.
  switch (kind) {
    case 1:
    case 2:
      return 2;
    case 3:
    case 5:
    case 8:
    case 9:
      return 3;
    case 10:
    case 12:
    case 15:
    case 16:
      return 4;
    default:
      return 0;
  }
}

// Tests each face's lists first and the chains between faces afterwards. Returns the name of the
// first fault, or null. The table pointers and counts must already be set.
const char *checkfaces(orimodel &m) {
  std::vector<uint8_t> state(size_t(m.faces), 0);  // chains: 0 new, 1 on the walk, 2 done
  for (int32_t f = 0; f < m.faces; f++) {
    const uint8_t *r = m.facearray + f * orifacesize;
    uint32_t draw = get32le(r);
    int32_t n = facecount(draw);
    if (n < 2 || n > 4) return "FACE VERTEX COUNT";
    int32_t kind = facekind(draw);
    if (kindvertices(kind) != 0 && kindvertices(kind) != n) return "FACE KIND AND VERTEX COUNT";
    if (facematerial(draw) >= m.materials) return "FACE MATERIAL";
    int64_t chained = (draw & fd_chained) ? 1 : 0;
    int64_t position = get32le(r + 4);
    if (!checklist(m, position, n, m.points)) return "FACE VERTEX LIST";
    // A chained face stores the next face's number right behind its vertices: with three vertices
    // from position 20, the link is entry 23. That extra entry must exist and name a face.
    if (chained != 0 && (position + n >= m.indexcount || !inrange(m.indextable[position + n], m.faces)))
      return "FACE CHAIN";
    // Kinds 5 and 9 need texture coordinates even without the flag. For other faces the third word
    // is not tested, so it must not be used as a position.
    if ((draw & fd_explicituv) || kind == 5 || kind == 9) {
      if (!checklist(m, get32le(r + 8), n, m.uvcount)) return "FACE TEXTURE COORDINATES";
    }
    if ((m.flags & of_normalindex) && m.normalindex != nullptr) {
      if (f >= m.normalindexcount) return "NORMAL INDEX TABLE";
      // The table begins with one entry for each face, giving the position of that face's run of
      // normal numbers. Both the run and the numbers in it are tested.
      int64_t at = m.normalindex[f];
      if (at < 0 || at + n > m.normalindexcount) return "NORMAL INDEX TABLE";
      for (int32_t i = 0; i < n; i++)
        if (!inrange(m.normalindex[at + i], m.normalcount)) return "NORMAL INDEX";
    }
  }
  // Chains end: no face's chain comes back to a face on it.
  for (int32_t f = 0; f < m.faces; f++) {
    std::vector<int32_t> walk;
    int32_t at = f;
    while (state[size_t(at)] != 2) {
      // Earlier walks are all set to 2, so a 1 can only come from the present walk. Faces 0 to 1
      // to 2 and back to 1 stop at the second visit to 1.
      if (state[size_t(at)] == 1) return "FACE CHAIN LOOPS";
      state[size_t(at)] = 1;
      walk.push_back(at);
      const uint8_t *r = m.facearray + at * orifacesize;
      uint32_t draw = get32le(r);
      if (!(draw & fd_chained)) break;
      // Reads the link without a test, which the loop above allows because it has already checked
      // each one.
      at = m.indextable[get32le(r + 4) + uint32_t(facecount(draw))];
    }
    // Finished faces end later walks at once, so each face is followed a single time.
    for (int32_t w : walk) state[size_t(w)] = 2;
  }
  return nullptr;
}

const char *checktables(orimodel &m) {
  for (int32_t i = 0; i < m.materials; i++) {
    uint32_t word = orimaterialword(&m, i);
    if (word & mw_facelist) {
      // The material word holds the first entry in its low bits and a 10-bit count above them.
      int64_t first = word & mw_firstmask, count = (word >> mw_countshift) & 0x3FF;
      if (first + count > m.texlistcount) return "MATERIAL TEXTURE LIST";
      for (int64_t e = first; e < first + count; e++)
        if (!inrange(oritexlistface(&m, int32_t(e)), m.faces)) return "TEXTURE LIST FACE";
    }
  }
  for (int32_t i = 0; i < m.morphs; i++) {
    const uint8_t *r = m.morpharray + i * orimorphsize;
    int64_t n = s32(r + 8), delta = s32(r + 16);
    if (!checklist(m, s32(r + 12), n, m.points)) return "MORPH POINT LIST";
    // Deltas are entries of the point array and may lie behind the drawn points, so their limit is
    // extpoints, while the points they move must be below points.
    if (delta < 0 || delta + n > m.extpoints) return "MORPH DELTAS";
  }
  for (int32_t i = 0; i < m.parts; i++) {
    const uint8_t *r = m.partarray + i * oripartsize;
    // For a pf_range part, first is a face number; for the others it is a position in the index
    // table. The link must name an existing part in both cases, so a negative one is refused.
    int64_t first = s16(r + 12), count = s16(r + 14), link = s32(r + 16);
    if (count < 0) return "PART COUNT";
    if (r[8] & pf_range) {
      if (first < 0 || first + count > m.faces) return "PART FACE RANGE";
    } else if (!checklist(m, first, count, m.faces)) {
      return "PART FACE LIST";
    }
    if (!inrange(link, m.parts)) return "PART LINK";
  }
  for (int32_t i = 0; i < m.tags; i++)
    if (!inrange(s32(m.tagarray + i * oritagsize + 8), m.points)) return "TAG POINT";
  for (int32_t i = 0; i < m.tags2; i++)
    if (!inrange(s32(m.tag2array + i * oritagsize + 8), m.points)) return "TAG POINT";
  for (int32_t i = 0; i < m.attachments; i++) {
    const uint8_t *r = m.attacharray + i * oriattachsize;
    int64_t primary = s32(r + 8), all = s32(r + 12), offset = s32(r + 16);
    // The offset is in bytes, 12 to a point. Offset 36 with a total of 5 covers points 3 to 7, so
    // the model needs at least 8; the total may not be below the primary count.
    if (primary < 0 || all < primary || offset < 0 || offset % 12 != 0 || offset / 12 + all > m.points)
      return "SKELETON ATTACHMENT";
  }
  int32_t seams = m.seamcounts[0] + m.seamcounts[1] + m.seamcounts[2] + m.seamcounts[3];
  for (int32_t i = 0; i < seams; i++) {
    const uint8_t *r = m.seamarray + i * oriseamsize;
    for (int32_t k = 0; k < 2; k++) {
      int64_t offset = s32(r + 4 * k);
      // Seam entries are byte offsets as well: 24 stands for point 2, and 25 is refused.
      if (offset < 0 || offset % 12 != 0 || offset / 12 >= m.points) return "SEAM PAIR";
    }
  }
  // Partition records: children in range, and no record reached from itself.
  for (int32_t i = 0; i < m.partitions; i++) {
    oripartition p = origetpartition(&m, i);
    if (!inrange(p.planepoint, m.points)) return "PARTITION PLANE POINT";
    // Plane normals are numbered from behind the face normals when the model has those: with 50
    // faces, number 3 means entry 53.
    int32_t normal = p.planenormal + ((m.flags & of_facenormals) ? m.faces : 0);
    if (!inrange(normal, m.normalcount)) return "PARTITION PLANE NORMAL";
    for (int32_t c = 0; c < 3; c++) {
      int32_t child = p.children[size_t(c)];
      // A negative child means there is none.
      if (child < 0) continue;
      // One flag bit for each child tells whether its number names a part or another partition
      // record. Parts end the descent.
      bool part = (p.flags & (pn_apart << c)) != 0;
      if (!inrange(child, part ? m.parts : m.partitions)) return "PARTITION CHILD";
    }
  }
  // 0 is unseen, 1 is on the stack and 2 is finished.
  std::vector<uint8_t> state(size_t(m.partitions), 0);
  // Depth-first over the records with an explicit stack (record, next child).
  for (int32_t root = 0; root < m.partitions; root++) {
    if (state[size_t(root)] != 0) continue;
    std::vector<std::pair<int32_t, int32_t>> stack{{root, 0}};
    state[size_t(root)] = 1;
    while (!stack.empty()) {
      // These are references into the stack's storage, which push_back may move. Both are
      // therefore used for the last time before a child is pushed.
      auto &[at, next] = stack.back();
      if (next == 3) {
        state[size_t(at)] = 2;
        stack.pop_back();
        continue;
      }
      oripartition p = origetpartition(&m, at);
      int32_t c = next++;
      int32_t child = p.children[size_t(c)];
      if (child < 0 || (p.flags & (pn_apart << c))) continue;
      // A child still on the stack is its own ancestor. A finished child is accepted, so two
      // records may share one.
      if (state[size_t(child)] == 1) return "PARTITION LOOP";
      if (state[size_t(child)] == 0) {
        state[size_t(child)] = 1;
        stack.push_back({child, 0});
      }
    }
  }
  return nullptr;
}

void loadreport(const char *path, const char *fault) {
  // With reporting off the fault is not shown, and oriload still returns null.
  if (reporterrors.load() == 0) return;
  seterrorcontext(orimodule, "oriload", __LINE__);
  abortmessage("oriload - '%s' DAMAGED MODEL FILE: %s.\n", path, fault);
}

}  // namespace

// ---- loading -------------------------------------------------------------------------

void setoripath(const char *path) {
  // Null leaves an empty prefix, and a longer one is cut to 40 characters. It is joined to the
  // name as it stands, so it must bring its own separator.
  oripath[0] = 0;
  if (path != nullptr) strncat(oripath, path, oripathlength);
}

// Works in a fixed order: counts, table positions, pointers, then contents. Returns null when all
// is well, else a fixed text naming the fault; the model may then be partly filled and must not be
// used. Nothing is copied, so the block has to outlive the model.
const char *orifixup(orimodel *model, uint8_t *block, int32_t size) {
  *model = orimodel{};
  if (block == nullptr || size < oriheadersize) return "FILE TOO SHORT";
  checker c{block, size};
  orimodel &m = *model;
  m.block = block;
  m.size = size;
  m.flags = block[4];
  m.extpoints = s16(block + 10);
  m.points = s16(block + 12);
  m.faces = s16(block + 18);
  m.materials = s16(block + 20);
  m.morphs = s16(block + 22);
  m.parts = s16(block + 24);
  m.tags = s16(block + 26);
  m.tags2 = s16(block + 30);
  m.attachments = s16(block + 32);
  m.partitions = s16(block + 34);
  for (size_t i = 0; i < 4; i++) m.seamcounts[i] = block[100 + i];
  int32_t seams = m.seamcounts[0] + m.seamcounts[1] + m.seamcounts[2] + m.seamcounts[3];
  // The drawn points come first in the point array, with any extra entries behind them.
  if (m.points < 0 || m.extpoints < m.points) return "POINT COUNT";
  bool hasnormals = (m.flags & (of_pointnormals | of_facenormals | of_normalindex)) != 0;
  // Face normals and point normals share one table: 50 faces and 30 points with both flags need 80
  // entries.
  int64_t normalsneeded = ((m.flags & of_facenormals) ? m.faces : 0) + ((m.flags & of_pointnormals) ? m.points : 0);
  c.array(36, m.extpoints, 12, "POINTS");
  c.array(40, hasnormals ? normalsneeded : 0, 12, "NORMALS");
  // A count of 0 tests the position alone, since the header gives no count for this table; uvcount
  // is derived from the room left in the block.
  c.array(44, 0, 8, "TEXTURE COORDINATES");
  c.array(48, m.faces, orifacesize, "FACES");
  c.array(52, m.materials, orimaterialsize, "MATERIALS");
  c.array(56, m.morphs, orimorphsize, "MORPHS");
  c.array(60, m.parts, oripartsize, "PARTS");
  c.array(64, m.tags, oritagsize, "TAGS");
  c.array(68, m.tags2, oritagsize, "SECOND TAGS");
  c.array(72, m.attachments, oriattachsize, "SKELETON ATTACHMENTS");
  c.array(76, 0, oritexentrysize, "TEXTURE LIST");
  c.array(80, 0, 4, "INDEX TABLE");
  c.array(84, seams, oriseamsize, "SEAM PAIRS");
  c.array(88, m.partitions, oripartitionsize, "PARTITIONS");
  c.array(92, 0, 1, "TEXTURE FILE NAME", false);
  c.array(96, 0, 4, "NORMAL INDEX TABLE");
  // With indexed normals alone the needed count is 0, and the array test would accept a missing
  // table.
  if (hasnormals && get32le(block + 40) == 0) c.fail("NORMALS");
  if ((m.flags & of_normalindex) && get32le(block + 96) == 0) c.fail("NORMAL INDEX TABLE");
  // Pointers are formed from here on, so all offsets must have passed first.
  if (c.fault != nullptr) return c.fault;

  auto at = [&](int32_t field) -> uint8_t * {
    uint32_t offset = get32le(block + field);
    return offset == 0 ? nullptr : block + offset;
  };
  m.pointarray = reinterpret_cast<vector3 *>(at(36));
  m.normals = reinterpret_cast<vector3 *>(at(40));
  m.normalcount = c.room(40, 12);
  m.uvtable = reinterpret_cast<texcoord *>(at(44));
  m.uvcount = c.room(44, 8);
  m.facearray = at(48);
  m.materialarray = at(52);
  m.morpharray = at(56);
  m.partarray = at(60);
  m.tagarray = at(64);
  m.tag2array = at(68);
  m.attacharray = at(72);
  m.texlist = at(76);
  m.texlistcount = c.room(76, oritexentrysize);
  m.indextable = reinterpret_cast<int32_t *>(at(80));
  m.indexcount = c.room(80, 4);
  m.seamarray = at(84);
  m.partitionarray = at(88);
  m.texturename = reinterpret_cast<const char *>(at(92));
  m.normalindex = reinterpret_cast<int32_t *>(at(96));
  m.normalindexcount = c.room(96, 4);
  // Without a terminator inside the block, reading the name would run past its end.
  if (m.texturename != nullptr && memchr(m.texturename, 0, size_t(block + size - at(92))) == nullptr)
    return "TEXTURE FILE NAME";
  if (const char *fault = checkfaces(m)) return fault;
  if (const char *fault = checktables(m)) return fault;
  // The stored instance count means nothing in a file.
  put16le(block + 8, 0);
  m.instancecount = 0;
  return nullptr;
}

// Returns null on failure with neither block nor model left reserved. On success the block belongs
// to the model and is freed by oripurge.
orimodel *oriload(const char *name, uint32_t memclass) {
  if (name == nullptr) return nullptr;
  // The extension is cut at the first '.' of the last path component.
  size_t length = strlen(name), start = length;
  while (start > 0 && strchr("\\/:", name[start - 1]) == nullptr) start--;
  // The search starts behind the last separator, so dots in directory names do not count:
  // a\tank.v2.x becomes a\tank.ori.
  const char *dot = strchr(name + start, '.');
  size_t keep = dot != nullptr ? size_t(dot - name) : length;
  char path[512];
  // The 4 is for the new extension, and the equal case is refused to leave room for the
  // terminator: 511 characters fit, 512 do not.
  if (strlen(oripath) + keep + 4 >= sizeof path) {
    loadreport(name, "NAME TOO LONG");
    return nullptr;
  }
  snprintf(path, sizeof path, "%s%.*s.ori", oripath, int(keep), name);
  uint8_t *block = static_cast<uint8_t *>(loadpackadr(path, memclass));
  if (block == nullptr) return nullptr;
  seterrorcontext(orimodule, "oriload", __LINE__);
  orimodel *model = static_cast<orimodel *>(reservememadr("ORIMODEL", sizeof(orimodel), memclass));
  if (model == nullptr) {
    purgememadr(block);
    return nullptr;
  }
  if (const char *fault = orifixup(model, block, getmemsize(block))) {
    purgememadr(model);
    purgememadr(block);
    // Comes after the purges, which is possible because the path is a local array and the fault a
    // string constant.
    loadreport(path, fault);
    return nullptr;
  }
  return model;
}

void oripurge(orimodel *model) {
  if (model == nullptr) return;
  if (model->instancecount != 0) {
    // An instance would go on reading the freed model.
    seterrorcontext(orimodule, "oripurge", __LINE__);
    abortmessage("oripurge - MODEL STILL HAS %d INSTANCES\n", model->instancecount);
    return;
  }
  // The block goes first, as its address is read from the model.
  purgememadr(model->block);
  purgememadr(model);
}

shapefile *oriloadtextures(const orimodel *model, uint32_t memclass) {
  if (model == nullptr || model->texturename == nullptr) return nullptr;
  return loadshapeadr(model->texturename, memclass);
}

// ---- names ---------------------------------------------------------------------------

bool orinamematch(const char *stored, const char *wanted) {
  // Folds the letters A to Z and leaves other characters as they are.
  auto fold = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
  // A stored name may fill its whole field without a terminator, so the length limits the
  // comparison. A longer wanted name matches by its leading characters.
  for (int32_t i = 0; i < orinamelength; i++) {
    char a = fold(stored[i]), b = fold(wanted[i]);
    if (a != b) return false;
    if (a == 0) return true;
  }
  return true;
}

namespace {

// Each record starts with its name. The first match wins, and -1 stands for no match, no name or
// no table.
int32_t locate(const uint8_t *array, int32_t count, int32_t recsize, const char *name) {
  if (array == nullptr || name == nullptr) return -1;
  for (int32_t i = 0; i < count; i++)
    if (orinamematch(reinterpret_cast<const char *>(array + i * recsize), name)) return i;
  return -1;
}

}  // namespace

int32_t orilocatematerial(const orimodel *m, const char *name) {
  return locate(m->materialarray, m->materials, orimaterialsize, name);
}
int32_t orilocatepart(const orimodel *m, const char *name) { return locate(m->partarray, m->parts, oripartsize, name); }
int32_t orilocateheadermorph(const orimodel *m, const char *name) {
  return locate(m->morpharray, m->morphs, orimorphsize, name);
}
// Returns the point number stored in the tag, not the tag's position in the list, or -1. List 2
// selects the second table and any other number the first.
int32_t orifindtag(const orimodel *m, int32_t list, const char *name) {
  const uint8_t *array = list == 2 ? m->tag2array : m->tagarray;
  int32_t i = locate(array, list == 2 ? m->tags2 : m->tags, oritagsize, name);
  return i < 0 ? -1 : s32(array + i * oritagsize + 8);
}
int32_t orilocatetag(const orimodel *m, const char *name) { return orifindtag(m, 1, name); }

// ---- records -------------------------------------------------------------------------

vector3 *origetpoint(const orimodel *m, int32_t i) { return m->pointarray + i; }
const uint8_t *origetface(const orimodel *m, int32_t i) { return m->facearray + i * orifacesize; }
uint32_t orifacedraw(const orimodel *m, int32_t f) { return get32le(m->facearray + f * orifacesize); }
const int32_t *orifacevertices(const orimodel *m, int32_t f) {
  return m->indextable + get32le(m->facearray + f * orifacesize + 4);
}
// Meant for faces with explicit coordinates or of kind 5 or 9, since the load check tests the list
// for those.
const int32_t *orifaceuvs(const orimodel *m, int32_t f) {
  return m->indextable + get32le(m->facearray + f * orifacesize + 8);
}

const char *orimaterialname(const orimodel *m, int32_t i) {
  return reinterpret_cast<const char *>(m->materialarray + i * orimaterialsize);
}
const char *orimaterialtag(const orimodel *m, int32_t i) {
  return reinterpret_cast<const char *>(m->materialarray + i * orimaterialsize + 8);
}
uint32_t orimaterialword(const orimodel *m, int32_t i) { return get32le(m->materialarray + i * orimaterialsize + 12); }
uint32_t orimaterialcolour(const orimodel *m, int32_t i) {
  return get32le(m->materialarray + i * orimaterialsize + 16);
}
// Changes the loaded model. Existing instances keep the colour in their slots until
// oriresetmaterials is called.
void orisetmodelmaterialcolour(orimodel *m, int32_t i, uint32_t colour) {
  if (i < 0 || i >= m->materials) return;
  put32le(m->materialarray + i * orimaterialsize + 16, colour);
}
uint32_t orimaterialvalue(const orimodel *m, int32_t i) { return get32le(m->materialarray + i * orimaterialsize + 20); }
int32_t oritexlistface(const orimodel *m, int32_t e) { return s32(m->texlist + e * oritexentrysize); }
const char *oritexlisttag(const orimodel *m, int32_t e) {
  return reinterpret_cast<const char *>(m->texlist + e * oritexentrysize + 4);
}

int32_t orimorphcount(const orimodel *m, int32_t i) { return s32(m->morpharray + i * orimorphsize + 8); }
const int32_t *orimorphpoints(const orimodel *m, int32_t i) {
  return m->indextable + s32(m->morpharray + i * orimorphsize + 12);
}
int32_t orimorphdelta(const orimodel *m, int32_t i) { return s32(m->morpharray + i * orimorphsize + 16); }

uint8_t oripartflags(const orimodel *m, int32_t p) { return m->partarray[p * oripartsize + 8]; }
int32_t oripartfirst(const orimodel *m, int32_t p) { return s16(m->partarray + p * oripartsize + 12); }
int32_t oripartcount(const orimodel *m, int32_t p) { return s16(m->partarray + p * oripartsize + 14); }
// Gives a real face list just for parts without pf_range; for the others first is a face number,
// and origetpartrange is the call to use.
const int32_t *origetpartfaces(const orimodel *m, int32_t p, int32_t *count, const int32_t **list) {
  const int32_t *first = m->indextable != nullptr ? m->indextable + oripartfirst(m, p) : nullptr;
  if (count != nullptr) *count = oripartcount(m, p);
  if (list != nullptr) *list = first;
  return first;
}
int32_t origetpartrange(const orimodel *m, int32_t p, int32_t *count, int32_t *first) {
  if (count != nullptr) *count = oripartcount(m, p);
  if (first != nullptr) *first = oripartfirst(m, p);
  return oripartcount(m, p);
}

int32_t oritagpoint(const orimodel *m, int32_t t) { return s32(m->tagarray + t * oritagsize + 8); }

const char *oriattachname(const orimodel *m, int32_t a) {
  return reinterpret_cast<const char *>(m->attacharray + a * oriattachsize);
}
int32_t oriattachprimary(const orimodel *m, int32_t a) { return s32(m->attacharray + a * oriattachsize + 8); }
int32_t oriattachall(const orimodel *m, int32_t a) { return s32(m->attacharray + a * oriattachsize + 12); }
// Turns the stored byte offset into a point number: 36 gives 3.
int32_t oriattachfirst(const orimodel *m, int32_t a) { return s32(m->attacharray + a * oriattachsize + 16) / 12; }
int32_t oriattachorigin(const orimodel *m, int32_t a) { return s32(m->attacharray + a * oriattachsize + 20); }
int32_t oriattachmatrix(const orimodel *m, int32_t a) { return s32(m->attacharray + a * oriattachsize + 24); }
// Writes into the model's block, so the setting is shared by all users of the model.
void setoriattachbone(orimodel *m, int32_t a, int32_t origin, int32_t matrix) {
  put32le(m->attacharray + a * oriattachsize + 20, uint32_t(origin));
  put32le(m->attacharray + a * oriattachsize + 24, uint32_t(matrix));
}

int32_t oriseamfirst(const orimodel *m, int32_t s) { return s32(m->seamarray + s * oriseamsize) / 12; }
int32_t oriseamsecond(const orimodel *m, int32_t s) { return s32(m->seamarray + s * oriseamsize + 4) / 12; }

// Unpacks the record into a value whose name still points into the block. Children are
// sign-extended, so a stored 0xFFFF becomes -1, no child.
oripartition origetpartition(const orimodel *m, int32_t i) {
  const uint8_t *r = m->partitionarray + i * oripartitionsize;
  oripartition p;
  p.name = reinterpret_cast<const char *>(r);
  p.flags = get32le(r + 8);
  p.planepoint = int16_t(get16le(r + 12));
  p.planenormal = int16_t(get16le(r + 14));
  for (size_t c = 0; c < 3; c++) p.children[c] = int16_t(get16le(r + 16 + 2 * c));
  return p;
}

vector3 *oripointnormals(const orimodel *m) {
  if (m->normals == nullptr) return nullptr;
  // Point normals follow the face normals: with 50 faces, point 0 has entry 50. The result can be
  // non-null for a model without point normals, so test the flag first.
  return m->normals + ((m->flags & of_facenormals) ? m->faces : 0);
}
