#pragma once
// The lazily built keyword tables of the quest data (states, commands,
// events, rewards, condition types, operators).

// Empties the six tables; the next lookup builds a table again.
void ClearQuestKeywordTables();
