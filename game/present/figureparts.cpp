// The body-part order tables and the polygon turn count of the software path.
#include "present/figureparts.h"

#include <cmath>

#include "present/figure.h"
#include "skeleton.h"

// Builds the list by which the software path orders a figure's body parts in depth.
// locatefigurejoints has to fill figurejointindex from the skeleton first, because viewz reads
// joint depths through it. figurepartsort then takes one offset row by figure kind and quadrant,
// adds it to the rounded joint depths and appends the entries. polyturns stands apart and works
// only on the points it is given.
const std::array<std::array<std::array<int32_t, 14>, 4>, 2> figurepartorder{{
    {{
        {30, 30, 10, 10, 50, 50, 60, 60, 50, 50, 30, 30, 50, 50},
        {-30, 10, -10, 10, 50, 70, 60, 80, -30, 30, -30, 20, 50, 70},
        {-30, -30, -10, -10, 70, 70, 80, 80, -50, -50, -30, -30, 60, 60},
        {10, -30, 10, -10, 70, 50, 80, 60, 30, -30, 20, -30, 70, 50},
    }},
    {{
        {30, 30, 20, 20, 40, 40, 50, 50, 10, 10, 50, 50, 0, 0},
        {-30, 10, -10, 30, 60, 80, -10, 30, -50, 0, -30, -30, 0, 0},
        {-30, -30, -10, -10, 70, 70, -10, -10, -50, -50, -30, -30, 0, 0},
        {10, -30, 30, -10, 80, 60, 30, -10, 0, -50, -30, -30, 0, 0},
    }},
}};

int32_t figurequadrant(const figure &f) {
  // Adding 0x2000, an eighth of a turn, centres each quadrant on its direction before the top two
  // bits are taken. A difference of 0x3000 gives 0x5000 >> 14 = 1, and -0x3000 wraps to 0xF000 and
  // gives 3.
  return int32_t((uint32_t(f.viewbearing - f.facing + 0x2000) & 0xFFFFu) >> 14);
}

int32_t polyturns(int32_t n, const float *points) {
  if (n < 2 || points == nullptr) return 0;
  int32_t turns = 0, last = 0, first = 0;
  for (int32_t i = 0; i < n; i++) {
    const int32_t j = (i + 1) % n;
    const float dy = points[2 * j + 1] - points[2 * i + 1];
    const int32_t sign = dy > 0.0f ? 1 : dy < 0.0f ? -1 : 0;
    if (sign == 0) continue;
    if (first == 0) first = sign;
    else if (sign != last) turns++;
    last = sign;
  }
  // The walk ends without comparing the last direction with the first, so that change is counted
  // here. A square steps flat, down, flat, up: one turn in the loop and one here make 2.
  if (first != 0 && last != first) turns++;
  return turns;
}

const std::array<const char *, fj_count> figurejointnames{
    "lhip",   "rhip",   "lknee",  "rknee", "lankle", "rankle", "lshldr", "rshldr",   "lelbow",   "relbow",   "lwrist", "rwrist",
    "lfinger", "rfinger", "back", "head",  "chin",   "neck",   "pelvis", "stikbutt", "stikheel", "stiktip", "puck"};

// Starts at -1 throughout, so a lookup before locatefigurejoints falls back instead of reading
// joint 0.
std::array<int32_t, fj_count> figurejointindex = [] {
  std::array<int32_t, fj_count> none{};
  none.fill(-1);
  return none;
}();

void locatefigurejoints(const skeleton *s) {
  for (int32_t j = 0; j < fj_count; j++) {
    const int32_t at = s != nullptr ? skellocatejoint(s, figurejointnames[size_t(j)]) : -1;
    // An index beyond the figure's own joint array counts as missing, since viewz uses it
    // unchecked as a subscript.
    figurejointindex[size_t(j)] = at >= 0 && at < figurejoints ? at : -1;
  }
}

namespace {

// A joint the skeleton lacks takes the depth of the figure's position, so its part still gets a
// usable key.
float viewz(const figure &f, int32_t joint) {
  const int32_t at = figurejointindex[size_t(joint)];
  return at >= 0 ? f.viewjoints[size_t(at)].z : f.viewposition.z;
}

int32_t roundz(float z) { return int32_t(std::lround(z)); }

}  // namespace

int32_t figurepartsort(const figure &f, int32_t owner, std::array<figurepartentry, figurepartmax> &list,
                       int32_t count) {
  const bool goalie = (f.kindword & fk_kindmask) == uint32_t(figure_goalie);
  // Offsets lie in left and right pairs, and quadrants 1 and 3 hold the same pairs swapped. A
  // change to one of these rows needs its mirror in the other.
  const std::array<int32_t, 14> &r = figurepartorder[goalie ? 1 : 0][size_t(figurequadrant(f))];
  const auto add = [&](int32_t part, int32_t key) {
    // Entries beyond the list's end are dropped silently and the count stays put, so two figures
    // can share one list.
    if (count < 0 || count >= figurepartmax) return;
    list[size_t(count++)] = figurepartentry{part, owner + 2 * key};
  };
  add(fp_lowerleftarm, r[0] + roundz(viewz(f, fj_lwrist)));
  add(fp_upperleftarm, r[2] + roundz(viewz(f, fj_lelbow)));
  add(fp_lowerrightarm, r[1] + roundz(viewz(f, fj_rwrist)));
  add(fp_upperrightarm, r[3] + roundz(viewz(f, fj_relbow)));
  add(fp_lowerleftleg, r[6] + roundz(viewz(f, fj_lknee)));
  add(fp_upperleftleg, r[4] + roundz(viewz(f, fj_lhip)));
  add(fp_lowerrightleg, r[7] + roundz(viewz(f, fj_rknee)));
  add(fp_upperrightleg, r[5] + roundz(viewz(f, fj_rhip)));
  add(fp_head, roundz(viewz(f, fj_head)));
  add(fp_torso, roundz(viewz(f, fj_back)));
  add(fp_righthand, r[9] + roundz(viewz(f, fj_rwrist)));
  add(fp_lefthand, r[8] + roundz(viewz(f, fj_lwrist)));
  if ((f.flags & ff_stick) != 0) {
    const int32_t mid = (roundz(viewz(f, fj_stikbutt)) + roundz(viewz(f, fj_stikheel))) / 2;
    add(fp_stick, mid + ((f.kindword & fk_lefthanded) != 0 ? r[11] : r[10]));
  }
  // Goalies get no foot entries, which is why their rows end in two zeros.
  if (!goalie && figuremodeof(f) > 0) {
    add(fp_rightfoot, roundz(float(r[13]) + viewz(f, fj_rankle)));
    add(fp_leftfoot, roundz(float(r[12]) + viewz(f, fj_lankle)));
  }
  return count;
}
