/*
 * Builds the multiplayer game list window, runs a matchmaking search while it is open, and sends
 * the player into a chosen game or a friend's lobby. Search results are copied into m_AllServers,
 * narrowed by the filters into m_ShownServers and written row by row to the grid; a join walks the
 * same path backwards to the search's own index. The friends panel is rebuilt from Steam on a
 * timer and with each rebuild of the server list. The search belongs to a transport and calls back
 * into this window, so m_nResponseDepth and m_bReleaseMatchMaker postpone its release until no
 * such call is running.
 */
#include "ui/windows/menu/CMenuGameListWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CNetworkSteamMatchMaker.h"
#include "net/CSteamHolder.h"
#include "net/INetworkBase.h"
#include "net/INetworkLobbyBase.h"
#include "net/SServerGameInfo.h"
#include "net/SteamLobbyData.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/SteamApi.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIGrid.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/MenuWindowParts.h"

namespace
{
using GameListHandler = C2FuncPostHFSpec<CMenuGameListWindow>;

constexpr const char16_t* kGameListIconIdle = u"UI\\MainMenu\\Characterlist_ikon_idle.tga";
constexpr const char16_t* kGameListIconRollover = u"UI\\MainMenu\\Characterlist_ikon_rollover.tga";
constexpr const char16_t* kGameListIconPressed = u"UI\\MainMenu\\Characterlist_ikon_pressed.tga";
constexpr const char16_t* kGameListDefaultAvatar = u"UI\\Avatars\\zad_kelmoth.tga";
constexpr uint32_t kGameListFilterColour = 0xFFD2B464u;
constexpr uint32_t kGameListCellColour = 0xFFE1D5AAu;
// Vertical distance between the tops of two friend slots. The slot rectangles are 24 high, so 6
// pixels stay free between neighbours.
constexpr int32_t kGameListSlotStep = 30;
// The friends the panel lists: immediate friends only.
constexpr int32_t kGameListImmediateFriends = 4;
constexpr int32_t kGameListSmallAvatar = 0;
// State value written to a friend slot's icon to show it as selected; RefreshFriends writes 0 to
// the others.
constexpr int32_t kGameListSlotSelected = 2;

SIconLabelStyle GameListCaption(int32_t size, int32_t weight, uint32_t colour, int32_t offsetY)
{
    return menuparts::CaptionStyle(size, weight, colour, offsetY);
}

// Caption A: the large buttons and the friend join button.
void GameListCaptionA(C2UIIcon* icon)
{
    icon->SetLabelStyle(GameListCaption(11, 2, 0xFFA7A788u, 0));
    icon->SetRolloverLabelStyle(GameListCaption(11, 4, 0xFFEEEEEEu, 0));
    icon->SetPressedLabelStyle(GameListCaption(11, 2, 0xFFA7A788u, 0));
}

// The element joins the window under the given index before it is placed and styled; the same
// index is what menuparts::Find and menuparts::SetText use later to reach it.
C2UIText* GameListAddText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t fontType,
                          uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    menuparts::StyleText(text, size, fontType, flags, 3, alignment, colour);
    return text;
}

C2UIComboBox* GameListAddCombo(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t fontType)
{
    auto* combo = new C2UIComboBox();
    window->AddElement(combo, index);
    // The rectangle first: it makes the edit part and the list, and paints the
    // edit part's text black, so the font, the colour and the skin come after.
    combo->SetRect(rect);
    combo->SetFont(11, fontType, 0, 3);
    const C2String skins = GetBaseDirectory() + u"UI\\Common\\options\\combobox_hatter\\";
    combo->SetListSkin(skins.GetBuffer());
    // The list is 256 wide and at most 500 high.
    combo->UpdateList(500);
    // After the rectangle and the list: the first makes the edit part black, the second makes the list.
    combo->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kGameListFilterColour);
    return combo;
}

// Moves the first slot's rectangle down by whole steps and leaves left and right alone. The avatar
// rectangle (30, 100, 54, 124) for slot 3 becomes (30, 190, 54, 214).
C2Rect GameListSlotRect(const C2Rect& first, int32_t slot)
{
    return C2Rect(first.left, first.top + kGameListSlotStep * slot, first.right,
                  first.bottom + kGameListSlotStep * slot);
}

// A text shown from a peer: markup reads as written.
C2String GameListPlain(const C2String& text) { return EscapeMarkup(text); }

// Null when there is no profile, or when the profile has no game state. MeetsRequirements accepts
// that null and works with level 0 and both flags false.
const C2GameStateData* GameListCharacter()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}
} // namespace

