// The library's keyboard, fed by the main window thread's key messages and
// read by the main thread: the key-down table, the key ring with its own lock,
// the key tables, the key reader and key routines, lock keys, the Japanese
// scan-code table.
#include "keyboard.h"

#include <iterator>

#include "errors.h"
#include "graphics.h"
#include "plat/kernel.h"
#include "plat/ui.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"

// Turns the main window's key messages into key codes for a polling reader. lib_keydown, lib_char
// and lib_keyup keep the key-down table and put entries into a bounded ring. The readers take
// entries out under the ring's lock, and an entry stored without a code is translated only then,
// by scantoascii, from the modifier state at that moment. pollkey goes through a replaceable
// reader; the standard one runs the routine bound to a key and hides that key from the caller.
// inkey, keyticks and waitkeyticks loop on pollkey and run systemtask between polls.
std::array<std::atomic<uint8_t>, 128> keydowntable{};
// Nonzero makes lib_keydown queue the bare scan code and take the message; zero makes it queue
// just the keys of the substitution table and leave the others to lib_char.
std::atomic<int32_t> keyboardtracking{0};
// Flipped when scantoascii meets scan code 58, so a Caps Lock press counts from its place in the
// ring, not from the moment it was pressed.
std::atomic<int32_t> capslockstate{0};
// Nonzero lets Ctrl+Escape end the program in scantoascii, and lets lib_keydown report Alt with
// userbreakscan.
std::atomic<int32_t> userbreak{1};
int32_t userbreakscan = 69;
// read equals write both when the ring is empty and when it is full, so count is what tells the
// two apart.
keyringstate keyring{{}, 0, 0, maxringkeys, 0};

