/*
 * Runs one boss fight as a small state machine, on the host and as a mirror on the users'
 * machines. On the host, Invite or AddUser fills the invited and user lists, answers move users
 * between them, and Start sends everybody into the map; ServerUpdate then counts down the
 * invitation, waits for the arrivals and drops those who leave. State changes go through SetState,
 * which sends them from the host copy, but in a local copy prepares the script and posts an event.
 * The Request methods only send messages and leave the copy they are called on unchanged.
 */
#include "ai/CBossfight.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/BossfightMessages.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/PlaceholderTokens.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"

#include <cfloat>
#include <cmath>

namespace
{
// Null when there is no game control or it has no local server. The sending methods then skip
// their messages, and Start leaves the state as it was.
CServerGameControl* LocalServer()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetLocalServer() : nullptr;
}

// An id that is not in the list changes nothing, so a decline can be applied to both lists without
// knowing which one holds the user.
void RemoveFirstUser(A2Array<uint32_t>& list, uint32_t user)
{
    const int32_t at = list.Find(user);
    if (at >= 0)
        list.RemoveAt(at);
}

void FadeFightMusic()
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CAudioManager* audio = core->GetAudioManager())
            audio->StopMusic(true);
}
} // namespace

CBossfight::CBossfight(const SBossfightProperties& definition, bool local) : m_Properties(definition), m_bLocal(local)
{
}

uint32_t CBossfight::KeyOfMap(const C2String& map)
{
    return HashNameLower(UnitsOf(map));
}

// Task messages carry this hash instead of the id's text, and SetTaskValue finds the task by
// hashing each id the same way. Ids that differ only in case therefore count as the same task.
uint32_t CBossfight::HashOfTask(const C2String& taskId)
{
    return HashNameLower(UnitsOf(taskId));
}

// ---- texts -----------------------------------------------------------------------

C2String CBossfight::GetTitleKey() const
{
    return C2String(u"Bossfight.") + m_Properties.name + u".title";
}

C2String CBossfight::GetText(const C2String& key) const
{
    const C2String fullKey = C2String(u"Bossfight.") + m_Properties.name + u"." + key;
    // The leading :: selects the global text lookup; without it the name would resolve to this
    // class's own GetText.
    return FillPlaceholders(C2String(::GetText(UnitsOf(fullKey))));
}

C2String CBossfight::FillPlaceholders(const C2String& text) const
{
    const A2Array<C2String> tokens = CollectPlaceholderTokens(text);
    C2String result = text;
    // Mid drops the two brackets: "[kills]" has 7 characters, so Mid(1, 5) yields "kills". The
    // tokens come from the untouched input, so replacing one does not alter the list being walked.
    for (const C2String& token : tokens)
        result.Replace(token, C2String::FromFormat(u"%d", GetVariable(token.Mid(1, token.GetLength() - 2))));
    return result;
}

int32_t CBossfight::GetVariable(const C2String& name) const
{
    const int32_t* value = m_Variables.Find(name);
    return value != nullptr ? *value : 0;
}

// ---- requests --------------------------------------------------------------------

void CBossfight::RequestState(int32_t state)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    SGCM_BossfightChangeState request;
    request.m_Key = GetKey();
    request.m_State = state;
    const CGameMessageRecord<SGCM_BossfightChangeState::kSize> record = request.ToRecord();
    control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
}

void CBossfight::RequestTaskState(const C2String& taskId, int32_t state)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    SGCM_BossfightChangeTaskState request;
    request.m_Key = GetKey();
    request.m_TaskHash = HashOfTask(taskId);
    request.m_State = state;
    const CGameMessageRecord<SGCM_BossfightChangeTaskState::kSize> record = request.ToRecord();
    control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
}

void CBossfight::RequestSetVariable(const C2String& name, int32_t value, bool add)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    SGCM_BossfightChangeVariable request;
    request.m_Key = GetKey();
    request.m_Name = name;
    request.m_Value = value;
    request.m_Add = add;
    // The variable's name has no fixed length, so this request travels as an archive and not as a
    // fixed-size record like the two above.
    C2Archive archive;
    request.Write(archive);
    control->SendArchiveMessage(1, EGCM_BOSSFIGHT_CHANGE_VARIABLE, archive, true, 0);
}

