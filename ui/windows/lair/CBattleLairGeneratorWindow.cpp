/*
 * Lays out nine upgrade icons in three rows, shows what each needs and lacks, and passes build
 * requests to the character profile. The constructor creates the children with their handlers and
 * leaves the window hidden. ApplyTexts fills the fixed captions, while Refresh rewrites what
 * depends on the profile. Upgrade and build clicks end in Refresh, so icon states, tooltips and
 * the Build button are decided in one place. Game events also lead to Refresh, or close the window
 * when another interaction window appears.
 */
#include "ui/windows/lair/CBattleLairGeneratorWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2LairData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"

namespace
{
using GeneratorHandler = C2FuncPostHFSpec<CBattleLairGeneratorWindow>;

constexpr int32_t kGeneratorEventItems = 6;
constexpr int32_t kGeneratorEventLeftObject = 22;
constexpr int32_t kGeneratorEventWindowShown = 51;
// Inclusive range of window ids whose showing closes this window. It contains this window's own
// id, 41, so OnEvent has to exempt it.
constexpr uint32_t kGeneratorFirstInteractionWindow = 28;
constexpr uint32_t kGeneratorLastInteractionWindow = 44;
constexpr uint32_t kGeneratorInventoryWindow = 19;
constexpr uint32_t kGeneratorControlMask = 0xFFFF;
// Serves both the grid layout and the chain of requirements: changing it moves the icons and also
// changes which slot needs which predecessor.
constexpr int32_t kGeneratorRowLength = 3;

// Gamepad messages of the build and close glyphs.
constexpr EUIMsgType kGeneratorPadBuild = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kGeneratorPadClose = static_cast<EUIMsgType>(188);

// Named colours of the upgrade names (0xFFFFD700) and of unmet needs (0xFFFF0000).
constexpr int32_t kGeneratorNameColour = 48;
constexpr int32_t kGeneratorUnmetColour = 149;

// Icon states: idle, selected or built, unavailable.
constexpr uint64_t kGeneratorIdle = 0;
// Shared by built upgrades and by a selected one whose needs are met, so the two look alike in the
// grid; only the latter enables Build.
constexpr uint64_t kGeneratorSelected = 2;
constexpr uint64_t kGeneratorUnavailable = 7;

constexpr const char16_t* kGeneratorCloseStem = u"UI\\Alap_UI\\ikonok\\Close_ikon";
constexpr const char16_t* kGeneratorButtonStem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";
constexpr const char16_t* kGeneratorUpgradeFolder = u"UI\\GeneratorWindow\\Upgrades\\";

void GeneratorAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, 0, 1, 3);
    text->SetAnchorFlags(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
}

C2UIIcon* GeneratorAddIcon(C2Window* window, uint32_t control, const C2Rect& rect, const C2String& stem)
{
    auto* icon = window->AddElementAt(new C2UIIcon(true), control, rect);
    icon->SetIconImagesFromStem(stem);
    return icon;
}

