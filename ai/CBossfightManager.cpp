/*
 * Keeps boss fights on two sides: m_Current is the local user's copy, m_Running holds the host's
 * copies, and both are built from definitions read out of Bossfights.cfg. CBossfight::KeyOfMap
 * turns a map name into the key that links definitions, running fights and the campaign's
 * completed list. On the host, a map change enters through OnUserChangesMap, which creates or
 * joins a fight, and replies come in through OnUserAnswer. Update polls the states of both sides,
 * records wins and deletes what is over. Definitions have to be loaded before a fight can start.
 */
#include "ai/CBossfightManager.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/CEventHandler.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/QuestKeywords.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/TriggerParameterNumber.h"
#include "ui/C2Window.h"

#include <utility>

namespace
{
constexpr uint32_t kDeathWindowId = 54;
constexpr int32_t kDeathWindowBossfightWait = 1;

// Null without a profile, so both users of the completed list test the result before they touch
// it.
C2GameStateData* CampaignState()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

void RequestAutoSave()
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AutoSave(0.0f, false);
}

void FadeManagerMusic()
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CAudioManager* audio = core->GetAudioManager())
            audio->StopMusic(true);
}

// An "integer; non-zero is true" key; missing keeps the default.
bool ReadFlag(const C2CfgLoader::CSection& section, const char16_t* key, bool fallback)
{
    if (!section.HasKey(key))
        return fallback;
    return TriggerParameterNumber(section.GetValue(key)) != 0;
}

// Returns false when Map or StartDummy is empty or Script resolves to kScriptTypeNone. By then out
// may be partly filled, so the caller has to drop it.
bool ReadDefinition(const C2CfgLoader::CSection& section, SBossfightProperties& out)
{
    out.name = section.m_name;
    out.map = section.GetValue(u"Map");
    if (out.map.GetLength() == 0)
        return false;
    out.startDummy = section.GetValue(u"StartDummy");
    if (out.startDummy.GetLength() == 0)
        return false;
    const C2String script = section.GetValue(u"Script");
    out.script = script.GetLength() != 0 ? static_cast<int32_t>(ScriptNameToTypeId(script)) : kScriptTypeNone;
    if (out.script == kScriptTypeNone)
        return false;
    for (const C2String& music : section.GetValues(u"Music"))
        if (music.GetLength() != 0)
            out.music.Add(music);
    out.leaveMapOnDeath = ReadFlag(section, u"LeaveMapOnDeath", true);
    out.forceInvite = ReadFlag(section, u"ForceInvite", false);
    // Each child section counts as a task whatever its name; one without a TaskID is skipped and
    // the rest of the definition stays valid.
    for (const C2CfgLoader::CSection& child : section.m_children)
    {
        SQuestTask task;
        task.id = child.GetValue(u"TaskID");
        if (task.id.GetLength() == 0)
            continue;
        task.state = static_cast<int32_t>(QuestStateFromName(child.GetValue(u"State")));
        out.tasks.Add(std::move(task));
    }
    return true;
}
} // namespace

CBossfightManager::~CBossfightManager()
{
    Reset();
}

void CBossfightManager::DeleteCurrent()
{
    // The member is cleared first, so IsRunning already answers false while the destructor runs.
    CBossfight* old = m_Current;
    m_Current = nullptr;
    delete old;
}

void CBossfightManager::Reset()
{
    for (auto& entry : m_Running)
        delete entry.second;
    m_Running.Clear();
    DeleteCurrent();
}

// ---- definitions -----------------------------------------------------------------

void CBossfightManager::LoadBossfights(const C2String& folder)
{
    // Clearing comes before the folder check and the file read, so a refused folder or an
    // unreadable file leaves the manager empty instead of keeping the previous folder's fights.
    m_Definitions.Clear();
    Reset();
    // The folder comes from saves and from the host: it stays inside the game's folders.
    if (folder.GetLength() != 0 && !IsSafeGamePath(folder))
        return;
    C2String path = GetBaseDirectory() + u"Cfg\\Quests\\";
    path = folder.GetLength() != 0 ? path + folder + u"\\Bossfights.cfg" : path + u"Bossfights.cfg";
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        SBossfightProperties definition;
        if (!ReadDefinition(section, definition))
            continue;
        const uint32_t key = CBossfight::KeyOfMap(definition.map);
        // The first definition of a map wins.
        if (!m_Definitions.Contains(key))
            m_Definitions.Set(key, std::move(definition));
    }
}

CBossfight* CBossfightManager::FindBossfight(uint32_t key) const
{
    CBossfight* const* fight = m_Running.Find(key);
    return fight != nullptr ? *fight : nullptr;
}

CBossfight* CBossfightManager::FindRunningBossfight(const C2String& map) const
{
    return FindBossfight(CBossfight::KeyOfMap(map));
}

const SBossfightProperties* CBossfightManager::FindDefinitionByMap(const C2String& map) const
{
    return FindDefinition(CBossfight::KeyOfMap(map));
}

const SBossfightProperties* CBossfightManager::FindDefinition(uint32_t key) const
{
    return m_Definitions.Find(key);
}

// ---- the local copy --------------------------------------------------------------

void CBossfightManager::StartBossfight(uint32_t key)
{
    // The old copy goes even when the key has no definition; an unknown key therefore ends with no
    // local fight.
    DeleteCurrent();
    const SBossfightProperties* definition = FindDefinition(key);
    if (definition == nullptr)
        return;
    RequestAutoSave();
    m_Current = new CBossfight(*definition, true);
}

