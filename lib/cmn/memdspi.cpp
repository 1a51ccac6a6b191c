// The memory viewer.  Each drawing pass walks the current class under its
// lock, lists its blocks (at most 1,024, the count shown is the true one) and
// draws the page through the debug device; keys are read with the lock left.
#include "memdspi.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crc.h"
#include "debugdev.h"
#include "errors.h"
#include "fileio.h"
#include "graphics.h"
#include "mem.h"
#include "types.h"

namespace {

constexpr int32_t maxlisted = 1024;

// One listed block: its header's offset in the class and the CRC of its data.
struct listentry {
  // An offset, not a pointer: describe and selectedblock turn it back into a block with memat.
  uint32_t offset;
  // Worked out once while the list is built, so sorting and drawing do not read the block's data
  // again for it.
  uint32_t crc;
};
// memsizedisplayi and writememmap each keep such an area on the stack, so a larger limit costs
// stack in both, one on top of the other when a map is written from the viewer.
static_assert(sizeof(listentry) * maxlisted == 8192, "the work area is 8 KB");

// Keys as the devices deliver them.
enum : int32_t {
  // The arrow and page keys lie above 255, so they cannot be mistaken for the letters the main
  // loop also tests.
  KEY_ENTER = 13,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_UP = 0x4800,
  KEY_DOWN = 0x5000,
  KEY_LEFT = 0x4B00,
  KEY_RIGHT = 0x4D00,
  KEY_PAGEUP = 0x4900,
  KEY_PAGEDOWN = 0x5100,
};

// Colour kinds of the page: (foreground, background) pairs.
struct kindpair {
  int32_t fore, back;
};
constexpr kindpair headerkinds{0, 1};
constexpr kindpair headingkinds{3, 4};
constexpr kindpair sortkinds{15, 16};
constexpr kindpair rowkinds{1, 2};
constexpr kindpair freekinds{8, 9};
constexpr kindpair selectedkinds{6, 7};
constexpr kindpair selectedfreekinds{10, 11};
constexpr kindpair statuskinds{5, 4};
constexpr kindpair choicekinds{12, 4};
constexpr kindpair chosenkinds{13, 14};
constexpr kindpair viewkinds{2, 1};

// The values index listcolumns, so both must keep the same order; sortcolumn and firstcolumn hold
// them too.
enum listcolumn : int32_t { C_IDX, C_NAME, C_SIZE, C_ADR, C_FLAGS, C_FILE, C_LINE, C_CRC, C_SNTL, C_COUNT };
struct columnlayout {
  const char *heading;
  int32_t width;
  bool left;
};
// One blank stands between columns, so the whole row takes 70 + 8 = 78 cells and fits a device of
// 80.
constexpr columnlayout listcolumns[C_COUNT] = {
    {"IDX", 3, false},  {"NAME", 12, true}, {"SIZE", 10, false}, {"ADR", 12, false}, {"FLAGS", 7, false},
    {"FILE", 12, true}, {"LINE", 6, false}, {"CRC", 4, false},   {"SNTL", 4, false},
};

// Bits per pixel by shape type (the low 7 bits of a shape's type byte).
int32_t shapebits(int32_t type) {
  switch (type) {
    case 0x79:
    case 0x44:
      return 1;
    case 0x7A:
    case 0x40:
      return 4;
    case 0x7B:
    case 0x41:
      return 8;
    case 0x7E:
    case 0x42:
    case 0x2D:
      return 15;
    case 0x78:
    case 0x6D:
    case 0x29:
      return 16;
    case 0x7F:
    case 0x43:
    case 0x22:
    case 0x24:
      return 24;
    case 0x7D:
    case 0x2A:
    case 0x2C:
    case 0x2E:
      return 32;
    default:
      return 0;
  }
}

struct viewerentry {
  // Eight characters and the zero; addmemviewer cuts longer names to this.
  char name[9];
  memviewerproc routine;
};
constexpr int32_t maxviewers = 16;
viewerentry viewers[maxviewers];
int32_t viewercount = 0;
// The two built-in viewers are added at the first run of the display, so viewers added before that
// stand ahead of them in the table.
bool viewersadded = false;

// Besides choosing the class, an odd number makes buildlist leave out the free blocks.
int32_t currentclass = 0;  // stays from one use to the next

// ---- the session -------------------------------------------------------------------

enum class overlay { none, sorting, choosing };

// State of one run of the viewer, kept on the stack of memsizedisplayi. writememmap fills a
// second, smaller one with just the list and the sort order when no viewer runs.
struct session {
  const debugdevice *device;
  // lastrow is the number of the bottom row, not a count of rows; the status line is drawn there.
  int32_t columns, lastrow, width, height;
  bool hex;
  // Both are indexes into the list, not screen rows. redraw keeps selected inside the list and
  // firstrow at or above it.
  int32_t firstrow, selected;
  int32_t firstcolumn;
  int32_t sortcolumn;     // -1: not sorted
  int32_t sortdirection;  // 1 ascending, -1 descending
  bool namemode;          // the status line names the block and its file
  const char *message;    // shown on the status line at the next pass
  // Points to a work area of maxlisted entries that belongs to whoever made the session.
  listentry *list;
  int32_t listed;  // entries in the list
  int32_t blocks;  // blocks of the class, sentinels not counted
  // Set by drawpage once the header's height is known; redraw and moveselection work with the
  // value of the pass before.
  int32_t listrows;
  memclass *cls;
};

session *active = nullptr;  // the viewer that runs, for writememmap

// What the list shows of one block, read under the class lock.
struct blockinfo {
  void *user;
  bool isfree;
  bool sentinel;
  int32_t size;
  uint16_t flags;
  const char *name;  // "" when none
  bool hasplace;
  const char *file;  // "" when none
  int32_t line;
  uint32_t crc;
  int guard;
};

blockinfo describe(memclass *c, const listentry &e) {
  memblock *b = memat(c, e.offset);
  blockinfo info{};
  info.user = memuser(b);
  info.isfree = (b->flags & MB_FREE) != 0;
  info.sentinel = (b->flags & MB_SENTINEL) != 0;
  info.size = b->size;
  info.flags = b->flags;
  // A free block is not asked for a name; its columns show SPACE or stay empty instead.
  const char *name = info.isfree ? nullptr : getmemname(info.user);
  info.name = name != nullptr ? name : "";
  info.hasplace = !info.isfree && (b->flags & MB_SOURCE) != 0;
  info.file = "";
  if (info.hasplace) {
    memtrailer t;
    // The trailer is copied out before use, so its address in the block needs no particular
    // alignment.
    memcpy(&t, memtrailerof(b), sizeof t);
    const char *file = srcplacetext(t.file);
    info.file = file != nullptr ? file : "";
    info.line = t.line;
  }
  info.crc = e.crc;
  info.guard = memguardstate(b);
  return info;
}

// Positive is intact, negative damaged, and 0 gives an empty text.
const char *guardtext(int guard) { return guard > 0 ? " OK" : guard < 0 ? "BAD" : ""; }

// Keeps the end of a long text, where file names differ: of "cmn\\locatbig.cpp" the last 12
// characters are "locatbig.cpp". The result points into text.
const char *lastchars(const char *text, size_t n) {
  size_t length = strlen(text);
  return length > n ? text + (length - n) : text;
}

// The 10 flag letters: e guard, b 0x2000, h from the high end, a mark 0x40,
// s sentinel.
void flagletters(uint16_t flags, char out[11]) {
  memset(out, ' ', 10);
  out[10] = 0;
  if (flags & MB_GUARD) out[0] = 'e';
  if (flags & 0x2000) out[1] = 'b';
  if (flags & MB_HIGH) out[2] = 'h';
  if (flags & MB_MARK1) out[5] = 'a';
  if (flags & MB_SENTINEL) out[6] = 's';
}

// Keeps the low 16 bits to fit the four hex digits of the CRC column. It reads the block's whole
// data, so a pass over a class with much used memory takes longer.
uint32_t crcof(memblock *b) {
  if ((b->flags & MB_FREE) || b->size <= 0) return 0;
  return crcblock(memuser(b), b->size) & 0xFFFF;
}

// ---- sorting -------------------------------------------------------------------------

memclass *sortclass = nullptr;
int32_t sortby = -1;
int32_t sortsign = 1;

// Compared, not subtracted, as the difference of two unsigned offsets may not fit an int.
int compareoffsets(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int compareentries(const void *pa, const void *pb) {
  const listentry &a = *static_cast<const listentry *>(pa);
  const listentry &b = *static_cast<const listentry *>(pb);
  // Both blocks are read again at each comparison, so the class lock must be held for the whole
  // sort.
  blockinfo x = describe(sortclass, a), y = describe(sortclass, b);
  int order = 0;
  switch (sortby) {
    case C_NAME:
      // The leading blanks bring free blocks ahead of names that start with a letter.
      order = strcmp(x.isfree ? "    SPACE" : x.name, y.isfree ? "    SPACE" : y.name);
      break;
    case C_SIZE:
      order = x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
      break;
    case C_FILE:
      // Blocks without a file compare as an empty text and come first, then the free ones, then
      // those whose file name starts with a letter.
      order = strcmp(x.isfree ? "           z" : x.file, y.isfree ? "           z" : y.file);
      break;
    case C_LINE: {
      int32_t lx = x.hasplace ? x.line : 0, ly = y.hasplace ? y.line : 0;
      order = lx < ly ? -1 : lx > ly ? 1 : 0;
      break;
    }
    default:  // IDX and ADR: by address
      break;
  }
  // Blocks of equal key go by address. qsort promises no order for equals, and without this rows
  // could change places from one pass to the next.
  if (order == 0) order = compareoffsets(a.offset, b.offset);
  // The sign turns the tie-break round as well: sorted by falling size, equal blocks run from high
  // to low address.
  return order * sortsign;
}

// compareentries has no key for these three columns and would order them by address.
bool sortable(int32_t column) { return column != C_FLAGS && column != C_CRC && column != C_SNTL; }

// ---- the list --------------------------------------------------------------------------

// Under the class lock: the blocks of the current class in address order (an
// odd class leaves the free ones out), then in the session's sort order.
void buildlist(session *s, memclass *c) {
  s->listed = 0;
  s->blocks = 0;
  s->cls = c;
  if (c == nullptr) return;
  bool hidefree = (currentclass & 1) != 0;
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) {
    // Counted before the two filters below, so the number shown includes hidden free blocks and
    // those beyond the list's limit. Sentinels are listed but not counted.
    if (!(b->flags & MB_SENTINEL)) s->blocks++;
    if ((b->flags & MB_FREE) && hidefree) continue;
    // The cut comes before the sort: in a larger class the sort covers the first 1,024 blocks by
    // address, not the whole class.
    if (s->listed < maxlisted) s->list[s->listed++] = listentry{memoffset(c, b), crcof(b)};
  }
  if (s->sortcolumn >= 0 && s->listed > 1) {
    sortclass = c;
    sortby = s->sortcolumn;
    sortsign = s->sortdirection;
    qsort(s->list, static_cast<size_t>(s->listed), sizeof(listentry), compareentries);
  }
}

struct classtotals {
  uint32_t total, used, free, largest;
};

// Walks the class itself, not the list, so hidden or cut-off blocks count too. Sentinels enter
// neither sum, and total is the span of the class, so used and free need not add up to it.
classtotals totalsof(memclass *c) {
  classtotals t{};
  if (c == nullptr) return t;
  t.total = c->highend - c->lowend;
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) {
    if (b->flags & MB_FREE) {
      uint32_t capacity = static_cast<uint32_t>(b->size);
      t.free += capacity;
      if (capacity > t.largest) t.largest = capacity;
    } else if (!(b->flags & MB_SENTINEL)) {
      t.used += static_cast<uint32_t>(b->size);
    }
  }
  return t;
}

