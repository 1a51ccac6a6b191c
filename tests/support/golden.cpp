// Golden images: grids, hashes, files under tests/golden and PNG output.
#include "golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "convshp.h"
#include "pngwriter.h"
#include "createw.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "row.h"
#include "text.h"

namespace {

// Compares what was drawn in a window with expected text and explains a mismatch with pictures.
// Pixels are read through the window's row and column tables and become either a grid of hex cells
// or a 64-bit hash. matchesgolden picks the form by window size and reads or rewrites the file
// under the golden folder, while matchesgrid takes its expected text from the caller. On a window
// mismatch, PNG files go to a separate output folder. The last part manages shared drawing
// globals: drawingmemory provides a memory pool, and drawingstate saves the globals and restores
// them when it goes out of scope.
int32_t memorybits(const window *w) { return w->bpp == 15 ? 16 : w->bpp; }

// Row starts come from the table, so rows need not be adjacent or in ascending order in memory.
const uint8_t *rowat(const window *w, int32_t y) {
  return static_cast<const uint8_t *>(w->base) + w->rows[y];
}

// The column table gives the byte that holds the pixel. Below 8 bits x also picks the part of it:
// at 1 bit, x = 0 is the lowest bit, and at 4 bits odd columns use the high half.
uint32_t pixelat(const window *w, int32_t x, int32_t y) {
  const uint8_t *p = rowat(w, y) + w->columns[x];
  switch (w->bpp) {
    case 1:
      return (p[0] >> (x & 7)) & 1;
    case 4:
      return (x & 1) ? p[0] >> 4 : p[0] & 15;
    case 8:
      return p[0];
    case 15:
    case 16:
      return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 24:
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default:
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
}

// The mirror of pixelat; the bit order in the two must stay the same. At 1 and 4 bits the
// neighbours sharing the byte are preserved.
void setpixelat(window *w, int32_t x, int32_t y, uint32_t v) {
  uint8_t *p = const_cast<uint8_t *>(rowat(w, y)) + w->columns[x];
  switch (w->bpp) {
    case 1:
      p[0] = static_cast<uint8_t>((p[0] & ~(1 << (x & 7))) | ((v & 1) << (x & 7)));
      return;
    case 4:
      p[0] = (x & 1) ? static_cast<uint8_t>((p[0] & 15) | (v << 4)) : static_cast<uint8_t>((p[0] & 0xF0) | (v & 15));
      return;
    default:
      // Writes the low byte first, 2 bytes for depths 15 and 16, 3 for 24 and 4 for 32.
      for (int32_t i = 0; i < memorybits(w) / 8; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

// Hex digits needed per pixel, rounded up: 1 for depths 1 and 4, 2 for 8, 4 for 15 and 16, 6 for
// 24.
int32_t digits(const window *w) { return (memorybits(w) + 3) / 4; }

// Display colour of a pixel value at a depth, as RGBA bytes.
std::array<uint8_t, 4> rgbaof(int32_t bpp, uint32_t v) {
  uint32_t c;
  switch (bpp) {
    case 1:
      c = v ? 0xFFFFFFFF : 0xFF000000;
      break;
    case 4:
    case 8:
      // Palette entries are made opaque here whatever their top byte holds.
      c = palette[v & 255] | 0xFF000000u;
      break;
    case 15:
      // Each 5-bit channel moves to the top of its byte and the low bits stay zero, so full white
      // 7FFF shows as F8F8F8, not FFFFFF.
      c = 0xFF000000u | (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
      break;
    case 16:
      // Green has six bits at this depth, so FFFF shows as F8FCF8.
      c = 0xFF000000u | ((v >> 11) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3);
      break;
    case 24:
      c = 0xFF000000u | v;
      break;
    default:
      // At 32 bits the top byte is used as alpha, so a pixel whose top byte is zero is transparent
      // in the PNG.
      c = v;
  }
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
          static_cast<uint8_t>(c >> 24)};
}

// Splits on white space and drops blank lines, so indentation and column alignment in an expected
// grid do not affect the comparison.
std::vector<std::vector<std::string>> cellsof(const std::string &grid) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(grid);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::vector<std::string> row;
    std::string cell;
    // A background cell is '.' however wide the grid writes it.
    while (cells >> cell) row.push_back(cell.find_first_not_of('.') == std::string::npos ? "." : cell);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The path is relative, so the folder appears in the directory the tests run from.
std::string outputfolder() {
  std::string folder = "golden-out";
  std::filesystem::create_directories(folder);
  return folder;
}

bool updating() {
  const char *v = getenv("RINK_UPDATE_GOLDEN");
  return v != nullptr && strcmp(v, "1") == 0;
}

void writegridpng(const std::string &path, int32_t bpp, uint32_t background,
                  const std::vector<std::vector<std::string>> &cells) {
  int32_t height = static_cast<int32_t>(cells.size()), width = 0;
  // Rows of a hand-written grid may differ in length; the widest sets the picture's width, and
  // missing cells stay transparent from the zero fill.
  for (const auto &row : cells) width = std::max(width, static_cast<int32_t>(row.size()));
  if (width == 0 || height == 0) return;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  for (int32_t y = 0; y < height; y++)
    for (size_t x = 0; x < cells[static_cast<size_t>(y)].size(); x++) {
      const std::string &cell = cells[static_cast<size_t>(y)][x];
      // Cells are parsed as hex without validation; text that is not hex reads as 0.
      uint32_t v = cell == "." ? background : static_cast<uint32_t>(strtoul(cell.c_str(), nullptr, 16));
      auto c = rgbaof(bpp, v);
      memcpy(&rgba[(static_cast<size_t>(y) * width + x) * 4], c.data(), 4);
    }
  writepng(path, width, height, rgba);
}

}  // namespace

// The build names the folder; a build that does not (the fuzz targets' own)
// falls back to this file's path.
#ifndef RINK_GOLDEN_DIR
#define RINK_GOLDEN_DIR (std::filesystem::path(__FILE__).parent_path().parent_path() / "golden").string()
#endif
std::string goldenfolder() { return RINK_GOLDEN_DIR; }

// Background pixels print as a dot padded to the cell width. At 8 bits with background 0, the
// pixels 0 and 10 give a space and a dot, then 0A.
std::string windowgrid(const window *w, uint32_t background) {
  std::string out;
  char cell[16];
  for (int32_t y = 0; y < w->height; y++) {
    for (int32_t x = 0; x < w->width; x++) {
      uint32_t v = pixelat(w, x, y);
      if (v == background)
        snprintf(cell, sizeof cell, "%*s", digits(w), ".");
      else
        snprintf(cell, sizeof cell, "%0*X", digits(w), v);
      if (x > 0) out += ' ';
      out += cell;
    }
    out += '\n';
  }
  return out;
}

// FNV-1a over the bytes of the rows from top to bottom. The window's size is not hashed, nor is
// any gap between rows in memory. It reads each row as one run from its start, without the column
// table.
uint64_t windowhash(const window *w) {
  uint64_t h = 0xCBF29CE484222325ull;
  // Rounds up to whole bytes: 10 pixels at 1 bit take 2 bytes, so the 6 unused bits of the second
  // also count.
  int32_t rowbytes = (w->width * memorybits(w) + 7) / 8;
  for (int32_t y = 0; y < w->height; y++) {
    const uint8_t *p = rowat(w, y);
    for (int32_t i = 0; i < rowbytes; i++) {
      h ^= p[i];
      h *= 0x100000001B3ull;
    }
  }
  return h;
}

void writewindowpng(const std::string &path, const window *w) {
  if (w->width <= 0 || w->height <= 0) return;
  std::vector<uint8_t> rgba(static_cast<size_t>(w->width) * w->height * 4);
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) {
      auto c = rgbaof(w->bpp, pixelat(w, x, y));
      memcpy(&rgba[(static_cast<size_t>(y) * w->width + x) * 4], c.data(), 4);
    }
  writepng(path, w->width, w->height, rgba);
}

void fillwindowpixels(window *w, uint32_t value) {
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) setpixelat(w, x, y, value);
}

// The cells decide, not the raw text. The pictures are written only on failure, and the name
// becomes part of their file names, so it must be valid there.
testing::AssertionResult matchesgrid(const char *name, const window *w, uint32_t background,
                                     const std::string &expected) {
  std::string actual = windowgrid(w, background);
  auto want = cellsof(expected), got = cellsof(actual);
  if (want == got) return testing::AssertionSuccess();
  std::string folder = outputfolder();
  writewindowpng(folder + "/" + name + "-actual.png", w);
  writegridpng(folder + "/" + name + "-expected.png", w->bpp, background, want);
  return testing::AssertionFailure() << name << ": the window differs from the expected grid\nactual:\n"
                                     << actual << "expected:\n"
                                     << expected;
}

testing::AssertionResult matchesgolden(const char *name, const window *w, uint32_t background) {
  // Up to 64 by 64 the file holds the readable grid, beyond that just a hash line: 64 by 64 is a
  // grid, 65 by 10 a hash. A window resized across this limit needs its file written again.
  bool small = w->width <= 64 && w->height <= 64;
  char hash[40];
  snprintf(hash, sizeof hash, "fnv1a64 %016llX\n", static_cast<unsigned long long>(windowhash(w)));
  std::string actual = small ? windowgrid(w, background) : std::string(hash);
  std::string path = goldenfolder() + "/" + name + ".txt";
  // In update mode the file is replaced and the check passes without comparing anything.
  if (updating()) {
    std::filesystem::create_directories(goldenfolder());
    std::ofstream(path) << actual;
    return testing::AssertionSuccess();
  }
  std::ifstream in(path);
  if (!in) return testing::AssertionFailure() << "no golden file " << path << " (RINK_UPDATE_GOLDEN=1 writes it)";
  std::stringstream text;
  text << in.rdbuf();
  std::string expected = text.str();
  // Small windows go through matchesgrid, which also draws the expected picture; a hash has no
  // pixels to draw, so below only the actual window is written.
  if (small) return matchesgrid(name, w, background, expected);
  if (cellsof(expected) == cellsof(actual)) return testing::AssertionSuccess();
  writewindowpng(outputfolder() + "/" + name + "-actual.png", w);
  return testing::AssertionFailure() << name << ": hash " << actual << " expected " << expected;
}

// For hashes computed by the caller. The file has the same one-line form as in matchesgolden, but
// here the text must match exactly, including the line end.
testing::AssertionResult matcheshash(const char *name, uint64_t hash) {
  char line[40];
  snprintf(line, sizeof line, "fnv1a64 %016llX\n", static_cast<unsigned long long>(hash));
  std::string path = goldenfolder() + "/" + name + ".txt";
  if (updating()) {
    std::filesystem::create_directories(goldenfolder());
    std::ofstream(path) << line;
    return testing::AssertionSuccess();
  }
  std::ifstream in(path);
  if (!in) return testing::AssertionFailure() << "no golden file " << path << " (RINK_UPDATE_GOLDEN=1 writes it)";
  std::stringstream text;
  text << in.rdbuf();
  if (text.str() == line) return testing::AssertionSuccess();
  return testing::AssertionFailure() << name << ": hash " << line << " expected " << text.str();
}

// ---- the drawing globals ---------------------------------------------------------

void drawingmemory(int32_t bytes) {
  // An open pool with enough room is kept, along with whatever it holds.
  if (mempool() != nullptr && getmaxfreemem() >= bytes) return;
  if (mempool() != nullptr) {
    // The scratch window and row tables are removed while the pool is still open, and the globals
    // that point into it are cleared before closemem. Otherwise later drawing would follow
    // pointers into released memory.
    if (scratchwindow != nullptr && rowtables.words != nullptr) removewindow(scratchwindow);
    scratchwindow = nullptr;
    currentwindow = window{};
    removerowspace();
    inversetable = nullptr;
    // The text's draw buffer lives in the pool as well.
    text.fontdraw = nullptr;
    closemem();
  }
  // Opens at least 16 MiB (16 << 20 bytes), even when a test asks for less.
  initmem(std::max(bytes, 16 << 20));
}

// Copies the globals as they are at this moment, and remembers the pool so the destructor can tell
// whether it has been replaced.
drawingstate::drawingstate()
    : savedpalette(palette),
      savedusable(paletteusable),
      savedremap(remaptable),
      savedcolourremap(colourremaptable),
      savedpixels(pixeltable),
      savedramps(colourramps),
      savedcurrentramp(currentramp),
      savedinverse(inversetable),
      savedpool(mempool()),
      savedconverter(converterpalette),
      savedcurrent(currentwindow),
      saveddisplay(displaywindowrecord),
      savedback(backwindowrecord),
      saveddepth(displaydepth.load()),
      savedstate(graphicsstate.load()) {}

drawingstate::~drawingstate() {
  bool samepool = mempool() == savedpool;
  // An inverse table built since the constructor ran is released here, because restoring the
  // pointer below would lose the last reference to it.
  if (samepool && inversetable != nullptr && inversetable != savedinverse) purgememadr(inversetable);
  palette = savedpalette;
  paletteusable = savedusable;
  remaptable = savedremap;
  colourremaptable = savedcolourremap;
  pixeltable = savedpixels;
  colourramps = savedramps;
  currentramp = savedcurrentramp;
  // If the pool changed in the meantime, the saved table went with the old one, so the pointer
  // becomes null instead of dangling.
  inversetable = samepool ? savedinverse : nullptr;
  converterpalette = savedconverter;
  currentwindow = savedcurrent;
  displaywindowrecord = saveddisplay;
  backwindowrecord = savedback;
  displaydepth.store(saveddepth);
  graphicsstate.store(savedstate);
}
