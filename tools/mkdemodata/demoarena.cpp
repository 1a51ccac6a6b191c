// The demo installation's arena archive: the tests' arena with the demo's
// own boards, ice pictures, stands and crowd in place of the plain ones.
#include "demoarena.h"

#include <cstdio>

#include "arenafixture.h"
#include "demoarenaart.h"
#include "demotree.h"

// Builds the demo's arena archive by taking the tests' entries and swapping in the demo's models
// and pictures under the same names. The ice models are rebuilt inside the list, the other entries
// go through arenareplaceentry, and adddemoarena packs the result into one file of the tree.
std::vector<vivfile> demoarenaentries() {
  std::vector<vivfile> entries = arenaentries(arenacount);
  // The ice models: a white-blue clean ice.
  for (vivfile &f : entries) {
    // The index is both the model arenaicemodel builds and the choice of markings below; other
    // entries get -1 and are passed over.
    const int32_t path = f.name == "icex.ori" ? 0 : f.name == "16ice.ori" ? 1 : f.name == "ice.ori" ? 2 : -1;
    if (path < 0) continue;
    oriwmodel m = arenaicemodel(path);
    demoicerink(m);
    arenaicelinematerials(m);
    // Runs after the line materials are set, so the demo's colour replaces whatever newice had
    // until then.
    for (oriwmaterial &mt : m.materials)
      if (mt.name == "newice") mt.colour = demoicecolour;
    if (path == 0) demoicemarks3d(m);
    if (path == 1) demoicedots16(m);
    demoicegrid(m, path == 0 ? "ICE0" : "0ice");
    // f is a reference, so the entry keeps its name and its place in the list.
    f.data = buildori(m);
  }
  arenareplaceentry(entries, {"MBRDS.ori", buildori(demoboardsmodel(true))});
  arenareplaceentry(entries, {"LOBRDS.ori", buildori(demoboardsmodel(false))});
  arenareplaceentry(entries, {"lcrowd.ori", buildori(demolowerstands())});
  arenareplaceentry(entries, {"ucrowd.ori", buildori(demoupperstands())});
  for (const char *piece : {"strght", "corner", "s-end", "o-end", "ustrt", "ucrnr", "uend", "stairs", "ustair", "luxbox"})
    arenareplaceentry(entries, {std::string(piece) + ".ori", buildori(demostandspiece(piece))});
  char name[32];
  for (int32_t s = 0; s < 4; s++) {
    std::snprintf(name, sizeof name, "locrwd%02d.fsh", s);
    arenareplaceentry(entries, {name, democrowdshapes(s)});
  }
  // Uses the same arenacount as the base list, with two-digit numbers from 00: arena 3 gets
  // ice_03.fsh.
  for (int32_t a = 0; a < arenacount; a++) {
    std::snprintf(name, sizeof name, "icex_%02d.fsh", a);
    arenareplaceentry(entries, {name, demoiceshapes(a, true)});
    std::snprintf(name, sizeof name, "ice_%02d.fsh", a);
    arenareplaceentry(entries, {name, demoiceshapes(a, false)});
    std::snprintf(name, sizeof name, "BRDS_%02d.FSH", a);
    arenareplaceentry(entries, {name, demoboardshapes(a)});
    std::snprintf(name, sizeof name, "score_%02d.fsh", a);
    arenareplaceentry(entries, {name, demoscoreshapes(a)});
    std::snprintf(name, sizeof name, "blimp_%02d.fsh", a);
    arenareplaceentry(entries, {name, demoblimpshapes(a)});
  }
  arenareplaceentry(entries, {"zamboni.fsh", demoresurfacershapes(0)});
  arenareplaceentry(entries, {"zamboni2.fsh", demoresurfacershapes(1)});
  return entries;
}

void adddemoarena(demotree &tree) { tree.files.push_back({"GAMEDATA/ARENA.VIV", buildviv(demoarenaentries())}); }
