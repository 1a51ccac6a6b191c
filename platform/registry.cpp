// Registry stand-in: the text file parsed into keys and typed values, read
// again when its size or time changes, and written whole after every change.
// Bad lines are skipped, never trusted.
#include "plat/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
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

struct regsection {
  std::string name;  // "HKEY_LOCAL_MACHINE\..." as first written
  std::vector<regvalue> values;
};

struct regdata {
  std::mutex lock;
  std::string path;
  bool pathset = false;  // set by a test
  time_t mtime = 0;
  long mtimens = 0;
  off_t size = -1;
  std::map<std::string, regsection> keys;  // by lower-case "root\path"
};
regdata &reg() {
  static regdata *r = new regdata;  // lives as long as the process
  return *r;
}

std::atomic<bool> writefails{false};

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hascontrol(const std::string &s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string defaultpath() {
  const char *xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/rinkgame/registry.txt";
  const char *home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/rinkgame/registry.txt";
  return std::string();
}

// "HKEY_LOCAL_MACHINE\a\b" and friends to the map's form and to the form the
// file shows; false for an unknown root.
bool normalisekey(const std::string &text, std::string *out, std::string *shown = nullptr) {
  std::string t = text;
  while (!t.empty() && t.back() == '\\') t.pop_back();
  size_t cut = t.find('\\');
  std::string root = lower(t.substr(0, cut));
  std::string rest = cut == std::string::npos ? std::string() : t.substr(cut + 1);
  std::string rootname;
  if (root == "hkey_local_machine" || root == "hklm") {
    root = "hklm";
    rootname = "HKEY_LOCAL_MACHINE";
  } else if (root == "hkey_current_user" || root == "hkcu") {
    root = "hkcu";
    rootname = "HKEY_CURRENT_USER";
  } else {
    return false;
  }
  *out = rest.empty() ? root : root + "\\" + lower(rest);
  if (shown != nullptr) *shown = rest.empty() ? rootname : rootname + "\\" + rest;
  return true;
}

bool keyofroot(regroot root, const char *path, std::string *out, std::string *shown = nullptr) {
  if (path == nullptr) return false;
  return normalisekey(std::string(root == regroot::localmachine ? "hklm\\" : "hkcu\\") + path, out, shown);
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

// Hex byte pairs separated by spaces or commas.
bool hexbytes(const char *p, std::vector<uint8_t> *out) {
  while (*p != 0) {
    if (*p == ' ' || *p == ',' || *p == '\t') {
      p++;
      continue;
    }
    int hi = hexdigit(p[0]), lo = hi >= 0 ? hexdigit(p[1]) : -1;
    if (lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    if (out->size() > maxvaluesize) return false;
    p += 2;
  }
  return true;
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
  if (strncmp(p, "stringbytes:", 12) == 0) {
    v->type = reg_string;
    return hexbytes(p + 12, &v->bytes);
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
    v->type = reg_binary;
    return hexbytes(p + 7, &v->bytes);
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
      std::string shown;
      if (line.back() == ']' && normalisekey(line.substr(1, line.size() - 2), &current, &shown)) {
        regsection &s = r.keys[current];
        if (s.name.empty()) s.name = shown;
      }
      continue;
    }
    regvalue v;
    if (current.empty() || !parsevalue(line.c_str(), &v)) continue;
    auto &values = r.keys[current].values;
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

// ---- writing ------------------------------------------------------------------

void appendquoted(std::string &out, const std::string &text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendhex(std::string &out, const std::vector<uint8_t> &bytes) {
  char pair[4];
  for (size_t i = 0; i < bytes.size(); i++) {
    snprintf(pair, sizeof pair, i == 0 ? "%02x" : " %02x", bytes[i]);
    out += pair;
  }
}

// Plain text: one zero, at the end, and nothing that would break the line.
bool plainstring(const std::vector<uint8_t> &bytes) {
  if (bytes.empty() || bytes.back() != 0) return false;
  for (size_t i = 0; i + 1 < bytes.size(); i++)
    if (bytes[i] < 0x20 || bytes[i] == 0x7F) return false;
  return true;
}

std::string serialise(const regdata &r) {
  std::string out = "; rinkgame registry\n";
  for (const auto &[path, section] : r.keys) {
    out += "\n[" + section.name + "]\n";
    for (const regvalue &v : section.values) {
      if (v.name.empty())
        out += "@";
      else
        appendquoted(out, v.name);
      out += "=";
      if (v.type == reg_dword && v.bytes.size() == 4) {
        char text[16];
        uint32_t value = uint32_t(v.bytes[0]) | uint32_t(v.bytes[1]) << 8 | uint32_t(v.bytes[2]) << 16 |
                         uint32_t(v.bytes[3]) << 24;
        snprintf(text, sizeof text, "dword:%08x", value);
        out += text;
      } else if (v.type == reg_string && plainstring(v.bytes)) {
        out += "string:";
        appendquoted(out, std::string(v.bytes.begin(), v.bytes.end() - 1));
      } else if (v.type == reg_string) {
        out += "stringbytes:";
        appendhex(out, v.bytes);
      } else {
        out += "binary:";
        appendhex(out, v.bytes);
      }
      out += "\n";
    }
  }
  return out;
}

// Makes the folders above the file (mode 0700, as for a user's settings).
bool makefolders(const std::string &file) {
  for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
    std::string folder = file.substr(0, at);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool writeall(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The whole set to a temporary file beside the old one, then renamed over it;
// with sync the data and the folder entry are forced to the disk.
bool savefile(regdata &r, bool sync) {
  if (writefails.load() || r.path.empty() || !makefolders(r.path)) return false;
  std::string text = serialise(r);
  std::vector<char> temp(r.path.begin(), r.path.end());
  for (char c : std::string(".XXXXXX")) temp.push_back(c);
  temp.push_back(0);
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeall(fd, text) && (!sync || fsync(fd) == 0);
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.data(), r.path.c_str()) == 0;
  if (!ok) {
    unlink(temp.data());
    return false;
  }
  if (sync) {
    std::string folder = r.path.substr(0, r.path.rfind('/') + 1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  // What is in memory is what the file holds: no need to read it back.
  struct stat st;
  if (stat(r.path.c_str(), &st) == 0) {
    r.size = st.st_size;
    r.mtime = st.st_mtim.tv_sec;
    r.mtimens = st.st_mtim.tv_nsec;
  }
  return true;
}

// After a change in memory: writes the file, or, when that fails, drops the
// change by reading the file again on the next use.
bool commit(regdata &r, bool sync = false) {
  if (savefile(r, sync)) return true;
  r.size = -1;
  r.keys.clear();
  return false;
}

}  // namespace

struct regkey {
  std::string path;   // the map's form
  std::string shown;  // the form a new section takes
};

regkey *openregkey(regroot root, const char *path) {
  std::string key, shown;
  if (!keyofroot(root, path, &key, &shown)) return nullptr;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  auto it = r.keys.lower_bound(key);
  if (it == r.keys.end()) return nullptr;
  if (it->first != key && it->first.compare(0, key.size() + 1, key + "\\") != 0) return nullptr;
  return new regkey{key, shown};
}

regkey *createregkey(regroot root, const char *path) {
  std::string key, shown;
  if (!keyofroot(root, path, &key, &shown) || hascontrol(shown)) return nullptr;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  if (r.keys.find(key) == r.keys.end()) {
    r.keys[key].name = shown;
    if (!commit(r)) return nullptr;
  }
  return new regkey{key, shown};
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
  for (const regvalue &v : it->second.values) {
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

bool writeregvalue(regkey *key, const char *name, uint32_t type, const void *data, uint32_t size) {
  if (key == nullptr || (data == nullptr && size > 0) || size > maxvaluesize) return false;
  if (type != reg_dword && type != reg_string && type != reg_binary) return false;
  if (type == reg_dword && size != 4) return false;
  std::string vname = name != nullptr ? name : "";
  if (hascontrol(vname)) return false;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  regsection &s = r.keys[key->path];
  if (s.name.empty()) s.name = key->shown;
  regvalue v{vname, type, {}};
  if (size > 0) v.bytes.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size);
  std::string lname = lower(vname);
  bool replaced = false;
  for (auto &old : s.values)
    if (lower(old.name) == lname) {
      // The value keeps the name it was first written with.
      old.type = v.type;
      old.bytes = v.bytes;
      replaced = true;
    }
  if (!replaced) s.values.push_back(v);
  return commit(r);
}

bool deleteregvalue(regkey *key, const char *name) {
  if (key == nullptr) return false;
  std::string lname = lower(name != nullptr ? name : "");
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  auto it = r.keys.find(key->path);
  if (it == r.keys.end()) return false;
  auto &values = it->second.values;
  size_t before = values.size();
  std::erase_if(values, [&](const regvalue &v) { return lower(v.name) == lname; });
  if (values.size() == before) return false;
  return commit(r);
}

bool flushregkey(regkey *key) {
  if (key == nullptr) return false;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  return commit(r, true);
}

bool deleteregkey(regroot root, const char *path) {
  std::string key;
  if (!keyofroot(root, path, &key)) return false;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  size_t before = r.keys.size();
  std::erase_if(r.keys, [&](const auto &entry) {
    return entry.first == key || entry.first.compare(0, key.size() + 1, key + "\\") == 0;
  });
  if (r.keys.size() == before) return false;
  return commit(r);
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

void setregistrywritefails(bool fails) { writefails.store(fails); }

}  // namespace plat
