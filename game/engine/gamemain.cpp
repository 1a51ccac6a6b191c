// The game's main: start-up, the outer loop between the front end and a
// match, the ending, and the match launch (game state, one match, cursor).
#include "engine/gamemain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu.h"
#include "data/activate.h"
#include "data/config.h"
#include "data/crand.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "data/gamefile.h"
#include "data/loadtable.h"
#include "data/stats.h"
#include "data/stubs.h"
#include "data/sysinfo.h"
#include "debug.h"
#include "engine/actors.h"
#include "engine/drill.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/matchdrv.h"
#include "engine/setupcmd.h"
#include "errors.h"
#include "events/soundflags.h"
#include "fileio.h"
#include "frontend/frontend.h"
#include "graphics.h"
#include "hal.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "plat/clock.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "present/params.h"
#include "present/services.h"
#include "randnum.h"
#include "snd.h"
#include "startup.h"
#include "timer.h"

std::array<int32_t, 2> savedgamechoice{-1, -1};
int64_t animcpuspeed = 0;
int32_t highlightheld = 0;
int32_t highlightmode = 0;
int32_t highlightleague = 0;
gametraceproc gamemaintrace = nullptr;
window *cursorwindow = nullptr;

namespace {

constexpr char appname[] = "ZEP 99";
constexpr int32_t matchfontrow = 113;  // "FONT.FFN"

void *matchfont = nullptr;

void trace(const char *step, int64_t value = 0) {
  if (gamemaintrace != nullptr) gamemaintrace(step, value);
}

// The three start-up messages in the five languages.
constexpr const char *messages[3][5] = {
    {
        "There is not enough space on your hard drive to run\nthe game.  Please free some space and try again.\n\n",
        "Det finns inte tillräckligt med utrymme på hårddisken för att köra\nspelet.  Frigör lite utrymme och "
        "försök igen.\n\n",
        "Auf Ihrer Festplatte ist nicht genügend Platz, um\ndas Spiel auszuführen.  Bitte schaffen Sie Platz und "
        "versuchen Sie es erneut.\n\n",
        "Kiintolevylläsi ei ole tarpeeksi tilaa\npelin käynnistämiseen.  Vapauta tilaa ja yritä uudelleen.\n\n",
        "Il n'y a pas assez d'espace sur votre disque dur pour lancer\nle jeu.  Veuillez libérer de l'espace et "
        "réessayer.\n\n",
    },
    {
        "This game requires DirectX 6.0 drivers to run.\nThese drivers could not be found\ninstalled on your "
        "system.\nPlease run the setup program to install the\nDirectX drivers.\n\n",
        "Spelet kräver drivrutiner för DirectX 6.0.\nDessa drivrutiner kunde inte hittas\npå ditt system.\nKör "
        "installationsprogrammet för att installera\ndrivrutinerna för DirectX.\n\n",
        "Dieses Spiel benötigt DirectX 6.0-Treiber.\nDiese Treiber wurden auf Ihrem System\nnicht gefunden.\nBitte "
        "starten Sie das Setup-Programm, um die\nDirectX-Treiber zu installieren.\n\n",
        "Tämä peli vaatii DirectX 6.0 -ajurit.\nNäitä ajureita ei löytynyt\njärjestelmästäsi.\nAsenna "
        "DirectX-ajurit\nasennusohjelmalla.\n\n",
        "Ce jeu nécessite les pilotes DirectX 6.0.\nCes pilotes sont introuvables\nsur votre système.\nVeuillez "
        "lancer le programme d'installation pour installer\nles pilotes DirectX.\n\n",
    },
    {
        "The game is not properly installed on the \nhard drive.  Please reinstall and try again.\n",
        "ZEP 99 är inte korrekt installerat på \nhårddisken.  Installera om och försök igen.\n",
        "ZEP 99 ist nicht richtig auf der \nFestplatte installiert.  Bitte installieren Sie neu und versuchen Sie "
        "es erneut.\n",
        "ZEP 99 ei ole asennettu oikein \nkiintolevylle.  Asenna uudelleen ja yritä uudestaan.\n",
        "Le jeu n'est pas correctement installé sur le \ndisque dur.  Veuillez le réinstaller et réessayer.\n",
    },
};

}  // namespace

