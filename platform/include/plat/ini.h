// Settings files in the old "[section]" and "key=value" form, read by name.
// Only "system.ini" is known (its name matched without regard to case, no
// folder in it), and it is read from the program's settings folder,
// $XDG_CONFIG_HOME/rinkgame/ (else ~/.config/rinkgame/), never from a path
// the caller or the file names.  Any other name reads as a file that is not
// there: the caller's default.
//
// The file is read whole (at most 64 KB; a larger one counts as missing).
// Sections and keys match without regard to case; the first match wins;
// blanks around names and values are dropped, and one pair of quotes around
// a value with them; lines starting with ';' are comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Copies the value (or the default when the file, section or key is
// missing) into buffer, cut to size - 1 characters and ended by a zero;
// returns the characters copied.  A null or zero-sized buffer gets nothing.
uint32_t getprivateprofilestring(const char *section, const char *key, const char *fallback, char *buffer,
                                 uint32_t size, const char *file);

// The value of a key in a settings text; false when it has none.
bool findinivalue(std::string_view text, std::string_view section, std::string_view key, std::string *value);

// Tests point the settings folder elsewhere (null: back to the default).
void setinifolder(const char *folder);

}  // namespace plat
