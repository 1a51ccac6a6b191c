// The rules screen.
#include "frontend/rulescreen.h"

#include <cstring>

#include "bytes.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/felook.h"
#include "frontend/guielem.h"
#include "frontend/layout.h"
#include "frontend/lists.h"
#include "frontend/panels.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "mem.h"

// Shows the match rules packed as bit fields in an options word and edits them on a private copy.
// rulesscreen picks the record by context, copies its first two words into rules.work, builds the
// items from ruleitems and fills them through rulesshow. itemchanged puts a control's value back
// into its field, and backchosen compares copy and record: equal words leave at once, differing
// ones raise a question whose first answer runs keep. rulesclose releases the choice block and
// clears the pointer that rulesshow and itemof test.
rulesstate rules{};

namespace {

constexpr int32_t screentitle = 9;
constexpr int32_t defaultsquestion = 1892;
constexpr int32_t choiceslots = 30;
constexpr int32_t penaltysteps = 6;
// Bits 14 and 15 belong to no item of the table. Zero there makes rulesshow blank the beginner
// items and rulesdefaults skip its second pair of masks.
constexpr uint32_t levelshift = 14, levelmask = 3u << levelshift;
constexpr uint32_t periodmask = 3u;

// Items cut a run out of this list by first index and count, so runs may be shared: 3 and 4 give
// texts 34, 33, while PLA starts at 5 and gets the same two reversed. An inserted entry shifts the
// first index of the items behind it.
constexpr std::array<int32_t, ruleschoicecount> choicetextnumbers = {
    16, 17, 18, 34, 33, 33, 34, 1017, 944, 943, 950, 941, 146, 146, 1225, 1226, 1227, 1224, 1397, 1398, 146, 147};

// The items set to 0 on the controls at skill level 0.
constexpr std::array<int32_t, 9> beginneritems = {1, 3, 4, 5, 6, 7, 8, 15, 16};

}  // namespace

// The row number is the item number: it decides the control places and must agree with rulepen,
// rulelck and the beginner list. A toggle's choice index is the field value itself, so the order
// of the choices is part of the stored format.
const std::array<ruleitem, rulesitemcount> ruleitems = {{
    {"PER", "PERT", 15, 0, 3, 0, 2, 1555},     {"PEN", "PENT", 143, 0, 0, 2, 3, 1556},
    {"FIT", "FITT", 24, 3, 2, 5, 1, 1557},     {"OFF", "OFFT", 25, 3, 2, 6, 1, 1558},
    {"ICE", "ICET", 26, 3, 2, 7, 1, 1559},     {"TWO", "TWOT", 27, 3, 2, 8, 1, 1560},
    {"INJ", "INJT", 28, 3, 2, 9, 1, 1561},     {"FAT", "FATT", 1228, 3, 2, 24, 1, 1562},
    {"CRS", "CRST", 1060, 3, 2, 23, 1, 1564},  {"REP", "REPT", 30, 7, 3, 10, 2, 1565},
    {"PRE", "PRET", 1229, 3, 2, 12, 1, 1566},  {"PLA", "PLAT", 1061, 5, 2, 13, 1, 1567},
    {"REF", "REFT", 1156, 10, 3, 16, 2, 1568}, {"RNK", "RNKT", 1155, 10, 3, 18, 2, 1569},
    {"TIE", "TIET", 1223, 13, 5, 20, 3, 1570}, {"MIN", "MINT", 1396, 18, 2, 27, 1, 1571},
    {"AIM", "AIMT", 1906, 20, 2, 28, 1, 1923}, {"LCK", "LCKT", 1221, 3, 2, 25, 1, 1572},
    {"ABT", "ABTT", 1222, 3, 2, 26, 1, 1563},
}};

