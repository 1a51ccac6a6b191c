// Fuzz target: the start-up's account of a damaged database.  The input is
// database file 1 beside a well-formed file 0.  Whatever it holds, naming its
// fault reads only inside the file, and a file the database opens has none.
#include "data/config.h"
#include "data/dbfile.h"
#include "dbwriter.h"
#include "engine/gamemain.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "mem.h"

namespace {
installtree *tree = nullptr;
dbfileplan basefile() { return dbfileplan{0, "Stock", {dbchunk(0, 3), dbchunk(1, 5)}}; }
dbfileplan commonfile() { return dbfileplan{1, "Common", {dbchunk(11, 1), dbchunk(4, 3, 2), dbchunk(8, 4)}}; }
}  // namespace

void fuzzsetup() {
  defaultmemtype = 1;
  initmem(16 << 20);
  tree = new installtree;
  config.currentmode = 0;
  config.currentleague = 0;
}

std::vector<fuzzbytes> fuzzseeds() {
  fuzzbytes whole = builddbfile(commonfile());
  fuzzbytes half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  return {whole, half};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 18)) return 0;
  tree->database(0, basefile());
  writebytes(tree->host("DB", dbfilename(1)), fuzzbytes(data, data + size));
  const std::string fault = databasefault(1);
  fuzzcheck(databasefault(0).empty());
  if (DBopen() == DB_OK) fuzzcheck(fault.empty());
  DBclose();
  return 0;
}
