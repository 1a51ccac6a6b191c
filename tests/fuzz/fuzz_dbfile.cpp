// Fuzz target: the database files.  Byte 0 of the input picks the file the
// rest of the input replaces (the base file, the common file or a user file);
// the others are well-formed.  Whatever the file holds, opening it, counting,
// reading every chunk and records of every key, selecting the user file and
// writing a record back unchanged stay inside the file, and closing leaves no
// memory block behind.
#include <cstring>

#include "data/config.h"
#include "data/dbfile.h"
#include "dbwriter.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"

namespace {

installtree *tree = nullptr;

dbfileplan basefile() { return dbfileplan{0, "Stock", {dbchunk(0, 3), dbchunk(1, 5), dbchunk(4, 3, 1), dbchunk(7, 2)}}; }
dbfileplan commonfile() {
  return dbfileplan{1, "Common", {dbchunk(11, 1), dbchunk(4, 3, 2), dbchunk(8, 4), dbchunk(12, 1)}};
}
dbfileplan userfile() {
  return dbfileplan{2, "League", {dbchunk(12, 1, 2), dbchunk(4, 3, 12), dbchunk(14, 10, 2), dbchunk(11, 1, 2)}};
}

fuzzbytes withselector(uint8_t selector, const fuzzbytes &file) {
  fuzzbytes out{selector};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(16 << 20);
  tree = new installtree;
  config.currentmode = 0;
  config.currentleague = 0;
}

std::vector<fuzzbytes> fuzzseeds() {
  return {withselector(0, builddbfile(basefile())), withselector(1, builddbfile(commonfile())),
          withselector(2, builddbfile(userfile()))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > (1 << 18)) return 0;
  int which = data[0] % 3;
  tree->database(0, basefile());
  tree->database(1, commonfile());
  tree->database(2, userfile());
  writebytes(tree->host("DB", dbfilename(which)), fuzzbytes(data + 1, data + size));
  int32_t before = blocksinuse();
  if (DBopen() == DB_OK) {
    const char *name = nullptr;
    int32_t number = 0;
    DBfinduser(&name, &number);
    DBcountusers();
    for (int pass = 0; pass < 2; pass++) {
      if (pass == 1) DBselectuser(nullptr, 2);
      for (int32_t key = 0; key < DBkeycount; key++) {
        int32_t count = DBrecordcount(key);
        int32_t chunksize = 0, chunkcount = 0;
        void *chunk = DBgetchunk(key, &chunksize, &chunkcount);
        DBfree(&chunk);
        static uint8_t record[8457];
        for (int32_t i = 0; i < count && i < 4; i++) DBgetrecord(key, i, record);
        // Past the count nothing is read (the player keys go on into the extended ids).
        if (count >= 0 && key > 3) fuzzcheck(DBgetrecord(key, count, record) == nullptr);
      }
    }
    // A record written back as it was reads back the same.
    static uint8_t record[8457], again[8457];
    if (DBrecordcount(8) > 0 && DBgetrecord(8, 0, record) != nullptr && DBputrecord(8, 0, record) == DB_OK) {
      fuzzcheck(DBgetrecord(8, 0, again) != nullptr);
      fuzzcheck(memcmp(record, again, DBrecordsizes[8]) == 0);
    }
    DBclose();
  }
  DBclose();
  fuzzcheck(blocksinuse() == before);
  return 0;
}
