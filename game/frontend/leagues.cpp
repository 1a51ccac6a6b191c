// The leagues dialog's list.
#include "frontend/leagues.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "data/texthelp.h"
#include "mem.h"
#include "plat/files.h"

leaguelist leagues{};

namespace {

constexpr int32_t kindbyte = 12;
constexpr uint8_t kindmask = 7;

void freeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

// The local date a file was last written; false when it cannot be read.
bool filedate(const char *path, std::tm *out) {
  char host[plat::maxpath];
  if (!plat::hostpath(path, host, sizeof host)) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(host, error);
  if (error) return false;
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  return localtime_r(&t, out) != nullptr;
}

// Fills an entry's date from its database file.
void datefrom(leagueentry &e) {
  char folder[260] = {};
  char path[300] = {};
  std::tm t{};
  if (makedatapath(folder, sizeof folder, df_db, 0) < 0) return;
  snprintf(path, sizeof path, "%sZEP99%03d.DBF", folder, e.number);
  if (!filedate(path, &t)) return;
  e.year = uint16_t(t.tm_year + 1900);
  e.month = uint16_t(t.tm_mon + 1);
  e.day = uint16_t(t.tm_mday);
  e.days = datetodays(e.year, e.month, e.day);
}

}  // namespace

void freeleagues() {
  freeblock(leagues.entries);
  freeblock(leagues.index);
  leagues = {};
}

void scanleagues() {
  freeleagues();
  leagues.entries =
      static_cast<leagueentry *>(reservememadr("MODE", leaguelistsize * int32_t(sizeof(leagueentry)), defaultmemtype));
  leagues.index = static_cast<int16_t *>(reservememadr("MODE", leaguelistsize * 2, defaultmemtype));
  auto *league = static_cast<uint8_t *>(reservememadr("MODE", leaguestructsize, defaultmemtype));
  if (leagues.entries == nullptr || leagues.index == nullptr || league == nullptr) {
    freeblock(league);
    freeleagues();
    return;
  }
  // The user files first, then each read: selecting a file moves the
  // enumeration on.
  struct userfile {
    int32_t number;
    std::array<char, leaguenamesize> name;
  };
  std::vector<userfile> files;
  const char *name = nullptr;
  int32_t number = 0;
  for (int32_t r = DBfinduser(&name, &number); r == DB_OK && int32_t(files.size()) < leaguelistsize;
       r = DBnextuser(&name, &number)) {
    if (number < 2 || number >= DBmaxfiles) continue;
    userfile f{number, {}};
    if (name != nullptr) snprintf(f.name.data(), f.name.size(), "%s", name);
    files.push_back(f);
    name = nullptr;
  }
  int32_t previous = 0;
  DBcurrentname(&previous);
  const int32_t kind = config.currentmode;
  for (const userfile &f : files) {
    if (leagues.count >= leaguelistsize) break;
    if (DBselectuser(nullptr, f.number) != DB_OK) continue;
    // Only the file's own league record counts, not one the lookup finds
    // in the common file.
    if (DBfilerecordcount(f.number, DBK_league) < 0) continue;
    int32_t size = 0, count = 0;
    if (DBreadchunk(DBK_league, &size, &count, league, leaguestructsize) == nullptr || size != leaguestructsize)
      continue;
    if ((league[kindbyte] & kindmask) != kind) continue;
    leagueentry &e = leagues.entries[leagues.count];
    e = {};
    e.number = f.number;
    e.kind = kind;
    e.name = f.name;
    datefrom(e);
    leagues.index[leagues.count] = int16_t(leagues.count);
    leagues.count++;
  }
  // The file that was current is current again.
  if (previous >= 1) DBselectuser(nullptr, previous);
  purgememadr(league);
}
