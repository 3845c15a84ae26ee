// Random items: rarity, quality, alchemy capacity and enchantments rolled on the campaign stream.
// The order of the draws is part of the behaviour: the stream is shared.
#include "items/CArtifact.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamelogic/GameEvents.h"
#include "items/ArtifactServices.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
constexpr int32_t kMaxCapacityWeights = 10000;

// Which enchantments a pick accepts: the ordinary ones, or a trophy's two extra ones.
enum ERollPhase : int32_t
{
    ROLL_PHASE_ORDINARY = 0,
    ROLL_PHASE_TROPHY = 1,          // TrophyEnchantment set, NegativeEffect clear
    ROLL_PHASE_TROPHY_NEGATIVE = 2, // both set
};

// A list of weights a roll fills and draws from at once, kept per thread so
// that a roll's draws allocate nothing after the first (a draw calls nothing
// that fills it again).
A2Array<int32_t>& ScratchWeights()
{
    thread_local A2Array<int32_t> weights;
    weights.Clear();
    return weights;
}

// An index drawn with the constants' values as its weights.
int32_t RandWeightedConstant(std::initializer_list<int32_t> constantIds)
{
    A2Array<int32_t>& weights = ScratchWeights();
    weights.ReserveRoomFor(static_cast<int32_t>(constantIds.size()));
    for (const int32_t id : constantIds)
        weights.Add(C2ConstArray::GetInt(id));
    return artifact_services::RandWeightedIndex(weights);
}

// A LevelLimitMax of 0 means no upper limit.
bool BelowLimitMax(const SArtifactEnchantment::SLevel& row, int32_t level)
{
    return row.levelLimitMax == 0 || level <= row.levelLimitMax;
}

bool LevelRuleAdmits(const SArtifactEnchantment& definition, int32_t level, float power)
{
    const A2Array<SArtifactEnchantment::SLevel>& levels = definition.levels;
    if (levels.IsEmpty())
        return false;
    if (power < 0.0f)
    {
        for (const SArtifactEnchantment::SLevel& row : levels)
            if (row.levelLimit <= level && BelowLimitMax(row, level))
                return true;
        return false;
    }
    for (const SArtifactEnchantment::SLevel& row : levels)
        if (row.minCost <= power && power <= row.maxCost)
            return true;
    return power < levels[0].minCost || power > levels[levels.GetCount() - 1].maxCost;
}

int32_t PickLevelIndex(const SArtifactEnchantment& definition, int32_t level, float power)
{
    const A2Array<SArtifactEnchantment::SLevel>& levels = definition.levels;
    const int32_t count = levels.GetCount();
    if (power < 0.0f)
    {
        int32_t lo = 0;
        int32_t hi = count;
        for (int32_t k = 0; k < count; ++k)
        {
            if (k > 0 && !BelowLimitMax(levels[k - 1], level))
                lo = k;
            if (level < levels[k].levelLimit)
            {
                hi = k;
                break;
            }
        }
        return artifact_services::RandIntRange(lo, hi);
    }
    for (int32_t k = 0; k < count; ++k)
        if (levels[k].minCost <= power && power <= levels[k].maxCost)
            return k;
    if (power < levels[0].minCost)
        return 0;
    if (power > levels[count - 1].maxCost)
        return count - 1;
    return artifact_services::RandIntRange(0, count);
}

using SRollEntry = CArtifactEnchantmentMap::SRollEntry;

// The one roll phase an enchantment can be picked in.
int32_t PhaseOf(const SRollEntry& entry)
{
    if (!entry.trophy)
        return ROLL_PHASE_ORDINARY;
    return entry.negative ? ROLL_PHASE_TROPHY_NEGATIVE : ROLL_PHASE_TROPHY;
}

