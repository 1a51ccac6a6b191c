// The options screen: its 52 controls over the 25 items, the live effects
// of the help switch and the two volumes, the option groups, the defaults
// and the question on leaving.
#include "frontend/optscreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/config.h"
#include "demolayouts.h"
#include "events/gsnd.h"
#include "fakedriverhost.h"
#include "frontend/buttons.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/sliders.h"
#include "frontend/texts.h"
#include "morveldll.h"
#include "present/params.h"
#include "present/render.h"
#include "screenfixture.h"

namespace {

// The screen the options screen is opened from and goes back to.
void backdrop(menuword *args) { removescreenhandler(backdrop, args[0]); }

// The options screen opened over the backdrop through the history, with the
// stream and effects categories switched on and the library's stream volume
// call answered by the recorder.
struct optfixture {
  // edit sets the settings the screen opens with.
  // The 3D module answers which resolutions exist: the fake's modes offer
  // all five unless a test takes the depth buffers of one away.
  explicit optfixture(const std::function<void(configrecord &)> &edit = {}, int32_t missing = -1) {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    for (drivermode &m : fake.state().modes)
      if (missing >= 0 && m.width == modewidth(missing)) m.depthbuffers = 1;
    if (edit) edit(config);
    f.enter(backdrop);
    menuleave();
    gotoscreen(optionsscreen, 0, 0, 0, 0);
    f.passes(3);
    kept = gsnd;
    gsnd.category[gsnd_system] = 1;
    gsnd.category[gsnd_stream] = 1;
    gsnd.category[gsnd_effects] = 1;
    f.shell.sound.answers["SNDstreamautovol"] = 0;
  }
  ~optfixture() {
    gsnd = kept;
    endfakedrivertest();
  }
  FEcontrol *control(int32_t item) { return &opt.controls[2 * item + 1]; }
  FEcontrol *label(int32_t item) { return &opt.controls[2 * item]; }
  // Chooses index i on an item's cycling button, or value v on its slider.
  void choose(int32_t item, int32_t v) {
    FEcontrol *c = control(item);
    if (c->tag == fetagsld) {
      setslider(c, v);
      c->user(c, fepointermoved);
    } else {
      settoggle(c, v);
      c->user(c, fechosen);
    }
  }
  void press(FEcontrol *c) {
    c->user(c, fechosen);
    f.passes(2);
  }
  // Answers the open dialog with the button whose byte is choice.
  void answer(int32_t choice) {
    FEcontrol *box = menutopcontrols();
    ASSERT_NE(box, nullptr);
    for (int32_t i = 0; i < controlchildcount(box); i++) {
      FEcontrol *b = &box->children[i];
      if (controlbyte(b) != choice) continue;
      b->user(b, fechosen);
      f.passes(3);
      return;
    }
    FAIL() << "no button " << choice;
  }
  std::vector<int32_t> streamvolumes() const {
    std::vector<int32_t> v;
    for (const sndcall &c : f.shell.sound.named("SNDstreamautovol")) v.push_back(c.args.size() > 1 ? c.args[1] : -1);
    return v;
  }
  bool onbackdrop() {
    screenhandler h = nullptr;
    return currentscreen(&h) != 0 && h == backdrop && opt.controls == nullptr;
  }

  fakedriverhold fake;
  screenfixture f;
  gsndstate kept{};
};

int32_t layoutx(const char *name) {
  for (const demoitem &d : optionitems())
    if (d.name == name) return d.x;
  return -1;
}
int32_t layouty(const char *name) {
  for (const demoitem &d : optionitems())
    if (d.name == name) return d.y;
  return -1;
}

int32_t shown(const FEcontrol *c) { return c->tag == fetagsld ? sliderof(c).value : gettoggle(c); }

std::string labeltext(const FEcontrol *c) {
  for (int32_t i = 0; i < controlelementcount(c); i++)
    if (c->elements[i].ops == &guitextops) return c->elements[i].txt.text;
  return "";
}

// The screen rows (top, bottom) that a control's elements cover, from its
// origin on.
std::pair<int32_t, int32_t> rowsof(const FEcontrol *c, int32_t first, int32_t count) {
  int32_t origin[2] = {0, 0};
  controlorigin(c, origin);
  int16_t box[4] = {1000, 1000, 0, 0};
  extentelements(origin[0], origin[1], c->elements + first, count, box);
  return {box[1], box[3]};
}

}  // namespace

