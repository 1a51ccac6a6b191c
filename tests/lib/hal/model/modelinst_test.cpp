// Model instances: the block's layout by option, the status word, the
// instance count, material slots and colours, default textures, texture
// coordinates and morphs.
#include <gtest/gtest.h>

#include <cstring>

#include "abortcatch.h"
#include "fshwriter.h"
#include "golden.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "oriwriter.h"
#include "palette.h"
#include "presentspy.h"
#include "shape.h"

namespace {

// Tests here change the colour depth and target, so SetUp and TearDown both put them back to 16
// and 1; code that runs later reads the same globals.
struct instancefixture : testing::Test {
  void SetUp() override {
    initmem(8 << 20);
    oricolourtarget = 1;
    oricolourdepth = 16;
  }
  void TearDown() override {
    oricolourtarget = 1;
    oricolourdepth = 16;
  }
};

TEST_F(instancefixture, TheBlockHoldsTheArraysInOrderByOption) {
  // The model is built so that each option has something to act on: a partition record for
  // oi_nodes, six normals for oi_ownnormals, which is fatal on a model without them, and flag 0x01
  // so that the point array carries morph deltas after the points.
  oriwmodel w = oritwopart();
  w.partitions.push_back({"root", 0x20, 0, 0, {0, -1, -1}});
  w.flags = 0x01;
  w.normals.assign(6, {0, 0, 1});
  heldori h(w);
  struct optioncase {
    uint32_t options;
    uint32_t status;  // beside bits 0-2
  };
  // os_faceorder is expected in each row that does not pass oi_noorder, because the face order is
  // built by default and the option takes it away.
  const optioncase table[] = {
      {0, os_faceorder},
      {oi_working, os_working | os_faceorder},
      {oi_second | oi_ownnormals, os_second | os_ownnormals | os_faceorder},
      {oi_noscreen | oi_noorder | oi_nocamera, 0},
      {oi_fixedscreen | oi_option800 | oi_secondvertices, os_fixedscreen | os_option800 | os_secondvertices | os_faceorder},
      {oi_owncopy | oi_working, os_owncopy | os_working | os_faceorder},
      {oi_nodes, os_nodes | os_faceorder},
      {oi_faceprims, os_faceprims | os_faceorder},
      {oi_owncopy | oi_working | oi_second | oi_ownnormals | oi_fixedscreen | oi_nodes,
       os_owncopy | os_working | os_second | os_ownnormals | os_fixedscreen | os_nodes | os_faceorder},
  };
  for (const optioncase &c : table) {
    oriinstance *in = oricreateinstance(&h.model, defaultmemtype, c.options);
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(getmemname(in), "ORI_INST");
    EXPECT_EQ(in->status, c.status | os_position | os_orientation | os_untouched) << std::hex << c.options;
    // Present arrays lie behind the record in this order, each inside the block.
    std::vector<const void *> order;
    // Only arrays the instance really owns go into the list. Without oi_working or oi_second the
    // field aliases an earlier array, so checking it here would break the rising order.
    if (c.options & oi_owncopy) order.push_back(in->source);
    if (c.options & oi_working) order.push_back(in->working);
    if (c.options & oi_second) order.push_back(in->second);
    if (c.options & oi_ownnormals) order.push_back(in->normals);
    if (!(c.options & oi_nocamera)) order.push_back(in->camerapoints);
    if (c.options & oi_fixedscreen) order.push_back(in->screenfixed);
    if (!(c.options & oi_noscreen)) order.push_back(in->screen);
    if (!(c.options & oi_noorder)) order.push_back(in->faceorder);
    order.push_back(in->slots);
    if (c.options & oi_nodes) order.push_back(in->nodes);
    // The walk starts at the first byte after the record. The comparison allows equality, so an
    // array may begin exactly where the record ends.
    const uint8_t *previous = reinterpret_cast<const uint8_t *>(in + 1);
    for (const void *p : order) {
      ASSERT_NE(p, nullptr) << std::hex << c.options;
      EXPECT_GE(static_cast<const uint8_t *>(p), previous) << std::hex << c.options;
      previous = static_cast<const uint8_t *>(p);
    }
    // The last array must start no later than the end pointer, and that pointer must equal the
    // block's start plus its allocated size, so the record's idea of its extent agrees with the
    // memory manager's.
    EXPECT_LE(previous, in->end);
    EXPECT_EQ(in->end, reinterpret_cast<uint8_t *>(in) + getmemsize(in));
    // The defaults chain: second falls back to working and working falls back to source, so with
    // neither option all three fields name one array and a write through one shows in the others.
    if (!(c.options & oi_working)) {
      EXPECT_EQ(in->working, in->source);
    }
    if (!(c.options & oi_second)) {
      EXPECT_EQ(in->second, in->working);
    }
    if (c.options & oi_nocamera) {
      EXPECT_EQ(in->camerapoints, nullptr);
    }
    if (c.options & oi_noorder) {
      EXPECT_EQ(in->faceorder, nullptr);
    }
    if (c.options & oi_noscreen) {
      EXPECT_EQ(in->screen, nullptr);
    }
    if (!(c.options & oi_fixedscreen)) {
      EXPECT_EQ(in->screenfixed, nullptr);
    }
    if (!(c.options & oi_faceprims)) {
      EXPECT_EQ(in->prims, nullptr);
    }
    if (c.options & oi_owncopy) {
      EXPECT_NE(in->source, h.model.pointarray);
      EXPECT_EQ(in->sourcecount, h.model.extpoints);  // with 0x1 the deltas come along
      // A point is three floats, 12 bytes. The copy spans extpoints, which counts the deltas
      // stored behind the six plain points.
      EXPECT_EQ(memcmp(in->source, h.model.pointarray, size_t(h.model.extpoints) * 12), 0);
    }
    if (c.options & oi_working) {
      // Only the plain points are compared, 6 * 12 = 72 bytes; deltas are not part of what the
      // working array must reproduce.
      EXPECT_EQ(memcmp(in->working, in->source, size_t(in->points) * 12), 0);
    }
    EXPECT_EQ(in->slotcount, 2);
    EXPECT_EQ(in->points, 6);
    orideleteinstance(in);
  }
}

TEST_F(instancefixture, ScreenRoomNodesFaceOrderAndTheCount) {
  oriwmodel w = oritwopart();
  w.parts.push_back({"many", 0, 0, 0, {0, 1, 2, 3, 0, 1, 2, 3}, 0});  // more entries than faces
  heldori h(w);
  // The primitive list reserves the screen points' room and leaves the field null.
  oriinstance *list = oricreateinstance(&h.model, defaultmemtype, oi_primlist);
  EXPECT_EQ(list->screen, nullptr);
  EXPECT_NE(list->screenroom, nullptr);
  oriinstance *noscreen = oricreateinstance(&h.model, defaultmemtype, oi_primlist | oi_noscreen);
  EXPECT_EQ(noscreen->screenroom, nullptr);
  // No partition records: no nodes, bit 14 clear.
  oriinstance *nodes = oricreateinstance(&h.model, defaultmemtype, oi_nodes);
  EXPECT_EQ(nodes->nodes, nullptr);
  EXPECT_EQ(nodes->status & os_nodes, 0u);
  // Each successful creation raises the model's count by one, and the deletions further down bring
  // it back from 3 to 0.
  EXPECT_EQ(h.model.instancecount, 3);
  // Face 3 has bit 10 and stays out of the face order.
  ASSERT_EQ(nodes->faceordercount, 3);
  EXPECT_EQ(nodes->faceorder[0], 0);
  EXPECT_EQ(nodes->faceorder[2], 2);
  // orimakefaceorder rebuilds the list in place, so each call replaces the count and entries left
  // by the call before.
  orimakefaceorder(nodes, 0);  // a listed part
  ASSERT_EQ(nodes->faceordercount, 2);
  EXPECT_EQ(nodes->faceorder[0], 2);
  orimakefaceorder(nodes, 1);  // a range
  ASSERT_EQ(nodes->faceordercount, 3);
  // Face 3 appears here although the default order leaves it out: naming a part takes its faces as
  // they are, without the bit 10 filter.
  EXPECT_EQ(nodes->faceorder[2], 3);
  orimakefaceorder(nodes, 2);  // the list holds a face order's room only
  // Part 2 lists eight entries but the model has four faces, so the copy stops at 4; going on
  // would write past the array inside the instance block.
  EXPECT_EQ(nodes->faceordercount, 4);
  orimakefaceorder(nodes, 3);  // past the parts: every face without bit 10
  EXPECT_EQ(nodes->faceordercount, 3);
  orideleteinstance(list);
  orideleteinstance(noscreen);
  EXPECT_EQ(h.model.instancecount, 1);
  orideleteinstance(nodes);
  // Deleting null is allowed and must not lower the count, which is already 0 from the line
  // before.
  orideleteinstance(nullptr);
  EXPECT_EQ(h.model.instancecount, 0);
}

TEST_F(instancefixture, APointBlockIsFreedWithItsInstanceAndLoneNormalsAreFatal) {
  heldori h(orifigure());
  int32_t before = 0;
  // Blocks of the first memory class are counted before creation and again after deletion. Equal
  // counts show that neither the instance nor its separate point block stayed behind in that
  // class.
  for (memblock *b = memfirst(memclasses[0]); b != nullptr; b = memnext(memclasses[0], b)) before++;
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_sourceblock);
  ASSERT_NE(in->sourceblock, nullptr);
  EXPECT_STREQ(getmemname(in->sourceblock), "3dpoints");
  EXPECT_EQ(in->source, in->sourceblock);
  // oi_working is not given, so working aliases source and this write lands in the separate point
  // block.
  in->working[0].x = 9.0f;  // a private source: the model is untouched
  EXPECT_EQ(h.model.pointarray[0].x, 0.0f);
  orideleteinstance(in);
  int32_t after = 0;
  for (memblock *b = memfirst(memclasses[0]); b != nullptr; b = memnext(memclasses[0], b)) after++;
  EXPECT_EQ(after, before);
  // The figure has no normals to copy, so creation must stop with a fatal error. The instance
  // count checked afterwards has to be still 0, so a failed creation is not counted.
  fatalerror e = expectfatal([&] { EXPECT_EQ(oricreateinstance(&h.model, defaultmemtype, oi_ownnormals), nullptr); });
  EXPECT_NE(e.message.find("0x400"), std::string::npos) << e.message;
  EXPECT_EQ(h.model.instancecount, 0);
}

