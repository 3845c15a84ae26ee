/*
 * Compares hero records and moves them to and from an archive, with the same field order in both
 * directions.
 */
#include "gamedata/units/CHeroProperties.h"

#include "foundation/C2Archive.h"

#include <algorithm>

bool CHeroProperties::operator==(const CHeroProperties& other) const
{
    if (herocaste != other.herocaste || mana != other.mana || rage != other.rage || body != other.body ||
        dexterity != other.dexterity || willpower != other.willpower || luck != other.luck)
        return false;
    if (heroinitialskills.GetCount() != other.heroinitialskills.GetCount())
        return false;
    // The counts were found equal above, so this walk cannot run past the end of the other map.
    return std::equal(heroinitialskills.begin(), heroinitialskills.end(), other.heroinitialskills.begin(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

void CHeroProperties::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(static_cast<int32_t>(herocaste));
        heroinitialskills.Serialize(archive);
        archive.WriteInt32(body);
        archive.WriteInt32(dexterity);
        archive.WriteInt32(willpower);
        archive.WriteInt32(luck);
        return;
    }
    // The enum passes through an int32_t, the width in which it was written. Mana and rage keep
    // their present values on a load, yet operator== compares them, so a loaded record can still
    // differ from its source.
    int32_t caste = herocaste;
    archive.ReadInt32(caste);
    herocaste = static_cast<EHeroClass>(caste);
    heroinitialskills.Serialize(archive);
    archive.ReadInt32(body);
    archive.ReadInt32(dexterity);
    archive.ReadInt32(willpower);
    archive.ReadInt32(luck);
}
