// The line-up builder: dressing, the line table's units, the cleaner, the
// candidates and their order, and the validity check.
#include "data/dblines.h"

#include <algorithm>
#include <vector>

#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"

namespace {

constexpr int32_t skaterslots = 37;  // 0..36; 37..39 hold goalies
constexpr int32_t groupcount = 8;

constexpr uint8_t C = lp_centre, LW = lp_leftwing, RW = lp_rightwing, D = lp_defence, G = lp_goalie;

}  // namespace

// Groups: 0 the goalies, 1 the forward lines, 2 the defence pairs, 3 the
// further pair, then one group for each two special units of a size.
const std::array<lineunit, lineunitcount> lineunits = {{
    {12, 3, 1, {LW, C, RW}},        // 1
    {15, 3, 1, {LW, C, RW}},        // 2
    {18, 3, 1, {LW, C, RW}},        // 3
    {21, 3, 1, {LW, C, RW}},        // 4
    {24, 2, 2, {D, D}},             // 5
    {26, 2, 2, {D, D}},             // 6
    {28, 2, 2, {D, D}},             // 7
    {48, 2, 3, {D, D}},             // 8
    {30, 5, 4, {LW, C, RW, D, D}},  // 9
    {35, 5, 4, {LW, C, RW, D, D}},  // 10
    {40, 4, 5, {C, LW, D, D}},      // 11
    {44, 4, 5, {C, LW, D, D}},      // 12
    {50, 4, 6, {C, LW, D, D}},      // 13
    {54, 4, 6, {C, LW, D, D}},      // 14
    {58, 3, 7, {C, D, D}},          // 15
    {61, 3, 7, {C, D, D}},          // 16
    {64, 2, 0, {G, G}},             // 17
}};

uint8_t *lineunitstart(teamrecord *team, int32_t n) {
  if (team == nullptr || n < 1 || n > lineunitcount) return nullptr;
  return team->b + lineunits[static_cast<size_t>(n - 1)].offset;
}

namespace {

template <int32_t N>
uint8_t *unitaccessor(teamrecord *team) {
  return lineunitstart(team, N);
}

}  // namespace

const std::array<lineunitaccessor, lineunitcount> lineunitaccessors = {
    unitaccessor<1>,  unitaccessor<2>,  unitaccessor<3>,  unitaccessor<4>,  unitaccessor<5>,  unitaccessor<6>,
    unitaccessor<7>,  unitaccessor<8>,  unitaccessor<9>,  unitaccessor<10>, unitaccessor<11>, unitaccessor<12>,
    unitaccessor<13>, unitaccessor<14>, unitaccessor<15>, unitaccessor<16>, unitaccessor<17>};

