// The faceoff, body check, injury and fight hooks.
#include "events/evplay.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "data/crand.h"
#include "data/gamestats.h"
#include "data/userstats.h"
#include "events/announcer.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "events/pbp.h"
#include "events/pbpzones.h"
#include "events/rinkspeech.h"
#include "events/statline.h"
#include "events/statlines.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "timer.h"

// Turns faceoffs, checks, injuries and fights into play-by-play posts, crowd cues, counts and
// moves of the swing gauge. The hooks share evplay: a draw stores the two centres that
// evfaceoffwon later sorts into winner and loser, and the fight hooks keep there the last punch
// kinds, energy and standing they compare new values with. The check hooks find their pair of
// players and pass it to evhit, which decides what is said, while evhitcount does the counting on
// its own. Faceoff and check counts are left alone in a replay, but the gauge still moves.
evplaystate evplay = {};

namespace {

// Swing kinds of these hooks.
enum : int32_t { sw_faceoff = 12, sw_injury = 23, sw_hit = 27, sw_glass = 28, sw_fightblow = 30, sw_fightend = 31 };
// Crowd cues.
enum : int32_t { cue_boo1 = 1, cue_boo2 = 2, cue_injured = 1, cue_oh1 = 4, cue_oh2 = 5, cue_awaycheer = 7,
                 cue_homecheer = 9, cue_homefight = 10, cue_fight = 15 };
constexpr int32_t organfight = 14;       // the organ's fight tune
constexpr int32_t saidopening = 0;       // the opening faceoff is still to be described
constexpr int32_t saidannouncement = 6;  // a rink announcement waits for the faceoff
constexpr int32_t saidskipdraw = 8;      // the next draw is not described

constexpr int32_t centrespotx = 1056, centrespotz = 3312;  // the end-zone dots
constexpr int32_t checkingattribute = 12;  // as stored, 0..63
constexpr int32_t tendencyattribute = 10;  // on the rating scale
constexpr int32_t fightingattribute = 11;
constexpr uint8_t af2_nocontact = 0x20;    // flags2: kept out of contacts

bool playrunning() { return !playstopped() && faceoffpending() == 0; }
bool replaying() { return replayplayback != 0; }
int32_t teamof(const actor *a) { return a->ownteam & 1; }
bool plusward(const actor *a) { return (a->flags & af_attackplus) != 0; }
int32_t intensity() { return pbpintensity(pbpsituation); }
int32_t nameof(const actor *a) { return a != nullptr ? pbpplayername(a) : -1; }
bool isplayer(const actor *a) { return a != nullptr && a->index < playercount; }
bool skaterslot(int32_t slot) { return slot >= 0 && slot < 18; }
bool coin() { return (crand() & 1) != 0; }

// Turns an index into a player, or null for -1 and for actors that are not players, so a missing
// puck holder or centre can be passed straight in.
actor *actorat(int32_t index) { return index >= 0 && index < playercount ? &actors[size_t(index)] : nullptr; }

// A player's condition, 0..100: his roster slot's energy.
int32_t condition(const actor *a) {
  // Anyone without one of the 20 roster slots counts as fully fit, which also keeps the energy
  // lookup in range.
  if (!isplayer(a) || a->rosterslot >= 20) return 100;
  // Full energy is 4096, and the division rounds down: 2048 gives 50 and 1000 gives 24.
  return teams[size_t(teamof(a))].energy[a->rosterslot] * 100 / 4096;
}

bool nocontact(const actor *a) { return (a->flags2 & af2_nocontact) != 0; }

// The player who checked the victim: his last contact, null none.
actor *checkerof(const actor *victim) {
  if (!isplayer(victim)) return nullptr;
  actor *c = actorat(lastcontact(victim));
  // A player recorded as his own last contact has no checker.
  return c != victim ? c : nullptr;
}

// Adds one to the 10-bit check count of a skater's line, keeping the
// word's other bits.
void countlinecheck(int32_t team, int32_t slot) {
  const int32_t at = evline(team, slot);
  // A negative offset means the slot has no line to count for, and nothing may be written.
  if (at < 0) return;
  const uint16_t word = gdget16(at + pl_checks);
  // The second mask makes the count wrap within its own bits: 1023 becomes 0 and does not carry
  // into the bits kept beside it.
  const uint16_t count = uint16_t(((word & pl_checkmask) + 1) & pl_checkmask);
  gdput16(at + pl_checks, uint16_t((word & ~pl_checkmask) | count));
}

}  // namespace

