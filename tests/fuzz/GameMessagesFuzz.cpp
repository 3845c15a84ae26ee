// Game message blocks from a peer. The first byte picks the dispatcher (the
// client, the realm, the server) and who sends (the server, the realm master,
// a user of the realm, an admitted user outside the realm, a user not yet
// admitted, a user whose checksum passed and who was asked for a password);
// the rest is a sequence of blocks, each a 16-bit little-endian
// length and its bytes (cut to what remains). They reach a hosting machine
// holding a small world: user 1 is host and realm master, user 2 plays in its
// realm, user 3 is admitted elsewhere, user 4 has just connected, user 5
// answered the checksum of a game with a password and was asked for it (the
// game's password is 0 again afterwards, so 0 is its right answer). Every row
// any receiver registers is reached, so each handler is fuzzed the day its
// row lands.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "profile/character/CCharacterProfile.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// server, master, realm user, stranger, unadmitted, asked for a password
constexpr uint32_t kSenders[] = {0, 1, 2, 3, 4, 5};
constexpr uint32_t kSenderCount = sizeof(kSenders) / sizeof(kSenders[0]);

CMainCore* World()
{
    static CMainCore* core = [] {
        C2ConstArray::RegisterGameConstants();
        CMainCore* created = CMainCore::GetInstance(true);
        auto* profile = new CCharacterProfile();
        profile->SetCurrentMapPath(u"Millbrook");
        auto* map = new C2MapData();
        map->name = u"Millbrook";
        profile->SetMapState(u"Millbrook", map);
        created->SetProfile(profile);
        return created;
    }();
    return core;
}

CClientGameControl* NewHost()
{
    auto* host = new CClientGameControl();
    World()->SetGameControl(host);
    CServerGameControl* server = host->CreateServerControl();
    host->ConnectToLocalServer();
    server->ResetForLocalGame();
    A2Array<uint32_t> users;
    users.Add(1);
    host->BecomeRealmMaster(u"Millbrook", users);
    for (uint32_t user : {2u, 3u, 4u, 5u})
        server->OnConnectionEvent(CServerGameControl::kEventUserJoined, user, nullptr);
    server->AcceptUser(2);
    server->AcceptUser(3);
    server->GetSettings().m_Password = 4711;
    const auto checksum = MakeLocalCheckSum().ToRecord();
    server->OnMessage(5, checksum.Data(), checksum.Size());
    server->GetSettings().m_Password = 0;
    if (CServerRealm* realm = server->FindRealmOfUser(1))
        realm->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    for (uint32_t user : {1u, 2u, 3u, 4u, 5u})
    {
        SUser& record = host->GetUsers().GetOrAdd(user);
        record.m_UserId = user;
        record.m_UserState = SUser::kStatePlaying;
    }
    return host;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const int32_t dispatcher = selector % 3;
    const uint32_t sender = kSenders[(selector / 3) % kSenderCount];
    CClientGameControl* host = NewHost();
    size_t at = 1;
    while (at + 2 <= size)
    {
        uint16_t length = 0;
        std::memcpy(&length, data + at, 2);
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const uint8_t* block = take > 0 ? data + at : nullptr;
        const auto blockLength = static_cast<uint32_t>(take);
        at += take;
        if (dispatcher == 0)
            host->OnMessage(sender, block, blockLength);
        else if (dispatcher == 1)
            host->PassToRealm(sender, block, blockLength, sender == 0);
        else if (CServerGameControl* server = host->GetLocalServer())
            server->OnMessage(sender, block, blockLength);
        host->Update(16.0f);
    }
    World()->SetGameControl(nullptr);
    return 0;
}
