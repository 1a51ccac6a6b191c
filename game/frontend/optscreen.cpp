// The options screen.
#include "frontend/optscreen.h"

#include <cstdio>
#include <cstring>

#include "events/gsndsfx.h"
#include "events/gsndstream.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/felook.h"
#include "frontend/layout.h"
#include "frontend/panels.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "mem.h"
#include "present/params.h"

// Edits a working copy of the configuration record through labelled buttons and sliders, and
// stores it on leaving if the user agrees. optionsscreen copies config into opt.work, builds the
// texts, lays out the controls from the optitems table and registers optionsclose for cleanup.
// From then on itemchanged carries user changes from the controls into opt.work, and showall
// carries values back to the controls after the defaults are set. Volumes and the help switch act
// at once, so leaveanswered has to set them back when changes are dropped.
optstate opt{};

namespace {

// Fills the choice-count column of the slider rows. It can't serve as the test for a slider,
// because the resolution row also has 0 choices; isslider looks at the range instead.
constexpr int32_t slider = 0;
constexpr int32_t screentitle = 10;
constexpr int32_t defaultstext = 37, defaultshelp = 1628, defaultsquestion = 1892;
constexpr int32_t fullvolume = 100;

// The choice texts, in their record's order.
constexpr std::array<int32_t, optchoicecount> choicetextnumbers = {
    34, 33, 635, 636, 637, 638, 639, 640, 641, 642, 944, 945, 943, 211, 67, 194, 240, 992, 993, 994, 995,
    1512, 1513, 1824, 1825};

}  // namespace

// The row order is a contract: row i owns controls 2i and 2i+1, and the optitem enum and the
// constants in optgroups are row numbers. Moving a row means changing those too. The resolution
// row has no choices of its own because makeitem takes its list from opt.screenres.
const std::array<optitem, optitemcount> optitems = {{
    {"SCO", "SCOT", 1503, 0, 2, 0, &configrecord::clock, 1580, 0, 0},
    {"PID", "PIDT", 1919, 13, 4, 0, &configrecord::names, 1582, 1, 0},
    {"CAM", "CAMT", 509, 2, 7, 0, &configrecord::camera, 1581, 4, 2},
    {"HLP", "HLPT", 1478, 0, 2, 0, &configrecord::helptext, 1590, 1, 0},
    {"ITE", "ITET", 101, 0, 2, 0, &configrecord::icetexture, 1861, 1, 0},
    {"COL", "COLT", 898, 0, 2, 0, &configrecord::colour, 0, 1, 0},
    {"AUD", "AUDT", 946, 10, 3, 0, &configrecord::audioquality, 1588, 2, 0},
    {"PSH", "PSHT", 1013, 0, 2, 0, &configrecord::puckshadow, 1589, 1, 0},
    {"DOL", "DOLT", 172, 0, 2, 0, &configrecord::dolby, 1579, 0, 0},
    {"SIZ", "SIZT", 996, 17, 4, 0, &configrecord::windowsize, 1585, 3, 0},
    {"MUS", "MUST", 74, 0, slider, 101, &configrecord::musicvolume, 1595, 100, 0},
    {"FES", "FEST", 77, 0, slider, 101, &configrecord::frontendspeechvolume, 1598, 100, 0},
    {"SFX", "SFXT", 73, 0, slider, 101, &configrecord::soundvolume, 1596, 100, 0},
    {"IGS", "IGST", 78, 0, slider, 101, &configrecord::rinkspeechvolume, 1599, 100, 0},
    {"CRO", "CROT", 75, 0, slider, 101, &configrecord::crowdvolume, 1597, 100, 0},
    {"PBP", "PBPT", 82, 0, slider, 101, &configrecord::pbpvolume, 1600, 100, 0},
    {"PPD", "PPDT", 1473, 0, slider, 255, &configrecord::onplayplayer, 1591, 128, 0},
    {"RPD", "RPDT", 1474, 0, slider, 255, &configrecord::offplayplayer, 1592, 128, 0},
    {"PAD", "PADT", 1475, 0, slider, 255, &configrecord::onplayarena, 1593, 128, 0},
    {"RAD", "RADT", 1476, 0, slider, 255, &configrecord::offplayarena, 1594, 128, 0},
    {"ELR", "ELRT", 1477, 21, 2, 0, &configrecord::lightingenable, 1583, 0, 0},
    {"ER", "ERT", 989, 21, 2, 0, &configrecord::reflectionsenable, 1584, 1, 0},
    {"SR", "SRT", 1785, 0, 0, 0, &configrecord::gfxmode, 1586, 0, 0},
    {"CD", "CDT", 1823, 23, 2, 0, &configrecord::render16bit, 1587, 0, 0},
    {"SHT", "SHTT", 1848, 0, 2, 0, &configrecord::shotmeter, 1849, 1, 0},
}};

