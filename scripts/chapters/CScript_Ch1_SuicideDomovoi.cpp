/*
 * Runs the domovoi through three states, one step per Update: waiting (0), running to the point
 * (1) and the last animation (2). OnEvent works beside it: it sets m_bHit, which Update reads on
 * its next turn, and counts the hits that heroes land. Both depend on m_nDomovoiId, which Update
 * fills when it finds the soldier by name. Only the loot count is saved.
 */
#include "scripts/chapters/CScript_Ch1_SuicideDomovoi.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "render/models/C2AnimHelper.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

namespace
{
// A unit took damage: a soldier's hit carries (attacker id << 32) | victim id.
constexpr E2Event kDomovoiHit = static_cast<E2Event>(10);
constexpr E2AnimationType kDomovoiSpecial = static_cast<E2AnimationType>(54);
constexpr const char16_t* kDomovoiLootKey = u"nLootCount";
// A hero within the alert radius plus this keeps the run going.
constexpr float kDomovoiKeepRunning = 20.0f;
// Closer than this to the point counts as arrived (20 units, squared).
constexpr float kDomovoiArrivedSq = 400.0f;

CSoldier* DomovoiSoldier(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(id) : nullptr;
}
} // namespace

CScript_Ch1_SuicideDomovoi::CScript_Ch1_SuicideDomovoi()
{
    Register(this, kDomovoiHit);
}

void CScript_Ch1_SuicideDomovoi::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    uint32_t victim = 0;
    // Until Update has found the domovoi its id is 0, and hits are dropped here. Other soldiers'
    // hits end here too.
    if (event != kDomovoiHit || m_nDomovoiId == 0 || !ScriptHitSoldierId(parameter, pointer, victim) ||
        victim != m_nDomovoiId)
        return;
    CSoldier* domovoi = DomovoiSoldier(m_nDomovoiId);
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (domovoi == nullptr || entities == nullptr)
        return;
    // A soldier's hit names its attacker; another object's names none.
    const auto attackerId = pointer == nullptr ? static_cast<uint32_t>(parameter >> 32) : 0u;
    CHero* hero = attackerId != 0 ? entities->GetHero(attackerId) : nullptr;
    // A companion's hit counts for its owner, so the pile goes to the owner's hero. Without an
    // owner the hero becomes null: the run starts, but nothing is spilled or counted.
    if (hero != nullptr && hero->GetUnitProperties() != nullptr && hero->GetUnitProperties()->iscompanion)
    {
        auto* companion = dynamic_cast<CCompanion*>(hero);
        hero = companion != nullptr ? companion->GetOwnerHero() : nullptr;
    }
    // A trap or an NPC spills no pile for nobody, yet the hit starts the run.
    m_bHit = true;
    if (hero == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects != nullptr)
    {
        SLootItem entry;
        entry.kind = LOOT_RANDOM_LIST;
        entry.value = static_cast<int32_t>(HashName(u"suicide_domovoi"));
        D3DXVECTOR2 facing;
        domovoi->GetDirection2D(facing);
        CLootObject* loot = objects->CreateLoot(entry, GroundPoint(domovoi->GetPosition()), facing, hero, -1);
        if (CRealmControl* realm = GetLocalRealmControl(); realm != nullptr && loot != nullptr)
            realm->SendAddLoot(loot);
    }
    // Counts the hits credited to a hero; the others returned above. Update reports this number
    // when the domovoi is removed.
    ++m_nLootCount;
}

void CScript_Ch1_SuicideDomovoi::LoadState(const C2ScriptData& data)
{
    // With the id cleared, the next Update finds the domovoi by name again and sets its flag anew.
    m_nDomovoiId = 0;
    // A save is outside input: a negative count reads as none.
    const int32_t count = data.GetInt(kDomovoiLootKey, m_nLootCount);
    m_nLootCount = count > 0 ? count : 0;
}

bool CScript_Ch1_SuicideDomovoi::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kDomovoiLootKey), m_nLootCount);
    return true;
}

