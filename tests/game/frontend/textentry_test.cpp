// Text entries: the field, the editor's opening (the owner's veto, a refused
// layer), editing keys and character classes through the polled keyboard,
// the width limit, accepting with Enter or a click, cancelling with Escape,
// and the caret's blink.
#include "frontend/textentry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "events/fesound.h"
#include "ffnwriter.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontfixture.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "systask.h"
#include "widgetgallery.h"

namespace {

// The keys the editor polls, one a frame.
std::deque<int32_t> keys;
// Returns 0 when nothing is queued, which the editor takes as no key. Each call removes one key,
// so keys still in the queue after some passes show that nobody polled for them.
int32_t queuedkey() {
  if (keys.empty()) return 0;
  const int32_t k = keys.front();
  keys.pop_front();
  return k;
}

// What the owner heard, with the layer open at the time; its answer to 60.
struct heard {
  int32_t code;
  int32_t layer;
};
// Outlives each fixture, so the constructor and the destructor of entries both clear it; otherwise
// one table row would see the codes of the row before.
std::vector<heard> owner;
int32_t veto = 0;
// Notes menulayer() during the call itself, which lets a test tell whether the owner heard a code
// before or after a layer opened or closed. The veto answers the opening question alone; other
// codes get 0.
int32_t listener(FEcontrol *, int32_t code) {
  owner.push_back({code, menulayer()});
  return code == feeditoropens ? veto : 0;
}
// Keeps just the opening, accepting and cancelling codes, in the order heard, so that other
// notifications reaching the owner do not disturb the comparisons.
std::vector<int32_t> codes() {
  std::vector<int32_t> out;
  for (const heard &h : owner)
    if (h.code == feeditoropens || h.code == fechosen || h.code == fecancelled) out.push_back(h.code);
  return out;
}

// Releases the left button once the editor has waited a few system tasks.
int32_t releasecountdown = 0;
// A countdown of 5 reports the button up on the fifth run, at the pointer's present position. At 0
// the task does nothing, so it can be registered before the countdown is set.
int32_t releaser(int32_t, int32_t) {
  if (releasecountdown > 0 && --releasecountdown == 0) movemouse(mousesnap.x.load(), mousesnap.y.load(), 0, 0);
  return 0;
}

// Puts the scripted keyboard, the recording owner and one entry over a private buffer on top of
// the widget gallery. Keys, owner, veto and countdown are globals, so use one of these at a time.
struct entries : widgetgallery {
  char buffer[128] = {};
  FEcontrol *entry = nullptr;
  entries() {
    keys.clear();
    owner.clear();
    veto = 0;
    fesoundcalls.clear();
    setkeyreader(queuedkey);
  }
  ~entries() {
    // A test may end with the editor or several message dialogs still open. These layers go first,
    // each with the cancelled result, and the screen's own controls after them.
    while (menulayer() > 0) {
      menuword args[4] = {0, txresultcancelled, 0, 0};
      menucloselayer(args);
    }
    menuclosecontrols();
    setkeyreader(stdkeyreader);
    keys.clear();
    owner.clear();
    veto = 0;
    releasecountdown = 0;
    showpointer();
  }
  // One entry over the buffer holding text, shown as the screen.
  FEcontrol *make(const char *text, int32_t size, int32_t classes = 0, int32_t width = 255) {
    // The text and its terminator must fit the 128 bytes of buffer whatever size says, since size
    // goes only to the entry. The longest text used here has 100 characters.
    strcpy(buffer, text);
    entry = allocwidgets(1, defaultmemtype);
    maketextentry(entry, buffer, size, 40, 100, width, classes, listener, 77);
    menushowcontrols(entry, 1);
    return entry;
  }
  // Gives null while no layer is open, so edited() is for use only after a test has checked that
  // the layer opened.
  FEcontrol *editor() const { return menulayer() > 0 ? menutopcontrols() : nullptr; }
  textentrydata edited() const { return textentryof(editor()); }
  void open() { entry->behaviour(entry, feactivate); }
  // Each key takes a frame.
  void type(const std::vector<int32_t> &k) {
    // Appends to what is already queued and runs one pass more than there are new keys: three keys
    // give four passes. Enter through accept() therefore gets two.
    keys.insert(keys.end(), k.begin(), k.end());
    script.passes(int32_t(k.size()) + 1);
  }
  static std::vector<int32_t> chars(const std::string &s) {
    std::vector<int32_t> out;
    // Going through unsigned char keeps bytes above 127 as 128-255 instead of negative key codes.
    for (unsigned char c : s) out.push_back(c);
    return out;
  }
  // Enter, and the passes that close the layer.
  void accept() { type({txkeyenter}); }
};

}  // namespace

