// The front end's look: the art files of the archive "BG.VIV", the
// composition window, the titles, the corner logo and the sparkles, the
// frame handler that animates them and the paint handler that draws them.
// The cross-fade between screens is in fefade.cpp.
#include "frontend/felook.h"

#include <algorithm>

#include "blit.h"
#include "createw.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "frontend/fehardware.h"
#include "frontend/menu.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "mem.h"
#include "randnum.h"
#include "shape.h"
#include "timer.h"

FElookstate FElook{};
window *FEcompositionwindow = nullptr;
int32_t FEuvtestresult = -1;

namespace {

// The glyph table of both bitmap fonts: a character's glyph is its place here.
constexpr unsigned char glyphtable[FEglyphcount + 1] =
    "\"'-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"
    "\xC4\xC5\xC7\xD6\xDC\xDF\xE0\xE2\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC";

// Game kinds (setting "Current Mode") that show a title of their own.
enum : int32_t {
  kindexhibition = 0,
  kindshootout = 2,
  kinddrill = 3,
  kindseason = 4,
  kindplayoffs = 5,
  kindtournament = 7,
};
constexpr int32_t textexhibition = 2, textshootout = 3, textdrill = 1357;

// Where the corner logo sits and what the frame handler redraws.
constexpr int32_t logoright = 635, logoband = 90, logoraise = 10;
constexpr int32_t titlesredraw[4] = {0, 0, 500, 50};
constexpr int32_t logoredraw[4] = {500, -10, 140, 90};
constexpr int32_t sparklespeed = 18, sparklespeedjitter = 4;

// The tick counter wraps: a time some ticks after another, and how far one
// time lies past another, both taken modulo 2^32.
int32_t tickafter(int32_t time, int32_t ticks) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ticks));
}
int32_t tickspast(int32_t now, int32_t time) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(time));
}

// The files the look keeps loaded, in the order they are loaded and freed.
struct lookfile {
  const char *name;
  void *FElookstate::*slot;
};
constexpr lookfile lookfiles[] = {
    {"MODEFONT.FSH", &FElookstate::modefont},   {"TITLFONT.FSH", &FElookstate::titlefont},
    {"CRNRLOGO.FSH", &FElookstate::logos},      {"CRNRBACK.FSH", &FElookstate::backcorner},
    {"CRNRFRWD.FSH", &FElookstate::forwardcorner}, {"EFFECT.FSH", &FElookstate::effects},
};

// A shape of a loaded file, or null for a missing file or index.
void *shapeof(void *file, int32_t index) { return file != nullptr ? getshape(file, index) : nullptr; }

shapefile *loadlookfile(const char *name) {
  opengamebigrow(in_bg);
  return loadshapeadr(name, defaultmemtype);
}

// Runs draw with the composition window current over its whole area.
template <typename F>
void intocomposition(F draw) {
  if (FEcompositionwindow == nullptr) return;
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(FEcompositionwindow);
  fullclip();
  draw();
  restorewindows(saved);
}

// The game-kind title's text, null for a kind that has none.
const char *kindtitle(char *league, size_t size) {
  switch (config.currentmode) {
    case kindexhibition: return gettext(0, textexhibition);
    case kindshootout: return gettext(0, textshootout);
    case kinddrill: return gettext(0, textdrill);
    case kindseason:
    case kindplayoffs:
    case kindtournament:
      if (leaguerecord() == nullptr) return nullptr;
      leaguename(league, size);
      return league;
    default: return nullptr;
  }
}

// Lays a text out as glyphs of a font: a blank advances 10 pixels, a glyph
// its width plus gap; at most max glyphs, the rest of the text is cut.  The
// pen's x after the last glyph or blank placed.
int32_t layglyphs(const char *text, void *font, int32_t x, int32_t y, int32_t gap, bool offset, FEglyph *glyphs,
                  int32_t max, int32_t *count) {
  *count = 0;
  if (text == nullptr) return x;
  for (const char *p = text; *p != 0; p++) {
    if (*p == ' ') {
      x += FEblankadvance;
      continue;
    }
    if (*count == max) break;
    void *shape = shapeof(font, FEglyphindex(static_cast<unsigned char>(*p)));
    if (shape == nullptr) continue;
    FEglyph &g = glyphs[(*count)++];
    g.shape = shape;
    g.opacity = 255;
    g.x = static_cast<int16_t>(x);
    g.y = static_cast<int16_t>(offset ? y - shapecentrey(shape) : y);
    g.finalx = g.x;
    g.finaly = g.y;
    x += shapewidth(shape) + gap;
  }
  return x;
}

// The number of logos the random choice picks from: 4, fewer when the file
// holds fewer.
int32_t logochoices() {
  if (FElook.logos == nullptr) return 0;
  return std::min(FElogoshapes, getshapecount(FElook.logos));
}

