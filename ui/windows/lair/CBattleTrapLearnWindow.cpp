/*
 * Offers the traps that can be researched as a grid of icons and has the profile learn the chosen
 * one. OnShow collects the type ids into m_OfferList, and icon i stands for entry i of that list;
 * m_nSelected is an index into it, or -1. The click handlers change the selection or call the
 * profile and then call Refresh, which redraws icons, gold and the learn button from the list and
 * the profile. Being shown again starts from a new list, so hiding alone may leave the old one
 * behind.
 */
#include "ui/windows/lair/CBattleTrapLearnWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"

#include <algorithm>

namespace
{
using TrapLearnHandler = C2FuncPostHFSpec<CBattleTrapLearnWindow>;

// The two events the constructor registers for, held as plain numbers and cast to E2Event there;
// OnEvent switches on the same numbers.
constexpr int32_t kTrapLearnEventLeftObject = 22;
constexpr int32_t kTrapLearnEventWindowShown = 51;
constexpr uint32_t kTrapLearnFirstInteractionWindow = 28;
constexpr uint32_t kTrapLearnLastInteractionWindow = 44;
constexpr uint32_t kTrapLearnFirstCharacterWindow = 18;
constexpr uint32_t kTrapLearnLastCharacterWindow = 26;
constexpr uint32_t kTrapLearnControlMask = 0xFFFF;

// Icon states: the idle look, the refused look, the selected look.
constexpr uint64_t kTrapLearnIdle = 0;
constexpr uint64_t kTrapLearnRefused = 1;
constexpr uint64_t kTrapLearnSelected = 2;

constexpr const char16_t* kTrapLearnCloseStem = u"UI\\Alap_UI\\ikonok\\Close_ikon";
constexpr const char16_t* kTrapLearnButtonStem = u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy";

C2UIText* TrapLearnAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, int32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, 0, 1, 3);
    text->SetAnchorFlags(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    return text;
}

C2UIIcon* TrapLearnAddButton(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* stem)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(stem));
    return button;
}

SIconLabelStyle TrapLearnCaptionStyle(int32_t weight, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 9;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

void TrapLearnSetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

CTrapPropertiesMap* TrapLearnRegistry()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetTrapPropertiesMap() : nullptr;
}
} // namespace

CBattleTrapLearnWindow::CBattleTrapLearnWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 500));
    background->SetImage(u"UI\\Csapda\\Csapda_tanulas_hatter.tga", false);
    // The background shares the icons' handler: its control number is outside the icon range, so
    // OfferIndexOfKey gives -1 and a click beside the icons clears the selection.
    background->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapLearnHandler(this, &CBattleTrapLearnWindow::OnIconClicked));

    TrapLearnAddText(this, kTitle, C2Rect(80, 10, 400, 50), 20, 142);

    auto* close = TrapLearnAddButton(this, kClose, C2Rect(432, 12, 468, 48), kTrapLearnCloseStem);
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapLearnHandler(this, &CBattleTrapLearnWindow::OnCloseClicked));

    TrapLearnAddText(this, kLabel, C2Rect(40, 120, 440, 150), 15, 142);

    CMainCore* core = CMainCore::FindInstance();
    CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_TRAPS) : nullptr;
    for (int32_t i = 0; i < kIconCount; ++i)
    {
        // Four icons to a row, 60 wide and 100 apart: i = 5 is column 1 of row 1, so left is 160,
        // top is 270 and the rectangle ends at (220, 330).
        const int32_t left = 60 + 100 * (i % 4);
        const int32_t top = 170 + 100 * (i / 4);
        auto* icon = AddElementAt(new C2UIIcon_Array(true), kFirstIcon + static_cast<uint32_t>(i),
                                  C2Rect(left, top, left + 60, top + 60));
        if (source != nullptr)
            icon->SetIconSource(source, false);
        icon->SetTooltip(20, 36, nullptr);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapLearnHandler(this, &CBattleTrapLearnWindow::OnIconClicked));
        icon->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new TrapLearnHandler(this, &CBattleTrapLearnWindow::OnIconDoubleClicked));
        // Icons stay hidden until Refresh finds an offer for them.
        icon->SetVisible(false);
    }

    auto* learn = TrapLearnAddButton(this, kLearn, C2Rect(142, 390, 338, 434), kTrapLearnButtonStem);
    learn->SetLabelStyle(TrapLearnCaptionStyle(2, 0xFFD2D2AAu));
    learn->SetRolloverLabelStyle(TrapLearnCaptionStyle(4, GetNamedColor(154)));
    learn->SetPressedLabelStyle(TrapLearnCaptionStyle(2, GetNamedColor(155)));
    learn->SetTooltip(36, 20, nullptr);
    learn->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapLearnHandler(this, &CBattleTrapLearnWindow::OnLearnClicked));

    TrapLearnAddText(this, kGold, C2Rect(150, 450, 270, 474), 12, 141);
    auto* coin = AddElementAt(new C2UIImage(), kGoldCoin, C2Rect(272, 454, 288, 470));
    coin->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga", false);

    for (int32_t event : {kTrapLearnEventWindowShown, kTrapLearnEventLeftObject})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    ApplyTexts();
    SetAnchor(12);
    SetPosition(720.0f, 300.0f);
    C2Window::Hide();
    m_nSelected = -1;
    m_OfferList.Clear();
}

