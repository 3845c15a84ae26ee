// The server's rows for what users send it: who may have a block relayed,
// chat named by the host, map changes and teleports, the world buffs, and
// loot placed on maps. Users 2 (master) and 3 play Millbrook, user 4 masters
// ReedMarsh, user 1 is the host's own.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "skills/C2Modifier.h"
#include "items/CArtifactPropertiesMap.h"
#include "gamecontrol/RealmMasterBounds.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/HostFixture.h"
#include "tests/gamecontrol/support/TestBlocks.h"
#include "tests/support/TestArtifacts.h"
#include "GameSourceDir.h"

#include <cfloat>
#include <filesystem>
#include <memory>

namespace
{
using host_fixture::Block;
using Bytes = std::vector<uint8_t>;

// The packer returns an array made with new[] and sets the length through its last argument. The
// unique_ptr frees the array once its bytes are copied, so callers get a plain vector that they
// can cut or alter.
Bytes ArchiveBlock(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return Bytes(block.get(), block.get() + length);
}

// The fixture puts four playing users into two realms and feeds the server blocks in their names.
// What the server does with a block is then read in three ways: as blocks sent to a user, as
// blocks heard by the local client, and as inner blocks unwrapped from the envelopes that go to a
// realm master. Clear separates one block's effects from the next.
class ServerRows : public HostFixture
{
protected:
    // The base directory is one value for the whole process. The old one is copied before the body
    // changes it and put back by the destructor, so later tests find their own.
    ServerRows() : savedBase(GetBaseDirectory())
    {
        GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
        core->GetProfile()->SetGameState(new C2GameStateData());
        for (uint32_t user = 1; user <= 4; ++user)
        {
            ConnectAndAccept(user, SUser::kStatePlaying);
            // The server and the local game control each keep a table of users; the ids are
            // entered in the second one as well.
            control->GetUsers().GetOrAdd(user).m_UserId = user;
        }
        millbrook = server->CreateRealm(u"Millbrook");
        millbrook->ResetToUser(2);
        millbrook->AddUser(3, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
        reedMarsh = server->CreateRealm(u"ReedMarsh");
        reedMarsh->ResetToUser(4);
        // Joining four users and making two realms sends many blocks, which the tests must not
        // count.
        Clear();
    }
    ~ServerRows() override { GetBaseDirectory() = savedBase; }

    void Clear()
    {
        network->m_Calls.clear();
        host_fixture::g_localHeard.clear();
    }
    // Declaring this name here hides the base's version, so the overload passes the call on.
    // Without the qualification it would call itself without end.
    void FromUser(uint32_t user, const Bytes& block) { HostFixture::FromUser(user, block); }
    void FromUser(uint32_t user, int32_t id, const C2Archive& archive) { FromUser(user, ArchiveBlock(id, archive)); }

    // The blocks a realm master was handed, with the user they came from.
    struct SForwarded
    {
        uint32_t from;
        Bytes block;
        bool reliable;
    };
    std::vector<SForwarded> ForwardedTo(uint32_t master, int32_t id) const
    {
        std::vector<SForwarded> out;
        for (const CTestNetwork::SCall& call : network->m_Calls)
        {
            SGCM_MessageToRealm envelope;
            // The order of the conditions counts: the envelope holds an inner block only after it
            // was read with success, so the inner id is looked at last. Blocks sent to the master
            // directly, without an envelope, aren't listed.
            if (std::strcmp(call.what, "SendToUser") != 0 || call.user != master ||
                !ReadMessageToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope) ||
                GetGameMessageBlockId(envelope.m_Inner, envelope.m_InnerLength) != id)
                continue;
            out.push_back({envelope.m_Sender, Bytes(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength),
                           call.reliable});
        }
        return out;
    }
    // Who got a block of the id: the remote users in order, 1 for the host's client.
    std::vector<uint32_t> Receivers(int32_t id) const
    {
        // User 1 has no connection of its own, so it counts as a receiver when the local client
        // heard the block. The result is in ascending order and can be compared with a plain list;
        // users above 4 don't appear in it.
        std::vector<uint32_t> users;
        if (CountHeard(id) > 0)
            users.push_back(1);
        for (uint32_t user = 2; user <= 4; ++user)
            if (!SentTo(user, id).empty())
                users.push_back(user);
        return users;
    }
    static C2String ReadString(const Bytes& block)
    {
        C2Archive archive;
        UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
        C2String text;
        archive.SerializeString(text);
        return text;
    }

