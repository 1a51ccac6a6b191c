// The file stand-in: Windows-style paths over host folders, case-insensitive
// look-up, sharing, creation modes, faults, mappings, disks and search.
#include "plat/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "filefixture.h"
#include "plat/faults.h"
#include "plat/kernel.h"

namespace {

std::string full(const char *path) {
  char buffer[plat::maxpath];
  uint32_t n = plat::fullpath(path, buffer, sizeof buffer);
  return n == 0 || n >= sizeof buffer ? std::string("<error>") : std::string(buffer);
}

std::string readall(plat::file f) {
  char buffer[256];
  uint32_t got = 0;
  EXPECT_TRUE(plat::fileread(f, buffer, sizeof buffer, &got));
  return std::string(buffer, got);
}

plat::file openread(const char *path, uint32_t share = plat::shareread) {
  return plat::fileopen(path, plat::accessread, share, plat::filecreation::openexisting, 0);
}

plat::file openwrite(const char *path, plat::filecreation creation = plat::filecreation::createalways,
                     uint32_t share = 0) {
  return plat::fileopen(path, plat::accesswrite, share, creation, 0);
}

}  // namespace

TEST(PlatPaths, FullPathsAgainstTheCurrentDirectory) {
  tempdrive c('C');
  std::filesystem::create_directories(c.host("game/db"));
  ASSERT_TRUE(plat::changedir("C:\\game\\db"));
  struct row {
    const char *path, *expected;
  };
  constexpr row rows[] = {
      {"x.dat", "C:\\game\\db\\x.dat"},             // relative
      {".\\x.dat", "C:\\game\\db\\x.dat"},          // dot
      {"..\\x.dat", "C:\\game\\x.dat"},             // parent
      {"..\\..\\..\\..\\x.dat", "C:\\x.dat"},       // never above the root
      {"\\x.dat", "C:\\x.dat"},                     // rooted on the current drive
      {"C:x.dat", "C:\\game\\db\\x.dat"},           // drive-relative, current drive
      {"D:x.dat", "D:\\x.dat"},                     // drive-relative, another drive: its root
      {"d:/a//b/./c", "D:\\a\\b\\c"},               // slashes, doubled separators, small drive letter
      {"C:\\a\\b\\", "C:\\a\\b\\"},                 // a trailing separator stays
      {"C:\\..\\..\\etc\\passwd", "C:\\etc\\passwd"},  // confined to the drive
  };
  for (const row &r : rows) EXPECT_EQ(full(r.path), r.expected) << r.path;
  EXPECT_EQ(plat::fullpath("", nullptr, 0), 0u);
  EXPECT_EQ(plat::fullpath("\\\\server\\share\\x", nullptr, 0), 0u);  // network paths are not served
  // A buffer that is too small gets the size needed, terminating zero included.
  char small[4];
  EXPECT_EQ(plat::fullpath("x.dat", small, sizeof small), strlen("C:\\game\\db\\x.dat") + 1);
}

