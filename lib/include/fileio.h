// Handle functions of the file layer: open a file on disk or, when it is not
// there, the entry of that name in the current archive; read, write, seek and
// close.  Each refuses to run on the main thread while a display surface is
// locked.
#pragma once

#include <cstdint>

// Handle, offset and size start at 0; offset and size may be null.  For an
// archive entry the handle is the archive's own, positioned at the entry's
// first byte: read exactly size bytes from it.
int32_t openhandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size);
// Creates or empties the file.
int32_t openhandlew(const char *path, int32_t *handle, int32_t *offset, int32_t *size);
// The file mapped whole, or an entry of the current archive mapped whole: the
// address of the data, or null.
const uint8_t *openmaphandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size);
int32_t libclosehandle(int32_t handle);
int32_t readhandle(int32_t handle, void *buffer, int32_t count);
int32_t writehandle(int32_t handle, const void *buffer, int32_t count);
int32_t seekhandle(int32_t handle, int32_t position);

int32_t openhandlereport(const char *path, int32_t *handle, int32_t *offset, int32_t *size, int32_t report);
int32_t canopenfile(const char *path);
int32_t getfilesize(const char *path, int32_t report);
int32_t filesize(const char *path);
int32_t tryfilesize(const char *path);
void initfileio();