// A false result has two meanings, told apart by anyHero: true if there are heroes but all are too
// far off, false if there is no hero to measure.
bool CScript_Ch1_SuicideDomovoi::HeroWithin(CSoldier& domovoi, float distance, bool& anyHero)
{
    anyHero = false;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return false;
    const D3DXVECTOR2 at = GroundPoint(domovoi.GetPosition());
    for (CHero* hero : control->GetUserHeroes(true))
    {
        if (hero == nullptr)
            continue;
        anyHero = true;
        const float dx = hero->GetPosition().x - at.x;
        const float dy = hero->GetPosition().y - at.y;
        // Squares are compared, so no root is needed, and the limit itself is outside. With a
        // distance of 220, a hero 132 and 176 units off gives 17424 + 30976 = 48400, which equals
        // 220 squared and does not count.
        if (dx * dx + dy * dy < distance * distance)
            return true;
    }
    return false;
}

bool CScript_Ch1_SuicideDomovoi::Update()
{
    CSoldier* domovoi = nullptr;
    // Once the id is known, a domovoi that can't be found any more ends the script. Before that, a
    // living one must be found by name.
    if (m_nDomovoiId != 0)
    {
        domovoi = DomovoiSoldier(m_nDomovoiId);
        if (domovoi == nullptr)
            return false;
    }
    else
    {
        domovoi = FindPlayerSoldierByName(C2String(u"suicide_domovoi"));
        if (domovoi == nullptr || !domovoi->IsAlive())
            return false;
        domovoi->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        m_nDomovoiId = domovoi->id;
    }

    if (m_nState == 0)
    {
        bool anyHero = false;
        // A hit starts the run even with no hero near.
        if (!m_bHit && !HeroWithin(*domovoi, m_fAlertRadius, anyHero))
            return true;
        SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
        move.Point = m_TargetPoint;
        move.Delay = -1.0f;
        domovoi->GiveCommand(move);
        domovoi->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, -1.0f, false);
        m_nState = 1;
    }
    else if (m_nState == 1)
    {
        bool anyHero = false;
        // The run starts below 220 units but stops only from 240 on, so a hero walking along the
        // edge does not make the domovoi start and stop each turn: at 230 it neither starts nor
        // stops. Once hit, it never takes this branch and runs on however far the heroes are.
        if (!m_bHit && (!HeroWithin(*domovoi, m_fAlertRadius + kDomovoiKeepRunning, anyHero) || !anyHero))
        {
            domovoi->GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 1));
            m_bHit = false;
            m_nState = 0;
            return true;
        }
        // Standing still means either arrival or a run cut short. At (-356, -1780) the sum is 144
        // + 256 = 400, not yet arrived, so state 0 may order the run again on the next turn; at
        // (-356, -1781) it is 369 and the last animation begins.
        if (!domovoi->IsMoving())
        {
            const float dx = domovoi->GetPosition().x - m_TargetPoint.x;
            const float dy = domovoi->GetPosition().y - m_TargetPoint.y;
            if (dx * dx + dy * dy >= kDomovoiArrivedSq)
            {
                m_nState = 0;
            }
            else
            {
                domovoi->PlayActionAnimation(kDomovoiSpecial, 1, true, 0.0f, true, -1);
                m_nState = 2;
            }
        }
    }
    else if (m_nState == 2)
    {
        const S2AnimationDescriptor* clip =
            domovoi->GetAnimationRecord(domovoi->GetCurrentType(), domovoi->GetCurrentVariant());
        // A clip without event frames turns it untargettable at once.
        if (clip == nullptr || clip->aEvents.IsEmpty() || domovoi->GetFrameMs() > clip->aEvents[0])
            domovoi->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, false);
        // Counts as finished from the frame before the end frame: with an end frame of 30, from 29
        // on. The signed 64-bit type lets an end frame of 0 give -1 instead of wrapping to a huge
        // number.
        if (static_cast<int64_t>(domovoi->GetFrame()) >= static_cast<int64_t>(domovoi->GetEndFrame()) - 1)
        {
            PlayScriptBanter(0, u"banter_suicidedomovoi", false, false, false);
            // From here on domovoi is not used; the deed needs only the count.
            RemoveHero(domovoi);
            if (CBadassManager* deeds = FindBadassManager())
                deeds->OnBadassEvent(0, kDeedType, 0, m_nLootCount);
            return false;
        }
    }
    return true;
}