// ---- changes ---------------------------------------------------------------------

void CBossfight::SetState(int32_t state)
{
    // Setting the current state again is a no-op. ServerUpdate relies on this: it asks for the
    // ended state on each step without users, yet the users' messages and the script set-up happen
    // only on a real change.
    if (state == m_State)
        return;
    m_State = state;
    if (m_bLocal)
    {
        if (state == kStateRunning)
        {
            CMainCore* core = CMainCore::FindInstance();
            CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr;
            // The script is created first because it alone knows which units and names to preload.
            // Without a script the preload is skipped, but the music still fades and the event is
            // still posted.
            if (CScriptBase* script = scripts != nullptr ? scripts->CreateScript(m_Properties.script) : nullptr)
            {
                A2Array<int32_t> unitTypes;
                A2Array<C2String> names;
                script->CollectPreloads(unitTypes, names);
                if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                    battle->PreloadUnitAssets(unitTypes, names);
            }
            FadeFightMusic();
        }
        CEventHandler::PostEvent(E2EVENT_BOSSFIGHT_CHANGED);
        return;
    }
    SendStateToUsers();
}

void CBossfight::SendStateToUsers()
{
    CServerGameControl* server = LocalServer();
    if (server == nullptr)
        return;
    SGCM_BossfightSetState message;
    message.m_State = m_State;
    const CGameMessageRecord<SGCM_BossfightSetState::kSize> record = message.ToRecord();
    // The loop walks a copy, so it stays valid even if m_Users changes while messages go out.
    for (uint32_t user : A2Array<uint32_t>(m_Users))
        server->SendToClient(user, record.Data(), record.Size(), true, 0);
}

void CBossfight::SetTaskValue(uint32_t taskHash, int32_t state)
{
    for (SQuestTask& task : m_Properties.tasks)
        if (HashOfTask(task.id) == taskHash)
        {
            task.state = state;
            break;
        }
    if (CServerGameControl* server = LocalServer())
    {
        SGCM_BossfightSetTaskState message;
        message.m_TaskHash = taskHash;
        message.m_State = state;
        const CGameMessageRecord<SGCM_BossfightSetTaskState::kSize> record = message.ToRecord();
        for (uint32_t user : A2Array<uint32_t>(m_Users))
            server->SendToClient(user, record.Data(), record.Size(), true, 0);
    }
    if (m_bLocal)
        CEventHandler::PostEvent(E2EVENT_BOSSFIGHT_CHANGED);
}

void CBossfight::SetTaskValueByName(const C2String& taskId, int32_t state)
{
    SetTaskValue(HashOfTask(taskId), state);
}

void CBossfight::SetVariable(const C2String& name, int32_t value, bool add)
{
    int32_t& stored = m_Variables.GetOrAdd(name);
    // Wraps as the original's 32-bit sum did, without the signed overflow.
    stored = add ? static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(value)) : value;
    // The users are sent the resulting total, not the amount added: 3 plus an added 2 goes out as
    // 5. A receiver can thus simply store the value.
    const int32_t now = stored;
    if (CServerGameControl* server = LocalServer())
    {
        SGCM_BossfightSetVariable message;
        message.m_Name = name;
        message.m_Value = now;
        C2Archive archive;
        message.Write(archive);
        for (uint32_t user : A2Array<uint32_t>(m_Users))
            server->SendArchiveToClient(user, EGCM_BOSSFIGHT_SET_VARIABLE, archive, true, 0);
    }
    if (m_bLocal)
        CEventHandler::PostEvent(E2EVENT_BOSSFIGHT_CHANGED);
}

// ---- gathering -------------------------------------------------------------------

void CBossfight::SendBox(uint32_t user, int32_t timeMs, int32_t kind) const
{
    CServerGameControl* server = LocalServer();
    if (server == nullptr)
        return;
    C2Archive box;
    box.WriteInt32(timeMs);
    box.WriteInt32(kind);
    server->SendArchiveToClient(user, EGCM_BATTLE_MESSAGE_BOX, box, true, 0);
}