int32_t optresolutionentry(int32_t n) {
  for (int32_t i = 0; i < opt.screencount; i++)
    if (opt.screennumber[size_t(i)] == n) return i;
  // Entry 0 also stands for "not found", so a stored resolution that is unavailable shows as the
  // first one in the list.
  return 0;
}

namespace {

FEcontrol *labelof(int32_t item) { return &opt.controls[2 * item]; }
FEcontrol *controlof(int32_t item) { return &opt.controls[2 * item + 1]; }

bool isslider(const optitem &it) { return it.range != 0; }

// The item a control shows, -1 for none.
int32_t itemof(const FEcontrol *c) {
  // controls is null before the layout is built and after optionsclose, and the pointer
  // subtraction needs a real array.
  if (opt.controls == nullptr) return -1;
  const ptrdiff_t i = c - opt.controls;
  // Labels sit at even indices and the defaults and back buttons at 50 and 51, so all of these
  // give -1. Control 21, for example, is odd and below 50 and gives item 10, the music volume.
  if (i < 0 || i >= 2 * optitemcount || (i & 1) == 0) return -1;
  return int32_t(i / 2);
}

// What the control of an item shows for the working copy.
int32_t shownvalue(int32_t item) {
  // The offset turns a stored value into a list index: camera has offset 2, so a stored 4 shows
  // entry 2. The resolution instead needs a search, since its list leaves out unavailable modes.
  const optitem &it = optitems[size_t(item)];
  const int32_t value = opt.work.*it.field;
  if (item == optitemresolution) return optresolutionentry(value);
  return value - it.offset;
}

// The help line is drawn again with the current switch: the focus moves off
// its control and onto the help switch's button.
void refreshhelp() {
  // The old control has to get its lost-focus event before the new one gains it. With no focus at
  // all, only the second half runs.
  FEcontrol *old = menufocus();
  if (old != nullptr) {
    setcontrolstate(old, fenormal);
    sendcontrol(old, fefocuslost);
  }
  FEcontrol *hlp = controlof(optitemhelp);
  menusetfocus(hlp);
  setcontrolstate(hlp, fefocused);
  sendcontrol(hlp, fefocusgained);
  markredraw(0, helptexty, 640, helptextheight);
}

// A cycling button stores its index when a choice is made; a slider stores
// its value after every change.
int32_t itemchanged(FEcontrol *c, int32_t event) {
  const int32_t item = itemof(c);
  if (item < 0) return 0;
  const optitem &it = optitems[size_t(item)];
  int32_t value = 0;
  if (isslider(it)) {
    value = sliderof(c).value;
  } else {
    // Other events on a button leave the field alone and return 0 as not handled. Sliders skip
    // this test, so their value is stored on whatever event arrives.
    if (event != fechosen) return 0;
    value = gettoggle(c);
  }
  if (item == optitemresolution) {
    // The list index becomes a resolution number. If only modes 0 and 2 are available, entry 1
    // stores 2; an index outside the list stores 0.
    value = value >= 0 && value < opt.screencount ? opt.screennumber[size_t(value)] : 0;
  } else {
    value += it.offset;
  }
  opt.work.*it.field = value;
  switch (item) {
    case optitemhelp:
      // The live record is changed before the help line is refreshed, so the redraw sees the new
      // setting. opt.savedhelp keeps the old value for a later discard.
      config.helptext = value;
      refreshhelp();
      break;
    case optitemmusic:
      GSNDstreamvolq(value);
      break;
    case optitemsfx:
      GSNDsfxvol(value);
      break;
    case optitemresolution:
    case optitemcolour16:
      // Both fields decide whether the window size item is usable, so the groups are worked out
      // again.
      optgroups();
      break;
    default:
      break;
  }
  return 1;
}

// Every control shows its field again.
void showall() {
  for (int32_t i = 0; i < optitemcount; i++) {
    FEcontrol *c = controlof(i);
    if (isslider(optitems[size_t(i)])) setslider(c, shownvalue(i));
    else settoggle(c, shownvalue(i));
    redrawcontrol(c);
  }
}

// Resets the working copy only; config stays as it was until the user keeps the changes. It also
// sets fields that have no control here, such as organvolume and reversecam, while
// hardwareacceleration isn't touched. The new volumes are heard at once, then the controls and
// their enabled state follow the copy.
void setdefaults() {
  configrecord &w = opt.work;
  w.dxsound = 1;
  w.dolby = 0;
  w.audioquality = 2;
  w.musiconoff = 1;
  w.musicvolume = fullvolume;
  w.soundonoff = 1;
  w.soundvolume = fullvolume;
  w.rinkspeechvolume = fullvolume;
  w.frontendspeechvolume = fullvolume;
  w.crowdvolume = fullvolume;
  w.pbpvolume = fullvolume;
  w.organvolume = fullvolume;
  w.colour = 1;
  w.pbpseed = 0;
  w.windowsize = 3;
  w.reflectionsenable = 1;
  w.icetexture = 1;
  w.names = 1;
  w.puckshadow = 1;
  w.shotmeter = 1;
  w.helptext = 1;
  w.gfxmode = 0;
  w.render16bit = 0;
  w.clock = 0;
  w.onplayplayer = w.offplayplayer = w.onplayarena = w.offplayarena = 128;
  w.lightingenable = 0;
  w.reversecam = 0;
  w.camera = 4;
  GSNDstreamvolq(fullvolume);
  GSNDsfxvol(w.soundvolume);
  showall();
  optgroups();
}

void defaultsanswered(menuword, int32_t choice) {
  if (choice == dialogconfirmed) setdefaults();
}

int32_t defaultschosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  confirmdialog(gettext(0, defaultsquestion), 0, defaultsanswered);
  return 1;
}

