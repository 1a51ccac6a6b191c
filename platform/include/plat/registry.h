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
// kept as its bytes ("stringbytes").  Comments and lines the reader does not
// understand are kept, with the section they stand in, when the file is
// written again.
//
// Changes are made in memory and reach the file at the next flush, so that a
// run that changes many values writes the file once.  The flush writes the
// whole file to a temporary file beside it (beside the target, when the file
// is a symbolic link), forces it to the disk and renames it over the old one:
// the file on disk is always either the old set or the new.  A flush that
// fails drops the changes (the registry is again what the file holds).
//
// A file that is there but cannot be used (it cannot be read, a folder stands
// in its place, or it is larger than 1 MB) is never replaced: the run goes on
// with an empty registry (every setting at its default), says so once on the
// debugger's output, and no flush writes.  A missing file is an empty
// registry; the first flush makes it, and the program's own settings folder
// with it (never a missing home folder).
#pragma once

#include <cstdint>

namespace plat {

enum class regroot { localmachine, currentuser };
// Value types (the system's numbers).
enum : uint32_t { reg_none = 0, reg_string = 1, reg_binary = 3, reg_dword = 4 };

struct regkey;  // opaque

// Null when the key does not exist; a root (empty path) always exists.
regkey *openregkey(regroot root, const char *path);
// Opens the key, making it (and so every key above it) when it is missing;
// null when the path holds a control character.
regkey *createregkey(regroot root, const char *path);
void closeregkey(regkey *key);
// Copies the value into data: size holds the room and gets the value's size
// (a string with its terminating zero).  False when there is no such value, or
// when data is null or the room is too small (size then says what is needed).
// A null type or data asks only for what is given.
bool readregvalue(regkey *key, const char *name, uint32_t *type, void *data, uint32_t *size);
// Sets a value (null or empty name: the key's unnamed value): reg_dword takes
// exactly 4 bytes, reg_string and reg_binary any bytes.  False for another
// type or a name with a control character.
bool writeregvalue(regkey *key, const char *name, uint32_t type, const void *data, uint32_t size);
// False when there was no such value.
bool deleteregvalue(regkey *key, const char *name);
// Writes the changes made since the file was read or last written, and forces
// them to the disk; true when there were none.  False when the file cannot be
// written (the changes are then gone) or was refused.
bool flushregkey(regkey *key);
// Deletes the key with every key below it; false when there was none.
bool deleteregkey(regroot root, const char *path);

// Tests name their own file (null: the default place again), which drops the
// changes not yet flushed; the file is read again whenever it changes, unless
// changes wait for the flush.
void setregistryfile(const char *path);
// The file in use (empty when no place could be found).
const char *registryfile();
// For tests: every write of the file fails, as on a read-only disk (a full
// disk is the files' switch faults().filediskroom, which the registry obeys too).
void setregistrywritefails(bool fails);
// For tests: the file cannot be read, as without the permission (which a
// test running as root cannot take away) or on an input/output error.
void setregistryreadfails(bool fails);

}  // namespace plat
