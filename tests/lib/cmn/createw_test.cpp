// Memory windows: limits, depths, layout of the block, shared tables, the
// failures; the current window, its clip box, and saving the window records.
#include "createw.h"
#include "plat/dd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "golden.h"
#include "mem.h"
#include "rowguard.h"
#include "row.h"

namespace {

// Gives a test what window creation needs, drawing memory and a row table manager. Tests that
// supply their own table space with setrowspace call drawingmemory alone instead.
void setup() {
  drawingmemory(4 << 20);
  initrow();
}

}  // namespace

TEST(MemoryWindows, DimensionLimitsAndDepths) {
  rowguard guard;
  drawingmemory(4 << 20);
  static int32_t space[20000];  // room for a column table of 16384
  setrowspace(space, 20000);
  struct request {
    int32_t width, height, bpp;
    const char *message;  // null: created
  };
  // Both limits are inclusive: 16384 and 8192 pass, and one more fails. Width and height are
  // pushed to their limits in separate rows, so a failure points to one dimension.
  const request table[] = {
      {0, 0, 8, nullptr},  // the limits start at 0
      {16384, 1, 8, nullptr},
      {1, 8192, 8, nullptr},
      {16385, 1, 8, "createwindow - INVALID WINDOW DIMENSIONS\nrequested: 16385x1x8 maximum: 16384x8192\n"},
      {1, 8193, 8, "createwindow - INVALID WINDOW DIMENSIONS\nrequested: 1x8193x8 maximum: 16384x8192\n"},
      {-1, 4, 16, "createwindow - INVALID WINDOW DIMENSIONS\nrequested: -1x4x16 maximum: 16384x8192\n"},
      {4, 4, 7, "createwindow - INVALID DEPTH\nrequested: 4x4x7 BPP MUST BE 1,4,8,15,16,24,OR 32\n"},
      {4, 4, 2, "createwindow - INVALID DEPTH\nrequested: 4x4x2 BPP MUST BE 1,4,8,15,16,24,OR 32\n"},
  };
  for (const request &r : table) {
    // Stays null when creation fails, because the fatal error keeps the assignment inside the
    // lambda from happening.
    window *w = nullptr;
    // An empty message in the returned record means that no fatal error was raised, which is how
    // the rows with a null message are judged.
    fatalerror e = expectfatal([&] { w = createwindowadr(r.width, r.height, r.bpp, defaultmemtype); });
    if (r.message == nullptr) {
      EXPECT_EQ(e.message, "") << r.width << "x" << r.height;
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->width, r.width);
      EXPECT_EQ(w->height, r.height);
      // The tables must go back before the next row: 16384 columns and then 8192 rows come to
      // 24576 entries, more than the 20000 words of space.
      removewindow(w);
    } else {
      EXPECT_EQ(e.message, r.message);
      EXPECT_EQ(e.file, "cmn\\createw");
      EXPECT_EQ(e.function, "createwindowadra");
      EXPECT_EQ(trycreatewindowadr(r.width, r.height, r.bpp, defaultmemtype), nullptr);  // quietly
    }
  }
}

