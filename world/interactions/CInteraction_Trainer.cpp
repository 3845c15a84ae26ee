/*
 * Resolves a list of skill names into two id lists at construction and passes both to the trainer
 * window when a hero uses the owner. The skill map is consulted only in the constructor, so it
 * must exist by then; otherwise both lists stay empty.
 */
#include "world/interactions/CInteraction_Trainer.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/GameWindows.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "ui/C2Window.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kTrainerWindow = 30;
constexpr int32_t kTrainerAuraCategory = 4;
} // namespace

CInteraction_Trainer::CInteraction_Trainer(const C2String& parameter)
    : CInteraction(INTERACTION_TRAINER, GetInteractionKindRange(INTERACTION_TRAINER))
{
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    if (skills == nullptr)
        return;
    A2Array<C2String> names;
    parameter.Split(names, u';', false);
    for (const C2String& name : names)
    {
        // Lower-casing before the hash makes the spelling in the parameter independent of case. A
        // name given twice is added twice.
        const uint32_t id = HashName(UnitsOf(name.ToLower()));
        const C2Skill* skill = skills->Find(id);
        if (skill == nullptr)
            continue;
        if (static_cast<int32_t>(skill->category) == kTrainerAuraCategory)
            m_Auras.Add(id);
        else
            m_Buffs.Add(id);
    }
}

void CInteraction_Trainer::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindowAs<ITrainerWindow>(kTrainerWindow);
    if (window == nullptr)
        return;
    C2String title;
    // An owner that is no CUnitActor, or a null one, leaves the title empty; the window still
    // opens.
    if (auto* unit = dynamic_cast<CUnitActor*>(m_Owner))
        unit->GetDisplayName(title);
    window->Open(title, m_Auras, m_Buffs);
    RecordInteractionSource(*hero, m_Owner);
}
