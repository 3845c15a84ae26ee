// Conversation files: the version-1 root shift, child checks, the old effect
// amounts, owners and animations, variables, the effect order, the folder
// search and counts a file cannot inflate.
#include "quests/CConversation.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "units/animation/CAnimEventInfoBase.h"
#include "world/interactions/CLogicForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A folder of its own for each test; files are written byte by byte as a
// modder's editor would leave them (CR LF lines).
class ConversationFileTest : public ::testing::Test
{
protected:
    ConversationFileTest()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "convfileXXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer. The result
        // points into templ and is copied into m_Folder before templ goes.
        m_Folder = mkdtemp(templ.data());
    }
    ~ConversationFileTest() override { std::filesystem::remove_all(m_Folder); }

    // Writes the lines joined with CR LF and returns the file's path.
    C2String Write(const std::string& relative, const std::vector<std::string>& lines)
    {
        const std::filesystem::path path = std::filesystem::path(m_Folder) / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the CR LF written below exactly as it is.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
        return C2String(path.string().c_str());
    }

    // Reads lines into a fresh conversation (banter lines dropped).
    CConversation& Read(const std::vector<std::string>& lines)
    {
        // Replaces the conversation of the previous call and overwrites the same file. References
        // and node pointers from an earlier Read are dangling after this, so finish with them
        // first.
        m_Conversation = std::make_unique<CConversation>(Write("c.cfg", lines), true);
        return *m_Conversation;
    }

    static std::vector<int32_t> Children(const CConversation& conversation, int32_t node)
    {
        const CConversationNode* n = conversation.GetNode(node);
        // A missing node gives -99, which fails the comparison with a readable value where a null
        // pointer would crash.
        return n == nullptr ? std::vector<int32_t>{-99}
                            : std::vector<int32_t>(n->GetChildren().begin(), n->GetChildren().end());
    }

    std::string m_Folder;
    std::unique_ptr<CConversation> m_Conversation;
};

// Entry i of the file becomes node i + 1 below the added root, so the 3 entries make 4 nodes and
// child 1 of entry 0 becomes child 2 of node 1. The root lists the first entry alone; "bye" is not
// among its children.
TEST_F(ConversationFileTest, VersionOneAddsARootAndShiftsChildIndices)
{
    const CConversation& c = Read({"Version=1", "NodeCount=3", "Option[0].Text=hello", "Option[0].ChildCount=1",
                                   "Option[0].Child[0]=1", "Option[1].Text=answer", "Option[2].Text=bye"});
    ASSERT_EQ(c.GetNodeCount(), 4);
    EXPECT_EQ(Children(c, 0), std::vector<int32_t>{1});
    EXPECT_EQ(Children(c, 1), std::vector<int32_t>{2});
    EXPECT_EQ(c.GetNode(1)->GetTextKey(), u"hello");
    EXPECT_EQ(c.GetNode(3)->GetTextKey(), u"bye");
    // An absent Version key reads as 1.
    const CConversation& noVersion = Read({"NodeCount=1", "Option[0].Text=only"});
    ASSERT_EQ(noVersion.GetNodeCount(), 2);
    EXPECT_EQ(Children(noVersion, 0), std::vector<int32_t>{1});
}

// Version 2 indices are taken as written, so with 3 nodes the valid ones are 0 to 2. The gap at
// Child[3] does not end the list: Child[4] is still read, and the kept children stay in file
// order.
TEST_F(ConversationFileTest, VersionTwoDropsChildrenThatNameNoNode)
{
    const CConversation& c =
        Read({"Version=2", "NodeCount=3", "Option[0].ChildCount=5", "Option[0].Child[0]=3", "Option[0].Child[1]=2",
              "Option[0].Child[2]=-1", "Option[0].Child[4]=1", "Option[1].ChildCount=1", "Option[1].Child[0]=x"});
    ASSERT_EQ(c.GetNodeCount(), 3);
    // Child 3 (= NodeCount), -1 and the absent child 3 are dropped; "x" reads as the root.
    EXPECT_EQ(Children(c, 0), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Children(c, 1), std::vector<int32_t>{0});
}

