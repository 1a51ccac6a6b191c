// The commentary's speech banks: the key index that maps a (kind, value) key
// to a speech sample, the table of every sample a match may need (team
// names, phrases, both rosters' names, featured players and teams of other
// clubs, the per-player extra samples), each registered with the speech
// sequencer as a bank, and the commentary's start and end around them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/gamefile.h"

struct actor;

// Key index records: key = kind x 4096 + value, sample size (0 none), the
// sample's offset in the index file, its clip's position in the stream file.
constexpr int32_t speechkeyrecord = 16;
constexpr int32_t speechkeykind = 4096;

// One key's sample; size -1 when absent.
struct speechkeyhit {
  const uint8_t *data = nullptr;
  int32_t size = -1;
  int32_t position = 0;
};

// The number of records N when 4 + 16 N lies inside the index, else -1.
int32_t speechkeycount(std::span<const uint8_t> index);
// Binary search of the index for (kind, value); a value below 0 is looked up
// as 255.  Absent, without a sample, or a sample outside the file: size -1.
speechkeyhit speechkeyfind(std::span<const uint8_t> index, int32_t kind, int32_t value);
// 1 when a sample of size bytes is a speech bank that lies within them.
int32_t speechbankfits(const uint8_t *sample, int32_t size);

// An entry of the table ("Speech Bank").
struct speechbankentry {
  uint8_t *data;     // in "gmspeech" once registered, null when the key had no sample
  int32_t size;      // bytes, -1 none
  int32_t bank;      // the sequencer's bank id, -1 none
  int32_t position;  // the clip's position in the stream file
};

// The table's layout by language.
struct speechlayout {
  int32_t streamrow;  // commentary stream file
  int32_t bankrow;    // speech bank file
  int32_t rulerow;    // the sequencer's rule file
  int32_t indexrow;   // key index
  int32_t phrases;
  int32_t defined;
  int32_t rostername;  // first roster name entry
  int32_t featured;    // first featured player entry, -1 none
  int32_t featuredteam;
  int32_t kind8;
  int32_t kind9;
  int32_t kind10;  // -1 none
  int32_t kind11;  // -1 none
};
extern const speechlayout speechenglish;
extern const speechlayout speechgerman;
// German is language 2; every other language uses the first layout.
const speechlayout &speechlayoutfor(int32_t language);

constexpr int32_t featuredplayers = 22;
constexpr int32_t featuredteams = 6;

struct speechbankstate {
  speechbankentry *table;  // null before the build
  int32_t defined;
  int32_t loaded;          // banks registered
  const speechlayout *layout;
  uint8_t *samples;  // "gmspeech"
  void *rules;       // the sequencer's rule file
  // The commentary stream file.  The speech bank file (the layout's row)
  // serves only samples loaded into memory, which this build's table does
  // not have: its path is not looked up.
  std::array<char, gamepathsize> streampath;
  // Team samples: T(home), T(away), T9 and T10 by side.
  std::array<int32_t, 2> team;
  std::array<int32_t, 2> team9;
  std::array<int32_t, 2> team10;
  // The announcer's team values (none in this build's table).
  std::array<int32_t, 2> announcerteam;
  // Featured players of other clubs (player id, value) and teams.
  std::array<int32_t, featuredplayers> featuredid;
  std::array<int32_t, featuredplayers> featuredvalue;
  std::array<int32_t, featuredteams> featuredteamid;
};
extern speechbankstate speechbanks;
// Nothing built (tests start from it; blocks are forgotten, not freed).
void speechbankreset();

// A featured player (id, name value) or team is added unless already listed
// or playing in this match; a full list replaces a slot drawn at random.
void speechfeatureplayer(int32_t id, int32_t value);
void speechfeatureteam(int32_t team);

// Commentary start and end.  With the developer switch on, the start opens
// the commentary's debug panel and the end releases it.
void rinkspeechinit();
void rinkspeechclose();

// The debug panel: 100 x 40 at (20, 20), filled grey, the 120 Hz tick count
// printed in white centred at the top; the audio director's service asks
// for its redraw.  -1 while none is open.
constexpr int32_t speechdebugx = 20, speechdebugy = 20;
constexpr int32_t speechdebugwidth = 100, speechdebugheight = 40;
constexpr uint32_t speechdebugcolour = 0x7f404040u;
extern int32_t speechdebugpanel;
void drawspeechdebug(int32_t mode, int32_t value);
// With the developer switch on, marks the panel for redraw (value 0).
void speechdebugrefresh();
// Reserves and fills the table from a key index image, copies the samples
// into "gmspeech" and registers them with the sequencer (which must be set
// up).  0, or -1 when the table cannot be reserved.
int32_t speechbankbuild(std::span<const uint8_t> index, const speechlayout &layout);
// Releases the table, "gmspeech" and the rule file.
void speechbankfree();
// Builds the table (from the start).  0, or -1 when the files are not there.
int32_t rinkspeechbanks();

// A side's roster name id (bits 12-23 of the roster record's first word).
int32_t speechrosternameid(int32_t side, int32_t slot);

// The lookups behind the events' P and T arguments (pbpplayername and
// pbpteamword forward here): a player's name bank, -1 before the start or
// for nobody on the rosters; a side's team bank.
int32_t speechplayername(const actor *player);
int32_t speechteamword(int32_t side);
// By the roster record's name id: the bank of the kind-1/3 entry.
int32_t speechnamebyid(int32_t nameid);
// A player's name sample: a roster player's, else a featured player's.
int32_t speechplayersample(int32_t playerid, int32_t nameid);
// A team's sample: T(home), T(away), a featured team's, else -1.
int32_t speechteamsample(int32_t team);
// The roster position 0..39 of a name sample, -1 none.
int32_t speechrosterposition(int32_t bank);
// The table index of a roster position.
int32_t speechrosterentry(int32_t team, int32_t slot);
// The name sample of a team's (0 home, 1 away) roster slot 0..19: the bank
// of its roster name entry; -1 before the start or for a slot outside.
int32_t speechslotname(int32_t team, int32_t slot);
// The kind-8 sample of a roster player by name id.
int32_t speechkind8(int32_t nameid);
int32_t speechkind8slot(int32_t team, int32_t slot);
// The kind-11 sample of the roster player whose name sample is given.
int32_t speechkind11(int32_t bank);
// The announcer's number samples: none in this build's table (-1).
int32_t pbpplayernumber(int32_t nameid);
int32_t pbpnumber(int32_t value);
// The table entry whose bank id is bank (a linear search), -1 none.
int32_t speechentryofbank(int32_t bank);