// ---- drawing -----------------------------------------------------------------------------

// Prints at a cell, cut at the device's last column.
void put(const session *s, int32_t x, int32_t row, const char *text) {
  if (x < 0 || row < 0 || x >= s->columns || row > s->lastrow) return;
  // The text goes in as an argument, so a percent sign in a block's name is not read as a format.
  s->device->print(x, row, "%.*s", static_cast<int>(s->columns - x), text);
}

// Also leaves the row's colours set, which the put calls that follow depend on.
void fillrow(const session *s, int32_t row, kindpair kinds) {
  if (row < 0 || row > s->lastrow || s->columns <= 0) return;
  s->device->fill(0, row, s->columns, 1, kinds.back);
  s->device->setcolours(kinds.fore, kinds.back);
}

// The columns shown from the first shown one: their x positions; the count.
int32_t showncolumns(const session *s, int32_t xs[C_COUNT]) {
  int32_t x = 0, n = 0;
  for (int32_t c = s->firstcolumn; c < C_COUNT; c++) {
    // Stops at the first column that would not fit whole. On 40 cells IDX, NAME, SIZE and ADR
    // start at 0, 4, 17 and 28; ADR ends exactly at 40 and FLAGS is left out.
    if (x + listcolumns[c].width > s->columns) break;
    xs[n++] = x;
    x += listcolumns[c].width + 1;
  }
  return n;
}

