// A recorder in front of the audio library: while one lives, every entry of
// the game's library table is noted (its name, its argument words, a name
// argument, the play options of a play, the answer and the tick) and passed on to the real library.  A
// test may give an entry a fixed answer instead, to stand for a library that
// refuses, or let the library act and change only its answer.  The table goes back to the library when the recorder ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "events/gsndlib.h"

struct sndcall {
  std::string name;
  std::vector<int32_t> args;
  playopts options{};  // SNDplay's
  int32_t result = 0;
  std::string text;  // a name argument, when the call has one
  int32_t tick = 0;  // the task clock at the call
};

class sndrecorder {
 public:
  sndrecorder();
  ~sndrecorder();
  sndrecorder(const sndrecorder &) = delete;
  sndrecorder &operator=(const sndrecorder &) = delete;

  std::vector<sndcall> calls;
  // Entries that answer this instead of calling the library (by name).
  std::map<std::string, int32_t> answers;
  // Entries that call the library and then answer this instead of its answer.
  std::map<std::string, int32_t> passedanswers;

  // The calls of one name, in order.
  std::vector<sndcall> named(const std::string &name) const;
  size_t count(const std::string &name) const;
  // The names in order, leaving out the vector helpers.
  std::vector<std::string> names() const;
  void clear() { calls.clear(); }

  // Internal: notes a call, answering the fixed answer when one is set.
  bool fixed(const std::string &name, int32_t *answer) const;
  int32_t then(const std::string &name, int32_t answer) const;
  void note(sndcall call) { calls.push_back(std::move(call)); }

 private:
  gsndlibrary kept;
};
extern sndrecorder *sndrecording;
