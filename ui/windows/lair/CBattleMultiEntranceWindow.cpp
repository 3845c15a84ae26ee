/*
 * Builds a picture map once, hidden, and refills it each time a multi-entrance offers its
 * destinations. The constructor creates a fixed pool of button and quest mark pairs and stores the
 * picture position of the known areas. Open then gives button i, mark i and m_Destinations[i] the
 * same index, hiding a pair whose destination has no stored position instead of closing the gap. A
 * click relies on that shared index to get from the control back to the destination, which it
 * hands to the interaction before the window closes.
 */
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2QuestData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CPathFinderBetweenMaps.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "quests/QuestRecords.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "world/interactions/CInteraction_MultiEntrance.h"

namespace
{
using MultiEntranceHandler = C2FuncPostHFSpec<CBattleMultiEntranceWindow>;
constexpr int32_t kMultiEntranceClickSound = 1;
constexpr int32_t kMultiEntranceOpenSound = 4;
constexpr int32_t kMultiEntranceTitleColour = 141;
constexpr int32_t kMultiEntranceAreaColour = 48;
// Length of the picture series that starts at quest_location_00; at 20 frames per second one pass
// takes a second.
constexpr int32_t kMultiEntranceMarkFrames = 20;

struct SMultiEntranceArea
{
    // Must be lower case, because Open lowers a destination's map name before it looks up the
    // position.
    const char16_t* map;
    int32_t x;
    int32_t y;
};
// The areas drawn on the picture. Only these names get a button, so no other
// text of the map data ever becomes part of a picture path.
constexpr SMultiEntranceArea kMultiEntranceAreas[] = {
    {u"terep_gyarnegyed", 730, 100},         {u"terep_viztisztito_1", 710, 280},
    {u"terep_viztisztito_2", 530, 480},      {u"terep_belvaros", 110, 280},
    {u"terep_viztisztito_3_ejjel", 340, 650},
};

// Does nothing when the core or its audio manager is missing, so callers need no check of their
// own.
void MultiEntrancePlay(int32_t sound)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(sound);
}

// Derives the three pictures from one stem: a stem ending in "terep_lair" gives
// terep_lair_idle.tga, terep_lair_rollover.tga and terep_lair_pressed.tga.
C2UIIcon* MultiEntranceIcon(C2Window* window, uint32_t control, const C2Rect& rect, const C2String& stem)
{
    auto* icon = new C2UIIcon(true);
    window->AddElement(icon, control);
    icon->SetRect(rect);
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    icon->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
    return icon;
}

// The map part of "map;waypoint", the whole text without a semicolon.
C2String MultiEntranceMapOf(const C2String& destination)
{
    // For "terep_belvaros;gate" the semicolon is at 14, so the first 14 characters,
    // "terep_belvaros", are returned. A text that begins with the semicolon gives an empty name,
    // which Open treats as an unused slot.
    const int32_t split = destination.Find(u';');
    return split >= 0 ? destination.Left(split) : destination;
}

// One tooltip line for a quest marker; empty when the quest is gone.
C2String MultiEntranceQuestLine(const CCharacterProfile& profile, const C2QuestMarkerData& marker)
{
    // Quests are looked up by the hash of the lower-case name, so a copy is lowered and the marker
    // keeps its spelling.
    C2String id = marker.questName;
    id.MakeLower();
    const CQuest* quest = profile.QuestManager != nullptr ? profile.QuestManager->FindQuest(HashName(id.GetBuffer()))
                                                          : nullptr;
    if (quest == nullptr)
        return C2String();
    // A marker without a task speaks for the whole quest: its own text key comes first, the
    // quest's name is the fallback.
    if (marker.taskName.GetLength() == 0)
        return C2String(GetText(marker.textKey.GetLength() == 0 ? quest->GetNameTextKey().GetBuffer()
                                                          : marker.textKey.GetBuffer()));
    // Task ids are compared without regard to case. The line stays empty when no task matches.
    C2String line;
    for (const SQuestTask& task : quest->GetTasks())
        if (task.id.CompareNoCase(marker.taskName) == 0)
            line = quest->GetText(task.id);
    return line;
}
} // namespace

