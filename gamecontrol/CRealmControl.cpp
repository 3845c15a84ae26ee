#include "gamecontrol/CRealmControl.h"

#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"

#include <cstring>
#include <vector>

CRealmControl::CRealmControl(CClientGameControl* owner, const C2String& mapName) : m_Owner(owner), m_MapName(mapName)
{
    m_NearRange = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
    m_FarRange = m_NearRange * 2.0f;
}

CRealmControl::~CRealmControl()
{
    m_MagicDummies.DeleteAll();
    m_SoldierMessageInfos.DeleteAll();
}

// The dispatch frame of the realm master's handlers: a block the server
// delivered counts as the server's; the handlers join with the realm's
// message handling.
void CRealmControl::OnMessage(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer)
{
    uint8_t from = GAME_MESSAGE_FROM_REMOTE_USER;
    if (fromServer || sender == 0)
        from = GAME_MESSAGE_FROM_SERVER;
    else if (m_Owner != nullptr && sender == m_Owner->GetOwnUserId())
        from = GAME_MESSAGE_FROM_LOCAL_USER;
    m_MessageTable.Dispatch(*this, sender, from, block, length);
}

void CRealmControl::HandToSink(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    if (channel != 0 && channel != 1)
        channel = 0;
    if (m_SendSink != nullptr)
        m_SendSink(m_SendSinkContext, block, length, reliable, channel);
}

void CRealmControl::SendToUser(uint32_t, const uint8_t* block, uint32_t length, bool reliable, bool, int32_t channel)
{
    GameLeastForm("CRealmControl::SendToUser");
    HandToSink(block, length, reliable, channel);
}

void CRealmControl::SendToAllUsers(const uint8_t* block, uint32_t length, bool reliable, uint32_t, bool, int32_t,
                                   int32_t channel)
{
    GameLeastForm("CRealmControl::SendToAllUsers");
    HandToSink(block, length, reliable, channel);
}

void CRealmControl::SendToUsersInRange(const uint8_t* block, uint32_t length, const D3DXVECTOR2&, bool nearReliable,
                                       int32_t channel)
{
    GameLeastForm("CRealmControl::SendToUsersInRange");
    HandToSink(block, length, nearReliable, channel);
}

// An archive message is its 16-bit id followed by the archive's bytes.
void CRealmControl::SendArchiveToAllUsers(int32_t id, C2Archive& archive, bool reliable, uint32_t exceptedUser,
                                          bool includeLocal, int32_t stateMask, int32_t channel)
{
    GameLeastForm("CRealmControl::SendArchiveToAllUsers");
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    std::vector<uint8_t> block(2 + static_cast<size_t>(size));
    const auto id16 = static_cast<uint16_t>(id);
    std::memcpy(block.data(), &id16, 2);
    if (size != 0)
        std::memcpy(block.data() + 2, data, size);
    SendToAllUsers(block.data(), static_cast<uint32_t>(block.size()), reliable, exceptedUser, includeLocal, stateMask,
                   channel);
}

void CRealmControl::SendArchiveToUser(uint32_t, int32_t, C2Archive&, bool, bool, int32_t) { GameUnbuilt("CRealmControl::SendArchiveToUser"); }
void CRealmControl::SendArchiveToUsersInRange(int32_t, C2Archive&, const D3DXVECTOR2&, bool, int32_t) { GameUnbuilt("CRealmControl::SendArchiveToUsersInRange"); }
void CRealmControl::SendChatToUser(uint32_t, const C2String&) { GameUnbuilt("CRealmControl::SendChatToUser"); }
void CRealmControl::BroadcastChat(const C2String&, uint32_t) { GameUnbuilt("CRealmControl::BroadcastChat"); }
void CRealmControl::Update() { GameUnbuilt("CRealmControl::Update"); }
void CRealmControl::TakeOverRealm(const A2Array<uint32_t>&) { GameUnbuilt("CRealmControl::TakeOverRealm"); }

void CRealmControl::SendMapDataSaved() { GameUnbuilt("CRealmControl::SendMapDataSaved"); }
