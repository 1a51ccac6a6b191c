// Modules loaded by name from the program's folder.
#include "plat/dl.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace plat {
namespace {

// Guards missingentry, which setmissingentry writes and findentry reads; the two counters below
// are atomic and need no lock.
std::mutex missinglock;
std::string missingentry;
std::atomic<int> opencount{0};
std::atomic<uint32_t> lookups{0};

std::string findprogramfolder() {
  char path[4096];
  // readlink adds no terminator, so one byte is held back for the zero stored below.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = 0;
  char *slash = strrchr(path, '/');
  if (slash == nullptr) return ".";
  // For "/game" the only slash is at index 0, and cutting there would leave an empty string.
  if (slash == path) return "/";
  *slash = 0;
  return path;
}

// A module name is a plain file name: no folder, no dots, not empty.
bool usablename(const char *name) {
  if (name == nullptr || name[0] == 0) return false;
  size_t n = strlen(name);
  if (n > 64) return false;
  for (size_t i = 0; i < n; i++) {
    char c = name[i];
    if (c == '/' || c == '\\' || c == '.' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// "_NAME@8" -> "NAME"; a plain name stays as it is.
std::string plainname(const char *name) {
  std::string s = name;
  size_t at = s.rfind('@');
  // The tail goes only when digits alone follow the '@': "_Open@8" gives "_Open", while "Open@"
  // stays whole.
  if (at != std::string::npos && at + 1 < s.size() && s.find_first_not_of("0123456789", at + 1) == std::string::npos)
    s.erase(at);
  // at still tells whether the name held an '@': "_Open@8" ends as "Open", but "_Open" keeps its
  // underscore.
  if (!s.empty() && s[0] == '_' && name[0] == '_' && at != std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

const std::string &programfolder() {
  static const std::string folder = findprogramfolder();
  return folder;
}

module *openmodule(const char *name) {
  if (!usablename(name) || dlfaults().missinglibrary.load()) return nullptr;
  std::string path = programfolder() + "/" + name + ".so";
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return nullptr;
  // Only successful loads are counted; closemodule takes one off for each non-null module.
  opencount++;
  return static_cast<module *>(h);
}

void *findentry(module *m, const char *name) {
  lookups++;
  if (m == nullptr || name == nullptr) return nullptr;
  std::string plain = plainname(name);
  {
    std::lock_guard<std::mutex> g(missinglock);
    // The comparison uses the plain name, so setting "Open" also hides "_Open@8". An empty
    // missingentry hides nothing.
    if (!missingentry.empty() && plain == missingentry) return nullptr;
  }
  return dlsym(static_cast<void *>(m), plain.c_str());
}

void closemodule(module *m) {
  if (m == nullptr) return;
  dlclose(static_cast<void *>(m));
  opencount--;
}

int openmodules() { return opencount.load(); }

uint32_t entrylookups() { return lookups.load(); }

dlswitches &dlfaults() {
  static dlswitches s;
  return s;
}

void setmissingentry(const char *plain) {
  std::lock_guard<std::mutex> g(missinglock);
  missingentry = plain != nullptr ? plain : "";
}

void resetdlfaults() {
  dlfaults().missinglibrary.store(false);
  setmissingentry(nullptr);
}

}  // namespace plat
