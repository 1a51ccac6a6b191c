// Registry stand-in: the text file parsed into keys and typed values, read
// again when its size or time changes, and written whole at a flush.  Lines
// the reader does not take are kept as they were, never trusted.  A file that
// is there but cannot be read is never replaced.
#include "plat/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

#include "plat/faults.h"
#include "plat/kernel.h"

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
  std::vector<std::string> kept;  // lines of the section the reader does not take
};

// What the file on disk gave.
enum class filestate : uint8_t {
  unread,   // not looked at yet (or to be read again)
  absent,   // no file: an empty registry, made at the first flush
  loaded,   // read and parsed
  refused,  // there but unreadable or too large: defaults for the run, never written
};

struct regdata {
  std::mutex lock;
  std::string path;
  bool pathset = false;  // set by a test
  filestate state = filestate::unread;
  bool dirty = false;  // changes in memory that the next flush writes
  time_t mtime = 0;
  long mtimens = 0;
  off_t size = -1;
  std::map<std::string, regsection> keys;  // by lower-case "root\path"
  std::vector<std::string> preamble;  // lines before the first section
  std::string unknown;  // sections under a root the reader does not know, whole
};
regdata &reg() {
  static regdata *r = new regdata;  // lives as long as the process
  return *r;
}

std::atomic<bool> writefails{false};
std::atomic<bool> readfails{false};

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

void forget(regdata &r) {
  r.keys.clear();
  r.preamble.clear();
  r.unknown.clear();
  r.dirty = false;
}

// Comments and lines the reader does not understand are kept with the section
// they stand in (before any section: at the head of the file), so that a
// rewrite loses nothing a person or a later version put there.
void parse(regdata &r, const std::string &text) {
  forget(r);
  std::string current;  // empty: no section yet, or a section not understood
  bool insection = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::string original = line;
    size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string::npos) continue;
    line.erase(0, lead);
    auto keep = [&] {
      if (!insection)
        r.preamble.push_back(original);
      else if (current.empty())
        r.unknown += original + "\n";
      else
        r.keys[current].kept.push_back(original);
    };
    if (line[0] == '[') {
      insection = true;
      current.clear();
      std::string shown;
      if (line.back() == ']' && normalisekey(line.substr(1, line.size() - 2), &current, &shown)) {
        regsection &s = r.keys[current];
        if (s.name.empty()) s.name = shown;
      } else {
        r.unknown += (r.unknown.empty() ? "" : "\n") + original + "\n";
      }
      continue;
    }
    regvalue v;
    if (current.empty() || line[0] == ';' || line[0] == '#' || !parsevalue(line.c_str(), &v)) {
      keep();
      continue;
    }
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

// The file cannot be used: the run goes on with the defaults and whatever it
// sets in memory, the file stays as it is, and the user hears why, once.
void refuse(regdata &r, const std::string &why) {
  forget(r);
  r.state = filestate::refused;
  std::string text = "rinkgame: the settings file " + r.path + " " + why +
                     "; running on the default settings, and the file is left as it is.\n";
  debugstring(text.c_str());
}

void remember(regdata &r, const struct stat &st) {
  r.size = st.st_size;
  r.mtime = st.st_mtim.tv_sec;
  r.mtimens = st.st_mtim.tv_nsec;
}

// Reads the whole file; false (and the refusal made) when it cannot be used.
bool load(regdata &r) {
  int fd = readfails.load() ? -1 : open(r.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    refuse(r, std::string("cannot be read (") + strerror(readfails.load() ? EACCES : errno) + ")");
    return false;
  }
  struct stat st;
  std::string text;
  std::string why;
  if (fstat(fd, &st) != 0) {
    why = std::string("cannot be read (") + strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a plain file";
  } else if (st.st_size > maxfilesize) {
    why = "is larger than " + std::to_string(maxfilesize) + " bytes";
  } else {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot be read (") + strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(maxfilesize)) {
        why = "is larger than " + std::to_string(maxfilesize) + " bytes";
        break;
      }
    }
  }
  close(fd);
  if (!why.empty()) {
    refuse(r, why);
    return false;
  }
  remember(r, st);
  parse(r, text);
  r.state = filestate::loaded;
  return true;
}

// Reads the file again when it changed (unless changes of this run wait for
// the flush); a missing file is an empty registry.  A refused file stays
// refused until the file is named again.
void refresh(regdata &r) {
  if (!r.pathset) {
    std::string path = defaultpath();
    if (path != r.path) {
      r.path = path;
      r.state = filestate::unread;
      forget(r);
    }
  }
  if (r.state == filestate::refused || r.dirty) return;
  struct stat st;
  if (r.path.empty()) {
    forget(r);
    r.state = filestate::absent;
    return;
  }
  if (stat(r.path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      forget(r);
      r.state = filestate::absent;
      r.size = -1;
    } else {
      refuse(r, std::string("cannot be reached (") + strerror(errno) + ")");
    }
    return;
  }
  if (r.state == filestate::loaded && st.st_size == r.size && st.st_mtim.tv_sec == r.mtime &&
      st.st_mtim.tv_nsec == r.mtimens)
    return;
  load(r);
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
  std::string out;
  if (r.preamble.empty()) out = "; rinkgame registry\n";
  for (const std::string &line : r.preamble) out += line + "\n";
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
    for (const std::string &line : section.kept) out += line + "\n";
  }
  if (!r.unknown.empty()) out += "\n" + r.unknown;
  return out;
}