// Adds the elements first and calls BindEvents and UpdateTexts last, because both look elements up
// by index and BindEvents uses what it finds without a null check. A new element that needs a
// handler must be added above that call.
CMenuGameListWindow::CMenuGameListWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    menuparts::AddImage(this, kBackground, C2Rect(0, 0, 1428, 800), u"UI\\Multiplayer\\Matchmaking_hatter.tga");
    GameListAddText(this, kFriendsTitle, C2Rect(20, 35, 220, 65), 16, 0, 1, 12, 0xFFF0B446u);
    for (int32_t slot = 0; slot < kFriendSlots; ++slot)
    {
        // Each friend slot consists of four elements whose indices run in parallel: the slot
        // number k is added to the first index of the buttons, avatars, names and lobby marks.
        // SelectFriend subtracts the first button index again to get k back.
        const auto k = static_cast<uint32_t>(slot);
        auto* icon = new C2UIIcon(false);
        AddElement(icon, kFriendSlotFirst + k);
        icon->SetRect(GameListSlotRect(C2Rect(30, 100, 214, 124), slot));
        icon->SetIconImages(u"UI\\Multiplayer\\Friend_Back_idle.tga", u"UI\\Multiplayer\\Friend_Back_rollover.tga",
                            u"UI\\Multiplayer\\Friend_Back_pressed.tga", false);
        menuparts::AddImage(this, kFriendAvatarFirst + k, GameListSlotRect(C2Rect(30, 100, 54, 124), slot),
                            kGameListDefaultAvatar);
        GameListAddText(this, kFriendNameFirst + k, GameListSlotRect(C2Rect(60, 100, 180, 124), slot), 10, 3, 0, 9,
                        0xFFDCDCDCu);
        menuparts::AddImage(this, kFriendInLobbyFirst + k, GameListSlotRect(C2Rect(190, 100, 214, 124), slot),
                            u"UI\\Multiplayer\\PlayerInGame.tga");
    }
    C2UIIcon* joinFriend = menuparts::AddCaptionButton(
        this, kJoinFriend, C2Rect(50, 730, 198, 766), kGameListIconIdle, kGameListIconRollover, kGameListIconPressed,
        GameListCaption(11, 2, 0xFFA7A788u, 0), GameListCaption(11, 4, 0xFFEEEEEEu, 0),
        GameListCaption(11, 2, 0xFFA7A788u, 0));
    GameListCaptionA(joinFriend);

    GameListAddText(this, kTitle, C2Rect(428, 16, 1228, 50), 20, 0, 1, 12, 0xFFF0B446u);
    GameListAddText(this, kModeLabel, C2Rect(368, 85, 500, 105), 11, 1, 0, 9, kGameListFilterColour);
    GameListAddCombo(this, kModeFilter, C2Rect(510, 85, 650, 105), 3);
    GameListAddText(this, kDifficultyLabel, C2Rect(718, 85, 850, 105), 11, 1, 0, 9, kGameListFilterColour);
    GameListAddCombo(this, kDifficultyFilter, C2Rect(860, 85, 1000, 105), 3);
    auto* showFull = new C2UICheckBox();
    AddElement(showFull, kShowFull);
    // The rectangle first: it makes a new label, which needs the font after it.
    showFull->SetRect(C2Rect(1068, 85, 1280, 105));
    showFull->SetFont(11, 3, 0, 3);
    showFull->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kGameListFilterColour);
    showFull->SetCheckedImage(u"UI\\common\\options\\checkbox\\Checked.tga");
    showFull->SetUncheckedImage(u"UI\\common\\options\\checkbox\\Unchecked.tga");
    showFull->SetIndeterminateImage(u"UI\\common\\options\\checkbox\\Indeterminate.tga");
    GameListAddText(this, kNameLabel, C2Rect(368, 120, 500, 140), 11, 1, 0, 9, kGameListFilterColour);
    auto* nameFilter = new C2UIEditBox();
    AddElement(nameFilter, kNameFilter);
    nameFilter->SetRect(C2Rect(510, 120, 650, 140));
    nameFilter->SetFont(11, 1, 0, 3);
    nameFilter->SetAlignment(12);
    nameFilter->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kGameListFilterColour);
    GameListAddText(this, kDistanceLabel, C2Rect(718, 120, 850, 140), 11, 1, 0, 9, kGameListFilterColour);
    GameListAddCombo(this, kDistanceFilter, C2Rect(860, 120, 1000, 140), 1);

    auto* grid = new C2UIGrid();
    AddElement(grid, kGrid);
    grid->SetRect(C2Rect(258, 157, 1398, 725));
    grid->SetFont(10, 1, 0, 3);
    grid->SetSkin(C2String(u"UI\\element\\GridAlpha"));
    // One grid column: the cell kind, the width in pixels, the text key of the title (null for
    // none) and the alignment.
    struct SColumn
    {
        int32_t kind;
        int32_t width;
        const char16_t* header;
        int32_t alignment;
    };
    // The position in this table is the column id, and FillGrid addresses its cells by these same
    // numbers. The kind must match the setter used there: kInt with SetCellInt, kBool with
    // SetCellBool, kText with SetCellText. Moving a row here means renumbering the calls in
    // FillGrid.
    static const SColumn kColumns[] = {
        {CUIGridColumn::kInt, 30, nullptr, 9},
        {CUIGridColumn::kBool, 20, u"menu.gamelist.grid.password", 12},
        {CUIGridColumn::kText, 270, u"menu.gamelist.grid.name", 9},
        {CUIGridColumn::kText, 160, u"menu.gamelist.grid.gamemode", 4},
        {CUIGridColumn::kText, 120, u"menu.gamelist.grid.difficulty", 4},
        {CUIGridColumn::kText, 100, u"menu.gamelist.grid.players", 4},
        {CUIGridColumn::kInt, 100, u"menu.gamelist.grid.level", 4},
        {CUIGridColumn::kText, 160, u"menu.gamelist.grid.map", 4},
        {CUIGridColumn::kText, 80, u"menu.gamelist.grid.region", 4},
    };
    // The bound equals the number of rows in kColumns; a column added to the table also needs a
    // higher bound here.
    for (int32_t id = 0; id < 9; ++id)
    {
        const SColumn& column = kColumns[id];
        // The password column is a check mark 20 wide: its word would shrink
        // every title of the bar to a few pixels (one scale serves them all),
        // so it stands in the column's tooltip instead.
        const bool tooNarrowForItsWord = id == 1;
        // The title is passed as the hash of its text key, with 0 where the column gets no title:
        // the record number and the password mark.
        grid->AddColumn(id, column.kind, column.width, false,
                        column.header != nullptr && !tooNarrowForItsWord ? HashNameLower(column.header) : 0);
        if (tooNarrowForItsWord)
            grid->SetColumnTooltip(id, C2String(GetText(column.header)));
        grid->SetColumnAlignment(id, column.alignment);
        // The password column holds a check mark, not text, so font and text colour are left out
        // for it.
        if (id != 1)
        {
            grid->SetColumnFont(id, 12, 1, 0, 3);
            grid->SetColumnTextColor(id, kGameListCellColour);
        }
    }
    // The record number is for the window, not the player.
    grid->SetColumnVisible(0, false);
    grid->SetHeaderColor(0xFFA7A788u);
    grid->SetHeaderHighlightColor(0xFFE9D9AAu);
    grid->SetHeaderHoverColor(0xFFEEEEEEu);

    C2UIIcon* refresh = menuparts::AddCaptionButton(
        this, kRefresh, C2Rect(1068, 115, 1216, 149), kGameListIconIdle, kGameListIconRollover, kGameListIconPressed,
        GameListCaption(10, 2, 0xFFFFC600u, -2), GameListCaption(10, 4, 0xFFFFEBA5u, -2),
        GameListCaption(10, 2, 0xFFD7C887u, -2));
    (void)refresh;
    GameListCaptionA(menuparts::AddStandardButton(this, kJoin, C2Rect(880, 738, 1076, 782)));
    GameListCaptionA(menuparts::AddStandardButton(this, kBack, C2Rect(580, 738, 776, 782)));

    // From here on every element exists, which the next two calls depend on.
    BindEvents();
    UpdateTexts();
    SetAnchor(12);
    SetPosition(246.0f, 100.0f);
    Hide();
    m_pMatchMaker = nullptr;
    m_nLastFriendRefresh = 0;
    // -1 stands for no friend selected. RefreshFriends then hides the friend join button and
    // JoinFriendGame returns at once.
    m_nSelectedFriend = -1;
}

