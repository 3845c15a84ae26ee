/*
 * Casts a skill from the furnace button when it is used and keeps the button's menu item disabled
 * for a time. CollectPreloads gives the button its caster and spell, which OnEvent later looks up.
 * The end of the lock is a game time in m_nEnableTime, where 0 means no lock. OnEvent sets it,
 * Update clears it, and saving and loading carry it over.
 */
#include "scripts/chapters/CScript_Ch2_Furnace.h"

#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"

namespace
{
using namespace ch2_scenes;

constexpr const char16_t* kFurnaceButton = u"Second_redbutton";
constexpr const char16_t* kFurnaceSkill = u"__kohotuz_kapcsolos";

CInteractableObject* FurnaceButton()
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String(kFurnaceButton)) : nullptr;
}

void FurnaceEnable(CInteractableObject* button, bool enabled)
{
    // A missing button, or one whose interaction is of another type, is passed over silently.
    auto* menu = button != nullptr ? dynamic_cast<CInteraction_Interaction*>(button->GetInteraction()) : nullptr;
    if (menu != nullptr)
        menu->SetItemEnabled(0, enabled);
}
} // namespace

CScript_Ch2_Furnace::CScript_Ch2_Furnace() { Register(this, static_cast<E2Event>(kInteractionUsedEvent)); }

CScript_Ch2_Furnace::~CScript_Ch2_Furnace() = default;

void CScript_Ch2_Furnace::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*effectNames*/)
{
    CInteractableObject* button = FurnaceButton();
    if (button == nullptr)
        return;
    CComponent* component = button->GetComponent(COMPONENT_CASTER);
    // An existing caster is reused, so the spell joins whatever it already holds.
    if (component == nullptr)
        component = button->CreateComponent(COMPONENT_CASTER);
    if (auto* caster = static_cast<CComponent_Caster*>(component))
    {
        caster->AddSpell(HashName(kFurnaceSkill));
        caster->RefreshSpells();
    }
}

void CScript_Ch2_Furnace::OnEvent(E2Event event, uint64_t /*parameter*/, void* pointer)
{
    if (event != static_cast<E2Event>(kInteractionUsedEvent))
        return;
    CInteractableObject* used = UsedInteractable(pointer);
    // The event comes for other interactables too; the name hash picks out this button.
    if (used == nullptr || used->GetInstanceNameHash() != HashName(kFurnaceButton))
        return;
    // The lock does not depend on the cast: it is set even if the caster or the spell is not
    // found.
    FurnaceEnable(used, false);
    auto* caster = static_cast<CComponent_Caster*>(used->GetComponent(COMPONENT_CASTER));
    if (C2Spell* skill = caster != nullptr ? caster->FindSpell(HashName(kFurnaceSkill)) : nullptr)
        skill->CreateMagicAt(D3DXVECTOR3(-704.0f, -240.0f, 194.0f), D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    // Used at 60000, the button is locked up to and including 80000; Update frees it at the first
    // later time it sees.
    m_nEnableTime = Now() + static_cast<uint32_t>(m_nLockDuration);
}

void CScript_Ch2_Furnace::LoadState(const C2ScriptData& data)
{
    m_nEnableTime = static_cast<uint32_t>(data.GetInt(u"DisableTimer", 0));
    if (m_nEnableTime == 0)
        return;
    // A saved time further off than one lock is corrupt: the lock ends one
    // lock from now at the latest.
    const uint32_t now = Now();
    const auto lock = static_cast<uint32_t>(m_nLockDuration);
    // With now at 100000, a saved 500000 is 400000 ahead and becomes 120000. A saved 90000 wraps
    // to a huge unsigned difference, but the signed test sees -10000 and leaves it alone.
    if (m_nEnableTime - now > lock && static_cast<int32_t>(m_nEnableTime - now) > 0)
        m_nEnableTime = now + lock;
    // A lock already run out is disabled here as well; the next Update enables the button again.
    FurnaceEnable(FurnaceButton(), false);
}

bool CScript_Ch2_Furnace::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"DisableTimer"), static_cast<int32_t>(m_nEnableTime));
    return true;
}

bool CScript_Ch2_Furnace::Update()
{
    // Unsigned difference: the game clock's wrap does not lock the button for good.
    if (m_nEnableTime == 0 || static_cast<int32_t>(Now() - m_nEnableTime) <= 0)
        return true;
    // Cleared so that the button is enabled once per lock and not on every frame.
    m_nEnableTime = 0;
    FurnaceEnable(FurnaceButton(), true);
    return true;
}
