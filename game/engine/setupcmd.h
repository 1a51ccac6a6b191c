// Game set-up bits and in-game commands: the options and set-up words and
// the commands that tick commands carry, and the joystick records.
#pragma once

#include <cstdint>

struct matchteam;

// Options word fields.
enum : uint32_t {
  opt_periodlength = 0x00000003u,
  opt_penalties = 0x0000001Cu,
  opt_offside = 1u << 6,
  opt_twolinepass = 1u << 8,
  opt_injuries = 1u << 9,
  opt_skill = 0x0000C000u,
  opt_intlrules = 0x00030000u,
  opt_intlrink = 0x000C0000u,
  opt_overtime = 0x00700000u,
  opt_crease = 1u << 23,
  opt_nobodyplays = 1u << 24,
  opt_ppgoalkeeps = 1u << 27,
  opt_humanaim = 1u << 28,
  opt_homepulled = 1u << 29,
  opt_awaypulled = 1u << 30,
  // The bits that the options command copies from the tick.
  opt_commandbits = 0x00000FFCu | (1u << 13) | opt_intlrules | opt_overtime | opt_crease | opt_nobodyplays |
                    opt_ppgoalkeeps | opt_humanaim,
};

// Set-up word fields.
enum : uint32_t {
  set_homelines = 0x00000003u,
  set_awaylines = 0x0000000Cu,
  set_homeswitch = 1u << 6,
  set_awayswitch = 1u << 7,
  set_homehandicap = 0x00000F00u,
  set_awayhandicap = 0x0000F000u,
  set_changedpaused = 1u << 16,
  set_homehumans = 0x001E0000u,
  set_awayhumans = 0x01E00000u,
};

// The controller set-up area (40 bytes at gd_ctrlsetup).
constexpr int32_t cs_users = 0;     // 12 bytes: the user playing each position, 0 the computer
constexpr int32_t cs_devices = 12;  // 12 bytes: the device of each position
constexpr int32_t cs_word = 24;     // u32: bits 8-13 home, 14-19 away position locks; low byte the marker
constexpr int32_t cs_markers = 28;  // 12 bytes: compared with the marker
constexpr int32_t cs_size = 40;
constexpr uint8_t strategypendingbit = 0x40;  // in byte 3 of a team's strategy word

// Applies the home and then the away command of the current tick command.
void decodesetupcommands();
// Applies a home command code.
void applysetupcommand(int32_t code);
// Applies the command of either side (0 home, 1 away).
void applysidecommand(int32_t side, int32_t code);
// Writes a team's six user strategy settings into its AI record.
void applystrategyword(int32_t team, const uint32_t *word);
// The options part of command 27, from the tick's options and set-up words.
void applyoptionscommand(uint32_t options, uint32_t setup);
// Counts the human positions of each side and settles the line-change modes.
void recounthumans();
int32_t homehumans();
int32_t awayhumans();
int32_t replayfileloaded();
void replaycommand(int32_t code);

// ---- joystick records ---------------------------------------------------------

constexpr int32_t maxjoyrecords = 6;
constexpr int32_t joydeadsquare = 5461 * 5461;
constexpr int32_t joyfullsquare = 10922 * 10922;

// One joystick of the game ("JSTICKS", 104 bytes each).
struct joyrecord {
  uint32_t flags;    // bit 0 usable, bit 1 cleared, bits 2-5 button count
  char name[52];
  uint32_t buttons;  // now, masked by the button mask
  int32_t x, y;      // now
  int32_t xmin, ymin, xmax, ymax;
  int32_t xcentre, ycentre;
  uint32_t buttonmask;
  int32_t deadsquare;
  int32_t fullsquare;
};
static_assert(sizeof(joyrecord) == 104);

// The records and their number; null and 0 before initjoysticks.
extern joyrecord *joyrecords;
extern int32_t joyrecordcount;

// Finds the joysticks and makes their records (once); frees the records.
void initjoysticks();
void freejoysticks();
// Reads every usable joystick into its record; the number of records.
int32_t polljoysticks();