// All rows read Value1=5 and Value2=20. For the QUESTHos types in files without a version, or with
// version 0, the 20 moves to the first value and the second becomes 1. An explicit Version=1
// leaves both alone, although an absent key counts as 1 for the root shift. The type is matched
// without regard to case, and Arany is not converted.
TEST_F(ConversationFileTest, OldFilesKeepEffectAmountsInValueTwo)
{
    struct Case
    {
        const char* version; // null: no Version key
        const char* type;
        int32_t value1;
        int32_t value2;
    };
    const Case cases[] = {
        {nullptr, "QUESTHos_HP", 20, 1},   {"Version=0", "QUESTHos_Mana", 20, 1},
        {"Version=1", "QUESTHos_HP", 5, 20}, {"Version=2", "QUESTHos_HP", 5, 20},
        {nullptr, "Arany", 5, 20},          {nullptr, "questhos_sebzes", 20, 1},
    };
    for (const Case& test : cases)
    {
        std::vector<std::string> lines = {"NodeCount=1",
                                          "Option[0].EffectCount=1",
                                          std::string("Option[0].Effect[0].Type=") + test.type,
                                          "Option[0].Effect[0].Value1=5",
                                          "Option[0].Effect[0].Value2=20"};
        // The version goes in as the last line, so the reader must not depend on meeting it before
        // the effects.
        if (test.version != nullptr)
            lines.push_back(test.version);
        const CConversation& c = Read(lines);
        // Version 1 puts a root in front and version 2 does not. The last node is the file's one
        // entry either way.
        const CConversationNode* node = c.GetNode(c.GetNodeCount() - 1);
        ASSERT_EQ(node->GetEffects().GetCount(), 1) << test.type;
        EXPECT_EQ(node->GetEffects()[0]->GetValue1(), test.value1) << test.type << " " << (test.version ? test.version : "");
        EXPECT_EQ(node->GetEffects()[0]->GetValue2(), test.value2) << test.type;
    }
}

TEST_F(ConversationFileTest, EffectFieldsAndFlags)
{
    const CConversation& c = Read({"Version=2", "NodeCount=1", "VariableCount=2", "Variable[0]=(gold,7)",
                                   "Variable[1]=[mood,-3)", "Option[0].EffectCount=4",
                                   "Option[0].Effect[0].Type=Valtozo", "Option[0].Effect[0].ID=mood",
                                   "Option[0].Effect[0].ShowAsEffect=0", "Option[0].Effect[0].ShowAsReward=1",
                                   "Option[0].Effect[1].Type=VALTOZO", "Option[0].Effect[1].ID=nobody",
                                   "Option[0].Effect[2].Type=Artifact", "Option[0].Effect[2].ID=12abc",
                                   "Option[0].Effect[2].StrParam=Sword", "Option[0].Effect[2].RewardDesc=desc",
                                   "Option[0].Effect[2].ShowAsReward=2", "Option[0].Effect[3].Type=Dance"});
    ASSERT_EQ(c.GetVariables().GetCount(), 2);
    EXPECT_EQ(c.GetVariable(0), 7);
    // The opening bracket of this entry is square, and the value after the comma is read all the
    // same.
    EXPECT_EQ(c.GetVariable(1), -3);
    const A2Array<CConversationEffect*>& effects = c.GetNode(0)->GetEffects();
    ASSERT_EQ(effects.GetCount(), 4);
    EXPECT_EQ(effects[0]->GetKind(), CONVERSATION_EFFECT_VALTOZO);
    // For a Valtozo effect the ID is the name of a variable and is stored as its index: "mood" is
    // variable 1, and an unknown name gives -1.
    EXPECT_EQ(effects[0]->GetId(), 1);
    EXPECT_FALSE(effects[0]->IsShownAsEffect());
    EXPECT_TRUE(effects[0]->IsShownAsReward());
    EXPECT_EQ(effects[1]->GetId(), -1);
    EXPECT_EQ(effects[2]->GetKind(), CONVERSATION_EFFECT_ARTIFACT);
    // For an artifact the ID is a number, read up to the first character that is not a digit.
    EXPECT_EQ(effects[2]->GetId(), 12);
    EXPECT_EQ(effects[2]->GetStringParameter(), u"Sword");
    EXPECT_EQ(effects[2]->GetRewardDescription(), u"desc");
    // The reward flag was 2, which does not count as set. The effect flag is absent from this
    // entry and defaults to shown.
    EXPECT_FALSE(effects[2]->IsShownAsReward());
    EXPECT_TRUE(effects[2]->IsShownAsEffect());
    EXPECT_EQ(effects[3]->GetKind(), 20);
    // Before version 2 the effect flag is not read.
    const CConversation& old = Read({"Version=1", "NodeCount=1", "Option[0].EffectCount=1",
                                     "Option[0].Effect[0].Type=Arany", "Option[0].Effect[0].ShowAsEffect=0"});
    // Node 1, because version 1 adds the root as node 0.
    EXPECT_TRUE(old.GetNode(1)->GetEffects()[0]->IsShownAsEffect());
}