CMenuGameListWindow::~CMenuGameListWindow()
{
    // The search was created with this window as the receiver of its calls, so it has to go before
    // the window does.
    ReleaseMatchMaker();
}

// Ties each control to its handler. Combo boxes report a choice as UIMSG_LIST_SELECTION, while the
// check box and the edit box report UIMSG_VALUE_CHANGED, so a filter bound to the wrong message
// would not react.
void CMenuGameListWindow::BindEvents()
{
    for (uint32_t k = 0; k < static_cast<uint32_t>(kFriendSlots); ++k)
    {
        C2UIElement* slot = menuparts::Find(this, kFriendSlotFirst + k);
        slot->SetMessageHandler(UIMSG_LEFT_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnFriendClick));
        slot->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new GameListHandler(this, &CMenuGameListWindow::OnFriendDoubleClick));
    }
    // The button shares the slots' double click handler. This works because that handler ignores
    // the element key and joins whichever friend m_nSelectedFriend points at.
    menuparts::Find(this, kJoinFriend)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnFriendDoubleClick));
    menuparts::Find(this, kModeFilter)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new GameListHandler(this, &CMenuGameListWindow::OnFilterChanged));
    menuparts::Find(this, kDifficultyFilter)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new GameListHandler(this, &CMenuGameListWindow::OnFilterChanged));
    menuparts::Find(this, kShowFull)
        ->SetMessageHandler(UIMSG_VALUE_CHANGED, new GameListHandler(this, &CMenuGameListWindow::OnFilterChanged));
    menuparts::Find(this, kNameFilter)
        ->SetMessageHandler(UIMSG_VALUE_CHANGED, new GameListHandler(this, &CMenuGameListWindow::OnFilterChanged));
    // Distance is not a filter over the copied list like the others. It is a parameter of the
    // search, so a change sends a new request instead of refilling the grid.
    menuparts::Find(this, kDistanceFilter)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new GameListHandler(this, &CMenuGameListWindow::OnRequestServers));
    menuparts::Find(this, kGrid)
        ->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnJoin));
    menuparts::Find(this, kRefresh)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnRequestServers));
    menuparts::Find(this, kJoin)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnJoin));
    menuparts::Find(this, kBack)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new GameListHandler(this, &CMenuGameListWindow::OnBack));
}

// Looks every caption up again on each call, so a repeated call shows whatever GetText returns by
// then. The grid titles are set in the constructor and the combo box entries in OnShow, and
// neither is touched here.
void CMenuGameListWindow::UpdateTexts()
{
    static const struct
    {
        uint32_t index;
        const char16_t* key;
    } kTexts[] = {
        {kRefresh, u"menu.gamelist.refresh"},
        {kJoin, u"menu.gamelist.join"},
        {kBack, u"common.back"},
        {kFriendsTitle, u"menu.gamelist.friends"},
        {kTitle, u"menu.gamelist.gamelist"},
        {kModeLabel, u"menu.gamelist.filter.gamemode"},
        {kDifficultyLabel, u"menu.gamelist.filter.difficulty"},
        {kShowFull, u"menu.gamelist.filter.fullrooms"},
        {kNameLabel, u"menu.gamelist.filter.name"},
        {kDistanceLabel, u"menu.gamelist.filter.region"},
        {kJoinFriend, u"menu.gamelist.join"},
    };
    for (const auto& text : kTexts)
        menuparts::SetText(this, text.index, GetText(text.key));
}

// If a game control exists its answer is final, even a null one; the main core is asked only
// without a game control. The result is null when neither is there, and callers have to check for
// it.
INetworkBase* CMenuGameListWindow::FindTransport()
{
    // The game control's transport is the main core's unless a test machine gave it its own.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        return control->GetNetwork();
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetNetwork() : nullptr;
}

