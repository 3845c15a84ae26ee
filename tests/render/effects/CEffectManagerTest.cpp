// The effect manager: its random tables, loading effect files by name, the
// level section, and the instances the game keeps under its own keys.
#include "EffectTestArchive.h"
#include "TestEmitter.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/Random.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// An effect file (header and node list) in the folder's "effects" folder.
void WriteEffectFile(const TempFolder& folder, const std::string& relative, int32_t instancingMode = 1)
{
    // A newly built effect already holds its particle system node, so setting one field on that
    // node and storing the node list gives a complete, loadable file. The instancing mode decides
    // how keyed starts behave later: the tests use 0 for one system per key and 2 for one system
    // shared by the keys.
    CEffect effect;
    effect.GetSystemData()->m_nInstancingMode = instancingMode;
    C2Archive archive;
    effect.SerializeNodes(archive);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    // The length is passed explicitly because the block is binary: building the string from the
    // pointer alone would stop at the first zero byte and write a truncated file.
    folder.WriteFile(relative, std::string(reinterpret_cast<char*>(block), length));
    delete[] block;
}

// Runs the tests against the manager's single instance, with the global base directory pointed at
// a temporary folder. Destroying the instance after each test gives the next one an empty manager
// whose ids count from 1 again, which is why many tests can look up effect 1 directly.
class CEffectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GetBaseDirectory hands out a reference to shared state, so the old value is copied
        // before the next line overwrites it. Without the copy TearDown could not put it back, and
        // later tests in the same process would resolve paths in this folder.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        m_folder.MakeFolder("effects");
        m_manager = CEffectManager::GetInstance();
    }
    void TearDown() override
    {
        CEffectManager::DestroyInstance();
        GetBaseDirectory() = m_savedBase;
    }

    // The keyed record stores ids rather than pointers, so the key is resolved through the effect
    // table on each call. The key has to be in the table, so call this after a start and before
    // the stop.
    CEffect* Keyed(const CEffectManager::SSystemEffectID& key) const
    {
        return m_manager->FindEffect(m_manager->GetKeyedInstances().Get(key).nEffectId);
    }
    CParticleSystem* KeyedSystem(const CEffectManager::SSystemEffectID& key) const
    {
        // Resolved afresh on each call because the same key can name another system after it was
        // stopped and started again. A pointer kept from an earlier call may belong to a system
        // that is gone.
        const auto& record = m_manager->GetKeyedInstances().Get(key);
        return m_manager->GetParticleSystem(record.nEffectId, record.nSystemId);
    }

    TempFolder m_folder;
    C2String m_savedBase;
    CEffectManager* m_manager = nullptr;
};

// Only x varies, so a matrix found later tells which start it came from: PlacedAt(2) ends up as a
// translation of (2, 0, 0). The other placement fields keep their defaults, which leaves the
// effect unattached.
S2EffectPlacement PlacedAt(float x)
{
    S2EffectPlacement placement;
    placement.mPlacement = Translation(x, 0, 0);
    return placement;
}
} // namespace

TEST(CEffectManagerTables, DrawnFromTheThreadsGenerator)
{
    // The seed has to be set before the manager is built, since the constructor draws the tables.
    // The exact numbers below also depend on the order of the draws, so adding or reordering a
    // draw in the constructor changes them.
    platform::SeedRandom(1);
    CEffectManager manager;
    EXPECT_EQ(manager.GetRandomCursor(), 41);
    EXPECT_EQ(manager.GetRandomWord(0), 27606);
    EXPECT_EQ(manager.GetRandomFloat(0), 26500.0f / 32767.0f);
    const D3DXVECTOR3 direction = manager.GetRandomDirection(0);
    EXPECT_NEAR(direction.x, -0.8600f, 1e-4f);
    EXPECT_NEAR(direction.y, -0.5087f, 1e-4f);
    EXPECT_NEAR(direction.z, 0.0403f, 1e-4f);
    EXPECT_EQ(manager.GetRandomWord(1), 801);
    // Samples the tables at every 997th index instead of walking them whole. The low byte of a
    // word may not exceed 254: word 0 above, 27606, is 0x6BD6, whose low byte is 214. Directions
    // must have unit length, whichever entry is picked.
    for (int32_t i = 0; i < CEffectManager::kTableSize; i += 997)
    {
        EXPECT_LE(manager.GetRandomWord(static_cast<uint16_t>(i)) & 0xFF, 254);
        EXPECT_NEAR(D3DXVec3Length(&manager.GetRandomDirection(static_cast<uint16_t>(i))), 1.0f, 1e-4f);
    }
}