// Back to the screen before this one in the history.
void previousscreen() {
  menuleave();
  stepback();
}

// Keeping copies the whole working record. Discarding needs just the help switch restored, because
// that is the one field this screen writes to config early. Any other answer stays on the screen
// with the edits intact.
void leaveanswered(menuword, int32_t choice) {
  if (choice == dialogfirstchoice) {
    config = opt.work;
  } else if (choice == dialogsecondchoice) {
    config.helptext = opt.savedhelp;
  } else {
    return;
  }
  // config now holds whichever volumes won. If music was moved from 100 to 40 and then discarded,
  // config still says 100 and the stream returns to it.
  GSNDstreamvolq(config.musicvolume);
  GSNDsfxvol(config.soundvolume);
  previousscreen();
}

int32_t backchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  // The saved help switch goes back first, so that a changed switch counts as a difference in the
  // comparison. When nothing differs, config is already right and the screen closes without
  // asking.
  config.helptext = opt.savedhelp;
  if (memcmp(&opt.work, &config, sizeof config) == 0) {
    previousscreen();
    return 1;
  }
  // The question can be cancelled, so the help switch goes back to its live value while the dialog
  // is open.
  config.helptext = opt.work.helptext;
  choicedialog(0, leaveanswered);
  return 1;
}

void freeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

// Also runs on a half-finished opening, so it accepts blocks that were never reserved. The
// controls are closed before the text blocks go, because the buttons were given pointers into
// them. Clearing opt.controls makes itemof and optgroups do nothing afterwards.
void optionsclose(menuword *) {
  menuclosecontrols();
  freeblock(opt.choices);
  freeblock(opt.screens);
  freeblock(opt.screenres);
  opt.choices = nullptr;
  opt.screens = nullptr;
  opt.screenres = nullptr;
  opt.controls = nullptr;
  opt.screencount = 0;
}

