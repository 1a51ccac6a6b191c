// Model files: the path a name loads from, packed and trailed files, the
// fixup's view of the header, the check of every table, and the look-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "abortcatch.h"
#include "bytes.h"
#include "crcfwriter.h"
#include "filefixture.h"
#include "loadcall.h"
#include "loadfile.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriwriter.h"
#include "packwriter.h"

namespace {

// Every test here starts with an 8 MiB heap, its own temporary drive and an empty path prefix. The
// load hook and the prefix are global, so TearDown puts the one back and empties the other, or a
// later test would load under this one's settings.
struct modelfixture : testing::Test {
  tempdrive c;
  // Read when the fixture is constructed, which comes before SetUp replaces the hook. That order
  // is what makes the restore in TearDown right.
  postloadproc savedcheck = postloadcallback;
  void SetUp() override {
    initmem(8 << 20);
    postloadcallback = vkrloadfilecallback;
    setoripath("");
  }
  void TearDown() override {
    postloadcallback = savedcheck;
    setoripath("");
  }
  // The parameter is a copy, so the caller's name keeps its backslashes and can still go to the
  // loader, while the host gets forward slashes.
  std::string host(std::string path) {
    for (char &ch : path)
      if (ch == '\\') ch = '/';
    return c.host(path);
  }
};

// The fixup of bytes in a block of exactly their size: the fault or null.
struct fixed {
  orimodel model{};
  uint8_t *block = nullptr;
  const char *fault = nullptr;
  explicit fixed(const std::vector<uint8_t> &bytes) {
    // The size is the vector's, so a patched image that was cut or extended gets a block of its
    // new length, and the same length goes to the fixup as its limit.
    block = static_cast<uint8_t *>(reservememadr("test.ori", int32_t(bytes.size()), defaultmemtype));
    memcpy(block, bytes.data(), bytes.size());
    fault = orifixup(&model, block, int32_t(bytes.size()));
  }
  // The model was fixed up over this block, so f.model may be used only while the struct lives. A
  // copy of the struct would purge the same block a second time.
  ~fixed() { purgememadr(block); }
};

// Each case writes one file and loads it through the prefix and name beside it. The host path is
// spelled out in the table, not computed, so a wrong rule for joining or cutting names finds no
// file and the load gives null.
TEST_F(modelfixture, NamesLoadFromThePrefixAndTheNameUpToItsFirstDot) {
  struct namecase {
    const char *prefix, *name, *file;
  };
  const namecase table[] = {
      {"", "cube", "cube.ori"},
      {"", "cube.old", "cube.ori"},
      {"", "cube.a.b", "cube.ori"},
      {"", "art.v1\\cube.old", "art.v1\\cube.ori"},  // a '.' in a folder name stays
      {"models\\", "net.x", "models\\net.ori"},
      {"C:", "puck", "puck.ori"},
  };
  std::vector<uint8_t> bytes = buildori(oricube());
  for (const namecase &n : table) {
    writebytes(host(n.file), bytes);
    setoripath(n.prefix);
    orimodel *m = oriload(n.name, defaultmemtype);
    ASSERT_NE(m, nullptr) << n.name;
    EXPECT_EQ(m->faces, 6);
    oripurge(m);
    // Three cases share cube.ori. Removing it after each one means that a later case can't succeed
    // on a file left by an earlier one.
    std::remove(host(n.file).c_str());
  }
  // At most 40 characters of the prefix are kept.
  std::string longprefix(40, 'd');
  writebytes(host(longprefix + "\\cube.ori"), bytes);
  // The prefix is 40 letters and then EXTRA with a backslash. Cut to 40, it loses that backslash
  // too, which is why the name below brings its own: the path becomes the 40 letters, a backslash
  // and cube.ori, the file just written. With the prefix uncut the path would lead to a folder
  // that doesn't exist.
  setoripath((longprefix + "EXTRA\\").c_str());
  EXPECT_EQ(quietly([] { return oriload("\\cube", defaultmemtype); }) != nullptr, true);
}

TEST_F(modelfixture, PackedAndTrailedFilesLoadAndAMissingFileIsNull) {
  std::vector<uint8_t> bytes = buildori(oritwopart());
  writebytes(host("packed.ori"), packtokpack(bytes));
  writebytes(host("trailed.ori"), withcrcf(bytes));
  for (const char *name : {"packed", "trailed"}) {
    orimodel *m = oriload(name, defaultmemtype);
    ASSERT_NE(m, nullptr) << name;
    // The tag comes from a table inside the file, so finding it shows that the contents were read
    // as a model and not merely that the file was opened.
    EXPECT_EQ(orilocatetag(m, "TARGET"), 4);
    oripurge(m);
  }
  EXPECT_EQ(quietly([] { return oriload("absent", defaultmemtype); }), nullptr);
}

// The same name is loaded twice to show that nothing is shared: a write through one model must not
// be seen through the other.
TEST_F(modelfixture, LoadsAreIndependentWithNoInstancesAndAbsentTablesStayNull) {
  writeori(host("fan.ori"), orifan());
  orimodel *a = oriload("fan", defaultmemtype);
  orimodel *b = oriload("fan", defaultmemtype);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_NE(a->block, b->block);
  EXPECT_EQ(a->instancecount, 0);
  // The instance count also lies in the block, as the 16-bit word at offset 8, so the stored word
  // is checked as well as the model's field.
  EXPECT_EQ(get16le(a->block + 8), 0);  // the stored 7 is cleared
  origetpoint(a, 1)->x = 42.0f;
  EXPECT_EQ(origetpoint(b, 1)->x, 1.0f);
  // The fan has none of the next four, and a null pointer is how callers learn that. Its
  // coordinate table is there, so that pointer must be set.
  EXPECT_EQ(a->normals, nullptr);
  EXPECT_EQ(a->tagarray, nullptr);
  EXPECT_EQ(a->partitionarray, nullptr);
  EXPECT_EQ(a->texturename, nullptr);
  EXPECT_NE(a->uvtable, nullptr);
  // The top byte of the draw word is the face's kind, here 5.
  EXPECT_EQ(orifacedraw(a, 1) >> 24, 5u);
  EXPECT_EQ(orifacevertices(a, 1)[1], 2);
  EXPECT_EQ(orifaceuvs(a, 1)[2], 2);
  oripurge(a);
  oripurge(b);
}

TEST_F(modelfixture, LookUpsFoldCaseOverEightCharacters) {
  oriwmodel w = oritwopart();
  // The two-part model already has materials 0 and 1, so these become 2 and 3.
  w.materials.push_back({"net", "", 0, 0, 0});
  w.materials.push_back({"longname", "", 0, 0, 0});  // 8 characters, not terminated
  fixed f(buildori(w));
  ASSERT_EQ(f.fault, nullptr);
  const orimodel *m = &f.model;
  EXPECT_EQ(orilocatematerial(m, "NET"), 2);
  EXPECT_EQ(orilocatematerial(m, "red"), 0);
  // Only the first eight characters count, so XYZ is ignored and the name matches. The two
  // look-ups after it are shorter than the stored names and must fail, since a mere prefix is no
  // match.
  EXPECT_EQ(orilocatematerial(m, "LONGNAMEXYZ"), 3);
  EXPECT_EQ(orilocatematerial(m, "longnam"), -1);
  EXPECT_EQ(orilocatematerial(m, "ne"), -1);
  EXPECT_EQ(orilocatepart(m, "TOP"), 0);
  EXPECT_EQ(orilocatepart(m, "bottom"), 1);
  EXPECT_EQ(orilocateheadermorph(m, "Smile"), 0);
  EXPECT_EQ(orilocatetag(m, "target"), 4);  // the point index, not the tag's place
  EXPECT_EQ(orilocatetag(m, "lpost"), 2);
  EXPECT_EQ(orilocatetag(m, "align"), -1);
  // The same name was not found just above: ALIGN is in the second tag list, which has to be asked
  // for by its number.
  EXPECT_EQ(orifindtag(m, 2, "ALIGN"), 5);
  int32_t count = 0;
  const int32_t *list = nullptr;
  // The list comes back both as the result and through the pointer. EXPECT_EQ takes its arguments
  // by reference, so list is compared after the call has filled it.
  EXPECT_EQ(origetpartfaces(m, 0, &count, &list), list);
  ASSERT_EQ(count, 2);
  // Listed faces keep the order of the file, 2 before 0, and are not sorted.
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 0);
  int32_t first = 0;
  // This part is a range instead of a list: 3 faces from face 1, so faces 1 to 3.
  EXPECT_EQ(origetpartrange(m, 1, &count, &first), 3);
  EXPECT_EQ(first, 1);
}

