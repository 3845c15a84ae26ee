// An item made only to be looked at (a reward's tooltip): the same item as
// Create gives, but no registry holds it and the artifact ids that every
// machine draws in step do not move.
#include "items/CArtifact.h"
#include "tests/items/ArtifactTestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const char* kUnregisteredDefinitions =
    "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\nParry=5\nParryMax=15\n"
    "Enchantments=keen_edge(value=3;kill_soldier=5)\n}\n";

class ArtifactUnregisteredTest : public ::testing::Test
{
protected:
    ArtifactTestWorld world{kUnregisteredDefinitions, kArtifactTestEnchantments};
};
} // namespace

TEST_F(ArtifactUnregisteredTest, TheLookTakesNoIdAndNoPlaceInTheRegistry)
{
    CArtifact* before = CArtifact::Create(ArtifactTestId(u"Blade"));
    ASSERT_NE(before, nullptr);
    const uint32_t next = CIDHolder::IdCounters().Get(EID_ARTIFACT);
    const int32_t registered = ArtifactTestWorld::Entities()->m_Artifacts.GetCount();

    std::unique_ptr<CArtifact> look(CArtifact::CreateUnregistered(ArtifactTestId(u"Blade")));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->id, 0u);
    EXPECT_EQ(look->GetProperties(), before->GetProperties());
    EXPECT_EQ(look->enchantments.GetCount(), before->enchantments.GetCount());
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_ARTIFACT), next);
    EXPECT_EQ(ArtifactTestWorld::Entities()->m_Artifacts.GetCount(), registered);

    // The next registered item takes the id it would have taken anyway.
    CArtifact* after = CArtifact::Create(ArtifactTestId(u"Blade"));
    EXPECT_EQ(after->id, next);
    EXPECT_EQ(CArtifact::CreateUnregistered(ArtifactTestId(u"Missing")), nullptr);
}

TEST_F(ArtifactUnregisteredTest, CopiesUnderTheScopeAreListedOnlyWhenRegistered)
{
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    ASSERT_NE(blade, nullptr);
    const uint32_t next = CIDHolder::IdCounters().Get(EID_ARTIFACT);
    CArtifact* copy = CArtifact::CloneUnregistered(blade);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 0u);
    EXPECT_EQ(copy->enchantments.GetCount(), blade->enchantments.GetCount());
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_ARTIFACT), next);
    EXPECT_FALSE(CArtifact::IsCreatingUnregistered()); // the scope ended with the copy

    ASSERT_TRUE(copy->Register());
    EXPECT_EQ(copy->id, next);
    EXPECT_EQ(ArtifactTestWorld::Entities()->GetArtifact(copy->id), copy);
    EXPECT_TRUE(copy->Register()); // listed already: nothing changes
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_ARTIFACT), next + 1);
}

TEST_F(ArtifactUnregisteredTest, RemovingAlchemyEnchantmentsKeepsTheOthers)
{
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    ASSERT_NE(blade, nullptr);
    const int32_t own = blade->enchantments.GetCount();
    CArtifact::SEnchantment added;
    added.kind = ENCHANTMENT_KIND_ENCHANTING;
    blade->enchantments.Add(added);
    blade->enchantments.Add(added);
    blade->RemoveAlchemyEnchantments();
    EXPECT_EQ(blade->enchantments.GetCount(), own);
    EXPECT_EQ(blade->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ENCHANTING, false), 0);
}
