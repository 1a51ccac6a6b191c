// The mode screen: the mode items with their previews, the corner logo, the
// first-run question, the attract match after a spell without input, and
// the quit confirmation.
#include "frontend/modescreen.h"

#include "blit.h"
#include "createw.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/dbstats.h"
#include "data/gamefile.h"
#include "data/loadtable.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/consetup.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/felook.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/layout.h"
#include "frontend/leagues.h"
#include "frontend/matchsetup.h"
#include "frontend/matchup.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "frontend/video.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "randnum.h"
#include "shape.h"
#include "systask.h"
#include "timer.h"

// Preview videos are game files 57 ("MODE_EX.MAD") to 64 ("MODE_RM.MAD").
const std::array<modeitem, modeitemcount> modeitemlist = {{
    {"EXH", 1519, 57, 140, 83, -34, 2, 0},
    {"SEAS", 1520, 58, 148, 138, -36, 0, 0},
    {"PLAY", 1521, 59, 160, 183, -36, -1, 0},
    {"TRNT", 1522, 60, 186, 237, -31, -3, 0},
    {"QUIK", 1523, 61, 246, 46, 30, 2, 1},
    {"DRIL", 1524, 62, 210, 156, 31, -3, 1},
    {"SHOT", 1525, 63, 260, 116, 31, -5, 1},
    {"RMT", 1526, 64, 418, 285, 31, -1, 1},
}};

// Shared by the screen's handlers and the load's completion. previewstate goes from previewnone to
// previewloading when a load is queued, then to previewplaying once the video is open.
// previewrefused means that the load table gave no slot, and previewleft that the screen closed
// while a load was still running. item and itemcontrol name the last focused mode item.
modescreenstate modestate{};

