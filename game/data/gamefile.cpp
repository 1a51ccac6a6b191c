// The game file table, the data folders and archives, and the paths and
// loads made from them.
#include "data/gamefile.h"

#include <cstring>

#include "async.h"
#include "data/config.h"
#include "data/stubs.h"
#include "loadfile.h"
#include "loadpack.h"
#include "setbig.h"

// Row number, 8.3 name, where: a data folder (df_) or an archive (in_).
// Repeated names (21, 22, 24; 94, 95; 81 and 99, 82 and 100, 83 and 101;
// 138, 140, 144; 139, 141, 145) are separate rows naming the same file.
constexpr std::array<gamefileentry, gamefilecount> gamefiles = {{
    {  0, "x", in_nobig},
    {  1, "ZUR10B1.FFN", in_required},
    {  2, "COM11.FFN", in_required},
    {  3, "COM12BI.FFN", in_required},
    {  4, "GAMEFNT1.FFN", in_required},
    {  5, "GAMEFNT2.FFN", in_required},
    {  6, "FIXSYS9.FFN", in_required},
    {  7, "BTNSHAPE.FSH", in_required},
    {  8, "FRONT.ENG", df_gui},
    {  9, "FRONT.FIN", df_gui},
    { 10, "FRONT.GER", df_gui},
    { 11, "FRONT.SWE", df_gui},
    { 12, "FRONT.FRA", df_gui},
    { 13, "GAMETEXT.ENG", df_ugi},
    { 14, "GAMETEXT.FIN", df_ugi},
    { 15, "GAMETEXT.GER", df_ugi},
    { 16, "GAMETEXT.SWE", df_ugi},
    { 17, "GAMETEXT.FRA", df_ugi},
    { 18, "CURSOR.FSH", in_required},
    { 19, "GAMEDATA.TMP", df_root},
    { 20, "FESPCH$.VIV", df_fespeech},
    { 21, "AUDRSPKE.BIG", df_rinkspch},
    { 22, "AUDRSPKE.BIG", df_rinkspch},
    { 23, "AUDRSPKG.BIG", df_rinkspch},
    { 24, "AUDRSPKE.BIG", df_rinkspch},
    { 25, "MENU1.ASF", df_feaudio},
    { 26, "MENU2.ASF", df_feaudio},
    { 27, "MENU3.ASF", df_feaudio},
    { 28, "MENU4.ASF", df_feaudio},
    { 29, "MENU5.ASF", df_feaudio},
    { 30, "LEGAL.ASF", df_feaudio},
    { 31, "ZQLOGO.ASF", df_feaudio},
    { 32, "ZQDODUDI.ASF", df_feaudio},
    { 33, "AWARDS.ASF", df_feaudio},
    { 34, "CREDITS.ASF", df_feaudio},
    { 35, "CREATPLR.FSH", in_vfluff},
    { 36, "AUDPBPE.BIG", df_pbp},
    { 37, "AUDPBPG.BIG", df_pbp},
    { 38, "AUDCOLOR.BIG", df_colour},
    { 39, "SPHOTO.VIV", df_photos},
    { 40, "BPHOTO.VIV", df_photos},
    { 41, "ALTLOGOS.FSH", in_misc},
    { 42, "CONCFG.FSH", in_misc},
    { 43, "USRCTL.FSH", in_misc},
    { 44, "CONNECT.FSH", in_misc},
    { 45, "CTRL.FSH", in_misc},
    { 46, "DRILLS.FSH", in_misc},
    { 47, "MODE_ZQ.FSH", in_misc},
    { 48, "RSLINE.FSH", in_misc},
    { 49, "SHORTSCH.DAT", in_misc},
    { 50, "STRAT.FSH", in_misc},
    { 51, "STRTANIM.TXT", in_misc},
    { 52, "TORCH.MAD", in_misc},
    { 53, "TMSLCT.FSH", in_misc},
    { 54, "TWCAL.FSH", in_misc},
    { 55, "TWTREE_P.FSH", in_misc},
    { 56, "TWTREE_T.FSH", in_misc},
    { 57, "MODE_EX.MAD", df_video},
    { 58, "MODE_SN.MAD", df_video},
    { 59, "MODE_PO.MAD", df_video},
    { 60, "MODE_TR.MAD", df_video},
    { 61, "MODE_QK.MAD", df_video},
    { 62, "MODE_DR.MAD", df_video},
    { 63, "MODE_SH.MAD", df_video},
    { 64, "MODE_RM.MAD", df_video},
    { 65, "DIAGRAMS.FSH", in_vfluff},
    { 66, "REPLAY.???", df_user},
    { 67, "POFFLOGO.FSH", in_vfluff},
    { 68, "XCAUXIA1.BNK", df_required},
    { 69, "XCAUXIA2.BNK", df_required},
    { 70, "XCAUXIB1.BNK", df_required},
    { 71, "XCAUXIB2.BNK", df_required},
    { 72, "XCAUXIC1.BNK", df_required},
    { 73, "XCAUXIC2.BNK", df_required},
    { 74, "XCAUXID1.BNK", df_required},
    { 75, "XCAUXID2.BNK", df_required},
    { 76, "PCFXCORE.BNK", df_required},
    { 77, "PCFXCOR2.BNK", df_required},
    { 78, "XFXAUXIA.BNK", df_required},
    { 79, "XFXAUXIB.BNK", df_required},
    { 80, "XFXAUXIC.BNK", df_required},
    { 81, "XFXAUXID.BNK", df_required},
    { 82, "XFXAUXIE.BNK", df_required},
    { 83, "XFXAUXIF.BNK", df_required},
    { 84, "MUTTERS.BNK", df_required},
    { 85, "PERIODHO.BNK", df_required},
    { 86, "LCAUXIA1.BNK", df_required},
    { 87, "LCAUXIA2.BNK", df_required},
    { 88, "LCAUXIB1.BNK", df_required},
    { 89, "LCAUXIB2.BNK", df_required},
    { 90, "LCAUXIC1.BNK", df_required},
    { 91, "LCAUXIC2.BNK", df_required},
    { 92, "LCAUXID1.BNK", df_required},
    { 93, "LCAUXID2.BNK", df_required},
    { 94, "LCFXCORE.BNK", df_required},
    { 95, "LCFXCORE.BNK", df_required},
    { 96, "LFXAUXIA.BNK", df_required},
    { 97, "LFXAUXIB.BNK", df_required},
    { 98, "LFXAUXIC.BNK", df_required},
    { 99, "XFXAUXID.BNK", df_required},
    {100, "XFXAUXIE.BNK", df_required},
    {101, "XFXAUXIF.BNK", df_required},
    {102, "DITTIES.VIV", df_ditties},
    {103, "PCFRONT.BNK", df_required},
    {104, "LCFRONT.BNK", df_required},
    {105, "INGAMECU.BNK", df_required},
    {106, "LIT.FSH", in_vfluff},
    {107, "INTRO.FSH", in_vfluff},
    {108, "AWARDS.FSH", in_vfluff},
    {109, "ZEPINT.MAD", df_video},
    {110, "DOLBY08.MAD", df_video},
    {111, "ZQSPORT.MAD", df_video},
    {112, "SMALL.FFN", in_required},
    {113, "FONT.FFN", in_required},
    {114, "ANIMS.VIV", df_gamedata},
    {115, "ARENA.VIV", df_gamedata},
    {116, "AICONS.VIV", df_gamedata},
    {117, "FACES99.VIV", df_gamedata},
    {118, "MASKS.VIV", df_gamedata},
    {119, "PLYRCOMN.VIV", df_gamedata},
    {120, "UNIFORMS.VIV", df_gamedata},
    {121, "HUGENUM1.FFN", in_required},
    {122, "HUGENUM2.FFN", in_required},
    {123, "CITYSHOT.VIV", df_fefluff},
    {124, "OVERLAYS.VIV", df_ugi},
    {125, "PICFRAME.VIV", df_ugi},
    {126, "BGPHOTO.VIV", df_fefluff},
    {127, "CREDIT.VIV", df_fefluff},
    {128, "BIGBNR.VIV", df_fefluff},
    {129, "MOUSE.FSH", in_required},
    {130, "COMMON.FSH", in_ugi},
    {131, "COMNPLOF.FSH", df_ugi},
    {132, "REPLAY.FSH", in_ugi},
    {133, "GMCONSET.FSH", in_ugi},
    {134, "ZQ3D.FSH", in_ugi},
    {135, "PSTATS.PST", df_fefluff},
    {136, "USER.LOG", df_user},
    {137, "DITTIES.IDX", df_required},
    {138, "RSPCHE.IDX", df_required},
    {139, "RSPCHE.SIZ", df_required},
    {140, "RSPCHE.IDX", df_required},
    {141, "RSPCHE.SIZ", df_required},
    {142, "RSPCHG.IDX", df_required},
    {143, "RSPCHG.SIZ", df_required},
    {144, "RSPCHE.IDX", df_required},
    {145, "RSPCHE.SIZ", df_required},
    {146, "PBPCOLOR.IDX", df_required},
    {147, "ZEP98E.IDX", df_required},
    {148, "ZEP98G.IDX", df_required},
    {149, "EVENTE.DAT", df_required},
    {150, "EVENTG.DAT", df_required},
    {151, "EVENTC.DAT", df_required},
    {152, "GOLYFACE.VIV", df_ugi},
    {153, "FLY_00.MAD", df_video},
    {154, "FLY_01.MAD", df_video},
    {155, "FLY_02.MAD", df_video},
    {156, "FLY_03.MAD", df_video},
    {157, "FLY_04.MAD", df_video},
    {158, "FLY_05.MAD", df_video},
    {159, "FLY_06.MAD", df_video},
    {160, "FLY_07.MAD", df_video},
    {161, "FLY_08.MAD", df_video},
    {162, "FLY_09.MAD", df_video},
    {163, "FLY_10.MAD", df_video},
    {164, "FLY_11.MAD", df_video},
    {165, "FLY_12.MAD", df_video},
    {166, "FLY_13.MAD", df_video},
    {167, "FLY_14.MAD", df_video},
    {168, "FLY_15.MAD", df_video},
    {169, "FLY_16.MAD", df_video},
    {170, "FLY_17.MAD", df_video},
    {171, "FLY_18.MAD", df_video},
    {172, "FLY_19.MAD", df_video},
    {173, "FLY_20.MAD", df_video},
    {174, "FLY_21.MAD", df_video},
    {175, "FLY_22.MAD", df_video},
    {176, "FLY_23.MAD", df_video},
    {177, "FLY_24.MAD", df_video},
    {178, "FLY_25.MAD", df_video},
    {179, "FLY_26.MAD", df_video},
    {180, "FLY_INT.MAD", df_video},
    {181, "FLY_ZQ.MAD", df_video},
    {182, "VICTORY.MAD", df_video},
    {183, "PCCRED.CRD", in_vfluff},
    {184, "POINTERS.FSH", in_vfluff},
    {185, "CREDLONG.TXT", in_vfluff},
    {186, "ZEP99.CPL", df_required},
    {187, "HCROWD1.BIG", df_required},
    {188, "HCROWD2.BIG", df_required},
    {189, "HCROWD3.BIG", df_required},
    {190, "HCROWD4.BIG", df_required},
    {191, "LCROWD1.BIG", df_required},
    {192, "LCROWD2.BIG", df_required},
    {193, "LCROWD3.BIG", df_required},
    {194, "LCROWD4.BIG", df_required},
    {195, "HTAUNT1.BNK", df_required},
    {196, "HTAUNT2.BNK", df_required},
    {197, "HTAUNT3.BNK", df_required},
    {198, "HTAUNT4.BNK", df_required},
    {199, "LTAUNT1.BNK", df_required},
    {200, "LTAUNT2.BNK", df_required},
    {201, "LTAUNT3.BNK", df_required},
    {202, "LTAUNT4.BNK", df_required},
    {203, "HPCSKT.BNK", df_required},
    {204, "LPCSKT.BNK", df_required},
    {205, "REVENTE.DAT", df_required},
    {206, "REVENTG.DAT", df_required},
    {207, "EMPTYAUX.BNK", df_required},
    {208, "EMPTYAUL.BNK", df_required},
    {209, "FLUFF.BNK", df_required},
    {210, "LFLUFF.BNK", df_required},
    {211, "CHANTS.VIV", df_required},
}};