void CBossfight::SendEnter(uint32_t user) const
{
    CServerGameControl* server = LocalServer();
    if (server == nullptr)
        return;
    SGCM_BossfightEnter enter;
    enter.m_Key = GetKey();
    const CGameMessageRecord<SGCM_BossfightEnter::kSize> record = enter.ToRecord();
    server->SendToClient(user, record.Data(), record.Size(), true, 0);
}

// Opens the gathering. With fewer than two known users there is nobody to wait for, so the fight
// starts at once. Otherwise the users who are playing get a box and enter m_Invited, and the one
// who asked counts as accepted. In a forced fight that user is invited like the rest, and all of
// them wait for the countdown.
void CBossfight::Invite(uint32_t timeoutMs, uint32_t user)
{
    m_InvitationTimeout = timeoutMs;
    m_RemainingInvitationTime = static_cast<float>(timeoutMs);
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    A2Map<uint32_t, SUser>& known = control->GetUsers();
    if (known.GetCount() < 2)
    {
        m_Users.Clear();
        if (user != 0)
            m_Users.Add(user);
        else
            for (const auto& entry : known)
                m_Users.Add(entry.first);
        Start();
        return;
    }
    const int32_t kind = m_Properties.forceInvite ? kBoxPulledIn : kBoxInvitation;
    for (const auto& entry : known)
    {
        const uint32_t id = entry.first;
        if (entry.second.m_UserState != SUser::kStatePlaying || (id == user && !m_Properties.forceInvite) ||
            m_Users.Contains(id) || m_Invited.Contains(id))
            continue;
        SendBox(id, static_cast<int32_t>(timeoutMs), kind);
        m_Invited.Add(id);
    }
    // This must follow the loop: with m_Invited still empty, the acceptance would start the fight
    // before the others were asked.
    if (user != 0)
        OnUserAccepted(user);
}

void CBossfight::OnUserAccepted(uint32_t user)
{
    // Answers do not count in a forced fight; its invited users are taken in when the countdown
    // runs out.
    if (m_Properties.forceInvite)
        return;
    RemoveFirstUser(m_Invited, user);
    if (!m_Users.Contains(user))
        m_Users.Add(user);
    // While others still have to answer, this user gets a waiting box with the time that is left,
    // not the full timeout.
    if (!m_Invited.IsEmpty())
        SendBox(user, static_cast<int32_t>(m_RemainingInvitationTime), kBoxWaiting);
    StartWhenReady();
}

void CBossfight::OnUserDeclined(uint32_t user)
{
    if (m_Properties.forceInvite)
        return;
    RemoveFirstUser(m_Invited, user);
    RemoveFirstUser(m_Users, user);
    StartWhenReady();
}

// Called after each answer. It acts only once the last open invitation is gone, and the state test
// keeps a late answer from starting the fight a second time.
void CBossfight::StartWhenReady()
{
    if (m_State != kStateGathering || !m_Invited.IsEmpty())
        return;
    if (m_Users.IsEmpty())
        SetState(kStateEnded);
    else
        Start();
}

// Returns true when the user was already listed or joins a fight past gathering, and false when
// the user was put through the invitation. A late joiner gets the enter message before the state,
// the same order Start uses.
bool CBossfight::AddUser(uint32_t user)
{
    if (m_Users.Contains(user) || m_Invited.Contains(user))
        return true;
    if (m_State != kStateGathering)
    {
        m_Users.Add(user);
        if (CServerGameControl* server = LocalServer())
        {
            SendEnter(user);
            SGCM_BossfightSetState state;
            state.m_State = m_State;
            const CGameMessageRecord<SGCM_BossfightSetState::kSize> record = state.ToRecord();
            server->SendToClient(user, record.Data(), record.Size(), true, 0);
        }
        return true;
    }
    SendBox(user, static_cast<int32_t>(m_InvitationTimeout), m_Properties.forceInvite ? kBoxPulledIn : kBoxInvitation);
    m_Invited.Add(user);
    // The invitation is accepted on the user's behalf, which may start the fight at once if nobody
    // else is pending. In a forced fight this call does nothing and the user stays invited until
    // the countdown ends.
    OnUserAccepted(user);
    return false;
}