// The cube has 8 points, 6 faces and 6 materials, so an index of 8 or 6 in the cases is the first
// one out of range. Such a value catches a check that is off by one, which a large number would
// not.
TEST_F(modelfixture, EveryBrokenTableIsRefused) {
  using patch = std::function<void(oriwmodel &)>;
  struct brokencase {
    const char *what;
    patch change;
  };
  const brokencase table[] = {
      {"a face of 5 vertices", [](oriwmodel &m) { m.faces[0].count = 5; }},
      {"a face of 1 vertex", [](oriwmodel &m) { m.faces[0].count = 1; }},
      {"a quad kind of 3 vertices", [](oriwmodel &m) { m.faces[0].vertices.pop_back(); }},
      {"a vertex past the points", [](oriwmodel &m) { m.faces[2].vertices[1] = 8; }},
      {"a negative vertex", [](oriwmodel &m) { m.faces[2].vertices[1] = -1; }},
      {"a material past the materials", [](oriwmodel &m) { m.faces[1].material = 6; }},
      {"a chain past the faces", [](oriwmodel &m) { m.faces[1].chain = 6; }},
      {"a chain to itself", [](oriwmodel &m) { m.faces[1].chain = 1; }},
      {"a chain loop", [](oriwmodel &m) { m.faces[1].chain = 2, m.faces[2].chain = 3, m.faces[3].chain = 1; }},
      {"a negative texture coordinate index",
       [](oriwmodel &m) {
         // One entry makes the three indices of 0 valid, leaving the -1 as the only thing wrong.
         m.uvs = {{0, 0}};
         m.faces[5].flags |= 1u << 12;
         m.faces[5].uvs = {0, 0, -1, 0};
       }},
      {"explicit coordinates without a table",
       [](oriwmodel &m) {
         m.faces[5].flags |= 1u << 12;
         // The indices would be valid in a table of one entry. Here the bit for explicit
         // coordinates is set while the model has no coordinates.
         m.faces[5].uvs = {0, 0, 0, 0};
       }},
      {"a morph point past the points", [](oriwmodel &m) { m.morphs.push_back({"bad", {8}, {{1, 0, 0}}}); }},
      {"a morph without its deltas", [](oriwmodel &m) { m.morphs.push_back({"bad", {1, 2}, {{1, 0, 0}}}); }},
      {"a part range past the faces", [](oriwmodel &m) { m.parts.push_back({"p", 0x40, 4, 3, {}, 0}); }},
      {"a listed part face past the faces", [](oriwmodel &m) { m.parts.push_back({"p", 0, 0, 0, {6}, 0}); }},
      {"a part link past the parts", [](oriwmodel &m) { m.parts.push_back({"p", 0x40, 0, 1, {}, 5}); }},
      {"a tag past the points", [](oriwmodel &m) { m.tags.push_back({"t", 8}); }},
      {"a second-list tag past the points", [](oriwmodel &m) { m.tags2.push_back({"t", -1}); }},
      {"an attachment past the points", [](oriwmodel &m) { m.attachments.push_back({"b", 2, 3, 6}); }},
      {"an attachment of fewer points than primary ones",
       [](oriwmodel &m) { m.attachments.push_back({"b", 3, 2, 0}); }},
      {"a seam point past the points", [](oriwmodel &m) { m.seams[2].push_back({1, 8}); }},
      {"a partition child past the records",
       [](oriwmodel &m) { m.partitions.push_back({"n", 0, 0, 0, {1, -1, -1}}); }},
      {"a partition part past the parts",
       [](oriwmodel &m) { m.partitions.push_back({"n", 0x20, 0, 0, {3, -1, -1}}); }},
      {"a partition loop",
       [](oriwmodel &m) {
         m.partitions.push_back({"a", 0, 0, 0, {-1, 1, -1}});
         m.partitions.push_back({"b", 0, 0, 0, {-1, -1, 0}});
       }},
      {"a partition plane point past the points",
       [](oriwmodel &m) { m.partitions.push_back({"n", 0, 9, 0, {-1, -1, -1}}); }},
      {"normals flagged but absent", [](oriwmodel &m) { m.normals.clear(); }},
      {"a texture list entry past the faces",
       [](oriwmodel &m) {
         m.materials[5].word = (1u << 20) | (1u << 21) | (1u << 10);
         m.texlist = {{6, "texr"}};
       }},
      {"a negative normal index",
       [](oriwmodel &m) {
         m.flags = 0x04;
         m.normalindex = {6, 6, 6, 6, 6, 6, 0, 0, -1, 1};
       }},
      {"a normal index list past the table",
       [](oriwmodel &m) {
         m.flags = 0x04;
         // Against the case above, the -1 is 0 again and the sixth entry is 7 instead of 6, so
         // what is refused is where that entry leads in a table of ten.
         m.normalindex = {6, 6, 6, 6, 6, 7, 0, 0, 0, 1};
       }},
  };
  for (const brokencase &b : table) {
    // Every case gets a new cube with one valid record in several tables, so a change is made to a
    // model that has something in them.
    oriwmodel w = oricube();
    w.normals.clear();
    w.morphs.push_back({"ok", {1}, {{1, 0, 0}}});
    w.parts.push_back({"ok", 0x40, 0, 6, {}, 0});
    w.tags.push_back({"ok", 7});
    // Point 7 is the cube's last one, and -1 stands for no child.
    w.partitions.push_back({"ok", 0, 7, 0, {-1, -1, -1}});
    w.flags = 0x02;
    w.normals.assign(7, {0, 0, 1});  // the face normals and the plane's
    {
      // The unchanged model must pass first, or a refusal below would prove nothing about the
      // change. The braces release its block before the next one is reserved.
      fixed sound(buildori(w));
      ASSERT_EQ(sound.fault, nullptr) << b.what;
    }
    b.change(w);
    fixed f(buildori(w));
    EXPECT_NE(f.fault, nullptr) << b.what;
  }
}