TEST(MemoryWindows, DepthGivesTypePitchAndColumns) {
  rowguard guard;
  setup();
  struct depth {
    int32_t bpp;
    uint8_t type;
    int32_t pitch;  // for 5 pixels
    // Byte offset of each pixel from the start of its row, rounded down. At 4 bits, pixel 3 starts
    // at bit 12 and so lies in byte 1, which it shares with pixel 2.
    int32_t columns[5];
  };
  // The pitch is the row's bits rounded up to whole bytes, with no further padding: 5 pixels of 4
  // bits are 20 bits, hence 3 bytes, and 5 pixels of 24 bits are 15 bytes.
  const depth table[] = {
      {1, 0x79, 1, {0, 0, 0, 0, 0}},     // eight pixels a byte
      {4, 0x7A, 3, {0, 0, 1, 1, 2}},     // two pixels a byte
      {8, 0x7B, 5, {0, 1, 2, 3, 4}},     //
      {15, 0x7E, 10, {0, 2, 4, 6, 8}},   // counted as 16
      {16, 0x78, 10, {0, 2, 4, 6, 8}},   //
      {24, 0x7F, 15, {0, 3, 6, 9, 12}},  //
      {32, 0x7D, 20, {0, 4, 8, 12, 16}},
  };
  for (const depth &d : table) {
    window *w = createwindowadr(5, 3, d.bpp, defaultmemtype);
    ASSERT_NE(w, nullptr) << d.bpp;
    EXPECT_EQ(w->bpp, d.bpp);  // 15 stays 15
    EXPECT_EQ(w->type, d.type);
    EXPECT_EQ(bpptotype(d.bpp), d.type);
    EXPECT_EQ(w->pitch, d.pitch) << d.bpp;
    for (int x = 0; x < 5; x++) EXPECT_EQ(w->columns[x], d.columns[x]) << d.bpp << " x " << x;
    // Row offsets count from the window's base, where a 16-byte header comes before the pixels. At
    // 24 bits, row 2 starts at 16 + 2 * 15 = 46.
    for (int y = 0; y < 3; y++) EXPECT_EQ(w->rows[y], 16 + y * d.pitch);
    removewindow(w);
  }
}

// One allocation holds the window record, then the 16-byte header that base points to, then the
// pixels. The row and column tables are not part of its size; they live in the separate row space.
TEST(MemoryWindows, TheBlockHoldsRecordShapeHeaderAndPixels) {
  rowguard guard;
  setup();
  window *w = createwindowadr(10, 4, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(getmemname(w), "10x4x16");
  EXPECT_EQ(getmemsize(w), static_cast<int32_t>(sizeof(window)) + 16 + 20 * 4);
  EXPECT_EQ(w->id, 0x57494E44u);
  EXPECT_EQ(w->kind, 0);
  EXPECT_EQ(w->surface, nullptr);
  EXPECT_EQ(w->minx, 0);
  EXPECT_EQ(w->miny, 0);
  EXPECT_EQ(w->maxx, 10);
  EXPECT_EQ(w->maxy, 4);
  const uint8_t *header = static_cast<const uint8_t *>(w->base);
  EXPECT_EQ(header, reinterpret_cast<const uint8_t *>(w) + sizeof(window));
  // The first byte is the type for 16 bits; the width 10 and the height 4 stand at offsets 4 and
  // 6, low byte first.
  const uint8_t expected[16] = {0x78, 0, 0, 0, 10, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(header, expected, 16), 0);
  // The last pixel is the block's last two bytes.
  const uint8_t *last = header + w->rows[3] + w->columns[9];
  // Row 3 starts at 16 + 3 * 20 = 76 and column 9 adds 18, so the pixel is at 94 and ends at 96,
  // which is the header plus 80 bytes of pixels.
  EXPECT_EQ(last + 2, reinterpret_cast<const uint8_t *>(w) + getmemsize(w));
  removewindow(w);
}

TEST(MemoryWindows, DepthZeroMeansTheDisplayDepthOrEight) {
  rowguard guard;
  setup();
  window *a = createwindowadr(4, 4, 0, defaultmemtype);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bpp, 8);
  // The depth is looked up at creation, so this affects the next two windows while the first keeps
  // its 8 bits.
  displaydepth.store(16);
  window *b = createwindowadr(4, 4, 0, defaultmemtype);
  window *c = createwindowdefadr(4, 4, defaultmemtype);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b->bpp, 16);
  EXPECT_EQ(c->bpp, 16);
  // The block is named after the depth that was chosen, not the 0 that was asked for.
  EXPECT_STREQ(getmemname(b), "4x4x16");
  removewindow(c);
  removewindow(b);
  removewindow(a);
  // The display depth is shared by the whole program; left at 16 it would change what a depth of 0
  // means for later windows.
  displaydepth.store(0);
}

