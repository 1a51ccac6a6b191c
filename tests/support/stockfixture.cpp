/*
 * Puts a test in a known database state: the constructor resets, sets up memory and config, and
 * writes the stock files into its own tree, while the destructor resets again.
 */
#include "stockfixture.h"

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbstats.h"
#include "mem.h"
#include "plat/faults.h"

void installstockdb(installtree &tree, const stockdb &db) {
  tree.database(0, db.base);
  tree.database(1, db.common);
}

void resetdatabase() {
  DBfreestats();
  DBunloadleague();
  DBclose();
  plat::faults().filediskroom = -1;
  plat::faults().fileioerror = false;
  plat::faults().fileshortread = false;
  plat::faults().fileopenfails = false;
}

stockfixture::stockfixture(const stockdbdesc &desc, bool install) : stock(makestockdb(desc)) {
  resetdatabase();
  initmem(16 << 20);
  config.currentmode = 0;
  config.currentleague = 0;
  // Taken after initmem and before the files are installed, so a test has a base for its own block
  // counts.
  blocksbefore = blocksinuse();
  if (install) installstockdb(tree, stock);
}

stockfixture::~stockfixture() { resetdatabase(); }

std::vector<uint8_t> stockfixture::chunkinfile(int n, uint32_t key) const {
  if (!tree.hasdatabase(n)) return {};
  dbparsed p = parsedbfile(tree.database(n));
  // Parsed afresh on each call; the first chunk with the key wins.
  for (const dbchunkplan &c : p.chunks)
    if (c.key == key) return c.data;
  return {};
}