SIconLabelStyle GeneratorCaptionStyle(uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 9;
    style.fontWeight = 2;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// Skips a missing control, and replaces a null buffer with an empty string so that SetProperty is
// not handed a null text.
void GeneratorSet(C2UIElement* element, uint32_t property, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(property, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

C2String GeneratorText(const char16_t* key)
{
    return C2String(GetText(key));
}

// The localised name of an upgrade, in the gold of upgrade names. The key is
// formed from the slot's name; the name is the game's own, not data.
C2String GeneratorUpgradeName(const C2String& name)
{
    const C2String key = FormatText(C2String(u"battle.GUI.LairGeneratorWindow.Upgrade.%s.name"), name);
    C2String text(GetText(key.GetBuffer()));
    WrapInColorTag(text, kGeneratorNameColour);
    return text;
}

C2String GeneratorUpgradeDescription(const C2String& name)
{
    const C2String key = FormatText(C2String(u"battle.GUI.LairGeneratorWindow.Upgrade.%s.desc"), name);
    return C2String(GetText(key.GetBuffer()));
}

// One need line of an upgrade not built: on a line of its own, red when unmet.
void GeneratorAddNeed(C2String& tooltip, C2String line, bool unmet, bool& anyUnmet)
{
    if (unmet)
    {
        WrapInColorTag(line, kGeneratorUnmetColour);
        // Set but never cleared: the caller starts with false, and one unmet need among several is
        // enough to make the upgrade unavailable.
        anyUnmet = true;
    }
    // The line break is added after colouring, so it stays outside the colour tag.
    tooltip += C2String(u"\n") + line;
}

// Looks the item up by the hash of its name. An empty name gives null, so an upgrade that names no
// item gets no item line in Refresh.
const SArtifactProperties* GeneratorFindItem(const C2String& name)
{
    CMainCore* core = CMainCore::FindInstance();
    CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
    return items != nullptr && name.GetLength() != 0 ? items->Find(HashName(UnitsOf(name))) : nullptr;
}

C2String GeneratorItemName(const SArtifactProperties& item)
{
    return item.nameKey.GetLength() != 0 ? C2String(GetText(item.nameKey.GetBuffer())) : item.name;
}
} // namespace

// Children are created first, then given texts, placed and hidden. ApplyTexts has to come after
// them, because it skips controls that do not exist yet without any error.
CBattleLairGeneratorWindow::CBattleLairGeneratorWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : {kGeneratorEventLeftObject, kGeneratorEventItems, kGeneratorEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));

    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 700));
    background->SetImage(u"UI\\GeneratorWindow\\Eromu_hatter.tga", false);
    // The background shares the upgrades' handler: a click on it arrives as control 0 and clears
    // the selection.
    background->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnUpgradeClicked));

    GeneratorAddText(this, kTitle, C2Rect(130, 20, 350, 44), 20, 0xFFF0B446u);

    auto* close = GeneratorAddIcon(this, kClose, C2Rect(432, 12, 468, 48), C2String(kGeneratorCloseStem));
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnCloseClicked));

    GeneratorAddText(this, kGeneratorsLabel, C2Rect(50, 98, 430, 122), 15, 0xFFE9D9AAu);
    GeneratorAddText(this, kForgeLabel, C2Rect(50, 258, 430, 282), 15, 0xFFE9D9AAu);
    GeneratorAddText(this, kAlchemyLabel, C2Rect(50, 418, 430, 442), 15, 0xFFE9D9AAu);

    // The upgrades' names are fixed by the campaign state's table.
    const C2LairGeneratorTable table;
    for (int32_t s = 0; s < kUpgradeCount; ++s)
    {
        // Column from the remainder, row from the quotient: slot 4 is column 1 of row 1, so left
        // is 210 and top 310, the middle of the forge row.
        const int32_t left = 110 + 100 * (s % kGeneratorRowLength);
        const int32_t top = 150 + 160 * (s / kGeneratorRowLength);
        const C2String stem = C2String(kGeneratorUpgradeFolder) + table.GetSlot(s).name;
        // Slots 0 to 8 take controls 6 to 14, and OnUpgradeClicked subtracts kFirstUpgrade to get
        // the slot back. These indices must stay free of other children.
        auto* icon = GeneratorAddIcon(this, kFirstUpgrade + static_cast<uint32_t>(s),
                                      C2Rect(left, top, left + 60, top + 60), stem);
        icon->SetTooltip(36, 20, nullptr);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnUpgradeClicked));
        // OnBuildClicked ignores the control in the key and builds m_nSelectedUpgrade, so a double
        // click acts on the slot selected at that moment.
        icon->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnBuildClicked));
    }

    auto* build = GeneratorAddIcon(this, kBuild, C2Rect(132, 566, 328, 610), C2String(kGeneratorButtonStem));
    build->SetLabelStyle(GeneratorCaptionStyle(0xFFA7A788u));
    build->SetRolloverLabelStyle(GeneratorCaptionStyle(0xFFEEEEEEu));
    build->SetPressedLabelStyle(GeneratorCaptionStyle(0xFFA7A788u));
    build->SetTooltip(36, 20, nullptr);
    build->SetMessageHandler(UIMSG_LEFT_CLICK, new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnBuildClicked));
    // The flag is read once, during construction. The extra messages go to the same handlers as
    // the mouse clicks.
    if (g_bGamepadEnabled.load())
    {
        build->SetMessageHandler(kGeneratorPadBuild,
                                 new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnBuildClicked));
        close->SetMessageHandler(kGeneratorPadClose,
                                 new GeneratorHandler(this, &CBattleLairGeneratorWindow::OnCloseClicked));
    }

    GeneratorAddText(this, kGold, C2Rect(150, 621, 250, 645), 12, 0xFFDCDCDCu);
    auto* coin = AddElementAt(new C2UIImage(), kGoldCoin, C2Rect(252, 625, 268, 641));
    coin->SetImage(u"UI\\Inventory\\Arany_kep.tga", false);
    GeneratorAddText(this, kCapacityLabel, C2Rect(90, 656, 250, 680), 12, 0xFFDCDCDCu);
    GeneratorAddText(this, kCapacity, C2Rect(250, 656, 390, 680), 12, 0xFFDCDCDCu);

    m_nSelectedUpgrade = -1;
    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, 200.0f);
    C2Window::Hide();
}