TEST(TextEntry, FieldShowsTheBufferAndKeepsTheEditWord) {
  entries g;
  struct row {
    int32_t size, max;
  };
  // The maximum is the size less one for the terminator, held within 0-63: 9 gives 8, 1 and 0 both
  // give 0, and 200 gives 63.
  for (const row r : {row{9, 8}, row{1, 0}, row{0, 0}, row{64, 63}, row{200, 63}}) {
    SCOPED_TRACE(r.size);
    FEcontrol c{};
    char text[8] = "abc";
    maketextentry(&c, text, r.size, 10, 20, 90, txclassdigits | txclassperiod, listener, 1234);
    const textentrydata d = textentryof(&c);
    EXPECT_EQ(d.text, text);
    EXPECT_EQ(txmax(d.edit), r.max);
    // The length is cut to the maximum too: with size 1 the field counts 0 characters although the
    // buffer holds three.
    EXPECT_EQ(txlength(d.edit), std::min(3, r.max));
    EXPECT_NE(d.edit & txinsert, 0u);
    EXPECT_NE(d.edit & txdigits, 0u);
    EXPECT_NE(d.edit & txperiod, 0u);
    EXPECT_EQ(d.edit & (txnoletters | txanything), 0u);
    EXPECT_EQ(txwidth(d.edit), 90);
    EXPECT_EQ(d.extra, 1234u);
    // This control lives on the stack and was never given to the menu, so its elements have to be
    // freed by hand.
    freeelements(c.elements, controlelementcount(&c));
  }
  FEcontrol c{};
  maketextentry0(&c, g.buffer, 9, 10, 20, 300, txclassnoletters | txclassanything, listener);
  EXPECT_EQ(c.tag, fetagtxe);
  EXPECT_EQ(controlsoundclass(&c), uint32_t(textentrysound));
  EXPECT_EQ(c.behaviour, textentryopen);
  EXPECT_EQ(c.look, textentrylook);
  EXPECT_EQ(c.user, listener);
  const textentrydata d = textentryof(&c);
  EXPECT_EQ(d.extra, 0u);
  EXPECT_NE(d.edit & txnoletters, 0u);
  EXPECT_NE(d.edit & txanything, 0u);
  EXPECT_EQ(txwidth(d.edit), 255);  // the width word holds 0-255
  ASSERT_EQ(controlelementcount(&c), 6);
  const GUIelement *e = c.elements;
  EXPECT_EQ(e[0].shp.source, buttonshape(btnTX));
  EXPECT_EQ(e[0].flags & guilayermask, uint32_t(fenormal));
  EXPECT_EQ(e[1].anm.count, 9);
  EXPECT_EQ(e[1].anm.frames, buttonframes(btnTX + 1));
  EXPECT_EQ(e[1].anm.ticks, 12);
  EXPECT_EQ(e[1].flags & guilayermask, uint32_t(fefocused | fepressed));
  // The three text elements point at the owner's buffer itself, not at a copy; the comparison is
  // between addresses.
  for (int32_t i = 2; i <= 4; i++) {
    EXPECT_EQ(e[i].txt.text, g.buffer);
    EXPECT_EQ(e[i].x, 85);
    EXPECT_EQ(e[i].y, 1);
    EXPECT_EQ((e[i].flags & guialignmask) >> guialignshift, uint32_t(fontcentrex | fontshadow));
  }
  // The last element takes the mouse hits over the full width of the entry and carries no layer
  // bits, the state the caret has while hidden.
  EXPECT_EQ(e[5].x, 30);
  EXPECT_EQ(e[5].rct.width, 255);
  EXPECT_EQ(e[5].rct.height, 20);
  EXPECT_NE(e[5].flags & guihittest, 0u);
  EXPECT_EQ(e[5].flags & guilayermask, 0u);
  // Focus plays the frames in random order; its loss stops them.
  textentrylook(&c, fefocusgained);
  EXPECT_EQ(animmode(&e[1]), uint32_t(animrunning | animrandomorder));
  textentrylook(&c, fefocuslost);
  EXPECT_EQ(animmode(&e[1]), 0u);
  freeelements(c.elements, 6);
}

