// The demo's leagues, created by the program's league creation over an
// installation of the demo's database in a temporary folder.
#include "demoleagues.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/dbstats.h"
#include "data/gamefile.h"
#include "data/league.h"
#include "data/leaguecreate.h"
#include "data/texthelp.h"
#include "demowords.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "errors.h"
#include "filefixture.h"
#include "frontend/texts.h"
#include "leaguewriter.h"
#include "mem.h"
#include "plat/files.h"
#include "settingswriter.h"
#include "vivwriter.h"

namespace {

// The longest the creation may take before it is taken to be stuck.
constexpr auto creationlimit = std::chrono::seconds(120);
// The first round of the stock schedule and the days between rounds.
constexpr uint16_t stockfirstday = 36070;
constexpr uint16_t stockroundstep = 5;
constexpr int32_t stockclubs = 27;

std::string filename(const char *pattern, int32_t number) {
  char name[16];
  snprintf(name, sizeof name, pattern, static_cast<int>(number));
  return name;
}

// The host file of a folder whose name is name in any case ("" when none).
std::string findhost(const std::string &folder, const std::string &name) {
  std::string found;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string upper = e->d_name;
      for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (upper == name) found = folder + "/" + e->d_name;
    }
    closedir(d);
  }
  return found;
}

// The rules every demo league starts with: the demo settings' options and
// set-up words.
std::array<uint8_t, 8> demorules(const stockdb &db) {
  const settingsplan s = parsesettings(db.record(DBK_settings, 0));
  std::array<uint8_t, 8> rules{};
  put32le(rules.data(), s.options);
  put32le(rules.data() + 4, s.setup);
  return rules;
}

int32_t quitchild(const char *) { _exit(3); }

// In the child process, over the installation in C:: the database opened
// afresh, the English front-end texts, the draws from the seed and every
// league created in its order.  Ends the process: 0 when every league got
// the file number it was meant to.
[[noreturn]] void createinchild(const std::string &folder, const std::array<uint8_t, 8> &rules, uint32_t seed) {
  aborthook = quitchild;
  try {
    if (!plat::setdrive('C', folder.c_str(), plat::drivekind::fixed)) _exit(4);
    config.installtype = 0;
    config.language = 0;
    snprintf(config.gamedirectory.data(), config.gamedirectory.size(), "%s", "C:\\");
    snprintf(config.cddirectory.data(), config.cddirectory.size(), "%s", "C:\\");
    for (datafolder &f : datafolders) f.installed = 0;
    if (mempool() == nullptr) initmemdefault();
    DBfreestats();
    DBunloadleague();
    DBclose();
    const std::vector<uint8_t> words = demotextfile(wordfile::front, 0);
    void *block = reservegamemem("FRONT.ENG", int32_t(words.size()), 0);
    if (block == nullptr) _exit(5);
    memcpy(block, words.data(), words.size());
    if (settextfile(0, block, "FRONT.ENG") < 0) _exit(5);
    setcrand(seed);
    if (DBopen() != DB_OK) _exit(6);
    const std::vector<demoleague> &all = demoleagues();
    for (size_t i = 0; i < all.size(); i++) {
      const demoleague &l = all[i];
      if (createleague(l.name, l.kind, l.teams, 0, l.serieslength, rules.data(), l.flag) != int32_t(2 + i)) _exit(7);
    }
    DBclose();
  } catch (...) {
    _exit(8);
  }
  _exit(0);
}

// Waits for the child; its exit status, or -1 when it was stuck and killed.
int waitchild(pid_t child) {
  const auto until = std::chrono::steady_clock::now() + creationlimit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A temporary folder of our own, removed with what it holds when it goes.
struct workfolder {
  std::string path;
  workfolder() {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/demoleagues-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("demo leagues: cannot make a temporary folder");
    path = pattern;
  }
  ~workfolder() {
    std::error_code e;
    std::filesystem::remove_all(path, e);
  }
  workfolder(const workfolder &) = delete;
  workfolder &operator=(const workfolder &) = delete;
};

}  // namespace

