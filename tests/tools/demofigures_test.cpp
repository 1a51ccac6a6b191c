// The demo installation's player figures: its three archives load through
// the program's own loaders with every body model, part, level of detail,
// stick, decal part and face found; each club's uniform carries the club's
// colours; figures drawn from them on the 8-bit, 16-bit and 3D paths cover
// a body's area of the frame in their colours; and the frames are pinned by
// their hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arenafixture.h"
#include "backbuffer.h"
#include "builtinboard.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demoart.h"
#include "demofig.h"
#include "demofigures.h"
#include "drawnmatch.h"
#include "figurefixture.h"
#include "setbig.h"
#include "engine/actors.h"
#include "golden.h"
#include "graphics.h"
#include "demofiginstall.h"
#include "installtree.h"
#include "mem.h"
#include "oriinst.h"
#include "pngwriter.h"
#include "orimodel.h"
#include "plat/files.h"
#include "plat/glide.h"
#include "frontend/dispman.h"
#include "palette.h"
#include "present/figassets.h"
#include "present/figure.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "setbig.h"
#include "convshp.h"
#include "shape.h"
#include "skeleton.h"
#include "vivwriter.h"

namespace {

std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

void demofigureinstall() { installdemofigures(false); }

enum class figpath { soft8, soft16, slot1 };

struct placed {
  int32_t n;
  const char *name;
  int32_t number;
  uint32_t kind;
  float x, z;
  int32_t facing;
};

// Two demo clubs' skaters, goalies and the referee on the ice, seen from a
// fixed camera beside the near goal.
struct demofigscene {
  int32_t keptice = config.icetexture;
  int32_t keptdepth = displaydepth.load();
  std::unique_ptr<builtinboard> board;
  presentdriver r;
  explicit demofigscene(figpath path, int32_t home = 80, int32_t away = 260) {
    if (path == figpath::slot1) board = std::make_unique<builtinboard>();
    config.icetexture = 1;
    demofigureinstall();
    if (path == figpath::slot1) std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.soft16 = path == figpath::soft16 ? 1 : 0;
    r.setup.arena = 3;
    r.setup.team0 = home;
    r.setup.team1 = away;
    r.open();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    r.camera(0, 0.0f, 260.0f, -2400.0f, 0.0f, -0.12f, 0.5f);
    mstate.puckinnet = -1;
    puckhide();
    const placed figs[] = {
        {0, "Lindqvist", 7, 0x00 | 0x100, -60.0f, -1950.0f, 0x8000},  // home captain, his back to the camera
        {1, "Marchetti", 17, 0x00, 160.0f, -1650.0f, 0x4000},         // home, side on
        {2, "Holmgren", 23, 0x80, -180.0f, -1750.0f, 0x0000},         // home, visor, facing the camera
        {20, "Novak", 44, 0x10, -260.0f, -1350.0f, 0x0000},           // away, facing the camera
        {21, "Okafor", 9, 0x50, 320.0f, -800.0f, 0x2000},             // away, left-handed, far
        {38, "Brodeur", 30, 0x11, 0.0f, 400.0f, 0x0000},              // the away goalie, far up the ice
        {18, "Vanek", 1, 0x01, 90.0f, -2000.0f, 0x6000},              // the home goalie near
        {40, "Referee", 0, 0x22, 500.0f, -1100.0f, 0xC000},
    };
    if (path == figpath::soft16) displaydepth.store(16);
    for (const placed &p : figs) {
      const figuresetup entry{p.name, p.number, 100 + p.n % figfacecount, 1.0f, p.kind, 1.0f};
      setupfigure(p.n, entry);
      figure &f = *figureat(p.n);
      setfigurepos(f, p.x, 0.0f, p.z);
      setfigurefacing(f, p.facing);
      setfiguremodeof(f, 2);
    }
    displaydepth.store(keptdepth);
    if (path == figpath::slot1) finishscenetextures();
    drawmatchscene(100);
  }
  ~demofigscene() {
    config.icetexture = keptice;
    displaydepth.store(keptdepth);
  }
};

// The frame as ARGB pixels, whichever path drew it.
struct frame {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }
};

