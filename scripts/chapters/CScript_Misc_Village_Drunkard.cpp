/*
 * Two separate paths share the drunkard's id. Update finds him, watches for a hero coming near and
 * plays the numbered banters, while OnEvent waits for the goat story to start. That story leads to
 * GiveGoatKnowledge, either directly or through a message handled by OnScriptMessage. Taking away
 * his interaction there is also what makes the next Update end the script.
 */
#include "scripts/chapters/CScript_Misc_Village_Drunkard.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>

namespace
{
// A banter started; parameter its name hash.
constexpr E2Event kDrunkardBanterStarted = static_cast<E2Event>(41);
constexpr const char16_t* kDrunkardBantersKey = u"BanterPlayedCount";
// Serves as the key of the message between machines; SaveState writes nothing under it.
constexpr const char16_t* kDrunkardGoatKey = u"LastBanterPlayed";

float DrunkardDistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

CScript_Misc_Village_Drunkard::CScript_Misc_Village_Drunkard()
{
    Register(this, kDrunkardBanterStarted);
}

void CScript_Misc_Village_Drunkard::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    static const uint32_t goatStory = HashName(u"banter_reszeg_kecske");
    if (event != kDrunkardBanterStarted || parameter != goatStory)
        return;
    if (ScriptIsRealmMaster())
    {
        GiveGoatKnowledge();
        return;
    }
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
    {
        // A game without a game control is its own master.
        GiveGoatKnowledge();
        return;
    }
    // The message carries just the script type and the key, with no value behind them: its arrival
    // alone says that the story has started.
    C2Archive archive;
    archive.WriteInt32(GetTypeId());
    archive.WriteString(C2String(kDrunkardGoatKey));
    control->SendArchiveMessage(0, EGCM_SCRIPT_MESSAGE, archive, true, 0);
}

void CScript_Misc_Village_Drunkard::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    if (OpenScriptMessage(block, length, archive, key) && key.EqualsNoCase(kDrunkardGoatKey))
        GiveGoatKnowledge();
}

// Until Update has found the drunkard his id is 0; the interaction is then left alone, but the
// story data is still added.
void CScript_Misc_Village_Drunkard::GiveGoatKnowledge()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (CCritter* drunkard = entities != nullptr && m_nDrunkardId != 0 ? entities->GetCritter(m_nDrunkardId) : nullptr)
        drunkard->SetInteraction(nullptr);
    ScriptAddStoryData(C2String(u"Knowledge_of_the_dead_kecske"));
}

// Only the count comes from the save, held to 0 through kBanterCount: a stored -2 becomes 0 and a
// stored 7 becomes 3. The id is cleared so that the next Update finds him again by type and works
// out anew whether the hero is near.
void CScript_Misc_Village_Drunkard::LoadState(const C2ScriptData& data)
{
    // A save is outside input: a negative count would replay the banters
    // from a name that does not exist.
    m_nBantersPlayed = std::clamp(data.GetInt(kDrunkardBantersKey, 0), 0, kBanterCount);
    m_nDrunkardId = 0;
    m_bHeroNear = false;
}

bool CScript_Misc_Village_Drunkard::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kDrunkardBantersKey), m_nBantersPlayed);
    return true;
}

bool CScript_Misc_Village_Drunkard::Update()
{
    // No local hero yet is a reason to wait, not to end.
    CHero* local = m_LocalHero.Get();
    if (local == nullptr)
        return true;
    CCritter* drunkard = nullptr;
    if (m_nDrunkardId != 0)
    {
        drunkard = m_Drunkard.Get(m_nDrunkardId);
        if (drunkard == nullptr)
            return false;
    }
    else
    {
        static const uint32_t drunkardType = ScriptNameHash(C2String(u"villager_reszeg"));
        drunkard = dynamic_cast<CCritter*>(FindCritterByTypeHash(drunkardType));
        if (drunkard == nullptr)
            return false;
        m_nDrunkardId = drunkard->id;
        // A hero standing beside him at the start hears nothing until he comes back.
        m_bHeroNear = DrunkardDistanceSq(local->GetPosition(), drunkard->GetPosition()) < kNearSq;
    }
    if (drunkard->GetInteraction() == nullptr)
        return false;
    // With the banters used up the script stays alive, because the goat story may still start and
    // OnEvent has to catch it.
    if (m_nBantersPlayed >= kBanterCount)
        return true;

    bool heroNear = false;
    // Walking the heroes moves nobody: his place is read once.
    const D3DXVECTOR3 at = drunkard->GetPosition();
    // With a game control, any user's hero within range counts; without one, the local hero is the
    // only one to ask.
    if (CMainCore::FindGameControl() != nullptr)
        heroNear = m_UserHeroes.AnyWithin(at, kNearSq);
    else
    {
        heroNear = DrunkardDistanceSq(local->GetPosition(), at) < kNearSq;
    }
    // The flag falls only when no hero is near, so a second hero joining the first triggers
    // nothing. It rises only when a banter really starts: a hero who arrives while other banters
    // run is greeted once they end, if he is still there.
    if (!heroNear)
    {
        m_bHeroNear = false;
    }
    else if (!AreScriptBantersRunning() && !m_bHeroNear)
    {
        m_bHeroNear = true;
        // The names count from 1: a count of 0 plays banter_reszeg1 and a count of 2 plays
        // banter_reszeg3, after which the count is 3 and the check above stops further banters.
        const C2String banter = C2String::FromFormat(u"banter_reszeg%d", m_nBantersPlayed + 1);
        PlayScriptBanter(0, banter.GetBuffer(), false, false, true);
        ++m_nBantersPlayed;
    }
    return true;
}
