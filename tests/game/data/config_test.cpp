// The settings record in the registry: defaults, limits, the rewrite of the
// whole set, the language, the directories and the registry helpers.
#include "data/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/gamefile.h"
#include "filefixture.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "winscript.h"

namespace {

// Tests the settings record against a real registry file on a temporary drive. Each test writes a
// key as text, builds a fixture from it, calls the config functions, then checks both the record
// in memory and the values left in the file. The two tables of defaults serve twice: they generate
// a complete key, and they give the expected values after a first run. Many tests fill the global
// record that the config functions share, so a test has to call readconfig before it looks at a
// field. The last tests switch on read, write or disk faults and have to switch them off again
// before the next check.
const char keyline[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZQ DODUDI\\ZEP 99 demo]\n";

// Ties a registry name to its record member through a pointer to member, so that one loop can
// check the whole record with config.*d.field. The same rows feed fullkey, so a changed default is
// changed in one place for both the generated key and the expectations.
struct numberdefault {
  const char *name;
  int32_t configrecord::*field;
  int32_t value;
};
// Every number of the record with its default.
const std::vector<numberdefault> numberdefaults = {
    {"Version", &configrecord::version, 3},
    {"Install Type", &configrecord::installtype, 0},
    {"Current Mode", &configrecord::currentmode, 0},
    {"Current League", &configrecord::currentleague, 0},
    {"DX Sound", &configrecord::dxsound, 1},
    {"Dolby On/Off", &configrecord::dolby, 0},
    {"Audio Quality", &configrecord::audioquality, 2},
    {"Music On/Off", &configrecord::musiconoff, 1},
    {"Music Volume", &configrecord::musicvolume, 100},
    {"Sound On/Off", &configrecord::soundonoff, 1},
    {"Sound Volume", &configrecord::soundvolume, 100},
    {"Rink Speech Volume", &configrecord::rinkspeechvolume, 100},
    {"Frontend Speech Volume", &configrecord::frontendspeechvolume, 100},
    {"Crowd Volume", &configrecord::crowdvolume, 100},
    {"PBP Volume", &configrecord::pbpvolume, 100},
    {"Organ Volume", &configrecord::organvolume, 100},
    {"Colour", &configrecord::colour, 1},
    {"PBP Seed", &configrecord::pbpseed, 0},
    {"GFX Mode", &configrecord::gfxmode, 0},
    {"16Bit Rendering", &configrecord::render16bit, 0},
    {"Window Size", &configrecord::windowsize, 3},
    {"Hardware Acceleration", &configrecord::hardwareacceleration, 0},
    {"Reflections Enable", &configrecord::reflectionsenable, 1},
    {"Ice Texture", &configrecord::icetexture, 1},
    {"Names", &configrecord::names, 1},
    {"Shot Meter", &configrecord::shotmeter, 1},
    {"Clock", &configrecord::clock, 0},
    {"Puck Shadow", &configrecord::puckshadow, 1},
    {"Offplay Arena", &configrecord::offplayarena, 128},
    {"Offplay Player", &configrecord::offplayplayer, 128},
    {"Onplay Arena", &configrecord::onplayarena, 128},
    {"Onplay Player", &configrecord::onplayplayer, 128},
    {"Lighting Enable", &configrecord::lightingenable, 0},
    {"Camera", &configrecord::camera, 4},
    {"Reverse Cam", &configrecord::reversecam, 0},
    {"Controller Setup", &configrecord::controllersetup, 0},
    {"Help Text", &configrecord::helptext, 1},
};
// Both directories are "C:\" because that is the fixture's current directory, from which
// readconfig derives them. With another starting directory the first-run test would no longer
// match this table.
const std::vector<std::pair<const char *, const char *>> textdefaults = {
    {"CD Directory", "C:\\"}, {"Game Directory", "C:\\"}, {"Morvel Driver", ""},
    {"Chat Name", "ZEP 99"},  {"IP dest", ""},            {"Phone", ""},
};

// The value goes through uint32_t so that a negative number is written as its two's complement: -5
// becomes fffffffb and is read back as -5. The fixed parts take 18 characters, so a name of up to
// 77 fits the buffer; a longer one would be cut without notice.
std::string dword(const char *name, int32_t value) {
  char line[96];
  snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, static_cast<uint32_t>(value));
  return line;
}