// The width pads a short text and the precision cuts a long one, so the result has exactly the
// column's width and overwrites what stood there.
void aligned(char *out, size_t size, int32_t column, const char *text) {
  const columnlayout &layout = listcolumns[column];
  if (layout.left)
    snprintf(out, size, "%-*.*s", layout.width, layout.width, text);
  else
    snprintf(out, size, "%*.*s", layout.width, layout.width, text);
}

void fieldtext(const session *s, const blockinfo &b, int32_t column, char *out, size_t size) {
  char text[64] = "";
  char letters[11];
  switch (column) {
    case C_IDX:
      if (!b.isfree) snprintf(text, sizeof text, "%3.3d", 0);
      break;
    case C_NAME:
      snprintf(text, sizeof text, "%s", b.isfree ? " SPACE" : lastchars(b.name, 12));
      break;
    case C_SIZE:
      snprintf(text, sizeof text, s->hex ? "%10x" : "%10d", b.size);
      break;
    case C_ADR:
      // The column is 12 wide, enough for the hex digits of a 48-bit address.
      snprintf(text, sizeof text, "%8lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(b.user)));
      break;
    case C_FLAGS:
      flagletters(b.flags, letters);
      snprintf(text, sizeof text, "%7.7s", letters);
      break;
    case C_FILE:
      if (b.hasplace) snprintf(text, sizeof text, "%-.12s", lastchars(b.file, 12));
      break;
    case C_LINE:
      if (b.hasplace) snprintf(text, sizeof text, "%6d", b.line);
      break;
    case C_CRC:
      if (!b.isfree) snprintf(text, sizeof text, "%04x", b.crc);
      break;
    case C_SNTL:
      if (!b.isfree) snprintf(text, sizeof text, "%s", guardtext(b.guard));
      break;
    default:
      break;
  }
  aligned(out, size, column, text);
}

bool isshapefile(const void *user, int32_t size) {
  if (size < 4) return false;
  char sig[4];
  memcpy(sig, user, 4);
  // The top bit of each signature byte is ignored: 0xD3 counts as 'S' (0x53).
  for (char &c : sig) c = static_cast<char>(c & 0x7F);
  return memcmp(sig, "SHPI", 4) == 0 || memcmp(sig, "SHPF", 4) == 0;
}

// The order of the tests matters: free blocks, sentinels and empty blocks are settled before
// isshapefile reads any data.
void statustext(const session *s, const blockinfo &b, char *out, size_t size) {
  if (s->namemode) {
    snprintf(out, size, "BLOCK: %s  FILE: %s", b.name, b.hasplace ? b.file : "");
    return;
  }
  if (b.isfree) {
    snprintf(out, size, "FREE SPACE");
  } else if (b.sentinel) {
    snprintf(out, size, "SYSTEM BLOCK");
  } else if (b.size == 0) {
    snprintf(out, size, "UNKNOWN");
  } else if (isshapefile(b.user, b.size)) {
    int32_t shapes = getshapecount(b.user), packed = 0, plain = 0, others = 0;
    for (int32_t i = 0; i < shapes; i++) {
      char tag[4];
      getshapename(b.user, i, tag);
      const uint8_t *shape = static_cast<const uint8_t *>(locateshape(b.user, tag));
      int32_t type = shape != nullptr ? shape[0] : 0;
      int32_t code = type & 0x7F;
      // Follows the same split as viewshapefile: three miscellaneous codes and the palettes 0x20
      // to 0x2F are no pictures. For the rest bit 0x80 tells packed from plain, so 0xFB counts as
      // packed, 0x7B as plain and 0x2A as a non-shape.
      if (code == 0x6E || code == 0x6F || code == 0x7C || (code & 0x70) == 0x20)
        others++;
      else if (type & 0x80)
        packed++;
      else
        plain++;
    }
    if (s->columns >= 70)
      snprintf(out, size, "Number of: Shapes=%d Packed=%d Not Packed=%d Non-Shapes=%d", shapes, packed, plain, others);
    else
      snprintf(out, size, "Shapes=%d Pckd=%d NotPckd=%d NonShps=%d", shapes, packed, plain, others);
  } else if (b.flags & MB_HIGH) {
    snprintf(out, size, "UNKNOWN BLOCK TYPE - HIGH BLOCK");
  } else {
    snprintf(out, size, "UNKNOWN BLOCK TYPE - LOW BLOCK");
  }
}

// Lines of items separated by one blank, a new line when the next would not fit.
struct headerlines {
  char text[4][256];
  int32_t count;
  int32_t used;  // characters on the last line
};

void newline(headerlines *h) {
  // With four lines in use the count stays, and the fourth line is emptied and written anew; the
  // index thus keeps within text.
  if (h->count < 4) h->count++;
  h->text[h->count - 1][0] = 0;
  h->used = 0;
}

void additem(headerlines *h, int32_t columns, const char *item) {
  int32_t length = static_cast<int32_t>(strlen(item));
  // On 40 cells Total and Used take 14 + 1 + 13 = 28; Free would make it 42 and so starts a new
  // line. An item longer than the row still gets a line, which put cuts.
  if (h->used > 0 && h->used + 1 + length > columns) newline(h);
  char *line = h->text[h->count - 1];
  size_t at = strlen(line);
  snprintf(line + at, sizeof h->text[0] - at, "%s%s", h->used > 0 ? " " : "", item);
  h->used += (h->used > 0 ? 1 : 0) + length;
}

// Draws from the list buildlist has just made and reads the blocks again, so the same class lock
// must still be held. The order is header, headings, list and status line, as the header's height
// decides where the list starts.
void drawpage(session *s, overlay mode, int32_t cursor) {
  const debugdevice *d = s->device;
  classtotals t = totalsof(s->cls);
  headerlines h{};
  newline(&h);
  char item[64];
  snprintf(item, sizeof item, "Mem Blocks=%d", s->blocks);
  additem(&h, s->columns, item);
  snprintf(item, sizeof item, "Class=%s", s->cls != nullptr ? s->cls->name : "");
  additem(&h, s->columns, item);
  newline(&h);
  const char *formats[2][4] = {{"Total=%-8.8u", "Used=%-8.8u", "Free=%-8.8u", "Largest=%-8.8u"},
                               {"Total=%8.8x", "Used=%8.8x", "Free=%8.8x", "Largest=%8.8x"}};
  uint32_t values[4] = {t.total, t.used, t.free, t.largest};
  for (int i = 0; i < 4; i++) {
    snprintf(item, sizeof item, formats[s->hex ? 1 : 0][i], values[i]);
    additem(&h, s->columns, item);
  }

  d->open();
  int32_t row = 0;
  for (int32_t i = 0; i < h.count; i++, row++) {
    fillrow(s, row, headerkinds);
    put(s, 0, row, h.text[i]);
  }

  int32_t xs[C_COUNT];
  int32_t shown = showncolumns(s, xs);
  fillrow(s, row, headingkinds);
  for (int32_t i = 0; i < shown; i++) {
    int32_t column = s->firstcolumn + i;
    char text[32];
    aligned(text, sizeof text, column, listcolumns[column].heading);
    if (mode == overlay::sorting && column == cursor) d->setcolours(sortkinds.fore, sortkinds.back);
    put(s, xs[i], row, text);
    // Colours stay set until changed, so they go back to the heading's before the next column is
    // printed.
    if (mode == overlay::sorting && column == cursor) d->setcolours(headingkinds.fore, headingkinds.back);
  }
  row++;

  // The rows between the headings and the status line: with lastrow 24 and two header lines the
  // list starts at row 3 and has 21 rows.
  s->listrows = s->lastrow - row;
  // A tiny device would give 0 or less, and the page keys would then not move, or move the wrong
  // way.
  if (s->listrows < 1) s->listrows = 1;
  for (int32_t i = 0; row < s->lastrow; i++, row++) {
    int32_t index = s->firstrow + i;
    // Rows below the end of the list are still filled, which wipes what an earlier, longer list
    // left there.
    if (index >= s->listed) {
      fillrow(s, row, rowkinds);
      continue;
    }
    blockinfo b = describe(s->cls, s->list[index]);
    bool selected = index == s->selected;
    fillrow(s, row, selected ? (b.isfree ? selectedfreekinds : selectedkinds) : (b.isfree ? freekinds : rowkinds));
    for (int32_t c = 0; c < shown; c++) {
      char text[64];
      fieldtext(s, b, s->firstcolumn + c, text, sizeof text);
      put(s, xs[c], row, text);
    }
  }

  fillrow(s, s->lastrow, statuskinds);
  if (mode == overlay::choosing) {
    for (int32_t i = 0; i < viewercount; i++) {
      kindpair k = i == cursor ? chosenkinds : choicekinds;
      d->setcolours(k.fore, k.back);
      char text[16];
      snprintf(text, sizeof text, "%-8.8s", viewers[i].name);
      // Eight characters and a gap for each viewer; 80 cells show nine of them, and put drops
      // those starting past the edge.
      put(s, i * 9, s->lastrow, text);
    }
  } else if (s->message != nullptr) {
    put(s, 0, s->lastrow, s->message);
    // Dropped once shown, so the next pass returns to the description of the selected block.
    s->message = nullptr;
  } else if (s->selected < s->listed) {
    char text[256];
    statustext(s, describe(s->cls, s->list[s->selected]), text, sizeof text);
    put(s, 0, s->lastrow, text);
  }
  d->close();
}

// One drawing pass: the list rebuilt and the page drawn under the class lock.
void redraw(session *s, overlay mode = overlay::none, int32_t cursor = 0) {
  memclass *c = currentclass >= 0 && currentclass < memclasscount ? memclasses[currentclass] : nullptr;
  if (c != nullptr) lockmemclass(c);
  buildlist(s, c);
  // The class can change while the lock is left between passes, so the selection is fitted to the
  // new list before anything is drawn from it.
  if (s->listed == 0) {
    s->selected = 0;
    s->firstrow = 0;
  } else if (s->selected >= s->listed) {
    s->selected = s->listed - 1;
  }
  if (s->firstrow > s->selected) s->firstrow = s->selected;
  // Scrolls just far enough: with 21 rows from row 0 on, selecting index 21 makes firstrow 1.
  if (s->listrows > 0 && s->selected >= s->firstrow + s->listrows) s->firstrow = s->selected - s->listrows + 1;
  drawpage(s, mode, cursor);
  // The lock is given up before the caller waits for a key, so a viewer left open does not hold up
  // other users of the class.
  if (c != nullptr) unlockmemclass(c);
}

// The selected block's user data, or null when the list is empty.
void *selectedblock(session *s) {
  memclass *c = s->cls;
  if (c == nullptr || s->selected >= s->listed) return nullptr;
  return memuser(memat(c, s->list[s->selected].offset));
}

void nextclass() {
  // The last step comes back to the current class, so it stays when no other exists: of 4 classes,
  // from 3 on, the order is 0, 1, 2, 3.
  for (int32_t k = 1; k <= memclasscount; k++) {
    int32_t n = (currentclass + k) % memclasscount;
    if (memclasses[n] != nullptr) {
      currentclass = n;
      return;
    }
  }
}

// ---- the block viewers --------------------------------------------------------------------

int32_t devicecolumns(const debugdevice *d) { return d->query(DQ_COLUMNS); }

void caption(const debugdevice *d, int32_t row, const char *text) {
  int32_t columns = devicecolumns(d);
  if (columns <= 0) return;
  d->fill(0, row, columns, 1, viewkinds.back);
  d->setcolours(viewkinds.fore, viewkinds.back);
  d->print(0, row, "%.*s", static_cast<int>(columns), text);
}

// Shows a picture (or none) with a caption and waits for a key.
int32_t showwithcaption(const debugdevice *d, const void *shape, int32_t width, int32_t height, const char *text) {
  d->open();
  d->showpicture(shape, 0, (d->query(DQ_WIDTH) - width) / 2, (d->query(DQ_HEIGHT) - height) / 2);
  caption(d, 0, text);
  d->close();
  return d->getkey();
}

// Put together from two bytes, low one first, so it works at odd addresses and on either byte
// order.
int32_t shapeword(const uint8_t *p, int at) { return p[at] | (p[at + 1] << 8); }
int32_t signed16(const uint8_t *p, int at) { return static_cast<int16_t>(static_cast<uint16_t>(shapeword(p, at))); }
// Uses the low 12 bits and drops the upper four: 0x7FF is 2047, 0x800 is -2048 and 0xFFF is -1.
int32_t signed12(int32_t v) { return (v & 0x800) ? (v & 0xFFF) - 0x1000 : (v & 0xFFF); }

// count must be above 0, as the steps below divide by it; viewblock sees to that.
void viewshapefile(const debugdevice *d, void *file, int32_t count) {
  bool wide = devicecolumns(d) >= 70;
  int32_t index = 0;
  for (;;) {
    char tag[4];
    getshapename(file, index, tag);
    const uint8_t *shape = static_cast<const uint8_t *>(locateshape(file, tag));
    char text[160];
    const void *picture = nullptr;
    int32_t width = 0, height = 0;
    if (shape == nullptr) {
      snprintf(text, sizeof text, "'%4.4s'", tag);
    } else {
      int32_t type = shape[0], code = type & 0x7F;
      width = shapeword(shape, 4);
      height = shapeword(shape, 6);
      // For pictures these two words are the centre; for palettes the same words are printed as
      // the number of colours and the first colour.
      int32_t cx = signed16(shape, 8), cy = signed16(shape, 10);
      int32_t px = signed12(shapeword(shape, 12)), py = signed12(shapeword(shape, 14));
      if (code == 0x6E || code == 0x6F || code == 0x7C) {
        snprintf(text, sizeof text, "Misc shape type. Not displayed. %s",
                 code == 0x6E   ? "Palette Animation"
                 : code == 0x6F ? "Comment"
                                : "Hot Spots");
      } else if ((code & 0x70) == 0x20) {
        snprintf(text, sizeof text,
                 wide ? "Pallete entry. Not displayed. '%4.4s' %dx%d type=%2.2x #colours=%d 1st colour=%d"
                      : "Pallete entry. Not displayed. '%4.4s' %dx%d T=%2.2x #cols=%d col#1=%d",
                 tag, width, height, type, cx, cy);
      } else {
        char details[128];
        snprintf(details, sizeof details,
                 wide ? "'%4.4s' %dx%dx%d type=%2.2x position=%d,%d center=%d,%d"
                      : "'%4.4s' %dx%dx%d T=%2.2x @=%d,%d C=%d,%d",
                 tag, width, height, shapebits(code), type, px, py, cx, cy);
        if (type & 0x80) {
          // picture stays null for a packed shape, so just the caption appears.
          snprintf(text, sizeof text, "Packed Shape. Not displayed. %s", details);
        } else {
          snprintf(text, sizeof text, "%s", details);
          picture = shape;
        }
      }
    }
    int32_t key = showwithcaption(d, picture, width, height, text);
    if (key == KEY_ESCAPE) return;
    // Adding count first keeps the dividend from going negative: from 0 of 5 shapes the step goes
    // to (0 + 5 - 1) % 5 = 4.
    if (key == KEY_LEFT) index = (index + count - 1) % count;
    if (key == KEY_RIGHT) index = (index + 1) % count;
  }
}

// Tries the block as a shape file, then as a single shape, then as a window; the first that fits
// is shown. A block checkmemblock does not know skips the three and gets the closing message.
void viewblock(const debugdevice *d, void *block) {
  char signature[2];
  memclass *c = checkmemblock(block, signature);
  int32_t size = c != nullptr ? getmemsize(block) : 0;
  const uint8_t *p = static_cast<const uint8_t *>(block);
  if (c != nullptr && isshapefile(block, size)) {
    int32_t count = getshapecount(block);
    if (count > 0) {
      viewshapefile(d, block, count);
      return;
    }
  }
  if (c != nullptr && size >= 16) {
    int32_t bits = shapebits(p[0] & 0x7F);
    int32_t width = shapeword(p, 4), height = shapeword(p, 6);
    // A single shape has no signature, so it is known by its size: 320 x 200 at 8 bits must be
    // 64000 + 16 = 64016 bytes. The product is made in 64 bits since two 16-bit sides times the
    // depth can exceed 32.
    if (bits >= 8 && static_cast<int64_t>(size) == static_cast<int64_t>(width) * height * bits / 8 + 16) {
      char text[160];
      const char *name = getmemname(block);
      snprintf(text, sizeof text, "'%s' Width=%d Height=%d bpp=%d", name != nullptr ? name : "", width, height, bits);
      showwithcaption(d, block, width, height, text);
      return;
    }
  }
  // The size is tested first so that reading the window's fields stays inside the block.
  if (c != nullptr && size >= static_cast<int32_t>(sizeof(window))) {
    uint32_t id;
    memcpy(&id, block, sizeof id);
    const window *w = static_cast<const window *>(block);
    if (id == fourcc("WIND") && checkwindow(w)) {
      char text[160];
      // The window's picture is drawn just when its base belongs to a known memory block;
      // otherwise a message stands in.
      if (w->base != nullptr && findmemblock(w->base) != nullptr) {
        snprintf(text, sizeof text, "Width=%d Height=%d bpp=%d type=%x ram=%s", w->width, w->height, w->bpp, w->type,
                 w->kind != 255 ? "DRAM" : "VRAM");
        showwithcaption(d, w->base, w->width, w->height, text);
      } else {
        showwithcaption(d, nullptr, 0, 0, "Valid window but no valid shape found.");
      }
      return;
    }
  }
  showwithcaption(d, nullptr, 0, 0, "Block can not be viewed.  Invalid window or shape.");
}

void hexdump(const debugdevice *d, void *block) {
  int32_t columns = devicecolumns(d);
  int32_t rows = d->query(DQ_LASTROW) + 1;
  // A line of 16 takes at least 10 + 48 + 16 = 74 cells: address, hex pairs, letters.
  int32_t perline = columns > 79 ? 16 : 8;
  int32_t top = 0;
  for (;;) {
    char signature[2];
    // Asked again on each round, because the lock is left while a key is awaited and the block may
    // be freed then.
    memclass *c = checkmemblock(block, signature);
    if (c == nullptr) return;  // freed meanwhile
    lockmemclass(c);
    int32_t size = getmemsize(block);
    // Rounded up for a short last line: 1000 bytes at 16 make 63 lines, the last with 8 bytes.
    // With 25 rows the furthest top line is 38.
    int32_t lines = (size + perline - 1) / perline;
    int32_t last = lines > rows ? lines - rows : 0;
    // The block may have shrunk since the last round, so top is brought back before it is used.
    if (top > last) top = last;
    const uint8_t *p = static_cast<const uint8_t *>(block);
    d->open();
    for (int32_t r = 0; r < rows; r++) {
      if (columns > 0) d->fill(0, r, columns, 1, viewkinds.back);
      d->setcolours(viewkinds.fore, viewkinds.back);
      int32_t line = top + r;
      // The row has been filled already, so rows past the data come out blank.
      if (line >= lines) continue;
      char text[160];
      int32_t at = line * perline;
      int32_t n = size - at < perline ? size - at : perline;
      int32_t used = snprintf(text, sizeof text, perline == 16 ? "%8.8lx  " : "%7.7lx  ",
                              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p + at)));
      for (int32_t i = 0; i < n; i++) used += snprintf(text + used, sizeof text - used, "%2.2x ", p[at + i]);
      for (int32_t i = 0; i < n; i++) {
        uint8_t ch = p[at + i];
        text[used++] = ch < 32 || ch > 126 ? '.' : static_cast<char>(ch);
      }
      text[used] = 0;
      if (columns > 0) d->print(0, r, "%.*s", static_cast<int>(columns), text);
    }
    d->close();
    unlockmemclass(c);
    int32_t key = d->getkey();
    if (key == KEY_UP) {
      if (top > 0) top--;
    } else if (key == KEY_DOWN) {
      if (top < last) top++;
    } else if (key == KEY_PAGEUP) {
      top = top > rows ? top - rows : 0;
    } else if (key == KEY_PAGEDOWN) {
      top = top + rows < last ? top + rows : last;
    } else {
      // Keys other than the four above, Escape among them, end the dump.
      return;
    }
  }
}