void evplayreset() {
  evplay = {};
  // Index 0 is a real player, so the zeroed state is not enough; -1 marks that no centre is
  // remembered.
  evplay.centres = {-1, -1};
}

// ---- the faceoff --------------------------------------------------------------------

void evfaceoffwait() {
  // A faceoff wait drops the team horn, which evfightend asks to have armed.
  disarmteamhorn();
  pbppost(140, {});
}

void evfaceoffdraw(actor *centre, actor *other) {
  // The pair is kept for evfaceoffwon, so the draw must be reported before the win. Indexes are
  // stored, with -1 for a centre who is missing or not a player.
  evplay.centres = {isplayer(centre) ? centre->index : -1, isplayer(other) ? other->index : -1};
  if (!replaying()) {
    if (isplayer(centre)) statsaddfaceoff(statplayerindex(centre));
    if (isplayer(other)) statsaddfaceoff(statplayerindex(other));
  }
  const int32_t x = faceoffspotx(), z = faceoffspotz();
  const bool centreice = x == 0 && z == 0;
  const bool dot = std::abs(x) == centrespotx && std::abs(z) == centrespotz;
  // Centre ice and the four end-zone dots give 2, any other spot gives 1.
  const int32_t spot = centreice || dot ? 2 : 1;
  int32_t draw = coin() ? 2 : 1;
  // A spot between the blue lines turns 1 or 2 into 9 or 10.
  if (std::abs(z) < rink.blueline) draw += 8;
  // Holds only before any time has run off the first period. The opening draw replaces the value
  // above with 4 and uses up its flag, so it is described once until the flag is set again.
  if (saidflag(saidopening) != 0 && mstate.subticks == 0 && mstate.secondsleft == mstate.periodseconds &&
      mstate.period == 0) {
    setsaidflag(saidopening, 0);
    draw = 4;
  }
  if (saidflag(saidskipdraw) == 0) pbppost(21, {intensity(), draw, nameof(centre), nameof(other), spot, -1});
  // Cleared after each draw, so the flag silences one draw at most.
  setsaidflag(saidskipdraw, 0);
}

void evfaceoffwon(actor *winner) {
  if (!isplayer(winner)) return;
  const int32_t team = teamof(winner), other = 1 - team;
  if (!replaying()) {
    evteamadd(team, te_faceoffswon, 1);
    statsaddfaceoffwin(statplayerindex(winner));
    const float z = float(faceoffspotz());
    // Seen from the winner's attacking direction, a spot beyond the blue line is in his attacking
    // zone. For a player attacking minus, z = -3312 becomes 3312 and counts.
    if ((plusward(winner) ? z : -z) > float(rink.blueline)) evteamadd(team, te_faceoffsattack, 1);
    evhookdo.crowdcue(team == 1 ? cue_awaycheer : cue_homecheer);
  }
  // The remembered pair, ordered by team.
  actor *won = nullptr, *lost = nullptr;
  // The centres were stored in call order, not by team, so they are sorted here. A centre who is
  // not found leaves won or lost null, and his name is posted as -1.
  for (int32_t i : evplay.centres) {
    actor *c = actorat(i);
    if (c == nullptr) continue;
    if (teamof(c) == team)
      won = c;
    else
      lost = c;
  }
  swingadd(sw_faceoff, team);
  // A waiting rink announcement is played now and its flag cleared, so it is heard once.
  if (saidflag(saidannouncement) != 0) {
    rinkspeechplay();
    setsaidflag(saidannouncement, 0);
  }
  // The gauge and the announcement come before this return, so they also happen in a replay; only
  // the description is skipped.
  if (replaying()) return;
  // The puck's vertical speed picks the wording: -20 posts event 9, -12 tosses a coin between the
  // loser with 10 and the winner with 9, and -5 names the winner with 12. Exactly -16 falls in the
  // middle case and exactly -9 in the last.
  const float v = puckactor->fvy;
  if (v < -16.0f) {
    pbppost(9, {nameof(actorat(mstate.lasttoucher)), intensity(), pbpteamword(other)});
  } else if (v < -9.0f) {
    if (coin())
      pbppost(20, {pbpteamword(other), intensity(), nameof(lost), 10});
    else
      pbppost(20, {pbpteamword(team), intensity(), nameof(won), 9});
  } else {
    pbppost(20, {pbpteamword(team), intensity(), nameof(won), 12});
  }
}