// Returns the search only while it may still be used: not marked for release, and still the one
// its transport holds. The remembered pointer is compared and not dereferenced, since the
// transport may have ended or replaced that search on its own. Code here that wants to call the
// search goes through this method.
INetworkMatchMaker* CMenuGameListWindow::LiveMatchMaker() const
{
    if (m_pMatchMaker == nullptr || m_bReleaseMatchMaker || m_pMatchMakerOwner == nullptr ||
        m_pMatchMakerOwner->m_pMatchMaker != m_pMatchMaker)
        return nullptr;
    return m_pMatchMaker;
}

// Ends the search if it is still ours and forgets it in any case. The owner is first compared with
// the current transport and its field is read only after that, so the order of the conditions
// matters. With nothing held the call has no effect beyond clearing the members, so it can be
// repeated freely.
void CMenuGameListWindow::ReleaseMatchMaker()
{
    // A transport that replaced or ended the search itself keeps what it holds now.
    if (m_pMatchMaker != nullptr && m_pMatchMakerOwner != nullptr && m_pMatchMakerOwner == FindTransport() &&
        m_pMatchMakerOwner->m_pMatchMaker == m_pMatchMaker)
        m_pMatchMakerOwner->DestroyMatchMaker();
    m_pMatchMaker = nullptr;
    m_pMatchMakerOwner = nullptr;
    // Cleared together with the pointers; otherwise Update would come back here every frame and a
    // search started later would count as marked.
    m_bReleaseMatchMaker = false;
}

C2UIGrid* CMenuGameListWindow::Grid() const { return dynamic_cast<C2UIGrid*>(menuparts::Find(this, kGrid)); }

// Gives the value stored with the selected entry, not its position. In the difficulty box position
// 0 holds kAllDifficulties and position 1 holds difficulty 0, so the two differ by one. The
// fallback is returned if the element is no combo box or the selection lies outside its entries.
int32_t CMenuGameListWindow::SelectedValue(uint32_t index, int32_t fallback) const
{
    auto* combo = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, index));
    if (combo == nullptr)
        return fallback;
    const int32_t selected = combo->GetSelectedIndex();
    if (selected < 0 || selected >= combo->GetItemCount())
        return fallback;
    return combo->GetItemValue(selected);
}

// texts and values run in parallel, so values needs at least as many entries as texts. The last
// argument is a position in the list, not one of the values.
void CMenuGameListWindow::FillCombo(uint32_t index, const A2Array<C2String>& texts, const A2Array<int32_t>& values,
                                    int32_t selected)
{
    auto* combo = dynamic_cast<C2UIComboBox*>(menuparts::Find(this, index));
    if (combo == nullptr)
        return;
    combo->Clear();
    for (int32_t i = 0; i < texts.GetCount(); ++i)
        combo->AddItem(texts[i].GetBuffer() != nullptr ? texts[i].GetBuffer() : u"", values[i]);
    combo->SetSelectedIndex(selected);
    combo->UpdateShownText();
}

// Starts a new search and fills the three combo boxes again, which puts mode, difficulty and
// distance back to their defaults. The name filter and the check box are not touched and keep what
// the player left in them.
void CMenuGameListWindow::OnShow()
{
    m_nSelectedFriend = -1;
    // A search marked while the window was closed goes before a new one starts.
    ReleaseMatchMaker();
    if (INetworkBase* transport = FindTransport())
    {
        m_pMatchMaker = transport->CreateMatchMaker(this);
        // The owner is stored only along with a search, so the two members are either both set or
        // both null.
        m_pMatchMakerOwner = m_pMatchMaker != nullptr ? transport : nullptr;
        // The range is given directly and not read from the distance box, which is filled further
        // down and may still hold the choice from the last time the window was open.
        if (m_pMatchMaker != nullptr)
            m_pMatchMaker->RequestServerList(kWorldWide);
    }

    A2Array<C2String> texts;
    A2Array<int32_t> values;
    texts.Add(C2String(GetText(u"common.all")));
    values.Add(kAllDifficulties);
    // Builds a text key for each of the difficulties 0 to 3 from the level's name, and stores the
    // number itself as the value that ApplyFilters compares with a server's difficulty.
    for (int32_t d = 0; d < 4; ++d)
    {
        texts.Add(C2String(GetText((C2String(u"menu.difficulty.") + EDifficultyLevelToString(d) + u".name").GetBuffer())));
        values.Add(d);
    }
    FillCombo(kDifficultyFilter, texts, values, 0);

    texts.Clear();
    values.Clear();
    texts.Add(C2String(GetText(u"common.all")));
    values.Add(kAllModes);
    const bool scenarios = C2ConstArray::GetInt(ConstId::SHOW_SCENARIOS) != 0;
    // Goes through the mode ids 0 to 13 and skips those not offered. Positions in the box
    // therefore differ from mode ids, which is why the id is stored as the value.
    for (int32_t m = 0; m < 14; ++m)
    {
        // Only the cooperative modes are offered.
        if (m != GAME_MODE_COOP && !(m == GAME_MODE_SCENARIO && scenarios))
            continue;
        texts.Add(C2String(GetText((C2String(u"gamemode.gamemode.") + GameModeTypeToName(m)).GetBuffer())));
        values.Add(m);
    }
    FillCombo(kModeFilter, texts, values, 0);

    texts.Clear();
    values.Clear();
    // The position of a name here is the value sent to RequestServerList, so the order carries
    // meaning and must not be changed for looks.
    static const char16_t* const kDistances[] = {u"close", u"default", u"far", u"world_wide"};
    for (int32_t r = 0; r < 4; ++r)
    {
        texts.Add(C2String(GetText((C2String(u"menu.gamelist.filter.region.") + kDistances[r]).GetBuffer())));
        values.Add(r);
    }
    // FillCombo expects a position here, while kWorldWide is elsewhere used as a value. Both agree
    // because the loop above stores value r at position r; leaving out an entry would break that.
    FillCombo(kDistanceFilter, texts, values, kWorldWide);
}

