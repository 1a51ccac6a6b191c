// Modules loaded by name: shared objects of our own from the program's folder.
//
// openmodule("NAME") opens <program folder>/NAME.so (never through the
// system's library search); findentry binds an entry by its plain C name, and
// also by a Windows-decorated one ("_NAME@8" finds "NAME").  The caller
// checks names that come from settings before it asks.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace plat {

struct module;

// The folder the program runs from, with no trailing slash.
const std::string &programfolder();

// Null when the name is unusable (empty, a path, too long), the file is
// missing or it cannot be loaded.
module *openmodule(const char *name);
// Null when the module lacks the entry.
void *findentry(module *m, const char *name);
void closemodule(module *m);
// Modules open now (for tests: every open has its close).
int openmodules();
// Entries looked up since the start (for tests that count a loader's look-ups).
uint32_t entrylookups();

// Fault switches: the next opens find no library; an entry of this plain name
// is missing from every module.
struct dlswitches {
  std::atomic<bool> missinglibrary{false};
};
dlswitches &dlfaults();
void setmissingentry(const char *plainname);  // null or "" for none
void resetdlfaults();

}  // namespace plat
