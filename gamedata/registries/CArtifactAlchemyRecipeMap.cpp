#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"

#include "gamedata/registries/ArtifactNameLists.h"

bool CArtifactAlchemyRecipeMap::Load()
{
    Clear();
    return LoadArtifactNameLists(m_path, *this);
}

C2String CArtifactAlchemyRecipeMap::FindRecipe(const C2String& first, const C2String& second) const
{
    for (const auto& recipe : *this)
    {
        // Neither the number of ingredients nor the use of both names is
        // tested: every ingredient only has to be one of the pair.
        bool matches = true;
        for (const C2String& ingredient : recipe.second)
            if (!ingredient.EqualsNoCase(first) && !ingredient.EqualsNoCase(second))
            {
                matches = false;
                break;
            }
        if (matches)
            return recipe.first;
    }
    return C2String();
}
