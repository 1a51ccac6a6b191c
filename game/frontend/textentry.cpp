// The text entry and its one-line editor.
#include "frontend/textentry.h"

#include <algorithm>
#include <cstring>

#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/keymap.h"
#include "frontend/pointer.h"
#include "keyboard.h"
#include "mem.h"
#include "mouse.h"
#include "systask.h"
#include "timer.h"

namespace {

constexpr int32_t drawopacity = 2;
constexpr int32_t entryelements = 6;
// Also sets the size of the local buffers in textwidth and typechar, so no text handled there may
// be longer.
constexpr int32_t maxlength = int32_t(txmaxmask);

void putdata(FEcontrol *c, const textentrydata &d) { writekind(c, d); }

// The value is masked after the shift, so one that is too large loses its upper bits instead of
// spilling into a neighbouring field.
uint32_t withfield(uint32_t edit, uint32_t mask, int32_t shift, int32_t value) {
  return (edit & ~mask) | ((uint32_t(value) << shift) & mask);
}
uint32_t withlength(uint32_t edit, int32_t n) { return withfield(edit, txlengthmask, txlengthshift, n); }
uint32_t withcursor(uint32_t edit, int32_t n) { return withfield(edit, txcursormask, txcursorshift, n); }

// The width of the first n characters (all for n < 0) in font 0.
int32_t textwidth(const char *text, int32_t n = -1) {
  // The font function measures a whole terminated string, so the wanted part is copied and ended
  // here.
  char part[maxlength + 1];
  const size_t length = strnlen(text, maxlength);
  const size_t take = n < 0 ? length : std::min(length, size_t(n));
  memcpy(part, text, take);
  part[take] = 0;
  int32_t width = 0, height = 0;
  fonttextsizeid(0, &width, &height, part);
  return width;
}

int32_t fontheight() {
  int32_t width = 0, height = 0;
  fonttextsizeid(0, &width, &height, "X");
  return height;
}

// The caret after the text before the cursor.
void placecaret(FEcontrol *editor, const textentrydata &d) {
  // Measures only the characters before the cursor, because their widths may differ; txcaretx is
  // the offset of the text's start.
  editor->elements[txeditorcaret].x = int16_t(textwidth(d.text, txcursor(d.edit)) + txcaretx);
  layoutcontrol(editor);
}

// Space, apostrophe, underscore and the codes from 128 to 255 count as letters and are refused
// together with them.
bool letterlike(int32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '\'' || c == '_' ||
         (c >= 128 && c <= 255);
}

// Digits and the period each need their own flag, independent of the letters. With txdigits and
// txnoletters set, '7' passes and 'a' doesn't. Codes of 256 and above are refused even under
// txanything.
bool allowed(uint32_t edit, int32_t c) {
  if (c < 0 || c >= 256) return false;
  if ((edit & txanything) != 0) return true;
  if (letterlike(c) && (edit & txnoletters) == 0) return true;
  return (c >= '0' && c <= '9' && (edit & txdigits) != 0) || (c == '.' && (edit & txperiod) != 0);
}

// Types c at the cursor; false when it is refused (no room, or the text
// would be wider than the field allows, in which case it is undone).
bool typechar(textentrydata &d, int32_t c) {
  const int32_t length = txlength(d.edit), cursor = txcursor(d.edit), max = txmax(d.edit);
  char kept[maxlength + 1];
  // Copies the terminator too, so the text must be properly ended at the length held in the edit
  // word.
  memcpy(kept, d.text, size_t(length) + 1);
  const uint32_t keptedit = d.edit;
  if ((d.edit & txinsert) != 0) {
    // The buffer holds max characters and a terminator; one more would not fit.
    if (length >= max) return false;
    insertchar(d.text, cursor, c);
    d.edit = withcursor(withlength(d.edit, length + 1), cursor + 1);
  } else {
    if (cursor >= max) return false;
    d.text[cursor] = char(c);
    const int32_t next = cursor + 1;
    int32_t newlength = length;
    // Only an overwrite of the last character or one at the end needs a new terminator. In "abc"
    // with the cursor at 1 the length stays 3; with the cursor at 3 the character is appended and
    // the length becomes 4.
    if (next >= length) {
      d.text[next] = 0;
      newlength = next;
    }
    d.edit = withcursor(withlength(d.edit, newlength), next);
  }
  if (textwidth(d.text) > txwidth(d.edit)) {
    // Too wide: the text goes back as it was (an overwritten character too).
    memcpy(d.text, kept, size_t(length) + 1);
    // Length and cursor go back together with the text, as they must match it.
    d.edit = keptedit;
    return false;
  }
  return true;
}

// Builds the editor over the entry: the picture, the working copy and the caret.
void buildeditor(FEcontrol *editor, const FEcontrol *entry, char *copy) {
  int32_t origin[2] = {};
  // The editor opens as a layer of its own, so it needs the entry's full origin rather than its
  // place inside a parent.
  controlorigin(entry, origin);
  initcontrol(editor, origin[0], origin[1], txeditorelements, editorend);
  editor->flags = (editor->flags & ~fecontrolbyte) | (entry->flags & fecontrolbyte);
  editor->destroy = editordestroyed;
  GUIelement *e = editor->elements;
  initshape(&e[txeditorpicture], guialllayers, 1, 0, 0, 0, buttonshape(btnTX + 1), 255, drawopacity);
  // The element points at the working copy itself, so typed characters appear without setting the
  // text again.
  inittext(&e[txeditortext], guialllayers, 0, fontshadow, 30, 1, copy, 0, txeditcolour, 0, 0);
  initrect(&e[txeditorcaret], guialllayers, 0, fontmiddley, txcaretx, 10, 2, fontheight(), txcaretcolour, 0);
  // Limits and character classes are taken over from the entry, but the text pointer is changed to
  // the copy: the owner's buffer stays untouched until the edit is accepted.
  textentrydata d = textentryof(entry);
  d.text = copy;
  const int32_t length = int32_t(strnlen(copy, size_t(txmax(d.edit))));
  d.edit = withcursor(withlength(d.edit, length), length) | txinsert;
  putdata(editor, d);
}

void releasecopy(FEcontrol *editor) {
  textentrydata d = textentryof(editor);
  // May be reached twice for one editor, from editorclose and from editordestroyed; the second
  // call finds null and does nothing.
  if (d.text == nullptr) return;
  purgememadr(d.text);
  d.text = nullptr;
  putdata(editor, d);
  // The element still pointed at the released copy; an empty text keeps later drawing away from
  // it.
  if (editor->elements != nullptr) editor->elements[txeditortext].txt.text = "";
}

void freeeditor(FEcontrol *editor) {
  releasecopy(editor);
  // Cleared before freeing: editordestroyed would take down the key handlers and show the pointer,
  // which is wrong for an editor that never got the screen.
  editor->destroy = nullptr;
  freecontrols(editor, 1);
}

// The caret's blink: hidden for 30 ticks, shown for 20; outside insert mode
// it covers the character under the cursor.
void blink(FEcontrol *editor, textentrydata &d) {
  const uint32_t now = uint32_t(getticks());
  // The signed difference keeps working when the tick counter wraps: with extra at 0xFFFFFFFB and
  // now at 5 it is 10, so the change is due. In an editor, extra holds the tick of the next
  // change; in an entry it holds the owner's value.
  if (int32_t(now - d.extra) < 0) return;
  GUIelement &caret = editor->elements[txeditorcaret];
  const bool shown = (caret.flags & guilayermask) != 0;
  caret.flags = (caret.flags & ~guilayermask) | (shown ? 0u : uint32_t(guialllayers));
  d.extra = now + uint32_t(shown ? txcarethidden : txcaretshown);
  if ((d.edit & txinsert) != 0) {
    caret.rct.width = 2;
  } else {
    const int32_t cursor = txcursor(d.edit);
    // At the end of the text there is no character to cover, so the width of a space is used.
    const char under[2] = {cursor < txlength(d.edit) ? d.text[cursor] : ' ', 0};
    caret.rct.width = int16_t(textwidth(under) + 2);
  }
  // d is the caller's own copy, passed by reference. textentrykey stores it again after the key,
  // and a separate copy here would let that bring back the old blink time.
  putdata(editor, d);
  layoutcontrol(editor);
}

}  // namespace

