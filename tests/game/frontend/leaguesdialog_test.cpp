// The leagues dialog: its box for each kind with and without leagues, the
// list sorted by name from either column, deleting a league with its saved
// game (the last one reopens the dialog empty, a failed one changes
// nothing), and the saved-game check.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/leaguecreate.h"
#include "data/texthelp.h"
#include "dbwriter.h"
#include "demodb.h"
#include "demoleagues.h"
#include "events/fesound.h"
#include "frontend/frontend.h"
#include "frontend/guielem.h"
#include "frontend/leagues.h"
#include "frontend/matchup.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/stattable.h"
#include "frontend/texts.h"
#include "mem.h"
#include "shellfixture.h"

namespace {

// Numbers of the texts looked up since the fixture last cleared the list. The trace hook is a
// plain function pointer and cannot carry state, so the list is shared by the whole file.
std::vector<int32_t> textsasked;
void notetext(int32_t, int32_t n) { textsasked.push_back(n); }
bool asked(int32_t n) { return std::find(textsasked.begin(), textsasked.end(), n) != textsasked.end(); }

// The question carries a %s, so a test can tell whether the league's name was put into it.
fetreedesc withquestion() {
  fetreedesc d;
  d.texts[leaguesdeletequestion] = "Delete %s for good?";
  return d;
}

// The front end started on one box, with leagues of the given names and
// kinds created; the dialog kind set.
struct dialogfixture {
  // The order matters: install puts its files in place before the database is opened, and leagues
  // are created after that. The sounds and texts are cleared last, so that what a test finds in
  // them comes from the dialog and not from starting up.
  explicit dialogfixture(const std::vector<std::pair<std::string, int32_t>> &made, int32_t kind,
                         const std::function<void(shellfixture &)> &install = nullptr)
      : f(withquestion()) {
    if (install) install(f);
    EXPECT_TRUE(frontendopendb());
    frontendstart();
    menushowcontrols(makeboxes(1), 1);
    f.script.passes(2);
    const uint8_t rules[8] = {};
    for (const auto &[name, k] : made) {
      // User file numbers start at 2 here. They are kept in the order of creation, so numbers[i]
      // belongs to made[i] whatever its kind.
      const int32_t n = createleague(name.c_str(), k, k == 4 ? 8 : 16, 0, 5, rules, 0);
      EXPECT_GE(n, 2) << name;
      numbers.push_back(n);
    }
    config.currentmode = kind;
    fesoundcalls.clear();
    textsasked.clear();
    gettexttrace = notetext;
  }
  // The trace goes first, so that no lookup during shutdown is recorded. The league list is freed
  // before the front end is shut down, and the shell fixture, being a member, goes after this
  // body.
  ~dialogfixture() {
    gettexttrace = nullptr;
    freeleagues();
    frontendexit();
    config.currentmode = 0;
  }
  // The dialog is entered as a screen handler, so the passes have to run before its box can be
  // looked at.
  void open() {
    addscreenhandler(leaguesdialog, 0, 0, 0, 0);
    f.script.passes(2);
  }
  // Looked up again at each call, because a delete may build the controls anew and a kept pointer
  // would go stale. While the confirmation is up, the top controls are the confirmation's, so
  // box() and list() do not give the dialog then.
  FEcontrol *box() const { return menutopcontrols(); }
  FEcontrol *list() const { return &box()->children[1]; }
  // The number is padded to three digits: league 5 gives ZEP99005.GAM.
  std::string savedgame(int32_t number) const {
    char name[16];
    snprintf(name, sizeof name, "ZEP99%03d.GAM", number);
    return f.tree.db.tree.host("USER", name);
  }
  // Writes a header followed by 16 zero bytes. With inheader left at -1 the header carries the
  // league's own number; any other value makes a file whose name and header disagree, such as 9
  // inside ZEP99005.GAM.
  void writesavedgame(int32_t number, uint32_t magic = savegamemagic, uint16_t version = saveversion,
                      int32_t inheader = -1) {
    saveheader h{};
    h.magic = magic;
    h.version = version;
    h.dbnumber = uint16_t(inheader < 0 ? number : inheader);
    std::vector<uint8_t> bytes(saveheadersize + 16, 0);
    encodesaveheader(h, bytes.data());
    char name[16];
    snprintf(name, sizeof name, "ZEP99%03d.GAM", number);
    f.tree.db.tree.file("USER", name, bytes);
  }
  // Reads the names off the table's cells, not from the league list, so it shows what the player
  // sees. Row 0 is the column header; reading stops at the first empty cell or after
  // leagueslistrows rows.
  std::vector<std::string> shownnames() const {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= leagueslistrows; i++) {
      const FEcontrol *cell = statcell(list(), 0, i);
      if (cell == nullptr || cell->elements[1].txt.text == nullptr || cell->elements[1].txt.text[0] == 0) break;
      names.emplace_back(cell->elements[1].txt.text);
    }
    return names;
  }
  // Chooses the row's delete and answers the confirmation with the button.
  void deleterow(int32_t row, bool confirm) {
    // The row counts from 0 as displayed, so the header adds one. Activating the cell selects the
    // league that the delete button then acts on.
    sendcontrol(statcell(list(), 1, row + 1), feactivate);
    ASSERT_EQ(leaguesdeletechosen(&box()->children[0], fechosen), 1);
    f.script.passes(2);
    ASSERT_EQ(menulayer(), 2);
    // Child 1 of the confirmation deletes and child 0 cancels.
    FEcontrol *button = &menutopcontrols()->children[confirm ? 1 : 0];
    dialogbuttonhandler(button, fechosen);
    f.script.passes(3);
  }
  shellfixture f;
  std::vector<int32_t> numbers;
};