void CBossfight::Start()
{
    CServerGameControl* server = LocalServer();
    if (server == nullptr)
        return;
    m_RemainingInvitationTime = 0.0f;
    for (uint32_t user : A2Array<uint32_t>(m_Users))
    {
        server->SendInitChangeMap(user, m_Properties.map, m_Properties.startDummy, D3DXVECTOR2(FLT_MAX, FLT_MAX),
                                  0.0f);
        SendEnter(user);
    }
    // SetState comes last because it sends the new state to the users, who must have received the
    // enter message for the fight first.
    SetState(kStateEntering);
}

void CBossfight::ServerUpdate(float stepMs)
{
    if (!m_Invited.IsEmpty())
    {
        m_RemainingInvitationTime -= stepMs;
        // Time runs out only below zero. A timeout of 1000 with steps of 300 leaves 700, 400, 100
        // and then -200, so the fourth step ends the wait.
        if (m_RemainingInvitationTime < 0.0f)
        {
            if (m_Properties.forceInvite)
            {
                for (uint32_t user : m_Invited)
                    if (!m_Users.Contains(user))
                        m_Users.Add(user);
                m_Invited.Clear();
                // Start is called directly, since StartWhenReady is only reached through answers,
                // which a forced fight ignores.
                Start();
            }
            else
                for (int32_t i = m_Invited.GetCount() - 1; i >= 0; --i)
                    if (i < m_Invited.GetCount())
                        OnUserDeclined(m_Invited[i]);
            m_RemainingInvitationTime = 0.0f;
        }
        if (!m_Invited.IsEmpty())
            return;
        if (m_Users.IsEmpty())
        {
            SetState(kStateEnded);
            return;
        }
    }
    // This holds in any state, so a fight whose last user has left ends on the next step. It also
    // ends a fight nobody has been added or invited to yet, so Invite or AddUser must come before
    // the first update.
    if (m_Users.IsEmpty())
    {
        SetState(kStateEnded);
        return;
    }
    CClientGameControl* control = CMainCore::FindGameControl();
    CServerGameControl* server = LocalServer();
    if (control == nullptr || server == nullptr)
        return;
    if (m_State == kStateEntering)
    {
        // The fight begins only when all remaining users are playing in its map; one who is still
        // loading holds up the others. Users who are no longer known are dropped, so they cannot
        // block it.
        bool ready = true;
        for (int32_t i = 0; i < m_Users.GetCount();)
        {
            const SUser* record = control->FindUser(m_Users[i]);
            if (record == nullptr)
            {
                m_Users.RemoveAt(i);
                // The index stays put after a removal because the next user has moved into this
                // slot.
                continue;
            }
            const CServerRealm* realm = server->FindRealmOfUser(m_Users[i]);
            if (record->m_UserState != SUser::kStatePlaying || realm == nullptr ||
                !realm->GetMap().EqualsNoCase(m_Properties.map))
                ready = false;
            ++i;
        }
        if (ready && !m_Users.IsEmpty())
            SetState(kStateRunning);
        return;
    }
    if (m_State == kStateRunning)
    {
        const CGameMessageRecord<SGCM_BossfightLeave::kSize> leave = SGCM_BossfightLeave().ToRecord();
        for (int32_t i = 0; i < m_Users.GetCount();)
        {
            const uint32_t user = m_Users[i];
            if (control->FindUser(user) == nullptr)
            {
                m_Users.RemoveAt(i);
                continue;
            }
            const CServerRealm* realm = server->FindRealmOfUser(user);
            // A user who is still known but is in another map, or in no realm, is told to leave
            // before being dropped. One who is gone altogether, handled above, gets no message.
            if (realm == nullptr || !realm->GetMap().EqualsNoCase(m_Properties.map))
            {
                server->SendToClient(user, leave.Data(), leave.Size(), true, 0);
                m_Users.RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
}
