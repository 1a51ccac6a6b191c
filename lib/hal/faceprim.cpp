// The face primitive routines.
#include "faceprim.h"

#include <array>

#include "fillpoly.h"
#include "pixel.h"
#include "randnum.h"
#include "texpoly.h"

// Draws lines, triangles and quads from records of primwords, which hold the addresses of each
// vertex's camera and screen points. Each face drawer is one instantiation of drawprim, chosen by
// a layout of word offsets, a fill and a facing rule. drawprim drops the face if the near test or
// the facing test fails, then hands its points and the measured area to texpolyv or fillpoly.
// Lines take only the near test and go to drawline2d. primclipflag turns the near test on, and
// primreverse flips which winding counts as front.
int32_t primclipflag = 0;
int32_t primreverse = 0;
// Written by the facing test even when the face is then culled, but left alone when the near test
// has already dropped the face.
int32_t primlastarea = 0;

namespace {

enum sidedness : int32_t { twosided, normalside, reversedside };
// The three tex values must stay consecutive and in this order, as drawprim subtracts tex0fill to
// get the texture mode: tex2fill gives 2.
enum primfill : int32_t { flatfill, shadefill, tex0fill, tex1fill, tex2fill, randfill };

// The layout of a triangle's and a quad's record.
struct primlayout {
  // All but vertices are word indices into the record. Scratch and uv take two words per vertex,
  // screen and camera one address per vertex, pixel and texture one word for the whole face.
  int32_t vertices, scratch, screen, camera, pixel, uv, texture;
};
// The layouts need static storage, because drawprim takes them as reference template arguments.
constexpr primlayout trianglewords = {3, primtriscratch, primtriscreen, primtricamera, primtripixel, primtriuv,
                                      primtritexture};
constexpr primlayout quadwords = {4, primquadscratch, primquadscreen, primquadcamera, primquadpixel, primquaduv,
                                  primquadtexture};

const screenpointint *screenof(const primword *r, int32_t word) {
  return static_cast<const screenpointint *>(r[word].address);
}
const vector3 *cameraof(const primword *r, int32_t word) { return static_cast<const vector3 *>(r[word].address); }

// The clip-flag test: every camera point beyond the near plane.
bool beyondnear(const primword *r, int32_t word, int32_t count) {
  // With the flag at zero the camera words are not read at all.
  if (primclipflag == 0) return true;
  // The negated comparison makes a point exactly on the plane fail, and a NaN too. One failing
  // point drops the whole face; nothing is cut here.
  for (int32_t i = 0; i < count; i++)
    if (!(cameraof(r, word + i)->z > viewprojection.nearz)) return false;
  return true;
}

// The facing test over the first three screen points; true when the face is drawn.
bool facing(const primword *r, int32_t word, sidedness side) {
  int32_t area = pointarea(*screenof(r, word), *screenof(r, word + 1), *screenof(r, word + 2));
  // Stored before the two-sided return, because drawprim reads the area back from here whatever
  // the side.
  primlastarea = area;
  if (side == twosided) return true;
  // With primreverse zero, areas of 5 and 0 are front and -5 is not; with it set, only -5 is
  // front. A zero area therefore goes with the normal side in the first case and with the reversed
  // side in the second.
  bool front = (area < 0) == (primreverse != 0);
  return side == normalside ? front : !front;
}

template <const primlayout &k, primfill fill, sidedness side, bool clip = true>
void drawprim(primword *r) {
  if (clip && !beyondnear(r, k.camera, k.vertices)) return;
  // A quad is judged by its first three points alone; the fourth has no say in whether it is
  // drawn.
  if (!facing(r, k.screen, side)) return;
  // A two-sided face can get here with area 0. fillpoly then looks for a winding in the later
  // vertex triples.
  int32_t area = primlastarea;
  if (fill == tex0fill || fill == tex1fill || fill == tex2fill) {
    std::array<const screenpointint *, 4> points{};
    std::array<texcoord, 4> uv{};
    for (int32_t i = 0; i < k.vertices; i++) {
      points[size_t(i)] = screenof(r, k.screen + i);
      // The uv words are passed on unshifted, whereas drawfaceuvquad shifts its whole texels up by
      // 16 bits first.
      uv[size_t(i)] = {r[k.uv + 2 * i].value, r[k.uv + 2 * i + 1].value};
    }
    texpolyv(r[k.texture].address, k.vertices, uv.data(), points.data(), area, int32_t(fill) - int32_t(tex0fill));
    return;
  }
  // The flat members copy their screen points into the scratch words.
  std::array<screenpointint, 4> points{};
  for (int32_t i = 0; i < k.vertices; i++) {
    points[size_t(i)] = *screenof(r, k.screen + i);
    // Vertex 2 lands in scratch + 4 and scratch + 5. Textured fills have returned by now and leave
    // these words untouched.
    r[k.scratch + 2 * i].value = points[size_t(i)].x;
    r[k.scratch + 2 * i + 1].value = points[size_t(i)].y;
  }
  // randomnum is called once per face and only after both tests pass, so culled faces do not use
  // up a number.
  uint32_t colour = fill == randfill ? randomnum() : uint32_t(r[k.pixel].value);
  fillpoly(colour, k.vertices, points.data(), area, fill == shadefill ? fillshade : fillsolid);
}

// A line between the two screen points when both camera points pass the clip test.
template <bool random>
void drawprimlineof(primword *r) {
  // With the flag set, a line that crosses the plane is dropped whole. There is no facing test, so
  // primlastarea keeps its earlier value.
  if (!beyondnear(r, primlinecamera, 2)) return;
  const screenpointint &a = *screenof(r, primlinescreen), &b = *screenof(r, primlinescreen + 1);
  drawline2d(a.x, a.y, b.x, b.y, random ? randomnum() : uint32_t(r[primlinepixel].value));
}

}  // namespace