void CMenuGameListWindow::OnHide()
{
    // Inside one of the search's own calls the release waits for a safe point.
    if (m_nResponseDepth > 0)
    {
        // The mark is carried out by Update once the depth is back to 0, or by the next OnShow.
        // Without a search there is nothing to mark.
        if (m_pMatchMaker != nullptr)
            m_bReleaseMatchMaker = true;
        return;
    }
    ReleaseMatchMaker();
}

// Carries out a postponed release first, then renews the friends panel when its period has passed.
void CMenuGameListWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    if (m_bReleaseMatchMaker && m_nResponseDepth == 0)
        ReleaseMatchMaker();
    // Example for the wrap: a last refresh at 0xFFFFFF00 and a current time of 0x100 give a
    // difference of 0x200, that is 512 ms, just as if the clock had run on.
    const uint32_t now = platform::TimeGetTime();
    // Unsigned difference: a clock that wraps keeps the period; the first frame refreshes at once.
    if (!m_bFriendsRefreshed || now - m_nLastFriendRefresh > kFriendRefreshMs)
    {
        // A time stamp of 0 could not say that no refresh has taken place, because shortly after
        // the clock starts the difference would still be small. The flag says it instead.
        m_bFriendsRefreshed = true;
        m_nLastFriendRefresh = now;
        RefreshFriends();
    }
}

bool CMenuGameListWindow::OnEscape()
{
    Hide();
    return true;
}

// Sends the request and leaves the grid as it is; the rows change when the search reports back
// through OnServerUpdated or OnServerListChanged. Without a usable search it does nothing.
void CMenuGameListWindow::RequestServers()
{
    if (INetworkMatchMaker* matchMaker = LiveMatchMaker())
        matchMaker->RequestServerList(SelectedValue(kDistanceFilter, kWorldWide));
}

// Copies the whole list out of the search, so that filter changes can work on the copy without a
// new request. If the search is gone or has no servers, the copy stays empty and the grid is
// emptied too.
void CMenuGameListWindow::RebuildServers()
{
    m_AllServers.Clear();
    INetworkMatchMaker* matchMaker = LiveMatchMaker();
    if (matchMaker != nullptr && matchMaker->GetServerCount() > 0)
    {
        m_AllServers.ReserveRoomFor(matchMaker->GetServerCount());
        for (int32_t i = 0; i < matchMaker->GetServerCount(); ++i)
        {
            // A fresh record for each server, since its strings are moved out further down.
            SServerGameInfo info;
            if (!matchMaker->GetServer(i, info))
                continue;
            SServer server;
            // The index in the search's list, which JoinServer expects. It can differ from the
            // position in m_AllServers: if server 1 of 0 to 2 cannot be read, server 2 lands at
            // position 1 but keeps listIndex 2.
            server.listIndex = i;
            server.name = std::move(info.m_GameName);
            server.gameMode = info.m_GameMode;
            server.difficulty = info.m_Difficulty;
            server.players = info.m_PlayerCount;
            // The host advertises its maximum without itself; a peer's extreme value must not overflow.
            server.maxPlayers = info.m_MaxPlayers < INT32_MAX ? info.m_MaxPlayers + 1 : INT32_MAX;
            server.level = info.m_Level;
            server.map = std::move(info.m_Map);
            // Compared with the character's cloudSave flag in MeetsRequirements.
            server.safety = info.m_Safety;
            // For both limits -1 means that there is none.
            server.levelLimitLow = info.m_LevelLimitLow;
            server.levelLimitHigh = info.m_LevelLimitHigh;
            server.advanceLevel = info.m_AdvanceLevel;
            server.hardcore = info.m_Hardcore;
            server.password = info.m_Password;
            server.region = std::move(info.m_Region);
            m_AllServers.Add(std::move(server));
        }
    }
    FillGrid();
    // Besides fresh data this redraws the slot highlight and the friend join button, which
    // SelectFriend relies on after changing the selection.
    RefreshFriends();
}

// Rebuilds m_ShownServers as copies of the servers that pass all filters, in the order of
// m_AllServers. Indices into the old list mean nothing afterwards, so FillGrid calls this right
// before it rewrites the rows.
void CMenuGameListWindow::ApplyFilters()
{
    m_ShownServers.Clear();
    C2UIElement* nameElement = menuparts::Find(this, kNameFilter);
    const char16_t* nameText = nameElement != nullptr ? nameElement->GetText() : nullptr;
    const C2String name(nameText != nullptr ? nameText : u"");
    const int32_t mode = SelectedValue(kModeFilter, kAllModes);
    const int32_t difficulty = SelectedValue(kDifficultyFilter, kAllDifficulties);
    auto* showFullBox = dynamic_cast<C2UICheckBox*>(menuparts::Find(this, kShowFull));
    // Only state 1 counts as checked; any other state, the indeterminate one included, filters
    // like an unchecked box.
    const bool showFull = showFullBox != nullptr && showFullBox->GetState() == 1;
    m_ShownServers.ReserveRoomFor(m_AllServers.GetCount());
    for (int32_t i = 0; i < m_AllServers.GetCount(); ++i)
    {
        const SServer& server = m_AllServers[i];
        // An empty filter lets every name through; otherwise the typed text may stand anywhere in
        // the name.
        if (name.GetLength() > 0 && server.name.Find(name) < 0)
            continue;
        if (mode != kAllModes && mode != server.gameMode)
            continue;
        if (difficulty != kAllDifficulties && difficulty != server.difficulty)
            continue;
        // The check box decides about two things at once: full games and games this character may
        // not enter. With an advertised maximum of 3, maxPlayers is 4, so a game with 4 players is
        // hidden and one with 3 stays.
        if (!showFull && (server.players == server.maxPlayers || !MeetsRequirements(server)))
            continue;
        m_ShownServers.Add(server);
    }
}