namespace {

// Item n owns places 2n (label) and 2n + 1 (control): item 17 has 34 and 35. Place 38 stays empty
// and 39 is the back button.
FEcontrol *labelof(int32_t item) { return &rules.controls[2 * item]; }
FEcontrol *controlof(int32_t item) { return &rules.controls[2 * item + 1]; }

bool leaguecontext() { return rules.context >= 2; }
bool itemexists(int32_t item) { return item < rulesleagueitems || rules.context == 3; }

// PEN has shift 2 and width 3, so its mask is 7 << 2 = 0x1C, and a word of 0x14 reads as 5.
uint32_t fieldmask(const ruleitem &it) { return ((1u << it.width) - 1u) << it.shift; }
int32_t fieldof(const ruleitem &it, uint32_t word) { return int32_t((word & fieldmask(it)) >> it.shift); }

// Turns a control's address back into its item number. Labels sit on even places and the back
// button lies past the items, so both give -1.
int32_t itemof(const FEcontrol *c) {
  if (rules.controls == nullptr) return -1;
  const ptrdiff_t i = c - rules.controls;
  if (i < 0 || i >= 2 * rulesitemcount || (i & 1) == 0) return -1;
  return int32_t(i / 2);
}

// A cycling button stores its index on a choice, the slider its value on
// every event, each masked to its field.
int32_t itemchanged(FEcontrol *c, int32_t event) {
  const int32_t item = itemof(c);
  if (item < 0) return 0;
  const ruleitem &it = ruleitems[size_t(item)];
  int32_t value = 0;
  if (it.choices == 0) {
    value = sliderof(c).value;
  } else {
    if (event != fechosen) return 0;
    value = gettoggle(c);
  }
  // The value is masked after the shift, so one too large for its field can't spill into a
  // neighbour. REP with choice 2 clears bits 10 and 11, then sets 0x800.
  rules.work[0] = (rules.work[0] & ~fieldmask(it)) | ((uint32_t(value) << it.shift) & fieldmask(it));
  return 1;
}

void recolour(FEcontrol *label, FEcontrol *control, int32_t isbutton, uint32_t colour, int32_t opacity, uint32_t line,
              bool enabled) {
  setlabelcolour(label, colour);
  if (enabled)
    control->flags |= feenabled;
  else
    control->flags &= ~feenabled;
  // A button carries its looks on its own elements, a slider on those of its first child. The
  // count tests keep the fixed element indexes inside the array.
  if (isbutton != 0) {
    if (controlelementcount(control) > 2) {
      control->elements[0].shp.opacity = int16_t(opacity);
      control->elements[2].txt.colour = colour;
    }
  } else if (controlchildcount(control) > 0 && control->children != nullptr) {
    FEcontrol *track = &control->children[0];
    if (controlelementcount(track) > 2) {
      GUIelement *e = track->elements;
      e[0].shp.opacity = int16_t(opacity);
      e[1].rct.colour = line;
      for (int32_t i = 0; i < 2 && e[2].children != nullptr; i++) e[2].children[i].shp.opacity = int16_t(opacity);
    }
  }
  redrawcontrols(label, 1);
  redrawcontrols(control, 1);
}

void previousscreen() {
  menuleave();
  stepback();
}

void keep() {
  // The record in memory takes the new words before the database call and keeps them if that call
  // fails; the failure is just printed.
  put32le(rules.record, rules.work[0]);
  put32le(rules.record + 4, rules.work[1]);
  const int32_t result = leaguecontext() ? DBputchunk(DBK_league, rules.record, leaguestructsize, 1)
                                         : DBputchunk(DBK_settings, rules.record, int32_t(sizeof DBsettings.b), 1);
  if (result != DB_OK) debugprint("rules: the rules could not be written (%d)\n", result);
}

void leaveanswered(menuword, int32_t choice) {
  // The first answer saves and leaves, the second leaves without saving. With another answer the
  // screen stays open and the working copy is kept.
  if (choice == dialogfirstchoice)
    keep();
  else if (choice != dialogsecondchoice)
    return;
  previousscreen();
}

bool unchanged() { return get32le(rules.record) == rules.work[0] && get32le(rules.record + 4) == rules.work[1]; }

int32_t backchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  if (unchanged())
    previousscreen();
  else
    choicedialog(0, leaveanswered);
  return 1;
}

void defaultsanswered(menuword, int32_t choice) {
  if (choice == dialogconfirmed) rulesdefaults();
}

void rulesclose(menuword *) {
  // The buttons were built from pointers into the choice block, so the controls are closed before
  // the block is released.
  menuclosecontrols();
  if (rules.choices != nullptr) purgememadr(rules.choices);
  rules.choices = nullptr;
  rules.controls = nullptr;
}

void makeitem(int32_t item) {
  const ruleitem &it = ruleitems[size_t(item)];
  layoutlabel(labelof(item), it.titlename, gettext(0, it.title));
  FEcontrol *c = controlof(item);
  if (it.choices == 0) {
    layoutbarslider(c, it.name, penaltysteps, 0, itemchanged);
    setchildhelptext(c, it.help);
    return;
  }
  // PER gets no handler, so operating it can't alter the word. The slider above stores its help
  // text on its child, a button on itself.
  layouttogglebutton(c, it.name, rules.choices + it.firstchoice, it.choices, 0, 0,
                     item == ruleper ? nullptr : itemchanged);
  sethelptext(c, it.help);
}

}  // namespace

