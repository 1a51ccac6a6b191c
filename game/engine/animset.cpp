// Animation sets: the banks of the match and their load-time tables.
#include "engine/animset.h"

#include <cmath>
#include <span>

#include "data/gamefile.h"
#include "engine/anim.h"
#include "engine/gamemem.h"
#include "fixmath.h"
#include "mem.h"
#include "present/scene.h"
#include "setbig.h"
#include "skeleton.h"

std::array<uint8_t *, animsetcount> animbanks{};
std::array<int32_t, animsetcount> animfirstnumbers{};
std::array<animsummary, animcount> animsummaries{};
std::array<uint8_t, animcount> animsyncframes{};
std::array<uint8_t, 44> fallcontactframes{};
std::array<float, 44> falltoptravel{};
std::array<uint8_t, 49> interferecontactframes{};

int32_t puckjoint = -1;
int32_t stikheeljoint = -1;
int32_t headjoint = -1;
std::array<int8_t, 15> animjoints{};

namespace {

// The joint list; its order gives the selector numbers of the save tables.
constexpr std::array<const char *, 15> jointnames = {
    "rwrist", "lwrist", "stikheel", "stiktip", "lknee",  "lankle", "rknee",  "rankle",
    "pelvis", "back",   "neck",     "lelbow",  "relbow", "lshldr", "rshldr",
};

}  // namespace

// clang-format off
std::array<savecontact, 13> savelist1 = {{
    {1796, 0, j_lknee},    {1797, 0, j_rknee},    {1848, 0, j_rwrist},   {1849, 0, j_lwrist},
    {1851, 0, j_lwrist},   {1853, 0, j_rwrist},   {1850, 0, j_stikheel}, {1852, 0, j_stikheel},
    {1856, 0, j_rwrist},   {1800, 0, j_lknee},    {1801, 0, j_rknee},    {1854, 0, j_rwrist},
    {1855, 0, j_rwrist},
}};
std::array<savecontact, 26> savelist2 = {{
    {1857, 0, j_stikheel}, {1794, 0, j_lknee},    {1795, 0, j_rknee},    {1802, 0, j_rwrist},
    {1803, 0, j_rwrist},   {1804, 0, j_rwrist},   {1805, 0, j_stikheel}, {1806, 0, j_stikheel},
    {1808, 0, j_stikheel}, {1809, 0, j_lshldr},   {1810, 0, j_rshldr},   {1811, 0, j_lwrist},
    {1812, 0, j_lwrist},   {1813, 0, j_lwrist},   {1815, 0, j_lknee},    {1816, 0, j_rknee},
    {1807, 0, j_stikheel}, {1818, 0, j_back},     {1817, 0, j_pelvis},   {1819, 0, j_lknee},
    {1820, 0, j_rknee},    {1821, 0, j_rwrist},   {1822, 0, j_rwrist},   {1823, 0, j_rwrist},
    {1830, 0, j_lknee},    {1831, 0, j_rknee},
}};
// clang-format on

std::array<uint8_t, savecontactcount> savecontactframe{};
std::array<float, savecontactcount> savecontactframef{};
std::array<std::array<float, 3>, savecontactcount> savecontactpoints{};
std::array<int32_t, 2> savelistlowest{}, savelisthighest{};
int32_t savelowest = 10000, savehighest = -1;

// ---- the tuning tables -------------------------------------------------------------

