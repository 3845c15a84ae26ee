#include "gamedata/units/CHeroProperties.h"

#include <algorithm>

bool CHeroProperties::operator==(const CHeroProperties& other) const
{
    if (herocaste != other.herocaste || mana != other.mana || rage != other.rage || body != other.body ||
        dexterity != other.dexterity || willpower != other.willpower || luck != other.luck)
        return false;
    if (heroinitialskills.GetCount() != other.heroinitialskills.GetCount())
        return false;
    return std::equal(heroinitialskills.begin(), heroinitialskills.end(), other.heroinitialskills.begin(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}
