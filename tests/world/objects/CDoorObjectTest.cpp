// Doors: built from their map record with a door interaction, written back
// into it, and measured from the side they are approached from.
#include "world/objects/CDoorObject.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/animation/S2AnimationEntry.h"
#include "tests/support/BattleFixture.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Door.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

namespace
{
// The constructor turns the record into a name, whose hash identifies the door, and a
// CInteraction_Door that holds the key and whether it is used up. The interaction carries the same
// name hash as the door.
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
    // Must leave the door shut, since IsOpenAtStart is false.
    door.ApplyInitialState(); // a closed door stays as it is
    EXPECT_FALSE(door.IsOpen());
}

// Each row goes from record to door to record twice. The second pass shows that what StoreToData
// writes is enough to build an equal door again.
TEST(CDoorObjectTest, StoreAndRestoreKeepEveryField)
{
    struct Case
    {
        const char16_t* name;
        uint32_t key;
        bool destroy;
    };
    // Covers a door without a key, one whose key is destroyed, and an empty name, which must not
    // cost the door its key.
    const Case cases[] = {{u"Gate", 0, false}, {u"Vault", 0x12345678, true}, {u"", 7, false}};
    for (const Case& c : cases)
    {
        C2DoorData record;
        record.instanceid = C2String(c.name);
        record.requireditem = c.key;
        record.destroyitem = c.destroy;
        CDoorObject door(record);
        C2DoorData stored;
        // Starts from the opposite of the expected value, so the check fails if StoreToData leaves
        // the field alone.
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

// The default constructor makes a door with no name and no interaction, so callers must expect
// null from GetInteraction. With no key of its own, StoreToData leaves the record's 9 as it was.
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

// GetRadiusTowards picks the size by the side the other object is on, relative to the door's
// facing. Facing +x, it gives size x = 4 for something ahead or behind and size y = 10 for
// something to either side.
TEST(CDoorObjectTest, AheadMeetsSizeXAndBesideMeetsSizeY)
{
    CDoorObject door;
    door.SetPosition(D3DXVECTOR3(0, 0, 0));
    door.SetDirection(D3DXVECTOR3(1, 0, 0));
    door.SetSize(D3DXVECTOR3(4, 10, 3));
    // Serves only as a position to measure towards.
    CDoorObject other;
    struct Case
    {
        D3DXVECTOR3 at;
        float radius;
    };
    // The distance is 50 in every row, so only the side can change the result.
    const Case cases[] = {{{50, 0, 0}, 4}, {{-50, 0, 0}, 4}, {{0, 50, 0}, 10}, {{0, -50, 0}, 10}};
    for (const Case& c : cases)
    {
        other.SetPosition(c.at);
        EXPECT_NEAR(door.GetRadiusTowards(&other), c.radius, 1e-4f) << c.at.x << "," << c.at.y;
    }
}
// A door takes its size and facing from its prop's box, scaled as the prop is.
TEST(CDoorObjectTest, ThePropsBoxGivesSizeAndFacing)
{
    CBattleFixture battle;
    CGameObjectManager* manager = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(manager, nullptr);
    // Ties the parts together: the loaded reply files the animation helper under this number, and
    // the prop names it as its model.
    constexpr int32_t kDoorPropModel = 4711;
    // One clip of one frame: its box has centre (1, 2, 3) and size (10, 4, 6).
    static const float kDoorPropBox[6] = {1.0f, 2.0f, 3.0f, 10.0f, 4.0f, 6.0f};
    auto* helper = new C2AnimHelper();
    helper->m_nAnimationKey = 0xD0012ull;
    S2AnimationEntry clip;
    clip.nFrameCount = 1;
    clip.nLength = 100;
    helper->m_entries.Add(clip);
    // The helper stores only this pointer, which is why the array is static and outlives it.
    helper->m_pFrameBoxes = reinterpret_cast<const uint8_t*>(kDoorPropBox);
    // The stride from one frame's box to the next: six floats, 24 bytes.
    helper->m_nFrameBoxSize = sizeof(kDoorPropBox);
    auto* loaded = new CCTID_MC_Soldier_Loaded(kDoorPropModel, helper, nullptr);
    // Handing the core the reply makes the box known without loading a model file. The test frees
    // the reply itself but not the helper inside it.
    battle.Core()->HandleMainCoreCommand(loaded);
    delete loaded;

    // Scale 2 and a quarter turn: the prop's -y axis points along +x.
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2.0f, 2.0f, 2.0f);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, 3.14159265f / 2.0f);
    D3DXMATRIX placement;
    // D3DX multiplies row vectors from the left, so the scale is applied first and then the turn.
    D3DXMatrixMultiply(&placement, &scale, &turn);
    auto* prop = new CTerrainGameObject(kDoorPropModel, 0, HashName(u"Leaf"), 0, placement, D3DXVECTOR3(0, 0, 0),
                                        D3DXVECTOR3(1, 1, 1));
    prop->SetModel(kDoorPropModel, nullptr);
    // The door finds its prop under the hash of its own name, so the prop must be in this table
    // before the bounds are updated.
    manager->GetTerrainObjects().Set(prop->GetNameHash(), prop);

    C2DoorData record;
    record.instanceid = C2String(u"Leaf");
    CDoorObject door(record);
    // Needs the box, the prop and the matching name in place, all set up above.
    door.UpdateBoundsFromProp();
    // The centre is scaled by 2 but not turned: (1, 2, 3) becomes (2, 4, 6).
    EXPECT_NEAR(door.GetShapeCentre().x, 2.0f, 1e-4f);
    EXPECT_NEAR(door.GetShapeCentre().y, 4.0f, 1e-4f);
    EXPECT_NEAR(door.GetShapeCentre().z, 6.0f, 1e-4f);
    // The size is scaled and then halved, as it holds half extents: (10, 4, 6) * 2 / 2 is (10, 4,
    // 6) again.
    EXPECT_NEAR(door.GetSize().x, 10.0f, 1e-4f);
    EXPECT_NEAR(door.GetSize().y, 4.0f, 1e-4f);
    EXPECT_NEAR(door.GetSize().z, 6.0f, 1e-4f);
    EXPECT_NEAR(door.GetSizeXSquared(), 100.0f, 1e-2f);
    // The facing is the prop's -y axis after the turn: a quarter turn takes (0, -1) to (1, 0).
    EXPECT_NEAR(door.GetDirection().x, 1.0f, 1e-5f);
    EXPECT_NEAR(door.GetDirection().y, 0.0f, 1e-5f);

    // Without a prop of its name a door keeps its size.
    C2DoorData other;
    // Names are hashed as written, so "leaf" does not find the prop "Leaf".
    other.instanceid = C2String(u"leaf");
    CDoorObject lone(other);
    lone.UpdateBoundsFromProp();
    EXPECT_EQ(lone.GetSize(), D3DXVECTOR3(1, 1, 1));
}
} // namespace