void runviewer(session *s, int32_t index) {
  void *block = selectedblock(s);
  // An index of -1, as viewernamed gives for an unknown name, does nothing.
  if (block == nullptr || index < 0 || index >= viewercount) return;
  viewers[index].routine(s->device, block);
}

// The comparison minds letter case, and of equal names the one added first wins.
int32_t viewernamed(const char *name) {
  for (int32_t i = 0; i < viewercount; i++)
    if (strcmp(viewers[i].name, name) == 0) return i;
  return -1;
}

// ---- the modes of the list -------------------------------------------------------------------

void sortmode(session *s) {
  int32_t cursor = s->sortcolumn >= s->firstcolumn ? s->sortcolumn : s->firstcolumn;
  for (;;) {
    int32_t xs[C_COUNT];
    int32_t shown = showncolumns(s, xs);
    if (cursor >= s->firstcolumn + shown) cursor = s->firstcolumn + shown - 1;
    // When no column fits, the line above leaves the cursor one before firstcolumn; this brings it
    // back, so the two must stay in this order.
    if (cursor < s->firstcolumn) cursor = s->firstcolumn;
    redraw(s, overlay::sorting, cursor);
    int32_t key = s->device->getkey();
    // Leaving keeps the order chosen last.
    if (key == KEY_ESCAPE) return;
    if (key == KEY_LEFT && cursor > s->firstcolumn) cursor--;
    if (key == KEY_RIGHT && cursor < s->firstcolumn + shown - 1) cursor++;
    if ((key == KEY_UP || key == KEY_DOWN) && sortable(cursor)) {
      // Takes effect in the next redraw, which builds and sorts the list anew. The selection stays
      // at its index, so it may then stand on another block.
      s->sortcolumn = cursor;
      s->sortdirection = key == KEY_UP ? 1 : -1;
    }
  }
}

