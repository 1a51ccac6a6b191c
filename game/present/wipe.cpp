// Screen wipes.
#include "present/wipe.h"

#include <cstring>

#include "dtexture.h"
#include "frontend/dispman.h"
#include "frontend/grdraw.h"
#include "graphics.h"
#include "morveldll.h"
#include "present/ice.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/texgroups.h"
#include "randnum.h"
#include "shape.h"

// Covers a change of screen by showing a copy of the old picture on a full-screen panel that
// closes with a chosen motion. wipegrab takes the copy, screenwipe picks the style and opens the
// panel, wipedraw paints it, and wipeclosed clears the state when it ends. On the hardware path
// the copy is scaled into a texture page; otherwise it stays in a window. The shared panel number,
// -1 for none, keeps a second wipe or grab from starting while one is showing.
wipestaterec wipestate{nullptr, -1, -1, 255, 0, -1, {}};
std::array<uint16_t, wipetexturesize * wipetexturesize> wipetexture{};

namespace {

constexpr GRtransition style(float m0, float m1, float m2, float m3, float m4, float m5, uint8_t shading, float l0,
                             float l1, float l2, int32_t frames, float f, int32_t length, float cx, float cy) {
  return GRtransition{{m0, m1, m2, m3, m4, m5}, shading, {l0, l1, l2}, frames, f, length, cx, cy};
}

constexpr uint32_t wipeclass = 1100;

bool hardware() { return renderabout != nullptr; }

bool suitablecard() { return israge != 0 || alphamod1555 != 0 || alphamod565 != 0; }

bool softwarepanels() { return GRsoftware() != 0; }

// Clearing the pointer makes a repeated call do nothing, so wipefree and wipeclosed may both run.
void removegrab() {
  if (wipestate.grab != nullptr) removewindow(wipestate.grab);
  wipestate.grab = nullptr;
}

// Opens a full-screen panel as panel 0, unscaled, released at once into its
// closing motion.
int32_t openwipepanel(int32_t width, int32_t height, GRdrawroutine draw, const GRtransition *closing,
                      GRcloseroutine closed, int32_t value, bool slot0) {
  if (slot0) {
    GRuseslot0(1);
    GRsnapshot(1);
    GRkeepunscaled(1);
  }
  const int32_t p = GRopenpanel(0, 0, width, height, draw, nullptr, closing, closed, value);
  if (p >= 0) GRreleasepanel(p);
  return p;
}

}  // namespace

