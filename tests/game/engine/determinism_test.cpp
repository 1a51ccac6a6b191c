// A match replays exactly: the same tick commands give the same state blocks
// in another process, and a snapshot restored in a fresh process runs on as
// the original did.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actors.h"
#include "matchharness.h"

namespace {

constexpr int32_t ticks = 240;
constexpr int32_t snapshottick = 90;

// The hashes of every block after every tick, one line a block.
std::string hashlines(int32_t first, int32_t last) {
  std::ostringstream out;
  for (int32_t t = first; t < last; t++) {
    // Play runs now and then, so that both the stopped and the live tick run.
    if (t % 50 == 10) mstate.playflags[0] &= uint8_t(~pf_stopped);
    if (t % 50 == 40) mstate.playflags[0] |= pf_stopped;
    harnesstick(scriptedtick(t));
    // Every block but the arena's presentation state, which the frames move
    // and a match leaves to the next (its doors, the scoreboard's values).
    for (const auto &[name, hash] : blockhashes())
      if (name.rfind(" ARENA", 0) != 0) out << t << ' ' << name << ' ' << std::hex << hash << std::dec << '\n';
  }
  return out.str();
}

std::string readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writefile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The child's work, asked for through the environment: a whole run, or a
// restore of a snapshot file and the run from there.
class childrun : public testing::Environment {
 public:
  void SetUp() override {
    const char *out = std::getenv("RINK_DETERMINISM_OUT");
    if (out == nullptr) return;
    const char *snapshot = std::getenv("RINK_DETERMINISM_SNAPSHOT");
    harnessstart();
    std::string text;
    if (snapshot == nullptr) {
      text = hashlines(0, ticks);
    } else {
      std::string bytes = readfile(snapshot);
      if (!harnessrestore(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())))
        std::exit(2);
      text = hashlines(snapshottick, ticks);
    }
    writefile(out, text);
    std::exit(0);
  }
};
testing::Environment *const child = testing::AddGlobalTestEnvironment(new childrun);

std::string runchild(const std::string &out, const std::string &snapshot) {
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = "RINK_DETERMINISM_OUT='" + out + "' ";
  if (!snapshot.empty()) command += "RINK_DETERMINISM_SNAPSHOT='" + snapshot + "' ";
  command += "'" + exe + "' --gtest_filter=Determinism.* > /dev/null 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return readfile(out);
}

}  // namespace

TEST(Determinism, SeparateRunsAndARestoredSnapshotAgreeTickByTick) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rinkdeterminism." + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  // This process: the run, with a snapshot taken after tick snapshottick - 1.
  harnessstart();
  std::string before = hashlines(0, snapshottick);
  std::vector<uint8_t> snapshot = harnesssnapshot();
  std::string after = hashlines(snapshottick, ticks);
  std::string mine = before + after;
  {
    std::ofstream out(dir / "snapshot", std::ios::binary);
    out.write(reinterpret_cast<const char *>(snapshot.data()), std::streamsize(snapshot.size()));
  }
  std::string other = runchild((dir / "run").string(), "");
  std::string restored = runchild((dir / "restored").string(), (dir / "snapshot").string());
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(mine.empty());
  // The first line that differs names the tick and the block.
  auto firstdiff = [](const std::string &a, const std::string &b) {
    std::istringstream x(a), y(b);
    std::string l, m;
    while (std::getline(x, l)) {
      if (!std::getline(y, m)) return "missing after: " + l;
      if (l != m) return l + " | " + m;
    }
    return std::getline(y, m) ? "extra: " + m : std::string();
  };
  EXPECT_EQ(firstdiff(mine, other), "");
  EXPECT_EQ(firstdiff(after, restored), "");
  // The state does move from tick to tick.
  std::set<std::string> dynamic;
  std::istringstream lines(mine);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" !AIDYNAM") != std::string::npos) dynamic.insert(line.substr(line.rfind(' ') + 1));
  EXPECT_GT(dynamic.size(), size_t(ticks / 2));
  harnessstop();
}

TEST(Determinism, ASecondMatchInOneProcessAgreesWithAFreshProcess) {
  // A whole computer match of another seed first, far enough for every
  // state block to be written, then the match the child plays fresh.
  gamedataplan first;
  first.seed = 4242;
  harnessstart(first);
  for (int32_t t = 0; t < 3000; t++) harnesstick(plaintick());
  harnessstop();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rinkdeterminism." + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  harnessstart();
  std::string before = hashlines(0, snapshottick);
  std::vector<uint8_t> snapshot = harnesssnapshot();
  std::string after = hashlines(snapshottick, ticks);
  std::string mine = before + after;
  harnessstop();
  {
    std::ofstream out(dir / "snapshot", std::ios::binary);
    out.write(reinterpret_cast<const char *>(snapshot.data()), std::streamsize(snapshot.size()));
  }
  std::string fresh = runchild((dir / "run").string(), "");
  // The game saved in the second match plays on in a fresh process as it did here.
  std::string restored = runchild((dir / "restored").string(), (dir / "snapshot").string());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(restored, after);
  // Every block that differs at the first tick that differs.
  std::istringstream x(mine), y(fresh);
  std::string l, m, diff, tick;
  while (std::getline(x, l)) {
    if (!std::getline(y, m)) {
      diff += "missing after: " + l;
      break;
    }
    std::string t = l.substr(0, l.find(' '));
    if (!tick.empty() && t != tick) break;
    if (l != m) {
      diff += l.substr(0, l.rfind(' ')) + "; ";
      tick = t;
    }
  }
  EXPECT_EQ(diff, "");
}