void showstartupmessage(int32_t message) {
  plat::messagebox(startupmessage(message, config.language), appname, plat::mb_ok | plat::mb_iconinformation);
}

namespace {


// Free space of drive C: in KB, and whether the system could be asked at
// all.  A disk that answers 0 KB is full; a query that fails reads as 0 and
// passes, as a machine that cannot report its space should not be refused.
bool diskspaceok(uint64_t freekb) {
  if (freekb >= neededdiskkb) return true;
  if (freekb > 0) return false;
  plat::diskgeometry g{};
  return !plat::diskinfo("C:\\", &g);
}

// What is wrong with database file 1 (null when nothing is): it must exist,
// be readable and not be read-only.  The check goes through the platform's
// files, so that their fault switches reach it.
const char *installationproblem(const char *path) {
  if (path == nullptr) return "has no name";
  uint32_t attributes = plat::fileattributes(path);
  if (attributes == plat::noattributes) return "is not there";
  if ((attributes & plat::attrdirectory) != 0) return "is a folder";
  if ((attributes & plat::attrreadonly) != 0) return "is read-only";
  plat::file f = plat::fileopen(path, plat::accessread, plat::shareread | plat::sharewrite,
                                plat::filecreation::openexisting, 0);
  if (f == plat::nofile) return "cannot be opened";
  uint8_t first = 0;
  uint32_t got = 0;
  bool read = plat::fileread(f, &first, 1, &got);
  plat::fileclose(f);
  return read ? nullptr : "cannot be read";
}

// Where a database file was looked for on the disk: its host path, or (its
// folder being missing too) the drive's folder with the rest of the name.
std::string hostnameof(const char *path) {
  char drive[plat::maxpath] = "?";
  if (path != nullptr && path[0] != 0 && path[1] == ':') plat::drivefolder(path[0], drive, sizeof drive);
  char host[plat::maxpath] = "";
  if (path != nullptr && plat::hostpath(path, host, sizeof host, true)) return host;
  std::string rest = path != nullptr && path[0] != 0 && path[1] == ':' ? path + 2 : "";
  for (char &c : rest)
    if (c == '\\') c = '/';
  return std::string(drive) + (!rest.empty() && rest[0] == '/' ? "" : "/") + rest;
}

// The message box says only that the game is not installed; the debug output
// and stderr also say which file was looked for, where, and how to point the
// program at a game folder.
bool installationok() {
  const char *path = DBfilename(1);
  const char *problem = installationproblem(path);
  if (problem == nullptr) return true;
  char drive[plat::maxpath] = "?";
  if (path != nullptr && path[0] != 0 && path[1] == ':') plat::drivefolder(path[0], drive, sizeof drive);
  const std::string hostname = hostnameof(path);
  const char *host = hostname.c_str();
  debugprintf(nullptr, 0, "gamemain - DATABASE FILE '%s' (%s) %s\n", path != nullptr ? path : "", host, problem);
  fprintf(stderr,
          "%s: the database file %s was looked for at %s and %s.\n"
          "%s: RINKGAME_DIR names the game folder, the one that holds DB/ZEP99001.DBF (drive C: is now %s).\n",
          appname, path != nullptr ? path : "", host, problem, appname, drive);
  return false;
}

// The front end could not open the database: stderr names the file and what
// is wrong with it.
void reportdatabase() {
  for (int32_t n : {1, 0}) {
    const std::string problem = databasefault(n);
    if (problem.empty()) continue;
    const char *path = DBfilename(n);
    debugprintf(nullptr, 0, "gamemain - DATABASE FILE '%s' (%s) %s\n", path, hostnameof(path).c_str(),
                problem.c_str());
    fprintf(stderr, "%s: the database file %s (%s) %s.\n", appname, path, hostnameof(path).c_str(), problem.c_str());
    return;
  }
  fprintf(stderr, "%s: the database in %s could not be opened.\n", appname, hostnameof(DBfilename(1)).c_str());
}

// A saved file's head: the full 3,203 bytes, a magic of the kind asked for and
// the number it was asked by.
bool plausiblehead(const uint8_t *head, bool highlight, uint32_t number) {
  uint32_t magic = get32le(head + gd_magic);
  if ((magic == gd_highlightmagic) != highlight) return false;
  return get32le(head + gd_filenumber) == number;
}

}  // namespace

