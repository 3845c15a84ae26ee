/*
 * Lets the player raise and lower the powerup levels of the skills in the local hero's first two
 * action slots. The constructor lays out two equal columns, each with a skill icon and three
 * powerup icons, and Refresh fills them from the hero. Refresh runs when the window is shown,
 * after a click on a powerup and when the hero's skill bar changes; the window keeps no copy of
 * the levels. Update separately watches the focus and opens the shared skill popup while it rests
 * on a column. That popup can belong to other windows too, so its source id is checked before it
 * is closed.
 */
#include "ui/windows/battle/C2BattlePowerupSetupWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/menu/MenuWindowParts.h"
#include "units/hero/CHero.h"

#include <algorithm>

namespace
{
using PowerupHandler = C2FuncPostHFSpec<C2BattlePowerupSetupWindow>;
constexpr uint32_t kPowerupAnchor = 36;
constexpr uint32_t kPowerupSkillPopup = 64;
// Horizontal distance between the columns. They are 148 wide, so neighbouring backgrounds overlap
// by 8.
constexpr int32_t kPowerupColumnStep = 140;
constexpr int32_t kPowerupLineColour = 140;
constexpr float kPowerupBodyShare = 0.46566164f;
// Offsets of a column's three powerup icons; the middle one sits 11 units higher than its
// neighbours.
const C2Point kPowerupOffsets[3] = {C2Point(0, 0), C2Point(35, -11), C2Point(70, 0)};

// Null without a battle, and callers also allow for a battle that has no local hero. The hero is
// fetched anew on each use instead of being stored, so no stale pointer is kept.
CHero* PowerupLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

IIconSourceBase* PowerupIcons(EMainCoreArraySources kind)
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(kind) : nullptr;
}

SIconLabelStyle PowerupCaption(uint32_t colour)
{
    return menuparts::CaptionStyle(10, 3, colour, -2);
}

// Wraps the button's name in a colour tag first and then inserts it into the translated format, so
// only the name is coloured.
C2String PowerupMouseLine(const char16_t* format, const char16_t* button)
{
    C2String mouse(GetText(button));
    WrapInColorTag(mouse, kPowerupLineColour);
    return FormatText(C2String(GetText(format)), mouse);
}

// Takes the size before the type, in the order SetFont expects. The colour is an index for
// GetNamedColor, not a colour value.
C2UIText* PowerupText(C2Window* window, uint32_t index, const C2Rect& rect, uint32_t size, uint32_t type,
                      uint32_t flags, int32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, index);
    text->SetRect(rect);
    text->SetFont(size, type, flags, 3);
    text->SetAlignment(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    return text;
}

C2UIImage* PowerupImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(path, false);
    return image;
}
} // namespace

