// Shooting: wind-up, aim, release and the shot meter.
//
// The shot state lives in the reserve of the dynamic match state (from byte
// shotreserve on), so keyframes and saved games carry it.  Its fields are
// little-endian words there, reached through the proxies below, which read
// and write like plain variables: `shotflags |= sf_released;`.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/actors.h"

struct animstate;

// ---- the shot state in the match state's reserve ---------------------------------

constexpr size_t shotreserve = size_t(reserve_shot.offset);
constexpr size_t shotreservesize = size_t(reserve_shot.size);

// A little-endian field of the shot state, read and written like a variable.
template <typename T>
class shotfield {
 public:
  explicit constexpr shotfield(size_t offset) : offset_(offset) {}
  operator T() const {
    uint8_t *p = reservebytes(reserve_shot, int32_t(offset_));
    if constexpr (sizeof(T) == 1) {
      T v;
      memcpy(&v, p, 1);
      return v;
    } else if constexpr (sizeof(T) == 2) {
      return std::bit_cast<T>(uint16_t(p[0] | (p[1] << 8)));
    } else {
      return std::bit_cast<T>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    }
  }
  const shotfield &operator=(T v) const {
    uint8_t *p = reservebytes(reserve_shot, int32_t(offset_));
    if constexpr (sizeof(T) == 1) {
      memcpy(p, &v, 1);
    } else if constexpr (sizeof(T) == 2) {
      uint16_t u = std::bit_cast<uint16_t>(v);
      p[0] = uint8_t(u);
      p[1] = uint8_t(u >> 8);
    } else {
      uint32_t u = std::bit_cast<uint32_t>(v);
      for (int32_t i = 0; i < 4; i++) p[i] = uint8_t(u >> (8 * i));
    }
    return *this;
  }
  const shotfield &operator=(const shotfield &other) const { return *this = T(other); }
  const shotfield &operator|=(T v) const { return *this = T(T(*this) | v); }
  const shotfield &operator&=(T v) const { return *this = T(T(*this) & v); }
  const shotfield &operator+=(T v) const { return *this = T(T(*this) + v); }
  const shotfield &operator-=(T v) const { return *this = T(T(*this) - v); }

 private:
  size_t offset_;
};

// Offsets of the fields inside the shot state.
enum : size_t {
  so_flags = 0,
  so_meterhidden = 2,
  so_kind = 3,
  so_kindcopy = 4,
  so_phase = 5,
  so_shooter = 6,
  so_breakaway = 7,
  so_aim = 8,
  so_aimx = 10,
  so_aimy = 14,
  so_targetz = 18,
  so_deadline = 22,
  so_metertotal = 26,
  so_meterearly = 30,
  so_metersweet = 31,
  so_meterlate = 32,
  so_meterdisplay = 33,
  so_meterstart = 34,
  so_meterpercent = 38,
  so_meterfinish = 42,
  so_width = 46,
  so_events = 48,
  so_options = 49,
  so_statebits = 50,
  so_puckclass = 51,
  so_holdword = 52,
  so_words = 54,    // 13 x 16 bits: the players' shot words
  so_steps = 80,    // 13 bytes: the step bits of each player's shot animation
  so_holds = 93,    // 13 bytes: the motion hold byte and shot bits of each player
};

// shotflags
enum : uint16_t {
  sf_setup = 0x0001,     // a shot is being set up
  sf_released = 0x0020,
  sf_deferred = 0x0040,  // let go at the release frame (the AI's early release)
  sf_counted = 0x0080,   // the shot counts as a shot attempt
};
// shotmeterhidden
enum : uint8_t { mh_nolabel = 0x10 };
// shotphase
enum : uint8_t { sp_setup = 1, sp_clearance = 3, sp_counted = 4 };
// The shot options of the request: bit 5 a clearance, bit 7 the aim is chosen for the shooter.
enum : uint8_t { so_clear = 0x20, so_autoaim = 0x80 };
// shotstatebits
enum : uint8_t { ss_onetimer = 0x01, ss_onetimerheld = 0x02, ss_animposted = 0x04 };
// The player's shot word.
enum : uint16_t { sw_shot = 0x0001, sw_releasenow = 0x0008, sw_skipwindup = 0x0080 };
// The step bits of a shot animation.
enum : uint8_t {
  st_pastwindup = 0x02,
  st_atrelease = 0x04,
  st_onetimer = 0x08,
  st_aimed = 0x10,
  st_atend = 0x20,
};
// The motion hold byte: bit 0 holds the animation's travel; then the shot
// bit, the released bit and the one-timer bit (set for the receiver of a pass
// whose one-timer is armed).
enum : uint8_t { mh_hold = 0x01, mh_shot = 0x02, mh_released = 0x04, mh_onetimer = 0x08 };

