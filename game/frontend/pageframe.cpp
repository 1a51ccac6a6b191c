// The in-game page frame.
#include "frontend/pageframe.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/penalty.h"
#include "events/evhooks.h"
#include "events/matchaudio.h"
#include "frontend/controls.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/texts.h"
#include "data/gamestats.h"
#include "mem.h"
#include "present/ovldraw.h"
#include "present/ovlpanels.h"
#include "randnum.h"
#include "shape.h"

namespace {

// Builds the frame of an in-game page as one control made of many GUI elements: header bar with
// logos, tinted body, title bars, watermark, status text and an optional score strip. pageframe
// first gets the status from pageframestatus, which also decides whether the match audio call is
// made, then fills the element array through a running index n. Elements are painted in array
// order, so the order of the calls is the layering. The helpers read live match state, so the
// texts show the moment the frame was built. Software and hardware rendering take different paths
// for the body, and the watermark exists only in hardware.
constexpr uint32_t edgegrey = 0xFF7F7F7Fu;
constexpr uint32_t black = 0xFF000000u;
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t headerlight = 0xFFC0C0C0u;
constexpr uint32_t watermarkdisc = 0x3FFFFFFFu;
constexpr float watermarkopacity = 0.25f;
// The watermark box height that gives scale 1; a box 90 high draws the disc and logo at half size.
constexpr int32_t watermarkunits = 180;

// The edges when the second set has no header shape.
constexpr int32_t edgefallback = 32;
constexpr int32_t titlebarwidth = 8;
constexpr int32_t statusheight = 18;
constexpr int32_t striprow = 16;
// Three rows of 16 plus 6 make 54. pageframe starts the first row 3 pixels into the strip, which
// leaves 3 below the last.
constexpr int32_t stripheight = 3 * striprow + 6;
constexpr int32_t stripnamex = 58;

// Alignments of the texts (GRprint's flags): centred, and vertically centred.
constexpr int32_t centred = 1;
constexpr int32_t middle = 4;
// The flags are separate bits and can be combined with |, as the header text does with centred and
// middle.
constexpr int32_t rightside = 2;

// "LGBG" of the first (home logos) or the second (away logos) overlay set.
const void *headershape(int32_t set) { return overlayart.biglogo[size_t(set & 1)]; }

// A text the element owns (freed with it).
char *ownedtext(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 127 characters is cut. The result is null when no memory is available. Calls that
// hand such a block to initgametext end with 1, while texts from gettext or the caller end with 0;
// the two must stay paired, or a block would leak or a borrowed text would be freed.
char *ownedtext(const char *format, ...) {
  char line[128];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const size_t n = strlen(line) + 1;
  auto *text = static_cast<char *>(reservememadr("PAGETEXT", int32_t(n), defaultmemtype));
  if (text != nullptr) memcpy(text, line, n);
  return text;
}

// ---- the watermark element -----------------------------------------------------------
// Its box: x, y in the element's position, width and height in the hit-box
// bytes as two 16-bit words.

int16_t boxword(const GUIelement *e, int32_t i) {
  // Copied with memcpy because the words live in byte storage, where a direct 16-bit read could
  // break alignment and aliasing rules.
  int16_t v;
  memcpy(&v, e->hitbox + 2 * i, 2);
  return v;
}

// Draws the disc in the middle of the box and the two logo halves side by side over it. A missing
// shape counts as width 0, so the remaining half is centred alone. With halves 100 and 60 wide
// after scaling, drawing starts 80 left of the centre.
void watermarkdraw(const int32_t *origin, GUIelement *e) {
  const int32_t w = boxword(e, 0), h = boxword(e, 1);
  if (w <= 0 || h <= 0) return;
  const int32_t cx = origin[0] + e->x + w / 2, cy = origin[1] + e->y + h / 2;
  const float scale = float(h) / float(watermarkunits);
  GRdrawdisc(cx, cy, watermarkdisc, 0, 0, scale);
  const void *left = overlayart.makers != nullptr ? trylocateshape(overlayart.makers, "ZQLG") : nullptr;
  const void *right = overlayart.makers != nullptr ? trylocateshape(overlayart.makers, "ZQL2") : nullptr;
  const int32_t lw = left != nullptr ? int32_t(float(shapewidth(left)) * scale) : 0;
  const int32_t rw = right != nullptr ? int32_t(float(shapewidth(right)) * scale) : 0;
  int32_t x = cx - (lw + rw) / 2;
  for (const void *half : {left, right}) {
    if (half == nullptr) continue;
    const int32_t sw = int32_t(float(shapewidth(half)) * scale), sh = int32_t(float(shapeheight(half)) * scale);
    GRdrawshapesized(x, cy - sh / 2, sw, sh, half, watermarkopacity);
    // Uses the same rounded width as the centring above, so the halves meet without a gap.
    x += sw;
  }
}

// The box arrives with the origin in its first two entries, so the position is added; the size is
// simply set.
void watermarkextent(int32_t *box, GUIelement *e) {
  box[0] += e->x;
  box[1] += e->y;
  box[2] = boxword(e, 0);
  box[3] = boxword(e, 1);
}

const GUIops watermarkops = {watermarkdraw, nullptr, watermarkextent, nullptr};

// Width and height are stored as 16-bit words in the order that boxword reads them, so neither may
// exceed 32767.
void initwatermark(GUIelement *e, int32_t x, int32_t y, int32_t width, int32_t height) {
  initelement(e, guialllayers, 0, 0, x, y);
  e->tag = pageframewmrk;
  e->ops = &watermarkops;
  const int16_t words[2] = {int16_t(width), int16_t(height)};
  memcpy(e->hitbox, words, sizeof words);
}

// ---- the score strip ---------------------------------------------------------------------

int32_t teamcount(int32_t side, int32_t field) { return evteamget(side, field); }

// The random figure of the strip's last line for one team.
char *stripfigure(int32_t choice, int32_t side) {
  // The case numbers are indices into striplabels; a new figure needs its label at the same
  // position.
  switch (choice) {
    case 0: return ownedtext("%d", teamcount(side, te_faceoffswon));
    case 1: return ownedtext("%d/%d", teamcount(side, te_ppgoals), teamcount(side, te_ppchances));
    case 2: return ownedtext("%d", teamcount(side, te_penalties));
    case 3: return ownedtext("%d/%d", teamcount(side, te_breakawaygoals), teamcount(side, te_breakaways));
    case 4: return ownedtext("%d", teamcount(side, te_bodychecks));
    default: {
      const int32_t passes = teamcount(side, te_passes);
      // Avoids a division by zero. Otherwise the percentage is cut to a whole number: 7 of 9
      // passes gives 77.
      if (passes == 0) return ownedtext("0 %%");
      return ownedtext("%d %%", teamcount(side, te_passescompleted) * 100 / passes);
    }
  }
}

constexpr int32_t striplabels[6] = {150, 188, 49, 395, 569, 304};

// The strip from y down: away row, home row, the last line.  Answers the
// elements used.
int32_t scorestrip(GUIelement *e, int32_t y, int32_t width) {
  GRFONT *font = overlayart.small;
  const int32_t shotsx = width - 230, goalsx = width - 120;
  const bool shots = gamekind() != gk_shootout && gamekind() != gk_drill;
  int32_t n = 0;
  for (int32_t row = 0; row < 2; row++) {
    const int32_t side = 1 - row;  // the away team first
    const int32_t ry = y + row * striprow;
    initgametext(&e[n++], guialllayers, 0, stripnamex, ry, ownedtext("%s", overlayteamtext(side, 2)), font, white, 1);
    if (shots) {
      initgametext(&e[n++], guialllayers, 0, shotsx, ry, gettext(0, 76), font, white, 0);
      initgametext(&e[n++], guialllayers, rightside, shotsx + 90, ry, ownedtext("%d", teamcount(side, te_shots)),
                   font, white, 1);
    }
    initgametext(&e[n++], guialllayers, 0, goalsx, ry, gettext(0, 273), font, white, 0);
    initgametext(&e[n++], guialllayers, rightside, goalsx + 90, ry, ownedtext("%d", teamcount(side, te_goals)), font,
                 white, 1);
  }
  const int32_t ly = y + 2 * striprow;
  // On the last line the two teams stand side by side, so the away figure borrows the shots column
  // and the home figure the goals column.
  const int32_t figurex[2] = {goalsx + 90, shotsx + 90};  // home, away
  // A running power play replaces the random figure. 95 seconds left shows as 1:35, in the away
  // column only if the away team has more players on the ice; equal numbers fall to the home
  // column.
  if (const int32_t left = powerplaytimeleft(); left != 0) {
    // Beside the team with more skaters.
    const int32_t side = teams[1].onice > teams[0].onice ? 1 : 0;
    initgametext(&e[n++], guialllayers, 0, stripnamex, ly, gettext(0, 188), font, white, 0);
    initgametext(&e[n++], guialllayers, rightside, figurex[side], ly, ownedtext("%01d:%02d", left / 60, left % 60),
                 font, white, 1);
    return n;
  }
  const bool nopasses = teamcount(0, te_passes) == 0 || teamcount(1, te_passes) == 0;
  // Choice 5, the pass percentage, is drawn only when both teams have tried a pass; otherwise the
  // remainder stops at 4. A rebuilt frame may show a different figure.
  const int32_t choice = int32_t(randomnum() % (nopasses ? 5u : 6u));
  initgametext(&e[n++], guialllayers, 0, stripnamex, ly, gettext(0, striplabels[choice]), font, white, 0);
  for (int32_t side : {1, 0})
    initgametext(&e[n++], guialllayers, rightside, figurex[side], ly, stripfigure(choice, side), font, white, 1);
  return n;
}

}  // namespace

// The away logo sets the edge size for both ends of the header, whichever logos the style shows.
int32_t pageframeedgewidth() {
  const void *s = headershape(1);
  return s != nullptr ? shapewidth(s) : edgefallback;
}

int32_t pageframeedgeheight() {
  const void *s = headershape(1);
  return s != nullptr ? shapeheight(s) : edgefallback;
}

// Writes the status text and returns what pageframe passes to pausematchaudio: 1 with the clock
// partway through a period, 0 at the other stops, and -1 to leave the audio alone. The tests for
// shootout and drill come first because the clock and period texts below don't apply to them.
int32_t pageframestatus(char *text, int32_t size) {
  auto put = [&](const char *s) { snprintf(text, size_t(size), "%s", s); };
  if (flownextstate() == 1) {
    put(gettext(0, 44));
    return -1;
  }
  if (gamekind() == gk_shootout || mstate.period == 255) {
    put(gettext(0, 508));
    return 0;
  }
  if (gamekind() == gk_drill) {
    put(gettext(0, 832));
    return 0;
  }
  const int32_t s = mstate.secondsleft, p = mstate.period;
  // The period length is 5 minutes doubled by the low two option bits: 300, 600, 1200 or 2400
  // seconds. A clock still at that value means the period hasn't begun.
  const int32_t full = (5 * 60) << (optionsword() & 3);
  if (s == full) {
    put(gettext(0, p == 0 ? 532 : p <= 2 ? 24 + p : 28));
    return 0;
  }
  if (s == 0) {
    // period counts from 0, and a finished period shares its text with the start of the next: the
    // end of period 0 and the start of period 1 both give text 25.
    put(gettext(0, p <= 1 ? 25 + p : 28));
    return 0;
  }
  snprintf(text, size_t(size), "%d:%02d %s", clockminutes(), clockseconds(), gettext(0, p <= 2 ? 145 + p : 132));
  return 1;
}

int32_t pageframe(FEcontrol *frame, const char *status, const char *header, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t style, int32_t scorestripflag, int32_t watermark, int32_t tallstatus) {
  char line[128];
  const int32_t audio = pageframestatus(line, int32_t(sizeof line));
  // Happens even when the caller supplies its own status text, and before any element is set up.
  if (audio >= 0) pausematchaudio(audio);

  initgamecontrol(frame, x, y, pageframeroom, nullptr);
  // The frame is decoration and must not take part as an enabled control.
  frame->flags &= ~feenabled;
  if (frame->elements == nullptr) return 1;
  // Only the element-count bits are replaced; the rest of counts is kept.
  frame->counts = (frame->counts & ~feelementmask) | (uint32_t(pageframeelements) << feelementshift);
  GUIelement *e = frame->elements;
  int32_t n = 0;

  const int32_t ew = pageframeedgewidth(), eh = pageframeedgeheight();
  const int32_t strip = scorestripflag != 0 ? stripheight : 0;
  const int32_t below = tallstatus != 0 ? statusheight : 0;
  // The body gets what the header, strip and status line leave. A height of 400 with a 32-pixel
  // header, the strip and a tall status gives 400 - 32 - 54 - 18 = 296.
  const int32_t bodyh = height - eh - strip - below;
  // Clearing the top bit halves the alpha, so the body lets the rink show through. The title bars
  // put 0xFF back to be opaque.
  const uint32_t away = teamcolour(1) & 0x7FFFFFFFu, home = teamcolour(0) & 0x7FFFFFFFu;

  if (GRsoftware() != 0) {
    initgamerect(&e[n++], guialllayers, 0, 0, 0, 0, ew, eh, edgegrey, 0);
    initgamerect(&e[n++], guialllayers, 0, 0, width - ew, 0, ew, eh, edgegrey, 0);
  }
  // Shared by both paths below, which differ in whether the bars come before or after the body.
  auto titlebars = [&] {
    if (style == 1 || style == 2) {
      initgamerect(&e[n++], guialllayers, 0, 0, 0, eh, titlebarwidth, bodyh, away | 0xFF000000u, 0);
      if (style == 2)
        initgamerect(&e[n++], guialllayers, 0, 0, width - titlebarwidth, eh, titlebarwidth, bodyh,
                     home | 0xFF000000u, 0);
    }
  };
  if (GRsoftware() != 0) {
    // The body as whole rows of the panel, one fill, and the opaque title
    // bars over its ends: the same pixels as the body between the bars.
    initgamebox(&e[n++], guialllayers, 0, 0, 0, eh, width, bodyh, away, home, away, home, 0, 0);
    titlebars();
  } else {
    // The body between the title bars.
    titlebars();
    // The translucent body is kept clear of the opaque bars. At width 600, style 2 leaves 584 for
    // it and style 1 leaves 592.
    const int32_t bodyx = style == 1 || style == 2 ? titlebarwidth : 0;
    const int32_t bodyw = width - bodyx - (style == 2 ? titlebarwidth : 0);
    initgamebox(&e[n++], guialllayers, 0, 0, bodyx, eh, bodyw, bodyh, away, home, away, home, 0, 0);
  }
  if (GRsoftware() == 0 && watermark != 0) {
    // Its height against the body's, at the disc's aspect.
    const int32_t wh = bodyh, ww = wh * 256 / watermarkunits;
    initwatermark(&e[n++], (width - ww) / 2, eh + (bodyh - wh) / 2, ww, wh);
  }
  // The light panel is inset by 2 pixels above and below, so the black shows as a border line.
  initgamerect(&e[n++], guialllayers, 0, 0, 0, 0, width, eh, black, 0);
  initgamerect(&e[n++], guialllayers, 0, 0, ew, 2, width - 2 * ew, eh - 4, headerlight, 0);
  // Style 0 shows the home logo alone, style 1 the away logo alone, and style 2 away on the left
  // with home on the right. Style 3 uses the two board shapes instead.
  const void *left = style == 3 ? overlayart.boardzq : headershape(style == 0 ? 0 : 1);
  initgameshape(&e[n++], guialllayers, 0, 0, 0, 0, left);
  if (style == 2 || style == 3) {
    const void *right = style == 3 ? overlayart.board99 : headershape(0);
    // Placed by its own width, so it ends at the right edge even if it differs from the away logo.
    initgameshape(&e[n++], guialllayers, 0, 0, width - (right != nullptr ? shapewidth(right) : 0), 0, right);
  }
  initgametext(&e[n++], guialllayers, centred | middle, width / 2, eh / 2, header, overlayart.small, black, 0);
  // A tall status has its own line below the body; otherwise the text lies over the top of the
  // body, just under the header.
  const int32_t sy = tallstatus != 0 ? eh + bodyh + 1 : eh + 2;
  // line is a local buffer, so the element needs its own copy; a status from the caller is only
  // borrowed and must outlive the frame.
  initgametext(&e[n++], guialllayers, centred, width / 2, sy, status != nullptr ? status : ownedtext("%s", line),
               overlayart.big, white, status != nullptr ? 0 : 1);
  if (scorestripflag != 0) n += scorestrip(&e[n], height - strip + 3, width);
  // The largest case is 24 elements: software rendering, style 2 and a score strip with shots. A
  // new element raises that count, so check pageframeelements with it.
  return n <= pageframeelements ? 0 : 1;
}