textentrydata textentryof(const FEcontrol *control) { return readkind<textentrydata>(control); }

void maketextentry(FEcontrol *control, char *buffer, int32_t size, int32_t x, int32_t y, int32_t maxwidth,
                   int32_t classes, FEhandler user, int32_t ownervalue) {
  initcontrol(control, x, y, entryelements, user);
  control->tag = fetagtxe;
  setsoundclass(control, textentrysound);
  control->behaviour = textentryopen;
  control->look = textentrylook;
  // One byte of the buffer is kept for the terminator, and the length must fit its field in the
  // edit word. A size of 0 gives a maximum of 0.
  const int32_t max = std::clamp(size - 1, 0, maxlength);
  const int32_t length = buffer != nullptr ? int32_t(strnlen(buffer, size_t(max))) : 0;
  uint32_t edit = uint32_t(max) | txinsert;
  edit = withcursor(withlength(edit, length), length);
  if ((classes & txclassdigits) != 0) edit |= txdigits;
  if ((classes & txclassnoletters) != 0) edit |= txnoletters;
  if ((classes & txclassperiod) != 0) edit |= txperiod;
  if ((classes & txclassanything) != 0) edit |= txanything;
  edit = withfield(edit, txwidthmask, txwidthshift, std::clamp(maxwidth, 0, 255));
  // The entry keeps the owner's pointer, so the buffer must stay valid as long as the control
  // does.
  putdata(control, textentrydata{buffer, edit, uint32_t(ownervalue)});
  GUIelement *e = control->elements;
  initshape(&e[0], fenormal, 0, 0, 0, 0, buttonshape(btnTX), 255, drawopacity);
  initanim(&e[1], fefocused | fepressed, 0, 0, 0, 0, 9, buttonframes(btnTX + 1), 12, nullptr, control, animpage,
           255, drawopacity);
  initstatetexts(&e[2], buffer != nullptr ? buffer : "", 0, fontcentrex | fontshadow, 85, 1);
  initrect(&e[5], 0, 1, 0, 30, 0, std::clamp(maxwidth, 0, 255), 20, btnhitcolour, 0);
}