// The rows stand in the order of the df_ codes, because a code is used directly as the index.
// Unlike the other two tables this one is not constant: the installed flags start at zero and are
// filled in at run time.
std::array<datafolder, datafoldercount> datafolders = {{
    {".", 0},  // the base directory itself
    {"DB", 0},
    {"USER", 0},
    {"GAMEDATA", 0},
    {"VIDEO", 0},
    {"GUI", 0},
    {"UGI", 0},
    {"FESPEECH", 0},
    {"RINKSPCH", 0},
    {"FEAUDIO", 0},
    {"FEFLUFF", 0},
    {"PBP", 0},
    {"COLOUR", 0},
    {"PHOTOS", 0},
    {"REQUIRED", 0},
    {"DITTIES", 0},
    {"LAY", 0},
}};

// Row n answers to the where code 17 + n, so in_ugi, 25, gives row 8, UGI.VIV in the UGI folder. A
// row inserted or moved here needs the same change in the in_ codes.
constexpr std::array<archiverow, archiverowcount> archiverows = {{
    {"", df_root},  // no archive
    {"BG.VIV", df_gui},
    {"LAY.VIV", df_lay},
    {"TEAMLOGO.VIV", df_gui},
    {"TEAMNAME.VIV", df_gui},
    {"MISC.VIV", df_gui},
    {"MEDAL.VIV", df_gui},
    {"VUGI.VIV", df_ugi},
    {"UGI.VIV", df_ugi},
    {"VFLUFF.VIV", df_fefluff},
    {"REQUIRED.VIV", df_required},
    {"ZZDRILL.VIV", df_required},
}};

