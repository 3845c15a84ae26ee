#pragma once
// Localized texts by key through the text table in use (the main core's).
#include <cstdint>

class C2TextTable;

// The table GetText reads; the main core sets it when it builds its table and
// clears it before it destroys the table.
void SetActiveTextTable(const C2TextTable* table);
const C2TextTable* GetActiveTextTable();
// Rises whenever the texts GetText answers may have changed (another table,
// texts cleared or loaded): a cache of looked-up texts compares it.
uint64_t GetTextRevision();
void NoteTextsChanged();

// The text of a key looked up lower-cased; a missing key gives null with
// nullIfMissing, else the key itself; a null key an empty text.
const char16_t* GetText(const char16_t* key, bool nullIfMissing = false);
// The text of a hash already computed; when missing, null with nullIfMissing,
// else the table's default text.
const char16_t* GetTextById(uint32_t hash, bool nullIfMissing = false);