void evfaceoffremark(actor *centre, actor *other) {
  pbppost(112, {nameof(centre), nameof(other), intensity()});
  pbpforce(0);
}

// ---- checks --------------------------------------------------------------------------

void evhit(actor *hitter, actor *victim, int32_t index) {
  if (hitter == nullptr || victim == nullptr || index < 0 || index >= int32_t(hitkinds.size())) return;
  // 1. The referee checked.
  if (isreferee(victim)) {
    crowdhitcue(victim);
    return;
  }
  if (!isplayer(hitter) || !isplayer(victim)) return;
  // 2. A loose puck: only a check on its last toucher, and not with the puck deep below.
  if (puckactor->holder < 0 && (mstate.lasttoucher != victim->index || puckactor->fy < -96.0f)) return;
  // 4. The strength.
  const int32_t checking = hitter->attr[checkingattribute];
  // Index 3 starts at 4 and the rest at 1 or 2 by the checking attribute. For index 2 or 3, an
  // attribute above 30 then raises it to 6, so index 3 gives 4 with 30 and 6 with 31.
  int32_t strength = index == 3 ? 4 : checking < 31 ? 1 : 2;
  if (index == 2 || index == 3) {
    // The crowd reacts before the tests for stopped play, team-mates and light hits, so it can be
    // heard when no check is posted.
    crowdhitcue(victim);
    if (checking > 30) strength = 6;
  }
  // 5. Nothing with play stopped, between team-mates or for a light hit.
  const int32_t power = contactstrength(victim);
  // Index 5 needs less force: a power of 10 is described for it but is too light for the other
  // indexes.
  const bool light = index == 5 ? power <= 5 : power < 16;
  if (playstopped() || teamof(hitter) == teamof(victim) || light) return;
  // 6. The check.
  const int32_t kind = index == 2 ? pbphitspot(victim->x, victim->z) : hitkinds[size_t(index)];
  pbppost(5, {nameof(hitter), nameof(victim), strength, kind});
  // 7. The remark's bits.
  const int32_t shape = condition(victim);
  // The bits add up independently. For index 3, with both players open to contact, a hitter rated
  // 12 and a victim at 80 per cent, they are 1 + 0x40 + 4 = 0x45. A victim at exactly 25 gets
  // neither bit 1 nor 0x20.
  int32_t bits = 0;
  if (!nocontact(hitter) && !nocontact(victim) && shape > 25) bits |= 1;
  if (getrating(hitter, tendencyattribute) > 10) bits |= 0x40;
  if (index == 3) {
    // The random number is drawn only for a tired victim, as the condition is tested first.
    if (shape < 25 && crand() % 4 == 0) bits |= 0x20;
    if (shape > 75) bits |= 4;
  }
  if (bits != 0 && pbpenabled() != 0 && periodbucket() != 0) pbppost(334, {bits, nameof(victim)});
}

void evhitcount(actor *hitter) {
  if (!isplayer(hitter) || !playrunning()) return;
  const int32_t team = teamof(hitter);
  if (!replaying()) {
    evteamadd(team, te_bodychecks, 1);
    // The line's count has narrower conditions than the team's and the player's own: position
    // above 0 and a roster slot of 0 to 17.
    if (hitter->position > 0 && skaterslot(hitter->rosterslot)) countlinecheck(team, hitter->rosterslot);
    statsaddhit(statplayerindex(hitter));
  }
  // The gauge is match state: it moves in a replay as it did live.
  swingadd(sw_hit, team);
}

// Without a known checker nothing is described, since a fall alone does not say who caused it.
void evhitfall(actor *victim) {
  actor *hitter = checkerof(victim);
  if (hitter != nullptr) evhit(hitter, victim, 2);
}

