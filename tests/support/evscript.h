// The event hooks' test bench: a match state on clearmatchworld with the
// twelve players on the ice, name samples that tell who is meant, the
// play-by-play history, the speech events that reach the queue, the calls
// the hooks make to the crowd, the director, the organ, the arena and the
// replay caught in order, and the statistics area and the users read back.
//
//   evscript s;                  // a fresh match: period 0, 20:00 left
//   s.place(3, 0.0f, 3900.0f);   // home actor 3 near the +z net
//   s.give(3);
//   evshot(s.player(3));
//   EXPECT_EQ(s.ids(), (std::vector<int32_t>{1}));
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sndrecorder.h"

struct actor;

// The name samples the bench stands in: a player's P = 1000 + 100 x team +
// roster slot (-1 for an actor without a slot), a team's T = 50 + side.
constexpr int32_t evscriptplayer(int32_t team, int32_t slot) { return 1000 + 100 * team + slot; }
constexpr int32_t evscriptteam(int32_t side) { return 50 + side; }

// One event of the history, or one speech event handed to the queue (its id
// and its eleven words, trailing zeros left out).
struct evtoken {
  int32_t id = 0;
  std::vector<int32_t> args;
  bool operator==(const evtoken &) const = default;
};
std::string describe(const evtoken &t);
std::string describe(const std::vector<evtoken> &ts);

// The match's user block: the record index of each of the 12 slots (0 an
// empty slot) and counter words n = 11..52 set to values.
struct matchusersplan {
  std::array<int32_t, 12> index{};
  struct word {
    int32_t slot, n, value;
  };
  std::vector<word> words;
};
// Writes the 12 user records into the game-data block: each in use, its
// index as given, its name "USER<index>", its counters 0 but those given.
void buildmatchusers(const matchusersplan &plan);
// Counter word n (0..73) of user slot 0..11 in the game-data block.
int32_t matchuserword(int32_t slot, int32_t n);

class evscript {
 public:
  // Memory, the timer at 1000, the history ring, the name samples and the
  // catchers; then reset().
  evscript();
  ~evscript();
  evscript(const evscript &) = delete;
  evscript &operator=(const evscript &) = delete;

  // A fresh match state: clearmatchworld, actors 0-5 home and 6-11 away in
  // roster slots 0-4 and goalie 18 (actors 5 and 11 in goal, line-up
  // positions 1-5 and 0), both goalies in net, six a side on the ice, home
  // attacking +z, the puck loose at centre ice, play running in period 0
  // with 1,200 seconds left, the statistics area clear, every hook's state
  // reset (evmatchreset), an empty history and nothing caught.
  void reset();

  actor *player(int32_t index);
  // Puts an actor (and its integer position) at x across, z along.
  void place(int32_t index, float x, float z);
  void puckat(float x, float z, float height = 0.0f);
  // The puck on the actor's stick (the actor's place), -1 loose.
  void give(int32_t index);
  // A team's touchers, newest first (roster slots), and the last toucher.
  void touchers(int32_t side, std::initializer_list<int32_t> slots);
  void lasttoucher(int32_t index);
  void clock(int32_t period, int32_t secondsleft);
  void gameclock(int32_t units);
  void stopped(bool on);
  void replaying(bool on);
  // The engine's penalty records: a running penalty in the box record of a
  // team's roster slot (a minor or a major, taking a player off the ice or
  // not), and a call waiting in the pending list.
  void boxpenalty(int32_t side, int32_t slot, int32_t seconds, bool minor = true, bool manpower = true);
  void pendingcall(int32_t side, int32_t slot, int32_t kind, int32_t severity);

  // What the hooks left: the history oldest first and its ids.
  std::vector<evtoken> history() const;
  std::vector<int32_t> ids() const;
  // Speech events handed to the queue, in order (forwarded history events
  // and the rink announcer's calls).
  std::vector<evtoken> forwarded() const;
  std::vector<int32_t> forwardedids() const;
  // The calls caught in order: "crowd 11", "director 9 0", "organ 1",
  // "organstop", "replay 4 <time> <a> <b> <x> <z>", "flash 2621",
  // "light <end>", "horn 0", "sfx 18".
  std::vector<std::string> calls;
  std::vector<int32_t> crowdcues() const;
  bool called(const std::string &call) const;
  // Forgets the history, the speech events and the calls.
  void forget();

  // The statistics area.
  int32_t team(int32_t side, int32_t field) const;      // signed 16-bit counter
  int32_t teambyte(int32_t side, int32_t field) const;  // a byte (the shots by period)
  int32_t line(int32_t side, int32_t slot, int32_t byte) const;
  int32_t line16(int32_t side, int32_t slot, int32_t byte) const;
  int32_t entries() const;  // the summary's count word
  std::array<uint8_t, 8> entry(int32_t n) const;

  sndrecorder rec;
  std::vector<std::vector<int32_t>> records;  // the speech event records

 private:
  int32_t savedticks = 0;
};
