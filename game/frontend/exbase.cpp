// The exhibition screen.
#include "frontend/exbase.h"

#include <array>
#include <cstdio>
#include <utility>

#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "data/dbsettings.h"
#include "data/gamebuild.h"
#include "data/gamefile.h"
#include "frontend/buttons.h"
#include "frontend/consetup.h"
#include "frontend/controls.h"
#include "frontend/felook.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/layout.h"
#include "frontend/lists.h"
#include "frontend/matchup.h"
#include "frontend/modescreen.h"
#include "frontend/optscreen.h"
#include "frontend/rulescreen.h"
#include "frontend/texts.h"
#include "loadfile.h"
#include "mem.h"
#include "shape.h"

// Builds the match set-up screen from a layout file, lets its handlers change the choices and
// stores them on the way out. The global exbase is the state they share: exbasescreen fills the
// team list first, then the sides checked against it, then the layout rectangles, and teamcontrol
// reads the sides and rectangles to draw a team. Handlers change exbase.sides or the level bits of
// the settings word in memory. exbaseclose, registered as the last step of building, writes the
// settings and frees what the screen holds.
exbasestate exbase{};

namespace {

// Texts of the screen (front-end text file).
constexpr std::array<int32_t, 4> leveltexts = {1216, 4, 5, 6};
constexpr int32_t leveltitle = 908;
constexpr uint32_t unusablecolour = 0xff7f7f7fu;
constexpr int32_t unusableopacity = 100;
constexpr uint32_t levelshift = 14;
// The level 0 to 3 sits in bits 14 and 15 of the settings word, so the mask is 0xC000 and level 2
// is stored as 0x8000.
constexpr uint32_t levelmask = 3u << levelshift;

// The arrows' directions and the control byte's side mark.
constexpr int32_t arrowleft = 0, arrowright = 1;

// These values index the two-element arrays in exbase and are also what an arrow keeps in kind[0].
enum : int32_t { home = 0, away = 1 };

uint32_t settingsword() { return get32le(DBsettings.b + ds_options); }
void setsettingsword(uint32_t w) { put32le(DBsettings.b + ds_options, w); }

// The range check comes before the table is indexed. Without a loaded team table the record is
// read from the database, and a failed read counts as an unused team.
bool teamused(int32_t team) {
  if (team < 0 || team >= DBteamcount) return false;
  if (leaguetables.teams != nullptr) return leaguetables.teams[team].used();
  teamrecord r{};
  return DBgetrecord(7, team, &r) != nullptr && r.used();
}

void freeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

// Clearing the pointers makes a second call harmless, and the zero count keeps listed and usedteam
// from reading the freed ids.
void freeteamlist() {
  freeblock(exbase.teamids);
  freeblock(exbase.teamnames);
  exbase.teamids = nullptr;
  exbase.teamnames = nullptr;
  exbase.teamcount = 0;
}

// The used teams' ids and names, in two "EXBASE" blocks.
void buildteamlist() {
  exbase.teamids = static_cast<int32_t *>(reservememadr("EXBASE", exbasemaxteams * 4, defaultmemtype));
  exbase.teamnames = static_cast<const char **>(
      reservememadr("EXBASE", exbasemaxteams * int32_t(sizeof(const char *)), defaultmemtype));
  exbase.teamcount = 0;
  // Either block can fail alone; freeteamlist copes with one null pointer and frees the other.
  if (exbase.teamids == nullptr || exbase.teamnames == nullptr) {
    // Out of memory with reports off: an empty team list.
    freeteamlist();
    return;
  }
  for (int32_t id = 0; id < exbasemaxteams; id++) {
    if (!teamused(id)) continue;
    exbase.teamids[exbase.teamcount] = id;
    // A name points into the team info record and is not copied, so it is good only as long as
    // that table stays loaded. A team without a record gets an empty text, which keeps ids and
    // names parallel.
    const bool named = leaguetables.teaminfos != nullptr && id < leaguetables.teaminfocount;
    exbase.teamnames[exbase.teamcount] =
        named ? reinterpret_cast<const char *>(leaguetables.teaminfos[id].b + teaminfotexts[ti_fullname].offset)
              : "";
    exbase.teamcount++;
  }
}

bool listed(int32_t team) {
  for (int32_t i = 0; i < exbase.teamcount; i++)
    if (exbase.teamids[i] == team) return true;
  return false;
}

// A team the list does not hold becomes its first team.
int32_t usedteam(int32_t team) {
  // With an empty list there is no first id to fall back on, so the team is returned unchanged.
  if (exbase.teamcount == 0 || listed(team)) return team;
  return exbase.teamids[0];
}

// Shown but not usable: not enabled, pictures at opacity 100, texts grey.
void makeunusable(FEcontrol *c) {
  c->flags &= ~feenabled;
  for (int32_t i = 0; i < controlelementcount(c); i++) {
    // The ops pointer tells the kind of element, and so which of anm, shp and txt may be written;
    // other kinds are left alone.
    GUIelement &e = c->elements[i];
    if (e.ops == &guishapeops || e.ops == &guianimops) {
      if (e.ops == &guianimops) e.anm.opacity = unusableopacity;
      else e.shp.opacity = unusableopacity;
    } else if (e.ops == &guitextops) {
      e.txt.colour = unusablecolour;
    }
  }
}

void bulletat(FEcontrol *c, const char *item, int32_t text, int32_t help, FEhandler user) {
  layoutbulletbutton(c, item, gettext(0, text), 0, user);
  sethelptext(c, help);
}

void buttonitem(char *name, size_t size, int32_t n) { snprintf(name, size, "BTN%d", n); }

// A button that leaves for another screen when chosen.
template <screenhandler target>
int32_t gotoscreenchosen(FEcontrol *, int32_t event) {
  // The target is a template argument because a handler gets only its control and the event; each
  // screen thus has its own plain function.
  if (event != fechosen) return 0;
  menuleave();
  gotoscreen(target, 0, 0, 0, 0);
  return 1;
}

int32_t loadchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  quitconfirm();
  return 1;
}

