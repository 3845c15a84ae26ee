#pragma once
// The wishing well of the forest map: one ancient coin makes it erupt, and a
// monster carrying "weapon_oil" and ten harpies come out of it one after
// another; when all are dead the hero comments. Realm master only; not saved,
// so a save during the fight restores the map without the script.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "world/SLootItem.h"

#include <cstdint>

class CScriptWishingWell : public CScriptBase
{
public:
    // One creature to release.
    struct SSoldierInfo
    {
        uint32_t unitPropertiesId = 0; // HashName of the lower-case unit type name
        C2String name;                 // also its name in the map description
        A2Array<SLootItem> loot;       // added when it is released
    };

    static constexpr const char16_t* kMapDescription = u"Cfg\\Map\\terep_fenyves.cfg";
    static constexpr int32_t kFirstReleaseDelayMs = 2000;
    static constexpr int32_t kReleaseIntervalMs = 600;

    CScriptWishingWell();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_WISHING_WELL; }
    int32_t GetSide() override { return 1; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    bool SaveState(C2ScriptData& /*data*/) override { return false; }

    const A2Array<SSoldierInfo>& GetCreatures() const { return m_Creatures; }
    const A2Array<uint32_t>& GetReleased() const { return m_Released; }
    int32_t GetStage() const { return m_nStage; }
    int32_t GetNextCreature() const { return m_nNextCreature; }

private:
    // Stage 0; true while the script goes on.
    bool UpdateUse();
    void SpawnCreatures();
    void ReleaseNext();

    A2Array<SSoldierInfo> m_Creatures;
    A2Array<uint32_t> m_Released;
    int32_t m_nNextCreature = -1;
    D3DXVECTOR3 m_WellPosition{0.0f, 0.0f, 0.0f};
    int32_t m_nNextReleaseTime = 0;
    C2String m_EffectFile;
    bool m_bEruptionPending = false;
    C2String m_SoundFile;
    int32_t m_nStage = 0;
    // The hero who threw the coin, looked up again for the closing comment:
    // the unit may be gone by then.
    uint32_t m_nActivatorId = 0;
};
