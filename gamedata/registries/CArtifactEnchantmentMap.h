#pragma once
// The registry of enchantments, read once from "cfg\Artifact\enchantments.cfg"
// and read-only afterwards. It owns every definition.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/registries/ISkillRecordReader.h"
#include "gamedata/registries/SArtifactEnchantment.h"

#include <cstdint>
#include <vector>

class CArtifactEnchantmentMap : public A2Map<uint32_t, SArtifactEnchantment*>
{
public:
    explicit CArtifactEnchantmentMap(const C2String& path);
    CArtifactEnchantmentMap(const CArtifactEnchantmentMap&) = delete;
    CArtifactEnchantmentMap& operator=(const CArtifactEnchantmentMap&) = delete;
    ~CArtifactEnchantmentMap() override;

    // A missing or unreadable file leaves the registry empty. skills: the skill
    // system's reader of the actions and conditions.
    void Load(const ISkillRecordReader& skills);

    // Ids in ascending order of the definitions of the type; for 5 (none)
    // every definition that is not unique.
    A2Array<uint32_t> GetIdsOfType(EArtifactEnchantmentType type) const;
    // Names in id order of the definitions of the type; for 5 every definition.
    A2Array<C2String> GetNamesOfType(EArtifactEnchantmentType type) const;
    bool HasEnchantmentFor(EArtifactEnchantmentType type, EArtifactSubType subType) const;

    const C2String& GetPath() const { return m_path; }

    // A definition with the fields the item rolls filter on, side by side: a
    // roll scans this flat table instead of walking the map.
    struct SRollEntry
    {
        const SArtifactEnchantment* definition = nullptr;
        uint32_t id = 0;
        EArtifactEnchantmentType type = ARTIFACT_ENCHANTMENT_COUNT;
        bool trophy = false;
        bool negative = false;
        int32_t group = 0;     // equal group texts share a number; 0: no group
        uint32_t subTypes = 0; // bit n: the ArtifactType list holds sub type n
    };
    // Every definition in ascending id order. Load builds it; the registry is
    // not changed afterwards.
    const std::vector<SRollEntry>& GetRollTable() const { return m_rollTable; }
    // The number the roll table gives the group text; 0 for no group or one
    // no definition has.
    int32_t GetRollGroup(const C2String& group) const;
    // The entries of a group number in ascending id order; empty for 0 and
    // numbers no group has.
    const std::vector<const SRollEntry*>& GetRollGroupMembers(int32_t group) const;
    // Unique to this roll table among every table the process builds, so that
    // a cache of lists filtered from it never mistakes another table for it.
    uint64_t GetRollTableSerial() const { return m_rollTableSerial; }

private:
    void Store(SArtifactEnchantment* definition);
    void BuildRollTable();

    C2String m_path;
    std::vector<SRollEntry> m_rollTable;
    std::vector<std::vector<const SRollEntry*>> m_rollGroups; // by group number; [0] stays empty
    uint64_t m_rollTableSerial = 0;
};