// The selector reports the chosen index.
int32_t levelchosen(FEcontrol *, int32_t index) {
  // An index of 4 would shift to 0x10000, outside the mask, and change a neighbouring setting.
  if (index < 0 || index > 3) return 0;
  setsettingsword((settingsword() & ~levelmask) | (uint32_t(index) << levelshift));
  return 1;
}

// Rebuilds a side's team control where it stands and redraws the screen.
void rebuildteam(int32_t side) {
  FEcontrol *c = exbase.teams[side];
  if (c == nullptr) return;
  // The old contents are released before teamcontrol fills the same slot again, so
  // exbase.teams[side] stays valid.
  freecontrols(c, 1);
  teamcontrol(c, side);
  layoutcontrol(c);
  markredraw(0, 0, 640, 480);
}

int32_t arrowchosen(FEcontrol *c, int32_t event) {
  if (event != feactivate) return 0;
  const int32_t side = c->kind[0];
  const int32_t step = (c->flags & fecontrolbyte) == uint32_t(arrowleft) ? -1 : 1;
  int32_t team = exbase.sides[side];
  // The search goes round the ids 0 to 50, so a step right from 50 lands on 0. It is limited to 51
  // steps: if no other team is used, the last step comes back to the starting id.
  for (int32_t n = 0; n < exbasemaxteams; n++) {
    team += step;
    if (team < 0) team = exbasemaxteams - 1;
    if (team >= exbasemaxteams) team = 0;
    if (teamused(team)) break;
  }
  exbase.sides[side] = team;
  rebuildteam(side);
  return 1;
}

int32_t swapchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  // The sides are swapped before either rebuild, since teamcontrol takes the team from
  // exbase.sides.
  std::swap(exbase.sides[home], exbase.sides[away]);
  rebuildteam(home);
  rebuildteam(away);
  return 1;
}

void arrowat(FEcontrol *c, const char *item, int32_t direction, int32_t side) {
  int16_t x = 0, y = 0;
  layoutpos(item, &x, &y);
  makearrowbutton(c, direction, x, y, arrowchosen);
  // arrowchosen finds its side here and its direction in the control byte, so one handler serves
  // all four arrows.
  c->kind[0] = uint8_t(side);
  sethelptext(c, direction == arrowleft ? 1607 : 1608);
  c->flags &= ~feenabled;
}

// Leaving: the teams and the level go back to the common database file.
void exbaseclose(menuword *) {
  DBsettings.b[ds_home] = uint8_t(exbase.sides[home]);
  DBsettings.b[ds_away] = uint8_t(exbase.sides[away]);
  // The whole settings block is written, so a level set by levelchosen is saved here too.
  DBputchunk(DBK_settings, DBsettings.b, int32_t(sizeof DBsettings.b), 1);
  // The controls go before the picture files, because the team controls show shapes from those
  // files. The pointers are then cleared so that teamcontrol does not free them again on the next
  // visit.
  menuclosecontrols();
  for (void *&f : exbase.logofiles) {
    freeblock(f);
    f = nullptr;
  }
  freeteamlist();
  exbase.controls = nullptr;
  exbase.teams = {nullptr, nullptr};
}

}  // namespace

