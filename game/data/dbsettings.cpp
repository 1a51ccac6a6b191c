// The match settings record in memory.
#include "data/dbsettings.h"

DBsettingsrecord DBsettings = {};