frame grabframe(figpath path) {
  frame f;
  if (path == figpath::slot1) {
    const uint16_t *back = plat::glide::buffer(1);
    f.width = plat::glide::screenwidth();
    f.height = plat::glide::screenheight();
    for (int32_t i = 0; back != nullptr && i < f.width * f.height; i++) {
      const uint16_t p = back[size_t(i)];
      f.pixels.push_back(0xFF000000u | uint32_t((p >> 11) << 3) << 16 | uint32_t(((p >> 5) & 63) << 2) << 8 | uint32_t((p & 31) << 3));
    }
    return f;
  }
  const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
  if (w == nullptr) return f;
  f.width = w->width;
  f.height = w->height;
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) {
      const uint8_t *p = static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x];
      if (w->bpp == 8) {
        f.pixels.push_back(palette[p[0]] | 0xFF000000u);
      } else {
        const uint16_t v = uint16_t(p[0] | p[1] << 8);
        f.pixels.push_back(0xFF000000u | uint32_t((v >> 11) << 3) << 16 | uint32_t(((v >> 5) & 63) << 2) << 8 | uint32_t((v & 31) << 3));
      }
    }
  return f;
}

void writeframe(const std::string &name, figpath path) {
  if (path == figpath::slot1) {
    const frame f = grabframe(path);
    std::vector<uint8_t> rgba;
    for (uint32_t p : f.pixels) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    writepng(outpng(name), f.width, f.height, rgba);
    return;
  }
  const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
  if (w != nullptr) writewindowpng(outpng(name), w);
}

}  // namespace


namespace {

// The colour of an ARGB pixel as the frame's 5-6-5 shows it.
uint32_t as565(uint32_t c) {
  const uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
  return 0xFF000000u | (r << 3) << 16 | (g << 2) << 8 | (b << 3);
}

int32_t colourdistance(uint32_t a, uint32_t b) {
  const int32_t dr = int32_t((a >> 16) & 0xFF) - int32_t((b >> 16) & 0xFF);
  const int32_t dg = int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF);
  const int32_t db = int32_t(a & 0xFF) - int32_t(b & 0xFF);
  return std::abs(dr) + std::abs(dg) + std::abs(db);
}

// The pixels of a shape of a loaded shape file, as ARGB through its palette.
std::vector<uint32_t> shapeargb(const void *shape) {
  std::vector<uint32_t> out;
  if (shape == nullptr) return out;
  uint32_t argb[256];
  const uint32_t *clut = getclutptr(shape, argb);
  const uint8_t *px = shapepixels(shape);
  for (int32_t i = 0; i < shapewidth(shape) * shapeheight(shape); i++) out.push_back(clut[px[i]] | 0xFF000000u);
  return out;
}

// The share of a picture's texels near a colour (within any of its shades).
double shareof(const std::vector<uint32_t> &pixels, uint32_t colour) {
  if (pixels.empty()) return 0;
  int32_t near = 0;
  for (uint32_t p : pixels) {
    bool hit = false;
    for (double s : {1.0, 0.9, 0.8, 0.75, 0.7, 0.62}) {
      const uint32_t k = 0xFF000000u | uint32_t(((colour >> 16) & 0xFF) * s) << 16 | uint32_t(((colour >> 8) & 0xFF) * s) << 8 |
                         uint32_t((colour & 0xFF) * s);
      hit = hit || colourdistance(p, k) <= 24;
    }
    near += hit ? 1 : 0;
  }
  return double(near) / double(pixels.size());
}

}  // namespace