TEST(PlatPaths, ComponentsResolveWithoutRegardToCase) {
  tempdrive c('C');
  writetext(c.host("db/zep99001.dbf"), "lower");
  writetext(c.host("Mixed/Name.Txt"), "mixed");
  plat::file f = openread("DB\\ZEP99001.DBF");
  ASSERT_NE(f, plat::nofile);
  EXPECT_EQ(readall(f), "lower");
  plat::fileclose(f);
  f = openread("c:\\mixed\\NAME.TXT");
  ASSERT_NE(f, plat::nofile);
  EXPECT_EQ(readall(f), "mixed");
  plat::fileclose(f);

  // The exact name wins over another case variant.
  writetext(c.host("db/ZEP99001.DBF"), "upper");
  f = openread("DB\\ZEP99001.DBF");
  EXPECT_EQ(readall(f), "upper");
  plat::fileclose(f);

  // A file made behind the cache's back straight after a scan is still found.
  EXPECT_EQ(openread("db\\NEW.DAT"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errfilenotfound);
  writetext(c.host("db/new.dat"), "new");
  f = openread("DB\\NEW.DAT");
  ASSERT_NE(f, plat::nofile);
  plat::fileclose(f);

  EXPECT_EQ(openread("NODIR\\X.DAT"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errpathnotfound);
}

TEST(PlatPaths, NewFileReusesAnExistingCaseVariant) {
  tempdrive c('C');
  writetext(c.host("save/slot1.sav"), "old");
  plat::file f = openwrite("SAVE\\SLOT1.SAV");
  ASSERT_NE(f, plat::nofile);
  uint32_t put = 0;
  EXPECT_TRUE(plat::filewrite(f, "new", 3, &put));
  plat::fileclose(f);
  EXPECT_FALSE(hostexists(c.host("save/SLOT1.SAV")));
  EXPECT_FALSE(hostexists(c.host("SAVE")));
  EXPECT_EQ(readbytes(c.host("save/slot1.sav")), std::vector<uint8_t>({'n', 'e', 'w'}));
  // A name that has no variant is made as written.
  f = openwrite("SAVE\\SLOT2.SAV");
  plat::fileclose(f);
  EXPECT_TRUE(hostexists(c.host("save/SLOT2.SAV")));
}

TEST(PlatPaths, BadNamesAndUnmappedDrives) {
  tempdrive c('C');
  struct row {
    const char *path;
    uint32_t error;
  };
  constexpr row rows[] = {
      {"a<b.dat", plat::errinvalidname}, {"a\"b.dat", plat::errinvalidname}, {"C:\\a:b", plat::errinvalidname},
      {"a|b", plat::errinvalidname},     {"a*.dat", plat::errinvalidname},   {"Q:\\x.dat", plat::errpathnotfound},
  };
  for (const row &r : rows) {
    plat::setlasterror(0);
    EXPECT_EQ(openread(r.path), plat::nofile) << r.path;
    EXPECT_EQ(plat::getlasterror(), r.error) << r.path;
  }
  // Folders and the drive's root are not files.
  std::filesystem::create_directories(c.host("dir"));
  EXPECT_EQ(openread("dir"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::erraccessdenied);
  EXPECT_EQ(openread("C:\\"), plat::nofile);
  char host[4096];
  EXPECT_TRUE(plat::hostpath("C:\\..\\..", host, sizeof host));
  EXPECT_EQ(std::string(host), c.root);
}

TEST(PlatFiles, CreationModes) {
  tempdrive c('C');
  writetext(c.host("a.dat"), "abc");
  EXPECT_EQ(openwrite("a.dat", plat::filecreation::createnew), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errfileexists);
  EXPECT_EQ(openwrite("missing.dat", plat::filecreation::truncateexisting), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errfilenotfound);
  plat::file f = openwrite("a.dat", plat::filecreation::truncateexisting);
  ASSERT_NE(f, plat::nofile);
  EXPECT_EQ(plat::filelength(f), 0);
  plat::fileclose(f);
  f = openwrite("b.dat", plat::filecreation::createnew);
  ASSERT_NE(f, plat::nofile);
  plat::fileclose(f);
  EXPECT_TRUE(hostexists(c.host("b.dat")));
  // A file opened for reading cannot be written, nor the other way round.
  f = openread("b.dat");
  uint32_t n = 0;
  EXPECT_FALSE(plat::filewrite(f, "x", 1, &n));
  EXPECT_EQ(plat::getlasterror(), plat::erraccessdenied);
  plat::fileclose(f);
  EXPECT_FALSE(plat::fileclose(f));
  EXPECT_EQ(plat::getlasterror(), plat::errinvalidhandle);
}

TEST(PlatFiles, SharingBetweenOpeners) {
  tempdrive c('C');
  writetext(c.host("a.dat"), "abc");
  plat::file r1 = openread("a.dat");
  plat::file r2 = openread("A.DAT");
  ASSERT_NE(r1, plat::nofile);
  ASSERT_NE(r2, plat::nofile);  // both share reading
  // A writer that shares nothing is refused while readers are open, and the
  // file cannot be emptied under them.
  EXPECT_EQ(openwrite("a.dat"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errsharing);
  EXPECT_EQ(readbytes(c.host("a.dat")).size(), 3u);
  EXPECT_FALSE(plat::fileremove("a.dat"));
  EXPECT_EQ(plat::getlasterror(), plat::errsharing);
  plat::fileclose(r1);
  plat::fileclose(r2);
  plat::file w = openwrite("a.dat");
  ASSERT_NE(w, plat::nofile);
  EXPECT_EQ(openread("a.dat"), plat::nofile);  // the writer does not share reading
  plat::fileclose(w);
  EXPECT_TRUE(plat::fileremove("A.DAT"));
  EXPECT_FALSE(hostexists(c.host("a.dat")));
}

TEST(PlatFiles, CdDriveIsReadOnly) {
  tempdrive c('C');
  tempdrive d('D', plat::drivekind::cdrom);
  writetext(d.host("data/x.dat"), "cd");
  plat::file f = openread("D:\\DATA\\X.DAT");
  ASSERT_NE(f, plat::nofile);
  plat::fileclose(f);
  EXPECT_EQ(openwrite("D:\\data\\y.dat"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::errwriteprotect);
  EXPECT_FALSE(plat::fileremove("D:\\data\\x.dat"));
  EXPECT_EQ(plat::getdrivekind("D:\\"), plat::drivekind::cdrom);
  EXPECT_EQ(plat::sectorsize("D:\\"), 2048u);
  EXPECT_EQ(plat::sectorsize("C:\\"), 512u);
  plat::diskgeometry g{};
  ASSERT_TRUE(plat::diskinfo("D:\\", &g));
  EXPECT_EQ(g.freeclusters, 0u);
  EXPECT_EQ(plat::fileattributes("D:\\data\\x.dat"), plat::attrreadonly);
  EXPECT_EQ(plat::fileattributes("D:\\data"), plat::attrdirectory);
  EXPECT_NE(plat::drivemask() & 0xC, 0u);  // C: and D:
}

TEST(PlatFiles, FaultSwitches) {
  tempdrive c('C');
  writetext(c.host("a.dat"), "abcdef");
  plat::faultswitches &fs = plat::faults();
  plat::file f = openread("a.dat");
  char buffer[16];
  uint32_t got = 0;

  fs.fileshortread = true;
  EXPECT_TRUE(plat::fileread(f, buffer, 4, &got));
  EXPECT_EQ(got, 3u);
  fs.fileshortread = false;

  fs.fileioerror = true;
  EXPECT_FALSE(plat::fileread(f, buffer, 4, &got));
  EXPECT_EQ(plat::getlasterror(), plat::errdevice);
  fs.fileioerror = false;

  fs.filepending = 2;
  EXPECT_FALSE(plat::fileread(f, buffer, 1, &got));
  EXPECT_EQ(plat::getlasterror(), plat::errpending);
  EXPECT_FALSE(plat::fileread(f, buffer, 1, &got));
  EXPECT_TRUE(plat::fileread(f, buffer, 1, &got));
  EXPECT_EQ(std::string(buffer, got), "d");
  plat::fileclose(f);

  fs.fileopenfails = true;
  EXPECT_EQ(openread("a.dat"), plat::nofile);
  EXPECT_EQ(plat::getlasterror(), plat::erraccessdenied);
  fs.fileopenfails = false;

  // A full disk takes what fits and refuses the rest; free space shows it.
  fs.filediskroom = 5;
  plat::diskgeometry g{};
  ASSERT_TRUE(plat::diskinfo("C:\\", &g));
  EXPECT_LE(g.freeclusters * g.sectorspercluster * g.bytespersector, 5u);
  f = openwrite("b.dat");
  uint32_t put = 0;
  EXPECT_TRUE(plat::filewrite(f, "abc", 3, &put));
  EXPECT_FALSE(plat::filewrite(f, "defg", 4, &put));
  EXPECT_EQ(plat::getlasterror(), plat::errdiskfull);
  EXPECT_EQ(put, 2u);
  fs.filediskroom = -1;
  plat::fileclose(f);
  EXPECT_EQ(readbytes(c.host("b.dat")).size(), 5u);
}

TEST(PlatFiles, SeekTellLengthAndSetEnd) {
  tempdrive c('C');
  plat::file f = plat::fileopen("a.dat", plat::accessread | plat::accesswrite, 0, plat::filecreation::createalways, 0);
  uint32_t n = 0;
  ASSERT_TRUE(plat::filewrite(f, "0123456789", 10, &n));
  EXPECT_EQ(plat::filelength(f), 10);
  EXPECT_EQ(plat::fileseek(f, 4), 4);
  EXPECT_EQ(plat::filetell(f), 4);
  EXPECT_EQ(plat::fileseek(f, -1), -1);
  EXPECT_EQ(plat::getlasterror(), plat::errparameter);
  EXPECT_TRUE(plat::filesetend(f));
  EXPECT_EQ(plat::filelength(f), 4);
  EXPECT_TRUE(plat::fileflush(f));
  plat::fileclose(f);
}

TEST(PlatFiles, RenameReplacesTheTarget) {
  tempdrive c('C');
  writetext(c.host("db/data.dbf"), "old");
  writetext(c.host("db/data.tmp"), "new");
  EXPECT_TRUE(plat::filerename("DB\\DATA.TMP", "DB\\DATA.DBF"));
  EXPECT_FALSE(hostexists(c.host("db/data.tmp")));
  EXPECT_FALSE(hostexists(c.host("db/DATA.DBF")));
  EXPECT_EQ(readbytes(c.host("db/data.dbf")), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_FALSE(plat::filerename("DB\\MISSING", "DB\\DATA.DBF"));
  EXPECT_EQ(plat::getlasterror(), plat::errfilenotfound);
  // Not over a file that is open.
  writetext(c.host("db/other"), "x");
  plat::file f = openread("db\\data.dbf");
  EXPECT_FALSE(plat::filerename("db\\other", "db\\data.dbf"));
  EXPECT_EQ(plat::getlasterror(), plat::errsharing);
  plat::fileclose(f);
}

TEST(PlatFiles, Mappings) {
  tempdrive c('C');
  writetext(c.host("a.dat"), "mapped");
  writetext(c.host("empty.dat"), "");
  plat::file f = plat::fileopen("a.dat", plat::accessread | plat::accesswrite, 0, plat::filecreation::openexisting, 0);
  plat::mapping m = plat::mapopen(f, true);
  ASSERT_NE(m, plat::nomapping);
  char *view = static_cast<char *>(plat::mapview(m, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, 6), "mapped");
  view[0] = 'M';
  EXPECT_EQ(plat::mapview(m, 7), nullptr);  // larger than the file
  EXPECT_TRUE(plat::mapunview(view));
  EXPECT_TRUE(plat::mapclose(m));
  plat::fileclose(f);
  EXPECT_EQ(readbytes(c.host("a.dat"))[0], 'M');

  f = openread("empty.dat");
  EXPECT_EQ(plat::mapopen(f, false), plat::nomapping);
  EXPECT_EQ(plat::getlasterror(), plat::errmapping);
  EXPECT_EQ(plat::mapopen(f, true), plat::nomapping);  // read-only file, writable mapping
  plat::faults().filemapfails = true;
  plat::fileclose(f);
  f = openread("a.dat");
  EXPECT_EQ(plat::mapopen(f, false), plat::nomapping);
  plat::faults().filemapfails = false;
  plat::fileclose(f);
}

TEST(PlatFiles, FreeSpaceIsSixtyFourBits) {
  tempdrive c('C');
  plat::diskgeometry g{};
  ASSERT_TRUE(plat::diskinfo("C:\\", &g));
  EXPECT_EQ(g.bytespersector, 512u);
  EXPECT_GE(g.sectorspercluster, 1u);
  EXPECT_GE(g.totalclusters, g.freeclusters);
  EXPECT_FALSE(plat::diskinfo("Q:\\", &g));
  EXPECT_EQ(plat::getlasterror(), plat::errpathnotfound);
  uint32_t flags = 0;
  ASSERT_TRUE(plat::volumeflags("C:\\", &flags));
  EXPECT_EQ(flags, plat::volcasepreserved | plat::volunicode);
}

TEST(PlatDirs, ChangeDirectory) {
  tempdrive c('C');
  std::filesystem::create_directories(c.host("Game/DB"));
  writetext(c.host("Game/file"), "");
  EXPECT_TRUE(plat::changedir("GAME\\db"));
  char buffer[64];
  EXPECT_EQ(plat::currentdir(buffer, sizeof buffer), strlen("C:\\GAME\\db"));
  EXPECT_STREQ(buffer, "C:\\GAME\\db");
  EXPECT_FALSE(plat::changedir("nothere"));
  EXPECT_FALSE(plat::changedir("..\\file"));
  EXPECT_EQ(plat::getlasterror(), plat::errdirectory);
  EXPECT_EQ(plat::currentdir(buffer, 4), strlen("C:\\GAME\\db") + 1);
}

TEST(PlatSearch, DosWildcards) {
  struct row {
    const char *pattern, *name;
    bool match;
  };
  constexpr row rows[] = {
      {"*.*", "README", true},       // "*.*" also names without a dot
      {"*.*", "a.b.c", true},        //
      {"*", "anything", true},       //
      {"*.DBF", "zep99001.dbf", true},  // letters without regard to case
      {"*.DBF", "zep99001.dbx", false},
      {"ZEP?????.DBF", "ZEP99001.DBF", true},
      {"ZEP?????.DBF", "ZEP9901.DBF", false},
      {"*.", "noext", true},         // "x." names without a dot
      {"*.", "has.ext", false},
      {"abc.*", "abc", true},
      {"abc.*", "abcd", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"?", "", false},
  };
  for (const row &r : rows) EXPECT_EQ(plat::wildmatch(r.pattern, r.name), r.match) << r.pattern << " " << r.name;
}

TEST(PlatSearch, SearchListsMatchesInOrder) {
  tempdrive c('C');
  writetext(c.host("db/b.dbf"), "");
  writetext(c.host("db/A.dbf"), "");
  writetext(c.host("db/c.txt"), "");
  std::filesystem::create_directories(c.host("db/sub.dbf"));
  plat::searchentry e;
  plat::search s = plat::searchfirst("DB\\*.DBF", &e);
  ASSERT_NE(s, plat::nosearch);
  std::vector<std::string> names{e.name};
  while (plat::searchnext(s, &e)) names.push_back(e.name);
  EXPECT_EQ(plat::getlasterror(), plat::errnomorefiles);
  EXPECT_TRUE(plat::searchclose(s));
  EXPECT_EQ(names, (std::vector<std::string>{"A.dbf", "b.dbf", "sub.dbf"}));
  EXPECT_EQ(plat::searchfirst("DB\\*.XYZ", &e), plat::nosearch);
  EXPECT_EQ(plat::getlasterror(), plat::errfilenotfound);
  EXPECT_EQ(plat::searchfirst("NODIR\\*.*", &e), plat::nosearch);
  EXPECT_EQ(plat::getlasterror(), plat::errpathnotfound);
}
