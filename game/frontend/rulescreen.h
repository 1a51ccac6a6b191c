// The rules screen: the match rules of the options word, one item a rule
// (a title label and a control showing the rule's bit field), on a working
// copy of the record's options and set-up words.  Every rule item is shown
// dimmed and disabled; in the league context the lock and abort items stay
// usable.  A kept change is written to the database.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/menu.h"

// Contexts (word 0): 0 and 1 edit the match settings, 2 and 3 the loaded
// league record; 3 adds "LCK" and "ABT".
constexpr int32_t rulescontrolcount = 40;
constexpr int32_t rulesitemcount = 19;
constexpr int32_t ruleschoicecount = 22;
// The last two items exist only in context 3.
constexpr int32_t rulesleagueitems = 17;
constexpr int32_t rulesbackcontrol = rulescontrolcount - 1;

// One item: control name, title label name, title text, first choice text
// and choice count (0: the value slider), the field's first bit and width,
// and the help text.
struct ruleitem {
  const char *name;
  const char *titlename;
  int32_t title;
  int32_t firstchoice, choices;
  int32_t shift, width;
  int32_t help;
};
extern const std::array<ruleitem, rulesitemcount> ruleitems;
enum : int32_t { ruleper = 0, rulepen = 1, rulelck = 17, ruleabt = 18 };

// The looks of a dimmed and of a usable item.
constexpr uint32_t rulesdimcolour = 0xFF7F7F7Fu, rulesdimline = 0x64FFFF50u;
constexpr int32_t rulesdimopacity = 100;
constexpr uint32_t rulesundimcolour = 0xFFFFFFFFu, rulesundimline = 0xFFFFFF50u;
constexpr int32_t rulesundimopacity = 255;
// The defaults' masks.
constexpr uint32_t rulesdefaultor = 0x000A3420u, rulesdefaultand = 0xFF8AF7FFu;
constexpr uint32_t rulesskilland = 0xE67FFC23u, rulesskillor = 0x118003CCu;

// The screen's state: the context, the edited record (its first 8 bytes:
// options word and set-up word), the working copy, the choice texts and the
// controls.
struct rulesstate {
  int32_t context;
  uint8_t *record;
  std::array<uint32_t, 2> work;
  const char **choices;  // block "RULES", 30 pointers
  FEcontrol *controls;
};
extern rulesstate rules;

// The screen handler (word 0: the context).
void rulesscreen(menuword *args);
// Sets every control from the working copy.
void rulesshow();
// Gives one item its disabled look, and its usable look back.
void rulesdim(FEcontrol *label, FEcontrol *control, int32_t isbutton);
void rulesundim(FEcontrol *label, FEcontrol *control, int32_t isbutton);
// The handler "PER" would have, and the defaults button's (no control uses
// either).
int32_t rulesperiodchosen(FEcontrol *control, int32_t event);
int32_t rulesdefaultschosen(FEcontrol *control, int32_t event);
// The defaults applied to the working copy (after the confirmation).
void rulesdefaults();
