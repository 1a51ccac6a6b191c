// The library's keyboard: which keys are down, a ring of typed keys, PC-style
// key codes (a character below 256, or an extended code with the scan code in
// the high byte: 0x4800 up arrow, 0x3B00 F1) from five key tables, the key
// reader, routines bound to keys, lock keys and the Japanese scan-code table.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct windisplay;
namespace plat {
struct window;
}

// ---- state ----------------------------------------------------------------------

// 1 while the key with that scan code is held (written by the window thread).
extern std::array<std::atomic<uint8_t>, 128> keydowntable;
// On: key-down messages reach the ring as raw scan codes and the system does
// not translate keys.  initlib switches it on.
extern std::atomic<int32_t> keyboardtracking;
// The library's own caps-lock, toggled when a Caps Lock key (scan 58) is read.
extern std::atomic<int32_t> capslockstate;
// While on, Alt with the user-break key is reported and Ctrl+Escape ends the
// program; the game's main switches it off after initlib.
extern std::atomic<int32_t> userbreak;
extern int32_t userbreakscan;  // 69

// One entry of the key ring: a key code of 0 is translated from the scan code
// when it is read.
struct ringkey {
  uint8_t extended;
  uint8_t scan;
  uint16_t code;
};
constexpr int maxringkeys = 32;
struct keyringstate {
  std::array<ringkey, maxringkeys> entries;
  int32_t read;
  int32_t write;
  int32_t size;   // 1..32
  int32_t count;  // entries waiting
};
extern keyringstate keyring;

// The key tables: plain, shift, caps, ctrl and alt, 91 bytes each, one after
// the other.  A byte b: 0 no key, 0x01..0x7F the character b, 0x80..0x8F the
// code b x 256, 0x90..0xFF the code (b - 0x80) x 256.
constexpr int keytablekeys = 91;
extern const std::array<uint8_t, 5 * keytablekeys> keytables;
// Scan codes of the Japanese keyboard family, translated before use.
extern const std::array<uint8_t, 128> japanesescancodes;

// ---- keyboard -------------------------------------------------------------------

void initkeyboard();
void closekeyboard();
int32_t keydown(int32_t scan);
void markallkeysup();
void clearcapslock();

void setkeyqueuesize(int32_t n);
void putringkey(int32_t code, int32_t scan, int32_t extended);
// scan x 65536 + key code of the last entry taken; 0 when the ring was empty.
int32_t getringkey();
int32_t peekringkey();
int32_t getkey();
int32_t peekkey();
void flushkeys();

int32_t scantoascii(int32_t scan);
int32_t asciitoscan(int32_t code);

using keyreaderproc = int32_t (*)();
void setkeyreader(keyreaderproc reader);
int32_t pollkey();
int32_t stdkeyreader();

using keyroutine = void (*)(int32_t code);
constexpr int maxkeyroutines = 64;
void setkeyroutine(int32_t code, keyroutine routine);
// Leaves the key without a routine.
void clearkeyroutine(int32_t code);

int32_t inkey();
int32_t keyticks();
int32_t waitkeyticks(int32_t n);

// which: 0 Caps Lock, 1 Num Lock, 2 Scroll Lock; state 0 or 1.
void setlockkey(int32_t which, int32_t state);
void numlockon();
void numlockoff();
int32_t checkjapanesekeyboard();
// Whether the Japanese scan-code table is in use.
bool japanesekeyboard();
// Every key state, the ring, the reader, the routines and the scan-code table
// as at start (between tests that share one process).
void resetkeyboard();

// The substitute key code of a virtual key (Page Up 0x4900, F1 0x3B00, ...),
// 0 for none; and whether a message is a key-down with one.
uint16_t substitutecode(uint32_t vk);
bool hassubstitute(uint32_t message, uintptr_t vk);

// ---- window-thread handlers -------------------------------------------------------

int32_t lib_keydown(windisplay *d, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                    intptr_t *result);
int32_t lib_char(windisplay *d, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                 intptr_t *result);
int32_t lib_keyup(windisplay *d, plat::window *w, uint32_t message, uintptr_t wordvalue, intptr_t longvalue,
                  intptr_t *result);
