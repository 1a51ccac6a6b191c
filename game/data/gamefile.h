// The game file table: every data file but the database files, saved games
// and highlights is named by its row.  A row says in which data folder the
// file lies loose, or in which .viv archive it is an entry; the functions here
// turn a row into a path (or make its archive current and give the entry
// name), put the language letter into localised names and load a row through
// the library's loaders.  Main thread only: the shared path buffer makes them
// non-reentrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct shapefile;

struct gamefileentry {
  uint32_t number;  // equal to the row
  char name[13];    // an 8.3 name; "$" stands for the language letter
  uint32_t where;   // 0..16 a data folder (loose); 17 + n archive row n
};

struct datafolder {
  char name[15];      // the directory name, also its registry value name
  int32_t installed;  // non-zero: on the hard disk (read by readinstallflags)
};

struct archiverow {
  char name[13];
  uint32_t folder;  // a data folder row
};

// Data folder rows.
enum : int32_t {
  df_root,  // "." the base directory itself
  df_db,
  df_user,
  df_gamedata,
  df_video,
  df_gui,
  df_ugi,
  df_fespeech,
  df_rinkspch,
  df_feaudio,
  df_fefluff,
  df_pbp,
  df_colour,
  df_photos,
  df_required,
  df_ditties,
  df_lay,
};

// "Where" codes of archive entries: 17 + the archive row.
enum : uint32_t {
  in_nobig = 17,  // archive row 0: none
  in_bg,
  in_lay,
  in_teamlogo,
  in_teamname,
  in_misc,
  in_medal,
  in_vugi,
  in_ugi,
  in_vfluff,
  in_required,
  in_zzdrill,
};

constexpr int32_t gamefilecount = 212;
constexpr int32_t datafoldercount = 17;
constexpr int32_t archiverowcount = 12;

// Room of the path buffers: a base directory of up to 127 characters, a
// folder, an archive and an entry name always fit.
constexpr size_t gamepathsize = 260;

extern const std::array<gamefileentry, gamefilecount> gamefiles;
extern std::array<datafolder, datafoldercount> datafolders;
extern const std::array<archiverow, archiverowcount> archiverows;

// The shared path buffer of the loaders below: a path is valid only until the
// next call.
extern char gamefilepath[gamepathsize];
// The asynchronous load table sets the flag around its makefilepath, which
// then copies the archive's path into the archive path buffer.
extern int32_t wantarchivepath;
extern char archivepath[gamepathsize];

// Results of makefilepath.
enum : int32_t { gf_loose = 0, gf_inarchive = 1, gf_nopath = -1 };

// The full path of a loose file (0), or, for an archive entry, the entry name
// after the archive was made current (1).  -1 with an empty out for a row
// outside the table or a path that does not fit, so that a load fails like a
// missing file.
int32_t makefilepath(char *out, size_t size, int32_t row);
// Told every row makefilepath resolves, with its result and path (for an
// archive entry the entry name, its archive then current), so that a test
// can see which files a run looked for; null in the program.
using gamefiletraceproc = void (*)(int32_t row, int32_t result, const char *path);
extern gamefiletraceproc gamefiletrace;
// Every "$" becomes the language letter (E, S, G, F; French keeps the "$").
char *filesetlanguage(char *name);
// Base directory + folder name + backslash; the CD directory only when usecd
// is set and "Install Type" is not 0.  No language letter.  -1 (out empty)
// when it does not fit.
int32_t makedatapath(char *out, size_t size, int32_t folder, int32_t usecd);
// The full path of an archive, language letter applied; -1 as above.
int32_t makearchivepath(char *out, size_t size, int32_t archive);
// 17: no archive current; 18..28: that archive current unless it already is.
void opengamebigrow(uint32_t where);

// A row loaded whole into a block named by its path (the loader reports a
// missing file); the quiet form returns null.
void *loadgamefile(int32_t row, uint32_t memflags);
void *loadgamefileq(int32_t row, uint32_t memflags);
// The same, unpacked when packed.
void *loadgamepack(int32_t row, uint32_t memflags);
shapefile *loadgameshape(int32_t row, uint32_t memflags);
// Makes a row that is itself a .viv file the current archive.
void opengamebig(int32_t row);
// The first row of that name (letters in either case) becomes the current
// archive; null makes none current; a name in no row changes nothing.
void opengamebigbyname(const char *name);
// Makes a row the asynchronous reader's current file.
void setgameasyncfile(int32_t row);