namespace {

bool isskater(uint32_t w) { return slotposition(w) >= lp_centre && slotposition(w) <= lp_defence; }
bool isgoalie(uint32_t w) { return slotposition(w) == lp_goalie; }
bool isforward(uint32_t w) { return slotposition(w) >= lp_centre && slotposition(w) <= lp_rightwing; }
bool isdefence(uint32_t w) { return slotposition(w) == lp_defence; }

// A slot that may stand in a skater place (slots 0..36, positions 1..4) or a
// goalie place (37..39, position 5), position only.
bool rightkind(const teamrecord *team, uint32_t slot, bool goalieplace) {
  if (slot >= static_cast<uint32_t>(DBteamslots)) return false;
  uint32_t w = team->slot(static_cast<int32_t>(slot));
  return goalieplace ? slot >= static_cast<uint32_t>(skaterslots) && isgoalie(w)
                     : slot < static_cast<uint32_t>(skaterslots) && isskater(w);
}

bool placeok(const teamrecord *team, uint32_t slot, bool goalieplace) {
  if (!rightkind(team, slot, goalieplace)) return false;
  uint32_t w = team->slot(static_cast<int32_t>(slot));
  return slotdressed(w) && !slotunavailable(w);
}

int32_t placeoffset(const lineunit &u, int32_t p) { return u.offset + p; }

bool unitok(const teamrecord *team, int32_t n) {
  const lineunit &u = lineunits[static_cast<size_t>(n - 1)];
  for (int32_t p = 0; p < u.places; p++)
    if (!placeok(team, team->byte(placeoffset(u, p)), n == goalieunit)) return false;
  return true;
}

void setdressed(teamrecord *team, int32_t i, bool on) {
  uint32_t w = team->slot(i);
  team->setslot(i, on ? w | sw_dressed : w & ~sw_dressed);
}

// The fit table: rows the position a place asks for (centre, left wing,
// right wing, defence), columns the player's (centre, left wing, right wing,
// defence, other).
constexpr std::array<std::array<int8_t, 5>, 4> fittable = {{
    {0, 24, 24, 50, 51},
    {20, 0, 8, 50, 51},
    {20, 8, 0, 50, 51},
    {50, 40, 40, 0, 51},
}};

// A candidate for a place, one per slot of the place's kind.
struct candidate {
  int32_t rating;
  uint16_t slot;
  uint8_t uses;     // in the current group
  uint8_t dressed;
};
static_assert(sizeof(candidate) == 8);

// Dressed first, then fewest uses in the group, then the higher weighed
// rating (rating minus fit; goalies by rating alone); the list is in slot
// order and a stable sort keeps the earlier of two equal candidates first.
void sortcandidates(std::vector<candidate> &list, const teamrecord *team, int32_t asks) {
  auto weighed = [&](const candidate &c) {
    if (asks == lp_goalie) return c.rating;
    return c.rating - positionfit(asks, static_cast<int32_t>(slotposition(team->slot(c.slot))));
  };
  std::stable_sort(list.begin(), list.end(), [&](const candidate &a, const candidate &b) {
    if (a.dressed != b.dressed) return a.dressed > b.dressed;
    if (a.uses != b.uses) return a.uses < b.uses;
    return weighed(a) > weighed(b);
  });
}

// The attribute 0 of every slot's player: the loaded attribute table, else
// the records read for the roster; 0 where neither has the player.
std::array<uint32_t, DBteamslots> attribute0s(const teamrecord *team) {
  std::array<uint32_t, DBteamslots> a{};
  const DBleaguetables &t = leaguetables;
  if (t.airecs != nullptr) {
    for (int32_t i = 0; i < DBteamslots; i++) {
      uint32_t w = team->slot(i);
      if (slotposition(w) != 0 && loadedid(slotplayer(w), t.aicount))
        a[static_cast<size_t>(i)] = airecordget(t.airecs[slotplayer(w)], 0);
    }
  } else if (db.open) {
    std::vector<airecord> cells(DBteamslots);
    if (DBgetrosterrecords(DBK_airecords, team, cells.data()) != nullptr)
      for (int32_t i = 0; i < DBteamslots; i++) a[static_cast<size_t>(i)] = airecordget(cells[static_cast<size_t>(i)], 0);
  }
  return a;
}

// The best-rated (lowest slot on a tie) undressed available slot of the
// range that `wanted` accepts; -1 for none.
int32_t bestundressed(const teamrecord *team, const std::array<int32_t, DBteamslots> &rating, int32_t from,
                      int32_t to, bool (*wanted)(uint32_t)) {
  int32_t best = -1;
  for (int32_t i = from; i < to; i++) {
    uint32_t w = team->slot(i);
    if (!wanted(w) || slotdressed(w) || slotunavailable(w)) continue;
    if (best < 0 || rating[static_cast<size_t>(i)] > rating[static_cast<size_t>(best)]) best = i;
  }
  return best;
}

int32_t countdressed(const teamrecord *team, bool (*wanted)(uint32_t)) {
  int32_t n = 0;
  for (int32_t i = 0; i < skaterslots; i++)
    if (slotdressed(team->slot(i)) && wanted(team->slot(i))) n++;
  return n;
}

// Dresses the best of the skaters `wanted` accepts until `enough` says stop.
template <typename Enough>
void dressskaters(teamrecord *team, const std::array<int32_t, DBteamslots> &rating, bool (*wanted)(uint32_t),
                  Enough enough) {
  while (!enough() && countdressedskaters(team) < dressedskaters) {
    int32_t best = bestundressed(team, rating, 0, skaterslots, wanted);
    if (best < 0) return;
    setdressed(team, best, true);
  }
}

// Fills the empty places of unit n from the candidates of its kind.
void fillunit(teamrecord *team, int32_t n, const std::array<int32_t, DBteamslots> &rated,
              std::array<uint8_t, DBteamslots> &uses) {
  const lineunit &u = lineunits[static_cast<size_t>(n - 1)];
  bool goalies = n == goalieunit;
  // The forward lines are filled left wing, right wing, centre.
  std::array<int32_t, 5> order = {0, 1, 2, 3, 4};
  if (u.group == 1) order = {0, 2, 1, 3, 4};
  for (int32_t k = 0; k < u.places; k++) {
    int32_t p = order[static_cast<size_t>(k)];
    int32_t offset = placeoffset(u, p);
    if (team->byte(offset) != emptyplace) continue;
    std::vector<candidate> list;
    for (int32_t i = goalies ? skaterslots : 0; i < (goalies ? DBteamslots : skaterslots); i++) {
      if (!rightkind(team, static_cast<uint32_t>(i), goalies)) continue;
      uint32_t w = team->slot(i);
      list.push_back(candidate{rated[static_cast<size_t>(i)], static_cast<uint16_t>(i), uses[static_cast<size_t>(i)],
                               static_cast<uint8_t>(slotdressed(w) && !slotunavailable(w) ? 1 : 0)});
    }
    sortcandidates(list, team, u.asks[static_cast<size_t>(p)]);
    // A place no dressed player can take stays empty.
    if (list.empty() || list.front().dressed == 0) continue;
    team->setline(offset - tr_lines, static_cast<uint8_t>(list.front().slot));
    uses[list.front().slot]++;
  }
}

}  // namespace

