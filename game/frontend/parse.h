// The sectioned text parser: indexes a zero-terminated text divided into
// "[header]" sections and reads integer and quoted-string values of keys
// within the current section.  It never copies the text.
#pragma once

#include <cstdint>

// One section of an indexed text: its header, the value of its key "name"
// and the start of its body.  The start points into the text.
struct layoutsection {
  char header[20];
  char name[20];
  const char *start;
};

// The current section: the start of its body and the limit of key searches
// (the start of the line after the next header line, or the end of the
// text).  Both null when no section is current.
extern const char *PARSE_CurrentSectionPos;
extern const char *PARSE_CurrentSectionEnd;
// The number of entries of the table PARSE_Init made last.
extern int32_t PARSE_SectionCount;

int32_t PARSE_Init(const char *text, layoutsection **ppSectionLUT);
void PARSE_Free(layoutsection **ppSectionLUT);

int32_t PARSE_SetSectionByName(const layoutsection *table, const char *name);
int32_t PARSE_SetSection(const char *text, const char *header);
int32_t PARSE_SetSectionByIndex(const char *text, int32_t n, char *buffer, int32_t size);

const char *PARSE_FindSection(const char *text, const char *header);
const char *PARSE_FindSectionByIndex(const char *text, int32_t n, char *buffer, int32_t size);
const char *PARSE_NextSection(const char *position);
const char *PARSE_NextLine(const char *position);
const char *PARSE_EndOfText(const char *position);
int32_t PARSE_CountSections(const char *text);
const char *PARSE_SkipBlanks(const char *position);

const char *PARSE_FindKey(const char *position, const char *SearchLimit, const char *key);
int32_t PARSE_GetToken(const char **position, const char *SearchLimit, char *buffer, int32_t maxstrlength);

int32_t PARSE_KeyExists(const char *text, const char *key);
int32_t PARSE_GetInt(const char *text, const char *key, int32_t *value);
int32_t PARSE_GetString(const char *text, const char *key, char *buffer, int32_t maxstrlength);
int32_t PARSE_FindObject(const char *text, const char *objectname, char *section, int32_t size);

// Puts the parser's state back as a fresh process has it (tests).
void PARSE_Reset();
