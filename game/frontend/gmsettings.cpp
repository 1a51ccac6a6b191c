// The settings pages of the pause menu.
#include "frontend/gmsettings.h"

#include <algorithm>
#include <array>

#include "data/config.h"
#include "engine/gamedata.h"
#include "engine/setupcmd.h"
#include "frontend/dispman.h"
#include "frontend/gamectrl.h"
#include "frontend/gmstats.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "graphics.h"
#include "present/ovlpanels.h"
#include "present/params.h"

namespace {

// Looks a text number up in group 0; every label, title and numbered choice on these pages goes
// through here.
const char *word(int32_t n) { return gettext(0, n); }

// Whether a hardware renderer is present decides which presentation rows exist, so every test of
// it while one page is built must give the same answer.
bool hardware() { return renderabout != nullptr; }
bool software16() { return !hardware() && sceneparams.soft16 != 0; }

// A choice list's texts: text numbers looked up when the page opens (the
// controls keep the array), or literals.
template <size_t n>
struct choicetexts {
  // The position of a number is the value a setting stores: listA shows text 63 for value 0, while
  // listG holds the same two numbers swapped and shows 62. Reordering a list changes what stored
  // values mean.
  std::array<int32_t, n> numbers;
  std::array<const char *, n> texts{};
  // Looks the texts up again on every call and returns the object's own array. The list objects
  // live at namespace scope, so the pointer a control keeps outlasts the function that built the
  // page. Rows using the same list share one array.
  const char *const *fill() {
    for (size_t i = 0; i < n; i++) texts[i] = word(numbers[i]);
    return texts.data();
  }
};
choicetexts<2> listA{{63, 62}}, listB{{763, 764}}, listG{{62, 63}}, listH{{789, 790}}, listK{{786, 787}},
    listL{{70, 71}};
choicetexts<4> listC{{115, 367, 766, 767}}, listJ{{796, 508, 797, 798}};
choicetexts<3> listF{{63, 567, 568}}, listM{{63, 71, 70}};
constexpr std::array<const char *, 4> listD = {"40 %", "60 %", "80 %", "100 %"};
constexpr std::array<const char *, 6> listE = {"0 %", "20 %", "40 %", "60 %", "80 %", "100 %"};

// The page's leave callback: release its panel.
void leavepage(gmhookargs *) { gmreleasepage(0); }

// The last button of a page leaves it on activation and on back.
int32_t leavebutton(FEcontrol *, int32_t event) {
  // Any other event returns 0, so it is reported as not handled here.
  if (event != gmevactivate && event != gmevback) return 0;
  gmleave(0);
  return 1;
}

// Links controls up and down, the last back to the first when ring is set.
void linkrows(FEcontrol *first, int32_t count, bool ring) {
  // Without a ring the outer links are null and movement ends there. With it, eight controls link
  // first[0] up to first[7] and first[7] down to first[0].
  for (int32_t i = 0; i < count; i++) {
    first[i].links[gmup] = i > 0 ? &first[i - 1] : ring ? &first[count - 1] : nullptr;
    first[i].links[gmdown] = i + 1 < count ? &first[i + 1] : ring ? &first[0] : nullptr;
  }
}

// A row's value part starts at x; its label fills the room to its left and
// the value the room to the page's right edge.
void makechoicerow(FEcontrol *c, const char *const *choices, int32_t count, int32_t index, int32_t x, int32_t y,
                   int32_t pagewidth, int32_t height, FEhandler owner, int32_t label) {
  // The value part ends 30 short of the page's right edge and the label is 30 narrower than x.
  // With x 235 on a page 470 wide, both come to 205.
  makegamechoicelabel(c, choices, count, index, x, y, pagewidth - x - 30, height, owner, word(label), x - 30);
}
void makesliderrow(FEcontrol *c, int32_t maximum, int32_t value, int32_t x, int32_t y, int32_t pagewidth,
                   FEhandler user, int32_t label) {
  makegamesliderlabel(c, x, y, pagewidth - x - 30, maximum, value, user, word(label), x - 30);
}

}  // namespace

