// Registry stand-in: the text file parsed into keys and typed values, read
// again when its size or time changes.  Bad lines are skipped, never trusted.
#include "plat/registry.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {
namespace {

constexpr long maxfilesize = 1 << 20;     // a settings file, not a database
constexpr size_t maxvaluesize = 1 << 16;

struct regvalue {
  std::string name;  // as written
  uint32_t type;
  std::vector<uint8_t> bytes;
};

struct regdata {
  std::mutex lock;
  std::string path;
  bool pathset = false;  // set by a test
  time_t mtime = 0;
  long mtimens = 0;
  off_t size = -1;
  std::map<std::string, std::vector<regvalue>> keys;  // lower-case "root\path"
};
regdata &reg() {
  static regdata *r = new regdata;  // lives as long as the process
  return *r;
}

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string defaultpath() {
  const char *xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/rinkgame/registry.txt";
  const char *home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/rinkgame/registry.txt";
  return std::string();
}

// "HKEY_LOCAL_MACHINE\a\b" and friends to the map's form; false for an unknown root.
bool normalisekey(const std::string &text, std::string *out) {
  std::string t = text;
  while (!t.empty() && t.back() == '\\') t.pop_back();
  size_t cut = t.find('\\');
  std::string root = lower(t.substr(0, cut));
  std::string rest = cut == std::string::npos ? std::string() : t.substr(cut + 1);
  if (root == "hkey_local_machine" || root == "hklm")
    root = "hklm";
  else if (root == "hkey_current_user" || root == "hkcu")
    root = "hkcu";
  else
    return false;
  *out = rest.empty() ? root : root + "\\" + lower(rest);
  return true;
}

// A quoted text at p; p moves past it.  False when it is not closed.
bool quoted(const char *&p, std::string *out) {
  if (*p != '"') return false;
  p++;
  out->clear();
  while (*p != 0 && *p != '"') {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) p++;
    out->push_back(*p++);
    if (out->size() > maxvaluesize) return false;
  }
  if (*p != '"') return false;
  p++;
  return true;
}

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parsevalue(const char *p, regvalue *v) {
  std::string name;
  if (*p == '@') {
    p++;  // the key's unnamed value
  } else if (!quoted(p, &name)) {
    return false;
  }
  while (*p == ' ' || *p == '\t') p++;
  if (*p++ != '=') return false;
  while (*p == ' ' || *p == '\t') p++;
  v->name = name;
  v->bytes.clear();
  if (strncmp(p, "string:", 7) == 0) {
    p += 7;
    std::string text;
    if (!quoted(p, &text)) return false;
    v->type = reg_string;
    v->bytes.assign(text.begin(), text.end());
    v->bytes.push_back(0);
    return true;
  }
  if (strncmp(p, "dword:", 6) == 0) {
    p += 6;
    uint32_t value = 0;
    int digits = 0;
    for (; hexdigit(*p) >= 0; p++, digits++) value = value << 4 | static_cast<uint32_t>(hexdigit(*p));
    if (digits == 0 || digits > 8) return false;
    v->type = reg_dword;
    for (int i = 0; i < 4; i++) v->bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));  // little-endian
    return true;
  }
  if (strncmp(p, "binary:", 7) == 0) {
    p += 7;
    v->type = reg_binary;
    while (*p != 0) {
      if (*p == ' ' || *p == ',' || *p == '\t') {
        p++;
        continue;
      }
      int hi = hexdigit(p[0]), lo = hi >= 0 ? hexdigit(p[1]) : -1;
      if (lo < 0) return false;
      v->bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
      if (v->bytes.size() > maxvaluesize) return false;
      p += 2;
    }
    return true;
  }
  return false;
}

void parse(regdata &r, const std::string &text) {
  r.keys.clear();
  std::string current;  // empty: no section yet, or a bad one
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string::npos) continue;
    line.erase(0, lead);
    if (line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      current.clear();
      if (line.back() == ']' && normalisekey(line.substr(1, line.size() - 2), &current)) r.keys[current];
      continue;
    }
    regvalue v;
    if (current.empty() || !parsevalue(line.c_str(), &v)) continue;
    auto &values = r.keys[current];
    std::string lname = lower(v.name);
    bool replaced = false;
    for (auto &old : values)
      if (lower(old.name) == lname) {
        old = v;
        replaced = true;
      }
    if (!replaced) values.push_back(v);
  }
}

// Reads the file again when it changed; a missing file is an empty registry.
void refresh(regdata &r) {
  if (!r.pathset) r.path = defaultpath();
  struct stat st;
  if (r.path.empty() || stat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.keys.clear();
    r.size = -1;
    return;
  }
  if (st.st_size == r.size && st.st_mtim.tv_sec == r.mtime && st.st_mtim.tv_nsec == r.mtimens) return;
  r.size = st.st_size;
  r.mtime = st.st_mtim.tv_sec;
  r.mtimens = st.st_mtim.tv_nsec;
  std::string text;
  FILE *f = fopen(r.path.c_str(), "rb");
  if (f != nullptr) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < static_cast<size_t>(maxfilesize))
      text.append(buffer, n);
    fclose(f);
  }
  if (text.size() > static_cast<size_t>(maxfilesize)) text.resize(maxfilesize);
  parse(r, text);
}

}  // namespace

struct regkey {
  std::string path;  // the map's form
};

regkey *openregkey(regroot root, const char *path) {
  if (path == nullptr) return nullptr;
  std::string key;
  if (!normalisekey(std::string(root == regroot::localmachine ? "hklm\\" : "hkcu\\") + path, &key)) return nullptr;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  auto it = r.keys.lower_bound(key);
  if (it == r.keys.end()) return nullptr;
  if (it->first != key && it->first.compare(0, key.size() + 1, key + "\\") != 0) return nullptr;
  return new regkey{key};
}

void closeregkey(regkey *key) { delete key; }

bool readregvalue(regkey *key, const char *name, uint32_t *type, void *data, uint32_t *size) {
  if (key == nullptr) return false;
  std::string lname = lower(name != nullptr ? name : "");
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  auto it = r.keys.find(key->path);
  if (it == r.keys.end()) return false;
  for (const regvalue &v : it->second) {
    if (lower(v.name) != lname) continue;
    if (type != nullptr) *type = v.type;
    uint32_t need = static_cast<uint32_t>(v.bytes.size());
    if (size == nullptr) return data == nullptr;
    uint32_t room = *size;
    *size = need;
    if (data == nullptr) return true;
    if (room < need) return false;
    if (need > 0) memcpy(data, v.bytes.data(), need);
    return true;
  }
  return false;
}

void setregistryfile(const char *path) {
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  r.pathset = path != nullptr;
  r.path = path != nullptr ? path : defaultpath();
  r.size = -1;
  r.keys.clear();
}

const char *registryfile() {
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  if (!r.pathset) r.path = defaultpath();
  return r.path.c_str();
}

}  // namespace plat
