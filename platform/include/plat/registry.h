// The registry stand-in: keys holding typed values, kept in one text file,
// $XDG_CONFIG_HOME/rinkgame/registry.txt (else ~/.config/rinkgame/).  The
// file reads like this:
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Some\Key]
//   "Name"=string:"text with \" and \\ escaped"
//   "Count"=dword:0000002a
//   "Block"=binary:01 02 ff
//   "Odd"=stringbytes:41 0a 42 00
//
// Key paths and value names match without regard to case; a key exists when
// it or a key below it has a section.  Later sections and values of the same
// name win.  A string that is not plain one-line text ending in one zero is
// kept as its bytes ("stringbytes").
//
// Every change writes the whole file again: to a temporary file beside it,
// which is then renamed over the old one, so that the file on disk is always
// either the old set or the new.  A flush also forces it to the disk.  Keys
// keep the case of their names as first written; comments of a hand-written
// file do not survive the program's first change.
#pragma once

#include <cstdint>

namespace plat {

enum class regroot { localmachine, currentuser };
// Value types (the system's numbers).
enum : uint32_t { reg_none = 0, reg_string = 1, reg_binary = 3, reg_dword = 4 };

struct regkey;  // opaque

// Null when the key does not exist.
regkey *openregkey(regroot root, const char *path);
// Opens the key, making it (and so every key above it) when it is missing;
// null when the path holds a control character or the change cannot be
// written.
regkey *createregkey(regroot root, const char *path);
void closeregkey(regkey *key);
// Copies the value into data: size holds the room and gets the value's size
// (a string with its terminating zero).  False when there is no such value, or
// when data is null or the room is too small (size then says what is needed).
// A null type or data asks only for what is given.
bool readregvalue(regkey *key, const char *name, uint32_t *type, void *data, uint32_t *size);
// Sets a value (null or empty name: the key's unnamed value): reg_dword takes
// exactly 4 bytes, reg_string and reg_binary any bytes.  False for another
// type, a name with a control character, or a file that cannot be written (the
// registry then stays as the file has it).
bool writeregvalue(regkey *key, const char *name, uint32_t type, const void *data, uint32_t size);
// False when there was no such value or the change cannot be written.
bool deleteregvalue(regkey *key, const char *name);
// Writes the file again and forces it to the disk.
bool flushregkey(regkey *key);
// Deletes the key with every key below it; false when there was none or the
// change cannot be written.
bool deleteregkey(regroot root, const char *path);

// Tests name their own file (null: the default place again); the file is read
// again whenever it changes.
void setregistryfile(const char *path);
// The file in use (empty when no place could be found).
const char *registryfile();
// For tests: every write of the file fails, as on a full or read-only disk.
void setregistrywritefails(bool fails);

}  // namespace plat