// ---- the presentation page --------------------------------------------------------------------

namespace {

enum rowkind : uint8_t { listrow, sliderrow };
enum rowshown : uint8_t { always, softwareonly, hardwareonly, windowed };

// The value pointer is read when the row is built and written by the row's handler, so a change
// reaches the setting or live switch at once, not when the page closes.
struct presentationrow {
  int32_t text;
  rowkind kind;
  rowshown shown;
  int32_t *value;
};

// The rows in their order; the first two store settings, window size a
// setting too, the others the live values.
const std::array<presentationrow, 12> presentationrows = {{
    {523, listrow, always, &config.names},
    {702, listrow, always, &config.clock},
    {520, listrow, softwareonly, &presswitches.icetexture},
    {601, listrow, always, &presswitches.puckshadow},
    {820, listrow, always, &presswitches.shotmeter},
    {525, listrow, hardwareonly, &presswitches.reflections},
    {768, listrow, hardwareonly, &presswitches.lighting},
    {528, listrow, windowed, &config.windowsize},
    {769, sliderrow, always, &presswitches.onplayplayer},
    {770, sliderrow, always, &presswitches.offplayplayer},
    {771, sliderrow, always, &presswitches.onplayarena},
    {772, sliderrow, always, &presswitches.offplayarena},
}};

// Used both to count the rows and to build them; the two passes must agree, or the controls
// allocated would not match those filled in. The windowed case needs the software path, not its
// 16-bit form, and gfxmode 0.
bool rowshows(const presentationrow &r) {
  switch (r.shown) {
    case softwareonly: return !hardware();
    case hardwareonly: return hardware();
    case windowed: return !hardware() && !software16() && config.gfxmode == 0;
    default: return true;
  }
}

// The choice texts of a list row.
const char *const *rowchoices(int32_t text, int32_t *count) {
  // Sets the count in every case, the default being the two texts of listA. A new list row with
  // more than two values needs its own case here.
  switch (text) {
    case 523: *count = 4; return listC.fill();
    case 525:
    case 768: *count = 2; return listB.fill();
    case 528: *count = 4; return listD.data();
    default: *count = 2; return listA.fill();
  }
}

// The control byte holds the row's index in the table, not its place on the page, because hidden
// rows leave gaps between the two. An index past the end gives null, and the handlers then ignore
// the event.
const presentationrow *rowof(const FEcontrol *c) {
  const int32_t n = controlbyte(c);
  return n < int32_t(presentationrows.size()) ? &presentationrows[size_t(n)] : nullptr;
}

int32_t presentationlist(FEcontrol *c, int32_t event) {
  const presentationrow *r = rowof(c);
  if (r == nullptr) return 0;
  if (event == gmevback) {
    gmleave(0);
    return 1;
  }
  // Up, down and pointer events fall through as not handled. For the three accepted here the
  // handler does no stepping itself: it stores whatever choice the control now holds.
  if (event != gmright && event != gmleft && event != gmevactivate) return 0;
  *r->value = gamechoice(c);
  // The window size is applied as soon as it is chosen, so the view changes while the page is
  // still open.
  if (r->text == 528) gmresizeview(config.windowsize);
  return 1;
}

// A slider steps by 25 within 0..255, whatever step its own handling took.
int32_t presentationslider(FEcontrol *c, int32_t event) {
  const presentationrow *r = rowof(c);
  if (r == nullptr) return 0;
  switch (event) {
    case gmevback: gmleave(0); return 1;
    case gmright:
    case gmleft: {
      // Steps from the stored value, not the slider's position. From 240, right gives 265, clamped
      // to 255; left from there gives 230, so the way back does not retrace the same values.
      const int32_t v = std::clamp(*r->value + (event == gmright ? 25 : -25), 0, 255);
      setgameslider(c, v);
      *r->value = v;
      return 1;
    }
    // Activation does not step: it takes the position the slider already has, which need not be a
    // multiple of 25.
    case gmevactivate: *r->value = gameslider(c); return 1;
    default: return 0;
  }
}

// Closing copies the live values into the settings and writes them.
void presentationclosed(int32_t state) {
  // Only state 1 returns to the pause menu and saves; other states leave everything untouched.
  if (state != 1) return;
  gmhomeclosed(1);
  gmaddhook(pausemenu, 2, 0, 0, 0);
  // Names, clock and window size are missing from these copies because their rows write into
  // config directly. A new row on a live switch needs a line here, before writeconfig, or its
  // value is not saved.
  config.reflectionsenable = presswitches.reflections;
  config.icetexture = presswitches.icetexture;
  config.puckshadow = presswitches.puckshadow;
  config.shotmeter = presswitches.shotmeter;
  config.offplayarena = presswitches.offplayarena;
  config.offplayplayer = presswitches.offplayplayer;
  config.onplayarena = presswitches.onplayarena;
  config.onplayplayer = presswitches.onplayplayer;
  config.lightingenable = presswitches.lighting;
  writeconfig(&config);
}

}  // namespace