CBattleLairGeneratorWindow::~CBattleLairGeneratorWindow() = default;

bool CBattleLairGeneratorWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets only captions that do not depend on the profile; upgrade tooltips, gold and capacity
// amounts are left to Refresh. The table holds keys, not texts, so each call looks the texts up
// again.
void CBattleLairGeneratorWindow::ApplyTexts()
{
    struct SGeneratorText
    {
        uint32_t control;
        uint32_t property;
        const char16_t* key;
    };
    static const SGeneratorText kTexts[] = {
        {kTitle, UIProp::Text, u"battle.gui.LairGeneratorWindow.title"},
        {kClose, UIProp::TooltipText, u"common.close"},
        {kGeneratorsLabel, UIProp::Text, u"battle.gui.LairGeneratorWindow.GeneratorUpgrades.label"},
        {kForgeLabel, UIProp::Text, u"battle.gui.LairGeneratorWindow.ForgeUpgrades.label"},
        {kAlchemyLabel, UIProp::Text, u"battle.gui.LairGeneratorWindow.AlchemyUpgrades.label"},
        {kBuild, UIProp::Text, u"battle.gui.LairGeneratorWindow.Build.label"},
        {kBuild, UIProp::TooltipText, u"battle.gui.LairGeneratorWindow.Build.popup"},
    };
    for (const SGeneratorText& text : kTexts)
        GeneratorSet(ElementAt(text.control), text.property, GeneratorText(text.key));
    GeneratorSet(
        ElementAt(kCapacityLabel), UIProp::Text,
        FormatText(C2String(u"%s:"), GeneratorText(u"battle.gui.LairGeneratorWindow.GeneratorCapacity.label")));
}

void CBattleLairGeneratorWindow::OnShow()
{
    Refresh();
}

void CBattleLairGeneratorWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kGeneratorEventItems:
        // Gold and items change what can be built, also while the window is closed.
        Refresh();
        break;
    case kGeneratorEventLeftObject:
        if (IsVisible())
            Hide();
        break;
    case kGeneratorEventWindowShown:
        // The parameter is read as the id of the window shown. Id 39 closes this window, while the
        // inventory, 19, is outside the range and may stay beside it. Without the last test the
        // window would close on its own event.
        if (IsVisible() && parameter >= kGeneratorFirstInteractionWindow &&
            parameter <= kGeneratorLastInteractionWindow && parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

// One pass over the slots builds each tooltip and icon state. Build starts disabled and is enabled
// only if the selected slot is not yet built and has no unmet need, so it stays disabled with no
// selection, a built selection or no profile.
void CBattleLairGeneratorWindow::Refresh()
{
    C2UIElement* build = ElementAt(kBuild);
    if (build != nullptr)
        build->SetProperty(UIProp::Enabled, 0.0f, nullptr, 0);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;

    const C2String capacityKey = GeneratorText(u"battle.GUI.LairGeneratorWindow.capacityrequirement");
    for (int32_t s = 0; s < kUpgradeCount; ++s)
    {
        C2UIElement* icon = ElementAt(kFirstUpgrade + static_cast<uint32_t>(s));
        if (icon == nullptr)
            continue;
        const GeneratorRecord record = profile->GetGeneratorRecord(s);
        C2String tooltip = GeneratorUpgradeName(record.name) + u"\n" + GeneratorUpgradeDescription(record.name);
        uint64_t state = kGeneratorIdle;
        // A built upgrade lists its capacity cost in the plain colour, as information only: its
        // needs are no longer checked, and it does not enable Build.
        if (profile->HasGenerator(s))
        {
            if (record.capacityCost > 0)
                tooltip += C2String(u"\n") + FormatText(C2String(u"%s: %d"), capacityKey, record.capacityCost);
            state = kGeneratorSelected;
        }
        else
        {
            bool unmet = false;
            // With 3 free and a cost of 5 the line is red; with exactly 5 free the need is met. A
            // cost of 0 gives no line.
            if (record.capacityCost > 0)
                GeneratorAddNeed(tooltip, FormatText(C2String(u"%s: %d"), capacityKey, record.capacityCost),
                                 profile->GetFreeLairCapacity() < record.capacityCost, unmet);
            // Slots 0, 3 and 6 open their rows and need no predecessor. The others need the slot
            // to their left: 5 needs 4, and 4 needs 3.
            if (s % kGeneratorRowLength != 0)
            {
                const GeneratorRecord previous = profile->GetGeneratorRecord(s - 1);
                GeneratorAddNeed(tooltip,
                                 FormatText(C2String(u"%s: %s"),
                                            GeneratorText(u"battle.GUI.LairGeneratorWindow.upgraderequired"),
                                            GeneratorUpgradeName(previous.name)),
                                 !profile->HasGenerator(s - 1), unmet);
            }
            // An item the registry does not know gives no line and no need.
            if (const SArtifactProperties* item = GeneratorFindItem(record.requiredItem))
            {
                const int32_t carried = profile->HeroInventory.CountItemsOfType(item->id);
                GeneratorAddNeed(tooltip,
                                 FormatText(C2String(u"%s: %s (%d)"),
                                            GeneratorText(u"battle.GUI.LairGeneratorWindow.itemrequired"),
                                            GeneratorItemName(*item), record.requiredItemCount),
                                 carried < record.requiredItemCount, unmet);
            }
            // At a price of 500 with 300 gold, the line is red, the icon goes to state 7 and Build
            // stays disabled; 500 gold is enough.
            if (record.price > 0)
                GeneratorAddNeed(tooltip,
                                 FormatText(C2String(u"%s: %d"),
                                            GeneratorText(u"battle.GUI.LairGeneratorWindow.goldcost"), record.price),
                                 profile->GetGold() < record.price, unmet);
            // Must follow the last need, because unmet is final only here.
            if (s == m_nSelectedUpgrade && build != nullptr)
                build->SetProperty(UIProp::Enabled, 0.0f, nullptr, unmet ? 0 : 1);
            // Unavailable wins over selected: a chosen slot with an unmet need shows 7, not 2,
            // though it remains the selection.
            state = unmet ? kGeneratorUnavailable : s == m_nSelectedUpgrade ? kGeneratorSelected : kGeneratorIdle;
        }
        icon->SetProperty(UIProp::State, 0.0f, nullptr, state);
        GeneratorSet(icon, UIProp::TooltipText, tooltip);
    }

    GeneratorSet(ElementAt(kGold), UIProp::Text, FormatText(C2String(u"%d"), profile->GetGold()));
    GeneratorSet(ElementAt(kCapacity), UIProp::Text,
                 FormatText(C2String(u"%d / %d"), profile->GetUsedLairCapacity(), profile->GetLairCapacity()));
}

// Control 10 selects slot 4 and the background selects none; a control outside both leaves the
// selection as it was.
void CBattleLairGeneratorWindow::OnUpgradeClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kGeneratorControlMask;
    if (control == kBackground)
        m_nSelectedUpgrade = -1;
    else if (control >= kFirstUpgrade && control < kFirstUpgrade + static_cast<uint32_t>(kUpgradeCount))
        m_nSelectedUpgrade = static_cast<int32_t>(control - kFirstUpgrade);
    Refresh();
}

void CBattleLairGeneratorWindow::OnBuildClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The profile checks every need again and refuses the selection -1.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->BuildGenerator(m_nSelectedUpgrade, false);
    // Redraws whether or not the profile built anything. The selection is kept, so a slot just
    // built is drawn as built and no longer enables Build.
    Refresh();
}

void CBattleLairGeneratorWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The cast gives null for a missing battle, a missing window or one of another type, so a
    // single test below covers all three.
    auto* inventory = dynamic_cast<CBattleInventoryWindow*>(
        battle != nullptr ? battle->FindWindow(kGeneratorInventoryWindow) : nullptr);
    if (inventory != nullptr && inventory->IsVisible())
        inventory->Refresh();
}
