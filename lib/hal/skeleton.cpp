// Skeletons: the load and the check of every table, look-ups, binding models
// to bones, posing, skinning, seam blending and mirrored skinning.
#include "skeleton.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "errors.h"
#include "loadpack.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"

// Loads a skeleton file, checks it and uses it to pose and skin models. skelload reads the block
// and skelfixup validates it before building a record whose pointers lead partly into that block,
// so the two live and die together. skelbind moves a model's points into the space of their bones
// while posed still holds the rest positions. For each pose, skelpose fills the bone matrices and
// joint positions, and skelskin or skelshadow then carries the bound points through them into the
// instance's camerapoints. Joints are 12-byte points and matrices 36 bytes, and the file and the
// bound models refer to both by byte offset.
static_assert(std::endian::native == std::endian::little, "joint points and matrices are read in place");

// The starting plane is z = 0 facing +z. The mirror matrix must match the normal, so change the
// two together through setshadowplane.
shadowplane skelshadowplane = {{0, 0, 0}, {0, 0, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}};

namespace {

const char skelmodule[] = "hal\\skeleton";

int32_t s32(const uint8_t *p) { return int32_t(get32le(p)); }

void loadreport(const char *function, const char *path, const char *fault) {
  // With reporting switched off the fault is dropped here and the caller sees just the null
  // result.
  if (reporterrors.load() == 0) return;
  seterrorcontext(skelmodule, function, __LINE__);
  abortmessage("%s - '%s' DAMAGED SKELETON FILE: %s.\n", function, path, fault);
}

// A table of count records: inside the block after the header, 4-byte aligned.
bool table(const uint8_t *block, int32_t size, int32_t field, int64_t count, int32_t recsize, bool aligned = true) {
  uint32_t offset = get32le(block + field);
  if (count < 0) return false;
  // A zero offset means the table is absent, which is allowed only when it would hold no records.
  if (offset == 0) return count == 0;
  if (offset < uint32_t(skelheadersize) || offset > uint32_t(size)) return false;
  if (aligned && (offset & 3) != 0) return false;
  // The product is taken in 64 bits, so a large count cannot wrap round and pass the test.
  return count * recsize <= int64_t(size) - offset;
}

// A joint's byte offset as an index, or -1 when it is not one.
int32_t jointat(int32_t offset, int32_t joints) {
  // Offset 24 is joint 2; offset 30 falls inside a joint and gives -1.
  if (offset < 0 || offset % 12 != 0 || offset / 12 >= joints) return -1;
  return offset / 12;
}

void addto(const vector3 &a, const vector3 &b, vector3 &out) { out = {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

// Returns null on success, or a literal text naming the fault, with *out left null. On failure the
// block still belongs to the caller; on success the skeleton takes it over and skelfree releases
// it. The tables are checked before anything is written, but a successful run rewrites joint
// points inside the block, so the same block must not be fixed up twice.
const char *skelfixup(skeleton **out, uint8_t *block, int32_t size, uint32_t memclass) {
  *out = nullptr;
  if (block == nullptr || size < skelheadersize) return "FILE TOO SHORT";
  int32_t J = s32(block + 4), leading = s32(block + 12), B = s32(block + 20), R = s32(block + 24);
  if (J < 0 || J > 0xFFFF) return "JOINT COUNT";
  if (leading < 0 || leading > J) return "LEADING JOINT COUNT";
  if (B < 0 || B > 0xFFFF) return "BONE COUNT";
  if (R < 0 || R > 0xFFFF) return "NAMED RECORD COUNT";
  // Names are plain bytes and may start at any offset; points and matrices are read in place as
  // floats and need the 4-byte alignment.
  if (!table(block, size, 28, J, 8, false)) return "JOINT NAMES";
  if (!table(block, size, 32, J, 12)) return "JOINT POINTS";
  if (!table(block, size, 36, B, 8, false)) return "BONE NAMES";
  if (!table(block, size, 40, B, skelbonesize)) return "BONES";
  if (!table(block, size, 44, R, skelrecordsize)) return "NAMED RECORDS";
  if (!table(block, size, 52, B, 36)) return "REST MATRICES";
  uint32_t bonesat = get32le(block + 40);
  // Decode the bones: joints in range, parents and runs before use.
  std::vector<skelbone> bones(static_cast<size_t>(B));
  int32_t rotating = 0;
  for (int32_t b = 0; b < B; b++) {
    const uint8_t *r = block + bonesat + uint32_t(b * skelbonesize);
    skelbone &k = bones[size_t(b)];
    k.origin = jointat(s32(r), J);
    k.first = jointat(s32(r + 4), J);
    k.type = r[24];
    k.runcount = r[26];
    if (k.origin < 0) return "BONE ORIGIN JOINT";
    if (k.type < 1 || k.type > 6) return "BONE TYPE";
    // Types 1 and 2 are turned by pose angles and carry a run of joints; types 3 to 6 are aimed by
    // joints that are already posed.
    if (k.type <= 2) {
      rotating++;
      // An empty run may have no valid first joint, since the loops over it then do nothing.
      if (k.runcount > 0 && (k.first < 0 || k.first + k.runcount > J)) return "BONE JOINT RUN";
    }
    // The file stores the parent as the block offset of its bone record, with 0 for none. An
    // offset of bonesat + 2 * skelbonesize becomes index 2.
    uint32_t parent = get32le(r + 12);
    k.parent = -1;
    if (parent != 0) {
      if (parent < bonesat || (parent - bonesat) % skelbonesize != 0) return "BONE PARENT";
      uint32_t index = (parent - bonesat) / skelbonesize;
      // Parents must come before their children, because skelpose makes one pass and reads the
      // parent's finished matrix.
      if (index >= uint32_t(b)) return "BONE PARENT AFTER ITS CHILD";
      k.parent = int32_t(index);
      // The record names its parent a second time as a matrix offset, and the two must agree:
      // parent 2 goes with 72.
      if (s32(r + 16) != k.parent * 36) return "BONE PARENT MATRIX";
    }
    for (int32_t a = 0; a < 6; a++) {
      k.aim[a] = jointat(s32(r + 28 + 4 * a), J);
      if (k.type >= 3 && k.aim[a] < 0) return "BONE AIM JOINT";
      // Rotating bones don't use the aim joints, so a bad one becomes 0 and k.aim always holds
      // valid indices.
      if (k.aim[a] < 0) k.aim[a] = 0;
    }
  }
  // Groups are numbered with one for each leading joint, followed by one for each rotating bone.
  // With 1 leading joint and 20 rotating bones, valid group numbers are 0 to 20.
  int32_t groups = leading + rotating;
  for (int32_t i = 0; i < R; i++) {
    int32_t anchor = s32(block + get32le(block + 44) + uint32_t(i * skelrecordsize) + 8);
    // With no groups at all, an anchor of 0 is still accepted.
    if (anchor < 0 || anchor >= (groups > 0 ? groups : 1)) return "MASK ANCHOR GROUP";
  }
  uint32_t mirrorat = get32le(block + 48);
  if (mirrorat != 0) {
    if (!table(block, size, 48, groups, 1, false)) return "MIRROR TABLE";
    for (int32_t g = 0; g < groups; g++)
      if (block[mirrorat + uint32_t(g)] >= groups) return "MIRROR GROUP";
  }

  // The record, the decoded bones, the masks and the mirror table in one block.
  size_t bytes = sizeof(skeleton) + size_t(B) * sizeof(skelbone) + size_t(R) * sizeof(skelmask) + size_t(groups) + 1;
  seterrorcontext(skelmodule, "skelfixup", __LINE__);
  uint8_t *record = static_cast<uint8_t *>(reservememadr("SKELETON", int32_t(bytes), memclass));
  if (record == nullptr) return "NO MEMORY";
  memset(record, 0, bytes);
  skeleton *s = reinterpret_cast<skeleton *>(record);
  s->block = block;
  s->size = size;
  s->joints = J;
  s->leading = leading;
  s->bonecount = B;
  s->records = R;
  s->memclass = memclass;
  auto at = [&](int32_t field) -> uint8_t * {
    uint32_t offset = get32le(block + field);
    return offset == 0 ? nullptr : block + offset;
  };
  s->jointnames = reinterpret_cast<const char *>(at(28));
  s->jointpoints = reinterpret_cast<vector3 *>(at(32));
  s->bonenames = reinterpret_cast<const char *>(at(36));
  s->rest = reinterpret_cast<const matrix3 *>(at(52));
  s->recordarray = at(44);
  s->bones = reinterpret_cast<skelbone *>(record + sizeof(skeleton));
  if (B > 0) memcpy(s->bones, bones.data(), size_t(B) * sizeof(skelbone));
  s->masks = reinterpret_cast<skelmask *>(record + sizeof(skeleton) + size_t(B) * sizeof(skelbone));
  for (int32_t i = 0; i < R; i++) {
    const uint8_t *r = s->recordarray + i * skelrecordsize;
    s->masks[i] = {s32(r + 8), get32le(r + 12)};
  }
  // The mirror bytes come last in the block because they need no alignment, unlike the bones and
  // masks before them.
  s->mirror = reinterpret_cast<uint8_t *>(s->masks + R);
  // Without a mirror table each group is its own mirror image.
  for (int32_t g = 0; g < groups; g++) s->mirror[g] = mirrorat != 0 ? block[mirrorat + uint32_t(g)] : uint8_t(g);
  s->positiongroups = leading;
  s->rotationgroups = rotating;
  // A skeleton without bones gets no matrices and no posed array; skelpose then places the leading
  // joints and stops, and skelskin and skelshadow return at once.
  if (B > 0) {
    seterrorcontext(skelmodule, "skelfixup", __LINE__);
    // One allocation holds the B matrices followed by the J posed points, so posed must not be
    // freed separately.
    uint8_t *m = static_cast<uint8_t *>(reservememadr("SKELMTRX", B * 36 + J * 12, memclass));
    if (m == nullptr) {
      purgememadr(record);
      return "NO MEMORY";
    }
    s->ownmatrices = reinterpret_cast<matrix3 *>(m);
    // skelfree releases ownmatrices, not matrices, so this pointer can be aimed elsewhere without
    // losing the allocation.
    s->matrices = s->ownmatrices;
    s->posed = reinterpret_cast<vector3 *>(m + B * 36);
    for (int32_t b = 0; b < B; b++) s->matrices[b] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // This copy must come before the loop below, which reads origins from posed. Reading them from
    // jointpoints would pick up origins already made relative by an earlier bone.
    if (J > 0) memcpy(s->posed, s->jointpoints, size_t(J) * sizeof(vector3));
    // The runs of rotating bones are kept relative to their origin.
    for (int32_t b = 0; b < B; b++) {
      const skelbone &k = s->bones[b];
      if (k.type > 2) continue;
      for (int32_t j = k.first; j < k.first + k.runcount; j++) {
        const vector3 &o = s->posed[k.origin];
        // With its origin at y = 10, a joint at y = 14 is kept as y = 4, while posed keeps the 14.
        s->jointpoints[j] = {s->jointpoints[j].x - o.x, s->jointpoints[j].y - o.y, s->jointpoints[j].z - o.z};
      }
    }
  }
  *out = s;
  return nullptr;
}

skeleton *skelload(const char *name, uint32_t memclass) {
  if (name == nullptr) return nullptr;
  // The extension of the last path component is replaced.
  size_t length = strlen(name), start = length;
  while (start > 0 && strchr("\\/:", name[start - 1]) == nullptr) start--;
  const char *dot = strrchr(name + start, '.');
  // Only a dot after the last separator counts, so "a.b/hero" becomes "a.b/hero.4db" and
  // "hero.mdl" becomes "hero.4db".
  size_t keep = dot != nullptr ? size_t(dot - name) : length;
  char path[512];
  // The 5 covers the four characters of ".4db" and the terminating zero.
  if (keep + 5 > sizeof path) {
    loadreport("skelload", name, "NAME TOO LONG");
    return nullptr;
  }
  snprintf(path, sizeof path, "%.*s.4db", int(keep), name);
  uint8_t *block = static_cast<uint8_t *>(loadpackadr(path, memclass));
  if (block == nullptr) return nullptr;
  skeleton *s = nullptr;
  if (const char *fault = skelfixup(&s, block, getmemsize(block), memclass)) {
    // The fault text is a literal and path is a local array, so both outlive the purge and can
    // still be reported.
    purgememadr(block);
    loadreport("skelload", path, fault);
    return nullptr;
  }
  return s;
}

void skelfree(skeleton *s) {
  if (s == nullptr) return;
  if (s->ownmatrices != nullptr) purgememadr(s->ownmatrices);
  // The names, joint points, rest matrices and named records point into this block. The record
  // itself goes last because the other pointers are read from it.
  purgememadr(s->block);
  purgememadr(s);
}

// ---- look-ups ---------------------------------------------------------------------------

int32_t skellocatejoint(const skeleton *s, const char *name) {
  // Names fill 8 bytes and need no terminator at full length; the comparison stops after 8
  // characters. The first match wins, and -1 means none.
  if (s == nullptr || name == nullptr || s->jointnames == nullptr) return -1;
  for (int32_t j = 0; j < s->joints; j++)
    if (strncmp(s->jointnames + j * 8, name, 8) == 0) return j;
  return -1;
}

int32_t skellocatebone(const skeleton *s, const char *name) {
  if (s == nullptr || name == nullptr || s->bonenames == nullptr) return -1;
  for (int32_t b = 0; b < s->bonecount; b++)
    if (orinamematch(s->bonenames + b * 8, name)) return b;
  return -1;
}

const uint8_t *skellocaterecord(const skeleton *s, const char *name) {
  if (s == nullptr || name == nullptr || s->recordarray == nullptr) return nullptr;
  for (int32_t i = 0; i < s->records; i++)
    if (strncmp(reinterpret_cast<const char *>(s->recordarray + i * skelrecordsize), name, 8) == 0)
      return s->recordarray + i * skelrecordsize;
  return nullptr;
}

// ---- binding ----------------------------------------------------------------------------

void skelbind(orimodel *model, const skeleton *s, vector3 *points, int32_t) {
  // Turns points from model space into offsets from their bone's origin joint, in place, so
  // binding the same array twice would subtract the origin twice. It relies on s->posed holding
  // the rest positions, as skelfixup leaves it.
  if (model == nullptr || s == nullptr || points == nullptr) return;
  vector3 *normals = (model->flags & of_pointnormals) ? oripointnormals(model) : nullptr;
  for (int32_t a = 0; a < model->attachments; a++) {
    // The ninth byte stays zero, so a name that uses all 8 characters is still terminated.
    char name[9] = {};
    memcpy(name, oriattachname(model, a), 8);
    int32_t b = skellocatebone(s, name);
    if (b < 0 || s->posed == nullptr) {
      // Points that hang on no bone would be skinned by another bone's matrix.
      seterrorcontext(skelmodule, "skelbind", __LINE__);
      abortmessage("skelbind - ATTACHMENT '%s' NAMES NO BONE OF THE SKELETON\n", name);
      return;
    }
    const skelbone &k = s->bones[b];
    // The attachment stores byte offsets, which boneof turns back into indices: bone 3 with origin
    // joint 5 is stored as 60 and 108.
    setoriattachbone(model, a, k.origin * 12, b * 36);
    const vector3 &o = s->posed[k.origin];
    int32_t first = oriattachfirst(model, a), count = oriattachall(model, a);
    for (int32_t i = first; i < first + count; i++) {
      vector3 p = {points[i].x - o.x, points[i].y - o.y, points[i].z - o.z};
      // Aimed bones also need the rest matrix to bring the point into their own axes; for rotating
      // bones removing the origin is enough. Input and output are the same vector here, so
      // transformpoint must read it fully before writing.
      if (k.type >= 3) transformpoint(&p, &s->rest[b], &p);
      points[i] = p;
      if (normals != nullptr) transformpoint(&normals[i], &s->rest[b], &normals[i]);
    }
  }
}

void skelbindmodel(orimodel *model, const skeleton *s) { skelbind(model, s, model->pointarray, 0); }
void skelbindmodelrigid(orimodel *model, const skeleton *s) { skelbind(model, s, model->pointarray, 1); }

void skelbindmirrored(orimodel *model, const skeleton *s, vector3 *points) {
  // The flip has to follow the binding, as it negates y in the bone's space and not in the
  // model's.
  skelbind(model, s, points, 0);
  for (int32_t a = 0; a < model->attachments; a++) {
    int32_t first = oriattachfirst(model, a), count = oriattachall(model, a);
    for (int32_t i = first; i < first + count; i++) points[i].y = -points[i].y;
  }
}

// ---- posing -----------------------------------------------------------------------------

void skelpose(skeleton *s, const matrix3 *orientation, const vector3 *position, const vector3 *relative,
              const vector3 *rest, const float *pose, vector3 *posed) {
  // The leading joints hang on no bone: they are turned by the orientation and moved by the
  // position. They come first because bones may take them as origins.
  for (int32_t j = 0; j < s->leading; j++) {
    vector3 p;
    transformpoint(&rest[j], orientation, &p);
    addto(p, *position, posed[j]);
  }
  if (s->matrices == nullptr) return;
  for (int32_t b = 0; b < s->bonecount; b++) {
    const skelbone &k = s->bones[b];
    matrix3 &M = s->matrices[b];
    if (k.type <= 2) {
      matrix3 R;
      eulermatrix(&R, pose[0], pose[1], pose[2]);
      // Angles are consumed in bone order, three for each rotating bone and none for aimed ones,
      // so pose must hold 3 * rotationgroups floats.
      pose += 3;
      // Only type 1 inherits its parent's rotation; type 2, or a bone without a parent, starts
      // from the whole figure's orientation.
      const matrix3 *P = (k.type == 1 && k.parent >= 0) ? &s->matrices[k.parent] : orientation;
      matmul(&R, P, &M);
      // The origin joint must have been placed already, by the leading joints or by an earlier
      // bone. It is copied because the loop writes to posed.
      const vector3 origin = posed[k.origin];
      for (int32_t j = k.first; j < k.first + k.runcount; j++) {
        vector3 p;
        transformpoint(&relative[j], &M, &p);
        addto(p, origin, posed[j]);
      }
      continue;
    }
    const vector3 *a[6];
    for (int32_t i = 0; i < 6; i++) a[i] = &posed[k.aim[i]];
    vector3 v, d23, d45, row0, row1, row2, w;
    vecsub(a[1], a[0], &v);
    vecsub(a[3], a[2], &d23);
    vecsub(a[5], a[4], &d45);
    // Type 5 takes its first axis across d45 and v; the other aimed types point it along v.
    if (k.type == 5)
      veccrossnorm(&d45, &v, &row0);
    else
      vecnorm(&v, &row0);
    // The vector w only fixes the roll about row0. It must not be parallel to row0, or the cross
    // product below has no direction.
    switch (k.type) {
      case 3: w = d23; break;
      case 4: vecadd(&d23, &d45, &w); break;
      case 5: w = v; break;
      default: veccross(&d23, &d45, &w); break;
    }
    veccrossnorm(&row0, &w, &row1);
    // No normalising is needed: row0 and row1 are perpendicular unit vectors, so their cross
    // product has length 1 too.
    veccross(&row0, &row1, &row2);
    M = {{{row0.x, row0.y, row0.z}, {row1.x, row1.y, row1.z}, {row2.x, row2.y, row2.z}}};
  }
}

// ---- skinning ---------------------------------------------------------------------------

namespace {

// The bone matrix and origin joint of a bound attachment, or false when the
// attachment was never bound to this skeleton's ranges.
bool boneof(const orimodel *m, const skeleton *s, int32_t a, int32_t &matrix, int32_t &origin) {
  int32_t mo = oriattachmatrix(m, a), oo = oriattachorigin(m, a);
  if (mo < 0 || mo % 36 != 0 || mo / 36 >= s->bonecount) return false;
  if (oo < 0 || oo % 12 != 0 || oo / 12 >= s->joints) return false;
  matrix = mo / 36;
  origin = oo / 12;
  return true;
}

}  // namespace

void skelskin(oriinstance *in, const skeleton *s, const vector3 *posed, int32_t all) {
  const orimodel *m = in->model;
  vector3 *out = in->camerapoints;
  if (out == nullptr || s->matrices == nullptr) return;
  const vector3 *modelnormals = oripointnormals(m);
  // Normals are written only when the instance has an array of its own; otherwise the model's
  // normals, which serve as the input here, would be overwritten.
  bool normals = (in->status & os_ownnormals) && in->normals != nullptr && modelnormals != nullptr &&
                 in->normals != modelnormals;
  for (int32_t a = 0; a < m->attachments; a++) {
    int32_t count = all ? oriattachall(m, a) : oriattachprimary(m, a);
    int32_t b = 0, o = 0;
    if (count == 0 || !boneof(m, s, a, b, o)) continue;
    const matrix3 &M = s->matrices[b];
    int32_t first = oriattachfirst(m, a);
    for (int32_t i = first; i < first + count; i++) {
      vector3 p;
      // Rotating the bone-space point and adding the posed origin joint undoes the subtraction
      // made by skelbind, now in the new pose.
      transformpoint(&in->working[i], &M, &p);
      addto(p, posed[o], out[i]);
    }
    if (normals)
      for (int32_t i = first; i < first + oriattachprimary(m, a); i++)
        transformpoint(&modelnormals[i], &M, &in->normals[i]);
  }
  // Blending reads points beyond the primary ones, and these are computed only when all is set.
  if (!all) return;
  int32_t pair = 0;
  for (int32_t level = 0; level < 4; level++) {
    // The two weights add up to 1 and run from 8/9 and 1/9 at level 0 to 5/9 and 4/9 at level 3.
    // The pair index runs on across levels, so pairs must be stored in level order.
    float keep = float(8 - level) / 9.0f, take = float(level + 1) / 9.0f;
    for (int32_t i = 0; i < m->seamcounts[size_t(level)]; i++, pair++) {
      vector3 &p = out[oriseamfirst(m, pair)];
      const vector3 &q = out[oriseamsecond(m, pair)];
      p = {p.x * keep + q.x * take, p.y * keep + q.y * take, p.z * keep + q.z * take};
    }
  }
}

void setshadowplane(const vector3 *point, const vector3 *normal) {
  shadowplane &sp = skelshadowplane;
  sp.point = *point;
  vecnorm(normal, &sp.normal);
  const float n[3] = {sp.normal.x, sp.normal.y, sp.normal.z};
  // The reflection is the identity minus twice the normal's outer product, which holds only for a
  // unit normal. For (0,0,1) it gives the diagonal 1, 1, -1.
  for (int32_t r = 0; r < 3; r++)
    for (int32_t c = 0; c < 3; c++) sp.mirror.m[r][c] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
}

void skelshadow(oriinstance *in, const skeleton *s, const vector3 *posed) {
  const orimodel *m = in->model;
  vector3 *out = in->camerapoints;
  if (out == nullptr || s->matrices == nullptr || s->joints <= 0) return;
  const shadowplane &sp = skelshadowplane;
  // The buffer keeps its capacity between calls and is shared by them, so two calls must not run
  // at the same time.
  static std::vector<vector3> mirrored;
  mirrored.resize(size_t(s->joints));
  for (int32_t j = 0; j < s->joints; j++) {
    vector3 d;
    vecsub(&posed[j], &sp.point, &d);
    vector3 move;
    // A joint 3 units above the plane z = 0 is moved by -6 along the normal and ends at z = -3.
    vecscale(&sp.normal, -2.0f * vecdot(&d, &sp.normal), &move);
    addto(posed[j], move, mirrored[size_t(j)]);
  }
  for (int32_t a = 0; a < m->attachments; a++) {
    int32_t count = oriattachprimary(m, a);
    int32_t b = 0, o = 0;
    if (count == 0 || !boneof(m, s, a, b, o)) continue;
    matrix3 M;
    // Reflecting a posed point equals reflecting its rotated offset and its origin separately, so
    // the mirror goes into the matrix while the origins come from the mirrored joints. The result
    // replaces what skelskin wrote to camerapoints, for primary points only.
    matmul(&s->matrices[b], &sp.mirror, &M);
    int32_t first = oriattachfirst(m, a);
    for (int32_t i = first; i < first + count; i++) {
      vector3 p;
      transformpoint(&in->working[i], &M, &p);
      addto(p, mirrored[size_t(o)], out[i]);
    }
  }
}
