// The replay recorder: the tick commands of the last minutes of play in a ring
// buffer with keyframes of the state blocks, playback at several speeds,
// seeking, and the saving of a whole match.
#pragma once

#include <cstdint>
#include <span>

struct tickcommand;

// ---- records ------------------------------------------------------------------

// Record types, bits 0-3 of a record's header word.
enum : int32_t {
  rt_keyframe = 0,
  rt_wrap = 1,  // one byte: the reader continues at the buffer's start
  rt_filler = 2,
  rt_command = 3,
  rt_discontinuity = 4,
};

constexpr int32_t replaymaxdelta = 4095;          // header bits 4-15
constexpr uint32_t replayfillerheader = 0x0004FFF2u;  // type 2, 4,095 units, 4 bytes
constexpr int32_t replaykeyframes = 10;
constexpr int32_t replaykeyframeinterval = 150000;  // game-clock units, about 15 seconds
constexpr int32_t replaylimitroom = 8;            // bytes at the buffer's end never written
constexpr int32_t replaymaxrecord = 72;           // the longest tick-command record

constexpr uint32_t replayheader(int32_t type, int32_t delta, int32_t length) {
  return uint32_t(type & 15) | (uint32_t(delta & 0xFFF) << 4) | (uint32_t(length & 0xFFFF) << 16);
}
constexpr int32_t headertype(uint32_t h) { return int32_t(h & 15); }
constexpr int32_t headerdelta(uint32_t h) { return int32_t((h >> 4) & 0xFFF); }
constexpr int32_t headerlength(uint32_t h) { return int32_t(h >> 16); }

// Playback speeds.
enum : int32_t {
  rs_pause = 0,
  rs_step = 1,  // one tick, then paused
  rs_half = 333,
  rs_normal = 666,
  rs_double = 1332,
};

// ---- recorder switches ----------------------------------------------------------

extern int32_t replayrecording;    // tick commands are being recorded
extern int32_t replayplayback;     // ticks come from the recording
extern int32_t replayinterpolate;  // playback poses between ticks (speeds below 333)
extern int32_t replayfromfile;     // the match was started from a replay file
extern int32_t replayseeking;      // a seek is playing records silently
extern int32_t replayended;        // playback read past the last record (for the replay screen)

// ---- the registry and the buffer -------------------------------------------------

// Clears the state-block registry and the recorder and opens registration.
void replayreset();
// Reserves the buffer and closes registration.
void replayalloc(int32_t size);
// Frees the buffer and the live-state copy.
void replayfree();
// No keyframes, the write position at the start; playback and recording off.
void replayrewind();
int32_t replayexists();
// The game-clock time playback has reached for the drawn frame (between the
// ticks while a slowed replay plays).
int32_t replayframetime();
// 1 when a buffer with at least one keyframe exists.
int32_t replayhasdata();
uint8_t *replaybuffer();
// Just past the buffer's last byte.
uint8_t *replaybufferend();

// ---- recording -------------------------------------------------------------------

// Switches recording on (with a keyframe at once) or off; ignored during
// playback or without a buffer.
void replayrecord(int32_t on);
// Recording off; the clock is noted as the stop time.
void replaystoprecord();
// The match driver's operations for each tick: a tick-command record (and a
// keyframe when one is due); a discontinuity record, which stops recording.
void replayappend(tickcommand &command);
void replaydiscontinuity(tickcommand &command);
// The live state changed between two recorded ticks (an instant replay's end
// moves the flow on): while recording, a discontinuity, then recording on
// again with a keyframe of the state as it now is, so that playback reaching
// the break and seeks past it start from that state.  The keyframe may have
// the time of the one before; a seek takes the later of the two.
void replaybreak(tickcommand &command);

// Writes the filler records that a gap needs and returns the header word of a
// record of that type and length at the current clock.
uint32_t replaywriterecord(int32_t type, int32_t length);
// Copies count bytes of a record of length bytes into the buffer, wrapping
// first when it does not fit; the record's position, or -1 when it can never
// fit.  Keyframes written over are lost.
int32_t replaywriteraw(const uint8_t *record, int32_t length, int32_t count);
// A keyframe: every state block at its snapshot size.
void replaykeyframe();

