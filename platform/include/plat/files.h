// File services of the stand-in platform.
//
// Paths are Windows-style ("C:\GAME\DB\ZEP99001.DBF", backslashes or slashes,
// relative to a current directory) and are mapped through a drive map onto
// host folders.  Each component is looked up without regard to the case of
// ASCII letters: the exact name first, then a scan of the folder (kept until
// the folder changes).  A new file takes the name of an existing case variant
// when there is one.  ".." never climbs above a drive's root, so every path
// stays inside the mapped folders.
//
// Failures set the thread's Windows-style last-error value (setlasterror in
// plat/kernel.h) to one of the codes below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// ---- last-error codes of the file services ---------------------------------

enum : uint32_t {
  errfilenotfound = 2,
  errpathnotfound = 3,
  errtoomanyfiles = 4,
  erraccessdenied = 5,
  errinvalidhandle = 6,
  errnomemory = 8,
  errnomorefiles = 18,
  errwriteprotect = 19,
  errgeneral = 31,
  errsharing = 32,
  errfileexists = 80,
  errparameter = 87,
  errdiskfull = 112,
  errinvalidname = 123,
  errpathtoolong = 206,
  errfiletoolarge = 223,
  errdirectory = 267,
  errmapping = 1006,
  errpending = 997,   // the transfer has not finished yet: try again
  errdevice = 1117,   // an input or output error of the device
};

// ---- drives ------------------------------------------------------------------

enum class drivekind : uint8_t { none, fixed, cdrom };

// Maps drive letter A..Z onto a host folder; a null folder removes the drive.
// A CD drive is read-only, has 2,048-byte sectors and no free space.  Until a
// drive is set, C: is $RINKGAME_DIR or the working folder and D: (a CD drive)
// $RINKGAME_CD or the same folder as C:.  False for a bad letter.
bool setdrive(char letter, const char *folder, drivekind kind = drivekind::fixed);
// The host folder of a drive; false when the drive is not mapped.
bool drivefolder(char letter, char *buffer, size_t size);
// The kind of the drive that a root ("C:\", "C:" or any path on the drive) names.
drivekind getdrivekind(const char *root);
// Mapped drives, bit 0 for A:.
uint32_t drivemask();
// Forgets every mapping and the current directory; the defaults come back on
// the next use.
void resetdrives();

// ---- paths -------------------------------------------------------------------

// Longest full path, terminating zero included.
constexpr uint32_t maxpath = 1024;

// The full Windows-style path (drive, backslashes, no "." or "..") of path
// against the current directory.  Returns its length without the zero, or,
// when the buffer is too small, the size it needs with the zero; 0 on error.
uint32_t fullpath(const char *path, char *buffer, uint32_t size);
// The current directory, answered like fullpath.  It starts at "C:\".
uint32_t currentdir(char *buffer, uint32_t size);
bool changedir(const char *path);
// The host path of an existing file or folder (or, with forcreate, of a file
// that may be created there).  False when it cannot be resolved.
bool hostpath(const char *path, char *buffer, size_t size, bool forcreate = false);

// ---- files -------------------------------------------------------------------

using file = int32_t;  // 1 and up
constexpr file nofile = -1;

constexpr uint32_t accessread = 1, accesswrite = 2;
constexpr uint32_t shareread = 1, sharewrite = 2;
enum class filecreation : uint8_t { openexisting, truncateexisting, createnew, createalways };
constexpr uint32_t hintunbuffered = 1, hintsequential = 2, hintwritethrough = 4;

// Opens or creates a regular file.  Other openers of the same file must allow
// the access asked for and ask only for what this opener allows (share bits).
file fileopen(const char *path, uint32_t access, uint32_t share, filecreation creation, uint32_t hints);
// Reads at the file pointer; at the end fewer bytes (or none) with success.
bool fileread(file f, void *buffer, uint32_t count, uint32_t *got);
bool filewrite(file f, const void *buffer, uint32_t count, uint32_t *put);
// Moves the file pointer to an absolute position; the new position or -1.
int64_t fileseek(file f, int64_t position);
int64_t filetell(file f);
int64_t filelength(file f);
// Ends the file at the file pointer.
bool filesetend(file f);
// Forces written data to the device.
bool fileflush(file f);
// Closes the handle; false (with the error) when the close reported one, which
// may mean written data was lost: a failed close is a failed write.
bool fileclose(file f);
bool fileremove(const char *path);
// Renames a file, replacing a file of the target name; the target reuses an
// existing case variant.  Atomic on the host when both lie in one folder.
bool filerename(const char *from, const char *to);

constexpr uint32_t attrreadonly = 0x01, attrdirectory = 0x10, attrnormal = 0x80;
constexpr uint32_t noattributes = 0xFFFFFFFFu;
uint32_t fileattributes(const char *path);

// ---- mappings ----------------------------------------------------------------

using mapping = int32_t;  // 1 and up
constexpr mapping nomapping = -1;

// A mapping object over the whole file (which must not be empty), writable
// only for a file opened with write access.  It keeps the file open.
mapping mapopen(file f, bool writable);
// A view of the first size bytes (0: the whole file); null on failure.
void *mapview(mapping m, uint64_t size);
bool mapunview(void *view);
bool mapclose(mapping m);

// ---- disks and volumes -------------------------------------------------------

struct diskgeometry {
  uint32_t bytespersector;
  uint32_t sectorspercluster;
  uint64_t freeclusters;
  uint64_t totalclusters;
};
bool diskinfo(const char *root, diskgeometry *out);
// The sector size of the drive, 0 when it cannot be read.
uint32_t sectorsize(const char *root);

constexpr uint32_t volcasesensitive = 0x01, volcasepreserved = 0x02, volunicode = 0x04;
bool volumeflags(const char *root, uint32_t *flags);

// ---- search ------------------------------------------------------------------

// DOS wildcards in the last component: "*" any run, "?" one character, "*.*"
// every name (also names without a dot), "name." a name without a dot.
using search = int32_t;
constexpr search nosearch = -1;
constexpr uint32_t maxsearchname = 256;

struct searchentry {
  char name[maxsearchname];  // the name as stored
};
search searchfirst(const char *pattern, searchentry *out);
bool searchnext(search s, searchentry *out);
bool searchclose(search s);
// The DOS wildcard match itself (ASCII letters without regard to case).
bool wildmatch(const char *pattern, const char *name);

}  // namespace plat