namespace {

// Handler indices each set's rows use.
constexpr uint8_t set0handlers[] = {0, 1, 2, 3, 13};
constexpr uint8_t set1handlers[] = {0, 1, 3, 6, 7, 8, 9, 10, 22, 34};
constexpr uint8_t set2handlers[] = {0, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19, 27, 34, 52, 63, 64};
constexpr uint8_t set3handlers[] = {20, 21, 22, 23, 24, 25, 26, 35};
constexpr uint8_t set4handlers[] = {0, 14, 21, 28, 29, 31, 33};
constexpr uint8_t set5handlers[] = {0, 1, 4, 5, 36, 37};
constexpr uint8_t set6handlers[] = {0, 1, 5, 6, 38, 39, 40, 41};
constexpr uint8_t set7handlers[] = {37, 39, 41, 42, 43, 44, 46, 51};
constexpr uint8_t set8handlers[] = {37, 43, 45, 51};
constexpr uint8_t set9handlers[] = {37, 38, 46, 51};
constexpr uint8_t set10handlers[] = {0, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
constexpr uint8_t set11handlers[] = {0};
constexpr uint8_t set12handlers[] = {0, 1, 2, 3};
constexpr uint8_t set13handlers[] = {47};
constexpr uint8_t set14handlers[] = {48, 49, 50};
constexpr uint8_t set15handlers[] = {15};

struct handlerlist {
  const uint8_t *list;
  int32_t count;
};
template <size_t N>
constexpr handlerlist listof(const uint8_t (&l)[N]) {
  return {l, int32_t(N)};
}
constexpr std::array<handlerlist, animsetcount> sethandlers = {
    listof(set0handlers),  listof(set1handlers),  listof(set2handlers),  listof(set3handlers),
    listof(set4handlers),  listof(set5handlers),  listof(set6handlers),  listof(set7handlers),
    listof(set8handlers),  listof(set9handlers),  listof(set10handlers), listof(set11handlers),
    listof(set12handlers), listof(set13handlers), listof(set14handlers), listof(set15handlers),
};

// Rows of a set that a table leaves out: the last few of some sets.
constexpr int32_t untuned(int32_t set) { return set == 1 || set == 2 || set == 4 ? 10 : set == 9 ? 5 : 0; }

// Class bytes of the roles below: bit 6 a locomotion row, bit 7 skated backwards.
constexpr uint8_t cl_loco = 0x40;
constexpr uint8_t cl_back = 0xC0;
constexpr uint8_t cl_fall = 0x02;  // a fall row of the fall set: the objective is locked while it plays

// Runs of rows that play a known part in a match, with the motion rule
// (action class), the handler and the class byte that part needs: strides
// that re-plan at their pushes, stops and glides that drift, turns, the
// shots and passes that release the puck, the faceoff swings.
struct tuningrole {
  int16_t first, last;
  uint8_t action, handler, classbyte;
};

// clang-format off
constexpr tuningrole tuningroles[] = {
    // skating: forward strides re-plan at each push, backward ones likewise
    {4, 5, 12, 1, cl_loco},      {41, 42, 12, 1, cl_loco},     // stops
    {34, 35, 12, 1, cl_back},    {61, 62, 12, 1, cl_back},     // backward stops
    {10, 10, 8, 1, cl_back},                                   // backward hard turn
    {13, 16, 9, 1, cl_loco},                                   // small turns
    {17, 18, 4, 3, cl_loco},
    {19, 22, 10, 0, cl_loco},                                  // spins
    {23, 28, 5, 1, cl_loco},                                   // glides
    {29, 30, 13, 3, cl_back},                                  // backward crossovers
    {31, 32, 14, 3, cl_loco},                                  // crossovers
    {33, 33, 4, 2, cl_back},     {43, 43, 4, 2, cl_back},      // backward skating
    {36, 37, 8, 1, cl_back},                                   // backward hard turns
    {38, 40, 8, 2, cl_back},                                   // turning to backward
    {44, 47, 4, 3, cl_loco},     {54, 54, 4, 3, cl_loco},      // forward skating
    {48, 52, 8, 3, cl_loco},                                   // turning to forward
    {53, 53, 4, 2, cl_back},
    {57, 58, 17, 1, cl_loco},                                  // pivots
    {59, 60, 4, 3, cl_loco},     {69, 69, 4, 3, cl_loco},
    {70, 73, 7, 1, cl_loco},     {75, 76, 7, 1, cl_loco},      // hard turns, stops at the boards
    {74, 74, 4, 2, cl_back},     {77, 79, 4, 2, cl_back},
    {80, 108, 4, 3, cl_loco},                                  // the skating table
    // puck handling: the carrier's skating, stops and turns
    {261, 265, 4, 3, cl_loco},   {269, 271, 4, 3, cl_loco},    {275, 277, 4, 3, cl_loco},
    {322, 328, 4, 3, cl_loco},
    {266, 266, 0, 9, 0},                                       // the puck-carrying overlay
    {267, 268, 12, 1, cl_loco},  {286, 287, 12, 1, cl_loco},   {290, 291, 12, 1, cl_back},
    {285, 285, 1, 0, cl_loco},   {288, 288, 1, 0, cl_loco},    // standing with the puck
    {289, 289, 4, 2, cl_back},
    {292, 292, 8, 3, cl_loco},   {278, 279, 8, 3, cl_loco},    {295, 296, 13, 3, cl_back},   {297, 298, 5, 1, cl_loco},
    {300, 302, 8, 1, cl_back},   {303, 304, 7, 1, cl_loco},    {305, 306, 17, 1, cl_loco},
    // shots and passes: released by the shot or pass handler
    {257, 260, 16, 8, 0},        {272, 274, 16, 8, 0},         {280, 284, 16, 8, 0},
    {299, 299, 16, 8, 0},        {307, 317, 16, 8, 0},
    // actions
    {523, 524, 4, 3, cl_loco},                                 // skating while play is stopped
    {527, 529, 2, 13, 0},        {539, 540, 2, 13, 0},         // faceoff swings
    {541, 541, 7, 1, cl_loco},   {550, 551, 12, 1, cl_loco},   {552, 553, 15, 1, cl_loco},
    {517, 522, 10, 0, cl_loco},  {561, 562, 10, 0, cl_loco},   // spins
    {557, 558, 0, 18, 0},        {559, 560, 0, 19, 0},         // look and twist overlays
    // falls, board falls, staggers, getting up: each ends into the next step
    // (a fall into its get-up, a stagger into 784) and the get-ups let go of
    // the player (flags bit 5) at their end
    {768, 769, 0, 20, cl_fall},  {773, 779, 0, 20, cl_fall},   {793, 794, 0, 20, cl_fall},
    {805, 808, 0, 20, cl_fall},                                // falls on the ice
    {785, 792, 0, 21, cl_fall},                                // falls into the boards
    {770, 772, 0, 23, cl_fall},  {799, 803, 0, 23, cl_fall},   // staggers
    {780, 784, 0, 35, 0},        {795, 798, 0, 35, 0},         // getting up
    {809, 810, 0, 26, cl_fall},                                // thrown over the boards
    // the goalie: shuffling and turning toward his spot (the goalie's own
    // skating rule steers him there), his strides, stops, and standing
    {1280, 1312, 22, 0, cl_loco},
    {1292, 1293, 4, 0, cl_loco}, {1295, 1296, 4, 0, cl_loco},  {1294, 1294, 4, 0, cl_back},
    {1297, 1297, 4, 0, cl_back}, {1306, 1306, 4, 0, cl_back},  {1308, 1308, 4, 0, cl_back},
    {1299, 1300, 12, 1, cl_loco},
    {2053, 2053, 22, 37, 0},                                   // the ready stance in his crease
    // the goalie's saves end into their follow rows, the recoveries into
    // theirs; both move by their own travel plus the slide the save choice
    // gives them, along the slide's heading and winding down, so a slide
    // toward the shot ends (a row without a slide moves as the plain rule)
    {1792, 1847, 17, 43, 0},     {1824, 1825, 17, 51, 0},
    {2048, 2049, 0, 37, 0},      {2060, 2063, 0, 51, 0},
    // the referee's skating, stops and turns
    {3072, 3075, 1, 0, cl_loco}, {3112, 3113, 1, 0, cl_loco},
    {3076, 3079, 12, 1, cl_loco}, {3082, 3085, 12, 1, cl_loco},
    {3114, 3117, 12, 1, cl_back}, {3128, 3131, 12, 1, cl_back},
    {3086, 3089, 7, 1, cl_loco}, {3118, 3119, 8, 1, cl_back},
    {3090, 3095, 8, 3, cl_loco}, {3120, 3125, 8, 2, cl_back},
    {3096, 3103, 9, 1, cl_loco}, {3104, 3111, 5, 1, cl_loco},
    {3080, 3081, 4, 3, cl_loco}, {3126, 3127, 4, 2, cl_back},
};
// clang-format on

// The handlers of the interference set's rows by what they play: the body
// checks land at their contact frame (28) and the stick checks hit at theirs
// (29), the stick lifts hand the carrier his follow-up (33), the blocks open
// their window (14); the turns toward the puck and of the carrier and the
// carrier's lift follow-ups play with none.  The set's last rows (the other
// body checks, the board fall and the poke) take theirs from the file.
constexpr uint8_t interferencehandler(int32_t row, uint8_t other) {
  if (row == 1024 || row == 1025 || (row >= 1029 && row <= 1043) || (row >= 1059 && row <= 1062)) return 28;
  if (row >= 1026 && row <= 1028) return 29;
  if (row == 1050 || row == 1051) return 33;
  if (row >= 1056 && row <= 1058) return 14;
  if ((row >= 1044 && row <= 1049) || (row >= 1052 && row <= 1055)) return 0;
  return other;
}

// The handlers of the fight set's rows by the move they play (the set's
// other rows keep its list).
constexpr uint8_t fighthandler(int32_t row, uint8_t other) {
  switch (row) {
    case 2587: return 61;
    case 2620: case 2586: case 2584: case 2588: case 2622: case 2600: case 2606: case 2604:
    case 2610: case 2618: case 2624: case 2602: case 2608: case 2612: case 2619:
      return 53;                                           // punches
    case 2621: case 2585: case 2589: case 2623: case 2601: case 2607: case 2605: case 2611:
    case 2625: case 2603: case 2609: case 2613: case 2593: case 2583: case 2617: case 2570:
      return 61;                                           // reactions, the shoved and thrown
    case 2614: case 2615: return 54;                       // step in, step back
    case 2564: case 2565: case 2592: return 55;            // blocks
    case 2579: case 2580: return 56;                       // grabs
    case 2566: case 2567: case 2568: return 57;            // the winner's celebration
    case 2573: return 58;                                  // knocked down
    case 2562: return 59;                                  // lying
    case 2574: case 2590: return 60;                       // stances
    case 2582: case 2616: case 2569: return 62;            // throws: pull, slam, finish
    default: return other;
  }
}

// The handlers of the goalie's puck rows: the turns with the puck in the
// glove (38, which turns him toward the pending pass at their end), his
// passes (6, the pass release at their release frame) and the two rows that
// chain on while a whistle or another holder takes the puck away (41).
constexpr uint8_t goaliepuckhandler(int32_t row, uint8_t other) {
  if (row >= 1536 && row <= 1538) return 38;
  if ((row >= 1540 && row <= 1543) || row == 1553 || row == 1554) return 6;
  if (row == 1544 || row == 1552) return 41;
  return other;
}

// A row's values: the handler and action class from the set's lists, with
// the rows whose values the controller and the rules depend on.
constexpr animtuning tuningrow(int32_t set, int32_t index) {
  int32_t row = set * 256 + index;
  const handlerlist &h = sethandlers[size_t(set)];
  // A row no role names moves by its own root motion (the plain rule); the
  // fight and celebration tables keep their own classes.
  uint8_t action = set == 10 || set == 15 ? uint8_t((set * 7 + index) % 37) : 0;
  animtuning t{int16_t(row), action, h.list[index % h.count], 0, uint8_t(set == 0 || set == 5 || set == 12 ? 64 : 0)};
  for (const tuningrole &r : tuningroles)
    if (row >= r.first && row <= r.last) t = {int16_t(row), r.action, r.handler, 0, r.classbyte};
  // Rows the motion rules treat by name: the stick checks stand still when
  // they make no contact, the goalie's turn on his skates and his turn with
  // the puck turn at a fifth of the speed, the goalie's ceremony stance
  // shuffles like his ready stance.
  if (row >= 1026 && row <= 1028) t.action = 19;
  if (row == 1296 || row == 1548) t.action = 7;
  if (row == 2326) t.action = 22;
  if (row <= 2) t = {int16_t(row), 1, 0, 0, 64};                  // the standing skate rows
  if (row == 3 || row == 109) t = {int16_t(row), 1, 13, 0, 1};    // the two AI skating rows
  if ((row >= 6 && row <= 9) || row == 11 || row == 12 || row == 55 || row == 56)
    t = {int16_t(row), 7, 1, 0, 64};                              // strides with puck loss
  if (set == 13) t.action = 27;                                   // referee signals
  if (set == 4) t.handler = interferencehandler(row, t.handler);
  if (set == 10) t.handler = fighthandler(row, t.handler);
  if (set == 6) t.handler = goaliepuckhandler(row, t.handler);
  return t;
}

constexpr std::array<int32_t, 13> table1sets = {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14};

constexpr auto maketable1() {
  std::array<animtuning, 523> rows{};
  size_t k = 0;
  for (int32_t set : table1sets)
    for (int32_t i = 0; i < animsets[size_t(set)].count - untuned(set); i++) rows[k++] = tuningrow(set, i);
  return rows;
}

template <size_t N>
constexpr auto makerun(int32_t set, int32_t first) {
  std::array<animtuning, N> rows{};
  for (size_t i = 0; i < N; i++) rows[i] = tuningrow(set, first + int32_t(i));
  return rows;
}

constexpr auto tuning1 = maketable1();
constexpr auto tuning2 = makerun<56>(7, 0);   // save rows 1792-1847
constexpr auto tuning3 = makerun<11>(15, 0);  // celebrations 3840-3850
constexpr auto tuning4 = makerun<64>(10, 2);  // fight rows 2562-2625

constexpr uint32_t setbit(int32_t set) { return 1u << set; }

}  // namespace

const std::array<animtuningtable, 4> animtuningtables = {{
    {tuning1.data(), int32_t(tuning1.size()), 0x7BFFu},  // sets 0-9 and 11-14
    {tuning2.data(), int32_t(tuning2.size()), setbit(7)},
    {tuning3.data(), int32_t(tuning3.size()), setbit(15)},
    {tuning4.data(), int32_t(tuning4.size()), setbit(10)},
}};

// ---- rows --------------------------------------------------------------------------

int32_t animnumber(int32_t row) {
  int32_t set = row >> 8;
  int32_t index = row & 255;
  if (row < 0 || set >= animsetcount || index >= animsets[size_t(set)].count) return -1;
  return animsets[size_t(set)].firstnumber + index;
}

const animsummary *rowsummary(int32_t row) {
  int32_t n = animnumber(row);
  return n >= 0 && n < animcount ? &animsummaries[size_t(n)] : nullptr;
}

uint8_t rowclass(int32_t row) {
  const animsummary *s = rowsummary(row);
  return s != nullptr ? s->classbyte : 0;
}

float rowfirsttravel(int32_t row) {
  const animsummary *s = rowsummary(row);
  return s != nullptr ? s->firsttravel : 0.0f;
}

float rowtotaltravel(int32_t row) {
  const animsummary *s = rowsummary(row);
  return s != nullptr ? s->totaltravel : 0.0f;
}

namespace {

// The entry of a row in its loaded bank, null when not loaded or absent.
animentry *rowentry(int32_t row, uint8_t **bank) {
  if (animnumber(row) < 0) return nullptr;
  *bank = animbanks[size_t(row >> 8)];
  return animbankentry(*bank, row & 255);
}

// The root table of an entry in the scratch block: 3 floats a row, then the flag words.
struct roottable {
  void *block;
  float *root;
  int16_t *flags;
};

roottable makeroottable(uint8_t *bank, animentry *e) {
  int32_t n = animentryframes(e);
  roottable t{reservegamemem("tmp", 14 * n, 0), nullptr, nullptr};
  if (t.block == nullptr) return t;
  t.root = static_cast<float *>(t.block);
  t.flags = reinterpret_cast<int16_t *>(static_cast<uint8_t *>(t.block) + 12 * n);
  animrootpath(bank, e, t.root, t.flags);
  return t;
}

int32_t roundtoint(float v) { return int32_t(std::lrint(v)); }

// Truncated toward zero, within the 32-bit range.
int32_t truncated(float v) {
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483520.0f) return INT32_MAX;
  return int32_t(v);
}

}  // namespace