TEST(TextEntry, OpeningBuildsTheEditorOverTheEntry) {
  entries g;
  FEcontrol *entry = g.make("abc", 9);
  keys = {'z', 'z'};  // pending keys are discarded
  g.open();
  ASSERT_EQ(menulayer(), 1);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(codes(), (std::vector<int32_t>{feeditoropens}));
  // The owner is asked while layer 0 is still the top one, so a veto comes before anything has
  // been opened.
  EXPECT_EQ(owner[0].layer, 0);
  FEcontrol *editor = g.editor();
  EXPECT_EQ(editor->x, 40);
  EXPECT_EQ(editor->y, 100);
  EXPECT_EQ(menufocus(), editor);
  EXPECT_EQ(controlstate(editor), fefocused);
  // The entry is hidden while the editor stands in its place at the same position.
  EXPECT_EQ(entry->flags & fevisible, 0u);
  EXPECT_EQ(pointer.shown, 0);
  ASSERT_EQ(controlelementcount(editor), txeditorelements);
  const GUIelement *e = editor->elements;
  EXPECT_EQ(e[txeditorpicture].shp.source, buttonshape(btnTX + 1));
  EXPECT_EQ(e[txeditorpicture].flags & guilayermask, guialllayers);
  EXPECT_NE(e[txeditorpicture].flags & guihittest, 0u);
  EXPECT_STREQ(e[txeditortext].txt.text, "abc");
  EXPECT_NE(e[txeditortext].txt.text, g.buffer);  // a working copy
  EXPECT_EQ(e[txeditortext].txt.colour, txeditcolour);
  EXPECT_EQ(e[txeditortext].x, 30);
  EXPECT_EQ(e[txeditorcaret].rct.colour, txcaretcolour);
  EXPECT_EQ(e[txeditorcaret].rct.width, 2);
  EXPECT_EQ(e[txeditorcaret].y, 10);
  // The cursor starts behind the last character, so the caret's x is the width of the whole text
  // plus its fixed offset.
  EXPECT_EQ(e[txeditorcaret].x, widgetgallery::textwidth("abc") + txcaretx);
  const textentrydata d = g.edited();
  EXPECT_EQ(txlength(d.edit), 3);
  EXPECT_EQ(txcursor(d.edit), 3);
  EXPECT_NE(d.edit & txinsert, 0u);
  // The working copy is the one block of this name; later tests count 0 to show it was freed.
  EXPECT_EQ(countblocks("txntrystr"), 1);
  // The caret follows the cursor: at 0 it stands at 29.
  g.type({txkeyhome});
  EXPECT_EQ(editor->elements[txeditorcaret].x, txcaretx);
  g.type({txkeyright});
  EXPECT_EQ(editor->elements[txeditorcaret].x, widgetgallery::textwidth("a") + txcaretx);
}

TEST(TextEntry, OwnerCanKeepTheEditorClosed) {
  entries g;
  FEcontrol *entry = g.make("abc", 9);
  // Counted with the entry already made, so any editor widget left behind after the veto would
  // raise the number.
  const int32_t widgets = countblocks("widgets");
  veto = 1;
  g.open();
  EXPECT_EQ(menulayer(), 0);
  EXPECT_EQ(codes(), (std::vector<int32_t>{feeditoropens}));
  EXPECT_NE(entry->flags & fevisible, 0u);
  EXPECT_EQ(countblocks("txntrystr"), 0);
  EXPECT_EQ(countblocks("widgets"), widgets);
  EXPECT_EQ(pointer.shown, 1);
  // With no editor open these keys must not reach the buffer, not even with Enter behind them.
  g.type({'x', txkeyenter});
  EXPECT_STREQ(g.buffer, "abc");
}

TEST(TextEntry, ARefusedLayerLeavesTheEntryAsItWas) {
  entries g;
  FEcontrol *entry = g.make("abc", 9);
  // Uses up every dialog layer, so the editor's own request for one is refused. The widget count
  // is taken afterwards to include what the dialogs allocated.
  for (int32_t i = 0; i < menumaxdialogs; i++) messagedialog("Busy");
  const int32_t widgets = countblocks("widgets");
  g.open();
  EXPECT_EQ(menulayer(), menumaxdialogs);
  EXPECT_NE(entry->flags & fevisible, 0u);
  EXPECT_EQ(countblocks("txntrystr"), 0);
  EXPECT_EQ(countblocks("widgets"), widgets);
  EXPECT_EQ(pointer.shown, 1);
}