TEST(OptionsScreen, TheItemsTable) {
  struct row {
    const char *name;
    int32_t title;
    std::vector<int32_t> choices;  // empty for a slider
    int32_t range;
    int32_t configrecord::*field;
    int32_t help, defaultvalue;
  };
  const std::vector<row> rows = {
      {"SCO", 1503, {34, 33}, 0, &configrecord::clock, 1580, 0},
      {"PID", 1919, {211, 67, 194, 240}, 0, &configrecord::names, 1582, 1},
      {"CAM", 509, {635, 636, 637, 638, 639, 640, 641}, 0, &configrecord::camera, 1581, 4},
      {"HLP", 1478, {34, 33}, 0, &configrecord::helptext, 1590, 1},
      {"ITE", 101, {34, 33}, 0, &configrecord::icetexture, 1861, 1},
      {"COL", 898, {34, 33}, 0, &configrecord::colour, 0, 1},
      {"AUD", 946, {944, 945, 943}, 0, &configrecord::audioquality, 1588, 2},
      {"PSH", 1013, {34, 33}, 0, &configrecord::puckshadow, 1589, 1},
      {"DOL", 172, {34, 33}, 0, &configrecord::dolby, 1579, 0},
      {"SIZ", 996, {992, 993, 994, 995}, 0, &configrecord::windowsize, 1585, 3},
      {"MUS", 74, {}, 101, &configrecord::musicvolume, 1595, 100},
      {"FES", 77, {}, 101, &configrecord::frontendspeechvolume, 1598, 100},
      {"SFX", 73, {}, 101, &configrecord::soundvolume, 1596, 100},
      {"IGS", 78, {}, 101, &configrecord::rinkspeechvolume, 1599, 100},
      {"CRO", 75, {}, 101, &configrecord::crowdvolume, 1597, 100},
      {"PBP", 82, {}, 101, &configrecord::pbpvolume, 1600, 100},
      {"PPD", 1473, {}, 255, &configrecord::onplayplayer, 1591, 128},
      {"RPD", 1474, {}, 255, &configrecord::offplayplayer, 1592, 128},
      {"PAD", 1475, {}, 255, &configrecord::onplayarena, 1593, 128},
      {"RAD", 1476, {}, 255, &configrecord::offplayarena, 1594, 128},
      {"ELR", 1477, {1512, 1513}, 0, &configrecord::lightingenable, 1583, 0},
      {"ER", 989, {1512, 1513}, 0, &configrecord::reflectionsenable, 1584, 1},
      {"SR", 1785, {}, 0, &configrecord::gfxmode, 1586, 0},
      {"CD", 1823, {1824, 1825}, 0, &configrecord::render16bit, 1587, 0},
      {"SHT", 1848, {34, 33}, 0, &configrecord::shotmeter, 1849, 1},
  };
  ASSERT_EQ(rows.size(), size_t(optitemcount));
  // Values the defaults do not hold, so that the controls show each field.
  optfixture t([&](configrecord &c) {
    for (size_t i = 0; i < rows.size(); i++) c.*rows[i].field = rows[i].defaultvalue == 0 ? 1 : 0;
    c.camera = 3;
    c.gfxmode = 0;
    c.musicvolume = 37;
    c.onplayarena = 201;
  });
  ASSERT_NE(opt.controls, nullptr);
  EXPECT_EQ(menucontrols(), opt.controls);
  EXPECT_EQ(menucontrolcount(), 52);
  for (size_t i = 0; i < rows.size(); i++) {
    const row &r = rows[i];
    SCOPED_TRACE(r.name);
    const int32_t item = int32_t(i);
    EXPECT_STREQ(optitems[i].name, r.name);
    FEcontrol *label = t.label(item), *c = t.control(item);
    const std::string title = std::string(r.name) + "T";
    EXPECT_EQ(label->x, layoutx(title.c_str()));
    EXPECT_EQ(label->y, layouty(title.c_str()));
    EXPECT_EQ(labeltext(label), gettext(0, r.title));
    EXPECT_EQ(c->x, layoutx(r.name));
    EXPECT_EQ(c->y, layouty(r.name));
    if (r.range != 0) {
      ASSERT_EQ(c->tag, fetagsld);
      EXPECT_EQ(sliderof(c).range, r.range - 1);
      ASSERT_GT(controlchildcount(c), 0);
      EXPECT_STREQ(c->children[0].helptext, gettext(0, r.help));
    } else {
      ASSERT_EQ(c->tag, fetagtgl);
      if (r.help != 0)
        EXPECT_STREQ(c->helptext, gettext(0, r.help));
      else
        EXPECT_EQ(c->helptext, nullptr);
      // Stepping through every choice shows each text in turn.
      if (!r.choices.empty()) {
        for (size_t k = 0; k < r.choices.size(); k++) {
          settoggle(c, int32_t(k));
          EXPECT_EQ(gettoggle(c), int32_t(k));
          EXPECT_EQ(c->elements[2].txt.text, gettext(0, r.choices[k])) << k;
        }
      }
    }
  }
  // The controls showed the fields: "Camera" 3 as index 1, the volumes.
  EXPECT_EQ(opt.work.camera, 3);
  EXPECT_EQ(opt.controls[51].elements != nullptr, true);
  // The defaults button and the back button close the list.
  EXPECT_EQ(opt.controls[optdefaultscontrol].x, layoutx("DEF"));
  EXPECT_STREQ(opt.controls[optdefaultscontrol].helptext, gettext(0, 1628));
  EXPECT_EQ(opt.controls[optdefaultscontrol].elements[2].txt.text, gettext(0, 37));
  // The defaults set every field of the table and the control shows it.
  t.press(&opt.controls[optdefaultscontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogconfirmed);
  for (size_t i = 0; i < rows.size(); i++) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(opt.work.*rows[i].field, rows[i].defaultvalue);
    const int32_t expected = rows[i].field == &configrecord::camera ? rows[i].defaultvalue - 2 : rows[i].defaultvalue;
    EXPECT_EQ(shown(t.control(int32_t(i))), expected);
  }
}

