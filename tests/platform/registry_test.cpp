// Writing the registry stand-in: values of every type back as written, key
// names kept as first written, the file replaced whole and once at the flush,
// failures that leave the registry as the file has it, deleted keys, files
// that cannot be used and are left alone, links written through, and lines
// the reader does not take kept.
#include "plat/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "filefixture.h"
#include "plat/faults.h"
#include "winscript.h"

namespace fs = std::filesystem;

namespace {

std::string filetext(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A registry file whose own folder does not exist yet (the folder above it
// stands for the user's configuration folder), removed at the end.
struct freshregistry {
  fs::path folder;
  std::string path;
  freshregistry() {
    std::random_device random;
    folder = fs::path(testtempfolder()) / ("rinkregw-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder);
    path = (folder / "rinkgame" / "registry.txt").string();
    plat::setregistryfile(path.c_str());
  }
  ~freshregistry() {
    plat::setregistrywritefails(false);
    plat::setregistryfile(nullptr);
    fs::remove_all(folder);
  }
};

bool readdword(plat::regkey *k, const char *name, uint32_t *value) {
  uint32_t type = 0, size = 4;
  return plat::readregvalue(k, name, &type, value, &size) && type == plat::reg_dword;
}

}  // namespace

TEST(RegistryWrite, ValuesComeBackAsWrittenAndTheFileIsMade) {
  freshregistry reg;
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\ZQ DODUDI\\ZEP 99 demo"), nullptr);
  plat::regkey *k = plat::createregkey(plat::regroot::localmachine, "SOFTWARE\\ZQ DODUDI\\ZEP 99 demo");
  ASSERT_NE(k, nullptr);
  EXPECT_FALSE(fs::exists(reg.path));  // changes wait for the flush

  uint8_t number[4] = {0xFE, 0xFF, 0xFF, 0xFF};  // -2
  const char text[] = "C:\\GAME \"quoted\"\\";
  const uint8_t odd[] = {'a', '\n', 'b', 0, 'c'};  // no plain one-line text
  const uint8_t block[] = {0, 1, 0xFF};
  EXPECT_TRUE(plat::writeregvalue(k, "Music Volume", plat::reg_dword, number, 4));
  EXPECT_TRUE(plat::writeregvalue(k, "Game Directory", plat::reg_string, text, sizeof text));
  EXPECT_TRUE(plat::writeregvalue(k, "Odd", plat::reg_string, odd, sizeof odd));
  EXPECT_TRUE(plat::writeregvalue(k, "Block", plat::reg_binary, block, sizeof block));
  EXPECT_TRUE(plat::writeregvalue(k, nullptr, plat::reg_string, "unnamed", 8));
  EXPECT_TRUE(plat::writeregvalue(k, "music volume", plat::reg_dword, number, 4));  // the same value again
  // Refused: a DWORD of another size, another type, a name that would break the file.
  EXPECT_FALSE(plat::writeregvalue(k, "Short", plat::reg_dword, number, 2));
  EXPECT_FALSE(plat::writeregvalue(k, "Multi", 7, text, sizeof text));
  EXPECT_FALSE(plat::writeregvalue(k, "Bad\nName", plat::reg_dword, number, 4));
  EXPECT_FALSE(fs::exists(reg.path));
  EXPECT_TRUE(plat::flushregkey(k));
  ASSERT_TRUE(fs::exists(reg.path));  // the flush makes the file and its own folder
  EXPECT_EQ(fs::status(fs::path(reg.path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  plat::closeregkey(k);

  // Read back from the file alone, as the next run does.
  plat::setregistryfile(reg.path.c_str());
  k = plat::openregkey(plat::regroot::localmachine, "software\\zq dodudi\\zep 99 DEMO");
  ASSERT_NE(k, nullptr);
  uint32_t value = 0;
  ASSERT_TRUE(readdword(k, "MUSIC VOLUME", &value));
  EXPECT_EQ(value, 0xFFFFFFFEu);
  char got[64];
  uint32_t type = 0, size = sizeof got;
  ASSERT_TRUE(plat::readregvalue(k, "Game Directory", &type, got, &size));
  EXPECT_EQ(type, plat::reg_string);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(got, text);
  size = sizeof got;
  ASSERT_TRUE(plat::readregvalue(k, "Odd", &type, got, &size));
  EXPECT_EQ(type, plat::reg_string);
  EXPECT_EQ(std::vector<uint8_t>(got, got + size), std::vector<uint8_t>(odd, odd + sizeof odd));
  size = sizeof got;
  ASSERT_TRUE(plat::readregvalue(k, "Block", &type, got, &size));
  EXPECT_EQ(type, plat::reg_binary);
  EXPECT_EQ(std::vector<uint8_t>(got, got + size), std::vector<uint8_t>(block, block + sizeof block));
  size = sizeof got;
  ASSERT_TRUE(plat::readregvalue(k, "", &type, got, &size));
  EXPECT_STREQ(got, "unnamed");
  EXPECT_FALSE(readdword(k, "Short", &value));
  plat::closeregkey(k);

  // The key keeps its name as first written, and the value appears once.
  std::string file = filetext(reg.path);
  EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZQ DODUDI\\ZEP 99 demo]\n"), std::string::npos);
  EXPECT_NE(file.find("\"Music Volume\"=dword:fffffffe\n"), std::string::npos);
  EXPECT_EQ(file.find("music volume"), std::string::npos);
  // Nothing but the file is left in its folder.
  int entries = 0;
  for (auto &e : fs::directory_iterator(fs::path(reg.path).parent_path())) entries += e.path() != reg.path;
  EXPECT_EQ(entries, 0);
}

TEST(RegistryWrite, OtherKeysOfAHandWrittenFileSurviveAndAFlushWritesItAgain) {
  registryfile reg(
      "[HKEY_LOCAL_MACHINE\\System\\Joystick\\OEM\\VID_1]\n"
      "\"OEMName\"=string:\"Stick\"\n"
      "[HKEY_CURRENT_USER\\Other]\n"
      "\"V\"=dword:7\n");
  plat::regkey *k = plat::createregkey(plat::regroot::localmachine, "Software\\New");
  ASSERT_NE(k, nullptr);
  uint8_t one[4] = {1, 0, 0, 0};
  ASSERT_TRUE(plat::writeregvalue(k, "One", plat::reg_dword, one, 4));
  EXPECT_TRUE(plat::flushregkey(k));
  plat::closeregkey(k);
  plat::setregistryfile(reg.path.c_str());  // forget what is in memory
  plat::regkey *j = plat::openregkey(plat::regroot::localmachine, "System\\Joystick\\OEM\\VID_1");
  ASSERT_NE(j, nullptr);
  char name[16];
  uint32_t size = sizeof name;
  ASSERT_TRUE(plat::readregvalue(j, "OEMName", nullptr, name, &size));
  EXPECT_STREQ(name, "Stick");
  plat::closeregkey(j);
  plat::regkey *o = plat::openregkey(plat::regroot::currentuser, "Other");
  uint32_t v = 0;
  EXPECT_TRUE(readdword(o, "V", &v));
  EXPECT_EQ(v, 7u);
  plat::closeregkey(o);
  k = plat::openregkey(plat::regroot::localmachine, "software\\new");
  EXPECT_TRUE(readdword(k, "One", &v));
  EXPECT_EQ(v, 1u);
  // A value goes again.
  EXPECT_TRUE(plat::deleteregvalue(k, "ONE"));
  EXPECT_FALSE(plat::deleteregvalue(k, "One"));
  EXPECT_FALSE(readdword(k, "One", &v));
  plat::closeregkey(k);
}

TEST(RegistryWrite, AFailedWriteLeavesTheRegistryAsTheFileHasIt) {
  // A read-only disk, a disk full at once or part-way through the file, a
  // close that reports an error: the old file stays, no temporary is left.
  struct row {
    const char *fault;
    void (*on)();
  };
  const row rows[] = {
      {"read-only", [] { plat::setregistrywritefails(true); }},
      {"disk full", [] { plat::faults().filediskroom = 0; }},
      {"disk full part-way", [] { plat::faults().filediskroom = 20; }},
      {"failed close", [] { plat::faults().filecloseerror = true; }},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.fault);
    freshregistry fresh;
    fs::create_directories(fs::path(fresh.path).parent_path());
    std::ofstream(fresh.path) << "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000001\n";
    std::string before = filetext(fresh.path);
    plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "K");
    ASSERT_NE(k, nullptr);
    r.on();
    uint8_t two[4] = {2, 0, 0, 0};
    EXPECT_TRUE(plat::writeregvalue(k, "V", plat::reg_dword, two, 4));  // in memory until the flush
    EXPECT_TRUE(plat::writeregvalue(k, "W", plat::reg_dword, two, 4));
    plat::closeregkey(plat::createregkey(plat::regroot::localmachine, "K\\Sub"));
    EXPECT_FALSE(plat::flushregkey(k));
    plat::setregistrywritefails(false);
    plat::faults().filediskroom = -1;
    plat::faults().filecloseerror = false;
    uint32_t v = 0;
    EXPECT_TRUE(readdword(k, "V", &v));
    EXPECT_EQ(v, 1u);  // the changes that could not be written are gone
    EXPECT_FALSE(readdword(k, "W", &v));
    EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "K\\Sub"), nullptr);
    EXPECT_EQ(filetext(fresh.path), before);
    int entries = 0;
    for (auto &e : fs::directory_iterator(fs::path(fresh.path).parent_path())) entries += e.path() != fresh.path;
    EXPECT_EQ(entries, 0);
    plat::closeregkey(k);
  }
}

TEST(RegistryWrite, ARunWritesTheFileOnceAtTheFlush) {
  registryfile reg("[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000001\n");
  struct stat first {};
  ASSERT_EQ(stat(reg.path.c_str(), &first), 0);
  plat::regkey *k = plat::createregkey(plat::regroot::localmachine, "K");
  ASSERT_NE(k, nullptr);
  for (uint32_t i = 0; i < 20; i++) {
    uint8_t bytes[4] = {static_cast<uint8_t>(i), 0, 0, 0};
    ASSERT_TRUE(plat::writeregvalue(k, ("N" + std::to_string(i)).c_str(), plat::reg_dword, bytes, 4));
  }
  struct stat now {};
  ASSERT_EQ(stat(reg.path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, first.st_ino);  // nothing written yet
  ASSERT_TRUE(plat::flushregkey(k));
  ASSERT_EQ(stat(reg.path.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, first.st_ino);  // the new file took the name
  struct stat flushed = now;
  // Nothing changed since, or the same values again: the flush writes nothing.
  EXPECT_TRUE(plat::flushregkey(k));
  uint8_t same[4] = {3, 0, 0, 0};
  EXPECT_TRUE(plat::writeregvalue(k, "N3", plat::reg_dword, same, 4));
  EXPECT_TRUE(plat::flushregkey(k));
  ASSERT_EQ(stat(reg.path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, flushed.st_ino);
  plat::closeregkey(k);
}

TEST(RegistryWrite, DeletingAKeyTakesTheKeysBelowIt) {
  registryfile reg(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game]\n\"A\"=dword:1\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game\\Matchmaker]\n\"B\"=dword:2\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Gamer]\n\"C\"=dword:3\n");
  EXPECT_TRUE(plat::deleteregkey(plat::regroot::localmachine, "software\\maker\\game"));
  EXPECT_FALSE(plat::deleteregkey(plat::regroot::localmachine, "software\\maker\\game"));
  plat::regkey *root = plat::openregkey(plat::regroot::localmachine, "");
  EXPECT_TRUE(plat::flushregkey(root));
  plat::closeregkey(root);
  plat::setregistryfile(reg.path.c_str());
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Game"), nullptr);
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Game\\Matchmaker"), nullptr);
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Gamer");
  ASSERT_NE(k, nullptr);  // a name that only starts the same stays
  plat::closeregkey(k);
}

TEST(RegistryFile, AFileThatCannotBeUsedIsLeftAloneAndTheRunGoesOnDefaults) {
  // A folder in the file's place, a file that cannot be read (no permission;
  // as root, who may read anything, the read fault stands in for it), one
  // over the size limit.  Each is refused whole, said once, never written.
  std::string settings = "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000001\n";
  struct row {
    const char *kind;
    const char *said;
  };
  const row rows[] = {{"folder", "is a folder"}, {"mode 000", "cannot be read"}, {"too large", "is larger than"}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    freshregistry fresh;
    fs::path file(fresh.path);
    fs::create_directories(file.parent_path());
    std::string kind = r.kind;
    if (kind == "folder") {
      fs::create_directories(file / "inside");
    } else if (kind == "mode 000") {
      std::ofstream(fresh.path) << settings;
      chmod(fresh.path.c_str(), 0);
      if (geteuid() == 0) plat::setregistryreadfails(true);
    } else {
      std::ofstream(fresh.path) << settings << std::string((1 << 20) + 1 - settings.size(), ';');
    }
    std::string before = kind == "folder" ? std::string() : (chmod(fresh.path.c_str(), 0600), filetext(fresh.path));
    if (kind == "mode 000") chmod(fresh.path.c_str(), 0);
    plat::setregistryfile(fresh.path.c_str());

    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "K"), nullptr);  // the defaults
    plat::regkey *k = plat::createregkey(plat::regroot::localmachine, "K");
    ASSERT_NE(k, nullptr);
    uint8_t two[4] = {2, 0, 0, 0};
    EXPECT_TRUE(plat::writeregvalue(k, "V", plat::reg_dword, two, 4));  // kept for the run
    uint32_t v = 0;
    EXPECT_TRUE(readdword(k, "V", &v));
    EXPECT_EQ(v, 2u);
    EXPECT_FALSE(plat::flushregkey(k));
    EXPECT_FALSE(plat::flushregkey(k));
    plat::closeregkey(k);
    std::string said = testing::internal::GetCapturedStderr();
    plat::setregistryreadfails(false);

    size_t at = said.find(r.said);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(r.said, at + 1), std::string::npos) << "said more than once: " << said;
    EXPECT_NE(said.find(fresh.path), std::string::npos);
    if (kind == "folder") {
      EXPECT_TRUE(fs::is_directory(file));
      EXPECT_TRUE(fs::exists(file / "inside"));
    } else {
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                kind == "mode 000" ? fs::perms::none : fs::perms::owner_read | fs::perms::owner_write);
      chmod(fresh.path.c_str(), 0600);
      EXPECT_EQ(filetext(fresh.path), before);
    }
    int entries = 0;
    for (auto &e : fs::directory_iterator(file.parent_path())) entries += e.path() != file;
    EXPECT_EQ(entries, 0);
  }
}

