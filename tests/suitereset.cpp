// Linked into every test program: after each test a match left running
// ends, the library's exit routines run (as at the program's end: the main
// window closes, the timer stops), the library's and the game's state, the
// platform and the environment are put back as the program found them, so
// that tests pass in any order and all in one process.  What else a test
// changes its own fixture restores.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/contacts.h"
#include "cpu.h"
#include "data/config.h"
#include "data/gamefile.h"
#include "debug.h"
#include "display.h"
#include "engine/animevt.h"
#include "engine/actors.h"
#include "engine/animset.h"
#include "engine/checks.h"
#include "engine/fight.h"
#include "engine/gamedata.h"
#include "engine/gamemain.h"
#include "engine/human.h"
#include "engine/idleanim.h"
#include "engine/pass.h"
#include "engine/pairgeom.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "errors.h"
#include "events/fesound.h"
#include "events/gsnd.h"
#include "events/gsndsfx.h"
#include "events/gsndspeech.h"
#include "events/crowdcue.h"
#include "events/gsndcrowd.h"
#include "events/gsndstream.h"
#include "events/gsndlib.h"
#include "events/skate.h"
#include "frontend/dispman.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/pointer.h"
#include "present/arena.h"
#include "present/overlay.h"
#include "present/ovlpanels.h"
#include "present/wipe.h"
#include "present/dbug.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "events/pbpzones.h"
#include "events/swing.h"
#include "events/audiodir.h"
#include "events/matchaudio.h"
#include "events/organ.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "sndspch.h"
#include "events/statline.h"
#include "events/storyline.h"
#include "file.h"
#include "fixmath.h"
#include "graphics.h"
#include "text.h"
#include "mem.h"
#include "text.h"
#include "iocoord.h"
#include "joystick.h"
#include "keyboard.h"
#include "loadfile.h"
#include "matchharness.h"
#include "mouse.h"
#include "plat/headless.h"
#include "present/ovldraw.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/render.h"
#include "present/sceneobj.h"
#include "present/figassets.h"
#include "present/figskel.h"
#include "present/figure.h"
#include "present/camera.h"
#include "present/targetmark.h"
#include "randnum.h"
#include "row.h"
#include "setbig.h"
#include "present/palregion.h"
#include "present/puck.h"
#include "present/texgroup.h"
// The draw layer's and the ice's resets (their headers bring the clipper's
// point types, which another header here defines its own way).
void resetdrawprim();
void resetice();
void resetmarkings();
void resetnets();
#include "startup.h"
#include "systask.h"
#include "threads.h"
#include "timer.h"
#include "vecmath.h"

extern char **environ;

