// Animation sets: the 16 banks of the match, one-shot marking, summaries,
// frame tables, save contacts and tuning.
#include "engine/animset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "abortcatch.h"
#include "animwriter.h"
#include "engine/anim.h"
#include "filefixture.h"
#include "fixmath.h"
#include "mem.h"
#include "setbig.h"

namespace {

struct setsfixture {
  tempdrive c;
  explicit setsfixture(std::vector<vivfile> files = synthanimfiles()) {
    defaultmemtype = 1;
    initmem(1 << 23);
    writebytes(c.host("gamedata/anims.viv"), buildviv(files));
    loadanims();
  }
  ~setsfixture() { freeanims(); }
};

animentry *rowentry(int32_t row) { return animbankentry(animbanks[size_t(row >> 8)], row & 255); }

// The set files with one set's entries replaced.
std::vector<vivfile> withset(int32_t set, const std::vector<animkeys> &entries) {
  std::vector<vivfile> files = synthanimfiles();
  files[size_t(set)].data = buildanimbank(entries);
  return files;
}

std::vector<animkeys> synthset(int32_t set) {
  std::vector<animkeys> entries;
  for (int32_t i = 0; i < animsets[size_t(set)].count; i++) entries.push_back(synthanimentry(animsets[size_t(set)].firstrow + i));
  return entries;
}

}  // namespace

TEST(AnimSets, AllSetsLoadInOrderWithTheirRows) {
  setsfixture fx;
  int32_t total = 0;
  for (int32_t s = 0; s < animsetcount; s++) {
    ASSERT_NE(animbanks[size_t(s)], nullptr) << s;
    EXPECT_EQ(animbankcount(animbanks[size_t(s)]), animsets[size_t(s)].count) << s;
    EXPECT_EQ(animfirstnumbers[size_t(s)], total) << s;
    EXPECT_EQ(animsets[size_t(s)].firstrow, s * 256);
    total += animsets[size_t(s)].count;
    for (int32_t i = 0; i < animsets[size_t(s)].count; i++) {
      int32_t row = s * 256 + i;
      EXPECT_EQ(std::string(animentryname(rowentry(row)), 5), synthanimentry(row).name);
      EXPECT_EQ(animnumber(row), animsets[size_t(s)].firstnumber + i);
    }
  }
  EXPECT_EQ(total, animcount);
  EXPECT_EQ(animnumber(110), -1);  // past set 0's rows
  EXPECT_EQ(currentbig.name[0], 0);  // no archive current afterwards
  freeanims();
  for (uint8_t *b : animbanks) EXPECT_EQ(b, nullptr);
}

TEST(AnimSets, OneShotMarkingAndTuning) {
  setsfixture fx;
  for (int32_t row : {0, 1, 2, 256, 1290}) {
    uint8_t flags = animentryflags(rowentry(row));
    bool cyclic = synthanimentry(row).flags & ae_cyclic;
    EXPECT_EQ((flags & ae_oneshot) != 0, !cyclic) << row;
  }
  struct telling {
    int32_t row;
    uint8_t action, handler, classbyte;
  };
  const telling rows[] = {
      {0, 1, 0, 64}, {2, 1, 0, 64}, {3, 1, 13, 1}, {109, 1, 13, 1}, {6, 7, 1, 64}, {56, 7, 1, 64},
  };
  for (const telling &t : rows) {
    EXPECT_EQ(animentryaction(rowentry(t.row)), t.action) << t.row;
    EXPECT_EQ(animentryhandler(rowentry(t.row)), t.handler) << t.row;
    EXPECT_EQ(animsummaries[size_t(animnumber(t.row))].classbyte, t.classbyte) << t.row;
  }
  for (int32_t row = 3328; row < 3348; row++) {
    EXPECT_EQ(animentryhandler(rowentry(row)), 47) << row;
    EXPECT_EQ(animentryaction(rowentry(row)), 27) << row;
  }
  for (int32_t row = 3840; row < 3851; row++) EXPECT_EQ(animentryhandler(rowentry(row)), 15) << row;
  // The interference set by role: body checks land through the hit
  // handler, stick checks through the stick-check handler, the stick lifts
  // hand on the follow-up, the blocks open their window, and no turn toward
  // the puck or of the carrier, and no lift follow-up, carries a handler.
  struct role {
    int32_t first, last;
    uint8_t handler;
  };
  const role roles[] = {
      {1024, 1025, 28}, {1026, 1028, 29}, {1029, 1043, 28}, {1044, 1049, 0}, {1050, 1051, 33},
      {1052, 1055, 0},  {1056, 1058, 14}, {1059, 1062, 28},
  };
  for (const role &r : roles)
    for (int32_t row = r.first; row <= r.last; row++) EXPECT_EQ(animentryhandler(rowentry(row)), r.handler) << row;
  const int32_t fallhandlers[] = {20, 21, 22, 23, 24, 25, 26, 35};
  for (int32_t row = 768; row < 812; row++)
    EXPECT_NE(std::find(std::begin(fallhandlers), std::end(fallhandlers), animentryhandler(rowentry(row))),
              std::end(fallhandlers))
        << row;
  // Table sizes and masks.
  EXPECT_EQ(animtuningtables[0].count + animtuningtables[1].count + animtuningtables[2].count +
                animtuningtables[3].count,
            654);
  for (const animtuningtable &t : animtuningtables)
    for (int32_t i = 0; i < t.count; i++) EXPECT_LT(t.rows[i].handler, 65);
}