namespace {

// ---- the key tables ---------------------------------------------------------

// One row per scan code: plain, shift, caps, ctrl, alt.
constexpr uint8_t keyrows[keytablekeys][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 0
    {0x1B, 0x1B, 0x1B, 0x1B, 0x1B},  // 1 Escape
    {0x31, 0x21, 0x31, 0x21, 0x21},  // 2 1
    {0x32, 0x40, 0x32, 0x00, 0x40},  // 3 2
    {0x33, 0x23, 0x33, 0x23, 0x23},  // 4 3
    {0x34, 0x24, 0x34, 0x24, 0x24},  // 5 4
    {0x35, 0x25, 0x35, 0x25, 0x25},  // 6 5
    {0x36, 0x5E, 0x36, 0x1E, 0x5E},  // 7 6
    {0x37, 0x26, 0x37, 0x26, 0x26},  // 8 7
    {0x38, 0x2A, 0x38, 0x2A, 0x2A},  // 9 8
    {0x39, 0x28, 0x39, 0x28, 0x28},  // 10 9
    {0x30, 0x29, 0x30, 0x29, 0x29},  // 11 0
    {0x2D, 0x5F, 0x2D, 0x1F, 0x5F},  // 12 -
    {0x3D, 0x2B, 0x3D, 0xB3, 0x2B},  // 13 =
    {0x08, 0x08, 0x08, 0x7F, 0x08},  // 14 Backspace
    {0x09, 0x8F, 0x8F, 0x09, 0x8F},  // 15 Tab
    {0x71, 0x51, 0x51, 0x11, 0x90},  // 16 Q
    {0x77, 0x57, 0x57, 0x17, 0x91},  // 17 W
    {0x65, 0x45, 0x45, 0x05, 0x92},  // 18 E
    {0x72, 0x52, 0x52, 0x12, 0x93},  // 19 R
    {0x74, 0x54, 0x54, 0x14, 0x94},  // 20 T
    {0x79, 0x59, 0x59, 0x19, 0x95},  // 21 Y
    {0x75, 0x55, 0x55, 0x15, 0x96},  // 22 U
    {0x69, 0x49, 0x49, 0x09, 0x97},  // 23 I
    {0x6F, 0x4F, 0x4F, 0x0F, 0x98},  // 24 O
    {0x70, 0x50, 0x50, 0x10, 0x99},  // 25 P
    {0x5B, 0x7B, 0x5B, 0x1B, 0x7B},  // 26 [
    {0x5D, 0x7D, 0x5D, 0x1D, 0x7D},  // 27 ]
    {0x0D, 0x0D, 0x0D, 0x0D, 0x0D},  // 28 Enter
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 29 Ctrl
    {0x61, 0x41, 0x41, 0x01, 0x9E},  // 30 A
    {0x73, 0x53, 0x53, 0x13, 0x9F},  // 31 S
    {0x64, 0x44, 0x44, 0x04, 0xA0},  // 32 D
    {0x66, 0x46, 0x46, 0x06, 0xA1},  // 33 F
    {0x67, 0x47, 0x47, 0x07, 0xA2},  // 34 G
    {0x68, 0x48, 0x48, 0x08, 0xA3},  // 35 H
    {0x6A, 0x4A, 0x4A, 0x0A, 0xA4},  // 36 J
    {0x6B, 0x4B, 0x4B, 0x0B, 0xA5},  // 37 K
    {0x6C, 0x4C, 0x4C, 0x0C, 0xA6},  // 38 L
    {0x3B, 0x3A, 0x3B, 0x3B, 0x3A},  // 39 ;
    {0x27, 0x22, 0x27, 0x2C, 0x22},  // 40 '
    {0x60, 0x7E, 0x60, 0x60, 0x7E},  // 41 `
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 42 left Shift
    {0x5C, 0x7C, 0x5C, 0x1C, 0x7C},  // 43 backslash
    {0x7A, 0x5A, 0x5A, 0x1A, 0xAC},  // 44 Z
    {0x78, 0x58, 0x58, 0x18, 0xAD},  // 45 X
    {0x63, 0x43, 0x43, 0x03, 0xAE},  // 46 C
    {0x76, 0x56, 0x56, 0x16, 0xAF},  // 47 V
    {0x62, 0x42, 0x42, 0x02, 0xB0},  // 48 B
    {0x6E, 0x4E, 0x4E, 0x0E, 0xB1},  // 49 N
    {0x6D, 0x4D, 0x4D, 0xB2, 0xB2},  // 50 M
    {0x2C, 0x3C, 0x2C, 0x3C, 0x3C},  // 51 ,
    {0x2E, 0x3E, 0x2E, 0x3E, 0x3E},  // 52 .
    {0x2F, 0x3F, 0x2F, 0x3F, 0x3F},  // 53 /
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 54 right Shift
    {0x2A, 0x00, 0x00, 0x00, 0x00},  // 55 keypad *
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 56 Alt
    {0x20, 0x20, 0x20, 0x20, 0x20},  // 57 Space
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 58 Caps Lock
    {0xBB, 0xD4, 0xD4, 0xDE, 0xF8},  // 59 F1
    {0xBC, 0xD5, 0xD5, 0xDF, 0xF9},  // 60 F2
    {0xBD, 0xD6, 0xD6, 0xE0, 0xFA},  // 61 F3
    {0xBE, 0xD7, 0xD7, 0xE1, 0xFB},  // 62 F4
    {0xBF, 0xD8, 0xD8, 0xE2, 0xFC},  // 63 F5
    {0xC0, 0xD9, 0xD9, 0xE3, 0xFD},  // 64 F6
    {0xC1, 0xDA, 0xDA, 0xE4, 0xFE},  // 65 F7
    {0xC2, 0xDB, 0xDB, 0xE5, 0xFF},  // 66 F8
    {0xC3, 0xDC, 0xDC, 0xE6, 0x80},  // 67 F9
    {0xC4, 0xDD, 0xDD, 0xE7, 0x81},  // 68 F10
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 69 Num Lock
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 70 Scroll Lock
    {0xC7, 0xC7, 0xC7, 0xC7, 0xC7},  // 71 Home
    {0xC8, 0xC8, 0xC8, 0xC8, 0xC8},  // 72 Up
    {0xC9, 0xC9, 0xC9, 0xC9, 0xC9},  // 73 Page Up
    {0x2D, 0x2D, 0x2D, 0x2D, 0x2D},  // 74 keypad -
    {0xCB, 0xCB, 0xCB, 0xCB, 0xCB},  // 75 Left
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC},  // 76 keypad 5
    {0xCD, 0xCD, 0xCD, 0xCD, 0xCD},  // 77 Right
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2B},  // 78 keypad +
    {0xCF, 0xCF, 0xCF, 0xCF, 0xCF},  // 79 End
    {0xD0, 0xD0, 0xD0, 0xD0, 0xD0},  // 80 Down
    {0xD1, 0xD1, 0xD1, 0xD1, 0xD1},  // 81 Page Down
    {0xD2, 0xD2, 0xD2, 0xD2, 0xD2},  // 82 Insert
    {0xD3, 0xD3, 0xD3, 0xD3, 0xD3},  // 83 Delete
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 84
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 85
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 86
    {0x87, 0x89, 0x89, 0x8B, 0x8D},  // 87 F11
    {0x88, 0x8A, 0x8A, 0x8C, 0x8E},  // 88 F12
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 89
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 90
};