// Turns a map path into its display name through the last part of the path: Maps/Forest01 becomes
// Maps.Forest01, the part is Forest01 and the key is Battle.GUI.map.Forest01.name. An empty path,
// or one that ends in a separator, gives an empty text.
C2String CMenuGameListWindow::MapDisplayName(const C2String& map)
{
    C2String path = map;
    // Both kinds of slash become dots, so a single search from the end finds the last part
    // whichever separator the host used.
    path.ReplaceChar(u'\\', u'.');
    path.ReplaceChar(u'/', u'.');
    if (path.GetLength() == 0)
        return C2String();
    const int32_t dot = path.ReverseFind(u'.');
    const C2String part = dot >= 0 ? path.Mid(dot + 1) : path;
    if (part.GetLength() == 0)
        return C2String();
    // A key is built only from a plain map name; anything else is shown as it came.
    for (int32_t i = 0; i < path.GetLength(); ++i)
    {
        // The whole path is checked, not just the last part. One unusual character in a folder
        // name is enough to show the original text, slashes included, with its markup escaped.
        const char16_t c = path.GetAt(i);
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'.';
        if (!plain)
            return GameListPlain(map);
    }
    return C2String(GetText((C2String(u"Battle.GUI.map.") + part + u".name").GetBuffer()));
}

// Applies the filters and writes the result into the grid. Existing rows are reused and only the
// difference is added or removed at the end, so frequent updates do not rebuild the grid.
void CMenuGameListWindow::FillGrid()
{
    C2UIGrid* grid = Grid();
    if (grid == nullptr)
        return;
    // The selection is kept by position, not by game: if the list changes above it, the same
    // position may then show another server.
    const int32_t remembered = grid->GetSelectedIndex();
    ApplyFilters();
    const int32_t count = m_ShownServers.GetCount();
    while (grid->GetCount() > count)
        grid->RemoveRow(grid->GetCount() - 1);
    while (grid->GetCount() < count)
        grid->AddRow();
    // The list is rewritten many times a second while games change: texts of
    // the few modes, difficulties and maps are looked up once per fill.
    A2Map<int32_t, C2String> modeTexts;
    A2Map<int32_t, C2String> difficultyTexts;
    A2Map<C2String, C2String> mapNames;
    for (int32_t i = 0; i < count; ++i)
    {
        const SServer& server = m_ShownServers[i];
        // Row i is filled from m_ShownServers[i], for every column. JoinSelectedServer depends on
        // this when it uses a row number as an index into that list.
        grid->SetCellInt(i, 0, i);
        // Only a name that could open a tag needs its escaped copy.
        if (server.name.Find(u'[') < 0)
            grid->SetCellText(i, 2, server.name);
        else
            grid->SetCellText(i, 2, GameListPlain(server.name));
        // A text is looked up when its mode first appears in this fill and taken from the map for
        // later rows; difficulty and map name below work the same way.
        C2String* mode = modeTexts.Find(server.gameMode);
        if (mode == nullptr)
        {
            mode = &modeTexts[server.gameMode];
            *mode = C2String(GetText((C2String(u"gamemode.gamemode.") + GameModeTypeToName(server.gameMode)).GetBuffer()));
        }
        grid->SetCellText(i, 3, *mode);
        C2String* difficulty = difficultyTexts.Find(server.difficulty);
        if (difficulty == nullptr)
        {
            difficulty = &difficultyTexts[server.difficulty];
            *difficulty = C2String(GetText(
                (C2String(u"menu.difficulty.") + EDifficultyLevelToString(server.difficulty) + u".name").GetBuffer()));
        }
        grid->SetCellText(i, 4, *difficulty);
        grid->SetCellText(i, 5, C2String::FromFormat(u"%d / %d", server.players, server.maxPlayers));
        grid->SetCellInt(i, 6, server.level);
        C2String* map = mapNames.Find(server.map);
        if (map == nullptr)
        {
            map = &mapNames[server.map];
            *map = MapDisplayName(server.map);
        }
        grid->SetCellText(i, 7, *map);
        if (server.region.Find(u'[') < 0)
            grid->SetCellText(i, 8, server.region);
        else
            grid->SetCellText(i, 8, GameListPlain(server.region));
        grid->SetCellBool(i, 1, server.password);
    }
    // A position that no longer exists becomes count, one past the last row: with 5 remembered and
    // 3 rows left it is 3, so none of the remaining games takes over the selection.
    grid->SetSelectedIndex(remembered < count ? remembered : count);
}

// Tells whether the current character may enter the game. Level 12 passes limits of 10 and -1 but
// fails an upper limit of 11. The two flags must be equal in both directions, so a hardcore
// character is turned away from a normal game just as a normal one is from a hardcore game.
bool CMenuGameListWindow::MeetsRequirements(const SServer& server) const
{
    const C2GameStateData* character = GameListCharacter();
    const int32_t level = character != nullptr ? character->hero.level : 0;
    const bool hardcore = character != nullptr && character->hardcore;
    const bool cloud = character != nullptr && character->cloudSave;
    return (server.levelLimitLow == -1 || level >= server.levelLimitLow) &&
           (server.levelLimitHigh == -1 || level <= server.levelLimitHigh) && server.safety == cloud &&
           server.hardcore == hardcore;
}