// The choice texts and the texts of the available resolutions.
bool buildtexts() {
  opt.choices = static_cast<const char **>(
      reservememadr("OPTIONS", optchoicecount * int32_t(sizeof(const char *)), defaultmemtype));
  opt.screens = static_cast<char *>(reservememadr("Screens", resolutioncount * optresolutionsize, defaultmemtype));
  opt.screenres = static_cast<const char **>(
      reservememadr("Screen Res", resolutioncount * int32_t(sizeof(const char *)), defaultmemtype));
  // Blocks already reserved stay in opt; the caller releases them through optionsclose.
  if (opt.choices == nullptr || opt.screens == nullptr || opt.screenres == nullptr) return false;
  for (int32_t i = 0; i < optchoicecount; i++) opt.choices[i] = gettext(0, choicetextnumbers[size_t(i)]);
  opt.screencount = 0;
  opt.screennumber.fill(0);
  // Available modes are packed without gaps, while the blocks have room for all of them. screenres
  // and screennumber share the same index, which lets a list entry lead back to its mode number.
  for (int32_t n = 0; n < resolutioncount; n++) {
    if (modeavailable(n) == 0) continue;
    char *text = opt.screens + opt.screencount * optresolutionsize;
    snprintf(text, optresolutionsize, "%d x %d", modewidth(n), modeheight(n));
    opt.screenres[opt.screencount] = text;
    opt.screennumber[size_t(opt.screencount)] = n;
    opt.screencount++;
  }
  return true;
}

void makeitem(int32_t item) {
  const optitem &it = optitems[size_t(item)];
  layoutlabel(labelof(item), it.titlename, gettext(0, it.title));
  FEcontrol *c = controlof(item);
  if (isslider(it)) {
    layoutbarslider(c, it.name, it.range, shownvalue(item), itemchanged);
    if (it.help != 0) setchildhelptext(c, it.help);
    return;
  }
  // firstchoice is an index into the shared text list: CAM starts at 2 with 7 choices, so it uses
  // texts 2 to 8.
  const char *const *texts = item == optitemresolution ? opt.screenres : opt.choices + it.firstchoice;
  const int32_t count = item == optitemresolution ? opt.screencount : it.choices;
  layouttogglebutton(c, it.name, texts, count, shownvalue(item), 0, itemchanged);
  if (it.help != 0) sethelptext(c, it.help);
}

}  // namespace

void optgroups() {
  if (opt.controls == nullptr) return;
  auto group = [](int32_t item, bool on) {
    // The label and its control are neighbours, so a count of 2 switches both.
    if (on) enablecontrols(labelof(item), 2);
    else disablecontrols(labelof(item), 2);
  };
  constexpr int32_t ite = 4, siz = 9, elr = 20, er = 21, cd = 23;
  if (opt.work.hardwareacceleration != 0) {
    group(elr, true);
    group(er, true);
    group(ite, false);
    group(siz, false);
    group(cd, false);
  } else {
    group(elr, false);
    group(er, false);
    group(ite, true);
    group(cd, true);
    // Without hardware acceleration, the window size can be chosen only at resolution number 0
    // with 16-bit rendering off. Picking either of the others disables it.
    group(siz, opt.work.gfxmode == 0 && opt.work.render16bit == 0);
  }
}

void optionsscreen(menuword *args) {
  // The handler removes itself first, so the screen is set up once and not again on the next pass.
  removescreenhandler(optionsscreen, args[0]);
  // The copy must be filled before makeitem runs, since the starting values of the controls are
  // read from it.
  opt.work = config;
  opt.savedhelp = config.helptext;
  if (!buildtexts()) {
    optionsclose(nullptr);
    return;
  }
  openlayout("OPTION.LAY");
  FEloadscreen("OPTION.FSH", gettext(0, screentitle), FEbackarrow);
  opt.controls = allocwidgets(optcontrolcount, defaultmemtype);
  if (opt.controls == nullptr) {
    // From here a failure must close the layout as well; the earlier exit comes before openlayout.
    closelayout();
    optionsclose(nullptr);
    return;
  }
  for (int32_t i = 0; i < optitemcount; i++) makeitem(i);
  layoutbulletbutton(&opt.controls[optdefaultscontrol], "DEF", gettext(0, defaultstext), 0, defaultschosen);
  sethelptext(&opt.controls[optdefaultscontrol], defaultshelp);
  layoutbackbutton(&opt.controls[optbackcontrol], backchosen);
  optgroups();
  menushowcontrols(opt.controls, optcontrolcount);
  menuleaveto(optionsclose);
  closelayout();
}
