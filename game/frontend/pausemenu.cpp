// The pause menu.
#include "frontend/pausemenu.h"

#include <algorithm>
#include <cstring>

#include "ai/teamai.h"
#include "data/config.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/matchdrv.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/setupcmd.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "events/audiodir.h"
#include "events/matchaudio.h"
#include "frontend/controls.h"
#include "frontend/gamectrl.h"
#include "frontend/gmpages.h"
#include "frontend/grdraw.h"
#include "frontend/ingame.h"
#include "frontend/pageframe.h"
#include "frontend/texts.h"
#include "present/director.h"
#include "present/dirshots.h"
#include "present/ovlpanels.h"
#include "present/palregion.h"
#include "present/scene.h"
#include "text.h"
#include "timer.h"

// Builds the pause page on the home layer, runs its items and settles how a pause ends. pausemenu
// marks the pause open, has pauseenter stop the match and opens the panel. pauseclose stores a
// result and starts the closing, and pauseclosed acts on that result once the panel reports state
// 1. Leaving for another page keeps the result at -1, so pauseclosed moves on to that page with
// the pause still open. After a resume, pauseresumehook waits until the pause has ended and then
// queues commands for the settings that were changed.
pausestaterec pausestate = {0, 1, 0, 0, 0, -1, nullptr, 0, 0, 0, 0, 0};

// Serves both ways: pausemenu opens the panel with it for keys below 2, and pauseclose sets it for
// a resume. A page coming back (key 2) opens without it.
const GRtransition pausetransition = [] {
  GRtransition t{};
  t.motion[grzoffset] = 2000.0f;
  t.duration = 60;
  t.centrex = 320.0f;
  t.centrey = 240.0f;
  return t;
}();