// Style 0 has no motion and serves the plain wipe. The thirteenth number is also a marker:
// screenwipe passes over the styles with 201 when panels are drawn in software.
const std::array<GRtransition, wipestylecount> wipestyles = {{
    style(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150, 320, 240),
    style(550, 0, 500, 0, 300, 0, 1, -1, 0, -1, 25, 1, 200, 320, 240),
    style(0, 1000, 2000, -256, 0, 1024, 0, 0, 0, 0, 0, 1, 200, 320, 240),
    style(0, 0, 600, -256, 0, 0, 0, 0, -1, -1, 25, 0, 201, 320, 240),
    style(0, -360, 320, -312, 0, 0, 1, 0, -1, -1, 25, 1, 200, 0, 0),
    style(0, 0, 3060, 0, 0, 0, 0, 0, 1, 1, 25, 0, 201, 0, 0),
    style(690, 335, 220, -200, 0, 232, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(0, 0, 6060, -256, 0, -1152, 0, 0, -1, -1, 25, 0, 200, 0, 0),
    style(-1160, 935, 2220, -120, 64, -544, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(-1160, -935, 2220, 120, 64, -544, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(640, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(-640, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(0, 0, 80, -256, -104, 0, 0, 0.2f, -0.5f, -0.4f, 25, 0, 201, 0, 0),
    style(1560, 1165, 2560, 0, 0, 0, 0, 1, 1, 1, 25, 0, 200, 0, 0),
    style(-1560, -1165, 2560, 0, 0, 0, 0, 1, 1, 1, 25, 0, 200, 0, 0),
    style(0, 0, 60, 0, -256, 0, 0, 1, 0, -1, 25, 0, 201, 0, 0),
    style(0, 10, 0, 256, 0, 0, 0, 0, 1, -1, 25, 0, 201, 0, 0),
    style(0, 895, 2340, -208, 0, 0, 0, 1, 1, 1, 25, 1, 200, 0, 0),
    style(1360, 980, 3680, -184, -112, 0, 0, 1, 1, 1, 25, 0, 200, 0, 0),
    style(-1360, -980, 3680, 184, 112, 0, 0, 1, 1, 1, 25, 0, 200, 0, 0),
    style(35, -465, 420, -272, 8, 144, 1, 0, -1, -1, 25, 1, 200, 0, 0),
}};

const GRtransition wipeflashrecord = style(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 325, 320, 240);
// The 375 is also the divisor in wipeflashalpha, so the two must change together.
const GRtransition wipeflashoverlay = style(-12, -46, -1060, 0, 0, 256, 0, 0, 1, 1, 25, 1, 375, 0, 0);

void wipeinit() {
  wipestate.panel = -1;
  wipestate.flash = -1;
  if (!hardware()) return;
  wipestate.group = texgroupcreate("scrnwipe", int32_t(wipeclass));
  // wipecapture copies into the page only when it has exactly this size.
  texgroupsetsize(wipetexturesize, wipetexturesize);
}

int32_t wipepossible() { return hardware() || presswitches.offplayarena >= 64 ? 1 : 0; }

void screenwipestart(int32_t flags) {
  if (wipepossible() == 0) return;
  // Tested before the grab, so a plain wipe that screenwipe would refuse costs no capture.
  if ((flags & wipe_plain) != 0 && (softwarepanels() || !suitablecard())) return;
  wipegrab();
  screenwipe(flags);
}

void wipegrab() {
  if (wipepossible() == 0 || wipestate.panel != -1) return;
  wipecapture();
}

void wipefree() { removegrab(); }

// In 1-5-5-5 texels the top bit is alpha, so setting it makes the picture opaque: 0x1234 becomes
// 0x9234. Otherwise, on the Rage, a zero texel becomes 1, so that none stays zero. The first case
// wins when both apply.
void wipemarktexels(uint16_t *texels, int32_t count, int32_t argb1555, int32_t rage) {
  if (texels == nullptr) return;
  if (argb1555 != 0) {
    for (int32_t i = 0; i < count; i++) texels[i] |= 0x8000u;
  } else if (rage != 0) {
    for (int32_t i = 0; i < count; i++)
      if (texels[i] == 0) texels[i] = 1;
  }
}

void wipecapture() {
  removegrab();
  const int32_t w = scenewidth > 0 ? scenewidth : 640, h = sceneheight > 0 ? sceneheight : 480;
  if (hardware()) {
    const int32_t depth = fb565 != 0 ? 16 : 15;
    wipestate.grab = createwindowadr(w, h, depth, 1);
    if (wipestate.grab == nullptr) return;
    MORVEL_window(1);
    // The texture update of the "scrnwipe" group begins.
    const bool page = wipestate.group >= 0 && (texgroups.slots[size_t(wipestate.group)].flags & tg_inuse) != 0;
    if (page) {
      texgroupselect(wipestate.group);
      texgroupopen();
    }
    MORVEL_readrect(0, 0, w, h, wipestate.grab->base != nullptr ? shapepixels(wipestate.grab->base) : nullptr);
    // The picture scaled (nearest texel) into the 256 x 256 texture.
    const uint8_t *base = static_cast<const uint8_t *>(wipestate.grab->base);
    for (int32_t ty = 0; ty < wipetexturesize; ty++) {
      // Rounding down keeps the index in range: for 480 rows, ty 255 reads row 255 * 480 / 256 =
      // 478.
      const int32_t sy = ty * h / wipetexturesize;
      for (int32_t tx = 0; tx < wipetexturesize; tx++) {
        const int32_t sx = tx * w / wipetexturesize;
        uint16_t v;
        memcpy(&v, base + wipestate.grab->rows[sy] + 2 * sx, 2);
        wipetexture[size_t(ty * wipetexturesize + tx)] = v;
      }
    }
    // The texture's own format decides; without the group, the screen's.
    const int32_t argb1555 = page ? (texgroupformat(wipestate.group) == texformat1555 ? 1 : 0) : (fb565 == 0 ? 1 : 0);
    wipemarktexels(wipetexture.data(), int32_t(wipetexture.size()), argb1555, israge);
    if (page) {
      // The size test protects the copy below, which writes a full 256 x 256 texels whatever the
      // page can hold.
      const texgroup &g = texgroups.slots[size_t(wipestate.group)];
      if (g.pagetexture != nullptr && g.pagetexture->texels != nullptr && g.pagewidth == wipetexturesize &&
          g.pageheight == wipetexturesize)
        memcpy(g.pagetexture->texels, wipetexture.data(), sizeof wipetexture);
      // Runs under the same condition as texgroupopen, so the two stay paired.
      texgroupclose();
    }
    MORVEL_window(2);
    // The window goes away next, but wipedraw still needs the start of its shape, so those bytes
    // are kept; the pixels are drawn from the texture page.
    memcpy(wipestate.header.data(), wipestate.grab->base, wipestate.header.size());
    removegrab();
    return;
  }
  const window *screen = dmantarget();
  if (screen == nullptr) return;
  wipestate.grab = createwindowadr(screen->width, screen->height, screen->bpp, 1);
  if (wipestate.grab == nullptr) return;
  // Rounds up to whole bytes, so 15 bits take 2 as 16 do. Rows are copied one at a time because
  // each window has its own row offsets.
  const int32_t bytes = screen->width * ((screen->bpp + 7) / 8);
  const uint8_t *from = static_cast<const uint8_t *>(screen->base);
  uint8_t *to = static_cast<uint8_t *>(wipestate.grab->base);
  for (int32_t y = 0; y < screen->height; y++) memcpy(to + wipestate.grab->rows[y], from + screen->rows[y], size_t(bytes));
}

void screenwipe(int32_t flags) {
  if (wipepossible() == 0 || wipestate.panel != -1) return;
  const bool soft = softwarepanels();
  // With the flash bit gone, a software wipe falls through to the styles below, as does a flash on
  // an unsuitable card.
  if (soft) flags &= ~wipe_flash;
  if ((flags & wipe_flash) != 0 && suitablecard()) {
    wipestate.panel = openwipepanel(640, 480, wipedraw, &wipeflashrecord, wipeclosed, 0, true);
    // The flash is set to run longer than the picture panel, 375 against 325, so one from an
    // earlier wipe may still be open and is left as it is.
    if (wipestate.flash == -1) {
      static constexpr uint32_t colours[3] = {0xA00000u, 0xA0A0A0u, 0x0000A0u};
      wipestate.flashcolour = colours[randomnum() % 3];
      wipestate.flash = openwipepanel(640, 480, wipeflashdraw, &wipeflashoverlay, wipeflashclosed, 0, false);
    }
    return;
  }
  int32_t chosen;
  if ((flags & wipe_plain) != 0) {
    // Repeated here because screenwipe can also be called without screenwipestart.
    if (soft || !suitablecard()) return;
    chosen = 0;
  } else {
    // Draws again until the style differs from the last one and is allowed: no style 0 in software
    // or with wipe_nostyle0, and no 201 in software.
    do {
      chosen = int32_t(randomnum() % wipestylecount);
    } while (chosen == wipestate.laststyle || (chosen == 0 && ((flags & wipe_nostyle0) != 0 || soft)) ||
             (soft && wipestyles[size_t(chosen)].duration == 201));
  }
  // A plain wipe counts too, so the next random choice cannot be style 0.
  wipestate.laststyle = uint8_t(chosen);
  const window *screen = dmantarget();
  // Hardware panels use 640 x 480 coordinates whatever the screen size; software ones match the
  // screen, as the grab was taken at that size.
  const int32_t w = soft && screen != nullptr ? screen->width : 640, h = soft && screen != nullptr ? screen->height : 480;
  wipestate.panel = openwipepanel(w, h, wipedraw, &wipestyles[size_t(chosen)], wipeclosed, chosen, true);
  // On 8 bits the panel's window holds the picture now.
  if (soft && screen != nullptr && screen->bpp == 8) removegrab();
}

void wipedraw(int32_t mode, int32_t) {
  if ((mode & 1) == 0) return;
  if (softwarepanels()) {
    // Having no grab is normal on 8 bits, where screenwipe drops it after opening the panel.
    if (wipestate.grab != nullptr) GRdrawshape(0, 0, wipestate.grab->base);
    return;
  }
  // Selected before the draw because the saved header carries no picture of its own.
  GRsettexture(wipestate.group);
  GRdrawshapesized(0, 0, 640, 480, wipestate.header.data(), 1.0f);
}

// Opacity grows as the remaining count falls: 375 gives 0, 150 gives 0.6 * 191 = 114 after
// truncation, and 0 gives 191.
int32_t wipeflashalpha(int32_t remaining) {
  return int32_t((1.0f - float(remaining) / 375.0f) * 191.0f);
}

void wipeflashdraw(int32_t mode, int32_t) {
  if ((mode & 1) == 0) return;
  const int32_t alpha = wipeflashalpha(GRpanelopening(wipestate.flash));
  // Alpha goes in the top byte above the flash colour: 114 with 0xA00000 gives 0x72A00000.
  const uint32_t colour = (uint32_t(alpha) << 24) + wipestate.flashcolour;
  GRdrawdisc(320, 240, colour, 0, 0, 1.8f);
  if (isvoodoo != 0) {
    // State 104 is 1 for the second disc alone and goes back to 0 afterwards, so later drawing
    // does not inherit it.
    MORVEL_setstate(104, 1);
    // Through the ice's scratch group, as the ice's additive sparkle.
    if (ice.scratchshapes != nullptr) GRsettexture(ice.scratchgroup);
    GRdrawdisc(320, 240, colour, 0, 0, 1.8f);
    MORVEL_setstate(104, 0);
  }
}

void wipeclosed(int32_t reason) {
  // Other reasons leave the state alone. Setting the panel back to -1 is what lets the next grab
  // and wipe begin.
  if (reason != 1) return;
  removegrab();
  wipestate.panel = -1;
}

void wipeflashclosed(int32_t reason) {
  if (reason == 1) wipestate.flash = -1;
}