void rulesshow() {
  if (rules.controls == nullptr) return;
  const uint32_t word = rules.work[0];
  // PER is skipped because its two bits were cleared on entry.
  for (int32_t i = rulepen; i < rulesitemcount; i++) {
    if (!itemexists(i)) continue;
    const ruleitem &it = ruleitems[size_t(i)];
    if (it.choices == 0)
      setslider(controlof(i), fieldof(it, word));
    else
      settoggle(controlof(i), fieldof(it, word));
    redrawcontrol(controlof(i));
  }
  // At level 0 these controls show 0 whatever the word holds. The word itself isn't touched, so
  // the stored values survive a save.
  if ((word & levelmask) == 0) {
    for (int32_t i : beginneritems) {
      if (ruleitems[size_t(i)].choices == 0)
        setslider(controlof(i), 0);
      else
        settoggle(controlof(i), 0);
    }
  }
}

void rulesdim(FEcontrol *label, FEcontrol *control, int32_t isbutton) {
  recolour(label, control, isbutton, rulesdimcolour, rulesdimopacity, rulesdimline, false);
}

void rulesundim(FEcontrol *label, FEcontrol *control, int32_t isbutton) {
  recolour(label, control, isbutton, rulesundimcolour, rulesundimopacity, rulesundimline, true);
}

int32_t rulesperiodchosen(FEcontrol *control, int32_t event) {
  if (event != fechosen) return 0;
  rules.work[0] = (rules.work[0] & ~periodmask) | (uint32_t(gettoggle(control)) & periodmask);
  return 1;
}

void rulesdefaults() {
  // Setting comes before clearing here: REP gets bit 10 set and bit 11 cleared, so it becomes 1,
  // and TIE loses bits 20 to 22 and becomes 0. Neither mask touches the level bits, so the next
  // test sees the level as it was.
  uint32_t w = (rules.work[0] | rulesdefaultor) & rulesdefaultand;
  // Above level 0 further fields are cleared first and then set; PEN, for example, gets bits 2 and
  // 3 and ends as 3.
  if ((w & levelmask) != 0) w = (w & rulesskilland) | rulesskillor;
  rules.work[0] = w;
  rulesshow();
}

int32_t rulesdefaultschosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  confirmdialog(gettext(0, defaultsquestion), 0, defaultsanswered);
  return 1;
}

void rulesscreen(menuword *args) {
  removescreenhandler(rulesscreen, args[0]);
  rules.context = int32_t(args[0]);
  rules.record = leaguecontext() ? leaguetables.league : DBsettings.b;
  if (rules.record == nullptr) {
    // No league loaded: nothing to show, back to where the screen came from.
    debugprint("rules: no league record for context %d\n", rules.context);
    stepbackfrom(rulesscreen);
    return;
  }
  // The period bits are cleared in the record itself before the copy is taken. Clearing them in
  // the copy alone would make unchanged() report an edit the player didn't make.
  put32le(rules.record, get32le(rules.record) & ~periodmask);
  rules.work = {get32le(rules.record), get32le(rules.record + 4)};

  rules.choices =
      static_cast<const char **>(reservegamemem("RULES", choiceslots * int32_t(sizeof(const char *)), defaultmemtype));
  if (rules.choices == nullptr) return;
  memset(rules.choices, 0, choiceslots * sizeof(const char *));
  for (int32_t i = 0; i < ruleschoicecount; i++) rules.choices[i] = gettext(0, choicetextnumbers[size_t(i)]);

  openlayout("RULES.LAY");
  FEloadscreen("RULES.FSH", gettext(0, screentitle), FEbackarrow);
  rules.controls = allocwidgets(rulescontrolcount, defaultmemtype);
  if (rules.controls == nullptr) {
    // Nothing has been shown yet, so the layout is closed here and rulesclose is called directly
    // to free the choice block.
    closelayout();
    rulesclose(nullptr);
    return;
  }
  for (int32_t i = 0; i < rulesitemcount; i++)
    if (itemexists(i)) makeitem(i);
  // The places of absent items and the one empty control stay empty.
  for (int32_t i = 0; i < rulesbackcontrol; i++) {
    // Elements or a tag mean makeitem has built the control. Outside context 3 the places 34 to 37
    // are left over as well as 38.
    if (rules.controls[i].elements != nullptr || rules.controls[i].tag != 0) continue;
    initcontrol(&rules.controls[i], 0, 0, 0, nullptr);
    rules.controls[i].flags &= ~(fevisible | feenabled);
  }
  rulesshow();
  // The loop stops before LCK and ABT, which therefore stay enabled where they exist.
  for (int32_t i = ruleper; i < rulesleagueitems; i++)
    rulesdim(labelof(i), controlof(i), ruleitems[size_t(i)].choices != 0 ? 1 : 0);
  layoutbackbutton(&rules.controls[rulesbackcontrol], backchosen);
  menushowcontrols(rules.controls, rulescontrolcount);
  menuleaveto(rulesclose);
  // The layout has to stay open until the back button is placed, the last control to use it.
  closelayout();
}
