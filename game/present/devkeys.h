// Camera keys, developer keys and debug overlays.
#pragma once

#include <cstdint>

// The developer tools' switch: nothing in the game sets it.
extern int32_t developerswitch;

// The first of the eight camera view keys (Ctrl+F1); each next one is 0x100 on.
constexpr int32_t camviewkeyfirst = 0x5E00;
constexpr int32_t flipviewkeycode = 9;  // Tab

// Binds the camera keys (and the developer keys when switched on).
void registerdebugkeys();
// The debug toggles' start values: the boards and glass on, the second arena switch off.
void initdebugtoggles();
// The empty key handler.
void nokey(int32_t key);
// The camera kind a camera key gives (Ctrl+F1 .. Ctrl+F10: 2..11), -1 when
// the key is ignored.
int32_t usercamkeykind(int32_t key);
// Ctrl+F1 .. Ctrl+F8: the user's camera kinds 2..9.
void usercamkey(int32_t key);
// Tab: the user camera looks from the other end.
void flipviewkey(int32_t key);

// The developer keys' handlers (bound only with the developer switch).
void devmaxdetailkey(int32_t key);
void devarenaswitchkey1(int32_t key);
void devarenaswitchkey2(int32_t key);
void devswitchkeys(int32_t key);
void devinfokey(int32_t key);