namespace {

constexpr int32_t panelwidth = 460;
constexpr int32_t panelx = 90;
constexpr int32_t itemheight = 24;
// Must hold the frame in control 0 plus it_count items, 13 at present.
constexpr int32_t maxcontrols = 20;
constexpr int32_t listrow = 25;
constexpr int32_t listminwidth = 200;
constexpr int32_t listx = 230;

// The line-card request byte of a working line table.
constexpr int32_t linerequestbyte = 59;

// The items, top to bottom.
enum item : int32_t {
  it_camera,
  it_stats,
  it_situation,
  it_rules,
  it_audio,
  it_presentation,
  it_label,
  it_replay,
  it_drill,
  it_restart,
  it_resume,
  it_quit,
  it_count
};
// Indexed by the item enum, so both must change together: it_resume is 10 and takes text 385.
constexpr int32_t itemtexts[it_count] = {433, 380, 834, 381, 74, 382, 379, 377, 826, 46, 385, 386};

bool decided() { return flownextstate() == 1; }
// A held pause cannot be resumed from the menu: itemshown drops the resume item and may offer
// restart, and itemhandler ignores back.
bool heldpause() { return pausestate.flowrequested != 0 || pausestate.lock != 0; }

bool itemshown(int32_t i) {
  const int32_t kind = gamekind();
  switch (i) {
    case it_camera:
    case it_audio:
    case it_presentation:
    case it_quit: return true;
    case it_stats:
    case it_rules: return kind != gk_shootout && kind != gk_drill;
    case it_situation: return kind != gk_shootout && !decided();
    case it_label: return kind != gk_shootout;
    case it_replay: return (mstate.playflags[0] & 0x80) == 0;
    case it_drill: return kind == gk_drill;
    // Restart needs a held pause, no replay running from a file, and a game kind outside the range
    // after gk_drill up to gk_lastleague.
    case it_restart:
      return heldpause() && (kind <= gk_drill || kind > gk_lastleague) && replayfromfile == 0;
    case it_resume: return !heldpause();
    default: return false;
  }
}

// The item an item control stands for, kept in its control byte.
int32_t itemof(const FEcontrol *c) { return controlbyte(c); }

void openpage(gmhookfn page) {
  // The result stays at -1 here, so when the panel has closed pauseclosed calls gmgonext instead
  // of resuming or quitting.
  gmleave(0);
  gmsetnext(page, 0, 0, 0, 0);
}

// ---- pop-up lists -----------------------------------------------------------------------

int32_t listbutton(FEcontrol *c, int32_t event) {
  // The key given is the button's index from 0, and back gives -1. The close callbacks decide by
  // that value.
  if (event == gmevactivate) {
    gmaddhook(gmpopsublist, controlbyte(c), 0, 0, 0);
    return 1;
  }
  if (event == gmevback) {
    gmaddhook(gmpopsublist, -1, 0, 0, 0);
    return 1;
  }
  return 0;
}

// Camera list previews: moving the focus applies the camera it lands on.
int32_t camerabutton(FEcontrol *c, int32_t event) {
  const int32_t i = controlbyte(c);
  // Button i stands for camera i + 2, so going up lands on i + 1 and going down on i + 3. From
  // button 2 (camera 4) up applies 3 and down applies 5. Button 7 is the last with a camera, hence
  // the limit of 6 for going down.
  if (event == gmup && i > 0) {
    config.camera = i + 1;
    directorusercam();
    return 0;
  }
  if (event == gmdown && i <= 6) {
    config.camera = i + 3;
    directorusercam();
    return 0;
  }
  return listbutton(c, event);
}

// A pop-up list: texts[0] its header, the others its buttons; pushed on the
// home layer with the focus on entry initial (1 the first button).
void pausesubmenu(const int32_t *texts, int32_t count, int32_t initial, int32_t x, int32_t y, FEcontrol *opener,
                  gmsublistfn callback, FEhandler button) {
  FEcontrol *list = gmalloccontrols(count, 0, 0);
  if (list == nullptr) return;
  // The small font is set for measuring, so that the widths fit the overlay's text; the font that
  // was active before is then put back.
  GRFONT *saved = grcolours.font;
  if (overlayart.small != nullptr) GRsetfont(overlayart.small);
  int32_t width = 0;
  for (int32_t i = 0; i < count; i++) width = std::max(width, textpixels(gettext(0, texts[i])) + 16);
  if (saved != nullptr) GRsetfont(saved);
  width = std::max(width, listminwidth);
  // x is the middle of the list: at the minimum width of 200 and x 230 the left edge is 130.
  const int32_t left = x - width / 2;
  makegamelabel(&list[0], gettext(0, texts[0]), left, y, width, listrow);
  for (int32_t i = 1; i < count; i++) {
    makegametextbutton(&list[i], gettext(0, texts[i]), 1, left, y + listrow * i, width, listrow, button);
    // Control 0 is the header, so control 1 gets index 0, the key listbutton reports.
    setcontrolbyte(&list[i], i - 1);
    // The first button gets no link upwards, which keeps the focus off the header.
    if (i > 1) {
      list[i].links[0] = &list[i - 1];
      list[i - 1].links[2] = &list[i];
    }
  }
  // Keeps the focus on a button whatever the caller passes: a configured camera of 1 gives initial
  // 0, which becomes 1.
  const int32_t focus = std::min(std::max(initial, 1), count - 1);
  gmpushsublist(list, count, &list[focus], opener, callback);
}

void cameraclosed(FEcontrol *, gmhookargs *record) {
  if (record->side != 1) return;
  // Keys 0 to 7 choose cameras 2 to 9. Back (-1) and the last button (8) restore the saved camera,
  // which undoes any preview.
  config.camera = record->key >= 0 && record->key <= 7 ? record->key + 2 : pausestate.savedcamera;
  directorusercam();
}

void quitclosed(FEcontrol *, gmhookargs *record) {
  if (record->side != 1) return;
  // Key 1 is the second button, text 388; the first button and back leave the pause as it was.
  if (record->key == 1) pauseclose(1);
}

void situationclosed(FEcontrol *, gmhookargs *) {}

void opencameras(FEcontrol *item) {
  // Must be taken before the list opens, because the previews overwrite config.camera.
  pausestate.savedcamera = config.camera;
  directorusercam();
  static constexpr int32_t texts[] = {433, 434, 435, 436, 437, 438, 439, 440, 441, 579};
  pausesubmenu(texts, 10, config.camera - 1, listx, item->y, item, cameraclosed, camerabutton);
}

void openquit(FEcontrol *item) {
  static constexpr int32_t texts[] = {387, 389, 388};
  pausesubmenu(texts, 3, 2, listx, item->y - 56, item, quitclosed, listbutton);
}

void opensituation(FEcontrol *item) {
  static constexpr int32_t full[] = {834, 537, 538, 539, 540, 579};
  static constexpr int32_t short_[] = {834, 537, 538, 579};
  // Bits 8 to 15 of the options word choose the list: below 64 it lacks texts 539 and 540.
  if (((optionsword() >> 8) & 0xFF) < 64)
    pausesubmenu(short_, 4, 1, listx, item->y, item, situationclosed, listbutton);
  else
    pausesubmenu(full, 6, 1, listx, item->y, item, situationclosed, listbutton);
}

// ---- the items ---------------------------------------------------------------------------

int32_t itemhandler(FEcontrol *c, int32_t event) {
  const int32_t i = itemof(c);
  // For the resume item, events 0 to 11 are answered with 0, not handled, before the back and
  // activate tests are reached.
  if (i == it_resume && event >= 0 && event <= 11) return pausenoop();
  if (event == gmevback) {
    // These three items swallow back. On the others it resumes the match, unless the pause is
    // held.
    if (i == it_label || i == it_drill || i == it_restart) return 1;
    if (!heldpause()) pauseclose(0);
    return 1;
  }
  if (event != gmevactivate) return 0;
  switch (i) {
    case it_camera: opencameras(c); break;
    case it_stats: openpage(gmstatsmenu); break;
    case it_situation: opensituation(c); break;
    case it_rules: openpage(gmrulesview); break;
    case it_audio: openpage(gmaudiopage); break;
    case it_presentation: openpage(gmpresentationpage); break;
    case it_replay:
      // Without recorded data the activation is consumed and the menu stays as it is.
      if (replayhasdata() != 0) {
        gmleave(0);
        gmsetnext(replayscreen, 0, 0, 0, 0);
        gmremoveeventhandler(gmhandleevent);
      }
      break;
    case it_drill: gmaddhook(pauserestartdrill, 0, 0, 0, 0); break;
    case it_restart: gmaddhook(pauserestartmatch, 0, 0, 0, 0); break;
    case it_resume: pauseclose(0); break;
    case it_quit: openquit(c); break;
    default: break;
  }
  return 1;
}

void pauseleave(gmhookargs *) { gmreleasepage(0); }

// Every strategy field of a team's word from its AI record.
void refreshstrategyword(int32_t side) {
  // Six fields of three bits each; the other bits of the word are kept. A setting of 5 in field 4
  // is stored as 5 << 24.
  static constexpr uint8_t shifts[6] = {0, 3, 6, 9, 24, 27};
  const int32_t place = teamblock(side) + team_strategy;
  uint32_t word = gdget32(place);
  for (int32_t s = 0; s < 6; s++)
    word = (word & ~(7u << shifts[s])) | (uint32_t(teamaiusersetting(side, s) & 7) << shifts[s]);
  gdput32(place, word);
}

bool strategypending(int32_t side) {
  return (gdget8(teamblock(side) + team_strategy + 3) & strategypendingbit) != 0;
}

bool linecardspending(int32_t side) {
  return gdget8((side == 0 ? gd_workhomelines : gd_workawaylines) + linerequestbyte) != 0;
}

// The flag counts as set if either the working copy or the current setup word carries it.
bool optionspending() { return ((gdget32(gd_worksetup) | setupword()) & set_changedpaused) != 0; }

}  // namespace