// A row's number must equal its index, and its where code may not pass in_zzdrill. The second test
// is what lets the lookups below index the folder and archive tables without a range check of
// their own.
constexpr bool rowsarenumbered() {
  for (int32_t i = 0; i < gamefilecount; i++)
    if (gamefiles[i].number != static_cast<uint32_t>(i) || gamefiles[i].where > in_zzdrill) return false;
  return true;
}

char gamefilepath[gamepathsize];
// While non-zero, resolving an archive entry also leaves the archive's own path in archivepath; a
// loose file leaves that buffer as it was.
int32_t wantarchivepath = 0;
char archivepath[gamepathsize];

namespace {

// A path put together in a bounded buffer; once a piece does not fit, the
// path is given up and the buffer left empty.
struct pathbuilder {
  char *out;
  size_t size;
  size_t length = 0;
  // Once false it stays false, so that a short later piece cannot be joined to a path that has
  // lost an earlier one.
  bool fits = true;

  // The room must be at least one byte, as the terminator is written at once. Starting a builder
  // on a buffer already in use therefore drops its old text.
  pathbuilder(char *buffer, size_t room) : out(buffer), size(room) { out[0] = 0; }
  void add(const char *text, size_t count) {
    if (!fits) return;
    // Equality is refused too, which keeps a byte for the terminator: with 260 bytes of room the
    // text can reach 259 characters.
    if (length + count >= size) {
      fits = false;
      out[0] = 0;
      return;
    }
    memcpy(out + length, text, count);
    length += count;
    out[length] = 0;
  }
  void add(const char *text) { add(text, strlen(text)); }
  // A directory field of the settings: its text up to the zero or its end.
  void add(const std::array<char, 128> &field) { add(field.data(), strnlen(field.data(), field.size())); }
};

// Only A to Z change, by adding 32: 'A', 65, becomes 'a', 97. Other characters are compared as
// they are.
char lowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool samename(const char *a, const char *b) {
  for (; *a != 0 && *b != 0; a++, b++)
    if (lowercase(*a) != lowercase(*b)) return false;
  // The loop stops at the end of the shorter name, so this is true only when both ended together.
  // A name that is merely the beginning of the other one counts as different.
  return *a == *b;
}

// The CD directory for a folder that is not on the hard disk when the
// install type is 1, 2 or 3; the game directory in every other case.
const std::array<char, 128> &basedirectory(uint32_t folder) {
  // Worked out afresh on every call, so a changed install type or installed flag counts from the
  // next path on. With type 2 and the VIDEO flag at zero a film comes from the CD directory; with
  // type 0 the flag makes no difference.
  bool fromcd = config.installtype >= 1 && config.installtype <= 3 && datafolders[folder].installed == 0;
  return fromcd ? config.cddirectory : config.gamedirectory;
}

// Base, folder and archive name of an archive row, language letter applied.
bool composearchive(pathbuilder &p, int32_t archive) {
  const archiverow &a = archiverows[archive];
  // No backslash is put between the base directory and what follows, so the directory setting has
  // to end in one itself.
  p.add(basedirectory(a.folder));
  // Folder 0 is the base directory itself; its "." is left out and the archive name follows the
  // base directly.
  if (a.folder >= 1 && a.folder <= 16) {
    p.add(datafolders[a.folder].name);
    p.add("\\");
  }
  p.add(a.name);
  // The letter is set in the composed copy because the table rows are constant. When a piece did
  // not fit, the text is empty and this changes nothing.
  filesetlanguage(p.out);
  return p.fits;
}

// Makes the archive at path current unless it already is.
void makecurrent(const char *path) {
  // Comparing first, in either letter case, avoids opening the same archive again for successive
  // entries read from it.
  if (!samename(getbigname(), path)) setbig(path);
}

}  // namespace