// A setting's value is read along its title's line: a cycling button's
// text is printed on the title's rows (the button lays it out 15 below its
// point, beside the bullet) and a slider's bar runs through them.
TEST(OptionsScreen, EveryValueSitsOnItsTitlesLine) {
  optfixture t;
  ASSERT_NE(opt.controls, nullptr);
  for (int32_t item = 0; item < optitemcount; item++) {
    SCOPED_TRACE(optitems[size_t(item)].name);
    FEcontrol *label = t.label(item), *c = t.control(item);
    const auto title = rowsof(label, 0, controlelementcount(label));
    ASSERT_LT(title.first, title.second);
    if (c->tag == fetagsld) {
      ASSERT_GT(controlchildcount(c), 0);
      const FEcontrol *track = &c->children[0];
      const auto bar = rowsof(track, 0, controlelementcount(track));
      const int32_t middle = (bar.first + bar.second) / 2;
      EXPECT_GE(middle, title.first) << bar.first << ".." << bar.second << " against " << title.first << ".." << title.second;
      EXPECT_LE(middle, title.second) << bar.first << ".." << bar.second << " against " << title.first << ".." << title.second;
    } else {
      // The normal-state text: the same font as the title's.
      EXPECT_EQ(rowsof(c, 2, 1), title);
    }
  }
  // The defaults button's text is on the last line of the left column.
  EXPECT_EQ(rowsof(&opt.controls[optdefaultscontrol], 2, 1), rowsof(t.label(12), 0, 1));
}

TEST(OptionsScreen, ControlsShowTheirFields) {
  optfixture t([&](configrecord &c) {
    c.camera = 4;
    c.musicvolume = 37;
    c.onplayarena = 201;
    c.names = 3;
  });
  EXPECT_EQ(shown(t.control(2)), 2);  // "Camera" 4
  EXPECT_EQ(shown(t.control(10)), 37);
  EXPECT_EQ(shown(t.control(18)), 201);
  EXPECT_EQ(shown(t.control(1)), 3);
  // Choosing camera index 0 stores "Camera" 2.
  t.choose(2, 0);
  EXPECT_EQ(opt.work.camera, 2);
  EXPECT_EQ(config.camera, 4);
}

