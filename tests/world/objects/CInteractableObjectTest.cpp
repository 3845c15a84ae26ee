// Interactable objects: what the map record makes of them, what they write
// back, how they hide and tell the other users, and how a linked object
// resolves to its prop.
#include "world/objects/CInteractableObject.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "tests/support/BattleFixture.h"
#include "world/interactions/CInteraction_Interaction.h"

#include <gtest/gtest.h>

namespace
{
// Builds the record for these tests; just the model and the instance name vary, since those two
// decide how an object gets its picture and its place. The rest is chosen to show up in a round
// trip: two interact positions to reveal a changed order, and one interaction entry with every
// field set.
C2InteractableObjectData Record(const char16_t* model, const char16_t* instance)
{
    C2InteractableObjectData record;
    record.model = C2String(model);
    record.instanceid = C2String(instance);
    record.position = D3DXVECTOR2(40.0f, 60.0f);
    // Length 3 on purpose: the object keeps the vector as given, and storing turns it into (0,
    // -1).
    record.orient = D3DXVECTOR2(0.0f, -3.0f);
    record.interactposition.Add(D3DXVECTOR2(1.0f, 2.0f));
    record.interactposition.Add(D3DXVECTOR2(3.0f, 4.0f));
    C2InteractionData entry;
    entry.type = 20;
    entry.param = C2String(u"lever");
    entry.storydata = C2String(u"Lever_Pulled");
    entry.active = false;
    record.interaction.Add(entry);
    return record;
}

TEST(CInteractableObjectTest, TheRecordBuildsTheObject)
{
    CBattleFixture battle;
    struct Case
    {
        const char16_t* model;
        const char16_t* instance;
        // True just for the row with an empty instance name. The Statue row has a model and still
        // ignores the record's position, so it is the instance name that decides.
        bool standsAlone; // takes its place from the record
    };
    const Case cases[] = {
        {u"Well", u"", true},
        {u"", u"cave_lever", false},      // no model: picture and place from its prop
        {u"Statue", u"Statue_01", false}, // a model of its own and a prop to drive
    };
    for (const Case& c : cases)
    {
        CInteractableObject object(Record(c.model, c.instance));
        const C2String model(c.model);
        EXPECT_EQ(object.kind, EID_INTERACTABLE);
        EXPECT_EQ(object.GetModelName(), model);
        EXPECT_EQ(object.GetModelNameHash(), HashName(c.model));
        if (model.GetLength() > 0)
        {
            // The model name is used twice, as folder and as file: Well gives
            // ...\InteractableObjects\Well\Well.QZM.
            const C2String path =
                GetBaseDirectory() + u"Models\\GameObjects\\InteractableObjects\\" + model + u"\\" + model + u".QZM";
            EXPECT_EQ(object.GetModelPath(), path);
            // The id is the hash of the whole path, base directory included, so it differs from
            // the model name's hash checked above.
            EXPECT_EQ(object.GetObjectModelId(), HashName(path.GetBuffer()));
        }
        else
        {
            EXPECT_EQ(object.GetModelPath().GetLength(), 0);
            EXPECT_EQ(object.GetObjectModelId(), 0u);
        }
        EXPECT_EQ(object.GetInstanceName(), C2String(c.instance));
        EXPECT_EQ(object.GetInstanceNameHash(), HashName(c.instance)) << "the name as written";
        EXPECT_EQ(object.GetInteractPositions().GetCount(), 2);
        EXPECT_EQ(object.GetBBScale(), 1.0f);
        EXPECT_TRUE(object.IsObstacle());
        EXPECT_TRUE(object.IsBlocking());
        EXPECT_TRUE(object.IsVisible());
        EXPECT_EQ(object.GetAnimationSpeed(), 0.0f);
        // The record's entry is inactive, yet the interaction object exists: active does not
        // decide whether it is created.
        EXPECT_NE(dynamic_cast<CInteraction_Interaction*>(object.GetInteraction()), nullptr);
        if (c.standsAlone)
        {
            EXPECT_EQ(object.GetPosition(), D3DXVECTOR3(40.0f, 60.0f, 0.0f));
            EXPECT_EQ(object.GetDirection(), D3DXVECTOR3(0.0f, -3.0f, 0.0f));
            // No size is known after construction, so code that reads it this early has to expect
            // the negative value.
            EXPECT_EQ(object.GetSize().x, -1.0f);
        }
        else
        {
            // The record says (40, 60), but an object with an instance name leaves that unused and
            // starts at the origin.
            EXPECT_EQ(object.GetPosition(), D3DXVECTOR3(0.0f, 0.0f, 0.0f)) << "placed by its prop later";
        }
    }
}

TEST(CInteractableObjectTest, StoreAndRestoreKeepTheState)
{
    CBattleFixture battle;
    C2InteractableObjectData record = Record(u"Well", u"");
    // Scale, obstacle flag and visibility all differ here from what the first test finds on a
    // plain record (1, true, true), so a field lost in storing cannot pass by luck.
    record.BBScale = 2.5f;
    record.Obstacle_eVagy = false;
    CInteractableObject object(record);
    object.SetVisible(false);

    C2InteractableObjectData stored;
    object.StoreToData(stored);
    EXPECT_EQ(stored.model, record.model);
    EXPECT_EQ(stored.instanceid, record.instanceid);
    EXPECT_FALSE(stored.visible);
    EXPECT_EQ(stored.position, record.position);
    EXPECT_EQ(stored.orient, D3DXVECTOR2(0.0f, -1.0f)) << "the facing normalised";
    ASSERT_EQ(stored.interactposition.GetCount(), 2);
    EXPECT_EQ(stored.interactposition[1], D3DXVECTOR2(3.0f, 4.0f));
    EXPECT_EQ(stored.BBScale, 2.5f);
    EXPECT_FALSE(stored.Obstacle_eVagy);
    ASSERT_EQ(stored.interaction.GetCount(), 1);
    EXPECT_EQ(stored.interaction[0].type, 20);
    EXPECT_EQ(stored.interaction[0].param, C2String(u"lever"));
    EXPECT_EQ(stored.interaction[0].storydata, C2String(u"Lever_Pulled"));
    EXPECT_FALSE(stored.interaction[0].active);

    // Building a second object from the stored record closes the circle: record, object, record,
    // object, record.
    CInteractableObject restored(stored);
    EXPECT_FALSE(restored.IsVisible());
    // This object is both hidden and no obstacle; the one in the first test was visible and an
    // obstacle, and it blocked.
    EXPECT_FALSE(restored.IsBlocking());
    EXPECT_EQ(restored.GetBBScale(), 2.5f);
    C2InteractableObjectData again;
    restored.StoreToData(again);
    EXPECT_EQ(again.position, stored.position);
    // Normalising (0, -1) again changes nothing, so repeated saves do not drift.
    EXPECT_EQ(again.orient, stored.orient);
    ASSERT_EQ(again.interaction.GetCount(), 1);
    EXPECT_EQ(again.interaction[0].param, C2String(u"lever"));
}

TEST(CInteractableObjectTest, VisibilityIsAnnouncedOnlyToOtherUsersAndOnlyWhenItChanges)
{
    CBattleFixture battle;
    // The pass with two users shows that the block goes out, the pass with one that the same calls
    // stay silent when nobody else is there.
    for (const uint32_t users : {2u, 1u})
    {
        if (users == 2)
            battle.BecomeRealmMaster({1, 2});
        else
            battle.BecomeRealmMaster({1});
        CInteractableObject object(Record(u"Well", u""));
        // Empties the list of what joining the realm and building the object sent, so the blocks
        // below come from SetVisible.
        battle.TakeSent();
        object.SetVisible(true); // unchanged: nothing
        object.SetVisible(false);
        EXPECT_FALSE(object.IsVisible());
        std::vector<std::vector<uint8_t>> blocks;
        // Other blocks may travel along with the first change, so just those with id 544 are kept.
        for (const auto& block : battle.TakeSent())
            if (block.Id() == 544)
            {
                EXPECT_TRUE(block.reliable);
                blocks.push_back(block.bytes);
            }
        if (users == 1)
        {
            EXPECT_TRUE(blocks.empty());
            continue;
        }
        // Two calls, one block: the repeated true sent nothing.
        ASSERT_EQ(blocks.size(), 1u);
        // Low bytes come first. 0x20 0x02 is the block id, 2 x 256 + 32 = 544; the object's id
        // follows the fixed 0x16 0x00 in 16 bits, and the last two bytes hold the new visibility,
        // 0 for hidden.
        const std::vector<uint8_t> hidden = {0x20, 0x02, 0x16, 0x00, static_cast<uint8_t>(object.id & 0xFF),
                                             static_cast<uint8_t>((object.id >> 8) & 0xFF), 0x00, 0x00};
        EXPECT_EQ(blocks[0], hidden);
        object.SetVisible(true);
        const auto sent = battle.TakeSent();
        // Not filtered by id this time: showing the object again must send this block and no
        // other.
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t> shown = {0x20, 0x02, 0x16, 0x00, static_cast<uint8_t>(object.id & 0xFF),
                                            static_cast<uint8_t>((object.id >> 8) & 0xFF), 0x01, 0x00};
        EXPECT_EQ(sent[0].bytes, shown);
    }
}

TEST(CInteractableObjectTest, OnlyAnObjectWithAModelStandsOnTheNet)
{
    CBattleFixture battle;
    CInteractableObject modelled(Record(u"Well", u""));
    CInteractableObject borrowed(Record(u"", u""));
    // Both objects are lifted to 35 so that a height taken from the net, 0 here, can be told from
    // one left untouched.
    modelled.SetPosition(D3DXVECTOR3(40.0f, 60.0f, 35.0f));
    borrowed.SetPosition(D3DXVECTOR3(40.0f, 60.0f, 35.0f));
    modelled.PlaceOnQuadNet();
    borrowed.PlaceOnQuadNet();
    EXPECT_EQ(modelled.GetPosition().z, 0.0f) << "the flat net's height";
    EXPECT_EQ(borrowed.GetPosition().z, 35.0f);
}

TEST(CInteractableObjectTest, TheDisplayNamePrefersTheModel)
{
    CBattleFixture battle;
    CInteractableObject modelled(Record(u"Statue", u"Statue_01"));
    CInteractableObject borrowed(Record(u"", u"cave_lever"));
    C2String name;
    // One string serves both calls, so the second name has to replace the first and not be added
    // to it.
    modelled.GetDisplayName(name);
    EXPECT_EQ(name, C2String(u"Battle.GameObject.Info.Statue")) << "a missing text gives its key";
    borrowed.GetDisplayName(name);
    // With no model name the instance name takes its place in the text key.
    EXPECT_EQ(name, C2String(u"Battle.GameObject.Info.cave_lever"));
}

TEST(CInteractableObjectTest, ALinkedObjectResolvesToItsProp)
{
    CBattleFixture battle;
    CInteractableObject alone(Record(u"Well", u""));
    CInteractableObject linked(Record(u"", u"cave_lever"));
    // An object without an instance name is its own prop, and null comes back as null, so callers
    // can pass a pointer on without testing it first.
    EXPECT_EQ(CActor::ResolveLinkedObject(&alone), &alone);
    EXPECT_EQ(CActor::ResolveLinkedObject(nullptr), nullptr);
    // Without such a prop in the level (or without a manager) there is none.
    EXPECT_EQ(CActor::ResolveLinkedObject(&linked), nullptr);
    D3DXMATRIX out;
    D3DXMatrixIdentity(&out);
    // 7 appears nowhere in an identity matrix, so a failed call that reset or cleared the output
    // would be noticed.
    out._41 = 7.0f;
    EXPECT_FALSE(linked.GetBoneWorldMatrix(0, out));
    EXPECT_EQ(out._41, 7.0f) << "the caller's matrix stays";
}
} // namespace