int32_t positionfit(int32_t asks, int32_t has) {
  if (asks < lp_centre || asks > lp_defence) return 0;
  int32_t column = has >= lp_centre && has <= lp_defence ? has - 1 : 4;
  return fittable[static_cast<size_t>(asks - 1)][static_cast<size_t>(column)];
}

int32_t playerrating(uint32_t w, uint32_t attribute0, int32_t random, bool dressedonly) {
  if (dressedonly && (!slotdressed(w) || slotunavailable(w))) return -100;
  int32_t rating = static_cast<int32_t>(attribute0 & 0x3F) + 1;
  uint32_t status = slotstatus(w);
  if (isgoalie(w)) return status == 6 ? rating - 30 : rating;
  rating -= random;
  if (status == 1 || status == 5) rating -= 20;
  if (status == 4) rating += 20;
  return std::max(rating, 1);
}

int32_t countdressedskaters(const teamrecord *team) {
  if (team == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < skaterslots; i++)
    if (slotposition(team->slot(i)) != 0 && slotdressed(team->slot(i))) n++;
  return n;
}

int32_t countdressedgoalies(const teamrecord *team) {
  if (team == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = skaterslots; i < DBteamslots; i++)
    if (slotposition(team->slot(i)) != 0 && slotdressed(team->slot(i))) n++;
  return n;
}

void clearlines(teamrecord *team) {
  if (team == nullptr) return;
  for (int32_t n = 0; n < tr_linecount; n++) team->setline(n, emptyplace);
  for (int32_t i = 0; i < DBteamslots; i++) setdressed(team, i, false);
}

int32_t forwardlinesvalid(const teamrecord *team) {
  if (team == nullptr) return 0;
  for (int32_t n = 1; n <= 4; n++)
    if (!unitok(team, n)) return 0;
  return 1;
}

void cleanlines(teamrecord *team) {
  if (team == nullptr) return;
  for (int32_t n = 1; n <= lineunitcount; n++) {
    const lineunit &u = lineunits[static_cast<size_t>(n - 1)];
    for (int32_t p = 0; p < u.places; p++) {
      int32_t offset = placeoffset(u, p);
      if (!placeok(team, team->byte(offset), n == goalieunit)) team->setline(offset - tr_lines, emptyplace);
    }
  }
}

std::array<uint8_t, DBteamslots> groupuses(const teamrecord *team, int32_t group) {
  std::array<uint8_t, DBteamslots> uses{};
  if (team == nullptr) return uses;
  for (const lineunit &u : lineunits) {
    if (u.group != group) continue;
    for (int32_t p = 0; p < u.places; p++) {
      uint8_t slot = team->byte(placeoffset(u, p));
      if (slot < DBteamslots) uses[slot]++;
    }
  }
  return uses;
}

int32_t linesvalid(const teamrecord *team) {
  if (team == nullptr) return 0;
  for (int32_t n = 1; n <= lineunitcount; n++)
    if (!unitok(team, n)) return 0;
  // The two goalie places name two goalies, not one twice.
  const lineunit &g = lineunits[goalieunit - 1];
  if (team->byte(g.offset) == team->byte(g.offset + 1)) return 0;
  return countdressedskaters(team) == dressedskaters && countdressedgoalies(team) == dressedgoalies ? 1 : 0;
}

