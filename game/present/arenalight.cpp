// The arena's light, its colour tables and the frame and layer hooks.
#include "present/arenalight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fixmath.h"
#include "frontend/dispman.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orilight.h"
#include "orinode.h"
#include "palette.h"
#include "pixel.h"
#include "primlist.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/figassets.h"
#include "present/ice.h"
#include "present/nets.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/scoreboard.h"
#include "present/stands.h"
#include "present/texgroup.h"
#include "present/vehicles.h"

// Brings the arena's light to what is drawn in it and makes the colour tables that software
// drawing uses. On the 3D path a new level changes vertex colours and light settings, while in
// software dimming is a palette fade. makearenapalettes fills arenatabledata and publishes
// pointers to it in arenatables; until then tablesbuilt holds back the functions that select a
// table. The frame hook moves the arena's parts and then syncs the saved state. Among the layer
// hooks, drawroof must come before drawrafters, which relies on its visibility test and transform.
arenalightrecord arenalight{{1.0f, 1.0f, 1.0f}, 0, 0};
arenatablestore arenatabledata{};
int32_t arenahighlightswitch = 0;

namespace {

// Set once makearenapalettes has filled the tables.
bool tablesbuilt = false;
// The shadows on the ice (the puck's, the nets', the boards' shadow part)
// shade through the current ramp on the 16-bit path: without one of their
// own they would take whichever ramp the frame before left set, light
// glass included.  Black at alpha 20 darkens to 0.92, as the 8-bit shadow
// table does.
constexpr uint32_t shadowrampcolour = 0x14000000u;

bool d3() { return renderabout != nullptr; }
bool soft16() { return !d3() && sceneparams.soft16 != 0; }

// x scaled by a 16.16 factor, rounded half up (64-bit product, arithmetic shift).
int32_t scaled(int32_t x, int32_t f) { return int32_t((int64_t(x) * f + 32768) >> 16); }

// Truncates instead of rounding, so 0.75 gives 191, and 1.2 is held at 255. The clamp matters
// because callers shift the result into a packed colour, where a larger value would spill into the
// next channel.
uint32_t channel(float c) { return uint32_t(std::clamp(std::trunc(255.0f * c), 0.0f, 255.0f)); }

void setreflectcolour(oriinstance *in, uint32_t colour) {
  if (in == nullptr) return;
  const int32_t part = oriinstlocatepart(in, "reflect");
  if (part >= 0) orisetpartcolor(in, part, colour);
}

}  // namespace

void resetarenalight() {
  arenalight = arenalightrecord{{1.0f, 1.0f, 1.0f}, 0, 0};
  arenatabledata = arenatablestore{};
  arenahighlightswitch = 0;
  tablesbuilt = false;
}

int32_t arenahighlight() { return arenahighlightswitch; }

// ---- the frame hook and the goal light ----------------------------------------------

void arenaframe(int32_t now) {
  scenehooknote(std::string("arenaframe ") + std::to_string(now));
  moveboards(now);
  moveshards(now);
  goallightframe(now);
  zamboniupdate(now);
  blimpmove(now);
  scoreboardanimate(now);
  // The block keeps what the other modules hold of the arena's state.
  arenasyncstate();
}

void arenagoallight(int32_t end, int32_t now) {
  // A lamp exists at end 0 and end 1 only.
  if (end != 0 && end != 1) return;
  arenastate.goallight[1] = end;
  arenastate.goallight[2] = now;
  arenastate.goallight[3] = 0;
  arenastate.goallight[0] = gl_red;
}

// wrapsub takes the difference of the two times so that a clock that wraps around still gives the
// elapsed ticks. The light is still on at exactly goallightticks and goes off one tick later,
// whether red or green.
void goallightframe(int32_t now) {
  if (arenastate.goallight[0] == gl_off) return;
  if (wrapsub(now, arenastate.goallight[2]) > goallightticks) {
    arenastate.goallight[0] = gl_off;
    arenastate.goallight[3] = 0;
  }
}

// The end stays the one set by the last arenagoallight, and the new start time gives the green
// light a full period of its own.
void arenagoalgreen(int32_t now) {
  arenastate.goallight[2] = now;
  arenastate.goallight[0] = gl_green;
}

void arenagoaloff() {
  arenastate.goallight[0] = gl_off;
  arenastate.goallight[3] = 0;
}

// ---- light colour, level, dimming and ice wear ------------------------------------------

