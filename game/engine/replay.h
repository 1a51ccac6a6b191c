// The replay recorder: the tick commands of the last minutes of play in a ring
// buffer with keyframes of the state blocks, playback at several speeds,
// seeking, and the saving of a whole match.
#pragma once

#include <cstdint>

struct tickcommand;

// Recorder switches read by the match driver.
extern int32_t replayrecording;    // tick commands are being recorded
extern int32_t replayplayback;     // ticks come from the recording
extern int32_t replayinterpolate;  // playback poses between ticks
extern int32_t replayfromfile;     // the match was started from a replay file

// Clears the state-block registry and the recorder and opens registration.
void replayreset();
// Reserves the buffer and closes registration.
void replayalloc(int32_t size);
void replayfree();
void replayrewind();
void replayrecord(int32_t on);
void replaystoprecord();
int32_t replayexists();
int32_t replayatnormalspeed();
void replayspeedstep();
// The recorder's operations for each tick of the match driver: a tick-command
// record; a discontinuity record (recording stops).
void replayappend(const tickcommand &command);
void replaydiscontinuity(const tickcommand &command);
// The playback reader: 1 when a recorded tick command was decoded into command.
int32_t replayreadtick(tickcommand *command);