C2BattlePowerupSetupWindow::C2BattlePowerupSetupWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // Skill bar events reach OnEvent through this registration.
    CEventHandler::Register(this, E2EVENT_SKILL_BAR_CHANGED);

    // A plain element of 1920 by 1080 units that closes the window when either mouse button is
    // clicked on it.
    auto* catcher = new C2UIDummy();
    AddElement(catcher, kCatcher);
    catcher->SetRect(C2Rect(0, 0, 1920, 1080));
    catcher->SetMessageHandler(UIMSG_LEFT_CLICK, new PowerupHandler(this, &C2BattlePowerupSetupWindow::OnCloseClicked));
    catcher->SetMessageHandler(UIMSG_RIGHT_CLICK,
                               new PowerupHandler(this, &C2BattlePowerupSetupWindow::OnCloseClicked));

    C2UIImage* body = PowerupImage(this, kBody, C2Rect(0, 43, 316, 640),
                                   u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also.tga");
    // Of the body's 597 units of height this share comes to 278.
    body->SetProperty(UIProp::FractionBottom, kPowerupBodyShare, nullptr, 0);
    body->SetPosition(0.0f, -282.0f, 17);
    PowerupImage(this, kTop, C2Rect(0, 0, 316, 43), u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga");
    PowerupText(this, kTitle, C2Rect(0, 0, 316, 50), 14, 0, 1, 142)->SetTooltip(36, 20, nullptr);

    // Either source is null when there is no main core; the icons are then created without a
    // picture source.
    IIconSourceBase* spells = PowerupIcons(MCAS_SPELLS);
    IIconSourceBase* powerups = PowerupIcons(MCAS_POWERUPS);
    for (int32_t c = 0; c < 2; ++c)
    {
        const int32_t dx = kPowerupColumnStep * c;
        const auto column = static_cast<uint32_t>(c);
        PowerupImage(this, kFirstColumn + column, C2Rect(14 + dx, 74, 162 + dx, 218),
                     u"UI\\SkillWindow\\Skill_hatter_XBox_PowerUp.tga");

        auto* skill = new C2UIImage_Array();
        AddElement(skill, kFirstSkillIcon + column);
        skill->SetRect(C2Rect(37 + dx, 124, 117 + dx, 204));
        if (spells != nullptr)
            skill->SetImageSource(spells, false);
        // The skill icon and its level ignore the mouse, so the focus falls on the column
        // background beneath them, which is what Update looks for.
        skill->SetMouseEnabled(false);

        PowerupText(this, kFirstSkillLevel + column, C2Rect(124 + dx, 153, 147 + dx, 176), 14, 3, 0, 141)
            ->SetMouseEnabled(false);

        for (int32_t j = 0; j < 3; ++j)
        {
            // For the second column's middle icon, c = 1 and j = 1 give (201, 89, 233, 121).
            const C2Rect rect(26 + dx + kPowerupOffsets[j].x, 100 + kPowerupOffsets[j].y,
                              58 + dx + kPowerupOffsets[j].x, 132 + kPowerupOffsets[j].y);
            auto* icon = new C2UIImage_Array();
            // Icons are numbered through both columns as 3 * c + j, giving 0 to 5.
            // OnPowerupClicked reverses this by division, so the two must be changed together.
            AddElement(icon, kFirstPowerup + static_cast<uint32_t>(3 * c + j));
            icon->SetRect(rect);
            if (powerups != nullptr)
                icon->SetImageSource(powerups, false);
            icon->SetTooltip(36, 20, nullptr);
            // Both buttons share one handler, which reads the direction of the change from the
            // message type.
            icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                    new PowerupHandler(this, &C2BattlePowerupSetupWindow::OnPowerupClicked));
            icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                    new PowerupHandler(this, &C2BattlePowerupSetupWindow::OnPowerupClicked));
            // Lies exactly over the icon, so it must ignore the mouse or it would take the icon's
            // clicks and tooltip.
            PowerupText(this, kFirstPowerupLevel + static_cast<uint32_t>(3 * c + j), rect, 14, 0, 1, 142)
                ->SetMouseEnabled(false);
        }
    }

    auto* close = new C2UIIcon(true);
    AddElement(close, kClose);
    close->SetRect(C2Rect(60, 230, 256, 274));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_idle.tga",
                         u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_pressed.tga", false);
    close->SetLabelStyle(PowerupCaption(0xFFD2D2AAu));
    close->SetRolloverLabelStyle(PowerupCaption(GetNamedColor(154)));
    close->SetPressedLabelStyle(PowerupCaption(GetNamedColor(155)));
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new PowerupHandler(this, &C2BattlePowerupSetupWindow::OnCloseClicked));

    // Needs the title and the close button in place, as it finds them by index.
    ApplyTexts();
    SetAnchor(kPowerupAnchor);
    SetPosition(566.0f, 605.0f);
    C2Window::Hide();
}

C2BattlePowerupSetupWindow::~C2BattlePowerupSetupWindow() = default;

