// One copy of the program at a time: an exclusive lock on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own in
// the temporary folder).  The copy that holds it listens on a local socket of
// the same folder, so that a second copy can ask it to raise its window.
#pragma once

#include <cstddef>

namespace plat {

// Takes the lock named after name; true when this is the only copy (also when
// no safe place for the lock could be found: the guard is then off).
bool claiminstance(const char *name);
// Asks the copy that holds the lock to restore and raise its newest window of
// class name, and waits for its answer (about a second at most); false when
// no copy answered.
bool raiseinstance(const char *name);
// The program's first command-line word.
void commandword(char *buffer, size_t size);

}  // namespace plat