// Enter runs the chosen viewer on the selected block and then goes back to the list; Escape, Up
// and Down leave without running one.
void choosemode(session *s) {
  int32_t chosen = 0;
  for (;;) {
    redraw(s, overlay::choosing, chosen);
    int32_t key = s->device->getkey();
    if (key == KEY_ESCAPE || key == KEY_UP || key == KEY_DOWN) return;
    if (key == KEY_LEFT && chosen > 0) chosen--;
    if (key == KEY_RIGHT && chosen < viewercount - 1) chosen++;
    if (key == KEY_ENTER) {
      runviewer(s, chosen);
      return;
    }
  }
}

void moveselection(session *s, int32_t by) {
  int32_t target = s->selected + by;
  // This clamp must come before the one at 0: an empty list gives -1 here, which the next line
  // turns into 0.
  if (target > s->listed - 1) target = s->listed - 1;
  if (target < 0) target = 0;
  s->selected = target;
  if (by < -1 || by > 1) {
    // A page: the list scrolls by a page too, as far as it goes.
    int32_t first = s->firstrow + by;
    int32_t last = s->listed > s->listrows ? s->listed - s->listrows : 0;
    // With 100 entries and 21 rows the last first row is 79, so a page down from 70 stops there
    // instead of at 91.
    s->firstrow = first < 0 ? 0 : first > last ? last : first;
  }
  if (s->selected < s->firstrow) s->firstrow = s->selected;
  if (s->selected >= s->firstrow + s->listrows) s->firstrow = s->selected - s->listrows + 1;
}