void maketextentry0(FEcontrol *control, char *buffer, int32_t size, int32_t x, int32_t y, int32_t maxwidth,
                    int32_t classes, FEhandler user) {
  maketextentry(control, buffer, size, x, y, maxwidth, classes, user, 0);
}

int32_t textentryopen(FEcontrol *control, int32_t event) {
  if (event != feactivate) return 0;
  const textentrydata entry = textentryof(control);
  if (entry.text == nullptr) return 0;
  const int32_t max = txmax(entry.edit);
  // 1. The editor and the working copy of the owner's text.
  FEcontrol *editor = allocwidgets(1, defaultmemtype);
  auto *copy = static_cast<char *>(reservememadr("txntrystr", max + 1, defaultmemtype));
  // Both reservations are tried before the test, so whichever succeeded is given back here.
  if (editor == nullptr || copy == nullptr) {
    if (copy != nullptr) purgememadr(copy);
    if (editor != nullptr) freecontrols(editor, 1);
    return 0;
  }
  const size_t length = strnlen(entry.text, size_t(max));
  memcpy(copy, entry.text, length);
  copy[length] = 0;
  // 2. Built at the entry's place, the cursor at the end, inserting.
  buildeditor(editor, control, copy);
  // 3. The owner may keep it closed; it may also have changed the text.
  if (control->user != nullptr && control->user(control, feeditoropens) != 0) {
    // The owner refused. Nothing has been hidden or registered yet, so freeing the editor is
    // enough, and 1 marks the event as handled.
    freeeditor(editor);
    return 1;
  }
  // The owner may have written to the text during the call, so its end is secured, the length
  // counted again and the cursor drawn back if it now lies beyond the end.
  copy[max] = 0;
  textentrydata d = textentryof(editor);
  const int32_t now = int32_t(strnlen(copy, size_t(max)));
  d.edit = withlength(d.edit, now);
  if (txcursor(d.edit) > now) d.edit = withcursor(d.edit, now);
  // Due at once: the first call of textentrykey already changes the caret.
  d.extra = uint32_t(getticks());
  putdata(editor, d);
  // 4. The caret after the text before the cursor.
  placecaret(editor, d);
  // 5. The editor takes the screen and the keyboard; a refused layer (too
  // many open) leaves the entry as it was.
  hidecontrol(control);
  // Empties the waiting keys, so that those pressed before the opening are not typed into the
  // text.
  while (pollkey() != 0) {
  }
  // The layer number is compared before and after, as an unchanged number is the sign that the
  // layer was refused.
  const int32_t before = menulayer();
  // The entry travels as the cookie, which is how editorclose finds it again.
  menuopenlayer(editor, 1, 0, reinterpret_cast<menuword>(control), editorclose);
  if (menulayer() == before) {
    showcontrol(control);
    freeeditor(editor);
    return 1;
  }
  menusetfocus(editor);
  setcontrolstate(editor, fefocused);
  // From here on textentrykey runs with the editor as its first argument, until editorend or
  // editordestroyed removes it.
  addscreenhandler(textentrykey, reinterpret_cast<menuword>(editor), 0, 0, 0);
  hidepointer();
  return 1;
}

