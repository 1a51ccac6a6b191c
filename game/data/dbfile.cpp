// The database files: names, headers and directories, the lookup of keys
// across the files, and the reading and writing of records and chunks.
#include "data/dbfile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bytes.h"
#include "data/config.h"
#include "data/dbleague.h"
#include "data/filewrap.h"
#include "engine/gamemem.h"
#include "file.h"
#include "mem.h"
#include "systask.h"

DBstate db = {0, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, 0, -1};

namespace {

constexpr size_t DBpathsize = 260;

// Long database work keeps the program's background tasks served.
void servetasks() { systemtask(0); }

// The league tables loaded from these files do not outlive the database
// they came from: they are freed, never just forgotten.
void forgetleaguetables() { DBunloadleague(); }

bool used(int32_t n) { return db.headers != nullptr && n >= 0 && n < db.filecount && db.headers[n].totalsize != 0; }

void *reserve(const char *name, int32_t size) { return reservegamemem(name, size, defaultmemtype); }

template <typename T>
void release(T *&block) {
  if (block != nullptr) purgememadr(block);
  block = nullptr;
}

DBchunk *newdirectory() {
  void *block = reserve("DB chunk", DBdirectorysize);
  if (block == nullptr) return nullptr;
  DBchunk *directory = static_cast<DBchunk *>(block);
  std::uninitialized_value_construct_n(directory, DBmaxchunks);
  return directory;
}

// The directory kept for file n, or null when none is loaded.
DBchunk *loadeddirectory(int32_t n) {
  if (n == 0) return db.chunks0;
  if (n == 1) return db.chunks1;
  if (n >= 2 && n == db.userfile) return db.chunksuser;
  return nullptr;
}

// "ZEP99" (letters in either case), three digits, ".DBF": the number, else -1.
int32_t numberofname(const char *path) {
  const char *name = path;
  for (const char *p = path; *p != 0; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  if (strlen(name) != 12) return -1;
  auto same = [](const char *text, const char *upper) {
    for (; *upper != 0; text++, upper++) {
      char c = *text >= 'a' && *text <= 'z' ? static_cast<char>(*text - 32) : *text;
      if (c != *upper) return false;
    }
    return true;
  };
  if (!same(name, "ZEP99") || !same(name + 8, ".DBF")) return -1;
  int32_t n = 0;
  for (int i = 5; i < 8; i++) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool fileexists(const char *path) {
  int32_t h = fileopen(path, fa_read | fa_shareread | fa_sharewrite);
  if (h == badfilehandle) return false;
  fileclose(h);
  return true;
}

// Reads exactly count bytes from offset.
bool readat(int32_t handle, uint32_t offset, void *buffer, uint32_t count) {
  if (offset > 0x7FFFFFFF || fileseek(handle, static_cast<int32_t>(offset), fs_start) != fr_ok) return false;
  if (count == 0) return true;
  uint32_t got = 0;
  return fileread(handle, buffer, count, &got) == fr_ok && got == count;
}

bool writeall(int32_t handle, const void *data, uint32_t count) {
  if (count == 0) return true;
  uint32_t put = 0;
  return filewrite(handle, data, count, &put) == fr_ok && put == count;
}

// The entry a key is found at: file, directory and the entry's index.
struct DBentry {
  int32_t file;
  DBchunk *directory;
  int32_t index;
  const DBchunk &chunk() const { return directory[index]; }
};

bool findin(int32_t file, DBchunk *directory, uint32_t key, DBentry *out) {
  if (directory == nullptr || !used(file)) return false;
  uint32_t count = std::min<uint32_t>(db.headers[file].chunkcount, DBmaxchunks);
  for (uint32_t i = 0; i < count; i++)
    if (directory[i].key == key) {
      *out = DBentry{file, directory, static_cast<int32_t>(i)};
      return true;
    }
  return false;
}

// The lookup rule: the base file first (unless skipped), then the current file.
bool findkey(uint32_t key, bool skipbase, DBentry *out) {
  if (!skipbase && findin(0, db.chunks0, key, out)) return true;
  int32_t current = db.currentfile;
  DBchunk *directory = current == 1 ? db.chunks1 : current >= 2 && current == db.userfile ? db.chunksuser : nullptr;
  return findin(current, directory, key, out);
}

// Record types of players: ids from 1,403 on are the extended chunks, which
// only the current file holds.
void mapplayertype(int32_t *type, int32_t *index, bool *skipbase, int32_t lasttype) {
  *skipbase = false;
  if (*index < DBstockplayers || *type < DBK_players || *type > lasttype) return;
  if (*type <= DBK_playerdetails) *type += 3;
  *index -= DBstockplayers;
  *skipbase = true;
}

// One change of a file: entry `entry` (the chunk count for a new entry at the
// end) takes the size, key, count and record size of `chunk`; its bytes are
// `data` (size bytes).
struct DBchange {
  int32_t entry;
  DBchunk chunk;
  const uint8_t *data;
  uint32_t datasize;
};

// Copies one chunk of the old file to the new one, through a "DB temp" block
// of its size.
bool copychunk(int32_t from, int32_t to, const DBchunk &c) {
  if (c.size == 0) return true;
  void *block = reserve("DB temp", static_cast<int32_t>(c.size));
  if (block == nullptr) return false;
  bool ok = readat(from, c.offset, block, c.size);
  ok = ok && writeall(to, block, c.size);
  release(block);
  return ok;
}

// Writes file n again through the temporary file with one change, and puts
// the temporary file over the old one once all of it is written and on the
// disk.  The header and directories in memory take the new layout only then,
// so they always match the file on disk.
int32_t rewritefile(int32_t n, const DBchange &change) {
  servetasks();
  DBchunk olddir[DBmaxchunks];
  if (!used(n) || DBloadchunks(olddir, n) != olddir) return DB_ERROR;
  // The file must still be the one the directory in memory describes.
  DBchunk *kept = loadeddirectory(n);
  if (kept != nullptr && memcmp(kept, olddir, sizeof olddir) != 0) return DB_ERROR;

  DBheader header = db.headers[n];
  DBchunk newdir[DBmaxchunks];
  memcpy(newdir, olddir, sizeof newdir);
  if (change.entry == static_cast<int32_t>(header.chunkcount)) {
    if (header.chunkcount >= DBmaxchunks) return DB_ERROR;
    header.chunkcount++;
    newdir[change.entry] = change.chunk;
  } else {
    newdir[change.entry].size = change.chunk.size;
    newdir[change.entry].count = change.chunk.count;
    newdir[change.entry].recordsize = change.chunk.recordsize;
  }
  // Chunks stay contiguous in directory order; every later one moves by the
  // change in size.
  uint64_t offset = DBdataoffset;
  for (uint32_t i = 0; i < header.chunkcount; i++) {
    newdir[i].offset = static_cast<uint32_t>(offset);
    offset += newdir[i].size;
    if (offset > 0x7FFFFFFF) return DB_ERROR;
  }
  header.totalsize = static_cast<uint32_t>(offset);

  char oldpath[DBpathsize], temppath[DBpathsize];
  snprintf(oldpath, sizeof oldpath, "%s", DBfilename(n));
  snprintf(temppath, sizeof temppath, "%s", DBfilename(DBtempfile));
  if (oldpath[0] == 0 || temppath[0] == 0) return DB_ERROR;

  int32_t from = fileopen(oldpath, fa_read | fa_shareread);
  if (from == badfilehandle) return DB_ERROR;
  int32_t to = filecreate(temppath, fa_write);
  if (to == badfilehandle) {
    fileclose(from);
    return DB_ERROR;
  }
  uint8_t head[DBdataoffset] = {};
  DBencodeheader(header, head);
  for (int32_t i = 0; i < DBmaxchunks; i++) DBencodechunk(newdir[i], head + DBheadersize + DBchunksize * i);
  bool ok = writeall(to, head, sizeof head);
  for (uint32_t i = 0; ok && i < header.chunkcount; i++) {
    servetasks();
    if (static_cast<int32_t>(i) != change.entry)
      ok = copychunk(from, to, olddir[i]);
    else
      ok = writeall(to, change.data, change.datasize);
  }
  ok = ok && fileflush(to) == fr_ok;
  fileclose(from);
  ok = fileclose(to) == fr_ok && ok;
  if (!ok || filemove(temppath, oldpath, 1) != fr_ok) {
    filedelete(temppath);
    return DB_ERROR;
  }
  db.headers[n] = header;
  if (DBchunk *directory = loadeddirectory(n)) memcpy(directory, newdir, sizeof newdir);
  return DB_OK;
}

// Writes count bytes at offset of file n in place: one write, then a flush.
// The bytes must lie inside the file as it is.
int32_t writeinplace(int32_t n, uint32_t offset, const void *data, uint32_t count) {
  servetasks();
  int32_t h = fileopen(DBfilename(n), fa_read | fa_write | fa_shareread);
  if (h == badfilehandle) return DB_ERROR;
  uint32_t filesize = filegetsize(h);
  bool ok = static_cast<uint64_t>(offset) + count <= filesize && offset <= 0x7FFFFFFF &&
            fileseek(h, static_cast<int32_t>(offset), fs_start) == fr_ok && writeall(h, data, count) &&
            fileflush(h) == fr_ok;
  ok = fileclose(h) == fr_ok && ok;
  return ok ? DB_OK : DB_ERROR;
}

}  // namespace

// ---- bytes ------------------------------------------------------------------------

void DBdecodeheader(const uint8_t *p, DBheader *h) {
  h->totalsize = get32le(p + 0);
  h->number = get16le(p + 4);
  h->format = get16le(p + 6);
  h->chunkcount = get32le(p + 8);
  h->reserved = get32le(p + 12);
  memcpy(h->name, p + 16, sizeof h->name);
  h->name[sizeof h->name - 1] = 0;
}

void DBencodeheader(const DBheader &h, uint8_t *p) {
  put32le(p + 0, h.totalsize);
  put16le(p + 4, h.number);
  put16le(p + 6, h.format);
  put32le(p + 8, h.chunkcount);
  put32le(p + 12, h.reserved);
  memcpy(p + 16, h.name, sizeof h.name);
}

void DBdecodechunk(const uint8_t *p, DBchunk *c) {
  c->size = get32le(p + 0);
  c->key = get32le(p + 4);
  c->count = get32le(p + 8);
  c->recordsize = get32le(p + 12);
  c->offset = get32le(p + 16);
  memcpy(c->reserved, p + 20, sizeof c->reserved);
}

void DBencodechunk(const DBchunk &c, uint8_t *p) {
  put32le(p + 0, c.size);
  put32le(p + 4, c.key);
  put32le(p + 8, c.count);
  put32le(p + 12, c.recordsize);
  put32le(p + 16, c.offset);
  memcpy(p + 20, c.reserved, sizeof c.reserved);
}

bool DBcheckdirectory(const DBheader &h, const DBchunk *directory, uint32_t filesize) {
  // Only what would read past the directory or the file is refused: the
  // format mark, the total size, record sizes, the order of the chunks and
  // the unused entries are taken as they stand.
  if (h.chunkcount > DBmaxchunks) return false;
  for (uint32_t i = 0; i < h.chunkcount; i++) {
    const DBchunk &c = directory[i];
    if (static_cast<uint64_t>(c.offset) + c.size > filesize) return false;
  }
  return true;
}

// ---- files and names ------------------------------------------------------------------

int32_t DBbasepath(char *out, size_t size) {
  if (out == nullptr || size == 0) return -1;
  const std::array<char, 128> &base = db.cdflag ? config.cddirectory : config.gamedirectory;
  int n = snprintf(out, size, "%.*sDB\\", static_cast<int>(strnlen(base.data(), base.size())), base.data());
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = 0;
    return -1;
  }
  return 0;
}

const char *DBfilename(int32_t n) {
  static char path[DBpathsize];
  char base[DBpathsize];
  path[0] = 0;
  if (DBbasepath(base, sizeof base) != 0 || n > 999) return path;
  int length = n < 0 ? snprintf(path, sizeof path, "%sZEP99*.DBF", base)
                     : snprintf(path, sizeof path, "%sZEP99%03d.DBF", base, static_cast<int>(n));
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) path[0] = 0;
  return path;
}

