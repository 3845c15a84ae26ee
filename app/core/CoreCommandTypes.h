#pragma once
// The type ids of everything the cores send each other. Receivers switch on
// these; ids not listed carry no command (0 is a command whose type was never set).
#include <cstdint>

namespace CoreCommandType
{
// Initialise commands, one per core class, handed over once by the base core.
inline constexpr int32_t kInitializeGame = 2;
inline constexpr int32_t kInitializeGraphics = 3;
inline constexpr int32_t kInitializeLoadingScreen = 4;
inline constexpr int32_t kInitializeContentStreaming = 5;
inline constexpr int32_t kInitializeContentSwapping = 6;
inline constexpr int32_t kInitializeAudio = 7;

inline constexpr int32_t kSaveFinished = 8; // never sent

// The per-frame record from the game core to the graphics core's single slot.
inline constexpr int32_t kFrameData = 10;

// Input commands from the base core: 18 to 25 to the game and graphics cores,
// 26 to 32 to the graphics core only.
inline constexpr int32_t kMouseState = 18;
inline constexpr int32_t kMouseWheel = 19;
inline constexpr int32_t kMouseDoubleClick = 20;
inline constexpr int32_t kKeyDown = 21;
inline constexpr int32_t kKeyUp = 22;
inline constexpr int32_t kChar = 23;
inline constexpr int32_t kPadKeyDown = 24;
inline constexpr int32_t kPadKeyUp = 25;
inline constexpr int32_t kButtonDown = 26;
inline constexpr int32_t kButtonUp = 27;
inline constexpr int32_t kMouseMove = 28;
inline constexpr int32_t kKeyCodeDown = 29;
inline constexpr int32_t kKeyCodeUp = 30;
inline constexpr int32_t kPadKeyCodeDown = 31;
inline constexpr int32_t kPadKeyCodeUp = 32;
inline constexpr int32_t kFirstInput = kMouseState;
inline constexpr int32_t kLastInput = kPadKeyCodeUp;

// Render-core commands, game core to graphics core.
inline constexpr int32_t kFirstRenderCore = 33;
inline constexpr int32_t kLastRenderCore = 96;
inline constexpr int32_t kLoadingScreenSwitch = 64; // a CCTIDBool switching the loading screen

// Loading-screen core commands (never sent: that core is never created).
inline constexpr int32_t kEnableLoadingScreen = 97;
inline constexpr int32_t kDisableLoadingScreen = 98;

// Main-core commands, to the game core.
inline constexpr int32_t kFirstMainCore = 99;
inline constexpr int32_t kLastMainCore = 134;
// The render core's answers to the options (type 70): applied, or a value it
// fell back to, which the settings store keeps.
inline constexpr int32_t kOptionsApplied = 116;       // a CCTIDBool
inline constexpr int32_t kResolutionFallback = 117;   // a CCTIDInt: the resolution level
inline constexpr int32_t kShadowDetailFallback = 118; // a CCTIDInt: the shadow detail
inline constexpr int32_t kHDRFallback = 119;          // a CCTIDInt: HDR on (1) or off (0)
inline constexpr int32_t kFrameDrawn = 120;   // a CCTIDBool: a requested frame was drawn
inline constexpr int32_t kGamepadStick = 125; // the left stick, from the base core's pad code

// Audio commands, game core to audio core, and the audio core's two replies.
inline constexpr int32_t kFirstAudio = 142;
inline constexpr int32_t kLastAudio = 165;
inline constexpr int32_t kAudioInitializationError = 166;
inline constexpr int32_t kAudioSync = 167;

constexpr bool IsInput(int32_t type)
{
    return type >= kFirstInput && type <= kLastInput;
}
constexpr bool IsRenderCore(int32_t type)
{
    return type >= kFirstRenderCore && type <= kLastRenderCore;
}
constexpr bool IsMainCore(int32_t type)
{
    return type >= kFirstMainCore && type <= kLastMainCore;
}
// The ids the audio core executes; its replies travel the other way.
constexpr bool IsAudioCommand(int32_t type)
{
    return type >= kFirstAudio && type <= kLastAudio;
}
} // namespace CoreCommandType
