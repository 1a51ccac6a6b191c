// The match flow machine: everything that happens while play is stopped.
//
// Its words live in the dynamic match state: the flow word, and the first
// bytes of the block's reserve (see the accessors below).
#pragma once

#include <cstdint>

// Flow states (bits 0-4 of the flow word).
enum flowstate : uint8_t {
  fs_matchstart = 0,
  fs_anthem = 1,
  fs_playon = 2,
  fs_stoppage = 3,
  fs_lineup = 4,
  fs_refholds = 5,
  fs_dropped = 6,
  fs_linewindow = 7,
  fs_gameover = 8,
  fs_fight = 9,
  fs_drillstart = 10,
  fs_replay = 11,
  fs_penshotlineup = 12,
  fs_penshot = 13,
  fs_penalties = 14,
  fs_unused = 15,
  fs_periodend = 16,
  fs_intermission = 17,
  fs_between = 18,
  fs_thirdstar = 19,
  fs_secondstar = 20,
  fs_firststar = 21,
  fs_thirdleaves = 22,
  fs_secondleaves = 23,
  fs_review = 24,
  fs_goalstands = 25,
  fs_nogoal = 26,
  fs_theend = 27,
};
constexpr int32_t flowstatecount = 28;

// Flow word bits.
enum : uint32_t {
  fw_state = 0x1Fu,
  fw_stoppage = 1u << 5,
  fw_lineup = 1u << 6,
  fw_hold = 1u << 7,
  fw_advance = 1u << 8,
  fw_bit9 = 1u << 9,
  fw_homeset = 1u << 12,
  fw_awayset = 1u << 13,
  fw_homechoose = 1u << 14,
  fw_awaychoose = 1u << 15,
};

// The flow machine's words in the dynamic match state.
int32_t linestamp();
void setlinestamp(int32_t v);
int32_t flowdeadline();
void setflowdeadline(int32_t v);
uint8_t &reviewoutcome();
uint8_t &reviewstatus();
uint8_t &linemenushown();
uint8_t &faceoffpending();
uint8_t &replayshown();
uint8_t &faceoffstatus();
int8_t &shootoutattempt();
int8_t &penshotshooter();  // the shooter's actor index
uint8_t &penshotside();    // 0 home shoots, 1 away

int32_t flowstatenow();

// The per-tick step; -1 when an attract match reaches its end.
int32_t flowupdate();
int32_t flowwait(int32_t amount);
int32_t flowtimeleft();
void flowcleartimer();
void flowsethold(int32_t on);
void flowsetbit8(int32_t on);
// Bit 5 of the flow word: a stoppage is being played out.
int32_t flowstoppagebit();
// Bit 6 of the flow word: a faceoff line-up is pending.
int32_t flowfaceoffbit();
void flowreviewresult(int32_t outcome);
int32_t flownextstate();
void flowstart();
void flowplayon();
void flowwhistle();
void flownextfaceoff();
void flowpenaltyshot();
void flowdroppuck();
void flowrefdrop();
void flowpenshotstart();
void flowperiodend();
void flowendofperiod();
void summaryshootout();
void enableskatesounds(int32_t on);
extern int32_t skatesoundson;