int32_t gmpresentationrows() {
  int32_t n = 0;
  for (const presentationrow &r : presentationrows) n += rowshows(r) ? 1 : 0;
  return n;
}

void gmresizeview(int32_t v) {
  const int32_t screenw = displaywidth.load(), screenh = displayheight.load();
  // Also keeps the division by screenw below from dividing by zero.
  if (screenw <= 0 || screenh <= 0) return;
  // Sizes 0 to 3 give 40, 60, 80 and 100 percent, matching listD. On a 640 x 480 display size 1
  // gives 640 * 6 / 10 = 384 wide and 288 high, placed at 128, 96.
  const int32_t w = screenw * (2 * v + 4) / 10;
  const int32_t h = screenh * w / screenw;
  dmansetsize(dmanmain(), w, h);
  dmansetpos(dmanmain(), (screenw - w) / 2, (screenh - h) / 2);
}

void gmpresentationpage(gmhookargs *record) {
  const int32_t rows = gmpresentationrows();
  // One control for the page frame, one per shown row and one for the closing button.
  const int32_t count = 1 + rows + 1;
  const int32_t height = rows * 24 + 24 + 180;
  FEcontrol *c = gmalloccontrols(count);
  if (c == nullptr) return;
  pageframe(&c[0], nullptr, word(382), 0, 0, 470, height, 2, 0, 0, 1);
  int32_t at = 1;
  // Here n walks the whole table while at counts only the controls made, so a hidden row takes no
  // control and leaves no blank line.
  for (size_t n = 0; n < presentationrows.size(); n++) {
    const presentationrow &r = presentationrows[n];
    if (!rowshows(r)) continue;
    FEcontrol *row = &c[at];
    const int32_t y = 70 + 24 * (at - 1);
    if (r.kind == sliderrow) {
      makesliderrow(row, 255, *r.value, 235, y, 470, presentationslider, r.text);
    } else {
      int32_t choices = 0;
      const char *const *texts = rowchoices(r.text, &choices);
      makechoicerow(row, texts, choices, *r.value, 235, y, 470, 24, presentationlist, r.text);
    }
    // Stores the table index, which rowof uses to find the row again when an event arrives.
    setcontrolbyte(row, int32_t(n));
    at++;
  }
  FEcontrol *button = &c[at];
  makegamebutton(button, word(341), 0, 70 + 24 * rows + 12, 470, 24, leavebutton);
  // The frame at c[0] is left out; the button is the last link, and the ends do not wrap.
  linkrows(&c[1], rows + 1, false);
  gmsetleave(leavepage, record);
  gmbindpage(c, count, 0, overlayart.group);
  gmsetfocus(button, 0);
  // The panel's top follows its height to keep it centred on y 240: ten rows make it 444 high,
  // starting at 18.
  gmbindpanel(0, GRopenpanel(85, 240 - height / 2, 470, height, gmdrawpage, nullptr, nullptr, presentationclosed, 0));
}

// ---- the audio page ---------------------------------------------------------------------------