void CMenuGameListWindow::OpenConnectingWindow()
{
    C2UI* ui = GetManager();
    if (auto* connecting = ui != nullptr ? dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuConnecting)) : nullptr)
        connecting->Show(true);
}

// Finds the game behind the selected row, checks the character against it and starts the join.
// Each index is checked before use, because the selection may be empty or point past the end of a
// list that has shrunk.
void CMenuGameListWindow::JoinSelectedServer()
{
    C2UIGrid* grid = Grid();
    if (grid == nullptr)
        return;
    // The selection is a position on screen, and the row order translates it into a row number.
    // With an order of 2, 0, 1 the topmost line stands for m_ShownServers[2].
    const int32_t position = grid->GetSelectedIndex();
    const A2Array<int32_t>& order = grid->GetRowOrder();
    if (position < 0 || position >= order.GetCount())
        return;
    const int32_t index = order[position];
    if (index < 0 || index >= m_ShownServers.GetCount())
        return;
    // A copy and not a reference: if the search reports back during the join, m_ShownServers is
    // rebuilt, and the password flag is still needed after that.
    const SServer server = m_ShownServers[index];
    // Needed although ApplyFilters makes the same check, because with the check box set the grid
    // also lists games the character cannot enter.
    if (!MeetsRequirements(server))
    {
        if (C2UI* ui = GetManager())
            ui->ShowMessage(GetText(u"common.network.requirements_failed"));
        return;
    }
    if (INetworkMatchMaker* matchMaker = LiveMatchMaker())
        matchMaker->JoinServer(server.listIndex);
    OpenConnectingWindow();
    // A game listed with a password: its box opens with the join, over the
    // Connecting box, so that the letters the player types at once are kept
    // (the host's question comes only once the connection is made).
    if (server.password)
        if (C2UI* ui = GetManager())
            if (auto* input = dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuInput)))
                input->Show(true);
}

// Reads the friends from Steam again, keeps those who are playing this game and redraws the slots.
// If Steam is not available the list stays empty, and with it all slots and the join button are
// hidden.
void CMenuGameListWindow::RefreshFriends()
{
    m_Friends.Clear();
    // Collects the pictures of the friends shown in this pass and replaces the cache at the end.
    // Friends who have left the slots drop out that way, and the cache holds at most kFriendSlots
    // entries.
    A2Map<uint64_t, C2String> avatars;
    ISteamFriends* friends = SteamFriends();
    ISteamUtils* utils = SteamUtils();
    if (CSteamHolder::GetInstance()->IsSteamRunning() && friends != nullptr && utils != nullptr)
    {
        const int32_t count = friends->GetFriendCount(kGameListImmediateFriends);
        for (int32_t i = 0; i < count; ++i)
        {
            const CSteamID id = friends->GetFriendByIndex(i, kGameListImmediateFriends);
            // Steam fills this in only for a friend who is in a game. The low 24 bits of a game id
            // are the app id, so the mask allows a comparison with our own.
            FriendGameInfo_t game;
            if (!friends->GetFriendGamePlayed(id, &game) || (game.m_gameID & 0xFFFFFFu) != utils->GetAppID())
                continue;
            SSteamFriend entry;
            entry.steamId = id.ConvertToUint64();
            entry.name = TextFromUtf8(friends->GetFriendPersonaName(id));
            entry.inLobby = game.m_steamIDLobby.IsValid();
            // Only the slots shown need their pictures; a friend seen before keeps its file.
            if (m_Friends.GetCount() < kFriendSlots)
            {
                if (const C2String* known = m_AvatarCache.Find(entry.steamId))
                    entry.avatar = *known;
                else
                    entry.avatar = CSteamHolder::GetInstance()->LoadAvatar(entry.steamId, kGameListSmallAvatar);
                // A picture whose file is not written yet would draw blank for good:
                // the slot waits for a later refresh, which asks again.
                if (entry.avatar.GetLength() > 0 &&
                    !platform::FileExists(std::u16string_view(entry.avatar.GetBuffer(), entry.avatar.GetLength())))
                    entry.avatar = C2String();
                // Only a picture whose file exists enters the cache. An empty entry is left out,
                // so the next refresh calls LoadAvatar again.
                if (entry.avatar.GetLength() > 0)
                    avatars.Set(entry.steamId, entry.avatar);
            }
            // Friends beyond the last slot are stored as well; they are just not drawn and get no
            // picture.
            m_Friends.Add(entry);
        }
    }
    m_AvatarCache = std::move(avatars);

    const int32_t shown = m_Friends.GetCount() < kFriendSlots ? m_Friends.GetCount() : kFriendSlots;
    for (int32_t k = 0; k < shown; ++k)
    {
        const auto slot = static_cast<uint32_t>(k);
        const SSteamFriend& entry = m_Friends[k];
        menuparts::SetInt(this, kFriendSlotFirst + slot, UIProp::Visible, 1);
        menuparts::SetInt(this, kFriendSlotFirst + slot, UIProp::State, k == m_nSelectedFriend ? kGameListSlotSelected : 0);
        menuparts::SetInt(this, kFriendAvatarFirst + slot, UIProp::Visible, entry.avatar.GetLength() > 0 ? 1 : 0);
        menuparts::SetInt(this, kFriendNameFirst + slot, UIProp::Visible, 1);
        menuparts::SetText(this, kFriendNameFirst + slot, GameListPlain(entry.name).GetBuffer());
        menuparts::SetInt(this, kFriendInLobbyFirst + slot, UIProp::Visible, entry.inLobby ? 1 : 0);
        if (C2UIElement* avatar = menuparts::Find(this, kFriendAvatarFirst + slot))
        {
            // Setting the same picture again would ask for its texture again.
            const int32_t texture = entry.avatar.GetLength() > 0 ? static_cast<int32_t>(HashName(entry.avatar.GetBuffer())) : 0;
            if (avatar->GetTextureId() != texture)
                avatar->SetImage(entry.avatar.GetBuffer(), false);
        }
    }
    // Slots without a friend are hidden in all four parts, since they may still show someone from
    // the previous refresh.
    for (int32_t k = shown; k < kFriendSlots; ++k)
    {
        const auto slot = static_cast<uint32_t>(k);
        menuparts::SetInt(this, kFriendSlotFirst + slot, UIProp::Visible, 0);
        menuparts::SetInt(this, kFriendAvatarFirst + slot, UIProp::Visible, 0);
        menuparts::SetInt(this, kFriendNameFirst + slot, UIProp::Visible, 0);
        menuparts::SetInt(this, kFriendInLobbyFirst + slot, UIProp::Visible, 0);
    }
    // The selection is a position in m_Friends, and the list may have become shorter since the
    // click, so the range is checked before the entry is read.
    const bool canJoin = m_nSelectedFriend >= 0 && m_nSelectedFriend < m_Friends.GetCount() &&
                         m_Friends[m_nSelectedFriend].inLobby;
    menuparts::SetInt(this, kJoinFriend, UIProp::Visible, canJoin ? 1 : 0);
}