void setarenalightcolour(float r, float g, float b) {
  // 1.
  arenalight.colour = {r, g, b};
  if (!d3()) return;
  // 2.
  orisetambient(0.75f * r, 0.75f * g, 0.75f * b);
  // The ambient part is three quarters of the direct light. Diffuse lighting is switched on just
  // for the two boards instances and off again at once, so that instances handled later are not
  // lit by it.
  orisetlight(r, g, b);
  orisetlightmode(lm_diffuse);
  if (arena.boards[1] != nullptr) orilightinstance(arena.boards[1]);
  if (arena.boards[0] != nullptr) orilightinstance(arena.boards[0]);
  orisetlightmode(lm_off);
  // 3.
  seticelight(r, g, b);
  // 4.
  seticewear(arenalight.wear, 0);
}

void arenalightlevel(float level) {
  // 1.
  if (d3()) {
    for (oriinstance *in : {crowdinstance(0), crowdinstance(1), arena.roof, arena.banner})
      arenavertexcolours(in, level, 0);
    orisetambient(0.75f * level, 0.75f * level, 0.75f * level);
    orisetlight(level, level, level);
    standslight(level);
  }
  // 2.
  arenalighting.level = level;
  // 3. The single-precision 0.95 lies just below the threshold.
  if (double(level) >= 0.95) {
    // At a level of 0.75 the stored colour stays as it was. Back at full level it becomes white,
    // and seticewear runs again at the same wear so that the reflections take that colour.
    arenalight.colour = {1.0f, 1.0f, 1.0f};
    seticewear(arenalight.wear, 0);
  }
}

// An unchanged flag returns early, so repeated calls do not start the fade again. Both paths dim
// to the same level: 0xC000 is 49152 / 65536 = 0.75 in 16.16. In software arenalighting.level is
// not changed by this.
void arenadimlights(int32_t flag) {
  // 1.
  if (flag == arenalighting.dim) return;
  arenalighting.dim = flag;
  // 2., 3.
  if (d3())
    arenalightlevel(flag == 1 ? 0.75f : 1.0f);
  else
    palettefade(0xFF, flag == 1 ? 0xC000 : 0x10000, 100);
}

void seticewear(int32_t level, int32_t flag) {
  // 1.
  arenalight.wear = level;
  seticetint(level, flag);
  // 2.
  int32_t alpha = 64 - int32_t((int64_t(level) * 80 + 32768) >> 16);
  // Wear is a 16.16 fraction: 0 gives alpha 64, 0x8000 gives 64 - 40 = 24, and 0x10000 gives -16,
  // held at 0. Reflections are thus gone from about 0.8 wear, and a negative value would corrupt
  // the packed colour below.
  if (alpha < 0) alpha = 0;
  arenalighting.reflectalpha = alpha;
  // 3.
  if (!d3()) return;
  // 4.
  const uint32_t rgb =
      channel(arenalight.colour[0]) << 16 | channel(arenalight.colour[1]) << 8 | channel(arenalight.colour[2]);
  const uint32_t colour = uint32_t(alpha) << 24 | rgb;
  setreflectcolour(arena.boards[0], colour);
  setreflectcolour(arena.boards[1], colour);
  setnetreflectalpha(alpha);
  setreflectionalpha(alpha);
  if (arena.lights != nullptr) orisetpartcolor(arena.lights, 0, uint32_t(alpha / 2) << 24 | rgb);
}

// Goes from a to b along a curve that is flat at both ends. For low 0 and high 800, x = 400 gives
// t = 0.5 and x = 200 gives about 0.156. high must be greater than low, as their difference is the
// divisor.
float lightfade(float low, float high, float x, float a, float b) {
  float t = 0.0f;
  if (x < low) t = 0.0f;
  else if (x > high) t = 1.0f;
  else {
    const float s = (x - low) / (high - low);
    t = 3.0f * s * s - 2.0f * s * s * s;
  }
  return a + (b - a) * t;
}

// Alpha is kept and each channel truncated: white at 0.5 becomes 0xFF7F7F7F. The factor should
// stay within 0 to 1, since a channel past 255 is masked and wraps to a dark value.
uint32_t scalecolour(uint32_t c, float f) {
  const auto part = [&](int32_t shift) { return (uint32_t(float((c >> shift) & 0xFF) * f) & 0xFF) << shift; };
  return (c & 0xFF000000u) | part(16) | part(8) | part(0);
}