void summariseanim(int32_t row, animsummary *summary) {
  *summary = animsummary{};
  uint8_t *bank = nullptr;
  animentry *e = rowentry(row, &bank);
  if (e == nullptr) return;
  int32_t n = animentryframes(e);
  roottable t = makeroottable(bank, e);
  if (t.block == nullptr) return;
  int32_t set = row >> 8, index = row & 255;
  uint8_t sync = 255;
  if (set == 3) falltoptravel[size_t(index)] = 0.0f;
  int16_t totalturn = 0;
  float sumx = 0.0f, sumz = 0.0f;
  for (int32_t i = 0; i < n; i++) {
    float direction = t.root[3 * i], turn = t.root[3 * i + 1], travel = t.root[3 * i + 2];
    int32_t flags = t.flags[i];
    if (sync == 255 && (flags & 0x10)) sync = uint8_t(i);
    if (set == 3) {
      if ((flags & 1) && 1 < i && i < n - 5) fallcontactframes[size_t(index)] = uint8_t(i - 1);
      if (travel > falltoptravel[size_t(index)]) falltoptravel[size_t(index)] = travel;
    }
    if (set == 4 && (flags & 1) && i > 1) interferecontactframes[size_t(index)] = uint8_t(i - 1);
    totalturn = int16_t(totalturn + roundtoint(turn));
    int32_t heading = int16_t(roundtoint(direction) + totalturn);
    summary->totaltravel += travel;
    if (i == 0) summary->firsttravel = travel;
    int32_t sine, cosine;
    fixsincos(heading, &sine, &cosine);
    sumx += travel * float(sine) / 65536.0f;
    sumz += travel * float(cosine) / 65536.0f;
  }
  if (sync == 255) sync = uint8_t(n >= 5 ? n - 5 : 0);
  animsyncframes[size_t(animnumber(row))] = sync;
  summary->totalturn = totalturn;
  summary->netdirection = float(fixatan2(truncated(sumx * 65536.0f), truncated(sumz * 65536.0f)));
  purgememadr(t.block);
}

