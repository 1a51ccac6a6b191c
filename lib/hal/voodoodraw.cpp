// The built-in Voodoo Graphics driver's textures and drawing: texture memory
// handed out in one address range, the texture source and its combine, the
// draw routines chosen by anti-aliasing and trilinear filtering, and the
// draw entries with their vertex conversion.
#include <cstring>

#include "voodoo.h"
#include "voodoointernal.h"

namespace {

// Textures and drawing meet here in one shared state, voodoo, with every board call made through
// glidecall. VOODOO_talloc hands out addresses upward from voodoo.nextaddress and links each
// record into voodoo.textures; single textures are not given back, and VOODOO_treset frees the
// whole list at once. VOODOO_choosedraw must have set the routine pointers before triangles, quads
// or lines appear. The draw entries reduce meshes, strips and fans to triangle, quad, line and
// point, which convert the vertices and pass them on.
constexpr uint32_t boundary = 2u << 20;  // a texture does not cross a 2 MB line of texture memory

// Level-of-detail code by log2 of the larger side 0..8, aspect code by
// log2 width - log2 height from 3 down to -3, board format by format id.
constexpr int32_t lodcode(int32_t log2side) { return 8 - log2side; }
// A 256x32 texture has ratio 8 - 5 = 3 and code 0, a square one code 3, and a 32x256 one code 6.
constexpr int32_t aspectcode(int32_t ratio) { return 3 - ratio; }
constexpr int32_t boardformats[TEXTURE_FORMATCOUNT] = {0, 0, 0x5, 0xB, 0xA, 0, 0, 0xC, 0x4, 0xE, 0};

// log2 of a side, -1 when it is not a power of two from 1 to 256.
int32_t log2side(int32_t side) {
  for (int32_t l = 0; l <= 8; l++)
    if (side == (1 << l)) return l;
  return -1;
}

// Builds the board's vertex from a screen vertex. Depth is scaled by 65536, so z 0.5 becomes
// 32768.
plat::glide::vertex convert(const screenvertex &v) {
  plat::glide::vertex g;
  g.x = v.x + plat::glide::snapbias;
  g.y = v.y + plat::glide::snapbias;
  g.ooz = v.z * 65536.0f;
  g.oow = v.rhw;
  // The colour is packed with alpha in the top byte, then red, green and blue. The table has to be
  // filled beforehand; while it holds zeros, every vertex comes out black with alpha 0.
  g.r = voodoo.bytetofloat[(v.colour >> 16) & 0xFF];
  g.g = voodoo.bytetofloat[(v.colour >> 8) & 0xFF];
  g.b = voodoo.bytetofloat[v.colour & 0xFF];
  g.a = voodoo.bytetofloat[v.colour >> 24];
  // Texture coordinates are scaled to 256 and multiplied by rhw, because the board interpolates
  // them already divided by w. With u 0.5 and rhw 0.25 the result is 32.
  g.sow = v.u * 256.0f * v.rhw;
  g.tow = v.v * 256.0f * v.rhw;
  return g;
}

// The three ones ask for smoothing on the edges a-b, b-c and c-a in turn.
void aatriangle(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c) {
  glidecall(glide.grAADrawTriangle, a, b, c, 1, 1, 1);
}

// The quad's inner edge (c to a) stays sharp.
void aaquadhalf(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c) {
  glidecall(glide.grAADrawTriangle, a, b, c, 1, 1, 0);
}

void aaline(const plat::glide::vertex *a, const plat::glide::vertex *b) { glidecall(glide.grAADrawLine, a, b); }

// The routines the two-pass trilinear routines draw with.
voodootriangle basetriangle = nullptr, basequadhalf = nullptr;

// Two passes: the finer level weighted by the level-of-detail fraction's
// complement, then the coarser level added weighted by the fraction.
void twopass(voodootriangle routine, const plat::glide::vertex *a, const plat::glide::vertex *b,
             const plat::glide::vertex *c) {
  // Both states are set anew on each call, so a triangle does not depend on what the one before
  // left behind. The first pass must replace the old pixels, since the second adds to them.
  glidecall(glide.grAlphaBlendFunction, 4, 0, 0, 0);
  glidecall(glide.grTexCombine, 0, 9, 5, 9, 5, 0, 0);
  if (routine != nullptr) routine(a, b, c);
  glidecall(glide.grAlphaBlendFunction, 4, 4, 0, 0);
  glidecall(glide.grTexCombine, 0, 9, 13, 9, 13, 0, 0);
  if (routine != nullptr) routine(a, b, c);
}

// Draws through basetriangle, which VOODOO_choosedraw sets before it installs this routine.
void trilineartriangle(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c) {
  twopass(basetriangle, a, b, c);
}

void trilinearquadhalf(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c) {
  twopass(basequadhalf, a, b, c);
}

void triangle(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  // The routine is null until VOODOO_choosedraw has run; the triangle is then dropped silently.
  if (voodoo.drawtriangle == nullptr || p0 == nullptr || p1 == nullptr || p2 == nullptr) return;
  plat::glide::vertex a = convert(*p0), b = convert(*p1), c = convert(*p2);
  voodoo.drawtriangle(&a, &b, &c);
}

// Splits the quad along the diagonal from p0 to p2 and draws both halves with the same routine.
void quad(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2, const screenvertex *p3) {
  if (voodoo.drawquadhalf == nullptr || p0 == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr) return;
  plat::glide::vertex a = convert(*p0), b = convert(*p1), c = convert(*p2), d = convert(*p3);
  voodoo.drawquadhalf(&a, &b, &c);
  // Starting at c makes a-c the third edge of this half too, the one aaquadhalf leaves sharp.
  // Another starting corner would smooth the diagonal and show a seam inside the quad.
  voodoo.drawquadhalf(&c, &d, &a);
}

void line(const screenvertex *p0, const screenvertex *p1) {
  // With trilinear filtering on, drawline is null and the line ends here.
  if (voodoo.drawline == nullptr || p0 == nullptr || p1 == nullptr) return;
  plat::glide::vertex a = convert(*p0), b = convert(*p1);
  voodoo.drawline(&a, &b);
}

// Points have no chosen routine: they go straight to the board, whatever the anti-aliasing and
// filtering settings.
void point(const screenvertex *p) {
  if (p == nullptr) return;
  plat::glide::vertex a = convert(*p);
  glidecall(glide.grDrawPoint, &a);
}

}  // namespace