// The kinds are interleaved, so filtering has to skip entries. Kind 4 owns numbers 0, 2 and 4, and
// its names are not in alphabetical order, which lets the sorting tests see a change.
const std::vector<std::pair<std::string, int32_t>> mixed = {
    {"Zebra League", 4}, {"Cup", 5}, {"Alpha League", 4}, {"Tourney", 7}, {"Middle League", 4}};

}  // namespace

TEST(LeaguesDialog, TheBoxOfEachKindWithLeagues) {
  struct row {
    int32_t kind, title, deletetext, deletehelp, header, count;
  };
  const row rows[] = {{4, 1174, 1180, 1724, 60, 3}, {5, 1175, 1181, 1852, 305, 1}, {7, 1176, 1182, 1855, 306, 1}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    dialogfixture t(mixed, r.kind);
    t.open();
    ASSERT_EQ(menulayer(), 1);
    EXPECT_EQ(fesoundcalls.empty() ? -1 : fesoundcalls.back().sound, 2);
    FEcontrol *box = t.box();
    EXPECT_EQ(box->elements[0].rct.width, 565);
    EXPECT_EQ(box->elements[0].rct.height, 240);
    // The box is centred on a 640 x 480 screen with whole-number halves: 320 - 282 = 38 and 240 -
    // 120 = 120.
    EXPECT_EQ(box->x, 320 - 565 / 2);
    EXPECT_EQ(box->y, 240 - 120);
    EXPECT_TRUE(asked(r.title));
    ASSERT_EQ(controlchildcount(box), 6);
    const FEcontrol &del = box->children[0];
    EXPECT_EQ(del.x, 1);
    EXPECT_EQ(del.y, 10);
    EXPECT_STREQ(del.elements[2].txt.text, gettext(0, r.deletetext));
    EXPECT_STREQ(del.helptext, gettext(0, r.deletehelp));
    EXPECT_EQ(t.list()->x, 201);
    EXPECT_EQ(t.list()->y, 20);
    EXPECT_STREQ(statcell(t.list(), 0, 0)->elements[1].txt.text, gettext(0, r.header));
    EXPECT_STREQ(statcell(t.list(), 1, 0)->elements[1].txt.text, gettext(0, leaguesdateheader));
    EXPECT_EQ(stattableof(t.list()).rowcount, r.count);
    EXPECT_EQ(t.box()->children[2].x, 20);
    EXPECT_EQ(t.box()->children[2].y, 200);
    // While the dialog is open the pointer is held inside its box. The lower limit is the box's
    // last line: 120 + 239 = 359.
    const pointerclip &clip = pointerclips[size_t(pointercliptop)];
    EXPECT_EQ(clip.x0, 320 - 565 / 2);
    EXPECT_EQ(clip.y1, 240 - 120 + 239);
    // Cancel closes it and gives the pointer back.
    EXPECT_EQ(leaguescancelchosen(&t.box()->children[2], fechosen), 1);
    t.f.script.passes(2);
    EXPECT_EQ(menulayer(), 0);
    EXPECT_EQ(pointercliptop, 0);
  }
}

