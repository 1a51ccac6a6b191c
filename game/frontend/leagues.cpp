// The leagues dialog's list.
#include "frontend/leagues.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "data/texthelp.h"
#include "mem.h"
#include "plat/files.h"
#include "data/filewrap.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/matchup.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/stattable.h"
#include "frontend/texts.h"
#include "text.h"

// Collects the user database files whose league record matches config.currentmode, shows them in a
// dialog and deletes a chosen one together with its saved game. scanleagues fills this shared
// list, and buildleaguelist hands its index and the row callbacks to the table control, so a scan
// must come before the table is built. leaguesdialog runs as a screen handler. After a confirmed
// deletion the list is scanned again, and the table is either rebuilt in place or the dialog is
// closed and queued to open anew.
leaguelist leagues{};

namespace {

// The kind is the low three bits of this byte of the league record; the upper bits are ignored. A
// byte of 13 gives 13 & 7 = 5.
constexpr int32_t kindbyte = 12;
constexpr uint8_t kindmask = 7;

void freeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

// The local date a file was last written; false when it cannot be read.
bool filedate(const char *path, std::tm *out) {
  char host[plat::maxpath];
  if (!plat::hostpath(path, host, sizeof host)) return false;
  std::error_code error;
  // With an error_code the call reports a missing or unreadable file through error instead of
  // throwing.
  const auto written = std::filesystem::last_write_time(host, error);
  if (error) return false;
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it becomes a time_t.
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  return localtime_r(&t, out) != nullptr;
}

// Fills an entry's date from its database file.
void datefrom(leagueentry &e) {
  char folder[260] = {};
  char path[300] = {};
  std::tm t{};
  // On this and the next early return the date fields keep the zeros set by scanleagues, and the
  // entry stays in the list.
  if (makedatapath(folder, sizeof folder, df_db, 0) < 0) return;
  snprintf(path, sizeof path, "%sZEP99%03d.DBF", folder, e.number);
  if (!filedate(path, &t)) return;
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and is stored
  // as 2024 and 3.
  e.year = uint16_t(t.tm_year + 1900);
  e.month = uint16_t(t.tm_mon + 1);
  e.day = uint16_t(t.tm_mday);
  e.days = datetodays(e.year, e.month, e.day);
}

}  // namespace

void freeleagues() {
  freeblock(leagues.entries);
  freeblock(leagues.index);
  // Clearing the pointers and the count makes a second call harmless and keeps the row callbacks
  // from reaching released blocks.
  leagues = {};
}

void scanleagues() {
  freeleagues();
  leagues.entries =
      static_cast<leagueentry *>(reservememadr("MODE", leaguelistsize * int32_t(sizeof(leagueentry)), defaultmemtype));
  leagues.index = static_cast<int16_t *>(reservememadr("MODE", leaguelistsize * 2, defaultmemtype));
  auto *league = static_cast<uint8_t *>(reservememadr("MODE", leaguestructsize, defaultmemtype));
  // If any of the three blocks is missing, those obtained are released and the list ends empty,
  // with a null index that buildleaguelist checks for.
  if (leagues.entries == nullptr || leagues.index == nullptr || league == nullptr) {
    freeblock(league);
    freeleagues();
    return;
  }
  // The user files first, then each read: selecting a file moves the
  // enumeration on.
  struct userfile {
    int32_t number;
    std::array<char, leaguenamesize> name;
  };
  std::vector<userfile> files;
  const char *name = nullptr;
  int32_t number = 0;
  for (int32_t r = DBfinduser(&name, &number); r == DB_OK && int32_t(files.size()) < leaguelistsize;
       r = DBnextuser(&name, &number)) {
    if (number < 2 || number >= DBmaxfiles) continue;
    userfile f{number, {}};
    // The name is cut to 31 characters and a zero. The array was zeroed just before, so the bytes
    // after the text are zero too, which byname needs.
    if (name != nullptr) snprintf(f.name.data(), f.name.size(), "%s", name);
    files.push_back(f);
    name = nullptr;
  }
  int32_t previous = 0;
  // previous stays 0 if no number is stored, and the reselection at the end is then skipped.
  DBcurrentname(&previous);
  const int32_t kind = config.currentmode;
  for (const userfile &f : files) {
    if (leagues.count >= leaguelistsize) break;
    if (DBselectuser(nullptr, f.number) != DB_OK) continue;
    // Only the file's own league record counts, not one the lookup finds
    // in the common file.
    if (DBfilerecordcount(f.number, DBK_league) < 0) continue;
    int32_t size = 0, count = 0;
    // A record of any other size is passed over, so the kind byte is read only from a complete
    // record.
    if (DBreadchunk(DBK_league, &size, &count, league, leaguestructsize) == nullptr || size != leaguestructsize)
      continue;
    if ((league[kindbyte] & kindmask) != kind) continue;
    leagueentry &e = leagues.entries[leagues.count];
    e = {};
    e.number = f.number;
    e.kind = kind;
    e.name = f.name;
    datefrom(e);
    // The index starts as the identity, entry n in row n. Entries are packed: files skipped above
    // leave no gaps.
    leagues.index[leagues.count] = int16_t(leagues.count);
    leagues.count++;
  }
  // The file that was current is current again.
  if (previous >= 1) DBselectuser(nullptr, previous);
  purgememadr(league);
}