TEST_F(CEffectManagerTest, LoadsEachNameOnceAndHashesItAsGiven)
{
    WriteEffectFile(m_folder, "effects/fire.qze");
    m_manager->LoadEffect(u"fire.qze", 0);
    ASSERT_EQ(m_manager->GetEffects().GetCount(), 1);
    EXPECT_TRUE(m_manager->GetEffectsByName().Contains(HashName(u"fire.qze")));
    m_folder.WriteFile("effects/fire.qze", "");
    m_manager->LoadEffect(u"fire.qze", 0); // found by name: the (now broken) file is not read
    EXPECT_EQ(m_manager->GetEffects().GetCount(), 1);
    // The file must be readable again here, because the next name has a hash the manager does not
    // know and is therefore read from disk. The two spellings reach the same file but give
    // different hashes: HashName does not fold case.
    WriteEffectFile(m_folder, "effects/fire.qze");
    m_manager->LoadEffect(u"Fire.qze", 0); // another hash, so another effect of the same file
    EXPECT_EQ(m_manager->GetEffects().GetCount(), 2);
    const CEffect* effect = m_manager->FindEffect(1);
    EXPECT_EQ(effect->m_nOwnerKind, CEffect::kOwnerByName);
    EXPECT_EQ(effect->GetFolder(), m_folder.GamePath(u"effects\\"));

    m_manager->Clear();
    // Clear also resets the id counter. Two effects were loaded before, so without the reset the
    // new one would get id 3.
    EXPECT_EQ(m_manager->AddEmptyEffect(), 1);
}

TEST_F(CEffectManagerTest, RefusesNamesThatLeaveTheGameFoldersAndBrokenFiles)
{
    // This file really exists one level above the effects folder. The climbing names below would
    // therefore load it if they were followed, so an empty table shows that the name was refused
    // and not merely that nothing was found.
    WriteEffectFile(m_folder, "x.qze");
    m_folder.WriteFile("effects/broken.qze", "QZ");
    for (const char16_t* name : {u"..\\x.qze", u"C:x.qze", u"/x.qze", u"a\\..\\..\\x.qze", u"", u"missing.qze",
                                 u"broken.qze"})
    {
        m_manager->LoadEffect(name, 0);
        // A failure prints the length of the name, which is enough to tell the cases apart: 8, 7,
        // 6, 13, 0, 11 and 10 characters in list order.
        EXPECT_TRUE(m_manager->GetEffects().IsEmpty()) << std::u16string(name).size();
        // A failed load must not leave its hash behind either. Loading goes by name first, so a
        // leftover entry would make a later attempt look like an effect that is already there.
        EXPECT_TRUE(m_manager->GetEffectsByName().IsEmpty());
    }
    m_manager->LoadEffect(u"\\x.qze", 0); // the base directory itself
    EXPECT_EQ(m_manager->GetEffects().GetCount(), 1);
}