namespace {

constexpr int32_t drawopacity = 2;
constexpr int32_t logofile = 47;
constexpr int32_t logoframecount = 5;
constexpr int32_t logoticks = 15;
constexpr int32_t markershape = 5; // "BU00"
constexpr int32_t focusframes = 6, focusticks = 15;
constexpr int32_t flashframes = 5, flashticks = 5;
constexpr int32_t itemsound = 3;
constexpr int32_t escapekey = 27;
constexpr uint8_t firstrunanswered = 0x80;

// By the configured language id.
constexpr const char *buttonfiles[] = {"MODEBENG.FSH", "MODEBSWE.FSH",
                                       "MODEBGER.FSH", "MODEBFIN.FSH",
                                       "MODEBFRE.FSH"};

// Falls back to 120 while the timer has no frequency, so that waits built on it do not shrink to
// nothing.
int32_t ticksasecond() {
  const int32_t f = timerfrequency.load();
  return f > 0 ? f : 120;
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void freeblock(void *&p) {
  if (p != nullptr)
    purgememadr(p);
  p = nullptr;
}

// The preview's control, second in the array; null while the screen has no controls, which a late
// load must check.
FEcontrol *holder() {
  return modestate.controls != nullptr ? &modestate.controls[1] : nullptr;
}

void makeholder(FEcontrol *c) {
  initcontrol(c, 0, 0, 1, nullptr);
  c->tag = fetagbtn;
}

// A playing preview stops: the holder's video element closes its video
// when the holder is freed, and the holder is built anew.
void stoppreview() {
  FEcontrol *h = holder();
  videonode *video = modestate.video;
  modestate.video = nullptr;
  modestate.previewstate = previewnone;
  // The video is closed here just when there is no holder. Otherwise freeing the holder closes it,
  // and closing it here as well would close it twice.
  if (h == nullptr) {
    if (video != nullptr)
      videoclose(video);
    return;
  }
  freecontrols(h, 1);
  makeholder(h);
  layoutcontrol(h);
  // The picture area has to be repainted, as the stopped video no longer covers it.
  markredraw(0, 0, 640, 480);
}

// The league data of the stock league in the common file.
void stockleague(int32_t kind, int32_t league) {
  // The load takes no arguments, so the mode and the league are put into config first.
  config.currentmode = kind;
  config.currentleague = league;
  DBselectuser(nullptr, 0);
  DBloadleague();
}

int32_t itemchosen(FEcontrol *c, int32_t event) {
  if (event != fechosen)
    return 0;
  // The byte is the item's index in modeitemlist, set by makeitem, so the cases must keep the
  // order of that table.
  switch (controlbyte(c)) {
  case 0: // "EXH"
    stockleague(kind_exhibition, 0);
    gotoscreen(exbasescreen, exbaseexhibition, 0, 0, 0);
    menuleave();
    break;
  case 1:   // "SEAS"
  case 2:   // "PLAY"
  case 3: { // "TRNT"
    constexpr int32_t kinds[] = {kind_season, kind_playoffs, kind_tournament};
    // The index runs from 1 to 3 here: "PLAY" is 2 and takes kinds[1], the playoffs.
    config.currentmode = kinds[controlbyte(c) - 1];
    // The dialog opens over this screen, so there is no menuleave as in the cases that go to
    // another screen.
    addscreenhandler(leaguesdialog, 0, 0, 0, 0);
    break;
  }
  case 4: // "QUIK"
    stockleague(kind_exhibition, 1999);
    gotoscreen(consetenter, 0, 0, 0, 0);
    menuleave();
    break;
  case 5: // "DRIL"
    stockleague(kind_drill, 0);
    break;
  case 6: // "SHOT"
    stockleague(kind_shootout, 0);
    gotoscreen(exbasescreen, exbaseshootout, 0, 0, 0);
    menuleave();
    break;
  default: // "RMT"
    break;
  }
  return 1;
}

int32_t quitchosen(FEcontrol *, int32_t event) {
  if (event != fechosen)
    return 0;
  quitconfirm();
  return 1;
}

int32_t replaychosen(FEcontrol *, int32_t) { return 0; }

// The flash has ended: hidden, routing back on, the item chosen.
void itemflashend(GUIelement *e, void *control) {
  // Pairs with the feactivate case of modeitembehaviour, which showed the flash and took the event
  // handler away. The handler must be back before the choice is passed on, or the controls would
  // stay deaf. The choice comes last, since it can leave this screen.
  droplayers(e, guialllayers);
  addeventhandler(controlevents);
  auto *c = static_cast<FEcontrol *>(control);
  if (c->user != nullptr)
    c->user(c, fechosen);
}

// Builds one mode button with five elements whose order modeitembehaviour relies on: 0 the
// button's rectangle, 1 its picture, 2 the marker, 3 the focus animation, 4 the flash. The flash
// starts with no layers and so stays hidden until the item is activated.
void makeitem(FEcontrol *c, int32_t index) {
  const modeitem &m = modeitemlist[size_t(index)];
  int16_t x = 0, y = 0;
  layoutpos(m.code, &x, &y);
  initcontrol(c, x, y, 5, itemchosen);
  c->tag = fetagbtn;
  c->behaviour = modeitembehaviour;
  setsoundclass(c, itemsound);
  setcontrolbyte(c, index);
  sethelptext(c, m.help);
  // Without the shape file or the shape, the button gets no picture and a rectangle of size 0 by
  // 0.
  const void *shape = modestate.buttons != nullptr
                          ? getshape(modestate.buttons, index)
                          : nullptr;
  const int32_t width = shape != nullptr ? shapewidth(shape) : 0,
                height = shape != nullptr ? shapeheight(shape) : 0;
  // The marker, the focus animation and the flash stand at the marker
  // offset from the button's left edge, or from its right edge.
  const int32_t mx = m.right != 0 ? width + m.markerx : m.markerx,
                my = m.markery;
  GUIelement *e = c->elements;
  initrect(&e[0], 0, 1, 0, 0, 0, width, height, 0, 0);
  initshape(&e[1], guialllayers, 0, 0, 0, 0, shape, 255, drawopacity);
  initshape(&e[2], fefocused, 0, 0, mx, my, buttonshape(markershape), 255,
            drawopacity);
  initanim(&e[3], fefocused | fepressed, 0, 0, mx, my, focusframes,
           buttonframes(markershape + 1), focusticks, nullptr, c, animpage, 255,
           drawopacity);
  initanim(&e[4], 0, 0, 0, mx, my, flashframes, buttonframes(0), flashticks,
           itemflashend, c, animpage, 255, drawopacity);
}

// Runs when a logo animation reaches its end. The first pass turns round: forward then back for
// the first animation, back then forward for the second. The end of the return pass hides the
// element and sets logoidle, which lets modelogo start another.
void logoend(GUIelement *e, void *) {
  switch (modestate.logostate) {
  case logofirstforward:
    animplay(e, animbackwards);
    modestate.logostate = logofirstback;
    break;
  case logosecondback:
    animplay(e, 0);
    modestate.logostate = logosecondforward;
    break;
  default:
    droplayers(e, guialllayers);
    modestate.logostate = logoidle;
    break;
  }
}

void makelogo(FEcontrol *c) {
  initcontrol(c, 10, 10, 3, nullptr);
  c->tag = fetagbtn;
  // The frames are cleared first, so with no logo file the elements get null pictures and not
  // those of an earlier visit, whose block has been freed.
  modestate.logoframes = {};
  if (modestate.logo != nullptr)
    for (int32_t i = 0; i < int32_t(modestate.logoframes.size()); i++)
      modestate.logoframes[size_t(i)] = getshape(modestate.logo, i);
  GUIelement *e = c->elements;
  initshape(&e[0], guialllayers, 0, 0, 0, 0, modestate.logoframes[0], 255,
            drawopacity);
  // The first animation uses frames 0 to 4 and the second 5 to 9. Both have no layers until
  // modelogo shows one of them.
  initanim(&e[1], 0, 0, 0, 0, 0, logoframecount, &modestate.logoframes[0],
           logoticks, logoend, c, animpage, 255, drawopacity);
  initanim(&e[2], 0, 0, 0, 0, 0, logoframecount,
           &modestate.logoframes[logoframecount], logoticks, logoend, c,
           animpage, 255, drawopacity);
}

// Shape 0 of "TITLE.FSH" over the display for 4 seconds; Escape ends the
// wait early.
void showtitle() {
  const void *picture =
      modestate.title != nullptr ? getshape(modestate.title, 0) : nullptr;
  window *display = getdisplaywindow();
  if (picture != nullptr && display != nullptr) {
    // The window state is saved round the drawing, so the caller's current window and clip come
    // back.
    alignas(window) uint8_t saved[windowsavesize];
    savewindows(saved);
    setcurrentwindow(display);
    fullclip();
    drawshapealpha(picture, 0, 0);
    restorewindows(saved);
  }
  const int32_t start = getticks();
  // At 120 ticks a second the 4 seconds are 480 ticks. The wait runs even if there was no picture
  // to draw.
  const int32_t wait = modetitleseconds * ticksasecond();
  while (ticksince(start) < wait) {
    // Keeps the system's tasks going, as the menu's own frames stand still during this loop.
    systemtask(0);
    if (getkey() == escapekey)
      break;
    timersleep(1);
  }
}

void modeclose(menuword *) {
  removescreenhandler(modelogo, 0);
  // A playing preview's video goes with the holder's element when the
  // controls close.
  if (modestate.previewstate == previewplaying) {
    // Forgets the pointer before the controls close, as their freeing closes the video.
    modestate.video = nullptr;
    modestate.previewstate = previewnone;
  }
  // The controls go before the shape blocks below, because their elements point into those shapes.
  menuclosecontrols();
  setidlecallback(0, nullptr);
  freeblock(modestate.title);
  freeleagues();
  freeblock(modestate.buttons);
  freeblock(modestate.logo);
  removescreenhandler(modepreview, 0);
  // The load's completion frees what it brings.
  if (modestate.previewstate == previewloading)
    modestate.previewstate = previewleft;
  // A load that ends after this finds no holder, and modelogo finds no controls; both then keep
  // off the freed array.
  modestate.controls = nullptr;
  modestate.itemcontrol = nullptr;
  modestate.item = -1;
  modestate.dueset = 0;
}

} // namespace

// Sets the screen up in one run: it takes itself off the handler list first, loads the shapes,
// builds and shows the controls, then deals with the first-run question and the return from an
// attract match. What it loads is freed by modeclose.
void modescreen(menuword *args) {
  // 1. The league and the statistics tables are not needed here.
  removescreenhandler(modescreen, args[0]);
  DBunloadleague();
  DBfreestats();

  // 2. The shape files; the preview starts afresh.
  opengamebigrow(in_misc);
  // A language id outside the table's range takes entry 0, the English buttons.
  const int32_t language =
      config.language >= 0 && config.language <= lang_french ? config.language
                                                             : 0;
  modestate.buttons = tryloadshapes(buttonfiles[language]);
  modestate.logo = tryloadshapes(gamefiles[logofile].name);
  opengamebigrow(in_nobig);
  // A load of a screen left before is still the completion's to free.
  if (modestate.previewstate != previewleft)
    modestate.previewstate = previewnone;
  modestate.item = -1;
  modestate.itemcontrol = nullptr;
  // With nothing due, modepreview does nothing until an item gains the focus.
  modestate.dueset = 0;
  modestate.video = nullptr;
  modestate.logostate = logoidle;
  addscreenhandler(modepreview, 0, 0, 0, 0);

  // 3. The layout and the background.
  openlayout("MODE.LAY");
  FEloadscreen("MODE.FSH", nullptr, 0);
  FEornaments(0);

  // 4. The controls.
  FEcontrol *c = allocwidgets(modecontrolcount, defaultmemtype);
  modestate.controls = c;
  // No controls, no screen: what was taken so far is handed back here, because modeclose has not
  // been registered yet.
  if (c == nullptr) {
    closelayout();
    removescreenhandler(modepreview, 0);
    freeblock(modestate.buttons);
    freeblock(modestate.logo);
    return;
  }
  makelogo(&c[0]);
  makeholder(&c[1]);
  // The items fill controls 2 to 9, after the logo and the preview holder and before the quit and
  // replay buttons.
  for (int32_t i = 0; i < modeitemcount; i++)
    makeitem(&c[2 + i], i);
  layoutidlebutton(&c[10], "QUIT", quitchosen);
  sethelptext(&c[10], modequithelp);
  layoutringbutton(&c[11], "REP", replaychosen);
  sethelptext(&c[11], modereplayhelp);
  // The thirteenth control stays empty.
  initcontrol(&c[12], 0, 0, 0, nullptr);
  c[12].flags &= ~(fevisible | feenabled);
  addscreenhandler(modelogo, 0, 0, 0, 0);
  menushowcontrols(c, modecontrolcount);
  menuleaveto(modeclose);
  // The layout must stay open until here, as the items and both buttons take their places from it.
  closelayout();

  // 5. New users are asked their skill level first.
  if ((DBsettings.b[3] & firstrunanswered) == 0)
    firstrundialog();

  // 6. The title picture.
  opengamebigrow(in_bg);
  modestate.title = tryloadshapes("TITLE.FSH");
  opengamebigrow(in_nobig);

  // 7, 8. The attract match: armed again, and after one its end.
  if (config.currentmode != kind_attract) {
    // Any mode but attract means that no attract match has just ended.
    attractrunning = 0;
  } else {
    // Back from an attract match, the title is shown unless the user stopped the match. The mode
    // then becomes exhibition, so the next visit does not take this branch again.
    if (attractuserstop == 0)
      showtitle();
    config.currentmode = kind_exhibition;
    attractrunning = 0;
    attractuserstop = 0;
  }
  // Armed last, so the title's wait does not come between arming and the menu.
  setidlecallback(modeidleseconds, startattract);
}

int32_t modeitembehaviour(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  switch (event) {
  case feactivate:
    animsetframe(&e[4], 0);
    animplay(&e[4], 0);
    addlayers(&e[4], guialllayers);
    // Events are cut off while the flash plays, so no second item can be chosen; itemflashend
    // turns them on again.
    removeeventhandler(controlevents);
    break;
  case fefocusgained:
    animloop(&e[3], 0);
    // Coming back to the same item changes nothing. Another item cancels a load still running and
    // puts its own preview one second ahead: focus at tick 1000 with 120 ticks a second is due at
    // 1120. Moving quickly over the items thus starts no loads.
    if (controlbyte(control) != modestate.item) {
      if (modestate.previewstate == previewloading) {
        loadtablecancel(modestate.loadslot);
        modestate.previewstate = previewnone;
      }
      modestate.item = controlbyte(control);
      modestate.itemcontrol = control;
      modestate.previewdue = getticks() + ticksasecond();
      modestate.dueset = 1;
    }
    break;
  case fefocuslost:
    animplay(&e[3], animbackwards);
    if (modestate.previewstate == previewplaying)
      stoppreview();
    break;
  default:
    break;
  }
  return 0;
}

void modepreview(menuword *) {
  // The signed difference keeps the test right when the tick counter wraps round.
  if (modestate.dueset == 0 || tickdiff(getticks(), modestate.previewdue) < 0)
    return;
  // The due mark stays set here, so the load starts as soon as the item has the focus again.
  if (menufocus() != modestate.itemcontrol || modestate.item < 0)
    return;
  modestate.dueset = 0;
  modestate.loaded = nullptr;
  // Set before the load is queued, because modepreviewloaded takes a block in this state alone.
  modestate.previewstate = previewloading;
  modestate.loadslot =
      loadtableadd(modeitemlist[size_t(modestate.item)].preview,
                   &modestate.loaded, defaultmemtype, modepreviewloaded);
  if (modestate.loadslot < 0)
    modestate.previewstate = previewrefused;
}

// Called when the preview's load ends; status 1 means that the block arrived. A block nobody waits
// for any more is freed here, otherwise it is opened as a video and played in the holder.
int32_t modepreviewloaded(int32_t status, void *block) {
  if (status != 1) {
    // Cancelled or failed: nothing arrived.
    if (modestate.previewstate == previewloading ||
        modestate.previewstate == previewleft)
      modestate.previewstate = previewnone;
    return 0;
  }
  // The block is dropped if the screen was left, the load was called off, or the focus has moved
  // from the item since the load began.
  if (modestate.previewstate == previewleft ||
      modestate.previewstate != previewloading || modestate.item < 0 ||
      menufocus() != modestate.itemcontrol || holder() == nullptr) {
    if (block != nullptr)
      purgememadr(block);
    modestate.loaded = nullptr;
    modestate.previewstate = previewnone;
    return 0;
  }
  const modeitem &m = modeitemlist[size_t(modestate.item)];
  FEcontrol *h = holder();
  videonode *node =
      videoopen(block, "VID", m.previewx, m.previewy, 0, 0, 0, nullptr, 0);
  modestate.loaded = nullptr;
  if (node == nullptr) {
    modestate.previewstate = previewnone;
    return 0;
  }
  modestate.video = node;
  modestate.previewstate = previewplaying;
  // From here the holder's element owns the video, and freeing the holder closes it.
  initvideo(&h->elements[0], guialllayers, 0, node);
  layoutcontrol(h);
  videoplay(node);
  return 0;
}

void modelogo(menuword *) {
  if (modestate.logostate != logoidle || modestate.controls == nullptr)
    return;
  GUIelement *e = modestate.controls[0].elements;
  // Two draws a call: the second animation gets its chance only when the first was not picked.
  if (randomnum() % modelogochance == 0) {
    animsetframe(&e[1], 0);
    animplay(&e[1], 0);
    addlayers(&e[1], guialllayers);
    modestate.logostate = logofirstforward;
  } else if (randomnum() % modelogochance == 0) {
    // This animation runs backwards first, so it starts on its last frame, number 4.
    animsetframe(&e[2], logoframecount - 1);
    animplay(&e[2], animbackwards);
    addlayers(&e[2], guialllayers);
    modestate.logostate = logosecondback;
  }
}

void quitconfirm() {
  FEcontrol *controls = allocwidgets(1, defaultmemtype);
  if (controls == nullptr)
    return;
  FEcontrol *children = makeboxgroup(controls, quitboxx, quitboxy, quitboxwidth,
                                     quitboxheight, nullptr, 2);
  if (children != nullptr) {
    // The animation page is changed for these two buttons and set back straight after, so later
    // controls are not affected.
    setanimpage(129);
    makebulletbutton(&children[0], gettext(0, quittext), 1, 30, 10,
                     quitconfirmchosen);
    makecancelbutton(&children[1], 20, 90, quitconfirmcancel);
    setanimpage(128);
  }
  openboxlayer(controls, quitboxx, quitboxy, quitboxwidth, quitboxheight, 0,
               nullptr, 2);
}

int32_t quitconfirmchosen(FEcontrol *, int32_t event) {
  if (event != fechosen)
    return 0;
  // Either answer takes off one pointer clip, so the clip does not outlive the box.
  poppointerclip();
  gotoscreen(demofeaturescreen, 0, 0, 0, 0);
  menuleave();
  return 1;
}

int32_t quitconfirmcancel(FEcontrol *, int32_t event) {
  if (event != fechosen)
    return 0;
  // The layer is closed by a screen handler and not in this call, as the button handling the event
  // belongs to it.
  addscreenhandler(menucloselayer, 0, 0, 0, 0);
  poppointerclip();
  return 1;
}

// The set-up loads the league tables itself, so the records are not read
// here first.
void startattract() {
  // The mode doubles as a note to modescreen, which reads it on return to tell that an attract
  // match was played.
  config.currentmode = kind_attract;
  menuleave();
  gotoscreen(attractsetup, 0, 0, 0, 0);
}

void attractsetup(menuword *args) {
  // Takes itself off the list first, so that the set-up runs once.
  removescreenhandler(attractsetup, args[0]);
  setupgametype();
}
