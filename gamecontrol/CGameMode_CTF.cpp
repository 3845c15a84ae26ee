/*
 * Keeps two flag records whose carrier, home mark and drop time say where each flag is. Entering
 * the running state places them; UpdateMode then tests the heroes against each flag and handles
 * pick-up, return and capture, while OnPlayerKilled drops a killed carrier's flag. Whatever moves
 * a flag changes the record first and then calls UpdateFlagEffect, which compares it with the
 * effect now shown and attaches, moves or replaces that effect.
 */
#include "gamecontrol/CGameMode_CTF.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/GameModeEffectFiles.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/StampOrder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/EffectPlayback.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"

#include <cmath>

namespace
{
CComponent_Effect* EffectsOfHero(CHero* hero)
{
    return hero != nullptr ? static_cast<CComponent_Effect*>(hero->GetComponent(COMPONENT_EFFECT)) : nullptr;
}

float GroundDistance(const D3DXVECTOR3& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

CGameMode_CTF::CGameMode_CTF() : CGameModeBase(GAME_MODE_CTF)
{
    CreateTwoTeams();
}

bool CGameMode_CTF::PlaceFlag(SCTFFlag& flag, int32_t team, const char16_t* pointName, const C2String& effectFile)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    const C2DummyData* point = objects != nullptr ? objects->FindDummy(C2String(pointName)) : nullptr;
    if (point == nullptr)
        return false;
    // The old effect has to go first: the assignment below zeroes m_EffectInstance and
    // m_ShownCarrier, and without them the effect could no longer be found and removed.
    RemoveShownEffect(flag);
    flag = SCTFFlag();
    flag.m_AtHome = 1;
    flag.m_Team = team;
    flag.m_Home = point->position;
    flag.m_Position = point->position;
    flag.m_Effect = GameModeEffectKey(effectFile);
    flag.m_EffectFile = effectFile;
    UpdateFlagEffect(flag);
    return true;
}

// Placing a flag also wipes a carrier or drop time left from before. The second flag is placed
// only if the first one's point exists.
void CGameMode_CTF::OnStateChanged(int32_t)
{
    if (m_State != kStateRunning)
        return;
    if (!PlaceFlag(m_Flags[0], 1, u"ctf_flag_1", CTFFlag1EffectFile()))
        return;
    PlaceFlag(m_Flags[1], 2, u"ctf_flag_2", CTFFlag2EffectFile());
}

void CGameMode_CTF::RemoveShownEffect(SCTFFlag& flag)
{
    if (flag.m_EffectInstance == 0)
        return;
    // An effect above a hero is removed through that hero's effect component, one on the ground
    // through the mode. If the hero is gone, only the two fields are cleared.
    if (flag.m_ShownCarrier != 0)
    {
        if (CComponent_Effect* effects = EffectsOfHero(FindHero(flag.m_ShownCarrier)))
            effects->RemoveEffect(flag.m_EffectInstance, 0);
    }
    else
    {
        StopEffect(flag.m_Effect, flag.m_EffectInstance, 0, false);
    }
    flag.m_EffectInstance = 0;
    flag.m_ShownCarrier = 0;
}

void CGameMode_CTF::UpdateFlagEffect(SCTFFlag& flag)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return;
    if (flag.m_Carrier != 0)
    {
        // Already shown above this hero, so repeated calls, such as those from OnGameSliceSent, do
        // not stack a second effect.
        if (flag.m_ShownCarrier == flag.m_Carrier && flag.m_EffectInstance != 0)
            return;
        RemoveShownEffect(flag);
        flag.m_EffectInstance = AttachAboveHero(FindHero(flag.m_Carrier), flag.m_EffectFile);
        // When attaching yields 0 the shown carrier stays 0 too, so the next call tries again.
        flag.m_ShownCarrier = flag.m_EffectInstance != 0 ? flag.m_Carrier : 0;
        return;
    }
    if (flag.m_ShownCarrier != 0)
        RemoveShownEffect(flag);
    const float height = net->GetHeightAt(C2QuadNet::kAnySubNet, flag.m_Position.x, flag.m_Position.y);
    D3DXMATRIX transform;
    D3DXMatrixTranslation(&transform, flag.m_Position.x, flag.m_Position.y, height);
    // An effect already on the ground keeps its instance and is played again at the new place.
    if (flag.m_EffectInstance != 0)
        PlayEffectLinked(flag.m_Effect, flag.m_EffectInstance, transform, transform, false);
    else
        flag.m_EffectInstance = PlayEffectAtTransform(flag.m_Effect, transform, false);
}

void CGameMode_CTF::ResetFlag(SCTFFlag& flag, uint32_t userId, bool announce)
{
    flag.m_AtHome = 1;
    flag.m_Position = flag.m_Home;
    flag.m_Carrier = 0;
    flag.m_DropTime = 0;
    UpdateFlagEffect(flag);
    if (announce)
        SendModeMessage(kMessageFlagReset, {static_cast<int32_t>(userId)});
}

