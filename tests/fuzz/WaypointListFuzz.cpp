// Sequences of operations on the waypoint window over random saved location
// texts, portal map paths and user names: lists set, users added and
// removed, the portal remembered and forgotten, the window shown, scrolled
// and used (also from inside the teleport event, which shows it again).
// After each operation: the entries are the known locations other than the
// current one, then the other users, then the portal; the scroll offset
// stays inside the list; the shown buttons are exactly the entries from the
// offset on; and every icon path stays inside the waypoint icon folder.
//
// Input: operations of two bytes {kind, argument}; texts are cut from the
// input that follows, one length byte and then that many pieces.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/CBattleWaypointWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
#define WaypointListRequire(condition) WaypointListRequireAt((condition), __LINE__)
void WaypointListRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "waypoint_list: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kWaypointListMaxOps = 96;
// Pieces that texts are made of: the prefixes, separators and path tricks
// the window has to take apart or refuse.
constexpr const char16_t* kWaypointListPieces[] = {u"Scenario\\", u";",    u"..", u":",  u"\\", u"/", u"[",  u"]",
                                                   u"Mb",         u"Gate", u"x",  u"%s", u"%d", u".", u"C:", u""};

struct SWaypointListInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at + 1 < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    C2String Text()
    {
        const uint8_t length = Byte() % 12;
        C2String text;
        for (uint8_t i = 0; i < length && at < size; ++i)
        {
            const uint8_t piece = Byte();
            if (piece >= 0xF0)
                text.AppendChar(static_cast<char16_t>(0x80 + piece)); // a unit outside the pieces
            else
                text.Append(kWaypointListPieces[piece % std::size(kWaypointListPieces)]);
        }
        return text;
    }
};

// Shows the window again from inside the teleport event: the list is rebuilt
// while UseEntry is still on the stack.
class CWaypointListReshow : public CEventHandler
{
public:
    explicit CWaypointListReshow(CBattleWaypointWindow* window) : m_window(window)
    {
        CEventHandler::Register(this, static_cast<E2Event>(49));
    }
    void OnEvent(E2Event, uint64_t, void*) override
    {
        if (armed)
        {
            armed = false;
            fired = true;
            m_window->Show(false);
        }
    }
    bool armed = false;
    bool fired = false;

private:
    CBattleWaypointWindow* m_window;
};

bool WaypointListIsInsideIcons(const C2String& stem)
{
    if (stem.Equals(u"UI\\WaypointWindow\\Waypoint_ikon"))
        return true;
    const C2String folder(u"UI\\WaypointWindow\\Icons\\");
    if (!stem.StartsWith(folder, true))
        return false;
    const C2String rest = stem.Mid(folder.GetLength());
    return IsSafeGamePath(rest) && rest.GetAt(0) != u'\\';
}