void CBossfightManager::LeaveBossfight()
{
    DeleteCurrent();
    // Posted after the deletion, so a handler that asks for the current fight finds none. It is
    // posted even if there was no fight to drop.
    CEventHandler::PostEvent(E2EVENT_BOSSFIGHT_CHANGED);
    RequestAutoSave();
}

// Without a campaign state nothing counts as completed, so a defined fight stays open.
bool CBossfightManager::IsCompleted(uint32_t key)
{
    const C2GameStateData* state = CampaignState();
    return state != nullptr && state->finishedBossfights.Contains(key);
}

void CBossfightManager::MarkCompleted(uint32_t key)
{
    C2GameStateData* state = CampaignState();
    // On a host the local copy and the host copy of one fight can both report the win; the check
    // keeps the key from being inserted twice.
    if (state != nullptr && !state->finishedBossfights.Contains(key))
        state->finishedBossfights.InsertSorted(key);
}

void CBossfightManager::Update(float step)
{
    if (m_Current != nullptr)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        C2Window* window = battle != nullptr ? battle->FindWindow(kDeathWindowId) : nullptr;
        // The cast turns a null window into null, so a missing battle, a missing window and a
        // window of another kind all end in the same test below.
        IDeathWindow* death = dynamic_cast<IDeathWindow*>(window);
        // The death window belongs to the battle's windows; without it there is nothing to show.
        if (death != nullptr)
        {
            // While the fight is being entered the window is held open in the waiting mode. In
            // other states it is hidden only if it is in that mode, so a death window opened for
            // another reason stays up.
            if (m_Current->GetState() == CBossfight::kStateEntering)
            {
                if (!window->IsVisible())
                    death->Open(kDeathWindowBossfightWait);
            }
            else if (window->IsVisible() && death->GetMode() == kDeathWindowBossfightWait)
                window->Hide();
        }
        const int32_t state = m_Current->GetState();
        if (state == CBossfight::kStateEnded || state == CBossfight::kStateWon)
        {
            // The key is read from the fight itself, so the win has to be recorded before
            // DeleteCurrent.
            if (state == CBossfight::kStateWon)
                MarkCompleted(m_Current->GetKey());
            DeleteCurrent();
            FadeManagerMusic();
        }
    }
    for (auto it = m_Running.begin(); it != m_Running.end();)
    {
        CBossfight* fight = it->second;
        // The state is read after this step, so a fight that ends in it is removed in the same
        // call.
        fight->ServerUpdate(step);
        const int32_t state = fight->GetState();
        if (state == CBossfight::kStateWon)
            MarkCompleted(it->first);
        if (state == CBossfight::kStateEnded || state == CBossfight::kStateWon)
        {
            // Erase hands back the next entry, which keeps the loop valid; the fight is deleted
            // through the saved pointer once the map no longer holds it.
            it = m_Running.Erase(it);
            delete fight;
        }
        else
            ++it;
    }
}

// ---- the host --------------------------------------------------------------------

bool CBossfightManager::IsBossfightOpen(const C2String& map) const
{
    if (m_Definitions.IsEmpty())
        return false;
    const uint32_t key = CBossfight::KeyOfMap(map);
    return m_Definitions.Contains(key) && !IsCompleted(key);
}

bool CBossfightManager::OnUserChangesMap(uint32_t user, const C2String& map)
{
    const uint32_t key = CBossfight::KeyOfMap(map);
    for (const auto& entry : m_Running)
    {
        CBossfight* fight = entry.second;
        if (!fight->GetUsers().Contains(user) && !fight->GetInvited().Contains(user))
            continue;
        // A user tied to one fight who asks for another map is taken as declining. The ordinary
        // change then goes ahead, even if the new map has an open fight of its own.
        if (entry.first != key)
        {
            fight->OnUserDeclined(user);
            return false;
        }
        break;
    }
    if (IsCompleted(key))
        return false;
    if (CBossfight* fight = FindBossfight(key))
    {
        // Asking for the map of a pending invitation counts as saying yes to it.
        if (fight->GetInvited().Contains(user))
        {
            fight->OnUserAccepted(user);
            return true;
        }
        // For a user already in the fight the request is swallowed, except while the fight is
        // being entered: then the ordinary change must carry the user to the map.
        if (fight->GetUsers().Contains(user))
            return fight->GetState() != CBossfight::kStateEntering;
        // The result is inverted: true from AddUser lets the ordinary change happen, false blocks
        // it.
        return !fight->AddUser(user);
    }
    const SBossfightProperties* definition = FindDefinition(key);
    if (definition == nullptr)
        return false;
    CBossfight* fight = new CBossfight(*definition, false);
    // The fight is registered before the invitation goes out, so a lookup by key during Invite
    // already finds it. The map owns it from here on.
    m_Running.Set(key, fight);
    fight->Invite(definition->forceInvite ? kForceInviteTimeoutMs : kInviteTimeoutMs, user);
    return true;
}

void CBossfightManager::OnUserAnswer(uint32_t user, bool yes)
{
    for (const auto& entry : m_Running)
    {
        CBossfight* fight = entry.second;
        if (yes)
        {
            // A yes counts only for someone still invited, while a no is also taken from a user
            // who has already joined.
            if (fight->GetInvited().Contains(user))
                fight->OnUserAccepted(user);
        }
        else if (fight->GetInvited().Contains(user) || fight->GetUsers().Contains(user))
            fight->OnUserDeclined(user);
    }
}

void CBossfightManager::SaveToGameState(C2GameStateData&) const {}

void CBossfightManager::LoadFromGameState(const C2GameStateData&) {}
