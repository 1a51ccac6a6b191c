// The row space around a test of the window and row code.
#pragma once

#include "createw.h"
#include "graphics.h"
#include "row.h"

// Every test leaves no row space behind (some give it memory of their own)
// and the configured size as it was.
struct rowguard {
  rowguard() { removerowspace(); }
  ~rowguard() {
    if (scratchwindow != nullptr && rowtables.words != nullptr) removewindow(scratchwindow);
    scratchwindow = nullptr;
    currentwindow = window{};
    removerowspace();
    rowtables.configured = rowspacedefault;
  }
  rowguard(const rowguard &) = delete;
  rowguard &operator=(const rowguard &) = delete;
};
