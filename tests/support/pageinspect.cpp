// The in-game page inspector.
#include "pageinspect.h"

#include <cstdlib>

#include "frontend/controls.h"
#include "frontend/gamectrl.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/texts.h"
#include "frontfixture.h"
#include "textwriter.h"

// Compares addresses, not contents, so a pointer into another page's array gives -1.
int32_t pageview::indexof(const FEcontrol *c) const {
  if (c == nullptr || controls == nullptr) return -1;
  for (int32_t i = 0; i < count; i++)
    if (&controls[i] == c) return i;
  return -1;
}

FEcontrol *pageview::at(int32_t i) const { return i >= 0 && i < count ? &controls[i] : nullptr; }

// The numbers are copied at the time of the call, while the control pointers still refer to the
// menu's own objects; take a new view after the page changes.
pageview inspectpage(int32_t side) {
  pageview v;
  const gmlayer &l = gmlayers[side == 0 ? 0 : 1];
  v.controls = gmpagecontrols(side);
  v.count = gmpagecount(side);
  v.panel = gmpanel(side);
  v.focus = l.focus;
  v.keyfocus = l.keyfocus;
  v.depth = l.depth;
  // The range is tested first, so that the shift and the array index only see a valid panel
  // number. An unused panel leaves the rectangle at 0.
  if (v.panel >= 0 && v.panel < grpanelcount && (grusedmask & (1u << v.panel)) != 0) {
    const GRpanel &p = grpanels[size_t(v.panel)];
    v.x = p.x;
    v.y = p.y;
    v.width = p.width;
    v.height = p.height;
  }
  return v;
}

namespace {

void collect(const GUIelement *e, int32_t count, uint32_t mask, std::vector<std::string> &out) {
  if (e == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    // An element outside the mask hides its whole subtree. A parent's text comes before its
    // children's.
    if ((e[i].flags & mask) == 0) continue;
    if (e[i].ops == &gametextops && e[i].txt.text != nullptr) out.emplace_back(e[i].txt.text);
    collect(e[i].children, elementchildcount(&e[i]), mask, out);
  }
}

}  // namespace

std::vector<std::string> showntexts(const FEcontrol *c) {
  std::vector<std::string> out;
  // The control's state bits select the elements, and guialllayers adds those for every state. A
  // null control gives an empty list.
  if (c != nullptr) collect(c->elements, controlelementcount(c), controlstate(c) | guialllayers, out);
  return out;
}

std::vector<std::string> alltexts(const FEcontrol *c) {
  std::vector<std::string> out;
  if (c != nullptr) collect(c->elements, controlelementcount(c), guilayermask, out);
  return out;
}

void menutexts(int32_t count) {
  std::vector<std::string> strings;
  for (int32_t n = 0; n < count; n++) strings.push_back("T" + std::to_string(n));
  settextfile(0, memoryblock(buildtexts(strings), "texts"), "texts");
}

// Accepts only T followed by digits: T12 gives 12, while T alone or T-3 gives -1.
int32_t textnumber(const std::string &text) {
  if (text.size() < 2 || text[0] != 'T') return -1;
  for (size_t i = 1; i < text.size(); i++)
    if (text[i] < '0' || text[i] > '9') return -1;
  return std::atoi(text.c_str() + 1);
}