void glidetriangle(const plat::glide::vertex *a, const plat::glide::vertex *b, const plat::glide::vertex *c) {
  glidecall(glide.grDrawTriangle, a, b, c);
}

void glideline(const plat::glide::vertex *a, const plat::glide::vertex *b) { glidecall(glide.grDrawLine, a, b); }

void VOODOO_choosedraw(int32_t trilinear, int32_t antialias) {
  // The plain or anti-aliased set is installed first in either case, so the function can be called
  // repeatedly with any change of settings.
  if (antialias != 0) {
    voodoo.drawtriangle = aatriangle;
    voodoo.drawquadhalf = aaquadhalf;
    voodoo.drawline = aaline;
  } else {
    voodoo.drawtriangle = glidetriangle;
    voodoo.drawquadhalf = glidetriangle;
    voodoo.drawline = glideline;
  }
  // The routines just chosen are saved before they are replaced. Saved afterwards, the base
  // pointers would name the trilinear routines themselves and twopass would recurse without end.
  if (trilinear != 0) {
    basetriangle = voodoo.drawtriangle;
    basequadhalf = voodoo.drawquadhalf;
    voodoo.drawtriangle = trilineartriangle;
    voodoo.drawquadhalf = trilinearquadhalf;
    voodoo.drawline = nullptr;  // lines are not drawn with trilinear filtering
  }
}

