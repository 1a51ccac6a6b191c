// The text table: the front end's texts of the configured language, by slot
// and number.
#pragma once

#include <cstdint>

// The text always printable in place of a missing one.
extern const char textfallback[];

// Loads text file `file` (0..9) into slot 0..2; -1 for a bad slot or file.
int32_t loadtexts(int32_t slot, int32_t file);
// Text n of a slot; the fallback text for an empty slot or a text it lacks.
const char *gettext(int32_t slot, int32_t n);