// A tick command as a record (header word left 0); its length.  The mask is
// cleared, in the command too, when an argument block goes in its place.
int32_t replayencodecommand(tickcommand &command, uint8_t *record);
// The tick command of a record; 0 when the record's length does not match
// what its bytes say.
int32_t replaydecodecommand(const uint8_t *record, int32_t length, tickcommand *command);

// ---- reading ---------------------------------------------------------------------

// The next record after the read position (a wrap followed, keyframes
// skipped), copied to record (room for replaymaxrecord bytes); its time, or -1
// at the end of the recording or at a damaged record.
int32_t replaynextrecord(uint8_t *record);
// Walks on to the next keyframe and restores it; its time or -1.
int32_t replaynextkeyframe();
// Restores keyframe slot n; the read position follows it.
void replayloadkeyframe(int32_t n);
// Restores the last keyframe not after time (the oldest when all are);
// returns the position.
int32_t replayseekkeyframe(int32_t time);
// The playback reader of the match driver: 1 when a recorded tick command was
// decoded into command.
int32_t replayreadtick(tickcommand *command);

// ---- playback ---------------------------------------------------------------------

void replayplaymode(int32_t on);
void replayspeedstep();
int32_t replayseek(int32_t time);
int32_t replaytostart();
int32_t replaytoend();
int32_t replaystepback();
int32_t replayseekback(int32_t seconds);
int32_t replayseekwithin(int32_t time);
// The replay keys' seeks: one second back; back to the keyframe before the
// current one.
int32_t replaysecondback();
int32_t replaykeyframeback();
void replaypausestep();
void replayplaynormal();
void replayplayslow();
void replayfastforward();
void replaysetslowspeed(int32_t permille);
int32_t replaygetslowspeed();
int32_t replayspeed();
void replayenter();
void replayleave();
int32_t replaytimeleft();
int32_t replayposition();
int32_t replaynearend();
int32_t replayatnormalspeed();
// The time of the oldest keyframe; with none, a time no clock reaches.
int32_t replaykeyframetime();
int32_t replaystoptime();
// The time of the last tick playback reaches (the last command or keyframe
// recorded; a discontinuity that ends a recording is not played back).
int32_t replaylastrecordtime();
// 1 when no playback runs, when it runs at normal speed or when the argument
// is negative.
int32_t replaylivepace(int32_t argument);
void replayafterseek();
void replayredraw(int32_t draw);

// ---- saved games -----------------------------------------------------------------

// Offsets of the saved-game body after the buffer, from the buffer's end.
enum : int32_t {
  sb_oldest = 0,
  sb_count = 4,
  sb_times = 8,
  sb_lasttime = 48,
  sb_positions = 52,
  sb_writepos = 92,
  sb_clock = 96,
  sb_recording = 100,
  sb_nextkey = 104,
  sb_blocks = 108,
};
// The tail of a body: clock, recording flag, next keyframe time, then every
// state block at its restore size.
constexpr int32_t replaytailhead = sb_blocks - sb_clock;

// The body's size; with write set (and room enough) the body is written too.
// 0 without a buffer.
int32_t replaysave(std::span<uint8_t> destination, int32_t write);
// Takes the game-data block and the recording from a body; 0, with nothing
// changed, when the body is damaged.
int32_t replayload(std::span<const uint8_t> source);
// A saved file into the recorder: 1, or 0 when its size is not the body's
// size or it is damaged.  The tail goes to tail when one is given.
int32_t replayreadfile(const char *path, std::span<uint8_t> tail);
// Plays a saved file from its start.
int32_t replayplayfile(const char *path);
// Resumes the match a saved file holds.
int32_t replayrestorefile(const char *path);
// Writes the whole match to a file; 0 on failure.
int32_t replaysavefile(const char *path);

// ---- developer dump ----------------------------------------------------------------

// Appends the clock and every block's snapshot to the file "xxx".
void replaydumpstate();
// The number of blocks that differ from the dump's record of the current
// clock, -1 when there is none.
int32_t replaycheckdump();
