// The match set-up: the game-data block built, the attract match's teams and
// options, the intro sentence, and the exit code that starts the match.
#include "frontend/matchsetup.h"

#include <cstring>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbsettings.h"
#include "data/gamebuild.h"
#include "data/gleanstats.h"
#include "data/league.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/gsndsfx.h"
#include "events/soundflags.h"
#include "frontend/frontend.h"
#include "randnum.h"
#include "systask.h"
#include "timer.h"

namespace {

// The attract match's options: these bits set, then only these kept.
constexpr uint32_t attractoptionsset = 0x00807BECu;
// Contains the bits of attractoptionsset, so what was just set survives. The low 16 bits of the
// two masks are equal and thus come out as 0x7BEC whatever the block held; above them, bits inside
// this mask keep their old value.
constexpr uint32_t attractoptionskeep = 0xF6F07BECu;
constexpr uint32_t attractsetuplow = 5;
// This bit is part of attractoptionsset, so an attract match asks for the spoken intro.
constexpr uint32_t introspeechbit = 1u << 12;
// Block byte 1603: the tournament round in its low 4 bits.
constexpr int32_t gd_tournamentround = 1603;
// Serves both as the fade time given to the stream and as the number of ticks waited before the
// stream is closed.
constexpr int32_t introfade = 50;

bool allstar(int32_t team) { return team >= 27 && team <= 30; }

void attractsetupblock() {
  int32_t home = 0, away = 0;
  attractteams(randomnum, &home, &away);
  // The venue is the home team's id for now; setupgametype turns it into an arena number at its
  // end.
  gdput8(gd_venue, static_cast<uint8_t>(home));
  DBopen();
  int32_t size = 0, count = 0;
  DBreadchunk(DBK_settings, &size, &count, DBsettings.b, static_cast<int32_t>(sizeof DBsettings.b));
  DBloadleague();

  gdput8(gd_homeid, static_cast<uint8_t>(home));
  gdput8(gd_awayid, static_cast<uint8_t>(away));
  gdput32(gd_seed, static_cast<uint32_t>(getticks()));
  // The teams go in after the settings chunk is read, which would overwrite them, and before
  // DBbuildgamedata runs.
  DBsettings.b[ds_home] = static_cast<uint8_t>(home);
  DBsettings.b[ds_away] = static_cast<uint8_t>(away);

  DBbuildgamedata(gamedata.data());
  gleanstats(gamedata.data());

  // No human controls a player.
  humanposition.fill(0);
  std::memset(&gamedata[gd_controllers], 0, 12);
  std::memset(&gamedata[gd_ctrlflags], 0, 12);
  gamedata[gd_sidevalues] = 0;

  // Changed after the block is built, so that the build cannot replace these values.
  gdput32(gd_options, (gdget32(gd_options) | attractoptionsset) & attractoptionskeep);
  gdput32(gd_setup, (gdget32(gd_setup) & ~0xFFu) | attractsetuplow);

  attractuserstop = 0;
  attractrunning = 1;
}

// Takes the loading state on to 2 itself, for the cases in which no sentence is spoken and no end
// callback will come.
void quietstart() {
  setloadprogress(1);
  femusicstop(0);
  setloadprogress(2);
}

}  // namespace

void attractteams(uint32_t (*draw)(), int32_t *home, int32_t *away) {
  int32_t h = 0;
  do {
    h = static_cast<int32_t>(draw() % 51);
  } while (h == 49 || h == 50);
  int32_t a = 0;
  do {
    // The groups are 0 to 26, 27 and 28, 29 and 30, and 31 to 48. In a group of two, about half
    // the draws hit the home team and are repeated: for home 29 an even draw gives 29 again and an
    // odd one gives 30.
    if (h <= 26)
      a = static_cast<int32_t>(draw() % 27);
    else if (h <= 28)
      a = 27 + static_cast<int32_t>(draw() % 2);
    else if (h <= 30)
      a = 29 + static_cast<int32_t>(draw() % 2);
    else
      a = 31 + static_cast<int32_t>(draw() % 18);
  } while (a == 49 || a == 50 || a == h);
  *home = h;
  *away = a;
}

int32_t arenaforteam(int32_t team) {
  if (team > 48) return 28;
  if (team >= 31) return 27;
  if (team >= 27) return 23;
  return team;
}

// The order of the tests sets their rank: an all-star team beats everything, and a tournament is
// decided before the league's stage is looked at. What no test claims gets 9.
int32_t introcandidate(const introfacts &f) {
  if (allstar(f.home) || allstar(f.away)) return 10;
  if (f.league && f.kind == kind_season && !f.leagueflagbit4) return 8;
  if (f.kind == kind_tournament) {
    if (f.tournamentround == 5) return 14;
    if (f.tournamentround == 6) return 13;
    return 11;
  }
  if (f.league) {
    switch (f.stage) {
      case 0: return f.division == 1 ? 6 : 7;
      case 1: return f.division == 1 ? 4 : 5;
      case 2: return f.division == 1 ? 2 : 3;
      case 3: return 1;
      default: break;
    }
  }
  return 9;
}

// Exhibition, attract, shootout and drill have a fixed sentence and drop the candidate; other
// kinds keep it.
int32_t introsentence(int32_t kind, int32_t candidate) {
  switch (kind) {
    case kind_exhibition:
    case kind_attract: return 9;
    case kind_shootout: return 22;
    case kind_drill: return 23;
    default: return candidate;
  }
}

void setupgametype() {
  const int32_t kind = config.currentmode;
  if (kind == kind_attract) {
    attractsetupblock();
  } else {
    if (gdget8(gd_onematch) == 0) DBbuildgamedata(gamedata.data());
    gleanstats(gamedata.data());
  }
  // Read after the block is ready, since in an attract match the teams have only just been chosen.
  const int32_t home = gdget8(gd_homeid), away = gdget8(gd_awayid);

  if (nosound != 0) {
    quietstart();
  } else {
    introfacts f{};
    f.home = home;
    f.away = away;
    f.kind = kind;
    f.league = leaguerecord() != nullptr;
    if (f.league) {
      f.leagueflagbit4 = (leagueshort(lg_flags) & lf_playoffs) != 0;
      f.stage = leaguebyte(lg_round);
      const int32_t position = leagueteamslot(home);
      // A home team without a slot in the league gives a negative position and so division 0.
      f.division = position >= 0 ? teamdivision(position) : 0;
    }
    f.tournamentround = gdget8(gd_tournamentround) & 15;
    const int32_t sentence = introsentence(kind, introcandidate(f));

    GSNDstreamvol(0, introfade);
    const int32_t start = getticks();
    while (getticks() - start < introfade) systemtask(0);
    GSNDstreamclose();
    GSNDstopall();
    setloadprogress(0);

    if ((gdget32(gd_options) & introspeechbit) != 0) {
      GSNDspeechhold();
      // A result of 0 means that the sentence was taken. The venue passed here is still the
      // unconverted one.
      const bool accepted = GSNDsaysentence(0, sentence, gdget8(gd_venue), home, away) == 0;
      if (accepted) {
        setloadprogress(1);
        GSNDsetsentencedone(prematchspeechdone);
      } else {
        // Nothing will be said, so no callback will close the sound.
        quietstart();
      }
    } else {
      quietstart();
    }
  }

  frontendexitcode = 1;
  // Must come last and happen once, as the conversion does not hold still when repeated: venue 35
  // becomes 27, and a second pass would turn 27 into 23.
  gdput8(gd_venue, static_cast<uint8_t>(arenaforteam(gdget8(gd_venue))));
}