// Stores a mix of effects and loads the section back into the same manager. Three level effects
// get ids 1 to 3, an empty one gets 4, effect 1 is removed, and a last level effect gets 5.
// Effects 2, 3 and 5 belong in the section; effect 4 does not, as its owner kind is not the level.
TEST_F(CEffectManagerTest, LevelSectionHoldsTheLevelsOwnEffects)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* effect = new CEffect();
        effect->AddParticleSystem(Translation(static_cast<float>(i), 0, 0), nullptr, true);
        m_manager->AddEffect(effect, CEffect::kOwnerLevel);
    }
    m_manager->AddEmptyEffect();
    m_manager->RemoveEffect(1);
    auto* late = new CEffect();
    // The inner call runs first and returns the system id that the spawn needs. The offset of 9
    // marks this effect, so it can be recognised after loading has given it another id.
    late->SpawnInstance(late->AddParticleSystem(Translation(0, 0, 0), nullptr, true), Translation(9, 0, 0), 0.0f);
    m_manager->AddEffect(late, CEffect::kOwnerLevel);
    C2Archive archive;
    ASSERT_TRUE(m_manager->Serialize(archive));
    archive.RewindForLoad();
    int32_t count = 0;
    archive.ReadInt32(count);
    EXPECT_EQ(count, 3);

    // The count was already consumed above, so the archive goes back to its start before the
    // manager reads the section itself.
    archive.RewindForLoad();
    ASSERT_TRUE(m_manager->Serialize(archive));
    EXPECT_EQ(archive.GetRemaining(), 0u);
    // The manager held four effects before this load and holds three after it, so loading replaces
    // the effects rather than adding to them. The ids are handed out again from 1 without the gaps
    // they had when stored.
    ASSERT_EQ(m_manager->GetEffects().GetCount(), 3);
    for (uint16_t id = 1; id <= 3; ++id)
    {
        const CEffect* effect = m_manager->FindEffect(id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_nOwnerKind, CEffect::kOwnerLevel);
        EXPECT_TRUE(effect->m_bAutostart);
        EXPECT_TRUE(effect->FindParticleSystem(1)->IsRunning());
    }
    // Effects are stored in id order, so the late one, formerly id 5, comes back last as id 3.
    EXPECT_EQ(m_manager->FindEffect(3)->FindParticleSystem(1)->FindInstance(1)->mWorld, Translation(9, 0, 0));

    // A section cut short fails without a crash.
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);
    C2Archive cut;
    // Half the bytes still begin with a count of three, so reading starts normally and runs out of
    // data partway through the effects.
    cut.SetData(bytes.data(), static_cast<uint32_t>(bytes.size() / 2));
    cut.RewindForLoad();
    EXPECT_FALSE(m_manager->Serialize(cut));
}

TEST(CEffectManagerKeys, OrderedUnsigned)
{
    // As a signed number 0x80000000 is negative and would sort below 0x7FFFFFFF. The order has to
    // treat the fields as unsigned, because hashes use the full 32 bits.
    const CEffectManager::SSystemEffectID high{0x80000000u, 0, 0}, low{0x7FFFFFFFu, 0, 0};
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // The first field decides before the second is looked at, even when the second is at its
    // maximum. The extra parentheses keep the macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_TRUE((CEffectManager::SSystemEffectID{1, 0xFFFFFFFFu, 0} < CEffectManager::SSystemEffectID{2, 0, 0}));
    EXPECT_TRUE((CEffectManager::SSystemEffectID{1, 1, 5} < CEffectManager::SSystemEffectID{1, 1, 0x80000000u}));
}

TEST_F(CEffectManagerTest, OwnSystemPerInstanceMovesStopsAndRestarts)
{
    WriteEffectFile(m_folder, "effects/smoke.qze", 0);
    m_manager->LoadEffect(u"smoke.qze", 0);
    const CEffectManager::SSystemEffectID key{HashName(u"smoke.qze"), 7, 8};
    m_manager->StartEffectInstance(key, PlacedAt(1), 0.0f);
    // A system without emitters counts as finished and is removed in its first update. The test
    // emitter keeps this one alive through the Update below.
    GiveEmitter(KeyedSystem(key));
    m_manager->StartEffectInstance(key, PlacedAt(2), 0.0f);
    CEffect* effect = Keyed(key);
    EXPECT_EQ(effect->GetParticleSystemCount(), 1);
    EXPECT_EQ(KeyedSystem(key)->GetInstanceCount(), 1);
    // In this mode the placement moves the whole system, so its one instance stays at the origin.
    // The second start under the same key reuses the system, and the new position of x = 2 reaches
    // it in the next Update.
    EXPECT_EQ(KeyedSystem(key)->FindInstance(1)->mWorld, Translation(0, 0, 0));
    m_manager->Update(16.0f);
    EXPECT_EQ(KeyedSystem(key)->m_mWorld, Translation(2, 0, 0));
    EXPECT_TRUE(KeyedSystem(key)->IsRunning());

    // A fade time of 0 removes the system at once, together with the key's record. The effect
    // itself stays, so the pointer fetched earlier can still be used.
    m_manager->StopKeyedEffect(key, 0.0f);
    EXPECT_EQ(effect->GetParticleSystemCount(), 0);
    EXPECT_TRUE(m_manager->GetKeyedInstances().IsEmpty());

    m_manager->StartEffectInstance(key, PlacedAt(3), 0.0f);
    // The system id is noted now because the stop below drops the key at once, even though the
    // system lives on for its 300 ms fade.
    const uint16_t first = m_manager->GetKeyedInstances().Get(key).nSystemId;
    GiveEmitter(KeyedSystem(key));
    m_manager->StopKeyedEffect(key, 300.0f);
    EXPECT_FALSE(m_manager->GetKeyedInstances().Contains(key));
    EXPECT_EQ(effect->FindParticleSystem(first)->m_nSystemFadeMode, PS_FADE_OUT_REMOVE);
    // The old system is still fading, but the key no longer refers to it, so this start builds a
    // second system beside it instead of reviving the first.
    m_manager->StartEffectInstance(key, PlacedAt(4), 0.0f);
    EXPECT_NE(m_manager->GetKeyedInstances().Get(key).nSystemId, first);
    EXPECT_EQ(effect->GetParticleSystemCount(), 2);

    // Unknown names do nothing.
    m_manager->StartEffectInstance({HashName(u"other.qze"), 7, 8}, PlacedAt(1), 0.0f);
    EXPECT_EQ(m_manager->GetKeyedInstances().GetCount(), 1);
}

