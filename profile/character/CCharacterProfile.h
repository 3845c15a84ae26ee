#pragma once
// The playing character's persistent state and save games. Its story data,
// save games and stash join as the profile is built; so far its archive form
// is an empty body.
#include <cstdint>

class C2Archive;

class CCharacterProfile
{
public:
    CCharacterProfile() = default;
    CCharacterProfile(const CCharacterProfile&) = delete;
    CCharacterProfile& operator=(const CCharacterProfile&) = delete;
    virtual ~CCharacterProfile() = default;

    // Stores or loads the whole profile by the archive's direction.
    void Serialize(C2Archive& /*archive*/) {}
    // Creates the quick-start character and starts its game.
    void CreateQuickStartCharacter();
    // One battle frame of the profile's own bookkeeping (milliseconds).
    void Update(float step);
    // Grants the rewards of the heroic deeds already achieved; no deed is kept yet.
    void ApplyBadassRewards() {}
    // Saves the character after the delay (ms); forced saves ignore the
    // interval. Save games join with the profile; until then nothing is written.
    void AutoSave(int32_t /*delayMs*/, bool /*forced*/) {}
};