TEST(DemoFigureArchives, EveryModelPartAndLevelLoadsThroughTheFiguresLoader) {
  for (figpath path : {figpath::soft16, figpath::slot1}) {
    SCOPED_TRACE(int(path));
    demofigscene s(path);
    const figureassetstate &A = figureassets;
    ASSERT_TRUE(A.loaded);
    ASSERT_NE(A.skeletons[0], nullptr);
    for (const char *j : {"lhip", "rhip", "lknee", "rknee", "lankle", "rankle", "lshldr", "rshldr", "lelbow", "relbow", "lwrist",
                          "rwrist", "lfinger", "rfinger", "back", "head", "chin", "neck", "pelvis", "stikbutt", "stikheel",
                          "stiktip", "puck"})
      EXPECT_GE(skellocatejoint(A.skeletons[0], j), 0) << j;
    // Which of the 17 parts each body model carries (the rest are missing on
    // purpose): bodies every part but the cuffs (the plainest without the
    // neck), gloves both hands and cuffs, fists the hands, reflections the
    // trunk and limbs.
    const uint32_t bodyall = (1u << 15) - 1, noneck = bodyall & ~(1u << bp_neck);
    const uint32_t gloves = (1u << bp_lhand) | (1u << bp_rhand) | (1u << bp_lcuff) | (1u << bp_rcuff);
    const uint32_t fists = (1u << bp_lhand) | (1u << bp_rhand);
    const uint32_t refl = (1u << bp_torso) | (1u << bp_luarm) | (1u << bp_llarm) | (1u << bp_ruarm) | (1u << bp_rlarm) |
                          (1u << bp_luleg) | (1u << bp_llleg) | (1u << bp_ruleg) | (1u << bp_rlleg) | (1u << bp_head);
    const std::array<uint32_t, bodymodelcount> wanted = {bodyall, refl,   bodyall, bodyall, bodyall, noneck, noneck,
                                                         bodyall, bodyall, noneck, noneck, gloves, gloves, gloves,
                                                         gloves,  gloves, gloves, gloves, fists,  refl,   refl};
    for (int32_t n = 0; n < bodymodelcount; n++) {
      const bodymodel &b = A.bodies[size_t(n)];
      ASSERT_NE(b.model, nullptr) << bodymodelnames[size_t(n)];
      uint32_t found = 0;
      for (int32_t p = 0; p < bodypartcount; p++)
        if (b.parts[size_t(p)] >= 0) found |= 1u << p;
      EXPECT_EQ(found, wanted[size_t(n)]) << bodymodelnames[size_t(n)];
      for (int32_t i = 0; i < b.instancecount; i++) EXPECT_NE(b.instances[size_t(i)], nullptr) << bodymodelnames[size_t(n)];
    }
    // Every point of every skinned model hangs on exactly one bone: the
    // runs of its attachments cover the points once each (a point on no
    // run would stay where the model left it while the figure moves).
    std::vector<std::pair<std::string, const orimodel *>> skinned;
    for (int32_t n = 0; n < bodymodelcount; n++) skinned.push_back({bodymodelnames[size_t(n)], A.bodies[size_t(n)].model});
    for (size_t i = 0; i < A.sticks.size(); i++) skinned.push_back({"stick " + std::to_string(i), A.sticks[i]});
    for (size_t i = 0; i < A.goaliesticks.size(); i++) skinned.push_back({"goalie stick " + std::to_string(i), A.goaliesticks[i]});
    skinned.push_back({"vizor", A.vizor});
    skinned.push_back({"loface", A.farface});
    skinned.push_back({"hiface", A.nearface});
    if (path == figpath::slot1) skinned.push_back({"digit200", A.decal});
    for (const auto &[name, m] : skinned) {
      ASSERT_NE(m, nullptr) << name;
      std::vector<int32_t> hung(size_t(m->points), 0);
      for (int32_t a = 0; a < m->attachments; a++) {
        EXPECT_EQ(oriattachprimary(m, a), oriattachall(m, a)) << name;
        for (int32_t p = oriattachfirst(m, a); p < oriattachfirst(m, a) + oriattachall(m, a); p++) {
          ASSERT_LT(p, m->points) << name;
          hung[size_t(p)]++;
        }
      }
      EXPECT_EQ(std::count(hung.begin(), hung.end(), 1), m->points) << name;
    }
    // The skaters' bodies carry their face's place; the torso's back is
    // the jersey back; the skater reflection keeps all but its stick apart.
    for (int32_t n = 2; n <= 6; n++) {
      EXPECT_FALSE(A.bodies[size_t(n)].facemtl.empty()) << n;
      EXPECT_GE(A.bodies[size_t(n)].torb, 0) << n;
    }
    EXPECT_GE(A.bodies[bm_skaterreflection].nostick, 0);
    EXPECT_LT(oripartcount(A.bodies[bm_skaterreflection].model, A.bodies[bm_skaterreflection].nostick),
              A.bodies[bm_skaterreflection].model->faces);
    // Levels of detail: each level draws fewer faces than the one before.
    for (const auto &[first, last] : std::vector<std::pair<int32_t, int32_t>>{{2, 6}, {7, 10}, {15, 17}})
      for (int32_t n = first; n < last; n++)
        EXPECT_GT(A.bodies[size_t(n)].model->faces, A.bodies[size_t(n + 1)].model->faces) << bodymodelnames[size_t(n)];
    EXPECT_GT(A.bodies[11].model->faces, A.bodies[13].model->faces);
    // Sticks, visor, seated figures, the decal's parts, the face models.
    for (orimodel *m : A.sticks) EXPECT_NE(m, nullptr);
    for (orimodel *m : A.goaliesticks) EXPECT_NE(m, nullptr);
    EXPECT_NE(A.vizor, nullptr);
    EXPECT_NE(A.bench, nullptr);
    EXPECT_NE(A.peztime, nullptr);
    if (path == figpath::slot1) {
      ASSERT_NE(A.decal, nullptr);
      for (const char *p : {"digit1", "digit2", "name", "capt", "asst"}) EXPECT_GE(orilocatepart(A.decal, p), 0) << p;
    }
    ASSERT_NE(A.farface, nullptr);
    ASSERT_NE(A.nearface, nullptr);
    EXPECT_EQ(A.farface->points, figfarfacecolumns * figfarfacerows);
    EXPECT_EQ(A.nearface->points, fignearfacecolumns * fignearfacerows);
    for (const char *m : {"eyes", "smile", "alt", "frown", "shout"}) {
      EXPECT_GE(orilocateheadermorph(A.farface, m), 0) << m;
      EXPECT_GE(orilocateheadermorph(A.nearface, m), 0) << m;
    }
    // Every figure set up has its own face file, its stick set and (3D)
    // its decal.
    for (int32_t n : {0, 1, 2, 18, 20, 21, 38}) {
      const figure &f = *figureat(n);
      EXPECT_NE(f.facefile, nullptr) << n;
      EXPECT_NE(f.stickset, nullptr) << n;
      if (path == figpath::slot1) {
        EXPECT_NE(f.jerseydecal, nullptr) << n;
      }
    }
  }
}

