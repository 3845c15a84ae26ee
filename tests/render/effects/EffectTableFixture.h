#pragma once
// Fixed random tables for the effect tests: every fraction 0.5, every word
// the next index, every direction +Z, the global cursor at 0; a test then
// sets the entries its case reads. The manager is destroyed afterwards, so
// the next test starts from tables drawn as the game draws them.
#include "render/effects/CEffectManager.h"

#include <gtest/gtest.h>

class EffectTableFixture
{
public:
    EffectTableFixture()
    {
        CEffectManager::DestroyInstance();
        manager = CEffectManager::GetInstance();
        for (int32_t i = 0; i < CEffectManager::kTableSize; ++i)
        {
            const auto index = static_cast<uint16_t>(i);
            manager->SetRandomFloat(index, 0.5f);
            manager->SetRandomWord(index, static_cast<uint16_t>(index + 1));
            manager->SetRandomDirection(index, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
        }
        manager->SetRandomCursor(0);
    }
    ~EffectTableFixture() { CEffectManager::DestroyInstance(); }
    EffectTableFixture(const EffectTableFixture&) = delete;
    EffectTableFixture& operator=(const EffectTableFixture&) = delete;

    // Fractions from the index on.
    void Fractions(uint16_t index, std::initializer_list<float> values)
    {
        for (float value : values)
            manager->SetRandomFloat(index++, value);
    }

    CEffectManager* manager = nullptr;
};

class EffectTableTest : public ::testing::Test
{
protected:
    EffectTableFixture tables;
};
