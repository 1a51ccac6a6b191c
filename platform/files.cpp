// File stand-in: Windows-style paths over host folders with case-insensitive
// look-up, sharing rules between openers, mappings, disk space and wildcard
// search.
#include "plat/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/env.h"
#include "plat/faults.h"
#include "plat/kernel.h"

namespace plat {

namespace {

// ---- small helpers -----------------------------------------------------------

bool failwith(uint32_t code) {
  // Gives false so that callers can record the error and return in one expression. Functions with
  // another return type use the comma form, as in "return failwith(e), -1".
  setlasterror(code);
  return false;
}

// Turns a host errno into the error code callers see; a value not listed ends as errgeneral. errno
// must be read before another call can overwrite it, so callers pass it on at once.
uint32_t errnocode(int e) {
  switch (e) {
    case ENOENT:
      return errfilenotfound;
    case ENOTDIR:
      return errpathnotfound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return erraccessdenied;
    case EEXIST:
      return errfileexists;
    case ENOSPC:
    case EDQUOT:
      return errdiskfull;
    case EMFILE:
    case ENFILE:
      return errtoomanyfiles;
    case EROFS:
      return errwriteprotect;
    case ENAMETOOLONG:
      return errpathtoolong;
    case ENOMEM:
      return errnomemory;
    case EBADF:
      return errinvalidhandle;
    case EINVAL:
      return errparameter;
    case EFBIG:
      return errfiletoolarge;
    case EIO:
      return errdevice;
    case EBUSY:
    case ETXTBSY:
      return errsharing;
    default:
      return errgeneral;
  }
}

// Only the 26 ASCII letters change, whatever the locale. Bytes above 127 pass through, so accented
// letters in a UTF-8 name have to match exactly.
char upperletter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char lowerletter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string folded(const std::string &s) {
  std::string f(s);
  for (char &c : f) c = lowerletter(c);
  return f;
}

// A component that a Windows path can name: no separators, wildcards, colons,
// quotes, bars or control characters.
bool validname(const std::string &c) {
  if (c.empty()) return false;
  // The cast matters where char is signed: without it, bytes above 127 would be negative and be
  // refused as control characters.
  for (char ch : c)
    if (static_cast<uint8_t>(ch) < 32 || strchr("<>:\"|?*\\/", ch) != nullptr) return false;
  return true;
}

std::string parentof(const std::string &host) {
  size_t cut = host.find_last_of('/');
  // "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string("/") : host.substr(0, cut);
}

std::string joinhost(const std::string &folder, const std::string &name) {
  // The root already ends in a slash, so it gets no second one. parentof undoes this join exactly,
  // which forgetfolder depends on: its argument must equal the text findvariant used as the cache
  // key.
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// ---- the drive map and the current directory -----------------------------------

struct drive {
  std::string folder;
  drivekind kind = drivekind::none;
};

// One lock guards all fields. Once ready is true, current begins with a letter, a colon and a
// backslash; makefull relies on that when it skips three characters. Every reader calls
// ensuredrives first, under the same lock.
struct drivestate {
  std::mutex lock;
  bool ready = false;
  std::array<drive, 26> drives;
  std::string current;  // full path of the current directory
};

drivestate &drives() {
  static drivestate *s = new drivestate;  // lives as long as the process
  return *s;
}

// An absolute host folder without a trailing slash.
std::string hostfolder(const char *folder) {
  std::string f(folder);
  // A relative folder is fixed to the working directory now, so a later change of that directory
  // does not move the drive. In "/srv", "data/" becomes "/srv/data", and an empty text becomes
  // "/srv".
  if (f.empty() || f[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) f = f.empty() ? std::string(cwd) : std::string(cwd) + "/" + f;
  }
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// Under the drive lock: the default map on first use.
void ensuredrives(drivestate &s) {
  if (s.ready) return;
  s.ready = true;
  char value[4096];
  // An unset or empty variable falls back to the working directory, which is what hostfolder makes
  // of an empty string.
  std::string game = getenvironment("RINKGAME_DIR", value, sizeof value) && value[0] != 0 ? hostfolder(value)
                                                                                            : hostfolder("");
  // Without a folder of its own, D shows the same files as C, but as a cdrom drive, so fileopen,
  // fileremove and filerename refuse to change them through it.
  std::string cd = getenvironment("RINKGAME_CD", value, sizeof value) && value[0] != 0 ? hostfolder(value) : game;
  s.drives['C' - 'A'] = {game, drivekind::fixed};
  s.drives['D' - 'A'] = {cd, drivekind::cdrom};
  s.current = "C:\\";
}

// The drive letter of a root or path, 0 when it names none.
char rootletter(const char *root) {
  // The second character is read only after the first proved to be a letter, so an empty string is
  // not read past its terminator.
  if (root == nullptr || !isletter(root[0]) || root[1] != ':') return 0;
  return upperletter(root[0]);
}

bool lookupdrive(char letter, drive &out) {
  drivestate &s = drives();
  std::lock_guard<std::mutex> g(s.lock);
  ensuredrives(s);
  if (letter < 'A' || letter > 'Z') return false;
  // The drive is copied out under the lock, so a caller can go on using the folder text while
  // setdrive changes the map. The letter must already be upper case.
  out = s.drives[letter - 'A'];
  return out.kind != drivekind::none;
}

std::string currentcopy() {
  drivestate &s = drives();
  std::lock_guard<std::mutex> g(s.lock);
  ensuredrives(s);
  return s.current;
}

// ---- full paths ------------------------------------------------------------------

// Splits the text after a root into components, applying "." and ".." (which
// stops at the root).
void addcomponents(const std::string &text, std::vector<std::string> &parts) {
  size_t i = 0;
  // Empty components are dropped, which takes care of doubled, leading and trailing separators.
  // parts may already hold the current directory, so ".." can climb out of it: with "save" in
  // parts, the text "..\b" leaves just "b".
  while (i <= text.size()) {
    size_t j = text.find('\\', i);
    if (j == std::string::npos) j = text.size();
    std::string c = text.substr(i, j - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
}

// The full path of path: its drive letter and its components.
uint32_t makefull(const char *path, char &letter, std::vector<std::string> &parts, bool &trailing) {
  parts.clear();
  trailing = false;
  if (path == nullptr || path[0] == 0) return errinvalidname;
  std::string p(path);
  // This checks only the text as given. The current directory may still lengthen it, so callers
  // check the joined path again.
  if (p.size() >= maxpath) return errpathtoolong;
  std::replace(p.begin(), p.end(), '/', '\\');
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return errinvalidname;  // network paths are not served
  std::string cur = currentcopy();
  std::string rest;
  if (p.size() >= 2 && isletter(p[0]) && p[1] == ':') {
    letter = upperletter(p[0]);
    rest = p.substr(2);
    // With "C:\save" current, "C:a.txt" means "C:\save\a.txt", while "D:a.txt" means "D:\a.txt".
    if (rest.empty() || rest[0] != '\\') {
      // Relative to the current directory when it is on that drive, else to the root.
      if (cur[0] == letter) addcomponents(cur.substr(3), parts);
    }
  } else {
    letter = cur[0];
    rest = p;
    // "\a.txt" starts at the root of the current drive; "a.txt" continues from the current
    // directory.
    if (p[0] != '\\') addcomponents(cur.substr(3), parts);
  }
  addcomponents(rest, parts);
  // A bare root does not count as trailing, because jointext already ends it with a backslash and
  // would otherwise write "C:\\".
  trailing = !rest.empty() && rest.back() == '\\' && !parts.empty();
  return 0;
}

std::string jointext(char letter, const std::vector<std::string> &parts, bool trailing) {
  std::string out;
  out += letter;
  out += ":\\";
  for (size_t i = 0; i < parts.size(); i++) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  if (trailing) out += '\\';
  return out;
}

uint32_t answertext(const std::string &text, char *buffer, uint32_t size) {
  uint32_t length = static_cast<uint32_t>(text.size());
  // The result has two meanings: the length without terminator when the text was copied, or the
  // size needed with terminator when it was not. "C:\a" with size 5 returns 4; with size 4 it
  // returns 5 and leaves the buffer untouched.
  if (buffer == nullptr || size < length + 1) return length + 1;
  memcpy(buffer, text.c_str(), length + 1);
  return length;
}

// ---- case-insensitive look-up ----------------------------------------------------

// The names of one folder as last scanned, kept while the folder's time
// stamps stay the same (and dropped when this process changes the folder).
// The stamps are coarse: a scan made in the same moment as the folder's last
// change is not trusted for names it lacks.
struct folderscan {
  timespec mtime{};
  timespec ctime{};
  ino_t inode = 0;
  bool settled = false;                                  // the scan came well after the last change
  std::vector<std::string> names;                        // sorted
  std::unordered_map<std::string, std::string> byfolded;  // folded name -> first stored name
};

struct scancache {
  std::mutex lock;
  std::unordered_map<std::string, folderscan> folders;
};

scancache &scans() {
  static scancache *c = new scancache;
  return *c;
}

bool samestamp(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Reads a folder's names that a Windows path can name, sorted.
bool readfolder(const std::string &folder, std::vector<std::string> &names) {
  names.clear();
  DIR *d = opendir(folder.c_str());
  if (d == nullptr) return false;
  while (dirent *e = readdir(d)) {
    std::string n(e->d_name);
    // Skipped names appear neither in searches nor as case variants.
    if (n == "." || n == ".." || !validname(n) || n.size() >= maxsearchname) continue;
    names.push_back(n);
  }
  closedir(d);
  // Host folders list names in no fixed order. Sorting makes the choice between case variants
  // repeatable: "A.TXT" comes before "a.txt", so it is the one byfolded keeps.
  std::sort(names.begin(), names.end());
  return true;
}

void scanfolder(const std::string &folder, const struct stat &st, folderscan &f) {
  f.inode = st.st_ino;
  f.mtime = st.st_mtim;
  f.ctime = st.st_ctim;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Milliseconds from the folder's last change to this scan. For a change at 9.900 s and a scan at
  // 10.050 s this is 1000 - 850 = 150, which counts as settled. A clock set back gives a negative
  // number and leaves the scan unsettled.
  int64_t since = (int64_t(now.tv_sec) - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
  f.settled = since > 100;
  f.byfolded.clear();
  if (!readfolder(folder, f.names)) f.names.clear();
  for (const std::string &n : f.names) f.byfolded.emplace(folded(n), n);  // the first in order stays
}

// The stored name of a case variant of name in the folder.
bool findvariant(const std::string &folder, const std::string &name, std::string &found) {
  struct stat st;
  // The stamps are read before the folder is. A name added during the scan then shows as a stamp
  // difference at the next call, or, when both fall on one tick, is covered by settled being
  // false.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  scancache &c = scans();
  std::lock_guard<std::mutex> g(c.lock);
  // A folder seen for the first time gets an empty entry here, whose zero inode and stamps do not
  // match a real folder, so the test below scans it.
  folderscan &f = c.folders[folder];
  bool scanned = false;
  if (f.inode != st.st_ino || !samestamp(f.mtime, st.st_mtim) || !samestamp(f.ctime, st.st_ctim)) {
    scanfolder(folder, st, f);
    scanned = true;
  }
  std::string key = folded(name);
  auto it = f.byfolded.find(key);
  struct stat entry;
  // A stored scan is doubted in two cases: the name is absent but the scan was not settled, or the
  // name is listed but no longer on the disk. lstat is used so that a dangling link still counts
  // as present.
  bool stale = it == f.byfolded.end() ? !f.settled : lstat(joinhost(folder, it->second).c_str(), &entry) != 0;
  // scanned limits the work to one scan per call, since a second one straight away would tell
  // nothing new.
  if (stale && !scanned) {
    scanfolder(folder, st, f);
    it = f.byfolded.find(key);
  }
  if (it == f.byfolded.end()) return false;
  found = it->second;
  return true;
}

void forgetfolder(const std::string &folder) {
  scancache &c = scans();
  std::lock_guard<std::mutex> g(c.lock);
  // Needed after this process creates, removes or renames a file, as the stamps may be too coarse
  // to show the change. The next findvariant on the folder starts from an empty entry.
  c.folders.erase(folder);
}

struct resolved {
  std::string host;
  drivekind kind = drivekind::none;
  bool exists = false;
};

// The host path of a full path; with forcreate a missing last component is
// taken as given.
uint32_t resolveparts(char letter, const std::vector<std::string> &parts, bool forcreate, resolved &out) {
  drive d;
  if (!lookupdrive(letter, d)) return errpathnotfound;
  out.kind = d.kind;
  // The walk starts at the drive's folder and adds one component per turn, so a path without
  // components resolves to the drive folder itself.
  out.host = d.folder;
  out.exists = true;
  for (size_t i = 0; i < parts.size(); i++) {
    const std::string &part = parts[i];
    bool last = i + 1 == parts.size();
    // Checked before the disk is asked: the host could hold a file with such a name, but a Windows
    // path cannot name it.
    if (!validname(part)) return errinvalidname;
    std::string candidate = joinhost(out.host, part);
    struct stat st;
    // The exact spelling is tried first, so the folder scan runs only when that misses, and where
    // both "Save" and "save" exist each stays reachable by its own spelling.
    bool found = stat(candidate.c_str(), &st) == 0;
    if (!found) {
      std::string variant;
      if (findvariant(out.host, part, variant)) {
        candidate = joinhost(out.host, variant);
        found = stat(candidate.c_str(), &st) == 0;
        if (!found && last) found = lstat(candidate.c_str(), &st) == 0;  // a dangling link: open reports it
      }
    }
    if (!found) {
      // The code tells which part is missing. For "C:\a\b.txt", no folder "a" gives
      // errpathnotfound, while "a" without "b.txt" gives errfilenotfound. forcreate excuses only
      // the last component, which then keeps the caller's spelling.
      if (!last) return errpathnotfound;
      if (!forcreate) return errfilenotfound;
      out.exists = false;
    } else if (!last && !S_ISDIR(st.st_mode)) {
      return errpathnotfound;
    }
    out.host = candidate;
    if (out.host.size() >= 4096) return errpathtoolong;
  }
  return 0;
}

uint32_t resolvepath(const char *path, bool forcreate, resolved &out) {
  char letter = 0;
  std::vector<std::string> parts;
  bool trailing = false;
  uint32_t e = makefull(path, letter, parts, trailing);
  // The limit holds for the full path, so even a short relative path fails when the current
  // directory makes it too long.
  if (e == 0 && jointext(letter, parts, trailing).size() >= maxpath) e = errpathtoolong;
  if (e == 0) e = resolveparts(letter, parts, forcreate, out);
  return e;
}

// ---- open files ------------------------------------------------------------------

struct openfile {
  bool used = false;
  int fd = -1;
  uint32_t access = 0;
  uint32_t share = 0;
  // Device and inode identify a file whatever path, spelling or hard link it was opened by, so the
  // sharing checks compare these rather than names.
  dev_t device = 0;
  ino_t inode = 0;
};

constexpr int maxfiles = 4096;
constexpr int maxmappings = 1024;
constexpr int maxsearches = 64;

// fd is the entry's own duplicate, so a mapping stays usable after the file handle is closed. size
// is the file's length when mapopen ran and is the upper limit for views.
struct mappingentry {
  bool used = false;
  int fd = -1;
  bool writable = false;
  uint64_t size = 0;
};

// names is the list of matches as searchfirst found them, so later changes to the folder do not
// alter a running search. next is the index to hand out next.
struct searchstate {
  bool used = false;
  std::vector<std::string> names;
  size_t next = 0;
};

// One lock guards all four tables. File and mapping handles are slot number plus one, so 0 is
// never a valid one; a search handle is the slot number itself. views keeps the length of each
// view under its address, because munmap needs both.
struct filetable {
  std::mutex lock;
  std::array<openfile, maxfiles> files;
  std::array<mappingentry, maxmappings> mappings;
  std::unordered_map<void *, size_t> views;
  std::array<searchstate, maxsearches> searches;
};

filetable &table() {
  static filetable *t = new filetable;
  return *t;
}

// Sharing has to agree in both directions: the new opener's access must be allowed by the earlier
// one's share bits, and the earlier one's access by the new share bits. If the first opened for
// reading with shareread only, a second asking to write conflicts, however much it shares itself.
bool conflicts(const openfile &o, uint32_t access, uint32_t share) {
  if ((access & accessread) && !(o.share & shareread)) return true;
  if ((access & accesswrite) && !(o.share & sharewrite)) return true;
  if ((o.access & accessread) && !(share & shareread)) return true;
  if ((o.access & accesswrite) && !(share & sharewrite)) return true;
  return false;
}

// Under the table lock: 1 when the file (device, inode) is open anywhere.
bool isopen(filetable &t, dev_t device, ino_t inode) {
  // Callers keep the lock until their unlink or rename is done, so no other open can be entered in
  // the table between the check and the change.
  for (const openfile &o : t.files)
    if (o.used && o.device == device && o.inode == inode) return true;
  return false;
}

// The descriptor and access of an open file, or -1.
int descriptor(file f, uint32_t *access) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  // The range is tested first because f - 1 is used as an index. The number returned is used after
  // the lock is released, so a handle must not be closed while another thread is still working
  // with it.
  if (f < 1 || f > maxfiles || !t.files[f - 1].used) return -1;
  if (access != nullptr) *access = t.files[f - 1].access;
  return t.files[f - 1].fd;
}

// Takes one "pending" answer from the fault switch when any is left.
bool takepending() {
  std::atomic<int32_t> &p = faults().filepending;
  int32_t n = p.load();
  // A failed exchange loads the current value into n, so the loop tests again before retrying. A
  // switch set to 2 answers true twice and then false; zero or less never does.
  while (n > 0)
    if (p.compare_exchange_weak(n, n - 1)) return true;
  return false;
}

// Takes up to count bytes of the room the full-disk switch leaves; all of
// count when the switch is off.
uint32_t takeroom(uint32_t count) {
  std::atomic<int64_t> &room = faults().filediskroom;
  int64_t r = room.load();
  for (;;) {
    // A negative room means the switch is off. With room 100, a request for 60 gets 60 and leaves
    // 40; the next request for 60 gets 40, and later ones get 0.
    if (r < 0) return count;
    int64_t take = std::min<int64_t>(r, count);
    if (room.compare_exchange_weak(r, r - take)) return static_cast<uint32_t>(take);
  }
}

void syncfolder(const std::string &folder) {
  // A rename changes the folder and not the file's data, so the folder itself has to be synced for
  // the new name to last through a power loss. Failure is ignored, and filerename still succeeds.
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// ---- wildcards -------------------------------------------------------------------

bool globmatch(const char *p, const char *pend, const char *n) {
  // star is the last '*' seen and resume the place in the name up to which it has matched. On a
  // mismatch that star takes one more character and matching restarts behind it. With "a*c" and
  // "abcc", the star first takes "b", then "bc", and the last "c" fits. Going back to the latest
  // star is enough; earlier ones need no retry.
  const char *star = nullptr;
  const char *resume = nullptr;
  while (*n != 0) {
    if (p < pend && (*p == '?' || lowerletter(*p) == lowerletter(*n))) {
      p++;
      n++;
    } else if (p < pend && *p == '*') {
      star = p++;
      resume = n;
    } else if (star != nullptr) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pend && *p == '*') p++;
  // Stars left over match nothing; any other rest of the pattern means the name ended too soon.
  // The explicit end pointer lets wildmatch leave off a pattern's tail without copying it.
  return p == pend;
}

}  // namespace

// ---- drives ----------------------------------------------------------------------

bool setdrive(char letter, const char *folder, drivekind kind) {
  letter = upperletter(letter);
  if (letter < 'A' || letter > 'Z') return failwith(errparameter);
  drivestate &s = drives();
  std::lock_guard<std::mutex> g(s.lock);
  // The defaults must be in place before the change; otherwise the first later use would fill them
  // in and overwrite a C or D set here.
  ensuredrives(s);
  // A null folder or the kind none removes the drive. Whether a given folder exists is not checked
  // here; a missing one shows up when a path on it is resolved.
  if (folder == nullptr || kind == drivekind::none) {
    s.drives[letter - 'A'] = {};
  } else {
    s.drives[letter - 'A'] = {hostfolder(folder), kind};
  }
  return true;
}

bool drivefolder(char letter, char *buffer, size_t size) {
  drive d;
  if (!lookupdrive(upperletter(letter), d)) return failwith(errpathnotfound);
  // The size has to be larger than the length, to leave room for the terminator. Unlike fullpath,
  // this does not report the size needed.
  if (buffer == nullptr || size <= d.folder.size()) return failwith(errparameter);
  memcpy(buffer, d.folder.c_str(), d.folder.size() + 1);
  return true;
}

drivekind getdrivekind(const char *root) {
  drive d;
  char letter = rootletter(root);
  if (letter == 0 || !lookupdrive(letter, d)) return drivekind::none;
  return d.kind;
}

uint32_t drivemask() {
  drivestate &s = drives();
  std::lock_guard<std::mutex> g(s.lock);
  ensuredrives(s);
  uint32_t mask = 0;
  // Bit 0 stands for A, so the default map with C and D gives 4 + 8 = 12.
  for (int i = 0; i < 26; i++)
    if (s.drives[i].kind != drivekind::none) mask |= 1u << i;
  return mask;
}

void resetdrives() {
  drivestate &s = drives();
  {
    std::lock_guard<std::mutex> g(s.lock);
    // The next use builds the default map again from the environment. The block releases the drive
    // lock before the scan lock is taken, so the two are never held together. Open files, mappings
    // and searches are left alone.
    s.ready = false;
    s.drives = {};
    s.current.clear();
  }
  scancache &c = scans();
  std::lock_guard<std::mutex> g(c.lock);
  c.folders.clear();
}

// ---- paths -----------------------------------------------------------------------

uint32_t fullpath(const char *path, char *buffer, uint32_t size) {
  char letter = 0;
  std::vector<std::string> parts;
  bool trailing = false;
  // This works on the text alone, apart from the current directory, so the path need not exist. A
  // result of 0 means failure; other results are as answertext gives them.
  uint32_t e = makefull(path, letter, parts, trailing);
  if (e != 0) {
    setlasterror(e);
    return 0;
  }
  std::string text = jointext(letter, parts, trailing);
  if (text.size() >= maxpath) {
    setlasterror(errpathtoolong);
    return 0;
  }
  return answertext(text, buffer, size);
}

uint32_t currentdir(char *buffer, uint32_t size) { return answertext(currentcopy(), buffer, size); }

bool changedir(const char *path) {
  char letter = 0;
  std::vector<std::string> parts;
  bool trailing = false;
  uint32_t e = makefull(path, letter, parts, trailing);
  // The text is built without a trailing backslash, so "C:\save\" is kept as "C:\save". It keeps
  // the caller's spelling even when the folder is stored in another case.
  std::string text = e == 0 ? jointext(letter, parts, false) : std::string();
  if (e == 0 && text.size() >= maxpath) e = errpathtoolong;
  resolved r;
  if (e == 0) e = resolveparts(letter, parts, false, r);
  if (e != 0) return failwith(e);
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return failwith(errnocode(errno));
  if (!S_ISDIR(st.st_mode)) return failwith(errdirectory);
  drivestate &s = drives();
  std::lock_guard<std::mutex> g(s.lock);
  // Stored only after every check has passed, so a failed call leaves the old current directory in
  // force.
  s.current = text;
  return true;
}

bool hostpath(const char *path, char *buffer, size_t size, bool forcreate) {
  resolved r;
  uint32_t e = resolvepath(path, forcreate, r);
  if (e != 0) return failwith(e);
  // With forcreate the result may name a file that does not exist yet, but its folder does.
  if (buffer == nullptr || size <= r.host.size()) return failwith(errparameter);
  memcpy(buffer, r.host.c_str(), r.host.size() + 1);
  return true;
}

// ---- files -----------------------------------------------------------------------

file fileopen(const char *path, uint32_t access, uint32_t share, filecreation creation, uint32_t hints) {
  if (faults().fileopenfails.load()) {
    setlasterror(erraccessdenied);
    return nofile;
  }
  bool creates = creation == filecreation::createnew || creation == filecreation::createalways;
  bool truncates = creation == filecreation::truncateexisting || creation == filecreation::createalways;
  // Refused before the path is looked up, since emptying a file needs write access.
  if (creation == filecreation::truncateexisting && !(access & accesswrite)) {
    setlasterror(errparameter);
    return nofile;
  }
  resolved r;
  uint32_t e = resolvepath(path, creates, r);
  if (e != 0) {
    setlasterror(e);
    return nofile;
  }
  // The drive kind decides, not the host's permissions, so a folder mapped as cdrom is read-only
  // even when the host would allow writing.
  if (r.kind == drivekind::cdrom && ((access & accesswrite) || creates || truncates)) {
    setlasterror(errwriteprotect);
    return nofile;
  }

  // O_NONBLOCK keeps open from waiting when the name turns out to be a pipe without a writer. The
  // regular-file check below then refuses it, and for real files the flag is taken off again.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // With neither access bit set the host file is still opened for reading, but fileread refuses
  // such a handle because it tests the access kept in the table.
  if ((access & (accessread | accesswrite)) == (accessread | accesswrite))
    flags |= O_RDWR;
  else if (access & accesswrite)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (hints & hintwritethrough) flags |= O_DSYNC;
  // O_EXCL lets the host check and create in one step; an existing file comes back as EEXIST and
  // is reported as errfileexists.
  if (creation == filecreation::createnew) flags |= O_CREAT | O_EXCL;
  if (creation == filecreation::createalways) flags |= O_CREAT;
  // Truncation waits until the sharing rules have been checked.
  int fd = open(r.host.c_str(), flags, 0666);
  if (fd < 0) {
    setlasterror(errnocode(errno));
    return nofile;
  }
  if (creates) forgetfolder(parentof(r.host));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    setlasterror(erraccessdenied);  // folders and devices are not files
    return nofile;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  filetable &t = table();
  int slot = -1;
  {
    // The conflict check and the filling of the slot share one hold of the lock, so two openers
    // cannot both pass the check before either is recorded. Until the slot is filled, each failure
    // path has to close fd itself.
    std::lock_guard<std::mutex> g(t.lock);
    for (const openfile &o : t.files) {
      if (o.used && o.device == st.st_dev && o.inode == st.st_ino && conflicts(o, access, share)) {
        close(fd);
        setlasterror(errsharing);
        return nofile;
      }
    }
    // The lowest free slot is taken, so the number of a closed handle can soon belong to another
    // file.
    for (int i = 0; i < maxfiles && slot < 0; i++)
      if (!t.files[i].used) slot = i;
    if (slot < 0) {
      close(fd);
      setlasterror(errtoomanyfiles);
      return nofile;
    }
    t.files[slot] = {true, fd, access, share, st.st_dev, st.st_ino};
  }
  // The slot is registered by now, so on failure fileclose gives back both the slot and the
  // descriptor. The code is saved first because fileclose may set an error of its own.
  if (truncates && st.st_size != 0 && ftruncate(fd, 0) != 0) {
    uint32_t code = errnocode(errno);
    fileclose(slot + 1);
    setlasterror(code);
    return nofile;
  }
  if (hints & hintsequential) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return slot + 1;
}

bool fileread(file f, void *buffer, uint32_t count, uint32_t *got) {
  // Cleared before any check, so each early failure reports zero bytes.
  if (got != nullptr) *got = 0;
  uint32_t access = 0;
  int fd = descriptor(f, &access);
  if (fd < 0) return failwith(errinvalidhandle);
  if (!(access & accessread)) return failwith(erraccessdenied);
  faultswitches &fs = faults();
  // The switches come after the handle checks, so a bad handle neither waits nor uses up a pending
  // answer. An I/O error also wins over a pending answer and leaves the count of those as it was.
  if (uint32_t ms = fs.fileslowread.load()) sleepms(ms);
  if (fs.fileioerror.load()) return failwith(errdevice);
  if (takepending()) return failwith(errpending);
  if (count > 0 && buffer == nullptr) return failwith(errparameter);
  uint32_t want = count;
  // The short-read switch asks for one byte less, so a count of 10 gives at most 9 and the call
  // still succeeds.
  if (fs.fileshortread.load() && want > 0) want--;
  uint32_t done = 0;
  // read may deliver less than asked, so it is repeated until the request is met or the file ends.
  // Reaching the end is a success with a smaller got, which is 0 when the position was already
  // there.
  while (done < want) {
    ssize_t n = read(fd, static_cast<char *>(buffer) + done, want - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      uint32_t code = errnocode(errno);
      // Bytes read before the failure are reported, and the file position has moved past them.
      if (got != nullptr) *got = done;
      return failwith(code);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  if (got != nullptr) *got = done;
  return true;
}

bool filewrite(file f, const void *buffer, uint32_t count, uint32_t *put) {
  if (put != nullptr) *put = 0;
  uint32_t access = 0;
  int fd = descriptor(f, &access);
  if (fd < 0) return failwith(errinvalidhandle);
  if (!(access & accesswrite)) return failwith(erraccessdenied);
  faultswitches &fs = faults();
  if (fs.fileioerror.load()) return failwith(errdevice);
  if (takepending()) return failwith(errpending);
  if (count > 0 && buffer == nullptr) return failwith(errparameter);
  // The room is taken before writing and is not given back if the write fails.
  uint32_t allowed = takeroom(count);
  uint32_t done = 0;
  while (done < allowed) {
    ssize_t n = write(fd, static_cast<const char *>(buffer) + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      uint32_t code = errnocode(errno);
      if (put != nullptr) *put = done;
      return failwith(code);
    }
    done += static_cast<uint32_t>(n);
  }
  if (put != nullptr) *put = done;
  // With room for 40 bytes and a count of 60, 40 are written, put is 40, and the call fails with
  // errdiskfull.
  if (allowed < count) return failwith(errdiskfull);
  return true;
}

int64_t fileseek(file f, int64_t position) {
  int fd = descriptor(f, nullptr);
  if (fd < 0) return failwith(errinvalidhandle), -1;
  if (position < 0) return failwith(errparameter), -1;
  // A position past the end is accepted and leaves the length as it is until filewrite or
  // filesetend acts there; the gap then reads as zeros.
  off_t at = lseek(fd, static_cast<off_t>(position), SEEK_SET);
  if (at < 0) return failwith(errnocode(errno)), -1;
  return at;
}

int64_t filetell(file f) {
  int fd = descriptor(f, nullptr);
  if (fd < 0) return failwith(errinvalidhandle), -1;
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return failwith(errnocode(errno)), -1;
  return at;
}

int64_t filelength(file f) {
  int fd = descriptor(f, nullptr);
  if (fd < 0) return failwith(errinvalidhandle), -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return failwith(errnocode(errno)), -1;
  return st.st_size;
}

bool filesetend(file f) {
  uint32_t access = 0;
  int fd = descriptor(f, &access);
  if (fd < 0) return failwith(errinvalidhandle);
  if (!(access & accesswrite)) return failwith(erraccessdenied);
  // The current position becomes the length, so the file is cut or extended to it. After fileseek
  // to 100 the file is 100 bytes long, whatever it was before.
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(fd, at) != 0) return failwith(errnocode(errno));
  return true;
}

bool fileflush(file f) {
  int fd = descriptor(f, nullptr);
  if (fd < 0) return failwith(errinvalidhandle);
  // No access bit is needed here; a handle opened for reading can flush too.
  if (fsync(fd) != 0) return failwith(errnocode(errno));
  return true;
}

bool fileclose(file f) {
  filetable &t = table();
  int fd = -1;
  {
    std::lock_guard<std::mutex> g(t.lock);
    if (f < 1 || f > maxfiles || !t.files[f - 1].used) return failwith(errinvalidhandle);
    fd = t.files[f - 1].fd;
    // The slot is freed before the descriptor is closed. The host can give a closed number out
    // again at once, and the table must not still name it as this file by then.
    t.files[f - 1] = {};
  }
  // The handle is gone either way; a close that fails may have lost written
  // data (a network or full disk reports it only here), so it is a failure.
  int e = close(fd) != 0 ? errno : 0;
  // The switch acts after the real close, so a simulated failure leaves no descriptor open; a real
  // error keeps its own code.
  if (e == 0 && faults().filecloseerror.load()) e = EIO;
  if (e != 0) return failwith(errnocode(e));
  return true;
}

bool fileremove(const char *path) {
  resolved r;
  uint32_t e = resolvepath(path, false, r);
  if (e != 0) return failwith(e);
  if (r.kind == drivekind::cdrom) return failwith(errwriteprotect);
  struct stat st;
  // lstat looks at the name itself and not at what a link points to, which matches unlink: it
  // removes the link and leaves its target.
  if (lstat(r.host.c_str(), &st) != 0) return failwith(errnocode(errno));
  if (S_ISDIR(st.st_mode)) return failwith(erraccessdenied);
  filetable &t = table();
  {
    std::lock_guard<std::mutex> g(t.lock);
    // An open file is refused whatever share bits its openers gave.
    if (isopen(t, st.st_dev, st.st_ino)) return failwith(errsharing);
    if (unlink(r.host.c_str()) != 0) return failwith(errnocode(errno));
  }
  forgetfolder(parentof(r.host));
  return true;
}

bool filerename(const char *from, const char *to) {
  resolved a, b;
  uint32_t e = resolvepath(from, false, a);
  // forcreate lets the target name be new; the source has to exist.
  if (e == 0) e = resolvepath(to, true, b);
  if (e != 0) return failwith(e);
  if (a.kind == drivekind::cdrom || b.kind == drivekind::cdrom) return failwith(errwriteprotect);
  struct stat sa, sb;
  if (stat(a.host.c_str(), &sa) != 0) return failwith(errnocode(errno));
  if (!S_ISREG(sa.st_mode)) return failwith(erraccessdenied);
  // An existing target is replaced by the rename, provided it is a regular file and is not open.
  bool target = stat(b.host.c_str(), &sb) == 0;
  if (target && !S_ISREG(sb.st_mode)) return failwith(erraccessdenied);
  filetable &t = table();
  {
    std::lock_guard<std::mutex> g(t.lock);
    if (isopen(t, sa.st_dev, sa.st_ino) || (target && isopen(t, sb.st_dev, sb.st_ino))) return failwith(errsharing);
    if (rename(a.host.c_str(), b.host.c_str()) != 0) return failwith(errnocode(errno));
  }
  syncfolder(parentof(b.host));
  // The name leaves one folder and enters the other, so both scans are out of date. The table lock
  // has been released by now, so it is not held together with the scan lock.
  forgetfolder(parentof(a.host));
  forgetfolder(parentof(b.host));
  return true;
}

uint32_t fileattributes(const char *path) {
  resolved r;
  uint32_t e = resolvepath(path, false, r);
  if (e != 0) {
    setlasterror(e);
    return noattributes;
  }
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) {
    setlasterror(errnocode(errno));
    return noattributes;
  }
  // A folder answers before the read-only test, so one on a cdrom drive reports attrdirectory
  // alone.
  if (S_ISDIR(st.st_mode)) return attrdirectory;
  // Read-only as the file's own attribute (the owner's write bit) or for us.
  bool readonly = r.kind == drivekind::cdrom || (st.st_mode & S_IWUSR) == 0 || access(r.host.c_str(), W_OK) != 0;
  return readonly ? attrreadonly : attrnormal;
}

// ---- mappings --------------------------------------------------------------------

mapping mapopen(file f, bool writable) {
  uint32_t access = 0;
  int fd = descriptor(f, &access);
  if (fd < 0) return failwith(errinvalidhandle), nomapping;
  // Each view is readable, so read access is always needed; a writable mapping needs write access
  // as well, because its views write through to the file.
  if (!(access & accessread) || (writable && !(access & accesswrite))) return failwith(erraccessdenied), nomapping;
  if (faults().filemapfails.load()) return failwith(errnomemory), nomapping;
  struct stat st;
  if (fstat(fd, &st) != 0) return failwith(errnocode(errno)), nomapping;
  if (st.st_size == 0) return failwith(errmapping), nomapping;  // an empty file cannot be mapped
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  for (int i = 0; i < maxmappings; i++) {
    if (t.mappings[i].used) continue;
    // The duplicate gives the mapping a life of its own: the caller may close the file handle and
    // still create views. It is made only once a free slot is found, so a full table leaves
    // nothing to close.
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return failwith(errnocode(errno)), nomapping;
    t.mappings[i] = {true, copy, writable, static_cast<uint64_t>(st.st_size)};
    return i + 1;
  }
  return failwith(errtoomanyfiles), nomapping;
}

void *mapview(mapping m, uint64_t size) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (m < 1 || m > maxmappings || !t.mappings[m - 1].used) return failwith(errinvalidhandle), nullptr;
  mappingentry &me = t.mappings[m - 1];
  // Zero asks for the whole file as it was when mapopen measured it.
  if (size == 0) size = me.size;
  // Memory mapped beyond the file's last page raises a bus error when touched, so a longer view is
  // refused here.
  if (size > me.size) return failwith(errparameter), nullptr;
  void *v = mmap(nullptr, size, PROT_READ | (me.writable ? PROT_WRITE : 0), MAP_SHARED, me.fd, 0);
  if (v == MAP_FAILED) return failwith(errnomemory), nullptr;
  // The length is kept for mapunview, which is given only the address. A view remains valid after
  // mapclose, since the host keeps the mapping until munmap.
  t.views[v] = size;
  return v;
}

bool mapunview(void *view) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.views.find(view);
  // An address that mapview did not return, or that was already unmapped, is refused before it
  // reaches munmap.
  if (it == t.views.end()) return failwith(errparameter);
  munmap(view, it->second);
  t.views.erase(it);
  return true;
}

bool mapclose(mapping m) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (m < 1 || m > maxmappings || !t.mappings[m - 1].used) return failwith(errinvalidhandle);
  bool writable = t.mappings[m - 1].writable;
  int e = close(t.mappings[m - 1].fd) != 0 ? errno : 0;
  t.mappings[m - 1] = {};
  // A writable mapping wrote the file: its failed close is a failed write.
  if (writable && e == 0 && faults().filecloseerror.load()) e = EIO;
  // A read-only mapping has no written data to lose, so its failed close still counts as success.
  // The slot is free in either case.
  if (writable && e != 0) return failwith(errnocode(e));
  return true;
}

// ---- disks and volumes -----------------------------------------------------------

namespace {

bool rootdrive(const char *root, drive &d) {
  // A null root means the drive of the current directory. On failure the error is already set, so
  // callers simply return.
  char letter = root == nullptr ? currentcopy()[0] : rootletter(root);
  if (letter == 0 || !lookupdrive(letter, d)) return failwith(errpathnotfound);
  return true;
}

uint32_t sectorbytes(const drive &d) { return d.kind == drivekind::cdrom ? 2048 : 512; }

}  // namespace

bool diskinfo(const char *root, diskgeometry *out) {
  drive d;
  if (!rootdrive(root, d)) return false;
  struct statvfs sv;
  if (statvfs(d.folder.c_str(), &sv) != 0) return failwith(errnocode(errno));
  uint32_t sector = sectorbytes(d);
  // The block counts of statvfs are in units of f_frsize; f_bsize stands in when that is zero.
  uint64_t unit = sv.f_frsize != 0 ? sv.f_frsize : sv.f_bsize;
  // A unit of 4096 gives 8 sectors of 512 bytes, or 2 of 2048 on a cdrom drive. A unit smaller
  // than a sector counts as one sector, which keeps the cluster size from becoming zero.
  uint32_t persector = unit >= sector ? static_cast<uint32_t>(unit / sector) : 1;
  uint64_t cluster = static_cast<uint64_t>(sector) * persector;
  uint64_t freebytes = d.kind == drivekind::cdrom ? 0 : static_cast<uint64_t>(sv.f_bavail) * unit;
  int64_t room = faults().filediskroom.load();
  // The full-disk switch also caps the free space reported, in step with what takeroom will let
  // filewrite store. A room of 10000 bytes with clusters of 4096 gives 2 free clusters.
  if (room >= 0 && static_cast<uint64_t>(room) < freebytes) freebytes = static_cast<uint64_t>(room);
  if (out != nullptr) {
    out->bytespersector = sector;
    out->sectorspercluster = persector;
    out->freeclusters = freebytes / cluster;
    out->totalclusters = static_cast<uint64_t>(sv.f_blocks) * unit / cluster;
  }
  return true;
}

uint32_t sectorsize(const char *root) {
  drive d;
  if (!rootdrive(root, d)) return 0;
  return sectorbytes(d);
}

bool volumeflags(const char *root, uint32_t *flags) {
  drive d;
  if (!rootdrive(root, d)) return false;
  if (flags != nullptr) *flags = volcasepreserved | volunicode;
  return true;
}

// ---- search ----------------------------------------------------------------------

bool wildmatch(const char *pattern, const char *name) {
  if (pattern == nullptr || name == nullptr) return false;
  size_t pl = strlen(pattern);
  if (globmatch(pattern, pattern + pl, name)) return true;
  // The tail rules below are only for names without a dot: "*.*" does not match "readme" as it
  // stands, but without its last two characters it is "*", which does.
  if (strchr(name, '.') != nullptr) return false;
  // A name without a dot also matches "x.*" as "x", and "x." as "x".
  if (pl >= 2 && pattern[pl - 2] == '.' && pattern[pl - 1] == '*') return globmatch(pattern, pattern + pl - 2, name);
  if (pl >= 1 && pattern[pl - 1] == '.') return globmatch(pattern, pattern + pl - 1, name);
  return false;
}

search searchfirst(const char *pattern, searchentry *out) {
  char letter = 0;
  std::vector<std::string> parts;
  bool trailing = false;
  uint32_t e = makefull(pattern, letter, parts, trailing);
  // A root or a path ending in a backslash leaves no last component to serve as the pattern.
  if (e == 0 && (parts.empty() || trailing)) e = errfilenotfound;
  if (e != 0) return failwith(e), nosearch;
  // Only the last component may hold wildcards. The folders before it go through resolveparts,
  // where validname refuses '*' and '?'.
  std::string wild = parts.back();
  parts.pop_back();
  resolved r;
  e = resolveparts(letter, parts, false, r);
  // Whatever went wrong with the folder, the caller sees errpathnotfound; errfilenotfound is kept
  // for a folder without a match.
  if (e != 0) return failwith(errpathnotfound), nosearch;
  std::vector<std::string> names;
  if (!readfolder(r.host, names)) return failwith(errpathnotfound), nosearch;
  std::vector<std::string> hits;
  for (const std::string &n : names)
    if (wildmatch(wild.c_str(), n.c_str())) hits.push_back(n);
  if (hits.empty()) return failwith(errfilenotfound), nosearch;
  // Matches are handed out in case-insensitive order. Since readfolder sorted them by bytes and
  // this sort is stable, names that differ only in case keep that order, with "A.TXT" before
  // "a.txt".
  std::stable_sort(hits.begin(), hits.end(),
                   [](const std::string &a, const std::string &b) { return folded(a) < folded(b); });
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  for (int i = 0; i < maxsearches; i++) {
    searchstate &s = t.searches[i];
    if (s.used) continue;
    s.used = true;
    s.names = std::move(hits);
    // The first match is returned by this call, so searchnext starts with the second. hits is not
    // empty here, which makes names[0] valid.
    s.next = 1;
    if (out != nullptr) snprintf(out->name, sizeof out->name, "%s", s.names[0].c_str());
    return i;
  }
  return failwith(errtoomanyfiles), nosearch;
}

bool searchnext(search s, searchentry *out) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (s < 0 || s >= maxsearches || !t.searches[s].used) return failwith(errinvalidhandle);
  searchstate &st = t.searches[s];
  // After the last name the slot stays taken: further calls give the same answer until searchclose
  // frees it.
  if (st.next >= st.names.size()) return failwith(errnomorefiles);
  if (out != nullptr) snprintf(out->name, sizeof out->name, "%s", st.names[st.next].c_str());
  st.next++;
  return true;
}

bool searchclose(search s) {
  filetable &t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (s < 0 || s >= maxsearches || !t.searches[s].used) return failwith(errinvalidhandle);
  // Resetting the entry drops its list of names and makes the slot free for another searchfirst.
  t.searches[s] = {};
  return true;
}

}  // namespace plat
