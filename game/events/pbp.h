// The play-by-play event history: every commentary-worthy event of a match
// is posted as an event id with up to eleven 32-bit arguments.  A post
// appends a token to the "Token List", a ring of 32-bit words holding the
// recent history, and, while forwarding is on, offers the event to the speech
// sequencer's event queue.  The history is searched backwards by the rule
// interpreter and written to "pbpdebug.log" when the program stops on a fatal
// error.
//
// A token is 2 + n consecutive words of the ring (it may wrap from the last
// word to the first): word 0 holds the id's low 16 bits (0-15), n (16-23) and
// the back-link (24-31: the distance from the previous token's start, 255 for
// the first token); word 1 the 120 Hz tick of the post; then the arguments.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

struct actor;

constexpr int32_t pbpmaxargs = 11;
constexpr int32_t pbpringwords = 192;  // the ring of a match
constexpr int32_t pbpfirstlink = 255;
// The speech event record handed to the sequencer: the id, then the arguments.
constexpr int32_t pbprecordwords = 12;

// The "Token List".
struct pbptokenlist {
  uint32_t *ring = nullptr;  // null while no history exists
  int32_t write = 0;         // word index of the next token
  int32_t last = -1;         // word index of the newest token, -1 none yet
  int32_t capacity = 0;      // words
};
extern pbptokenlist pbptokens;
// Forwarding to the speech queue: 1 when the program starts.
extern uint8_t pbpforward;

// Reserves the ring of capacity words ("Token List", main memory) and resets
// the indices; a ring already there is released first.  A capacity too small
// to hold the largest token (13 words) is refused: no ring then.
void pbptokeninit(int32_t capacity);
// Releases the ring.
void pbptokenfree();

void pbpenable(int32_t on);
int32_t pbpenabled();

// Posts an event: the id (its low 16 bits go to the ring, the whole value to
// the speech record), n arguments (0..11).  A count outside 0..11 stores and
// forwards nothing.
void pbpaddtoken(int32_t id, int32_t count, const int32_t *args);
// Posts an event with the arguments listed, the first pbpmaxargs of them.
inline void pbppost(int32_t id, std::initializer_list<int32_t> args) {
  std::array<int32_t, pbpmaxargs> words{};
  size_t n = 0;
  for (int32_t a : args)
    if (n < words.size()) words[n++] = a;
  pbpaddtoken(id, int32_t(n), words.data());
}

// Argument k and the time stamp of the token starting at word index token;
// -1 without a ring or for an index outside it.
int32_t pbptokenarg(int32_t token, int32_t k);
int32_t pbptokentime(int32_t token);

// One match term of a search: the token's argument k must equal value.
struct pbpterm {
  int32_t k;
  int32_t value;
};
// Searches backwards from the token at start for a token of the id (16-bit
// compare) matching every term; the start token is examined whatever its
// time, every older one must be newer than after.  The word index or -1.
int32_t pbpfindtoken(int32_t start, int32_t id, int32_t after, int32_t count, const pbpterm *terms);
// The same from the newest token, and from the token before one.
int32_t pbpfindlast(int32_t id, int32_t after, int32_t count, const pbpterm *terms);
int32_t pbpfindprev(int32_t token, int32_t id, int32_t after, int32_t count, const pbpterm *terms);

// Writes the last index, the write index, the capacity and the ring to
// "pbpdebug.log" in the settings folder; nothing without a ring or when the
// file cannot be made.  Safe on any thread: it only reads the ring.
void pbpdumplog();
// The folder the log goes to; empty for the settings folder (a test names
// its own).
extern std::array<char, 512> pbplogfolder;

// The name samples, -1 for none: a player's, a side's team sample, and that
// of the player holding the puck (-1 also when nobody holds it).
int32_t pbpplayername(const actor *player);
int32_t pbpteamword(int32_t side);
int32_t pbpholdername();
// The name sample of a team's (0 home, 1 away) roster slot.
int32_t pbprostername(int32_t team, int32_t slot);
// Stand-ins a test may put in place of the speech banks' samples (null: the
// speech banks answer).
struct pbpsamplesources {
  int32_t (*player)(const actor *player) = nullptr;
  int32_t (*team)(int32_t side) = nullptr;
  int32_t (*holder)() = nullptr;
  int32_t (*roster)(int32_t team, int32_t slot) = nullptr;
};
extern pbpsamplesources pbpsamples;

// The play situation word: 0x1000 normal play, 0x1001 danger near a net;
// the event hooks rewrite it.
extern int32_t pbpsituation;
// The intensity argument of a play situation word: 1 for 0x1000, 4 for
// 0x1002, else 2.
int32_t pbpintensity(int32_t situation);

// Speech data tables: the teams' short names (stems of their speech files),
// their number of intro variants, and the intro file teams 27-30 share.
constexpr int32_t pbpteamcount = 51;
extern const std::array<const char *, pbpteamcount> pbpteamstems;
extern const std::array<uint8_t, 52> pbpintrovariants;
extern const char *const pbpsharedintro;

// The commentary mode.
void pbpmode(int32_t mode, int32_t argument);
// Match start: resets the commentary.
void pbpreset();
