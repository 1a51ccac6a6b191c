// The feature screen and the first-run dialog.
#include "frontend/feature.h"

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbsettings.h"
#include "bytes.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/felook.h"
#include "frontend/frontend.h"
#include "frontend/lists.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "keyboard.h"
#include "mem.h"
#include "timer.h"

// Shows a timed page of text lines before the program quits, and separately asks for the skill
// level in a dialog. demofeaturescreen builds the labels and then hands over to featurewait, a
// screen handler that polls until a key or the deadline ends the wait. firstrundialog numbers its
// four buttons through their control bytes, and firstrunanswer turns that number into settings
// bits, saves them and closes the layer.
const std::array<const char *, featurelines> featuretextenglish = {
    "The full edition of the game offers you even more:",
    "",
    "Season, playoff and tournament play",
    "Coaching drills and the quick start",
    "Multiplayer matches over modem or network",
    "Remote leagues",
    "Complete rosters of every club",
    "All national and all-star teams",
    "Roster tools: trades, signings and new players",
    "Saved games and saved replays",
    "Full statistics for players, teams and seasons",
    "Position lock",
    "Colour commentary",
    "Rink announcements",
    "Rendered fly-bys of every arena",
    "Look for it at your games store!",
};

// The front end's fonts hold one glyph a byte in Latin-1, so the umlauts are
// written as their single Latin-1 codes.
const std::array<const char *, featurelines> featuretextgerman = {
    "Die Vollversion des Spiels bietet Ihnen noch mehr:",
    "",
    "Saison, Play-offs und Turniere",
    "Trainings\xFC" "bungen und den Schnellstart",
    "Mehrspieler-Partien \xFC" "ber Modem oder Netzwerk",
    "Ligen \xFC" "ber das Netz",
    "Vollst\xE4" "ndige Kader aller Vereine",
    "Alle National- und All-Star-Mannschaften",
    "Kaderwerkzeuge: Tausch, Verpflichtung und neue Spieler",
    "Gespeicherte Spiele und Wiederholungen",
    "Vollst\xE4" "ndige Statistik f\xFC" "r Spieler, Teams und Saisons",
    "Positionssperre",
    "Kommentar von zwei Sprechern",
    "Stadiondurchsagen",
    "Gerenderte Kamerafl\xFC" "ge durch jede Halle",
    "Jetzt im Handel!",
};

int32_t featuredeadline = 0;
int32_t featuredeadlineset = 0;

namespace {

constexpr int32_t featurex = 60, featurey = 100, featuregap = 20, featurewidth = 100;
constexpr int32_t featureseconds = 60;
constexpr int32_t firstrunextraheight = 130;
constexpr int32_t firstrunanswerx = 40, firstrunanswergap = 25;
constexpr uint32_t skillshift = 14, skillmask = 3u << skillshift;
constexpr uint8_t answeredbit = 0x80;

// Until the timer has a positive frequency, 120 ticks a second is assumed, which makes the minute
// 7,200 ticks.
int32_t tickrate() {
  const int32_t f = timerfrequency.load();
  return f > 0 ? f : 120;
}

}  // namespace

void demofeaturescreen(menuword *args) {
  removescreenhandler(demofeaturescreen, args[0]);
  FEloadscreen("DEMO.FSH", nullptr, 0);
  FEornaments(0);

  const auto &lines = config.language == 0 ? featuretextenglish : featuretextgerman;
  FEcontrol *controls = allocwidgets(featurelines, defaultmemtype);
  // Without memory for the labels the function ends before featurewait is added, so no wait is
  // started.
  if (controls == nullptr) return;
  for (int32_t line = 0; line < featurelines; line++)
    makelabel(&controls[line], lines[static_cast<size_t>(line)], 0, featurex, featurey + featuregap * line,
              featurewidth);

  menushowcontrols(controls, featurelines);
  menuleaveto(nullptr);
  addscreenhandler(featurewait, 0, 0, 0, 0);
}

void featurewait(menuword *args) {
  // The flag is never reset here, so a later visit in the same run keeps the first deadline and
  // may end at once.
  if (featuredeadlineset == 0) {
    featuredeadline = getticks() + featureseconds * tickrate();
    featuredeadlineset = 1;
  }
  if (getticks() > featuredeadline || pollkey() != 0) {
    // The handler is removed before quitting so that it does not ask to quit a second time.
    removescreenhandler(featurewait, args[0]);
    frontendquit();
  }
}

void firstrundialog() {
  FEcontrol *holder = allocwidgets(1, defaultmemtype);
  if (holder == nullptr) return;
  int16_t box[4] = {0, 0, 0, 0};
  FEcontrol *answers = makedialog(holder, dialogmarginx, dialogmarginy, dialoglinegap, firstrunextraheight, nullptr,
                                  4, gettext(0, firstrunquestion), box);
  // The answers are placed from the bottom of the finished box, in the extra height asked of
  // makedialog. In a box 300 high they stand at y 170, 195, 220 and 245.
  const int32_t height = box[3] - box[1];
  if (answers != nullptr) {
    setanimpage(129);
    for (int32_t i = 0; i < 4; i++) {
      FEcontrol *c = &answers[i];
      makebulletbutton(c, gettext(0, firstrunanswers + i), 1, firstrunanswerx,
                       height - firstrunextraheight + firstrunanswergap * i, firstrunanswer);
      // The control byte carries the answer's number, 0 to 3, which firstrunanswer reads back as
      // the level.
      setcontrolbyte(c, i);
    }
    setanimpage(128);
  }
  // With no room for another layer nothing is opened and nothing kept.
  openboxlayer(holder, box[0], box[1], box[2] - box[0], height, 0, nullptr, 2);
}

int32_t firstrunanswer(FEcontrol *control, int32_t event) {
  if (event != fechosen) return 0;
  const uint32_t level = control->flags & fecontrolbyte;
  uint32_t word = get32le(DBsettings.b);
  // Masking the shifted level keeps it within bits 14 and 15, so the other settings in the word
  // survive; level 3 gives 0xC000.
  word = (word & ~skillmask) | ((level << skillshift) & skillmask);
  put32le(DBsettings.b, word);
  // Byte 3 is the top byte of the little-endian word, so this sets bit 31. It has to follow
  // put32le, which would otherwise overwrite it with the old value.
  DBsettings.b[3] |= answeredbit;
  DBputfilechunk(1, DBK_settings, DBsettings.b, static_cast<int32_t>(sizeof DBsettings.b), 1);
  // Closing the layer is left to a screen handler and not done here, while the handler of one of
  // its buttons is still running.
  addscreenhandler(menucloselayer, 0, 0, 0, 0);
  poppointerclip();
  return 1;
}