int32_t pausechangeswaiting() {
  return optionspending() || strategypending(0) || strategypending(1) || linecardspending(0) ||
                 linecardspending(1)
             ? 1
             : 0;
}

void pauseclearlock() { pausestate.lock = 0; }

// Both fields are needed: while one page gives way to another, pauseclosed has already set idle to
// 1 but open is still 1.
int32_t pauseactive() { return pausestate.open != 0 || pausestate.idle == 0 ? 1 : 0; }

int32_t pausenoop() { return 0; }

int32_t pauseidle() { return pausestate.idle; }

void pauseclearopen() { pausestate.open = 0; }

void pauseenter(int32_t) {
  ctrlassignside(2, 1);
  ctrlflush();
  if (ringstopped() == 0) {
    // The ring operations are replaceable pointers, so each is loaded once and tested before the
    // call.
    if (ringoperation stop = controllerring.stop.load()) stop();
  }
  palettefade(0xFF, 0x10000, 1);
  presentfreeze();
  directorpause();
  // pauseenter runs again when a page returns within the same pause. Without the null test
  // pauseidletick itself would be saved as the producer, and pauseclose could not put the real one
  // back.
  if (pausestate.flowrequested != 0 && pausestate.savedproducer == nullptr) {
    pausestate.idlebase = uint32_t(timerticks.load());
    pausestate.savedproducer = controllerring.pop.load();
    controllerring.pop.store(pauseidletick);
  }
}