void arenavertexcolours(oriinstance *in, float level, int32_t h) {
  if (in == nullptr || in->primlist == nullptr) return;
  // 1.
  float top = level - 2.0f * (1.0f - level);
  // The sum above equals 3 * level - 2: at 1.0 the top is as bright as the bottom, and at 0.75 it
  // falls to 0.25. Below a level of 0.7 this floor holds it at 0.1.
  if (top < 0.1f) top = 0.1f;
  // 2. Self-coloured materials keep their colour; the others grey by height.
  oriprimlist *l = in->primlist;
  for (int32_t f = 0; f < l->facecount; f++) {
    const listface &lf = l->faces[f];
    const orimaterialslot *slot = lf.slot;
    for (int32_t j = 0; j < lf.count; j++) {
      screenvertex &v = l->vertices[lf.indices[j]];
      if (slot != nullptr && (slot->flags & ms_flag) != 0) {
        v.colour = 0xFF000000u | (slot->colour & 0xFFFFFFu);
        continue;
      }
      // A corner without a usable point counts as height 0. Vertices are coloured through the
      // faces, so one shared by several faces keeps the colour of the last.
      const int32_t p = lf.points != nullptr ? lf.points[j] : -1;
      const float y = p >= 0 && p < in->points ? in->working[p].y : 0.0f;
      v.colour = scalecolour(0xFFFFFFFFu, lightfade(0.0f, 800.0f, y + float(h), level, top));
    }
  }
}

// ---- the colour tables ----------------------------------------------------------------

int32_t arenanearestindex(uint32_t r, uint32_t g, uint32_t b) {
  if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
  return nearestcolour(nullptr, 0xFF000000u | r << 16 | g << 8 | b);
}

int32_t scaledcolourindex(int32_t f, const uint8_t *rgb) {
  const auto c = [&](int32_t i) { return uint32_t(std::clamp(scaled(rgb[i], f), 0, 255)); };
  return arenanearestindex(c(0), c(1), c(2));
}

// Entries 232 to 239 all take the scaled colour of entry 239, and 240 to 255 map to themselves. At
// 39321, about 0.6, a channel of 200 becomes 120 before the nearest index is looked up; at 0x20000
// it doubles and is held at 255.
void makescaletable(int32_t f, const uint8_t *palette, uint8_t *table) {
  for (int32_t i = 0; i < 232; i++) table[i] = uint8_t(scaledcolourindex(f, palette + 3 * i));
  const uint8_t ice = uint8_t(scaledcolourindex(f, palette + 3 * 239));
  for (int32_t i = 232; i < 240; i++) table[i] = ice;
  for (int32_t i = 240; i < 256; i++) table[i] = uint8_t(i);
}

// Just the colours marked in icecolourset are darkened, so a shadow shows on the ice and not on
// other things. The result s maps to itself, so overlapping shadows do not darken a pixel twice.
// The shared set is changed for a moment and put back before returning.
void makeshadowtable(int32_t f, const uint8_t *palette, uint8_t *table) {
  const uint8_t s = uint8_t(scaledcolourindex(f, palette + 3 * 239));
  // The darkened ice colour is left as it is, ice colour or not.
  const uint8_t kept = icecolourset[s];
  icecolourset[s] = 0;
  for (int32_t i = 0; i < 232; i++)
    table[i] = icecolourset[size_t(i)] != 0 ? uint8_t(scaledcolourindex(f, palette + 3 * i)) : uint8_t(i);
  for (int32_t i = 232; i < 240; i++) table[i] = s;
  for (int32_t i = 240; i < 256; i++) table[i] = uint8_t(i);
  icecolourset[s] = kept;
}

// S, C and B are 16.16 factors applied in that order. With S = C = 52428 and B = 78643, the red of
// (200, 100, 0) goes from 200 toward grey 100 as 120, then 122, then 146.
void makeglasstable(const uint8_t *palette, uint8_t *table, int32_t B, int32_t C, int32_t S) {
  for (int32_t i = 0; i < 240; i++) {
    const uint8_t *rgb = palette + 3 * i;
    const int32_t grey = (rgb[0] + rgb[1] + rgb[2]) / 3;
    uint32_t out[3];
    for (int32_t k = 0; k < 3; k++) {
      const int32_t c = rgb[k];
      const int32_t c1 = c + scaled(grey - c, S);      // toward grey
      const int32_t c2 = 128 - scaled(128 - c1, C);    // toward mid-grey
      out[k] = uint32_t(std::clamp(scaled(c2, B), 0, 255));  // brighter
    }
    table[i] = uint8_t(arenanearestindex(out[0], out[1], out[2]));
  }
  for (int32_t i = 240; i < 256; i++) table[i] = uint8_t(i);
}

