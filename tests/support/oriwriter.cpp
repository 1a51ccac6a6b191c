// Writer of model files for tests.
#include "oriwriter.h"

#include <cstring>

#include "bytes.h"
#include "filefixture.h"
#include "lebytes.h"

// Turns an oriwmodel into the bytes of a model file and builds the small models that tests share.
// buildori first gathers the index lists of faces, parts and morphs into one table, because the
// records written afterwards store positions in it. It then appends the tables behind a reserved
// header, noting each offset in an oriwlayout, and fills the header in last from those offsets and
// the element counts.
uint32_t oriwface::draw() const {
  int32_t n = count >= 0 ? count : int32_t(vertices.size());
  // A face of 4 vertices with kind 10 and material 2 gives 0x0A020004. The count keeps three bits,
  // so 8 vertices would read as 0. Bit 11 can also come in through flags, which marks a chain
  // without storing a chain index.
  return uint32_t(n & 7) | (flags & 0xFFF8u) | (chain >= 0 ? (1u << 11) : 0) | (uint32_t(material & 0xFF) << 16) |
         (uint32_t(kind & 0xFF) << 24);
}

std::vector<uint8_t> buildori(const oriwmodel &m, oriwlayout *layout) {
  oriwlayout l;
  // The index table: face vertex lists (with chains), texture coordinate
  // lists, listed parts, morph point lists.
  std::vector<int32_t> table;
  // Positions count table entries, not bytes.
  std::vector<uint32_t> vpos, uvpos, partpos, morphpos;
  for (const oriwface &f : m.faces) {
    vpos.push_back(uint32_t(table.size()));
    table.insert(table.end(), f.vertices.begin(), f.vertices.end());
    // The chain index sits right behind the vertices but is not part of the count in the draw
    // word.
    if (f.chain >= 0) table.push_back(f.chain);
  }
  for (const oriwface &f : m.faces) {
    // A face without texture coordinates still gets a position, that of whatever comes next: in
    // oricube all six faces get 24, the end of the 6 x 4 vertex indices.
    uvpos.push_back(uint32_t(table.size()));
    table.insert(table.end(), f.uvs.begin(), f.uvs.end());
  }
  for (const oriwpart &p : m.parts) {
    partpos.push_back(uint32_t(table.size()));
    table.insert(table.end(), p.faces.begin(), p.faces.end());
  }
  for (const oriwmorph &mo : m.morphs) {
    morphpos.push_back(uint32_t(table.size()));
    table.insert(table.end(), mo.points.begin(), mo.points.end());
  }
  int32_t deltas = 0;
  for (const oriwmorph &mo : m.morphs) deltas += int32_t(mo.deltas.size());

  lebytes o;
  // The header is 36 bytes of counts and flags, 16 offsets of 4 bytes and 4 seam counts, 104 in
  // all. Bytes not filled in below stay 0.
  o.b.assign(104, 0);
  // Starts a table on an aligned offset and records it. An absent table gets 0, which no real
  // table can have because the header lies there.
  auto at = [&](bool present, uint32_t &field) {
    o.align();
    field = present ? o.here() : 0;
  };
  // Morph deltas share the points table, directly behind the model's points, so the table is
  // present when either exists.
  at(!m.points.empty() || deltas > 0, l.points);
  for (const vector3 &p : m.points) o.f32(p.x), o.f32(p.y), o.f32(p.z);
  for (const oriwmorph &mo : m.morphs)
    for (const vector3 &d : mo.deltas) o.f32(d.x), o.f32(d.y), o.f32(d.z);
  at(!m.normals.empty(), l.normals);
  for (const vector3 &p : m.normals) o.f32(p.x), o.f32(p.y), o.f32(p.z);
  at(!m.uvs.empty(), l.uvs);
  for (const texcoord &t : m.uvs) o.u32(uint32_t(t.u)), o.u32(uint32_t(t.v));
  at(!m.faces.empty(), l.faces);
  for (size_t i = 0; i < m.faces.size(); i++) o.u32(m.faces[i].draw()), o.u32(vpos[i]), o.u32(uvpos[i]);
  at(!m.materials.empty(), l.materials);
  for (const oriwmaterial &mt : m.materials) {
    o.name(mt.name, 8);
    o.name(mt.tag, 4);
    o.u32(mt.word);
    o.u32(mt.colour);
    o.u32(mt.value);
  }
  at(!m.morphs.empty(), l.morphs);
  // Each morph stores the index of its first delta in the shared points table. In oritwopart the 6
  // points come first, so the deltas of "smile" are entries 6 and 7.
  int32_t delta = int32_t(m.points.size());
  for (size_t i = 0; i < m.morphs.size(); i++) {
    o.name(m.morphs[i].name, 8);
    o.u32(uint32_t(m.morphs[i].points.size()));
    o.u32(morphpos[i]);
    o.u32(uint32_t(delta));
    delta += int32_t(m.morphs[i].deltas.size());
  }
  at(!m.parts.empty(), l.parts);
  for (size_t i = 0; i < m.parts.size(); i++) {
    const oriwpart &p = m.parts[i];
    o.name(p.name, 8);
    o.u8(p.flags);
    o.u8(0), o.u8(0), o.u8(0);
    // The same two words mean a first face and a count for a range, but a table position and a
    // length for a list. In oritwopart "BOTTOM" stores 1 and 3, while "top" stores 12 and 2, as 4
    // x 3 vertex indices precede its list.
    bool range = (p.flags & 0x40) != 0;
    o.u16(uint16_t(range ? p.first : int16_t(partpos[i])));
    o.u16(uint16_t(range ? p.count : int16_t(p.faces.size())));
    o.u32(uint32_t(p.link));
  }
  at(!m.tags.empty(), l.tags);
  for (const oriwtag &t : m.tags) o.name(t.name, 8), o.u32(uint32_t(t.point));
  at(!m.tags2.empty(), l.tags2);
  for (const oriwtag &t : m.tags2) o.name(t.name, 8), o.u32(uint32_t(t.point));
  at(!m.attachments.empty(), l.attachments);
  for (const oriwattach &a : m.attachments) {
    o.name(a.bone, 8);
    o.u32(uint32_t(a.primary));
    o.u32(uint32_t(a.all));
    // Stored as a byte offset into the points, 12 bytes for three floats: point 5 becomes 60. The
    // seam pairs below are scaled the same way.
    o.u32(uint32_t(a.first * 12));
    o.u32(0);
    o.u32(0);
  }
  at(!m.texlist.empty(), l.texlist);
  for (const auto &[face, tag] : m.texlist) o.u32(uint32_t(face)), o.name(tag, 4);
  at(!table.empty(), l.indextable);
  for (int32_t v : table) o.u32(uint32_t(v));
  // The four levels are written end to end with nothing between them; the counts at header byte
  // 100 tell where each one stops.
  size_t seams = 0;
  for (const auto &level : m.seams) seams += level.size();
  at(seams > 0, l.seams);
  for (const auto &level : m.seams)
    for (const auto &[a, b] : level) o.u32(uint32_t(a * 12)), o.u32(uint32_t(b * 12));
  at(!m.partitions.empty(), l.partitions);
  for (const oriwpartition &p : m.partitions) {
    o.name(p.name, 8);
    o.u32(p.flags);
    o.u16(uint16_t(p.point));
    o.u16(uint16_t(p.normal));
    for (int16_t c : p.children) o.u16(uint16_t(c));
  }
  at(!m.texturename.empty(), l.texturename);
  if (!m.texturename.empty()) o.name(m.texturename, m.texturename.size() + 1);
  at(!m.normalindex.empty(), l.normalindex);
  for (int32_t v : m.normalindex) o.u32(uint32_t(v));

  // Taken only after the last append, since growing the vector may move its bytes.
  uint8_t *h = o.b.data();
  put32le(h, 0x2049524Fu);
  h[4] = m.flags;
  put16le(h + 8, 7);  // a stored instance count, which the loader ignores
  // The first count includes the morph deltas and the second does not: 8 and 6 for oritwopart.
  put16le(h + 10, uint16_t(m.points.size() + size_t(deltas)));
  put16le(h + 12, uint16_t(m.points.size()));
  put16le(h + 18, uint16_t(m.faces.size()));
  put16le(h + 20, uint16_t(m.materials.size()));
  put16le(h + 22, uint16_t(m.morphs.size()));
  put16le(h + 24, uint16_t(m.parts.size()));
  put16le(h + 26, uint16_t(m.tags.size()));
  put16le(h + 30, uint16_t(m.tags2.size()));
  put16le(h + 32, uint16_t(m.attachments.size()));
  put16le(h + 34, uint16_t(m.partitions.size()));
  // The order here is the header's order, so an entry's place fixes its byte: indextable is entry
  // 11 and lands at 36 + 44 = 80.
  const uint32_t fields[16] = {l.points,      l.normals, l.uvs,        l.faces,      l.materials, l.morphs,
                               l.parts,       l.tags,    l.tags2,      l.attachments, l.texlist,   l.indextable,
                               l.seams,       l.partitions, l.texturename, l.normalindex};
  for (int32_t i = 0; i < 16; i++) put32le(h + 36 + 4 * i, fields[i]);
  for (size_t i = 0; i < 4; i++) h[100 + i] = uint8_t(m.seams[i].size());
  if (layout != nullptr) *layout = l;
  return o.b;
}