// A random logo (modulo 4) other than the one of index not; the choice goes
// by index, so that a file whose entries share one picture still ends.
void *randomlogo(int32_t isnot) {
  const int32_t n = logochoices();
  if (n <= 0) return nullptr;
  if (n == 1) isnot = -1;
  int32_t index;
  do index = static_cast<int32_t>(randomnum() % FElogoshapes) % n;
  while (index == isnot);
  FElook.logoindex = index;
  return getshape(FElook.logos, index);
}

void drawlogo(void *logo, int32_t opacity) {
  if (logo == nullptr || opacity <= 0) return;
  const int32_t width = shapewidth(logo), height = shapeheight(logo);
  drawshapetranslucent(logo, logoright - width, (logoband - height) / 2 - logoraise, opacity);
}

void respawnsparkle(FEsparkle &s) {
  const int32_t width = std::max(1, FElook.sparklewidth);
  s.shape = shapeof(FElook.effects, static_cast<int32_t>(randomnum() % 2));
  s.x = static_cast<int16_t>(FElook.sparklex + static_cast<int32_t>(randomnum() % static_cast<uint32_t>(width)));
  s.y = static_cast<int16_t>(FElook.sparkley + FElook.sparkleheight);
  s.speed = static_cast<int16_t>(sparklespeed + randomnum() % sparklespeedjitter);
  s.top = static_cast<int16_t>(FElook.sparkley);
  s.bottom = static_cast<int16_t>(FElook.sparkley + FElook.sparkleheight);
}

void marksparkle(const FEsparkle &s) {
  if (s.shape != nullptr) markredraw(s.x, s.y, shapewidth(s.shape), shapeheight(s.shape));
}

}  // namespace

int32_t FEglyphindex(int32_t character) {
  const auto c = static_cast<unsigned char>(character);
  for (int32_t i = 0; i < FEglyphcount; i++)
    if (glyphtable[i] == c) return i;
  return 0;
}

void FEgfxinit() {
  if (FElook.loaded != 0) return;
  FElook.ornaments = 0;
  FElook.loadhook = nullptr;
  for (const lookfile &f : lookfiles) FElook.*f.slot = loadlookfile(f.name);
  FElook.sparkles = {};
  const int32_t width = displaywidth.load() > 0 ? displaywidth.load() : 640;
  const int32_t height = displayheight.load() > 0 ? displayheight.load() : 480;
  const int32_t depth = displaydepth.load() > 0 ? displaydepth.load() : 16;
  FEcompositionwindow = createwindowadr(width, height, depth, defaultmemtype);
  intocomposition([] { fillwindow(getcolour(0xff000000u)); });
  addframehandler(FEanimate);
  addpainthandler(FEpaint);
  FElook.loaded = 1;
  if (config.hardwareacceleration != 0 && FEuvtestresult == -1) FEuvtest();
}

void FEgfxexit() {
  if (FElook.loaded == 0) return;
  removeframehandler(FEanimate);
  removepainthandler(FEpaint);
  if (FEcompositionwindow != nullptr) removewindow(FEcompositionwindow);
  FEcompositionwindow = nullptr;
  for (const lookfile &f : lookfiles) {
    if (FElook.*f.slot != nullptr) purgememadr(FElook.*f.slot);
    FElook.*f.slot = nullptr;
  }
  FElook.modeglyphcount = 0;
  FElook.titleglyphcount = 0;
  FElook.logo = {};
  FElook.logoindex = -1;
  FElook.sparkles = {};
  FElook.loaded = 0;
}

void FEloadscreen(const char *file, const char *title, int32_t arrows) {
  FElook.ornaments = FEtitles | FElogo;
  shapefile *background = file != nullptr ? loadlookfile(file) : nullptr;
  intocomposition([&] {
    if (background != nullptr)
      for (int32_t s = 0; s < 3; s++)
        if (void *strip = getshape(background, s)) drawshape(strip, 0, FEstripheight * s);
  });
  if (background != nullptr) purgememadr(background);
  if (void (*hook)() = FElook.loadhook) {
    FElook.loadhook = nullptr;
    hook();
  }
  intocomposition([&] {
    if ((arrows & FEbackarrow) != 0)
      if (void *corner = shapeof(FElook.backcorner, 0)) drawshapealpha(corner, FEbackcornerx, FEbackcornery);
    if ((arrows & FEforwardarrow) != 0)
      if (void *corner = shapeof(FElook.forwardcorner, 0)) drawshapealpha(corner, FEforwardcornerx, FEforwardcornery);
  });
  FElook.modeglyphcount = 0;
  FElook.titleglyphcount = 0;
  FElook.titlesteps = 0;
  FElook.titlestep = 0;
  if (title != nullptr) {
    char league[64] = {};
    layglyphs(kindtitle(league, sizeof league), FElook.modefont, FEmodetitlex, FEmodetitley, 2, false,
              FElook.modeglyphs.data(), FEmodeglyphmax, &FElook.modeglyphcount);
    const int32_t end = layglyphs(title, FElook.titlefont, FEscreentitlex, FEscreentitley, -9, true,
                                  FElook.titleglyphs.data(), FEtitleglyphmax, &FElook.titleglyphcount);
    // Glyphs narrower than their overlap can end the title left of where it
    // starts: such a title has no slide and shows at once.
    FElook.titlesteps = std::max(0, end / FEtitlestep);
    for (int32_t i = 0; FElook.titlesteps > 0 && i < FElook.titleglyphcount; i++) {
      FEglyph &g = FElook.titleglyphs[static_cast<size_t>(i)];
      g.x = static_cast<int16_t>(g.finalx - FElook.titlesteps * FEtitlestep);
      g.opacity = 0;
    }
  } else {
    FElook.ornaments &= static_cast<uint8_t>(~FEtitles);
  }
  FElook.sparkles = {};
  FElook.logo.current = randomlogo(-1);
  FElook.logo.previous = nullptr;
  FElook.logo.counter = 255;
  FElook.logo.nextchange = tickafter(getticks(), FElogointerval);
}