TEST(OptionsScreen, ResolutionsListTheAvailableOnes) {
  // Resolution 1 has too few depth buffers: the list holds 0, 2, 3 and 4.
  optfixture t([&](configrecord &c) { c.gfxmode = 1; }, 1);
  const std::vector<int32_t> listed = {0, 2, 3, 4};
  ASSERT_EQ(opt.screencount, int32_t(listed.size()));
  for (size_t i = 0; i < listed.size(); i++) {
    EXPECT_EQ(opt.screennumber[i], listed[i]);
    EXPECT_EQ(std::string(opt.screenres[i]),
              std::to_string(modewidth(listed[i])) + " x " + std::to_string(modeheight(listed[i])));
  }
  FEcontrol *sr = t.control(optitemresolution);
  EXPECT_EQ(sr->elements[2].txt.text, opt.screenres[0]);
  // A stored mode missing from the list shows entry 0 and stays as it is
  // until a choice is made; a choice stores the resolution's number.
  EXPECT_EQ(gettoggle(sr), 0);
  EXPECT_EQ(opt.work.gfxmode, 1);
  t.choose(optitemresolution, 2);
  EXPECT_EQ(opt.work.gfxmode, 3);
  t.choose(optitemresolution, 0);
  EXPECT_EQ(opt.work.gfxmode, 0);
}

TEST(OptionsScreen, StoredResolutionShowsItsEntry) {
  optfixture t([&](configrecord &c) { c.gfxmode = 3; }, 1);
  EXPECT_EQ(gettoggle(t.control(optitemresolution)), 2);
}

