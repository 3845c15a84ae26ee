/*
 * Fixture and helpers shared by the options tests. The members set up the store before SetUp runs,
 * and SetUp installs the counting sink before a test builds its first C2Options. Stored and Store
 * go through COptionsKey and not through C2Options, so a test can compare memory with what was
 * really saved.
 */
#pragma once
// A settings store of its own for each test, in a fresh folder, with the
// render copies counted instead of posted, and direct access to the stored
// values.
#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/C2ConstArray.h"
#include "platform/Registry.h"
#include "profile/options/C2Options.h"
#include "profile/options/OptionsKey.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Inline, so that all test files including this header share one counter.
inline int g_renderCopies = 0;

// The sink receives ownership of the command and has to delete it.
inline void CountRenderCopy(CCoreThreadInterchangeData* command)
{
    ++g_renderCopies;
    delete command;
}

class OptionsStoreTest : public ::testing::Test
{
protected:
    static constexpr const char16_t* kRoot = u"Software\\Brastil Games\\Zad Kelmoth";
    static constexpr const char16_t* kOptions = u"Software\\Brastil Games\\Zad Kelmoth\\Options";
    static constexpr const char16_t* kDefaultProfile = u"Software\\Brastil Games\\Zad Kelmoth\\Profiles\\Default";

    void SetUp() override
    {
        C2ConstArray::RegisterDebugSwitches(); // the constants the settings read
        C2Options::SetRenderCommandSink(&CountRenderCopy);
        g_renderCopies = 0;
    }
    // The sink is static and would otherwise stay set for tests outside this fixture.
    void TearDown() override { C2Options::SetRenderCommandSink(nullptr); }

    static COptionsKey Key(const char16_t* path)
    {
        COptionsKey software = COptionsKey::OpenSoftwareForWriting();
        const C2String full(path);
        // "Software\" is nine characters long, and the key opened above already stands there.
        return software.Create(full.Mid(9)); // below "Software\"
    }
    // Gives an empty optional when there is no such number, which tests use to tell a missing
    // value from a stored 0.
    static std::optional<uint32_t> Stored(const char16_t* path, const char16_t* name)
    {
        return COptionsKey::OpenRead(C2String(path).Mid(9)).ReadDword(name);
    }
    static void Store(const char16_t* path, const char16_t* name, uint32_t value)
    {
        EXPECT_TRUE(Key(path).WriteDword(name, value));
    }
    static void StoreText(const char16_t* path, const char16_t* name, const char16_t* text)
    {
        EXPECT_TRUE(Key(path).WriteText(name, text));
    }

    // Must stay above m_registry, which is built from it and has to be destroyed first.
    TempFolder m_folder;
    ScopedRegistryFile m_registry{m_folder};
};