CBattleTrapLearnWindow::~CBattleTrapLearnWindow() = default;

bool CBattleTrapLearnWindow::OnEscape()
{
    Close();
    return true;
}

void CBattleTrapLearnWindow::ApplyTexts()
{
    TrapLearnSetText(ElementAt(kLabel), C2String(GetText(u"Battle.GUI.TrapLearnWindow.TrapsToLearnLabel")));
    TrapLearnSetText(ElementAt(kLearn), C2String(GetText(u"Battle.GUI.TrapLearnWindow.LearnIconLabel")));
}

bool CBattleTrapLearnWindow::CanShow(bool)
{
    C2UI* manager = GetManager();
    // Closes whichever of windows 18 to 26 are open and then allows the showing in every case. The
    // cast passes over ids without a handler and handlers that are not a C2Window.
    for (uint32_t id = kTrapLearnFirstCharacterWindow; manager != nullptr && id <= kTrapLearnLastCharacterWindow; ++id)
    {
        auto* window = dynamic_cast<C2Window*>(manager->GetHandler(id));
        if (window != nullptr && window->IsVisible())
            window->Hide();
    }
    return true;
}

void CBattleTrapLearnWindow::OnShow()
{
    CTrapPropertiesMap* traps = TrapLearnRegistry();
    if (traps == nullptr)
        return;
    m_nSelected = -1;
    m_OfferList.Clear();
    for (const auto& entry : traps->GetTraps())
    {
        const STrapProperties* type = entry.second;
        // A research cost of 0 keeps a type out of the offer, as does being disabled. The list
        // takes all types that pass, even beyond the eight icons; Refresh and OfferIndexOfKey
        // limit what can be seen and clicked.
        if (type != nullptr && type->ResearchCost != 0 && type->Enabled)
            m_OfferList.Add(entry.first);
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // The title is the name of the object the hero is using. Without one the title keeps its
    // earlier text.
    if (CActor* object = hero != nullptr ? hero->GetInteractionObject() : nullptr)
    {
        C2String name;
        object->GetDisplayName(name);
        TrapLearnSetText(ElementAt(kTitle), name);
    }
    Refresh();
}

void CBattleTrapLearnWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kTrapLearnEventLeftObject:
        // Hide is enough here: the list and the selection stay in memory, and the next OnShow
        // replaces them before they are drawn.
        Hide();
        break;
    case kTrapLearnEventWindowShown:
        // Another window numbered 28 to 44 takes this one's place. This window's own number lies
        // in that range, so without the last test its own shown event would close it.
        if (parameter >= kTrapLearnFirstInteractionWindow && parameter <= kTrapLearnLastInteractionWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

void CBattleTrapLearnWindow::Refresh()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CTrapPropertiesMap* traps = TrapLearnRegistry();
    if (battle == nullptr || battle->GetMapDescription() == nullptr || profile == nullptr || traps == nullptr)
        return;

    // All icons are hidden first and the used ones shown again below. With five offers, icons 0 to
    // 4 come back and 5 to 7 stay hidden, whatever the list held before.
    for (int32_t i = 0; i < kIconCount; ++i)
    {
        if (C2UIElement* icon = ElementAt(kFirstIcon + static_cast<uint32_t>(i)))
            icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    }
    const int32_t shown = std::min(kIconCount, m_OfferList.GetCount());
    for (int32_t i = 0; i < shown; ++i)
    {
        const uint32_t type = m_OfferList[i];
        C2String tooltip;
        if (const STrapProperties* properties = traps->Find(type))
            properties->BuildTooltip(tooltip, true);
        C2UIElement* icon = ElementAt(kFirstIcon + static_cast<uint32_t>(i));
        if (icon == nullptr)
            continue;
        icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, type);
        // Refused outranks selected: if the profile no longer accepts the selected type, for
        // instance after learning it or spending the gold, its icon shows the refusal although
        // m_nSelected still points at it.
        const uint64_t state = !profile->CanLearnTrap(type) ? kTrapLearnRefused
                               : i == m_nSelected           ? kTrapLearnSelected
                                                            : kTrapLearnIdle;
        icon->SetProperty(UIProp::State, 0.0f, nullptr, state);
        icon->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"", 0);
    }

    TrapLearnSetText(ElementAt(kGold), FormatText(C2String(u"%d"), profile->GetGold()));
    // The range is tested before the list is read, because m_nSelected can be -1. The button is
    // usable only while the selected type can be learned at this moment.
    const bool learnable =
        m_nSelected >= 0 && m_nSelected < m_OfferList.GetCount() && profile->CanLearnTrap(m_OfferList[m_nSelected]);
    if (C2UIElement* learn = ElementAt(kLearn))
        learn->SetProperty(UIProp::Enabled, 0.0f, nullptr, learnable ? 1 : 0);
}