// The definitions a roll may pick from, filtered from the registry's roll
// table once per filter (see GatherOpenEnchantments): the list in ascending id
// order, each table entry's place in it (-1: not in it), and per group
// number the places of its members as bits (see SRollState::openBits), so
// that closing a group costs a few words, not one step per member.
struct SRollList
{
    std::vector<const SRollEntry*> entries;
    std::vector<int32_t> places;
    std::vector<int32_t> groupMaskStarts; // by group number: first word in groupMasks, -1: no member listed
    std::vector<uint64_t> groupMasks;

    size_t WordCount() const { return (entries.size() + 63) / 64; }

    // Fills the group masks from the entries; call once they are all listed.
    void BuildGroupMasks()
    {
        const size_t words = WordCount();
        for (size_t place = 0; place < entries.size(); ++place)
        {
            const int32_t group = entries[place]->group;
            if (group <= 0)
                continue;
            const auto slot = static_cast<size_t>(group);
            if (slot >= groupMaskStarts.size())
                groupMaskStarts.resize(slot + 1, -1);
            if (groupMaskStarts[slot] < 0)
            {
                groupMaskStarts[slot] = static_cast<int32_t>(groupMasks.size());
                groupMasks.resize(groupMasks.size() + words, 0);
            }
            groupMasks[static_cast<size_t>(groupMaskStarts[slot]) + place / 64] |= uint64_t{1} << (place % 64);
        }
    }
};

// Set bits of a word. std::popcount becomes a library call where the build
// may not assume the processor's own instruction; this stays inline.
int32_t RollBitCount(uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ull;
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int32_t>((bits * 0x0101010101010101ull) >> 56);
}

// By byte value and n, the position of the byte's n-th set bit (0-based, from
// the lowest).
struct SBitPositions
{
    uint8_t at[256][8];
};
constexpr SBitPositions kBitPositions = [] {
    SBitPositions table{};
    for (int32_t value = 0; value < 256; ++value)
    {
        int32_t n = 0;
        for (int32_t bit = 0; bit < 8; ++bit)
            if ((value >> bit & 1) != 0)
                table.at[value][n++] = static_cast<uint8_t>(bit);
    }
    return table;
}();

// The position of the n-th set bit of the word (0-based, from the lowest); n
// below the word's count. Without a loop whose length the draw decides, so
// that a pick costs no mispredicted branches here.
int32_t SelectBit(uint64_t bits, int32_t n)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555ull);
    counts = (counts & 0x3333333333333333ull) + ((counts >> 2) & 0x3333333333333333ull);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    // Byte i: the set bits of bytes 0 to i (at most 64, so no byte carries).
    const uint64_t upTo = counts * kOnes;
    // The bytes whose running count is at most n lie wholly before the bit;
    // each sets its top bit here (no byte borrows: n is below 64).
    const uint64_t before = ((static_cast<uint64_t>(n) * kOnes | kHigh) - upTo) & kHigh;
    const auto byte = static_cast<uint32_t>(((before >> 7) * kOnes) >> 56);
    const uint32_t shift = byte * 8;
    const auto skipped = static_cast<int32_t>(((upTo << 8) >> shift) & 0xFF);
    return static_cast<int32_t>(shift) + kBitPositions.at[(bits >> shift) & 0xFF][n - skipped];
}

// What one roll of enchantments has left to pick from: the list it started
// from less the enchantments taken and the others of their groups. Closed
// entries are only cleared from a bit set over the list's places, so that
// closing a group costs one store per member and finding the k-th open entry
// one population count per 64 places.
struct SRollState
{
    A2Array<int32_t> types;
    A2Array<int32_t> weights;
    const SRollList* list = nullptr;
    SRollList ownList; // the list when the cache of lists is full
    std::vector<uint64_t> openBits; // bit p of word p / 64: place p is open
    int32_t openCount = 0;
    // Every open entry is one that a pick accepts unless it is excluded.
    bool openAllFit = false;
    // The candidates of one scan, and the places one pick has excluded (they
    // are closed for the pick and open again after it); kept to be allocated
    // once per roll.
    std::vector<const SRollEntry*> candidates;
    std::vector<int32_t> excludedPlaces;

