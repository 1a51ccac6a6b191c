// The demo installation tool: the same seed gives the same tree, the tree is
// an installation the program accepts, and a folder that is not the tool's
// is never written.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/dbfile.h"
#include "data/dblines.h"
#include "data/dbrecords.h"
#include "data/gamefile.h"
#include "bytes.h"
#include "data/texthelp.h"
#include "demodb.h"
#include "demoleagues.h"
#include "engine/gamedata.h"
#include "demotree.h"
#include "demowords.h"
#include "demowrite.h"
#include "filefixture.h"
#include "settingswriter.h"
#include "plat/files.h"
#include "stockfixture.h"

namespace {

// A fresh folder under the test program's temporary folder.
std::string freshfolder(const std::string &name) {
  // The process id keeps runs that share the temporary folder apart, and the counter keeps calls
  // within one run apart, so a test can ask for the same name twice, as the loops below do.
  static int serial = 0;
  std::string path = testtempfolder() + "/demo-" + name + "-" + std::to_string(getpid()) + "-" +
                     std::to_string(serial++);
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  return path;
}

// Every regular file below root by its relative path, with its bytes; links
// are listed with their target's name instead.
void snapshot(const std::string &root, const std::string &rel, std::map<std::string, std::string> &out) {
  // An empty rel means the root itself, which ends up under the key "/". Children of the root then
  // get plain names such as "DB", and deeper ones "DB/ZEP99001.DBF".
  const std::string path = rel.empty() ? root : root + "/" + rel;
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and list the target's bytes as if
  // they lay in the tree. ASSERT needs a function returning void, hence the out parameter; a
  // failure leaves only this level of the recursion.
  ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so its result gives the length. A failure returns -1 and
    // is recorded as an empty target.
    out[rel] = "link " + std::string(target, n > 0 ? size_t(n) : 0);
  } else if (S_ISDIR(st.st_mode)) {
    // Folders get an entry of their own, so comparing two snapshots also notices an empty folder
    // that came or went.
    out[rel + "/"] = "folder";
    DIR *d = opendir(path.c_str());
    ASSERT_NE(d, nullptr);
    // The names are gathered and the folder closed before the recursion, so only one folder is
    // open at a time however deep the tree goes. The order readdir gives does not matter, because
    // the map sorts its keys.
    std::vector<std::string> names;
    while (dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    for (const std::string &n : names) snapshot(root, rel.empty() ? n : rel + "/" + n, out);
  } else {
    std::vector<uint8_t> b = readbytes(path);
    out[rel] = std::string(b.begin(), b.end());
  }
}

std::map<std::string, std::string> snapshot(const std::string &root) {
  std::map<std::string, std::string> out;
  snapshot(root, "", out);
  return out;
}

// The tree of a seed, drawn once for the suite (drawing its fonts and art
// takes a while).
const demotree &treeof(uint32_t seed) {
  // A std::map never moves its elements when others are inserted, so a reference handed out for
  // one seed stays valid while later seeds are added.
  static std::map<uint32_t, demotree> trees;
  auto it = trees.find(seed);
  if (it == trees.end()) it = trees.emplace(seed, builddemotree(seed, demovoices::tones)).first;
  return it->second;
}

// The seed goes in twice: it picks the tree to write and is handed to the writer with it. Both
// must be the same number.
bool write(const std::string &dir, uint32_t seed, std::string &message) {
  return writedemotree(dir, treeof(seed), seed, message);
}

// Compares whole paths, with case, and returns a pointer into the tree's own list. It is good only
// as long as that tree lives; no match gives null.
const demofile *find(const demotree &tree, const std::string &path) {
  for (const demofile &f : tree.files)
    if (f.path == path) return &f;
  return nullptr;
}

}  // namespace