void drawprimline(primword *r) { drawprimlineof<false>(r); }
void drawprimlinerand(primword *r) { drawprimlineof<true>(r); }
void drawprimtriflat(primword *r) { drawprim<trianglewords, flatfill, twosided>(r); }
void drawprimtriflatn(primword *r) { drawprim<trianglewords, flatfill, normalside>(r); }
void drawprimtriflatr(primword *r) { drawprim<trianglewords, flatfill, reversedside>(r); }
void drawprimtrishade(primword *r) { drawprim<trianglewords, shadefill, twosided>(r); }
void drawprimtrishaden(primword *r) { drawprim<trianglewords, shadefill, normalside>(r); }
void drawprimtrishader(primword *r) { drawprim<trianglewords, shadefill, reversedside>(r); }
void drawprimtritex0(primword *r) { drawprim<trianglewords, tex0fill, twosided>(r); }
void drawprimtritex0n(primword *r) { drawprim<trianglewords, tex0fill, normalside>(r); }
void drawprimtritex0r(primword *r) { drawprim<trianglewords, tex0fill, reversedside>(r); }
void drawprimtritex1(primword *r) { drawprim<trianglewords, tex1fill, twosided>(r); }
void drawprimtritex1n(primword *r) { drawprim<trianglewords, tex1fill, normalside>(r); }
void drawprimtritex1r(primword *r) { drawprim<trianglewords, tex1fill, reversedside>(r); }
void drawprimtritex2(primword *r) { drawprim<trianglewords, tex2fill, twosided>(r); }
void drawprimtritex2n(primword *r) { drawprim<trianglewords, tex2fill, normalside>(r); }
void drawprimtritex2r(primword *r) { drawprim<trianglewords, tex2fill, reversedside>(r); }
void drawprimtrirand(primword *r) { drawprim<trianglewords, randfill, twosided>(r); }
void drawprimtrirandn(primword *r) { drawprim<trianglewords, randfill, normalside>(r); }
void drawprimtrirandr(primword *r) { drawprim<trianglewords, randfill, reversedside>(r); }
// Same instantiation as drawprimtrirandn, so the two behave alike; the reversed one below matches
// drawprimtrirandr in the same way.
void drawprimtrirand9n(primword *r) { drawprim<trianglewords, randfill, normalside>(r); }
void drawprimtrirand9r(primword *r) { drawprim<trianglewords, randfill, reversedside>(r); }
void drawprimquadflat(primword *r) { drawprim<quadwords, flatfill, twosided>(r); }
void drawprimquadflatn(primword *r) { drawprim<quadwords, flatfill, normalside>(r); }
void drawprimquadflatr(primword *r) { drawprim<quadwords, flatfill, reversedside>(r); }
void drawprimquadshade(primword *r) { drawprim<quadwords, shadefill, twosided>(r); }
void drawprimquadshaden(primword *r) { drawprim<quadwords, shadefill, normalside>(r); }
void drawprimquadshader(primword *r) { drawprim<quadwords, shadefill, reversedside>(r); }
void drawprimquadtex0(primword *r) { drawprim<quadwords, tex0fill, twosided>(r); }
void drawprimquadtex0n(primword *r) { drawprim<quadwords, tex0fill, normalside>(r); }
void drawprimquadtex0r(primword *r) { drawprim<quadwords, tex0fill, reversedside>(r); }
void drawprimquadtex1(primword *r) { drawprim<quadwords, tex1fill, twosided>(r); }
void drawprimquadtex1n(primword *r) { drawprim<quadwords, tex1fill, normalside>(r); }
void drawprimquadtex1r(primword *r) { drawprim<quadwords, tex1fill, reversedside>(r); }
void drawprimquadtex2(primword *r) { drawprim<quadwords, tex2fill, twosided>(r); }
void drawprimquadtex2n(primword *r) { drawprim<quadwords, tex2fill, normalside>(r); }
void drawprimquadtex2r(primword *r) { drawprim<quadwords, tex2fill, reversedside>(r); }
void drawprimquadrand(primword *r) { drawprim<quadwords, randfill, twosided>(r); }
void drawprimquadrandn(primword *r) { drawprim<quadwords, randfill, normalside>(r); }
void drawprimquadrandr(primword *r) { drawprim<quadwords, randfill, reversedside>(r); }
// Still culls by the reversed-side rule; only the near test is left out, even when primclipflag is
// set.
void drawprimquadrandnoclip(primword *r) { drawprim<quadwords, randfill, reversedside, false>(r); }
