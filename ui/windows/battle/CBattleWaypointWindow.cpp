/*
 * Lists the places the local hero can teleport to and starts the trip to the chosen one. Showing
 * the window rebuilds m_Entries: waypoints first, then other users, then the return portal. A
 * fixed set of row buttons shows the part of that list starting at m_nScrollOffset; the slider and
 * the pad change the offset and have UpdateList redraw the rows. A click adds the offset to its
 * row number and passes the index to UseEntry, which hides the window, then uses the progress
 * window or, without one, asks the game control directly.
 */
#include "ui/windows/battle/CBattleWaypointWindow.h"

#include "ui/windows/battle/BattleCaptionStyle.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "units/hero/CHero.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>

namespace
{
using WaypointHandler = C2FuncPostHFSpec<CBattleWaypointWindow>;
constexpr int32_t kWaypointEventLeftObject = 22;
constexpr int32_t kWaypointEventTeleport = 49;
constexpr int32_t kWaypointEventWindowShown = 51;
// Showing a window with an id from 28 to 44, both included, closes this one; OnEvent exempts the
// window's own id, so it does not close itself.
constexpr uint64_t kWaypointFirstServiceWindow = 28;
constexpr uint64_t kWaypointLastServiceWindow = 44;
constexpr int32_t kWaypointClickSound = 1;
// Passed on both ways out of UseEntry: to the progress window as an integer, to the game control
// as a float.
constexpr uint32_t kWaypointDelayMs = 1000;
constexpr int32_t kWaypointActionUser = 2;
constexpr int32_t kWaypointActionLocation = 3;
constexpr int32_t kWaypointActionPortal = 4;
constexpr auto kWaypointPadClose = static_cast<EUIMsgType>(188);
constexpr auto kWaypointPadUp = static_cast<EUIMsgType>(193);
constexpr auto kWaypointPadDown = static_cast<EUIMsgType>(196);
// Row i starts at 150 + 70 * i, so row 2 starts at 290. The constructor and SetButtonWidth both
// compute this and must agree, or the rows jump when the list is shown.
constexpr int32_t kWaypointListTop = 150;
constexpr int32_t kWaypointRowPitch = 70;
constexpr const char16_t* kWaypointIconFolder = u"UI\\WaypointWindow\\Icons\\";
// A stem, not a file name: WaypointSetIcons adds the state suffix and the extension.
constexpr const char16_t* kWaypointGenericIcon = u"UI\\WaypointWindow\\Waypoint_ikon";

// Derives the three state images from one stem: a stem ending in "Close_ikon" needs
// "Close_ikon_idle.tga", "Close_ikon_rollover.tga" and "Close_ikon_pressed.tga".
void WaypointSetIcons(C2UIIcon* icon, const C2String& stem)
{
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    icon->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
}

// The text after the last backslash, so "Scenario\Map1" gives "Map1". A path without a backslash
// comes back whole.
C2String WaypointLastPart(const C2String& path)
{
    const int32_t slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// A part of an icon path that came from saved or peer data stays inside the
// icon folder: anything else takes the generic icon.
bool WaypointIsIconName(const C2String& part)
{
    // A leading backslash is refused separately; one further in is not refused by this second
    // test, since waypoint locations carry a folder of their own.
    return IsSafeGamePath(part) && part.GetAt(0) != u'\\';
}

C2GameStateData* WaypointGameState()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GameState : nullptr;
}

// Null when there is no profile, no game state or no open return point. The pointer leads into the
// return point itself, so it must not be used after UseEntry has reset that.
const C2String* WaypointPortalMap()
{
    const C2GameStateData* state = WaypointGameState();
    return state != nullptr && state->returnPoint ? &state->returnPoint->mapName : nullptr;
}

bool WaypointPadMode()
{
    return g_bGamepadEnabled.load();
}
} // namespace