TEST(DemoFigureArchives, UniformsCarryTheirClubsColours) {
  // A scene of the demo's figures gives the memory the loaded files live in.
  demofigscene s(figpath::soft16);
  for (int32_t team = 0; team < 51; team++) {
    SCOPED_TRACE(team);
    const std::vector<uint8_t> bytes = figuniformfile(10 * team);
    void *block = reservememadr("UNIFORM", int32_t(bytes.size()), defaultmemtype);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
    auto *file = static_cast<shapefile *>(block);
    const clubcolours club = democlubcolours(team);
    const figcolours k = figuniformcolours(10 * team);
    EXPECT_EQ(k.jersey, club.first);
    EXPECT_EQ(k.stripe, club.second);
    // The jersey, back, sleeves and socks are mostly the club's first
    // colour, striped in its second.
    for (const char *tag : {"JRSY", "TORB", "SLEV", "SOCK"}) {
      const std::vector<uint32_t> px = shapeargb(trylocateshape(file, tag));
      ASSERT_FALSE(px.empty()) << tag;
      EXPECT_GT(shareof(px, club.first), 0.6) << tag;
      EXPECT_GT(shareof(px, club.second), 0.05) << tag;
    }
    // The lettering colour (the swatch's first) stands out from the
    // jersey, and every digit shows it on the back's colour.
    const std::vector<uint32_t> swatch = shapeargb(trylocateshape(file, "SWCH"));
    ASSERT_EQ(swatch.size(), 2u);
    EXPECT_GT(colourdistance(swatch[0], club.first), 90);
    for (int32_t d = 0; d <= 9; d++) {
      char tag[8];
      std::snprintf(tag, sizeof tag, "NUM%d", d);
      const std::vector<uint32_t> px = shapeargb(trylocateshape(file, tag));
      ASSERT_EQ(px.size(), size_t(fignumberwidth * fignumberheight)) << tag;
      EXPECT_GT(shareof(px, swatch[0]), 0.08) << tag;
      EXPECT_GT(shareof(px, club.first), 0.12) << tag;
    }
    purgememadr(block);
  }
}