void CBattleTrapLearnWindow::Close()
{
    Hide();
    m_OfferList.Clear();
    m_nSelected = -1;
}

int32_t CBattleTrapLearnWindow::OfferIndexOfKey(uint32_t key) const
{
    // The low 16 bits of a key are the control number. With 6 there, the index is 6 - 4 = 2, which
    // counts only if at least three types are on offer.
    const uint32_t control = key & kTrapLearnControlMask;
    if (control < kFirstIcon || control >= kFirstIcon + static_cast<uint32_t>(kIconCount))
        return -1;
    const int32_t index = static_cast<int32_t>(control - kFirstIcon);
    return index < m_OfferList.GetCount() ? index : -1;
}

void CBattleTrapLearnWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close();
}

void CBattleTrapLearnWindow::OnIconClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Cleared before anything is tested, so a click on a refused icon or outside the offers also
    // removes the earlier selection.
    m_nSelected = -1;
    const int32_t index = OfferIndexOfKey(key);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (index >= 0 && profile != nullptr && profile->CanLearnTrap(m_OfferList[index]))
        m_nSelected = index;
    Refresh();
}

void CBattleTrapLearnWindow::OnIconDoubleClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    m_nSelected = -1;
    const int32_t index = OfferIndexOfKey(key);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (index < 0 || profile == nullptr || !profile->CanLearnTrap(m_OfferList[index]))
        return;
    // A double click selects and learns in one go. The selection is kept afterwards, so Refresh
    // can judge from the changed profile whether the learn button stays enabled for this type.
    m_nSelected = index;
    profile->LearnTrap(m_OfferList[index]);
    Refresh();
}

void CBattleTrapLearnWindow::OnLearnClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The list may have been emptied by Close since the selection was made.
    if (m_nSelected < 0 || m_nSelected >= m_OfferList.GetCount() || profile == nullptr)
        return;
    // Gold and permissions may differ after this, for all offers and not just this one, hence the
    // full Refresh.
    profile->LearnTrap(m_OfferList[m_nSelected]);
    Refresh();
}