TEST(MemoryWindows, EqualWindowsShareTheirTables) {
  rowguard guard;
  setup();
  window *a = createwindowadr(640, 480, 16, defaultmemtype);
  window *b = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->rows, b->rows);
  EXPECT_EQ(a->columns, b->columns);
  // The word just before a table counts the windows using it. Creating an equal window raises the
  // count, removing one lowers it, and the table is freed with its last user.
  EXPECT_EQ(a->rows[-1], 2);
  EXPECT_EQ(a->columns[-1], 2);
  // Copied out because the record of a is gone after removewindow, while the tables live on for b.
  int32_t *rows = a->rows;
  int32_t *columns = a->columns;
  removewindow(a);
  EXPECT_EQ(rows[-1], 1);
  EXPECT_EQ(columns[-1], 1);
  EXPECT_EQ(b->rows[479], 16 + 479 * 1280);
  removewindow(b);
  // With everything returned, the first word holds the length of the single free block, two words
  // less than the whole space.
  EXPECT_EQ(rowtables.words[0], rowtables.size - 2);  // one free block again
  EXPECT_EQ(rowtables.words[1], 0);
}

// Creation can fail at three stages: no table manager, no room for the tables, no memory for the
// block. The largest free memory block is compared after the first two, and the table space after
// the second.
TEST(MemoryWindows, FailuresFreeWhatWasTaken) {
  rowguard guard;
  drawingmemory(4 << 20);
  // Taken before the first attempt, so that a block kept by a failed creation would show as a
  // smaller value later.
  int32_t before = getmaxfreemem();
  fatalerror e = expectfatal([] { createwindowadr(8, 8, 8, defaultmemtype); });
  EXPECT_EQ(e.message,
            "createwindow - ROW TABLE MANAGER NOT INITIALIZED\ncall initrow or initgraphics first.  requested: 8x8x8.\n");
  EXPECT_EQ(getmaxfreemem(), before);

  // Room for the row table of 100 rows but not for the column table too.
  static int32_t small[120];
  // Of the 118 usable words the row table takes at least 100, which leaves too few for 100
  // columns. Finding 118 free again afterwards proves that the row table was given back.
  setrowspace(small, 120);
  e = expectfatal([] { createwindowadr(100, 100, 8, defaultmemtype); });
  EXPECT_EQ(e.message, "createwindowblock - OUT OF ROW SPACE\nrequested: 100x100\n");
  EXPECT_EQ(small[0], 118);
  EXPECT_EQ(small[1], 0);
  EXPECT_EQ(getmaxfreemem(), before);

  initrow();
  int32_t shortages = memoryshortages.load();
  // The pixels alone need 16384 * 4 * 8192 = 536870912 bytes, far beyond the 4 << 20 given to
  // drawingmemory, so the request passes the dimension check and fails on memory.
  e = expectfatal([] { createwindowadr(16384, 8192, 32, defaultmemtype); });
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // byte count at the end of the message is not compared.
  EXPECT_EQ(e.message.rfind("createwindowadr - OUT OF MEMORY\nrequested: 16384x8192x32 bytes: ", 0), 0u) << e.message;
  EXPECT_EQ(memoryshortages.load(), shortages + 1);
}