int32_t pauseidletick(tickcommand *command) {
  const uint32_t now = uint32_t(timerticks.load());
  // One empty command is due per 4 timer ticks. The unsigned difference stays right when the
  // counter wraps.
  if (now - pausestate.idlebase < 4) return 0;
  // Advancing by 4 rather than to now keeps the remainder: 9 ticks after the base, two calls yield
  // commands and 1 tick is carried over.
  pausestate.idlebase += 4;
  command->clear();
  command->setelapsed(4);
  return 1;
}

void pausemenu(gmhookargs *record) {
  // This return and the next come before the hooks are removed, so a hooked request stays in
  // place.
  if (replayscreenactive() != 0 || replayplayback != 0) return;
  // A new pause waits until the engine has taken the changes of the last one. A returning page
  // (key 2), a locked pause and a decided match do not wait.
  if (!decided() && pausestate.lock == 0 && record->key < 2 && pausechangeswaiting() != 0) return;
  gmremovehooks(0, pausemenu);
  // A second pause command during a pause is dropped, while a returning page passes.
  if ((pausestate.open != 0 || pausestate.idle == 0) && record->key == 0) return;
  pausestate.open = 1;
  pausestate.idle = 0;
  // pauseclose accepts a close only while this is -1.
  pausestate.result = -1;
  gmcloseall();
  pauseenter(record->key);
  if (record->key == 0) {
    // Only a fresh pause reloads the strategy words; doing so on a page's return would overwrite
    // choices made during the pause.
    refreshstrategyword(0);
    refreshstrategyword(1);
  }

  ctrlgetsidecounts(&pausestate.homecontrollers, &pausestate.awaycontrollers);
  // The items' texts are in the second overlay font.
  GRFONT *kitfont = gmkit.font;
  // The button maker takes its font from gmkit, so that is swapped for the loop and restored on
  // both ways out.
  if (overlayart.big != nullptr) {
    GRsetfont(overlayart.big);
    gmkit.font = overlayart.big;
  }
  FEcontrol *controls = gmalloccontrols(maxcontrols, 0, 0);
  if (controls == nullptr) {
    gmkit.font = kitfont;
    return;
  }
  const int32_t ew = pageframeedgewidth(), eh = pageframeedgeheight();
  // Control 0 is kept for the frame, which is filled in later because its height depends on the
  // number of items.
  int32_t count = 1;
  FEcontrol *focus = nullptr, *restart = nullptr, *quit = nullptr;
  for (int32_t i = 0; i < it_count; i++) {
    if (!itemshown(i)) continue;
    FEcontrol *c = &controls[count];
    // The row follows count and not i, so hidden items leave no gap.
    makegametextbutton(c, gettext(0, itemtexts[i]), 1, ew, eh + itemheight * (count - 1), panelwidth - 2 * ew,
                       itemheight, itemhandler);
    setcontrolbyte(c, i);
    if (i == it_label) c->flags &= ~feenabled;
    if (i == it_resume) focus = c;
    if (i == it_restart) restart = c;
    if (i == it_quit) quit = c;
    count++;
  }
  gmkit.font = kitfont;
  // Quit is shown in every pause, so the focus ends up on some item.
  if (focus == nullptr) focus = restart != nullptr ? restart : quit;
  const int32_t items = count - 1;
  // Ten items give 10 * 24 + 108 = 348, and the centred panel then starts at y 66.
  const int32_t height = items * itemheight + 108;
  pageframe(&controls[0], nullptr, gettext(0, pausestate.lock != 0 ? 608 : 376), 0, 0, panelwidth, height, 2, 1, 1,
            1);
  // Links the shown items in order, starting at 2 so that the frame in control 0 stays out of the
  // chain.
  for (int32_t k = 2; k < count; k++) {
    controls[k].links[0] = &controls[k - 1];
    controls[k - 1].links[2] = &controls[k];
  }

  gmsetleave(pauseleave, record);
  gmbindpage(controls, count, 0, overlayart.group);
  gmsetfocus(focus, 0);
  const int32_t panel = GRopenpanel(panelx, 240 - height / 2, panelwidth, height, gmdrawpage,
                                    record->key < 2 ? &pausetransition : nullptr, nullptr, pauseclosed, 0);
  gmbindpanel(0, panel);
}

void pauserequest(gmhookargs *record) {
  // Set before pausemenu runs, since the choice of items and the swap of the producer in
  // pauseenter both read it.
  pausestate.flowrequested = 1;
  gmremovehooks(record->side, pauserequest);
  record->key = 0;
  pausemenu(record);
}

