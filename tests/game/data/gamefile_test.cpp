// The game file table: paths by install type and folder flag, archive
// entries, the language letter, loose files before archive entries, and paths
// that cannot be made.
#include "data/gamefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"
#include "data/config.h"
#include "installtree.h"
#include "mem.h"
#include "packwriter.h"
#include "setbig.h"

namespace {

std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> blockbytes(const void *block) {
  const uint8_t *p = static_cast<const uint8_t *>(block);
  return std::vector<uint8_t>(p, p + getmemsize(block));
}

std::string pathof(int32_t row, int32_t *result = nullptr) {
  char out[gamepathsize];
  int32_t r = makefilepath(out, sizeof out, row);
  if (result != nullptr) *result = r;
  return out;
}

// The flags readinstallflags always sets.
void forcedflags() {
  for (int32_t row : {df_root, df_db, df_user, df_required}) datafolders[row].installed = 1;
}

struct gamefilefixture {
  installtree tree;
  gamefilefixture() {
    initmem(1 << 20);
    forcedflags();
  }
};

}  // namespace

TEST(GameFile, EveryRowHasAnEightThreeNameInAFolderOrArchive) {
  for (const gamefileentry &e : gamefiles) {
    SCOPED_TRACE(e.number);
    std::string name = e.name;
    size_t dot = name.find('.');
    if (e.number == 0) {
      EXPECT_EQ(name, "x");
      EXPECT_EQ(e.where, in_nobig);
      continue;
    }
    ASSERT_NE(dot, std::string::npos);
    EXPECT_LE(dot, 8u);
    EXPECT_LE(name.size() - dot - 1, 3u);
    EXPECT_TRUE(e.where <= 16 || (e.where >= in_bg && e.where <= in_zzdrill));
  }
  EXPECT_STREQ(gamefiles[113].name, "FONT.FFN");
  EXPECT_EQ(gamefiles[113].where, in_required);
  EXPECT_STREQ(gamefiles[179].name, "FLY_26.MAD");
  EXPECT_STREQ(gamefiles[211].name, "CHANTS.VIV");
  EXPECT_EQ(gamefiles[211].where, static_cast<uint32_t>(df_required));
}

TEST(GameFile, LoosePathsByInstallTypeAndFolderFlag) {
  gamefilefixture f;
  struct row {
    int32_t installtype, videoflag, row;
    const char *path;
  };
  const row rows[] = {
      {0, 0, 57, "C:\\VIDEO\\MODE_EX.MAD"},         // install type 0: the game directory whatever the flag
      {2, 0, 57, "D:\\ZEP99\\VIDEO\\MODE_EX.MAD"},  // a folder left on the CD
      {2, 1, 57, "C:\\VIDEO\\MODE_EX.MAD"},
      {1, 0, 182, "D:\\ZEP99\\VIDEO\\VICTORY.MAD"},
      {3, 0, 153, "D:\\ZEP99\\VIDEO\\FLY_00.MAD"},
      {4, 0, 57, "C:\\VIDEO\\MODE_EX.MAD"},         // above 3: the game directory
      {2, 0, 19, "C:\\GAMEDATA.TMP"},               // the base folder adds nothing
      {2, 0, 136, "C:\\USER\\USER.LOG"},
      {2, 0, 211, "C:\\REQUIRED\\CHANTS.VIV"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.row);
    config.installtype = r.installtype;
    datafolders[df_video].installed = r.videoflag;
    int32_t result = -9;
    EXPECT_EQ(pathof(r.row, &result), r.path);
    EXPECT_EQ(result, gf_loose);
  }
}

TEST(GameFile, AnArchiveEntryMakesItsArchiveCurrentOnce) {
  gamefilefixture f;
  int32_t result = -9;
  EXPECT_EQ(pathof(42, &result), "CONCFG.FSH");
  EXPECT_EQ(result, gf_inarchive);
  EXPECT_STREQ(getbigname(), "C:\\GUI\\MISC.VIV");
  const uint8_t *header = currentbig.header;
  EXPECT_EQ(pathof(43), "USRCTL.FSH");
  EXPECT_EQ(currentbig.header, header);  // already current: not opened again
  // Entries of "REQUIRED.VIV" come from the game directory, the folder being forced on.
  config.installtype = 2;
  EXPECT_EQ(pathof(113), "FONT.FFN");
  EXPECT_STREQ(getbigname(), "C:\\REQUIRED\\REQUIRED.VIV");
  // An archive whose folder stayed on the CD, and the copy the load table asks for.
  wantarchivepath = 1;
  EXPECT_EQ(pathof(65), "DIAGRAMS.FSH");
  wantarchivepath = 0;
  EXPECT_STREQ(getbigname(), "D:\\ZEP99\\FEFLUFF\\VFLUFF.VIV");
  EXPECT_STREQ(archivepath, "D:\\ZEP99\\FEFLUFF\\VFLUFF.VIV");
  EXPECT_EQ(pathof(130), "COMMON.FSH");
  EXPECT_STREQ(archivepath, "D:\\ZEP99\\FEFLUFF\\VFLUFF.VIV");  // only when asked

  opengamebigrow(in_nobig);
  EXPECT_STREQ(getbigname(), "");
  opengamebigrow(in_teamlogo);
  EXPECT_STREQ(getbigname(), "D:\\ZEP99\\GUI\\TEAMLOGO.VIV");
  header = currentbig.header;
  opengamebigrow(in_teamlogo);
  EXPECT_EQ(currentbig.header, header);
  char out[gamepathsize];
  EXPECT_EQ(makearchivepath(out, sizeof out, 11), 0);
  EXPECT_STREQ(out, "C:\\REQUIRED\\ZZDRILL.VIV");
}