// The same checks as the database's own: a header that names a size, the
// chunk table, every chunk inside the file.
std::string databasefault(int32_t n) {
  const char *path = DBfilename(n);
  if (path == nullptr || path[0] == 0) return "has no name";
  if (plat::fileattributes(path) == plat::noattributes) return "is not there";
  plat::file f = plat::fileopen(path, plat::accessread, plat::shareread | plat::sharewrite,
                                plat::filecreation::openexisting, 0);
  if (f == plat::nofile) return "cannot be opened";
  const int64_t length = plat::filelength(f);
  uint8_t head[DBdataoffset] = {};
  uint32_t got = 0;
  const bool read = plat::fileread(f, head, sizeof head, &got);
  plat::fileclose(f);
  char text[200];
  if (!read || length < 0) return "cannot be read";
  if (got < static_cast<uint32_t>(DBdataoffset)) {
    snprintf(text, sizeof text, "holds %lld bytes, fewer than its header and chunk table (%d bytes): it is cut short",
             static_cast<long long>(length), static_cast<int>(DBdataoffset));
    return text;
  }
  DBheader header{};
  DBdecodeheader(head, &header);
  if (header.totalsize == 0) return "says in its header that it holds nothing (a total size of 0): it is damaged";
  if (header.chunkcount > static_cast<uint32_t>(DBmaxchunks)) {
    snprintf(text, sizeof text, "names %u chunks in its header, more than %d: it is damaged",
             static_cast<unsigned>(header.chunkcount), static_cast<int>(DBmaxchunks));
    return text;
  }
  for (uint32_t i = 0; i < header.chunkcount; i++) {
    DBchunk c{};
    DBdecodechunk(head + DBheadersize + DBchunksize * i, &c);
    const uint64_t end = static_cast<uint64_t>(c.offset) + c.size;
    if (end > static_cast<uint64_t>(length)) {
      snprintf(text, sizeof text, "holds %lld bytes, but its chunk %u runs to byte %llu: it is cut short or damaged",
               static_cast<long long>(length), static_cast<unsigned>(i), static_cast<unsigned long long>(end));
      return text;
    }
  }
  return std::string();
}

// The display back for the front end after a match.  The screen windows get
// their tables again in the row space made anew: rows a pitch apart over the
// height, columns a pixel's bytes apart over the width.
void restorefrontenddisplay() {
  if (config.hardwareacceleration == 0) {
    initgraphics(640, 480, 16);
  } else if (config.gfxmode != 0) {
    stoptimer();
    MORVEL_setvideomode(1, 2, 1);
    inittimer(120);
  }
  removekeyhook();
  removerowspace();
  initrow();
  for (int32_t n = 0; n < 2; n++) {
    window *w = getscreenwindow(n);
    if (w == nullptr) continue;
    int32_t bits = w->bpp == 15 ? 16 : w->bpp;
    // A window in library memory keeps its shape header before the rows.
    w->rows = addrow(w->kind == 0 ? 16 : 0, w->pitch, 0, w->height);
    w->columns = addrow(0, bits, 3, w->width);
  }
}