// ---- textures ----------------------------------------------------------------------------

intptr_t VOODOO_talloc(int32_t width, int32_t height, int32_t format, int32_t, int32_t mips) {
  int32_t lw = log2side(width), lh = log2side(height);
  // Sides may differ by at most 8 to 1: 256x32 passes, 256x16 is refused.
  if (lw < 0 || lh < 0 || lw - lh > 3 || lh - lw > 3) return 0;  // no such texture on the board
  int32_t l = lw > lh ? lw : lh;
  // mips counts the levels below the largest. For 64x64 with 3 mips, l is 6 and smallest 3, giving
  // codes 2 and 5; a count that is too high stops at the 1-texel level.
  int32_t smallest = l - (mips > 0 ? mips : 0);
  voodootexture t{};
  t.info.largelod = lodcode(l);
  t.info.smalllod = lodcode(smallest > 0 ? smallest : 0);
  t.info.aspect = aspectcode(lw - lh);
  t.info.format = format >= 0 && format < TEXTURE_FORMATCOUNT ? boardformats[format] : 0;
  t.info.data = nullptr;
  uint32_t size = glidecall(glide.grTexCalcMemRequired, t.info.smalllod, t.info.largelod, t.info.aspect, t.info.format);
  uint32_t lowest = glidecall(glide.grTexMinAddress, 0);
  // Raises the initial 0 to the board's first usable address.
  if (voodoo.nextaddress < lowest) voodoo.nextaddress = lowest;
  uint64_t next = voodoo.nextaddress;
  uint64_t offset = next - lowest;
  // A texture whose first and last bytes fall in different 2 MB blocks, counted from lowest, moves
  // to the next block. With lowest 0, offset 2000000 and size 131072 would end at 2131071, so it
  // starts at 2097152; the gap is not used later.
  if (size > 0 && offset / boundary != (offset + size - 1) / boundary) next = lowest + (offset / boundary + 1) * boundary;
  uint64_t top = (uint64_t{glidecall(glide.grTexMaxAddress, 0)} + 15) & ~uint64_t{15};
  // Size 0 also covers an unbound size call. top < next is tested before the subtraction, which
  // would wrap in unsigned arithmetic. Nothing has been stored yet, so a refusal leaves the list
  // unchanged.
  if (size == 0 || top < next || top - next < size) return 0;
  auto *record = new voodootexture(t);
  record->start = static_cast<uint32_t>(next);
  record->evenodd = 3;
  record->next = voodoo.textures;
  voodoo.textures = record;
  voodoo.nextaddress = static_cast<uint32_t>(next + size);
  // The handle is the record's own address, valid until VOODOO_treset.
  return reinterpret_cast<intptr_t>(record);
}

intptr_t VOODOO_tupdate(intptr_t texture, const void *texels, const uint32_t *palette) {
  auto *record = reinterpret_cast<voodootexture *>(texture);
  if (record == nullptr) return 0;
  if (texels != nullptr) {
    // The record keeps the caller's pointer and does not own the texels.
    record->info.data = const_cast<void *>(texels);
    glidecall(glide.grTexDownloadMipMap, 0, record->start, 3, &record->info);
  }
  // The palette goes into the board's table, not into the record, so a later one replaces it for
  // other textures as well.
  if (palette != nullptr) glidecall(glide.grTexDownloadTable, 0, 2, static_cast<const void *>(palette));
  return texture;
}

// Deletes every record, so all handles given out before become invalid and must not be passed in
// again.
int32_t VOODOO_treset() {
  voodoo.nextaddress = glidecall(glide.grTexMinAddress, 0);
  for (voodootexture *t = voodoo.textures; t != nullptr;) {
    // The link is read before its record is deleted.
    voodootexture *next = t->next;
    delete t;
    t = next;
  }
  voodoo.textures = nullptr;
  return 1;
}