TEST_F(instancefixture, ColoursBecomePixelsByTarget) {
  struct colourcase {
    int32_t depth;
    uint32_t colour, pixel;
  };
  // At depth 16 the channels keep 5, 6 and 5 bits: 0x123456 gives 2, 13 and 10, so 0x1000 + 0x01A0
  // + 0x000A = 0x11AA. At depth 15 each keeps 5 bits and bit 15 is set unless the whole colour is
  // 0, which is why 0x000007 loses its low bits yet becomes 0x8000 and not 0.
  const colourcase table[] = {
      {16, 0x000000, 0x0000}, {16, 0xFFFFFF, 0xFFFF}, {16, 0xF80000, 0xF800}, {16, 0x00FC00, 0x07E0},
      {16, 0x000008, 0x0001}, {16, 0x123456, 0x11AA}, {15, 0x000000, 0x0000}, {15, 0x000008, 0x8001},
      {15, 0xFFFFFF, 0xFFFF}, {15, 0x00F800, 0x83E0}, {15, 0x000007, 0x8000}, {32, 0x000008, 0x8001},
  };
  for (const colourcase &c : table) {
    oricolourdepth = c.depth;
    EXPECT_EQ(oricolourtopixel(c.colour), c.pixel) << c.depth << " " << std::hex << c.colour;
  }
  drawingstate keep;
  // With target 0 the result is a palette index instead of a packed pixel.
  orisetcolourtarget(0);
  palette.fill(0xFF000000);
  // Entry 7 is the only one that is not black. The colour asked for, 0x00F000, is 15 away from it
  // in green and 240 away from black, so 7 must win.
  palette[7] = 0xFF00FF00;
  paletteusable.fill(1);
  uint8_t *saved = inversetable;
  // A null table forces the search through the palette; with a table present the lookup below is
  // used instead.
  inversetable = nullptr;
  EXPECT_EQ(oricolourtopixel(0x00F000), 7u);  // the nearest colour
  std::vector<uint8_t> inverse(inversetablesize, 0);
  // Green 0xFF keeps its top five bits, 31, and sits at bit 5, so 0x00FF00 looks up index 31 * 32
  // = 992.
  inverse[size_t((0x1F << 5))] = 99;
  inversetable = inverse.data();
  EXPECT_EQ(oricolourtopixel(0x00FF00), 99u);  // the inverse table's 15-bit index
  // The global must stop pointing at the local vector before that vector is destroyed at the end
  // of the test.
  inversetable = saved;
}

