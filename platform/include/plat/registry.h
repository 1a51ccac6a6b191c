// The registry stand-in: keys holding typed values, kept in one text file,
// $XDG_CONFIG_HOME/rinkgame/registry.txt (else ~/.config/rinkgame/), read-only
// for now.  The file reads like this:
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Some\Key]
//   "Name"=string:"text with \" and \\ escaped"
//   "Count"=dword:0000002a
//   "Block"=binary:01 02 ff
//
// Key paths and value names match without regard to case; a key exists when
// it or a key below it has a section.  Later sections and values of the same
// name win.
#pragma once

#include <cstdint>

namespace plat {

enum class regroot { localmachine, currentuser };
// Value types (the system's numbers).
enum : uint32_t { reg_none = 0, reg_string = 1, reg_binary = 3, reg_dword = 4 };

struct regkey;  // opaque

// Null when the key does not exist.
regkey *openregkey(regroot root, const char *path);
void closeregkey(regkey *key);
// Copies the value into data: size holds the room and gets the value's size
// (a string with its terminating zero).  False when there is no such value, or
// when data is null or the room is too small (size then says what is needed).
// A null type or data asks only for what is given.
bool readregvalue(regkey *key, const char *name, uint32_t *type, void *data, uint32_t *size);

// Tests name their own file (null: the default place again); the file is read
// again whenever it changes.
void setregistryfile(const char *path);
// The file in use (empty when no place could be found).
const char *registryfile();

}  // namespace plat
