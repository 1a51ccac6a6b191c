// The match sound-effect table and its plays.  Sound draws only crand, never
// the match's generator, and reads the actors it is given without writing
// any match state, so that a match plays the same with sound and without.
#include "events/sfxtable.h"

#include "data/crand.h"
#include "debug.h"
#include "events/gsnd.h"

const sfxentry sfxtable[sfxcount] = {
    {2, 7},    {2, 8},    {2, 46},   {2, 47},   {2, 14},   {2, 39},   {2, 41},   {2, 42},   // 0-7
    {2, 12},   {2, 13},   {2, 12},   {2, 34},   {2, 26},   {2, 27},   {2, 28},   {2, 37},   // 8-15
    {2, 32},   {2, 33},   {2, 30},   {2, 45},   {2, 31},   {2, 255},  {2, 24},   {2, 16},   // 16-23
    {2, 17},   {2, 18},   {2, 19},   {2, 9},    {2, 2},    {2, 3},    {2, 4},    {2, 11},   // 24-31
    {24, 4},   {24, 5},   {24, 3},   {2, 49},   {2, 48},   {2, 255},  {2, 50},   {2, 52},   // 32-39
    {2, 51},   {2, 0},    {2, 1},    {2, 35},   {2, 53},   {2, 36},   {2, 43},   {2, 11},   // 40-47
    {2, 29},   {4, 1},    {4, 2},    {4, 3},    {4, 4},    {4, 5},    {4, 6},    {4, 7},    // 48-55
    {4, 8},    {4, 9},    {4, 10},   {255, 255}, {255, 255}, {255, 255}, {18, 1}, {18, 2},  // 56-63
    {18, 3},   {18, 4},   {18, 5},   {20, 1},   {130, 0},                                    // 64-68
};

namespace {

// The level of the effects' debug text: 0, so that the text is not shown.
const int32_t sfxdebuglevel = 0;

constexpr int32_t auxgroup = 4;
constexpr int32_t silent = 255;
constexpr int32_t pointheight = 100;
constexpr int32_t fightblow = 26;
constexpr int32_t fightother = 27;
constexpr int32_t heavyhit = 30;
constexpr int32_t heavyhitextra = 10;  // the auxiliary sound played with it

int32_t playat(int32_t group, int32_t sound, const int32_t *point) {
  return GSNDplay3d(GSNDfindbank(group), sound, point);
}

}  // namespace

int32_t playsfxat(int32_t effect, float x, float z) {
  if (effect < 0 || effect >= sfxcount) return 0;
  const int32_t point[3] = {static_cast<int32_t>(x), pointheight, static_cast<int32_t>(z)};
  sfxentry e = sfxtable[effect];
  if (e.group == auxgroup) return playat(auxgroup, e.sound, point);
  if (e.sound == silent) return 0;
  if (effect == fightblow && (crand() & 1) == 0) e = sfxtable[fightother];
  int32_t result = playat(e.group, e.sound, point);
  if (effect == heavyhit) result = playat(auxgroup, heavyhitextra, point);
  return result;
}

int32_t playsfxat2(int32_t effect, float x, float z) {
  if (effect >= 62 && effect < sfxcount) debugprintf(&sfxdebuglevel, 1, "SFX: Random Mutter\n");
  return playsfxat(effect, x, z);
}

void playsfxrandom(int32_t effect) {
  const int32_t r1 = crand();
  const int32_t r2 = crand();
  const int32_t z = r1 % 10000 - 5000;
  const int32_t x = r2 % 5000 - 2500;
  playsfxat(effect, static_cast<float>(x), static_cast<float>(z));
}

// The callers keep the number in range; one outside the table plays nothing
// rather than reading past it.
int32_t playsfx2d(int32_t effect) {
  if (effect < 0 || effect >= sfxcount) return 0;
  const sfxentry e = sfxtable[effect];
  return GSNDplay(GSNDfindbank(e.group), e.sound);
}

void defersfx(int32_t effect) {
  if (effect < 0 || effect >= sfxcount) return;
  const sfxentry e = sfxtable[effect];
  GSNDplaydeferred(GSNDfindbank(e.group), e.sound);
}

void stopallsfx() { GSNDstopall(); }