TEST(RegistryFile, ALinkIsWrittenThroughToItsTarget) {
  freshregistry fresh;
  fs::path elsewhere = fresh.folder / "dotfiles";
  fs::create_directories(elsewhere);
  fs::create_directories(fs::path(fresh.path).parent_path());
  std::ofstream(elsewhere / "registry.txt") << "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000001\n";
  chmod((elsewhere / "registry.txt").c_str(), 0640);
  fs::create_symlink("../dotfiles/registry.txt", fresh.path);
  plat::setregistryfile(fresh.path.c_str());
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "K");
  ASSERT_NE(k, nullptr);
  uint8_t two[4] = {2, 0, 0, 0};
  ASSERT_TRUE(plat::writeregvalue(k, "V", plat::reg_dword, two, 4));
  ASSERT_TRUE(plat::flushregkey(k));
  plat::closeregkey(k);
  EXPECT_TRUE(fs::is_symlink(fresh.path));  // still the user's link
  std::string target = filetext((elsewhere / "registry.txt").string());
  EXPECT_NE(target.find("\"V\"=dword:00000002"), std::string::npos);
  EXPECT_EQ(fs::status(elsewhere / "registry.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int beside = 0;
  for (auto &e : fs::directory_iterator(elsewhere)) beside += e.path().filename() != "registry.txt";
  EXPECT_EQ(beside, 0);
}

TEST(RegistryFile, LinesTheReaderDoesNotTakeAreKeptOnRewrite) {
  const char *kept[] = {
      "; written by hand",
      "# another comment",
      "\"Later\"=qword:0000000000000001",  // a type this reader does not know
      "\"Bad\"=dword:123456789",
      "no equals sign at all",
      "[HKEY_CLASSES_ROOT\\Unknown]",  // a root this reader does not know
      "\"InUnknown\"=dword:5",
  };
  registryfile reg(std::string(kept[0]) + "\n" + kept[1] + "\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:1\n" + kept[2] +
                   "\n" + kept[3] + "\n" + kept[4] + "\n" + kept[5] + "\n" + kept[6] + "\n");
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "K");
  ASSERT_NE(k, nullptr);
  uint8_t two[4] = {2, 0, 0, 0};
  ASSERT_TRUE(plat::writeregvalue(k, "Bad", plat::reg_dword, two, 4));
  ASSERT_TRUE(plat::flushregkey(k));
  plat::closeregkey(k);
  std::string file = filetext(reg.path);
  for (const char *line : kept) EXPECT_NE(file.find(std::string(line) + "\n"), std::string::npos) << line;
  // The kept lines stay in their section, and the value written is the one read.
  EXPECT_LT(file.find(kept[0]), file.find("[HKEY_LOCAL_MACHINE\\K]"));
  EXPECT_GT(file.find(kept[2]), file.find("[HKEY_LOCAL_MACHINE\\K]"));
  EXPECT_LT(file.find(kept[2]), file.find(kept[5]));
  plat::setregistryfile(reg.path.c_str());
  k = plat::openregkey(plat::regroot::localmachine, "K");
  uint32_t v = 0;
  EXPECT_TRUE(readdword(k, "Bad", &v));
  EXPECT_EQ(v, 2u);
  plat::closeregkey(k);
  // A second rewrite keeps them once.
  k = plat::openregkey(plat::regroot::localmachine, "K");
  uint8_t three[4] = {3, 0, 0, 0};
  ASSERT_TRUE(plat::writeregvalue(k, "V", plat::reg_dword, three, 4));
  ASSERT_TRUE(plat::flushregkey(k));
  plat::closeregkey(k);
  file = filetext(reg.path);
  for (const char *line : kept) {
    size_t at = file.find(std::string(line) + "\n");
    EXPECT_EQ(file.find(std::string(line) + "\n", at + 1), std::string::npos) << line;
  }
}