TEST(DemoTree, OneSeedGivesByteIdenticalTreesAnotherSeedAnotherDatabase) {
  const std::string a = freshfolder("a"), b = freshfolder("b"), c = freshfolder("c");
  std::string message;
  ASSERT_TRUE(write(a, 7, message)) << message;
  // Drawn again, not taken from the suite's copy: fonts and art included.
  ASSERT_TRUE(writedemotree(b, builddemotree(7, demovoices::tones), 7, message)) << message;
  ASSERT_TRUE(write(c, 8, message)) << message;
  const auto sa = snapshot(a), sb = snapshot(b), sc = snapshot(c);
  // Equal maps mean the same set of paths as well as the same bytes, so an extra or missing file
  // fails here too, and so would a marker that differed between two runs.
  EXPECT_EQ(sa, sb);
  ASSERT_EQ(sa.count("DB/ZEP99000.DBF"), 1u);
  EXPECT_NE(sa.at("DB/ZEP99000.DBF"), sc.at("DB/ZEP99000.DBF"));
  EXPECT_NE(sa.at("DB/ZEP99001.DBF"), sc.at("DB/ZEP99001.DBF"));
  // The program's own folder is there, empty.
  EXPECT_EQ(sa.count("USER/"), 1u);
  EXPECT_EQ(sa.count("USER/USER.LOG"), 0u);
}

TEST(DemoTree, EveryTeamIsUsedNamedAndDressedWithValidLines) {
  const stockdb db = demodatabase(11);
  ASSERT_EQ(db.stockcount, demoteams * demoplayers);
  for (int32_t t = 0; t < demoteams; t++) {
    SCOPED_TRACE(t);
    const std::string name = demoteamname(t);
    EXPECT_LE(name.size(), 27u);
    const recordbytes info = db.record(0, uint32_t(t));
    // The name starts at byte 2 and is read up to its zero byte, so the comparison also fails if
    // the record holds anything between the name and its end.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.data() + 2)), name);
    EXPECT_NE(info[58], 0);  // the venue
    EXPECT_NE(info[92], 0);
    // Each name is compared with those of the earlier teams only, which covers every pair once;
    // team 0 has nothing to compare with.
    for (int32_t u = 0; u < t; u++) EXPECT_NE(demoteamname(u), name);

    teamrecord team{};
    const recordbytes bytes = db.record(7, uint32_t(t));
    // The size must match before the copy, since memcpy takes the structure's full size from the
    // record whatever its length.
    ASSERT_EQ(bytes.size(), sizeof team.b);
    std::memcpy(team.b, bytes.data(), sizeof team.b);
    EXPECT_TRUE(team.used());
    EXPECT_EQ(linesvalid(&team), 1);
    EXPECT_EQ(countdressedskaters(&team), dressedskaters);
    EXPECT_EQ(countdressedgoalies(&team), dressedgoalies);
    // The position of a slot is used directly as the index, so it has to lie in 0 to 5. The three
    // forward positions are checked as one sum, leaving the split between them free, while defence
    // and goalies must match on their own.
    int32_t kinds[6] = {};
    for (int32_t i = 0; i < DBteamslots; i++) kinds[slotposition(team.slot(i))]++;
    EXPECT_EQ(kinds[lp_centre] + kinds[lp_leftwing] + kinds[lp_rightwing], demoforwards);
    EXPECT_EQ(kinds[lp_defence], demodefence);
    EXPECT_EQ(kinds[lp_goalie], demogoalies);
  }
  for (int32_t id = 0; id < db.stockcount; id++) {
    airecord a{};
    const recordbytes bytes = db.record(2, uint32_t(id));
    ASSERT_EQ(bytes.size(), sizeof a.b);
    std::memcpy(a.b, bytes.data(), sizeof a.b);
    for (int32_t n = 0; n < aiindices; n++) {
      EXPECT_GE(airecordget(a, n), demoattributelow);
      EXPECT_LE(airecordget(a, n), demoattributehigh);
    }
  }
}