    int32_t Size() const { return list != nullptr ? static_cast<int32_t>(list->entries.size()) : 0; }

    bool IsOpen(int32_t place) const
    {
        return (openBits[static_cast<size_t>(place) / 64] >> (static_cast<uint32_t>(place) % 64) & 1u) != 0;
    }

    // False when the place is outside the list or already closed.
    bool Close(int32_t place)
    {
        if (place < 0 || place >= Size() || !IsOpen(place))
            return false;
        openBits[static_cast<size_t>(place) / 64] &= ~(uint64_t{1} << (static_cast<uint32_t>(place) % 64));
        --openCount;
        return true;
    }

    // Closes every listed member of a group.
    void CloseGroup(int32_t group)
    {
        if (group <= 0 || static_cast<size_t>(group) >= list->groupMaskStarts.size())
            return;
        const int32_t start = list->groupMaskStarts[static_cast<size_t>(group)];
        if (start < 0)
            return;
        const uint64_t* mask = list->groupMasks.data() + start;
        for (size_t word = 0; word < openBits.size(); ++word)
        {
            const uint64_t closing = openBits[word] & mask[word];
            openCount -= RollBitCount(closing);
            openBits[word] &= ~closing;
        }
    }

    void Reopen(int32_t place)
    {
        openBits[static_cast<size_t>(place) / 64] |= uint64_t{1} << (static_cast<uint32_t>(place) % 64);
        ++openCount;
    }

    // The place of the k-th open entry (0-based) in list order; k < openCount.
    int32_t OpenPlaceAt(int32_t k) const
    {
        int32_t left = k;
        for (size_t word = 0; word < openBits.size(); ++word)
        {
            const uint64_t bits = openBits[word];
            const int32_t inWord = RollBitCount(bits);
            if (left >= inWord)
            {
                left -= inWord;
                continue;
            }
            return static_cast<int32_t>(word * 64) + SelectBit(bits, left);
        }
        return -1;
    }
};

bool FitsSubType(const SRollEntry& entry, int32_t subType)
{
    return subType >= 0 && subType < 32 && (entry.subTypes & (1u << subType)) != 0;
}

// The open lists of rolls by the filter that made them: every roll of one
// sub type, level and power on one roll table starts from the same list, so
// the table is scanned once per such key, not once per roll.
struct SRollListKey
{
    uint64_t serial; // the roll table's (CArtifactEnchantmentMap::GetRollTableSerial)
    int32_t subType;
    int32_t level;
    uint32_t powerBits;
    bool allFit;
    bool operator<(const SRollListKey& other) const
    {
        return std::tie(serial, subType, level, powerBits, allFit) <
               std::tie(other.serial, other.subType, other.level, other.powerBits, other.allFit);
    }
};
// Levels and powers come from loot lists and peers: past this many lists the
// cache takes no more, rather than grow without bound (a few MB at most).
constexpr size_t kMaxCachedRollLists = 1024;

std::map<SRollListKey, SRollList>& RollListCache()
{
    // Per thread, so that no roll waits for another; a table's serial is never
    // reused, so a list of a freed table is never found again.
    thread_local std::map<SRollListKey, SRollList> cache;
    return cache;
}

