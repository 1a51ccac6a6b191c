// The screenshot tool's match pictures on the three drawing paths: the tool
// (built beside this program) walks to the match on the 8-bit and 16-bit
// software paths and on the 3D path (the Voodoo2 module over the board
// stand-in), and its pictures of the opening faceoff on every path and of
// play in the away end on the software paths are pinned by hashes of their
// pixels.  The paths draw differently (the settings reach the match), and
// every picture is the whole 640 x 480 screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "golden.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

uint32_t be32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// A picture the tool wrote: its size and RGBA rows.  The tool's PNG writer
// keeps its pixels in stored deflate blocks, one filter byte (none) a row;
// anything else reads as no picture.
struct picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
bool readpicture(const fs::path &path, picture &out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 8 + 25) return false;
  std::vector<uint8_t> z;
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint32_t length = be32(b, at);
    if (length > b.size() - at - 12) return false;
    const std::string type(b.begin() + long(at + 4), b.begin() + long(at + 8));
    if (type == "IHDR" && length >= 13) {
      out.width = int32_t(be32(b, at + 8));
      out.height = int32_t(be32(b, at + 12));
    } else if (type == "IDAT") {
      z.insert(z.end(), b.begin() + long(at + 8), b.begin() + long(at + 8 + length));
    }
    at += 12 + length;
  }
  if (out.width <= 0 || out.height <= 0 || out.width > 4096 || out.height > 4096 || z.size() < 2) return false;
  std::vector<uint8_t> raw;
  size_t at = 2;  // the zlib header
  for (bool last = false; !last;) {
    if (at + 5 > z.size() || (z[at] & 6) != 0) return false;
    last = (z[at] & 1) != 0;
    const size_t length = size_t(z[at + 1]) | size_t(z[at + 2]) << 8;
    if (at + 5 + length > z.size()) return false;
    raw.insert(raw.end(), z.begin() + long(at + 5), z.begin() + long(at + 5 + length));
    at += 5 + length;
  }
  const size_t row = size_t(out.width) * 4;
  if (raw.size() != (row + 1) * size_t(out.height)) return false;
  out.rgba.clear();
  for (int32_t y = 0; y < out.height; y++) {
    const size_t from = size_t(y) * (row + 1);
    if (raw[from] != 0) return false;
    out.rgba.insert(out.rgba.end(), raw.begin() + long(from + 1), raw.begin() + long(from + 1 + row));
  }
  return true;
}

uint64_t fnv1a(const std::vector<uint8_t> &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

fs::path toolpath() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "screenshots";
}

}  // namespace

TEST(ScreenshotsMatch, FramesOnTheThreeDrawingPathsArePinned) {
  const fs::path tool = toolpath();
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const fs::path folder = fs::temp_directory_path() / ("rinktest-screenshots-" + std::to_string(getpid()));
  fs::remove_all(folder);
  // The 3D path draws slowly: its walk ends at the faceoff.
  struct pathwalk {
    const char *path, *until;
  };
  const pathwalk walks[] = {{"8bit", "23-match-away-end"}, {"16bit", "23-match-away-end"}, {"3d", "20-match-faceoff"}};
  // The three walks at once, each in a folder of its own.
  std::vector<pid_t> children;
  for (const pathwalk &w : walks) {
    const char *p = w.path;
    const std::string out = (folder / p).string(), exe = tool.string();
    fs::create_directories(out);
    std::vector<std::string> args = {exe, out, "--match", p, "--until", w.until};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, exe.c_str(), &quiet, nullptr, argv.data(), environ), 0) << p;
    posix_spawn_file_actions_destroy(&quiet);
    children.push_back(child);
  }
  for (size_t i = 0; i < children.size(); i++) {
    int status = -1;
    if (children[i] > 0) waitpid(children[i], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << walks[i].path << " status " << status;
  }
  struct moment {
    const char *name;
    size_t paths;  // the first so many walks reach it
  };
  for (const moment &m : {moment{"20-match-faceoff", 3}, moment{"23-match-away-end", 2}}) {
    std::vector<uint64_t> hashes;
    for (size_t i = 0; i < m.paths; i++) {
      const std::string name = std::string(m.name) + "-" + walks[i].path;
      SCOPED_TRACE(name);
      picture pic;
      ASSERT_TRUE(readpicture(folder / walks[i].path / (name + ".png"), pic));
      EXPECT_EQ(pic.width, 640);
      EXPECT_EQ(pic.height, 480);
      hashes.push_back(fnv1a(pic.rgba));
      EXPECT_TRUE(matcheshash(("screenshots-" + name).c_str(), hashes.back()));
    }
    // Each path draws its own picture of the same moment.
    for (size_t i = 0; i < hashes.size(); i++)
      for (size_t j = i + 1; j < hashes.size(); j++) EXPECT_NE(hashes[i], hashes[j]) << m.name << " " << i << " " << j;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
