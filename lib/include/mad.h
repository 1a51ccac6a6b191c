// MAD video: the frame records, the decoder of 16 x 16 macroblocks (key
// frames coded alone, predicted frames copying blocks from the previous frame
// with a motion vector) into movie frame buffers, and the conversion of a
// decoded frame into the 15 or 16-bit current window.
//
// A movie frame buffer holds height rows of width / 2 words: bits 31-24 the
// luma of the left pixel, 23-16 the luma of the right one, 15-8 Cb, 7-0 Cr,
// every sample 7-bit; the two rows of each row pair share their chroma.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---- frame records --------------------------------------------------------------

constexpr int32_t madheadersize = 24;
constexpr uint32_t madtagkey = 0x6B44414D;        // "MADk"
constexpr uint32_t madtagpredicted = 0x6D44414D;  // "MADm"
constexpr uint32_t madtagdroppable = 0x6544414D;  // "MADe"
// The largest frame the decoder takes.
constexpr int32_t madmaxwidth = 1024;
constexpr int32_t madmaxheight = 768;

struct madrecord {
  uint32_t tag;
  uint32_t length;    // the next record starts this many bytes further
  uint32_t duration;  // milliseconds a frame, 16.16
  uint16_t width, height;
  uint8_t q;
};
// The record at offset of a file of size bytes; false when its header does
// not fit or its length is below the header or reaches past the file.
bool readmadrecord(const uint8_t *file, size_t size, size_t offset, madrecord *record);
// 1 for a frame size the decoder takes: multiples of 16, 16 x 16 up to 1024 x 768.
int32_t madsizeok(int32_t width, int32_t height);

// ---- the decoder ---------------------------------------------------------------

// Constant tables (built by madinittables).
extern std::array<uint8_t, 64> madqm;
extern std::array<int32_t, 64> madaan;
extern std::array<uint8_t, 64> madscan;
extern std::array<uint8_t, 256> madclamp;
extern std::array<int32_t, 64> maddq;

void madinittables();
// Starts a frame: its bit stream (bytes long; read as zeros past its end),
// whether it is predicted, its quantiser scale, and the previous frame buffer
// of width x height pixels that predicted blocks copy from.
void madbeginframe(const uint8_t *stream, int32_t bytes, int32_t predicted, int32_t q, const uint32_t *previous,
                   int32_t width, int32_t height);
// Decodes the next macroblock; previous and current point at the macroblock
// in both buffers.  0, or -1 for a corrupt stream (the frame ends there).
int32_t maddecodemacroblock(const uint32_t *previous, uint32_t *current, int32_t width);
// Decodes a whole frame in raster order; 0 or -1 as above.
int32_t maddecodeframe(const uint8_t *stream, int32_t bytes, int32_t predicted, int32_t q, const uint32_t *previous,
                       uint32_t *current, int32_t width, int32_t height);

// The pieces, for tests.
int32_t madgetbits(int32_t n);
int32_t maddeltacode();
// Decodes one block's coefficients into block; the last scan position + 1,
// or -1 for a corrupt block.
int32_t maddecodeblock(std::array<int32_t, 64> &block);
void madidct(const std::array<int32_t, 64> &coefficients, int32_t positions, int32_t *out, int32_t stride);

// ---- frame output --------------------------------------------------------------

void buildyuvtables(int32_t depth);
// The 8-bit channels of a pixel's samples.
void madyuvtorgb(int32_t y, int32_t u, int32_t v, int32_t *r, int32_t *g, int32_t *b);
// The two pixel values of a sample triple at the tables' depth: the rounded
// one in the low 16 bits, the truncated one in the high 16 bits.
uint32_t madpixelpair(int32_t y, int32_t u, int32_t v);
// Draws a frame into the current window (mode 0 at its size, 1-3 doubled);
// 0, -1 for another mode, -2 when the window is not 15 or 16 bits deep.
int32_t blitmovieframe(int32_t x, int32_t y, const uint32_t *frame, int32_t width, int32_t height, int32_t mode);
// How many times frame output gave the surface lock up (counted for tests).
extern int32_t movierelocks;
// 1 (the default): frames at their size are converted with the processor's
// vector instructions where it has them; 0: always through the tables.
extern int32_t madvector;

// Milliseconds since the system started.
uint32_t getmsticks();