int32_t textentrylook(FEcontrol *control, int32_t event) {
  GUIelement *e = control->elements;
  if (e == nullptr) return 0;
  if (event == fefocusgained) animrandom(&e[1]);
  if (event == fefocuslost) animstop(&e[1]);
  return 0;
}

void textentrykey(menuword *args) {
  auto *editor = reinterpret_cast<FEcontrol *>(args[0]);
  if (editor == nullptr || editor->elements == nullptr) return;
  textentrydata d = textentryof(editor);
  // The copy has been released, so there is nothing left to edit.
  if (d.text == nullptr) return;
  // 1. The caret's blink.
  blink(editor, d);
  // 2. One key; a click ends the edit as Enter does once the button is up.
  int32_t key = pollkey();
  if (key == 0) {
    if ((readmouse() & 1) != 0) {
      while ((readmouse() & 1) != 0) systemtask(0);
      if (editor->user != nullptr) editor->user(editor, feactivate);
    }
    return;
  }
  // 3. The language's layout, which gives nothing for \ and |.
  key = keymapentry(key);
  // Sounds for each key read, also for one that the layout or the field then refuses.
  FEsoundplay(textentrykeysound);
  // 4. The key's action.
  const int32_t length = txlength(d.edit), cursor = txcursor(d.edit);
  bool moved = true;
  switch (key) {
    case 0:
      // Nothing was changed, so the caret need not be placed again.
      moved = false;
      break;
    case txkeybackspace:
      if (cursor > 0) {
        deletechar(d.text, cursor - 1);
        d.edit = withcursor(withlength(d.edit, length - 1), cursor - 1);
      }
      break;
    case txkeyenter:
      // editor->user is editorend, which only arranges the closing. The return skips storing d,
      // which loses nothing, since this key changed neither text nor cursor.
      if (editor->user != nullptr) editor->user(editor, feactivate);
      return;
    case txkeyescape:
      if (editor->user != nullptr) editor->user(editor, fecancelled);
      return;
    case txkeyhome:
      d.edit = withcursor(d.edit, 0);
      break;
    case txkeyleft:
      if (cursor > 0) d.edit = withcursor(d.edit, cursor - 1);
      break;
    case txkeyright:
      if (cursor < length) d.edit = withcursor(d.edit, cursor + 1);
      break;
    case txkeyend:
      d.edit = withcursor(d.edit, length);
      break;
    case txkeyinsert:
      // Switches between inserting and overwriting; blink adapts the caret's width at its next
      // change.
      d.edit ^= txinsert;
      break;
    case txkeydelete:
      if (cursor < length) {
        deletechar(d.text, cursor);
        d.edit = withlength(d.edit, length - 1);
      }
      break;
    default: {
      // Tab types a space and so passes the same checks as one.
      const int32_t c = key == txkeytab ? ' ' : key;
      moved = allowed(d.edit, c) && typechar(d, c);
      break;
    }
  }
  // Stored on each key, because the next call starts again from the editor's data.
  putdata(editor, d);
  if (moved) placecaret(editor, d);
}