// Backslashes and quotes are escaped for the file syntax, so callers pass the plain value: a path
// of three characters, C:\, is stored with two backslashes.
std::string text(const char *name, const std::string &value) {
  std::string escaped;
  for (char c : value) {
    if (c == '\\' || c == '"') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return "\"" + std::string(name) + "\"=string:\"" + escaped + "\"\n";
}

// A key as the installer and an earlier run leave it: every value current,
// "Language" and "3D Card" too, with some values replaced.
std::string fullkey(const std::string &extra = "", const std::vector<std::string> &skip = {}) {
  // The skip list covers the names in the two tables only. "Language ID", "Language" and "3D Card"
  // are written whatever it holds.
  auto skipped = [&](const char *name) {
    for (const std::string &s : skip)
      if (s == name) return true;
    return false;
  };
  std::string k = keyline;
  for (const numberdefault &d : numberdefaults)
    if (!skipped(d.name)) k += dword(d.name, d.value);
  k += dword("Language ID", 0);
  for (const auto &[name, value] : textdefaults)
    if (!skipped(name)) k += text(name, value);
  k += text("Language", "english");
  k += text("3D Card", "none");
  // The extra lines come last and may repeat a name written above. The tests rely on the later
  // line winning: a "Music Volume" of 250 added here replaces the default 100.
  return k + extra;
}

// Reads the raw bytes past the registry code, so that a comparison shows any rewrite, even one
// that stores equal values in another form. A file that cannot be opened gives an empty string, so
// its permissions must allow reading before the result means anything.
std::string filetext(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Opens a new handle on each call, which the caller has to close.
plat::regkey *settingskey() { return plat::openregkey(plat::regroot::localmachine, configkey); }

// Succeeds only for a value of the dword type that fits in four bytes. On failure the output keeps
// what the caller put there, which is why callers start it with a number that cannot be mistaken
// for the expected one.
bool storeddword(const char *name, int32_t *value) {
  plat::regkey *k = settingskey();
  uint32_t type = 0, size = 4;
  uint32_t v = 0;
  bool ok = k != nullptr && plat::readregvalue(k, name, &type, &v, &size) && type == plat::reg_dword;
  plat::closeregkey(k);
  if (ok) *value = static_cast<int32_t>(v);
  return ok;
}

// Like storeddword, but for the string type. The buffer has to hold the terminator too, so the
// longest value it can return has 255 characters.
bool storedtext(const char *name, std::string *value) {
  plat::regkey *k = settingskey();
  char buffer[256];
  uint32_t type = 0, size = sizeof buffer;
  bool ok = k != nullptr && plat::readregvalue(k, name, &type, buffer, &size) && type == plat::reg_string;
  plat::closeregkey(k);
  if (ok) *value = buffer;
  return ok;
}

// Makes a string up to the terminator, so that a comparison looks at the text and not at the bytes
// behind it.
std::string field(const std::array<char, 128> &a) { return a.data(); }

// Members are built in the order they are declared, so the drive is in place before the registry
// file, and they go away in reverse. Keep the drive first.
struct configfixture {
  tempdrive c;  // the current directory is "C:\"
  registryfile reg;
  explicit configfixture(const std::string &registry) : reg(registry) {}
};

}  // namespace

TEST(Config, AFirstRunWritesTheWholeKeyAndASecondReadsItBack) {
  configfixture f("");
  std::filesystem::remove(f.reg.path);  // no settings file at all
  EXPECT_NE(readconfig(&config), 0);
  for (const numberdefault &d : numberdefaults) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(config.*d.field, d.value);
    // No default is -99, so a value that was never stored cannot pass for a stored one.
    int32_t stored = -99;
    ASSERT_TRUE(storeddword(d.name, &stored));
    EXPECT_EQ(stored, d.value);
  }
  EXPECT_EQ(config.language, lang_english);
  int32_t language = -1;
  EXPECT_TRUE(storeddword("Language ID", &language));
  EXPECT_EQ(language, 0);
  std::string value;
  EXPECT_FALSE(storedtext("Language", &value));  // the installer's value, never written
  for (const auto &[name, expected] : textdefaults) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(storedtext(name, &value));
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(field(config.gamedirectory), "C:\\");
  EXPECT_EQ(field(config.cddirectory), "C:\\");
  EXPECT_STREQ(config.chatname.data(), "ZEP 99");

  // The next start reads the same record (it still counts "Language" and
  // "3D Card" as missing, and so writes the set again, unchanged).
  configrecord first = config;
  configrecord second;
  // The fill makes the memcmp below strict: any byte that readconfig leaves alone stays 5A and
  // shows up as a difference from the first record.
  memset(&second, 0x5A, sizeof second);
  EXPECT_NE(readconfig(&second), 0);
  EXPECT_EQ(memcmp(&first, &second, sizeof first), 0);
}