namespace {

struct audiorow {
  int32_t text;
  rowkind kind;
  int32_t *value;
};
const std::array<audiorow, 7> audiorows = {{
    {779, listrow, &config.dolby},
    {65, sliderrow, &config.soundvolume},
    {66, sliderrow, &config.crowdvolume},
    {64, sliderrow, &config.musicvolume},
    {67, sliderrow, &config.rinkspeechvolume},
    {780, sliderrow, &config.pbpvolume},
    {781, listrow, &config.colour},
}};

// A slider shows the volume in steps of 5.
int32_t audioevent(FEcontrol *c, int32_t event) {
  // One handler serves both kinds of row; the control byte picks the table entry, whose kind
  // decides how the value is read.
  const int32_t n = controlbyte(c);
  if (n >= int32_t(audiorows.size())) return 0;
  const audiorow &r = audiorows[size_t(n)];
  if (event == gmevback) {
    gmleave(0);
    return 1;
  }
  // The slider's 0 to 20 is stored as 0 to 100. A stored 73 is shown as position 14, and
  // activating the row unmoved then stores 70.
  if (event != gmright && event != gmleft && event != gmevactivate) return 0;
  *r.value = r.kind == sliderrow ? gameslider(c) * 5 : gamechoice(c);
  return 1;
}

// The rows have already written into config, so closing has nothing to copy and only saves it.
void audioclosed(int32_t state) {
  if (state != 1) return;
  gmhomeclosed(1);
  gmaddhook(pausemenu, 2, 0, 0, 0);
  writeconfig(&config);
}

}  // namespace

void gmaudiopage(gmhookargs *record) {
  // Frame, seven rows and button. The 7 is repeated in the loop, and the button's index and the
  // link count depend on it, so a new audio row means changing them together.
  constexpr int32_t count = 1 + 7 + 1;
  FEcontrol *c = gmalloccontrols(count);
  if (c == nullptr) return;
  pageframe(&c[0], nullptr, word(74), 0, 0, 460, 352, 2, 0, 0, 0);
  for (int32_t i = 0; i < 7; i++) {
    const audiorow &r = audiorows[size_t(i)];
    FEcontrol *row = &c[1 + i];
    const int32_t y = 70 + 24 * i;
    if (r.kind == sliderrow)
      makesliderrow(row, 20, *r.value / 5, 230, y, 460, audioevent, r.text);
    else
      makechoicerow(row, listA.fill(), 2, *r.value, 230, y, 460, 24, audioevent, r.text);
    setcontrolbyte(row, i);
  }
  FEcontrol *button = &c[8];
  // Directly below the last row: 70 + 24 * 7 = 238.
  makegamebutton(button, word(341), 0, 238, 460, 24, leavebutton);
  // Seven rows and the button form a ring, so up from the first row reaches the button.
  linkrows(&c[1], 8, true);
  gmsetleave(leavepage, record);
  gmbindpage(c, count, 0, overlayart.group);
  gmsetfocus(button, 0);
  gmbindpanel(0, GRopenpanel(90, 64, 460, 352, gmdrawpage, nullptr, nullptr, audioclosed, 0));
}

// ---- the rules view ---------------------------------------------------------------------------