void summariseanims(int32_t firstrow, int32_t count) {
  for (int32_t row = firstrow; row < firstrow + count; row++) {
    uint8_t *bank = nullptr;
    animentry *e = rowentry(row, &bank);
    int32_t number = animnumber(row);
    if (number < 0) continue;
    if (e != nullptr && !(animentryflags(e) & ae_cyclic)) setanimentryflags(e, animentryflags(e) | ae_oneshot);
    summariseanim(row, &animsummaries[size_t(number)]);
  }
}

void savecontactpoint(int32_t row, int32_t selector, int32_t slot) {
  if (slot < 0 || slot >= savecontactcount) return;
  uint8_t *bank = nullptr;
  animentry *e = rowentry(row, &bank);
  savecontactframe[size_t(slot)] = 0;
  savecontactframef[size_t(slot)] = 0.0f;
  savecontactpoints[size_t(slot)] = {0.0f, 0.0f, 0.0f};
  if (e == nullptr) return;
  int32_t n = animentryframes(e);
  roottable t = makeroottable(bank, e);
  if (t.block == nullptr) return;
  int32_t heading = 0;
  float sumx = 0.0f, sumz = 0.0f;
  int32_t contact = n - 1;
  for (int32_t i = 0; i < n; i++) {
    heading = int16_t(heading + roundtoint(t.root[3 * i + 1]));
    int32_t angle = int16_t(roundtoint(t.root[3 * i]) + heading);
    int32_t sine, cosine;
    fixsincos(angle, &sine, &cosine);
    sumx += t.root[3 * i + 2] * float(sine) / 65536.0f;
    sumz += t.root[3 * i + 2] * float(cosine) / 65536.0f;
    if (t.flags[i] & 1) {
      contact = i;
      break;
    }
  }
  purgememadr(t.block);
  savecontactframe[size_t(slot)] = uint8_t(contact);
  savecontactframef[size_t(slot)] = float(contact);
  float p[3];
  int32_t joint = selector & 31;
  if (joint == j_back) {
    float a[3], b[3];
    animgroupatframe(bank, e, contact, animjoints[j_lshldr] + 1, a);
    animgroupatframe(bank, e, contact, animjoints[j_rshldr] + 1, b);
    for (int32_t k = 0; k < 3; k++) p[k] = (a[k] + b[k]) * 0.5f;
  } else {
    int32_t index = joint < int32_t(animjoints.size()) ? animjoints[size_t(joint)] : -1;
    animgroupatframe(bank, e, contact, index + 1, p);
  }
  int32_t sine, cosine;
  fixsincos(heading, &sine, &cosine);
  float s = float(sine) / 65536.0f, c = float(cosine) / 65536.0f;
  savecontactpoints[size_t(slot)] = {p[0] * c + p[2] * s + sumx, p[1], p[2] * c - p[0] * s + sumz};
  if (contact < savelowest) savelowest = contact;
  if (contact > savehighest) savehighest = contact;
}