void FEornaments(int32_t flags) { FElook.ornaments = static_cast<uint8_t>(flags); }

void FEsparklearea(int32_t x, int32_t y, int32_t width, int32_t height) {
  FElook.sparklex = x;
  FElook.sparkley = y;
  FElook.sparklewidth = width;
  FElook.sparkleheight = height;
  FElook.ornaments |= FEsparkles;
}

void FEloadhook(void (*hook)()) { FElook.loadhook = hook; }

void FEanimate() {
  if ((FElook.ornaments & FEtitles) != 0 && FElook.titlestep < FElook.titlesteps) {
    FElook.titlestep++;
    for (int32_t i = 0; i < FElook.titleglyphcount; i++) {
      FEglyph &g = FElook.titleglyphs[static_cast<size_t>(i)];
      g.opacity = static_cast<int16_t>(FElook.titlestep * 255 / FElook.titlesteps);
      g.x = static_cast<int16_t>(g.x + FEtitlestep);
    }
    markredraw(titlesredraw[0], titlesredraw[1], titlesredraw[2], titlesredraw[3]);
  }
  if ((FElook.ornaments & FElogo) != 0) {
    FEcornerlogo &l = FElook.logo;
    const int32_t now = getticks();
    // A file of a single logo has nothing to change to.
    if (tickspast(now, l.nextchange) > 0 && logochoices() > 1) {
      l.nextchange = tickafter(now, static_cast<int32_t>(randomnum() % FElogojitter) + FElogointerval);
      l.previous = l.current;
      l.current = randomlogo(FElook.logoindex);
      l.counter = 0;
    }
    if (l.counter < 255) {
      l.counter++;
      markredraw(logoredraw[0], logoredraw[1], logoredraw[2], logoredraw[3]);
      if (l.counter == 255) l.previous = nullptr;
    }
  }
  if ((FElook.ornaments & FEsparkles) != 0) {
    for (FEsparkle &s : FElook.sparkles) {
      marksparkle(s);
      s.y = static_cast<int16_t>(s.y - s.speed);
      const int32_t height = s.shape != nullptr ? shapeheight(s.shape) : 0;
      if (s.shape == nullptr || s.y + height <= FElook.sparkley) respawnsparkle(s);
      marksparkle(s);
    }
  }
}

void FEpaint() {
  if (FElook.loaded == 0 || FEcompositionwindow == nullptr) return;
  if (currentwindow.base != FEcompositionwindow->base) drawshape(FEcompositionwindow->base, 0, 0);
  if ((FElook.ornaments & FEtitles) != 0) {
    for (int32_t i = FElook.modeglyphcount - 1; i >= 0; i--) {
      const FEglyph &g = FElook.modeglyphs[static_cast<size_t>(i)];
      drawshapealpha(g.shape, g.x, g.y);
    }
    for (int32_t i = 0; i < FElook.titleglyphcount; i++) {
      const FEglyph &g = FElook.titleglyphs[static_cast<size_t>(i)];
      if (g.opacity > 0) drawshapetranslucent(g.shape, g.x, g.y, g.opacity);
    }
  }
  if ((FElook.ornaments & FElogo) != 0) {
    drawlogo(FElook.logo.current, FElook.logo.counter);
    drawlogo(FElook.logo.previous, 255 - FElook.logo.counter);
  }
  if ((FElook.ornaments & FEsparkles) != 0)
    for (const FEsparkle &s : FElook.sparkles)
      if (s.shape != nullptr) drawshapetranslucent(s.shape, s.x, s.y, 255);
}

// Run once with hardware acceleration: whether the renderer's texel centres
// meet its pixel centres, which the hardware cross-fade's coordinates follow.
void FEuvtest() { FEuvtestresult = FEhardwareuvtest(); }

void FEreset() {
  FEgfxexit();
  FElook = FElookstate{};
  FEcompositionwindow = nullptr;
  FEuvtestresult = -1;
  fefadecalls = 0;
}
