#pragma once
// The playing character's persistent state and save games. Its story data,
// save games and stash join as the profile is built; so far its archive form
// is an empty body.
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
};
