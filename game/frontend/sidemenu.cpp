// The side menus during play: the line page, the strategy page and the
// special-teams page, each on its side's in-game menu layer.  A choice
// reaches the match only as a command on the side's ring.
#include "frontend/sidemenu.h"

#include <algorithm>

#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/replay.h"
#include "frontend/gamectrl.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "mem.h"
#include "present/overlay.h"
#include "present/ovldraw.h"
#include "present/ovlpanels.h"

// Runs one menu page a side during play, from opening hook to closing hook. An opener builds an
// array of controls, the frame first and its items behind it, binds it to the side and opens a
// panel. Item handlers leave the choice in the frame's control byte and add a closing hook, which
// reads it, releases the page and queues the command; the special-teams handler writes its sliders
// and queues the command itself. sidemenu holds the open flags and page pointers, and the strategy
// and special-teams pages share one pointer. A panel closed from outside ends in closeside, which
// drops the choice.
sidemenustate sidemenu{};

namespace {

constexpr int32_t cmd_line0 = 5;
// Set along with a new choice in the strategy word. Below it the word holds four 3-bit values in
// bits 0 to 11, one a category, and the two special-teams sliders in bits 24 to 26 and 27 to 29.
constexpr uint32_t strategychanged = 1u << 30;

// The line page.
constexpr int32_t lineitemx = 52, lineitemy = 48, lineitemwidth = 160, lineitemheight = 24;
// The panel just holds four items: 52 + 160 = 212 wide and 48 + 4 * 24 = 144 high. A change to the
// item sizes has to be carried over here.
constexpr int32_t linepanelwidth = 212, linepanelheight = 144;
// The bar is at most 64 wide, so it ends at 90 + 64 = 154, inside the 160 of the item.
constexpr int32_t energyx = 90, energyy = 6, energyheight = 12;
// The strategy page.
constexpr int32_t strategyitems = 7;
constexpr int32_t strategyitemwidth = 192;
// Seven items need 48 + 7 * 24 = 216, and 52 + 192 gives the width.
constexpr int32_t strategypanelwidth = 244, strategypanelheight = 216;
// The special-teams page.
constexpr int32_t specialpanelwidth = 228, specialpanelheight = 98;
constexpr int32_t sliderx = 110, slidery0 = 56, slidery1 = 78, sliderlength = 104, slidersteps = 5;

// Elements of a page item: its box, its key character and its label in the
// three state colours, and (line items) the energy bar.
enum : int32_t { itembox = 0, itemkey = 1, itemlabel = 4, itemenergy = 7, itemelements = 8 };
// The page header's title element.
constexpr int32_t headertitle = 7;

// The frames' words.
struct lineframe {
  // initial is the item focused at opening and also the one the back key chooses.
  int32_t side, count, initial;
};
struct strategyframe {
  int32_t side, category;
};

struct categoryinfo {
  int32_t title;
  int32_t count;
  int32_t texts[strategyitems];
};
// The row is the number gmstrategycategory returns: 0 with the puck, 1 without it, 2 with more men
// on the ice, 3 with fewer. The item index is the value stored in the strategy word, so texts
// can't be reordered freely. Texts past count are unused zeros.
constexpr categoryinfo categories[4] = {
    {472, 7, {70, 29, 30, 31, 703, 704, 32}},
    {473, 7, {70, 37, 599, 38, 705, 706, 39}},
    {474, 5, {70, 33, 34, 35, 36, 0, 0}},
    {475, 5, {70, 600, 40, 41, 42, 0, 0}},
};

// Key characters shown on items.
constexpr const char *digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

int32_t other(int32_t side) { return side == 0 ? 1 : 0; }
int32_t sidebit(const FEcontrol *c) { return (c->counts & gmsidebit) != 0 ? 1 : 0; }
int32_t strategyplace(int32_t side) { return teamblock(side) + team_strategy; }
uint32_t strategyword(int32_t side) { return gdget32(strategyplace(side)); }
void setstrategyword(int32_t side, uint32_t w) { gdput32(strategyplace(side), w); }

// The overlays are shared by both sides, so they wait until neither has a page open.
void restartoverlays() {
  if (sidemenu.open[0] == 0 && sidemenu.open[1] == 0) overlaystart();
}

// The full width is 64, so the colour changes at each quarter: a width of 32 is already yellow, 31
// still orange.
uint32_t energycolour(int32_t width) {
  if (width < 16) return 0xFFCA0C07u;
  if (width < 32) return 0xFFFF4F02u;
  if (width < 48) return 0xFFFFE502u;
  return 0xFF01A905u;
}

void itemtexts(FEcontrol *item, const char *key, const char *label) {
  GUIelement *e = item->elements;
  if (key != nullptr) {
    gamestatetexts(&e[itemkey], key, 4, 8, lineitemheight / 2 + 2);
  } else {
    for (int32_t k = 0; k < 3; k++) setlayers(&e[itemkey + k], 0);
  }
  gamestatetexts(&e[itemlabel], label, 4, 22, lineitemheight / 2 + 2);
}

void makeitem(FEcontrol *item, int32_t index, int32_t y, int32_t width, int32_t side, FEhandler handler) {
  initgamecontrol(item, lineitemx, y, itemelements, handler);
  // The index kept here is how a handler finds its frame, at item - index - 1. Items must
  // therefore follow the frame without a gap and in index order.
  setcontrolbyte(item, index);
  GUIelement *e = item->elements;
  initgamerect(&e[itembox], guialllayers, 1, 0, 0, 0, width, lineitemheight, teamcolour(side), 0);
  // The remaining elements start as empty rectangles on no layer, so what the page doesn't fill in
  // draws nothing.
  for (int32_t k = itemkey; k < itemelements; k++) initgamerect(&e[k], 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Items [0, ring) linked up and down in a ring.
void linkring(FEcontrol *items, int32_t ring) {
  for (int32_t i = 0; i < ring; i++) {
    // Adding ring before the remainder keeps the index from going negative: in a ring of four, up
    // from item 0 gives 3 and down from item 3 gives 0.
    items[i].links[0] = &items[(i + ring - 1) % ring];
    items[i].links[2] = &items[(i + 1) % ring];
  }
}

// Handlers leave the closing to a hook instead of releasing the page they are being called from.
// The key is the plain side, the same key closeside uses to remove the hook.
int32_t addclosehook(gmhookfn fn, int32_t side) {
  gmaddhook(fn, side, 0, 0, side);
  return 1;
}

// ---- the line page ---------------------------------------------------------------------

int32_t lineitemevent(FEcontrol *item, int32_t event) {
  const int32_t index = controlbyte(item);
  FEcontrol *frame = item - index - 1;
  const lineframe f = readkind<lineframe>(frame);
  // With two items the third and fourth keys are turned away, as they would otherwise queue a line
  // that isn't on the page.
  if (f.count == 2 && (event == 35 || event == 36 || event == 44 || event == 45)) return 0;
  int32_t choice;
  // Back picks the initial line, so it still queues a command when the page closes. The two key
  // ranges give the same choices: 35 and 44 both mean item 2.
  if (event == gmevactivate)
    choice = index;
  else if (event == gmevback)
    choice = f.initial;
  else if (event >= 33 && event <= 36)
    choice = event - 33;
  else if (event >= 42 && event <= 45)
    choice = event - 42;
  else
    return 0;
  setcontrolbyte(frame, choice);
  return addclosehook(gmcloseline, f.side);
}

// ---- the strategy page -------------------------------------------------------------------

// The items take a category's choices (the rest unavailable and out of the
// ring) and the frame its title.
void setstrategyitems(FEcontrol *frame, int32_t side, int32_t category) {
  const categoryinfo &c = categories[category];
  FEcontrol *items = frame + 1;
  for (int32_t i = 0; i < strategyitems; i++) {
    FEcontrol *item = &items[i];
    const char *key = nullptr;
    // Five items have keys: 6, 7, 8, 9, 0 for side 0 and 1 to 5 for side 1. The last two are
    // reached by moving the focus.
    if (i < 5) key = side == 0 ? digits[(6 + i) % 10] : digits[1 + i];
    const bool used = i < c.count;
    itemtexts(item, key, used ? gettext(0, c.texts[i]) : "");
    // Old links are cleared first because the count differs between categories; going from seven
    // items to five would otherwise leave the last two linked into the ring.
    item->links[0] = item->links[2] = nullptr;
    setcontrolstate(item, used ? fenormal : feunavailable);
  }
  linkring(items, c.count);
  frame->elements[headertitle].txt.text = gettext(0, c.title);
}

int32_t strategyitemevent(FEcontrol *item, int32_t event) {
  const int32_t index = controlbyte(item);
  FEcontrol *frame = item - index - 1;
  strategyframe f = readkind<strategyframe>(frame);
  if (event == 1 || event == 27 || event == 3 || event == 29) {
    // Three steps forward are one step back modulo 4: from category 0 the result is 3.
    const int32_t step = (event == 1 || event == 27) ? 1 : 3;
    f.category = (f.category + step) % 4;
    writekind(frame, f);
    setstrategyitems(frame, f.side, f.category);
    const int32_t value = gmstrategyvalue(f.category, f.side);
    // A 3-bit value can exceed a short category's list, such as 6 with five items; the focus then
    // goes to the first item.
    gmsetfocus(&frame[1 + (value < categories[f.category].count ? value : 0)], f.side);
    gmredrawlist(frame, strategyitems + 1);
    return 1;
  }
  int32_t choice;
  // Back stores 255, which gmclosestrategy takes as no choice, unlike the line page. Keys reach
  // choices 0 to 4, which exist in all four categories.
  if (event == gmevactivate)
    choice = index;
  else if (event == gmevback)
    choice = 255;
  else if (event >= 37 && event <= 41)
    choice = event - 37;
  else if (event >= 46 && event <= 50)
    choice = event - 46;
  else
    return 0;
  setcontrolbyte(frame, choice);
  return addclosehook(gmclosestrategy, f.side);
}

// ---- the special-teams page ----------------------------------------------------------------

int32_t specialevent(FEcontrol *slider, int32_t event) {
  const int32_t side = sidebit(slider);
  FEcontrol *frame = sidemenu.strategypage[side];
  if (frame == nullptr) return 0;
  FEcontrol *first = &frame[1], *second = &frame[2];
  if (event == gmleft) {
    // The handler raises a slider below 1 to 1 on a left event.
    if (gameslider(slider) < 1) setgameslider(slider, 1);
    return 0;
  }
  if (event == gmevactivate) {
    uint32_t w = strategyword(side);
    // The first slider goes to bits 27 to 29 and the second to bits 24 to 26. A first slider of 3
    // becomes 3 << 27 = 0x18000000.
    const uint32_t a = uint32_t(gameslider(first)) & 7, b = uint32_t(gameslider(second)) & 7;
    bool changed = false;
    if (((w >> 27) & 7) != a) {
      w = (w & ~(7u << 27)) | a << 27;
      changed = true;
    }
    if (((w >> 24) & 7) != b) {
      w = (w & ~(7u << 24)) | b << 24;
      changed = true;
    }
    // Confirming without a change queues nothing. The word is written before the command is
    // queued.
    if (changed) {
      setstrategyword(side, w | strategychanged);
      ctrlqueuecommand(side, 7, cmd_strategy);
    }
  }
  // Back closes without storing the sliders.
  if (event == gmevactivate || event == gmevback) return addclosehook(gmclosespecial, side);
  return 0;
}

GRcloseroutine closer(int32_t side) { return side == 0 ? gmhomeclosed : gmawayclosed; }

int32_t openpanel(int32_t side, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t panel = GRopenpanel(x, y, width, height, gmdrawpage, nullptr, nullptr, closer(side), side);
  gmbindpanel(side, panel);
  return panel;
}

void closeside(int32_t side) {
  // Waiting openers are removed before the open test, since the side still counts as closed while
  // they wait. Otherwise a menu could appear after everything was closed.
  gmremovehooks(side, gmopen);
  gmremovehooks(side, gmopenstrategy);
  gmremovehooks(side, gmopenspecial);
  if (sidemenu.open[side] == 0) return;
  // A closing hook may already be waiting. It goes as well, so the choice isn't carried out later
  // and the side isn't released twice.
  gmremovehook(side, gmcloseline, side);
  gmremovehook(side, gmclosestrategy, side);
  gmremovehook(side, gmclosespecial, side);
  sidemenu.open[side] = 0;
  sidemenu.linepage[side] = nullptr;
  sidemenu.strategypage[side] = nullptr;
  gmreleasepage(side);
  ctrlassignside(side, 0);
  if (sidemenu.open[other(side)] == 0) overlaystart();
}

}  // namespace

uint8_t pendinglinepages() { return uint8_t(gdget8(gd_linepages) & 3u); }

void setpendinglinepage(int32_t side, int32_t on) {
  const uint8_t bit = uint8_t(1u << (side & 1));
  const uint8_t v = gdget8(gd_linepages);
  gdput8(gd_linepages, on != 0 ? uint8_t(v | bit) : uint8_t(v & ~bit));
}

void gmopenonbutton(int32_t side) {
  side &= 1;
  if (replayplayback != 0 || sidemenu.open[side] != 0) return;
  int32_t home = 0, away = 0;
  ctrlgetsidecounts(&home, &away);
  // Keys 2 and 3 mark an opening by button while the low bit still gives the side. The side needs
  // at least one controller, and nothing opens during playback or over an open page.
  if ((side == 0 ? home : away) >= 1) gmaddhook(gmopen, side + 2, 0, 0, side);
}

void gmopen(gmhookargs *record) {
  const int32_t key = record->key, side = key & 1;
  const bool stoppage = key == 2 || key == 3;
  // Keys 2 and 3 keep their hook through a pause; with another key the request is dropped by the
  // second test.
  if (stoppage && pauseactive() != 0) return;  // tried again next frame
  gmremovehook(side, gmopen, key);
  if (pauseactive() != 0) return;
  if (flowstoppagebit() == 0) overlayhide();
  sidemenu.open[side] = 1;

  matchteam &team = teams[size_t(side)];
  const int32_t mine = team.onice, theirs = teams[size_t(other(side))].onice;
  int32_t title = 587, count = 4, initial = team.line;
  if (mine > theirs) {
    title = 585;
    count = 2;
    initial = team.line - 4;
  } else if (mine < theirs) {
    title = 586;
    count = 2;
    initial = team.line - 6;
  }
  if (initial < 0 || initial >= count) initial = 0;

  FEcontrol *page = gmalloccontrols(count + 1, 0, side);
  if (page == nullptr) return;
  makegamepageheader(&page[0], gettext(0, title), side, 0, 0, linepanelwidth, linepanelheight);
  writekind(&page[0], lineframe{side, count, initial});
  // 255 means no choice yet, so a page closed in this state sends no command.
  setcontrolbyte(&page[0], 255);
  FEcontrol *items = &page[1];
  for (int32_t i = 0; i < count; i++) {
    FEcontrol *item = &items[i];
    makeitem(item, i, lineitemy + lineitemheight * i, lineitemwidth, side, lineitemevent);
    itemtexts(item, digits[side == 0 ? 5 + i : 1 + i], gettext(0, 116 + i));
    // Energy is clamped to 0..4096 and scaled to 0..64 pixels: 2048 gives 32.
    const int32_t width = std::clamp(teamlineenergy(&team, i), 0, 4096) / 64;
    initgamerect(&item->elements[itemenergy], guialllayers, 0, 0, energyx, energyy, width, energyheight,
                 energycolour(width), 0);
  }
  linkring(items, count);

  gmbindpage(page, count + 1, side, overlayart.group);
  gmsetfocus(&items[initial], side);
  sidemenu.linepage[side] = page;
  openpanel(side, side == 0 ? 360 : 10, 80, linepanelwidth, linepanelheight);
  // An opening by button marks the line page as pending and assigns the side's controls.
  // gmcloseline undoes the assignment, and clears the mark if a line was chosen.
  if (stoppage) {
    setpendinglinepage(side, 1);
    ctrlassignside(side, side == 0 ? 1 : 2);
  }
}

void gmcloseline(gmhookargs *record) {
  const int32_t side = record->key & 1;
  gmremovehook(side, gmcloseline, record->key);
  FEcontrol *page = sidemenu.linepage[side];
  sidemenu.linepage[side] = nullptr;
  // The flag is cleared before the page is released, so a panel callback arriving meanwhile stops
  // at closeside's open test.
  sidemenu.open[side] = 0;
  // The choice has to be read while the page still exists; the release follows.
  const int32_t choice = page != nullptr ? controlbyte(page) : 255;
  gmreleasepage(side);
  ctrlassignside(side, 0);
  if (page == nullptr) return;
  // Choice 2 becomes command 7, while 255 sends nothing and leaves the pending mark alone.
  if (choice < 10) {
    ctrlqueuecommand(side, 7, cmd_line0 + choice);
    setpendinglinepage(side, 0);
  }
  if (sidemenu.open[0] == 0 && sidemenu.open[1] == 0 && flowstoppagebit() == 0) overlaystart();
}

void gmlinechange(int32_t side) {
  if (side != 0 && side != 1) return;
  matchteam *team = &teams[size_t(side)];
  setline(team, choosenextline(team));
  if (FEcontrol *page = sidemenu.linepage[side]) {
    // The line has already been set directly, so 255 keeps the close from queuing a second change
    // over it.
    setcontrolbyte(page, 255);
    // A record made by hand, with the side as its key, closes the page at once instead of through
    // a waiting hook.
    gmhookargs record{side, 0, 0, side};
    gmcloseline(&record);
  }
}

void gmclosehome(int32_t) { closeside(0); }
void gmcloseaway(int32_t) { closeside(1); }

void gmcloseall() {
  gmclosehome(0);
  gmcloseaway(0);
}

// ---- strategy --------------------------------------------------------------------------

int32_t gmstrategycategory(int32_t side) {
  side &= 1;
  const int32_t mine = teams[size_t(side)].onice, theirs = teams[size_t(other(side))].onice;
  if (mine > theirs) return 2;
  if (mine < theirs) return 3;
  const actor *holder = puckholder();
  // Only the number of men is compared first; possession counts when the sides are equal. A loose
  // puck gives category 1, the same as when the other side holds it.
  return holder != nullptr && sideof(holder) == side ? 0 : 1;
}

int32_t gmstrategyvalue(int32_t category, int32_t side) {
  return int32_t((strategyword(side & 1) >> (3 * (category & 3))) & 7);
}

void gmopenstrategy(gmhookargs *record) {
  const int32_t side = record->key & 1;
  gmremovehook(side, gmopenstrategy, record->key);
  if (pauseactive() != 0) return;
  overlayhide();
  sidemenu.open[side] = 1;
  // The four values are reloaded from the team's user settings before the focus is worked out, so
  // the page opens on what is in force. The upper bits are kept.
  uint32_t w = strategyword(side) & ~0xFFFu;
  for (int32_t s = 0; s < 4; s++) w |= (uint32_t(teamaiusersetting(side, s)) & 7) << (3 * s);
  setstrategyword(side, w);
  const int32_t category = gmstrategycategory(side);
  const int32_t value = gmstrategyvalue(category, side);

  FEcontrol *page = gmalloccontrols(strategyitems + 1, 0, side);
  if (page == nullptr) return;
  makegamepageheader(&page[0], gettext(0, categories[category].title), side, 0, 0, strategypanelwidth,
                     strategypanelheight);
  writekind(&page[0], strategyframe{side, category});
  setcontrolbyte(&page[0], 255);
  for (int32_t i = 0; i < strategyitems; i++)
    makeitem(&page[1 + i], i, lineitemy + lineitemheight * i, strategyitemwidth, side, strategyitemevent);
  setstrategyitems(&page[0], side, category);

  gmbindpage(page, strategyitems + 1, side, overlayart.group);
  gmsetfocus(&page[1 + (value < categories[category].count ? value : 0)], side);
  sidemenu.strategypage[side] = page;
  openpanel(side, side == 0 ? 360 : 10, 80, strategypanelwidth, strategypanelheight);
}

void gmclosestrategy(gmhookargs *record) {
  const int32_t side = record->key & 1;
  gmremovehook(side, gmclosestrategy, record->key);
  FEcontrol *page = sidemenu.strategypage[side];
  sidemenu.strategypage[side] = nullptr;
  sidemenu.open[side] = 0;
  const int32_t choice = page != nullptr ? controlbyte(page) : 255;
  // The category is the one last shown, which may differ from the one at opening. It is read
  // before the release, like the choice.
  const int32_t category = page != nullptr ? readkind<strategyframe>(page).category : 0;
  gmreleasepage(side);
  ctrlassignside(side, 0);
  if (choice < 7) {
    // Category 3 has shift 9, so choice 2 clears bits 9 to 11 and sets 0x400.
    const int32_t shift = 3 * category;
    uint32_t w = (strategyword(side) & ~(7u << shift)) | uint32_t(choice) << shift;
    setstrategyword(side, w | strategychanged);
    ctrlqueuecommand(side, 7, cmd_strategy);
  }
  restartoverlays();
}

void gmopenspecial(gmhookargs *record) {
  const int32_t side = record->key & 1;
  gmremovehook(side, gmopenspecial, record->key);
  if (pauseactive() != 0) return;
  overlayhide();
  sidemenu.open[side] = 1;
  // Both slider fields are emptied and refilled from user settings 5 and 4, so the sliders below
  // start from current values.
  uint32_t w = strategyword(side) & ~(0x3Fu << 24);
  w |= (uint32_t(teamaiusersetting(side, 5)) & 7) << 27;
  w |= (uint32_t(teamaiusersetting(side, 4)) & 7) << 24;
  setstrategyword(side, w);

  FEcontrol *page = gmalloccontrols(3, 0, side);
  if (page == nullptr) return;
  FEcontrol *frame = &page[0];
  makegamepageheader(frame, gettext(0, 699), side, 0, 0, specialpanelwidth, specialpanelheight);
  // The header's second line.
  if (GUIelement *e = resizeelements(frame->elements, 8, defaultmemtype, 9, 0, 0, 8)) {
    frame->elements = e;
    // The element count is packed into counts and has to follow the enlarged array, or the ninth
    // element wouldn't be counted. If the array can't grow, the page opens without this line.
    frame->counts = (frame->counts & ~feelementmask) | (9u << feelementshift);
    initgametext(&e[8], guialllayers, 0, 80, 39, gettext(0, 698), gmkit.font, 0xFF000000u, 0);
  }
  makegamesliderlabel(&page[1], sliderx, slidery0, sliderlength, slidersteps, int32_t((w >> 27) & 7), specialevent,
                      gettext(0, 700), 90);
  makegamesliderlabel(&page[2], sliderx, slidery1, sliderlength, slidersteps, int32_t((w >> 24) & 7), specialevent,
                      gettext(0, 701), 90);
  // With two sliders, up and down both lead to the other one.
  for (int32_t d : {0, 2}) {
    page[1].links[d] = &page[2];
    page[2].links[d] = &page[1];
  }
  gmbindpage(page, 3, side, overlayart.group);
  gmsetfocus(&page[1], side);
  // specialevent finds both sliders through this pointer. Sharing it with the strategy page relies
  // on a side having one page at a time.
  sidemenu.strategypage[side] = page;
  openpanel(side, side == 0 ? 330 : 10, 10, specialpanelwidth, specialpanelheight);
}

void gmclosespecial(gmhookargs *record) {
  const int32_t side = record->key & 1;
  gmremovehook(side, gmclosespecial, record->key);
  // No choice is read here, because specialevent has already stored the sliders and queued the
  // command.
  sidemenu.strategypage[side] = nullptr;
  sidemenu.open[side] = 0;
  gmreleasepage(side);
  ctrlassignside(side, 0);
  restartoverlays();
}

int32_t gmhomeopen() { return sidemenu.open[0]; }
int32_t gmawayopen() { return sidemenu.open[1]; }