TEST_F(instancefixture, MaterialSlotsAndDefaultTextures) {
  oriwmodel w = oricube();
  w.materials[0].word = 1u << 20;  // textured by the name's first four characters: "side"
  // Bit 22 is what makes slot 1 start with ms_flag; material 0 lacks the bit and its slot's flags
  // stay 0.
  w.materials[1].word = (1u << 20) | (1u << 22);
  w.materials[1].tag = "none";     // not in the file: skipped
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_faceprims);
  EXPECT_EQ(in->slots[0].pixel, 1u);
  EXPECT_EQ(in->slots[4].colour, 0x28u);
  EXPECT_EQ(in->slots[1].flags, uint32_t(ms_flag));
  EXPECT_EQ(in->slots[0].flags, 0u);
  EXPECT_EQ(in->prims[0][primquadpixel].value, 1);
  // The colour is converted once and written both to the slot and to the primitives built from
  // that material, so a face already prepared does not keep the old pixel.
  orisetmaterialcolour(in, 0, 0xF80000);
  EXPECT_EQ(in->slots[0].pixel, 0xF800u);
  EXPECT_EQ(in->prims[0][primquadpixel].value, 0xF800);
  fshfile f;
  for (const char *tag : {"side", "texr"}) {
    fshshape s;
    s.tag = tag;
    s.type = 0x78;
    s.width = 4;
    s.height = 2;
    f.shapes.push_back(s);
  }
  std::vector<uint8_t> shapes = buildfsh(f);
  // The call returns 0 although "none" is not in the shape file: a missing tag leaves that slot's
  // texture null and the other slots are still filled.
  EXPECT_EQ(orisetdefaultmaterialtextures(in, shapes.data()), 0);
  EXPECT_EQ(in->slots[0].texture, trylocateshape(shapes.data(), "side"));
  EXPECT_EQ(in->slots[1].texture, nullptr);
  EXPECT_EQ(in->slots[2].texture, nullptr);  // not textured
  EXPECT_EQ(in->slots[5].texture, trylocateshape(shapes.data(), "texr"));
  // The kind-12 face got the texture and its default corners.
  const primword *r = in->prims[5];
  EXPECT_EQ(r[primquadtexture].address, in->slots[5].texture);
  // Each vertex has two words, u then v, so offset 2 is u of vertex 1 and 5 is v of vertex 2. In
  // 16.16 the far edges of the 4 by 2 shape are 262143 and 131071, one unit short of the full
  // size.
  EXPECT_EQ(r[primquaduv + 2].value, (4 << 16) - 1);
  EXPECT_EQ(r[primquaduv + 5].value, (2 << 16) - 1);
  EXPECT_EQ(r[primquaduv + 7].value, 1 << 16);
  orideleteinstance(in);
}

