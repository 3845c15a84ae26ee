#pragma once
// The user settings, as far as they are built yet: the key bindings and the
// save-game folder. One instance per process, created on first use.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <tuple>

// A key combination, the key of a binding. The empty key is {0, no modifiers,
// 256}. Ordered by message, key code, then Alt, Shift and Ctrl; anyModifiers
// takes no part in the order.
struct SCmdKeyReg
{
    uint64_t keyCode = 0;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    bool anyModifiers = false;
    int32_t message = 256;

    bool operator<(const SCmdKeyReg& other) const
    {
        return std::tie(message, keyCode, alt, shift, ctrl) <
               std::tie(other.message, other.keyCode, other.alt, other.shift, other.ctrl);
    }
};

// The command of a binding.
struct SCmdKeyRegType
{
    int32_t command = 102;
    bool saved = false;
    bool fireOnRelease = false;
    bool listed = true;
    bool extra = false;
    bool operator==(const SCmdKeyRegType&) const = default;
};

class C2Options
{
public:
    static constexpr int32_t kMessageKeyDown = 256;
    static constexpr int32_t kMessagePadButtonDown = 266;

    static C2Options* GetInstance();

    // The key of the first binding, in key order, of the command whose key has
    // the message (any message when it is 0); the empty key when none.
    SCmdKeyReg FindCommandKey(int32_t command, int32_t message) const;

    // The folder of the save games, ending with a backslash: the documents
    // folder's "BrastilGames\Zad Kelmoth\SaveGame\" (or the base directory's
    // "SaveGames\" when IS_GC_BUILD is set), with the selected profile's id and
    // a backslash when withProfile is set.
    C2String GetSaveGameFolder(bool withProfile) const;
    // Empty while no profile is selected (the profile list is not built yet).
    C2String GetSelectedProfileId() const { return C2String(); }

    // Replaces the language code when the new one differs, ignoring letter case.
    // The settings store is not built yet, so the change lives for this run.
    void SetLanguage(const C2String& code);

    // The binding map: a key has one command, a command may have several keys.
    A2Map<SCmdKeyReg, SCmdKeyRegType> KeyBindings;

    // Volume levels 0 to 10 and the language code, with the defaults of a
    // first start.
    uint8_t MasterVolume = 8;
    uint8_t MusicVolume = 6;
    uint8_t SoundVolume = 8;
    uint8_t BattleSoundVolume = 8;
    uint8_t TerrainSoundVolume = 8;
    uint8_t SpeechVolume = 8;
    C2String Language = u"eng";
};

void DeleteOptionsInstance();