// Leaves the flag where its carrier stands; without a hero there is no position to use and the
// flag goes straight home. The user is looked up while m_Carrier still names the hero.
void CGameMode_CTF::DropFlag(SCTFFlag& flag)
{
    CHero* hero = FindHero(flag.m_Carrier);
    if (hero == nullptr)
    {
        ResetFlag(flag, 0, true);
        return;
    }
    CClientGameControl* client = Client();
    const uint32_t user = client != nullptr ? client->FindUserIdByHero(flag.m_Carrier) : 0;
    SendModeMessage(kMessageFlagDropped, {static_cast<int32_t>(user)});
    flag.m_Carrier = 0;
    flag.m_AtHome = 0;
    flag.m_Position = D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y);
    // Zero in m_DropTime means not dropped, so the clock goes through KeepClockValue before it is
    // stored.
    flag.m_DropTime = KeepClockValue(Now());
    UpdateFlagEffect(flag);
}

SCTFFlag* CGameMode_CTF::FindFlagOfCarrier(uint32_t unitId)
{
    // Flags without a carrier hold 0, so a search for 0 would return a free flag.
    if (unitId == 0)
        return nullptr;
    for (SCTFFlag& flag : m_Flags)
        if (flag.m_Carrier == unitId)
            return &flag;
    return nullptr;
}

void CGameMode_CTF::UpdateMode(float)
{
    if (m_State != kStateRunning)
        return;
    CClientGameControl* client = Client();
    if (client == nullptr)
        return;
    const uint32_t now = Now();
    const A2Array<CHero*> heroes = client->GetUserHeroes(true);
    for (SCTFFlag& flag : m_Flags)
    {
        if (flag.m_Carrier != 0)
        {
            bool listed = false;
            for (const CHero* hero : heroes)
                listed = listed || hero->id == flag.m_Carrier;
            // A carrier that is no longer among the user heroes loses the flag here. The flag
            // cannot be touched again before the next update.
            if (!listed)
                DropFlag(flag);
            continue;
        }
        // A flag dropped at 12000 goes home once the clock is past 17000.
        if (flag.m_DropTime != 0 && IsClockPast(now, flag.m_DropTime + kFlagReturnTime))
        {
            ResetFlag(flag, 0, true);
            continue;
        }
        for (CHero* hero : heroes)
        {
            if (!hero->IsAlive())
                continue;
            const uint32_t user = client->FindUserIdByHero(hero->id);
            if (user == 0)
                continue;
            const int32_t team = static_cast<int32_t>(GetTeamOfUser(user));
            SCTFFlag* carried = FindFlagOfCarrier(hero->id);
            const bool own = flag.m_Team == team;
            // A flag at home matters to its own team only when the hero brings the other one.
            if (own && flag.m_AtHome != 0 && carried == nullptr)
                continue;
            if (GroundDistance(hero->GetPosition(), flag.m_Position) >= kTouchRadius)
                continue;
            if (!own)
            {
                if (carried != nullptr)
                    continue;
                flag.m_Carrier = hero->id;
                flag.m_AtHome = 0;
                flag.m_DropTime = 0;
                UpdateFlagEffect(flag);
                AddPlayerScore(user, kPickUpPoints);
                SendModeMessage(kMessageFlagPickedUp, {static_cast<int32_t>(user)});
                break;
            }
            if (flag.m_AtHome == 0)
            {
                ResetFlag(flag, user, true);
                AddPlayerScore(user, kReturnPoints);
                break;
            }
            // The own flag at home and the enemy flag carried: a capture.
            ResetFlag(*carried, 0, false);
            // A hero of team 1 who carries flag 2 to flag 1 at home sends flag 2 back without a
            // reset message, gives team 1 one point and earns 10.
            AddTeamScore(user, static_cast<uint32_t>(team), 1, true);
            AddPlayerScore(user, kCapturePoints);
            break;
        }
    }
}

void CGameMode_CTF::OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId)
{
    CGameModeBase::OnPlayerKilled(victimUserId, killerUserId);
    CHero* victimHero = FindUserHero(victimUserId);
    if (FindUser(victimUserId) == nullptr || victimHero == nullptr)
        return;
    int32_t points = kKillPoints;
    if (SCTFFlag* carried = FindFlagOfCarrier(victimHero->id))
    {
        // Done before the state check, so a killed carrier lets go even when the match is not
        // running. Killing a carrier while carrying a flag oneself is worth 1 + 4 + 2 = 7 points.
        DropFlag(*carried);
        points += kCarrierKillBonus;
    }
    if (m_State != kStateRunning)
        return;
    if (killerUserId == 0)
    {
        AddPlayerScore(victimUserId, -1);
        return;
    }
    const CHero* killerHero = FindUserHero(killerUserId);
    if (killerHero != nullptr && FindFlagOfCarrier(killerHero->id) != nullptr)
        points += kCarryingKillerBonus;
    AddPlayerScore(killerUserId, points);
}

void CGameMode_CTF::OnGameSliceSent()
{
    // Users who just received the slice see the flags again.
    for (SCTFFlag& flag : m_Flags)
        if (flag.m_Team != 0)
            UpdateFlagEffect(flag);
}