bool C2BattlePowerupSetupWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets only the fixed texts. Levels and powerup tooltips depend on the hero and are written by
// Refresh.
void C2BattlePowerupSetupWindow::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(kTitle))
    {
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GUI.PowerupCombo.label"), 0);
        title->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Battle.GUI.PowerUpCombo.popup"), 0);
    }
    if (C2UIElement* close = ElementAt(kClose))
        close->SetProperty(UIProp::Text, 0.0f, GetText(u"common.close"), 0);
}

// Rereads everything shown from the hero. Without a hero it returns at once and changes nothing.
void C2BattlePowerupSetupWindow::Refresh()
{
    CHero* hero = PowerupLocalHero();
    if (hero == nullptr)
        return;
    for (int32_t c = 0; c < 2; ++c)
    {
        const int32_t skillId = hero->GetActionSlot(c, 0).m_SkillId;
        // A skill id of 0 means an empty slot. A column whose slot is empty, or whose spell or
        // skill is not found, is skipped and its elements are left untouched.
        C2Spell* spell = skillId != 0 ? hero->FindSpell(skillId) : nullptr;
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (spell == nullptr || skill == nullptr)
            continue;
        const auto column = static_cast<uint32_t>(c);
        if (C2UIElement* icon = ElementAt(kFirstSkillIcon + column))
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(skillId));
        if (C2UIElement* level = ElementAt(kFirstSkillLevel + column))
            level->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%d", spell->GetLevel() + 1).GetBuffer(), 0);

        for (int32_t j = 0; j < 3; ++j)
        {
            const auto index = static_cast<uint32_t>(3 * c + j);
            C2UIElement* icon = ElementAt(kFirstPowerup + index);
            C2UIElement* levelText = ElementAt(kFirstPowerupLevel + index);
            if (icon == nullptr || levelText == nullptr)
                continue;
            const EPowerupType type = skill->GetPowerupType(j);
            // The skill must define a powerup at this position and the hero's spell must have it;
            // otherwise the not_learned picture is used. A known one is found by the hash of the
            // skill's name, an underscore and the type's name.
            const bool known = type != 0 && spell->GetPowerups().Contains(type);
            const C2String name = known ? C2String::FromFormat(u"%s_%s", skill->name.GetBuffer(),
                                                               EPowerupTypeToString(static_cast<int32_t>(type)))
                                        : C2String(u"not_learned");
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(name.GetBuffer()));
            // Unlocked is separate from known: it decides whether the icon is enabled and has a
            // tooltip, not which picture it shows.
            const bool unlocked = hero->IsSkillActionUnlocked(skillId, j);
            icon->SetProperty(UIProp::Enabled, unlocked ? 1.0f : 0.0f, nullptr, unlocked ? 1 : 0);
            const int32_t level = hero->GetSkillActionLevel(skillId, j);
            // A level below 1 shows no number.
            levelText->SetProperty(UIProp::Text, 0.0f,
                                   level >= 1 ? C2String::FromFormat(u"%d", level).GetBuffer() : u"", 0);
            C2String tooltip;
            if (unlocked)
            {
                // At level 0 the tooltip describes level 1, so the player sees what the first
                // point would bring.
                spell->BuildPowerupTooltip(tooltip, j, std::max(level, 1), 0xFFFFFFFFu);
                // The mouse hints appear only for changes the hero reports as possible: adding if
                // the level can be raised, removing if there is a level to take back.
                if (hero->CanRaiseSkillActionLevel(skillId, j))
                    tooltip += C2String(u"\n") +
                               PowerupMouseLine(u"Battle.GUI.SkillsWindow.AddPowerup", u"Common.Mouse.LeftClick");
                if (hero->HasSkillActionLevel(skillId, j) && level > 0)
                    tooltip += C2String(u"\n") +
                               PowerupMouseLine(u"Battle.GUI.SkillsWindow.RemovePowerup", u"Common.Mouse.RightClick");
            }
            // A locked powerup gets an empty tooltip, which also replaces any text from an earlier
            // Refresh.
            icon->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"", 0);
        }
    }
}

