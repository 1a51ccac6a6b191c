// Writing the demo installation into a folder without losing anything.
#include "demowrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace {

constexpr const char *markerheading = "mkdemodata version ";
constexpr const char *seedheading = "seed ";
constexpr const char *fileheading = "file ";
constexpr const char *tempsuffix = ".mkdemodata-new";
// A marker larger than this is not one of ours.
constexpr off_t markerlimit = 1 << 20;

std::string joinpath(const std::string &a, const std::string &b) { return a.empty() ? b : a + "/" + b; }

std::vector<std::string> components(const std::string &path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// A relative path of plain components: no empty one, no "." or "..".
bool plainpath(const std::string &path) {
  if (path.empty()) return false;
  for (const std::string &c : components(path))
    if (c.empty() || c == "." || c == "..") return false;
  return true;
}

std::string errortext(const char *what, const std::string &path) {
  return std::string(what) + " " + path + ": " + strerror(errno);
}

// The names in a folder other than "." and "..".
bool listfolder(const std::string &dir, std::vector<std::string> &names) {
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return true;
}

bool readmarker(const std::string &path, std::string &text) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= markerlimit;
  if (ok) {
    text.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < text.size()) {
      ssize_t got = read(fd, text.data() + done, text.size() - done);
      if (got <= 0) ok = false;
      else done += size_t(got);
    }
  }
  close(fd);
  return ok;
}

// Writes bytes beside path and renames them over it: a reader sees the old
// file or the new one, never half of one, and a symbolic link at path is
// replaced, not written through.
bool replacefile(const std::string &path, const uint8_t *bytes, size_t size, std::string &message) {
  const std::string temp = path + tempsuffix;
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    message = errortext("cannot create", temp);
    return false;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(fd, bytes + done, size - done);
    if (put <= 0) {
      message = errortext("cannot write", temp);
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += size_t(put);
  }
  if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    message = errortext("cannot write", path);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

// Checks that every folder on the way to rel below root is missing or a real
// folder (no symbolic link), and says what rel itself is now.
enum class target { missing, file, other };
bool checkway(const std::string &root, const std::string &rel, target &what, std::string &message) {
  const std::vector<std::string> parts = components(rel);
  std::string path = root;
  for (size_t i = 0; i < parts.size(); i++) {
    path = joinpath(path, parts[i]);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        message = errortext("cannot look at", path);
        return false;
      }
      what = target::missing;
      return true;  // nothing below a missing folder exists either
    }
    const bool last = i + 1 == parts.size();
    if (!last && !S_ISDIR(st.st_mode)) {
      message = path + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a folder") +
                ": the tree is not written through it";
      return false;
    }
    if (last) what = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? target::file : target::other;
  }
  return true;
}

bool makefolders(const std::string &root, const std::string &rel, bool withlast, std::string &message) {
  const std::vector<std::string> parts = components(rel);
  std::string path = root;
  for (size_t i = 0; i + (withlast ? 0 : 1) < parts.size(); i++) {
    path = joinpath(path, parts[i]);
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      message = errortext("cannot make the folder", path);
      return false;
    }
  }
  return true;
}

bool writemarker(const std::string &root, const demomarker &marker, std::string &message) {
  const std::string text = markertext(marker);
  return replacefile(joinpath(root, demomarkername), reinterpret_cast<const uint8_t *>(text.data()), text.size(),
                     message);
}

}  // namespace

std::string markertext(const demomarker &marker) {
  std::string text = markerheading + marker.version + "\n" + seedheading + std::to_string(marker.seed) + "\n";
  for (const std::string &f : marker.files) text += fileheading + f + "\n";
  return text;
}

