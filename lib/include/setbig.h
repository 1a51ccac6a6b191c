// The current archive, into which the file layer falls back when a file is
// not found on disk, and the loading of an archive's header on its own.
#pragma once

#include <cstdint>

#include "locatbig.h"

using biglocator = int32_t (*)(bigview header, const char *name);

constexpr int32_t bignamesize = 128;
constexpr int32_t bigbuffersize = 24000;  // the "bigfile buf" block
constexpr int32_t bigfirstread = 2704;    // loadbigfileheader's first read

// The current archive.  Guarded by lockbig across fill and look-up, since the
// asynchronous reader's thread shares it.
struct archivehook {
  char name[bignamesize];  // empty when no archive is current
  uint8_t *header;         // header buffer (a memory block), null when none
  int32_t fillsize;        // bytes of the archive's start to read into it; then the bytes read
  biglocator locator;      // locatebigoffset once setbig has run
  int32_t *sizeword;       // where the locator puts the size of the entry found (bigsizeword)
  int32_t archivesize;     // size of the archive file whose start the buffer holds
};

extern archivehook currentbig;

void lockbig();
void unlockbig();

// The archive lock for the length of a scope.  It is let go on every way out,
// also when a fatal error's hook leaves a look-up by throwing: a report raised
// under the lock must not leave the reader's thread locked out for good.
class heldbig {
 public:
  heldbig() { lockbig(); }
  ~heldbig() { unlockbig(); }
  heldbig(const heldbig &) = delete;
  heldbig &operator=(const heldbig &) = delete;
};

// Makes an archive current (".viv" is added to a name without a dot) or, with
// null, none.  A name that does not fit makes none current.  Returns the name
// buffer.
char *setbig(const char *name);
char *getbigname();
// The whole header of an archive in a block of the class: 2,704 bytes when it
// is no longer, else exactly its length.  Null when the file cannot be opened,
// is no archive, or ends inside its header.
void *loadbigfileheader(const char *path, uint32_t memclass);
int32_t loadcurrentbigheader();
int32_t getbigentry(const char *name, int32_t *offset, int32_t *size);