namespace {

// These values index the words array in gmrulesview, so their order must match its order there.
enum : uint8_t { optionsfield, setupfield };

struct rulesrow {
  int32_t text;
  uint8_t word;  // the options or the set-up word
  uint8_t shift, bits;
  int8_t offset;  // added to the field's value
  char list;      // the choice texts: A, E, F, G, H, J, K, L, M
};
// Shift and width must follow the layout of the option and set-up words. The -1 offset of text 791
// turns a field counted from 1 into a list index counted from 0.
const std::array<rulesrow, 16> rulesrows = {{
    {148, optionsfield, 6, 1, 0, 'A'},
    {149, optionsfield, 7, 1, 0, 'A'},
    {151, optionsfield, 8, 1, 0, 'A'},
    {792, optionsfield, 23, 1, 0, 'A'},
    {61, optionsfield, 9, 1, 0, 'A'},
    {793, optionsfield, 24, 1, 0, 'A'},
    {598, optionsfield, 5, 1, 0, 'A'},
    {49, optionsfield, 2, 3, 0, 'E'},
    {69, optionsfield, 10, 2, 0, 'F'},
    {784, optionsfield, 13, 1, 0, 'G'},
    {788, optionsfield, 16, 2, 0, 'H'},
    {791, optionsfield, 20, 3, -1, 'J'},
    {785, optionsfield, 27, 1, 0, 'K'},
    {828, optionsfield, 28, 1, 0, 'L'},
    {794, setupfield, 0, 2, 0, 'M'},
    {795, setupfield, 2, 2, 0, 'M'},
}};

// The overtime list offers its first three choices only in a league game
// whose league plays playoff rules.
int32_t overtimechoices() {
  // Only the count shrinks; listJ still fills four texts, and the fourth is simply not offered.
  const int32_t kind = gamekind();
  return kind >= gk_firstleague && kind <= gk_lastleague && gmplayoffgame() != 0 ? 3 : 4;
}

const char *const *ruleschoices(char list, int32_t *count) {
  switch (list) {
    case 'E': *count = 6; return listE.data();
    case 'F': *count = 3; return listF.fill();
    case 'G': *count = 2; return listG.fill();
    case 'H': *count = 2; return listH.fill();
    case 'J': *count = overtimechoices(); return listJ.fill();
    case 'K': *count = 2; return listK.fill();
    case 'L': *count = 2; return listL.fill();
    case 'M': *count = 3; return listM.fill();
    default: *count = 2; return listA.fill();
  }
}

// Nothing is saved here, since the rows are locked and the view changes no rule.
void rulesclosed(int32_t state) {
  if (state != 1) return;
  gmhomeclosed(1);
  gmaddhook(pausemenu, 2, 0, 0, 0);
}

// A row shows its value and takes no part in the navigation.
void lockrow(FEcontrol *c) {
  // The row's children carry their own enabled flag, so they are cleared too. This has to run
  // after the row is made, when its children exist.
  c->flags &= ~feenabled;
  for (int32_t i = 0; i < controlchildcount(c); i++) c->children[i].flags &= ~feenabled;
}

}  // namespace

void gmrulesview(gmhookargs *record) {
  // The view shows the pending words: the live ones when no change waits.
  if ((gdget32(gd_worksetup) & set_changedpaused) == 0) {
    gdput32(gd_workoptions, optionsword());
    gdput32(gd_worksetup, setupword());
  }
  const uint32_t words[2] = {gdget32(gd_workoptions), gdget32(gd_worksetup)};
  constexpr int32_t count = 1 + 16 + 1;
  FEcontrol *c = gmalloccontrols(count);
  if (c == nullptr) return;
  pageframe(&c[0], nullptr, word(381), 0, 0, 500, 444, 2, 0, 0, 0);
  for (int32_t i = 0; i < 16; i++) {
    const rulesrow &r = rulesrows[size_t(i)];
    // Shifts the field down, masks it to its width and adds the offset. For text 791 an options
    // word of 0x00200000 gives 2 after the shift by 20, and 2 - 1 = 1 selects the second choice,
    // text 508.
    const int32_t value = int32_t((words[r.word] >> r.shift) & ((1u << r.bits) - 1)) + r.offset;
    int32_t choices = 0;
    const char *const *texts = ruleschoices(r.list, &choices);
    FEcontrol *row = &c[1 + i];
    // No owner handler and no control byte are needed, because the row is locked straight
    // afterwards.
    makegamechoicelabel(row, texts, choices, value, 200, 70 + 22 * i, 500 - 200 - 30, 22, nullptr, word(r.text),
                        200 - 30);
    lockrow(row);
  }
  // The button is the only control made here that is not locked, so it gets the focus and needs no
  // links to the rows.
  FEcontrol *button = &c[17];
  makegamebutton(button, word(341), 50, 422, 400, 20, leavebutton);
  gmsetleave(leavepage, record);
  gmbindpage(c, count, 0, overlayart.group);
  gmsetfocus(button, 0);
  gmbindpanel(0, GRopenpanel(70, 18, 500, 444, gmdrawpage, nullptr, nullptr, rulesclosed, 0));
}