TEST(AnimSets, SummariesAndFrameTables) {
  // Set 0 rows 0-3 and set 3 row 768 crafted; the rest synthetic.
  std::vector<animkeys> set0 = synthset(0);
  auto frames = [](int32_t n, int32_t turn, int32_t travel) {
    animkeys k;
    k.name = "craft";
    for (int32_t f = 0; f < n; f++) k.values.push_back({0, turn, travel, 0, 0, 0});
    k.frameflags.assign(size_t(n), 0);
    return k;
  };
  set0[0] = frames(4, 0, 5);    // short, no bit 4: sync 0
  set0[1] = frames(9, 0, 5);    // no bit 4: sync 9 - 5
  set0[2] = frames(9, 0, 5);
  set0[2].frameflags[6] = 0x10;  // row 5 of the root table is frame 6
  set0[3] = frames(3, 400, 7);   // turns of 400 x 64 a frame wrap 16 bits
  set0[3].values[1] = {0x100, 400, 7, 0, 0, 0};  // a direction offset on frames 1 and 2
  set0[3].values[2] = {0x100, 400, 7, 0, 0, 0};
  std::vector<animkeys> set3 = synthset(3);
  set3[0] = frames(12, 0, 2);
  set3[0].values[4][2] = 9;
  set3[0].frameflags = {0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0};
  std::vector<vivfile> files = withset(0, set0);
  files[3].data = buildanimbank(set3);
  setsfixture fx(files);
  EXPECT_EQ(animsyncframes[0], 0);
  EXPECT_EQ(animsyncframes[1], 4);
  EXPECT_EQ(animsyncframes[2], 5);
  const animsummary &s1 = animsummaries[1];
  EXPECT_FLOAT_EQ(s1.totaltravel, 45.0f);
  EXPECT_FLOAT_EQ(s1.firsttravel, 5.0f);
  EXPECT_EQ(s1.totalturn, 0);
  EXPECT_EQ(s1.netdirection, 0.0f);  // straight along +z
  // Row 3: rows of the root table are frames 1, 2 and one step past: each
  // turns 400 x 64; the sum wraps.
  const animsummary &s3 = animsummaries[3];
  EXPECT_EQ(s3.totalturn, int16_t(3 * 400 * 64));
  float sx = 0, sz = 0;
  int32_t turn = 0;
  for (int32_t i = 0; i < 3; i++) {
    turn = int16_t(turn + 400 * 64);
    int32_t heading = int16_t(0x100 * 64 + turn);
    int32_t sine, cosine;
    fixsincos(heading, &sine, &cosine);
    sx += 7.0f * float(sine) / 65536.0f;
    sz += 7.0f * float(cosine) / 65536.0f;
  }
  EXPECT_EQ(s3.netdirection, float(fixatan2(int32_t(sx * 65536.0f), int32_t(sz * 65536.0f))));
  // Fall row 768: root rows 2, 4, 6, 7 carry bit 0; only 1 < i < 12 - 5 count,
  // the last of them (6) gives contact frame 5; the top travel is 9.
  EXPECT_EQ(fallcontactframes[0], 5);
  EXPECT_FLOAT_EQ(falltoptravel[0], 9.0f);
}

