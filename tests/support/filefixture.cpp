#include "filefixture.h"

#include "errors.h"
#include "mem.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The folder the run's temporary folders go in, kept for the exit handler
// (static objects are gone by the time it runs).
char runfolderpath[4096];
pid_t runfolderowner = 0;

// A forked child runs its parent's exit handlers: only the maker removes it.
void removerunfolder() {
  if (getpid() != runfolderowner) return;
  std::error_code ignored;
  fs::remove_all(runfolderpath, ignored);
}

// Every temporary folder of a test program goes into one folder of its own,
// which the process that made it removes at exit.  A death test's child
// inherits it through the environment, so what a child leaves when it dies
// goes with the parent's.
fs::path runfolder() {
  static const fs::path folder = [] {
    if (const char *inherited = getenv("RINK_TEST_TEMP"); inherited != nullptr && fs::is_directory(inherited))
      return fs::path(inherited);
    fs::path base = fs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; attempt++) {
      char name[40];
      snprintf(name, sizeof name, "rinkrun-%08x%08x", random(), random());
      if (fs::create_directory(base / name)) {
        snprintf(runfolderpath, sizeof runfolderpath, "%s", (base / name).c_str());
        setenv("RINK_TEST_TEMP", runfolderpath, 1);
        runfolderowner = getpid();
        atexit(removerunfolder);
        return base / name;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }();
  return folder;
}

}  // namespace

// The environment is put back after each test, which takes the folder's name
// away again: each use names it anew, so that a death test's child started
// after it inherits the folder instead of making (and removing) one of its own.
std::string testtempfolder() {
  const std::string folder = runfolder().string();
  if (const char *named = getenv("RINK_TEST_TEMP"); named == nullptr || folder != named)
    setenv("RINK_TEST_TEMP", folder.c_str(), 1);
  return folder;
}

tempdrive::tempdrive(char driveletter, plat::drivekind kind) : letter(driveletter) {
  char folder[4096];
  if (plat::drivefolder(letter, folder, sizeof folder)) {
    before = folder;
    char drive[4] = {letter, ':', '\\', 0};
    beforekind = plat::getdrivekind(drive);
  }
  fs::path base = runfolder();
  std::random_device random;
  for (int attempt = 0; root.empty(); attempt++) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
    char name[40];
    snprintf(name, sizeof name, "rinkfiles-%08x%08x", random(), random());
    if (fs::create_directory(base / name)) root = (base / name).string();
  }
  plat::setdrive(letter, root.c_str(), kind);
  if (plat::drivefolder(letter, folder, sizeof folder)) mapped = folder;
  if (kind != plat::drivekind::cdrom) {
    char drive[4] = {letter, ':', '\\', 0};
    plat::changedir(drive);
  }
}

tempdrive::~tempdrive() {
  // Only a drive still mapped here goes back: a later mapping stays.
  char folder[4096];
  if (plat::drivefolder(letter, folder, sizeof folder) && mapped == folder)
    plat::setdrive(letter, before.empty() ? nullptr : before.c_str(), beforekind);
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

std::string tempdrive::host(const std::string &relative) const { return root + "/" + relative; }

void writebytes(const std::string &hostpath, const std::vector<uint8_t> &bytes) {
  fs::path p(hostpath);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(hostpath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + hostpath);
}

void writetext(const std::string &hostpath, const std::string &text) {
  writebytes(hostpath, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> readbytes(const std::string &hostpath) {
  std::ifstream in(hostpath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + hostpath);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool hostexists(const std::string &hostpath) { return fs::exists(hostpath); }

std::vector<uint8_t> patternbytes(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; i++) bytes[i] = static_cast<uint8_t>((i + seed) % 251);
  return bytes;
}

int32_t blocksinuse(uint32_t type) {
  memclass *c = memclasses[type & MB_CLASS];
  if (c == nullptr) return 0;
  int32_t count = 0;
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b))
    if (!(b->flags & (MB_FREE | MB_SENTINEL))) count++;
  return count;
}

std::vector<std::string> &recordedaborts() {
  static std::vector<std::string> messages;
  return messages;
}

void recordaborts() {
  recordedaborts().clear();
  aborthook = [](const char *message) -> int32_t {
    recordedaborts().push_back(message);
    return 0;
  };
}
