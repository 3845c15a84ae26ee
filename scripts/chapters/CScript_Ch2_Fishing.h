#pragma once
// The fishing spot and its cat: the spot gives a "Mutant_fish" once for a
// "Mutant_bait" in the bag of the user who fishes, else a "Junk_item" once,
// then only a remark. A mutant fish on the ground near the cat draws it; it
// eats the fish, dies and drops its loot. Realm master only; never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>
#include <vector>

class CLootObject;
class CMovingUnitActor;

class CScript_Ch2_Fishing : public CScriptBase
{
public:
    // How the script reaches its cat, a critter of the map. Tests stand a
    // soldier in for it (the critters' own death is not in place yet).
    struct SCatAccess
    {
        // The cat of the id, or (id 0) the first of the type, whose id is stored; null when none.
        CMovingUnitActor* (*find)(uint32_t& id, uint32_t typeHash);
        bool (*isAlive)(CMovingUnitActor& cat);
        void (*die)(CMovingUnitActor& cat);
    };
    // Null: the map's critters.
    static void SetCatAccess(const SCatAccess* access);

    CScript_Ch2_Fishing();
    ~CScript_Ch2_Fishing() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_FISHING; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    bool GetJunkGiven() const { return m_bJunkGiven; }
    bool GetFishGiven() const { return m_bFishGiven; }
    uint32_t GetCatId() const { return m_nCatId; }
    // The unit whose use waits for its user's bag; 0 when none.
    uint32_t GetPendingUser() const { return m_nPendingUser; }

    // The cat's look at the loot: walks it to a mutant fish within the lure
    // distance, eats one within the eat distance. Public for the benchmark.
    void ScanLoot(CMovingUnitActor& cat);

private:
    // The use of the spot by the unit; false while its user's bag is asked.
    bool Fish(uint32_t unitId);
    void UpdateCat();
    // What one scan holds for the loot that needs more than a glance.
    struct SLootScan;
    // An item that is a fish or not known yet: learns what it is, then walks
    // the cat to it or lets the cat eat it. Kept out of the scan's loop.
    [[gnu::noinline]] void LookAtLoot(SLootScan& scan, CLootObject& loot, uint64_t& seen);

    uint32_t m_nFishingPlace = 0;
    bool m_bJunkGiven = false;
    bool m_bFishGiven = false;
    uint32_t m_nCatId = 0;
    uint32_t m_nFishHash = 0;
    float m_fLureDistance = 100.0f;
    float m_fEatDistance = 10.0f;
    uint32_t m_nPendingUser = 0;
    // What the cat's scan learnt of the item loot: by place in the map's loot
    // list, the word of the profile item id last seen there and whether it is
    // a fish; 0 when nothing was learnt. One word, so that the common answer
    // (an item known to be no fish) is one compare.
    static constexpr uint64_t SeenLootWord(int32_t itemValue, bool fish)
    {
        return (uint64_t{static_cast<uint32_t>(itemValue)} + 1) | (fish ? uint64_t{1} << 40 : 0);
    }
    std::vector<uint64_t> m_SeenLoot;
};
