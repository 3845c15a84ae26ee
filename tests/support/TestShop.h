#pragma once
// Trading in tests: a shop whose stock the test fills (no restock, any stock
// size), and the item definitions the trading tests share. The potion has
// Value 150, so it sells for 120 and buys for 405 at the default price
// multipliers, and stacks to 20.
#include "foundation/C2String.h"
#include "items/CArtifactPropertiesMap.h"
#include "tests/support/TestArtifacts.h"
#include "world/interactions/CInteraction_Shop.h"

#include <cstdint>

class CTestShop : public CInteraction_Shop
{
public:
    explicit CTestShop(EINTERACTION_TYPE kind = INTERACTION_SHOP, int32_t columns = 10, int32_t rows = 8)
        : CInteraction_Shop(kind, C2String(u""), columns, rows)
    {
    }
    // The test's stock stays as the test made it.
    void Restock() override {}
};

// Definitions by name: "Potion" (1 x 1, Value 150, Stackable 20), "Flask"
// (a potion of another kind, Value 10, no stacking), "Sword" (1 x 3, Value
// 100), "Helmet" (2 x 1, Value 50), "Armour" (2 x 2,
// Value 120), "Ring" (1 x 1, Value 80), "Trophy" and
// "Trophy2" (1 x 1, Value 40), "QuestItem" (1 x 1, Value 10) and "Junk" (1 x 1, Value 0).
inline void DefineTestTradeArtifacts(CArtifactPropertiesMap& definitions)
{
    struct SDefinition
    {
        const char16_t* name;
        EARTIFACT_TYPE type;
        EArtifactSubType subType;
        int32_t width;
        int32_t height;
        int32_t value;
        int32_t stackable;
    };
    const SDefinition table[] = {
        {u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1, 150, 20},
        {u"Flask", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_MANAPOTION, 1, 1, 10, 0},
        {u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3, 100, 0},
        {u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 1, 50, 0},
        {u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2, 120, 0},
        {u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1, 80, 0},
        {u"Trophy", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, 1, 1, 40, 0},
        {u"Trophy2", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, 1, 1, 40, 0},
        {u"QuestItem", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1, 10, 0},
        {u"Junk", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1, 0, 0},
    };
    for (const SDefinition& entry : table)
    {
        SArtifactProperties* definition =
            DefineTestArtifact(definitions, entry.name, entry.type, entry.subType, entry.width, entry.height);
        definition->properties.Set(ARTIFACT_PROPERTY_VALUE, entry.value);
        if (entry.stackable > 0)
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, entry.stackable);
    }
}
