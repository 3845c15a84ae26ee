#pragma once
// The village drunkard says the next of his three banters each time a hero
// comes back within 150 units of him. When his goat story starts, the realm
// master removes his interaction and adds the goat knowledge; a user's
// machine only reports the story's start to it. Every machine; ends when the
// drunkard or his interaction is gone.
#include "scripts/chapters/VillageScripts.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Misc_Village_Drunkard : public CScriptBase
{
public:
    static constexpr int32_t kBanterCount = 3;
    static constexpr float kNearSq = 150.0f * 150.0f;

    CScript_Misc_Village_Drunkard();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void GiveGoatKnowledge();

    uint32_t GetDrunkardId() const { return m_nDrunkardId; }
    int32_t GetBantersPlayed() const { return m_nBantersPlayed; }
    bool GetHeroNear() const { return m_bHeroNear; }

private:
    uint32_t m_nDrunkardId = 0;
    int32_t m_nBantersPlayed = 0;
    bool m_bHeroNear = false;
    // The walk runs every frame: the heroes are looked up again only when they change.
    village_scripts::CVillageUserHeroes m_UserHeroes;
    village_scripts::CVillageLocalHero m_LocalHero;
    village_scripts::CVillageCritterRef m_Drunkard;
};
