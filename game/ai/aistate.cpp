// The match AI's own state blocks.
#include "ai/aistate.h"

#include <span>

#include "engine/stateblk.h"

// One record per actor slot; the count 16 is repeated in registeraiblocks and must change with it.
std::array<aiactor, 16> aiactors{};
teamaiblock aiteams{};
aimatch aim{};

namespace {

// The layout handed to registerstateblock for one aiactor. A member added to the struct is not
// part of the registered state until it has an entry here, and a new entry also changes
// actorbytes.
constexpr statefield aiactorfields[] = {
    STATEFIELD(aiactor, decisiontimer),
    STATEFIELD(aiactor, positiontimer),
    STATEFIELD(aiactor, actiontime),
    STATEFIELD(aiactor, lockedtime),
    STATEFIELD(aiactor, quickshottimer),
    STATEFIELD(aiactor, wraptimer),
    STATEFIELD(aiactor, carrierflags),
    STATEFIELD(aiactor, offenceband),
    STATEFIELD(aiactor, deflectorflag),
    STATEFIELD(aiactor, scrumstage),
    STATEFIELD(aiactor, anthemlook),
    STATEFIELD(aiactor, movechoice),
    STATEFIELD(aiactor, movecandidates),
    STATEFIELD(aiactor, blockoptions),
    STATEFIELD(aiactor, blockholder),
    STATEFIELD(aiactor, blockkind),
    STATEFIELD(aiactor, blocktarget),
    STATEFIELD(aiactor, blocktime),
    STATEFIELD(aiactor, octantoppdist),
    STATEFIELD(aiactor, octantopp),
    STATEFIELD(aiactor, frontoppdist),
    STATEFIELD(aiactor, frontoppoctant),
    STATEFIELD(aiactor, scanned),
    STATEFIELD(aiactor, scanstamp),
    STATEFIELD(aiactor, reachtime),
};

// Offsets here are relative to one teamai. They become offsets into teamaiblock only when repeated
// shifts them, so this table must not be registered for the whole block as it stands.
constexpr statefield teamaifields[] = {
    STATEFIELD(teamai, teamindex),
    STATEFIELD(teamai, teamaiplay),
    STATEFIELD(teamai, playactor),
    STATEFIELD(teamai, playactor2),
    STATEFIELD(teamai, playactor3),
    STATEFIELD(teamai, aggression2user),
    STATEFIELD(teamai, aggressionuser),
    STATEFIELD(teamai, positionmap),
    STATEFIELD(teamai, netopening),
    STATEFIELD(teamai, aimcode),
    STATEFIELD(teamai, aiflags),
    STATEFIELD(teamai, spare),
    STATEFIELD(teamai, shadowown),
    STATEFIELD(teamai, shadowopp),
    STATEFIELD(teamai, chasemask),
    STATEFIELD(teamai, supportmask),
    STATEFIELD(teamai, offencephase),
    STATEFIELD(teamai, neutralphase),
    STATEFIELD(teamai, neutraldefphase),
    STATEFIELD(teamai, systemphase),
    STATEFIELD(teamai, coveragephase),
    STATEFIELD(teamai, forecheckphase),
    STATEFIELD(teamai, powerplayphase),
    STATEFIELD(teamai, penaltykillphase),
    STATEFIELD(teamai, allowmask),
    STATEFIELD(teamai, possessiontime),
    STATEFIELD(teamai, phasetime),
    STATEFIELD(teamai, zonetimestamp),
    STATEFIELD(teamai, currentsystem),
    STATEFIELD(teamai, aggression2),
    STATEFIELD(teamai, aggression),
    STATEFIELD(teamai, offence),
    STATEFIELD(teamai, coverage),
    STATEFIELD(teamai, powerplay),
    STATEFIELD(teamai, penaltykill),
    STATEFIELD(teamai, neutral),
    STATEFIELD(teamai, neutraldef),
    STATEFIELD(teamai, breakout),
    STATEFIELD(teamai, forecheck),
    STATEFIELD(teamai, offenceuser),
    STATEFIELD(teamai, coverageuser),
    STATEFIELD(teamai, powerplayuser),
    STATEFIELD(teamai, penaltykilluser),
    STATEFIELD(teamai, neutraluser),
    STATEFIELD(teamai, neutraldefuser),
    STATEFIELD(teamai, breakoutuser),
    STATEFIELD(teamai, forecheckuser),
};

// Also relative to its own record; aimatchfields places it twice, once for each element of
// goalieplan.
constexpr statefield goalieplanrecordfields[] = {
    STATEFIELD(goalieplanrecord, entry),
    STATEFIELD(goalieplanrecord, row),
    STATEFIELD(goalieplanrecord, targetx),
    STATEFIELD(goalieplanrecord, targetz),
    STATEFIELD(goalieplanrecord, goallinex),
    STATEFIELD(goalieplanrecord, stamp),
    STATEFIELD(goalieplanrecord, lastvx),
    STATEFIELD(goalieplanrecord, lastvz),
};

// A record's layout repeated for records embedded at base + k * stride.
template <size_t n, size_t copies>
constexpr std::array<statefield, n * copies> repeated(const statefield (&fields)[n], uint32_t base, uint32_t stride) {
  // Copy k of field i goes to index k * n + i, so a whole record is listed before the next begins.
  // With base 40 and stride 32, a field at offset 4 appears at 44 and at 76.
  std::array<statefield, n * copies> out{};
  for (size_t k = 0; k < copies; k++)
    for (size_t i = 0; i < n; i++) {
      out[k * n + i] = fields[i];
      // Added to the field's own offset, not assigned, because that offset is still needed to find
      // the member within its record.
      out[k * n + i].offset += base + uint32_t(k) * stride;
    }
  return out;
}

// Puts y's entries after x's and leaves the offsets alone, so both lists must already be relative
// to the same outer struct.
template <size_t a, size_t b>
constexpr std::array<statefield, a + b> joined(const std::array<statefield, a> &x, const std::array<statefield, b> &y) {
  std::array<statefield, a + b> out{};
  for (size_t i = 0; i < a; i++) out[i] = x[i];
  for (size_t i = 0; i < b; i++) out[a + i] = y[i];
  return out;
}

// Turns a plain array into the std::array that joined takes.
template <size_t n>
constexpr std::array<statefield, n> aslist(const statefield (&fields)[n]) {
  std::array<statefield, n> out{};
  for (size_t i = 0; i < n; i++) out[i] = fields[i];
  return out;
}

// The members of teamaiblock outside the two team records. Their offsets are already relative to
// the block, so they need no shift.
constexpr statefield teamtailfields[] = {
    STATEFIELD(teamaiblock, nearestactor),
    STATEFIELD(teamaiblock, chasedistsq),
    STATEFIELD(teamaiblock, linelevel),
    STATEFIELD(teamaiblock, linethreshold),
    STATEFIELD(teamaiblock, strategyflags),
};
// 47 fields for each of the two teams and then the 5 of the tail, 99 entries in all. The stride is
// sizeof(teamai), so padding at the end of a record is stepped over correctly.
constexpr auto teamblockfields =
    joined(repeated<std::size(teamaifields), 2>(teamaifields, uint32_t(offsetof(teamaiblock, team)), uint32_t(sizeof(teamai))),
           aslist(teamtailfields));

// The match fields are split into head and tail because the goalie plans, which are nested
// records, are listed between them.
constexpr statefield aimatchheadfields[] = {
    STATEFIELD(aimatch, aiclock),
    STATEFIELD(aimatch, aiticks),
    STATEFIELD(aimatch, mostadvanced),
    STATEFIELD(aimatch, mostadvancedz),
    STATEFIELD(aimatch, lastman),
    STATEFIELD(aimatch, crossoption),
    STATEFIELD(aimatch, shotopen),
    STATEFIELD(aimatch, netlaneopen),
    STATEFIELD(aimatch, lanedirection),
    STATEFIELD(aimatch, goalieflags),
};

constexpr statefield aimatchtailfields[] = {
    STATEFIELD(aimatch, dumpinx),
    STATEFIELD(aimatch, handovertime),
    STATEFIELD(aimatch, reactionrow),
    STATEFIELD(aimatch, breakawayplan),
    STATEFIELD(aimatch, breakawayoffset),
    STATEFIELD(aimatch, breakawaycountdown),
    STATEFIELD(aimatch, breakawaygoaliex),
    STATEFIELD(aimatch, breakawaytrigger),
    STATEFIELD(aimatch, playshooter),
    STATEFIELD(aimatch, playdeflector),
    STATEFIELD(aimatch, playflags),
    STATEFIELD(aimatch, deflectpoint),
    STATEFIELD(aimatch, blockkind),
    STATEFIELD(aimatch, blockfree),
    STATEFIELD(aimatch, blockwide),
    STATEFIELD(aimatch, blocknow),
    STATEFIELD(aimatch, blocklevel),
    STATEFIELD(aimatch, blockcode),
    STATEFIELD(aimatch, blockgiven),
    STATEFIELD(aimatch, blocktargetactor),
    STATEFIELD(aimatch, blockdist),
    STATEFIELD(aimatch, blockt),
    STATEFIELD(aimatch, blockx),
    STATEFIELD(aimatch, blockz),
    STATEFIELD(aimatch, faceoffwinner),
    STATEFIELD(aimatch, earlyswings),
    STATEFIELD(aimatch, swingdirection),
    STATEFIELD(aimatch, violationmark),
    STATEFIELD(aimatch, refstatus),
    STATEFIELD(aimatch, refpenaltyindex),
    STATEFIELD(aimatch, refsignalled),
    STATEFIELD(aimatch, refpickup),
    STATEFIELD(aimatch, celebrationcentre),
    STATEFIELD(aimatch, celebrationscorer),
    STATEFIELD(aimatch, celebrationlimit),
    STATEFIELD(aimatch, scrumpoint),
    STATEFIELD(aimatch, cupwaypoint),
    STATEFIELD(aimatch, periodcounters),
    STATEFIELD(aimatch, bankstamp),
    STATEFIELD(aimatch, shottimer),
    STATEFIELD(aimatch, offsidebox),
    STATEFIELD(aimatch, ppwingplaced),
    STATEFIELD(aimatch, passroundrobin),
    STATEFIELD(aimatch, shotaioptions),
    STATEFIELD(aimatch, movecount),
    STATEFIELD(aimatch, interceptattempts),
};

// Relative to one goalielook, and placed twice at the end of the match layout.
constexpr statefield goalielookfields[] = {
    STATEFIELD(goalielook, head),
    STATEFIELD(goalielook, stick),
    STATEFIELD(goalielook, timer),
    STATEFIELD(goalielook, flags),
};

// The order is head, both goalie plans, tail, both goalie looks: 10 + 16 + 46 + 8 = 80 entries.
constexpr auto aimatchfields =
    joined(joined(joined(aslist(aimatchheadfields), repeated<std::size(goalieplanrecordfields), 2>(
                                                        goalieplanrecordfields, uint32_t(offsetof(aimatch, goalieplan)),
                                                        uint32_t(sizeof(goalieplanrecord)))),
                  aslist(aimatchtailfields)),
           repeated<std::size(goalielookfields), 2>(goalielookfields, uint32_t(offsetof(aimatch, goalielooks)),
                                                    uint32_t(sizeof(goalielook))));

// Sizes are worked out from the field tables at compile time, not from sizeof, so they follow the
// tables when entries are added or removed.
constexpr uint32_t actorbytes = layoutbytes(aiactorfields);
constexpr uint32_t teambytes = layoutbytes(teamblockfields);
constexpr uint32_t matchbytes = layoutbytes(aimatchfields);

}  // namespace