void exbasescreen(menuword *args) {
  removescreenhandler(exbasescreen, args[0]);
  // Only the two lowest bits are cleared; the level in bits 14 and 15 is kept and read further
  // down.
  setsettingsword(settingsword() & ~3u);
  exbase.mode = int32_t(args[0]);
  buildteamlist();
  exbase.sides[home] = usedteam(DBsettings.b[ds_home]);
  exbase.sides[away] = usedteam(DBsettings.b[ds_away]);

  openlayout("EXBASE.LAY");
  FEloadscreen("EXBASE.FSH", gettext(0, 1), FEforwardarrow);

  FEcontrol *c = allocwidgets(exbasecontrolcount, defaultmemtype);
  exbase.controls = c;
  if (c == nullptr) {
    // exbaseclose is not registered yet at this point, so the team list has to be freed here.
    freeteamlist();
    closelayout();
    return;
  }
  int32_t n = 0;
  // The skill level.
  exbase.leveltexts = {};
  // The selector is given the address of this array, which therefore lives in exbase and not on
  // the stack.
  for (size_t i = 0; i < leveltexts.size(); i++) exbase.leveltexts[i] = gettext(0, leveltexts[i]);
  const int32_t level = int32_t((settingsword() & levelmask) >> levelshift);
  layoutselector(&c[n], "LEVL", exbase.leveltexts.data(), gettext(0, leveltitle), 4, 4, level, 0, levelchosen);
  setchildhelptexts(&c[n++], 1548, 1546, 1547);
  // The team button, shown but not usable.
  bulletat(&c[n], "TEAM", 1907, 1549, nullptr);
  makeunusable(&c[n++]);
  // Rules (exhibition only), options and two more unusable buttons.
  int32_t item = 0;
  char name[8];
  if (exbase.mode == exbaseexhibition) {
    buttonitem(name, sizeof name, item++);
    bulletat(&c[n++], name, 9, 1550, gotoscreenchosen<rulesscreen>);
  }
  // The item numbers run on without a gap: options is BTN1 after the rules button in an
  // exhibition, but BTN0 in a shootout.
  buttonitem(name, sizeof name, item++);
  bulletat(&c[n++], name, 10, 1551, gotoscreenchosen<optionsscreen>);
  for (int32_t k = 0; k < 2; k++) {
    buttonitem(name, sizeof name, item++);
    bulletat(&c[n], name, 11 + k, 1552 + k, nullptr);
    makeunusable(&c[n++]);
  }
  // The two teams.
  layoutrect("RTM", &exbase.logorects[away]);
  layoutrect("HTM", &exbase.logorects[home]);
  layoutrect("RNM", &exbase.namerects[away]);
  layoutrect("HNM", &exbase.namerects[home]);
  exbase.teams[away] = &c[n];
  // The sides, both rectangles and the pointer in exbase.teams are set by now; teamcontrol depends
  // on the first two, rebuildteam on the last.
  teamcontrol(&c[n++], away);
  exbase.teams[home] = &c[n];
  teamcontrol(&c[n++], home);
  // The arrows and the swap button, none of them usable.
  arrowat(&c[n++], "RALF", arrowleft, away);
  arrowat(&c[n++], "RART", arrowright, away);
  arrowat(&c[n++], "HALF", arrowleft, home);
  arrowat(&c[n++], "HART", arrowright, home);
  layoutswitchbutton(&c[n], "SWAP", swapchosen);
  c[n++].flags &= ~feenabled;
  // The picture between the teams.
  {
    int16_t x = 0, y = 0;
    layoutpos("AT", &x, &y);
    makeatatlabel(&c[n++], x, y);
  }
  // LOAD opens the quit confirmation.
  layoutidlebutton(&c[n++], "LOAD", loadchosen);
  // On to the controller set-up.
  layoutforwardbutton2(&c[n], gotoscreenchosen<consetenter>);
  sethelptext(&c[n++], 1531);
  // In a shootout the last control stays empty.
  for (; n < exbasecontrolcount; n++) {
    // A shootout has used 15 controls here, having no rules button. All 16 are handed to
    // menushowcontrols, so the spare one must be initialised and hidden.
    initcontrol(&c[n], 0, 0, 0, nullptr);
    c[n].flags &= ~(fevisible | feenabled);
  }

  menushowcontrols(c, exbasecontrolcount);
  menuleaveto(exbaseclose);
  closelayout();
}

void teamcontrol(FEcontrol *control, int32_t side) {
  if (control == nullptr || (side != home && side != away)) return;
  const int32_t team = exbase.sides[side];
  // The side's picture file: its name picture.
  freeblock(exbase.logofiles[side]);
  // The team name archive is selected just for this load and deselected afterwards, whether or not
  // the file was found.
  opengamebigrow(in_teamname);
  char name[16];
  // The mask keeps the number within three digits, so the name fits the buffer; team 7 gives
  // "0007.FSH".
  snprintf(name, sizeof name, "00%02d.FSH", team & 0xFF);
  exbase.logofiles[side] = tryloadshapes(name);
  opengamebigrow(in_nobig);
  const void *picture = exbase.logofiles[side] != nullptr ? getshape(exbase.logofiles[side], 0) : nullptr;

  const layoutbox &logo = exbase.logorects[side];
  const layoutbox &label = exbase.namerects[side];
  initcontrol(control, logo.left, logo.top, 2, nullptr);
  const int32_t centre = fontcentrex | fontmiddley;
  GUIelement *e = control->elements;
  // Element positions are relative to the control, which stands at the logo's corner. With
  // logo.left 100 and a label from 120 to 220, x is 170 - 100 = 70.
  initshape(&e[0], guialllayers, 0, centre, (label.left + label.right) / 2 - logo.left,
            (label.top + label.bottom) / 2 - logo.top, picture, 255, 2);
  initwindowshape(&e[1], guialllayers, 0, centre, (logo.right - logo.left) / 2, (logo.bottom - logo.top) / 2,
                  teamlogowindow(team, 1.0f), 255, 2);
}

void backtomodes() {
  menuleave();
  gotoscreen(modescreen, 0, 0, 0, 0);
}
