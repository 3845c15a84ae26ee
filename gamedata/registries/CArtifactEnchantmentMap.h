#pragma once
// The registry of enchantments, read once from "cfg\Artifact\enchantments.cfg"
// and read-only afterwards. It owns every definition.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/registries/ISkillRecordReader.h"
#include "gamedata/registries/SArtifactEnchantment.h"

#include <cstdint>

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

private:
    void Store(SArtifactEnchantment* definition);

    C2String m_path;
};