// Makes the program's own settings folder (mode 0700, as for a user's
// settings) when it is missing, and in the default place also the user's
// configuration folder above it; never anything further up, so that a missing
// home folder is not made.
bool makefolders(const regdata &r, const std::string &file) {
  std::string own = file.substr(0, file.rfind('/'));
  std::vector<std::string> wanted;
  if (!r.pathset && own.rfind('/') != std::string::npos && own.rfind('/') > 0)
    wanted.push_back(own.substr(0, own.rfind('/')));
  wanted.push_back(own);
  for (const std::string &folder : wanted) {
    struct stat st;
    if (folder.empty() || (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) continue;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Takes up to count bytes of the room the full-disk switch leaves; all of
// count when the switch is off.
size_t takeroom(size_t count) {
  std::atomic<int64_t> &room = faults().filediskroom;
  int64_t left = room.load();
  for (;;) {
    if (left < 0) return count;
    int64_t take = std::min<int64_t>(left, static_cast<int64_t>(count));
    if (room.compare_exchange_weak(left, left - take)) return static_cast<size_t>(take);
  }
}

bool writeall(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    size_t room = takeroom(text.size() - done);
    if (room == 0) {
      errno = ENOSPC;
      return false;
    }
    ssize_t n = write(fd, text.data() + done, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a write replaces: a symbolic link is followed to its target, so
// that the link stays and its target gets the new text.  Empty for a loop.
std::string writetarget(const std::string &path) {
  std::string p = path;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> link(4096);
    ssize_t n = readlink(p.c_str(), link.data(), link.size() - 1);
    if (n <= 0) return p;
    std::string to(link.data(), static_cast<size_t>(n));
    p = to[0] == '/' ? to : p.substr(0, p.rfind('/') + 1) + to;
  }
  return std::string();
}

// The whole set to a temporary file beside the file it replaces, flushed,
// closed, then renamed over it, and the folder entry forced to the disk: the
// file on disk is always either the old set or the new.  A failure at any
// step (a full disk, a failed close) leaves the old file and no temporary.
bool savefile(regdata &r) {
  if (writefails.load() || r.path.empty()) return false;
  std::string target = writetarget(r.path);
  if (target.empty() || !makefolders(r, target)) return false;
  std::string text = serialise(r);
  std::vector<char> temp(target.begin(), target.end());
  for (char c : std::string(".XXXXXX")) temp.push_back(c);
  temp.push_back(0);
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old;
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);  // keeps what the user allowed
  bool ok = writeall(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0 || faults().filecloseerror.load()) ok = false;
  if (ok) ok = rename(temp.data(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.data());
    return false;
  }
  std::string folder = target.substr(0, target.rfind('/') + 1);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  // What is in memory is what the file holds: no need to read it back.
  struct stat st;
  if (stat(r.path.c_str(), &st) == 0) remember(r, st);
  r.state = filestate::loaded;
  r.dirty = false;
  return true;
}

// A change in memory: written at the next flush.
bool change(regdata &r) {
  r.dirty = true;
  return true;
}

// Writes the changes of the run, or, when that fails, drops them by reading
// the file again on the next use.  A refused file is never written.
bool flush(regdata &r) {
  if (r.state == filestate::refused) return false;
  if (!r.dirty) return true;
  if (savefile(r)) return true;
  forget(r);
  r.state = filestate::unread;
  r.size = -1;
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
  // A root is always there, as the system's predefined keys are.
  if (key == "hklm" || key == "hkcu") return new regkey{key, shown};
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
    change(r);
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
  bool replaced = false, changed = false;
  for (auto &old : s.values)
    if (lower(old.name) == lname) {
      // The value keeps the name it was first written with.
      changed = changed || old.type != v.type || old.bytes != v.bytes;
      old.type = v.type;
      old.bytes = v.bytes;
      replaced = true;
    }
  if (!replaced) s.values.push_back(v);
  // The same value again is no change: a flush after it writes nothing.
  return replaced && !changed ? true : change(r);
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
  return change(r);
}

bool flushregkey(regkey *key) {
  if (key == nullptr) return false;
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  refresh(r);
  return flush(r);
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
  return change(r);
}

void setregistryfile(const char *path) {
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  r.pathset = path != nullptr;
  r.path = path != nullptr ? path : defaultpath();
  r.size = -1;
  r.state = filestate::unread;
  forget(r);
}

const char *registryfile() {
  auto &r = reg();
  std::lock_guard<std::mutex> g(r.lock);
  if (!r.pathset) r.path = defaultpath();
  return r.path.c_str();
}

void setregistrywritefails(bool fails) { writefails.store(fails); }
void setregistryreadfails(bool fails) { readfails.store(fails); }

}  // namespace plat