// With no type weights every pick asks for type 5 (all but unique), and a
// roll that stays in the ordinary phase takes no trophy enchantment: such a
// roll leaves those out here, so that its picks draw straight from the open
// list until a candidate is excluded. Call after LoadTypeWeights.
void GatherOpenEnchantments(SRollState& state, int32_t subType, int32_t level, float power, bool ordinaryOnly)
{
    state.list = nullptr;
    state.openCount = 0;
    state.openAllFit = ordinaryOnly && state.types.IsEmpty();
    const CArtifactEnchantmentMap* registry = artifact_services::Enchantments();
    if (registry == nullptr)
        return;
    const std::vector<SRollEntry>& table = registry->GetRollTable();
    uint32_t powerBits = 0;
    static_assert(sizeof(powerBits) == sizeof(power));
    std::memcpy(&powerBits, &power, sizeof(power));
    const SRollListKey key{registry->GetRollTableSerial(), subType, level, powerBits, state.openAllFit};
    auto& cache = RollListCache();
    auto found = cache.find(key);
    if (found == cache.end())
    {
        SRollList list;
        list.places.assign(table.size(), -1);
        for (size_t i = 0; i < table.size(); ++i)
        {
            const SRollEntry& entry = table[i];
            if (state.openAllFit && (entry.type == ARTIFACT_ENCHANTMENT_UNIQUE || entry.trophy))
                continue;
            if (FitsSubType(entry, subType) && LevelRuleAdmits(*entry.definition, level, power))
            {
                list.places[i] = static_cast<int32_t>(list.entries.size());
                list.entries.push_back(&entry);
            }
        }
        list.BuildGroupMasks();
        if (cache.size() >= kMaxCachedRollLists)
        {
            // A full cache keeps what it holds (a roll may point into it); the
            // list lives with this roll only.
            state.ownList = std::move(list);
            state.list = &state.ownList;
        }
        else
            state.list = &cache.emplace(key, std::move(list)).first->second;
    }
    else
        state.list = &found->second;
    const size_t size = state.list->entries.size();
    state.openBits.assign((size + 63) / 64, ~uint64_t{0});
    if (size % 64 != 0)
        state.openBits.back() = (uint64_t{1} << (size % 64)) - 1;
    state.openCount = static_cast<int32_t>(size);
    state.candidates.reserve(size);
}

// No two enchantments of one item share an id or a group (0: none). entry:
// the roll table's entry of the id when the caller knows it.
void CloseEnchantment(SRollState& state, uint32_t id, int32_t group, const SRollEntry* entry = nullptr)
{
    const CArtifactEnchantmentMap* registry = artifact_services::Enchantments();
    if (registry == nullptr || state.list == nullptr)
        return;
    const std::vector<SRollEntry>& table = registry->GetRollTable();
    const std::vector<int32_t>& places = state.list->places;
    const SRollEntry* const tableStart = table.data();
    if (entry == nullptr)
    {
        // The table is in ascending id order.
        const auto at = std::lower_bound(table.begin(), table.end(), id,
                                         [](const SRollEntry& row, uint32_t value) { return row.id < value; });
        if (at != table.end() && at->id == id)
            entry = &*at;
    }
    if (entry != nullptr)
        state.Close(places[static_cast<size_t>(entry - tableStart)]);
    state.CloseGroup(group);
}

