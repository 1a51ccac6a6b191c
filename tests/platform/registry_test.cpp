// Writing the registry stand-in: values of every type back as written, key
// names kept as first written, the file replaced whole, failures that leave
// the registry as the file has it, and deleted keys.
#include "plat/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "winscript.h"

namespace fs = std::filesystem;

namespace {

std::string filetext(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A registry file in a folder that does not exist yet, removed at the end.
struct freshregistry {
  fs::path folder;
  std::string path;
  freshregistry() {
    std::random_device random;
    folder = fs::temp_directory_path() / ("rinkregw-" + std::to_string(random()) + std::to_string(random()));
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
  ASSERT_TRUE(fs::exists(reg.path));  // making a key writes it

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
  registryfile reg("[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000001\n");
  std::string before = filetext(reg.path);
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "K");
  ASSERT_NE(k, nullptr);
  plat::setregistrywritefails(true);
  uint8_t two[4] = {2, 0, 0, 0};
  EXPECT_FALSE(plat::writeregvalue(k, "V", plat::reg_dword, two, 4));
  EXPECT_FALSE(plat::writeregvalue(k, "W", plat::reg_dword, two, 4));
  EXPECT_FALSE(plat::flushregkey(k));
  EXPECT_EQ(plat::createregkey(plat::regroot::localmachine, "K\\Sub"), nullptr);
  EXPECT_FALSE(plat::deleteregkey(plat::regroot::localmachine, "K"));
  plat::setregistrywritefails(false);
  uint32_t v = 0;
  EXPECT_TRUE(readdword(k, "V", &v));
  EXPECT_EQ(v, 1u);  // the change that could not be written is gone
  EXPECT_FALSE(readdword(k, "W", &v));
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "K\\Sub"), nullptr);
  EXPECT_EQ(filetext(reg.path), before);
  plat::closeregkey(k);
}

TEST(RegistryWrite, DeletingAKeyTakesTheKeysBelowIt) {
  registryfile reg(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game]\n\"A\"=dword:1\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Game\\Matchmaker]\n\"B\"=dword:2\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Gamer]\n\"C\"=dword:3\n");
  EXPECT_TRUE(plat::deleteregkey(plat::regroot::localmachine, "software\\maker\\game"));
  EXPECT_FALSE(plat::deleteregkey(plat::regroot::localmachine, "software\\maker\\game"));
  plat::setregistryfile(reg.path.c_str());
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Game"), nullptr);
  EXPECT_EQ(plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Game\\Matchmaker"), nullptr);
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\Maker\\Gamer");
  ASSERT_NE(k, nullptr);  // a name that only starts the same stays
  plat::closeregkey(k);
}