namespace {

std::map<std::string, std::string> environment() {
  std::map<std::string, std::string> vars;
  for (char **e = environ; e != nullptr && *e != nullptr; e++) {
    const char *equals = strchr(*e, '=');
    if (equals != nullptr) vars[std::string(*e, static_cast<size_t>(equals - *e))] = equals + 1;
  }
  return vars;
}

class suitereset : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest &) override {
    start = environment();
    startrandom = randomstate;
    startmono = monoscreen.load();
    startoutput = debugoutput;
    startview = viewprojection;
    startrows = rowtables;
    startcpu = cpuhardware;
    startconfig = config;
    startfolders = datafolders;
    starthandlers = animhandlers;
    startmemtype = defaultmemtype;
    startfight = fight;
    startworld.save();
    startnearz = nearzint;
    starttext = text;
    startpause = pausestate;
    startringstart = controllerring.start.load();
    startringstop = controllerring.stop.load();
    startringpop = controllerring.pop.load();
  }

  void OnTestEnd(const testing::TestInfo &) override {
    // A match a test left running ends as the game ends it.
    harnessreset();
    // The recorder off, its buffer freed, the state-block registry empty and
    // closed.
    replayreset();
    closestateblocks();
    runexitroutines();
    // The main window closes while the platform still has it.
    resetstartup();
    resetdisplaymodule();
    resetlowtimers();
    // The game's animation banks, its settings and data folders as at start.
    resetanimsets();
    animhandlers = starthandlers;
    fight = startfight;
    // The pair cache's clear only marks its entries stale; a fresh process
    // starts with them zero, as the saved state then shows.
    paircache.fill(pairentry{});
    // The match world and the game-data block as at start (the teams' kept
    // bytes survive a match start; a test starts without them).
    startworld.restore();
    config = startconfig;
    // The game sound layer as at start: every category off, its levels, slots,
    // voices and listener, and its road to the library.
    gsndreset();
    gsndsfxreset();
    gsnd3dreset();
    gsndcrowdreset();
    crowdcuereset();
    gsndstreamreset();
    gsndlib = gsndlibdirect;
    fesoundready = 0;
    gsndhornstate = 0;
    gsndfxbusset = 0;
    gsndspeechreset();
    skatesoundreset();
    // The commentary history (its ring goes with the memory below), rules,
    // rush memory, name samples and the swing gauge as at start.
    pbptokens = pbptokenlist{};
    pbpforward = 1;
    pbplogfolder = {};
    pbpsamples = {};
    pbpsituation = 0x1000;
    pbpfreerules();
    pbprushes = pbprushmemory{};
    swingreset();
    swingoverlay = 0;
    // The rink speech, its banks, the audio director, the organ and the
    // match audio's table as at start (their blocks go with the memory), and
    // the speech sequencer forgotten.
    rinkspeechreset();
    speechbankreset();
    audiodirreset();
    organreset();
    matchaudioreset();
    iSPCH_Reset();
    // The storylines' buffer freed and their facts empty.
    statisfree();
    storylinefactsreset();
    datafolders = startfolders;
    // The panel layer, the display manager, the match pointer and the scene
    // switches they read, as at start (their windows go with the memory).
    dman = dmanstate{};
    stereosplit = stereoeye = 0;
    benchanimseam = false;
    grpanels = {};
    grusedmask = 0;
    grlayer = grlayerstate{-1, -1, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0, grtexunknown, {}, -1.0f, -1, {}};
    GRresetcolours();
    matchcursor = matchcursorstate{};
    cursorwindow = nullptr;
    gmkit = gmkitart{};
    // The kit's whole-page pass over and its shortcuts on.
    gamepassend();
    gamepassshortcuts = true;
    // The in-game menu layers and their pointer.
    gmclear();
    gmpointer = gmpointerstate{};
    // The pause menu's state and the controller ring's operations (a pause
    // the flow asked for swaps in its own producer and keeps the ring's).
    pausestate = startpause;
    controllerring.start.store(startringstart);
    controllerring.stop.store(startringstop);
    controllerring.pop.store(startringpop);
    gmplaysound = GSNDplay;
    stripebars = {};
    // The overlays: slots, queue, fighters, the type table and the art
    // (its files go with the memory).
    overlaystate = overlaystaterec{};
    overlayfight = overlayfightrec{};
    overlaysetpage(0);
    overlayresettypes();
    overlayart = overlayartrec{};
    overlaystat = overlaystatrec{-1, 1, {}, {}, {}};
    overlayshootout = overlayshootoutrec{};
    wipestate = wipestaterec{nullptr, -1, -1, 255, 0, -1, {}};
    brreset();
    mainviewlock = 0;
    isvoodoo = israge = 0;
    hasgouraud = 1;
    scenewidth = 640;
    sceneheight = 480;
    // The scene object list, the detail flags and the card flags.
    freefigures();
    // The figures' shared assets and skeleton live in the pool closed below.
    figureassets = figureassetstate{};
    setfigureskeleton(nullptr);
    scenelistrestart();
    detailrestart();
    // The camera contexts and their shared flags.
    camerarestart();
    directorrestartstate();
    renderrestart();
    // The texture groups, palette regions, draw layer, puck and ice.
    resettexgroups();
    resetpalettes();
    resetdrawprim();
    resetpuck();
    resetice();
    resetnets();
    resetmarkings();
    // The arena's globals and its saved state (a match leaves its doors and
    // scoreboard to the next, as the game's own matches do).
    resetarena();
    hidetargetmarker();
    lockbig();
    if (currentbig.header != nullptr) purgememadr(currentbig.header);
    currentbig = archivehook{};
    unlockbig();
    removerowspace();
    rowtables = startrows;
    closesysfiles();
    // The text state as at start: its draw buffer and font lie in the memory
    // closed below.
    text = starttext;
    closemem();
    // The text draw buffer went with the pool.
    text.fontdraw = nullptr;
    clearmemclasses();
    defaultmemtype = startmemtype;
    aborthook = nullptr;
    abortaudiohook = nullptr;
    abortdisplayhook = nullptr;
    aborttimerhook = nullptr;
    abortmemoryhook = nullptr;
    aborting.store(0);
    reporterrors.store(1);
    seterrorcontext(nullptr, nullptr, 0);
    // The timer's and the system tasks' tables, the random state, the top-up
    // function and the text screen's switch as the program starts with them.
    for (auto &c : timercallbacks) c.store(nullptr);
    settickservice(nullptr);  // its thread ends before the next test
    timerfrequency.store(0);
    resetticks();  // the system tasks' count runs on: their last pass is kept
    timermeasure.store(0);
    timercycles.store(0);
    timerhold.store(0);
    for (systask &t : systasks) {
      t.routine.store(nullptr);
      t.interval.store(0);
      t.due.store(0);
      t.busy.store(0);
    }
    randomstate = startrandom;
    settopupcallback(nullptr);
    // The loading check, the keys, the mouse, the joystick count, the page
    // size and the processor probes as at start.
    postloadcallback = nullptr;
    resetkeyboard();
    resetmouse();
    resetsyspagesize();
    cpuhardware = startcpu;
    isp5 = isp6 = ismmx = isrdts = iscyrix = 0;
    cpuspeed = 0;
    joystickcount = 0;
    joystickcounted = 0;
    monoscreen.store(2);
    for (int32_t p = monopages - 1; p >= 0; p--) {
      monosetpage(p);
      monoclear();
    }
    monosettop(0);
    monosetattr(7);
    monosettab(8);
    debugprintxy(0, 12, "%s", "");
    monoscreen.store(startmono);
    debugoutput = startoutput;
    viewprojection = startview;
    nearzint = startnearz;
    plat::resetplatform();
    std::map<std::string, std::string> now = environment();
    if (now == start) return;
    for (const auto &[name, value] : now)
      if (start.find(name) == start.end()) unsetenv(name.c_str());
    for (const auto &[name, value] : start) {
      auto it = now.find(name);
      if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
    }
  }

 private:
  std::map<std::string, std::string> start;
  pausestaterec startpause{};
  ringoperation startringstart = nullptr;
  ringoperation startringstop = nullptr;
  ringpopoperation startringpop = nullptr;
  std::array<uint32_t, 6> startrandom{};
  int32_t startmono = 0;
  int32_t startoutput = 0;
  rowspace startrows{};
  cpuprobe startcpu{};
  configrecord startconfig{};
  decltype(datafolders) startfolders{};
  decltype(animhandlers) starthandlers{};
  uint32_t startmemtype = 0;
  fightwords startfight{};
  // The game's match world: the rink, the actors and their records, the
  // teams, the match state, the start table, the drill, the game data, the
  // possession words, the figures' points, the human controls, the
  // presentation machine and the computer players.
  struct gameworld {
    rinkwords rink{};
    decltype(::actors) actors{};
    decltype(::objectives) objectives{};
    decltype(::motions) motions{};
    decltype(::steers) steers{};
    decltype(::animslots) animslots{};
    decltype(::teams) teams{};
    matchstate state{};
    decltype(::starttable) starttable{};
    const uint8_t *drill = nullptr;
    int32_t drillsize = 0;
    decltype(::gamedata) data{};
    possessionwords possession{};
    decltype(::figurepoints) figurepoints{};
    decltype(::figureposepending) figureposepending{};
    humanslots slots{};
    humanscratch input{};
    humanactionlayer humanlayer{};
    // The presentation machine: the replay viewer leaves it frozen for its
    // caller to thaw, which a test of the viewer alone never does.
    uint8_t presentation = 0;
    presentrecord record{};
    presentwords kept{};
    int32_t frozen = 0;
    int32_t replaying = 0;
    int32_t ready = 0;
    int32_t inset = -1;
    int32_t insetend = 0;
    // The computer players' records and services, the contact table, the
    // checks, the goalies' idles and the tick's command.
    decltype(::aiactors) ai{};
    teamaiblock aiteam{};
    aimatch aimatchwords{};
    aiservices services{};
    contacttable contacttab{};
    checkrequest check{};
    checkwords checkword{};
    decltype(::goalieidles) idles{};
    tickcommand tick{};
    void save() {
      rink = ::rink;
      actors = ::actors;
      objectives = ::objectives;
      motions = ::motions;
      steers = ::steers;
      animslots = ::animslots;
      teams = ::teams;
      state = ::mstate;
      starttable = ::starttable;
      drill = currentdrill;
      drillsize = currentdrillsize;
      data = ::gamedata;
      possession = ::possession;
      figurepoints = ::figurepoints;
      figureposepending = ::figureposepending;
      slots = hslots;
      input = hinput;
      humanlayer = humanactions;
      presentation = presentstate;
      record = present;
      kept = presentkept;
      frozen = presentfrozen;
      replaying = replayactive;
      ready = replayready;
      inset = insethandle;
      insetend = insetcloses;
      ai = aiactors;
      aiteam = aiteams;
      aimatchwords = aim;
      services = aisvc;
      contacttab = contacts;
      check = checkreq;
      checkword = checkstate;
      idles = goalieidles;
      tick = currenttick;
    }
    void restore() const {
      ::rink = rink;
      ::actors = actors;
      ::objectives = objectives;
      ::motions = motions;
      ::steers = steers;
      ::animslots = animslots;
      ::teams = teams;
      ::mstate = state;
      ::starttable = starttable;
      currentdrill = drill;
      currentdrillsize = drillsize;
      ::gamedata = data;
      ::possession = possession;
      ::figurepoints = figurepoints;
      ::figureposepending = figureposepending;
      hslots = slots;
      hinput = input;
      humanactions = humanlayer;
      presentstate = presentation;
      present = record;
      presentkept = kept;
      presentfrozen = frozen;
      replayactive = replaying;
      replayready = ready;
      insethandle = inset;
      insetcloses = insetend;
      aiactors = ai;
      aiteams = aiteam;
      aim = aimatchwords;
      aisvc = services;
      contacts = contacttab;
      checkreq = check;
      checkstate = checkword;
      goalieidles = idles;
      currenttick = tick;
    }
  };
  gameworld startworld{};
  projectionvalues startview{};
  decltype(nearzint) startnearz{};
  textstate starttext{};
};

// The settings never reach the user's own registry: a test that saves them
// (a match's end, a settings screen) would leave its values, zero volumes and
// all, for the program's next run.  Every test program keeps its registry
// under a configuration folder of its own, made before main (so that the
// environment the tests restore names it) and removed when the program ends,
// also after only listing its tests.  A child started again from the same
// program (a death test) uses its parent's folder.
struct privateconfig {
  privateconfig() {
    const char *inherited = getenv("RINKGAME_TESTCONFIG");
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (inherited != nullptr && xdg != nullptr && strcmp(inherited, xdg) == 0) return;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "rinktest-config-XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) {
      fprintf(stderr, "no private configuration folder for the tests (%s)\n", pattern.c_str());
      std::abort();
    }
    folder = pattern;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("RINKGAME_TESTCONFIG", folder.c_str(), 1);
  }
  ~privateconfig() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  privateconfig(const privateconfig &) = delete;
  privateconfig &operator=(const privateconfig &) = delete;
  std::string folder;  // empty when the parent's is used
};
privateconfig ownconfig;

// Installed before main runs the tests.
const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new suitereset);
  return true;
}();

}  // namespace
