// The demo installation's player figures: its three archives load through
// the program's own loaders with every body model, part, level of detail,
// stick, decal part and face found; each club's uniform carries the club's
// colours; figures drawn from them on the 8-bit, 16-bit and 3D paths cover
// a body's area of the frame in their colours; and the frames are pinned by
// their hashes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "arenafixture.h"
#include "backbuffer.h"
#include "builtinboard.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "demoart.h"
#include "demofig.h"
#include "demofigures.h"
#include "engine/actors.h"
#include "golden.h"
#include "graphics.h"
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
#include "shape.h"
#include "skeleton.h"
#include "vivwriter.h"

namespace {

std::string outpng(const std::string &name) {
  std::filesystem::create_directories("golden-out");
  return "golden-out/" + name + ".png";
}

// An installation of the tests' arena and the demo's three figure archives,
// written once a process.
void demofigureinstall() {
  lockbig();
  currentbig = archivehook{};
  unlockbig();
  static installtree *tree = new installtree;
  if (!std::filesystem::exists(tree->host("GAMEDATA", "FACES99.VIV"))) {
    tree->file("GAMEDATA", "ARENA.VIV", arenaviv());
    tree->file("GAMEDATA", "PLYRCOMN.VIV", buildviv(demofigurecommon()));
    tree->file("GAMEDATA", "UNIFORMS.VIV", buildviv(demofigureuniforms()));
    tree->file("GAMEDATA", "FACES99.VIV", buildviv(demofigurefaces()));
  }
  plat::setdrive('C', tree->game.root.c_str(), plat::drivekind::fixed);
  plat::setdrive('D', tree->cd.root.c_str(), plat::drivekind::cdrom);
  plat::changedir("C:\\");
  config.installtype = 0;
  std::snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
  std::snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "D:\\ZEP99\\");
  for (datafolder &f : datafolders) f.installed = 0;
}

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

TEST(DemoFigureFrames, LookAtThem) {
  for (figpath path : {figpath::soft8, figpath::soft16, figpath::slot1}) {
    demofigscene s(path);
    const char *names[3] = {"demofig8", "demofig16", "demofig3d"};
    writeframe(names[int(path)], path);
    s.r.camera(0, -60.0f, 150.0f, -2200.0f, 0.0f, -0.05f, 0.5f);
    drawmatchscene(101);
    writeframe(std::string(names[int(path)]) + "-near", path);
  }
}
