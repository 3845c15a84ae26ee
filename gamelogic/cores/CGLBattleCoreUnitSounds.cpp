// The units' own sounds kept by the battle: calm soldiers of one sound type
// that stand together form a sound group, which plays only a few idle loops
// however many members it has (and is the unit of their alarm shouts), and
// the local player's heroes play footsteps by the ground under them. Both are
// refreshed every 500 ms of the frame.
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "platform/Clock.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace
{
// Any sub-net answers for the ground under a unit.
constexpr int32_t kAnySubNet = 255;
constexpr float kRefreshPeriodMs = 500.0f;
// At its base speed a hero steps every 250 ms; slower, the steps are further apart.
constexpr float kBaseFootstepIntervalMs = 250.0f;

// The ground kinds (terrain types of the quad records) with a footstep of their own.
struct SFootstepSound
{
    uint8_t terrainType;
    const char16_t* sound;
};
constexpr SFootstepSound kFootstepSounds[] = {
    {1, u"footstep_dirt"},   // "foldut"
    {2, u"footstep_metal"},  // "hid"
    {3, u"footstep_field"},  // "mezo"
    {6, u"footstep_wood"},   // "erdo"
    {9, u"footstep_water"},  // "sekelyviz"
    {13, u"footstep_stone"}, // "kovezettut"
};
constexpr const char16_t* kDefaultFootstepSound = u"footstep_stone";

uint32_t FootstepKey(uint8_t terrainType)
{
    for (const SFootstepSound& entry : kFootstepSounds)
        if (entry.terrainType == terrainType)
            return HashName(entry.sound);
    return HashName(kDefaultFootstepSound);
}

CAudioManager* Audio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}

C2QuadNet* QuadNet()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetQuadNet() : nullptr;
}

// The text the soldier's sounds are filed under: the forced sound type, else
// the forced model type, else the unit type's name.
C2String SoundTypeName(const CSoldier& soldier)
{
    const CUnitProperties* unit = soldier.GetUnitProperties();
    if (unit == nullptr)
        return C2String();
    if (unit->forcesoundtype.GetLength() != 0)
        return unit->forcesoundtype;
    return unit->forcemodeltype.GetLength() != 0 ? unit->forcemodeltype : unit->name;
}

bool StaysInGroup(CSoldier* soldier)
{
    return soldier != nullptr && soldier->IsAlive() && soldier->IsActivatedAndCalm();
}

// Milliseconds between two footsteps of the soldier; false when it does not
// move forward at all, or so slowly that the interval leaves the int range.
bool FootstepInterval(CSoldier& soldier, int64_t& interval)
{
    const float current = soldier.GetMovementSpeed(false);
    if (!(current > 0.0f))
        return false;
    const float value = kBaseFootstepIntervalMs * soldier.GetMovementSpeed(true) / current;
    if (!(value < static_cast<float>(std::numeric_limits<int32_t>::max())) ||
        !(value > static_cast<float>(std::numeric_limits<int32_t>::min())))
        return false;
    interval = static_cast<int32_t>(value);
    return true;
}
} // namespace

void CGLBattleCore::ResetSoundGroupIds() { m_NextSoundGroupId = 1; }

SSoldierGroupAudio* CGLBattleCore::FindOrCreateSoundGroup(uint32_t soldierId)
{
    for (SSoldierGroupAudio& group : m_GroupAudio)
        if (group.Members.Contains(soldierId))
            return &group;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(soldierId) : nullptr;
    if (soldier == nullptr)
        return nullptr;
    const D3DXVECTOR3& at = soldier->GetPosition();
    const uint32_t soundType = soldier->GetSoundType();
    const float range = C2ConstArray::GetFloat(ConstId::SOLDIER_SOUND_GROUP_RANGE);
    for (SSoldierGroupAudio& group : m_GroupAudio)
    {
        if (group.SoundType != soundType)
            continue;
        const float dx = group.Centre.x - at.x;
        const float dy = group.Centre.y - at.y;
        // Strictly closer than the range; no range, no group to join.
        if (range <= 0.0f || !(dx * dx + dy * dy < range * range))
            continue;
        group.Members.Add(soldierId);
        float sumX = 0.0f;
        float sumY = 0.0f;
        int32_t counted = 0;
        for (uint32_t memberId : group.Members)
            if (CSoldier* member = entities->GetSoldier(memberId))
            {
                sumX += member->GetPosition().x;
                sumY += member->GetPosition().y;
                ++counted;
            }
        // The joining soldier exists, so at least one member is counted.
        group.Centre.x = sumX / static_cast<float>(counted);
        group.Centre.y = sumY / static_cast<float>(counted);
        if (const C2QuadNet* net = QuadNet())
            group.Centre.z = net->GetHeightAt(kAnySubNet, group.Centre.x, group.Centre.y);
        return &group;
    }
    SSoldierGroupAudio group;
    group.Id = m_NextSoundGroupId++;
    group.SoundType = soundType;
    group.Centre = at;
    group.Members.Add(soldierId);
    m_GroupAudio.Add(group);
    return &m_GroupAudio[m_GroupAudio.GetCount() - 1];
}