// fresh: nothing changed since the window was last shown, so its list must
// be the one the rules build from the present state.
void WaypointListCheck(CBattleWaypointWindow& window, CCharacterProfile& profile, CClientGameControl& control,
                       const C2String& current, C2UI& ui, bool fresh)
{
    const A2Array<CBattleWaypointWindow::SWaypoint>& entries = window.GetEntries();
    if (!window.IsVisible())
        return;
    const C2String* portal = profile.GameState->returnPoint ? &profile.GameState->returnPoint->mapName : nullptr;
    for (const CBattleWaypointWindow::SWaypoint& entry : entries)
        WaypointListRequire(WaypointListIsInsideIcons(CBattleWaypointWindow::GetIconStem(entry, portal)));
    const int32_t offset = window.GetScrollOffset();
    WaypointListRequire(offset >= 0 && offset <= std::max(entries.GetCount() - 10, 0));
    for (int32_t i = 0; i < CBattleWaypointWindow::kButtonCount; ++i)
    {
        const uint32_t id =
            ui.GetElementId(MakeControlKey(window.GetWindowId(), CBattleWaypointWindow::kFirstButton + i));
        C2UIElement* button = window.FindElement(id);
        WaypointListRequire(button != nullptr);
        WaypointListRequire(button->IsVisible() == (offset + i < entries.GetCount()));
    }
    if (!fresh)
        return;
    int32_t at = 0;
    for (const C2String& location : profile.GameState->waypoints)
    {
        if (location.EqualsNoCase(current))
            continue;
        WaypointListRequire(at < entries.GetCount());
        WaypointListRequire(entries[at].kind == CBattleWaypointWindow::kKindWaypoint);
        WaypointListRequire(entries[at].location.Equals(location));
        ++at;
    }
    for (const auto& [id, user] : control.GetUsers())
    {
        if (id == control.GetOwnUserId())
            continue;
        WaypointListRequire(at < entries.GetCount());
        WaypointListRequire(entries[at].kind == CBattleWaypointWindow::kKindUser && entries[at].userId == id);
        ++at;
    }
    if (portal != nullptr)
    {
        WaypointListRequire(at < entries.GetCount() && entries[at].kind == CBattleWaypointWindow::kKindPortal);
        ++at;
    }
    WaypointListRequire(at == entries.GetCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bGamepadEnabled = false;
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    auto* profile = new CCharacterProfile();
    profile->SetGameState(new C2GameStateData());
    profile->SetCurrentMapPath(C2String(u"Mb"));
    fixture.Core()->SetProfile(profile);
    CHero* hero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CClientGameControl* control = fixture.PlayAsLocalUser(hero);
    C2UI* ui = fixture.UseUI();
    auto* window = new CBattleWaypointWindow(ui, 38);
    fixture.Battle()->AddWindow(window);
    // With the progress window every choice becomes its delayed action: no message leaves.
    fixture.Battle()->AddWindow(new C2BattleIdentifyProgressWindow(ui, 59));
    CWaypointListReshow reshow(window);
    std::unique_ptr<CWaypointObject> standing;
    C2String current; // the current location the window was last shown with
    bool fresh = false;

    SWaypointListInput input{data, size};
    for (size_t op = 0; op < kWaypointListMaxOps && input.More(); ++op)
    {
        const uint8_t kind = input.Byte();
        const uint8_t argument = input.Byte();
        if (kind % 10 <= 5)
            fresh = false;
        switch (kind % 10)
        {
        case 0:
            profile->GameState->waypoints.Add(input.Text());
            break;
        case 1:
            if (profile->GameState->waypoints.GetCount() > 0)
                profile->GameState->waypoints.RemoveAt(argument % profile->GameState->waypoints.GetCount());
            break;
        case 2: {
            SUser user;
            user.m_UserId = 2u + argument % 6u;
            user.m_Name = input.Text();
            control->GetUsers().Set(user.m_UserId, user);
            break;
        }
        case 3:
            control->GetUsers().Erase(2u + argument % 6u);
            break;
        case 4:
            if (argument % 3 == 0)
            {
                profile->GameState->returnPoint.reset();
            }
            else
            {
                auto* point = new C2ReturnPoint();
                point->mapName = input.Text();
                profile->GameState->returnPoint.reset(point);
            }
            break;
        case 5: {
            // Stand at a waypoint of a random name, or at none.
            hero->SetInteractionObject(nullptr);
            standing.reset();
            if (argument % 2 == 0)
            {
                C2WaypointData record;
                record.instanceid = input.Text();
                record.enabled = true;
                standing = std::make_unique<CWaypointObject>(record);
                hero->SetInteractionObject(standing.get());
            }
            break;
        }
        case 6:
            window->Hide();
            current = standing != nullptr ? standing->GetKey() : C2String();
            window->Show(false);
            fresh = true;
            break;
        case 7:
            if (C2UIElement* slider =
                    window->FindElement(ui->GetElementId(MakeControlKey(38, CBattleWaypointWindow::kSlider))))
                slider->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, static_cast<float>(argument) - 100.5f, nullptr,
                                        0);
            break;
        case 8:
            if (C2UIElement* button = window->FindElement(
                    ui->GetElementId(MakeControlKey(38, CBattleWaypointWindow::kFirstButton + argument % 10))))
                button->DispatchMessage(nullptr, argument & 0x80 ? UIMSG_WHEEL_UP : UIMSG_WHEEL_DOWN, 0.0f, nullptr, 0);
            break;
        default: {
            const C2String before = current;
            reshow.armed = (argument & 1) != 0;
            reshow.fired = false;
            if (reshow.armed)
                current = standing != nullptr ? standing->GetKey() : C2String();
            window->UseEntry(static_cast<int32_t>(argument % 16) - 2);
            reshow.armed = false;
            if (reshow.fired)
                fresh = true;
            else
                current = before;
            break;
        }
        }
        WaypointListCheck(*window, *profile, *control, current, *ui, fresh);
    }
    hero->SetInteractionObject(nullptr);
    return 0;
}