const std::vector<demoleague> &demoleagues() {
  static const std::vector<demoleague> all = {
      {"Northern Circuit", lk_season, 12, 7, 0, true},
      {"Harbour League", lk_season, 8, 7, 1, false},
      {"Grand Season", lk_season, 20, 7, 0, false},
      {"Spring Playoffs", lk_playoffs, 16, 7, 0, true},
      {"Short Series Cup", lk_playoffs, 16, 3, 0, false},
      {"Island Tournament", lk_tournament, 8, 1, 0, true},
      {"Knockout Trophy", lk_tournament, 8, 1, 1, false},
  };
  return all;
}

std::vector<uint8_t> demostockschedule() {
  // The circle method over 28 places, the last one a bye: each round pairs
  // every club but one, the home side changing with the round.
  std::vector<scheduleentrydesc> games;
  constexpr int32_t places = stockclubs + 1;
  for (int32_t round = 0; round < places - 1; round++) {
    const uint16_t date = uint16_t(stockfirstday + stockroundstep * round);
    for (int32_t k = 0; k < places / 2; k++) {
      const int32_t a = k == 0 ? places - 1 : (round + k) % (places - 1);
      const int32_t b = (round + places - 1 - k) % (places - 1);
      if (a == places - 1 || b == places - 1) continue;
      const bool swap = (round + k) % 2 == 1;
      games.push_back({uint8_t(swap ? b : a), uint8_t(swap ? a : b), 255, 255, date, 255, 0});
    }
  }
  return shortschedulebytes(games);
}

std::vector<uint8_t> demosavedgame(int32_t number, int32_t kind, const char *name) {
  std::vector<uint8_t> head(size_t(gamedatasetupsize), 0);
  saveheader h{};
  h.magic = savegamemagic;
  h.version = saveversion;
  h.dbnumber = uint16_t(number);
  snprintf(h.dbname, sizeof h.dbname, "%s", name);
  encodesaveheader(h, head.data());
  // The game-data block's own number of the saved file, which the match's
  // loader checks against the file's name, and the game kind.
  put32le(head.data() + gd_filenumber, uint32_t(number));
  head[size_t(gd_gamekind)] = uint8_t(kind);
  return head;
}

void adddemoleagues(demotree &tree, const stockdb &db, uint32_t seed) {
  workfolder work;
  writebytes(work.path + "/DB/" + dbfilename(0), stockdbfile(db, 0));
  writebytes(work.path + "/DB/" + dbfilename(1), stockdbfile(db, 1));
  writebytes(work.path + "/GUI/MISC.VIV", buildviv({vivfile{"SHORTSCH.DAT", demostockschedule()}}));
  const std::array<uint8_t, 8> rules = demorules(db);

  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("demo leagues: cannot start the creation");
  if (child == 0) createinchild(work.path, rules, seed);
  const int status = waitchild(child);
  if (status != 0)
    throw std::runtime_error("demo leagues: the creation failed with status " + std::to_string(status));

  const std::vector<demoleague> &all = demoleagues();
  for (size_t i = 0; i < all.size(); i++) {
    const int32_t number = int32_t(2 + i);
    const std::string name = filename("ZEP99%03d.DBF", number);
    const std::string host = findhost(work.path + "/DB", name);
    if (host.empty()) throw std::runtime_error("demo leagues: " + name + " was not created");
    tree.files.push_back({"DB/" + name, readbytes(host)});
  }
  for (size_t i = 0; i < all.size(); i++)
    if (all[i].savedgame) {
      const int32_t number = int32_t(2 + i);
      tree.files.push_back(
          {"USER/" + filename("ZEP99%03d.GAM", number), demosavedgame(number, all[i].kind, all[i].name)});
    }
}