// ---- the map file ---------------------------------------------------------------------------

void writeline(int32_t handle, const char *format, ...) __attribute__((format(printf, 2, 3)));
void writeline(int32_t handle, const char *format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the whole text would have had, so a cut line is written as the
  // 255 characters line really holds.
  if (n >= static_cast<int>(sizeof line)) n = static_cast<int>(sizeof line) - 1;
  writehandle(handle, line, n);
}

// Writes the list as buildlist left it, sorted as it is, and reads the blocks again, so the class
// lock must be held.
void writelist(int32_t handle, session *s) {
  classtotals t = totalsof(s->cls);
  if (s->hex) {
    writeline(handle, "Total memory = %8.8x\n", t.total);
    writeline(handle, "Used memory  = %8.8x\n", t.used);
    writeline(handle, "Free memory  = %10.10x\n", t.free);
    writeline(handle, "Largest free space = %10.10x\n\n", t.largest);
  } else {
    writeline(handle, "Total memory = %-8.8u\n", t.total);
    writeline(handle, "Used memory  = %-8.8u\n", t.used);
    writeline(handle, "Free memory  = %-8.8u\n", t.free);
    writeline(handle, "Largest free space = %-10.10u\n\n", t.largest);
  }
  writeline(handle, "IDX NAME              SIZE  ADDRESS FLAGS   FILE           LINE CRC  SNTL\n");
  writeline(handle, "%s\n", "*************************************************************************");
  for (int32_t i = 0; i < s->listed; i++) {
    blockinfo b = describe(s->cls, s->list[i]);
    char letters[11];
    flagletters(b.flags, letters);
    // Both beginnings are 16 characters long, which keeps the columns after them in line.
    if (b.isfree)
      writeline(handle, "     SPACE      ");
    else
      writeline(handle, "%3.3d %-12.12s", 0, b.name);
    writeline(handle, s->hex ? "%10x %8lx %7.7s %-12.12s %6d %04x %4s\n" : "%10d %8lx %7.7s %-12.12s %6d %04x %4s\n",
              b.size, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(b.user)), letters, b.isfree ? "-" : b.file,
              b.hasplace ? b.line : 0, b.isfree ? 0u : b.crc, b.isfree ? "" : guardtext(b.guard));
  }
}

}  // namespace

