// The figures' textures on the 3D path: every texture coordinate of the
// jersey decal's numbers, name and letters, of the uniforms on the bodies and
// of the faces lies on the picture it shows, on the page of the group that
// picture was loaded into, whichever group the scene selected last.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "builtinboard.h"
#include "bytes.h"
#include "data/config.h"
#include "figurefixture.h"
#include "arenainstall.h"
#include "oriinst.h"
#include "orimodel.h"
#include "present/figassets.h"
#include "present/figure.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "presentdriver.h"
#include "primlist.h"
#include "shape.h"

namespace {

oriinstance *inst(void *p) { return static_cast<oriinstance *>(p); }

// The shape's place inside its page: its sheet position within the page's
// 256-texel column strip.
int32_t pagex(const void *shape) { return get16le(static_cast<const uint8_t *>(shape) + 12) & 0xFF; }
int32_t pagey(const void *shape) { return shapeposy(shape) & 0xFF; }

struct span {
  float lo = 1e9f, hi = -1e9f;
  void add(float v) {
    lo = std::fmin(lo, v);
    hi = std::fmax(hi, v);
  }
};

// The texel spans the faces of a decal material reach, on a page of the
// given size.
struct reach {
  span u, v;
  int32_t faces = 0;
};

reach materialreach(oriinstance *in, const char *material, const texgroup &page) {
  reach r;
  const int32_t m = oriinstlocatematerial(in, material);
  if (m < 0 || (in->status & os_primlist) == 0 || in->primlist == nullptr) return r;
  const oriprimlist *l = in->primlist;
  for (int32_t f = 0; f < l->facecount; f++) {
    if (l->faces[f].slot != &in->slots[size_t(m)]) continue;
    r.faces++;
    for (int32_t j = 0; j < l->faces[f].count; j++) {
      const screenvertex &v = l->vertices[l->faces[f].indices[j]];
      r.u.add(v.u * float(page.pagewidth));
      r.v.add(v.v * float(page.pageheight));
    }
  }
  return r;
}

const void *uniformshape(int32_t slot, const char *tag) {
  const shapefile *s = figureassets.uniforms[size_t(slot)].shapes;
  return s != nullptr ? trylocateshape(s, tag) : nullptr;
}

// The faces show the whole picture: from its first texel's centre to its
// last one's, on its own page (a coordinate reckoned on a page of another
// size lands elsewhere).
void expectwhole(const reach &r, const void *shape, const std::string &what) {
  SCOPED_TRACE(what);
  ASSERT_NE(shape, nullptr);
  ASSERT_GT(r.faces, 0);
  const float x0 = float(pagex(shape)), y0 = float(pagey(shape));
  const float x1 = x0 + float(shapewidth(shape)), y1 = y0 + float(shapeheight(shape));
  EXPECT_NEAR(r.u.lo, x0 + 0.5f, 0.01f);
  EXPECT_NEAR(r.u.hi, x1 - 0.5f, 0.01f);
  EXPECT_NEAR(r.v.lo, y0 + 0.5f, 0.01f);
  EXPECT_NEAR(r.v.hi, y1 - 0.5f, 0.01f);
}

// A group in use whose pages are not w x h texels: made current before each
// step, it stands for whatever the scene selected last.
int32_t othergroup(int32_t w, int32_t h) {
  for (int32_t i = 0; i < texgroupslots; i++) {
    const texgroup &g = texgroups.slots[size_t(i)];
    if ((g.flags & tg_inuse) != 0 && g.pagecount > 0 && (g.pagewidth != w || g.pageheight != h)) return i;
  }
  return -1;
}

struct decalscene {
  int32_t keptice = config.icetexture;
  builtinboard board;
  presentdriver r;
  decalscene() {
    config.icetexture = 1;
    figureinstall();
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.arena = 3;
    r.setup.team0 = 10;
    r.setup.team1 = 20;
    r.open();
  }
  ~decalscene() { config.icetexture = keptice; }
};

}  // namespace