TEST(DemoFigureFrames, FiguresCoverABodysAreaInTheirClubsColours) {
  const clubcolours home = democlubcolours(8);
  for (figpath path : {figpath::soft8, figpath::soft16, figpath::slot1}) {
    SCOPED_TRACE(int(path));
    demofigscene s(path);
    static const char *names[3] = {"demofig8", "demofig16", "demofig3d"};
    writeframe(names[int(path)], path);
    const frame f = grabframe(path);
    ASSERT_GT(f.width, 0);
    // Over each near figure's joints' screen box, most texels are not the
    // ice, and many are the club's jersey colour (or its shades).
    for (const auto &[n, club] : std::vector<std::pair<int32_t, uint32_t>>{{0, home.first}, {1, home.first}}) {
      const figure &g = *figureat(n);
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const auto &j : g.screenjoints) {
        x0 = std::min(x0, float(j[0])), x1 = std::max(x1, float(j[0]));
        y0 = std::min(y0, float(j[1])), y1 = std::max(y1, float(j[1]));
      }
      ASSERT_LT(x0, x1) << n;
      int32_t inbox = 0, notice = 0, jersey = 0;
      const uint32_t ice = f.at(5, f.height - 5);
      for (int32_t y = std::max(0, int32_t(y0)); y < std::min(f.height, int32_t(y1)); y++)
        for (int32_t x = std::max(0, int32_t(x0)); x < std::min(f.width, int32_t(x1)); x++) {
          inbox++;
          const uint32_t p = f.at(x, y);
          if (colourdistance(p, ice) > 40) notice++;
          for (double sh : {1.0, 0.9, 0.8, 0.75, 0.62})
            if (colourdistance(p, as565(0xFF000000u | uint32_t(((club >> 16) & 0xFF) * sh) << 16 |
                                         uint32_t(((club >> 8) & 0xFF) * sh) << 8 | uint32_t((club & 0xFF) * sh))) < 40) {
              jersey++;
              break;
            }
        }
      ASSERT_GT(inbox, 200) << n;
      EXPECT_GT(double(notice) / inbox, 0.3) << n;
      // (The 3D path's frame comes from the board, its texels filtered.)
      if (path != figpath::slot1) {
        EXPECT_GT(double(jersey) / inbox, 0.03) << n;
      }
    }
  }
}

TEST(DemoFigureFrames, FramesArePinnedByTheirHashes) {
  for (figpath path : {figpath::soft8, figpath::soft16, figpath::slot1}) {
    demofigscene s(path);
    s.r.camera(0, -60.0f, 150.0f, -2200.0f, 0.0f, -0.05f, 0.5f);
    drawmatchscene(101);
    static const char *names[3] = {"demofigures-near8", "demofigures-near16", "demofigures-near3d"};
    writeframe(names[int(path)], path);
    const frame f = grabframe(path);
    uint64_t h = 14695981039346656037ull;
    for (uint32_t p : f.pixels)
      for (int32_t k = 0; k < 3; k++) {
        h ^= (p >> (8 * k)) & 0xFF;
        h *= 1099511628211ull;
      }
    EXPECT_TRUE(matcheshash(names[int(path)], h));
  }
}

TEST(DemoFigureFrames, DrawnMatchWithTheDemoFigures) {
  // The harness's installation takes the demo's figure archives for this
  // match, and the tests' own go back in place after it (a missing archive
  // would make the next match's installation write every archive again,
  // the arena's too, over what a later test put there).
  warmdrawnmatch();
  char host[1024];
  ASSERT_TRUE(plat::hostpath("C:\\GAMEDATA\\FACES99.VIV", host, sizeof host));
  const std::filesystem::path folder = std::filesystem::path(host).parent_path();
  struct restore {
    std::filesystem::path folder;
    ~restore() {
      const std::pair<const char *, std::vector<uint8_t>> own[] = {
          {"PLYRCOMN.VIV", plyrcomnviv()}, {"UNIFORMS.VIV", uniformsviv()}, {"FACES99.VIV", facesviv()}};
      for (const auto &[name, bytes] : own) {
        if (FILE *fp = std::fopen((folder / name).c_str(), "wb")) {
          std::fwrite(bytes.data(), 1, bytes.size(), fp);
          std::fclose(fp);
        }
      }
      // The archive header the library keeps is the demo's: forget it.
      lockbig();
      currentbig = archivehook{};
      unlockbig();
    }
  } putback{folder};
  auto write = [&](const char *name, const std::vector<uint8_t> &bytes) {
    FILE *fp = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
  };
  write("PLYRCOMN.VIV", buildviv(demofigurecommon()));
  write("UNIFORMS.VIV", buildviv(demofigureuniforms()));
  write("FACES99.VIV", buildviv(demofigurefaces()));
  for (drawpath path : {drawpath::soft16, drawpath::soft8, drawpath::slot1}) {
    SCOPED_TRACE(int(path));
    drawnmatchplan plan;
    plan.path = path;
    plan.every = 20;
    plan.cap = 701;
    static const char *names[3] = {"demomatch8", "demomatch16", "demomatch3d"};
    const int32_t p = path == drawpath::soft8 ? 0 : path == drawpath::soft16 ? 1 : 2;
    int32_t shown = 0;
    plan.onframe = [&](int32_t tick) {
      if (tick == 400 || tick == 700) {
        drawnframepng(std::string(names[p]) + "-" + std::to_string(tick));
        shown++;
      }
    };
    const drawnmatchrun run = playdrawnmatch(plan);
    EXPECT_GT(run.frames, 0);
    EXPECT_EQ(shown, 2);
  }
}
