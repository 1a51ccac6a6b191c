// A test installation holding a stock database, with the database state
// reset on the way in and out: the league tables, the statistics tables and
// the database closed, the file switches off.
#pragma once

#include <cstdint>
#include <vector>

#include "installtree.h"
#include "stockdb.h"

struct stockfixture {
  installtree tree;
  stockdb stock;
  int32_t blocksbefore = 0;

  explicit stockfixture(const stockdbdesc &desc = {}, bool install = true);
  ~stockfixture();
  stockfixture(const stockfixture &) = delete;
  stockfixture &operator=(const stockfixture &) = delete;

  // The chunk of a key as file n holds it now (empty when it has none).
  std::vector<uint8_t> chunkinfile(int n, uint32_t key) const;
};

// Writes the stock database's two files into the tree's "DB" folder.
void installstockdb(installtree &tree, const stockdb &db);
// Frees what the database side holds and closes it.
void resetdatabase();