int32_t DBreadheader(DBheader *slot, const char *path) {
  if (slot == nullptr || path == nullptr) return DB_ERROR;
  servetasks();
  int32_t h = fileopen(path, fa_read | fa_shareread);
  if (h == badfilehandle) return DB_ERROR;
  uint8_t bytes[DBheadersize];
  uint32_t got = 0;
  bool ok = fileread(h, bytes, sizeof bytes, &got) == fr_ok && got == sizeof bytes;
  fileclose(h);
  if (!ok) return DB_ERROR;
  DBdecodeheader(bytes, slot);
  return DB_OK;
}

DBchunk *DBloadchunks(DBchunk *buffer, int32_t n) {
  if (n < 0 || n >= DBmaxfiles || n >= db.filecount || db.headers == nullptr) return buffer;
  if (!used(n)) return nullptr;
  servetasks();
  int32_t h = fileopen(DBfilename(n), fa_read | fa_shareread);
  if (h == badfilehandle) return nullptr;
  uint8_t bytes[DBdirectorysize];
  uint32_t filesize = filegetsize(h);
  bool ok = readat(h, DBheadersize, bytes, sizeof bytes);
  fileclose(h);
  if (!ok) return nullptr;
  DBchunk directory[DBmaxchunks];
  for (int32_t i = 0; i < DBmaxchunks; i++) DBdecodechunk(bytes + DBchunksize * i, &directory[i]);
  if (!DBcheckdirectory(db.headers[n], directory, filesize)) return nullptr;
  if (buffer == nullptr) buffer = newdirectory();
  if (buffer != nullptr) memcpy(buffer, directory, sizeof directory);
  return buffer;
}

