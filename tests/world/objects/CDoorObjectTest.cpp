// Doors: built from their map record with a door interaction, written back
// into it, and measured from the side they are approached from.
#include "world/objects/CDoorObject.h"

#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "world/interactions/CInteraction_Door.h"

#include <gtest/gtest.h>

namespace
{
TEST(CDoorObjectTest, TheRecordBuildsAClosedDoorWithItsKey)
{
    C2DoorData record;
    record.instanceid = C2String(u"Cellar_Door");
    record.requireditem = 0xCAFE;
    record.destroyitem = true;
    CDoorObject door(record);
    EXPECT_EQ(door.kind, EID_DOOR);
    EXPECT_EQ(door.GetNameHash(), HashName(u"Cellar_Door")) << "the name as written";
    CInteraction_Door* interaction = door.GetDoorInteraction();
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->GetKind(), INTERACTION_OPEN);
    EXPECT_EQ(interaction->GetRange(), 15.0f);
    EXPECT_EQ(interaction->GetDoorNameHash(), door.GetNameHash());
    EXPECT_EQ(interaction->GetKeyItem(), 0xCAFEu);
    EXPECT_TRUE(interaction->GetDestroyKey());
    EXPECT_FALSE(door.IsOpen());
    EXPECT_FALSE(door.IsOpenAtStart());
    door.ApplyInitialState(); // a closed door stays as it is
    EXPECT_FALSE(door.IsOpen());
}

TEST(CDoorObjectTest, StoreAndRestoreKeepEveryField)
{
    struct Case
    {
        const char16_t* name;
        uint32_t key;
        bool destroy;
    };
    const Case cases[] = {{u"Gate", 0, false}, {u"Vault", 0x12345678, true}, {u"", 7, false}};
    for (const Case& c : cases)
    {
        C2DoorData record;
        record.instanceid = C2String(c.name);
        record.requireditem = c.key;
        record.destroyitem = c.destroy;
        CDoorObject door(record);
        C2DoorData stored;
        stored.isopen = true; // overwritten by the door's state
        door.StoreToData(stored);
        EXPECT_EQ(stored.instanceid, record.instanceid);
        EXPECT_EQ(stored.requireditem, c.key);
        EXPECT_EQ(stored.destroyitem, c.destroy);
        EXPECT_FALSE(stored.isopen);

        CDoorObject restored(stored);
        C2DoorData again;
        restored.StoreToData(again);
        EXPECT_EQ(again.instanceid, record.instanceid);
        EXPECT_EQ(again.requireditem, c.key);
        EXPECT_EQ(again.destroyitem, c.destroy);
    }
}

TEST(CDoorObjectTest, ADoorWithoutRecordHasNoInteraction)
{
    CDoorObject door;
    EXPECT_EQ(door.GetNameHash(), 0u);
    EXPECT_EQ(door.GetName().GetLength(), 0);
    EXPECT_EQ(door.GetInteraction(), nullptr);
    EXPECT_FALSE(door.IsOpen());
    C2DoorData record;
    record.requireditem = 9;
    door.StoreToData(record);
    EXPECT_EQ(record.requireditem, 9u) << "without an interaction only the name is written";
}

TEST(CDoorObjectTest, AheadMeetsSizeXAndBesideMeetsSizeY)
{
    CDoorObject door;
    door.SetPosition(D3DXVECTOR3(0, 0, 0));
    door.SetDirection(D3DXVECTOR3(1, 0, 0));
    door.SetSize(D3DXVECTOR3(4, 10, 3));
    CDoorObject other;
    struct Case
    {
        D3DXVECTOR3 at;
        float radius;
    };
    const Case cases[] = {{{50, 0, 0}, 4}, {{-50, 0, 0}, 4}, {{0, 50, 0}, 10}, {{0, -50, 0}, 10}};
    for (const Case& c : cases)
    {
        other.SetPosition(c.at);
        EXPECT_NEAR(door.GetRadiusTowards(&other), c.radius, 1e-4f) << c.at.x << "," << c.at.y;
    }
}
} // namespace
