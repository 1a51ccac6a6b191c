// Camera keys, developer keys and debug overlays.
#include "present/devkeys.h"

#include <initializer_list>

#include "data/config.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/gamedata.h"
#include "frontend/ingame.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/dirshots.h"
#include "present/params.h"

int32_t developerswitch = 0;

namespace {

// The director's user camera (a human plays and has taken the camera keys).
bool usercamactive() { return director.usercam != 0; }

void bindall(std::initializer_list<int32_t> keys, ctrlkeyhandler handler) {
  for (int32_t key : keys) bindkey(key, handler, 1);
}

void binddeveloperkeys() {
  bindall({0x6600, 0x6700, 0x8B00}, usercamkey);  // Ctrl+F9, Ctrl+F10, Alt+F11
  bindall({'\\', 0x01, 0x02, 'a', 'q'}, nokey);   // \, Ctrl+A, Ctrl+B, a, q
  for (int32_t key = 0x7800; key <= 0x8100; key += 0x100) bindkey(key, devswitchkeys, 1);  // Alt+1 .. Alt+0
  bindkey(0x8D00, devmaxdetailkey, 1);  // Ctrl+Up
  if (gamedata[gd_ctrlsetup] == 0) {
    bindkey(0x4900, devarenaswitchkey1, 1);  // PgUp
    bindkey(0x5100, devarenaswitchkey2, 1);  // PgDn
  }
  bindkey('B', devinfokey, 1);
}

}  // namespace

void nokey(int32_t) {}

int32_t usercamkeykind(int32_t key) {
  // Not while the puck's flag bit 0 is set or the replay viewer is up.
  if ((puckactor->flags & 1) != 0 || replayscreenactive() != 0) return -1;
  if (key < camviewkeyfirst || key > camviewkeyfirst + 9 * 0x100) return -1;  // Alt+F11 and the rest
  return 2 + (key - camviewkeyfirst) / 256;
}

void usercamkey(int32_t key) {
  const int32_t kind = usercamkeykind(key);
  if (kind >= 0) directorsetusercam(kind);
}

void flipviewkey(int32_t) {
  if (!usercamactive()) return;
  camflipend(0);
  viewendflip ^= 1;
}

void initdebugtoggles() {
  presswitches.debugfirst = 1;
  presswitches.debugsecond = 0;
}

void registerdebugkeys() {
  for (int32_t k = 0; k < 8; k++) bindkey(camviewkeyfirst + 0x100 * k, usercamkey, 1);
  bindkey(flipviewkeycode, flipviewkey, 1);
  if (developerswitch != 0) binddeveloperkeys();
}

void devmaxdetailkey(int32_t) {
  config.onplayplayer = config.offplayplayer = config.onplayarena = config.offplayarena = 255;
  config.icetexture = 1;
  config.reflectionsenable = 1;
}

void devarenaswitchkey1(int32_t) { presswitches.debugsecond ^= 1; }

void devarenaswitchkey2(int32_t) { presswitches.debugfirst ^= 1; }

// Bound to Alt+1 .. Alt+0 but reacting only to Ctrl+F1 .. Ctrl+F10, so in
// practice it does nothing; the ten switches it would toggle have no use here.
void devswitchkeys(int32_t) {}

void devinfokey(int32_t) { toggledebuginfo(); }