TEST(AnimSets, SaveContactFramesAndPoints) {
  // Save rows 1796 (list 1, lknee) with a bit-0 frame, 1818 (list 2, the
  // shoulders' midpoint) and 1797 without one.
  std::vector<animkeys> set7 = synthset(7);
  auto save = [](int32_t n) {
    animkeys k;
    k.name = "save";
    for (int32_t f = 0; f < n; f++) {
      std::vector<int32_t> v = {0, 0, 10};
      for (int32_t g = 0; g < 15; g++) v.insert(v.end(), {g * 10 + f, 50 + g, g - f});
      k.values.push_back(v);
    }
    k.frameflags.assign(size_t(n), 0);
    return k;
  };
  set7[4] = save(10);  // row 1796
  set7[4].frameflags[4] = 1;  // root row 3
  set7[5] = save(6);   // row 1797: no bit 0
  set7[26] = save(8);  // row 1818
  set7[26].frameflags[3] = 1;
  setsfixture fx(withset(7, set7));
  // Joints by hand: joint j is skeleton group j (the root is group 0).
  for (size_t j = 0; j < animjoints.size(); j++) animjoints[j] = int8_t(j);
  savecontacttables();
  EXPECT_EQ(savelist1[0].slot, 0);
  EXPECT_EQ(savelist2[0].slot, 13);
  EXPECT_EQ(savecontactframe[0], 3);
  EXPECT_EQ(savecontactframe[1], 5);  // no bit-0 frame: the last frame
  EXPECT_FLOAT_EQ(savecontactframef[1], 5.0f);
  // Row 1796, lknee (joint 4 = group 5) after 3 steps; straight ahead, 4 rows of 10 travelled.
  const std::array<float, 3> knee = {43.0f, 54.0f, 1.0f + 40.0f};
  EXPECT_EQ(savecontactpoints[0], knee);
  // Row 1818 (slot 13 + 17): the midpoint of lshldr (group 14) and rshldr (group 15) after 2 steps.
  int32_t slot = 13 + 17;
  EXPECT_EQ(savelist2[17].row, 1818);
  EXPECT_EQ(savecontactframe[size_t(slot)], 2);
  const std::array<float, 3> back = {137.0f, 63.5f, 11.5f + 30.0f};
  EXPECT_EQ(savecontactpoints[size_t(slot)], back);
  EXPECT_LE(savelistlowest[0], 3);
  EXPECT_GE(savelisthighest[0], 5);
  EXPECT_LE(savelowest, savelistlowest[1]);
  EXPECT_GE(savehighest, savelisthighest[0]);
}

namespace {

// The folder of the death test's drive, removed by the hook before it ends
// the program.
std::string missingsetfolder;

// The loader's fatal error ends the program; at that moment every set before
// "g_saves.4da" in the load order is loaded and the three after it are not.
// The exit code is the number of sets that are not so.
int32_t missingsetreport(const char *) {
  int wrong = 0;
  for (int32_t s = 0; s < animsetcount; s++)
    if ((animbanks[size_t(s)] != nullptr) != (s != 7 && s != 10 && s != 15)) {
      fprintf(stderr, "set %d\n", static_cast<int>(s));
      wrong++;
    }
  std::error_code ignored;
  std::filesystem::remove_all(missingsetfolder, ignored);
  _exit(wrong);
}

}  // namespace

// Without "g_saves.4da" the load stops there.  The report comes from inside
// the archive's lock, so the test lets it end a process of its own, as it
// ends the game.
TEST(AnimSetsDeathTest, LoadOrderShownByAMissingSet) {
  EXPECT_EXIT(
      {
        std::vector<vivfile> files = synthanimfiles();
        files.erase(files.begin() + 7);
        tempdrive c;
        missingsetfolder = c.root;
        defaultmemtype = 1;
        initmem(1 << 23);
        writebytes(c.host("gamedata/anims.viv"), buildviv(files));
        aborthook = missingsetreport;
        loadanims();
        fprintf(stderr, "the load went on\n");
        std::error_code ignored;
        std::filesystem::remove_all(missingsetfolder, ignored);
        _exit(100);
      },
      testing::ExitedWithCode(0), "");
}