// A misnumbered row stops the compilation here instead of loading the wrong file at run time.
static_assert(rowsarenumbered());

char *filesetlanguage(char *name) {
  static constexpr char letters[] = "ESGF";  // English, Swedish, German, Finnish
  // Language 4 has no letter in the table and leaves the "$" standing, as does a number out of
  // range. Otherwise the text is changed in place, one character for one, so its length stays the
  // same and no extra room is needed.
  if (name == nullptr || config.language < 0 || config.language > 3) return name;
  for (char *p = name; *p != 0; p++)
    if (*p == '$') *p = letters[config.language];
  return name;
}

gamefiletraceproc gamefiletrace = nullptr;

namespace {

// Splits on the where code: a loose file gets its full path in out, while an archive entry has its
// archive made current and gets the bare entry name. In the second case out serves first for the
// archive path and then for the entry name.
int32_t resolvefilepath(char *out, size_t size, int32_t row) {
  out[0] = 0;
  // So -1 becomes 255, which lies past row 211 and gives no path, while 256 wraps round to row 0.
  row &= 0xFF;  // the row is a byte; numbers past the table name no file
  if (row >= gamefilecount) return gf_nopath;
  const gamefileentry &e = gamefiles[row];
  pathbuilder p(out, size);
  if (e.where <= 16) {
    p.add(basedirectory(e.where));
    // GAMEDATA.TMP, in folder 0, thus comes directly after the base directory.
    if (e.where != 0) {
      p.add(datafolders[e.where].name);
      p.add("\\");
    }
    if (row != 0) p.add(e.name);
    filesetlanguage(out);
    return p.fits ? gf_loose : gf_nopath;
  }
  // Turns the code into an archive row: CTRL.FSH has in_misc, 22, which gives row 5, MISC.VIV.
  int32_t archive = static_cast<int32_t>(e.where - in_nobig);
  if (archive == 0) {
    // File row 0 comes this way: its name is still returned as gf_inarchive, but with no archive
    // current.
    setbig(nullptr);
  } else if (composearchive(p, archive)) {
    // The archive has to be made current, and its path copied if wanted, before the entry name
    // overwrites out below.
    makecurrent(out);
    if (wantarchivepath) snprintf(archivepath, sizeof archivepath, "%s", out);
  } else {
    setbig(nullptr);  // no other archive may answer for this one
    return gf_nopath;
  }
  // A second builder on the same buffer starts again at length 0 and wipes the archive path. If
  // the entry name does not fit, the result is gf_nopath although the archive stays current.
  pathbuilder entry(out, size);
  entry.add(e.name);
  filesetlanguage(out);
  return entry.fits ? gf_inarchive : gf_nopath;
}

}  // namespace

