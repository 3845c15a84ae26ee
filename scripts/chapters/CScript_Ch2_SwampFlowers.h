#pragma once
// The swamp flowers of chapter 2: a hero that uses the event interaction of an
// interactable object of the type "swampflower" gets one "Swamp_flower", the
// flower is hidden and a banter comments on the flowers already carried. The
// flowers counted and the flower given are those of the user whose hero
// picked it. Realm master only; never finishes; keeps nothing.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_SwampFlowers : public CScriptBase
{
public:
    CScript_Ch2_SwampFlowers();
    ~CScript_Ch2_SwampFlowers() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SaveState(C2ScriptData& data) override;

    // The banter for the flowers carried before the new one; null for none.
    static const char16_t* BanterFor(int32_t carried, bool begun);

    // Picks whose user's count has not come in yet.
    int32_t GetPendingCount() const { return m_Pending.GetCount(); }

private:
    struct SPick
    {
        uint32_t unitId = 0;
        SIDHolder flower;
    };
    // True when the pick is done with (given, or nobody can tell); false while
    // the count is asked for.
    bool Pick(const SPick& pick);

    uint32_t m_nFlowerType = 0;
    A2Array<SPick> m_Pending;
    // The flowers given; a hidden flower takes no further use, also after a load.
    A2Array<SIDHolder> m_Given;
};