// The low 16 bits of the element key hold the element's index; the rest is masked off. A key
// ending in kFriendSlotFirst + 2 selects friend 2, which matches m_Friends because slot k shows
// entry k.
void CMenuGameListWindow::SelectFriend(uint32_t elementKey)
{
    const auto index = static_cast<int32_t>(elementKey & 0xFFFFu);
    m_nSelectedFriend = index - static_cast<int32_t>(kFriendSlotFirst);
    RebuildServers();
}

// Joins the lobby of the selected friend and skips the grid and its requirement check. It returns
// without a message when something needed for the join is missing.
void CMenuGameListWindow::JoinFriendGame()
{
    if (m_nSelectedFriend < 0 || m_nSelectedFriend >= m_Friends.GetCount())
        return;
    // JoinLobby is called on the Steam search, so a search of another type ends here in null, as
    // does a missing one.
    auto* matchMaker = dynamic_cast<CNetworkSteamMatchMaker*>(LiveMatchMaker());
    ISteamFriends* friends = SteamFriends();
    ISteamUtils* utils = SteamUtils();
    const SSteamFriend entry = m_Friends[m_nSelectedFriend];
    if (matchMaker == nullptr || !entry.inLobby || friends == nullptr || utils == nullptr)
        return;
    // Asked anew because the stored entry may be as old as the refresh period. The friend may have
    // changed game or lobby since then, and the lobby id for the join comes from this answer.
    FriendGameInfo_t game;
    if (!friends->GetFriendGamePlayed(CSteamID(entry.steamId), &game) ||
        (game.m_gameID & 0xFFFFFFu) != utils->GetAppID())
        return;
    matchMaker->JoinLobby(game.m_steamIDLobby.ConvertToUint64());
    OpenConnectingWindow();
}

void CMenuGameListWindow::OnServerUpdated()
{
    // A search marked for release no longer counts as live, so a rebuild now would only empty the
    // grid.
    if (m_bReleaseMatchMaker)
        return;
    // While the depth is above 0, OnHide marks the search instead of destroying it. Otherwise
    // closing the window during the rebuild would destroy the object whose call is still running.
    // Each increase needs its decrease, or the release would never come.
    ++m_nResponseDepth;
    RebuildServers();
    --m_nResponseDepth;
}

void CMenuGameListWindow::OnServerListChanged()
{
    if (m_bReleaseMatchMaker)
        return;
    ++m_nResponseDepth;
    RebuildServers();
    --m_nResponseDepth;
}

// Readies the player in the lobby and closes the window. The depth is raised around Hide, so a
// release triggered by closing is only marked, and Update or the next OnShow carries it out.
void CMenuGameListWindow::OnLobbyEntered(INetworkLobbyBase* lobby)
{
    ++m_nResponseDepth;
    if (lobby != nullptr)
        lobby->ToggleReady();
    // The search called us: it is released once its call has returned.
    if (m_pMatchMaker != nullptr)
        m_bReleaseMatchMaker = true;
    Hide();
    --m_nResponseDepth;
}

// Searches world wide whatever the distance box says; the box itself keeps showing the player's
// choice.
void CMenuGameListWindow::OnRequestWiderSearch()
{
    if (INetworkMatchMaker* matchMaker = LiveMatchMaker())
        matchMaker->RequestServerList(kWorldWide);
}

void CMenuGameListWindow::OnRequestWiderSearchAgain()
{
    if (INetworkMatchMaker* matchMaker = LiveMatchMaker())
        matchMaker->RequestServerList(kWorldWide);
}

void CMenuGameListWindow::OnLobbyCreateFailed() {}

void CMenuGameListWindow::OnFriendClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    SelectFriend(key);
}

// The key is ignored and the friend chosen by OnFriendClick is joined, so the join button, whose
// key names no slot, can use this handler too.
void CMenuGameListWindow::OnFriendDoubleClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    JoinFriendGame();
}

// Filters the servers already copied and sends no request, so it is cheap enough to run on each
// change of the name text.
void CMenuGameListWindow::OnFilterChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { FillGrid(); }

void CMenuGameListWindow::OnRequestServers(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    RequestServers();
}

void CMenuGameListWindow::OnJoin(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { JoinSelectedServer(); }

void CMenuGameListWindow::OnBack(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { Hide(); }