int32_t makefilepath(char *out, size_t size, int32_t row) {
  // Refused before anything is written, as even an empty result needs one byte; the trace is not
  // told of such a call.
  if (out == nullptr || size == 0) return gf_nopath;
  const int32_t result = resolvefilepath(out, size, row);
  if (gamefiletrace != nullptr) gamefiletrace(row, result, out);
  return result;
}

int32_t makedatapath(char *out, size_t size, int32_t folder, int32_t usecd) {
  if (out == nullptr || size == 0) return gf_nopath;
  // Emptied before the range check, so that a refused folder also leaves an empty path behind.
  out[0] = 0;
  if (folder < 0 || folder >= datafoldercount) return gf_nopath;
  pathbuilder p(out, size);
  // The choice differs from basedirectory: the caller asks for the CD, any install type but 0
  // grants it, and the folder's installed flag is not looked at.
  p.add(usecd != 0 && config.installtype != 0 ? config.cddirectory : config.gamedirectory);
  // Folder 0 adds its "." and a backslash, which still names the base directory.
  p.add(datafolders[folder].name);
  p.add("\\");
  return p.fits ? 0 : gf_nopath;
}

int32_t makearchivepath(char *out, size_t size, int32_t archive) {
  if (out == nullptr || size == 0) return gf_nopath;
  out[0] = 0;
  if (archive < 0 || archive >= archiverowcount) return gf_nopath;
  pathbuilder p(out, size);
  // Composes the text without touching the current archive. Row 0 has no name and gives just the
  // base directory, with result 0.
  return composearchive(p, archive) ? 0 : gf_nopath;
}