TEST(DemoTree, TheSettingsStartTheDemoExhibition) {
  const settingsplan s = parsesettings(demodatabase(1).record(11, 0));
  EXPECT_EQ(s.home, demohome);
  EXPECT_EQ(s.away, demoaway);
  // A field of two bits: the value 1 means bit 14 is set and bit 15 clear.
  EXPECT_EQ((s.options >> 14) & 3, 1u);      // skill level
  EXPECT_NE(s.options & (1u << 31), 0u);    // the first-run question answered
  EXPECT_EQ(s.options & (1u << 12), 0u);    // no intro speech
  // The default rules: penalty setting 3, fighting, offside, icing, the
  // two-line pass, injuries and the crease rule on, overtime rule 0.
  EXPECT_EQ((s.options >> 2) & 7, 3u);
  // Bits 5 to 9 and bit 23 are separate switches, tested one by one so that a failure names its
  // bit. The field checked after them takes the three bits 20 to 22, just below the last switch.
  for (int32_t bit : {5, 6, 7, 8, 9, 23}) EXPECT_NE(s.options & (1u << bit), 0u) << bit;
  EXPECT_EQ((s.options >> 20) & 7, 0u);
}

TEST(DemoTree, TextFilesHoldEveryTextUnder64K) {
  const demotree &tree = treeof(1);
  std::vector<std::string> names;
  for (const char *suffix : wordlanguagesuffix) {
    names.push_back(std::string("GUI/FRONT.") + suffix);
    names.push_back(std::string("UGI/GAMETEXT.") + suffix);
  }
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const demofile *f = find(tree, name);
    ASSERT_NE(f, nullptr);
    // The offset is read below as two bytes, which can reach 65535 at most.
    EXPECT_LT(f->bytes.size(), 65536u);
    ASSERT_GE(f->bytes.size(), size_t(4 * demotextcount));
    // The first entry's offset is where the strings begin: right after the
    // table of one entry per text.
    EXPECT_EQ(uint32_t(f->bytes[0] | f->bytes[1] << 8), uint32_t(4 * demotextcount));
  }
}

TEST(DemoTree, TheProgramAcceptsTheTreeAsItsInstallation) {
  stockfixture f({}, false);
  std::string message;
  // The tree goes into the fixture's game folder, and this has to come before the path lookups and
  // DBopen below, which look for its files.
  ASSERT_TRUE(write(f.tree.game.root, 3, message)) << message;

  // The installation check: database file 1 exists and is a plain file.
  const char *common = DBfilename(1);
  ASSERT_NE(common, nullptr);
  const uint32_t attributes = plat::fileattributes(common);
  ASSERT_NE(attributes, plat::noattributes) << common;
  // One mask tests both bits: the result is zero only if the file is neither a folder nor
  // read-only.
  EXPECT_EQ(attributes & (plat::attrdirectory | plat::attrreadonly), 0u);
  EXPECT_EQ(DBopen(), DB_OK);

  // The loose files and the archives the front end and the match open.
  char path[gamepathsize];
  for (int32_t row : {8, 13, 114, 124}) {
    SCOPED_TRACE(row);
    ASSERT_EQ(makefilepath(path, sizeof path, row), gf_loose);
    char host[plat::maxpath];
    EXPECT_TRUE(plat::hostpath(path, host, sizeof host)) << path;
  }
  for (int32_t archive = 1; archive < archiverowcount; archive++) {
    const std::string name = archiverows[size_t(archive)].name;
    // These four are passed over, so a tree without them still meets this test. Every other row
    // from 1 on must lead to a file on the host.
    if (name == "MEDAL.VIV" || name == "VUGI.VIV" || name == "UGI.VIV" || name == "ZZDRILL.VIV") continue;
    SCOPED_TRACE(name);
    ASSERT_GE(makearchivepath(path, sizeof path, archive), 0);
    char host[plat::maxpath];
    EXPECT_TRUE(plat::hostpath(path, host, sizeof host)) << path;
  }
}