// Turns the rows per key into five tables laid end to end, indexed by table * keytablekeys + scan.
// The A row's shift entry, 0x41, lands at 1 * keytablekeys + 30.
constexpr std::array<uint8_t, 5 * keytablekeys> maketables() {
  std::array<uint8_t, 5 * keytablekeys> t{};
  for (int table = 0; table < 5; table++)
    for (int scan = 0; scan < keytablekeys; scan++) t[table * keytablekeys + scan] = keyrows[scan][table];
  return t;
}

// The values are the column numbers of keyrows and must keep that order.
enum keytable : int { table_plain = 0, table_shift = 1, table_caps = 2, table_ctrl = 3, table_alt = 4 };

// ---- key substitution (keyboard tracking off) --------------------------------

struct substitute {
  uint32_t vk;
  // The key's scan code in the high byte over a zero low byte, as scantoascii returns for a plain
  // extended key: F1 is scan 59, so 0x3B00.
  uint16_t code;
};
constexpr substitute substitutes[] = {
    {plat::vk_prior, 0x4900},          // Page Up
    {plat::vk_next, 0x5100},           // Page Down
    {plat::vk_end, 0x4F00},            // End
    {plat::vk_home, 0x4700},           // Home
    {plat::vk_left, 0x4B00},           // Left
    {plat::vk_up, 0x4800},             // Up
    {plat::vk_right, 0x4D00},          // Right
    {plat::vk_down, 0x5000},           // Down
    {plat::vk_insert, 0x5200},         // Insert
    {plat::vk_delete, 0x5300},         // Delete
    {plat::vk_numpad0 + 0, 0x5200},    // keypad 0
    {plat::vk_numpad0 + 1, 0x4F00},    // keypad 1
    {plat::vk_numpad0 + 2, 0x5000},    // keypad 2
    {plat::vk_numpad0 + 3, 0x5100},    // keypad 3
    {plat::vk_numpad0 + 4, 0x4B00},    // keypad 4
    {plat::vk_numpad0 + 5, 0x4C00},    // keypad 5
    {plat::vk_numpad0 + 6, 0x4D00},    // keypad 6
    {plat::vk_numpad0 + 7, 0x4700},    // keypad 7
    {plat::vk_numpad0 + 8, 0x4800},    // keypad 8
    {plat::vk_numpad0 + 9, 0x4900},    // keypad 9
    {plat::vk_f1 + 0, 0x3B00},         // F1
    {plat::vk_f1 + 1, 0x3C00},         // F2
    {plat::vk_f1 + 2, 0x3D00},         // F3
    {plat::vk_f1 + 3, 0x3E00},         // F4
    {plat::vk_f1 + 4, 0x3F00},         // F5
    {plat::vk_f1 + 5, 0x4000},         // F6
    {plat::vk_f1 + 6, 0x4100},         // F7
    {plat::vk_f1 + 7, 0x4200},         // F8
    {plat::vk_f1 + 8, 0x4300},         // F9
    {plat::vk_f1 + 9, 0x4400},         // F10
    {plat::vk_f11, 0x8700},            // F11
    {plat::vk_f12, 0x8800},            // F12
};

// ---- Japanese keyboards ------------------------------------------------------

