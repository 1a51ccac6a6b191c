// SDL scancodes (the USB usage numbers) to PC set-1 scan codes, the extended
// bit and the system's virtual keys.
#include <SDL.h>

#include <array>
#include <iterator>

#include "../uiinternal.h"
#include "sdlowner.h"

namespace plat::sdl {
namespace {

// One physical key in each of its encodings. The rows of keyrows fill these fields by position, so
// a field added or moved here means every row must change with it.
struct keyrow {
  // Used by makeindex as an array index, so it must lie in 0..SDL_NUM_SCANCODES-1. The table is
  // built at compile time, so a value outside that range stops the build.
  int sdl;         // SDL_Scancode
  // Not unique by itself: 28 is both Return and keypad Enter, and 72 is both the up arrow and
  // keypad 8. Read it together with extended.
  uint8_t scan;    // set-1 make code
  bool extended;   // sent with the E0 prefix
  // For the keypad digits and the period this is the Num Lock on meaning. Left and right Shift
  // share one value here and differ only by scan (42 and 54); the two Control keys differ only by
  // extended.
  uint8_t vk;      // virtual key
  // Zero can mark "the same" because no row needs 0 as a virtual key. Keypad operators and Enter
  // hold 0, as Num Lock does not change them.
  uint8_t vkoff;   // keypad keys: the virtual key while Num Lock is off (0: the same)
};

// The order of the rows is free, since they are found through keyindex. Two SDL keys may give the
// same result, as BACKSLASH and NONUSHASH do, but an SDL scancode listed twice would keep only its
// later row. Pause and Num Lock share scan code 69 and are told apart by the extended bit.
constexpr keyrow keyrows[] = {
    {SDL_SCANCODE_A, 30, false, 'A', 0},
    {SDL_SCANCODE_B, 48, false, 'B', 0},
    {SDL_SCANCODE_C, 46, false, 'C', 0},
    {SDL_SCANCODE_D, 32, false, 'D', 0},
    {SDL_SCANCODE_E, 18, false, 'E', 0},
    {SDL_SCANCODE_F, 33, false, 'F', 0},
    {SDL_SCANCODE_G, 34, false, 'G', 0},
    {SDL_SCANCODE_H, 35, false, 'H', 0},
    {SDL_SCANCODE_I, 23, false, 'I', 0},
    {SDL_SCANCODE_J, 36, false, 'J', 0},
    {SDL_SCANCODE_K, 37, false, 'K', 0},
    {SDL_SCANCODE_L, 38, false, 'L', 0},
    {SDL_SCANCODE_M, 50, false, 'M', 0},
    {SDL_SCANCODE_N, 49, false, 'N', 0},
    {SDL_SCANCODE_O, 24, false, 'O', 0},
    {SDL_SCANCODE_P, 25, false, 'P', 0},
    {SDL_SCANCODE_Q, 16, false, 'Q', 0},
    {SDL_SCANCODE_R, 19, false, 'R', 0},
    {SDL_SCANCODE_S, 31, false, 'S', 0},
    {SDL_SCANCODE_T, 20, false, 'T', 0},
    {SDL_SCANCODE_U, 22, false, 'U', 0},
    {SDL_SCANCODE_V, 47, false, 'V', 0},
    {SDL_SCANCODE_W, 17, false, 'W', 0},
    {SDL_SCANCODE_X, 45, false, 'X', 0},
    {SDL_SCANCODE_Y, 21, false, 'Y', 0},
    {SDL_SCANCODE_Z, 44, false, 'Z', 0},
    {SDL_SCANCODE_1, 2, false, '1', 0},
    {SDL_SCANCODE_2, 3, false, '2', 0},
    {SDL_SCANCODE_3, 4, false, '3', 0},
    {SDL_SCANCODE_4, 5, false, '4', 0},
    {SDL_SCANCODE_5, 6, false, '5', 0},
    {SDL_SCANCODE_6, 7, false, '6', 0},
    {SDL_SCANCODE_7, 8, false, '7', 0},
    {SDL_SCANCODE_8, 9, false, '8', 0},
    {SDL_SCANCODE_9, 10, false, '9', 0},
    {SDL_SCANCODE_0, 11, false, '0', 0},
    {SDL_SCANCODE_RETURN, 28, false, vk_return, 0},
    {SDL_SCANCODE_ESCAPE, 1, false, vk_escape, 0},
    {SDL_SCANCODE_BACKSPACE, 14, false, vk_back, 0},
    {SDL_SCANCODE_TAB, 15, false, vk_tab, 0},
    {SDL_SCANCODE_SPACE, 57, false, vk_space, 0},
    {SDL_SCANCODE_MINUS, 12, false, vk_oemminus, 0},
    {SDL_SCANCODE_EQUALS, 13, false, vk_oemplus, 0},
    {SDL_SCANCODE_LEFTBRACKET, 26, false, vk_oem4, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, false, vk_oem6, 0},
    {SDL_SCANCODE_BACKSLASH, 43, false, vk_oem5, 0},
    {SDL_SCANCODE_NONUSHASH, 43, false, vk_oem5, 0},
    {SDL_SCANCODE_SEMICOLON, 39, false, vk_oem1, 0},
    {SDL_SCANCODE_APOSTROPHE, 40, false, vk_oem7, 0},
    {SDL_SCANCODE_GRAVE, 41, false, vk_oem3, 0},
    {SDL_SCANCODE_COMMA, 51, false, vk_oemcomma, 0},
    {SDL_SCANCODE_PERIOD, 52, false, vk_oemperiod, 0},
    {SDL_SCANCODE_SLASH, 53, false, vk_oem2, 0},
    {SDL_SCANCODE_CAPSLOCK, 58, false, vk_capital, 0},
    {SDL_SCANCODE_F1, 59, false, vk_f1, 0},
    {SDL_SCANCODE_F2, 60, false, vk_f1 + 1, 0},
    {SDL_SCANCODE_F3, 61, false, vk_f1 + 2, 0},
    {SDL_SCANCODE_F4, 62, false, vk_f1 + 3, 0},
    {SDL_SCANCODE_F5, 63, false, vk_f1 + 4, 0},
    {SDL_SCANCODE_F6, 64, false, vk_f1 + 5, 0},
    {SDL_SCANCODE_F7, 65, false, vk_f1 + 6, 0},
    {SDL_SCANCODE_F8, 66, false, vk_f1 + 7, 0},
    {SDL_SCANCODE_F9, 67, false, vk_f1 + 8, 0},
    {SDL_SCANCODE_F10, 68, false, vk_f10, 0},
    {SDL_SCANCODE_F11, 87, false, vk_f11, 0},
    {SDL_SCANCODE_F12, 88, false, vk_f12, 0},
    {SDL_SCANCODE_PRINTSCREEN, 55, true, vk_snapshot, 0},
    {SDL_SCANCODE_SCROLLLOCK, 70, false, vk_scroll, 0},
    {SDL_SCANCODE_PAUSE, 69, false, vk_pause, 0},
    {SDL_SCANCODE_INSERT, 82, true, vk_insert, 0},
    {SDL_SCANCODE_HOME, 71, true, vk_home, 0},
    {SDL_SCANCODE_PAGEUP, 73, true, vk_prior, 0},
    {SDL_SCANCODE_DELETE, 83, true, vk_delete, 0},
    {SDL_SCANCODE_END, 79, true, vk_end, 0},
    {SDL_SCANCODE_PAGEDOWN, 81, true, vk_next, 0},
    {SDL_SCANCODE_RIGHT, 77, true, vk_right, 0},
    {SDL_SCANCODE_LEFT, 75, true, vk_left, 0},
    {SDL_SCANCODE_DOWN, 80, true, vk_down, 0},
    {SDL_SCANCODE_UP, 72, true, vk_up, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, true, vk_numlock, 0},
    {SDL_SCANCODE_KP_DIVIDE, 53, true, vk_divide, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 55, false, vk_multiply, 0},
    {SDL_SCANCODE_KP_MINUS, 74, false, vk_subtract, 0},
    {SDL_SCANCODE_KP_PLUS, 78, false, vk_add, 0},
    {SDL_SCANCODE_KP_ENTER, 28, true, vk_return, 0},
    {SDL_SCANCODE_KP_1, 79, false, vk_numpad0 + 1, vk_end},
    {SDL_SCANCODE_KP_2, 80, false, vk_numpad0 + 2, vk_down},
    {SDL_SCANCODE_KP_3, 81, false, vk_numpad0 + 3, vk_next},
    {SDL_SCANCODE_KP_4, 75, false, vk_numpad0 + 4, vk_left},
    {SDL_SCANCODE_KP_5, 76, false, vk_numpad0 + 5, vk_clear},
    {SDL_SCANCODE_KP_6, 77, false, vk_numpad0 + 6, vk_right},
    {SDL_SCANCODE_KP_7, 71, false, vk_numpad0 + 7, vk_home},
    {SDL_SCANCODE_KP_8, 72, false, vk_numpad0 + 8, vk_up},
    {SDL_SCANCODE_KP_9, 73, false, vk_numpad0 + 9, vk_prior},
    {SDL_SCANCODE_KP_0, 82, false, vk_numpad0, vk_insert},
    {SDL_SCANCODE_KP_PERIOD, 83, false, vk_decimal, vk_delete},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, false, vk_oem102, 0},
    {SDL_SCANCODE_APPLICATION, 93, true, vk_apps, 0},
    {SDL_SCANCODE_LCTRL, 29, false, vk_control, 0},
    {SDL_SCANCODE_LSHIFT, 42, false, vk_shift, 0},
    {SDL_SCANCODE_LALT, 56, false, vk_menu, 0},
    {SDL_SCANCODE_LGUI, 91, true, vk_lwin, 0},
    {SDL_SCANCODE_RCTRL, 29, true, vk_control, 0},
    {SDL_SCANCODE_RSHIFT, 54, false, vk_shift, 0},
    {SDL_SCANCODE_RALT, 56, true, vk_menu, 0},
    {SDL_SCANCODE_RGUI, 92, true, vk_rwin, 0},
};

// The rows by SDL scancode, for a look-up by index (-1: no key).
constexpr std::array<int16_t, SDL_NUM_SCANCODES> makeindex() {
  std::array<int16_t, SDL_NUM_SCANCODES> t{};
  // Zero is a real row (the A key), so without this fill every scancode missing from keyrows would
  // be reported as A.
  for (auto &r : t) r = -1;
  // Stores positions, not keys: SDL_SCANCODE_B is 5 and stands in the second row, so t[5] becomes
  // 1.
  for (size_t i = 0; i < std::size(keyrows); i++) t[keyrows[i].sdl] = static_cast<int16_t>(i);
  return t;
}
// A compile-time constant, so look-ups need no set-up call and no lock.
constexpr auto keyindex = makeindex();

}  // namespace

// Returns false for a key without a row and then leaves all three outputs as they were, so callers
// must test the result first. Num Lock affects only the virtual key: keypad 7 gives scan 71, not
// extended, with vk_numpad0 + 7 when it is on and vk_home when it is off. The separate Home key
// also gives 71 and vk_home, but extended.
bool translatekey(int sdlscancode, bool numlock, uint32_t *scan, bool *extended, uint32_t *vk) {
  // Must come before the look-up, because indexing a std::array with [] promises no range check.
  if (sdlscancode < 0 || sdlscancode >= SDL_NUM_SCANCODES) return false;
  int row = keyindex[sdlscancode];
  if (row < 0) return false;
  const keyrow &k = keyrows[row];
  *scan = k.scan;
  *extended = k.extended;
  *vk = !numlock && k.vkoff != 0 ? k.vkoff : k.vk;
  return true;
}

}  // namespace plat::sdl