TEST_F(modelfixture, BrokenHeadersAreRefused) {
  // The writer reports where it put the tables, so patches can be placed relative to them. The
  // lambdas hold l by reference and run while it is still alive.
  oriwlayout l;
  std::vector<uint8_t> sound = buildori(oritwopart(), &l);
  using patch = std::function<void(std::vector<uint8_t> &)>;
  struct brokencase {
    const char *what;
    patch change;
  };
  // The patches overwrite header fields in place. 0xFFFF is -1 as a signed 16-bit count.
  // 0xFFFFFFF0 is chosen near the top of 32 bits: adding 16 to it wraps to 0, so a check that
  // simply adds a size to the offset would let it through.
  const brokencase table[] = {
      {"shorter than the header", [](std::vector<uint8_t> &b) { b.resize(100); }},
      {"the faces past the end", [](std::vector<uint8_t> &b) { put32le(b.data() + 48, uint32_t(b.size() - 8)); }},
      {"an offset inside the header", [](std::vector<uint8_t> &b) { put32le(b.data() + 36, 40); }},
      {"an offset far past the end", [](std::vector<uint8_t> &b) { put32le(b.data() + 80, 0xFFFFFFF0u); }},
      {"a misaligned table", [&](std::vector<uint8_t> &b) { put32le(b.data() + 36, l.points + 2); }},
      {"a negative face count", [](std::vector<uint8_t> &b) { put16le(b.data() + 18, 0xFFFF); }},
      {"fewer extended points than points", [](std::vector<uint8_t> &b) { put16le(b.data() + 10, 2); }},
      {"faces without their table", [](std::vector<uint8_t> &b) { put32le(b.data() + 48, 0); }},
      {"an unterminated texture name",
       [](std::vector<uint8_t> &b) {
         // The x becomes the last byte, so a name starting there has no terminating 0 before the
         // end. It must be appended first, because the size below counts it and growing may move
         // the vector's data.
         b.push_back('x');
         put32le(b.data() + 92, uint32_t(b.size() - 1));
       }},
      {"a truncated index table", [&](std::vector<uint8_t> &b) { b.resize(l.indextable + 8); }},
  };
  for (const brokencase &bc : table) {
    // Patches change or resize the image, so each one works on a fresh copy.
    std::vector<uint8_t> bytes = sound;
    bc.change(bytes);
    fixed f(bytes);
    EXPECT_NE(f.fault, nullptr) << bc.what;
  }
}