TEST(Config, ACompleteKeyIsReadWithoutWritingAnything) {
  configfixture f(fullkey());
  // Taken after the fixture has written its key and before readconfig, so equality afterwards
  // means that no write took place.
  std::string before = filetext(f.reg.path);
  EXPECT_EQ(readconfig(&config), 0);
  EXPECT_EQ(filetext(f.reg.path), before);
  EXPECT_EQ(config.musicvolume, 100);
  EXPECT_EQ(config.camera, 4);
}

TEST(Config, StoredValuesComeBackWithTheirLimits) {
  struct row {
    const char *name;
    int32_t configrecord::*field;
    int32_t stored, read;
  };
  // Three kinds of limit appear. Volumes are clamped to 0..100 and the arena and player levels to
  // 0..255. Choices are reduced by a remainder: "Names" 6 becomes 6 % 4 = 2. "Current Mode" falls
  // back to 0 outside 0..8, so 9 gives 0 but 8 stays. The seed and the camera pass unchanged.
  const row rows[] = {
      {"Music Volume", &configrecord::musicvolume, 250, 100},
      {"Music Volume", &configrecord::musicvolume, -5, 0},
      {"Organ Volume", &configrecord::organvolume, 57, 57},
      {"Offplay Arena", &configrecord::offplayarena, 300, 255},
      {"Onplay Player", &configrecord::onplayplayer, -1, 0},
      {"Audio Quality", &configrecord::audioquality, 7, 1},
      {"Audio Quality", &configrecord::audioquality, -7, -1},  // the remainder keeps the sign
      {"Names", &configrecord::names, 6, 2},
      {"DX Sound", &configrecord::dxsound, 2, 0},
      {"Help Text", &configrecord::helptext, 3, 1},
      {"Controller Setup", &configrecord::controllersetup, -2, 0},
      {"Current Mode", &configrecord::currentmode, 9, 0},
      {"Current Mode", &configrecord::currentmode, -1, 0},
      {"Current Mode", &configrecord::currentmode, 8, 8},
      {"PBP Seed", &configrecord::pbpseed, -12345, -12345},
      {"Camera", &configrecord::camera, 99, 99},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.stored));
    // A new key for each row, since several rows use the same name and must not see each other's
    // value.
    configfixture f(fullkey(dword(r.name, r.stored)));
    EXPECT_EQ(readconfig(&config), 0);  // a limit alone is no failure
    EXPECT_EQ(config.*r.field, r.read);
    int32_t stored = 0;
    EXPECT_TRUE(storeddword(r.name, &stored));
    // The limit applies to the record only. With nothing missing there is no rewrite, so the file
    // still holds 250 while the record says 100.
    EXPECT_EQ(stored, r.stored);
  }
}