TEST(TextEntry, KeysEditTheWorkingCopy) {
  struct row {
    const char *what;
    const char *start;
    int32_t size, classes;
    std::vector<int32_t> keys;
    const char *result;
  };
  const int32_t ins = txkeyinsert, home = txkeyhome, left = txkeyleft, right = txkeyright, end = txkeyend,
                bs = txkeybackspace, del = txkeydelete;
  // The editor starts in insert mode with the cursor at the end. For the insert row, two Lefts
  // take it from 3 to 1, x makes axbc, End goes to 4 and y makes axbcy. The class bits add up: 1
  // admits digits, 2 shuts out letters along with space and underscore, 4 admits the period, and 8
  // admits any code below 256, which is why 0x1FF is dropped.
  const row rows[] = {
      {"size 9 takes 8, the 9th is refused", "", 9, 0, entries::chars("abcdefghi"), "abcdefgh"},
      {"overwrite at the end of a full text is refused", "abcdefgh", 9, 0, {ins, 'x'}, "abcdefgh"},
      {"overwrite in the middle replaces", "abcdefgh", 9, 0, {home, ins, 'x', 'y'}, "xycdefgh"},
      {"overwrite at the end of a short text appends", "abc", 9, 0, {ins, 'd', 'e'}, "abcde"},
      {"insert in the middle", "abc", 9, 0, {left, left, 'x', end, 'y'}, "axbcy"},
      {"Backspace at 0 does nothing", "abc", 9, 0, {home, bs}, "abc"},
      {"Backspace before the cursor", "abc", 9, 0, {left, bs}, "ac"},
      {"Delete at the end does nothing", "abc", 9, 0, {del}, "abc"},
      {"Delete at the cursor", "abc", 9, 0, {home, right, del}, "ac"},
      {"Right stops at the end", "ab", 9, 0, {right, right, 'c'}, "abc"},
      {"Left stops at 0", "ab", 9, 0, {left, left, left, 'c'}, "cab"},
      {"Tab types a space", "a", 9, 0, {txkeytab, 'b'}, "a b"},
      {"backslash and bar give nothing", "a", 9, 0, {'\\', '|'}, "a"},
      {"letters by default, not digits or the period", "", 9, 0, entries::chars("a1.' _b"), "a' _b"},
      {"bytes 128-255 count as letters", "", 9, 0, {0xE9}, "\xE9"},
      {"classes 1: digits too", "", 9, 1, entries::chars("a1.b"), "a1b"},
      {"classes 3: digits only", "", 9, 3, entries::chars("a1 .2_"), "12"},
      {"classes 7: digits and the period", "", 9, 7, entries::chars("a1.2x"), "1.2"},
      {"classes 8: anything below 256", "", 9, 8, {'#', 'a', '~', 1, 0x1FF}, "#a~\x01"},
  };
  for (const row &r : rows) {
    // A new fixture for each row starts with an empty queue and the editor closed.
    entries g;
    SCOPED_TRACE(r.what);
    g.make(r.start, r.size, r.classes);
    g.open();
    ASSERT_EQ(menulayer(), 1);
    g.type(r.keys);
    // Must be read before accept(), which closes the layer and takes the editor with it.
    const textentrydata d = g.edited();
    EXPECT_STREQ(d.text, r.result);
    EXPECT_EQ(txlength(d.edit), int32_t(strlen(r.result)));
    EXPECT_STREQ(g.buffer, r.start);  // untouched until accepted
    g.accept();
    EXPECT_EQ(menulayer(), 0);
    EXPECT_STREQ(g.buffer, r.result);
  }
}

