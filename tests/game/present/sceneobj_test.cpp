// The scene object list: handles and slots, the zone lists, the zone rule over
// the standard rink's boxes, and the per-view sort and draw of a zone.
#include "present/sceneobj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abortcatch.h"

namespace {

// A recording object: its depth key and a log of draws shared by a test.
struct probe {
  int32_t key;
  std::string tag;
  std::vector<std::string> *log;
  int32_t depthcalls = 0;
};

int32_t probedepth(void *user) {
  auto *p = static_cast<probe *>(user);
  ++p->depthcalls;
  return p->key;
}

void probedraw(void *user) {
  auto *p = static_cast<probe *>(user);
  p->log->push_back(p->tag);
}

// The standard rink's boxes as the arena sets them.
void standardboxes() {
  setzonecentre(0, -2064.0f, 2064.0f, -4800.0f, 4800.0f);
  setzonecentre(2, -2269.0f, -2064.0f, 120.0f, 1440.0f);
  setzonecentre(3, -2269.0f, -2064.0f, -96.0f, 96.0f);
  setzonecentre(4, -2269.0f, -2064.0f, -1440.0f, -120.0f);
  setzonecentre(6, 2064.0f, 2269.0f, 144.0f, 551.0f);
  setzonecentre(7, 2064.0f, 2269.0f, -120.0f, 120.0f);
  setzonecentre(8, 2064.0f, 2269.0f, -551.0f, -144.0f);
}

std::vector<int32_t> zonelist(int32_t zone) {
  std::vector<int32_t> slots;
  for (sceneobj *e = scenezones[size_t(zone)].head; e != nullptr; e = e->next)
    slots.push_back(int32_t(e - sceneobjs.data()));
  return slots;
}

class SceneObjects : public testing::Test {
 protected:
  void SetUp() override {
    scenelistrestart();
    standardboxes();
  }
  void TearDown() override { scenelistrestart(); }
};

TEST_F(SceneObjects, HandlesTakeTheLowestFreeSlotAndANewSerial) {
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  const int32_t a = sceneadd("first", pos, nullptr, nullptr, so_figure, 0, nullptr);
  const int32_t b = sceneadd("second", pos, nullptr, nullptr, so_figure, 0, nullptr);
  const int32_t c = sceneadd("third", pos, nullptr, nullptr, so_other, 0, nullptr);
  EXPECT_EQ(a, 256 + 0);
  EXPECT_EQ(b, 2 * 256 + 1);
  EXPECT_EQ(c, 3 * 256 + 2);
  sceneremove(b);
  const int32_t d = sceneadd("fourth", pos, nullptr, nullptr, so_puck, 0, nullptr);
  EXPECT_EQ(d, 4 * 256 + 1);
  // Only the slot part counts: an old handle of slot 1 removes its new owner.
  sceneremove(b);
  EXPECT_EQ(sceneobjs[1].kind, so_free);
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{2, 0}));
  // The reset of a match set-up keeps the serial running.
  scenereset();
  EXPECT_EQ(zonelist(0), std::vector<int32_t>{});
  EXPECT_EQ(sceneadd("again", pos, nullptr, nullptr, so_puck, 0, nullptr), 5 * 256 + 0);
}

TEST_F(SceneObjects, NamesAreBoundedCopies) {
  const float pos[3] = {};
  sceneadd("scoreboard", pos, nullptr, nullptr, so_other, 12, nullptr);
  sceneadd("puck", pos, nullptr, nullptr, so_puck, 0, nullptr);
  EXPECT_EQ(std::string(sceneobjs[0].name.data(), 8), "scoreboa");
  EXPECT_EQ(std::string(sceneobjs[1].name.data(), 8), std::string("puck\0\0\0\0", 8));
}

TEST_F(SceneObjects, ZoneListsPushAtTheHeadAndUnlinkSafely) {
  float pos[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < 3; i++) sceneadd("obj", pos, nullptr, nullptr, so_figure, 0, nullptr);
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{2, 1, 0}));
  // Staying in the zone changes nothing, order included.
  EXPECT_EQ(scenerezone(sceneobjs[1].handle), 0);
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{2, 1, 0}));
  // Moving overhead files the object at the head of zone 12.
  float high[3] = {0.0f, 400.0f, 0.0f};
  sceneobjs[1].position = high;
  EXPECT_EQ(scenerezone(sceneobjs[1].handle), 1);
  EXPECT_EQ(sceneobjs[1].zone, 12);
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(zonelist(12), std::vector<int32_t>{1});
  // An entry already out of its list only frees its slot.
  scenezones[12].head = nullptr;
  sceneremove(sceneobjs[1].handle);
  EXPECT_EQ(sceneobjs[1].kind, so_free);
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{2, 0}));
}

