#pragma once
// One boss fight in progress. The host keeps a host copy that gathers the
// users, moves them into the map, decides the state and alone sends the
// users what changed; every machine whose user takes part keeps a local copy
// that mirrors it, creates the boss script when the fight begins and gives
// the boss fight panel its texts. Boss scripts ask their local copy for
// changes, which travel to the host as requests. Game thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "quests/QuestRecords.h"

#include <cstdint>

// One definition of the quest folder's "Bossfights.cfg".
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
    A2Array<C2String> music;
    A2Array<SQuestTask> tasks; // state 5 for a word that is no quest state
};

class CBossfight
{
public:
    static constexpr int32_t kStateGathering = 0;
    static constexpr int32_t kStateEntering = 1;
    static constexpr int32_t kStateRunning = 2;
    static constexpr int32_t kStateEnded = 3;
    static constexpr int32_t kStateWon = 4;
    // The message box kinds of BATTLE_MESSAGE_BOX the fight sends.
    static constexpr int32_t kBoxPulledIn = 7;
    static constexpr int32_t kBoxInvitation = 8;
    static constexpr int32_t kBoxWaiting = 10;

    CBossfight(const SBossfightProperties& definition, bool local);

    // HashName of the lower-cased map name: the fight's key everywhere.
    static uint32_t KeyOfMap(const C2String& map);
    static uint32_t HashOfTask(const C2String& taskId);
    uint32_t GetKey() const { return KeyOfMap(m_Properties.map); }

    const SBossfightProperties& GetProperties() const { return m_Properties; }
    bool IsLocal() const { return m_bLocal; }
    int32_t GetState() const { return m_State; }
    const A2Array<SQuestTask>& GetTasks() const { return m_Properties.tasks; }
    const A2Array<uint32_t>& GetUsers() const { return m_Users; }
    const A2Array<uint32_t>& GetInvited() const { return m_Invited; }
    const A2Map<C2String, int32_t>& GetVariables() const { return m_Variables; }
    float GetRemainingInvitationTime() const { return m_RemainingInvitationTime; }

    // "Bossfight." + name + ".title", not looked up.
    C2String GetTitleKey() const;
    // The localised "Bossfight." + name + "." + key with its placeholders filled.
    C2String GetText(const C2String& key) const;
    // Each "[name]" token becomes the variable's value in decimal (0 when missing).
    C2String FillPlaceholders(const C2String& text) const;
    int32_t GetVariable(const C2String& name) const;

    // Requests to the host (the local copy changes nothing itself).
    void RequestState(int32_t state);
    void RequestTaskState(const C2String& taskId, int32_t state);
    void RequestSetVariable(const C2String& name, int32_t value, bool add);

    void SetState(int32_t state);
    void SetTaskValue(uint32_t taskHash, int32_t state);
    void SetTaskValueByName(const C2String& taskId, int32_t state);
    void SetVariable(const C2String& name, int32_t value, bool add);

    // Host copy: gathering the users.
    void Invite(uint32_t timeoutMs, uint32_t user);
    void OnUserAccepted(uint32_t user);
    void OnUserDeclined(uint32_t user);
    bool AddUser(uint32_t user);
    void Start();
    void StartWhenReady();
    void ServerUpdate(float stepMs);

private:
    void SendStateToUsers();
    void SendBox(uint32_t user, int32_t timeMs, int32_t kind) const;
    void SendEnter(uint32_t user) const;

    SBossfightProperties m_Properties;
    A2Array<uint32_t> m_Users;
    A2Map<C2String, int32_t> m_Variables;
    A2Array<uint32_t> m_Invited;
    float m_RemainingInvitationTime = 0.0f;
    uint32_t m_InvitationTimeout = 0;
    int32_t m_State = kStateGathering;
    bool m_bLocal = false;
};