// Picks one enchantment for the item (steps a to e of a roll): false when
// rolling stops. A candidate the item would not gain from is excluded for the
// rest of this pick, so that every pick ends even when none can improve it.
// group: the roll table's number of the picked one's group.
bool PickEnchantment(CArtifact& item, SRollState& state, int32_t level, float power, int32_t phase,
                     CArtifact::SEnchantment& out, int32_t& group, const SRollEntry*& picked)
{
    // Without a registry nothing is drawn.
    const CArtifactEnchantmentMap* registry = artifact_services::Enchantments();
    if (registry == nullptr || state.list == nullptr)
        return false;
    const SRollEntry* const tableStart = registry->GetRollTable().data();
    // A candidate excluded for this pick is closed until the pick ends, so
    // that both the open list's count and its scan leave it out.
    std::vector<int32_t>& excluded = state.excludedPlaces;
    excluded.clear();
    struct SRollExclusions
    {
        SRollState& state;
        ~SRollExclusions()
        {
            for (const int32_t place : state.excludedPlaces)
                state.Reopen(place);
            state.excludedPlaces.clear();
        }
    } reopenAtEnd{state};
    std::vector<const SRollEntry*>& candidates = state.candidates;
    for (;;)
    {
        int32_t typeIndex = -1;
        auto type = ARTIFACT_ENCHANTMENT_COUNT;
        if (!state.types.IsEmpty())
        {
            typeIndex = artifact_services::RandWeightedIndex(state.weights);
            // No positive weight picks no type: nothing can be rolled.
            if (typeIndex < 0)
                return false;
            type = static_cast<EArtifactEnchantmentType>(state.types[typeIndex]);
        }

        // The open definitions of the type (a request for 5 takes every type
        // but unique), in ascending id order.
        const bool direct = state.openAllFit;
        if (!direct)
        {
            candidates.clear();
            for (size_t word = 0; word < state.openBits.size(); ++word)
                for (uint64_t bits = state.openBits[word]; bits != 0; bits &= bits - 1)
                {
                    const size_t place = word * 64 + static_cast<size_t>(std::countr_zero(bits));
                    const SRollEntry* entry = state.list->entries[place];
                    const bool ofType = type == ARTIFACT_ENCHANTMENT_COUNT
                                            ? entry->type != ARTIFACT_ENCHANTMENT_UNIQUE
                                            : entry->type == type;
                    if (ofType && PhaseOf(*entry) == phase)
                        candidates.push_back(entry);
                }
        }
        const size_t count = direct ? static_cast<size_t>(state.openCount) : candidates.size();
        if (count == 0)
        {
            if (typeIndex < 0)
                return false;
            state.types.RemoveAt(typeIndex);
            state.weights.RemoveAt(typeIndex);
            continue;
        }

        const auto index = static_cast<size_t>(artifact_services::RandInt(static_cast<int32_t>(count)));
        const SRollEntry& chosen =
            direct ? *state.list->entries[static_cast<size_t>(state.OpenPlaceAt(static_cast<int32_t>(index)))]
                   : *candidates[index];
        // The candidate is made in the caller's record: a failed pick leaves
        // it unused, and a text-holding record costs an allocation to make.
        CArtifact::SEnchantment& candidate = out;
        candidate.definition = chosen.definition;
        candidate.roll = static_cast<float>(artifact_services::RandInt(100)) * 0.01f;
        candidate.levelIndex = PickLevelIndex(*chosen.definition, level, power);
        candidate.kind = ENCHANTMENT_KIND_ROLLED;
        candidate.value = -1;
        candidate.condition = ARTIFACT_MODIFIER_CONDITION_NONE;
        candidate.conditionAmount = 0;
        if (!item.WouldEnchantmentImprove(candidate))
        {
            const int32_t place = state.list->places[static_cast<size_t>(&chosen - tableStart)];
            if (state.Close(place))
                excluded.push_back(place);
            continue;
        }
        group = chosen.group;
        picked = &chosen;
        return true;
    }
}

void LoadTypeWeights(const CArtifact& item, SRollState& state)
{
    state.types.Clear();
    state.weights.Clear();
    if (const SArtifactProperties* definition = item.GetProperties())
        definition->GetEnchantmentTypeWeights(state.types, state.weights);
}

void AppendEnchantment(CArtifact& item, SRollState& state, const CArtifact::SEnchantment& picked, int32_t group,
                       const SRollEntry* entry)
{
    item.AddEnchantment(picked);
    CloseEnchantment(state, picked.definition->id, group, entry);
}

int32_t RolledCapacity(int32_t level)
{
    const int32_t lowest = C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MIN);
    int32_t n = c2int::Sub(c2int::Add(level, artifact_services::AlchemyCapacityMax()), c2int::Add(lowest, 30));
    // Item levels come from loot lists and peers: one weight per level must
    // not become an allocation without bound.
    n = std::min(n, kMaxCapacityWeights);
    A2Array<int32_t>& weights = ScratchWeights();
    weights.ReserveRoomFor(n);
    for (int32_t w = n; w >= 1; --w)
        weights.Add(w);
    return c2int::Add(lowest, artifact_services::RandWeightedIndex(weights));
}
} // namespace

