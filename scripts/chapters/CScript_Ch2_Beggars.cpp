/*
 * Turns the number of recorded alms into story entries and a price modifier on the fence. OnEvent
 * reacts to new story data, adds the merchant entries at their thresholds and raises a refresh
 * flag; the next Update recounts, replaces the modifier and lowers the flag. The count is taken
 * from the story data each time, so the script keeps no tally of its own.
 */
#include "scripts/chapters/CScript_Ch2_Beggars.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Modifier.h"
#include "units/actors/CUnitActor.h"
#include "units/components/CComponent_Modifier.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kBeggarCount = 10;
constexpr int32_t kBeggarModifierSlot = 1;
// The source of the modifiers this script puts on the fence.
constexpr EID_HOLDER_TYPE kBeggarSourceKind = EID_TIMED_MODIFIER;
} // namespace

CScript_Ch2_Beggars::CScript_Ch2_Beggars() : m_nMerchantDone(HashName(u"Spawn_Merchant_Done"))
{
    // The loop runs from 1 to 10 inclusive and hashes "Beggar_1_alms" to "Beggar_10_alms".
    for (int32_t n = 1; n <= kBeggarCount; ++n)
        m_BeggarAlms.Add(HashName(UnitsOf(C2String::FromFormat(u"Beggar_%d_alms", n))));
    // OnEvent looks hashes up with BinarySearch, which needs the array in sorted order.
    m_BeggarAlms.Sort();
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch2_Beggars::~CScript_Ch2_Beggars() = default;

int32_t CScript_Ch2_Beggars::CountBeggarsWithAlms() const
{
    int32_t count = 0;
    for (uint32_t hash : m_BeggarAlms)
        if (HasStoryHash(hash))
            ++count;
    return count;
}

void CScript_Ch2_Beggars::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_STORY_DATA_ADDED)
        return;
    const auto hash = static_cast<uint32_t>(parameter);
    if (hash == m_nMerchantDone)
    {
        // This entry changes no alms count, so the thresholds are passed over and only the fence's
        // price is applied again.
        m_bRefresh = true;
        return;
    }
    if (m_BeggarAlms.BinarySearch(hash) < 0)
        return;
    const int32_t count = CountBeggarsWithAlms();
    // Both tests mean "at least": a count of 3 asks for the first entry, and a count of 7 or more
    // asks for both on every further alms.
    if (count >= 3)
        AddStory(u"Spawn_Merchant");
    if (count >= 7)
        AddStory(u"Spawn_Merchant_Lair");
    m_bRefresh = true;
}

// Nothing has to be read back, since the count comes from the story data; the flag makes the next
// Update put the price on the fence again.
void CScript_Ch2_Beggars::LoadState(const C2ScriptData& /*data*/) { m_bRefresh = true; }

bool CScript_Ch2_Beggars::SaveState(C2ScriptData& /*data*/) { return true; }

bool CScript_Ch2_Beggars::Update()
{
    if (!m_bRefresh)
    {
        // Only a story event or a load asks for the price again.
        SleepUntilWoken();
        return true;
    }
    const int32_t count = CountBeggarsWithAlms();
    CUnitActor* fence = FindUnitByName(C2String(u"Fence"));
    // The cast gives null if the slot holds another kind of component. The price is then left
    // alone, but the candle entry below is still added.
    auto* modifiers = fence != nullptr ? dynamic_cast<CComponent_Modifier*>(fence->GetComponent(kBeggarModifierSlot)) : nullptr;
    if (modifiers != nullptr)
    {
        const SIDHolder source(kBeggarSourceKind, static_cast<uint32_t>(GetTypeId()));
        // The old modifier goes first, found by this script's source; without this step each
        // refresh would add another price on top of the last.
        modifiers->RemoveModifiersOfSource(source);
        C2Modifier price;
        price.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
        price.property = PROPERTY_BUYING_PRICE;
        // No alms give 200, five give 200 - 100 = 100, and all ten give 0, so the value does not
        // turn negative.
        price.value = 200.0f - 20.0f * static_cast<float>(count);
        price.source = source;
        modifiers->AddModifier(source, price);
    }
    if (count >= 8)
        AddStory(u"Fence_candle_available");
    m_bRefresh = false;
    return true;
}