TEST(TextEntry, EveryKeySoundsAndTheCopyStaysWithinTheMaximum) {
  entries g;
  // A 100-character text in a 200-byte buffer: the editor works on 63.
  const std::string long_(100, 'q');
  g.make(long_.c_str(), 200);
  g.open();
  ASSERT_EQ(menulayer(), 1);
  // The maximum of 63 applies to the editor although the buffer could hold 199 characters.
  EXPECT_EQ(txlength(g.edited().edit), 63);
  fesoundcalls.clear();
  // Full: r is refused; after a Backspace it is still too wide for 255 pixels.
  g.type({'r', txkeybackspace, 'r'});
  // All three keys sound, including the two r's that change nothing.
  EXPECT_EQ(std::count_if(fesoundcalls.begin(), fesoundcalls.end(),
                          [](const fesoundcall &c) { return c.play == 1 && c.sound == textentrykeysound; }),
            3);
  g.accept();
  // The Backspace brought the copy from 63 to 62 characters, and accepting writes that shorter
  // text over the 100 in the buffer.
  EXPECT_EQ(std::string(g.buffer), std::string(62, 'q'));
  const textentrydata d = textentryof(g.entry);
  EXPECT_EQ(txlength(d.edit), 62);
  EXPECT_EQ(txcursor(d.edit), 62);
}

