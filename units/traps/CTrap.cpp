#include "units/traps/CTrap.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CMonsterTrap.h"

uint32_t CTrap::GetMonsterTrapTypeId()
{
    static const uint32_t id = HashNameA("ketrecmonster");
    return id;
}

CTrap* CTrap::Create(uint32_t typeId)
{
    if (typeId == GetMonsterTrapTypeId())
        return new CMonsterTrap(typeId);
    return new CTrap(typeId);
}

CTrap::CTrap(uint32_t typeId) : CAnimActor(EID_TRAP), trapTypeId(typeId)
{
    CreateComponent(COMPONENT_EFFECT);
}

CTrap::~CTrap()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (STrapSpell& entry : spells)
    {
        delete entry.triggerArea;
        delete entry.guardArea;
        if (entry.spell != nullptr && entities != nullptr)
            entities->DeleteSpell(entry.spell);
    }
    spells.Clear();
}

CMonsterTrap::~CMonsterTrap()
{
    delete blocker;
    blocker = nullptr;
}

CPlayer* CTrap::GetPlayer() { GameUnbuilt("CTrap::GetPlayer"); }
void CTrap::OnTriggered() { GameUnbuilt("CTrap::OnTriggered"); }
bool CTrap::CanTrigger(STrapSpell&) { GameUnbuilt("CTrap::CanTrigger"); }
bool CTrap::CanCastSpell(C2Spell*) { GameUnbuilt("CTrap::CanCastSpell"); }
void CTrap::Build(const D3DXVECTOR2&, int32_t, int32_t) { GameUnbuilt("CTrap::Build"); }
void CTrap::SetSpellStrength(float) { GameUnbuilt("CTrap::SetSpellStrength"); }
void CTrap::Update(float) { GameUnbuilt("CTrap::Update"); }
void CTrap::SnapToGround() { GameUnbuilt("CTrap::SnapToGround"); }
int32_t CTrap::GetFacingDirection() { GameUnbuilt("CTrap::GetFacingDirection"); }
void CTrap::StoreInLair(void*) { GameUnbuilt("CTrap::StoreInLair"); }
void CTrap::FillRenderRecord(CGameToGraphicsInterchangeData*) { GameUnbuilt("CTrap::FillRenderRecord"); }
void CMonsterTrap::OnTriggered() { GameUnbuilt("CMonsterTrap::OnTriggered"); }
bool CMonsterTrap::CanTrigger(STrapSpell&) { GameUnbuilt("CMonsterTrap::CanTrigger"); }
void CMonsterTrap::UpdateState(float) { GameUnbuilt("CMonsterTrap::UpdateState"); }
void CMonsterTrap::SetState(int32_t) { GameUnbuilt("CMonsterTrap::SetState"); }