constexpr std::array<uint8_t, 128> makejapanese() {
  // The index is the scan code in the message, the value the scan code the rest of the keyboard
  // uses, 0 where there is none. Message code 0 gives 1, Escape, and 29 gives 30, the A key.
  constexpr uint8_t first[] = {
      1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 0,  43, 14, 15, 16, 17, 18, 19, 20, 21,
      22, 23, 24, 25, 41, 26, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 27, 44, 45, 46,
      47, 48, 49, 50, 51, 52, 53, 0,  57, 0,  81, 73, 82, 83, 72, 75, 77, 80, 71, 79, 74, 70,
      71, 72, 73, 55, 75, 76, 77, 78, 79, 80, 81, 0,  82, 0,  83, 0,  87, 88,
  };
  // Starts at index 98, which is 84 entries plus the gap of 14: message code 98 gives 59, F1, and
  // 112 gives 42, the left Shift.
  constexpr uint8_t function[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 0, 0, 0, 0, 42, 58, 0, 56, 29};
  // The parts must fill exactly 128 places, since scanof indexes the result with any 7-bit value.
  static_assert(std::size(first) + 14 + std::size(function) + 11 == 128);
  std::array<uint8_t, 128> t{};
  size_t at = 0;
  for (uint8_t v : first) t[at++] = v;
  at += 14;  // 14 without a key
  for (uint8_t v : function) t[at++] = v;
  // the last 11 have none either
  return t;
}

// Null means message scan codes are used as they come. Otherwise it points at the constant
// japanesescancodes, so nothing is ever freed through it.
std::atomic<const uint8_t *> scancodetable{nullptr};

// ---- key reader and routines ---------------------------------------------------

std::atomic<keyreaderproc> keyreader{stdkeyreader};
// A routine bound to several codes takes one slot. Clearing a binding leaves the routine in its
// slot; resetkeyboard empties them.
keyroutine keyroutines[maxkeyroutines];
uint8_t charslots[128];  // slot number + 1 of character codes 1..127
// 133 entries cover the high bytes 0 to 0x84.
uint8_t highslots[133];  // slot number + 1 by the high byte of extended codes
// 1 outside any key routine. stdkeyreader lowers it to 0 around a routine, so a poll made inside
// that routine goes below 0 and starts no second one.
int32_t keynesting = 1;

// The static local is created at the first call, and the language makes a second thread arriving
// meanwhile wait, so both threads get the same lock.
critsect *getringlock() {
  static critsect *const lock = createcritsect();
  return lock;
}

int32_t scanof(intptr_t longvalue) {
  // Bits 16 to 22 hold the scan code; the 7-bit mask keeps it inside the 128 entries of
  // keydowntable and of the translation table. A long value of 0x001E0001 gives 30, the A key.
  int32_t scan = static_cast<int32_t>((static_cast<uint32_t>(longvalue) >> 16) & 0x7F);
  const uint8_t *t = scancodetable.load();
  return t != nullptr ? t[scan] : scan;
}

int32_t repeatcount(intptr_t longvalue) {
  int32_t n = static_cast<int32_t>(static_cast<uint32_t>(longvalue) & 0xFFFF);
  // More repeats than the ring has places would just overwrite one another.
  return n < keyring.size ? n : keyring.size;
}

int32_t extendedof(intptr_t longvalue) { return static_cast<int32_t>((static_cast<uint32_t>(longvalue) >> 24) & 1); }

// The slot bound to a key code, -1 for none.
int boundslot(int32_t code) {
  if (code >= 1 && code <= 127) return charslots[code] - 1;
  // Extended codes have a zero low byte: 0x3B00 is looked up under 0x3B.
  if ((code & 0xFF) == 0 && code > 0) {
    int high = (code >> 8) & 0xFF;
    // High bytes above 0x84 share the last entry, so a routine bound to 0x8400 also answers
    // 0x8700, plain F11.
    if (high > 0x84) high = 0x84;
    return highslots[high] - 1;
  }
  // Codes 128 to 255, and codes with both bytes set, have no binding.
  return -1;
}

// The table entry that binds a code, null for a code that cannot be bound.
uint8_t *bindingof(int32_t code) {
  if (code >= 1 && code <= 127) return &charslots[code];
  // Unlike boundslot this refuses a high byte above 0x84 instead of moving it down to the last
  // entry.
  if ((code & 0xFF) == 0 && code > 0 && ((code >> 8) & 0xFF) <= 0x84) return &highslots[(code >> 8) & 0xFF];
  return nullptr;
}