TEST(TextEntry, AKeyMakingTheTextTooWideIsUndone) {
  entries g;
  // Font 0 again, with a wide W.
  std::vector<uint16_t> all;
  for (uint16_t c = 32; c < 256; c++) all.push_back(c);
  ffnfont font = ffncells(all, 1, uint8_t(galleryglyphwidth), uint8_t(galleryglyphheight));
  for (ffnglyph &glyph : font.glyphs)
    if (glyph.code == 'W') glyph.advance = 30;
  fontremoveid(0);
  fontadd(memoryblock(buildffn(font)), 0);
  // Exactly four ordinary letters fit: abcd equals the limit and is allowed, a fifth letter
  // exceeds it.
  const int32_t limit = widgetgallery::textwidth("abcd");
  struct row {
    const char *what;
    std::vector<int32_t> keys;
    const char *result;
    int32_t cursor;
  };
  // An undone key restores text and cursor together. In the second row x gives xabc with the
  // cursor at 1, then y would make five letters and is taken back, leaving the cursor at 1. In the
  // third the W replaces the a, proves too wide, and the a returns with the cursor still at 0.
  const row rows[] = {
      {"appending past the width", {'d', 'e'}, "abcd", 4},
      {"inserting past the width", {txkeyhome, 'x', 'y'}, "xabc", 1},
      {"a wide letter in overwrite mode keeps the old one", {txkeyhome, txkeyinsert, 'W'}, "abc", 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    g.make("abc", 9, 0, limit);
    g.open();
    ASSERT_EQ(menulayer(), 1);
    g.type(r.keys);
    EXPECT_STREQ(g.edited().text, r.result);
    EXPECT_EQ(txcursor(g.edited().edit), r.cursor);
    g.accept();
    // The fixture is shared by all rows, so the old entry is closed before the next make()
    // replaces it.
    menuclosecontrols();
  }
}

TEST(TextEntry, EscapeCancelsAndLeavesTheBuffer) {
  entries g;
  FEcontrol *entry = g.make("abc", 9);
  g.open();
  g.type({'x', 'y', txkeyescape});
  g.script.passes(2);
  EXPECT_EQ(menulayer(), 0);
  EXPECT_STREQ(g.buffer, "abc");
  EXPECT_EQ(codes(), (std::vector<int32_t>{feeditoropens, fecancelled}));
  EXPECT_EQ(owner.back().layer, 0);  // after the close
  // The entry keeps its length of 3 although the working copy had grown to 5.
  EXPECT_EQ(txlength(textentryof(entry).edit), 3);
  EXPECT_NE(entry->flags & fevisible, 0u);
  EXPECT_EQ(pointer.shown, 1);
  EXPECT_EQ(countblocks("txntrystr"), 0);
  // The key handler has gone with the editor.
  keys = {'q'};
  g.script.passes(2);
  // The q is still queued after two passes, so nothing polls the keyboard any more.
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_STREQ(g.buffer, "abc");
}

TEST(TextEntry, EnterOrAClickAccepts) {
  struct row {
    bool click;
  };
  for (const row r : {row{false}, row{true}}) {
    entries g;
    SCOPED_TRACE(r.click ? "click" : "Enter");
    FEcontrol *entry = g.make("ab", 9);
    g.open();
    // Leaves abc with the cursor at 0 and insert mode off, none of which the entry had before, so
    // both ways of accepting must carry all three back.
    g.type({'c', txkeyhome, txkeyinsert});
    if (r.click) {
      // The editor waits for the button to come up, running the system tasks.
      menuscript::stepping(true);
      addsystemtask(releaser, 1, 0);
      releasecountdown = 5;
      g.script.move(300, 300);
      g.script.press();
      g.script.passes(3);
      removesystemtask(releaser);
      menuscript::stepping(false);
      // Reaching 0 means the system tasks ran at least five times while the click was handled.
      EXPECT_EQ(releasecountdown, 0);
      g.script.release();
      g.script.passes(2);
    } else {
      g.accept();
      g.script.passes(2);
    }
    EXPECT_EQ(menulayer(), 0);
    EXPECT_STREQ(g.buffer, "abc");
    EXPECT_EQ(codes(), (std::vector<int32_t>{feeditoropens, fechosen}));
    EXPECT_EQ(owner.back().layer, 0);
    const textentrydata d = textentryof(entry);
    EXPECT_EQ(txlength(d.edit), 3);
    EXPECT_EQ(txcursor(d.edit), 0);
    EXPECT_EQ(d.edit & txinsert, 0u);  // the editor's mode comes back
    EXPECT_EQ(pointer.shown, 1);
    EXPECT_EQ(countblocks("txntrystr"), 0);
  }
}

TEST(TextEntry, CaretIsHiddenThirtyTicksAndShownTwenty) {
  entries g;
  g.make("abc", 9);
  g.open();
  FEcontrol *editor = g.editor();
  std::vector<bool> shown;
  // One full cycle is 30 hidden and 20 shown frames, so 130 passes cover the four runs checked
  // below, 100 frames, with 30 to spare.
  for (int32_t i = 0; i < 130; i++) {
    g.script.passes(1);
    shown.push_back((editor->elements[txeditorcaret].flags & guilayermask) != 0);
  }
  // Runs of one state: the first frame hides it.
  std::vector<std::pair<bool, int32_t>> runs;
  // Folds the frames into pairs of state and length, so that hidden, hidden, shown becomes {false,
  // 2}, {true, 1}.
  for (bool s : shown) {
    if (runs.empty() || runs.back().first != s)
      runs.push_back({s, 1});
    else
      runs.back().second++;
  }
  ASSERT_GE(runs.size(), 4u);
  EXPECT_FALSE(runs[0].first);
  EXPECT_EQ(runs[0].second, txcarethidden);
  EXPECT_EQ(runs[1].second, txcaretshown);
  EXPECT_EQ(runs[2].second, txcarethidden);
  EXPECT_EQ(runs[3].second, txcaretshown);
  // Outside insert mode it covers the character under the cursor.
  g.type({txkeyhome, txkeyinsert});
  // Sixty passes are longer than a whole blink of 50, so the caret has been through both states
  // since the mode changed. Its width is now that of the a plus the 2 pixels it has in insert
  // mode.
  g.script.passes(60);
  EXPECT_EQ(editor->elements[txeditorcaret].rct.width, widgetgallery::textwidth("a") + 2);
}

TEST(TextEntry, CharacterHelpers) {
  struct row {
    const char *start;
    int32_t position;
    bool insert;
    const char *result;
  };
  // Inserting accepts positions from 0 up to and including the length, so 3 appends to abc and 4
  // does nothing. Deleting needs a character at the position: 2 removes the c, while 3, -1 and any
  // position in an empty text change nothing.
  const row rows[] = {
      {"abc", 0, true, "xabc"}, {"abc", 3, true, "abcx"}, {"abc", 1, true, "axbc"}, {"abc", 4, true, "abc"},
      {"abc", 0, false, "bc"},  {"abc", 2, false, "ab"},  {"abc", 3, false, "abc"}, {"", 0, false, ""},
      {"abc", -1, false, "abc"},
  };
  for (const row &r : rows) {
    char text[8] = {};
    strcpy(text, r.start);
    if (r.insert)
      insertchar(text, r.position, 'x');
    else
      deletechar(text, r.position);
    EXPECT_STREQ(text, r.result) << r.start << " " << r.position << " " << r.insert;
  }
  // An editing key comes back as itself and anything else as 0. Tab, 9, is among the others
  // because it types a space rather than moving or deleting.
  for (int32_t key : {8, 13, 27, 0x4700, 0x4B00, 0x4D00, 0x4F00, 0x5200, 0x5300}) EXPECT_EQ(editingkey(key), key);
  for (int32_t key : {0, 9, int32_t('a'), 0x4800, 0x5000, 256}) EXPECT_EQ(editingkey(key), 0) << key;
}
