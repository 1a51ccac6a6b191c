// The memory viewer, driven through a device of the test's own that keeps the
// text of every drawing pass and reads its keys from a script (Escape once
// the script is used up), and once through the text screen.
#include "memdspi.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "debug.h"
#include "debugdev.h"
#include "errors.h"
#include "filefixture.h"
#include "keyboard.h"
#include "mem.h"
#include "plat/faults.h"

namespace {

constexpr int32_t up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00, pagedown = 0x5100;

int32_t screencolumns = 80;
std::vector<std::string> screen;
std::vector<std::vector<std::string>> passes;
std::vector<int32_t> script;
size_t scripted = 0;

void screenopen() { screen.assign(25, std::string(static_cast<size_t>(screencolumns), ' ')); }
void screenclose() { passes.push_back(screen); }
int32_t screenquery(int32_t kind) {
  const int32_t answers[] = {screencolumns, 24, 640, 480, 0};
  return kind >= 0 && kind < 5 ? answers[kind] : 0;
}
__attribute__((format(printf, 3, 4))) void screenprint(int32_t column, int32_t row, const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ASSERT_GE(row, 0);
  ASSERT_LT(row, 25);
  std::string &line = screen[static_cast<size_t>(row)];
  for (size_t i = 0; text[i] != 0; i++) {
    ASSERT_LT(static_cast<int32_t>(column + i), screencolumns) << "printed past the last column: " << text;
    line[column + i] = text[i];
  }
}
void screenshow(const void *, int32_t, int32_t, int32_t) {}
int32_t screenkey() { return scripted < script.size() ? script[scripted++] : 27; }
void screenclear() {}
void screenfill(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void screencolours(int32_t, int32_t) {}

const debugdevice testdevice = {screenopen, screenclose, screenquery, screenprint, screenprint,
                                screenshow, screenkey,   screenclear, screenfill,  screencolours};

// Runs the viewer over the keys; the passes it drew.
std::vector<std::vector<std::string>> run(std::vector<int32_t> keys) {
  passes.clear();
  script = std::move(keys);
  scripted = 0;
  memsizedisplayi(&testdevice);
  return passes;
}

std::string trim(const std::string &s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The NAME cells of the list rows of a pass.
std::vector<std::string> names(const std::vector<std::string> &pass) {
  std::vector<std::string> out;
  for (size_t r = 3; r < 24; r++) {
    std::string cell = trim(pass[r].substr(0, 16));
    if (!cell.empty()) out.push_back(cell);
  }
  return out;
}

struct viewfixture {
  tempdrive c;
  viewfixture() {
    initmem(65536);
    setmemviewclass(0);
  }
  void *block(const char *name, int32_t size, int32_t line = 12) {
    seterrorcontext("game\\viewtest", "block", line);
    void *p = reservememadr(name, size, 0);
    EXPECT_NE(p, nullptr);
    return p;
  }
};

const char headings[] = "IDX NAME               SIZE          ADR   FLAGS FILE           LINE  CRC SNTL";

}  // namespace

TEST(MemoryViewer, AClassOfSentinelsAndOneFreeBlockAndItsOddTwin) {
  viewfixture f;
  auto pass = run({}).back();
  EXPECT_EQ(trim(pass[0]), "Mem Blocks=1 Class=RAM");
  EXPECT_EQ(pass[1].substr(0, 6), "Total=");
  EXPECT_EQ(trim(pass[2]), headings);
  EXPECT_EQ(names(pass), (std::vector<std::string>{"000 RAM LOW", "     SPACE", "000 RAM HIGH"}));
  EXPECT_EQ(pass[3].substr(41, 7), "e     s");  // guard and sentinel letters
  EXPECT_EQ(trim(pass[24]), "SYSTEM BLOCK");    // the first row is selected
  EXPECT_EQ(getmemviewclass(), 0);
  pass = run({'C'}).back();  // class 1: the same blocks without the free one
  EXPECT_EQ(getmemviewclass(), 1);
  EXPECT_EQ(names(pass), (std::vector<std::string>{"000 RAM LOW", "000 RAM HIGH"}));
  EXPECT_EQ(trim(pass[0]), "Mem Blocks=1 Class=RAM");
  pass = run({}).back();  // the class stays from one use to the next
  EXPECT_EQ(names(pass).size(), 2u);
}

TEST(MemoryViewer, RowsHeaderAndStatusLine) {
  viewfixture f;
  uint8_t *alpha = static_cast<uint8_t *>(f.block("alpha", 100, 77));
  f.block("a very long block name", 40);
  memset(alpha, 0x41, 100);
  memclass *c = memclasses[0];
  auto pass = run({down}).back();
  EXPECT_EQ(trim(pass[0]), "Mem Blocks=3 Class=RAM");
  char totals[256];
  uint32_t used = 140, capacity = static_cast<uint32_t>(largestfreeblock(c));
  snprintf(totals, sizeof totals, "Total=%-8.8u Used=%-8.8u Free=%-8.8u Largest=%-8.8u", c->highend, used, capacity,
           capacity);
  EXPECT_EQ(trim(pass[1]), totals);
  const std::string &row = pass[4];  // alpha, selected
  EXPECT_EQ(row.substr(0, 17), "000 alpha        ");
  EXPECT_EQ(row.substr(17, 10), "       100");
  char address[24];
  snprintf(address, sizeof address, "%12lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(alpha)));
  EXPECT_EQ(row.substr(28, 12), address);
  EXPECT_EQ(row.substr(41, 7), "e      ");         // the guard letter
  EXPECT_EQ(row.substr(49, 12), "ame\\viewtest");  // the last 12 characters of the source file
  EXPECT_EQ(row.substr(62, 6), "    77");
  EXPECT_EQ(row.substr(74, 4), "  OK");
  EXPECT_EQ(pass[5].substr(4, 12), "g block name");  // the last 12 characters
  EXPECT_EQ(trim(pass[24]), "UNKNOWN BLOCK TYPE - LOW BLOCK");
  // Right scrolls the columns by one and names the block.
  pass = run({down, right}).back();
  EXPECT_EQ(pass[2].substr(0, 4), "NAME");
  EXPECT_EQ(trim(pass[24]), "BLOCK: alpha  FILE: game\\viewtest");
  pass = run({down, right, down}).back();  // a move returns to the kind
  EXPECT_EQ(trim(pass[24]), "UNKNOWN BLOCK TYPE - LOW BLOCK");
  pass = run({down, down, down}).back();
  EXPECT_EQ(trim(pass[24]), "FREE SPACE");
  // H shows the numbers in hex.
  pass = run({'H'}).back();
  snprintf(totals, sizeof totals, "Total=%8.8x", c->highend);
  EXPECT_EQ(pass[1].substr(0, 14), totals);
  EXPECT_EQ(pass[3].substr(17, 10), "        40");  // the low sentinel's 64-byte record
}

TEST(MemoryViewer, SortingByAColumnInBothDirections) {
  viewfixture f;
  f.block("bbb", 300);
  f.block("aaa", 100);
  f.block("ccc", 200);
  // S, then right twice to SIZE; up sorts ascending.
  auto pass = run({'S', right, right, up, 27}).back();
  EXPECT_EQ(names(pass),
            (std::vector<std::string>{"000 RAM HIGH", "000 RAM LOW", "000 aaa", "000 ccc", "000 bbb", "     SPACE"}));
  pass = run({'S', right, down, 27}).back();  // by name, descending
  EXPECT_EQ(names(pass),
            (std::vector<std::string>{"000 ccc", "000 bbb", "000 aaa", "000 RAM LOW", "000 RAM HIGH", "     SPACE"}));
  pass = run({'S', right, right, right, right, up, 27}).back();  // FLAGS leaves the order
  EXPECT_EQ(names(pass)[0], "000 RAM LOW");
}

TEST(MemoryViewer, HexDumpAndTheViewOfABlockThatIsNoPicture) {
  viewfixture f;
  uint8_t *p = static_cast<uint8_t *>(f.block("dump", 40));
  for (int i = 0; i < 40; i++) p[i] = static_cast<uint8_t>(0x41 + i);
  p[1] = 7;  // not printable
  // Down to the block, Enter, right to HEX DUMP, Enter; a key leaves it.
  auto passes = run({down, 13, right, 13, 'X'});
  std::vector<std::string> dump;
  for (const auto &pass : passes)
    if (pass[0].find("41 07 43") != std::string::npos) dump = pass;
  ASSERT_FALSE(dump.empty());
  char expected[160];
  snprintf(expected, sizeof expected, "%8.8lx  41 07 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 A.CDEFGHIJKLMNOP",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  EXPECT_EQ(trim(dump[0]), expected);
  EXPECT_NE(dump[2].find("61 62 63 64 65 66 67 68 abcdefgh"), std::string::npos);  // the last 8 bytes
  EXPECT_EQ(trim(dump[3]), "");
  // The chooser shows the viewers 9 characters apart.
  bool chooser = false;
  for (const auto &pass : passes) chooser = chooser || pass[24].substr(0, 17) == "VIEW     HEX DUMP";
  EXPECT_TRUE(chooser);

  // On a narrower device 8 bytes a line.
  screencolumns = 60;
  passes = run({down, 13, right, 13, 'X'});
  screencolumns = 80;
  dump.clear();
  for (const auto &pass : passes)
    if (pass[0].find("41 07 43") != std::string::npos) dump = pass;
  ASSERT_FALSE(dump.empty());
  snprintf(expected, sizeof expected, "%7.7lx  41 07 43 44 45 46 47 48 A.CDEFGH",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  EXPECT_EQ(trim(dump[0]), expected);

  // Space views the block: it is neither a shape nor a window.
  passes = run({down, ' ', 'X'});
  bool seen = false;
  for (const auto &pass : passes) seen = seen || trim(pass[0]) == "Block can not be viewed.  Invalid window or shape.";
  EXPECT_TRUE(seen);
}

TEST(MemoryViewer, TheMapFileHasTheListsColumnsAndTheNextFreeName) {
  viewfixture f;
  f.block("a very long block name", 40, 31);
  writememmap();
  ASSERT_TRUE(hostexists(f.c.host("MEMMAP00.TXT")));
  std::vector<uint8_t> bytes = readbytes(f.c.host("MEMMAP00.TXT"));
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  memclass *c = memclasses[0];
  char line[160];
  snprintf(line, sizeof line, "Total memory = %-8.8u", c->highend);
  EXPECT_EQ(lines[0], line);
  EXPECT_EQ(lines[1], "Used memory  = 00000040");  // the precision pads with zeros
  EXPECT_EQ(lines[3].substr(0, 21), "Largest free space = ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "IDX NAME              SIZE  ADDRESS FLAGS   FILE           LINE CRC  SNTL");
  EXPECT_EQ(lines[6], std::string(73, '*'));
  ASSERT_EQ(lines.size(), 11u);  // low sentinel, the block, free space, high sentinel
  EXPECT_EQ(lines[7].substr(0, 16), "000 RAM LOW     ");
  EXPECT_EQ(lines[8].substr(0, 16), "000 a very long ");  // the first 12 characters
  EXPECT_EQ(lines[8].substr(16, 10), "        40");
  // flags (7), file (its first 12 characters), line, CRC and guard state
  EXPECT_NE(lines[8].find(std::string(" e") + std::string(6, ' ') + " game\\viewtes     31 "), std::string::npos);
  EXPECT_EQ(lines[8].substr(lines[8].size() - 5), "   OK");
  EXPECT_EQ(lines[9].substr(0, 16), "     SPACE      ");
  EXPECT_EQ(lines[9].substr(lines[9].size() - 30), " -" + std::string(11, ' ') + "      0 0000     ");
  writememmap();
  EXPECT_TRUE(hostexists(f.c.host("MEMMAP01.TXT")));
}

TEST(MemoryViewer, AllHundredMapsTakenAndAMapThatCannotBeWritten) {
  viewfixture f;
  for (int n = 0; n < 100; n++) {
    char name[16];
    snprintf(name, sizeof name, "MEMMAP%02d.TXT", n);
    writetext(f.c.host(name), "old");
  }
  writememmap();
  ASSERT_TRUE(hostexists(f.c.host("MEMMAPxx.TXT")));
  EXPECT_GT(readbytes(f.c.host("MEMMAPxx.TXT")).size(), 100u);
  writememmap();  // overwritten
  EXPECT_EQ(readbytes(f.c.host("MEMMAP42.TXT")).size(), 3u);

  plat::faults().fileopenfails = true;
  auto pass = run({'P'}).back();
  plat::faults().fileopenfails = false;
  EXPECT_EQ(trim(pass[24]), "oh no! it didn't dump");
}

TEST(MemoryViewer, TheListStopsAtAThousandAndTwentyFourButCountsThemAll) {
  tempdrive c;
  initmem(1 << 20);
  setmemviewclass(0);
  for (int i = 0; i < 1100; i++) reservememadr("tiny", 8, 0);
  std::vector<int32_t> keys(60, pagedown);
  auto pass = run(keys).back();
  EXPECT_EQ(trim(pass[0]), "Mem Blocks=1101 Class=RAM");
  // The list holds the low sentinel and the first 1,023 blocks: its last row is a tiny one.
  EXPECT_EQ(trim(pass[23]).substr(0, 8), "000 tiny");
  EXPECT_EQ(trim(pass[24]), "UNKNOWN BLOCK TYPE - LOW BLOCK");
  EXPECT_EQ(countmemblocks(), 1101);
}

TEST(MemoryViewer, OnTheTextScreen) {
  tempdrive c;
  initmem(65536);
  setmemviewclass(0);
  putringkey(27, 1, 0);
  monomemsizedisplay();
  const uint8_t *cells = monocells();
  std::string first;
  for (int col = 0; col < 22; col++) first += static_cast<char>(cells[col * 2]);
  EXPECT_EQ(first, "Mem Blocks=1 Class=RAM");
  EXPECT_EQ(cells[3 * 160 + 1], 0x70);  // the selected row is inverse
  EXPECT_EQ(cells[4 * 160 + 1], 7);
  EXPECT_EQ(cells[24 * 160 + 1], 0x70);  // the status line
}