bool parsemarker(const std::string &text, demomarker &marker) {
  demomarker m;
  size_t i = 0;
  int line = 0;
  bool seen_seed = false;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) return false;  // every line ends in a line feed
    const std::string l = text.substr(i, j - i);
    i = j + 1;
    auto starts = [&l](const char *head) { return l.compare(0, strlen(head), head) == 0; };
    if (line == 0) {
      if (!starts(markerheading)) return false;
      m.version = l.substr(strlen(markerheading));
      if (m.version.empty()) return false;
    } else if (line == 1) {
      if (!starts(seedheading)) return false;
      const std::string digits = l.substr(strlen(seedheading));
      if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
      const unsigned long long v = std::stoull(digits);
      if (v > 0xFFFFFFFFull) return false;
      m.seed = uint32_t(v);
      seen_seed = true;
    } else {
      if (!starts(fileheading)) return false;
      const std::string f = l.substr(strlen(fileheading));
      if (!plainpath(f)) return false;
      m.files.push_back(f);
    }
    line++;
  }
  if (!seen_seed) return false;
  marker = m;
  return true;
}

bool writedemotree(const std::string &dir, const demotree &tree, uint32_t seed, std::string &message) {
  if (dir.empty()) {
    message = "no folder named";
    return false;
  }
  std::string root = dir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();

  // The folder itself: missing (made), empty, or holding a readable marker.
  demomarker old;
  bool hasmarker = false;
  struct stat st {};
  if (stat(root.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      message = errortext("cannot look at", root);
      return false;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    message = root + " is not a folder";
    return false;
  } else {
    std::vector<std::string> names;
    if (!listfolder(root, names)) {
      message = errortext("cannot read the folder", root);
      return false;
    }
    if (!names.empty()) {
      const std::string markerpath = joinpath(root, demomarkername);
      struct stat ms {};
      if (lstat(markerpath.c_str(), &ms) != 0) {
        message = root + " is not empty and holds no " + demomarkername +
                  ": it is not a demo tree, and nothing was written";
        return false;
      }
      std::string text;
      if (!readmarker(markerpath, text) || !parsemarker(text, old)) {
        message = markerpath + " cannot be read as the marker of a demo tree: nothing was written";
        return false;
      }
      hasmarker = true;
    }
  }

  // Before anything is written: every file goes where nothing but a file of
  // the marker's list is, along real folders.
  std::set<std::string> oldfiles(old.files.begin(), old.files.end());
  for (const demofile &f : tree.files) {
    if (!plainpath(f.path)) {
      message = "bad path in the tree: " + f.path;
      return false;
    }
    target what = target::missing;
    if (hasmarker && !checkway(root, f.path, what, message)) return false;
    if (what == target::other || (what == target::file && oldfiles.count(f.path) == 0)) {
      message = joinpath(root, f.path) + " was not written by mkdemodata: nothing was written";
      return false;
    }
  }
  for (const std::string &folder : tree.folders) {
    target what = target::missing;
    if (hasmarker && !checkway(root, folder, what, message)) return false;
  }

  if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
    message = errortext("cannot make the folder", root);
    return false;
  }
  // The marker first lists both the old files and the new ones, so that a
  // run stopped half-way leaves a tree the next run may still write.
  demomarker marker{tree.version.empty() ? std::string(demotoolversion) : tree.version, seed, {}};
  std::set<std::string> listed;
  for (const demofile &f : tree.files)
    if (listed.insert(f.path).second) marker.files.push_back(f.path);
  demomarker during = marker;
  for (const std::string &f : old.files)
    if (listed.count(f) == 0) during.files.push_back(f);
  if (!writemarker(root, during, message)) return false;

  for (const demofile &f : tree.files) {
    if (!makefolders(root, f.path, false, message)) return false;
    if (!replacefile(joinpath(root, f.path), f.bytes.data(), f.bytes.size(), message)) return false;
  }
  for (const std::string &folder : tree.folders)
    if (!makefolders(root, folder, true, message)) return false;
  // Files of an older tree that this one no longer writes stay listed: they
  // are still ours to replace.
  return writemarker(root, during, message);
}
