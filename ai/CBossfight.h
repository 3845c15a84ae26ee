#pragma once
// One boss fight in progress, and the definition it copies. Only what the
// windows read is here so far: the fight's states, users, invitations and
// messages come with the boss fights themselves.
#include "foundation/C2String.h"

#include <cstdint>

// One definition of the quest folder's boss fight file.
struct SBossfightProperties
{
    C2String name;
    C2String map;
    C2String startDummy;
    // Whether a hero who dies in the fight leaves its map; the respawn
    // window offers its ways back by it.
    bool leaveMapOnDeath = true;
    bool forceInvite = false;
    int32_t script = 0;
};

class CBossfight
{
public:
    CBossfight(const SBossfightProperties& definition, bool local) : m_Properties(definition), m_bLocal(local) {}

    const SBossfightProperties& GetProperties() const { return m_Properties; }
    bool IsLocal() const { return m_bLocal; }

private:
    SBossfightProperties m_Properties;
    bool m_bLocal = false;
};
