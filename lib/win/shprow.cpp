// The shape row table of the filtered spans: the byte offset of each row.
#include "errors.h"
#include "filter.h"
#include "convshp.h"
#include "shape.h"

// Keeps one shared table of row offsets for the row length last asked for, extending it when a
// taller shape needs more rows.
shaperowtable shaperowtbl{{}, -1, 0};

void initshaperowtbl(const void *shape) {
  int32_t length = shaperowbytes(shape), rows = shapeheight(shape);
  if (rows > shaperowtblsize) {
    seterrorcontext("win\\shprow", "initshaperowtbl", __LINE__);
    abortmessage("initshaperowtbl - SHAPE TOO TALL %d. MAX IS %d.\n", rows, shaperowtblsize);
    return;
  }
  if (length == shaperowtbl.rowlength && shaperowtbl.held >= rows) return;
  // With 100 rows held, a 150-row shape of equal length fills only 100 to 149; another length
  // refills from 0.
  int32_t from = length == shaperowtbl.rowlength ? shaperowtbl.held : 0;
  for (int32_t r = from; r < rows; r++) shaperowtbl.rows[static_cast<size_t>(r)] = r * length;
  shaperowtbl.rowlength = length;
  shaperowtbl.held = rows;
}