const char *startupmessage(int32_t message, int32_t language) {
  if (message < 0 || message > 2) message = msg_installation;
  if (language < 0 || language > 4) language = lang_english;
  return messages[message][language];
}

int gamemain(int, char **) {
  // The command line is ignored.
  plat::localtime now = plat::getlocaltime();
  setcrand(static_cast<uint32_t>(now.second * now.minute));
  trace("srand");

  singleinstance(appname);
  trace("singleinstance");
  cpuidentify();
  trace("cpuidentify");

  monoscreen = 0;
  defaultmemtype = 1;
  trace("defaultmemtype", defaultmemtype);

  savedgamechoice = {-1, -1};
  presswitches.debugfirst = 1;
  presswitches.debugsecond = 0;
  speechflag = 0;
  dmanstartvalue = 0;
  displayflags.store(0x45);
  trace("displayflags", displayflags.load());

  uint64_t freekb = diskfreekb('C');
  seedrandomnum(static_cast<uint32_t>((freekb + 100) * static_cast<uint64_t>(now.minute)));
  trace("diskfreekb", static_cast<int64_t>(freekb));
  if (!diskspaceok(freekb)) {
    showstartupmessage(msg_diskspace);
    return 1;
  }

  initmem(gamepoolsize);
  trace("initmem", gamepoolsize);

  if (detectdirectdraw() == 0 || detectdirectsound() == 0 || detectdirectdraw() == 0) {
    showstartupmessage(msg_directx);
    return 1;
  }
  trace("detectdirectx");

  readconfig(&config);
  trace("readconfig", config.language);

  if (!installationok()) {
    showstartupmessage(msg_installation);
    exit(1);
  }
  trace("installation");

  if (config.hardwareacceleration != 0) {
    if (MORVEL_setdriver(config.morveldriver.data()) != 0 && MORVEL_is() != 0)
      inithal();
    else
      config.hardwareacceleration = 0;
  }
  trace("hardwareacceleration", config.hardwareacceleration);

  inittimer(120);
  trace("inittimer", timerfrequency.load());
  initlib();
  installpresentservices();
  trace("initlib", displayready.load());

  if (config.hardwareacceleration != 0) MORVEL_setvideomode(1, 2, 1);
  if (modeavailable(config.gfxmode) == 0) config.gfxmode = 0;
  hookactivateapp();
  aborthook = gameaborthook;
  if (SNDcaps(-1) == 0) nosound = 1;
  trace("sndcaps", nosound);

  if (displayready.load() == 0) {
    // Without a display there is nothing to run; a non-zero code says so.
    fprintf(stderr, "%s: no display could be set up\n", appname);
    exit(1);
  }

  userbreak.store(0);
  readinstallflags();
  animcpuspeed = getcpuspeed();
  initjoysticks();
  loadtableinit(12);
  trace("loadtableinit");

  setkeyhook(1, nullptr);
  titlesequence();
  removekeyhook();
  trace("titlesequence");

  config.currentmode = 0;
  config.currentleague = 0;

  int32_t result = 0;
  while ((result = frontend(result)) != 0) {
    trace("frontend", result);
    frontendexitcode = 0;
    setkeyhook(1, nullptr);
    result = playgame();
    restorefrontenddisplay();
  }
  // A front end that ends without its exit code set never ran: it could not
  // open the database, and said so in its box.  The program then ends as at
  // quit, with code 1 and the file's fault on stderr.
  const bool nodatabase = frontendexitcode == 0;

  DBunloadleague();
  DBclose();
  loadtableexit();
  freejoysticks();
  writeconfig(&config);
  trace("writeconfig", config.hardwareacceleration);
  if (nodatabase) {
    reportdatabase();
    exit(1);
  }
  libexit();
}

void freematchfont() {
  if (matchfont == nullptr) return;
  purgememadr(matchfont);
  matchfont = nullptr;
}

int32_t playgame() {
  if (matchfont == nullptr) matchfont = loadgamepack(matchfontrow, defaultmemtype);
  setfont(matchfont);
  loadgamestate();
  runmatch();
  return 0;
}

