// Saving memory to a file through a temporary file beside the target.
#include "savefile.h"

#include <cstdio>
#include <cstring>

#include "errors.h"
#include "file.h"
#include "fileio.h"

namespace {

const char savefilemodule[] = "cmn\\savefile";
const char tempsuffix[] = "~tmp";

void reportsave(const char *format, const char *path) {
  if (!reporterrors) return;
  seterrorcontext(savefilemodule, "savefileadr", __LINE__);
  abortmessage(format, path);
}

}  // namespace

int32_t savefileadr(const char *path, const void *data, int32_t count) {
  if (path == nullptr) return 0;
  char temp[maxpathchars + sizeof tempsuffix];
  int32_t handle = 0;
  if (strlen(path) > maxpathchars) {
    reportsave("savefileadr - OPEN FAILED FOR FILE '%s'\n", path);
    return 0;
  }
  snprintf(temp, sizeof temp, "%s%s", path, tempsuffix);
  if (!openhandlew(temp, &handle, nullptr, nullptr)) {
    reportsave("savefileadr - OPEN FAILED FOR FILE '%s'\n", path);
    return 0;
  }
  int32_t written = count > 0 && data != nullptr ? writehandle(handle, data, count) : 0;
  bool whole = count > 0 && written == count && flushsysfile(handle);
  if (!libclosehandle(handle)) whole = false;  // a failed close is a failed write
  if (!whole) {
    // Nothing or only part is written: the old file stays as it was.
    deletesysfile(temp);
    reportsave("savefileadr - WRITE FAILED FOR FILE '%s'\n", path);
    return 0;
  }
  if (!renamesysfile(temp, path)) {
    deletesysfile(temp);
    reportsave("savefileadr - OPEN FAILED FOR FILE '%s'\n", path);
    return 0;
  }
  return written;
}

int32_t trysavefileadr(const char *path, const void *data, int32_t count) {
  return quietly([&] { return savefileadr(path, data, count); });
}
