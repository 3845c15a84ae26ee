#pragma once
// The command-line switches of the program. Each switch is a piece of text
// searched case-sensitively anywhere in the arguments (not in the program's
// own path, so an install folder named like a switch turns nothing on).
#include "foundation/C2String.h"

#include <cstdint>
#include <string>
#include <vector>

struct S2CommandLineSwitches
{
    bool bWindowed = false; // "win": the cores run windowed
    bool bHighRes = false;  // "highres": view distances x 10
    bool bPauseOnDeactivation = true;
    bool bMinimizeOnDeactivation = true;
    bool bProfile = false;       // "profile": the profiler graphs
    bool bHasResolution = false; // "res=W,H": the logical rendering size
    int32_t nResolutionWidth = 0;
    int32_t nResolutionHeight = 0;
    bool bHasLobby = false; // "+connect_lobby ID" with a valid Steam id
    uint64_t nLobbyId = 0;
    int32_t nQuitAfterMs = -1; // "quitafter=MS": end by itself (headless runs)
    // "menuafter=MS": MS after the level is first played, leave it for the main
    // menu, continue from there, play MS more and end (headless runs, to make
    // those core switches)
    int32_t nMenuAfterMs = -1;
};

// The arguments after the program's path, joined by single blanks.
C2String JoinArguments(const std::vector<std::u16string>& arguments);

S2CommandLineSwitches ParseCommandLineSwitches(const C2String& commandLine);

// A decimal number as the platform's text-to-number reading takes it: leading
// blanks and a sign, digits up to the first other character, 0 without
// digits, saturated at the type's limits.
int32_t ReadDecimal32(const char16_t* text);
int64_t ReadDecimal64(const char16_t* text);

// 16:9 or 16:10, compared as 32-bit floats.
bool IsWidescreen(int32_t width, int32_t height);
