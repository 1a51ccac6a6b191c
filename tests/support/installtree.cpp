/*
 * Builds a throwaway installation on two temporary drives and points the global config at them.
 * Every write, read and existence test gets its path from host, so the layout of the folders is
 * decided in one place. The constructor changes config and datafolders without saving them, so the
 * settings outlive the object.
 */
#include "installtree.h"

#include "data/config.h"
#include "data/gamefile.h"

installtree::installtree() : game('C'), cd('D', plat::drivekind::cdrom) {
  config.installtype = 0;
  config.language = 0;
  snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
  snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "D:\\ZEP99\\");
  for (datafolder &f : datafolders) f.installed = 0;
}

std::string installtree::host(const std::string &folder, const std::string &name, bool oncd) const {
  // For folder "DB" and name "a.db" this gives the game root plus "/DB/a.db"; with oncd the base
  // is the ZEP99 folder of the CD.
  std::string base = oncd ? cd.host("ZEP99") : game.root;
  if (folder != ".") base += "/" + folder;
  return base + "/" + name;
}

void installtree::file(const std::string &folder, const std::string &name, const std::vector<uint8_t> &bytes,
                       bool oncd) {
  writebytes(host(folder, name, oncd), bytes);
}

void installtree::archive(const std::string &folder, const std::string &name, const std::vector<vivfile> &entries,
                          bool oncd) {
  writebytes(host(folder, name, oncd), buildviv(entries));
}

void installtree::database(int n, const dbfileplan &plan) { writebytes(host("DB", dbfilename(n)), builddbfile(plan)); }

std::vector<uint8_t> installtree::database(int n) const { return readbytes(host("DB", dbfilename(n))); }

bool installtree::hasdatabase(int n) const { return hostexists(host("DB", dbfilename(n))); }