TEST_F(CEffectManagerTest, SharedSystemHoldsOneInstancePerKey)
{
    WriteEffectFile(m_folder, "effects/spark.qze", 2);
    m_manager->LoadEffect(u"spark.qze", 0);
    const uint32_t hash = HashName(u"spark.qze");
    for (uint32_t owner = 1; owner <= 3; ++owner)
    {
        // The owner number doubles as the x offset, so instance 2 is expected at x = 2. All three
        // keys join one system, which is why a single emitter, given after the first start, is
        // enough.
        m_manager->StartEffectInstance({hash, owner, 0}, PlacedAt(static_cast<float>(owner)), 100.0f);
        if (owner == 1)
            GiveEmitter(KeyedSystem({hash, 1, 0}));
    }
    CEffect* effect = m_manager->FindEffect(1);
    ASSERT_EQ(effect->GetParticleSystemCount(), 1);
    CParticleSystem* system = KeyedSystem({hash, 2, 0});
    EXPECT_EQ(system->GetInstanceCount(), 3);
    EXPECT_EQ(system->FindInstance(2)->mWorld, Translation(2, 0, 0));
    EXPECT_EQ(system->FindInstance(2)->nFadeMode, PS_FADE_IN);

    // Fading out marks the instance for removal but leaves its key in the table, unlike a stop.
    // After key 1 is stopped with time 0, instances 2 and 3 and their two records remain.
    m_manager->FadeOutKeyedEffect({hash, 3, 0}, 50.0f);
    EXPECT_EQ(system->FindInstance(3)->nFadeMode, PS_FADE_OUT_REMOVE);
    m_manager->StopKeyedEffect({hash, 1, 0}, 0.0f);
    EXPECT_EQ(system->GetInstanceCount(), 2);
    EXPECT_EQ(m_manager->GetKeyedInstances().GetCount(), 2);
    m_manager->ClearKeyedEffects();
    EXPECT_EQ(effect->GetParticleSystemCount(), 0);
    EXPECT_TRUE(m_manager->GetKeyedInstances().IsEmpty());
}

TEST_F(CEffectManagerTest, FinishedSystemsDropTheirKeysInTheNextFrame)
{
    WriteEffectFile(m_folder, "effects/smoke.qze", 0);
    m_manager->LoadEffect(u"smoke.qze", 0);
    const CEffectManager::SSystemEffectID key{HashName(u"smoke.qze"), 1, 1};
    // No emitter is given here on purpose: the system finishes in its first update, and the same
    // Update call must also clear the record that points to it.
    m_manager->StartEffectInstance(key, PlacedAt(1), 0.0f);
    m_manager->Update(16.0f);
    EXPECT_TRUE(m_manager->GetKeyedInstances().IsEmpty());
    EXPECT_EQ(m_manager->FindEffect(1)->GetParticleSystemCount(), 0);
}