TEST(LeaguesDialog, WithoutLeaguesOnlyTheTitleAndCancel) {
  for (const auto &[kind, height] : std::vector<std::pair<int32_t, int32_t>>{{4, 134}, {5, 92}, {7, 92}}) {
    SCOPED_TRACE(kind);
    dialogfixture t({}, kind);
    t.open();
    ASSERT_EQ(menulayer(), 1);
    FEcontrol *box = t.box();
    EXPECT_EQ(box->elements[0].rct.width, 245);
    EXPECT_EQ(box->elements[0].rct.height, height);
    EXPECT_EQ(box->x, 320 - 245 / 2);
    EXPECT_EQ(box->y, 240 - height / 2);
    // The delete button and the list keep their places among the children but stay empty, so
    // cancel is child 2 in this form as well.
    EXPECT_EQ(box->children[0].elements, nullptr);
    EXPECT_EQ(box->children[1].children, nullptr);
    EXPECT_EQ(box->children[2].y, height - 40);
  }
}

TEST(LeaguesDialog, BothColumnsSortByName) {
  dialogfixture t(mixed, 4);
  t.open();
  const std::vector<std::string> found = t.shownnames();
  EXPECT_EQ(found, (std::vector<std::string>{"Zebra League", "Alpha League", "Middle League"}));
  // Column 1 shows the date but must also give the order by name. It goes first, while the list is
  // still in the order found; column 0 then has to keep that order.
  for (int32_t column : {1, 0}) {
    SCOPED_TRACE(column);
    statsort(t.list(), column);
    statrefresh(t.list());
    EXPECT_EQ(t.shownnames(), (std::vector<std::string>{"Alpha League", "Middle League", "Zebra League"}));
  }
}

TEST(LeaguesDialog, DeleteAsksWithTheNameAndTakesTheSavedGame) {
  dialogfixture t(mixed, 4);
  for (int32_t n : t.numbers) t.writesavedgame(n);
  t.open();
  statsort(t.list(), 0);
  statrefresh(t.list());
  // Row 0 is "Alpha League"; the confirmation names it.
  sendcontrol(statcell(t.list(), 1, 1), feactivate);
  ASSERT_EQ(leaguesdeletechosen(&t.box()->children[0], fechosen), 1);
  t.f.script.passes(2);
  ASSERT_EQ(menulayer(), 2);
  EXPECT_TRUE(asked(leaguesdeletequestion));
  // Cancelled: nothing goes.
  dialogbuttonhandler(&menutopcontrols()->children[0], fechosen);
  t.f.script.passes(3);
  EXPECT_EQ(menulayer(), 1);
  EXPECT_TRUE(std::filesystem::exists(t.savedgame(t.numbers[2])));
  EXPECT_EQ(leagues.count, 3);

  t.deleterow(0, true);
  EXPECT_EQ(menulayer(), 1);
  // "Alpha League" was created third, so its files are those of numbers[2], though it stands in
  // row 0 of the sorted list.
  EXPECT_FALSE(std::filesystem::exists(t.f.tree.db.tree.host("DB", dbfilename(t.numbers[2]))));
  EXPECT_FALSE(std::filesystem::exists(t.savedgame(t.numbers[2])));
  // The remaining saved games include those of other kinds, numbers 1 and 3, which this dialog
  // does not list.
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_TRUE(std::filesystem::exists(t.savedgame(t.numbers[i]))) << i;
  EXPECT_EQ(stattableof(t.list()).rowcount, 2);
  // The rebuilt list is back in the order found; the sorting chosen before the delete is not kept.
  EXPECT_EQ(t.shownnames(), (std::vector<std::string>{"Zebra League", "Middle League"}));
  EXPECT_EQ(t.list()->parent, t.box());
}

