// The handle table of the file layer, directories, drives and file search.
//
// A handle is the complement of its entry's index (entry 0 is handle -1), so
// every valid handle is negative and 0 stands for no handle.  Each handle keeps
// its own position and size, moves data in chunks and holds the lock of its
// drive for every transfer, so that transfers on one drive never overlap.
#pragma once

#include <cstddef>
#include <cstdint>

struct critsect;

// One entry of the handle table.
struct sysfile {
  uint8_t inuse;         // 1 while the entry is allocated
  uint8_t drive;         // 1 for A:, 2 for B: ...; 0 when the path has no drive letter
  uint8_t busy;          // 1 while a read runs; cleared from outside (atomically) to stop it
  int32_t systemhandle;  // the platform's file; -1 for a memory file
  uint32_t mode;         // open-mode bits; 0x800 cleared when no view was made
  uint32_t chunk;        // transfer chunk in bytes
  int32_t mapping;       // the platform's mapping; -1 for a memory file, 0 when not mapped
  uint8_t *view;         // mapped view or memory area; null when not mapped
  int32_t position;      // 0..size
  int32_t size;          // bytes; a write past the end raises it
};

// Open-mode bits.
enum : uint32_t {
  FM_READ = 0x001,
  FM_WRITE = 0x002,
  FM_SHAREREAD = 0x004,
  FM_SHAREWRITE = 0x008,
  FM_OPEN = 0x000,        // bits 4-5: open an existing file
  FM_TRUNCATE = 0x020,    //   open an existing file and empty it
  FM_CREATENEW = 0x010,   //   create a new file; fail when it exists
  FM_CREATE = 0x030,      //   create the file, replacing an existing one
  FM_CREATEMASK = 0x030,
  FM_UNBUFFERED = 0x100,
  FM_SEQUENTIAL = 0x200,
  FM_WRITETHROUGH = 0x400,
  FM_MAPPED = 0x800,      // map the whole file into memory
};

constexpr uint32_t defaultchunk = 16384;
constexpr int32_t defaultsysfiles = 64;
constexpr int32_t drivelockcount = 32;
constexpr int32_t maxpathchars = 260;  // paths of the search and the path helpers

// The table itself (null before initsysfiles or the first open).
extern sysfile *sysfiles;
extern int32_t sysfilecount;

// ---- the table -------------------------------------------------------------

void initsysfiles(int32_t n);
void closesysfiles();
int32_t allocsysfile();
int32_t opensysfile(const char *path, uint32_t mode, uint32_t chunkrequest, int32_t *handle);
// Free bytes are saturated at 0xFFFFFFFF.
int32_t getsysfileinfo(int32_t handle, uint32_t *mode, uint32_t *chunk, int32_t *size, uint32_t *freebytes);
int32_t readsysfile(int32_t handle, void *buffer, int32_t count);
int32_t writesysfile(int32_t handle, const void *buffer, int32_t count);
int32_t seeksysfile(int32_t handle, int32_t position);
int32_t tellsysfile(int32_t handle);
int32_t closesysfile(int32_t handle);
int32_t locksysfile(int32_t handle);
int32_t unlocksysfile(int32_t handle);
int32_t opensysmemfile(void *address, int32_t size, int32_t drive, uint32_t chunkrequest, int32_t *handle);
void *getsysfileview(int32_t handle);
int32_t setsysfilesize(int32_t handle, int32_t position);
int32_t abortsysread(int32_t handle);
int32_t getsysfiledrive(int32_t handle);
int32_t deletesysfile(const char *path);
// Forces a file's written data to the disk; 1 or 0.
int32_t flushsysfile(int32_t handle);
// Renames a closed file over another (atomically on one drive); 1 or 0.
int32_t renamesysfile(const char *from, const char *to);

// ---- directories and drives --------------------------------------------------

constexpr int32_t directorybuffer = 511;  // the longest directory is 510 characters

void setdirectory(const char *path);
// The buffer holds size bytes; a directory that does not fit in the smaller
// of size and 511 bytes is fatal.
char *getdirectory(char *buffer, size_t size);
int32_t getfiledrive(const char *path);
int32_t getfiledriveletter(const char *path);
int32_t iscdromdrive(int32_t n);
uint32_t getlogicaldrives();

// ---- helpers -----------------------------------------------------------------

int32_t makecurrentpath(char *buffer, const char *name, int32_t size);
int32_t drivefrompath(const char *path);
int32_t ispathsep(int32_t c);
// out holds maxpathchars + 1 bytes.
char *getpathroot(const char *path, char *out);
int32_t getcanonicalpath(const char *path, char *out, int32_t size);
// root holds maxpathchars + 1 bytes.
int32_t getvolumedrive(const char *path, char *root);
// 64-bit: drives larger than 4 GB are answered in full.
uint64_t getfreediskbytes(const char *root);
int32_t issysfileready();

// ---- search ------------------------------------------------------------------

char *findfirstfile(const char *pattern);
char *findnextfile();

char *upcase(char *string);
