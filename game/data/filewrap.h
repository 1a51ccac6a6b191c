// File wrappers: the game's own data code (database files, user records,
// league list) reads and writes its files in place through these, and tests
// only their small result codes.  They sit on the library's file handles;
// whole-file loads go through the library's loaders instead.
#pragma once

#include <cstdint>

// A handle of these wrappers: 0 and up, badfilehandle for a failed open.
constexpr int32_t badfilehandle = -1;

// Access bits of fileopen and filecreate.
enum : uint32_t {
  fa_read = 1,
  fa_write = 2,
  fa_shareread = 4,   // others may read
  fa_sharewrite = 8,  // others may write
};

// Seek origins.
enum : int32_t { fs_start = 1, fs_current = 2, fs_end = 3 };

// Results.
enum : int32_t {
  fr_ok = 1,
  fr_failed = -1,
  fr_readfailed = -2,
  fr_writefailed = -3,
  fr_endoffile = -4,
};

// One match of a directory search.
struct filefindrecord {
  char name[128];      // the name (a longer one is skipped by the search)
  char shortname[14];  // the 8.3 alternative name: always empty, the host keeps none
  uint32_t size;       // bytes (low 32 bits); 0 for a folder
};

// An existing file only.
int32_t fileopen(const char *path, uint32_t access);
// Creates the file or empties an existing one.
int32_t filecreate(const char *path, uint32_t access);
int32_t fileclose(int32_t handle);
// 1 when data was read, -4 when nothing was left to read, -2 on failure.
int32_t fileread(int32_t handle, void *buffer, uint32_t count, uint32_t *got);
// 1 when every byte was written, else -3 (put says how many were).
int32_t filewrite(int32_t handle, const void *buffer, uint32_t count, uint32_t *put);
// Forces the written data to the disk: 1, or -1.
int32_t fileflush(int32_t handle);
// 1, or -1 for a bad origin or a position outside the file.
int32_t fileseek(int32_t handle, int32_t position, int32_t origin);
int32_t filedelete(const char *path);
// Moves a file; -1 when the target exists.
int32_t filerename(const char *from, const char *to);
// As filerename; a non-zero low byte of replace puts the file over an
// existing target (in one step).
int32_t filemove(const char *from, const char *to, uint32_t replace);
// A zero low byte of overwrite fails when the target exists.
int32_t filecopy(const char *from, const char *to, uint32_t overwrite);
// 0xFFFFFFFF for a bad handle.
uint32_t filegetsize(int32_t handle);
// One search is open at a time; a second filefindfirst replaces the first.
int32_t filefindfirst(const char *pattern, filefindrecord *record);
int32_t filefindnext(int32_t search, filefindrecord *record);
void filefindclose(int32_t search);
// The next byte 0..255, -1 at the end of the file, -2 on failure.
int32_t filereadbyte(int32_t handle);
int32_t filenop();