CBattleWaypointWindow::CBattleWaypointWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kWaypointEventLeftObject));
    CEventHandler::Register(this, static_cast<E2Event>(kWaypointEventWindowShown));
    // Read once for the whole constructor: the mode at creation decides which handlers are
    // attached, and a later change of the switch does not attach others.
    const bool pad = WaypointPadMode();

    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 920));
    background->SetImage(u"UI\\WaypointWindow\\Waypoint_hatter.tga", false);
    // The background takes the wheel as well as the rows, so the list also scrolls with the
    // pointer beside or between the buttons.
    background->SetMessageHandler(UIMSG_WHEEL_DOWN, new WaypointHandler(this, &CBattleWaypointWindow::OnWheel));
    background->SetMessageHandler(UIMSG_WHEEL_UP, new WaypointHandler(this, &CBattleWaypointWindow::OnWheel));
    if (pad)
    {
        background->SetMessageHandler(kWaypointPadUp, new WaypointHandler(this, &CBattleWaypointWindow::OnGamepadMove));
        background->SetMessageHandler(kWaypointPadDown,
                                      new WaypointHandler(this, &CBattleWaypointWindow::OnGamepadMove));
    }
    AddElementAt(new C2UIText(), kTitle, C2Rect(20, 20, 460, 60))->SetFont(16, 0, 0, 0);
    auto* close = AddElementAt(new C2UIIcon(true), kClose, C2Rect(436, 14, 470, 48));
    WaypointSetIcons(close, C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
    // Captioned "Close" under the pad, as its pad button.
    SetCloseCaptionStyles(close);
    // Only one of the two messages is bound: the pad's own close message in pad mode, the left
    // click otherwise.
    close->SetMessageHandler(pad ? kWaypointPadClose : UIMSG_LEFT_CLICK,
                             new WaypointHandler(this, &CBattleWaypointWindow::OnCloseClick));
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        // Each row is 68 high on a pitch of 70, which leaves a gap of 2 between neighbours.
        const int32_t top = kWaypointListTop + kWaypointRowPitch * i;
        // The ids run on from kFirstButton without a gap; OnEntryClick and OnGamepadMove subtract
        // kFirstButton to get the row back.
        auto* button = AddElementAt(new C2UIIcon(true), kFirstButton + static_cast<uint32_t>(i),
                                   C2Rect(6, top, 474, top + 68));
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new WaypointHandler(this, &CBattleWaypointWindow::OnEntryClick));
        button->SetMessageHandler(UIMSG_WHEEL_DOWN, new WaypointHandler(this, &CBattleWaypointWindow::OnWheel));
        button->SetMessageHandler(UIMSG_WHEEL_UP, new WaypointHandler(this, &CBattleWaypointWindow::OnWheel));
        if (pad)
        {
            button->SetMessageHandler(kWaypointPadUp, new WaypointHandler(this, &CBattleWaypointWindow::OnGamepadMove));
            button->SetMessageHandler(kWaypointPadDown,
                                      new WaypointHandler(this, &CBattleWaypointWindow::OnGamepadMove));
        }
    }
    auto* slider = AddElementAt(new C2UISlider(), kSlider, C2Rect(458, 150, 478, 826));
    // One step is one entry, because the slider's value is used as the index of the first row
    // shown.
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 5.0f, nullptr, 0);
    // In pad mode OnGamepadMove sets the scroll offset itself, so the slider's value is not
    // listened to.
    if (!pad)
        slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                  new WaypointHandler(this, &CBattleWaypointWindow::OnSliderChanged));
    AddElementAt(new C2UIText(), kCurrentLabel, C2Rect(20, 850, 460, 875))->SetFont(12, 0, 0, 0);
    AddElementAt(new C2UIText(), kCurrentLocation, C2Rect(20, 878, 460, 905))->SetFont(12, 0, 0, 0);

    // The captions are found by element id, so this has to follow the creation of the elements.
    ApplyTexts();
    SetAnchor(17);
    SetPosition(0.0f, 60.0f);
    C2Window::Hide();
}

CBattleWaypointWindow::~CBattleWaypointWindow() = default;

bool CBattleWaypointWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleWaypointWindow::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(kTitle))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GUI.WaypointWindow.Label"), 0);
    if (C2UIElement* label = ElementAt(kCurrentLabel))
        label->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.Gui.WaypointWindow.CurrentLocation"), 0);
    // The close button has a caption only in pad mode; with the mouse its icon stands alone.
    if (WaypointPadMode())
        if (C2UIElement* close = ElementAt(kClose))
            close->SetProperty(UIProp::Text, 0.0f, GetText(u"common.close"), 0);
}

