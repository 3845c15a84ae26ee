/*
 * Decodes received generator and story data blocks and applies them to the current character
 * profile. The client, realm and server receivers end in the same Apply functions, which drop a
 * message when there is no profile or the block does not read. The receivers differ in the
 * fromNetwork flag they pass on: true on the client, false on the realm master and the server. The
 * Register overloads at the end tie the receivers to message ids, payload sizes and permitted
 * senders.
 */
#include "gamecontrol/ProfileMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2Window.h"

namespace
{
constexpr uint8_t kFromUsers = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

void ApplyGenerator(const uint8_t* block, uint32_t length, bool fromNetwork)
{
    SGCM_GeneratorSlot message;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !SGCM_GeneratorSlot::Read(block, length, message))
        return;
    // Both ids share one record layout, so the id read from the block decides. The else branch
    // stands for EGCM_DESTROY_GENERATOR, as the tables below route just these two ids here.
    if (message.m_Id == EGCM_BUILD_GENERATOR)
        profile->BuildGenerator(message.m_Slot, fromNetwork);
    else
        profile->DestroyGenerator(message.m_Slot, fromNetwork);
}

// The name of an ADD_STORYDATA block; false when the payload does not hold
// exactly one whole string.
bool ReadStoryDataName(const uint8_t* block, uint32_t length, C2String& name)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    archive.SerializeString(name);
    // The checks follow the read because a payload that is too short shows only as an overrun of
    // the archive. An empty name is refused as well.
    return !archive.HasOverrun() && name.GetLength() != 0;
}

void ApplyAddStoryData(const uint8_t* block, uint32_t length, bool fromNetwork)
{
    C2String name;
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The profile is tested first, so without one the payload is not unpacked.
    if (profile != nullptr && ReadStoryDataName(block, length, name))
        profile->AddStoryData(name, true, fromNetwork);
}

void ApplyDeleteStoryData(const uint8_t* block, uint32_t length, bool fromNetwork)
{
    SGCM_DeleteStoryData message;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile != nullptr && SGCM_DeleteStoryData::Read(block, length, message))
        profile->DeleteStoryDataByHash(message.m_Hash, fromNetwork);
}

void ClientOnGenerator(CClientGameControl& control, uint32_t, const uint8_t* block, uint32_t length)
{
    // The profile must change before the window refreshes, or the window would be redrawn from the
    // old state.
    ApplyGenerator(block, length, true);
    // The host's open generator window shows the change at once.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Outside a battle, or on a client without a local server, window stays null and no refresh
    // follows.
    C2Window* window = battle != nullptr && control.GetLocalServer() != nullptr ? battle->FindWindow(41) : nullptr;
    auto* generator = dynamic_cast<IRefreshWindow*>(window);
    // A dynamic_cast of a null pointer gives null, so a non-null generator also proves that window
    // can be dereferenced.
    if (generator != nullptr && window->IsVisible())
        generator->Refresh();
}

void ClientOnAddStoryData(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    ApplyAddStoryData(block, length, true);
}

void ClientOnDeleteStoryData(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    ApplyDeleteStoryData(block, length, true);
}

void RealmOnGenerator(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    ApplyGenerator(block, length, false);
}

void ServerOnAddStoryData(CServerGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    ApplyAddStoryData(block, length, false);
}

void ServerOnDeleteStoryData(CServerGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    ApplyDeleteStoryData(block, length, false);
}
} // namespace

void RegisterProfileMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_BUILD_GENERATOR, SGCM_GeneratorSlot::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, ClientOnGenerator);
    table.Set(EGCM_DESTROY_GENERATOR, SGCM_GeneratorSlot::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, ClientOnGenerator);
    // The name has no fixed length, so this row takes an archive payload where the others state a
    // record size.
    table.Set(EGCM_ADD_STORYDATA, CGameMessageTable<CClientGameControl>::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
              ClientOnAddStoryData);
    table.Set(EGCM_DELETE_STORYDATA, SGCM_DeleteStoryData::kSize, GAME_MESSAGE_FROM_SERVER, ClientOnDeleteStoryData);
}

void RegisterProfileMessageRows(CGameMessageTable<CRealmControl>& table)
{
    // The mask holds remote users only, unlike kFromUsers in the server's rows, which admits the
    // local user too.
    table.Set(EGCM_BUILD_GENERATOR, SGCM_GeneratorSlot::kSize, GAME_MESSAGE_FROM_REMOTE_USER, RealmOnGenerator);
    table.Set(EGCM_DESTROY_GENERATOR, SGCM_GeneratorSlot::kSize, GAME_MESSAGE_FROM_REMOTE_USER, RealmOnGenerator);
}

void RegisterProfileMessageRows(CGameMessageTable<CServerGameControl>& table)
{
    table.Set(EGCM_ADD_STORYDATA, CGameMessageTable<CServerGameControl>::kArchivePayload, kFromUsers,
              ServerOnAddStoryData);
    table.Set(EGCM_DELETE_STORYDATA, SGCM_DeleteStoryData::kSize, kFromUsers, ServerOnDeleteStoryData);
}
