// The menu's records and the door's data: what a map record gives comes back
// unchanged when the map state is stored.
#include "world/interactions/CInteraction_Interaction.h"

#include "foundation/C2Archive.h"
#include "world/interactions/CInteraction_Door.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The comparison is made on the serialized bytes, so it covers whatever Serialize writes, the
// conversation state included. The list is not const because the same Serialize also loads into a
// record.
std::vector<uint8_t> InteractionRecordBytes(A2Array<C2InteractionData>& records)
{
    C2Archive archive;
    for (C2InteractionData& record : records)
        record.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Talk records stay records here: their conversations are loaded from files.
CInteraction* KeepTalkRecords(const C2InteractionData& record)
{
    // Null tells the menu that the record has no interaction. It then keeps the record as data and
    // writes it back.
    if (record.type == INTERACTION_TALK)
        return nullptr;
    return CInteraction_Interaction::CreateEntryInteraction(record);
}

TEST(CInteraction_InteractionTest, RecordsAreWrittenBackUnchanged)
{
    A2Array<C2InteractionData> records;
    struct Case
    {
        int32_t kind;
        const char16_t* param;
        const char16_t* story;
        bool active;
        bool firstUse;
        bool talkState;
    };
    // Each row strains another part: a conversation state, a disabled entry, a kind without a
    // class, and a list the entry parses and writes again. The mixed case in KEEP_Me must survive
    // too.
    const Case cases[] = {
        {6, u"Conv_Miller", u"q1_done", true, false, true},
        {8, u"shop_general;5", u"", false, true, false},
        {99, u"odd kind", u"KEEP_Me", true, true, false}, // a kind no class reads
        {34, u"a;b,c;d", u"", true, true, false},
    };
    for (const Case& c : cases)
    {
        C2InteractionData record;
        record.type = c.kind;
        record.param = C2String(c.param);
        record.storydata = C2String(c.story);
        record.active = c.active;
        record.autoselect = c.firstUse;
        if (c.talkState)
        {
            // The record owns this state. The -1 among its values checks that negative numbers
            // come back as they were.
            record.conversationstate = TOwnedCopy<C2ConversationStateData>(new C2ConversationStateData());
            record.conversationstate->conversation = C2String(u"Conv_Miller");
            record.conversationstate->values.Add(3);
            record.conversationstate->values.Add(-1);
        }
        records.Add(record);
    }
    CInteraction_Interaction menu(records, &KeepTalkRecords);
    EXPECT_EQ(menu.GetKind(), INTERACTION_INTERACTION);

    A2Array<C2InteractionData> stored;
    // With this record already in the list, a count of 4 and not 5 shows that StoreToData clears
    // its target before filling it.
    stored.Add(C2InteractionData()); // emptied first
    menu.StoreToData(stored);
    ASSERT_EQ(stored.GetCount(), 4);
    EXPECT_EQ(InteractionRecordBytes(stored), InteractionRecordBytes(records));

    CInteraction_Interaction again(stored, &KeepTalkRecords);
    A2Array<C2InteractionData> twice;
    again.StoreToData(twice);
    EXPECT_EQ(InteractionRecordBytes(twice), InteractionRecordBytes(records));
}

TEST(CInteraction_InteractionTest, AnEmptyListStaysEmpty)
{
    // The braces make this an object; with parentheses the line could be read as a function
    // declaration. No factory is given, so the default one applies.
    CInteraction_Interaction menu{A2Array<C2InteractionData>()};
    A2Array<C2InteractionData> stored;
    menu.StoreToData(stored);
    EXPECT_EQ(stored.GetCount(), 0);
}

TEST(CInteraction_DoorTest, ConstructionKeepsTheDoorsDataClosed)
{
    // The name hash, the key item and the destroy-key flag are kept as given. Range 15 and running
    // locally match the open kind's row in the kind table, and a new door starts closed.
    CInteraction_Door door(0x11223344, 0xCAFE, true);
    EXPECT_EQ(door.GetKind(), INTERACTION_OPEN);
    EXPECT_EQ(door.GetRange(), 15.0f);
    EXPECT_TRUE(door.RunsLocally());
    EXPECT_EQ(door.GetDoorNameHash(), 0x11223344u);
    EXPECT_EQ(door.GetKeyItem(), 0xCAFEu);
    EXPECT_TRUE(door.GetDestroyKey());
    EXPECT_FALSE(door.IsOpen());
}
} // namespace