// ---- open and close -------------------------------------------------------------------

int32_t DBopen() {
  if (db.open) return DB_OK;
  db.cdflag = 0;
  forgetleaguetables();
  db.currentfile = 1;
  db.userfile = 0;
  db.enumposition = -1;
  char wildcard[DBpathsize];
  snprintf(wildcard, sizeof wildcard, "%s", DBfilename(-1));
  servetasks();
  if (wildcard[0] == 0 || findfirstfile(wildcard) == nullptr) return DB_ERROR;

  db.filecount = DBmaxfiles;
  if (db.headers == nullptr) {
    // A table left by a failed open is used again.
    void *block = reserve("DB headers", DBheadersize * DBmaxfiles);
    if (block == nullptr) return DB_ERROR;
    db.headers = static_cast<DBheader *>(block);
  }
  std::uninitialized_value_construct_n(db.headers, DBmaxfiles);
  // The search stops at the first header that cannot be read.  The files
  // after it stay unknown; their numbers are still not reused, since a new
  // user file never takes a number whose file exists.
  for (const char *path = findfirstfile(wildcard); path != nullptr; path = findnextfile()) {
    int32_t n = numberofname(path);
    if (n < 0 || n >= DBmaxfiles) continue;
    if (DBreadheader(&db.headers[n], path) != DB_OK) break;
  }

  release(db.chunks0);
  release(db.chunks1);
  release(db.chunksuser);
  int32_t result = DB_OK;
  if (!used(0) || (db.chunks0 = DBloadchunks(nullptr, 0)) == nullptr) result = DB_ERROR;
  if (!used(1) || (db.chunks1 = DBloadchunks(nullptr, 1)) == nullptr) result = DB_ERROR;
  if (config.currentmode >= 4) {
    int32_t league = config.currentleague & 0xFF;
    if (league >= 2 && league < DBmaxfiles) {
      db.userfile = static_cast<uint8_t>(league);
      if (!used(league) || (db.chunksuser = DBloadchunks(nullptr, league)) == nullptr) {
        config.currentmode = 0;
        db.userfile = 0;
      }
    }
  }
  if (result == DB_OK) db.open = 1;
  return result;
}