TEST_F(instancefixture, VertexCoordinatesAreRoundedSixteenSixteen) {
  oriwmodel w = oricube();
  w.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Bit 12 makes the face take its corners from its own indices into the coordinate table.
  w.faces[5].flags |= 1u << 12;
  w.faces[5].uvs = {0, 1, 2, 3};
  heldori h(w);
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_faceprims);
  const primword *r = in->prims[5];
  EXPECT_EQ(r[primquaduv + 2].value, 1 << 16);  // the table's texels, shifted
  // Face 5 is {5, 7, 3, 1}: point 7 is its vertex 1.
  float uv[2] = {0.5f, 2.00001f};
  // The vertex is named by its point number, which is looked up in the face. 0.5 becomes 32768,
  // and 2.00001 * 65536 is about 131072.66, which rounds to 131073 where truncation would give
  // 131072.
  orisetvertexuv(in, 5, 7, uv);
  EXPECT_EQ(r[primquaduv + 2].value, 32768);
  EXPECT_EQ(r[primquaduv + 3].value, 131073);
  float other[2] = {3.0f, 3.0f};
  // Point 0 is not in the face, so the call changes nothing and the first word keeps its 0.
  orisetvertexuv(in, 5, 0, other);  // not a vertex of the face
  EXPECT_EQ(r[primquaduv + 0].value, 0);
  orideleteinstance(in);
}

