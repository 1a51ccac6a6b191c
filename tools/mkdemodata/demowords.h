// The demo's words: one table of the texts of the front end's text file and
// of the match's, each with its English words and the translations it has,
// and the text files of the five languages written from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two text files of each language.
enum class wordfile : uint8_t { front, match };

// The languages in the order of the program's text files: English, Finnish,
// German, Swedish, French, with the files' name endings.
constexpr int32_t wordlanguages = 5;
extern const char *const wordlanguagesuffix[wordlanguages];

struct demoword {
  wordfile file;
  int32_t id;
  const char *english;  // UTF-8
  // Finnish, German, Swedish, French (UTF-8); null where the table has none
  // and the English words are written.
  const char *other[wordlanguages - 1];
};

// Every entry of the table, grouped by file and screen.
const std::vector<demoword> &demowords();

// The number of texts each file holds (the highest text number used, plus one).
constexpr int32_t demotextcount = 2236;

// The text of an id in a language (0..4) as written (Latin-1); "[n]" for an
// id the table has no words for.
std::string demotext(wordfile file, int32_t language, int32_t id);
// The text file of a language.
std::vector<uint8_t> demotextfile(wordfile file, int32_t language);

// UTF-8 turned into Latin-1, one byte a character; throws for a character
// outside Latin-1 or a malformed sequence.
std::string latin1(const char *utf8);