void DBclose() {
  release(db.headers);
  release(db.chunks0);
  release(db.chunks1);
  release(db.chunksuser);
  forgetleaguetables();
  db.filecount = 0;
  db.userfile = 0;
  db.open = 0;
}

// ---- user files ---------------------------------------------------------------------

int32_t DBfinduser(const char **name, int32_t *number) {
  if (!db.open) return DB_ERROR;
  const char *wanted = name != nullptr ? *name : nullptr;
  int32_t n = number != nullptr ? *number : 0;
  auto matches = [&](int32_t file) {
    if (!used(file)) return false;
    if (wanted == nullptr) {
      if (name != nullptr) *name = db.headers[file].name;
      return true;
    }
    return strcmp(wanted, db.headers[file].name) == 0;
  };
  if (n != 0) {
    if (!matches(n)) return DB_NOTFOUND;
    db.enumposition = n;
    return DB_OK;
  }
  for (n = 1; n < db.filecount; n++) {
    if (!matches(n)) continue;
    db.enumposition = n;
    if (number != nullptr) *number = n;
    return DB_OK;
  }
  return DB_NOTFOUND;
}

int32_t DBnextuser(const char **name, int32_t *number) {
  if (!db.open) return DB_ERROR;
  if (db.enumposition < 0) return DB_NOENUM;
  for (int32_t n = db.enumposition + 1; n < db.filecount; n++) {
    if (!used(n)) continue;
    db.enumposition = n;
    if (name != nullptr) *name = db.headers[n].name;
    if (number != nullptr) *number = n;
    return DB_OK;
  }
  return DB_NOTFOUND;
}

