// The software path's body-part order: the depth offsets of each part by the
// side the camera sees the figure from, and the turn count of a projected
// shadow polygon.
#pragma once

#include <array>
#include <cstdint>

struct figure;
struct skeleton;

// The joints the figures locate by name, in this order.
enum figurejoint : int32_t {
  fj_lhip, fj_rhip, fj_lknee, fj_rknee, fj_lankle, fj_rankle, fj_lshldr, fj_rshldr, fj_lelbow, fj_relbow,
  fj_lwrist, fj_rwrist, fj_lfinger, fj_rfinger, fj_back, fj_head, fj_chin, fj_neck, fj_pelvis, fj_stikbutt,
  fj_stikheel, fj_stiktip, fj_puck, fj_count
};
extern const std::array<const char *, fj_count> figurejointnames;
// Each joint's index in the shared skeleton, -1 when it has none.
extern std::array<int32_t, fj_count> figurejointindex;
void locatefigurejoints(const skeleton *s);

// The body parts of the software path's part list.
enum figurepart : int32_t {
  fp_lowerleftarm, fp_upperleftarm, fp_lowerrightarm, fp_upperrightarm, fp_lowerleftleg, fp_upperleftleg,
  fp_lowerrightleg, fp_upperrightleg, fp_head, fp_torso, fp_righthand, fp_lefthand, fp_stick, fp_rightfoot,
  fp_leftfoot
};
struct figurepartentry {
  int32_t part;
  int32_t key;  // owner + 2 x depth: the lowest bit tells the figure from its partner
};
constexpr int32_t figurepartmax = 28;
// Adds figure f's parts to the list (at most figurepartmax entries in all),
// keyed by the view depth of their joints and the quadrant's offsets; owner
// is 0 for the drawn figure and 1 for its partner.  Answers the new count.
int32_t figurepartsort(const figure &f, int32_t owner, std::array<figurepartentry, figurepartmax> &list,
                       int32_t count);

// Offsets r0..r13 for skaters (row 0) and goalies (row 1, r0..r11), by quadrant.
extern const std::array<std::array<std::array<int32_t, 14>, 4>, 2> figurepartorder;

// The camera's bearing relative to the figure's facing, rounded to the
// nearest quarter turn: 0 .. 3.
int32_t figurequadrant(const figure &f);

// Sign changes of the vertical step around a polygon of n screen points
// (x, y pairs), the closing step included; a convex polygon gives 2.  Flat
// steps change nothing.
int32_t polyturns(int32_t n, const float *points);
