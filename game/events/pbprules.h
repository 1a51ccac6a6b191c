// The commentary rule file "ZEP99.CPL" and its interpreter.  A rule is a list
// of terms; each finds an event in the play-by-play history, reads an
// argument or the time of a found event, compares or counts with variables,
// or calls the rules of another id.  A matched rule binds variables, and the
// event found last can be handed to the speech queue.  Beside it: the
// pre-game intro playlist and the player statistic-line events.
//
// The file, little-endian: N rules, M terms, a word not used, then N rules of
// 8 bytes (id int16, term count u8, a byte not used, a link word), M terms of
// 8 bytes (type u8, argument count u8, constant mask u16, a link word) and the
// argument pool (4 bytes each, the terms' arguments in term order).  The
// links are not read: they are worked out from the counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int32_t pbpvariables = 8;   // a rule's variable frame
constexpr int32_t pbpmaxdepth = 8;    // rule calls nested deeper fail
constexpr int32_t pbpfilenamesize = 15;  // a "Speech Filename" block
constexpr int32_t pbpplaylistnames = 5;

struct pbprulerecord {
  int16_t id;
  uint8_t terms;
  uint32_t link;  // index of its first term
};
struct pbptermrecord {
  uint8_t type;
  uint8_t args;
  uint16_t constants;  // bit k: argument k is a constant, else a variable number
  uint32_t link;       // index of its first argument in the pool
};
struct pbprulebook {
  std::vector<pbprulerecord> rules;
  std::vector<pbptermrecord> terms;
  std::vector<int32_t> pool;
};
extern pbprulebook pbprules;
// The token the last find term found; -1 none.
extern int32_t pbplastfound;

// Checks a rule file and, when it is sound, holds its rules with their links
// worked out (each rule's to its first term, each term's to its first
// argument).  A bad file is reported and leaves no rules; 1 or 0.
int32_t pbpfixrules(std::span<const uint8_t> file);
// Loads "ZEP99.CPL" from the game files and fixes it up; 1 or 0.
int32_t pbploadrules();
void pbpfreerules();

// Evaluates the rules of an id in file order with the caller's bindings in
// the first variable slots: 1 with the values bound (the tokens found, -1
// where none) as soon as one rule's terms all succeed, else 0.
int32_t pbpmatch(int32_t ruleid, int32_t bindings, const int32_t *binding, int32_t *values, int32_t count);
// Evaluates one term (its index) over a variable frame at a call depth; a
// found token also goes to the first free (-1) slot of the values.  1 or 0.
int32_t pbpevalrule(int32_t term, int32_t *variables, int32_t *values, int32_t count, int32_t depth = 0);
// Hands the token bound in the last value to the speech queue as an event:
// the queue's answer, or -1 when there is no such token or its id is -1.
int32_t pbpspeak(int32_t count, const int32_t *values);

// The pre-game intro playlist.
struct pbpplaylist {
  int32_t team;    // the team introduced
  int32_t game;    // game number, 0 for none
  int32_t stem;    // the playlist stem index 0..23
  int32_t first;   // the teams of the "TA" and "TH" names
  int32_t second;
};
// Up to five names in "Speech Filename" blocks (null where unused); the
// number of names.  Nothing with the flag set.
int32_t pbpspeechnames(std::array<char *, pbpplaylistnames> &names, int32_t flag, const pbpplaylist &playlist);
extern const std::array<const char *, 24> pbpplayliststems;

// A player's statistic line spoken: kind 2 posts 880, kind 0 posts 879, only
// with commentary on.
void pbpstatline(int32_t kind, int32_t slot, int32_t team, int32_t bit, int32_t flag, int32_t index);
