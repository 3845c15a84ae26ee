#pragma once
// Alchemy recipes, read once from "cfg\Artifact\alchemyrecipes.cfg": the name
// of the item a recipe makes, mapped to its ingredient names in file order.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class CArtifactAlchemyRecipeMap : public A2Map<C2String, A2Array<C2String>>
{
public:
    explicit CArtifactAlchemyRecipeMap(const C2String& path) : m_path(path) {}

    // True when the file was read.
    bool Load();
    // The first recipe in name order whose every ingredient is one of the two
    // names (without regard to case); the empty text when none is.
    C2String FindRecipe(const C2String& first, const C2String& second) const;

private:
    C2String m_path;
};