CArtifact* CArtifact::CreateRolled(uint32_t definitionId, int32_t level, int32_t requestedRarity, float power,
                                   int32_t count)
{
    CArtifact* item = Create(definitionId);
    if (item == nullptr || item->rarity == ARTIFACT_RARITY_EPIC || item->rarity == ARTIFACT_RARITY_SET)
        return item;
    const int32_t type = item->GetType();
    if (type == ARTIFACT_TYPE_POTION || type == ARTIFACT_TYPE_COMPONENT || type == ARTIFACT_TYPE_CONSUMABLE)
        return item;

    int32_t rarity = requestedRarity;
    if (rarity == ARTIFACT_RARITY_RANDOM)
    {
        const int32_t index =
            RandWeightedConstant({ConstId::ARTIFACT_RND_RARITY_NORMAL_CHANCE, ConstId::ARTIFACT_RND_RARITY_BLUE_CHANCE,
                                  ConstId::ARTIFACT_RND_RARITY_YELLOW_CHANCE});
        if (index >= 0)
            rarity = index;
    }
    if (type == ARTIFACT_TYPE_TROPHY && rarity == ARTIFACT_RARITY_NORMAL)
        rarity = ARTIFACT_RARITY_MAGIC;
    item->rarity = rarity;

    const SArtifactProperties* definition = item->definition;
    if (definition->properties.Contains(ARTIFACT_PROPERTY_ALCHEMYPOSSIBLE) &&
        definition->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMYPOSSIBLE) != 0)
    {
        if (artifact_services::RandInt(100) < C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CHANCE))
            item->alchemyValue = RolledCapacity(level);
    }
    else
    {
        item->alchemyValue = definition->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY);
    }

    item->quality = ARTIFACT_QUALITY_NORMAL;
    if (item->GetDamageMin(false) != 0.0f || item->GetDamageMax(false) != 0.0f || item->GetDefense(false) != 0)
    {
        const int32_t index = RandWeightedConstant({ConstId::ARTIFACT_RND_QUALITY_NORMAL_CHANCE,
                                                    ConstId::ARTIFACT_RND_QUALITY_CRACKED_CHANCE,
                                                    ConstId::ARTIFACT_RND_QUALITY_MASTERWORK_CHANCE});
        if (index >= 0)
            item->quality = index;
    }

    int32_t left = count;
    if (left == -1)
    {
        left = 0;
        if (rarity == ARTIFACT_RARITY_MAGIC)
            left = 1 + (artifact_services::RandInt(100) >= 50 ? 1 : 0);
        else if (rarity == ARTIFACT_RARITY_RARE)
        {
            // Fixed weights, made once rather than at every roll.
            static const A2Array<int32_t> kRareCountWeights = [] {
                A2Array<int32_t> weights;
                weights.Add(50);
                weights.Add(30);
                weights.Add(20);
                return weights;
            }();
            left = 3 + artifact_services::RandWeightedIndex(kRareCountWeights);
        }
    }

    // The lists of a roll keep their room from one roll to the next.
    thread_local SRollState scratch;
    thread_local bool scratchInUse = false;
    // A roll inside a roll (rare) has lists of its own, made only then.
    std::unique_ptr<SRollState> own;
    if (scratchInUse)
        own = std::make_unique<SRollState>();
    SRollState& state = scratchInUse ? *own : scratch;
    struct SScratchClaim
    {
        bool& inUse;
        const bool claimed;
        explicit SScratchClaim(bool& flag) : inUse(flag), claimed(!flag) { inUse = true; }
        ~SScratchClaim()
        {
            if (claimed)
                inUse = false;
        }
    } claim(scratchInUse);
    LoadTypeWeights(*item, state);
    GatherOpenEnchantments(state, item->GetSubType(), level, power, type != ARTIFACT_TYPE_TROPHY);
    // Room for every enchantment the roll can add, taken at once: the count
    // and a trophy's two, but no more than there are open ones to pick (a
    // count may come from a peer).
    const int64_t wanted = static_cast<int64_t>(std::max(left, 0)) + (type == ARTIFACT_TYPE_TROPHY ? 2 : 0);
    item->enchantments.ReserveRoomFor(item->enchantments.GetCount() +
                                      static_cast<int32_t>(std::min<int64_t>(wanted, state.openCount)));
    int32_t phase = type == ARTIFACT_TYPE_TROPHY ? ROLL_PHASE_TROPHY : ROLL_PHASE_ORDINARY;
    SEnchantment picked;
    while (left > 0 || phase != ROLL_PHASE_ORDINARY)
    {
        int32_t group = 0;
        const SRollEntry* entry = nullptr;
        if (!PickEnchantment(*item, state, level, power, phase, picked, group, entry))
            break;
        AppendEnchantment(*item, state, picked, group, entry);
        if (phase == ROLL_PHASE_TROPHY)
        {
            phase = ROLL_PHASE_TROPHY_NEGATIVE;
            LoadTypeWeights(*item, state);
        }
        else if (phase == ROLL_PHASE_TROPHY_NEGATIVE && picked.definition->trophy && picked.definition->negative)
        {
            phase = ROLL_PHASE_ORDINARY;
            LoadTypeWeights(*item, state);
        }
        else
        {
            --left;
        }
    }
    item->RefreshModifiers(nullptr);
    return item;
}