TEST_F(ConversationFileTest, OwnersAnimationsAndTextVariables)
{
    struct Case
    {
        const char* owner;
        int32_t speaker;
    };
    // "PC" has to match exactly: "pc" is taken as an ordinary name and hashed. The companion's
    // name matches in either case. An empty owner and an absent one both give speaker 0.
    const Case cases[] = {
        {"Option[0].Owner=PC", 0},
        {"Option[0].Owner=NPC - Conversation Owner", 1},
        {"Option[0].Owner=pc", static_cast<int32_t>(HashName(u"pc"))},
        {"Option[0].Owner=Viraveze", static_cast<int32_t>(GetCompanionSpeakerHash())},
        {"Option[0].Owner=viraveze", static_cast<int32_t>(GetCompanionSpeakerHash())},
        {"Option[0].Owner=", 0},
        {"Option[0].Text=no owner", 0},
    };
    for (const Case& test : cases)
    {
        // The row holds a whole line, so the last one can leave the Owner key out altogether.
        const CConversation& c = Read({"Version=2", "NodeCount=1", test.owner});
        EXPECT_EQ(c.GetNode(0)->GetSpeaker(), test.speaker) << test.owner;
    }

    const CConversation& c = Read({"Version=2", "NodeCount=2", "VariableCount=2", "Variable[0]=(a,1)",
                                   "Variable[1]=(b,2)", "Option[0].Anim=Talk;x", "Option[0].RestoreAnim=talk",
                                   "Option[0].TextVariableCount=3", "Option[0].TextVar[0]=b",
                                   "Option[0].TextVar[1]=missing", "Option[0].TextVar[2]=a",
                                   "Option[0].Audio=npc\\line1.ogg", "Option[1].Anim="});
    const CConversationNode* node = c.GetNode(0);
    EXPECT_EQ(node->GetAnimation(), FindAnimationNameIndex(u"Talk"));
    // Without this check, two lookups that both found nothing could pass the comparison above.
    EXPECT_NE(node->GetAnimation(), kConversationNoAnimation);
    EXPECT_EQ(node->GetAnimationParameter(), u"x");
    // "talk" finds the same animation as "Talk", so case does not matter. What follows the
    // semicolon is the parameter, which is empty when there is none.
    EXPECT_EQ(node->GetRestoreAnimation(), node->GetAnimation());
    EXPECT_EQ(node->GetRestoreAnimationParameter(), u"");
    // The names become variable indices in the order the line lists them: b is 1 and a is 0. The
    // unknown name is dropped and leaves no gap.
    EXPECT_EQ(std::vector<int32_t>(node->GetTextVariables().begin(), node->GetTextVariables().end()),
              (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(node->GetAudio(), u"npc\\line1.ogg");
    EXPECT_EQ(c.GetNode(1)->GetAnimation(), kConversationNoAnimation);
    EXPECT_EQ(c.GetNode(1)->GetAnimationParameter(), u"");
}

TEST_F(ConversationFileTest, ConditionsOfLinesAndEffectsReadTheConversationsVariables)
{
    // The number between the underscores of a precondition picks the condition by its index. The
    // effect's _1_ therefore uses its second condition, and the absent Condition[0] does no harm.
    CConversation& c = Read({"Version=2", "NodeCount=1", "VariableCount=1", "Variable[0]=(mood,3)",
                             "Option[0].ConditionCount=1", "Option[0].Condition[0]=VA(mood)==CT(3)",
                             "Option[0].Precondition=_0_", "Option[0].EffectCount=1",
                             "Option[0].Effect[0].Type=Arany", "Option[0].Effect[0].ConditionCount=2",
                             "Option[0].Effect[0].Condition[1]=VA(mood)>>CT(3)",
                             "Option[0].Effect[0].Precondition=_1_"});
    const CConversationNode* node = c.GetNode(0);
    ASSERT_NE(node->GetCondition(), nullptr);
    ASSERT_NE(node->GetEffects()[0]->GetCondition(), nullptr);
    EXPECT_TRUE(node->IsConditionTrue());
    EXPECT_FALSE(node->GetEffects()[0]->IsConditionTrue());
    // Nothing is read again after this, so the conditions have to look up the variable when asked.
    // With 3 the line's test for equality holds and the effect's "greater than 3" fails; with 4 it
    // is the other way round.
    c.SetVariable(0, 4);
    EXPECT_FALSE(node->IsConditionTrue());
    EXPECT_TRUE(node->GetEffects()[0]->IsConditionTrue());
}

// Keys such as [01], [+1] and [1]Text without the dot belong to no entry. They must not replace
// the text of entry 1 or end up in entry 0.
TEST_F(ConversationFileTest, OnlyTheDecimalFormOfAnEntryIsItsKey)
{
    const CConversation& c = Read({"Version=2", "NodeCount=11", "Option[01].Text=zero one", "Option[+1].Text=plus",
                                   "Option[1]Text=dot", "Option[1].Text=one", "Option[10].Text=ten",
                                   "Option[1].Effect[0].Type=Arany", "Option[1].EffectCount=1",
                                   "Option[1].Effect[0].Value1=9", "Option[1].Effect[00].Value1=7"});
    EXPECT_EQ(c.GetNode(1)->GetTextKey(), u"one");
    EXPECT_EQ(c.GetNode(10)->GetTextKey(), u"ten");
    EXPECT_EQ(c.GetNode(0)->GetTextKey(), u"");
    ASSERT_EQ(c.GetNode(1)->GetEffects().GetCount(), 1);
    // Effect[00] comes later in the file with 7, yet the value of Effect[0] stands.
    EXPECT_EQ(c.GetNode(1)->GetEffects()[0]->GetValue1(), 9);
}

TEST_F(ConversationFileTest, VariablesWithoutACommaOrValue)
{
    const CConversation& c = Read({"VariableCount=4", "Variable[0]=(plain)", "Variable[1]=", "Variable[2]=(n,x)",
                                   "Variable[3]=(big,99999999999)"});
    // No comma, an empty entry and a value that is not a number all give 0, and the variable still
    // takes its place in the list. A number too large for an int32 stops at INT32_MAX.
    EXPECT_EQ(std::vector<int32_t>(c.GetVariables().begin(), c.GetVariables().end()),
              (std::vector<int32_t>{0, 0, 0, INT32_MAX}));
}

TEST_F(ConversationFileTest, CountsAreCappedAtTheKeysOfTheFile)
{
    // Counts far beyond what the file holds read as many entries as it has keys.
    const CConversation& c = Read({"Version=2", "NodeCount=2000000000", "VariableCount=99999999999",
                                   "Option[0].EffectCount=2147483647", "Option[0].ChildCount=-5",
                                   "Option[0].TextVariableCount=1000000"});
    // The file has six keys, counting Version and the counts themselves, so six is the cap for
    // nodes, variables, effects and text variables alike. A negative count gives an empty list.
    EXPECT_EQ(c.GetNodeCount(), 6);
    EXPECT_EQ(c.GetVariables().GetCount(), 6);
    EXPECT_EQ(c.GetNode(0)->GetEffects().GetCount(), 6);
    EXPECT_TRUE(c.GetNode(0)->GetChildren().IsEmpty());
    // Absent text variables and absent variables are all named "".
    EXPECT_EQ(c.GetNode(0)->GetTextVariables().GetCount(), 6);
    // A version-1 child index at the int32 limit does not wrap to the root.
    const CConversation& shifted =
        Read({"NodeCount=1", "Option[0].ChildCount=2", "Option[0].Child[0]=99999999999", "Option[0].Child[1]=0"});
    // Node 1 is entry 0 of the file, and its child 0 moves to 1, so it lists itself. The oversized
    // index names no node and is dropped.
    EXPECT_EQ(Children(shifted, 1), std::vector<int32_t>{1});
}

TEST_F(ConversationFileTest, BanterLinesAreDroppedFromEveryList)
{
    // Entry 1 is a banter line listed by entries 0 and 3; entry 2 moves down to 1.
    const CConversation& c = Read({"Version=2", "NodeCount=4", "Option[1].Banter=1", "Option[0].ChildCount=2",
                                   "Option[0].Child[0]=1", "Option[0].Child[1]=2", "Option[2].ChildCount=1",
                                   "Option[2].Child[0]=3", "Option[3].ChildCount=2", "Option[3].Child[0]=1",
                                   "Option[3].Child[1]=2", "Option[3].Text=last"});
    // Entries 0, 2 and 3 become nodes 0, 1 and 2. The child lists have to be renumbered with them:
    // entry 2's child 3 turns into 2, and the child 2 of entries 0 and 3 turns into 1.
    ASSERT_EQ(c.GetNodeCount(), 3);
    EXPECT_EQ(Children(c, 0), std::vector<int32_t>{1});
    EXPECT_EQ(Children(c, 1), std::vector<int32_t>{2});
    EXPECT_EQ(Children(c, 2), std::vector<int32_t>{1});
    EXPECT_EQ(c.GetNode(2)->GetTextKey(), u"last");
    // The root stays whatever its flag.
    const CConversation& root = Read({"Version=2", "NodeCount=1", "Option[0].Banter=1"});
    EXPECT_EQ(root.GetNodeCount(), 1);
}

TEST_F(ConversationFileTest, NamesAreSearchedBelowTheConversationFolder)
{
    C2String& base = GetBaseDirectory();
    // A copy, because base refers to the shared directory itself and is overwritten next.
    const C2String saved = base;
    base = C2String((m_Folder + "/").c_str());
    Write("Cfg/Conversation/Chapter1/Smith.cfg", {"Version=2", "NodeCount=2"});
    // A readable file outside the conversation folder, exactly where the "..\\..\\" name below
    // would lead. Its 0 nodes therefore come from the search rule and not from an absent file.
    Write("Secret.cfg", {"Version=2", "NodeCount=2"});
    struct Case
    {
        const char16_t* name;
        int32_t nodes;
    };
    const Case cases[] = {
        {u"Smith.cfg", 2},         {u"smith.cfg", 2},      {u"Missing.cfg", 0},
        {u"..\\..\\Secret.cfg", 0}, {u"/etc/passwd", 0},    {u"C:Smith.cfg", 0},
    };
    for (const Case& test : cases)
    {
        CConversation c(test.name, false);
        EXPECT_EQ(c.GetNodeCount(), test.nodes);
    }
    // The directory is shared with other tests of the process. Keep the checks above as EXPECT: a
    // failing ASSERT would return before this line.
    base = saved;
}

TEST_F(ConversationFileTest, ARereadThatFindsNothingKeepsTheConversation)
{
    CConversation c;
    c.GetVariables().Add(4);
    // The path does not exist. The call returns no names and leaves the one node and the variable
    // added above in place.
    EXPECT_TRUE(ReadConversationCfg(c, C2String((m_Folder + "/none.cfg").c_str()), true, true).IsEmpty());
    EXPECT_EQ(c.GetNodeCount(), 1);
    EXPECT_EQ(c.GetVariable(0), 4);
    const A2Array<C2String> names =
        ReadConversationCfg(c, Write("v.cfg", {"Version=2", "VariableCount=1", "Variable[0]=(x,3)"}), true, true);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0], u"x");
    // A file that is found does replace the content: it states no NodeCount, and version 2 adds no
    // root, so the earlier node is gone.
    EXPECT_EQ(c.GetNodeCount(), 0);
}

