// Settings files by name: system.ini of the settings folder, its sections,
// keys, comments, quotes and blanks, cut values and refused names.
#include "plat/ini.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "filefixture.h"

namespace {

// Each test writes settings files into a temporary folder, points the platform at it and reads
// values back through getprivateprofilestring. The folder setting is shared by the process, so
// TearDown takes it away again before the temporary folder goes.
class Ini : public testing::Test {
 protected:
  void SetUp() override { plat::setinifolder(folder.root.c_str()); }
  void TearDown() override { plat::setinifolder(nullptr); }
  // Binary mode keeps line ends exactly as given, so both \r\n and \n files are tested.
  void write(const std::string &name, const std::string &text) {
    std::ofstream out(folder.host(name), std::ios::binary);
    out << text;
  }
  std::string get(const char *section, const char *key, const char *fallback = "0", uint32_t size = 32,
                  const char *file = "system.ini") {
    char buffer[64];
    // The filler makes a missing terminator show: the string would run on into the x characters
    // and its length would differ from the returned count.
    std::memset(buffer, 'x', sizeof buffer);
    uint32_t n = plat::getprivateprofilestring(section, key, fallback, buffer, size, file);
    std::string s(buffer);
    EXPECT_EQ(n, s.size());
    return s;
  }
  tempdrive folder{'S'};
};

TEST_F(Ini, ValuesBySectionAndKey) {
  write("system.ini",
        "; display settings\r\n[boot]\r\nFive6Five=2\r\n[ Display ]\r\n  five6five =  1  \r\nother=\"a b\"\r\n"
        "five6five=3\r\n;x=4\r\n[display]\r\nlast=5\r\nnoequals\r\n[broken\r\nx=6\r\n");
  // The first of two equal keys wins, and sections of the same name are read as one, which is how
  // last is found. The unclosed [broken line ends the section before it without starting another,
  // so x=6 belongs to neither.
  const struct {
    const char *section, *key, *value;
  } cases[] = {{"display", "Five6Five", "1"}, {"DISPLAY", "other", "a b"}, {"boot", "five6five", "2"},
               {"display", "last", "5"},      {"display", "x", "0"},      {"display", "noequals", "0"},
               {"broken", "x", "0"},          {"sound", "five6five", "0"}};
  for (const auto &c : cases) EXPECT_EQ(get(c.section, c.key), c.value) << c.section << " " << c.key;
}

TEST_F(Ini, ValuesAreCutToTheBuffer) {
  write("system.ini", "[display]\nlong=" + std::string(40, 'v') + "\n");
  // One place goes to the terminator: a size of 32 leaves 31 characters, and 4 leaves three.
  // Defaults are cut the same way.
  EXPECT_EQ(get("display", "long"), std::string(31, 'v'));
  EXPECT_EQ(get("display", "long", "0", 4), "vvv");
  EXPECT_EQ(get("display", "none", "a default longer than the buffer", 8), "a defau");
  EXPECT_EQ(get("display", "none", nullptr), "");
  char one = 'x';
  EXPECT_EQ(plat::getprivateprofilestring("display", "long", "0", &one, 1, "system.ini"), 0u);
  EXPECT_EQ(one, '\0');
  EXPECT_EQ(plat::getprivateprofilestring("display", "long", "0", nullptr, 32, "system.ini"), 0u);
}

TEST_F(Ini, OnlySystemIniOfTheSettingsFolderIsRead) {
  write("system.ini", "[display]\nfive6five=1\n");
  // Holds the same key and value, so an answer of 0 shows the name was refused and not that the
  // key was absent.
  write("win.ini", "[display]\nfive6five=1\n");
  EXPECT_EQ(get("display", "five6five", "0", 32, "SYSTEM.INI"), "1");
  const char *refused[] = {"win.ini", "./system.ini", "..\\system.ini", "/etc/system.ini", "C:\\WINDOWS\\SYSTEM.INI", ""};
  for (const char *name : refused) EXPECT_EQ(get("display", "five6five", "0", 32, name), "0") << name;
  EXPECT_EQ(get("display", "five6five", "0", 32, nullptr), "0");
  // A missing or oversized file is the default.
  write("system.ini", "[display]\nfive6five=1\n" + std::string(70000, ';'));
  // The key stands at the very start, so the default shows that an oversized file is dropped whole
  // rather than read up to a limit.
  EXPECT_EQ(get("display", "five6five"), "0");
  plat::setinifolder((folder.root + "/nothing").c_str());
  EXPECT_EQ(get("display", "five6five"), "0");
}

}  // namespace