int32_t editorend(FEcontrol *control, int32_t event) {
  int32_t result = 0;
  if (event == feactivate)
    result = txresultaccepted;
  else if (event == fecancelled)
    result = txresultcancelled;
  else
    return 0;
  // Taken off first, so no further key reaches the editor while it waits to be closed.
  removescreenhandler(textentrykey, reinterpret_cast<menuword>(control));
  // The layer is closed by a screen handler of its own rather than from here, because this
  // function is itself called from within textentrykey, which works on the editor. The result is
  // passed along for editorclose.
  addscreenhandler(menucloselayer, reinterpret_cast<menuword>(control), result, 0, 0);
  return 1;
}

void editorclose(menuword cookie, menuword *args) {
  auto *entry = reinterpret_cast<FEcontrol *>(cookie);
  auto *editor = reinterpret_cast<FEcontrol *>(args[0]);
  const bool accepted = args[1] == txresultaccepted;
  if (entry == nullptr) return;
  // With args[3] at 0 the entry is shown again and the text taken over; with another value the
  // owner is told and the pointer comes back.
  if (args[3] == 0) {
    showcontrol(entry);
    if (editor == nullptr) return;
    const textentrydata edited = textentryof(editor);
    if (accepted && edited.text != nullptr) {
      textentrydata d = textentryof(entry);
      // Length, cursor and insert mode come from the editor; the entry keeps its own maximum,
      // width and character classes.
      const uint32_t kept = txlengthmask | txcursormask | txinsert;
      d.edit = (d.edit & ~kept) | (edited.edit & kept);
      const int32_t max = txmax(d.edit);
      const size_t length = strnlen(edited.text, size_t(max));
      if (d.text != nullptr) {
        memcpy(d.text, edited.text, length);
        d.text[length] = 0;
      }
      putdata(entry, d);
    }
    // Also done after a cancel, where the owner's buffer has not been touched.
    releasecopy(editor);
    return;
  }
  if (entry->user != nullptr) entry->user(entry, accepted ? fechosen : fecancelled);
  showpointer();
}

void editordestroyed(FEcontrol *control) {
  // The handlers hold a pointer to the editor, so none may stay behind once it is destroyed.
  removescreenhandlerall(textentrykey);
  releasecopy(control);
  showpointer();
}

void deletechar(char *text, int32_t position) {
  if (text == nullptr || position < 0) return;
  const size_t length = strlen(text);
  if (size_t(position) >= length) return;
  // The moved part includes the terminator. Deleting position 1 of "abcd" moves the three bytes
  // "cd" and the terminator, which gives "acd".
  memmove(text + position, text + position + 1, length - size_t(position));
}

// The caller must make sure of room for one more byte; typechar does so by comparing the length
// with the maximum.
void insertchar(char *text, int32_t position, int32_t c) {
  if (text == nullptr || position < 0) return;
  const size_t length = strlen(text);
  // A position equal to the length is allowed and appends.
  if (size_t(position) > length) return;
  memmove(text + position + 1, text + position, length - size_t(position) + 1);
  text[position] = char(c);
}

// Returns the key itself when it is one that edits, moves or ends, and 0 for others. Tab is not
// among them, since textentrykey types it as a space.
int32_t editingkey(int32_t key) {
  switch (key) {
    case txkeybackspace:
    case txkeyenter:
    case txkeyescape:
    case txkeyhome:
    case txkeyleft:
    case txkeyright:
    case txkeyend:
    case txkeyinsert:
    case txkeydelete:
      return key;
    default:
      return 0;
  }
}