// Turns a key of the form "map;waypoint" into readable text. "Scenario\Map1;Wp2" is split at the
// semicolon and loses its folder, then looks up "Battle.GUI.map.Map1.name" and
// "Battle.GameObject.Info.Map1.Wp2"; the result is the map's name followed by the waypoint's name
// in brackets.
C2String CBattleWaypointWindow::GetLocationText(const C2String& location)
{
    C2String map;
    C2String waypoint;
    location.SplitAt(u';', map, &waypoint);
    map.Replace(u"Scenario\\", u"");
    const C2String mapName(GetText((C2String(u"Battle.GUI.map.") + map + u".name").GetBuffer()));
    const C2String waypointName(GetText((C2String(u"Battle.GameObject.Info.") + map + u"." + waypoint).GetBuffer()));
    return C2String::FromFormat(u"%s (%s)", mapName.GetBuffer(), waypointName.GetBuffer());
}

// Picks the icon by kind. The waypoint "Scenario\Map1;Wp2" becomes "Scenario\Map1_Wp2" below the
// icon folder, and a portal to "Scenario\Map1" becomes "TP_Map1" there. Users, a portal without a
// map and names that fail the check get the generic icon.
C2String CBattleWaypointWindow::GetIconStem(const SWaypoint& entry, const C2String* portalMap)
{
    C2String name;
    if (entry.kind == kKindWaypoint)
    {
        name = entry.location;
        name.ReplaceChar(u';', u'_');
    }
    else if (entry.kind == kKindPortal && portalMap != nullptr)
    {
        name = C2String(u"TP_") + WaypointLastPart(*portalMap);
        // The part from the data is checked, not the prefix this code adds.
        if (!WaypointIsIconName(WaypointLastPart(*portalMap)))
            return C2String(kWaypointGenericIcon);
    }
    else
    {
        return C2String(kWaypointGenericIcon);
    }
    if (!WaypointIsIconName(name))
        return C2String(kWaypointGenericIcon);
    return C2String(kWaypointIconFolder) + name;
}

void CBattleWaypointWindow::OnShow()
{
    // The list is built anew at each showing, since waypoints, users and the portal may have
    // changed; entries of the last showing would otherwise pile up.
    m_Entries.Clear();
    C2String current;
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (const CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr)
        if (const auto* waypoint = dynamic_cast<const CWaypointObject*>(hero->GetInteractionObject()))
            current = waypoint->GetKey();

    if (const C2GameStateData* state = WaypointGameState())
    {
        for (const C2String& location : state->waypoints)
        {
            // The place the hero already stands at is not offered as a target. Letter case is
            // ignored in the comparison.
            if (location.EqualsNoCase(current))
                continue;
            SWaypoint entry;
            entry.kind = kKindWaypoint;
            entry.text = GetLocationText(location);
            entry.location = location;
            m_Entries.Add(entry);
        }
    }

    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        const C2String format(GetText(u"battle.gui.waypointwindow.teleporttouser"));
        for (const auto& [id, user] : control->GetUsers())
        {
            // The local user is left out, so only the others can be teleported to.
            if (id == control->GetOwnUserId())
                continue;
            SWaypoint entry;
            entry.kind = kKindUser;
            // The name is chosen by another player, so it is escaped before it enters a text that
            // may carry markup.
            entry.text = FormatText(format, EscapeMarkup(user.m_Name));
            entry.userId = id;
            m_Entries.Add(entry);
        }
    }

    if (const C2String* portal = WaypointPortalMap())
    {
        SWaypoint entry;
        entry.kind = kKindPortal;
        // Only the map's name is stored; UpdateList wraps it in the portal phrase when it draws
        // the row.
        entry.text = GetText((C2String(u"Battle.GUI.map.") + WaypointLastPart(*portal) + u".name").GetBuffer());
        m_Entries.Add(entry);
    }

    if (C2UIElement* location = ElementAt(kCurrentLocation))
        location->SetProperty(UIProp::Text, 0.0f, UnitsOf(GetLocationText(current)), 0);

    // Back to the top before UpdateList runs: an offset kept from a longer list could point past
    // the end of this one.
    m_nScrollOffset = 0;
    const int32_t count = m_Entries.GetCount();
    if (C2UIElement* slider = ElementAt(kSlider))
    {
        if (count <= kButtonCount)
        {
            slider->SetVisible(false);
        }
        else
        {
            slider->SetVisible(true);
            slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
            // The largest offset that still fills every row. With three entries more than there
            // are buttons the maximum is 3, and the last row then shows the last entry.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(count - kButtonCount), nullptr, 0);
            slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
        }
    }
    SetButtonWidth(count > kButtonCount);
    UpdateList();
}

