// Sound never changes a match: a scripted headless match gives the same
// state blocks after every tick with the sound on (the core effects heard
// from the camera, the service running) and with the game silent, and a run
// restored from a snapshot with the sound on agrees with both.  Each run is
// a process of its own, as a fresh match is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "data/config.h"
#include "engine/actors.h"
#include "events/gsnd.h"
#include "frontend/dispman.h"
#include "events/soundflags.h"
#include "gsndfixture.h"
#include "matchharness.h"

namespace {

constexpr int32_t ticks = 240;
constexpr int32_t snapshottick = 90;

// The hashes of every block after every tick; the sound service runs every
// few ticks, as the system tasks would.
std::string hashlines(int32_t first, int32_t last) {
  std::ostringstream out;
  for (int32_t t = first; t < last; t++) {
    if (t % 50 == 10) mstate.playflags[0] &= uint8_t(~pf_stopped);
    if (t % 50 == 40) mstate.playflags[0] |= pf_stopped;
    harnesstick(scriptedtick(t));
    if (t % 3 == 0) GSNDservice();
    for (const auto &[name, hash] : blockhashes()) out << t << ' ' << name << ' ' << std::hex << hash << std::dec << '\n';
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

// The library and the layer as the sound tests have them.
struct soundrig : GsndTest {
  void TestBody() override {}
  void up() { SetUp(); }
  using GsndTest::putbank;
  using GsndTest::rec;
  using GsndTest::start;
};

// A child's run, asked for through the environment: "heard" (a snapshot
// written beside), "silent", or "restored" from the snapshot.
class childrun : public testing::Environment {
 public:
  void SetUp() override {
    const char *out = std::getenv("RINK_GSNDMATCH_OUT");
    const char *mode = std::getenv("RINK_GSNDMATCH_MODE");
    if (out == nullptr || mode == nullptr) return;
    const std::string how = mode;
    soundrig rig;
    rig.up();
    // The display is set to the match's mode before the sound starts, as at
    // the program's start-up: the match view then keeps the window open.
    dmansetmode(640, 480);
    std::string text;
    if (how == "silent") {
      nosound = 1;
      harnessstart();
      text = hashlines(0, ticks);
    } else {
      rig.start();
      rig.putbank(2, 64, 2000);
      rig.putbank(25, 64, 2000);
      gsnd.crowdvol = 100;
      // The match start sets the effects to the "Sound Volume" setting, 100
      // as the program's settings have it.
      config.soundvolume = 100;
      harnessstart();
      if (how == "heard") {
        text = hashlines(0, snapshottick);
        const std::vector<uint8_t> snapshot = harnesssnapshot();
        writefile(std::string(out) + ".snapshot", std::string(snapshot.begin(), snapshot.end()));
        text += hashlines(snapshottick, ticks);
        text += "plays " + std::to_string(rig.rec.count("SNDplay")) + "\n";
      } else {
        const std::string bytes = readfile(std::string(std::getenv("RINK_GSNDMATCH_SNAPSHOT")));
        if (!harnessrestore(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())))
          std::exit(2);
        text = hashlines(snapshottick, ticks);
      }
    }
    writefile(out, text);
    std::exit(0);
  }
};
testing::Environment *const child = testing::AddGlobalTestEnvironment(new childrun);

std::string runchild(const std::string &out, const std::string &mode, const std::string &snapshot = "") {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = "RINK_GSNDMATCH_OUT='" + out + "' RINK_GSNDMATCH_MODE='" + mode + "' ";
  if (!snapshot.empty()) command += "RINK_GSNDMATCH_SNAPSHOT='" + snapshot + "' ";
  command += "'" + exe + "' --gtest_filter=GsndMatch.* > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
  return readfile(out);
}

std::string firstdiff(const std::string &a, const std::string &b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  while (std::getline(x, l)) {
    if (!std::getline(y, m)) return "missing after: " + l;
    if (l != m) return l + " | " + m;
  }
  return std::getline(y, m) ? "extra: " + m : "";
}

}  // namespace

TEST(GsndMatch, TheSameStateWithSoundAndWithout) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rinkgsndmatch." + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::string heard = runchild((dir / "heard").string(), "heard");
  const std::string silent = runchild((dir / "silent").string(), "silent");
  const std::string restored = runchild((dir / "restored").string(), "restored", (dir / "heard.snapshot").string());
  std::filesystem::remove_all(dir);
  // The count of plays closes the heard run: effects were heard.
  const size_t at = heard.rfind("plays ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stoi(heard.substr(at + 6)), 0);
  heard.resize(at);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(firstdiff(heard, silent), "");
  // The restored run from the snapshot's tick on.
  std::istringstream lines(heard);
  std::string tail, line;
  while (std::getline(lines, line))
    if (std::stoi(line) >= snapshottick) tail += line + "\n";
  EXPECT_EQ(firstdiff(tail, restored), "");
}