void CGLBattleCore::AddIdleLoop(CSoldier* soldier)
{
    if (soldier == nullptr)
        return;
    SSoldierGroupAudio* group = FindOrCreateSoundGroup(soldier->id);
    if (group == nullptr || group->Sounds.GetCount() >= C2ConstArray::GetInt(ConstId::SOLDIER_SOUND_GROUP_MAX_COUNT))
        return;
    C2String name = SoundTypeName(*soldier);
    name.MakeLower();
    name += u"_idleloop";
    const uint32_t handle = soldier->PlaySound(HashName(name.GetBuffer()), true, false, group->Id, true);
    if (handle != 0)
        group->Sounds.Add(std::make_pair(soldier->id, handle));
}

void CGLBattleCore::UpdateUnitSounds(float step, bool forced)
{
    if (!forced)
    {
        m_FootstepTimer -= step;
        if (m_FootstepTimer > 0.0f)
            return;
    }
    m_FootstepTimer = kRefreshPeriodMs;

    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    CAudioManager* audio = Audio();
    A2Array<uint32_t> sounding;
    for (int32_t g = 0; g < m_GroupAudio.GetCount();)
    {
        SSoldierGroupAudio& group = m_GroupAudio[g];
        for (int32_t m = 0; m < group.Members.GetCount();)
        {
            const uint32_t memberId = group.Members[m];
            CSoldier* member = entities->GetSoldier(memberId);
            if (StaysInGroup(member))
            {
                ++m;
                continue;
            }
            if (member != nullptr)
                for (int32_t s = group.Sounds.GetCount() - 1; s >= 0; --s)
                {
                    if (group.Sounds[s].first != memberId)
                        continue;
                    // Stopped and released: nothing keeps the handle any more.
                    if (audio != nullptr)
                        audio->StopSound(group.Sounds[s].second, true, 0);
                    group.Sounds.RemoveAt(s);
                }
            group.Members.RemoveAt(m);
        }
        for (int32_t s = 0; s < group.Sounds.GetCount();)
        {
            sounding.Add(group.Sounds[s].first);
            if (audio == nullptr || !audio->IsSoundPlaying(group.Sounds[s].second))
                group.Sounds.RemoveAt(s);
            else
                ++s;
        }
        if (group.Members.IsEmpty())
            m_GroupAudio.RemoveAt(g);
        else
            ++g;
    }

    CPlayer* local = GetLocalPlayer();
    if (local == nullptr)
        return;
    for (uint32_t id : GetIdMapKeys())
    {
        CSoldier* soldier = entities->GetSoldier(id);
        if (soldier != nullptr && !soldier->IsHero() && StaysInGroup(soldier) && !sounding.Contains(id))
            AddIdleLoop(soldier);
    }

    const uint32_t now = platform::TimeGetTime();
    const C2QuadNet* net = QuadNet();
    // A copy: playing a sound must not change the list under the walk.
    const A2Array<CSoldier*> soldiers = local->GetHeroes();
    for (CSoldier* soldier : soldiers)
    {
        if (soldier == nullptr || !soldier->IsHero())
            continue;
        if (!soldier->IsMoving())
        {
            soldier->SetLastFootstepTime(0);
            continue;
        }
        int64_t interval = 0;
        if (!FootstepInterval(*soldier, interval))
            continue;
        // The clock wraps like the Win32 one: the difference is taken modulo 2^32.
        if (static_cast<int64_t>(static_cast<uint32_t>(now - soldier->GetLastFootstepTime())) <= interval)
            continue;
        const S2QuadNetPoint* quad =
            net != nullptr ? net->FindQuadAt(kAnySubNet, soldier->GetPosition().x, soldier->GetPosition().y) : nullptr;
        if (quad == nullptr)
            continue;
        soldier->PlaySound(FootstepKey(quad->m_nGroundType), false, false, static_cast<int32_t>(soldier->id), true);
        soldier->SetLastFootstepTime(now);
    }
}

void CGLBattleCore::ClearSoundGroups()
{
    m_GroupAudio.Clear();
    if (CAudioManager* audio = Audio())
        audio->UnloadSoundSets();
}