TEST(CurrentWindow, SelectClipAndClear) {
  rowguard guard;
  setup();
  window *w = createwindowadr(640, 480, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(setcurrentwindow(w), 1);
  EXPECT_EQ(currentwindow.base, w->base);
  EXPECT_EQ(currentwindow.width, 640);
  // Each edge is limited to the window by itself. The maximum edges are exclusive, so 640 and 480
  // stand for the full size.
  setclip(-5, -5, 9999, 9999);
  EXPECT_EQ(currentwindow.minx, 0);
  EXPECT_EQ(currentwindow.miny, 0);
  EXPECT_EQ(currentwindow.maxx, 640);
  EXPECT_EQ(currentwindow.maxy, 480);
  setclip(300, 200, 100, 50);  // no order check
  EXPECT_EQ(currentwindow.minx, 300);
  EXPECT_EQ(currentwindow.maxy, 50);
  fullclip();
  EXPECT_EQ(currentwindow.minx, 0);
  EXPECT_EQ(currentwindow.maxx, 640);
  EXPECT_EQ(w->maxx, 640);  // the copy, not the window, was clipped

  // The display record is filled by hand because clearing takes the depth, type, kind and column
  // table from it, while the base becomes null and the clip box becomes empty.
  window *display = getdisplaywindow();
  display->bpp = 8;
  display->type = 0x7B;
  display->kind = 255;
  int32_t columns[4] = {0, 1, 2, 3};
  display->columns = columns;
  clearcurrentwindow();
  EXPECT_EQ(currentwindow.minx, 0);
  EXPECT_EQ(currentwindow.maxx, 0);
  EXPECT_EQ(currentwindow.maxy, 0);
  EXPECT_EQ(currentwindow.base, nullptr);
  EXPECT_EQ(currentwindow.bpp, 8);
  EXPECT_EQ(currentwindow.type, 0x7B);
  EXPECT_EQ(currentwindow.kind, 255);
  EXPECT_EQ(currentwindow.columns, columns);
  *display = window{};
  removewindow(w);
}

// Creation accepts a width of 0 but selection demands at least 1, so an empty window can exist
// without ever becoming current.
TEST(CurrentWindow, AWindowThatFailsTheCheckIsNotSelected) {
  rowguard guard;
  setup();
  window *w = createwindowadr(32, 32, 8, defaultmemtype);
  window *empty = createwindowadr(0, 4, 8, defaultmemtype);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(empty, nullptr);
  setcurrentwindow(w);
  // Run quietly, the failed check shows only in the result 0; the same call under expectfatal
  // below yields the message.
  EXPECT_EQ(quietly([&] { return setcurrentwindow(empty); }), 0);
  EXPECT_EQ(currentwindow.base, w->base);  // unchanged
  fatalerror e = expectfatal([&] { setcurrentwindow(empty); });
  EXPECT_EQ(e.message.rfind("checkwindow - BAD WINDOW FIELD 'width'.\nVALUE IS 0.  SHOULD BE 1..16384.  0x4x8 @ ", 0),
            0u)
      << e.message;
}

TEST(CurrentWindow, AnUnlockableSurfaceSelectsTheScratchWindow) {
  rowguard guard;
  setup();
  displaydepth.store(16);
  window *w = createwindowadr(64, 64, 16, defaultmemtype);
  ASSERT_NE(w, nullptr);
  // A copy of the record, so that the changed kind and surface do not touch w, which shares its
  // pixels and tables.
  window video = *w;
  video.kind = 255;
  // A surface of the display service whose locks fail.
  plat::dd::object *o = plat::dd::create(plat::dd::driverdefault, nullptr);
  ASSERT_EQ(plat::dd::setcooperative(o, 1, plat::dd::coop_normal), plat::dd::ok);
  plat::dd::surfacedesc desc{};
  desc.caps = plat::dd::sc_offscreen;
  desc.width = 64;
  desc.height = 64;
  desc.format = plat::dd::format565();
  plat::dd::surface *surface = nullptr;
  ASSERT_EQ(plat::dd::createsurface(o, desc, &surface), plat::dd::ok);
  // Switched on only after the surface exists, so that the failure comes from the lock inside
  // setcurrentwindow.
  plat::dd::faultswitches().lock = true;
  video.surface = surface;
  // The result is 0, yet the selection does change: unlike a failed field check, a failed lock
  // puts the small scratch window in place, so there is still a valid base to draw on.
  EXPECT_EQ(setcurrentwindow(&video), 0);
  ASSERT_NE(scratchwindow, nullptr);
  EXPECT_EQ(currentwindow.base, scratchwindow->base);
  EXPECT_EQ(currentwindow.width, 8);
  EXPECT_EQ(currentwindow.height, 8);
  EXPECT_EQ(currentwindow.bpp, 16);
  window *first = scratchwindow;
  EXPECT_EQ(setcurrentwindow(&video), 0);
  EXPECT_EQ(scratchwindow, first);  // made once
  displaydepth.store(0);
  plat::dd::faultswitches().lock = false;
  plat::dd::release(o);
}

TEST(CurrentWindow, DisplayAndBackWindowRecords) {
  rowguard guard;
  setup();
  displaywindow();  // before the display start-up: nothing to draw on
  EXPECT_EQ(currentwindow.maxx, 0);
  window *w = createwindowadr(320, 200, 8, defaultmemtype);
  window *v = createwindowadr(320, 200, 8, defaultmemtype);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(v, nullptr);
  *getdisplaywindow() = *w;
  *getbackwindow() = *v;
  // Selects through the display record, which now holds a copy of w, so the base is that of w.
  displaywindow();
  EXPECT_EQ(currentwindow.base, w->base);
  backwindow();
  EXPECT_EQ(currentwindow.base, v->base);
  *getdisplaywindow() = window{};
  *getbackwindow() = window{};
}

TEST(CurrentWindow, SaveAndRestoreTheRecords) {
  rowguard guard;
  setup();
  window *w = createwindowadr(100, 50, 8, defaultmemtype);
  window *other = createwindowadr(20, 20, 8, defaultmemtype);
  ASSERT_NE(w, nullptr);
  *getdisplaywindow() = *w;
  setcurrentwindow(w);
  setclip(10, 10, 20, 20);
  // A byte array has no alignment of its own beyond one byte, hence the alignas for a buffer that
  // takes window records.
  alignas(8) uint8_t saved[windowsavesize];
  savewindows(saved);
  setcurrentwindow(other);
  // The display record is spoiled as well as the selection, so the checks below show that both are
  // restored.
  getdisplaywindow()->width = 7;
  getdisplaywindow()->base = nullptr;
  restorewindows(saved);
  EXPECT_EQ(currentwindow.base, w->base);
  EXPECT_EQ(currentwindow.minx, 10);  // the saved clip box comes back
  EXPECT_EQ(currentwindow.maxx, 20);
  EXPECT_EQ(getdisplaywindow()->width, 100);
  EXPECT_EQ(getdisplaywindow()->base, w->base);
  EXPECT_EQ(getdisplaywindow()->rows, w->rows);

  // A cleared current window fails the check: restoring it keeps the
  // selection and reports nothing.
  clearcurrentwindow();
  savewindows(saved);
  setcurrentwindow(other);
  fatalerror e = expectfatal([&] { restorewindows(saved); });
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(currentwindow.base, other->base);
  // Error reporting is on again after the restore, so its silence does not outlast the call.
  EXPECT_EQ(reporterrors.load(), 1);
  *getdisplaywindow() = window{};
}

// The current window is a copy holding pointers into the removed window's block and tables, so
// removal has to clear it or drawing would go to freed memory.
TEST(CurrentWindow, RemovingTheCurrentWindowClearsItFirst) {
  rowguard guard;
  setup();
  window *other = createwindowadr(4, 4, 8, defaultmemtype);
  window *w = createwindowadr(20, 10, 8, defaultmemtype);
  ASSERT_EQ(setcurrentwindow(w), 1);
  removewindow(other);  // another window: the selection stays
  EXPECT_EQ(currentwindow.width, 20);
  removewindow(w);
  EXPECT_EQ(currentwindow.base, nullptr);
  EXPECT_EQ(currentwindow.rows, nullptr);
  EXPECT_EQ((std::vector<int32_t>{currentwindow.minx, currentwindow.miny, currentwindow.maxx, currentwindow.maxy}),
            (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(rowtables.words[0], rowtables.size - 2);  // every table given back
}
