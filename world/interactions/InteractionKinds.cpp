/*
 * Looks up the use range and the locality of an interaction kind in one constant table. KindOf
 * guards the index for both lookups, and GetInteractionKindRange then replaces two negative marker
 * values with ranges that are only known at run time.
 */
#include "world/interactions/InteractionKinds.h"

#include "app/core/MainWindowState.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

#include <iterator>

namespace
{
constexpr float kTalkRange = -1.0f;  // the tuning constant
constexpr float kEmptyRange = -2.0f; // the talk range, or far away without a controller
// Without a controller the empty kind reaches the whole map: a click anywhere uses it.
constexpr float kRangeWithoutController = 99999.9f;

struct SKind
{
    float range;
    bool local;
};

// By kind value; 0 to 2 name no class.
constexpr SKind kKinds[] = {
    {-1, true},          {-1, true},        {-1, true},        {15, true},         {20, false}, // 0-4
    {20, true},          {kTalkRange, true}, {30, false},       {kTalkRange, false}, {kTalkRange, false}, // 5-9
    {15, true},          {15, false},       {kTalkRange, false}, {kTalkRange, false}, {20, false}, // 10-14
    {20, false},         {10, true},        {15, true},        {15, false},        {kTalkRange, false}, // 15-19
    {kEmptyRange, true}, {kTalkRange, true}, {kTalkRange, false}, {kTalkRange, false}, {kTalkRange, false}, // 20-24
    {kTalkRange, false}, {kTalkRange, false}, {1, true},        {kTalkRange, false}, {kTalkRange, false}, // 25-29
    {20, false},         {20, false},       {kTalkRange, false}, {20, false},       {30, false}, // 30-34
};
// The table is indexed directly by the enum value, so a new kind needs its row at the matching
// position. This check catches a wrong count but not a wrong order.
static_assert(std::size(kKinds) == INTERACTION_MULTI_ENTRANCE + 1);

const SKind* KindOf(EINTERACTION_TYPE kind)
{
    // Kinds 0 to 2 stop here although they have rows: their -1 equals kTalkRange and would
    // otherwise be taken for the talk range.
    if (kind <= INTERACTION_SHOOT || kind > INTERACTION_MULTI_ENTRANCE)
        return nullptr;
    return &kKinds[kind];
}
} // namespace

float GetTalkRange()
{
    return C2ConstArray::GetFloat(ConstId::INTERACTION_DEFAULT_RANGE_FOR_COMMUNICATION);
}

float GetInteractionKindRange(EINTERACTION_TYPE kind)
{
    const SKind* entry = KindOf(kind);
    if (entry == nullptr)
        return -1.0f;
    // Exact float comparison works because the rows hold these very constants. Kind 3 matches
    // neither marker and gives its 15 unchanged.
    if (entry->range == kTalkRange)
        return GetTalkRange();
    if (entry->range == kEmptyRange)
        return g_bGamepadEnabled.load() ? GetTalkRange() : kRangeWithoutController;
    return entry->range;
}

bool IsInteractionKindLocal(EINTERACTION_TYPE kind)
{
    const SKind* entry = KindOf(kind);
    return entry != nullptr && entry->local;
}
