// The controller configuration screen: one user's key and pad bindings.
// Not built yet: the screen goes back to the one it was opened from, so the
// road through it stays usable.
#include "frontend/concfg.h"

#include <cstdio>

#include "bytes.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "pending.h"

void concfgscreen(menuword *args) {
  removescreenhandler(concfgscreen, args[0]);
  PENDING("the controller configuration screen");
  // Opened through the history: step back to the screen before it.
  stepbackfrom(concfgscreen);
}

void concfgopen(int32_t record, int32_t device) {
  menuleave();
  gotoscreen(concfgscreen, record, device, 0, 0);
}

// ---- the bindings being edited -------------------------------------------------

const std::array<concfgsituation, concfgitems> concfgsituations = {{
    {1331, 4, {5, 4, 6, 7}},
    {1332, 4, {5, 6, 4, 7}},
    {1333, 3, {5, 4, 7}},
    {1334, 3, {4, 6, 7}},
    {1261, 2, {5, 6}},
    {24, 4, {4, 5, 6, 7}},
    {1279, 3, {9, 10, 11}},
    {1280, 9, {13, 12, 16, 17, 14, 18, 15, 8, 19}},
    {1353, 4, {0, 3, 1, 2}},
}};

namespace {

constexpr int32_t escapekey = 27;

bool rowok(int32_t row) { return row >= 0 && row < userrows; }

bool padset(int16_t mask) { return mask != 0 && mask != -1; }

void padname(int16_t mask, char *name) {
  name[0] = 0;
  if (!padset(mask)) return;
  const uint16_t bits = uint16_t(mask);
  for (int32_t bit = 0; bit < 16; bit++)
    if ((bits >> bit & 1) != 0) {
      snprintf(name, concfgnamesize, "%d", bit + 1);
      return;
    }
}

}  // namespace

bool concfgkeyname(int32_t code, char *name) {
  name[0] = 0;
  if (code < 0 || code > 127) return false;
  for (int32_t k : concfgunnamedkeys)
    if (code == k) return false;
  const int32_t text = code == 0 ? concfgnokeytext : concfgkeytexts + code;
  if (text >= textcount(0)) return false;
  const char *t = gettext(0, text);
  if (t == nullptr || t[0] == 0) return false;
  snprintf(name, concfgnamesize, "%s", t);
  return true;
}

void concfgstart(concfgstate &s, const userrecord &record, int32_t index, int32_t device, int32_t buttons) {
  s.record = record;
  s.index = index;
  s.device = device;
  s.padmode = device > 0 ? 1 : 0;
  s.buttons = buttons;
  for (int32_t r = 0; r < userrows; r++) {
    s.keys[size_t(r)] = record.key(r);
    s.pads[size_t(r)] = record.pad(r);
  }
  concfgbuildnames(s);
}

void concfgbuildnames(concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++) {
    char *name = s.names[size_t(r)].data();
    name[0] = 0;
    if (s.padmode != 0)
      padname(s.pads[size_t(r)], name);
    else if (s.keys[size_t(r)] >= 0)
      concfgkeyname(s.keys[size_t(r)], name);
  }
}

int32_t concfgoffered(const concfgstate &s) {
  if (s.padmode == 0) return 9;
  return s.buttons < 5 ? 6 : 8;
}

int32_t concfgshownitem(const concfgstate &s, int32_t item) {
  if (item < 1 || item > concfgoffered(s)) return 1;
  return item;
}

bool concfgbindkey(concfgstate &s, int32_t row, int32_t code) {
  char name[concfgnamesize];
  if (!rowok(row) || !concfgkeyname(code, name)) return false;
  for (int32_t r = 0; r < userrows; r++)
    if (r != row && s.keys[size_t(r)] == code) s.keys[size_t(r)] = -1;
  s.keys[size_t(row)] = int16_t(code);
  if (s.padmode == 0) concfgbuildnames(s);
  return true;
}

void concfgbindpad(concfgstate &s, int32_t row, int32_t mask) {
  if (!rowok(row) || !padset(int16_t(mask))) return;
  for (int32_t r = 0; r < userrows; r++)
    if (r != row && s.pads[size_t(r)] == int16_t(mask)) s.pads[size_t(r)] = -1;
  s.pads[size_t(row)] = int16_t(mask);
  if (s.padmode != 0) concfgbuildnames(s);
}

bool concfgrequiredunset(const concfgstate &s) {
  if (s.padmode == 0) {
    for (int32_t r = 0; r < 8; r++)
      if (s.keys[size_t(r)] < 0) return true;
    return false;
  }
  // The stick gives the directions (rows 0-3); a pad of one to three buttons
  // needs only rows 4 and 5.
  const int32_t last = s.buttons >= 1 && s.buttons <= 3 ? 5 : 7;
  for (int32_t r = 4; r <= last; r++)
    if (!padset(s.pads[size_t(r)])) return true;
  return false;
}

bool concfgchanged(const concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++)
    if (s.keys[size_t(r)] != s.record.key(r) || s.pads[size_t(r)] != s.record.pad(r)) return true;
  return false;
}

void concfgkeep(concfgstate &s) {
  for (int32_t r = 0; r < userrows; r++) {
    put16le(s.record.b + ur_keyboard + 2 * r, uint16_t(s.keys[size_t(r)]));
    put16le(s.record.b + ur_pad + 2 * r, uint16_t(s.pads[size_t(r)]));
  }
}

bool concfgcantoggle(const concfgstate &s) { return s.index > 7; }

void concfgtoggle(concfgstate &s) {
  if (!concfgcantoggle(s)) return;
  s.padmode = s.padmode != 0 ? 0 : 1;
  concfgbuildnames(s);
}

int32_t concfgkeystep(concfgstate &s, int32_t row) {
  for (int32_t code : concfgheldkeys)
    if (keydown(code) != 0) return concfgbindkey(s, row, code) ? concfgbound : concfgrefused;
  const int32_t typed = pollkey();
  if (typed == 0) return concfgwaiting;
  if (typed == escapekey) return concfgcancelled;
  const int32_t scan = asciitoscan(typed);
  if (scan == 0) return concfgrefused;
  return concfgbindkey(s, row, scan) ? concfgbound : concfgrefused;
}

int32_t concfgpadstep(concfgstate &s, int32_t row, uint32_t held, int32_t key) {
  if (key != 0) return concfgcancelled;
  const uint32_t pressed = held & 0xFFFFu;
  if (pressed == 0) return concfgwaiting;
  concfgbindpad(s, row, int32_t(pressed & (~pressed + 1)));
  return concfgbound;
}