TEST(RegistryFile, OnlyTheProgramsOwnFolderIsMadeNeverAMissingHome) {
  struct saved {
    const char *name;
    std::optional<std::string> value;
  };
  std::vector<saved> env;
  for (const char *name : {"HOME", "XDG_CONFIG_HOME"}) {
    const char *v = getenv(name);
    env.push_back({name, v != nullptr ? std::optional<std::string>(v) : std::nullopt});
  }
  freshregistry fresh;  // its folder stands for a temporary home's parent
  unsetenv("XDG_CONFIG_HOME");
  auto writeone = [] {
    plat::regkey *k = plat::createregkey(plat::regroot::localmachine, "K");
    uint8_t one[4] = {1, 0, 0, 0};
    bool ok = k != nullptr && plat::writeregvalue(k, "V", plat::reg_dword, one, 4) && plat::flushregkey(k);
    plat::closeregkey(k);
    return ok;
  };
  // A home that is not there: nothing is made.
  fs::path home = fresh.folder / "home";
  setenv("HOME", home.c_str(), 1);
  plat::setregistryfile(nullptr);
  EXPECT_FALSE(writeone());
  EXPECT_FALSE(fs::exists(home));
  // A home without its configuration folder: that and the program's own are made.
  fs::create_directories(home);
  plat::setregistryfile(nullptr);
  EXPECT_TRUE(writeone());
  EXPECT_TRUE(fs::exists(home / ".config" / "rinkgame" / "registry.txt"));
  EXPECT_EQ(fs::status(home / ".config").permissions() & fs::perms::all, fs::perms::owner_all);
  // A configuration folder named by XDG_CONFIG_HOME under a missing folder: nothing.
  setenv("XDG_CONFIG_HOME", (fresh.folder / "gone" / "config").c_str(), 1);
  plat::setregistryfile(nullptr);
  EXPECT_FALSE(writeone());
  EXPECT_FALSE(fs::exists(fresh.folder / "gone"));
  for (const saved &e : env) {
    if (e.value)
      setenv(e.name, e.value->c_str(), 1);
    else
      unsetenv(e.name);
  }
}

// A test that saves the settings must not leave them in the user's own
// registry for the program's next run: the test programs keep theirs in a
// folder of their own, under the temporary folder, never under the home.
TEST(RegistryFile, TheTestsDefaultIsNotTheUsersOwn) {
  plat::setregistryfile(nullptr);
  const std::string path = plat::registryfile();
  const char *home = getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_NE(path.rfind(std::string(home) + "/", 0), 0u) << path;
  }
  const std::string temporary = fs::temp_directory_path().string();
  EXPECT_EQ(path.rfind(temporary, 0), 0u) << path;
  EXPECT_NE(path.find("rinktest-config-"), std::string::npos) << path;
}
