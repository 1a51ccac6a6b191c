// Settings files by name: system.ini of the settings folder only.
#include "plat/ini.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace plat {
namespace {

// Looks up one value in a settings file and copies it into the caller's buffer, or the caller's
// fallback when there is none. getprivateprofilestring gets the folder from settingsfolder,
// readfile loads the text and findinivalue scans it; nothing is cached, so a later lookup sees an
// edited file. The folder comes from the environment unless setinifolder replaced it, and
// folderlock guards that override.
constexpr size_t largestfile = 64 * 1024;

std::mutex folderlock;
std::string overridefolder;
// Kept apart from the string because an empty override counts too: it yields no folder, so lookups
// take their fallback.
bool overridden = false;

std::string settingsfolder() {
  std::lock_guard<std::mutex> g(folderlock);
  if (overridden) return overridefolder;
  const char *xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/rinkgame";
  const char *home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/rinkgame";
  return std::string();
}

bool sameletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    // tolower is undefined for negative values, which a plain char above 127 can be.
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool readfile(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte beyond the limit is requested, so 65536 bytes pass while a longer file gives 65537
  // and is refused whole, not cut short.
  text->assign(largestfile + 1, '\0');
  in.read(text->data(), static_cast<std::streamsize>(text->size()));
  auto got = static_cast<size_t>(in.gcount());
  if (got > largestfile) return false;
  text->resize(got);
  return true;
}

}  // namespace

bool findinivalue(std::string_view text, std::string_view section, std::string_view key, std::string *value) {
  bool inside = false;
  section = trim(section);
  key = trim(key);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // A header without ']' ends the current section. A section that appears twice is searched
      // both times, and the first matching key wins.
      inside = close != std::string_view::npos && sameletters(trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inside) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos || !sameletters(trim(line.substr(0, equals)), key)) continue;
    std::string_view v = trim(line.substr(equals + 1));
    // One matching pair of quotes goes, and blanks inside it stay; a lone quote fails the size
    // test and is kept.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    value->assign(v);
    return true;
  }
  return false;
}

uint32_t getprivateprofilestring(const char *section, const char *key, const char *fallback, char *buffer,
                                 uint32_t size, const char *file) {
  if (buffer == nullptr || size == 0) return 0;
  std::string value = fallback != nullptr ? fallback : "";
  if (section != nullptr && key != nullptr && file != nullptr && sameletters(file, "system.ini")) {
    std::string folder = settingsfolder();
    std::string text, found;
    if (!folder.empty() && readfile(folder + "/system.ini", &text) && findinivalue(text, section, key, &found))
      value = found;
  }
  // Leaves room for the zero: "hello" with size 4 stores "hel" and returns 3.
  size_t n = std::min<size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

void setinifolder(const char *folder) {
  std::lock_guard<std::mutex> g(folderlock);
  overridden = folder != nullptr;
  overridefolder = folder != nullptr ? folder : "";
}

}  // namespace plat