TEST(OptionsScreen, HelpSwitchActsAtOnce) {
  optfixture t([&](configrecord &c) { c.helptext = 1; });
  FEcontrol *music = t.control(optitemmusic);
  menusetfocus(music);
  t.choose(optitemhelp, 0);
  EXPECT_EQ(config.helptext, 0);
  EXPECT_EQ(opt.work.helptext, 0);
  // The focus moved to the switch, which shows its help text.
  EXPECT_EQ(menufocus(), t.control(optitemhelp));
  EXPECT_EQ(controlstate(t.control(optitemhelp)), fefocused);
  EXPECT_EQ(controlstate(music), fenormal);
  EXPECT_STREQ(menuhelpline, gettext(0, 1590));
  // Leaving with the change discarded puts the switch back.
  t.press(&opt.controls[optbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogsecondchoice);
  EXPECT_EQ(config.helptext, 1);
  EXPECT_TRUE(t.onbackdrop());
}

TEST(OptionsScreen, VolumesActAtOnceAndDiscardRestoresTheMusic) {
  optfixture t([&](configrecord &c) {
    c.musicvolume = 80;
    c.soundvolume = 90;
  });
  t.f.shell.sound.clear();
  t.choose(optitemmusic, 25);
  t.choose(optitemsfx, 40);
  EXPECT_EQ(gsnd.sfxvol, 40);
  EXPECT_EQ(t.streamvolumes(), std::vector<int32_t>{gsndlibvol(25)});
  EXPECT_EQ(config.musicvolume, 80);
  t.press(&opt.controls[optbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.f.shell.sound.clear();
  t.answer(dialogsecondchoice);
  EXPECT_EQ(t.streamvolumes(), std::vector<int32_t>{gsndlibvol(80)});
  EXPECT_EQ(gsnd.sfxvol, 90);
  EXPECT_EQ(config.musicvolume, 80);
  EXPECT_EQ(config.soundvolume, 90);
  EXPECT_TRUE(t.onbackdrop());
}

TEST(OptionsScreen, KeepCopiesTheWorkAndStayKeepsTheScreen) {
  optfixture t([&](configrecord &c) { c.dolby = 0; });
  t.choose(8, 1);
  t.press(&opt.controls[optbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogcancelled);  // stay
  EXPECT_EQ(menulayer(), 0);
  EXPECT_NE(opt.controls, nullptr);
  EXPECT_EQ(config.dolby, 0);
  t.press(&opt.controls[optbackcontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogfirstchoice);
  EXPECT_EQ(config.dolby, 1);
  EXPECT_TRUE(t.onbackdrop());
}

TEST(OptionsScreen, LeavingUnchangedAsksNothing) {
  for (bool changedback : {false, true}) {
    SCOPED_TRACE(changedback);
    optfixture t([&](configrecord &c) {
      c.puckshadow = 1;
      c.crowdvolume = 60;
    });
    if (changedback) {
      t.choose(7, 0);
      t.choose(14, 10);
      t.choose(7, 1);
      t.choose(14, 60);
    }
    t.press(&opt.controls[optbackcontrol]);
    EXPECT_EQ(menulayer(), 0);
    EXPECT_TRUE(t.onbackdrop());
  }
}

TEST(OptionsScreen, OptionGroups) {
  struct row {
    int32_t hardware, gfxmode, colour16;
    bool elr, er, ite, siz, cd;
  };
  const row rows[] = {
      {1, 0, 0, true, true, false, false, false}, {1, 1, 1, true, true, false, false, false},
      {0, 0, 0, false, false, true, true, true},  {0, 1, 0, false, false, true, false, true},
      {0, 0, 1, false, false, true, false, true},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.hardware << r.gfxmode << r.colour16);
    optfixture t([&](configrecord &c) {
      c.gfxmode = r.gfxmode;
      c.render16bit = r.colour16;
    });
    // The headless front end runs in software: the accelerated case sets
    // the working copy's switch and updates the groups.
    if (r.hardware != 0) {
      opt.work.hardwareacceleration = 1;
      optgroups();
    }
    auto on = [&](int32_t item) {
      const bool a = (t.control(item)->flags & feenabled) != 0, b = (t.label(item)->flags & feenabled) != 0;
      EXPECT_EQ(a, b) << item;
      return a;
    };
    EXPECT_EQ(on(20), r.elr);
    EXPECT_EQ(on(21), r.er);
    EXPECT_EQ(on(4), r.ite);
    EXPECT_EQ(on(9), r.siz);
    EXPECT_EQ(on(23), r.cd);
  }
  // In software, choosing 16-bit rendering or another resolution disables
  // the window size at once.
  optfixture t([&](configrecord &c) {
    c.gfxmode = 0;
    c.render16bit = 0;
  });
  EXPECT_NE(t.control(9)->flags & feenabled, 0u);
  t.choose(optitemcolour16, 1);
  EXPECT_EQ(t.control(9)->flags & feenabled, 0u);
  t.choose(optitemcolour16, 0);
  EXPECT_NE(t.control(9)->flags & feenabled, 0u);
  t.choose(optitemresolution, 1);
  EXPECT_EQ(t.control(9)->flags & feenabled, 0u);
}

TEST(OptionsScreen, DefaultsAskFirstAndSetTheVolumes) {
  optfixture t([&](configrecord &c) {
    c.musicvolume = 20;
    c.soundvolume = 30;
    c.organvolume = 5;
    c.pbpseed = 7;
    c.dxsound = 0;
    c.reversecam = 1;
  });
  t.press(&opt.controls[optdefaultscontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.answer(dialogcancelled);
  EXPECT_EQ(opt.work.musicvolume, 20);
  t.press(&opt.controls[optdefaultscontrol]);
  ASSERT_EQ(menulayer(), 1);
  t.f.shell.sound.clear();
  t.answer(dialogconfirmed);
  EXPECT_EQ(opt.work.organvolume, 100);
  EXPECT_EQ(opt.work.pbpseed, 0);
  EXPECT_EQ(opt.work.dxsound, 1);
  EXPECT_EQ(opt.work.reversecam, 0);
  EXPECT_EQ(opt.work.musiconoff, 1);
  EXPECT_EQ(opt.work.soundonoff, 1);
  EXPECT_EQ(gsnd.sfxvol, 100);
  EXPECT_EQ(t.streamvolumes(), std::vector<int32_t>{gsndlibvol(100)});
  // The live record is untouched until kept.
  EXPECT_EQ(config.musicvolume, 20);
}
