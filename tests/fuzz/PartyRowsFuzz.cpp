// Random user tables through the party portraits: users joining and leaving
// with names carrying markup and '%', map names with '\' and "..", heroes
// with health -1, 0 or INT32_MAX and experience INT32_MAX, hosting and Steam
// switched, right clicks on rows and clicks on commands, frames.
// After each operation: the listed users are distinct and ascending; at most
// four rows are shown, as many as there are listed users up to four; a name
// line shows the peer's name with its markup escaped; an open popup belongs
// to a listed user and holds one to three commands.
//
// Input: operations of two bytes {kind, argument}; names are cut from the
// input that follows, one length byte and then that many pieces.
#include "foundation/EscapeMarkup.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "net/CSteamHolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/CBattleUpperLeftWindow.h"
#include "units/hero/CHero.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{
#define PartyRowsRequire(condition) PartyRowsRequireAt((condition), __LINE__)
void PartyRowsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "party_rows: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kPartyRowsMaxOps = 200;
constexpr const char16_t* kPartyRowsPieces[] = {u"[c=FFFF0000]", u"[/c]", u"%s", u"%d", u"%", u"..", u"\\", u"a",
                                                u"Map_1",        u"[",    u"]",  u" ",  u"",  u"\n", u"x", u"%n"};
constexpr float kPartyRowsHealth[] = {-1.0f, 0.0f, 2147483647.0f, 50.0f};

struct SPartyRowsInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at + 1 < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    C2String Name()
    {
        const uint8_t length = Byte();
        C2String text;
        for (uint8_t i = 0; i < length % 12 && at < size; ++i)
            text.Append(kPartyRowsPieces[Byte() % std::size(kPartyRowsPieces)]);
        return text;
    }
};

// One battle for the whole process: the local hero with two more heroes the
// users may name, and the window; each input starts from an empty user table.
struct SPartyRowsWorld
{
    CBattleFixture fixture;
    CHero* hero = nullptr;
    CTestHero* others[2] = {nullptr, nullptr};
    CBattleUpperLeftWindow* window = nullptr;

    SPartyRowsWorld()
    {
        hero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        for (CTestHero*& other : others)
            other = AddTestHero(fixture, fixture.AddPlayer(), D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        fixture.PlayAsLocalUser(hero);
        fixture.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new CBattleUpperLeftWindow(fixture.UseUI(), 7);
    }
};

SPartyRowsWorld& PartyRowsWorld()
{
    static SPartyRowsWorld* const world = new SPartyRowsWorld();
    return *world;
}

// The rows are rebuilt each frame: they are checked after a frame, the popup always.
void PartyRowsCheck(SPartyRowsWorld& world, bool afterFrame)
{
    CBattleUpperLeftWindow& window = *world.window;
    const A2Array<uint32_t>& listed = window.GetListedUsers();
    for (int32_t i = 1; i < listed.GetCount(); ++i)
        PartyRowsRequire(listed[i - 1] < listed[i]);
    CClientGameControl* control = world.fixture.Control();
    C2UIElement* popup = window.ElementAt(CBattleUpperLeftWindow::kPopup);
    if (popup != nullptr && popup->IsVisible())
    {
        PartyRowsRequire(listed.Contains(window.GetSelectedUser()));
        PartyRowsRequire(window.GetPlayerCommands().GetCount() >= 1 && window.GetPlayerCommands().GetCount() <= 3);
    }
    if (!afterFrame)
        return;
    int32_t shown = 0;
    for (uint32_t k = 0; k < CBattleUpperLeftWindow::kPlayerRows; ++k)
    {
        C2UIElement* avatar = window.ElementAt(CBattleUpperLeftWindow::kFirstAvatar + k);
        if (avatar == nullptr || !avatar->IsVisible())
            continue;
        ++shown;
        PartyRowsRequire(static_cast<int32_t>(k) < listed.GetCount());
        const SUser* user = control->FindUser(listed[static_cast<int32_t>(k)]);
        C2UIElement* name = window.ElementAt(CBattleUpperLeftWindow::kFirstName + k);
        if (user != nullptr && name != nullptr && name->GetText() != nullptr)
            PartyRowsRequire(C2String(name->GetText()) == EscapeMarkup(user->m_Name));
    }
    PartyRowsRequire(shown <= CBattleUpperLeftWindow::kPlayerRows);
    const int32_t expected = listed.GetCount() < CBattleUpperLeftWindow::kPlayerRows ? listed.GetCount()
                                                                                     : CBattleUpperLeftWindow::kPlayerRows;
    PartyRowsRequire(shown == expected);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SPartyRowsWorld& world = PartyRowsWorld();
    CClientGameControl* control = world.fixture.Control();
    // Back to the local user alone.
    A2Array<uint32_t> leftover;
    for (auto& entry : control->GetUsers())
        if (entry.first != control->GetOwnUserId())
            leftover.Add(entry.first);
    for (uint32_t id : leftover)
        control->GetUsers().Erase(id);
    CSteamHolder::GetInstance()->SetSteamRunningForTest(false);
    world.window->Update(16.0f, nullptr, nullptr);

    SPartyRowsInput input{data, size};
    for (size_t op = 0; op < kPartyRowsMaxOps && input.More(); ++op)
    {
        const uint8_t kind = input.Byte();
        const uint8_t argument = input.Byte();
        switch (kind % 9)
        {
        case 0:
        {
            // A user joins (or an existing one is rewritten).
            const uint32_t id = 2u + argument % 12u;
            SUser& user = control->GetUsers()[id];
            user.m_UserId = id;
            user.m_Name = input.Name();
            user.m_GameState.currentMap = input.Name();
            const uint8_t unit = input.Byte() % 4;
            user.m_HeroId = unit < 2 ? static_cast<int32_t>(world.others[unit]->id) : (unit == 2 ? 0 : -5);
            user.m_Ping = static_cast<int32_t>(static_cast<int8_t>(input.Byte())) * 16777216;
            user.m_PlatformId = input.Byte();
            break;
        }
        case 1:
            control->GetUsers().Erase(2u + argument % 12u);
            break;
        case 2:
            world.others[argument % 2]->SetHealth(kPartyRowsHealth[(argument / 2) % std::size(kPartyRowsHealth)]);
            world.others[argument % 2]->m_Experience = (argument & 0x80) != 0 ? INT32_MAX : 0;
            break;
        case 3:
            CSteamHolder::GetInstance()->SetSteamRunningForTest((argument & 1) != 0);
            break;
        case 4:
            // Hosting is kept for the rest of the process once it started.
            if (argument == 0xFF)
                control->CreateServerControl();
            break;
        case 5:
            world.window->OnPortraitRightClicked(MakeControlKey(7, CBattleUpperLeftWindow::kFirstAvatar + argument % 6),
                                                 UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            break;
        case 6:
            world.window->OnPlayerCommandClicked(MakeControlKey(7, CBattleUpperLeftWindow::kFirstCommand + argument % 4),
                                                 UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            break;
        case 7:
            world.window->OnPortraitClicked(MakeControlKey(7, CBattleUpperLeftWindow::kFirstAvatar + argument % 4),
                                            UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            break;
        default:
            world.window->Update(static_cast<float>(argument), nullptr, nullptr);
            break;
        }
        PartyRowsCheck(world, kind % 9 == 8);
    }
    return 0;
}
