// A timestamps file "timestamp.hts" as any bytes: the holder reads it as its
// entries or as empty, never past the file, and an entry set afterwards reads back.
#include "net/CSteamHolder.h"

#include "foundation/C2String.h"
#include "platform/OnlineBackend.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdlib>

namespace
{
class FuzzHost final : public ISteamHolderHost
{
public:
    C2String GetSaveFolder() override
    {
        C2String folder(FuzzTempFolder().c_str());
        folder += u"\\";
        return folder;
    }
    void BindProfile(const C2String&, const C2String&) override {}
    C2String GetAvatarFolder() override { return C2String(); }
    void PauseBattleForOverlay(bool) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzHost host;
    static CSteamHolder* holder = [] {
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        CSteamHolder::SetHost(&host);
        return CSteamHolder::GetInstance();
    }();
    FuzzPutFile(FuzzTempFolder() + "/timestamp.hts", data, size);
    holder->LoadTimestamps(false);
    holder->SetTimestamp(false, C2String(u"hero.sav"), 77, false);
    if (holder->GetTimestamp(false, C2String(u"HERO.SAV")) != 77)
        std::abort();
    return 0;
}