int32_t aiactorbytes() { return int32_t(actorbytes); }
int32_t aiteambytes() { return int32_t(teambytes); }
int32_t aimatchbytes() { return int32_t(matchbytes); }

// Each block is first reset to its member defaults, then the fields whose starting value differs
// are set. An assignment placed before its block's reset would be lost.
void clearaistate() {
  for (aiactor &a : aiactors) {
    a = aiactor{};
    a.lockedtime = -1;
    // An empty scan: no distance known and, with -1, no opponent in any octant. Index 0 could not
    // serve, since it is a real player.
    a.octantoppdist.fill(scannone);
    a.octantopp.fill(-1);
    a.frontoppdist = scannone;
    a.frontoppoctant = 255;
  }
  aiteams = teamaiblock{};
  for (int32_t t = 0; t < 2; t++) {
    teamai &r = aiteams.team[size_t(t)];
    r.teamindex = t;
    // noactor instead of 0 for the same reason: playerat(0) returns a player.
    r.playactor = r.playactor2 = r.playactor3 = noactor;
    r.positionmap.fill(noactor);
    r.aimcode = 5;
    r.shadowown = r.shadowopp = -1;
    r.chasemask = r.supportmask = 126;
    r.offencephase = r.neutralphase = r.neutraldefphase = r.systemphase = -1;
    r.coveragephase = r.forecheckphase = r.powerplayphase = r.penaltykillphase = -1;
    r.possessiontime = -1;
    r.aggression2 = r.aggression = 3;
  }
  aiteams.nearestactor.fill(-1);
  aiteams.chasedistsq.fill(-1);
  aiteams.linelevel = {0, 1};
  aiteams.linethreshold = {3276, 3276};
  aim = aimatch{};
  // The AI clock starts at the current game clock, not at zero, so mstate must already hold the
  // right time when this is called.
  aim.aiclock = mstate.gameclock;
  // The first player of each team, 0 for home and 6 for away, so both entries name a valid player
  // of the right side from the start.
  aim.mostadvanced = {0, 6};
  aim.lastman = {0, 6};
  aim.crossoption = -1;
  // Only entry needs setting; the rest of each plan keeps the defaults from the reset above.
  for (goalieplanrecord &p : aim.goalieplan) p.entry = -1;
  aim.handovertime.fill(-1);
  aim.playshooter = aim.playdeflector = noactor;
  // -1 stands for no actor in the index fields from here on, as 0 would name a player.
  aim.blockgiven = aim.blocktargetactor = -1;
  aim.faceoffwinner = -1;
  aim.refstatus = -1;
  aim.celebrationscorer = -1;
}

// Registering also clears: a call during a match would wipe the AI's running state. The blocks are
// registered by address, so the three globals must stay where they are.
void registeraiblocks() {
  clearaistate();
  // The spans only point at the field tables; those have static storage as well, so a layout
  // remains valid after this function returns.
  static constexpr std::span<const statefield> actorlayout{aiactorfields};
  static constexpr std::span<const statefield> teamlayout{teamblockfields};
  static constexpr std::span<const statefield> matchlayout{aimatchfields};
  // One layout for 16 equal records. The size comes from the field table, while sizeof(aiactor) is
  // passed separately because the structs in memory may contain padding.
  registerstateblock("AIACTOR", aiactors.data(), int32_t(actorbytes) * 16, int32_t(actorbytes) * 16, actorlayout, 16,
                     int32_t(sizeof(aiactor)));
  // No record count here or for the match block: their tables already list each nested record with
  // its full offset.
  registerstateblock("AITEAMAI", &aiteams, int32_t(teambytes), int32_t(teambytes), teamlayout);
  registerstateblock("AIMATCH", &aim, int32_t(matchbytes), int32_t(matchbytes), matchlayout);
}