void pauseclosed(int32_t state) {
  // State 0 switches the input on: the event handler and the pointer start here, after a flush of
  // the controllers.
  if (state == 0) {
    gmseteventhandler(gmhandleevent);
    ctrlflush();
    gmpointeron();
    return;
  }
  if (state != 1) return;
  gmhomeclosed(1);
  switch (pausestate.result) {
    // Another page follows: open stays 1 and the match stays stopped.
    case -1: gmgonext(0); break;
    case 0:
      gmaddhook(pauseresumehook, 0, 0, 0, 0);
      if (ringoperation start = controllerring.start.load()) start();
      // After a match restart the thaw is left out; a drill restart does not set the flag and is
      // thawed here.
      if (pausestate.restarted == 0) presentthaw();
      pausestate.open = 0;
      resumematchaudio();
      syncframeclock();
      break;
    default:
      // Read by whatever ends the match: 0 for a decided match, 3 for one broken off.
      pausestate.endreason = decided() ? 0 : 3;
      mstate.endword = 2;
      pausestate.flowrequested = 0;
      pausestate.open = 0;
      break;
  }
  pausestate.restarted = 0;
  pausestate.result = -1;
  pausestate.idle = 1;
}

void pauseclose(int32_t result) {
  // A second close of the same pause (the match restart closes it too) would
  // resume the director twice.
  if (pausestate.open == 0 || pausestate.result != -1) return;
  // The real producer goes back before the ring is started again in pauseclosed, and the null lets
  // the next held pause save it anew.
  if (pausestate.savedproducer != nullptr) {
    controllerring.pop.store(pausestate.savedproducer);
    pausestate.savedproducer = nullptr;
  }
  gmremoveeventhandler(gmhandleevent);
  gmpointeroff();
  ctrlassignside(2, 0);
  pausestate.result = result;
  gmleave(0);
  directorresume();
  // Only a resume gets the closing transition, and only if the home layer has a panel.
  if (result == 0 && gmpanel(0) >= 0) GRsetclosing(gmpanel(0), &pausetransition);
}

void pauseresumehook(gmhookargs *) {
  // The hook stays queued while the panel is still closing, so no command goes out before the
  // pause is over.
  if (pauseactive() != 0) return;
  gmremovehook(0, pauseresumehook, 0);
  // The options are shared and go out once, on side 0; strategy and line cards go out for each
  // side with a pending change.
  if (optionspending()) ctrlqueuecommand(0, 7, cmd_options);
  for (int32_t side = 0; side < 2; side++)
    if (strategypending(side)) ctrlqueuecommand(side, 7, cmd_strategy);
  for (int32_t side = 0; side < 2; side++)
    if (linecardspending(side)) ctrlqueuecommand(side, 7, cmd_linecards);
  if (decided() || flowstoppagebit() == 0 || replayplayback != 0) return;
  const uint32_t setup = gdget32(gd_worksetup);
  // Each side has a two-bit field in the setup word that must equal 1, and its own bit in the
  // pending pages. Setup 5 with both bits pending opens both pages.
  if ((setup & 3) == 1 && (pendinglinepages() & 1) != 0) gmaddhook(gmopen, 2, 0, 0, 0);
  if ((setup & 0xC) == 4 && (pendinglinepages() & 2) != 0) gmaddhook(gmopen, 3, 0, 0, 1);
}

void pauserestartmatch(gmhookargs *) {
  gmremovehooks(0, pauserestartmatch);
  restartmatch();
  // pauseclosed reads this when the panel has closed and then clears it.
  pausestate.restarted = 1;
  pausestate.flowrequested = 0;
  pauseclose(0);
}

void pauserestartdrill(gmhookargs *) {
  gmremovehooks(0, pauserestartdrill);
  audiorequest(0, 0);
  replayrewind();
  registermatchblocks();
  initmatchstate();
  resetforfaceoff(0);
  resetcontrolled();
  puckshow();
  clearglass();
  // The stop flags are cleared after the state has been set up for the faceoff, so that the drill
  // runs on once the pause closes.
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  mstate.flowword &= ~fw_stoppage;
  directorforcegamecam();
  pauseclose(0);
}

void pausereset() {
  // Takes the page down at once, without pauseclose or pauseclosed, so no resume hook is queued.
  gmclearleave(0);
  gmreleasepage(0);
  gmremoveeventhandler(gmhandleevent);
  gmpointeroff();
  ctrlassignside(2, 0);
  pausestate.open = 0;
  pausestate.idle = 1;
}

void pauseresumeunlocked() {
  if (!heldpause()) pauseclose(0);
}