CBattleMultiEntranceWindow::CBattleMultiEntranceWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* picture = new C2UIImage();
    AddElement(picture, kPicture);
    picture->SetRect(C2Rect(0, 0, 960, 860));
    picture->SetImage(u"UI\\LairMap\\Lair_map_hatter.tga", false);

    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(40, 20, 880, 60));
    // A text element draws nothing until it has a font.
    title->SetFont(20, UIFONT_TITLES, 1, 3);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(kMultiEntranceTitleColour));

    auto* close = MultiEntranceIcon(this, kClose, C2Rect(910, 14, 946, 50), C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK,
                             new MultiEntranceHandler(this, &CBattleMultiEntranceWindow::OnCloseClicked));

    // The lair icon gets a tooltip but no click handler: it marks a place on the picture and is
    // not a destination.
    auto* lair = MultiEntranceIcon(this, kLair, C2Rect(400, 360, 560, 500), C2String(u"UI\\LairMap\\terep_lair"));
    lair->SetTooltip(34, 17, nullptr);
    lair->SetProperty(UIProp::State, 0.0f, nullptr, 1);

    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        auto* button = new C2UIIcon(true);
        // Buttons take controls 4 to 13 and marks 14 to 23. Raising kButtonCount without moving
        // kFirstQuestMark would make the two ranges overlap.
        AddElement(button, kFirstButton + static_cast<uint32_t>(i));
        button->SetRect(C2Rect(0, 0, 160, 140));
        button->SetTooltip(34, 17, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new MultiEntranceHandler(this, &CBattleMultiEntranceWindow::OnEntranceClicked));
        button->SetVisible(false);

        auto* mark = new C2UIAnimatedImage();
        AddElement(mark, kFirstQuestMark + static_cast<uint32_t>(i));
        mark->SetRect(C2Rect(0, 0, 100, 100));
        mark->SetAnimatedImage(u"UI\\Map\\POI\\quest_location\\quest_location_00.tga", kMultiEntranceMarkFrames,
                               false);
        mark->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, 0);
        mark->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
        mark->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
        mark->SetProperty(UIProp::RestartDelay, 10000.0f, nullptr, 0);
        // Open lays the mark over its button, so the mark must let the mouse through or it would
        // take the button's clicks and tooltip.
        mark->SetMouseEnabled(false);
        mark->SetVisible(false);
    }

    ApplyTexts();
    C2Window::Hide();
    SetAnchor(12);
    SetPosition(480.0f, 60.0f);
    for (const SMultiEntranceArea& area : kMultiEntranceAreas)
        m_Positions.Set(C2String(area.map), C2Point(area.x, area.y));
}

CBattleMultiEntranceWindow::~CBattleMultiEntranceWindow() = default;

bool CBattleMultiEntranceWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets just the fixed texts. The tooltips of the area buttons are composed in Open and change with
// the next call of it.
void CBattleMultiEntranceWindow::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(kTitle))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GameObject.Info.Lair_map"), 0);
    if (C2UIElement* lair = ElementAt(kLair))
        lair->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"battle.gui.map.terep_lair.name"), 0);
}

void CBattleMultiEntranceWindow::OnShow()
{
    MultiEntrancePlay(kMultiEntranceOpenSound);
}

void CBattleMultiEntranceWindow::OnHide()
{
    MultiEntrancePlay(kMultiEntranceOpenSound);
}