TEST_F(CEffectManagerTest, InstancesFollowTheirEntity)
{
    // Static storage lets the callback below read the flag without capturing it, and lets the test
    // switch the entity off and on between updates.
    static bool s_present = true;
    CEffectManager::SScene scene;
    scene.getEntityWorldMatrix = [](int32_t id, uint32_t kind, D3DXMATRIX& out) {
        // Answers for one id and kind only, so the matrix arrives only if both values of the
        // attachment are passed through unchanged. Returning false reports that the entity is not
        // there.
        if (!s_present || id != 5 || kind != 6)
            return false;
        out = Translation(10, 0, 0);
        return true;
    };
    m_manager->SetScene(scene);
    WriteEffectFile(m_folder, "effects/aura.qze", 2);
    m_manager->LoadEffect(u"aura.qze", 0);
    const CEffectManager::SSystemEffectID key{HashName(u"aura.qze"), 1, 1};
    S2EffectPlacement placement = PlacedAt(1);
    placement.placementAttachment = {5, 6, -2, false};
    placement.bFollow = true;
    m_manager->StartEffectInstance(key, placement, 0.0f);
    CParticleSystem* system = KeyedSystem(key);
    GiveEmitter(system);
    m_manager->Update(16.0f);
    // The entity's matrix replaces the placement rather than adding to it: the result is x = 10,
    // not 11.
    EXPECT_EQ(system->FindInstance(1)->mWorld, Translation(10, 0, 0));
    EXPECT_TRUE(system->HasActiveInstance());
    // While the entity is missing the instance is switched off but kept, so it becomes active
    // again once the entity is back, without a new start.
    s_present = false;
    m_manager->Update(16.0f);
    EXPECT_FALSE(system->HasActiveInstance());
    s_present = true;
    m_manager->Update(16.0f);
    EXPECT_TRUE(system->HasActiveInstance());
    EXPECT_EQ(system->GetSource()[0], 5);
    EXPECT_EQ(system->GetSource()[1], 6);
}

TEST_F(CEffectManagerTest, SwitchesAndForwardedState)
{
    const uint16_t id = m_manager->AddEmptyEffect();
    CEffect* effect = m_manager->FindEffect(id);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const uint16_t system = m_manager->AddParticleSystem(id, identity);
    GiveEmitter(effect->FindParticleSystem(system));
    m_manager->SpawnInstance(id, system, identity, 0.0f);

    // The valid groups are 0 to 3. Switching a group outside that range, on either side, is
    // ignored and must not disturb its neighbours.
    m_manager->SetGroupEnabled(4, false);
    m_manager->SetGroupEnabled(-1, false);
    for (int32_t group = 0; group < 4; ++group)
        EXPECT_TRUE(m_manager->IsGroupEnabled(group));
    m_manager->SetGroupEnabled(2, false);
    EXPECT_FALSE(m_manager->IsGroupEnabled(2));

    m_manager->ForwardToEffect(id, system, 2);
    EXPECT_EQ(effect->FindParticleSystem(system)->GetPhase(), 2);
    // A value of 3 is out of range and resets the phase to 0. It does not leave the earlier 2 in
    // place.
    m_manager->ForwardToEffect(id, system, 3);
    EXPECT_EQ(effect->FindParticleSystem(system)->GetPhase(), 0);

    m_manager->ClearGroupInstanceFlag(effect->m_nGroupHash);
    EXPECT_FALSE(effect->FindParticleSystem(system)->HasActiveInstance());
    m_manager->SetGroupInstanceFlag(effect->m_nGroupHash);
    EXPECT_TRUE(effect->FindParticleSystem(system)->HasActiveInstance());

    // Paused: a system that follows the pause stands still.
    m_manager->SpawnInstance(id, system, identity, 100.0f);
    // Instance 2 is fading in over 100 ms. The 50 ms passed while paused leave its elapsed time at
    // 0, and the same step after the pause brings it to 50, so paused time is dropped and not made
    // up later.
    m_manager->SetPaused(true);
    m_manager->Update(50.0f);
    EXPECT_EQ(effect->FindParticleSystem(system)->FindInstance(2)->fFadeElapsed, 0.0f);
    m_manager->SetPaused(false);
    m_manager->Update(50.0f);
    EXPECT_EQ(effect->FindParticleSystem(system)->FindInstance(2)->fFadeElapsed, 50.0f);

    m_manager->RestartEffect(id);
    EXPECT_TRUE(effect->FindParticleSystem(system)->IsRunning());
    m_manager->Clear();
    EXPECT_TRUE(m_manager->GetEffects().IsEmpty());
    EXPECT_FALSE(m_manager->IsGroupEnabled(2)); // the group switches survive a clear
}

