// The player figure record, its build and its setters.
#include "present/figure.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "present/figdraw.h"
#include "present/sceneobj.h"
#include "skeleton.h"

namespace {

// The "PLAYERS" block: count records, zero-filled at build.
std::vector<figure> playersblock;
// Written only by savefigurepose and zeroed by freefigures; a rebuild through buildfigures leaves
// it as it was.
std::array<float, figurejoints * 3> referencepose{};

void markfaces(figure &f) { f.flags |= ff_remorphnear | ff_remorphfar; }

// Sets a bit field of the flags and marks both faces when it changed.
void setfacebits(figure &f, uint32_t mask, uint32_t value) {
  // Masking the value keeps it from spilling into neighbouring flags. When the result equals the
  // current flags nothing is marked, so repeating a setter with the same value forces no re-morph.
  const uint32_t next = (f.flags & ~mask) | (value & mask);
  if (next != f.flags) {
    f.flags = next;
    markfaces(f);
  }
}

}  // namespace

std::span<figure> figures() { return playersblock; }

// The sign is tested before the cast, because a negative number cast to size_t would become a huge
// index.
figure *figureat(int32_t n) {
  if (n < 0 || size_t(n) >= playersblock.size()) return nullptr;
  return &playersblock[size_t(n)];
}

void setfigurerestpose(figure &f, const skeleton *skel) {
  f.joints.fill(vector3{0.0f, 0.0f, 0.0f});
  if (skel == nullptr || skel->jointpoints == nullptr) return;
  // Stops at the array's 26 entries even if the skeleton has more leading joints; entries past the
  // leading ones keep the zeros from the fill.
  for (int32_t j = 0; j < skel->leading && j < figurejoints; j++) f.joints[size_t(j)] = skel->jointpoints[j];
}

figure *buildfigures(int32_t count, const skeleton *skel, int32_t now) {
  // Scene objects point into the block: none may outlive it.
  if (!playersblock.empty()) sceneremovefigures();
  // A negative count builds an empty block and the result is null. The assignment may move the
  // storage, so figure pointers taken before a rebuild must not be kept.
  playersblock.assign(size_t(count > 0 ? count : 0), figure{});
  for (int32_t i = 0; i < count; i++) {
    figure &f = playersblock[size_t(i)];
    f.skel = skel;
    f.index = i;
    // Clears bits 6 to 24, from the expression up to the stick; the next line then sets the two
    // re-morph marks and the slot value 12, which means no marker. The stick stays off until
    // setupfigurerecord or takestickof.
    f.flags &= ~0x01FFFFC0u;
    f.flags |= ff_remorphnear | ff_remorphfar | (uint32_t(nomarkerslot) << ff_markershift);
    f.userpointer = nullptr;
    f.partner = nopartner;
    // Odd-numbered figures start with a visor, but setupfigurerecord later replaces the whole kind
    // word.
    f.kindword = (f.kindword & ~fk_visor) | ((i & 1) != 0 ? fk_visor : 0u);
    f.facegroup = -1;
    setfigurerestpose(f, skel);
    f.scale = 1.0f;
    f.nextblink = now;
    f.leftspray = f.rightspray = -1;
  }
  if (count > 0) playersblock[0].detailboost = 1.0f;
  return playersblock.empty() ? nullptr : playersblock.data();
}

void freefigures() {
  if (!playersblock.empty()) sceneremovefigures();
  playersblock.clear();
  playersblock.shrink_to_fit();
  referencepose.fill(0.0f);
}

// The two tables run in parallel, and a small accented letter lies 0x20 above its capital: 0xE9
// matches 0xC9 at index 7 and becomes E. Bytes not in the table, plain small letters included,
// pass unchanged.
void foldaccents(char *text) {
  static const char plain[] = "AAAAAAEEEEIIIIOOOOOUUUU";
  static const uint8_t capitals[23] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
                                       0xCE, 0xCF, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC};
  for (char *p = text; *p != '\0'; p++) {
    const uint8_t c = uint8_t(*p);
    for (int32_t k = 0; k < 23; k++)
      if (c == capitals[k] || c == capitals[k] + 0x20) {
        *p = plain[k];
        break;
      }
  }
}

