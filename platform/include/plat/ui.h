// The user-interface stand-in.  The back end decides where boxes appear: the
// headless back end prints them to stderr and answers as a test told it.
#pragma once

#include <cstdint>

namespace plat {

enum class backendkind { headless, sdl };
backendkind backend();
void setbackend(backendkind kind);

// Message-box styles and answers (our own numbering).
enum : uint32_t {
  mb_ok = 0x0,
  mb_okcancel = 0x1,
  mb_iconexclamation = 0x30,
  mb_iconinformation = 0x40,
  mb_systemmodal = 0x1000,
  mb_setforeground = 0x10000,
};
enum : int { id_ok = 1, id_cancel = 2 };

int messagebox(const char *text, const char *caption, uint32_t style);

void showcursor(bool show);

// ---- headless controls for tests ----------------------------------------

struct boxrecord {
  const char *text;     // copies kept by the platform until clearboxes
  const char *caption;
  uint32_t style;
};
void setboxanswer(int answer);  // the answer of every later box (default id_ok)
int boxcount();
boxrecord getbox(int index);
void clearboxes();

}  // namespace plat