TEST(ConversationEffectOrderTest, ItemRemovalsWithoutAnItemGoFirst)
{
    struct Case
    {
        std::vector<int32_t> kinds; // 13 and 113: removal without / with an item
        std::vector<int32_t> order;
    };
    // A removal trades places with the first effect that is not such a removal, and the effects
    // between do not shift: {2, 9, 13} becomes {13, 9, 2}, not {13, 2, 9}. A removal that names an
    // item stays where it was added, unless one without an item takes its place.
    const Case cases[] = {
        {{2, 9, 13}, {13, 9, 2}},
        {{13, 13}, {13, 13}},
        {{2, 13, 13}, {13, 13, 2}},
        {{2, 113}, {2, 113}},
        {{113, 13}, {13, 113}},
        {{13, 2}, {13, 2}},
    };
    for (const Case& test : cases)
    {
        CConversationNode node;
        // A null effect must not enter the list, since the loop below reads the id of all entries.
        node.AddEffect(nullptr);
        for (int32_t kind : test.kinds)
        {
            auto* effect = new CConversationEffect();
            // 13 and 113 both give kind 13, and the string parameter tells them apart. It is set
            // before AddEffect so that the effect is complete when it is placed.
            effect->SetKind(kind % 100);
            if (kind > 100)
                effect->SetStringParameter(u"Key");
            // The id keeps the number from the row, so the final order can be read back with 13
            // and 113 still distinct.
            effect->SetId(kind);
            node.AddEffect(effect);
        }
        std::vector<int32_t> order;
        for (const CConversationEffect* effect : node.GetEffects())
            order.push_back(effect->GetId());
        EXPECT_EQ(order, test.order);
    }
}
} // namespace