void copyfigurename(std::array<char, 20> &out, const char *name) {
  out.fill('\0');
  if (name == nullptr) return;
  // Stopping at 19 characters leaves the last zero of the fill as the terminator, which
  // foldaccents needs to end its loop.
  for (size_t i = 0; i < out.size() - 1 && name[i] != '\0'; i++) {
    const uint8_t c = uint8_t(name[i]);
    out[i] = c >= 'a' && c <= 'z' ? char(c - 0x20) : char(c);
  }
  foldaccents(out.data());
}

// Fills the record without adding the figure to the scene; that takes a later setfiguremodeof. An
// unknown number is ignored.
void setupfigurerecord(int32_t n, const figuresetup &entry) {
  figure *f = figureat(n);
  if (f == nullptr) return;
  f->kindword = entry.kindword;
  f->index = n;
  f->scale = entry.scale;
  f->handle = 0;
  f->width = entry.width;
  f->leftspray = f->rightspray = -1;
  f->number = entry.number;
  copyfigurename(f->name, entry.name);
  const uint32_t kind = entry.kindword & fk_kindmask;
  if (kind == figure_skater || kind == figure_goalie) f->flags |= ff_stick;
  else f->flags &= ~ff_stick;
}

namespace {

// The figure's scene-object callbacks: placing, culling and drawing it.
int32_t figuredepth(void *user) { return user != nullptr ? figuredepthof(*static_cast<figure *>(user)) : -1; }

void drawfigure(void *user) {
  if (user != nullptr) drawfigureof(*static_cast<figure *>(user));
}

}  // namespace

// Removing the old object before adding a new one keeps a figure from being listed twice. Only
// modes 0 and 2 have a scene object; in the others the handle stays 0. The mode is read back after
// masking to three bits, so 8 acts as 0.
void setfiguremodeof(figure &f, int32_t mode) {
  f.flags = (f.flags & ~ff_modemask) | ((uint32_t(mode) << ff_modeshift) & ff_modemask);
  if (f.handle != 0) sceneremove(f.handle);
  f.handle = 0;
  const int32_t m = figuremodeof(f);
  if (m == 0 || m == 2) {
    const float *p = &f.position.x;
    f.handle = sceneadd(f.name.data(), p, figuredepth, drawfigure, so_figure, scenezone(p), &f);
  }
}

int32_t figuremodeof(const figure &f) { return int32_t((f.flags & ff_modemask) >> ff_modeshift); }

void setfigurepos(figure &f, float x, float y, float z) {
  f.position = {x, y, z};
  // The zone was worked out from the position when the object was added, so a move has to refresh
  // it.
  if (f.handle != 0) scenerezone(f.handle);
}

void movefigure(figure &f, float x, float y, float z) {
  setfigurepos(f, f.position.x + x, f.position.y + y, f.position.z + z);
}

void setfigurefacing(figure &f, int32_t angle) { f.facing = angle; }
void turnfigure(figure &f, int32_t angle) { f.facing += angle; }

void setfaceexprof(figure &f, int32_t expression) {
  // Only the values 0 to 3 get through, while the mask clears the whole four-bit field.
  setfacebits(f, ff_exprmask, uint32_t(expression & 3) << ff_exprshift);
}
void setfaceeyesof(figure &f, int32_t closed) { setfacebits(f, ff_eyesclosed, closed != 0 ? ff_eyesclosed : 0u); }
void setfacealtof(figure &f, int32_t on) { setfacebits(f, ff_facealt, on != 0 ? ff_facealt : 0u); }

// Any hand other than 0 means the right one. Each hand has two bits, and choosefigurelod picks a
// skater's gloves by the left hand's state.
void setfigurehandof(figure &f, int32_t hand, int32_t state) {
  const uint32_t shift = hand == 0 ? ff_lefthandshift : ff_righthandshift;
  f.flags = (f.flags & ~(3u << shift)) | (uint32_t(state & 3) << shift);
}