CArtifact* CArtifact::CreateRandom(int32_t level, int32_t requestedRarity, int32_t type, int32_t subType,
                                   uint32_t categoryHash)
{
    int32_t rarity = requestedRarity;
    if (rarity == ARTIFACT_RARITY_RANDOM)
    {
        const int32_t index = RandWeightedConstant(
            {ConstId::ARTIFACT_RND_RARITY_NORMAL_CHANCE, ConstId::ARTIFACT_RND_RARITY_BLUE_CHANCE,
             ConstId::ARTIFACT_RND_RARITY_YELLOW_CHANCE, ConstId::ARTIFACT_RND_RARITY_ORANGE_CHANCE});
        if (index >= 0)
            rarity = index;
    }
    const bool special = rarity == ARTIFACT_RARITY_EPIC || rarity == ARTIFACT_RARITY_SET;
    if (type == ARTIFACT_TYPE_AKARMI && !special)
    {
        A2Array<int32_t> types;
        A2Array<int32_t> weights;
        auto offer = [&](int32_t offered, int32_t constantId) {
            types.Add(offered);
            weights.Add(C2ConstArray::GetInt(constantId));
        };
        offer(ARTIFACT_TYPE_WEAPON, ConstId::ARTIFACT_RND_CHANCE_WEAPON);
        offer(ARTIFACT_TYPE_ARMOR, ConstId::ARTIFACT_RND_CHANCE_ARMOR);
        offer(ARTIFACT_TYPE_COMPONENT, ConstId::ARTIFACT_RND_CHANCE_COMPONENT);
        if (rarity != ARTIFACT_RARITY_NORMAL)
        {
            offer(ARTIFACT_TYPE_AMULET, ConstId::ARTIFACT_RND_CHANCE_AMULET);
            offer(ARTIFACT_TYPE_RING, ConstId::ARTIFACT_RND_CHANCE_RING);
        }
        const int32_t index = artifact_services::RandWeightedIndex(weights);
        if (index >= 0)
            type = types[index];
    }
    if (subType == ARTIFACT_SUBTYPE_NONE && !special)
    {
        A2Array<EArtifactSubType> subTypes = GetSubTypesOfType(type);
        if (rarity == ARTIFACT_RARITY_NORMAL && type == ARTIFACT_TYPE_ARMOR)
        {
            subTypes.Remove(ARTIFACT_SUBTYPE_HELMET);
            subTypes.Remove(ARTIFACT_SUBTYPE_BELT);
        }
        if (rarity == ARTIFACT_RARITY_NORMAL && type == ARTIFACT_TYPE_TROPHY)
            rarity = ARTIFACT_RARITY_MAGIC;
        if (subTypes.IsEmpty())
            return nullptr;
        subType = subTypes[artifact_services::RandInt(subTypes.GetCount())];
    }
    CArtifactPropertiesMap* definitions = artifact_services::Definitions();
    if (definitions == nullptr)
        return nullptr;
    const A2Array<C2String> names = definitions->FindCandidates(type, subType, categoryHash, rarity, level, 0);
    if (names.IsEmpty())
        return nullptr;
    const uint32_t chosen = HashName(names[artifact_services::RandInt(names.GetCount())].GetBuffer());
    if (special)
        return Create(chosen);
    return CreateRolled(chosen, level, rarity, -1.0f, -1);
}

