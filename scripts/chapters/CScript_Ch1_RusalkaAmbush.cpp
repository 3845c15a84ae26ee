/*
 * Runs the village ambush as a state machine. Update starts it, watches the squad attacking each
 * place and takes a place off m_ProtectPoints once no soldier of its squad is alive. When the list
 * is empty the realm master goes to kAmbushBeaten and, one update later, to kAmbushDone, after
 * which Update returns false. SetState holds what happens on entering a state and announces it if
 * run by the realm master; OnScriptMessage passes an announced state to the same SetState. The
 * squad ids that Update relies on come from RefreshProtectPoints, so that has to run before the
 * fight is watched.
 */
#include "scripts/chapters/CScript_Ch1_RusalkaAmbush.h"

#include "ai/CAISquad.h"
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/QuestRecords.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/CPoiData.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"

#include <string>

namespace
{
// These values are saved and announced as plain numbers. LoadState and OnScriptMessage take
// kAmbushDone as the highest valid one, so a state numbered above it would be refused there.
constexpr int32_t kAmbushRunning = 1;
constexpr int32_t kAmbushBeaten = 2;
constexpr int32_t kAmbushDone = 3;
// A task state for the boss fight, not a state of this script, though it shares the number 2 with
// kAmbushBeaten.
constexpr int32_t kAmbushTaskDone = 2;
constexpr int32_t kAmbushBossfightEnd = 4;
constexpr uint32_t kAmbushPoiType = 13;
constexpr const char16_t* kAmbushPrayerSound = u"Sounds\\Ambient\\templom_tomeg_imadsag__01.ogg";
constexpr const char16_t* kAmbushPrayerKey = u"templom_tomeg_imadsag__01";

// Null without a profile or a boss fight manager; callers test the result before each use.
CBossfight* AmbushRunningBossfight()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

// For the squad "church_ambush" the hashed text is "rusalka_ambush_point_church_ambush". The mark
// is set and removed under this same key, so a squad name must not change while its mark stands.
uint32_t AmbushPointKey(const C2String& squadName)
{
    std::u16string key(u"rusalka_ambush_point_");
    key.append(UnitsOf(squadName), static_cast<size_t>(squadName.GetLength()));
    return HashName(key.c_str());
}

// Joins a decimal number between two texts: (u"", 2, u"slab_insert") gives "2slab_insert" and
// (u"zuvidavo", 1, u"") gives "zuvidavo1".
std::u16string AmbushNumbered(const char16_t* before, int32_t number, const char16_t* after)
{
    std::u16string text(before);
    // std::to_string yields ASCII digits here, so widening each char to one UTF-16 unit loses
    // nothing.
    for (char c : std::to_string(number))
        text.push_back(static_cast<char16_t>(c));
    text.append(after);
    return text;
}
} // namespace

CScript_Ch1_RusalkaAmbush::CScript_Ch1_RusalkaAmbush()
{
    // Each pair is the attacking squad's name, then the boss fight task that its defeat completes.
    // The ids stay 0 here; RefreshProtectPoints fills them in by name.
    const char16_t* const places[][2] = {{u"church_ambush", u"protect_church"}, {u"shop_ambush", u"protect_shop"},
                                         {u"statue_ambush", u"protect_statue"}, {u"gate1_ambush", u"protect_gate1"},
                                         {u"gate2_ambush", u"protect_gate2"},   {u"gate3_ambush", u"protect_gate3"}};
    for (const auto& place : places)
    {
        SProtectPoint point;
        point.squadName = C2String(place[0]);
        point.taskName = C2String(place[1]);
        m_ProtectPoints.Add(point);
    }
    Register(this, E2EVENT_SQUAD_GONE);
}

// The sound is registered under the hash of kAmbushPrayerKey, the same hash DressVillage plays it
// by; the two must stay equal.
void CScript_Ch1_RusalkaAmbush::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*effectNames*/)
{
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->RegisterAmbientSound(C2String(kAmbushPrayerSound), HashName(kAmbushPrayerKey));
}

// Forgets the id of a vanished squad but leaves its point in the list. The removal is left to
// Update, so the task report and the quest mark are handled in one place, RemovePoint.
void CScript_Ch1_RusalkaAmbush::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_SQUAD_GONE)
        return;
    for (SProtectPoint& point : m_ProtectPoints)
        if (point.squadId != 0 && point.squadId == parameter)
            point.squadId = 0;
}