void dropstickof(figure &f) { f.flags &= ~ff_stick; }
void takestickof(figure &f) { f.flags |= ff_stick; }

void setfigurescale(int32_t n, float scale) {
  if (figure *f = figureat(n)) f->scale = scale;
}

void setfiguresize(int32_t n, float scale, float width) {
  figure *f = figureat(n);
  if (f == nullptr) return;
  f->scale = scale;
  f->width = width;
  // Unlike setfigurescale, this also passes the scale on to the outside float, if one is attached.
  if (f->userpointer != nullptr) *f->userpointer = scale;
}

void setfiguredetail(int32_t n, float boost) {
  if (figure *f = figureat(n)) f->detailboost = boost;
}

// A negative boost fails the above-zero test in choosefigurelod, so whether a face is drawn
// depends on distance again.
void cleardetailboost() {
  for (figure &f : playersblock) f.detailboost = -1.0f;
}

// The partner is one byte and 255 means none, so indices must stay below 255. Former partners of
// either figure are not reset.
void pairfiguresof(figure &f, figure &g) {
  f.partner = uint8_t(g.index);
  g.partner = uint8_t(f.index);
}

void unpairfigures() {
  for (figure &f : playersblock) f.partner = nopartner;
}

void setfiguremarkerslot(figure &f, int32_t slot) {
  const uint32_t s = slot < 0 || slot > nomarkerslot ? uint32_t(nomarkerslot) : uint32_t(slot);
  f.flags = (f.flags & ~ff_markermask) | (s << ff_markershift);
}

// Only the lowest bit counts: 1 sets the flag, 2 clears it.
void setfigurecontrolled(figure &f, int32_t controlled) {
  f.flags = (f.flags & ~ff_controlled) | ((controlled & 1) != 0 ? ff_controlled : 0u);
}

void setfigurehandedness(int32_t n, int32_t left) {
  if (figure *f = figureat(n)) f->kindword = (f->kindword & ~fk_lefthanded) | (left != 0 ? fk_lefthanded : 0u);
}

void setfigurevisor(int32_t n, int32_t visor) {
  if (figure *f = figureat(n)) f->kindword = (f->kindword & ~fk_visor) | (visor != 0 ? fk_visor : 0u);
}

void savefigurepose(const float *joints) {
  // The source must hold all 78 floats; null keeps the previous pose.
  if (joints != nullptr) std::memcpy(referencepose.data(), joints, sizeof(referencepose));
}

const std::array<float, figurejoints * 3> &figurereferencepose() { return referencepose; }

void figurenop() {}

// Hands out addresses inside the block, so it belongs after buildfigures.
void registerfigureblocks() {
  for (figure &f : playersblock)
    registerstateblock(" PLAYER", &f, figuresnapshotsize, figuresnapshotsize, figuresnapshotlayout, 1, 0);
  if (!playersblock.empty()) registerrestorehook(figuresrestored);
}

void figuresrestored() {
  sceneremovefigures();
  for (figure &f : playersblock) {
    // The restored handle dates from when the state was stored. It is zeroed first so that
    // setfiguremodeof does not remove an object that now has that number.
    f.handle = 0;
    setfiguremodeof(f, figuremodeof(f));
    markfaces(f);
  }
}

vector3 figurecamerapoint(const figure &f, const vector3 &camera, float inner, float outer) {
  const vector3 h{f.position.x + f.headoffset.x, f.position.y + f.headoffset.y, f.position.z + f.headoffset.z};
  const float dx = h.x - camera.x, dy = h.y - camera.y, dz = h.z - camera.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  float w = 0.0f;
  if (d < inner) {
    // If outer is not above inner the blend is skipped, which avoids a division by zero.
    w = 1.0f;
  } else if (d <= outer && outer > inner) {
    const float t = 1.0f - (d - inner) / (outer - inner);
    w = 3.0f * t * t - 2.0f * t * t * t;
  }
  const float k = 0.55f * w + 0.5f;
  return {f.position.x + (h.x - f.position.x) * k, f.position.y + (h.y - f.position.y) * k,
          f.position.z + (h.z - f.position.z) * k};
}
