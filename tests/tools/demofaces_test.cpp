// The demo players' faces: a match built from the demo database gives every
// player of a team a face of his own, the one his record names, found in the
// demo's faces archive (no fallback to the default face), with a goalie
// photo of the same number; the faces are drawn from the seed, the same
// for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arenafixture.h"
#include "bytes.h"
#include "createw.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbleague.h"
#include "data/dbrecords.h"
#include "data/dbsettings.h"
#include "data/gamebuild.h"
#include "data/gamefile.h"
#include "demodb.h"
#include "demofig.h"
#include "demofigures.h"
#include "demooverlays.h"
#include "demotree.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "fileio.h"
#include "demofiginstall.h"
#include "installtree.h"
#include "plat/files.h"
#include "present/figure.h"
#include "presentdriver.h"
#include "setbig.h"
#include "shape.h"
#include "vivwriter.h"

namespace {

// The league tables a match build reads, filled from the demo database's
// records; the program's tables, settings, configuration, generator and
// game data are put back afterwards.
struct demotables {
  std::vector<teaminfo> infos = std::vector<teaminfo>(51);
  std::vector<teamrecord> teams = std::vector<teamrecord>(51);
  std::vector<playerrecord> players = std::vector<playerrecord>(1503);
  std::vector<airecord> airecs = std::vector<airecord>(1503);
  statusblock status{};
  DBleaguetables savedtables = leaguetables;
  DBsettingsrecord savedsettings = DBsettings;
  configrecord savedconfig = config;
  uint32_t savedrand = getcrand();
  std::array<uint8_t, gamedatasize> savedgamedata = gamedata;

  explicit demotables(const stockdb &db) {
    const auto fill = [&](uint8_t *to, size_t size, uint32_t key, uint32_t index) {
      const recordbytes r = db.record(key, index);
      ASSERT_EQ(r.size(), size);
      std::memcpy(to, r.data(), size);
    };
    for (uint32_t t = 0; t < uint32_t(demoteams); t++) {
      fill(infos[t].b, sizeof infos[t].b, 0, t);
      fill(teams[t].b, sizeof teams[t].b, 7, t);
    }
    for (uint32_t id = 0; id < uint32_t(db.stockcount); id++) {
      fill(players[id].b, sizeof players[id].b, 1, id);
      fill(airecs[id].b, sizeof airecs[id].b, 2, id);
    }
    leaguetables.teaminfos = infos.data();
    leaguetables.teaminfocount = 51;
    leaguetables.teams = teams.data();
    leaguetables.players = players.data();
    leaguetables.playercount = 1503;
    leaguetables.airecs = airecs.data();
    leaguetables.aicount = 1503;
    leaguetables.status = &status;
    leaguetables.league = nullptr;
    std::memset(DBsettings.b, 0, sizeof DBsettings.b);
    DBsettings.b[ds_home] = demohome;
    DBsettings.b[ds_away] = demoaway;
    config.currentmode = 0;
    config.language = 0;
    setcrand(5);
  }
  ~demotables() {
    leaguetables = savedtables;
    DBsettings = savedsettings;
    config = savedconfig;
    setcrand(savedrand);
    gamedata = savedgamedata;
  }
  demotables(const demotables &) = delete;
  demotables &operator=(const demotables &) = delete;
};

installtree &demofaceinstall() { return installdemofigures(true); }

// The file name a face number is looked up by, as the faces archive names it.
std::string facefilename(int32_t face) {
  char name[16];
  std::snprintf(name, sizeof name, face == 100 ? "fac%05d.fsh" : "FAC%05d.fsh", face);
  return name;
}

// Which face file of the archive a figure's loaded face is: the entry whose
// face picture "FAC1" the loaded file holds; "" when none does.
std::string loadedface(const figure &f, const std::vector<vivfile> &faces) {
  const void *mine = f.facefile != nullptr ? trylocateshape(f.facefile, "FAC1") : nullptr;
  if (mine == nullptr) return "";
  const size_t bytes = size_t(shapewidth(mine)) * size_t(shapeheight(mine));
  std::string found;
  for (const vivfile &e : faces) {
    if (e.name.size() != 12 || (e.name.compare(0, 3, "FAC") != 0 && e.name.compare(0, 3, "fac") != 0)) continue;
    const void *theirs = trylocateshape(e.data.data(), "FAC1");
    if (theirs == nullptr || shapewidth(theirs) != shapewidth(mine) || shapeheight(theirs) != shapeheight(mine)) continue;
    if (std::memcmp(shapepixels(theirs), shapepixels(mine), bytes) != 0) continue;
    if (!found.empty()) return "ambiguous";
    found = e.name;
  }
  return found;
}

}  // namespace