// Takes entries from the front until one yields a key code; keep leaves that
// one in the ring.
int32_t takeringkey(bool keep) {
  critsect *lock = getringlock();
  entercritsect(lock);
  int32_t result = 0;
  // Entries that give no code, such as Shift or Caps Lock, are removed on the way even when only
  // peeking. A Caps Lock entry is therefore translated, and its state flipped, once.
  while (keyring.count > 0) {
    ringkey e = keyring.entries[keyring.read];
    // A stored code wins. A bare scan code is translated with the modifiers held now, not those
    // held when the key went down.
    int32_t code = e.code != 0 ? e.code : scantoascii(e.scan);
    // Scan code in the high word, key code in the low one: a plain A gives 30 * 65536 + 0x61. If
    // the ring runs out on a Shift, the result is nonzero with a zero low word.
    result = e.scan * 65536 + code;
    if (code != 0 && keep) break;
    keyring.read = (keyring.read + 1) % keyring.size;
    keyring.count--;
    if (code != 0) break;
  }
  leavecritsect(lock);
  return result;
}

}  // namespace

const std::array<uint8_t, 5 * keytablekeys> keytables = maketables();
const std::array<uint8_t, 128> japanesescancodes = makejapanese();

// ---- keyboard ---------------------------------------------------------------------

void initkeyboard() {
  getwindowlock();
  keyboardtracking.store(1);
  markallkeysup();
}

// The ring keeps its entries; the keys that follow are queued as characters and substitutes.
void closekeyboard() { keyboardtracking.store(0); }

// A scan code outside the table counts as up.
int32_t keydown(int32_t scan) { return scan >= 0 && scan < 128 ? keydowntable[scan].load() : 0; }

void markallkeysup() {
  for (auto &k : keydowntable) k.store(0);
}

void clearcapslock() { capslockstate.store(0); }

void setkeyqueuesize(int32_t n) {
  if (n < 1) n = 1;
  // The lower limit of 1 keeps the modulo by size from dividing by zero, the upper one keeps the
  // indices inside the entries array.
  if (n > maxringkeys) n = maxringkeys;
  critsect *lock = getringlock();
  entercritsect(lock);
  keyring.size = n;
  // Old indices could lie beyond a smaller size, so a resize drops the keys waiting.
  keyring.read = keyring.write = keyring.count = 0;
  leavecritsect(lock);
}

void putringkey(int32_t code, int32_t scan, int32_t extended) {
  critsect *lock = getringlock();
  entercritsect(lock);
  // A code of 0 asks takeringkey to translate the scan code later.
  keyring.entries[keyring.write] =
      ringkey{static_cast<uint8_t>(extended), static_cast<uint8_t>(scan), static_cast<uint16_t>(code)};
  keyring.write = (keyring.write + 1) % keyring.size;
  // In a full ring read equals write, so the new entry has just replaced the oldest and read must
  // move along. With size 4 and both at 1, entry 1 is replaced and both go to 2.
  if (keyring.count == keyring.size)
    keyring.read = (keyring.read + 1) % keyring.size;  // full: the oldest goes
  else
    keyring.count++;
  leavecritsect(lock);
}

int32_t getringkey() { return takeringkey(false); }
int32_t peekringkey() { return takeringkey(true); }
// Drops the scan code, so a ring holding just modifier keys reads as 0.
int32_t getkey() { return getringkey() & 0xFFFF; }
int32_t peekkey() { return peekringkey() & 0xFFFF; }

void flushkeys() {
  // A zero comes back only from an emptied ring; a result made of a scan code alone causes one
  // more round. Caps Lock entries flushed here still flip the state.
  while (getringkey() != 0) {
  }
}

int32_t scantoascii(int32_t scan) {
  // Settled before a table is chosen, so Caps Lock gives no code whatever else is held.
  if (scan == 58) {
    capslockstate.store(capslockstate.load() ^ 1);
    return 0;
  }
  int table;
  // One table is used, the first that applies: Alt, Ctrl, Shift, then Caps Lock. Alt held with
  // Ctrl therefore also passes over the exit test, and Shift does not undo Caps Lock.
  if (keydown(56)) {
    table = table_alt;
  } else if (keydown(29)) {
    // Happens when the key is read from the ring, not when it is pressed.
    if (userbreak.load() != 0 && scan == 1) libexit();
    table = table_ctrl;
  } else if (keydown(42) || keydown(54)) {
    table = table_shift;
  } else if (capslockstate.load() != 0) {
    table = table_caps;
  } else {
    table = table_plain;
  }
  if (scan < 0 || scan >= keytablekeys) return 0;
  uint8_t b = keytables[table * keytablekeys + scan];
  // Bytes below 0x80 are the character itself. 0x80 to 0x8F become the high byte unchanged, so
  // F11's 0x87 gives 0x8700; from 0x90 on the top bit is taken off first, so F1's 0xBB gives
  // 0x3B00.
  if (b < 0x80) return b;
  if (b < 0x90) return b << 8;
  return (b - 0x80) << 8;
}

