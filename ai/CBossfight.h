#pragma once
// One boss fight in progress, and the definition it copies. Only what the
// windows read is here so far: the fight's states, users, invitations and
// messages come with the boss fights themselves.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/GameUnbuilt.h"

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

// One task of a fight: its text key within the fight and its state (the
// quest task states).
struct SBossfightTask
{
    C2String key;
    int32_t state = 0;
};

class CBossfight
{
public:
    CBossfight(const SBossfightProperties& definition, bool local) : m_Properties(definition), m_bLocal(local) {}

    const SBossfightProperties& GetProperties() const { return m_Properties; }
    bool IsLocal() const { return m_bLocal; }
    // The fight's state; 3 and 4 are the ended ones.
    int32_t GetState() const { return m_State; }
    // No task is kept before the fights run: the tracker shows no rows.
    const A2Array<SBossfightTask>& GetTasks() const
    {
        GameLeastForm("CBossfight::GetTasks");
        return m_Tasks;
    }
    // The localised task text with the fight's placeholders filled in; empty
    // until the fights run.
    C2String GetText(const SBossfightTask& /*task*/) const
    {
        GameLeastForm("CBossfight::GetText");
        return C2String();
    }
    C2String GetTitleKey() const
    {
        GameLeastForm("CBossfight::GetTitleKey");
        return C2String();
    }

private:
    SBossfightProperties m_Properties;
    bool m_bLocal = false;
    int32_t m_State = 0;
    A2Array<SBossfightTask> m_Tasks;
};