bool CArtifact::AddRandomEnchantment()
{
    SRollState state;
    LoadTypeWeights(*this, state);
    CHero* levelSource = wearer != nullptr ? wearer : artifact_services::LocalHero();
    const int32_t level = levelSource != nullptr ? levelSource->GetLevel() : 0;
    GatherOpenEnchantments(state, GetSubType(), level, -1.0f, true);
    const CArtifactEnchantmentMap* registry = artifact_services::Enchantments();
    for (const SEnchantment& enchantment : enchantments)
        if (registry != nullptr && enchantment.kind != ENCHANTMENT_KIND_ESSENCE && enchantment.definition != nullptr)
            CloseEnchantment(state, enchantment.definition->id, registry->GetRollGroup(enchantment.definition->group));
    SEnchantment picked;
    int32_t group = 0;
    const SRollEntry* entry = nullptr;
    if (!PickEnchantment(*this, state, level, -1.0f, ROLL_PHASE_ORDINARY, picked, group, entry))
        return false;
    picked.kind = ENCHANTMENT_KIND_ENCHANTING;
    AppendEnchantment(*this, state, picked, group, entry);
    RemoveModifiers(wearer);
    RefreshModifiers(wearer);
    if (wearer != nullptr)
        CEventHandler::RaiseEvent(E2EVENT_UNIT_EQUIPMENT_CHANGED, wearer->id);
    CEventHandler::RaiseEvent(E2EVENT_ARTIFACT_CHANGED, id);
    return true;
}

bool CArtifact::WouldEnchantmentImprove(const SEnchantment& candidate)
{
    const SArtifactEnchantment* definition = candidate.definition;
    if (definition == nullptr)
        return false;
    if (definition->targetType != ENCHANTMENT_TARGET_ITEM)
        return true;
    if (definition->priorityGroup != MODIFIER_PRIORITY_BONUS_PERCENT &&
        definition->property != PROPERTY_ALCHEMY_CAPACITY)
        return true;
    CComponent_Modifier* own = GetOwnModifiers();
    if (own == nullptr || candidate.levelIndex < 0 || candidate.levelIndex >= definition->levels.GetCount())
        return false;

    const SArtifactEnchantment::SLevel& row = definition->levels[candidate.levelIndex];
    C2Modifier test;
    test.priorityGroup = definition->priorityGroup;
    test.property = definition->property;
    test.value = static_cast<float>(row.minValue) +
                 static_cast<float>(row.maxValue - static_cast<int64_t>(row.minValue)) * candidate.roll;

    const float damageMinBefore = GetDamageMin(false);
    const float damageMaxBefore = GetDamageMax(false);
    const int32_t defenseBefore = GetDefense(false);
    const SIDHolder testSource;
    own->AddModifier(testSource, test);
    bool improves = true;
    if (definition->property == PROPERTY_DAMAGE)
        improves = GetDamageMin(false) > damageMinBefore || GetDamageMax(false) > damageMaxBefore;
    else if (definition->property == PROPERTY_DEFENSE)
        improves = GetDefense(false) > defenseBefore;
    else if (definition->property == PROPERTY_ALCHEMY_CAPACITY)
        improves = GetAlchemyValue(false, false) <= artifact_services::AlchemyCapacityMax();
    own->RemoveModifiersOfSource(testSource);
    return improves;
}