TEST(DemoMarker, AFolderThatIsNotTheToolsIsRefusedAndLeftAsItWas) {
  struct row {
    const char *what;
    std::map<std::string, std::string> files;  // relative path -> contents
  };
  // The version is the tool's own and the seed is the one written below, so a row built on this
  // text is refused for what follows it and not for an outdated head.
  const std::string version = std::string("mkdemodata version ") + demotoolversion + "\nseed 1\n";
  // Most rows differ from an acceptable folder in one point. The cut marker, for instance, names a
  // path the tree does have and lacks only the final newline.
  const std::vector<row> rows = {
      {"one foreign file and no marker", {{"notes.txt", "mine"}}},
      {"a database of another installation", {{"DB/ZEP99001.DBF", "real data"}}},
      {"a marker that is not one", {{demomarkername, "hello\n"}, {"notes.txt", "mine"}}},
      {"a marker cut in its last line", {{demomarkername, version + "file DB/ZEP99000.DBF"}}},
      {"a marker listing a path out of the tree", {{demomarkername, version + "file ../x\n"}}},
      {"a file the marker does not list where the tree writes",
       {{demomarkername, version + "file GUI/FRONT.ENG\n"}, {"DB/ZEP99001.DBF", "real data"}}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string dir = freshfolder("refused");
    for (const auto &[path, text] : r.files) writetext(dir + "/" + path, text);
    // Taken before the attempt and compared after it, so a new folder, a temporary file or a fresh
    // marker left behind by a refusal would show as well as a changed file.
    const auto before = snapshot(dir);
    std::string message;
    EXPECT_FALSE(write(dir, 1, message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(DemoMarker, AFileOrAMissingFolderIsRefusedOrMade) {
  const std::string parent = freshfolder("paths");
  std::string message;
  writetext(parent + "/plain", "x");
  EXPECT_FALSE(write(parent + "/plain", 1, message));
  EXPECT_EQ(readbytes(parent + "/plain"), std::vector<uint8_t>{'x'});
  // Only the last folder of the path may be made. Here its parent is missing too, so the write is
  // refused, and the parent must not appear as a side effect.
  EXPECT_FALSE(write(parent + "/no/such", 1, message));
  EXPECT_FALSE(hostexists(parent + "/no"));
  // The parent exists this time, so the folder is made; the slash at the end must do no harm.
  ASSERT_TRUE(write(parent + "/new/", 1, message)) << message;
  EXPECT_TRUE(hostexists(parent + "/new/DB/ZEP99001.DBF"));
}

TEST(DemoMarker, AnOlderTreeIsRewrittenAndKeepsTheProgramsFiles) {
  const std::string dir = freshfolder("older");
  std::string message;
  ASSERT_TRUE(write(dir, 1, message)) << message;
  // The program has run: its log, a changed database and a league file of its own.
  writetext(dir + "/USER/USER.LOG", "the program's log");
  writetext(dir + "/DB/ZEP99001.DBF", "changed settings");
  writetext(dir + "/DB/ZEP99050.DBF", "a league of the user's");
  // An older version of the tool wrote it, listing a file the tree no longer has.
  std::string text = std::string("mkdemodata version 0\nseed 1\nfile OLD/GONE.VIV\n");
  // Every file of the present tree has to be listed, because an existing file that the marker does
  // not list makes the tool refuse the folder, as the refusal test above shows.
  for (const demofile &f : treeof(1).files) text += "file " + f.path + "\n";
  writetext(dir + "/" + demomarkername, text);
  writetext(dir + "/OLD/GONE.VIV", "old");

  ASSERT_TRUE(write(dir, 1, message)) << message;
  const auto after = snapshot(dir);
  EXPECT_EQ(after.at("USER/USER.LOG"), "the program's log");
  EXPECT_EQ(after.at("DB/ZEP99050.DBF"), "a league of the user's");
  // The old marker lists this file but the tree no longer has it: the tool leaves it where it is
  // and does not delete it.
  EXPECT_EQ(after.at("OLD/GONE.VIV"), "old");
  // The database is the demo's again, and nothing is left half-written.
  const std::string fresh = freshfolder("fresh");
  // A second tree of the same seed in an empty folder serves as the reference for the bytes the
  // rewritten database must have.
  ASSERT_TRUE(write(fresh, 1, message)) << message;
  EXPECT_EQ(after.at("DB/ZEP99001.DBF"), snapshot(fresh).at("DB/ZEP99001.DBF"));
  for (const auto &[path, bytes] : after) EXPECT_EQ(path.find(".mkdemodata-new"), std::string::npos) << path;
  demomarker marker;
  ASSERT_TRUE(parsemarker(after.at(demomarkername), marker));
  // The marker put there by hand said version 0, so this shows that the marker was replaced along
  // with the files.
  EXPECT_EQ(marker.version, demoversion(demovoices::tones));
}

TEST(DemoMarker, NoSymbolicLinkIsWrittenThrough) {
  struct row {
    const char *what;
    const char *link;  // the link inside the tree
    bool folder;       // it points at a folder outside (else at a file)
    bool written;      // the tool writes the tree
  };
  for (const row &r : {row{"a data folder", "DB", true, false}, row{"a data file", "GUI/FRONT.ENG", false, true},
                       row{"the marker", demomarkername, false, false}}) {
    SCOPED_TRACE(r.what);
    const std::string dir = freshfolder("links"), outside = freshfolder("outside");
    std::string message;
    ASSERT_TRUE(write(dir, 1, message)) << message;
    const std::string link = dir + "/" + r.link;
    if (r.folder) {
      // The outside file bears the name of a file the tree writes, so writing through the linked
      // folder would change its contents and show in the snapshot.
      writetext(outside + "/ZEP99001.DBF", "outside");
      // The folder is full and symlink fails on a name that exists, so the whole folder has to go
      // first. For a single file unlink does the same below.
      ASSERT_EQ(system(("rm -rf '" + link + "'").c_str()), 0);
      ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    } else {
      writetext(outside + "/target", "outside");
      ASSERT_EQ(unlink(link.c_str()), 0);
      ASSERT_EQ(symlink((outside + "/target").c_str(), link.c_str()), 0);
    }
    const auto before = snapshot(outside);
    EXPECT_EQ(write(dir, 1, message), r.written) << message;
    EXPECT_EQ(snapshot(outside), before);
    if (r.written) {
      struct stat st {};
      // lstat again, because stat would follow a surviving link and report its target as a regular
      // file. The link itself must have been replaced by a file.
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
    }
  }
}

TEST(DemoMarker, TheMarkerReadsBackAndRefusesWhatItDoesNotKnow) {
  // The seed is the largest that 32 bits hold. One more, 4294967296, is among the refused texts
  // below and must not wrap round to 0.
  demomarker m{"3", 4294967295u, {"DB/ZEP99000.DBF", "GUI/BG.VIV"}};
  demomarker back;
  ASSERT_TRUE(parsemarker(markertext(m), back));
  EXPECT_EQ(back.version, "3");
  EXPECT_EQ(back.seed, 4294967295u);
  EXPECT_EQ(back.files, m.files);
  // In order: no text, no seed line, an empty version, a seed too large, a negative seed, an
  // absolute path, an empty path part, a "." part, and an unknown keyword.
  for (const char *bad : {"", "mkdemodata version 1\n", "mkdemodata version \nseed 1\n",
                          "mkdemodata version 1\nseed 4294967296\n", "mkdemodata version 1\nseed -1\n",
                          "mkdemodata version 1\nseed 1\nfile /etc/passwd\n", "mkdemodata version 1\nseed 1\nfile a//b\n",
                          "mkdemodata version 1\nseed 1\nfile a/./b\n", "mkdemodata version 1\nseed 1\nfiles x\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parsemarker(bad, back));
  }
}

TEST(DemoTree, LeaguesOfEveryKindWithTheirSavedGames) {
  const demotree &tree = treeof(1);
  const std::vector<demoleague> &all = demoleagues();
  int32_t kinds[8] = {};
  for (size_t i = 0; i < all.size(); i++) {
    const demoleague &l = all[i];
    SCOPED_TRACE(l.name);
    // Leagues are numbered by their place in the list, from 2 on, as 0 and 1 belong to the
    // databases ZEP99000 and ZEP99001. Reordering the list therefore changes the file names.
    const int32_t number = int32_t(2 + i);
    kinds[l.kind]++;
    const demofile *f = find(tree, "DB/" + dbfilename(number));
    ASSERT_NE(f, nullptr);
    const dbparsed db = parsedbfile(f->bytes);
    EXPECT_EQ(db.number, number);
    EXPECT_EQ(db.name, l.name);
    const dbchunkplan *league = nullptr;
    for (const dbchunkplan &c : db.chunks)
      if (c.key == DBK_league) league = &c;
    ASSERT_NE(league, nullptr);
    // The exact size is required first, since the fixed offsets 12 and 8069 are read from the
    // chunk below.
    ASSERT_EQ(league->data.size(), 8457u);
    // The kind is held in the low three bits of the byte, so the other five are masked off.
    EXPECT_EQ(league->data[12] & 7, l.kind);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(league->data.data() + 8069)), l.name);
    // A season has its schedule, the playoffs and a seeded bracket their
    // first series, a round robin its group games.
    const uint32_t gameskey = l.kind == 5 || (l.kind == 7 && l.flag != 0) ? DBK_series : DBK_schedule;
    // A chunk with the right key but a count of zero is not enough; at least one must hold games.
    bool games = false;
    for (const dbchunkplan &c : db.chunks)
      if (c.key == gameskey && c.count > 0) games = true;
    EXPECT_TRUE(games);

    // The three characters from the sixth on are the number: "ZEP99002.DBF" gives "002", and so
    // "USER/ZEP99002.GAM".
    const demofile *saved = find(tree, "USER/ZEP99" + dbfilename(number).substr(5, 3) + ".GAM");
    // This holds both ways: a league marked as having a saved game must have the file, and one
    // that is not must have none.
    ASSERT_EQ(saved != nullptr, l.savedgame);
    if (saved == nullptr) continue;
    ASSERT_EQ(saved->bytes.size(), size_t(gamedatasetupsize));
    saveheader h{};
    decodesaveheader(saved->bytes.data(), &h);
    EXPECT_EQ(h.magic, savegamemagic);
    EXPECT_EQ(h.version, saveversion);
    EXPECT_EQ(h.dbnumber, number);
    EXPECT_STREQ(h.dbname, l.name);
    // The number stands a second time in the game data, outside the decoded header, and the two
    // must agree.
    EXPECT_EQ(get32le(saved->bytes.data() + gd_filenumber), uint32_t(number));
  }
  for (int32_t kind : {4, 5, 7}) EXPECT_GE(kinds[kind], 2) << kind;
  // Nothing past the leagues.
  EXPECT_EQ(find(tree, "DB/" + dbfilename(int32_t(2 + all.size()))), nullptr);
}

TEST(DemoTree, TheStockScheduleMeetsEveryPairOnceAndNoClubTwiceADay) {
  const std::vector<uint8_t> bytes = demostockschedule();
  // The schedule is a row of entries of eight bytes; the loop reads home, away and a two-byte date
  // with the low byte first.
  ASSERT_EQ(bytes.size() % 8, 0u);
  std::map<std::pair<int, int>, int> pairs;
  std::map<std::pair<int, int>, int> days;
  for (size_t at = 0; at < bytes.size(); at += 8) {
    const int home = bytes[at], away = bytes[at + 1], date = bytes[at + 4] | bytes[at + 5] << 8;
    ASSERT_LT(home, 27);
    ASSERT_LT(away, 27);
    ASSERT_NE(home, away);
    // The smaller number goes first, so 5 at home to 12 and 12 at home to 5 count as the same
    // pair.
    pairs[{std::min(home, away), std::max(home, away)}]++;
    // The count is raised before it is compared, so a club's first game on a date gives 1 and a
    // second one 2, whether it plays at home or away.
    EXPECT_EQ(++days[std::make_pair(home, date)], 1);
    EXPECT_EQ(++days[std::make_pair(away, date)], 1);
  }
  // 27 clubs make 351 pairs. With each pair counted exactly once below, the schedule has 351 games
  // and no pair is left out.
  EXPECT_EQ(pairs.size(), size_t(27 * 26 / 2));
  for (const auto &[pair, count] : pairs) EXPECT_EQ(count, 1);
}