void loadgamestate() {
  setgamerand(gdget32(gd_seed));
  if (gdget16(gd_resume) == 0) {
    DBcleargamestats(gamedata.data());
    memcpy(&gamedata[gd_workoptions], &gamedata[gd_options], 8);
    memcpy(&gamedata[gd_workhomelines], &gamedata[gd_hometeam + team_lines], linetablesize);
    memcpy(&gamedata[gd_workawaylines], &gamedata[gd_awayteam + team_lines], linetablesize);
    for (int32_t k = 0; k < 12; k++)
      humanposition[size_t(k)] = gamedata[size_t(gd_ctrlsetup + k)] != 0 ? int16_t(k < 6 ? 1 : 2) : int16_t(0);
  } else {
    bool highlight = gdget32(gd_magic) == gd_highlightmagic;
    uint32_t number = gdget32(gd_filenumber);
    char name[32];
    if (highlight) {
      highlightheld = 1;
      highlightmode = config.currentmode;
      highlightleague = config.currentleague;
      config.currentmode = gdget8(gd_gamekind);
      config.currentleague = static_cast<int16_t>(gdget16(gd_league));
      snprintf(name, sizeof name, "ZEP99%03d.HLT", static_cast<int>(number));
    } else {
      snprintf(name, sizeof name, "ZEP99%03d.GAM", static_cast<int>(number));
    }
    char path[gamepathsize + 32];
    makedatapath(path, gamepathsize, df_user, 0);
    strncat(path, name, sizeof path - strlen(path) - 1);

    uint8_t *head = static_cast<uint8_t *>(reservegamemem("ENGINE temp_gd", gamedatasetupsize, 0));
    int32_t handle = 0, size = 0;
    int32_t got = 0;
    if (head != nullptr && openhandle(path, &handle, nullptr, &size) != 0) {
      got = size >= gamedatasetupsize ? readhandle(handle, head, gamedatasetupsize) : 0;
      libclosehandle(handle);
      if (got == gamedatasetupsize && plausiblehead(head, highlight, number)) {
        memcpy(gamedata.data(), head, gamedatasetupsize);
      } else if (reporterrors) {
        seterrorcontext("engine\\gamemain", "loadgamestate", __LINE__);
        abortmessage("loadgamestate - BAD SAVED FILE '%s'\nSIZE %d, NEEDS %d\n", path, static_cast<int>(size),
                     static_cast<int>(gamedatasetupsize));
      }
    }
    if (head != nullptr) purgememadr(head);
  }
  DBunloadleague();
  DBclose();
}

void restorehighlightsettings() {
  if (highlightheld == 0) return;
  config.currentmode = highlightmode;
  config.currentleague = highlightleague;
  highlightheld = 0;
}

void runmatch() {
  startmatch();
  bool play = true;
  if (gamekind() == gk_attract) {
    int32_t buttons = 0, x = 0, y = 0;
    getmouse(&buttons, &x, &y);
    if (pollkey() != 0 || buttons != 0) play = false;
  }
  if (play) playmatch();
  endmatch();
  while (pollkey() != 0) {
  }
  if (gamekind() == gk_drill && currentdrill != nullptr) freedrill(const_cast<uint8_t *>(currentdrill));
}

uint32_t systemtime() { return plat::millis(); }

void cursorsurface() {
  if (renderabout != nullptr) return;
  int32_t width = 0, height = 0;
  if (!cursorshapesize(&width, &height)) return;
  if (cursorwindow != nullptr && cursorwindow->width == width && cursorwindow->height == height) return;
  if (cursorwindow != nullptr) removewindow(cursorwindow);
  cursorwindow = createwindowadr(width, height, 8, 1);
}

int32_t gamestartuphook(int32_t value) { return value; }

void raisemainwindow() {
  if (plat::window *w = getmainhwnd()) plat::setforeground(w);
}