void opengamebigrow(uint32_t where) {
  if (where == in_nobig) {
    setbig(nullptr);
    return;
  }
  // The code of a loose folder, or one past the last archive, leaves the current archive as it is.
  if (where < in_bg || where > in_zzdrill) return;
  char path[gamepathsize];
  // When the path cannot be made, no archive is left current, so a later read cannot pick up an
  // entry of the same name from the previous one.
  if (makearchivepath(path, sizeof path, static_cast<int32_t>(where - in_nobig)) == 0)
    makecurrent(path);
  else
    setbig(nullptr);
}

void *loadgamefile(int32_t row, uint32_t memflags) {
  // The result is not looked at: without a path the buffer is empty and the loader is given an
  // empty name. For an archive entry this call also switches the current archive, and nothing here
  // switches it back after the load.
  makefilepath(gamefilepath, sizeof gamefilepath, row);
  return loadfileadr(gamefilepath, memflags);
}

void *loadgamefileq(int32_t row, uint32_t memflags) {
  makefilepath(gamefilepath, sizeof gamefilepath, row);
  return tryloadfileadr(gamefilepath, memflags);
}

void *loadgamepack(int32_t row, uint32_t memflags) {
  makefilepath(gamefilepath, sizeof gamefilepath, row);
  return loadpackadr(gamefilepath, memflags);
}

shapefile *loadgameshape(int32_t row, uint32_t memflags) {
  makefilepath(gamefilepath, sizeof gamefilepath, row);
  return loadshapeadr(gamefilepath, memflags);
}

// Meant for rows that lie loose, since setbig is given the text as resolved. There is no
// comparison as in makecurrent, so the archive is set again even when it is the current one.
void opengamebig(int32_t row) {
  if (makefilepath(gamefilepath, sizeof gamefilepath, row) == gf_nopath)
    setbig(nullptr);
  else
    setbig(gamefilepath);
}

void opengamebigbyname(const char *name) {
  if (name == nullptr) {
    setbig(nullptr);
    return;
  }
  // The names are compared as the table writes them, so row 20 is found as FESPCH$.VIV and not
  // with a language letter in it. Of repeated names the lowest row is taken.
  for (int32_t row = 0; row < gamefilecount; row++) {
    if (!samename(gamefiles[row].name, name)) continue;
    opengamebig(row);
    return;
  }
}

void setgameasyncfile(int32_t row) {
  // For an archive entry this makes the archive current first, so that the bare name handed on
  // belongs to it.
  makefilepath(gamefilepath, sizeof gamefilepath, row);
  setasyncfile(gamefilepath);
}
