// The text table: the front end's and the match's texts of the configured
// language, by slot and number, and the position letters of the languages.
#pragma once

#include <cstdint>

// The text always printable in place of a missing one.
extern const char textfallback[];

constexpr int32_t textslots = 3;
constexpr int32_t textfiles = 10;
// Text file indexes: the front-end files 0..4, the in-game files 5..9, each
// in the order English, Finnish, German, Swedish, French.
constexpr int32_t textfilefront = 0;
constexpr int32_t textfilegame = 5;

// Loads text file `file` (0..9) into slot 0..2; -1 for a bad slot or file
// (nothing changes), -1 with the slot empty for a file that cannot be used.
int32_t loadtexts(int32_t slot, int32_t file);
// Makes a memory block (the slot takes it over) the slot's text file; name
// is only for the report.  -1 with the block freed and the slot empty when the
// block is not a text file.
int32_t settextfile(int32_t slot, void *block, const char *name);
// Frees a slot's file and empties the slot.
void freetexts(int32_t slot);
// Text n of a slot; the fallback text for an empty slot or a text it lacks.
const char *gettext(int32_t slot, int32_t n);
// Told of every text asked for (slot, number); null in the program, set by
// tests that list the texts a walk through the screens reads.
using gettexttraceproc = void (*)(int32_t slot, int32_t n);
extern gettexttraceproc gettexttrace;
// The number of texts the slot's file holds (0 for an empty slot).
int32_t textcount(int32_t slot);

// The file order (English, Finnish, German, Swedish, French) of a language id
// in the settings' order (English, Swedish, German, Finnish, French); any
// other id gives English.
int32_t textlanguagefile(int32_t language);

// The letter that stands for position code 0..5 ("x": none) in the
// configured language.
char positionletter(int32_t code);
