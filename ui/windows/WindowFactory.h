#pragma once
// The windows of the cores by id: fills the toolkit's window tables (the
// battle core's in both layouts, the menu core's and the windows every core
// adds) and hands the toolkit the game's command handler. The main core calls
// it at start-up, before any core makes its interface.
void RegisterGameWindows();