// A removed effect takes its keyed records and its name entry with it: the
// name loaded again is a new effect, and an old key neither moves nor stops
// the system another key started in it.
TEST_F(CEffectManagerTest, RemovingAnEffectForgetsItsKeysAndName)
{
    struct Case
    {
        const char* what;
        int32_t instancingMode;
    };
    const Case cases[] = {
        {"a system per instance", 0},
        {"one shared system", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The second case writes the same file names with another mode. Without this clear the
        // names would still be known, and the effects of the first case would be used instead of
        // the new files.
        m_manager->Clear();
        WriteEffectFile(m_folder, "effects/smoke.qze", c.instancingMode);
        WriteEffectFile(m_folder, "effects/spark.qze", c.instancingMode);
        const uint32_t smoke = HashName(u"smoke.qze");
        const uint32_t spark = HashName(u"spark.qze");
        m_manager->LoadEffect(u"smoke.qze", 0);
        m_manager->LoadEffect(u"spark.qze", 0);
        const uint16_t oldId = m_manager->GetEffectsByName().Get(smoke);
        const CEffectManager::SSystemEffectID oldKey{smoke, 1, 0}, newKey{smoke, 2, 0}, sparkKey{spark, 1, 0};
        m_manager->StartEffectInstance(oldKey, PlacedAt(1), 0.0f);
        m_manager->StartEffectInstance(sparkKey, PlacedAt(1), 0.0f);

        m_manager->RemoveEffect(oldId);
        EXPECT_EQ(m_manager->FindEffect(oldId), nullptr);
        EXPECT_FALSE(m_manager->GetEffectsByName().Contains(smoke));
        EXPECT_FALSE(m_manager->GetKeyedInstances().Contains(oldKey));
        EXPECT_TRUE(m_manager->GetKeyedInstances().Contains(sparkKey)) << "another effect's key stays";
        EXPECT_TRUE(m_manager->GetEffectsByName().Contains(spark));
        m_manager->RemoveEffect(oldId); // absent: nothing happens
        EXPECT_EQ(m_manager->GetKeyedInstances().GetCount(), 1);

        m_manager->LoadEffect(u"smoke.qze", 0);
        const uint16_t newId = m_manager->GetEffectsByName().Get(smoke);
        // The id must not be handed out again although effect oldId is gone, since anything still
        // holding the old id would then reach the new effect.
        ASSERT_NE(newId, oldId);
        // The new key starts first, so it takes the first system or instance of the reloaded
        // effect. A stale record under the old key could point at exactly that one, and the next
        // line would then move it instead of starting its own.
        m_manager->StartEffectInstance(newKey, PlacedAt(2), 0.0f);
        m_manager->StartEffectInstance(oldKey, PlacedAt(3), 0.0f);
        ASSERT_TRUE(m_manager->GetKeyedInstances().Contains(oldKey)) << "the old key starts anew";
        const auto& started = m_manager->GetKeyedInstances().Get(oldKey);
        const auto& other = m_manager->GetKeyedInstances().Get(newKey);
        EXPECT_EQ(started.nEffectId, newId);
        // Which id differs depends on the mode: separate systems differ in the system id, while
        // keys sharing a system differ in the instance id.
        EXPECT_TRUE(started.nSystemId != other.nSystemId || started.nInstanceId != other.nInstanceId);
        CParticleSystem* otherSystem = m_manager->GetParticleSystem(newId, other.nSystemId);
        ASSERT_NE(otherSystem, nullptr);
        const int32_t otherInstances = otherSystem->GetInstanceCount();

        // Stopping the old key touches only what it started itself.
        m_manager->StopKeyedEffect(oldKey, 0.0f);
        ASSERT_TRUE(m_manager->GetKeyedInstances().Contains(newKey));
        // Fetched again because a stop can delete systems; the earlier pointer must not be used
        // before this lookup confirms that the system is still there.
        otherSystem = m_manager->GetParticleSystem(newId, other.nSystemId);
        ASSERT_NE(otherSystem, nullptr);
        // With a shared system the count drops from 2 to 1. With separate systems the old key's
        // own system goes, and this one keeps its single instance.
        EXPECT_EQ(otherSystem->GetInstanceCount(), c.instancingMode == 2 ? otherInstances - 1 : otherInstances);
        EXPECT_NE(otherSystem->FindInstance(m_manager->GetKeyedInstances().Get(newKey).nInstanceId), nullptr);
    }
}