// ---- the viewer -----------------------------------------------------------------------------

void memsizedisplayi(const debugdevice *device) {
  if (device == nullptr) return;
  device->clear();
  countmemblocks();
  listentry work[maxlisted];
  alignas(8) uint8_t windows[windowsavesize];
  alignas(8) uint8_t text[textstatesize];
  // Saved before the font is set and the first page drawn, so what is restored is the caller's
  // state.
  savewindows(windows);
  savetextstate(text);
  if (device->query(DQ_NEEDFONT)) setfont(getsystemfont());

  session s{};
  s.device = device;
  s.columns = device->query(DQ_COLUMNS);
  s.lastrow = device->query(DQ_LASTROW);
  s.width = device->query(DQ_WIDTH);
  s.height = device->query(DQ_HEIGHT);
  s.sortcolumn = -1;
  s.sortdirection = 1;
  s.list = work;
  // redraw uses this before drawpage has worked out the real number, so it needs a sensible start.
  s.listrows = 1;
  if (!viewersadded) {
    viewersadded = true;
    addmemviewer("VIEW", viewblock);
    addmemviewer("HEX DUMP", hexdump);
  }
  // The class kept from an earlier use may no longer exist; then the next one present is taken.
  if (currentclass < 0 || currentclass >= memclasscount || memclasses[currentclass] == nullptr) nextclass();
  // Kept so that a display started from within a viewer routine hands back to the one it
  // interrupted.
  session *outer = active;
  active = &s;

  for (bool running = true; running;) {
    // A pass comes before each key, so the cases below just change the session and leave the
    // drawing to the next round.
    redraw(&s);
    int32_t key = device->getkey();
    switch (key) {
      case KEY_ESCAPE:
        running = false;
        break;
      case KEY_UP:
      case KEY_DOWN:
        moveselection(&s, key == KEY_UP ? -1 : 1);
        s.namemode = false;
        break;
      case KEY_PAGEUP:
      case KEY_PAGEDOWN:
        moveselection(&s, key == KEY_PAGEUP ? -s.listrows : s.listrows);
        s.namemode = false;
        break;
      case KEY_LEFT:
        if (s.firstcolumn > 0) s.firstcolumn--;
        // Switches the status line even when the columns cannot move further; moving the selection
        // or changing the class puts it back.
        s.namemode = !s.namemode;
        break;
      case KEY_RIGHT:
        if (s.firstcolumn < C_COUNT - 1) s.firstcolumn++;
        s.namemode = !s.namemode;
        break;
      case 'C':
        nextclass();
        countmemblocks();
        // The indexes belong to the old class's list, so they start over; sort order, number base
        // and first column stay.
        s.selected = 0;
        s.firstrow = 0;
        s.namemode = false;
        break;
      case 'H':
        s.hex = !s.hex;
        break;
      case 'P':
        writememmap();
        break;
      case 'S':
        sortmode(&s);
        break;
      case KEY_SPACE:
        runviewer(&s, viewernamed("VIEW"));
        break;
      case KEY_ENTER:
        choosemode(&s);
        break;
      default:
        break;
    }
  }
  // s ends with this function; without this line writememmap would go on using a session that is
  // gone.
  active = outer;
  restorewindows(windows);
  restoretextstate(text);
}