void writeori(const std::string &hostpath, const oriwmodel &m) { writebytes(hostpath, buildori(m)); }

oriwmodel oricube(float s) {
  oriwmodel m;
  // Bits 0, 1 and 2 of the index pick the sign of x, y and z, so point 5 is (s, -s, s). The quads
  // below rely on this numbering.
  for (int32_t i = 0; i < 8; i++)
    m.points.push_back({(i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s});
  // Each face seen from outside turns the way that faces the eye on screen.
  const int32_t quads[6][4] = {{1, 3, 2, 0}, {6, 7, 5, 4}, {4, 5, 1, 0}, {3, 7, 6, 2}, {2, 6, 4, 0}, {5, 7, 3, 1}};
  for (int32_t f = 0; f < 6; f++) {
    oriwface face;
    face.vertices.assign(quads[f], quads[f] + 4);
    face.material = f;
    face.kind = f < 5 ? 10 : 12;
    if (f == 5) face.flags = 1u << 7;
    m.faces.push_back(face);
    oriwmaterial mt;
    mt.name = "side" + std::to_string(f);
    mt.colour = uint32_t(8 * (f + 1));
    if (f == 5) {
      mt.name = "label";
      mt.tag = "texr";
      mt.word = 1u << 20;
    }
    m.materials.push_back(mt);
  }
  return m;
}

oriwmodel orifan() {
  oriwmodel m;
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
  m.uvs = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
  const int32_t kinds[4] = {3, 5, 8, 9};
  for (int32_t i = 0; i < 4; i++) {
    oriwface f;
    f.kind = kinds[i];
    // The last triangle wraps to point 1 and closes the fan: 0 1 2, 0 2 3, 0 3 4, 0 4 1.
    f.vertices = {0, i + 1, (i + 2) % 5 == 0 ? 1 : i + 2};
    if (kinds[i] == 5 || kinds[i] == 9) f.uvs = {0, 1, 2};
    m.faces.push_back(f);
  }
  m.materials.push_back({"fan", "", 0, 0x000010, 3});
  return m;
}

oriwmodel oritwopart() {
  oriwmodel m;
  m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  for (int32_t i = 0; i < 4; i++) {
    oriwface f;
    f.kind = 3;
    f.vertices = {i, (i + 1) % 6, (i + 2) % 6};
    f.material = i % 2;
    m.faces.push_back(f);
  }
  m.faces[3].flags = 1u << 10;  // left out of the face order
  m.materials.push_back({"Red", "", 0, 0xFF0000, 11});
  m.materials.push_back({"blue", "blu ", 1u << 22, 0x0000FF, 12});
  oriwpart top;
  top.name = "top";
  top.faces = {2, 0};
  oriwpart bottom;
  bottom.name = "BOTTOM";
  bottom.flags = 0x40;
  // The range covers faces 1 to 3, so face 2 belongs to both parts.
  bottom.first = 1;
  bottom.count = 3;
  bottom.link = 0;
  m.parts = {top, bottom};
  m.tags = {{"TARGET", 4}, {"lpost", 2}};
  m.tags2 = {{"align", 5}};
  m.morphs.push_back({"smile", {1, 2}, {{0.5f, 0, 0}, {0, 0.25f, 0}}});
  return m;
}

oriwmodel orifigure() {
  oriwmodel m;
  m.flags = 0x01;
  // Runs: root points 0-1, spine points 2-4 (3 primary + 1 secondary... of 3),
  // arm points 5-6.
  m.points = {{0, 0, 0}, {0.1f, 0, 0}, {0, 1, 0}, {0, 1.5f, 0}, {0.2f, 1.2f, 0.1f}, {1, 1.5f, 0}, {1.5f, 1.5f, 0}};
  for (const vector3 &p : m.points) {
    (void)p;
    m.normals.push_back({0, 0, 1});
  }
  // The runs meet end to end and cover all 7 points: 0 + 2 = 2, 2 + 3 = 5, 5 + 2 = 7. A change to
  // the points must keep these sums.
  m.attachments = {{"root", 2, 2, 0}, {"spine", 2, 3, 2}, {"arm", 2, 2, 5}};
  m.seams[0] = {{4, 3}};
  for (int32_t i = 0; i < 3; i++) {
    oriwface f;
    f.kind = 3;
    // Gives 0 1 2, 2 3 4 and 4 5 6, so the first and last triangles span two bones.
    f.vertices = {i * 2, i * 2 + 1, i * 2 + 2};
    m.faces.push_back(f);
  }
  m.materials.push_back({"skin", "", 0, 0x808080, 0});
  return m;
}