void savecontacttables() {
  savelowest = 10000;
  savehighest = -1;
  int32_t slot = 0;
  auto runlist = [&slot](std::span<savecontact> list, int32_t which) {
    savelistlowest[size_t(which)] = 10000;
    savelisthighest[size_t(which)] = -1;
    for (savecontact &c : list) {
      savecontactpoint(c.row, c.selector, slot);
      c.slot = uint8_t(slot);
      int32_t frame = savecontactframe[size_t(slot)];
      if (frame < savelistlowest[size_t(which)]) savelistlowest[size_t(which)] = frame;
      if (frame > savelisthighest[size_t(which)]) savelisthighest[size_t(which)] = frame;
      slot++;
    }
  };
  runlist(savelist1, 0);
  runlist(savelist2, 1);
}

void applyanimtuning(const animtuning *table, int32_t rows, uint32_t setmask) {
  for (int32_t i = 0; i < rows; i++) {
    const animtuning &t = table[i];
    int32_t number = animnumber(t.row);
    if (number < 0 || animbanks[size_t(t.row >> 8)] == nullptr) continue;
    animsummaries[size_t(number)].classbyte = t.classbyte;
    animsummaries[size_t(number)].spare = t.spare;
    if (!(setmask & (1u << (t.row >> 8)))) continue;
    uint8_t *bank = nullptr;
    animentry *e = rowentry(t.row, &bank);
    if (e != nullptr) setanimentrytuning(e, t.action, t.handler);
  }
}