int32_t asciitoscan(int32_t code) {
  // Undoes the packing of scantoascii: 0x3B00 becomes 0xBB and is found at scan 59.
  uint8_t wanted = code < 256 ? static_cast<uint8_t>(code) : static_cast<uint8_t>((code >> 8) | 0x80);
  // The plain table comes first and the lowest scan code wins, so a minus sign gives 12 and not
  // the keypad's 74.
  for (int table = 0; table < 5; table++)
    for (int scan = 0; scan < keytablekeys; scan++)
      if (keytables[table * keytablekeys + scan] == wanted) return scan;
  return 0;
}

void setkeyreader(keyreaderproc reader) { keyreader.store(reader); }

int32_t pollkey() {
  keyreaderproc r = keyreader.load();
  // With a null reader set, polling reports no key and leaves the ring alone.
  return r != nullptr ? r() : 0;
}

int32_t stdkeyreader() {
  int32_t code = getringkey() & 0xFFFF;
  int slot = code != 0 ? boundslot(code) : -1;
  // The count goes down before the test and back up on both ways out. The key is already out of
  // the ring, so the routine may poll for more keys itself.
  if (--keynesting == 0 && slot >= 0 && keyroutines[slot] != nullptr) {
    keyroutines[slot](code);
    keynesting++;
    // The routine used up the key, so the caller sees none.
    return 0;
  }
  keynesting++;
  return code;
}

void setkeyroutine(int32_t code, keyroutine routine) {
  uint8_t *binding = bindingof(code);
  if (binding == nullptr || routine == nullptr) return;
  int slot = -1;
  // Looks for the routine's own slot before a free one, so binding it again takes no second slot.
  for (int i = 0; i < maxkeyroutines && slot < 0; i++)
    if (keyroutines[i] == routine) slot = i;
  for (int i = 0; i < maxkeyroutines && slot < 0; i++)
    if (keyroutines[i] == nullptr) slot = i;
  // With no slot left the code keeps the binding it had.
  if (slot < 0) return;
  keyroutines[slot] = routine;
  *binding = static_cast<uint8_t>(slot + 1);
}

void clearkeyroutine(int32_t code) {
  uint8_t *binding = bindingof(code);
  if (binding != nullptr) *binding = 0;
}

int32_t inkey() {
  if (!checksurfaceunlocked("inkey")) return 0;
  for (;;) {
    // Runs on each round so that the system's work goes on while the caller waits.
    systemtask(0);
    int32_t key = pollkey();
    if (key != 0) return key;
    timersleep(1);
  }
}

int32_t keyticks() {
  if (!checksurfaceunlocked("keyticks")) return 0;
  for (;;) {
    systemtask(0);
    int32_t key = pollkey();
    if (key != 0) return key;
    // Tested after the poll, so a key already waiting wins over an expired alarm.
    if (alarmexpired()) return 0;
    timersleep(1);
  }
}

int32_t waitkeyticks(int32_t n) {
  int32_t start = getticks();
  for (;;) {
    // Polled before the time is looked at, so a waiting key is returned whatever n is.
    int32_t key = pollkey();
    if (key != 0) return key;
    systemtask(0);
    if (ticksince(start) >= n) return 0;
    timersleep(1);
  }
}

void setlockkey(int32_t which, int32_t state) {
  struct lockkey {
    uint32_t vk;
    uint32_t scan;
    bool extended;
  };
  static constexpr lockkey lockkeys[3] = {
      {plat::vk_capital, 58, false},  // Caps Lock
      {plat::vk_numlock, 69, true},   // Num Lock, an extended key
      {plat::vk_scroll, 70, false},   // Scroll Lock
  };
  if (which < 0 || which > 2) return;
  const lockkey &k = lockkeys[which];
  // A keystroke flips the lock, so nothing may be sent when it already stands as wanted. Any
  // nonzero state means on.
  if (plat::locktoggled(k.vk) == (state != 0)) return;
  plat::synthesisekey(k.vk, k.scan, k.extended, false);
  plat::synthesisekey(k.vk, k.scan, k.extended, true);
}

