#pragma once
// Small item definitions for tests: a registry entry of a type, sub type and
// size, and items made from it by name.
#include "foundation/C2String.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CArtifact.h"

#include <gtest/gtest.h>

inline SArtifactProperties* DefineTestArtifact(CArtifactPropertiesMap& definitions, const char16_t* name,
                                               EARTIFACT_TYPE type, EArtifactSubType subType, int32_t width,
                                               int32_t height)
{
    SArtifactProperties* definition = definitions.CreateDefinition(C2String(name));
    definition->type = type;
    definition->subType = subType;
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, width);
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, height);
    return definition;
}

// A stack of the named definition; the test owns it.
inline CArtifact* MakeTestArtifact(CArtifactPropertiesMap& definitions, const char16_t* name, int32_t stack = 1)
{
    CArtifact* item = CArtifact::Create(definitions.FindByName(C2String(name))->id);
    EXPECT_NE(item, nullptr);
    if (item != nullptr)
        item->stackCount = stack;
    return item;
}