inline constexpr shotfield<uint16_t> shotflags{so_flags};
inline constexpr shotfield<uint8_t> shotmeterhidden{so_meterhidden};
inline constexpr shotfield<uint8_t> shotkind{so_kind};
inline constexpr shotfield<uint8_t> shotkindcopy{so_kindcopy};  // the commentary's copy
inline constexpr shotfield<uint8_t> shotphase{so_phase};
inline constexpr shotfield<int8_t> shotshooter{so_shooter};     // actor index, -1 none
inline constexpr shotfield<uint8_t> shotbreakaway{so_breakaway};
inline constexpr shotfield<uint16_t> shotaim{so_aim};  // bits 0-1 across, 2-3 height
inline constexpr shotfield<float> shotaimx{so_aimx};
inline constexpr shotfield<float> shotaimy{so_aimy};
inline constexpr shotfield<float> shottargetz{so_targetz};
inline constexpr shotfield<int32_t> shotdeadline{so_deadline};
inline constexpr shotfield<int16_t> shotwidth{so_width};  // the meter width word
inline constexpr shotfield<uint8_t> shotevents{so_events};  // shot-animation events since the start
inline constexpr shotfield<uint8_t> shotoptions{so_options};
inline constexpr shotfield<uint8_t> shotstatebits{so_statebits};
inline constexpr shotfield<uint8_t> shotpuckclass{so_puckclass};  // the commentary's class of the shot
inline constexpr shotfield<int16_t> shotholdword{so_holdword};

// The shot meter.
constexpr int32_t metertotal = 8325;
struct shotmeterfields {
  shotfield<int32_t> total{so_metertotal};
  shotfield<uint8_t> early{so_meterearly};  // segment widths in percent
  shotfield<uint8_t> sweet{so_metersweet};
  shotfield<uint8_t> late{so_meterlate};
  shotfield<uint8_t> display{so_meterdisplay};  // 0 none, 1 running, 2 finished
  shotfield<int32_t> start{so_meterstart};
  shotfield<int32_t> percent{so_meterpercent};
  shotfield<int32_t> finish{so_meterfinish};  // the release time
};
inline constexpr shotmeterfields shotmeter{};

// A player's shot word, the step bits of his shot animation and his motion hold byte.
inline shotfield<uint16_t> shotword(const actor *a) { return shotfield<uint16_t>(so_words + 2 * size_t(a->index % animatedcount)); }
inline shotfield<uint8_t> shotstep(const actor *a) { return shotfield<uint8_t>(so_steps + size_t(a->index % animatedcount)); }
inline shotfield<uint8_t> shothold(const actor *a) { return shotfield<uint8_t>(so_holds + size_t(a->index % animatedcount)); }

// The current shooter, null when none.
actor *currentshooter();
// Clears the whole shot state (match start).
void clearshotstate();

// ---- the tables ------------------------------------------------------------------

// One row of the release-frame table: times in ticks.
struct releaseentry {
  int16_t row;
  uint8_t release;
  uint8_t end;
  int16_t power;
  int16_t accuracy;
};
extern const std::array<releaseentry, 30> releasetable;
// Release and end frames of a row, rescaled to its animation's frames.
struct releaseframes {
  int32_t release;  // 255: no release
  int32_t end;
  int32_t power;
  int32_t accuracy;
};
// Shot rows: 6 blocks of 8 octants (passes and flips, shots, clearances; each
// for right- and left-handed shooters).
extern const std::array<int16_t, 48> shotrows;
// Aim targets by the aim code: across and height, shots and clearances.
extern const std::array<int16_t, 3> shotaimacross, shotaimheight;
extern const std::array<int16_t, 3> clearaimacross, clearaimheight;

// ---- operations --------------------------------------------------------------------

void startshot(actor *shooter);
void startflipshot(actor *shooter);
// The engine's part of a special move's shot, after the move has started its row.
void startmoveshot(actor *shooter);
void startonetimer(actor *shooter);
// Chooses and starts the shot row (type 1 shot, 2 pass or flip); the row, or
// 0 when a deke replaced the shot.
int32_t chooseshotrow(actor *shooter, int32_t type);
// 1 when a close-in deke replaces the shot.
int32_t shotdeke(actor *shooter);
void shotaimpoint(actor *shooter);
void clearanceaim(actor *shooter);
void shotaccuracy(actor *shooter, const shotmeterfields &meter, const releaseframes &entry);
float shotspeed(actor *shooter, const shotmeterfields &meter, const releaseframes &entry);
void launchshot(actor *shooter, actor *puck, const releaseframes &entry);
// Sends the puck toward (x, height, z): sets its heading and its lift.
void aimpuck(actor *puck, float x, float height, float z);
void shotrelease(actor *shooter);
// The release-table entry of a row with its times rescaled to frames.
releaseframes getreleaseframes(int32_t row);

void shotmeterstart(actor *shooter);
void shotmeterupdate(actor *shooter);
void shotmetershow(actor *shooter);
void shotmeterfinish(actor *shooter, float speed);
// The per-tick shooting step.
void shotmetertick();
// 1 while the shot animation holds on its release frame for the meter.
int32_t shotmeterhold(actor *shooter);
// Speed read-out of a puck speed in rink units a tick: miles an hour.
int32_t shotspeedmph(float speed);

// Animation event handlers of the shot rows.
void shotanimevent(animstate *state);
void shotorpassevent(animstate *state);

void endshotanim(actor *shooter, animstate *state);
void endshot(actor *shooter, animstate *state);
// A one-timer's wind-up that will get no puck ends as a shot ended without a
// release (nothing when no swing runs).
void endonetimerswing(actor *shooter);
void skiptorelease(actor *shooter, animstate *state);
void skiptoreleasefromstart(actor *shooter, animstate *state);
void skipwindup(actor *shooter, animstate *state);
// The motion step of a shot animation: its travel scaled by the speed
// factor, nothing while the hold byte is set.
float shotmotionhook(actor *shooter, float step);
