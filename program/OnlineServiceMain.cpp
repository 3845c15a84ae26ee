// The local online service as a process of its own: started on demand by the
// first game that finds no service, it leaves 10 s after its last client.
#include "platform/OnlineBackend.h"
#include "platform/OnlineService.h"

int main()
{
    const platform::OnlineFolders folders = platform::DefaultOnlineFolders();
    if (folders.dataFolder.empty() || !platform::PrepareSocketFolder(folders.socketFolder))
        return 1;
    platform::online::OnlineService::Settings settings;
    settings.socketFolder = folders.socketFolder;
    settings.dataFolder = folders.dataFolder;
    platform::online::OnlineService service(settings);
    // A second start finds the lock taken and leaves at once.
    if (!service.Start())
        return 0;
    while (!service.ShouldExit())
        service.Poll(100);
    return 0;
}
