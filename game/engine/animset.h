// Animation sets: the banks of the match and their load-time tables.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t animsetcount = 16;
constexpr int32_t animcount = 713;
constexpr int32_t savecontactcount = 39;

struct animsetinfo {
  const char *file;
  int32_t firstrow;
  int32_t count;
  int32_t firstnumber;
};

// clang-format off
constexpr std::array<animsetinfo, animsetcount> animsets = {{
    {"skate",         0, 110,   0},  // 0: skating
    {"puckh",       256,  73, 110},  // 1: puck handling
    {"pl_act",      512,  59, 183},  // 2: actions
    {"pl_fall",     768,  44, 242},  // 3: falls
    {"interfer",   1024,  49, 286},  // 4: interference
    {"g_skate",    1280,  33, 335},  // 5: goalie skating
    {"g_puck",     1536,  19, 368},  // 6: goalie puck play
    {"g_saves.4da", 1792, 78, 387},  // 7: goalie saves
    {"g_action",   2048,  31, 465},  // 8: goalie actions
    {"g_ambi",     2304,  48, 496},  // 9: goalie ambient
    {"fight.4da",  2560,  66, 544},  // 10: fights
    {"cup",        2816,   6, 610},  // 11: the cup ceremony
    {"refskate",   3072,  63, 616},  // 12: referee skating
    {"refcalls",   3328,  20, 679},  // 13: referee signals
    {"refambi",    3584,   3, 699},  // 14: referee ambient
    {"p_celeb.4da", 3840, 11, 702},  // 15: celebrations
}};
// clang-format on

// The order in which the sets are loaded.
constexpr std::array<int32_t, animsetcount> animloadorder = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 14, 13, 11, 7, 10, 15};

struct animsummary {
  float totaltravel;
  float firsttravel;
  float netdirection;  // a 16-bit angle held as a float
  int16_t totalturn;
  uint8_t classbyte;
  uint8_t spare;
};

struct savecontact {
  int16_t row;
  uint8_t slot;
  uint8_t selector;  // low 5 bits: a number of the joint list
};

struct animtuning {
  int16_t row;
  uint8_t action;
  uint8_t handler;
  uint8_t spare;
  uint8_t classbyte;
};

extern std::array<uint8_t *, animsetcount> animbanks;
extern std::array<int32_t, animsetcount> animfirstnumbers;
extern std::array<animsummary, animcount> animsummaries;
extern std::array<uint8_t, animcount> animsyncframes;
extern std::array<uint8_t, 44> fallcontactframes;
extern std::array<float, 44> falltoptravel;
extern std::array<uint8_t, 49> interferecontactframes;

// Joint indices in the first figure's skeleton, -1 when absent: "puck",
// "stikheel", "head" (the figure's head point), and the joint list.
extern int32_t puckjoint;
extern int32_t stikheeljoint;
extern int32_t headjoint;
extern std::array<int8_t, 15> animjoints;
// Places in the joint list (its order gives the selector numbers of the save
// tables): "rwrist", "lwrist", "stikheel", "stiktip", "lknee", "lankle",
// "rknee", "rankle", "pelvis", "back", "neck", "lelbow", "relbow", "lshldr",
// "rshldr".
enum : uint8_t {
  j_rwrist = 0, j_lwrist = 1, j_stikheel = 2, j_lknee = 4, j_lankle = 5, j_rknee = 6, j_rankle = 7,
  j_pelvis = 8, j_back = 9, j_lshldr = 13, j_rshldr = 14,
};

extern std::array<savecontact, 13> savelist1;
extern std::array<savecontact, 26> savelist2;
extern std::array<uint8_t, savecontactcount> savecontactframe;
extern std::array<float, savecontactcount> savecontactframef;
extern std::array<std::array<float, 3>, savecontactcount> savecontactpoints;
extern std::array<int32_t, 2> savelistlowest, savelisthighest;
extern int32_t savelowest, savehighest;

// Tuning tables: rows and the sets whose entries get action class and handler.
struct animtuningtable {
  const animtuning *rows;
  int32_t count;
  uint32_t setmask;
};
extern const std::array<animtuningtable, 4> animtuningtables;

// The flat number of a row, -1 when the row names no animation of the sets.
int32_t animnumber(int32_t row);
// The load-time summary of a row, null for a row the tables do not hold;
// its class byte and travels, 0 for such a row.
const animsummary *rowsummary(int32_t row);
uint8_t rowclass(int32_t row);
float rowfirsttravel(int32_t row);
float rowtotaltravel(int32_t row);

void loadanims();
void freeanims();
// Forgets the banks without freeing them and clears what their load derived,
// as at start (after each test, whose memory closes with it).
void resetanimsets();
void summariseanims(int32_t firstrow, int32_t count);
void summariseanim(int32_t row, animsummary *summary);
void savecontacttables();
void savecontactpoint(int32_t row, int32_t selector, int32_t slot);
void applyanimtuning(const animtuning *table, int32_t rows, uint32_t setmask);
// The index of a joint of the first figure's skeleton, -1 when absent.
int32_t animjointindex(const char *name);
// Looks up the joints above (match start, after the scene loaded the figures).
void locateanimjoints();