int32_t DBselectuser(const char *name, int32_t number) {
  const char *found = name;
  int32_t n = number;
  int32_t result = DBfinduser(&found, &n);
  if (result != DB_OK) return result;
  if (n >= 2 && n < DBmaxfiles && n != db.userfile) {
    // Read into the user directory only once it is known to be good, so the
    // directory of the file loaded before is never left half-overwritten.
    DBchunk *directory = DBloadchunks(db.chunksuser, n);
    if (directory == nullptr) {
      db.currentfile = 1;
      return DB_ERROR;
    }
    db.chunksuser = directory;
    db.userfile = static_cast<uint8_t>(n);
  }
  db.currentfile = static_cast<uint8_t>(n);
  return DB_OK;
}

const char *DBcurrentname(int32_t *number) {
  if (number != nullptr) *number = db.currentfile;
  if (db.headers == nullptr || db.currentfile >= db.filecount) return "";
  return db.headers[db.currentfile].name;
}

int32_t DBcreateuser(const char *name, int32_t *number) {
  if (!db.open) return DB_ERROR;
  char path[DBpathsize], temppath[DBpathsize];
  int32_t n = 2;
  for (; n < DBmaxfiles; n++) {
    if (used(n)) continue;
    // A file that is there but could not be read keeps its number.
    snprintf(path, sizeof path, "%s", DBfilename(n));
    if (path[0] != 0 && !fileexists(path)) break;
  }
  if (n == DBmaxfiles) return DB_FULL;
  snprintf(temppath, sizeof temppath, "%s", DBfilename(DBtempfile));
  DBheader header{};
  header.totalsize = DBdataoffset;
  header.number = static_cast<uint16_t>(n);
  header.format = DBformat;
  if (name != nullptr) snprintf(header.name, sizeof header.name, "%s", name);
  servetasks();
  int32_t h = filecreate(temppath, fa_write);
  if (h == badfilehandle) return DB_ERROR;
  uint8_t head[DBheadersize];
  DBencodeheader(header, head);
  void *directory = reserve("DB chunks", DBdirectorysize);
  bool ok = directory != nullptr;
  if (ok) memset(directory, 0, DBdirectorysize);
  ok = ok && writeall(h, head, sizeof head) && writeall(h, directory, DBdirectorysize) && fileflush(h) == fr_ok;
  release(directory);
  fileclose(h);
  // The new file appears whole or not at all, and never over another.
  if (!ok || filerename(temppath, path) != fr_ok) {
    filedelete(temppath);
    return DB_ERROR;
  }
  db.headers[n] = header;
  if (number != nullptr) *number = n;
  return DB_OK;
}