    C2String savedBase;
    CServerRealm* millbrook = nullptr;
    CServerRealm* reedMarsh = nullptr;
};

using test_blocks::RewardBlock;

// Quest events and rewards are taken from realm masters and the host's own
// user; any user may announce a waypoint and a checkpoint.
TEST_F(ServerRows, RelaysGoOnlyForThoseWhoMaySendThem)
{
    struct Case
    {
        const char* name;
        int32_t id;
        uint32_t length;
        uint32_t sender;
        std::vector<uint32_t> receivers;
        // The byte marked to see the block relayed unchanged: the last, or
        // for a quest event its first parameter (its second is 0 for story data).
        uint32_t mark = 0;
        // A whole block instead of a marked empty one.
        Bytes whole = {};
    };
    const std::vector<uint32_t> all = {1, 2, 3, 4};
    // Rewards and quest events from a master must be ones the game's data bears out, hence the
    // full reward block in its row. The host's rows pass with nearly empty blocks. The waypoint
    // goes to everybody but its sender.
    const Case cases[] = {
        {"GIVE_REWARD from a plain client", EGCM_GIVE_REWARD, SGCM_GiveReward::kSize, 3, {}},
        {"GIVE_REWARD from a realm master", EGCM_GIVE_REWARD, SGCM_GiveReward::kSize, 2, all, 0,
         RewardBlock(SGCM_GiveReward::kExperience, 200)},
        {"GIVE_REWARD from the host", EGCM_GIVE_REWARD, SGCM_GiveReward::kSize, 1, all},
        {"ON_QUEST_EVENT from a plain client", EGCM_ON_QUEST_EVENT, SGCM_OnQuestEvent::kSize, 3, {}},
        {"ON_QUEST_EVENT from a realm master", EGCM_ON_QUEST_EVENT, SGCM_OnQuestEvent::kSize, 4, all, 4},
        {"SET_QUEST_VARIABLE from a plain client", EGCM_SET_QUEST_VARIABLE, 12, 3, {}},
        {"SET_QUEST_VARIABLE from the host", EGCM_SET_QUEST_VARIABLE, 12, 1, all},
        {"ACTIVATE_WAYPOINT from a plain client", EGCM_ACTIVATE_WAYPOINT, 10, 3, {1, 2, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        Bytes block = c.whole;
        if (block.empty())
        {
            block = Block(static_cast<uint16_t>(c.id), c.length);
            // A mark of 0 means the last byte. For the quest event, mark 4 falls on the low byte
            // of its first parameter, and the second parameter at offset 8 stays 0.
            block[c.mark != 0 ? c.mark : c.length - 1] = 0x5A;
        }
        FromUser(c.sender, block);
        EXPECT_EQ(Receivers(c.id), c.receivers);
        for (uint32_t user : c.receivers)
        {
            // The local client's copy is not among the blocks sent over the network, so only the
            // remote users' bytes are compared.
            if (user != 1)
            {
                EXPECT_EQ(SentTo(user, c.id)[0], block) << "relayed unchanged";
            }
        }
    }
}

// One line of a conversation file whose only line gives the effects listed
// as "Type,Value1,StrParam".
std::string ConversationFile(const std::vector<std::string>& effects)
{
    std::string text = "Version=2\nNodeCount=2\nOption[0].Owner=PC\nOption[0].ChildCount=1\nOption[0].Child[0]=1\n"
                       "Option[1].Owner=NPC - Conversation Owner\nOption[1].Text=Test.Reward\n"
                       "Option[1].EffectCount=" +
                       std::to_string(effects.size()) + "\n";
    for (size_t i = 0; i < effects.size(); ++i)
    {
        const std::string prefix = "Option[1].Effect[" + std::to_string(i) + "].";
        // For "Artifact,0,wayfarer_charm" the commas are at 8 and 10, which gives the type
        // "Artifact", the value "0" and the parameter after the second comma.
        const size_t first = effects[i].find(',');
        const size_t second = effects[i].find(',', first + 1);
        text += prefix + "Type=" + effects[i].substr(0, first) + "\n";
        // For "Arany,100" there is no second comma. The length worked out from npos is then far
        // beyond the text, and substr stops at its end, so the value is still "100"; the StrParam
        // line is left out.
        text += prefix + "Value1=" + effects[i].substr(first + 1, second - first - 1) + "\n";
        if (second != std::string::npos)
            text += prefix + "StrParam=" + effects[i].substr(second + 1) + "\n";
    }
    return text;
}

// A game folder of its own with two conversations that give rewards (one in
// a subfolder) and a quest that counts wolves on Millbrook in a stage and on
// ReedMarsh when a wolf dies.
class ServerRowsOwnData : public ServerRows
{
protected:
    // The order matters: the files are written first, then the base directory points at them, then
    // rewards read from another folder are forgotten, and last the quests are loaded from the new
    // place.
    ServerRowsOwnData()
    {
        folder.WriteFile("game/Cfg/Conversation/reward_giver.cfg",
                         ConversationFile({"Arany,100", "QUESTHos_Abilitypoint,1", "QUESTHos_Skillpoint,2",
                                           "QUESTHos_XP,75", "Artifact,0,wayfarer_charm",
                                           "KiadaselottkethettelArtifact,0,wayfarer_charm",
                                           "Artifact_elvetel,2,Bone_Relic", "Storydata,0,met"}));
        folder.WriteFile("game/Cfg/Conversation/Chapter1/toll.cfg", ConversationFile({"Arany,-50"}));
        // The quest has two counts with different maps: Millbrook's wolves go into "wolves" from
        // the stage, ReedMarsh's into "marsh_wolves" from the trigger. The variable "gold" is set
        // by a plain SetVariable, so it is no count.
        folder.WriteFile("game/Cfg/Quests/Bounds/hunt.cfg", "Wolf_Hunt\n{\n"
                                                            "OnSoldierKilled:wolf\n{\nCountSoldiers=ReedMarsh,wolf,marsh_wolves\n}\n"
                                                            "Stage10\n{\nState=active\nOnSet\n{\n"
                                                            "CountSoldiers=Millbrook,wolf,wolves\nSetVariable=gold,5\n}\n}\n"
                                                            "}\n");
        GetBaseDirectory() = folder.GamePath(u"game\\");
        realm_master_bounds::ForgetConversationRewards();
        core->GetProfile()->QuestManager->LoadQuests(u"Bounds");
    }
    // What was read from this folder must not stay behind, or later tests would judge rewards by
    // files that are gone.
    ~ServerRowsOwnData() override { realm_master_bounds::ForgetConversationRewards(); }

    TempFolder folder;
};

// Anybody masters a map by entering one nobody plays: a realm master's
// reward reaches every player only as one of the game's conversations or
// scripts sends it, kind, amount and item; the host's own user is trusted.
TEST_F(ServerRowsOwnData, ARealmMastersRewardsAreThoseItsScriptsGive)
{
    // A reward block names its item by the hash of the name, so the rows carry hashes. The relic's
    // name keeps its capitals.
    const uint32_t charm = HashName(u"wayfarer_charm");
    const uint32_t relic = HashName(u"Bone_Relic");
    // One byte short of a whole reward; its amount is one a conversation gives, so only the length
    // can refuse it.
    Bytes cut = RewardBlock(SGCM_GiveReward::kGold, 100);
    cut.pop_back();
    struct Case
    {
        const char* name;
        uint32_t sender;
        Bytes block;
        bool relayed;
    };
    // Amounts must match exactly and not merely stay under a limit: 100 gold passes, 101 does not.
    // Gold may go down only because the toll conversation takes 50. Experience of 200 and a single
    // relic appear in none of the conversations written above, so the bounds know them from
    // elsewhere. Rewards aren't tied to a map, so ReedMarsh's master may give skill points too.
    const Case cases[] = {
        {"gold a conversation gives", 2, RewardBlock(SGCM_GiveReward::kGold, 100), true},
        {"gold no conversation gives", 2, RewardBlock(SGCM_GiveReward::kGold, 101), false},
        {"gold taken, as a conversation takes it", 2, RewardBlock(SGCM_GiveReward::kGold, -50), true},
        {"more gold taken than a conversation takes", 2, RewardBlock(SGCM_GiveReward::kGold, -1000000), false},
        {"gold with a loot entry beside it", 2, RewardBlock(SGCM_GiveReward::kGold, 100, 0, 0, 7), false},
        {"ability points", 2, RewardBlock(SGCM_GiveReward::kAbilityPoints, 1), true},
        {"more ability points", 2, RewardBlock(SGCM_GiveReward::kAbilityPoints, 1000), false},
        {"ability points taken", 2, RewardBlock(SGCM_GiveReward::kAbilityPoints, -5), false},
        {"skill points", 4, RewardBlock(SGCM_GiveReward::kSkillPoints, 2), true},
        {"skill points taken", 4, RewardBlock(SGCM_GiveReward::kSkillPoints, -1), false},
        {"experience a script gives", 2, RewardBlock(SGCM_GiveReward::kExperience, 200), true},
        {"experience a conversation gives", 2, RewardBlock(SGCM_GiveReward::kExperience, 75), true},
        {"experience nothing gives", 2, RewardBlock(SGCM_GiveReward::kExperience, 201), false},
        {"experience taken", 2, RewardBlock(SGCM_GiveReward::kExperience, -200), false},
        {"an item put away", 2, RewardBlock(SGCM_GiveReward::kItem, 0, 4, charm), true},
        {"an item handed over", 2, RewardBlock(SGCM_GiveReward::kItem, 1, 4, charm), true},
        {"an item no conversation names", 2, RewardBlock(SGCM_GiveReward::kItem, 0, 4, HashName(u"crown")), false},
        {"an item of another amount", 2, RewardBlock(SGCM_GiveReward::kItem, 5, 4, charm), false},
        {"a random roll of loot", 2, RewardBlock(SGCM_GiveReward::kItem, 0, 1, charm), false},
        {"the relic a script takes", 2, RewardBlock(SGCM_GiveReward::kItemRemoval, 1, 0, relic), true},
        {"two relics, as a conversation takes them", 2, RewardBlock(SGCM_GiveReward::kItemRemoval, 2, 0, relic), true},
        {"three relics", 2, RewardBlock(SGCM_GiveReward::kItemRemoval, 3, 0, relic), false},
        {"another item taken", 2, RewardBlock(SGCM_GiveReward::kItemRemoval, 1, 0, charm), false},
        {"no items removed", 2, RewardBlock(SGCM_GiveReward::kItemRemoval, 0, 0, relic), false},
        {"companion skill points, which no script gives", 2, RewardBlock(3, 1), false},
        {"a skill, which no script gives", 2, RewardBlock(6, 12), false},
        {"an unknown kind", 2, RewardBlock(99, 1), false},
        {"the host's own user", 1, RewardBlock(6, 12), true},
        {"the host's own user's gold", 1, RewardBlock(SGCM_GiveReward::kGold, 12345), true},
        {"a plain player", 3, RewardBlock(SGCM_GiveReward::kGold, 100), false},
        {"a cut reward", 2, cut, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        FromUser(c.sender, c.block);
        // A relayed reward reaches its sender as well, unlike an announced waypoint.
        EXPECT_EQ(Receivers(EGCM_GIVE_REWARD), c.relayed ? (std::vector<uint32_t>{1, 2, 3, 4}) : std::vector<uint32_t>{});
        if (c.relayed)
        {
            EXPECT_EQ(SentTo(3, EGCM_GIVE_REWARD)[0], c.block) << "relayed unchanged";
        }
    }

    // With the game's items known, an item reward names one of them.
    auto* items = new CArtifactPropertiesMap();
    // Up to here the core had no item definitions and the item's hash was judged by the
    // conversations alone. From now on the hash must also be found among the definitions.
    core->SetArtifactPropertiesMap(items);
    // The definition's id is the hash of its name, which is why the hash in the reward finds it.
    ASSERT_EQ(DefineTestArtifact(*items, u"wayfarer_charm", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1)->id, charm);
    Clear();
    FromUser(2, RewardBlock(SGCM_GiveReward::kItem, 0, 4, charm));
    // Three is one block each for the remote users 2, 3 and 4; the local client isn't counted
    // here.
    EXPECT_EQ(CountSentToUsers(), 3);
    // The map of definitions is still there but no longer holds the charm. An empty map therefore
    // refuses the item, where having no map at all let it pass.
    items->Remove(charm);
    Clear();
    FromUser(2, RewardBlock(SGCM_GiveReward::kItem, 0, 4, charm));
    EXPECT_EQ(CountSentToUsers(), 0) << "an item the game does not know";
}

// The host reads what the conversations give as it opens its game to others:
// with the files gone by then, the first reward of a master still passes, so
// its frame read none.
TEST_F(ServerRowsOwnData, TheConversationsRewardsAreReadAsTheGameOpensNotInTheFirstRewardsFrame)
{
    // The fixture forgot the rewards after its game was opened, so the game is closed and opened
    // once more to have them read. The four users are still there afterwards, as the receivers
    // below show.
    server->CloseNetworkGame();
    ASSERT_TRUE(server->SetNetworkGameOpen(true));
    // If the rewards were read only when the first one arrives, the folder would be gone by then
    // and the 100 gold would be refused.
    std::filesystem::remove_all(folder.Root() / "game" / "Cfg" / "Conversation");
    Clear();
    FromUser(2, RewardBlock(SGCM_GiveReward::kGold, 100));
    EXPECT_EQ(Receivers(EGCM_GIVE_REWARD), (std::vector<uint32_t>{1, 2, 3, 4}));
    Clear();
    FromUser(2, RewardBlock(SGCM_GiveReward::kGold, 101));
    EXPECT_TRUE(Receivers(EGCM_GIVE_REWARD).empty()) << "the bounds still hold";
}

// A realm master's quest events reach every player only in the forms the
// quests raise them.
TEST_F(ServerRowsOwnData, ARealmMastersQuestEventsAreThoseTheQuestsRaise)
{
    // The event is laid out by hand: the id in bytes 0 and 1, low byte first, the type at 2, the
    // first parameter at 4 and the second at 8. Byte 3 stays 0.
    const auto event = [](uint8_t type, uint32_t first, int32_t second) {
        Bytes block(SGCM_OnQuestEvent::kSize, 0);
        block[0] = EGCM_ON_QUEST_EVENT & 0xFF;
        block[1] = EGCM_ON_QUEST_EVENT >> 8;
        block[2] = type;
        std::memcpy(block.data() + 4, &first, 4);
        std::memcpy(block.data() + 8, &second, 4);
        return block;
    };
    // Quests are found by the hash of the name in lower case, while the other names in the rows
    // below are hashed as they are written.
    const uint32_t hunt = HashNameLower(u"Wolf_Hunt");
    struct Case
    {
        const char* name;
        uint32_t sender;
        Bytes block;
        bool relayed;
    };
    // The types 0 to 7 are known. The second parameter must be 0 for all of them but two: a
    // quest's state, where 2 is a state and 9 is not, and an item got, where it is a count of at
    // least one. The host's own user passes even with type 200.
    const Case cases[] = {
        {"story data", 2, event(0, HashName(u"met"), 0), true},
        {"story data with a second parameter", 2, event(0, HashName(u"met"), 7), false},
        {"a quest's state", 2, event(1, hunt, 2), true},
        {"the state of a quest the host does not know", 2, event(1, hunt + 1, 2), false},
        {"a state no quest has", 2, event(1, hunt, 9), false},
        {"a map reached", 4, event(2, HashName(u"ReedMarsh"), 0), true},
        {"an item got", 2, event(3, HashName(u"wayfarer_charm"), 3), true},
        {"no item got", 2, event(3, HashName(u"wayfarer_charm"), 0), false},
        {"a soldier killed", 2, event(4, HashName(u"wolf"), 0), true},
        {"a soldier killed twice over", 2, event(4, HashName(u"wolf"), 1), false},
        {"a soldier killed by name", 2, event(5, HashName(u"alpha"), 0), true},
        {"a group killed", 2, event(6, HashName(u"pack"), 0), true},
        {"a variable changed", 2, event(7, HashName(u"wolves"), 0), true},
        {"an unknown type", 2, event(8, 0, 0), false},
        {"another unknown type", 2, event(200, 0, 0), false},
        {"a plain player", 3, event(0, HashName(u"met"), 0), false},
        {"the host's own user", 1, event(200, 0, 0), true},
        {"a cut event", 2, Bytes(11, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        Bytes block = c.block;
        // The cut row is made of 11 zero bytes. Writing the id into every row makes sure it
        // arrives as a short quest event and isn't dropped merely for having another id.
        block[0] = EGCM_ON_QUEST_EVENT & 0xFF;
        block[1] = EGCM_ON_QUEST_EVENT >> 8;
        FromUser(c.sender, block);
        EXPECT_EQ(Receivers(EGCM_ON_QUEST_EVENT), c.relayed ? (std::vector<uint32_t>{1, 2, 3, 4}) : std::vector<uint32_t>{});
    }
}

// A realm master sets a quest variable on every machine only as a
// CountSoldiers command of that quest counts for the master's own map.
TEST_F(ServerRowsOwnData, ARealmMastersQuestVariableIsACountItsMapTakes)
{
    const uint32_t hunt = HashNameLower(u"Wolf_Hunt");
    struct Case
    {
        const char* name;
        uint32_t sender;
        uint32_t quest;
        const char16_t* variable;
        int32_t value;
        uint8_t add;
        bool relayed;
    };
    // A count must fit in every respect: quest, variable, the master's own map, a value of zero or
    // more, and setting instead of adding. Each refused row of a master breaks just one of these.
    // The host's row breaks several and still goes out.
    const Case cases[] = {
        {"Millbrook's count in a stage", 2, hunt, u"wolves", 3, 0, true},
        {"no wolves left", 2, hunt, u"wolves", 0, 0, true},
        {"Millbrook's count from ReedMarsh's master", 4, hunt, u"wolves", 3, 0, false},
        {"ReedMarsh's count in a trigger", 4, hunt, u"marsh_wolves", 2, 0, true},
        {"ReedMarsh's count from Millbrook's master", 2, hunt, u"marsh_wolves", 2, 0, false},
        {"a count below zero", 2, hunt, u"wolves", -1, 0, false},
        {"a count added", 2, hunt, u"wolves", 3, 1, false},
        {"a variable no count sets", 2, hunt, u"gold", 3, 0, false},
        {"a quest the host does not know", 2, hunt + 1, u"wolves", 3, 0, false},
        {"a plain player", 3, hunt, u"wolves", 3, 0, false},
        {"the host's own user", 1, hunt + 1, u"gold", -7, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        C2Archive archive;
        // The receiver reads quest, variable, value and the add flag in this order, so the archive
        // has to be written the same way.
        archive.WriteInt32(c.quest);
        archive.WriteString(C2String(c.variable));
        archive.WriteInt32(c.value);
        archive.WriteInt8(c.add);
        FromUser(c.sender, EGCM_SET_QUEST_VARIABLE, archive);
        EXPECT_EQ(Receivers(EGCM_SET_QUEST_VARIABLE),
                  c.relayed ? (std::vector<uint32_t>{1, 2, 3, 4}) : std::vector<uint32_t>{});
    }
    Clear();
    C2Archive archive;
    // The value and the add flag are left out, so reading them runs past the end of an otherwise
    // good count.
    archive.WriteInt32(hunt);
    archive.WriteString(C2String(u"wolves"));
    Bytes cut = ArchiveBlock(EGCM_SET_QUEST_VARIABLE, archive);
    FromUser(2, cut);
    EXPECT_EQ(CountSentToUsers(), 0) << "a cut archive";
}

// A player's hero that picks up a quest item sends it to the server, which
// hands it to everybody: from any user on a map, but only a whole record of
// a quest item the game knows; the host's own user is trusted.
TEST_F(ServerRows, AQuestItemPickedByAnyPlayerReachesEverybody)
{
    auto* items = new CArtifactPropertiesMap();
    core->SetArtifactPropertiesMap(items);
    const uint32_t relic = DefineTestArtifact(*items, u"relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1)->id;
    const uint32_t ring = DefineTestArtifact(*items, u"ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1)->id;
    // User 5 is admitted and playing but is put into no realm, which makes it the one sender
    // without a map.
    ConnectAndAccept(5, SUser::kStatePlaying);
    control->GetUsers().GetOrAdd(5).m_UserId = 5;
    struct Case
    {
        const char* name;
        uint32_t sender;
        uint32_t item;
        bool cut;
        bool relayed;
    };
    // A sender needs to be on a map, but it need not be its master. The item must be defined and
    // be of the quest item type, so the ring is refused from user 3 and passes only from the
    // host's own user.
    const Case cases[] = {
        {"a plain player's pickup", 3, relic, false, true},
        {"a realm master's", 4, relic, false, true},
        {"an item that is no quest item", 3, ring, false, false},
        {"an item the game does not know", 4, relic + ring + 1, false, false},
        {"a cut record", 3, relic, true, false},
        {"a user on no map", 5, relic, false, false},
        {"the host's own user", 1, ring, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        C2ArtifactData record;
        record.propertiesId = c.item;
        C2Archive archive;
        record.Serialize(archive);
        Bytes block = ArchiveBlock(EGCM_ADD_QUEST_ITEM, archive);
        // The bytes are taken off the packed block, so the id is still right and it is the record
        // inside that ends too early.
        if (c.cut)
            block.resize(block.size() - 3);
        FromUser(c.sender, block);
        // Receivers looks only at users 1 to 4, so 4 means each of them got the item, the one who
        // picked it up included.
        EXPECT_EQ(Receivers(EGCM_ADD_QUEST_ITEM).size(), c.relayed ? 4u : 0u);
    }
}

TEST_F(ServerRows, ACheckpointIsMarkedOnEveryOtherMachine)
{
    // The user's request and the server's announcement are two different messages of 8 bytes, both
    // with the checkpoint's number at offset 4. The sender isn't told, as it marked the checkpoint
    // itself.
    Bytes block = Block(EGCM_ACTIVATE_CHECKPOINT, 8);
    const int32_t checkpoint = 7;
    std::memcpy(block.data() + 4, &checkpoint, 4);
    FromUser(3, block);
    EXPECT_EQ(Receivers(EGCM_SET_CHECKPOINT_ACTIVE), (std::vector<uint32_t>{1, 2, 4}));
    const Bytes sent = SentTo(2, EGCM_SET_CHECKPOINT_ACTIVE)[0];
    ASSERT_EQ(sent.size(), 8u);
    // The extra parentheses keep the commas of the template arguments from being taken as
    // separators of the macro's arguments.
    EXPECT_EQ((GetGameMessageField<8, 4, int32_t>(sent.data())), 7);
    FromUser(3, Block(EGCM_ACTIVATE_CHECKPOINT, 9));
    // Nothing was cleared since the first request, so a count of 1 means that the 9-byte block
    // added none.
    EXPECT_EQ(SentTo(2, EGCM_SET_CHECKPOINT_ACTIVE).size(), 1u) << "another length is ignored";
}

// The host names every chat line from its own user table: a line that names
// somebody else only reads as text, and markup is taken out of both.
TEST_F(ServerRows, ChatIsNamedByTheHost)
{
    server->GetUsers().Get(2).m_Name = u"Bo";
    server->GetUsers().Get(3).m_Name = u"[c=00ff00]Eve";
    struct Case
    {
        uint32_t sender;
        const char16_t* line;
        const char16_t* name;
        const char16_t* text;
    };
    // In the first row user 2 writes a coloured "Ann: " in front of its text. The tags are
    // stripped and what is left, "Ann: hi", follows the true name "Bo: ". In the second the markup
    // sits in the user's stored name and is gone from the line.
    const Case cases[] = {
        {2, u"[c=ff0000]Ann: [/c]hi", u"Bo: ", u"Ann: hi"},
        {3, u"hello", u"Eve: ", u"hello"},
    };
    for (const Case& c : cases)
    {
        Clear();
        C2Archive archive;
        archive.WriteString(C2String(c.line));
        FromUser(c.sender, EGCM_CHAT, archive);
        C2String expected(c.name);
        // Only the name is wrapped in the colour tag; the text must be appended afterwards or it
        // would be coloured too.
        WrapInColorTag(expected, 29);
        expected.Append(C2String(c.text));
        EXPECT_EQ(Receivers(EGCM_CHAT), (std::vector<uint32_t>{1, 2, 3, 4}));
        for (uint32_t user = 2; user <= 4; ++user)
            EXPECT_TRUE(ReadString(SentTo(user, EGCM_CHAT)[0]).Equals(expected)) << "user " << user;
    }
    Clear();
    C2Archive archive;
    archive.WriteString(C2String(u"hi"));
    const Bytes block = ArchiveBlock(EGCM_CHAT, archive);
    // User 9 has no record, so the block is handed straight to the message table with that
    // sender's id.
    server->GetMessageTable().Dispatch(*server, 9, GAME_MESSAGE_FROM_REMOTE_USER, block.data(),
                                       static_cast<uint32_t>(block.size()));
    EXPECT_EQ(CountSentToUsers(), 0) << "a sender without a record is not heard";
    FromUser(2, Bytes(block.begin(), block.end() - 1));
    EXPECT_EQ(CountSentToUsers(), 0) << "a cut line is dropped";
}

TEST_F(ServerRows, PlayerInfoNamesOnlyTheSenderAndIsCut)
{
    C2Archive archive;
    // A name of 100 characters is kept as 79, both in the server's record and in what the others
    // are told.
    archive.WriteString(C2String(std::u16string(100, u'x').c_str()));
    FromUser(3, EGCM_PLAYER_INFO, archive);
    EXPECT_EQ(server->GetUsers().Get(3).m_Name.GetLength(), 79);
    EXPECT_TRUE(server->GetUsers().Get(2).m_Name.Equals(u"New Player"));
    ASSERT_EQ(Receivers(EGCM_PLAYER_INFO), (std::vector<uint32_t>{1, 2, 3, 4}));
    C2Archive sent;
    const Bytes block = SentTo(4, EGCM_PLAYER_INFO)[0];
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), sent);
    uint16_t user = 0;
    C2String name;
    // The user sends only a name. The server puts the sender's id in front of it when it tells the
    // others, so nobody can rename another user.
    sent.ReadInt16(user);
    sent.SerializeString(name);
    EXPECT_EQ(user, 3);
    EXPECT_EQ(name.GetLength(), 79);
}

// Two players never show one name: the host numbers a name that another
// user already shows (markup and letter case aside), as it admits it, and
// tells everybody the name it kept; their chat lines then differ.
TEST_F(ServerRows, TheHostKeepsEveryUsersNameUnique)
{
    const std::u16string x79(79, u'x');
    // The suffix " (2)" takes 4 characters, so 75 of the 79 are left for the name itself.
    const std::u16string x75(75, u'x');
    struct Case
    {
        uint32_t sender;
        std::u16string name;
        std::u16string kept;
    };
    // The rows build on each other, since names stay with their users. User 4's coloured "Ann"
    // meets "Ann" and "ann (2)" and so gets number 3, with its markup kept. Once user 3 becomes
    // "Bo", the name with number 2 is free for user 4. "New Player" is still the name of user 1.
    const Case cases[] = {
        {2, u"Ann", u"Ann"},
        {3, u"ann", u"ann (2)"},
        {4, u"[c=ff0000]Ann[/c]", u"[c=ff0000]Ann[/c] (3)"},
        {2, u"Ann", u"Ann"}, // the own name is not another's
        {3, u"Bo", u"Bo"},
        {4, u"Ann (2)", u"Ann (2)"}, // freed by 3
        {2, u"New Player", u"New Player (2)"}, // the host's user has not named itself
        {2, x79, x79},
        {3, x79, x75 + u" (2)"}, // the number fits the length
    };
    for (const Case& c : cases)
    {
        Clear();
        C2Archive archive;
        archive.WriteString(C2String(c.name.c_str()));
        FromUser(c.sender, EGCM_PLAYER_INFO, archive);
        EXPECT_TRUE(server->GetUsers().Get(c.sender).m_Name.Equals(c.kept.c_str()))
            << c.sender << " kept " << server->GetUsers().Get(c.sender).m_Name.GetNarrow();
        // User 4 is told of every name, its own included, so its blocks can be read for all the
        // rows.
        const std::vector<std::vector<uint8_t>> sent = SentTo(4, EGCM_PLAYER_INFO);
        ASSERT_EQ(sent.size(), 1u);
        C2Archive told;
        UnpackGameMessageArchive(sent[0].data(), static_cast<uint32_t>(sent[0].size()), told);
        uint16_t user = 0;
        C2String name;
        told.ReadInt16(user);
        told.SerializeString(name);
        EXPECT_EQ(user, c.sender);
        EXPECT_TRUE(name.Equals(c.kept.c_str())) << c.sender;
    }
    // Two players who asked for one name speak in lines that differ.
    for (uint32_t user : {2u, 3u})
    {
        // User 2 gets "Eve" as it asked, and user 3, who comes second, gets it with a number.
        C2Archive archive;
        archive.WriteString(C2String(u"Eve"));
        FromUser(user, EGCM_PLAYER_INFO, archive);
    }
    Clear();
    for (uint32_t user : {2u, 3u})
    {
        C2Archive archive;
        archive.WriteString(C2String(u"hi"));
        FromUser(user, EGCM_CHAT, archive);
    }
    const std::vector<std::vector<uint8_t>> lines = SentTo(4, EGCM_CHAT);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(ReadString(lines[0]).Equals(ReadString(lines[1])));
}

TEST_F(ServerRows, AWaypointOnTheSendersMapGoesToItsMasterAnotherMapMovesTheSender)
{
    // The request names a map, a waypoint on it and a delay; which of the two paths it takes
    // depends on the map alone.
    auto teleport = [](const char16_t* map) {
        C2Archive archive;
        archive.WriteString(C2String(map));
        archive.WriteString(C2String(u"Bridge"));
        archive.WriteFloat(250.0f);
        return ArchiveBlock(EGCM_TELEPORT_TO_WAYPOINT, archive);
    };
    // The map is compared without regard to letter case. The master doesn't get the user's block
    // as it came but a new one, with the user's id in place of the map's name.
    FromUser(3, teleport(u"MILLBROOK"));
    const auto forwarded = ForwardedTo(2, EGCM_TELEPORT_TO_WAYPOINT);
    ASSERT_EQ(forwarded.size(), 1u);
    C2Archive inner;
    UnpackGameMessageArchive(forwarded[0].block.data(), static_cast<uint32_t>(forwarded[0].block.size()), inner);
    int32_t user = 0;
    C2String waypoint;
    float delay = 0.0f;
    inner.ReadInt32(user);
    inner.SerializeString(waypoint);
    inner.ReadFloat(delay);
    EXPECT_FALSE(inner.HasOverrun());
    EXPECT_EQ(user, 3);
    EXPECT_TRUE(waypoint.Equals(u"Bridge"));
    EXPECT_EQ(delay, 250.0f);
    EXPECT_TRUE(SentTo(3, EGCM_INIT_CHANGE_MAP).empty());

    Clear();
    // On another map the sender itself is told to change maps. The waypoint becomes the entrance
    // "Waypoint_Bridge", the position is left at FLT_MAX, and the delay of 250 is passed on.
    FromUser(3, teleport(u"ReedMarsh"));
    ASSERT_EQ(SentTo(3, EGCM_INIT_CHANGE_MAP).size(), 1u);
    C2Archive change;
    const Bytes block = SentTo(3, EGCM_INIT_CHANGE_MAP)[0];
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), change);
    C2String map;
    C2String entrance;
    D3DXVECTOR2 position;
    change.SerializeString(map);
    change.SerializeString(entrance);
    change.ReadVector2(position);
    change.ReadFloat(delay);
    EXPECT_TRUE(map.Equals(u"ReedMarsh"));
    EXPECT_TRUE(entrance.Equals(u"Waypoint_Bridge"));
    EXPECT_EQ(position.x, FLT_MAX);
    EXPECT_EQ(delay, 250.0f);
    EXPECT_TRUE(ForwardedTo(2, EGCM_TELEPORT_TO_WAYPOINT).empty());

    Clear();
    // A map name that climbs out of its folder is dropped: it brings neither a map change nor a
    // forwarded block.
    FromUser(3, teleport(u"..\\x"));
    EXPECT_EQ(CountSentToUsers(), 0);
}

TEST_F(ServerRows, AMapChangeMovesTheUserToTheMapsRealm)
{
    // The refused change comes first, so it can be seen that the user is still in its old realm
    // before the good one moves it.
    C2Archive unsafe;
    unsafe.WriteString(C2String(u"..\\x"));
    unsafe.WriteString(C2String());
    unsafe.WriteVector2(D3DXVECTOR2(1.0f, 2.0f));
    FromUser(3, EGCM_CHANGE_MAP, unsafe);
    EXPECT_TRUE(millbrook->HasUser(3));
    EXPECT_EQ(CountSentToUsers(), 0);

    C2Archive archive;
    // The lower-case name must find the realm made as "ReedMarsh" and not open a second one.
    archive.WriteString(C2String(u"reedmarsh"));
    archive.WriteString(C2String(u"Gate"));
    archive.WriteVector2(D3DXVECTOR2(1.0f, 2.0f));
    FromUser(3, EGCM_CHANGE_MAP, archive);
    EXPECT_FALSE(millbrook->HasUser(3));
    EXPECT_TRUE(reedMarsh->HasUser(3));
    EXPECT_EQ(server->GetUsers().Get(3).m_UserState, SUser::kStateChangingMap);
    EXPECT_EQ(ForwardedTo(4, EGCM_PLAYER_ENTER_REALM).size(), 1u);
    // The others learn on which map the user now is; the user that moved isn't told.
    EXPECT_EQ(Receivers(EGCM_PLAYER_MAP), (std::vector<uint32_t>{1, 2, 4}));
}

TEST_F(ServerRows, ATeleportToAUserGoesToThatUsersMasterWithTheSender)
{
    // The target user is at offset 2. User 4 is the master of its own realm, so the block goes to
    // user 4 itself, in an envelope that names user 3 as the sender.
    Bytes block = Block(EGCM_TELEPORT_TO_USER, 8);
    const uint16_t target = 4;
    std::memcpy(block.data() + 2, &target, 2);
    FromUser(3, block);
    const auto forwarded = ForwardedTo(4, EGCM_TELEPORT_TO_USER);
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].from, 3u);

    Clear();
    const uint16_t nobody = 9;
    std::memcpy(block.data() + 2, &nobody, 2);
    FromUser(3, block);
    EXPECT_EQ(CountSentToUsers(), 0);
}

TEST_F(ServerRows, ATeleportRequestIsAskedAndAnsweredOnlyByItsUser)
{
    // The fields are the called user, the map, the entrance and two numbers. The map defaults to
    // Millbrook, the one for which user 2 may ask.
    auto request = [](int32_t user, const char16_t* map = u"Millbrook") {
        C2Archive archive;
        archive.WriteInt32(user);
        archive.WriteString(C2String(map));
        archive.WriteString(C2String(u"Gate"));
        archive.WriteInt32(5000);
        archive.WriteInt32(2);
        return ArchiveBlock(EGCM_REQUEST_TELEPORT, archive);
    };
    // Asking is refused to a plain client, for an unknown user, for a map name that leaves its
    // folder, and to a master for a map other than its own. The called player may be in any realm.
    FromUser(3, request(3));
    EXPECT_FALSE(server->GetTeleportRequests().Contains(3)) << "a plain client asks nobody";
    FromUser(2, request(9));
    EXPECT_EQ(CountSentToUsers(), 0) << "nobody has id 9";
    FromUser(2, request(3, u"..\\..\\x"));
    EXPECT_FALSE(server->GetTeleportRequests().Contains(3)) << "a map name that leaves the game's folders";
    EXPECT_EQ(CountSentToUsers(), 0);
    // A realm's scripts call players to their own map, whoever they are.
    FromUser(2, request(3, u"ReedMarsh"));
    EXPECT_FALSE(server->GetTeleportRequests().Contains(3)) << "a master's call to another map";
    FromUser(4, request(3, u"ReedMarsh"));
    EXPECT_TRUE(server->GetTeleportRequests().Contains(3)) << "ReedMarsh's master calls a Millbrook player";
    FromUser(1, request(4, u"Millbrook"));
    EXPECT_TRUE(server->GetTeleportRequests().Contains(4)) << "the host's own user anywhere";
    // User 4's request was made only to show the host's right and would otherwise stay pending
    // through the rows below.
    server->GetTeleportRequests().Erase(4);
    Clear();

    struct Case
    {
        const char* name;
        uint8_t kind;
        int32_t value;
        bool pending;
        bool moved;
        bool kept;
    };
    // Kinds 7 and 9 answer a teleport: yes moves the user, and either answer uses up the request.
    // Kinds 8 and 10 belong to a boss fight and leave the request as it was. A yes without a
    // pending request moves nobody.
    const Case cases[] = {
        {"kind 7, yes", 7, 1, true, true, false},
        {"kind 9, yes", 9, 1, true, true, false},
        {"yes without a request", 7, 1, false, false, false},
        {"no", 7, 0, true, false, false},
        {"a boss fight's answer", 8, 1, true, false, true},
        {"a boss fight declined", 10, 0, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The boss fight rows keep their request, so it is erased before each row to give them all
        // the same start.
        server->GetTeleportRequests().Erase(3);
        if (c.pending)
        {
            FromUser(2, request(3));
            ASSERT_TRUE(server->GetTeleportRequests().Contains(3));
            // Making the request sends the player a question box; the event sent below is the
            // answer to it.
            EXPECT_EQ(SentTo(3, EGCM_BATTLE_MESSAGE_BOX).size(), 1u);
        }
        Clear();
        // In the event block the kind is a single byte at offset 4 and the answer a 32-bit value
        // at offset 8.
        Bytes event = Block(EGCM_EVENT, 12);
        event[4] = c.kind;
        std::memcpy(event.data() + 8, &c.value, 4);
        FromUser(3, event);
        EXPECT_EQ(SentTo(3, EGCM_INIT_CHANGE_MAP).size(), c.moved ? 1u : 0u);
        EXPECT_EQ(server->GetTeleportRequests().Contains(3), c.kept);
        EXPECT_TRUE(ForwardedTo(2, EGCM_EVENT).empty()) << "never handed to the realm";
    }
}

// What the server does not handle goes to the sender's realm master; turning
// units unreliably. The boss fights' blocks wait for the boss fights.
TEST_F(ServerRows, UnlistedBlocksAreForwardedToTheSendersMaster)
{
    struct Case
    {
        const char* name;
        Bytes block;
        int forwarded;
        bool reliable;
    };
    // Kind 3 is none of the answers the server takes for itself, so this event travels on to the
    // realm like other blocks.
    Bytes otherEvent = Block(EGCM_EVENT, 12);
    otherEvent[4] = 3;
    const Case cases[] = {
        {"SOLDIER_ORIENT", Block(EGCM_SOLDIER_ORIENT, 12), 1, false},
        {"SOLDIER_FORCE_TURN", Block(EGCM_SOLDIER_FORCE_TURN, 12), 1, false},
        {"SOLDIER_COMMAND", Block(EGCM_SOLDIER_COMMAND, 30), 1, true},
        {"EVENT of another kind", otherEvent, 1, true},
        {"BOSSFIGHT_CHANGE_STATE", Block(EGCM_BOSSFIGHT_CHANGE_STATE, 12), 0, false},
        {"BOSSFIGHT_CHANGE_VARIABLE", Block(EGCM_BOSSFIGHT_CHANGE_VARIABLE, 20), 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        FromUser(3, c.block);
        // The id is read from the block itself, so the table needs no column for it.
        const int32_t id = GetGameMessageBlockId(c.block.data(), static_cast<uint32_t>(c.block.size()));
        const auto forwarded = ForwardedTo(2, id);
        ASSERT_EQ(static_cast<int>(forwarded.size()), c.forwarded);
        if (c.forwarded > 0)
        {
            EXPECT_EQ(forwarded[0].reliable, c.reliable);
            EXPECT_EQ(forwarded[0].from, 3u);
        }
    }
}

TEST_F(ServerRows, ASavedMapStateIsKeptOnlyFromThatMapsMaster)
{
    // The block holds the map's name and then its whole state. One loot object and one script are
    // put in: the script shows afterwards that the state was stored, the loot object that the
    // stored copy has had its loot removed.
    auto saved = [] {
        C2Archive archive;
        archive.WriteString(C2String(u"Millbrook"));
        C2MapData state;
        state.name = u"Millbrook";
        state.lootobjects.Add(C2LootData());
        state.scripts.Add(C2String(u"kept"));
        state.Serialize(archive);
        return ArchiveBlock(EGCM_MAP_DATA_SAVED, archive);
    };
    const Bytes block = saved();
    // User 3 plays the map without being its master, user 4 is the master of another map, and the
    // last block lacks a byte. Each is tried before the good one, while nothing is stored yet.
    FromUser(3, block);
    FromUser(4, block);
    FromUser(2, Bytes(block.begin(), block.end() - 1));
    // With false a missing description isn't created, so a null pointer means that none of the
    // three blocks left anything behind.
    EXPECT_EQ(core->GetProfile()->GetMapDescription(u"Millbrook", false), nullptr)
        << "neither a plain client, another map's master nor a cut block";

    FromUser(2, block);
    const C2MapData* stored = core->GetProfile()->GetMapDescription(u"Millbrook", false);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->scripts.GetCount(), 1);
    EXPECT_TRUE(stored->lootobjects.IsEmpty());
}

// A realm slice is kept only from the master of the map it names, and only
// when its stamp is not older than the kept one, across the clock's wrap.
TEST_F(ServerRows, ARealmSliceIsKeptFromItsMastersWhenNotOlder)
{
    const uint32_t hash = HashNameLower(u"millbrook");
    auto slice = [hash](uint32_t stamp, const char16_t* script) {
        SRealmSlice record;
        record.m_TimeStamp = stamp;
        record.m_Map = hash;
        C2ScriptData data;
        data.scriptName = script;
        record.m_Scripts.Add(data);
        C2Archive archive;
        record.Serialize(archive);
        return ArchiveBlock(EGCM_REALM_SLICE, archive);
    };
    struct Step
    {
        const char* name;
        uint32_t sender;
        Bytes block;
        bool stored;
        uint32_t stamp;         // kept afterwards
        const char16_t* script; // the description's script afterwards
    };
    const Bytes whole = slice(300, u"cut");
    // The steps share the kept stamp. Newer is judged by the signed 32-bit difference: 0x80000063
    // less 100 is 0x7FFFFFFF, the largest step that still counts as forward. From 0xFFFFFF00 to
    // 0x100 is 0x200 forward, while the way back is -0x200 and refused. An equal stamp gives 0 and
    // is taken, so "again" replaces "first".
    const Step steps[] = {
        {"a plain client of the map", 3, slice(100, u"plain"), false, 0, nullptr},
        {"another map's master", 4, slice(100, u"other"), false, 0, nullptr},
        {"the map's master", 2, slice(100, u"first"), true, 100, u"first"},
        {"the same stamp again", 2, slice(100, u"again"), true, 100, u"again"},
        {"an older stamp", 2, slice(99, u"older"), true, 100, u"again"},
        {"a cut slice", 2, Bytes(whole.begin(), whole.end() - 1), true, 100, u"again"},
        {"a stamp above 2^31", 2, slice(0x80000063u, u"late"), true, 0x80000063u, u"late"},
        {"the last before the clock wraps", 2, slice(0xFFFFFF00u, u"last"), true, 0xFFFFFF00u, u"last"},
        {"the first after the wrap", 2, slice(0x100u, u"wrapped"), true, 0x100u, u"wrapped"},
        {"one from before the wrap", 2, slice(0xFFFFFF00u, u"stale"), true, 0x100u, u"wrapped"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        FromUser(step.sender, step.block);
        auto& stamps = server->GetRealmSliceStamps();
        // For the refused senders there must be no stamp at all, not even a zero, so the rest of
        // the step is skipped.
        ASSERT_EQ(stamps.Contains(hash), step.stored);
        if (!step.stored)
            continue;
        EXPECT_EQ(stamps.Get(hash), step.stamp);
        const C2MapData* map = core->GetProfile()->GetMapDescriptionByHash(hash, false);
        ASSERT_NE(map, nullptr);
        // A slice replaces the scripts of the one before; if it added to them, the count would
        // grow with each step.
        ASSERT_EQ(map->scriptdata.GetCount(), 1);
        EXPECT_TRUE(map->scriptdata[0].scriptName.Equals(step.script));
    }
}

// World buffs from the difficulty and the number of users, with the lair
// trophies' modifiers for friends and foes.
class ServerWorldBuffs : public ServerRows
{
protected:
    struct SBuffs
    {
        A2Array<C2Modifier> foes;
        A2Array<C2Modifier> friends;
        A2Array<C2Modifier> increases;
    };
    // The loop also ends when the archive overruns, so a count larger than the data can't keep it
    // going. The list is emptied first because Heard fills the same lists for every block it
    // finds.
    static void ReadModifiers(C2Archive& archive, A2Array<C2Modifier>& out)
    {
        out.Clear();
        int32_t count = 0;
        archive.ReadInt32(count);
        for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        {
            C2Modifier modifier;
            modifier.Serialize(archive);
            out.Add(modifier);
        }
    }
    // When several buff blocks were heard, the last one wins. When there was none, all three lists
    // are empty.
    SBuffs Heard() const
    {
        SBuffs buffs;
        for (const host_fixture::SHeard& heard : host_fixture::g_localHeard)
        {
            if (heard.Id() != EGCM_WORLD_BUFF_CHANGED)
                continue;
            C2Archive archive;
            UnpackGameMessageArchive(heard.block.data(), static_cast<uint32_t>(heard.block.size()), archive);
            ReadModifiers(archive, buffs.foes);
            ReadModifiers(archive, buffs.friends);
            ReadModifiers(archive, buffs.increases);
            EXPECT_FALSE(archive.HasOverrun());
        }
        return buffs;
    }
    static C2Modifier Trophy(EProperty property, float value)
    {
        C2Modifier modifier;
        modifier.property = property;
        modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_FIX;
        modifier.value = value;
        return modifier;
    }
    // The list is taken by value since Serialize both reads and writes through the same call and
    // needs modifiers it may change. Each modifier is followed by its target.
    static Bytes Trophies(std::vector<std::pair<C2Modifier, int32_t>> list)
    {
        C2Archive archive;
        archive.WriteInt32(static_cast<int32_t>(list.size()));
        for (auto& entry : list)
        {
            entry.first.Serialize(archive);
            archive.WriteInt32(entry.second);
        }
        return ArchiveBlock(EGCM_LAIR_TROPHY, archive);
    }
};

TEST_F(ServerWorldBuffs, DifficultyAndPlayersScaleTheFoes)
{
    struct Case
    {
        int32_t difficulty;
        uint32_t users;
        float hitPoints;
        float damage;
        int32_t increases;
    };
    // The number of users never rises from row to row, because the loop only erases users and
    // doesn't bring them back. At difficulty 1 three users raise hit points from -32 to 128 and
    // damage from -32 to 8. Increases are listed only with more than one user, and difficulty 4
    // gives the same as 2.
    const Case cases[] = {
        {1, 3, 128.0f, 8.0f, 2}, {3, 2, 160.0f, 60.0f, 2},  {2, 1, 0.0f, 0.0f, 0}, {0, 1, -70.0f, -60.0f, 0},
        {4, 1, 0.0f, 0.0f, 0},   {1, 0, -32.0f, -32.0f, 0}, // no user yet: the one-player values
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        core->GetProfile()->GetGameState()->difficulty = c.difficulty;
        for (uint32_t user = 1; user <= 4; ++user)
            if (user > c.users)
                server->GetUsers().Erase(user);
        Clear();
        // With every user erased nobody is left to ask for the buffs, so the update is called
        // directly.
        if (c.users == 0)
            server->UpdateWorldBuffs();
        else
            FromUser(1, Block(EGCM_REQUEST_WORLD_BUFF, 2));
        const SBuffs buffs = Heard();
        // The foes' list holds these two modifiers, hit points first and damage second, even when
        // their values are 0.
        ASSERT_EQ(buffs.foes.GetCount(), 2);
        EXPECT_EQ(buffs.foes[0].property, PROPERTY_HITPOINTS);
        EXPECT_EQ(buffs.foes[0].priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
        EXPECT_NEAR(buffs.foes[0].value, c.hitPoints, 1e-4);
        EXPECT_EQ(buffs.foes[1].property, PROPERTY_DAMAGE);
        EXPECT_NEAR(buffs.foes[1].value, c.damage, 1e-4);
        EXPECT_TRUE(buffs.friends.IsEmpty());
        EXPECT_EQ(buffs.increases.GetCount(), c.increases);
    }
    Clear();
    FromUser(1, Block(EGCM_REQUEST_WORLD_BUFF, 3));
    EXPECT_EQ(CountHeard(EGCM_WORLD_BUFF_CHANGED), 0) << "another length is ignored";
}

TEST_F(ServerWorldBuffs, TrophiesJoinTheFriendsAndFoesInUserOrder)
{
    core->GetProfile()->GetGameState()->difficulty = 2;
    // The three entries differ in target: one for friends, one for the owner itself and one for
    // foes. The second must appear in neither list, so its value 6 is never found below.
    FromUser(3, Trophies({{Trophy(PROPERTY_HITPOINTS, 5.0f), ENCHANTMENT_TARGET_FRIENDS},
                          {Trophy(PROPERTY_DAMAGE, 6.0f), ENCHANTMENT_TARGET_SELF},
                          {Trophy(PROPERTY_DAMAGE, 7.0f), ENCHANTMENT_TARGET_FOES}}));
    Clear();
    FromUser(2, Trophies({{Trophy(PROPERTY_DAMAGE, 8.0f), ENCHANTMENT_TARGET_FOES}}));
    SBuffs buffs = Heard();
    ASSERT_EQ(buffs.foes.GetCount(), 4);
    // The first two entries are those of the difficulty, so trophies start at index 2. User 3 sent
    // its list first, yet user 2's comes before it: the order follows the user ids and not the
    // arrival.
    EXPECT_EQ(buffs.foes[2].value, 8.0f) << "user 2's before user 3's";
    EXPECT_EQ(buffs.foes[3].value, 7.0f);
    ASSERT_EQ(buffs.friends.GetCount(), 1);
    EXPECT_EQ(buffs.friends[0].value, 5.0f);
    EXPECT_EQ(buffs.friends[0].priorityGroup, MODIFIER_PRIORITY_BONUS_FIX);

    // A list that claims more entries than its bytes hold, or is cut inside
    // an entry, changes nothing and sends nothing.
    Bytes huge = Trophies({{Trophy(PROPERTY_DAMAGE, 9.0f), ENCHANTMENT_TARGET_FOES}});
    const int32_t count = 0x7FFFFFFF;
    // The count is the first value of the archive, right after the two bytes of the message id.
    std::memcpy(huge.data() + 2, &count, 4);
    const Bytes whole = Trophies({{Trophy(PROPERTY_DAMAGE, 9.0f), ENCHANTMENT_TARGET_FOES}});
    for (const Bytes& bad : {huge, Bytes(whole.begin(), whole.end() - 1)})
    {
        Clear();
        FromUser(3, bad);
        EXPECT_EQ(CountHeard(EGCM_WORLD_BUFF_CHANGED), 0);
    }
    Clear();
    // Silence alone doesn't prove that nothing changed. Asking for the buffs again shows user 3's
    // earlier trophies still in place and no entry from the two bad lists.
    FromUser(1, Block(EGCM_REQUEST_WORLD_BUFF, 2));
    buffs = Heard();
    EXPECT_EQ(buffs.foes.GetCount(), 4);
    EXPECT_EQ(buffs.friends.GetCount(), 1);

    Clear();
    // A leave makes the server send the buffs anew: of the four foes' entries only the
    // difficulty's two and user 2's one remain, and the friends' list loses its only entry.
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 3, nullptr);
    buffs = Heard();
    EXPECT_EQ(buffs.foes.GetCount(), 3) << "a leaving user's trophies go with it";
    EXPECT_TRUE(buffs.friends.IsEmpty());
}

// Loot for a map: its realm master drops it, every user outside the realm
// keeps it for later.
class ServerLoot : public ServerRows
{
protected:
    // The five values are all different, so two fields that changed places in a block would be
    // noticed.
    static SLootDescription Gold()
    {
        SLootDescription loot;
        loot.m_Kind = 2;
        loot.m_Value = 150;
        loot.m_Rarity = 1;
        loot.m_Fourth = 4;
        loot.m_Type = 5;
        return loot;
    }
    static Bytes AddLootToMap(const char16_t* map)
    {
        SGCM_AddLootToMap message;
        message.m_MapHash = HashNameLower(map);
        message.m_Loot = Gold();
        message.m_Value = 12;
        message.m_Position[0] = 3.0f;
        message.m_Position[1] = 4.0f;
        const auto record = message.ToRecord();
        return Bytes(record.Data(), record.Data() + record.Size());
    }
};

TEST_F(ServerLoot, TheRealmsMasterDropsItAndTheOthersAreTold)
{
    // The call has three kinds of result. The realm's master gets an ordinary gold drop in an
    // envelope with sender 0, the server itself. Users outside the realm are told to keep the loot
    // for the map. User 3, inside the realm without being its master, gets neither from the
    // server.
    server->AddLootToMap(u"Millbrook", Gold(), D3DXVECTOR2(3.0f, 4.0f), D3DXVECTOR2(0.0f, 1.0f), 12);
    const auto simple = ForwardedTo(2, EGCM_ADD_LOOT_SIMPLE);
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0].from, 0u);
    const Bytes& drop = simple[0].block;
    ASSERT_EQ(drop.size(), 48u);
    // The offsets are those of the 48-byte gold block: kind at 4, type at 20, owner at 24,
    // position from 28 and facing from 36, so 40 holds the facing's y.
    EXPECT_EQ((GetGameMessageField<48, 4, int32_t>(drop.data())), 2);
    EXPECT_EQ((GetGameMessageField<48, 20, int32_t>(drop.data())), 5);
    EXPECT_EQ((GetGameMessageField<48, 24, uint16_t>(drop.data())), 0) << "no owner";
    EXPECT_EQ((GetGameMessageField<48, 28, float>(drop.data())), 3.0f);
    EXPECT_EQ((GetGameMessageField<48, 40, float>(drop.data())), 1.0f);
    EXPECT_EQ((GetGameMessageField<48, 44, uint8_t>(drop.data())), 1);
    EXPECT_EQ(Receivers(EGCM_ADD_LOOT_TO_MAP), (std::vector<uint32_t>{1, 4})) << "users outside the realm";

    SGCM_AddLootToMap told;
    const Bytes block = SentTo(4, EGCM_ADD_LOOT_TO_MAP)[0];
    ASSERT_TRUE(SGCM_AddLootToMap::Read(block.data(), static_cast<uint32_t>(block.size()), told));
    EXPECT_EQ(told.m_MapHash, HashNameLower(u"millbrook"));
    EXPECT_EQ(told.m_Loot.m_Value, 150);
    EXPECT_EQ(told.m_Value, 12);
    EXPECT_EQ(told.m_Position[1], 4.0f);
    EXPECT_EQ(told.m_Direction[1], 1.0f);
    // The two bytes after the message id carry no value and must go out as zeros, not as whatever
    // was in memory.
    EXPECT_EQ(block[2], 0);
    EXPECT_EQ(block[3], 0);

    Clear();
    // Nobody plays HeroLair, so there is no master to drop the loot and every user is told to keep
    // it.
    server->AddLootToMap(u"HeroLair", Gold(), D3DXVECTOR2(3.0f, 4.0f), D3DXVECTOR2(0.0f, 1.0f), 12);
    EXPECT_EQ(Receivers(EGCM_ADD_LOOT_TO_MAP), (std::vector<uint32_t>{1, 2, 3, 4})) << "no realm: everybody";
}

TEST_F(ServerLoot, LootForAMapIsTakenFromMastersForAMapThatIsPlayed)
{
    struct Case
    {
        const char* name;
        uint32_t sender;
        const char16_t* map;
        std::vector<uint32_t> told;
    };
    // A master may place loot only on its own map, and the host's user on any map that is played.
    // HeroLair is refused when a user asks for it, although the server's own call in the test
    // before accepts it. User 3 plays Millbrook itself and so is never among those told.
    const Case cases[] = {
        {"a master, its own map", 2, u"Millbrook", {1, 4}},
        {"a master, another realm's map", 2, u"ReedMarsh", {}},
        {"the host", 1, u"Millbrook", {1, 4}},
        {"a plain client", 3, u"ReedMarsh", {}},
        {"a map without a realm", 2, u"HeroLair", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        FromUser(c.sender, AddLootToMap(c.map));
        EXPECT_EQ(Receivers(EGCM_ADD_LOOT_TO_MAP), c.told);
    }
}

TEST_F(ServerLoot, LootAtANamedObjectOfAStoredMap)
{
    // With true the map's description is created if the profile has none yet, so the object can be
    // placed in it.
    C2MapData* map = core->GetProfile()->GetMapDescription(u"ReedMarsh", true);
    ASSERT_NE(map, nullptr);
    C2DummyData dummy;
    dummy.name = u"Chest_Spot";
    dummy.position = D3DXVECTOR2(11.0f, 12.0f);
    map->dummy.Add(dummy);
    // An unknown object name and an unknown kind of object both make the call return false, and
    // nothing is sent for either.
    EXPECT_FALSE(server->AddLootAtObject(u"ReedMarsh", Gold(), u"dummy", u"nowhere", 1));
    EXPECT_FALSE(server->AddLootAtObject(u"ReedMarsh", Gold(), u"chest", u"chest_spot", 1));
    EXPECT_EQ(CountSentToUsers(), 0);
    // Kind and name are matched without regard to letter case: "DUMMY" and "chest_spot" find the
    // object stored as "Chest_Spot".
    EXPECT_TRUE(server->AddLootAtObject(u"ReedMarsh", Gold(), u"DUMMY", u"chest_spot", 1));
    const auto simple = ForwardedTo(4, EGCM_ADD_LOOT_SIMPLE);
    ASSERT_EQ(simple.size(), 1u);
    // The loot's place comes from the stored object, with x at offset 28 and y at 32 of the drop
    // sent to ReedMarsh's master.
    EXPECT_EQ((GetGameMessageField<48, 28, float>(simple[0].block.data())), 11.0f);
    EXPECT_EQ((GetGameMessageField<48, 32, float>(simple[0].block.data())), 12.0f);
}
} // namespace