void memsizedisplay() { memsizedisplayi(&windowdebugdevice); }

void monomemsizedisplay() { memsizedisplayi(&monodebugdevice); }

void writememmap() {
  char name[16];
  bool found = false;
  for (int n = 0; n < 100 && !found; n++) {
    snprintf(name, sizeof name, "MEMMAP%02d.TXT", n);
    // A name canopenfile returns 0 for is taken as unused, so the lowest such number from 00 to 99
    // is chosen.
    found = canopenfile(name) == 0;
  }
  // With the hundred numbers used up, this one name serves for further maps.
  if (!found) snprintf(name, sizeof name, "MEMMAPxx.TXT");
  int32_t handle = 0;
  if (!openhandlew(name, &handle, nullptr, nullptr)) {
    // The viewer shows this at its next pass; without a viewer the failure goes unreported.
    if (active != nullptr) active->message = "oh no! it didn't dump";
    return;
  }
  // Outside the viewer the list is the current class in address order.
  listentry work[maxlisted];
  session local{};
  local.sortcolumn = -1;
  local.sortdirection = 1;
  local.list = work;
  session *s = active;
  // From within the viewer the file follows the screen: the same sort order and the same decimal
  // or hex numbers. Its list is built anew in the session's own work area.
  if (s == nullptr) s = &local;
  memclass *c = currentclass >= 0 && currentclass < memclasscount ? memclasses[currentclass] : nullptr;
  if (c != nullptr) lockmemclass(c);
  buildlist(s, c);
  writelist(handle, s);
  // Held until the last line is written, since writelist looks up blocks by the offsets just
  // listed.
  if (c != nullptr) unlockmemclass(c);
  libclosehandle(handle);
}

// Returns 1 when added and 0 for a null routine or a full table. The name is cut to 8 characters,
// just enough for "HEX DUMP", and viewernamed compares with the cut form.
int32_t addmemviewer(const char *name, memviewerproc routine) {
  if (routine == nullptr || viewercount >= maxviewers) return 0;
  viewerentry &v = viewers[viewercount++];
  snprintf(v.name, sizeof v.name, "%s", name != nullptr ? name : "");
  v.routine = routine;
  return 1;
}

int32_t countmemblocks() {
  memclass *c = currentclass >= 0 && currentclass < memclasscount ? memclasses[currentclass] : nullptr;
  if (c == nullptr) return 0;
  int32_t count = 0;
  lockmemclass(c);
  for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b))
    if (!(b->flags & MB_SENTINEL)) count++;
  unlockmemclass(c);
  return count;
}

int32_t getmemviewclass() { return currentclass; }

void setmemviewclass(int32_t number) {
  // A number out of range is ignored. One without a class is accepted, and memsizedisplayi then
  // moves on to the next class present.
  if (number >= 0 && number < memclasscount) currentclass = number;
}

void *findmemviewspace() {
  memclass *c = currentclass >= 0 && currentclass < memclasscount ? memclasses[currentclass] : nullptr;
  if (c == nullptr) return nullptr;
  void *found = nullptr;
  lockmemclass(c);
  for (memblock *b = memfirst(c); b != nullptr && found == nullptr; b = memnext(c, b))
    if ((b->flags & MB_FREE) && b->size >= 4096) found = static_cast<char *>(memuser(b)) + 256;
  unlockmemclass(c);
  return found;
}