TEST(LeaguesDialog, TheNameIsPrintedAsItStands) {
  // Percent signs in a league's name must come through as plain characters. Were the finished
  // question used as a format again, the %s, %d and %n in it would be read as conversions.
  dialogfixture t({{"100%s %d %n", 5}}, 5);
  t.open();
  sendcontrol(statcell(t.list(), 1, 1), feactivate);
  ASSERT_EQ(leaguesdeletechosen(&t.box()->children[0], fechosen), 1);
  t.f.script.passes(2);
  ASSERT_EQ(menulayer(), 2);
  // The confirmation's text line is the box's first element's child.
  const GUIelement &box = menutopcontrols()->elements[0];
  ASSERT_NE(box.children, nullptr);
  EXPECT_STREQ(box.children[0].txt.text, "Delete 100%s %d %n for good?");
}

TEST(LeaguesDialog, DeletingTheLastReopensItEmpty) {
  // The season is of another kind, so deleting the one cup leaves nothing to list although a
  // league file still exists.
  dialogfixture t({{"Only Cup", 5}, {"A Season", 4}}, 5);
  t.writesavedgame(t.numbers[0]);
  t.open();
  t.deleterow(0, true);
  EXPECT_FALSE(std::filesystem::exists(t.savedgame(t.numbers[0])));
  EXPECT_EQ(menulayer(), 1);
  // One clip, as after a first opening: the old dialog's clip was given back before the new one
  // was set.
  EXPECT_EQ(pointercliptop, 1);
  EXPECT_EQ(t.box()->elements[0].rct.width, 245);
  EXPECT_EQ(t.box()->elements[0].rct.height, 92);
  EXPECT_EQ(leagues.count, 0);
  // The season stays.
  EXPECT_TRUE(std::filesystem::exists(t.f.tree.db.tree.host("DB", dbfilename(t.numbers[1]))));
}

TEST(LeaguesDialog, AFailedDeleteChangesNothing) {
  dialogfixture t({{"First", 7}, {"Second", 7}}, 7);
  t.writesavedgame(t.numbers[0]);
  t.open();
  // The database file is gone behind the database's back: its delete fails.
  std::filesystem::remove(t.f.tree.db.tree.host("DB", dbfilename(t.numbers[0])));
  t.deleterow(0, true);
  // The saved game may go only after the database file was deleted, so a failed delete must leave
  // it on disk.
  EXPECT_TRUE(std::filesystem::exists(t.savedgame(t.numbers[0])));
  EXPECT_EQ(leagues.count, 2);
  EXPECT_EQ(stattableof(t.list()).rowcount, 2);
  EXPECT_EQ(menulayer(), 1);
}