TEST(Config, AnOldVersionIsRewrittenWithTheOtherValuesAfterTheirLimits) {
  // The key is complete, so the old version number alone causes the rewrite. The rewrite stores
  // the record after its limits, which is how 250 turns into 100 on disk while the camera's 7
  // survives.
  configfixture f(fullkey(dword("Version", 2) + dword("Music Volume", 250) + dword("Camera", 7)));
  EXPECT_NE(readconfig(&config), 0);
  EXPECT_EQ(config.version, 3);
  int32_t v = 0;
  EXPECT_TRUE(storeddword("Version", &v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(storeddword("Music Volume", &v));
  EXPECT_EQ(v, 100);
  EXPECT_TRUE(storeddword("Camera", &v));
  EXPECT_EQ(v, 7);
}

TEST(Config, AValueOfTheWrongTypeOrSizeCountsAsMissing) {
  // Covers text where a number belongs, a number where text belongs, and four bytes of binary.
  // Those bytes would read as 50 if the type were ignored, so the expected 100 shows that the type
  // is checked as well as the size.
  configfixture f(fullkey(text("Music Volume", "50") + "\"Chat Name\"=dword:00000001\n" +
                          "\"Sound Volume\"=binary:32 00 00 00\n"));
  EXPECT_NE(readconfig(&config), 0);
  EXPECT_EQ(config.musicvolume, 100);
  EXPECT_EQ(config.soundvolume, 100);
  EXPECT_STREQ(config.chatname.data(), "ZEP 99");
  int32_t v = 0;
  EXPECT_TRUE(storeddword("Music Volume", &v));  // the rewrite puts the right type back
  EXPECT_EQ(v, 100);
}

TEST(Config, TheLanguageNameIsMatchedExactly) {
  const std::pair<const char *, int32_t> rows[] = {
      {"english", lang_english}, {"french", lang_french}, {"german", lang_german}, {"swedish", lang_swedish},
      {"finnish", lang_finnish}, {"French", lang_english}, {"danish", lang_english},
      {"a name far too long for sixteen", lang_english},
  };
  for (const auto &[name, language] : rows) {
    SCOPED_TRACE(name);
    // The stored "Language ID" of 2 is there to be overruled: the name alone decides, and one that
    // matches nothing, by case, spelling or length, ends as English.
    configfixture f(fullkey(text("Language", name) + dword("Language ID", 2)));
    readconfig(&config);
    EXPECT_EQ(config.language, language);
    int32_t written = -1;
    EXPECT_TRUE(storeddword("Language ID", &written));
    std::string stored;
    EXPECT_TRUE(storedtext("Language", &stored));
    EXPECT_EQ(stored, name);  // never written by the program
  }
}

TEST(Config, TheGameDirectoryIsTheCurrentDirectoryWithABackslash) {
  configfixture f(fullkey());
  // The folder is made through its host path first, because changedir works on the emulated drive
  // and needs it to exist.
  std::filesystem::create_directories(f.c.host("Games/Rink"));
  ASSERT_TRUE(plat::changedir("C:\\Games\\Rink"));
  // The stored directories still say "C:\", yet the result is 0: a directory that differs from the
  // stored one does not count as a missing value.
  EXPECT_EQ(readconfig(&config), 0);
  EXPECT_EQ(field(config.gamedirectory), "C:\\Games\\Rink\\");
  EXPECT_EQ(field(config.cddirectory), "C:\\Games\\Rink\\");  // install type 0: the same
  ASSERT_TRUE(plat::changedir("C:\\"));
  readconfig(&config);
  EXPECT_EQ(field(config.gamedirectory), "C:\\");  // a root keeps its one backslash
}

TEST(Config, DirectoriesOfAnInstallationWithACd) {
  // Goes into the extra lines, where it replaces the install type 0 that fullkey writes.
  std::string cdtype = dword("Install Type", 1);
  {
    // Install type 0: the stored directories are not read.
    configfixture f(fullkey(text("CD Directory", "E:\\X\\") + text("Game Directory", "F:\\Y\\")));
    readconfig(&config);
    EXPECT_EQ(field(config.gamedirectory), "C:\\");
    EXPECT_EQ(field(config.cddirectory), "C:\\");
  }
  {
    // The CD drive and no CD directory: the drive and "ZEP99\", and the set
    // is written again (also because "CD Drive" itself is never written).
    configfixture f(fullkey(cdtype + text("CD Drive", "E:\\"), {"CD Directory"}));
    EXPECT_NE(readconfig(&config), 0);
    EXPECT_EQ(field(config.cddirectory), "E:\\ZEP99\\");
    std::string stored;
    EXPECT_TRUE(storedtext("CD Directory", &stored));
    EXPECT_EQ(stored, "E:\\ZEP99\\");
  }
  {
    configfixture f(fullkey(cdtype + text("CD Drive", "E:\\") + text("CD Directory", "E:\\DATA\\") +
                            text("Game Directory", "C:\\ZQ\\ZEP99\\")));
    readconfig(&config);
    EXPECT_EQ(field(config.cddirectory), "E:\\DATA\\");
    EXPECT_EQ(field(config.gamedirectory), "C:\\ZQ\\ZEP99\\");
  }
  {
    // Directories too long for their fields are rejected: the defaults stay.
    std::string longpath = "C:\\" + std::string(130, 'D') + "\\";
    // The drive has 3 + 122 = 125 characters, and with the six of "ZEP99\" the path would need
    // 131. The drive part is dropped as a whole instead of being cut, so only the folder name
    // remains.
    configfixture f(fullkey(cdtype + text("CD Drive", "E:\\" + std::string(122, 'E')) +
                            text("Game Directory", longpath), {"CD Directory"}));
    EXPECT_NE(readconfig(&config), 0);
    EXPECT_EQ(field(config.gamedirectory), "C:\\");
    EXPECT_EQ(field(config.cddirectory), "ZEP99\\");
  }
}

TEST(Config, TheThreeDCardName) {
  const std::tuple<const char *, int32_t, int32_t> rows[] = {
      {"3DLabs Permedia 2", 1, 0},
      {"3Dfx Voodoo Rush", 0, 1},
      {"3dfx voodoo rush", 0, 0},
      {"3Dfx Voodoo Rush ", 0, 0},
  };
  for (const auto &[name, permedia, rush] : rows) {
    SCOPED_TRACE(name);
    configfixture f(fullkey(text("3D Card", name)));
    // Both flags are globals that outlive a row. The second row needs the first flag back at 0 and
    // the third needs the second one cleared, so the call has to reset them and not just set them.
    readconfig(&config);
    EXPECT_EQ(permedia2card, permedia);
    EXPECT_EQ(voodoorushcard, rush);
  }
}

TEST(Config, InstallFlagsAreReadAndTheRequiredFoldersForced) {
  // "DB" is stored as 0 to show that a required folder is forced to 1 all the same, and "PBP" as 5
  // to show that other flags keep the stored number and are not reduced to 0 or 1.
  configfixture f(fullkey(dword("GUI", 1) + dword("VIDEO", 0) + dword("DB", 0) + dword("PBP", 5)));
  datafolders[df_photos].installed = 7;  // a missing value leaves the flag as it was
  readinstallflags();
  EXPECT_EQ(datafolders[df_gui].installed, 1);
  EXPECT_EQ(datafolders[df_video].installed, 0);
  EXPECT_EQ(datafolders[df_pbp].installed, 5);
  EXPECT_EQ(datafolders[df_photos].installed, 7);
  EXPECT_EQ(datafolders[df_ugi].installed, 0);
  for (int32_t row : {df_root, df_db, df_user, df_required}) EXPECT_EQ(datafolders[row].installed, 1);
}

TEST(Config, RegistryHelpersAnswerZeroForAReadAndOneForAWrite) {
  configfixture f(fullkey(text("Long", "0123456789")));
  int32_t value = 77;
  EXPECT_EQ(regreaddword(&value, "Missing"), 1);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(regreaddword(&value, "Camera"), 0);
  EXPECT_EQ(value, 4);
  char buffer[16] = "unchanged";
  // The capacity works both ways: the room on the way in, the bytes used on the way out. Ten
  // digits and the terminator make 11. It is set again before the second call so that it does not
  // depend on what the failed one left in it.
  uint32_t capacity = 8;
  EXPECT_EQ(regreadstring(buffer, "Long", &capacity), 1);  // 11 bytes do not fit in 8
  EXPECT_STREQ(buffer, "unchanged");
  capacity = sizeof buffer;
  EXPECT_EQ(regreadstring(buffer, "Long", &capacity), 0);
  EXPECT_STREQ(buffer, "0123456789");
  EXPECT_EQ(capacity, 11u);
  int32_t seven = 7;
  EXPECT_EQ(regwritedword(&seven, "Camera"), 1);
  EXPECT_EQ(regwritestring("Chat", "Chat Name"), 1);
  EXPECT_EQ(regflush(), 1);
  EXPECT_EQ(regreaddword(&value, "Camera"), 0);
  EXPECT_EQ(value, 7);

  // Writes that cannot reach the disk are not reported to the user, but
  // writeconfig says that nothing was written, and the file keeps what it had.
  std::string before = filetext(f.reg.path);
  plat::setregistrywritefails(true);
  configrecord changed{};
  readconfig(&changed);
  // 9 differs from the 7 on disk, so a write that got through in spite of the fault would be seen
  // in both checks below.
  changed.camera = 9;
  EXPECT_EQ(writeconfig(&changed), 0);
  plat::setregistrywritefails(false);
  EXPECT_EQ(filetext(f.reg.path), before);
  EXPECT_EQ(regreaddword(&value, "Camera"), 0);
  EXPECT_EQ(value, 7);

  // Without the key every read fails and the first write makes it.
  EXPECT_EQ(regdeletekeys(), 1);
  EXPECT_EQ(regreaddword(&value, "Camera"), 1);
  // A second delete finds no key and answers 0, so the result tells whether there was something to
  // delete.
  EXPECT_EQ(regdeletekeys(), 0);
  EXPECT_EQ(regwritedword(&seven, "Camera"), 1);
  EXPECT_EQ(regreaddword(&value, "Camera"), 0);
}

TEST(Config, TheMatchmakerSubkeyHasNoBuiltInServer) {
  configfixture f(fullkey());
  // Saves the global server name when it is built and puts it back when it is destroyed. A failed
  // ASSERT returns from the test early, and the destructor still runs then, so later tests do not
  // inherit the changed name.
  struct restore {
    std::array<char, 64> kept = matchmakerserver;
    ~restore() { matchmakerserver = kept; }
  } keepserver;
  EXPECT_EQ(regwritematchmaker(), 1);
  plat::regkey *k = plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\ZQ DODUDI\\ZEP 99 demo\\Matchmaker");
  ASSERT_NE(k, nullptr);
  char buffer[64];
  uint32_t size = sizeof buffer;
  ASSERT_TRUE(plat::readregvalue(k, "Server IP", nullptr, buffer, &size));
  EXPECT_STREQ(buffer, "");
  // The size is overwritten by each read, so it has to be the full buffer again before the next
  // one.
  size = sizeof buffer;
  ASSERT_TRUE(plat::readregvalue(k, "Server Port", nullptr, buffer, &size));
  // The port is stored as text, not as a dword.
  EXPECT_STREQ(buffer, "8521");
  plat::closeregkey(k);
  // Shows that a second call replaces the value already in the subkey with the current global.
  snprintf(matchmakerserver.data(), matchmakerserver.size(), "%s", "10.0.0.5");
  EXPECT_EQ(regwritematchmaker(), 1);
  k = plat::openregkey(plat::regroot::localmachine, "SOFTWARE\\ZQ DODUDI\\ZEP 99 demo\\Matchmaker");
  size = sizeof buffer;
  ASSERT_TRUE(plat::readregvalue(k, "Server IP", nullptr, buffer, &size));
  EXPECT_STREQ(buffer, "10.0.0.5");
  plat::closeregkey(k);
}

TEST(Config, ASettingsFileThatCannotBeUsedIsLeftByteIdenticalByARun) {
  // Unreadable (mode 000; as root the read fault stands in for it) or over
  // the size limit: the run reads the defaults, writes its set at the end as
  // a quit does, and the file is as it was.
  for (bool toolarge : {false, true}) {
    SCOPED_TRACE(toolarge ? "over the limit" : "mode 000");
    std::string stored = fullkey(dword("Music Volume", 40));
    // The padding alone is 1,048,577 characters, and it follows a well-formed key. Without the
    // size limit the 40 would be read and the check for 100 would fail.
    if (toolarge) stored += std::string((1 << 20) + 1, ';');
    configfixture f(stored);
    std::string before = filetext(f.reg.path);
    if (!toolarge) {
      chmod(f.reg.path.c_str(), 0);
      if (geteuid() == 0) plat::setregistryreadfails(true);
    }
    // The file is named again after its mode or the fault was changed, since the fixture was built
    // while it could still be read.
    plat::setregistryfile(f.reg.path.c_str());
    testing::internal::CaptureStderr();
    EXPECT_NE(readconfig(&config), 0);  // every value missing: the defaults
    EXPECT_EQ(config.musicvolume, 100);
    // 70 is neither the stored 40 nor the default 100, so it would stand out if the final write
    // reached the file.
    config.musicvolume = 70;
    EXPECT_EQ(writeconfig(&config), 0);
    std::string said = testing::internal::GetCapturedStderr();
    plat::setregistryreadfails(false);
    EXPECT_NE(said.find("running on the default settings"), std::string::npos) << said;
    // Reading rights have to come back before the comparison, or filetext would return an empty
    // string for an ordinary user.
    chmod(f.reg.path.c_str(), 0600);
    EXPECT_EQ(filetext(f.reg.path), before);
  }
}

TEST(Config, AFullDiskDuringTheSettingsWriteLeavesThePreviousFile) {
  // No room at all, then two sizes at which the write stops part of the way through. The complete
  // set needs more than 1000 bytes, so each case fails.
  for (int64_t room : {0, 100, 1000}) {
    SCOPED_TRACE(room);
    // Leaving out two values is what makes readconfig write; with a complete key the fault would
    // never be met.
    configfixture f(fullkey("", {"Music Volume", "Camera"}));  // two values missing: the set is written
    std::string before = filetext(f.reg.path);
    plat::faults().filediskroom = room;
    EXPECT_NE(readconfig(&config), 0);
    // -1 lifts the limit, and it has to be lifted before the second start, which is expected to
    // succeed.
    plat::faults().filediskroom = -1;
    EXPECT_EQ(filetext(f.reg.path), before);
    // Counts the files in the same folder whose name is the settings file's name followed by a dot
    // and more. rfind with position 0 matches only at the start, so the settings file itself is
    // not counted.
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(std::filesystem::path(f.reg.path).parent_path()))
      entries += e.path().filename().string().rfind(std::filesystem::path(f.reg.path).filename().string() + ".", 0) == 0;
    EXPECT_EQ(entries, 0);  // no temporary left beside it
    // The next start, with room again, writes the set.
    EXPECT_NE(readconfig(&config), 0);
    int32_t v = 0;
    EXPECT_TRUE(storeddword("Camera", &v));
    EXPECT_EQ(v, 4);
  }
}