void evhitbig(actor *victim) {
  actor *hitter = checkerof(victim);
  if (hitter != nullptr) evhit(hitter, victim, 3);
  if (!isplayer(victim)) return;
  // The replay hook may be unset, so it is tested before the call. A missing checker does not
  // prevent the request; his index is sent as -1.
  if (evhookdo.requestreplay != nullptr)
    evhookdo.requestreplay(0, mstate.gameclock, hitter != nullptr ? hitter->index : -1, victim->index, victim->x,
                           victim->z);
}

void evcheckcarrier(actor *hitter) {
  // Needs a player holding the puck. With a loose puck the holder becomes null and nothing
  // happens.
  actor *holder = actorat(puckactor->holder);
  if (hitter != nullptr && holder != nullptr) evhit(hitter, holder, 4);
}

// The coin picks between index 5, with its lower force limit, and index 1, so the same medium
// check is described on some calls and not on others.
void evhitrandom(actor *hitter, actor *victim) { evhit(hitter, victim, coin() ? 5 : 1); }

void evglassbroken(actor *player) {
  pbpspeaknow();
  // The first name is -1 because no hitter is named for the glass.
  pbppost(5, {-1, nameof(player), 2, 256});
  if (isplayer(player)) swingadd(sw_glass, teamof(player));
  pbpspeaknow();
}

// ---- the injury ----------------------------------------------------------------------

void evinjury(actor *player) {
  if (!isplayer(player)) return;
  const int32_t team = teamof(player);
  evhookdo.crowdcue(coin() ? cue_oh1 : cue_oh2);
  statlineinjury(player->rosterslot, team);
  // Event 263 needs the coin to fall its way, fewer than two such posts since evplayreset, and
  // commentary enabled. Otherwise the plain event 6 names the player and his team.
  if (coin() || evplay.injurystories >= 2 || pbpenabled() == 0) {
    pbppost(6, {intensity(), nameof(player), pbpteamword(team)});
  } else {
    pbppost(263, {injuryproneness(player->index) != 0 ? 2 : 1});
    evplay.injurystories++;
  }
  // An injury to a team 0 player adds a second crowd cue to the one above.
  if (team == 0) evhookdo.crowdcue(cue_injured);
  swingadd(sw_injury, team);
  const actor *hitter = checkerof(player);
  if (evhookdo.requestreplay != nullptr)
    evhookdo.requestreplay(3, mstate.gameclock, hitter != nullptr ? hitter->index : -1, player->index, player->x,
                           player->z);
}

// ---- fights --------------------------------------------------------------------------

void evfightstart(actor *fighter, actor *opponent) {
  // Sets the flow hold that evfightend releases, so each start needs a matching end.
  flowsethold(1);
  pbppost(911, {intensity(), nameof(fighter), nameof(opponent)});
}

void evfightblow(actor *fighter, actor *opponent) {
  // Both must be players, as their roster slots and teams identify the two sides of the stored
  // fact.
  if (isplayer(fighter) && isplayer(opponent))
    notefightfact(storylinesubject(teamof(fighter), fighter->rosterslot),
                  storylinesubject(teamof(opponent), opponent->rosterslot), teamof(fighter), teamof(opponent));
  evhookdo.crowdcue(cue_fight);
  if (isplayer(fighter) && getrating(fighter, fightingattribute) > 9)
    pbppost(913, {intensity(), nameof(fighter)});
  else
    pbppost(915, {intensity(), nameof(fighter)});
  // Forgets the last standing and energy, so evfightswing takes a fresh baseline and
  // evfightstanding can post any band again.
  evplay.standingband = 0;
  evplay.fightenergy = 0;
  evplay.fightover = 0;
  if (isplayer(fighter)) swingadd(sw_fightblow, teamof(fighter));
}

void evfightbrewing(actor *fighter) {
  pbppost(914, {intensity(), nameof(fighter)});
  if (crand() % 10 == 0) evhookdo.organplaycue(organfight);
  // The punch memory starts empty for both sides, so no repeats carry over from an earlier fight.
  evplay.punchkind = {0, 0};
  evplay.punchtime = {0, 0};
  evplay.punchrepeats = {0, 0};
}

void evfightswing(actor *fighter, actor *opponent, int32_t energy) {
  // Zero means no baseline yet, so the first energy is stored and nothing is said.
  if (evplay.fightenergy == 0) {
    evplay.fightenergy = energy;
    return;
  }
  const int32_t change = energy - evplay.fightenergy;
  // The change must exceed a twentieth of the baseline: from 200, 190 is silent but 189 posts 4.
  // The baseline moves only after a post, so small changes add up until they count.
  if (std::abs(change) <= std::abs(evplay.fightenergy) / 20) return;
  pbppost(917, {change < 0 ? 4 : 8, intensity(), nameof(fighter), nameof(opponent)});
  evplay.fightenergy = energy;
}