TEST_F(modelfixture, ADamagedFileIsReportedByNameAndGivesNull) {
  oriwmodel w = oricube();
  // The cube's points end at 7, so the file is well formed except for this one vertex.
  w.faces[3].vertices[0] = 99;
  writeori(host("broken.ori"), w);
  // Counted after the file is written and before the first load, so the comparison at the end
  // covers both failed loads: a refused model must give its block back.
  int32_t before = blocksinuse();
  fatalerror e = expectfatal([] { EXPECT_EQ(oriload("broken", defaultmemtype), nullptr); });
  EXPECT_NE(e.message.find("broken.ori"), std::string::npos) << e.message;
  EXPECT_NE(e.message.find("FACE VERTEX LIST"), std::string::npos) << e.message;
  EXPECT_EQ(quietly([] { return oriload("broken", defaultmemtype); }), nullptr);
  EXPECT_EQ(blocksinuse(), before);
}

TEST_F(modelfixture, PurgingAModelWithInstancesIsFatal) {
  writeori(host("cube.ori"), oricube());
  orimodel *m = oriload("cube", defaultmemtype);
  ASSERT_NE(m, nullptr);
  oriinstance *in = oricreateinstance(m, defaultmemtype, 0);
  // The refused purge must leave the model whole, because the instance is deleted and the model
  // purged again below.
  fatalerror e = expectfatal([&] { oripurge(m); });
  EXPECT_NE(e.message.find("INSTANCES"), std::string::npos);
  orideleteinstance(in);
  // With its only instance gone the model can be purged. Purging null is accepted and does nothing
  // fatal.
  oripurge(m);
  oripurge(nullptr);
}

}  // namespace