void makearenapalettes(int32_t fade) {
  // 1.
  std::array<uint8_t, 768> rgb{};
  palettegetregionclear(paletteregion("render"), rgb.data());
  palettegetregion(paletteregion("ice"), rgb.data());
  palettegetregion(paletteregion("marks"), rgb.data());
  arenatablestore &t = arenatabledata;
  // 2. to 6.
  makeglasstable(rgb.data(), t.lightglass.data(), 78643, 52428, 52428);
  makescaletable(0x20000, rgb.data(), t.spot.data());
  makescaletable(39321, rgb.data(), t.backface.data());
  makescaletable(58982, rgb.data(), t.darkglass.data());
  makeshadowtable(60293, rgb.data(), t.shadow.data());
  // 7.
  const bool ramps = soft16();
  if (ramps) {
    makecolourramp(0x30FFFFFFu, t.lightglassramp.data());
    makecolourramp(0x30000000u, t.darkglassramp.data());
    makecolourramp(0x50000000u, t.backfaceramp.data());
    makecolourramp(0x50FFFFFFu, t.spotramp.data());
    makecolourramp(shadowrampcolour, t.shadowramp.data());
  }
  // 8. The display manager's table follows its factor once it has one (until
  // then it keeps the identity table it starts with).
  if (fade > 0) makescaletable(fade, rgb.data(), dman.shadow.data());
  // The order must match the at_ numbers in the header. The pointers lead into the static store,
  // so a later rebuild changes the tables in place and users see it without fetching them again.
  arenatables.remap = {t.lightglass.data(), t.darkglass.data(), t.shadow.data(), t.backface.data()};
  if (ramps)
    arenatables.ramp = {t.lightglassramp.data(), t.darkglassramp.data(), t.shadowramp.data(), t.backfaceramp.data()};
  else
    arenatables.ramp = {};
  tablesbuilt = true;
}

const uint8_t *arenaspottable() { return tablesbuilt ? arenatabledata.spot.data() : nullptr; }
const uint16_t *arenaspotramp() { return tablesbuilt && soft16() ? arenatabledata.spotramp.data() : nullptr; }

void usespottable() {
  // The ramp is tried first because the 8-bit table exists on the 16-bit path as well and would
  // otherwise be chosen there. Before the tables are built neither is set.
  if (const uint16_t *ramp = arenaspotramp())
    setspantable(ramp);
  else if (const uint8_t *table = arenaspottable())
    setremaptable(table);
}

void arenaremap() {
  scenehooknote("arenaremap");
  if (d3() || !tablesbuilt) return;
  setremaptable(arenatabledata.shadow.data());
  if (!soft16()) return;
  // Made again here: the ramp's layout follows the display's depth.
  makecolourramp(shadowrampcolour, arenatabledata.shadowramp.data());
  setspantable(arenatabledata.shadowramp.data());
}

// ---- the layer hooks --------------------------------------------------------------------

void drawicelayer() {
  // The changed depth mode covers the ice alone; the apron is drawn after the earlier mode is
  // back.
  if (d3()) pushdepthmode(0);
  drawice();
  if (d3()) popdepthmode();
  drawapron();
}

void drawrooflayer() {
  if (arenaextras != 0) drawroof();
}

void drawroof() {
  oriinstance *in = arena.roof;
  // The result is kept because drawrafters reads it later in place of a test of its own. It also
  // draws from the points transformed here.
  arenalight.roofvisible = in != nullptr ? oritestnode(in, 0) : 0;
  if (arenalight.roofvisible == 0) return;
  oritransforminstance(in);
  // Clipping is decided anew from bit 0 of each projection, so a flag from an earlier view does
  // not linger.
  if ((oriprojectinstance(in) & 1) != 0)
    in->status |= os_clip;
  else
    in->status &= ~os_clip;
  texgroupuse(arena.roofgroup);
  if (arena.roofpart >= 0) oridrawpart(in, arena.roofpart);
}

void drawrafters() {
  if (arenaextras == 0 || arenalight.roofvisible == 0 || arena.norafters != 0 || arena.roof == nullptr) return;
  texgroupuse(arena.roofgroup);
  oridrawtree(arena.roof, 0);
}

void drawbanner() {
  if (arenaextras == 0) return;
  oriinstance *in = arena.banner;
  // The banner's textures were loaded into the roof group, so that group is selected here too.
  texgroupuse(arena.roofgroup);
  if (in == nullptr) return;
  oritransforminstance(in);
  if ((oriprojectinstance(in) & 1) != 0)
    in->status |= os_clip;
  else
    in->status &= ~os_clip;
  if (!d3()) oriinstfacekeys(in);
  oridraw(in);
}

void drawstandslayer(int32_t pass) { drawstands(arenalighting.dim, pass); }
