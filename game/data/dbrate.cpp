// Team ratings.
#include "data/dbrate.h"

#include <algorithm>
#include <vector>

#include "data/dbleague.h"

namespace {

// The category sums stop at this slot, so goalies count just through the two goalie places read
// for category 3.
constexpr int32_t skaterslots = 37;  // slots 0..36; 37..39 hold goalies

// The attributes of the player in a slot word; null for an id whose record
// is not loaded (an empty slot).
const airecord *playerof(uint32_t w, const airecord *airecs, int32_t aicount) {
  uint32_t id = slotplayer(w);
  if (airecs == nullptr || !loadedid(id, aicount)) return nullptr;
  return &airecs[id];
}

// How many of the line-table bytes from..from+count-1 name slot i.
int32_t places(const teamrecord &team, int32_t from, int32_t count, int32_t i) {
  int32_t n = 0;
  for (int32_t b = from; b < from + count; b++)
    if (team.byte(b) == i) n++;
  return n;
}

// A0 of the goalie a goalie place names; 0 when it names no used slot.
uint32_t goalierating(const teamrecord &team, int32_t place, const airecord *airecs, int32_t aicount) {
  // An empty place holds 255, so the range test turns it away too.
  uint8_t slot = team.byte(place);
  if (slot >= DBteamslots) return 0;
  uint32_t w = team.slot(slot);
  if (slotposition(w) == 0) return 0;
  const airecord *r = playerof(w, airecs, aicount);
  return r != nullptr ? airecordget(*r, 0) : 0;
}

// (raw - min) x 100 / (max - min) for every entry; 100 for all when max equals min.
void normalise(const std::vector<uint32_t> &raw, std::vector<uint8_t> &out) {
  // Sorts a copy so that out keeps the order of raw, which must not be empty because front() is
  // read at once. For 201, 301 and 401 the results are 0, 50 and 100; fractions are dropped.
  std::vector<uint32_t> sorted = raw;
  std::sort(sorted.begin(), sorted.end());
  uint32_t min = sorted.front();
  uint32_t max = min;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    if (*it != 0) {
      max = *it;
      break;
    }
  out.resize(raw.size());
  for (size_t i = 0; i < raw.size(); i++)
    out[i] = max == min ? 100 : static_cast<uint8_t>((raw[i] - min) * 100 / (max - min));
}

}  // namespace

std::array<uint32_t, ratingcategories> rawteamratings(const teamrecord &team, const airecord *airecs,
                                                      int32_t aicount) {
  std::array<uint32_t, ratingcategories> sum = {1, 1, 1, 1, 1};
  for (int32_t i = 0; i < skaterslots; i++) {
    uint32_t w = team.slot(i);
    if (!slotdressed(w)) continue;
    const airecord *r = playerof(w, airecs, aicount);
    if (r == nullptr) continue;
    auto a = [r](int32_t n) { return airecordget(*r, n); };
    sum[0] += 2 * a(20) + 4 * a(24) + 4 * a(25) + 4 * a(26) + 2 * a(29) + a(30) + 4 * a(38);
    // A skater named in several of the six places is still just doubled.
    uint32_t weight = places(team, tr_doubled, 6, i) > 0 ? 2 : 1;
    sum[1] += weight * (2 * a(33) + a(37) + 2 * a(39));
    sum[2] += a(33) + a(32) + a(37);
    // Here the count itself is the factor: a skater in both five-player units counts twice, one in
    // neither adds nothing.
    sum[4] += static_cast<uint32_t>(places(team, tr_units, 10, i)) *
              (a(26) + 2 * a(38) + 2 * a(24) + 2 * a(29) + 2 * a(25) + a(27));
  }
  // With A0 of 50 and 40 the goalies add 3 x 50 + 40 = 190, so the raw category is 191. The
  // dressed bit is not looked at here.
  sum[3] += 3 * goalierating(team, tr_goalie1, airecs, aicount) + goalierating(team, tr_goalie2, airecs, aicount);
  return sum;
}

// Works in two passes because normalising needs the lowest and highest raw value of all used
// teams. Entry i of each list belongs to used[i]; unused records keep the ratings they had.
void DBrateteams() {
  DBleaguetables &t = leaguetables;
  if (t.teams == nullptr) return;
  std::vector<teamrecord *> used;
  for (int32_t id = 0; id < DBteamcount; id++)
    if (t.teams[id].used()) used.push_back(&t.teams[id]);
  if (used.empty()) return;

  std::array<std::vector<uint32_t>, ratingcategories> lists;
  for (teamrecord *team : used) {
    std::array<uint32_t, ratingcategories> raw = rawteamratings(*team, t.airecs, t.aicount);
    for (int32_t c = 0; c < ratingcategories; c++) {
      lists[c].push_back(raw[c]);
      // Sixteen bits are enough: category 0 can grow largest, to 37 x 21 x 63 + 1 = 48952.
      team->setrawrating(c, static_cast<uint16_t>(raw[c]));
    }
  }
  std::vector<uint32_t> overall(used.size(), 1);
  for (int32_t c = 0; c < ratingcategories; c++) {
    std::vector<uint8_t> normal;
    normalise(lists[c], normal);
    for (size_t i = 0; i < used.size(); i++) {
      used[i]->setrating(c, normal[i]);
      // Adding normalised values, not raw ones, gives the five categories equal weight; the total
      // lies in 1..501.
      overall[i] += normal[i];
    }
  }
  std::vector<uint8_t> normal;
  normalise(overall, normal);
  for (size_t i = 0; i < used.size(); i++) {
    used[i]->setrawoverall(static_cast<uint16_t>(overall[i]));
    used[i]->setoverall(normal[i]);
  }
}