int32_t DBdeleteuser(const char *name, int32_t number) {
  if (!db.open) return DB_ERROR;
  if (name == nullptr && (number < 2 || number >= DBmaxfiles)) return DB_NOTFOUND;
  const char *found = name;
  int32_t n = number;
  int32_t result = DBfinduser(&found, &n);
  if (result != DB_OK) return result;
  if (n < 2) return DB_ERROR;
  if (n == db.currentfile) {
    db.currentfile = 1;
    db.userfile = 0;
    release(db.chunksuser);
  } else if (n == db.userfile) {
    db.userfile = 0;
    release(db.chunksuser);
  }
  servetasks();
  // The header goes only with the file: a file that stays keeps its number.
  if (filedelete(DBfilename(n)) != fr_ok) return DB_ERROR;
  db.headers[n] = DBheader{};
  return DB_OK;
}

int32_t DBcountusers() {
  if (!db.open) return 0;
  int32_t count = 0;
  for (int32_t n = 2; n < db.filecount; n++)
    if (used(n)) count++;
  return count;
}

// ---- records and chunks -------------------------------------------------------------

int32_t DBrecordcount(int32_t key) {
  if (!db.open) return -2;
  DBentry e;
  if (key < 0 || !findkey(static_cast<uint32_t>(key), false, &e)) return -1;
  // A count past the signed range would read as one of the error values.
  return static_cast<int32_t>(std::min<uint32_t>(e.chunk().count, 0x7FFFFFFF));
}

void *DBgetrecord(int32_t type, int32_t index, void *buffer) {
  if (!db.open || type < 0 || type >= DBkeycount || index < 0) return nullptr;
  if (type == DBK_settings || type == DBK_league || type == DBK_playerstatus) return nullptr;
  bool skipbase = false;
  mapplayertype(&type, &index, &skipbase, DBK_playerdetails);
  DBentry e;
  if (!findkey(static_cast<uint32_t>(type), skipbase, &e)) return nullptr;
  const DBchunk &c = e.chunk();
  // The caller's record is of the key's size: a chunk of other records is not
  // read one by one.
  if (static_cast<uint32_t>(index) >= c.count || c.recordsize != DBrecordsizes[type]) return nullptr;
  uint64_t offset = c.offset + static_cast<uint64_t>(index) * c.recordsize;
  // A count larger than the chunk's bytes must not hand out the next chunk's bytes as a record.
  if (offset + c.recordsize > static_cast<uint64_t>(c.offset) + c.size) return nullptr;
  void *own = nullptr;
  if (buffer == nullptr) {
    own = reserve("DB record", static_cast<int32_t>(c.recordsize));
    if (own == nullptr) return nullptr;
    buffer = own;
  }
  servetasks();
  int32_t h = fileopen(DBfilename(e.file), fa_read | fa_shareread);
  bool ok = h != badfilehandle && readat(h, static_cast<uint32_t>(offset), buffer, c.recordsize);
  if (h != badfilehandle) fileclose(h);
  if (!ok) {
    release(own);
    return nullptr;
  }
  return buffer;
}

