#pragma once
// The back-end of the online layer (platform/SteamApi.h), chosen once before
// anything starts it, as the graphics device is chosen: "absent" (nothing
// starts; the game plays on the local network only) or "local" (the service
// process of this machine, started on demand). A program that chooses nothing
// gets local, which falls back to absent when the service cannot be reached.
#include <string>

namespace platform
{

enum class OnlineBackendKind
{
    Absent,
    Local,
};

struct OnlineFolders
{
    std::string socketFolder;   // holds online.sock and the service's lock file
    std::string dataFolder;     // the service's data: per user its cloud, stamps and statistics
    std::string serviceProgram; // empty: "online_service" beside the running program
};

// $XDG_RUNTIME_DIR/zadkelmoth (else /tmp/zadkelmoth-<uid>) and
// $XDG_DATA_HOME/zadkelmoth/online (else ~/.local/share/zadkelmoth/online).
// The data folder is empty when neither XDG_DATA_HOME nor HOME is set.
OnlineFolders DefaultOnlineFolders();

// Takes effect for the next SteamAPI_Init / SteamGameServer_Init; the layer
// must not be running. Null folders mean DefaultOnlineFolders().
void SelectOnlineBackend(OnlineBackendKind kind, const OnlineFolders* folders = nullptr);
OnlineBackendKind GetOnlineBackend();

// Makes the socket folder with mode 0700, or checks the one that exists: a
// folder (not a link) owned by this uid, then closed to others. False when
// it is refused.
bool PrepareSocketFolder(const std::string& folder);

// The account number of the service's first seat and the project's own
// application id.
inline constexpr unsigned kOnlineAppId = 0x5A4B4Du;

} // namespace platform