TEST_F(SceneObjects, RemovingFiguresLeavesTheOtherKinds) {
  const float pos[3] = {};
  sceneadd("a", pos, nullptr, nullptr, so_figure, 0, nullptr);
  sceneadd("b", pos, nullptr, nullptr, so_puck, 0, nullptr);
  sceneadd("c", pos, nullptr, nullptr, so_figure, 5, nullptr);
  sceneadd("d", pos, nullptr, nullptr, so_net, 0, nullptr);
  sceneremovefigures();
  EXPECT_EQ(zonelist(0), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(zonelist(5), std::vector<int32_t>{});
  EXPECT_EQ(sceneobjs[0].kind, so_free);
  EXPECT_EQ(sceneobjs[2].kind, so_free);
}

TEST_F(SceneObjects, TheZoneRuleOverTheStandardBoxes) {
  struct point {
    float x, y, z;
    int32_t zone;
  };
  const point points[] = {
      {0.0f, 384.0f, 0.0f, 12},     {5000.0f, 384.0f, 9000.0f, 12}, {0.0f, 383.9f, 0.0f, 0},
      {2064.0f, 0.0f, 0.0f, 7},     {-2064.0f, 0.0f, 0.0f, 3},       {0.0f, 0.0f, 4800.0f, 9},
      {0.0f, 0.0f, -4800.0f, 10},   {0.0f, 0.0f, 4799.0f, 0},        {-2100.0f, 0.0f, 121.0f, 2},
      {-2100.0f, 0.0f, 120.0f, 3},  {-2100.0f, 0.0f, -120.0f, 3},    {-2100.0f, 0.0f, -121.0f, 4},
      {-2100.0f, 0.0f, 1441.0f, 1}, {-2100.0f, 0.0f, -1441.0f, 1},   {-2100.0f, 0.0f, 1440.0f, 2},
      {2100.0f, 0.0f, 145.0f, 6},   {2100.0f, 0.0f, 144.0f, 7},      {2100.0f, 0.0f, -144.0f, 7},
      {2100.0f, 0.0f, -145.0f, 8},  {2100.0f, 0.0f, 552.0f, 5},      {2100.0f, 0.0f, -552.0f, 5},
      {2100.0f, 0.0f, 551.0f, 6},   {2100.0f, 0.0f, -551.0f, 8},
  };
  for (const point &p : points) {
    const float pos[3] = {p.x, p.y, p.z};
    EXPECT_EQ(scenezone(pos), p.zone) << p.x << " " << p.y << " " << p.z;
  }
}

TEST_F(SceneObjects, ASortKeepsPositiveKeysFarToNearInThePool) {
  std::vector<std::string> log;
  probe near{10, "near", &log}, far{900, "far", &log}, culled{-1, "culled", &log}, zero{0, "zero", &log},
      mid{300, "mid", &log}, other{50, "other", &log};
  const float pos[3] = {};
  for (probe *p : {&near, &culled, &far, &zero, &mid})
    sceneadd(p->tag.c_str(), pos, probedepth, probedraw, so_figure, 0, p);
  sceneadd("other", pos, probedepth, probedraw, so_other, 5, &other);
  scenepooltotal = 0;
  // An empty zone takes nothing from the pool and draws nothing.
  scenezones[9].runcount = 7;
  EXPECT_EQ(scenezonesort(scenezones[9]), 0);
  EXPECT_EQ(scenezones[9].runcount, 0);
  EXPECT_EQ(scenepooltotal, 0);
  drawzone(0);
  EXPECT_EQ(log, (std::vector<std::string>{"far", "mid", "near"}));
  EXPECT_EQ(scenepooltotal, 3);
  // The next zone of the same view runs on after the first one's objects.
  drawzone(5);
  EXPECT_EQ(scenezones[5].run, 3);
  EXPECT_EQ(scenepooltotal, 4);
  EXPECT_EQ(log.back(), "other");
  for (probe *p : {&near, &far, &culled, &zero, &mid, &other}) EXPECT_EQ(p->depthcalls, 1) << p->tag;
}

TEST_F(SceneObjects, TheHundredAndFirstAddIsFatal) {
  const float pos[3] = {};
  for (int32_t i = 0; i < sceneobjcount; i++) sceneadd("x", pos, nullptr, nullptr, so_other, 0, nullptr);
  const fatalerror e = expectfatal([&] { sceneadd("x", pos, nullptr, nullptr, so_other, 0, nullptr); });
  EXPECT_EQ(e.message, "sceneadd - SCENE LIST FULL\n");
}

}  // namespace