int32_t animjointindex(const char *name) {
  const animskeleton *figure = figureskeleton(0);
  return figure != nullptr ? skellocatejoint(figure->joints, name) : -1;
}

void locateanimjoints() {
  puckjoint = animjointindex("puck");
  stikheeljoint = animjointindex("stikheel");
  headjoint = animjointindex("head");
  for (size_t j = 0; j < jointnames.size(); j++) animjoints[j] = int8_t(animjointindex(jointnames[j]));
}

void loadanims() {
  animwork = animtemplate;
  animbanks.fill(nullptr);
  for (size_t s = 0; s < animsets.size(); s++) animfirstnumbers[s] = animsets[s].firstnumber;
  locateanimjoints();
  opengamebigbyname("ANIMS.VIV");
  for (int32_t set : animloadorder) {
    const animsetinfo &info = animsets[size_t(set)];
    if (set == 11 && animbanks[11] != nullptr) continue;
    animbanks[size_t(set)] = loadanim(info.file, 0);
    summariseanims(info.firstrow, info.count);
  }
  savecontacttables();
  for (const animtuningtable &t : animtuningtables) applyanimtuning(t.rows, t.count, t.setmask);
  setbig(nullptr);
}

void freeanims() {
  for (uint8_t *&bank : animbanks) {
    if (bank != nullptr) purgememadr(bank);
    bank = nullptr;
  }
}

void resetanimsets() {
  animbanks.fill(nullptr);
  animfirstnumbers.fill(0);
  animsummaries.fill(animsummary{});
  animsyncframes.fill(0);
  fallcontactframes.fill(0);
  falltoptravel.fill(0.0f);
  interferecontactframes.fill(0);
  puckjoint = -1;
  stikheeljoint = -1;
  headjoint = -1;
  animjoints.fill(0);
  savecontactframe.fill(0);
  savecontactframef.fill(0.0f);
  savecontactpoints.fill({0.0f, 0.0f, 0.0f});
  savelistlowest.fill(0);
  savelisthighest.fill(0);
  savelowest = 10000;
  savehighest = -1;
}