int32_t autolines(teamrecord *team) {
  if (team == nullptr) return 0;
  // 1. Unavailable players are undressed, and so is a dressed player who can
  // stand in no place of his slot (a goalie in a skater slot, or the reverse).
  for (int32_t i = 0; i < DBteamslots; i++) {
    uint32_t w = team->slot(i);
    bool fits = i < skaterslots ? isskater(w) : isgoalie(w);
    if (slotdressed(w) && (slotunavailable(w) || (slotposition(w) != 0 && !fits))) setdressed(team, i, false);
  }
  if (linesvalid(team)) return 0;

  // The ratings, drawn once: a skater with an id in 1290..1402 loses a random 0..15.
  std::array<uint32_t, DBteamslots> a0 = attribute0s(team);
  std::array<int32_t, DBteamslots> rating{};
  for (int32_t i = 0; i < DBteamslots; i++) {
    uint32_t w = team->slot(i);
    if (slotposition(w) == 0) continue;
    int32_t random = 0;
    if (isskater(w) && slotplayer(w) >= 1290 && slotplayer(w) <= 1402) random = (crand() >> 5) & 15;
    rating[static_cast<size_t>(i)] = playerrating(w, a0[static_cast<size_t>(i)], random, false);
  }

  // 2. Eighteen skaters: too many lose those in none of the forward lines and
  // defence pairs; too few are made up with defencemen to six, forwards to
  // twelve, and then any skater.
  if (countdressedskaters(team) > dressedskaters) {
    std::array<bool, DBteamslots> stands{};
    for (int32_t n = 1; n <= regularunits; n++) {
      const lineunit &u = lineunits[static_cast<size_t>(n - 1)];
      for (int32_t p = 0; p < u.places; p++)
        if (team->byte(placeoffset(u, p)) < DBteamslots) stands[team->byte(placeoffset(u, p))] = true;
    }
    for (int32_t i = 0; i < skaterslots; i++)
      if (slotposition(team->slot(i)) != 0 && slotdressed(team->slot(i)) && !stands[static_cast<size_t>(i)])
        setdressed(team, i, false);
  }
  if (countdressedskaters(team) < dressedskaters) {
    dressskaters(team, rating, isdefence, [&] { return countdressed(team, isdefence) >= dresseddefence; });
    dressskaters(team, rating, isforward, [&] { return countdressed(team, isforward) >= dressedforwards; });
    dressskaters(team, rating, isskater, [] { return false; });
  }

  // 3. Two goalies: the lowest-rated of too many are undressed, the best of
  // the others dressed when there are too few.
  while (countdressedgoalies(team) > dressedgoalies) {
    int32_t worst = -1;
    for (int32_t i = skaterslots; i < DBteamslots; i++)
      if (slotposition(team->slot(i)) != 0 && slotdressed(team->slot(i)) &&
          (worst < 0 || rating[static_cast<size_t>(i)] <= rating[static_cast<size_t>(worst)]))
        worst = i;
    setdressed(team, worst, false);
  }
  while (countdressedgoalies(team) < dressedgoalies) {
    int32_t best = bestundressed(team, rating, skaterslots, DBteamslots, isgoalie);
    if (best < 0) break;
    setdressed(team, best, true);
  }

  // 4. Places that no longer name a dressed, available player of their kind are emptied.
  cleanlines(team);

  // 5. The empty places, group by group: the goalies, the forward lines, the
  // defence pairs, then the special units in table order.
  std::array<int32_t, DBteamslots> rated{};
  for (int32_t i = 0; i < DBteamslots; i++) {
    uint32_t w = team->slot(i);
    rated[static_cast<size_t>(i)] =
        slotdressed(w) && !slotunavailable(w) ? rating[static_cast<size_t>(i)] : -100;
  }
  std::array<std::array<uint8_t, DBteamslots>, groupcount> uses;
  for (int32_t g = 0; g < groupcount; g++) uses[static_cast<size_t>(g)] = groupuses(team, g);
  fillunit(team, goalieunit, rated, uses[0]);
  for (int32_t n = 1; n < goalieunit; n++) fillunit(team, n, rated, uses[lineunits[static_cast<size_t>(n - 1)].group]);
  return 1;
}