TEST(DemoFaces, EveryPlayerOfAMatchShowsTheFaceHisRecordNames) {
  const std::vector<vivfile> faces = demofigurefaces();
  std::map<uint32_t, std::vector<std::string>> byseed;
  for (const uint32_t seed : {1u, 7u}) {
    SCOPED_TRACE(seed);
    const stockdb db = demodatabase(seed);
    demotables tables(db);
    ASSERT_EQ(DBbuildgamedata(gamedata.data()), gamedata.data());
    presentdriver r;
    demofaceinstall();
    r.setup.team0 = 10 * demohome;
    r.setup.team1 = 10 * demoaway;
    // The 16-bit path before a display mode is set keeps each face file as
    // it was read (the 8-bit path remaps its pictures into the palette).
    r.setup.soft16 = 1;
    const int32_t keptdepth = displaydepth.load();
    displaydepth.store(0);
    r.open();
    setupfigures();
    displaydepth.store(keptdepth);
    std::vector<std::string> &seen = byseed[seed];
    for (int32_t side = 0; side < 2; side++) {
      std::set<std::string> team;
      for (int32_t slot = 0; slot < 20; slot++) {
        SCOPED_TRACE(std::to_string(side) + " " + std::to_string(slot));
        const int32_t entry = teamblock(side) + team_rosters + rosterentrysize * slot;
        const int32_t face = int32_t((get16le(&gamedata[size_t(entry + 4)]) >> 3) & 0xFFF);
        ASSERT_GE(face, 100);
        ASSERT_LT(face, 100 + figfacecount);
        // The face named is in the archive, so it is the one loaded.
        opengamebigbyname("faces99.viv");
        EXPECT_NE(canopenfile(facefilename(face).c_str()), 0);
        opengamebigbyname(nullptr);
        const std::string loaded = loadedface(*figureat(slot + 20 * side), faces);
        EXPECT_EQ(loaded, facefilename(face));
        team.insert(loaded);
        seen.push_back(loaded);
        // A goalie's photo goes by the same number.
        if (slot >= 18) {
          char photo[16];
          std::snprintf(photo, sizeof photo, "%04d.fsh", face);
          opengamebigbyname("golyface.viv");
          EXPECT_NE(canopenfile(photo), 0) << photo;
          opengamebigbyname(nullptr);
        }
      }
      // No two players of a team look alike.
      EXPECT_EQ(team.size(), 20u);
    }
  }
  EXPECT_NE(byseed[1], byseed[7]);
}

TEST(DemoFaces, FacesAreDrawnFromTheSeedAndEveryTeamHasItsOwnSet) {
  for (const uint32_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    const std::vector<int32_t> faces = demofaces(seed);
    ASSERT_EQ(faces.size(), size_t(demoteams * demoplayers));
    EXPECT_EQ(faces, demofaces(seed));
    std::set<std::vector<int32_t>> teams;
    for (int32_t t = 0; t < demoteams; t++) {
      const std::vector<int32_t> team(faces.begin() + t * demoplayers, faces.begin() + (t + 1) * demoplayers);
      EXPECT_EQ(std::set<int32_t>(team.begin(), team.end()).size(), size_t(demoplayers)) << t;
      for (int32_t face : team) {
        EXPECT_GE(face, 100);
        EXPECT_LT(face, 100 + figfacecount);
      }
      teams.insert(team);
    }
    // The teams are not dealt one order.
    EXPECT_GT(teams.size(), 1u);
    // The database carries them, above each player's kind.
    const stockdb db = demodatabase(seed);
    for (int32_t id = 0; id < db.stockcount; id += 37) {
      const recordbytes p = db.record(1, uint32_t(id));
      EXPECT_EQ(int32_t((get16le(p.data() + 4) >> 3) & 0xFFF), faces[size_t(id)]) << id;
    }
  }
  EXPECT_NE(demofaces(1), demofaces(7));
}