int32_t VOODOO_settexture(intptr_t texture) {
  auto *record = reinterpret_cast<voodootexture *>(texture);
  if (record != nullptr) {
    // The source is set on every call with a texture, while the combine changes only when
    // texturing goes on or off. A handle of 0 turns it off.
    glidecall(glide.grTexSource, 0, record->start, 3, static_cast<const plat::glide::texinfo *>(&record->info));
    if (!voodoo.textured) {
      voodoo.textured = true;
      glidecall(glide.grColorCombine, 3, 1, voodoo.shading, 1, 0);
      glidecall(glide.grAlphaCombine, 3, 1, voodoo.shading, 1, 0);
    }
  } else if (voodoo.textured) {
    voodoo.textured = false;
    glidecall(glide.grColorCombine, 1, 0, voodoo.shading, 2, 0);
    glidecall(glide.grAlphaCombine, 1, 0, voodoo.shading, 2, 0);
  }
  return 1;
}

// ---- the draw entries -------------------------------------------------------------------------

int32_t VOODOO_drawtri(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  triangle(p0, p1, p2);
  return 1;
}

int32_t VOODOO_drawquad(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2,
                        const screenvertex *p3) {
  quad(p0, p1, p2, p3);
  return 1;
}

int32_t VOODOO_drawquadmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 1;
  for (int32_t i = 0; i < count; i++) {
    // Four indices per quad; the cast widens i before the multiplication, so a large count cannot
    // overflow 32 bits.
    const uint32_t *q = indices + static_cast<size_t>(i) * 4;
    quad(&vertices[q[0]], &vertices[q[1]], &vertices[q[2]], &vertices[q[3]]);
  }
  return 1;
}

int32_t VOODOO_drawtrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 1;
  for (int32_t i = 0; i < count; i++) {
    const uint32_t *t = indices + static_cast<size_t>(i) * 3;
    triangle(&vertices[t[0]], &vertices[t[1]], &vertices[t[2]]);
  }
  return 1;
}

// Each further vertex makes a triangle with the two before it; every second
// one is turned round so that the strip keeps one winding.
int32_t VOODOO_drawtristrip(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 1;
  for (int32_t i = 2; i < count; i++) {
    // For i = 2 the order is 0, 1, 2; for i = 3 it is 2, 1, 3.
    if ((i & 1) == 0)
      triangle(&vertices[i - 2], &vertices[i - 1], &vertices[i]);
    else
      triangle(&vertices[i - 1], &vertices[i - 2], &vertices[i]);
  }
  return 1;
}

int32_t VOODOO_drawtrifan(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 1;
  // Vertex 0 is shared by all triangles, so count vertices give count - 2 of them, and fewer than
  // three give none.
  for (int32_t i = 2; i < count; i++) triangle(&vertices[0], &vertices[i - 1], &vertices[i]);
  return 1;
}

int32_t VOODOO_drawline(const screenvertex *p0, const screenvertex *p1) {
  line(p0, p1);
  return 1;
}

int32_t VOODOO_drawlinemesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 1;
  // Here count is the number of lines, each taking two indices.
  for (int32_t i = 0; i < count; i++) line(&vertices[indices[2 * i]], &vertices[indices[2 * i + 1]]);
  return 1;
}

int32_t VOODOO_drawlinestrip(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 1;
  // Joins neighbours without closing the strip: four vertices give three lines.
  for (int32_t i = 1; i < count; i++) line(&vertices[i - 1], &vertices[i]);
  return 1;
}

int32_t VOODOO_drawpoint(const screenvertex *p) {
  point(p);
  return 1;
}

int32_t VOODOO_drawpointmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  if (vertices == nullptr || indices == nullptr) return 1;
  for (int32_t i = 0; i < count; i++) point(&vertices[indices[i]]);
  return 1;
}

int32_t VOODOO_drawpointstrip(int32_t count, const screenvertex *vertices) {
  if (vertices == nullptr) return 1;
  for (int32_t i = 0; i < count; i++) point(&vertices[i]);
  return 1;
}