// ---- the dialog ----------------------------------------------------------------

namespace {

constexpr std::array<leaguekindtexts, 3> kindtexts = {{
    {4, 1174, 1180, 1724, 60},
    {5, 1175, 1181, 1852, 305},
    {7, 1176, 1182, 1855, 306},
}};

// The box's children: the delete button, the list and the cancel button.
constexpr int32_t boxchildren = 6;
// Positions in the box's child array, shared by leaguesdialog, which fills them, and the deletion
// code, which finds the list again through them.
constexpr int32_t deletechild = 0, listchild = 1, cancelchild = 2;

// The row callbacks fetch their entry here, so a row outside the list gives null, which they turn
// into an empty text or an equal comparison.
const leagueentry *entryof(intptr_t, int32_t row) {
  if (row < 0 || row >= leagues.count || leagues.entries == nullptr) return nullptr;
  return &leagues.entries[row];
}

void nameof(intptr_t user, int32_t row, char *text, int32_t size) {
  const leagueentry *e = entryof(user, row);
  snprintf(text, size_t(size), "%s", e != nullptr ? e->name.data() : "");
}

void dateof(intptr_t user, int32_t row, char *text, int32_t size) {
  const leagueentry *e = entryof(user, row);
  if (e == nullptr) {
    if (size > 0) text[0] = 0;
    return;
  }
  formatdayno(text, size_t(size), e->days);
}

// Both columns order the rows by name, byte by byte.
int32_t byname(intptr_t user, int32_t a, int32_t b) {
  const leagueentry *x = entryof(user, a), *y = entryof(user, b);
  if (x == nullptr || y == nullptr) return 0;
  // The whole 32-byte array is compared, which works because the bytes after each name are zero.
  // Capitals sort before small letters: 'Z' is 90 and 'a' is 97.
  const int32_t d = memcmp(x->name.data(), y->name.data(), x->name.size());
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

}  // namespace

const leaguekindtexts *leaguetextsof(int32_t kind) {
  for (const leaguekindtexts &t : kindtexts)
    if (t.kind == kind) return &t;
  return nullptr;
}

void buildleaguelist(FEcontrol *list) {
  const leaguekindtexts *t = leaguetextsof(config.currentmode);
  if (list == nullptr || t == nullptr || leagues.index == nullptr) return;
  // The table gets leagues.index itself, so the block must outlive the table's use of it.
  makestattable(list, leagueslistx, leagueslisty, leagues.count, 1, leagueslistrows, 1, leaguesnamewidth,
                leaguesdatewidth, leagueslistrowheight, 1, leagues.index, nullptr);
  setstatrowheader(list, gettext(0, t->nameheader), 0, nameof, byname);
  setstatcolumn(list, 1, gettext(0, leaguesdateheader), 0, statcentre, dateof, byname);
  statrefresh(list);
  // The column highlight stays hidden: only rows are chosen.
  if (list->children != nullptr) hidecontrol(&list->children[0]);
}

void leaguesdialog(menuword *args) {
  // The handler is removed before the first return, so a kind without texts or a failed allocation
  // does not leave it installed.
  removescreenhandler(leaguesdialog, args != nullptr ? args[0] : 0);
  const leaguekindtexts *t = leaguetextsof(config.currentmode);
  if (t == nullptr) return;
  FEcontrol *holder = allocwidgets(1, defaultmemtype);
  if (holder == nullptr) return;
  scanleagues();
  const bool entries = leagues.count > 0;
  const int32_t rows = t->kind == 4 ? 2 : 1;
  const int32_t width = entries ? leaguesboxwidth : leaguesemptywidth;
  // An empty box is 42 * 2 + 50 = 134 high for kind 4 and 92 for the others.
  const int32_t height = entries ? leaguesboxheight : leaguesrowheight * rows + leaguesemptyextra;
  // Centres the box on a 640 x 480 screen: the full box starts at x = 320 - 282 = 38, the empty
  // one at 320 - 122 = 198.
  const int32_t x = 320 - width / 2, y = 240 - height / 2;
  setanimpage(129);
  FEcontrol *children = makeboxgroup(holder, x, y, width, height, gettext(0, t->title), boxchildren);
  if (children != nullptr) {
    // With no entries the delete and list slots are not filled, so the delete handler can only be
    // reached from a box that has a list.
    if (entries) {
      makebulletbutton(&children[deletechild], gettext(0, t->deletetext), 1, 1, 10, leaguesdeletechosen);
      sethelptext(&children[deletechild], t->deletehelp);
      buildleaguelist(&children[listchild]);
    }
    makecancelbutton(&children[cancelchild], 20, height - 40, leaguescancelchosen);
  }
  setanimpage(128);
  openboxlayer(holder, x, y, width, height, 0, nullptr, 2);
}

int32_t leaguesdeletechosen(FEcontrol *control, int32_t event) {
  if (event != fechosen || control == nullptr || control->parent == nullptr) return 0;
  FEcontrol *list = &control->parent->children[listchild];
  int32_t column = 0, row = 0;
  // Without a usable selection the event still counts as handled, but no question is asked.
  if (statselection(list, &column, &row) != 0 || row < 0 || row >= leagues.count) return 1;
  // The selected row is a place on screen; statroworder turns it into an entry number, since
  // sorting can make the two differ.
  const leagueentry &e = leagues.entries[statroworder(list)[row]];
  char question[fmttextlimit];
  fmttext(question, sizeof question, gettext(0, leaguesdeletequestion), "s", e.name.data());
  // The file number travels with the question instead of the row, so the answer does not depend on
  // the table's order.
  confirmdialog(question, e.number, leaguesdeleteanswered);
  return 1;
}

void leaguesdeleteanswered(menuword owner, int32_t choice) {
  if (choice != dialogconfirmed) return;
  const int32_t number = int32_t(owner);
  if (number < 2 || number >= DBmaxfiles) return;
  // The saved game is removed only after the database file is gone; if that deletion fails, both
  // the save and the list stay as they were.
  if (DBdeleteuser(nullptr, number) != DB_OK) return;
  // The saved game's path is made from the number alone.
  char folder[260] = {};
  char path[300] = {};
  if (makedatapath(folder, sizeof folder, df_user, 0) >= 0) {
    snprintf(path, sizeof path, "%sZEP99%03d.GAM", folder, number);
    filedelete(path);
  }
  scanleagues();
  FEcontrol *box = menutopcontrols();
  // When the last league is gone the box has the wrong size and controls, so it is closed and the
  // dialog is queued again to open in its small form.
  if (leagues.count == 0 || box == nullptr || box->children == nullptr) {
    menucloselayer(nullptr);
    poppointerclip();
    addscreenhandler(leaguesdialog, 0, 0, 0, 0);
    return;
  }
  FEcontrol *list = &box->children[listchild];
  // Only the list slot is replaced: its old controls are freed before the slot is built again,
  // then linked to the box and laid out. The delete and cancel buttons stay.
  freecontrols(list, 1);
  buildleaguelist(list);
  linkcontrols(list, 1, box);
  layoutcontrol(box);
}

int32_t leaguescancelchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  // The close is queued as a screen handler instead of being called directly from the control's
  // own event.
  addscreenhandler(menucloselayer, 0, 0, 0, 0);
  poppointerclip();
  return 1;
}

const char *savedgameexists(int32_t league) {
  static char path[300];
  char folder[260] = {};
  if (makedatapath(folder, sizeof folder, df_user, 0) < 0) return nullptr;
  snprintf(path, sizeof path, "%sZEP99%03d.GAM", folder, league);
  filefindrecord found{};
  const int32_t search = filefindfirst(path, &found);
  if (search < 0) return nullptr;
  // The search only proves that the file exists, so its handle is given back at once, before any
  // later return.
  filefindclose(search);
  auto *header = static_cast<uint8_t *>(reservememadr("MODE", saveheadersize, defaultmemtype));
  if (header == nullptr) return nullptr;
  // The header's number field and the number in the file's name.
  saveheader h{};
  bool ours = false;
  if (readsaveheader(path, header) == savegamemagic) {
    decodesaveheader(header, &h);
    // The name alone is not enough: a save named ZEP99005.GAM whose header says 7 is refused for
    // league 5.
    ours = int32_t(h.dbnumber) == league;
  }
  purgememadr(header);
  return ours ? path : nullptr;
}
