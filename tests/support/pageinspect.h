// A look at the page of an in-game menu layer: its controls, the focus and
// keyboard control, the panel's rectangle, and the texts a control shows in
// its state.  With a text file of "T<n>" strings loaded (menutexts), texts
// read back as their numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FEcontrol;

struct pageview {
  FEcontrol *controls = nullptr;
  int32_t count = 0;
  int32_t panel = -1;
  FEcontrol *focus = nullptr;
  FEcontrol *keyfocus = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;  // the panel; 0 without one
  int32_t depth = 0;

  bool open() const { return controls != nullptr; }
  // The index of a control in the page's array, -1 when it is not there.
  int32_t indexof(const FEcontrol *c) const;
  // The focus' index (-1 without one).
  int32_t focusindex() const { return indexof(focus); }
  FEcontrol *at(int32_t i) const;
};

pageview inspectpage(int32_t side);

// The texts of a control's elements that show in its state (its own and
// their child elements), in element order.
std::vector<std::string> showntexts(const FEcontrol *c);
// Every text of the control's elements, shown or not.
std::vector<std::string> alltexts(const FEcontrol *c);

// Loads text slot 0 with "T0" ... "T<count - 1>"; freetexts(0) takes it away.
void menutexts(int32_t count = 1000);
// The number of a "T<n>" text, -1 for any other.
int32_t textnumber(const std::string &text);