void numlockon() { setlockkey(1, 1); }
void numlockoff() { setlockkey(1, 0); }

int32_t checkjapanesekeyboard() {
  int sub = plat::keyboardtype(1);
  // Other keyboards return 0 and leave a table set earlier in place; resetkeyboard takes it away.
  if (plat::keyboardtype(0) == 7 && sub >= 0x0D01 && sub <= 0x0D04) {
    scancodetable.store(japanesescancodes.data());
    return 1;
  }
  return 0;
}

bool japanesekeyboard() { return scancodetable.load() != nullptr; }

// Puts back the values the variables have at program start, so tracking ends up off and
// initkeyboard has to turn it on again.
void resetkeyboard() {
  for (auto &k : keydowntable) k.store(0);
  keyboardtracking.store(0);
  capslockstate.store(0);
  userbreak.store(1);
  userbreakscan = 69;
  critsect *lock = getringlock();
  entercritsect(lock);
  keyring = keyringstate{{}, 0, 0, maxringkeys, 0};
  leavecritsect(lock);
  scancodetable.store(nullptr);
  keyreader.store(stdkeyreader);
  for (keyroutine &r : keyroutines) r = nullptr;
  for (uint8_t &s : charslots) s = 0;
  for (uint8_t &s : highslots) s = 0;
  keynesting = 1;
}

uint16_t substitutecode(uint32_t vk) {
  for (const substitute &s : substitutes)
    if (s.vk == vk) return s.code;
  // No entry has code 0, so 0 clearly means no substitute.
  return 0;
}

// Tells by message and key alone; keyboardtracking is not consulted.
bool hassubstitute(uint32_t message, uintptr_t vk) {
  return (message == plat::msg_keydown || message == plat::msg_syskeydown) &&
         substitutecode(static_cast<uint32_t>(vk)) != 0;
}

// ---- window-thread handlers -------------------------------------------------------

int32_t lib_keydown(windisplay *, plat::window *w, uint32_t, uintptr_t wp, intptr_t lp, intptr_t *) {
  // Messages of other windows change neither the table nor the ring.
  if (w == nullptr || w != getmainhwnd()) return 0;
  int32_t count = repeatcount(lp);
  int32_t scan = scanof(lp);
  // Marked before the entry is queued, so a reader that finds the entry already sees the key down.
  // It is marked for keys left to lib_char too.
  keydowntable[scan].store(1);
  if (userbreak.load() != 0 && keydown(56) && scan == userbreakscan) plat::debugstring("User break key\n");
  int32_t extended = extendedof(lp);
  if (keyboardtracking.load() != 0) {
    // Each repeat becomes an entry of its own.
    for (int i = 0; i < count; i++) putringkey(0, scan, extended);
    return 1;
  }
  uint16_t code = substitutecode(static_cast<uint32_t>(wp));
  // An ordinary character key: returning 0 leaves it to the character message.
  if (code == 0) return 0;
  for (int i = 0; i < count; i++) putringkey(code, scan, extended);
  return 1;
}

int32_t lib_char(windisplay *, plat::window *w, uint32_t, uintptr_t wp, intptr_t lp, intptr_t *) {
  if (w == nullptr || w != getmainhwnd()) return 0;
  int32_t count = repeatcount(lp);
  int32_t scan = scanof(lp), extended = extendedof(lp);
  // The character is stored ready-made, so its entry needs no key table unless it is 0.
  for (int i = 0; i < count; i++) putringkey(static_cast<int32_t>(wp & 0xFFFF), scan, extended);
  return 1;
}

int32_t lib_keyup(windisplay *, plat::window *w, uint32_t, uintptr_t, intptr_t lp, intptr_t *) {
  if (w == nullptr || w != getmainhwnd()) return 0;
  int32_t scan = scanof(lp);
  // Letting go of either Shift marks both as up, even if the other is still held.
  if (scan == 42 || scan == 54) {
    keydowntable[42].store(0);
    keydowntable[54].store(0);
  } else {
    keydowntable[scan].store(0);
  }
  return 0;
}
