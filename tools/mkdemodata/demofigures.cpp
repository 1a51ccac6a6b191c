// The demo installation's player figures.
#include "demofigures.h"

#include <cstdio>

#include "demofig.h"
#include "demotree.h"
#include "figurefixture.h"
#include "fshwriter.h"
#include "shape.h"
#include "skelwriter.h"

namespace {

// Builds three archives in memory and adds them to the demo tree. Each builder returns a list of
// named entries, with bytes from the fig functions run through a writer where needed;
// adddemofigures packs each list with buildviv and files it under GAMEDATA. The builders share no
// state, so their order is free. A name's position in this table is the number handed to figbody,
// so reordering the names would put bodies under the wrong ones.
constexpr const char *bodynames[21] = {"REFEREE", "RREFL",   "PLAYER0", "PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4",
                                       "GOALIE0", "GOALIE1", "GOALIE2", "GOALIE3", "GLGLOV0", "GRGLOV0", "GLGLOV1",
                                       "GRGLOV1", "PGLOV0",  "PGLOV1",  "PGLOV2",  "FISTS",   "PREFL",   "GREFL"};

// The uniforms: one for every team number the program can ask for
// (10 x 0 .. 63), and the officials'.
constexpr int32_t uniformcount = 64;

}  // namespace

std::vector<vivfile> demofigurecommon() {
  std::vector<vivfile> e;
  e.push_back({"pcskel.4db", buildskel(figureskel())});
  // The index picks both the name and the body, so the bound has to follow the table's length.
  for (int32_t n = 0; n < 21; n++) e.push_back({std::string(bodynames[n]) + ".ori", buildori(figbody(n))});
  e.push_back({"bench.ori", buildori(figseated(false))});
  e.push_back({"peztime.ori", buildori(figseated(true))});
  e.push_back({"vizor.ori", buildori(figvisor())});
  e.push_back({"stick0.ori", buildori(figstick(0, false, false))});
  e.push_back({"stick1.ori", buildori(figstick(1, false, false))});
  e.push_back({"stick2.ori", buildori(figstick(2, false, false))});
  // Differs from stick2.ori in the last argument alone; the level is the same.
  e.push_back({"lstick2.ori", buildori(figstick(2, false, true))});
  for (int32_t l = 0; l < 3; l++) e.push_back({"gstick" + std::to_string(l) + ".ori", buildori(figstick(l, true, false))});
  e.push_back({"digit200.ori", buildori(figdecal())});
  // The name strips and the cup as the tests' archive has them: the
  // program draws the names into the strips.
  for (const vivfile &f : plyrcomnentries())
    if (f.name == "names99.fsh" || f.name == "cup.ori" || f.name == "cup.fsh") e.push_back(f);
  return e;
}

std::vector<vivfile> demofigureuniforms() {
  std::vector<vivfile> e;
  for (int32_t t = 0; t < uniformcount; t++) {
    char name[16];
    // figuniformfile divides the number by ten to find the club: t = 12 writes uni0120.fsh in club
    // 12's colours.
    std::snprintf(name, sizeof name, "uni%04d.fsh", 10 * t);
    e.push_back({name, figuniformfile(10 * t)});
  }
  // 9999 lies beyond the loop's last number, 630, and figuniformcolours tests for it before it
  // looks up a club.
  e.push_back({"uni9999.fsh", figuniformfile(9999)});
  e.push_back({"a2z.ffn", figletteringfont()});
  return e;
}

std::vector<vivfile> demofigurefaces() {
  std::vector<vivfile> e;
  e.push_back({"loface.ori", buildori(figfacemodel(false))});
  e.push_back({"hiface.ori", buildori(figfacemodel(true))});
  {
    fshfile f;
    fshshape s;
    s.tag = "!pal";
    s.width = s.height = 1;
    // The one pixel is only a carrier: the entry exists for the palette attached to it.
    s.pixels = {0};
    s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, figfacecolours())));
    f.shapes.push_back(s);
    e.push_back({"facepal.fsh", buildfsh(f)});
  }
  for (int32_t i = 0; i < figfacecount; i++) {
    char name[16];
    // The first name is in small letters and the rest in capitals: fac00100.fsh, then
    // FAC00101.fsh. The buffer holds the 12 characters and the terminator.
    std::snprintf(name, sizeof name, i == 0 ? "fac%05d.fsh" : "FAC%05d.fsh", 100 + i);
    e.push_back({name, figfacefile(100 + i)});
  }
  return e;
}

// Appends without looking for entries already there, so a second call on the same tree would list
// the archives twice.
void adddemofigures(demotree &tree) {
  tree.files.push_back({"GAMEDATA/PLYRCOMN.VIV", buildviv(demofigurecommon())});
  tree.files.push_back({"GAMEDATA/UNIFORMS.VIV", buildviv(demofigureuniforms())});
  tree.files.push_back({"GAMEDATA/FACES99.VIV", buildviv(demofigurefaces())});
}
