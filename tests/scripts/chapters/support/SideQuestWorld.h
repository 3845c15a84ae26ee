#pragma once
// A battle for the side-quest scripts: this machine is user 1 and the realm
// master of users 1-3, each with a hero; a profile with a campaign state and
// a few item definitions; a scripting module; banters loaded from a file of
// the test's (each may play with the others, so that every request shows);
// and a transport that records what goes to whom.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/BanterMessages.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace side_quest_world
{
// Every banter the side quests play, free to play beside the others.
inline std::string SideQuestBanterFile(const std::vector<const char*>& names)
{
    std::string text;
    for (const char* name : names)
        text += std::string(name) + "\n{\nFolder=T\nCanPlayWithOthers=TRUE\nL\n{\nSpeaker=owner\nLine=l\n}\n}\n";
    return text;
}

// SCRIPT_MESSAGE {type id, key, int32 values...} as a block.
inline std::vector<uint8_t> ScriptBlock(int32_t typeId, const char16_t* key, std::initializer_list<uint32_t> values)
{
    C2Archive archive;
    archive.WriteInt32(typeId);
    archive.WriteString(C2String(key));
    for (uint32_t value : values)
        archive.WriteInt32(value);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    std::vector<uint8_t> block = {static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE & 0xFF),
                                  static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE >> 8)};
    block.insert(block.end(), data, data + size);
    return block;
}

inline uint16_t BlockId(const std::vector<uint8_t>& block)
{
    return block.size() >= 2 ? static_cast<uint16_t>(block[0] | (block[1] << 8)) : 0;
}

// The transport of a realm master that is not the server: story data it adds
// goes to the server, whose answer this stands in for at once, so that the
// scripts see their own story data as they do in play.
class CStoryEchoNetwork : public CRecordingNetwork
{
public:
    bool Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override
    {
        CRecordingNetwork::Send(block, length, reliable, channel);
        if (length >= 2 && (block[0] | (block[1] << 8)) == EGCM_ADD_STORYDATA)
        {
            C2Archive archive;
            UnpackGameMessageArchive(block, length, archive);
            C2String name;
            archive.SerializeString(name);
            if (archive.HasOverrun())
                return true;
            if (holdStory)
                held.push_back(name);
            else if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->AddStoryData(name, false, true);
        }
        SGCM_DeleteStoryData deleted;
        if (SGCM_DeleteStoryData::Read(block, length, deleted))
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->DeleteStoryDataByHash(deleted.m_Hash, true);
        return true;
    }
    // The server's answers to the story data held back, as they arrive after
    // a round trip.
    void ReleaseStory()
    {
        holdStory = false;
        for (const C2String& name : held)
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->AddStoryData(name, false, true);
        held.clear();
    }

    // Set: the answers wait for ReleaseStory.
    bool holdStory = false;
    std::vector<C2String> held;
};
} // namespace side_quest_world

class SideQuestWorld
{
public:
    // realmMaster false: a user's machine (user 1) in the realm that user 3 masters.
    explicit SideQuestWorld(const std::vector<const char*>& banters = {}, const std::vector<const char16_t*>& items = {},
                            bool realmMaster = true)
        : m_savedBase(GetBaseDirectory()), clock(1000000 * 1000LL)
    {
        platform::SetClockSource(&clock);
        GetBaseDirectory() = folder.GamePath(u"game\\");
        types.Attach(battle);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        own = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        second = battle.AddHero(local, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        third = battle.AddHero(local, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        if (realmMaster)
        {
            realm = battle.BecomeRealmMaster({1, 2, 3});
            realm->SetSendSink(nullptr, nullptr);
        }
        control = battle.PlayAsLocalUser(own);
        if (!realmMaster)
            control->SetRealmMasterId(3);
        network.connected = {2, 3};
        control->SetNetwork(&network);
        for (uint32_t user : {2u, 3u})
        {
            SUser& entry = control->GetUsers().GetOrAdd(user);
            entry.m_UserId = user;
            entry.m_UserState = SUser::kStatePlaying;
            entry.m_HeroId = static_cast<int32_t>((user == 2 ? second : third)->id);
        }
        definitions = new CArtifactPropertiesMap();
        for (const char16_t* name : items)
        {
            SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
            definition->type = ARTIFACT_TYPE_COMPONENT;
            definition->subType = ARTIFACT_SUBTYPE_COMPONENT;
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        }
        battle.Core()->SetArtifactPropertiesMap(definitions);
        profile = battle.UseProfile();
        battle.Core()->SetScriptingModule(new CScriptingModule());
        if (!banters.empty())
        {
            folder.WriteFile("game/Cfg/Banters/side.cfg", side_quest_world::SideQuestBanterFile(banters));
            Banters().LoadBanters();
        }
    }
    ~SideQuestWorld()
    {
        battle.Core()->SetScriptingModule(nullptr);
        control->SetNetwork(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::SetClockSource(nullptr);
    }
    SideQuestWorld(const SideQuestWorld&) = delete;
    SideQuestWorld& operator=(const SideQuestWorld&) = delete;

    CScriptingModule& Module() { return *battle.Core()->GetScriptingModule(); }
    CSimplifiedConversationManager& Banters() { return *battle.Battle()->GetBanterManager(); }
    // Requested: running now, or waiting for its delay.
    bool BanterAsked(const char16_t* name)
    {
        const uint32_t id = HashName(name);
        if (Banters().IsBanterRunning(id))
            return true;
        for (const auto& delayed : Banters().GetDelayed())
            if (delayed.banterId == id)
                return true;
        return false;
    }
    void GiveOwnItems(const char16_t* name, int32_t count)
    {
        CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(name))->id);
        ASSERT_NE(item, nullptr);
        item->stackCount = count;
        ASSERT_TRUE(profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }
    int32_t OwnItems(const char16_t* name) { return profile->HeroInventory.CountItemsOfType(HashName(name)); }
    // The calls of one kind (see CRecordingNetwork) whose block has the id.
    std::vector<CRecordingNetwork::SCall> Calls(const char* what, uint16_t id)
    {
        std::vector<CRecordingNetwork::SCall> found;
        for (const auto& call : network.CallsOf(what))
            if (side_quest_world::BlockId(call.block) == id)
                found.push_back(call);
        return found;
    }
    // A user's block reaching the realm as the server delivers it.
    void FromUser(uint32_t user, const std::vector<uint8_t>& block)
    {
        control->PassToRealm(user, block.data(), static_cast<uint32_t>(block.size()), true);
    }
    void AdvanceMs(int64_t ms) { clock.AdvanceMilliseconds(ms); }

private:
    C2String m_savedBase;

public:
    TempFolder folder;
    platform::SteppedClock clock;
    CTestUnitTypes types; // outlives the battle's soldiers
    CBattleFixture battle;
    side_quest_world::CStoryEchoNetwork network;
    CPlayer* local = nullptr;
    CHero* own = nullptr;
    CHero* second = nullptr;
    CHero* third = nullptr;
    CRealmControl* realm = nullptr;
    CClientGameControl* control = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
};

// The PLAY_BANTER blocks of the named banter that went to user 2.
inline int32_t BanterSendsToUser2(SideQuestWorld& world, const char16_t* name)
{
    int32_t count = 0;
    for (const auto& call : world.Calls("SendToPeer", EGCM_PLAY_BANTER))
    {
        SGCM_PlayBanter banter;
        if (call.user == 2 && SGCM_PlayBanter::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), banter) &&
            banter.m_BanterId == HashName(name))
            ++count;
    }
    return count;
}
