// The title sequence.
#include "frontend/title.h"

#include "data/config.h"
#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndstream.h"
#include "events/soundflags.h"
#include "frontend/felook.h"
#include "frontend/frontend.h"
#include "frontend/matchup.h"
#include "frontend/texts.h"
#include "blit.h"
#include "createw.h"
#include "graphics.h"
#include "mem.h"
#include "shape.h"
#include "systask.h"
#include "timer.h"

void (*titlewaitended)(int32_t picture) = nullptr;

namespace {

constexpr uint32_t whitetext = 0xFFFFu, blacktext = 0;
constexpr int32_t fulllevel = 100;
constexpr int32_t lastslot = 2;
// The game file of the first front-end text file ("FRONT.ENG").
constexpr int32_t frontendtextrow = 8;

int32_t ticksasecond() {
  const int32_t f = timerfrequency.load();
  return f > 0 ? f : 120;
}

// Runs draw with w as the current window over its whole area.
template <typename F>
void drawinto(window *w, F draw) {
  if (w == nullptr) return;
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(w);
  fullclip();
  draw();
  restorewindows(saved);
}

void drawpicture(window *w, shapefile *file) {
  const void *picture = file != nullptr ? getshape(file, 0) : nullptr;
  drawinto(w, [&] {
    if (picture != nullptr) drawshape(picture, 0, 0);
  });
}

// The new picture becomes the old one of the next fade.
void copywindow(window *to, const window *from) {
  if (from == nullptr) return;
  drawinto(to, [&] { drawshape(from->base, 0, 0); });
}

void holdfor(int32_t seconds, int32_t picture) {
  const int32_t start = getticks();
  const int32_t wait = seconds * ticksasecond();
  while (ticksince(start) < wait) {
    systemtask(0);
    timersleep(1);
  }
  if (titlewaitended != nullptr) titlewaitended(picture);
}

void freeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

}  // namespace

void titlesequence() {
  // 1. The three pictures from the look's archive.
  opengamebigrow(in_bg);
  // A missing picture leaves its window black: the sequence still runs.
  auto *licence = static_cast<shapefile *>(tryloadshapes(titlelicencefile));
  auto *logo = static_cast<shapefile *>(tryloadshapes(titlelogofile));
  auto *title = static_cast<shapefile *>(tryloadshapes(titlepicturefile));
  const window *display = getdisplaywindow();
  const int32_t depth = display != nullptr && display->bpp != 0 ? display->bpp : 16;
  window *oldpicture = createwindowadr(titlewidth, titleheight, depth, defaultmemtype);
  window *newpicture = createwindowadr(titlewidth, titleheight, depth, defaultmemtype);
  drawinto(oldpicture, [] { fillwindow(0); });
  drawinto(newpicture, [] { fillwindow(0); });

  // 2. The texts and the licence font, white over black.
  // Read quietly: the sequence prints none of them, and a front end without
  // its texts reports that itself later.
  const int32_t textrow = frontendtextrow + textfilefront + textlanguagefile(config.language);
  settextfile(0, loadgamefileq(textrow, defaultmemtype), gamefiles[size_t(textrow)].name);
  void *font = loadgamefileq(titlefontfile, defaultmemtype);
  if (font != nullptr) setfont(font);
  textcolour(whitetext, blacktext);

  // 3, 4. The licence picture, faded in and held.
  drawpicture(newpicture, licence);
  FEfade(newpicture, oldpicture, titlefade);
  holdfor(titlelicencewait, 0);

  // 5. The font and the texts are not needed any more.
  freeblock(font);
  for (int32_t slot = 0; slot <= lastslot; slot++) freetexts(slot);

  // 6. The sound, at full music volume, with the logo's jingle.
  const bool silent = nosound != 0;
  const int32_t musicvolume = config.musicvolume;
  if (!silent) {
    config.musicvolume = fulllevel;
    GSNDinit(6);
    GSNDstreamopen();
    GSNDstreamplay(titlelogojingle, 0);
  }

  // 7. The logo.
  copywindow(oldpicture, newpicture);
  drawpicture(newpicture, logo);
  FEfade(newpicture, oldpicture, titlefade);
  holdfor(titlelogowait, 1);

  // 8, 9. The title with its jingle (none in German).
  if (!silent && config.language != lang_german) GSNDstreamplay(titlejingle, 0);
  copywindow(oldpicture, newpicture);
  drawpicture(newpicture, title);
  FEfade(newpicture, oldpicture, titlefade);
  holdfor(titlepicturewait, 2);

  // 10. The music volume as it was; the sound closed again.
  if (!silent) {
    config.musicvolume = musicvolume;
    GSNDstreamclose();
    GSNDclose();
  }

  // 11.
  removewindow(oldpicture);
  removewindow(newpicture);
  freeblock(licence);
  freeblock(logo);
  freeblock(title);
}