// The quest mark is removed on whichever machine runs this, while the task is reported by the
// realm master alone, so one defeat is not requested by several machines.
void CScript_Ch1_RusalkaAmbush::RemovePoint(int32_t index, bool report)
{
    // This reference points into the array, so RemoveAt has to come last: after it the names read
    // above would belong to another point or to none.
    const SProtectPoint& point = m_ProtectPoints[index];
    if (report && ScriptIsRealmMaster())
        if (CBossfight* fight = AmbushRunningBossfight())
            fight->RequestTaskState(point.taskName, kAmbushTaskDone);
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->RemoveQuestMark(AmbushPointKey(point.squadName));
    m_ProtectPoints.RemoveAt(index);
}

// Ties the points to the squads now on the map: a squad found by name gives its id, and a point
// without a squad counts as beaten and is dropped. With withPoints set, a quest mark is also
// placed at the squad's middle.
void CScript_Ch1_RusalkaAmbush::RefreshProtectPoints(bool withPoints)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CBossfight* fight = AmbushRunningBossfight();
    // The index moves on just for a point that is kept; after RemoveAt(i) the next point already
    // stands at i.
    for (int32_t i = 0; i < m_ProtectPoints.GetCount();)
    {
        SProtectPoint& point = m_ProtectPoints[i];
        CAISquad* squad = FindSquadByName(point.squadName);
        if (squad == nullptr)
        {
            if (ScriptIsRealmMaster() && fight != nullptr)
                fight->RequestTaskState(point.taskName, kAmbushTaskDone);
            m_ProtectPoints.RemoveAt(i);
            continue;
        }
        point.squadId = squad->id;
        if (withPoints && profile != nullptr)
        {
            // Averages the members' positions: soldiers at (10, 20) and (30, 40) sum to (40, 60),
            // and divided by 2 that gives (20, 30). With a single member the sum already is its
            // position.
            D3DXVECTOR2 sum(0.0f, 0.0f);
            int32_t count = 0;
            for (uint32_t member : squad->GetMembers())
                if (CSoldier* soldier = entities != nullptr ? entities->GetSoldier(member) : nullptr)
                {
                    sum.x += soldier->GetPosition().x;
                    sum.y += soldier->GetPosition().y;
                    ++count;
                }
            const D3DXVECTOR2 centre = count > 1 ? D3DXVECTOR2(sum.x / count, sum.y / count) : sum;
            // The mark takes its text from the boss fight's task of the same id, compared without
            // regard to case. It stays empty when no fight runs or the task isn't listed.
            C2String text;
            if (fight != nullptr)
                for (const SQuestTask& task : fight->GetTasks())
                    if (task.id.EqualsNoCase(point.taskName))
                    {
                        text = fight->GetText(task.id);
                        break;
                    }
            profile->SetPoi(AmbushPointKey(point.squadName), CPoiData(kAmbushPoiType, centre, text, C2String()));
        }
        ++i;
    }
}

// Enters a state and does its one-time work. A machine that isn't the realm master announces
// nothing, so a state received through OnScriptMessage is not sent on again.
void CScript_Ch1_RusalkaAmbush::SetState(int32_t state)
{
    m_nState = state;
    if (ScriptIsRealmMaster())
        AnnounceState(state);
    switch (state)
    {
    case kAmbushRunning:
        // The ids must be found before Update first looks at the squads: a point whose id is still
        // 0 would be taken for a beaten one.
        RefreshProtectPoints(true);
        break;
    case kAmbushBeaten:
        // The marks go before the list is cleared, because their keys are built from the names in
        // it. On the realm master Update has already emptied the list; elsewhere points may be
        // left.
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            for (const SProtectPoint& point : m_ProtectPoints)
                profile->RemoveQuestMark(AmbushPointKey(point.squadName));
        m_ProtectPoints.Clear();
        break;
    case kAmbushDone:
        ScriptAddStoryData(C2String(u"Rusalka_ambush_mayor_appeared"));
        if (CBossfight* fight = AmbushRunningBossfight())
            fight->RequestState(kAmbushBossfightEnd);
        break;
    default:
        break;
    }
}

// Puts the state back without SetState, so entry work such as adding the story data isn't
// repeated. A value outside 0 to 3 becomes 0, which starts the ambush anew on the next update.
void CScript_Ch1_RusalkaAmbush::LoadState(const C2ScriptData& data)
{
    if (data.ints.Contains(C2String(kScriptStateKey)))
    {
        const int32_t state = data.GetInt(kScriptStateKey, 0);
        m_nState = state >= 0 && state <= kAmbushDone ? state : 0;
    }
    m_bSetupPending = true;
    // The points themselves are not saved. They are rebuilt from the names set in the constructor,
    // and a squad that is no longer found drops out here.
    RefreshProtectPoints(true);
}

bool CScript_Ch1_RusalkaAmbush::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

