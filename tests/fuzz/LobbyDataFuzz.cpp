// Random lobby key/value sets into the match maker's reading of a lobby:
// every value is outside text (any user may write lobby data).
#include "net/CNetworkSteamMatchMaker.h"
#include "net/SServerGameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

// Each record is a key byte, a length byte and that many bytes of text; a repeated key keeps its
// last value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const keys[] = {"name", "max_player_count", "map", "game_mode", "level", "difficulty",
                                       "safety", "levellimit_low", "levellimit_high", "advance_level", "hardcore",
                                       "password", "region", "starting", "port", "isready"};
    std::map<std::string, std::string> values;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const char* key = keys[data[at] % 16];
        // Clamped to what is left: with size 10, at 0 and a length byte of 200, it takes 8 and the
        // loop ends.
        const size_t length = data[at + 1] < size - at - 2 ? data[at + 1] : size - at - 2;
        std::string value(reinterpret_cast<const char*>(data + at + 2), length);
        // The reader gets a C string, so text past a NUL must not count in the check for '1'
        // below.
        value = value.substr(0, value.find('\0'));
        values[key] = value;
        at += 2 + length;
    }
    SServerGameInfo info;
    CNetworkSteamMatchMaker::FillDescriptionFrom(
        [&](const char* key) -> const char* {
            auto it = values.find(key);
            // An absent key yields null, a present but empty one "".
            return it == values.end() ? nullptr : it->second.c_str();
        },
        static_cast<int32_t>(values.size()), info);
    if (info.m_Safety && values["safety"].find('1') == std::string::npos)
        std::abort();
    (void)info.ToSettingsText();
    return 0;
}