TEST_F(instancefixture, MorphsAddScaleAndUndo) {
  heldori h(oritwopart());  // "smile": points 1 (+0.5 x) and 2 (+0.25 y)
  oriinstance *in = oricreateinstance(&h.model, defaultmemtype, oi_working);
  int32_t m = oriinstlocatemorph(in, "smile");
  ASSERT_EQ(m, 0);
  orimorphinstanceadd(in, m, 0.0f);
  EXPECT_EQ(in->working[1].x, 1.0f);
  orimorphinstanceadd(in, m, 1.0f);
  EXPECT_EQ(in->working[1].x, 1.5f);
  EXPECT_EQ(in->working[2].y, 1.25f);
  // Adding accumulates on the working points: 1.5 + 2 * 0.5 = 2.5.
  orimorphinstanceadd(in, m, 2.0f);
  EXPECT_EQ(in->working[1].x, 2.5f);
  // Unlike the adding call, this one starts from the source points, so weight 0 takes 2.5 back to
  // 1.0 and weight 0.5 then gives 1.25.
  orimorphinstance(in, m, 0.0f);  // back to the source
  EXPECT_EQ(in->working[1].x, 1.0f);
  EXPECT_EQ(in->working[2].y, 1.0f);
  orimorphinstance(in, m, 0.5f);
  EXPECT_EQ(in->working[1].x, 1.25f);
  EXPECT_EQ(in->working[0].x, 0.0f);  // points outside the morph stay
  oriresetpoints(in);
  EXPECT_EQ(in->working[1].x, 1.0f);
  EXPECT_EQ(h.model.pointarray[1].x, 1.0f);
  // This writes into the model's array, so the change outlives the instance: the copy made below
  // starts with x = 1.5 at point 1 and reaches 2.0 after adding 0.5.
  oriapplymorph(&h.model, m);  // the model's own points, for every instance
  EXPECT_EQ(h.model.pointarray[1].x, 1.5f);
  orideleteinstance(in);
  // A private copy without the deltas still finds them in the model.
  oriinstance *copy = oricreateinstance(&h.model, defaultmemtype, oi_owncopy);
  EXPECT_EQ(copy->sourcecount, 6);
  orimorphinstanceadd(copy, m, 1.0f);
  EXPECT_EQ(copy->working[1].x, 2.0f);
  oriscaleinstance(copy, 2.0f);
  EXPECT_EQ(copy->working[2].x, 2.0f);
  orideleteinstance(copy);
}

}  // namespace
