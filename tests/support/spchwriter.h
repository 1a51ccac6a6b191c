// Speech fixtures: rule files and speech sample banks built field by field,
// each limit of the sequencer broken on request, and placed in a block of the
// library's memory as the game's loader leaves them.
#pragma once

#include <cstdint>
#include <vector>

struct spchphrasedesc {
  int16_t bankid = 1;
  uint8_t kind = 0;   // bank source kind
  uint8_t index = 0;  // its parameter index
  uint8_t requirements = 0;
  uint8_t links[4] = {0xF0, 0xF0, 0xF0, 0xF0};  // condition nibble high, parameter nibble low
  uint32_t allowed[4] = {0, 0, 0, 0};
};

struct spchsentencedesc {
  uint8_t weight = 0;
  uint8_t filter = 0;
  uint8_t mask = 0;
  uint8_t values = 0;
  std::vector<spchphrasedesc> phrases;
};

struct spchconditiondesc {
  uint8_t id = 0;
  uint8_t kind = 0;
  uint8_t index = 0;
};

struct spchruledesc {
  uint16_t code = 1;
  int8_t repeat = 0;
  int8_t chance = 100;
  uint16_t life = 0;
  uint16_t priority = 1;
  uint8_t hurry = 1;
  uint8_t interruptible = 0;
  uint8_t survives = 0;
  std::vector<spchconditiondesc> conditions;
  std::vector<spchsentencedesc> sentences;
};

enum class spchbreak {
  none,
  ruletable,       // the rule table runs past the file
  ruleoffset,      // a rule lies past the file
  sentencecount,   // 101 sentences
  sentencetable,   // a sentence table runs past the file
  sentenceoffset,  // a sentence lies past the file
  phrasecount,     // 13 phrases
  phrasetable,     // a phrase table runs past the file
  phraseoffset,    // a phrase lies past the file
  conditioncount,  // 9 conditions
  conditionindex,  // a condition's parameter index 12
  sourceindex,     // a phrase's source parameter index 12
  linkindex,       // a requirement link's parameter index 12
  norules,         // a rule count of 0
};

struct spchrulewriter {
  int32_t maxtime = 1000;
  int32_t interrupt = 0;
  std::vector<spchruledesc> rules;
  spchbreak broken = spchbreak::none;
  std::vector<uint8_t> build() const;
};

struct spchentrydesc {
  uint16_t offset = 0;  // in 256-byte units
  bool alias = false;
  uint8_t target = 0;   // for an alias
  std::vector<uint8_t> attributes;
};

enum class spchbankbreak {
  none,
  attributes,  // 5 attribute bytes an entry
  entries,     // 255 entries, far more than the block holds
  bits,        // 65,534 sub-banks, a bit area far past the block
};

struct spchbankwriter {
  int16_t id = 1;
  uint8_t attributes = 0;  // bytes an entry
  bool oneshot = false;
  uint8_t partitions = 1;  // one-shot banks
  uint16_t length = 0;     // data length in 256-byte units (0: the last entry's offset + 1)
  uint16_t subbanks = 0xFFFF;
  std::vector<spchentrydesc> entries;
  std::vector<uint8_t> bits;  // the bit area after the partition count (zeros when empty)
  spchbankbreak broken = spchbankbreak::none;
  std::vector<uint8_t> build() const;
};

// n plain entries at 256-byte steps, each with one attribute byte attr(i).
spchbankwriter plainspchbank(int16_t id, int32_t n, int32_t attributes = 0);

// The bytes in a new block of the library's memory (initmem first).
uint8_t *placespch(const std::vector<uint8_t> &bytes);