void evfightstanding(actor *fighter, actor *opponent, int32_t a, int32_t b) {
  const int32_t d = std::abs(a - b);
  // A gap of 50 or more gives 0 and is not posted, and the remembered band stays. For a = 30 and b
  // = 45 the gap is 15, so band 2 is posted with the opponent named first.
  const int32_t band = d <= 9 ? 1 : d < 20 ? 2 : d < 40 ? 4 : d < 50 ? 8 : 0;
  if (band == 0 || band == evplay.standingband) return;
  const bool first = a >= b;
  pbppost(918, {band, intensity(), nameof(first ? fighter : opponent), nameof(first ? opponent : fighter)});
  evplay.standingband = band;
}

void evfightpunch(actor *fighter, actor *opponent, int32_t index) {
  if (!isplayer(fighter) || index < 0 || index >= int32_t(fightpunchkinds.size())) return;
  const size_t side = size_t(teamof(fighter));
  const int32_t kind = fightpunchkinds[size_t(index)];
  const int32_t t = int32_t(timerticks.load());
  if (evplay.punchkind[side] == kind) {
    evplay.punchrepeats[side]++;
    evplay.punchtime[side] = t;
  } else {
    evplay.punchkind[side] = kind;
    evplay.punchtime[side] = t;
    // A new kind from one side clears the repeats of both, so the other side's run starts over
    // too.
    evplay.punchrepeats = {0, 0};
  }
  // Index 3 updates the memory above but is never described.
  if (index == 3) return;
  // The first punch of a kind posts event 917. The next three post event 944 with 2, 4 and 8, the
  // fifth posts nothing and sets the count back to 0, and the sixth starts again at 2.
  const int32_t r = evplay.punchrepeats[side];
  if (r > 3) {
    evplay.punchrepeats[side] = 0;
  } else if (r >= 1) {
    pbppost(944, {intensity(), 1 << r});
  } else {
    pbppost(917, {kind, intensity(), nameof(fighter), nameof(opponent)});
    pbpspeaknow();
  }
}

void evfightend(actor *winner, actor *loser, int32_t index) {
  flowsethold(0);
  // An unknown outcome is treated as 0, so the fight is always closed and the horn and crowd still
  // follow.
  if (index < 0 || index > 2) index = 0;
  const int32_t team = isplayer(winner) ? teamof(winner) : 0;
  swingadd(sw_fightend, team);
  pbpspeaknow();
  evplay.fightover = 1;
  // Someone who is not a player counts as 0 here, which keeps the comparisons below defined.
  const int32_t we = isplayer(winner) ? fighthealthword(winner) : 0;
  const int32_t le = isplayer(loser) ? fighthealthword(loser) : 0;
  constexpr std::array<int32_t, 3> codes = {1, 2, 4};
  // The winner is announced only with a lead of more than 10; the cues below do not depend on it.
  if (we - le > 10) pbppost(919, {intensity(), nameof(winner), codes[size_t(index)], nameof(loser)});
  evhookdo.armteamhorn(team);
  if (team == 1)
    evhookdo.crowdcue(coin() ? cue_boo1 : cue_boo2);
  else
    evhookdo.crowdcue(cue_homefight);
  if (index != 0) return;
  int32_t bits = 0;
  // With 60 against 15 the winner has health left and leads by 45, so the bits are 6. With 30
  // against 15 only 4 is set.
  if (we > 0) bits |= 4;
  if (we - le > 40) bits |= 2;
  if (bits != 0) pbppost(337, {bits});
  pbpspeaknow();
}

void evfightremark(actor *player, actor *other, int32_t index) {
  constexpr std::array<int32_t, 3> kinds = {1, 2, 4};
  // Unlike evfightend, an index out of range is dropped here; 0, 1 and 2 post 1, 2 and 4.
  if (index < 0 || index > 2) return;
  pbppost(924, {intensity(), kinds[size_t(index)], nameof(player), nameof(other)});
}
