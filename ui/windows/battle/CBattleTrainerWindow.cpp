/*
 * Sells skills for gold: Open copies up to three aura ids and three buff ids into six slots, and
 * the clicks, the learn button and the hover popup work from those slots. A handler changes the
 * selected slot or calls Learn, and Refresh then redraws frames, icons and the learn button from
 * that state. CanLearn is the one test behind selection, dimming and purchase, so these agree on
 * what can be bought. Learn does not redraw by itself, which is why its callers follow it with
 * Refresh(false). Update runs apart from this and keeps the description popup in step with the
 * focused icon.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/battle/CBattleTrainerWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
using TrainerWinHandler = C2FuncPostHFSpec<CBattleTrainerWindow>;

// Event numbers that the constructor registers and OnEvent switches on; a new one needs an entry
// in both places.
constexpr int32_t kTrainerWinEventItems = 6;
constexpr int32_t kTrainerWinEventSkills = 19;
constexpr int32_t kTrainerWinEventLeftObject = 22;
constexpr int32_t kTrainerWinEventWindowShown = 51;
// Both ends count: OnEvent hides this window when another window with an id from 28 to 44 is
// shown.
constexpr uint32_t kTrainerWinFirstServiceWindow = 28;
constexpr uint32_t kTrainerWinLastServiceWindow = 44;
constexpr uint32_t kTrainerWinSkillsWindow = 22;
constexpr int32_t kTrainerWinSkillsTab = 2; // auras and buffs
constexpr uint32_t kTrainerWinPopupWindow = 64;
constexpr int32_t kTrainerWinPopupMode = 9;
constexpr int32_t kTrainerWinPopupWidth = 316;
constexpr int32_t kTrainerWinLearnSound = 39;
constexpr int32_t kTrainerWinTutorial = 28;
constexpr uint32_t kTrainerWinAnchor = 9;

constexpr int32_t kTrainerWinIconSize = 60;
constexpr int32_t kTrainerWinFrameSize = 72;
constexpr int32_t kTrainerWinIconStep = 100;
constexpr int32_t kTrainerWinRowStep = 160;
constexpr int32_t kTrainerWinFirstIconLeft = 110;
constexpr int32_t kTrainerWinFirstIconTop = 110;

// The hero is looked up at each use and not kept in the window, so callers must test for null:
// there may be no battle core or no local hero.
CHero* TrainerWinLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// Id 0 marks an empty slot and gives null without a search, just like a missing core or skill map.
C2Skill* TrainerWinSkill(uint32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    return skills != nullptr && skillId != 0 ? skills->Find(skillId) : nullptr;
}

C2UIImage* TrainerWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// One stem names all three pictures, so the files must share it: "Close_ikon" leads to
// "Close_ikon_idle.tga", "Close_ikon_rollover.tga" and "Close_ikon_pressed.tga".
C2UIIcon* TrainerWinAddButton(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* stemText)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    const C2String stem(stemText);
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    button->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
    return button;
}

// The left-top corner of a slot icon; the frame is centred on it.
C2Point TrainerWinIconCorner(int32_t slot)
{
    // Slots 0-2 form the upper row and 3-5 the lower one. Slot 4 is row 1, column 1, so its corner
    // is (110 + 100, 110 + 160) = (210, 270).
    const int32_t row = slot / CBattleTrainerWindow::kSlotsPerList;
    const int32_t column = slot % CBattleTrainerWindow::kSlotsPerList;
    return C2Point(kTrainerWinFirstIconLeft + column * kTrainerWinIconStep,
                   kTrainerWinFirstIconTop + row * kTrainerWinRowStep);
}

// The description popup's spell lives only while the popup is filled.
class CTrainerWinTemporarySpell
{
public:
    // Without an entity manager no spell is created and m_pSpell stays null. The destructor tests
    // just m_pSpell, since a spell can exist only if m_pEntities was there to create it.
    CTrainerWinTemporarySpell(CEntityManager* entities, C2Skill* skill, CHero* owner)
        : m_pEntities(entities), m_pSpell(entities != nullptr ? entities->CreateSpell(skill, SIDHolder(owner)) : nullptr)
    {
    }
    ~CTrainerWinTemporarySpell()
    {
        if (m_pSpell != nullptr)
            m_pEntities->DeleteSpell(m_pSpell);
    }
    // A copy would hold the same pointer and delete the spell a second time.
    CTrainerWinTemporarySpell(const CTrainerWinTemporarySpell&) = delete;
    CTrainerWinTemporarySpell& operator=(const CTrainerWinTemporarySpell&) = delete;
    C2Spell* Get() const { return m_pSpell; }

private:
    CEntityManager* m_pEntities;
    C2Spell* m_pSpell;
};
} // namespace

// Creates the controls once; the other methods reach them by index through ElementAt. The indices
// given here must therefore match the constants of the class and the plain numbers 5 and 6 in
// ApplyTexts.
CBattleTrainerWindow::CBattleTrainerWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : {kTrainerWinEventLeftObject, kTrainerWinEventItems, kTrainerWinEventSkills,
                          kTrainerWinEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));

    TrainerWinAddImage(this, kBackground, C2Rect(0, 0, 480, 500),
                       u"UI\\SkillWindow\\Perk_tanulas_ablak_hatter.tga")
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new TrainerWinHandler(this, &CBattleTrainerWindow::OnBackgroundClicked));
    auto* title = AddElementAt(new C2UIText(), kTitle, C2Rect(80, 10, 400, 50));
    title->SetFont(20, 1, 0, 0);
    TrainerWinAddImage(this, 2, C2Rect(12, 6, 72, 66), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Perks_ikon_idle.tga");
    // A text element draws nothing until it has a font.
    AddElementAt(new C2UIText(), kGold, C2Rect(300, 395, 400, 425))->SetFont(14, UIFONT_GENERAL, 0, 3);
    TrainerWinAddImage(this, 4, C2Rect(405, 395, 435, 425), u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga");
    AddElementAt(new C2UIText(), 5, C2Rect(40, 70, 440, 100))->SetFont(14, UIFONT_GENERAL, 0, 3);
    AddElementAt(new C2UIText(), 6, C2Rect(40, 70 + kTrainerWinRowStep, 440, 100 + kTrainerWinRowStep))
        ->SetFont(14, UIFONT_GENERAL, 0, 3);

    // (72 - 60) / 2 = 6, so the frame of slot 0 runs from 104 to 176 around an icon that runs from
    // 110 to 170.
    const int32_t inset = (kTrainerWinFrameSize - kTrainerWinIconSize) / 2;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const C2Point corner = TrainerWinIconCorner(slot);
        TrainerWinAddImage(this, kFirstFrame + static_cast<uint32_t>(slot),
                           C2Rect(corner.x - inset, corner.y - inset, corner.x - inset + kTrainerWinFrameSize,
                                  corner.y - inset + kTrainerWinFrameSize),
                           u"UI\\PerkWindow\\Perk_slot_keret.tga");
    }
    // Frames take indices 7 to 12 and icons 13 to 18, so a slot and its control convert by adding
    // or subtracting the first index. SlotOfKey depends on the icons being consecutive.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const C2Point corner = TrainerWinIconCorner(slot);
        auto* icon = new C2UIIcon_Array(true);
        AddElement(icon, kFirstIcon + static_cast<uint32_t>(slot));
        icon->SetRect(C2Rect(corner.x, corner.y, corner.x + kTrainerWinIconSize, corner.y + kTrainerWinIconSize),
                      true);
        if (CMainCore* core = CMainCore::FindInstance())
            if (CIconArraySource* icons = core->GetIconArraySource(MCAS_SPELLS))
                icon->SetIconSource(icons, true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new TrainerWinHandler(this, &CBattleTrainerWindow::OnSlotClicked));
        // A double click buys the slot that was hit, whichever slot is selected.
        icon->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new TrainerWinHandler(this, &CBattleTrainerWindow::OnSlotDoubleClicked));
    }
    TrainerWinAddButton(this, kClose, C2Rect(432, 12, 468, 48), u"UI\\Alap_UI\\ikonok\\Close_ikon")
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new TrainerWinHandler(this, &CBattleTrainerWindow::OnCloseClicked));
    SetCaptionStyles(
        TrainerWinAddButton(this, kLearn, C2Rect(140, 440, 340, 480), u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"))
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new TrainerWinHandler(this, &CBattleTrainerWindow::OnLearnClicked));

    // Has to follow the creation of the controls, because ApplyTexts passes over an index that has
    // no element yet.
    ApplyTexts();
    SetAnchor(kTrainerWinAnchor);
    SetPosition(140.0f, 242.0f);
    // The window begins hidden and is brought up by Open.
    C2Window::Hide();
}

CBattleTrainerWindow::~CBattleTrainerWindow() = default;

void CBattleTrainerWindow::OnReset()
{
    m_nSelectedSlot = -1;
    Hide();
}

bool CBattleTrainerWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets just the fixed texts; the title comes from Open and the gold from Refresh.
void CBattleTrainerWindow::ApplyTexts()
{
    struct STrainerWinText
    {
        uint32_t control;
        const char16_t* key;
    };
    const STrainerWinText texts[] = {
        {5, u"battle.GUI.TrainerWindow.Auras"},
        {6, u"battle.GUI.TrainerWindow.Buffs"},
        {kLearn, u"Battle.GUI.SkillsWindow.Learn"},
        {21, g_bGamepadEnabled.load() ? u"common.close" : u"common.cancel"},
    };
    for (const STrainerWinText& text : texts)
        if (C2UIElement* element = ElementAt(text.control))
            element->SetProperty(UIProp::Text, 0.0f, GetText(text.key), 0);
}

void CBattleTrainerWindow::OnShow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Show(kTrainerWinTutorial);
}

// Events that arrive while the window is hidden can be dropped, since Open refreshes all slots
// anyway.
void CBattleTrainerWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kTrainerWinEventItems:
    case kTrainerWinEventSkills:
        // Gold or known skills may differ now, but the slot ids do not change, so the icons need
        // no refill.
        Refresh(false);
        break;
    case kTrainerWinEventLeftObject:
        Hide();
        break;
    case kTrainerWinEventWindowShown:
        // The parameter is the id of the window that was shown. This window's own id lies in the
        // range too and is left out, or showing it would hide it again.
        if (parameter >= kTrainerWinFirstServiceWindow && parameter <= kTrainerWinLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

void CBattleTrainerWindow::Open(const C2String& title, const A2Array<uint32_t>& auras, const A2Array<uint32_t>& buffs)
{
    // Cleared first so that a shorter list leaves zeros and not ids of the previous trainer. Two
    // auras fill slots 0 and 1 and leave 2 empty; the first buff still goes to slot 3.
    for (uint32_t& skill : m_SlotSkills)
        skill = 0;
    for (int32_t i = 0; i < kSlotsPerList && i < auras.GetCount(); ++i)
        m_SlotSkills[i] = auras[i];
    for (int32_t i = 0; i < kSlotsPerList && i < buffs.GetCount(); ++i)
        m_SlotSkills[kSlotsPerList + i] = buffs[i];
    if (C2UIElement* text = ElementAt(kTitle))
        text->SetProperty(UIProp::Text, 0.0f, title.GetBuffer() != nullptr ? title.GetBuffer() : u"", 0);

    // The gamepad layout pairs the two windows through its tab manager instead.
    C2UI* manager = GetManager();
    // Null when there is no manager, no such window or one of another type; this window then opens
    // alone.
    auto* skills =
        dynamic_cast<CBattleSkillsWindow*>(manager != nullptr ? manager->GetHandler(kTrainerWinSkillsWindow) : nullptr);
    if (!g_bGamepadEnabled.load() && skills != nullptr)
    {
        // Only a skills window opened here gets this one as its partner; one that was already
        // visible keeps the partner it had. This window is paired with it in both cases.
        if (!skills->IsVisible())
        {
            skills->Show(false);
            skills->SetPartnerWindowId(GetWindowId());
        }
        skills->SetTab(kTrainerWinSkillsTab);
        SetPartnerWindowId(skills->GetWindowId());
    }
    Show(g_bGamepadEnabled.load());
    Refresh(true);
}

// Accepts any slot number: the range is tested before the array is indexed, so the -1 of "no
// selection" or "not an icon" simply gives false.
bool CBattleTrainerWindow::CanLearn(int32_t slot)
{
    CHero* hero = TrainerWinLocalHero();
    if (hero == nullptr || slot < 0 || slot >= kSlotCount || m_SlotSkills[slot] == 0)
        return false;
    const C2Skill* skill = TrainerWinSkill(m_SlotSkills[slot]);
    CCharacterProfile* profile = CMainCore::FindProfile();
    // Gold equal to the price is enough: 500 gold buys a skill that costs 500, 499 does not.
    if (skill == nullptr || profile == nullptr || profile->GetGold() < skill->goldCost)
        return false;
    // A negative level is what counts as not yet learned, so a skill the hero already has cannot
    // be bought twice.
    return hero->GetSkillLevel(static_cast<int32_t>(m_SlotSkills[slot]), false) < 0;
}

// Checks, learns and pays, then moves the selection. The controls still show the old state until
// the caller refreshes them.
void CBattleTrainerWindow::Learn(int32_t slot)
{
    PlayInterfaceSound(kTrainerWinLearnSound);
    if (CanLearn(slot))
    {
        CHero* hero = TrainerWinLocalHero();
        const C2Skill* skill = TrainerWinSkill(m_SlotSkills[slot]);
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (hero == nullptr || skill == nullptr || profile == nullptr || profile->GetGold() < skill->goldCost)
            return;
        // Paid only once learned: the hero may refuse the skill.
        if (hero->AddSkill(static_cast<int32_t>(m_SlotSkills[slot])))
            profile->AddGold(-skill->goldCost);
    }
    // Dropped after a failed purchase as well, so the frame and the learn button disappear with
    // the next Refresh.
    m_nSelectedSlot = -1;
    // With a gamepad the selection jumps to the lowest slot that can still be bought, judged after
    // the payment. If the remaining gold covers only slot 3, slot 3 is selected; if it covers
    // none, the selection stays -1.
    if (g_bGamepadEnabled.load())
    {
        for (int32_t other = 0; other < kSlotCount; ++other)
        {
            if (CanLearn(other))
            {
                m_nSelectedSlot = other;
                break;
            }
        }
    }
}

// Without a local hero nothing is touched and the controls keep their last look.
void CBattleTrainerWindow::Refresh(bool refill)
{
    if (TrainerWinLocalHero() == nullptr)
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (C2UIElement* gold = ElementAt(kGold))
        gold->SetProperty(UIProp::Text, 0.0f,
                          FormatText(C2String(u"%d"), profile != nullptr ? profile->GetGold() : 0).GetBuffer(), 0);

    if (refill)
    {
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
        {
            C2UIElement* icon = ElementAt(kFirstIcon + static_cast<uint32_t>(slot));
            if (icon == nullptr)
                continue;
            if (m_SlotSkills[slot] == 0)
            {
                icon->SetVisible(false);
                icon->SetGamepadFocusable(false);
                continue;
            }
            if (TrainerWinSkill(m_SlotSkills[slot]) == nullptr)
                break;
            icon->SetVisible(true);
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, m_SlotSkills[slot]);
        }
    }

    // Runs after the refill because it sets the gamepad focus again; CanLearn is false for an
    // empty slot, so that one stays out of reach.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const bool selected = slot == m_nSelectedSlot;
        if (C2UIElement* frame = ElementAt(kFirstFrame + static_cast<uint32_t>(slot)))
            frame->SetVisible(selected);
        C2UIElement* icon = ElementAt(kFirstIcon + static_cast<uint32_t>(slot));
        if (icon == nullptr)
            continue;
        const bool learnable = CanLearn(slot);
        // Selection outranks the rest in the state, while the alpha follows learnable alone. A
        // selected slot that has become too expensive thus shows state 2 at half alpha.
        icon->SetProperty(UIProp::State, 0.0f, nullptr, selected ? 2 : (learnable ? 0 : 1));
        icon->SetProperty(UIProp::Alpha, learnable ? 1.0f : 0.5f, nullptr, 0);
        icon->SetGamepadFocusable(learnable);
    }
    // Any selection shows the button, even one that can no longer be bought; Learn checks again
    // when it is pressed.
    if (C2UIElement* learn = ElementAt(kLearn))
        learn->SetVisible(m_nSelectedSlot >= 0);
}

// Runs the popup from the focus of each frame. m_nShownSkill remembers what it was filled with, so
// a spell is created only when the hovered skill changes.
void CBattleTrainerWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    C2UI* manager = GetManager();
    auto* popup =
        dynamic_cast<CBattleSkillsPopup*>(manager != nullptr ? manager->GetHandler(kTrainerWinPopupWindow) : nullptr);
    CHero* hero = TrainerWinLocalHero();
    if (popup == nullptr || hero == nullptr)
        return;

    // The popup was obtained from the manager, so the manager is not null here. A hidden window
    // yields -1 and so takes the branch that puts the popup away.
    const int32_t slot = IsVisible() ? SlotOfElement(manager->GetFocus()) : -1;
    const uint32_t hovered = slot >= 0 ? m_SlotSkills[slot] : 0;
    if (hovered == 0)
    {
        // The popup is hidden only if this window filled it last; otherwise it belongs to another
        // window at the moment.
        if (popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()))
            popup->Hide();
        m_nShownSkill = 0;
        return;
    }
    // Stands before the early return so that the popup is visible on each frame of a hover, not
    // just on the first.
    popup->Show(false);
    if (hovered == m_nShownSkill)
        return;
    C2Skill* skill = TrainerWinSkill(hovered);
    if (skill == nullptr)
    {
        popup->Hide();
        m_nShownSkill = 0;
        return;
    }
    // The element exists: SlotOfElement found this slot by matching that very element.
    const C2Rect& rect = ElementAt(kFirstIcon + static_cast<uint32_t>(slot))->GetLayoutRect();
    // Right edge of the icon plus the popup's width, at half the icon's height. With the window at
    // (140, 242) and an icon rect of (110, 110, 170, 170) this gives (140 + 170 + 316, 242 + 110 +
    // 30) = (626, 382).
    C2Point at(static_cast<int32_t>(m_LayoutPos[0]) + rect.right + kTrainerWinPopupWidth,
               static_cast<int32_t>(m_LayoutPos[1]) + rect.top + (rect.bottom - rect.top) / 2);
    const CTrainerWinTemporarySpell spell(CMainCore::FindEntityManager(), skill, hero);
    // m_nShownSkill is left unchanged, so the next frame tries again.
    if (spell.Get() == nullptr)
        return;
    popup->ShowSpell(hero, spell.Get(), &at, static_cast<int32_t>(GetWindowId()), kTrainerWinPopupMode, false, true,
                     A2Array<C2String>());
    m_nShownSkill = hovered;
}

// The control index sits in the low 16 bits of the key. Index 14 gives slot 14 - 13 = 1, while 19,
// the close button, gives -1. The lower bound is tested before the unsigned subtraction, which
// would otherwise wrap.
int32_t CBattleTrainerWindow::SlotOfKey(uint32_t key)
{
    const uint32_t control = key & 0xFFFFu;
    return control >= kFirstIcon && control < kFirstIcon + kSlotCount ? static_cast<int32_t>(control - kFirstIcon)
                                                                       : -1;
}

// Climbs from the element through its parents, since the focus may rest on a part inside an icon.
// A null element, meaning no focus, skips the loop and gives -1.
int32_t CBattleTrainerWindow::SlotOfElement(const C2UIElement* element) const
{
    for (const C2UIElement* part = element; part != nullptr; part = part->GetParent())
    {
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
            if (part == ElementAt(kFirstIcon + static_cast<uint32_t>(slot)))
                return slot;
    }
    return -1;
}

void CBattleTrainerWindow::OnBackgroundClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    m_nSelectedSlot = -1;
    Refresh(false);
}

void CBattleTrainerWindow::OnSlotClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t slot = SlotOfKey(key);
    // A click on a slot that cannot be bought, or on no slot, keeps the earlier selection.
    if (CanLearn(slot))
        m_nSelectedSlot = slot;
    Refresh(false);
}

void CBattleTrainerWindow::OnSlotDoubleClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t slot = SlotOfKey(key);
    if (slot < 0)
        return;
    // Called without asking CanLearn first, so a double click on a skill that cannot be bought
    // still plays the sound and clears the selection.
    Learn(slot);
    Refresh(false);
}

void CBattleTrainerWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

void CBattleTrainerWindow::OnLearnClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // May be -1 or a slot that is no longer affordable; Learn accepts both and buys nothing.
    Learn(m_nSelectedSlot);
    Refresh(false);
}
