// Bytes from any local process into the online service's frame reader, once
// before the hello and once for a user already seated, and the same bytes from
// a service into a game's reader: nothing may crash, and the service keeps no
// more connections than it had.
#include "platform/OnlineClient.h"
#include "platform/OnlineService.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform::online;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::SteppedClock clock;
    OnlineService::Settings settings;
    settings.socketFolder = FuzzTempFolder();
    settings.dataFolder = FuzzTempFolder() + "/data";
    settings.clock = &clock;
    settings.loginName = "fuzz";
    // The hellos it reads may name data folders: only inside its own.
    settings.dataFolderRoot = FuzzTempFolder();
    OnlineService service(settings);

    int before[2], seated[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, before) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, seated) != 0)
        std::abort();
    const int raw = service.AdoptForTest(before[0]);
    const int user = service.AdoptForTest(seated[0]);
    BodyWriter hello;
    hello.U32(kMagic).U16(kVersion).U16(size > 0 ? static_cast<uint16_t>(data[0] & 1) : 0).Str("");
    const std::vector<uint8_t> helloFrame = EncodeFrame(Kind::Hello, 1, hello.Bytes());
    service.FeedForTest(user, helloFrame.data(), helloFrame.size());
    service.FeedForTest(raw, data, size);
    service.FeedForTest(user, data, size);
    if (service.GetConnectionCount() != 2)
        std::abort();
    ::close(before[1]);
    ::close(seated[1]);

    OnlineClient client;
    client.HandleBytes(data, size);
    if (client.lobbies.size() > kMaxLobbies || client.packets[0].size() + client.packets[1].size() > size)
        std::abort();
    for (const auto& [id, lobby] : client.lobbies)
        if (lobby.members.size() > kMaxLobbyMembers || lobby.data.size() > kMaxKeysPerTable)
            std::abort();
    return 0;
}
