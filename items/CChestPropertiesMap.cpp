/*
 * Fills m_chests from the chest file: each section becomes a heap record that the map owns and
 * frees in its destructor. Load adds to what is there, so a second call replaces records of the
 * same id and keeps the others.
 */
#include "items/CChestPropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"

namespace
{
// A flag key counts only when present; then it is true only for "true" in any letter case.
void ReadChestFlag(const C2CfgLoader::CSection& section, const char16_t* key, uint8_t& flag)
{
    if (section.HasKey(C2String(key)))
        flag = section.GetValue(C2String(key)).EqualsNoCase(u"true") ? 1 : 0;
}
} // namespace

void CChestPropertiesMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto* chest = new CChestProperty();
        chest->name = section.m_name;
        chest->id = HashNameLower(chest->name.GetBuffer());
        chest->model = section.GetValue(u"Model");
        chest->effectLoop = section.GetValue(u"EffectLoop");
        chest->effectActivate = section.GetValue(u"EffectActivate");
        chest->sound = section.GetValue(u"Sound");
        const C2String skill = section.GetValue(u"Skill");
        // Hashed in the letter case the file uses, unlike the id; an empty text must give 0 rather
        // than a hash.
        chest->skill = skill.GetLength() != 0 ? HashName(skill.GetBuffer()) : 0;
        // A missing key keeps the record's defaults: obstacle 1, the other three 0.
        ReadChestFlag(section, u"Obstacle", chest->obstacle);
        ReadChestFlag(section, u"Corpse", chest->corpse);
        ReadChestFlag(section, u"Filthy", chest->filthy);
        ReadChestFlag(section, u"AITarget", chest->aiTarget);
        m_chests.DeleteAndErase(chest->id); // frees an earlier record of the same id
        m_chests.Set(chest->id, chest);
    }
}
