// The single-instance guard: a file lock that is never followed through a
// link, in a folder owned by the user alone, and a local socket whose peer
// must be the same user.
#include "plat/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "plat/ui.h"

namespace plat {
namespace {

constexpr int answerms = 1000;

// A folder that only this user can use: its own, a real folder, mode 0700.
bool privatefolder(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string runfolder() {
  const char *xdg = getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/' && privatefolder(xdg)) return xdg;
  const char *tmp = getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  std::string own = base + "/rinkgame-" + std::to_string(geteuid());
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return privatefolder(own) ? own : std::string();
}

// The name as a file name: the part after the last slash, letters, digits,
// '.', '-' and '_' kept, everything else '_', at most 40 characters.
std::string filepart(const char *name) {
  const char *slash = strrchr(name, '/');
  if (slash != nullptr) name = slash + 1;
  char out[41 + 1];
  size_t n = 0;
  if (name[0] == 0 || name[0] == '.') out[n++] = 'x';  // never empty, never hidden
  size_t limit = n + 40;
  for (const char *p = name; *p != 0 && n < limit; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    out[n++] = isalnum(c) || c == '.' || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  }
  return std::string(out, n);
}

bool socketaddress(const std::string &path, sockaddr_un *a) {
  memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  if (path.size() >= sizeof a->sun_path) return false;
  memcpy(a->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerisuser(int fd) {
  struct ucred cred;
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Answers raise requests for the life of the process.
void listen(int server, std::string classname) {
  for (;;) {
    int c = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    char request[16] = {};
    pollfd p{c, POLLIN, 0};
    if (peerisuser(c) && poll(&p, 1, answerms) == 1 && read(c, request, sizeof request - 1) > 0 &&
        strncmp(request, "raise\n", 6) == 0) {
      const char *answer = raisewindowbyclass(classname.c_str()) ? "raised\n" : "none\n";
      ssize_t ignored = write(c, answer, strlen(answer));
      (void)ignored;
    }
    close(c);
  }
}

}  // namespace

bool claiminstance(const char *name) {
  if (name == nullptr) name = "";
  std::string folder = runfolder();
  if (folder.empty()) {
    fputs("rinkplat: no private folder for the single-instance lock\n", stderr);
    return true;
  }
  std::string base = folder + "/rinkgame-" + filepart(name);
  int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    if (fd >= 0) close(fd);
    fputs("rinkplat: the single-instance lock cannot be used\n", stderr);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    if (held) {
      fprintf(stderr, "rinkgame: rinkgame already runs: another copy holds the lock %s.lock.\n", base.c_str());
      fflush(stderr);
    }
    return !held;
  }
  // The lock is held for the life of the process (the descriptor stays open).
  sockaddr_un a;
  std::string sockpath = base + ".sock";
  int server = socketaddress(sockpath, &a) ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  if (server >= 0) {
    unlink(sockpath.c_str());  // a socket left by a copy that ended; we hold the lock
    if (bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(server, 4) == 0) {
      chmod(sockpath.c_str(), 0600);
      std::thread(listen, server, std::string(name)).detach();
    } else {
      close(server);
    }
  }
  return true;
}

bool raiseinstance(const char *name) {
  if (name == nullptr) name = "";
  std::string folder = runfolder();
  sockaddr_un a;
  if (folder.empty() || !socketaddress(folder + "/rinkgame-" + filepart(name) + ".sock", &a)) return false;
  int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c < 0) return false;
  bool answered = false;
  if (connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && peerisuser(c) && write(c, "raise\n", 6) == 6) {
    char answer[16] = {};
    pollfd p{c, POLLIN, 0};
    answered = poll(&p, 1, answerms) == 1 && read(c, answer, sizeof answer - 1) > 0;
  }
  close(c);
  fputs(answered ? "rinkgame: its window is brought forward; this copy ends.\n"
                 : "rinkgame: that copy did not answer, so its window stays where it is; this copy ends.\n",
        stderr);
  fflush(stderr);
  return answered;
}

void commandword(char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = 0;
  FILE *f = fopen("/proc/self/cmdline", "rb");
  if (f == nullptr) return;
  size_t n = fread(buffer, 1, size - 1, f);
  fclose(f);
  buffer[n] = 0;  // the first word ends at its own zero
}

}  // namespace plat