TEST(SavedGameExists, NeedsTheMagicAndTheLeaguesNumber) {
  struct row {
    const char *what;
    uint32_t magic;
    uint16_t version;
    int32_t inheader;
    bool found;
  };
  // Each refused row differs from the good one in a single header field, so a failure names the
  // check that is missing.
  const row rows[] = {
      {"saved game", savegamemagic, saveversion, -1, true},
      {"highlight", highlightmagic, saveversion, -1, false},
      {"other version", savegamemagic, 518, -1, false},
      {"other league", savegamemagic, saveversion, 9, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    dialogfixture t({}, 4);
    EXPECT_EQ(savedgameexists(5), nullptr);
    t.writesavedgame(5, r.magic, r.version, r.inheader);
    const int32_t blocks = countblocks("MODE");
    const char *path = savedgameexists(5);
    EXPECT_EQ(path != nullptr, r.found);
    if (path != nullptr) {
      EXPECT_NE(std::string(path).find("ZEP99005.GAM"), std::string::npos);
    }
    // Counted while the returned path is still in use: the check leaves no block of its own
    // behind, and the path is not one the caller has to free.
    EXPECT_EQ(countblocks("MODE"), blocks);
    EXPECT_EQ(savedgameexists(6), nullptr);
  }
}

TEST(LeaguesDialog, TheDemosLeaguesListedByNameAndDateAndOneDeleted) {
  demotree demo;
  adddemoleagues(demo, demodatabase(1), 1);
  // Demo paths have the form folder/name. They are split at the first slash, as the tree takes the
  // two parts separately.
  const auto install = [&](shellfixture &f) {
    for (const demofile &file : demo.files) {
      const size_t slash = file.path.find('/');
      f.tree.db.tree.file(file.path.substr(0, slash), file.path.substr(slash + 1), file.bytes);
    }
  };
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  for (int32_t kind : {4, 5, 7}) {
    SCOPED_TRACE(kind);
    dialogfixture t({}, kind, install);
    char date[64];
    formatdayno(date, sizeof date, datetodays(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday));
    std::vector<std::string> names;
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < demoleagues().size(); i++)
      if (demoleagues()[i].kind == kind) {
        names.push_back(demoleagues()[i].name);
        // The demo's leagues take user file numbers from 2 in the order of the table, over all
        // kinds, so the entry at index 3 is number 5.
        numbers.push_back(int32_t(2 + i));
      }
    t.open();
    ASSERT_EQ(menulayer(), 1);
    EXPECT_EQ(t.box()->elements[0].rct.width, 565);
    statsort(t.list(), 0);
    statrefresh(t.list());
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(t.shownnames(), sorted);
    for (int32_t row = 1; row <= int32_t(names.size()); row++) {
      const FEcontrol *cell = statcell(t.list(), 1, row);
      ASSERT_NE(cell, nullptr);
      // The files' date, as far as the table's cells hold it.
      const std::string shown = cell->elements[1].txt.text;
      EXPECT_FALSE(shown.empty()) << row;
      // A cell may hold less than the whole date, so what it shows is compared with as many
      // characters of the full text.
      EXPECT_EQ(std::string(date).substr(0, shown.size()), shown) << row;
    }
    // The first league in the order found goes with its saved game, when it
    // has one; the others stay listed.
    const size_t first = size_t(std::find(sorted.begin(), sorted.end(), names[0]) - sorted.begin());
    const bool hadsaved = std::filesystem::exists(t.savedgame(numbers[0]));
    EXPECT_TRUE(hadsaved);
    t.deleterow(int32_t(first), true);
    EXPECT_FALSE(std::filesystem::exists(t.f.tree.db.tree.host("DB", dbfilename(numbers[0]))));
    EXPECT_FALSE(std::filesystem::exists(t.savedgame(numbers[0])));
    // The list is built again in the order found.
    EXPECT_EQ(t.shownnames(), std::vector<std::string>(names.begin() + 1, names.end()));
    for (size_t i = 1; i < numbers.size(); i++)
      EXPECT_TRUE(std::filesystem::exists(t.f.tree.db.tree.host("DB", dbfilename(numbers[i])))) << i;
  }
}