void *DBreadchunk(int32_t key, int32_t *size, int32_t *count, void *buffer, int32_t capacity) {
  if (size != nullptr) *size = 0;
  if (count != nullptr) *count = 0;
  DBentry e;
  if (!db.open || key < 0 || !findkey(static_cast<uint32_t>(key), false, &e)) return nullptr;
  const DBchunk &c = e.chunk();
  if (c.size == 0 || c.size > 0x7FFFFFFF) return nullptr;
  if (buffer != nullptr && (capacity < 0 || static_cast<uint32_t>(capacity) < c.size)) return nullptr;
  void *own = nullptr;
  if (buffer == nullptr) {
    own = reserve("DB records", static_cast<int32_t>(c.size));
    if (own == nullptr) return nullptr;
    buffer = own;
  }
  servetasks();
  int32_t h = fileopen(DBfilename(e.file), fa_read | fa_shareread);
  bool ok = h != badfilehandle && readat(h, c.offset, buffer, c.size);
  if (h != badfilehandle) fileclose(h);
  if (!ok) {
    release(own);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<int32_t>(c.size);
  if (count != nullptr) *count = static_cast<int32_t>(c.count);
  return buffer;
}

void *DBgetchunk(int32_t key, int32_t *size, int32_t *count) { return DBreadchunk(key, size, count, nullptr, 0); }

void DBfree(void **block) {
  if (block != nullptr) release(*block);
}

int32_t DBputrecord(int32_t type, int32_t index, const void *data) {
  if (!db.open || type < 0 || type >= DBkeycount || index < 0 || data == nullptr) return DB_ERROR;
  if (type == DBK_teamtable || type == DBK_players || type == DBK_settings || type == DBK_league ||
      type == DBK_playerstatus)
    return DB_ERROR;
  bool skipbase = false;
  mapplayertype(&type, &index, &skipbase, DBK_extplayerdetails);
  DBentry e;
  if (!findkey(static_cast<uint32_t>(type), skipbase, &e)) return DB_ERROR;
  const DBchunk &c = e.chunk();
  if (static_cast<uint32_t>(index) >= c.count || c.recordsize != DBrecordsizes[type]) return DB_ERROR;
  uint64_t offset = c.offset + static_cast<uint64_t>(index) * c.recordsize;
  if (offset > 0xFFFFFFFF) return DB_ERROR;
  return writeinplace(e.file, static_cast<uint32_t>(offset), data, c.recordsize);
}

int32_t DBputchunk(int32_t key, const void *data, int32_t size, int32_t count) {
  if (!db.open || key < 0 || key >= DBkeycount || size < 0 || count < 0 || (data == nullptr && size > 0))
    return DB_ERROR;
  uint8_t previous = db.currentfile;
  DBentry e;
  // The match settings live in the common file, whatever file is current.
  if (key == DBK_settings && !findin(0, db.chunks0, DBK_settings, &e)) db.currentfile = 1;
  int32_t result = DB_ERROR;
  if (findkey(static_cast<uint32_t>(key), false, &e)) {
    DBchunk c = e.chunk();
    if (static_cast<uint32_t>(size) == c.size && static_cast<uint32_t>(count) == c.count) {
      // The same layout: the chunk's bytes are written over in place.
      result = writeinplace(e.file, c.offset, data, c.size);
    } else if (static_cast<uint64_t>(count) * DBrecordsizes[key] <= static_cast<uint64_t>(size)) {
      // The new records are of the key's size, whatever the old entry said.
      c.recordsize = DBrecordsizes[key];
      c.size = static_cast<uint32_t>(size);
      c.count = static_cast<uint32_t>(count);
      result = rewritefile(e.file, DBchange{e.index, c, static_cast<const uint8_t *>(data),
                                            static_cast<uint32_t>(size)});
    }
  }
  db.currentfile = previous;
  return result;
}

int32_t DBappendchunk(int32_t file, int32_t key, const void *data, int32_t count, int32_t recordsize,
                      int32_t size) {
  if (!db.open || file < 2 || file >= DBmaxfiles || !used(file)) return DB_ERROR;
  if (db.headers[file].chunkcount >= DBmaxchunks) return DB_ERROR;
  if (key < 0 || key >= DBkeycount || count < 0 || size < 0 || (data == nullptr && size > 0)) return DB_ERROR;
  // The entry must be one the directory check accepts when the file is read.
  if (recordsize < 0 || static_cast<uint32_t>(recordsize) != DBrecordsizes[key]) return DB_ERROR;
  if (static_cast<uint64_t>(count) * static_cast<uint64_t>(recordsize) > static_cast<uint64_t>(size))
    return DB_ERROR;
  DBchunk c{};
  c.size = static_cast<uint32_t>(size);
  c.key = static_cast<uint32_t>(key);
  c.count = static_cast<uint32_t>(count);
  c.recordsize = static_cast<uint32_t>(recordsize);
  DBchange change{static_cast<int32_t>(db.headers[file].chunkcount), c, static_cast<const uint8_t *>(data),
                  static_cast<uint32_t>(size)};
  return rewritefile(file, change);
}


// ---- chunks of one file -------------------------------------------------------------

namespace {

bool findinfile(int32_t file, int32_t key, DBentry *out) {
  if (!db.open || key < 0 || key >= DBkeycount) return false;
  return findin(file, loadeddirectory(file), static_cast<uint32_t>(key), out);
}

}  // namespace

int32_t DBfilerecordcount(int32_t file, int32_t key) {
  DBentry e;
  if (!findinfile(file, key, &e)) return -1;
  return static_cast<int32_t>(e.chunk().count);
}

int32_t DBputfilerecord(int32_t file, int32_t key, int32_t index, const void *data) {
  DBentry e;
  if (data == nullptr || index < 0 || !findinfile(file, key, &e)) return DB_ERROR;
  const DBchunk &c = e.chunk();
  if (static_cast<uint32_t>(index) >= c.count || c.recordsize != DBrecordsizes[key]) return DB_ERROR;
  uint64_t offset = c.offset + static_cast<uint64_t>(index) * c.recordsize;
  if (offset > 0xFFFFFFFF) return DB_ERROR;
  return writeinplace(e.file, static_cast<uint32_t>(offset), data, c.recordsize);
}

void *DBgetfilechunk(int32_t file, int32_t key, int32_t *size, int32_t *count) {
  if (size != nullptr) *size = 0;
  if (count != nullptr) *count = 0;
  DBentry e;
  if (!findinfile(file, key, &e)) return nullptr;
  const DBchunk &c = e.chunk();
  if (c.size == 0 || c.size > 0x7FFFFFFF) return nullptr;
  void *block = reserve("DB records", static_cast<int32_t>(c.size));
  if (block == nullptr) return nullptr;
  servetasks();
  int32_t h = fileopen(DBfilename(e.file), fa_read | fa_shareread);
  bool ok = h != badfilehandle && readat(h, c.offset, block, c.size);
  if (h != badfilehandle) fileclose(h);
  if (!ok) {
    release(block);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<int32_t>(c.size);
  if (count != nullptr) *count = static_cast<int32_t>(c.count);
  return block;
}

int32_t DBputfilechunk(int32_t file, int32_t key, const void *data, int32_t size, int32_t count) {
  DBentry e;
  if (size < 0 || count < 0 || (data == nullptr && size > 0) || !findinfile(file, key, &e)) return DB_ERROR;
  DBchunk c = e.chunk();
  if (static_cast<uint32_t>(size) == c.size && static_cast<uint32_t>(count) == c.count)
    return writeinplace(e.file, c.offset, data, c.size);
  if (static_cast<uint64_t>(count) * DBrecordsizes[key] > static_cast<uint64_t>(size)) return DB_ERROR;
  c.recordsize = DBrecordsizes[key];
  c.size = static_cast<uint32_t>(size);
  c.count = static_cast<uint32_t>(count);
  return rewritefile(e.file, DBchange{e.index, c, static_cast<const uint8_t *>(data), static_cast<uint32_t>(size)});
}
