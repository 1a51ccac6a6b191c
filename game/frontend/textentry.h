// The text entry ("TXE"): a field showing the owner's text buffer.
// Activating it opens a one-line editor as a dialog layer over the screen; a
// screen handler polls the keys every frame and edits a working copy, which
// goes back into the owner's buffer when the user presses Enter or clicks.
// Escape abandons the edit.  The owner's user handler hears 60 before the
// editor opens (a non-zero answer keeps it closed), then 17 (accepted, the
// buffer holds the new text) or 18 (cancelled, the buffer unchanged).
#pragma once

#include <cstdint>

#include "frontend/controls.h"
#include "frontend/menu.h"

// The kind data of the entry and of its editor.  The third word is the
// owner's value in the entry and the next caret blink tick in the editor.
struct textentrydata {
  char *text;  // the entry: the owner's buffer; the editor: the working copy
  uint32_t edit;
  uint32_t extra;
};
textentrydata textentryof(const FEcontrol *control);

// The edit word.
enum : uint32_t {
  txmaxmask = 0x3Fu,  // maximum length: the buffer size - 1, at most 63
  txlengthshift = 6,
  txlengthmask = 0x3Fu << txlengthshift,
  txcursorshift = 12,
  txcursormask = 0x3Fu << txcursorshift,
  txinsert = 1u << 18,
  txdigits = 1u << 19,
  txnoletters = 1u << 20,
  txperiod = 1u << 21,
  txanything = 1u << 22,
  txwidthshift = 23,
  txwidthmask = 0xFFu << txwidthshift,
};
inline int32_t txmax(uint32_t edit) { return int32_t(edit & txmaxmask); }
inline int32_t txlength(uint32_t edit) { return int32_t((edit & txlengthmask) >> txlengthshift); }
inline int32_t txcursor(uint32_t edit) { return int32_t((edit & txcursormask) >> txcursorshift); }
inline int32_t txwidth(uint32_t edit) { return int32_t((edit & txwidthmask) >> txwidthshift); }

// Character classes of the maker: 1 digits, 2 letters refused, 4 the
// period, 8 anything below 256.
enum : int32_t {
  txclassdigits = 1,
  txclassnoletters = 2,
  txclassperiod = 4,
  txclassanything = 8,
};

// The keys the editor acts on besides the characters.
enum : int32_t {
  txkeybackspace = 8,
  txkeytab = 9,
  txkeyenter = 13,
  txkeyescape = 27,
  txkeyhome = 0x4700,
  txkeyleft = 0x4B00,
  txkeyright = 0x4D00,
  txkeyend = 0x4F00,
  txkeyinsert = 0x5200,
  txkeydelete = 0x5300,
};

constexpr int32_t btnTX = 128;  // the field picture and its focus frames in the button set
constexpr int32_t textentrysound = 1;
constexpr int32_t textentrykeysound = 8;
constexpr int32_t txcaretx = 29;
constexpr int32_t txcarethidden = 30, txcaretshown = 20;  // ticks
constexpr uint32_t txcaretcolour = 0x8000AAAAu;
constexpr uint32_t txeditcolour = 0xFFFFFF50u;
constexpr int32_t txresultaccepted = 0, txresultcancelled = -1;

// The editor's elements.
enum : int32_t { txeditorpicture = 0, txeditortext = 1, txeditorcaret = 2, txeditorelements = 4 };

void maketextentry(FEcontrol *control, char *buffer, int32_t size, int32_t x, int32_t y, int32_t maxwidth,
                   int32_t classes, FEhandler user, int32_t ownervalue);
void maketextentry0(FEcontrol *control, char *buffer, int32_t size, int32_t x, int32_t y, int32_t maxwidth,
                    int32_t classes, FEhandler user);

// The entry's behaviour handler: opens the editor on 12.
int32_t textentryopen(FEcontrol *control, int32_t event);
int32_t textentrylook(FEcontrol *control, int32_t event);
// The screen handler that blinks the caret and takes one key a frame; word 0
// is the editor.
void textentrykey(menuword *args);
// The editor's user handler: 12 accepts, 18 cancels.
int32_t editorend(FEcontrol *control, int32_t event);
// The editor layer's close callback (the cookie is the entry).
void editorclose(menuword cookie, menuword *args);
void editordestroyed(FEcontrol *control);

// Removes the character at position, moving the rest down.
void deletechar(char *text, int32_t position);
// Moves the rest up by one (terminator included) and stores c at position.
void insertchar(char *text, int32_t position, int32_t c);
// The key when the editor acts on it other than by typing it, else 0.
int32_t editingkey(int32_t key);