void C2BattlePowerupSetupWindow::OnPowerupClicked(uint32_t controlKey, EUIMsgType type, float, const char16_t*,
                                                  uint64_t)
{
    CHero* hero = PowerupLocalHero();
    // The low 16 bits are the element's index. The range check comes before the subtraction below
    // because the index is unsigned and would wrap.
    const uint32_t index = controlKey & 0xFFFFu;
    if (hero == nullptr || index < kFirstPowerup || index >= kFirstPowerup + 6)
        return;
    // Undoes the numbering of the icons: k = 5 gives slot 5 / 3 = 1 and powerup 5 % 3 = 2.
    const auto k = static_cast<int32_t>(index - kFirstPowerup);
    const int32_t skillId = hero->GetActionSlot(k / 3, 0).m_SkillId;
    // A left click adds one level; the other registered message, the right click, takes one away.
    // The outcome is not examined here: Refresh shows whatever level the hero then has.
    hero->ChangeSkillActionLevel(skillId, k % 3, type == UIMSG_LEFT_CLICK ? 1 : -1);
    Refresh();
}

void C2BattlePowerupSetupWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// The cast yields null if the window under this id is not a skill popup, so callers have to test
// the result.
CBattleSkillsPopup* C2BattlePowerupSetupWindow::FindSkillPopup() const
{
    const C2UI* manager = GetManager();
    return manager != nullptr ? dynamic_cast<CBattleSkillsPopup*>(manager->GetHandler(kPowerupSkillPopup)) : nullptr;
}

void C2BattlePowerupSetupWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    CHero* hero = PowerupLocalHero();
    CBattleSkillsPopup* popup = FindSkillPopup();
    if (hero == nullptr || popup == nullptr)
        return;
    const C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // An element's index is only meaningful within its own window, so focus elsewhere counts as 0.
    const uint32_t index = focus != nullptr && focus->GetWindow() == this ? focus->GetKey() & 0xFFFFu : 0;
    // Only the column backgrounds open the popup. Moving on to a powerup icon, which has its own
    // tooltip, leads to the closing branch below.
    if (index == kFirstColumn || index == kFirstColumn + 1)
    {
        const int32_t skillId = hero->GetActionSlot(static_cast<int32_t>(index - kFirstColumn), 0).m_SkillId;
        if (skillId != 0)
        {
            popup->Show(false);
            // Update runs repeatedly, so the popup is filled only when the skill differs from the
            // one last shown. Moving between columns with different skills fills it again.
            if (static_cast<uint32_t>(skillId) != m_nShownSkill)
            {
                C2Point position(GetWindowRect().left, GetWindowRect().top);
                popup->ShowSpell(hero, hero->FindSpell(skillId), &position, static_cast<int32_t>(GetWindowId()),
                                 kPowerupAnchor, false, false, A2Array<C2String>());
                m_nShownSkill = static_cast<uint32_t>(skillId);
            }
            // Leaves before the closing branch, which would otherwise hide the popup again at
            // once.
            return;
        }
    }
    // The popup records which window opened it; one opened by another window is left alone.
    // Clearing the remembered skill lets the same column open it again later.
    if (popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()))
    {
        if (popup->IsVisible())
            popup->Hide();
        m_nShownSkill = 0;
    }
}

// Brings the icons and levels up to date before use, as the hero may have changed while the window
// was hidden.
void C2BattlePowerupSetupWindow::OnShow()
{
    Refresh();
}

// Takes the popup down along with the window that opened it, but leaves it if another window is
// its source.
void C2BattlePowerupSetupWindow::OnHide()
{
    CBattleSkillsPopup* popup = FindSkillPopup();
    if (popup != nullptr && popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()) && popup->IsVisible())
        popup->Hide();
}

void C2BattlePowerupSetupWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    const CHero* hero = PowerupLocalHero();
    // The event's parameter carries a hero's id, so changes to other heroes' skill bars do not
    // cause a refresh.
    if (event == E2EVENT_SKILL_BAR_CHANGED && hero != nullptr && parameter == hero->id)
        Refresh();
}