// Keeps the entrance as a plain pointer for the later click, so it has to stay valid while the
// window offers its destinations. Without a profile the buttons still appear, but no quest marks
// do.
void CBattleMultiEntranceWindow::Open(CInteraction_MultiEntrance* entrance, const A2Array<C2String>& targets)
{
    Show(false);
    m_pInteraction = entrance;
    m_Destinations = targets;

    // Which quest markers lie on or beyond each map, by the route from here.
    A2Map<C2String, A2Array<C2QuestMarkerData>> routes;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile != nullptr)
        for (const C2QuestMarkerData& marker : profile->QuestMarkers)
        {
            // Markers of kind 0 are left out, and so are those on the current map, since no
            // entrance has to be taken to reach them.
            if (marker.markKind == 0 || marker.mapName.CompareNoCase(profile->CurrentMapPath) == 0)
                continue;
            // The route search needs somewhere to write the exit, but here just the list of maps
            // is used.
            D3DXVECTOR2 exit;
            A2Array<C2String> maps;
            if (!CPathFinderBetweenMaps::FindRouteBetweenMaps(profile->CurrentMapPath, marker.mapName, exit, profile,
                                                              &maps))
                continue;
            // The marker is filed under every map of the route. If the route lists X and Y, the
            // buttons for X and for Y both show the quest.
            for (const C2String& map : maps)
            {
                // The empty array is set just once per map, so a second marker joins the first
                // instead of replacing it.
                if (!routes.Contains(map))
                    routes.Set(map, A2Array<C2QuestMarkerData>());
                routes.Find(map)->Add(marker);
            }
        }

    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        C2UIElement* button = ElementAt(kFirstButton + static_cast<uint32_t>(i));
        C2UIElement* mark = ElementAt(kFirstQuestMark + static_cast<uint32_t>(i));
        if (button == nullptr || mark == nullptr)
            continue;
        // Slots past the end of the list get an empty name and are hidden below. With three
        // destinations, slots 3 to 9 disappear, including any left visible by an earlier call.
        const C2String map = i < m_Destinations.GetCount() ? MultiEntranceMapOf(m_Destinations[i]) : C2String();
        // The lowered copy serves the position lookup alone. Picture paths, text keys and the
        // route lookup use the name as the destination spells it.
        C2String lower = map;
        lower.MakeLower();
        const C2Point* position = (map.GetLength() == 0) ? nullptr : m_Positions.Find(lower);
        if (position == nullptr)
        {
            button->SetVisible(false);
            mark->SetVisible(false);
            continue;
        }
        button->SetVisible(true);
        button->SetPosition(static_cast<float>(position->x), static_cast<float>(position->y), 17);
        const C2String stem = C2String(u"UI\\LairMap\\") + map;
        const C2String idle = stem + u"_idle.tga";
        const C2String rollover = stem + u"_rollover.tga";
        const C2String pressed = stem + u"_pressed.tga";
        // The cast holds because the constructor puts a C2UIIcon at each of the button controls.
        static_cast<C2UIIcon*>(button)->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(),
                                                      false);
        const C2String nameKey = C2String(u"battle.gui.map.") + map + u".name";
        C2String tooltip(GetText(nameKey.GetBuffer()));
        // Wrapped before the quest lines are appended, so the colour covers the area's name and
        // not the quests below it.
        WrapInColorTag(tooltip, kMultiEntranceAreaColour);
        // The marker map is keyed by the names as the route writes them.
        const A2Array<C2QuestMarkerData>* markers = routes.Find(map);
        if (markers != nullptr && !markers->IsEmpty() && profile != nullptr)
        {
            mark->SetVisible(true);
            mark->SetPosition(static_cast<float>(position->x + 25), static_cast<float>(position->y + 15), 17);
            // A quest can have several markers beyond the same map. Its hash is remembered, so it
            // gets one line, taken from its first marker.
            A2Array<uint32_t> seen;
            for (const C2QuestMarkerData& marker : *markers)
            {
                C2String id = marker.questName;
                id.MakeLower();
                const uint32_t hash = HashName(id.GetBuffer());
                if (seen.Contains(hash))
                    continue;
                seen.Add(hash);
                tooltip += u"\n";
                tooltip += MultiEntranceQuestLine(*profile, marker);
            }
        }
        else
            mark->SetVisible(false);
        button->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"", 0);
    }
}

void CBattleMultiEntranceWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

void CBattleMultiEntranceWindow::OnEntranceClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    MultiEntrancePlay(kMultiEntranceClickSound);
    // The low 16 bits of the key are the control index: control 6 gives 6 - 4 = 2, so
    // m_Destinations[2]. The subtraction is signed so that a control below the buttons turns
    // negative and is rejected.
    const int32_t i = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstButton);
    if (i < 0 || i >= m_Destinations.GetCount())
        return;
    // The whole destination text is passed on, with the waypoint that the picture lookup had cut
    // off.
    if (m_pInteraction != nullptr)
        m_pInteraction->UseEntrance(m_Destinations[i]);
    Hide();
}