TEST(FigureDecal, NumbersNameAndLettersShowTheirWholePicturesOnTheirOwnPages) {
  decalscene s;
  ASSERT_NE(renderabout, nullptr) << "the scene is on the 3D path";
  struct decalcase {
    int32_t n;
    const char *name;
    int32_t number;
    uint32_t kind;
  };
  // Set up one after another, so that each jersey is made while the
  // groups of the figures before it (their faces' among them) exist.
  const decalcase cases[] = {
      {0, "Lindqvist", 7, 0x000},   // home, one digit
      {1, "Marchetti", 17, 0x100},  // home captain
      {20, "Novak", 44, 0x210},     // away, alternate captain
      {21, "Okafor", 90, 0x050},    // away, left-handed
      {38, "Brodeur", 30, 0x011},   // the away goalie
  };
  const texgroup &names = texgroups.slots[size_t(figureassets.namegroup)];
  const texgroup &home = texgroups.slots[size_t(figureassets.uniforms[0].group)];
  const int32_t other = othergroup(home.pagewidth, home.pageheight);
  ASSERT_GE(other, 0);
  for (const decalcase &c : cases) {
    const figuresetup entry{c.name, c.number, 100 + c.n % figurefacecount, 1.0f, c.kind, 1.0f};
    texgroupselect(other);
    setupfigure(c.n, entry);
  }
  for (bool late : {false, true}) {
    // The scene's late set-up dresses every figure again.
    if (late) {
      texgroupselect(other);
      figurelatesetup();
    }
    int32_t k = 0;
    for (const decalcase &c : cases) {
      const std::string trace = std::string(c.name) + (late ? " after the late set-up" : "");
      SCOPED_TRACE(trace);
      const figure &f = *figureat(c.n);
      oriinstance *decal = inst(f.jerseydecal);
      ASSERT_NE(decal, nullptr);
      const int32_t slot = int32_t((c.kind >> 4) & 3);
      const texgroup &page = texgroups.slots[size_t(figureassets.uniforms[size_t(slot)].group)];
      const int32_t digits[2] = {c.number / 10 % 10, c.number % 10};
      static constexpr const char *bases[3] = {"NUM", "ARM", "HED"};
      for (const char *base : bases)
        for (int32_t place = 0; place < 2; place++) {
          const std::string material = std::string(base) + char('1' + place);
          const std::string picture = std::string(base) + char('0' + digits[place]);
          expectwhole(materialreach(decal, material.c_str(), page), uniformshape(slot, picture.c_str()),
                      material + " shows " + picture);
        }
      expectwhole(materialreach(decal, "capt", page), uniformshape(slot, "capt"), "capt");
      char tag[8];
      std::snprintf(tag, sizeof tag, "NM%02d", k++);
      expectwhole(materialreach(decal, "NAME", names), trylocateshape(figureassets.names, tag), tag);
    }
  }
}

// The uniforms on the bodies and seated figures, and the faces' own
// coordinates on their face pages, after the late set-up made another group
// current.
TEST(FigureDecal, TheLateSetUpKeepsBodiesAndFacesOnTheirOwnPages) {
  decalscene s;
  ASSERT_NE(renderabout, nullptr);
  const figuresetup entry{"Lindqvist", 7, 102, 1.0f, 0x000, 1.0f};
  setupfigure(0, entry);
  const figure &f = *figureat(0);
  ASSERT_GE(f.facegroup, 0);
  const texgroup &facepage = texgroups.slots[size_t(f.facegroup)];
  const texgroup &home = texgroups.slots[size_t(figureassets.uniforms[0].group)];
  const int32_t other = othergroup(home.pagewidth, home.pageheight);
  ASSERT_GE(other, 0);
  ASSERT_NE(othergroup(facepage.pagewidth, facepage.pageheight), -1);
  texgroupselect(other);
  figurelatesetup();
  EXPECT_EQ(texgroups.current, other) << "the late set-up leaves the current group as it found it";
  struct dressed {
    const char *what;
    oriinstance *in;
    int32_t slot;
  };
  const dressed cases[] = {
      {"PLAYER0 home", figureassets.bodies[2].instances[0], 0},
      {"PLAYER0 away", figureassets.bodies[2].instances[1], 1},
      {"GOALIE0 away", figureassets.bodies[7].instances[1], 1},
      {"REFEREE", figureassets.bodies[0].instances[0], 2},
      {"bench", figureassets.uniforms[0].seated, 0},
  };
  for (const dressed &c : cases) {
    const texgroup &page = texgroups.slots[size_t(figureassets.uniforms[size_t(c.slot)].group)];
    ASSERT_NE(c.in, nullptr) << c.what;
    expectwhole(materialreach(c.in, "TORB", page), uniformshape(c.slot, "TORB"), c.what);
  }
  // Each face point's coordinate is its pair from the face file's block,
  // from the face picture's place on the face's page.
  struct facecase {
    oriinstance *in;
    int32_t block;
  };
  for (const facecase &c : {facecase{inst(f.farface), 1}, facecase{inst(f.nearface), 3}}) {
    SCOPED_TRACE(c.block);
    ASSERT_NE(c.in, nullptr);
    const int32_t m = oriinstlocatematerial(c.in, "fac1");
    ASSERT_GE(m, 0);
    const void *fac1 = f.facetexture;
    ASSERT_NE(fac1, nullptr);
    const oriprimlist *l = c.in->primlist;
    ASSERT_NE(l, nullptr);
    int32_t seen = 0;
    for (int32_t face = 0; face < l->facecount; face++) {
      if (l->faces[face].slot != &c.in->slots[size_t(m)]) continue;
      for (int32_t j = 0; j < l->faces[face].count; j++) {
        const screenvertex &v = l->vertices[l->faces[face].indices[j]];
        const int32_t point = l->faces[face].points[j];
        EXPECT_NEAR(v.u * float(facepage.pagewidth), float(pagex(fac1)) + figurefacepair(102, c.block, point, 0) + 0.5f,
                    0.01f) << point;
        EXPECT_NEAR(v.v * float(facepage.pageheight), float(pagey(fac1)) + figurefacepair(102, c.block, point, 1) + 0.5f,
                    0.01f) << point;
        seen++;
      }
    }
    EXPECT_GT(seen, 0);
  }
}