TEST(GameFile, TheLanguageLetterGoesIntoTheFrontEndSpeechArchive) {
  gamefilefixture f;
  const char *paths[] = {"C:\\FESPEECH\\FESPCHE.VIV", "C:\\FESPEECH\\FESPCHS.VIV", "C:\\FESPEECH\\FESPCHG.VIV",
                         "C:\\FESPEECH\\FESPCHF.VIV", "C:\\FESPEECH\\FESPCH$.VIV"};
  for (int32_t language = 0; language <= 4; language++) {
    config.language = language;
    EXPECT_EQ(pathof(20), paths[language]);
  }
  EXPECT_EQ(filesetlanguage(nullptr), nullptr);
  char name[] = "$A$";
  config.language = lang_german;
  EXPECT_STREQ(filesetlanguage(name), "GAG");
}

TEST(GameFile, LooseFilesAreFoundBeforeTheirArchiveEntries) {
  gamefilefixture f;
  f.tree.archive("GUI", "MISC.VIV", {{"CONCFG.FSH", bytesof("archived")}, {"USRCTL.FSH", bytesof("user")}});
  void *block = loadgamefile(42, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), bytesof("archived"));
  purgememadr(block);
  // A loose copy in the base directory answers first.
  f.tree.file(".", "CONCFG.FSH", bytesof("loose"));
  block = loadgamefile(42, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), bytesof("loose"));
  purgememadr(block);

  // A loose row from the CD when its folder is not on the hard disk.
  f.tree.file("GUI", "FRONT.ENG", bytesof("hard disk"));
  f.tree.file("GUI", "FRONT.ENG", packtokpack(bytesof("cd text cd text cd text")), true);
  block = loadgamefile(8, 0);
  EXPECT_EQ(blockbytes(block), bytesof("hard disk"));
  purgememadr(block);
  config.installtype = 1;
  block = loadgamepack(8, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(blockbytes(block), bytesof("cd text cd text cd text"));
  purgememadr(block);

  // A missing file is the loader's report; the quiet load only returns null.
  opengamebigrow(in_nobig);
  fatalerror e = expectfatal([] { loadgamefile(9, 0); });
  EXPECT_EQ(e.message, "openhandlea - OPEN FAILED ON `D:\\ZEP99\\GUI\\FRONT.FIN`\n");
  EXPECT_EQ(loadgamefileq(9, 0), nullptr);
}

TEST(GameFile, OpeningAnArchiveByItsName) {
  gamefilefixture f;
  opengamebigbyname("anims.viv");
  EXPECT_STREQ(getbigname(), "C:\\GAMEDATA\\ANIMS.VIV");
  opengamebigbyname("NOTHING.VIV");
  EXPECT_STREQ(getbigname(), "C:\\GAMEDATA\\ANIMS.VIV");  // unchanged
  opengamebig(117);
  EXPECT_STREQ(getbigname(), "C:\\GAMEDATA\\FACES99.VIV");
  opengamebigbyname(nullptr);
  EXPECT_STREQ(getbigname(), "");
}

TEST(GameFile, PathsThatCannotBeMadeFailLikeMissingFiles) {
  gamefilefixture f;
  char out[12] = "unchanged";
  EXPECT_EQ(makefilepath(out, sizeof out, 57), gf_nopath);  // "C:\VIDEO\MODE_EX.MAD" needs 21
  EXPECT_STREQ(out, "");
  int32_t result = 0;
  EXPECT_EQ(pathof(230, &result), "");  // no such row
  EXPECT_EQ(result, gf_nopath);
  EXPECT_EQ(pathof(256 + 57), "C:\\VIDEO\\MODE_EX.MAD");  // the row is a byte
  fatalerror e = expectfatal([] { loadgamefile(230, 0); });
  EXPECT_EQ(e.message, "openhandlea - OPEN FAILED ON ``\n");

  config.installtype = 1;
  char data[gamepathsize];
  EXPECT_EQ(makedatapath(data, sizeof data, df_db, 1), 0);
  EXPECT_STREQ(data, "D:\\ZEP99\\DB\\");
  EXPECT_EQ(makedatapath(data, sizeof data, df_db, 0), 0);
  EXPECT_STREQ(data, "C:\\DB\\");
  config.installtype = 0;
  EXPECT_EQ(makedatapath(data, sizeof data, df_user, 1), 0);
  EXPECT_STREQ(data, "C:\\USER\\");
  EXPECT_EQ(makedatapath(data, 6, df_user, 1), gf_nopath);
  EXPECT_EQ(makedatapath(data, sizeof data, 17, 1), gf_nopath);
}
