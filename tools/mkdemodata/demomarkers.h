// The demo installation's indicator models in its arena archive.
#pragma once

struct demotree;

void adddemomarkers(demotree &tree);