void CScript_Ch1_RusalkaAmbush::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    if (ReadAnnouncedState(block, length, state) && state >= 0 && state <= kAmbushDone)
        SetState(state);
}

void CScript_Ch1_RusalkaAmbush::DressVillage()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The pedestal keeps one set of slabs at a time: the first set counts.
    int32_t slabs = 0;
    // The loop ends at the first story entry found, so "1slab_insert" wins over "2slab_insert" if
    // both are set.
    for (int32_t n = 1; n <= 3 && slabs == 0 && profile != nullptr; ++n)
        if (profile->HasStoryData(C2String(AmbushNumbered(u"", n, u"slab_insert").c_str())))
            slabs = n;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // Piece j + 1 is shown while j is below slabs: with slabs = 2, zuvidavo1 and zuvidavo2 appear
    // and zuvidavo3 is hidden. With 0 all three are hidden.
    for (int32_t j = 0; j < 3 && objects != nullptr; ++j)
        if (CInteractableObject* piece = objects->FindInteractableByName(C2String(AmbushNumbered(u"zuvidavo", j + 1, u"").c_str())))
            piece->SetVisible(j < slabs);
    if (CAudioManager* audio = CAudioManager::GetCurrent())
    {
        constexpr float kX = -185.19f;
        constexpr float kY = -80.94f;
        C2QuadNet* net = CMainCore::FindQuadNet();
        // The sound needs a height as well: it is read from the quad net at the fixed spot, or
        // taken as 0 when there is no net.
        const float height = net != nullptr ? net->GetHeightAt(255, kX, kY) : 0.0f;
        audio->PlayAmbientSound(HashName(kAmbushPrayerKey), D3DXVECTOR3(kX, kY, height), 50.0f, 60.0f, false, 1.0f, true);
    }
}

// One step of the ambush; false means the script is over. Each machine drops beaten points by
// itself, but leaving kAmbushRunning or kAmbushBeaten is up to the realm master, and the others
// wait for the announcement.
bool CScript_Ch1_RusalkaAmbush::Update()
{
    if (m_bSetupPending)
    {
        DressVillage();
        m_bSetupPending = false;
    }
    const bool master = ScriptIsRealmMaster();
    switch (m_nState)
    {
    case 0:
        SetState(kAmbushRunning);
        break;
    case kAmbushRunning:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        for (int32_t i = 0; i < m_ProtectPoints.GetCount();)
        {
            // A squad stands as long as one member is alive. Without a squad the loop runs over an
            // empty array, so entities is not touched when it is null.
            CAISquad* squad = entities != nullptr ? entities->GetSquad(m_ProtectPoints[i].squadId) : nullptr;
            bool standing = false;
            for (uint32_t member : squad != nullptr ? squad->GetMembers() : A2Array<uint32_t>())
                if (CSoldier* soldier = entities->GetSoldier(member); soldier != nullptr && soldier->IsAlive())
                    standing = true;
            if (standing)
            {
                ++i;
                continue;
            }
            RemovePoint(i, true);
        }
        if (m_ProtectPoints.IsEmpty() && master)
        {
            SetState(kAmbushBeaten);
            break;
        }
        // The difference stays right across the wrap: with the last remark at 4294967000 and now
        // at 4705 it is 5001, so the pause is over.
        const uint32_t now = ScriptGameTimeMs();
        // Unsigned difference: the game clock may wrap.
        if (now - m_nLastRemark <= kRemarkPauseMs)
            break;
        // Leaving here or at the distance test keeps m_nLastRemark as it was, so the next update
        // looks again and a hero who comes close is noticed without a further pause.
        CUnitActor* priest = FindUnitByName(C2String(u"Village_Priest"));
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        if (priest == nullptr || hero == nullptr)
            break;
        // Compares squares, so no root is needed: 10000 stands for 100 units. With dx = 60 and dy
        // = 80 the sum is exactly 10000, which still counts as too far.
        const float dx = priest->GetPosition().x - hero->GetPosition().x;
        const float dy = priest->GetPosition().y - hero->GetPosition().y;
        if (dx * dx + dy * dy >= kRemarkDistanceSquared)
            break;
        // The pause starts even if the priest turns out to have no such interaction, so that case
        // too is tried again only after kRemarkPauseMs.
        m_nLastRemark = now;
        if (auto* menu = dynamic_cast<CInteraction_Interaction*>(priest->GetInteraction()))
            menu->UseItemByName(hero, C2String(u"hero_close"));
        break;
    }
    case kAmbushBeaten:
        if (master)
            SetState(kAmbushDone);
        break;
    case kAmbushDone:
        return false;
    default:
        break;
    }
    return true;
}