void CBattleWaypointWindow::SetButtonWidth(bool narrow)
{
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        C2UIElement* button = ElementAt(kFirstButton + static_cast<uint32_t>(i));
        if (button == nullptr)
            continue;
        const int32_t top = kWaypointListTop + kWaypointRowPitch * i;
        // Narrow rows end at 454 and so clear the slider, which starts at 458. Without a slider
        // they reach 474, across the place it would take.
        button->SetRect(narrow ? C2Rect(6, top + 1, 454, top + 67) : C2Rect(6, top, 474, top + 68));
    }
}

// Redraws every row from m_Entries and m_nScrollOffset without changing either, so callers set the
// offset first.
void CBattleWaypointWindow::UpdateList()
{
    const C2String* portal = WaypointPortalMap();
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        auto* button = dynamic_cast<C2UIIcon*>(ElementAt(kFirstButton + static_cast<uint32_t>(i)));
        if (button == nullptr)
            continue;
        const int32_t index = m_nScrollOffset + i;
        if (index < 0 || index >= m_Entries.GetCount())
        {
            // Rows past the end of a short list are hidden; hidden rows are shown again below once
            // an entry falls on them.
            button->SetVisible(false);
            continue;
        }
        const SWaypoint& entry = m_Entries[index];
        button->SetVisible(true);
        button->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
        WaypointSetIcons(button, GetIconStem(entry, portal));
        const C2String text = entry.kind == kKindPortal
                                  ? FormatText(C2String(GetText(u"battle.gui.waypointwindow.portal")), entry.text)
                                  : entry.text;
        button->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
    }
}

// Starts the teleport to one entry. An index outside the list does nothing and leaves the window
// open.
void CBattleWaypointWindow::UseEntry(int32_t index)
{
    if (index < 0 || index >= m_Entries.GetCount())
        return;
    // A copy: hiding may rebuild nothing today, but the entry must outlive any change.
    const SWaypoint entry = m_Entries[index];
    Hide();
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    // A missing battle or a window of another type both give null, and the cases below then send
    // the request themselves instead of going through the progress window.
    auto* progress = dynamic_cast<C2BattleIdentifyProgressWindow*>(
        battle != nullptr ? battle->FindWindow(WindowId::BattleProgress) : nullptr);
    CClientGameControl* control = CMainCore::FindGameControl();
    switch (entry.kind)
    {
    case kKindWaypoint:
        if (progress != nullptr)
        {
            progress->Start(kWaypointActionLocation, kWaypointDelayMs, 0, entry.location);
        }
        else if (control != nullptr)
        {
            C2String map;
            C2String waypoint;
            // The game control wants map and waypoint apart, while the progress window takes the
            // joined key.
            entry.location.SplitAt(u';', map, &waypoint);
            control->RequestTeleportToWaypoint(map, waypoint, static_cast<float>(kWaypointDelayMs));
        }
        break;
    case kKindUser:
        if (progress != nullptr)
            progress->Start(kWaypointActionUser, kWaypointDelayMs, static_cast<int32_t>(entry.userId), C2String());
        else if (control != nullptr)
            control->RequestTeleportToUser(entry.userId, static_cast<float>(kWaypointDelayMs));
        break;
    case kKindPortal:
        if (progress != nullptr)
        {
            progress->Start(kWaypointActionPortal, kWaypointDelayMs, 0, C2String());
        }
        else if (C2GameStateData* state = WaypointGameState(); state != nullptr && state->returnPoint)
        {
            // Map and position are copied out before the reset, which destroys the object that
            // holds them. The return point is used up by the trip, so the next showing lists no
            // portal unless a new one was opened.
            const C2String map = state->returnPoint->mapName;
            const D3DXVECTOR2 position = state->returnPoint->position;
            state->returnPoint.reset();
            if (control != nullptr)
                control->ChangeMap(map, C2String(), position, static_cast<float>(kWaypointDelayMs));
        }
        break;
    default:
        break;
    }
    // Raised last, after the request was made and with the window already hidden.
    CEventHandler::RaiseEvent(static_cast<E2Event>(kWaypointEventTeleport));
}

void CBattleWaypointWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    // The registration lasts beyond a showing, so events that arrive while the window is hidden
    // are dropped here.
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kWaypointEventLeftObject:
        Hide();
        break;
    case kWaypointEventWindowShown:
        if (parameter >= kWaypointFirstServiceWindow && parameter <= kWaypointLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

void CBattleWaypointWindow::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

void CBattleWaypointWindow::OnEntryClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    PlayInterfaceSound(kWaypointClickSound);
    // The low 16 bits of the key hold the element id. With an offset of 3, a click on row 2 uses
    // entry 5.
    const int32_t button = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstButton);
    UseEntry(m_nScrollOffset + button);
}

void CBattleWaypointWindow::OnWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue)
{
    auto* slider = dynamic_cast<C2UISlider*>(ElementAt(kSlider));
    // A hidden slider means that all entries fit, so there is nothing to scroll.
    if (slider == nullptr || !slider->IsVisible())
        return;
    // The wheel moves the slider and not the list; OnSliderChanged is where a slider value becomes
    // an offset.
    if (type == UIMSG_WHEEL_DOWN)
        slider->OnWheelDown(key, type, value, text, intValue);
    else if (type == UIMSG_WHEEL_UP)
        slider->OnWheelUp(key, type, value, text, intValue);
}

void CBattleWaypointWindow::OnSliderChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // With 3 entries more than rows, last is 3: a value of 2.7 gives offset 2, 5.0 gives 3 and
    // -1.0 gives 0. A list that fits has last 0, so its offset stays 0.
    const int32_t last = std::max(m_Entries.GetCount() - kButtonCount, 0);
    // Truncated toward zero after the range check: no float outside int32 is converted.
    const int32_t offset = value >= static_cast<float>(last) ? last : value <= 0.0f ? 0 : static_cast<int32_t>(value);
    // A move within the same whole step would draw the same rows, so it ends here.
    if (offset == m_nScrollOffset)
        return;
    m_nScrollOffset = offset;
    UpdateList();
}

// Moves the focus by one row. At the edge of the visible rows the list scrolls under the focus
// instead, and at the end of the list it wraps round. With two entries more than rows, Down on the
// bottom row takes the offset from 0 to 1, then to 2, and then back to 0 with the focus on the top
// row.
void CBattleWaypointWindow::OnGamepadMove(uint32_t key, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t count = m_Entries.GetCount();
    // An empty list has no row to focus, and shown - 1 below would give -1.
    if (count == 0)
        return;
    const int32_t shown = std::min(count, kButtonCount);
    const int32_t last = std::max(count - kButtonCount, 0);
    const int32_t control = static_cast<int32_t>(key & 0xFFFFu);
    int32_t button = control - static_cast<int32_t>(kFirstButton);
    // A message from the background or from a row that shows no entry counts as coming from the
    // top row, and the move is then made from there.
    if (button < 0 || button >= shown)
        button = 0;
    const int32_t before = m_nScrollOffset;
    if (type == kWaypointPadUp)
    {
        if (button > 0)
            --button;
        else if (m_nScrollOffset > 0)
            --m_nScrollOffset;
        else
        {
            // Up from the very first entry jumps to the end: the largest offset and the lowest row
            // in use.
            m_nScrollOffset = last;
            button = shown - 1;
        }
    }
    else if (type == kWaypointPadDown)
    {
        if (button < shown - 1)
            ++button;
        else if (m_nScrollOffset < last)
            ++m_nScrollOffset;
        else
        {
            m_nScrollOffset = 0;
            button = 0;
        }
    }
    if (m_nScrollOffset != before)
        UpdateList();
    // Set even if the row number stayed the same, because the message may have come from the
    // background, which is not a row.
    if (C2UI* manager = GetManager())
        manager->SetFocus(ElementAt(kFirstButton + static_cast<uint32_t>(button)));
}
