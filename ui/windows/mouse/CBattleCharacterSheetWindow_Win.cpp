#include "ui/windows/mouse/CBattleCharacterSheetWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "items/CArtifact.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
using SheetHandler = C2FuncPostHFSpec<CBattleCharacterSheetWindow_Win>;

constexpr int32_t kSheetWindowGroup = 0;
constexpr uint32_t kSheetAnchor = 9;
constexpr int32_t kSheetAttributes = 4;
constexpr int32_t kSheetDetailRows = 18;
constexpr int32_t kSheetPlayRows = 16;
constexpr int32_t kSheetMinusFloor = 10;
constexpr int32_t kSheetShiftStep = 5;

const char16_t* const kSheetAttributeBacks[] = {
    u"UI\\Character_Sheet\\Body_hatter.tga", u"UI\\Character_Sheet\\Dexterity_hatter.tga",
    u"UI\\Character_Sheet\\Willpower_hatter.tga", u"UI\\Character_Sheet\\Luck_hatter.tga"};
const char16_t* const kSheetAttributeIcons[] = {u"UI\\Character_Sheet\\Body.tga", u"UI\\Character_Sheet\\Dexterity.tga",
                                                u"UI\\Character_Sheet\\Willpower.tga", u"UI\\Character_Sheet\\Luck.tga"};
const char16_t* const kSheetPoolBacks[] = {u"UI\\Character_Sheet\\HP_hatter.tga", u"UI\\Character_Sheet\\Mana_hatter.tga",
                                           u"UI\\Character_Sheet\\Rage_hatter.tga"};
const char16_t* const kSheetStatBacks[] = {u"UI\\Character_Sheet\\Defense_hatter.tga",
                                           u"UI\\Character_Sheet\\Spellpower_hatter.tga"};
const char16_t* const kSheetStatIcons[] = {u"UI\\Character_Sheet\\Defense.tga", u"UI\\Character_Sheet\\Spellpower.tga"};
const char16_t* const kSheetResistBacks[] = {u"UI\\Character_Sheet\\Physical_hatter.tga",
                                             u"UI\\Character_Sheet\\Poison_hatter.tga",
                                             u"UI\\Character_Sheet\\Elemental_hatter.tga"};
const char16_t* const kSheetResistIcons[] = {u"UI\\Character_Sheet\\Physical_resist.tga",
                                             u"UI\\Character_Sheet\\Poison_resist.tga",
                                             u"UI\\Character_Sheet\\Elemental_resist.tga"};
const char16_t* const kSheetResistPopups[] = {u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.popup",
                                              u"battle.GUI.charactersheet.POISON_RESISTANCE.popup",
                                              u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.popup"};
constexpr EDamageType kSheetResistBits[] = {DAMAGE_TYPE_PHYSICAL, DAMAGE_TYPE_POISON, DAMAGE_TYPE_FIRE};

struct SSheetText
{
    uint32_t control;
    const char16_t* label;   // on the control; null for none
    const char16_t* tooltip; // on the tooltip control; null for none
    uint32_t tooltipControl;
};

#define SHEET_ROW(c, t, key) {c, u"battle.GUI.charactersheet." key ".label", u"battle.GUI.charactersheet." key ".popup", t}
// The labels and tooltips in the order they are put on.
const SSheetText kSheetTexts[] = {
    {10, u"battle.GUI.charactersheet.BODY.label", nullptr, 0},
    {16, u"battle.GUI.charactersheet.DEXTERITY.label", nullptr, 0},
    {22, u"battle.GUI.charactersheet.WILLPOWER.label", nullptr, 0},
    {28, u"battle.GUI.charactersheet.LUCK.label", nullptr, 0},
    {12, nullptr, u"battle.GUI.charactersheet.increase.popup", 12},
    {18, nullptr, u"battle.GUI.charactersheet.increase.popup", 18},
    {24, nullptr, u"battle.GUI.charactersheet.increase.popup", 24},
    {30, nullptr, u"battle.GUI.charactersheet.increase.popup", 30},
    {13, nullptr, u"battle.GUI.charactersheet.decrease.popup", 13},
    {19, nullptr, u"battle.GUI.charactersheet.decrease.popup", 19},
    {25, nullptr, u"battle.GUI.charactersheet.decrease.popup", 25},
    {31, nullptr, u"battle.GUI.charactersheet.decrease.popup", 31},
    {33, nullptr, u"battle.GUI.charactersheet.AvailablePoints.popup", 33},
    {35, u"battle.GUI.charactersheet.HP.label", nullptr, 0},
    {38, u"battle.GUI.charactersheet.MANA.label", nullptr, 0},
    {41, u"battle.GUI.charactersheet.RAGE.label", nullptr, 0},
    {34, nullptr, u"battle.GUI.charactersheet.HP.popup", 34},
    {37, nullptr, u"battle.GUI.charactersheet.MANA.popup", 37},
    {40, nullptr, u"battle.GUI.charactersheet.RAGE.popup", 40},
    {44, u"battle.GUI.charactersheet.DEFENSE.label", nullptr, 0},
    {48, u"battle.GUI.charactersheet.SPELLPOWER.label", nullptr, 0},
    {47, nullptr, u"battle.GUI.charactersheet.SPELLPOWER.popup", 47},
    {55, u"battle.GUI.charactersheet.Resistances.label", nullptr, 0},
    SHEET_ROW(65, 65, "DetailedStats"),
    {68, u"battle.GUI.charactersheet.DetailedStats.label", nullptr, 0},
    SHEET_ROW(66, 66, "Statistics"),
    {125, u"battle.GUI.charactersheet.Statistics.label", nullptr, 0},
    SHEET_ROW(70, 106, "DODGE"),
    SHEET_ROW(71, 107, "PARRY"),
    SHEET_ROW(72, 108, "CRITICAL_HIT"),
    SHEET_ROW(73, 109, "CRITICAL_DAMAGE"),
    SHEET_ROW(74, 110, "MagicItemFindBonus"),
    SHEET_ROW(75, 111, "GoldFindBonus"),
    SHEET_ROW(76, 112, "MAIN_ATTACK_RATE"),
    SHEET_ROW(77, 113, "ALTERNATE_ATTACK_RATE"),
    SHEET_ROW(78, 114, "MAIN_DPS"),
    SHEET_ROW(79, 115, "ALTERNATE_DPS"),
    SHEET_ROW(80, 116, "HP_ON_HIT"),
    SHEET_ROW(81, 117, "HP_STEAL"),
    SHEET_ROW(82, 118, "HP_PER_KILL"),
    SHEET_ROW(83, 119, "HP_REGEN"),
    SHEET_ROW(84, 120, "MANA_ON_HIT"),
    SHEET_ROW(85, 121, "MANA_STEAL"),
    SHEET_ROW(86, 122, "MANA_PER_KILL"),
    SHEET_ROW(87, 123, "MANA_REGEN"),
    SHEET_ROW(127, 159, "GoldGathered"),
    SHEET_ROW(128, 160, "MonstersKilled"),
    SHEET_ROW(129, 161, "MiniBossesKilled"),
    SHEET_ROW(130, 162, "BossesKilled"),
    SHEET_ROW(131, 163, "DeathCount"),
    SHEET_ROW(132, 164, "Playtime"),
    SHEET_ROW(133, 165, "HPDrinkCount"),
    SHEET_ROW(134, 166, "ManaDrinkCount"),
    SHEET_ROW(135, 167, "CompletedQuestCount"),
    SHEET_ROW(136, 168, "ChestLooted"),
    SHEET_ROW(137, 169, "ItemsGambled"),
    SHEET_ROW(138, 170, "ItemsEnchanted"),
    SHEET_ROW(139, 171, "AlchemyUsed"),
    SHEET_ROW(140, 172, "ArtifactsForged"),
    SHEET_ROW(141, 173, "HighestDamageTaken"),
    SHEET_ROW(142, 174, "HighestDamageDealt"),
    SHEET_ROW(176, 176, "StrongestKilled"),
    SHEET_ROW(178, 178, "FavouriteSkill"),
    {180, u"menu.main.character.difficulty", u"menu.main.character.difficulty", 180},
};
#undef SHEET_ROW

// The play statistics' deed keys (id, type), rows 0-15; row 5 is the play time.
using SSheetDeedKey = CBadassManager::SBadassKey;
const SSheetDeedKey kSheetDeedKeys[kSheetPlayRows] = {
    {40, 0}, {1, 0}, {41, 0}, {2, 0}, {42, 0}, {38, 1}, {20, 2}, {20, 3},
    {43, 2}, {12, 0}, {44, 0}, {19, 0}, {45, 0}, {14, 0}, {46, 0}, {46, 1}};
constexpr int32_t kSheetPlayTimeRow = 5;

// -1, as for a key without a record, while no battle keeps deeds.
int32_t SheetDeedProgress(CBadassManager::SBadassKey key)
{
    const CBadassManager* deeds = FindBadassManager();
    return deeds != nullptr ? deeds->GetProgress(key) : -1;
}

C2String SheetText(const char16_t* key)
{
    return C2String(GetText(key));
}

C2String SheetInt(int32_t value)
{
    return FormatText(C2String(u"%d"), value);
}

C2String SheetLabelled(const char16_t* key, const C2String& value)
{
    return FormatText(C2String(u"%s: %s"), SheetText(key), value);
}

// Rounded half away from zero, kept within int32.
int32_t SheetRound(double value)
{
    const double rounded = std::round(value);
    if (!(rounded > static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    if (!(rounded < static_cast<double>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

// Shows the values without a worn item that is being dragged: the item is
// taken off for the fill and put back into its slot on every way out.
class CSheetDragPreview
{
public:
    CSheetDragPreview(CHero* hero, C2UI* manager) : m_hero(hero)
    {
        if (manager == nullptr || !manager->IsDragActive())
            return;
        auto* item = dynamic_cast<CArtifact*>(manager->GetDragInfo().object);
        if (item == nullptr)
            return;
        const int32_t slot = hero->FindEquippedSlot(item);
        if (slot < 0 || slot >= EQUIP_SLOT_NONE)
            return;
        ModifierSyncSuspend();
        // Taking it off also removes its modifiers from the hero.
        hero->RemoveItem(item);
        hero->ReapplyItemModifiers();
        m_item = item;
        m_slot = slot;
    }
    ~CSheetDragPreview()
    {
        if (m_item == nullptr)
            return;
        m_hero->PutItemBack(m_item, m_slot);
        m_hero->ReapplyItemModifiers();
        ModifierSyncResume();
    }
    CSheetDragPreview(const CSheetDragPreview&) = delete;
    CSheetDragPreview& operator=(const CSheetDragPreview&) = delete;

private:
    CHero* m_hero;
    CArtifact* m_item = nullptr;
    int32_t m_slot = EQUIP_SLOT_NONE;
};

C2String SheetFloat(const char16_t* format, float value)
{
    return FormatText(C2String(format), static_cast<double>(value));
}

// A text element draws nothing until it has a font: each of the sheet's
// texts gets the general face in the sheet's light ink, the title the
// titles' face.
C2UIText* SheetAddText(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* text = new C2UIText();
    window->AddElement(text, control);
    text->SetRect(rect);
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    return text;
}

C2UIImage* SheetAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, control);
    image->SetRect(rect);
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

C2UIIcon* SheetAddButton(CBattleCharacterSheetWindow_Win* window, uint32_t control, const C2Rect& rect,
                         const char16_t* stem, SheetHandler::Method method)
{
    auto* button = new C2UIIcon(true);
    window->AddElement(button, control);
    button->SetRect(rect);
    button->SetIconImagesFromStem(C2String(stem));
    button->SetMessageHandler(UIMSG_LEFT_CLICK, new SheetHandler(window, method));
    return button;
}

// The panel buttons carry their captions in the trade windows' caption style.
C2UIIcon* SheetAddLabelledButton(CBattleCharacterSheetWindow_Win* window, uint32_t control, const C2Rect& rect,
                                 const char16_t* stem, SheetHandler::Method method)
{
    C2UIIcon* button = SheetAddButton(window, control, rect, stem, method);
    button->SetLabelStyle(MouseCaptionStyle(2, 0xFFD2D2AAu));
    button->SetRolloverLabelStyle(MouseCaptionStyle(4, GetNamedColor(154)));
    button->SetPressedLabelStyle(MouseCaptionStyle(2, GetNamedColor(155)));
    return button;
}
} // namespace

CBattleCharacterSheetWindow_Win::CBattleCharacterSheetWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleCharacterSheetWindow(manager, windowId)
{
    SetWindowGroup(kSheetWindowGroup);
    SheetAddImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\Character_Sheet\\Karakterlap_hatter.tga");
    SheetAddImage(this, 67, C2Rect(477, 0, 710, 860), u"UI\\Character_Sheet\\Details_hatter.tga");
    SetShown(67, false);
    SheetAddImage(this, 1, C2Rect(10, 10, 60, 60), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\CharacterSheet_ikon_idle.tga");
    SheetAddButton(this, 2, C2Rect(430, 15, 462, 47), u"UI\\Alap_UI\\ikonok\\Close_ikon",
                   &CBattleCharacterSheetWindow_Win::OnCloseClicked);
    auto* title = SheetAddText(this, 3, C2Rect(70, 20, 420, 50));
    title->SetFont(20, UIFONT_TITLES, 1, 3);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    auto* level = SheetAddText(this, 4, C2Rect(40, 80, 120, 100));
    auto* experience = SheetAddText(this, 5, C2Rect(130, 80, 360, 100));
    auto* percent = SheetAddText(this, 6, C2Rect(360, 80, 440, 100));
    auto* emptyBar = SheetAddImage(this, 8, C2Rect(40, 104, 440, 114), u"UI\\Alap_UI\\XP_csik_ures.tga");
    SheetAddImage(this, 7, C2Rect(40, 104, 440, 114), u"UI\\Alap_UI\\XP_csik_teli.tga");
    level->SetLinkedElement(emptyBar);
    experience->SetLinkedElement(emptyBar);
    percent->SetLinkedElement(emptyBar);
    SheetAddText(this, 33, C2Rect(92, 130, 404, 156));

    for (int32_t i = 0; i < kSheetAttributes; ++i)
    {
        const int32_t y = 164 + 60 * i;
        const auto base = static_cast<uint32_t>(9 + 6 * i);
        SheetAddImage(this, base, C2Rect(92, y, 404, y + 60), kSheetAttributeBacks[i]);
        SheetAddImage(this, base + 5, C2Rect(32, y, 92, y + 60), kSheetAttributeIcons[i]);
        SheetAddText(this, base + 1, C2Rect(102, y + 5, 250, y + 30));
        SheetAddText(this, base + 2, C2Rect(102, y + 30, 250, y + 55));
        SheetAddButton(this, base + 3, C2Rect(300, y + 14, 332, y + 46), u"UI\\Alap_UI\\ikonok\\Plusz_ikon",
                       &CBattleCharacterSheetWindow_Win::OnAttributePlusClicked);
        SheetAddButton(this, base + 4, C2Rect(340, y + 14, 372, y + 46), u"UI\\Alap_UI\\ikonok\\Minusz_ikon",
                       &CBattleCharacterSheetWindow_Win::OnAttributeMinusClicked);
    }
    for (int32_t k = 0; k < 3; ++k)
    {
        const int32_t x = 32 + 140 * k;
        const auto base = static_cast<uint32_t>(34 + 3 * k);
        SheetAddImage(this, base, C2Rect(x, 430, x + 130, 490), kSheetPoolBacks[k]);
        SheetAddText(this, base + 1, C2Rect(x + 5, 435, x + 125, 460));
        SheetAddText(this, base + 2, C2Rect(x + 5, 460, x + 125, 485));
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        const int32_t x = 32 + 220 * k;
        const auto base = static_cast<uint32_t>(43 + 4 * k);
        SheetAddImage(this, base, C2Rect(x, 495, x + 200, 555), kSheetStatBacks[k]);
        SheetAddText(this, base + 1, C2Rect(x + 60, 500, x + 195, 525));
        SheetAddText(this, base + 2, C2Rect(x + 60, 525, x + 195, 550));
        SheetAddImage(this, base + 3, C2Rect(x, 495, x + 60, 555), kSheetStatIcons[k]);
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        const int32_t x = 100 + 200 * k;
        // The slot's skill icon, picked by skill id from the skill icons.
        auto* icon = new C2UIIcon_Array(false);
        AddElement(icon, static_cast<uint32_t>(51 + 2 * k));
        icon->SetRect(C2Rect(x, 570, x + 80, 650));
        if (CMainCore* core = CMainCore::GetInstance(false))
            if (CIconArraySource* icons = core->GetIconArraySource(MCAS_SPELLS))
                icon->SetIconSource(icons, false);
        SheetAddText(this, static_cast<uint32_t>(52 + 2 * k), C2Rect(x - 50, 655, x + 130, 680))
            ->SetProperty(UIProp::Text, 0.0f, u"-", 0);
    }
    SheetAddText(this, 55, C2Rect(52, 700, 432, 730));
    for (int32_t j = 0; j < 3; ++j)
    {
        const int32_t x = 52 + 140 * j;
        const auto base = static_cast<uint32_t>(56 + 3 * j);
        SheetAddImage(this, base, C2Rect(x, 735, x + 100, 790), kSheetResistBacks[j]);
        SheetAddImage(this, base + 1, C2Rect(x, 735, x + 50, 790), kSheetResistIcons[j]);
        SheetAddText(this, base + 2, C2Rect(x + 50, 745, x + 100, 780));
    }
    SheetAddLabelledButton(this, 65, C2Rect(66, 805, 214, 838), u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy",
                           &CBattleCharacterSheetWindow_Win::OnPanelButtonClicked);
    SheetAddLabelledButton(this, 66, C2Rect(266, 805, 414, 838), u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy",
                           &CBattleCharacterSheetWindow_Win::OnPanelButtonClicked);

    // The panes' rows are kept as the window's own children, placed over the pane.
    SheetAddText(this, 68, C2Rect(485, 45, 695, 75));
    SheetAddImage(this, 69, C2Rect(485, 75, 695, 840), u"UI\\Alap_UI\\Invisible_back.tga");
    for (int32_t r = 0; r < kSheetDetailRows; ++r)
    {
        const int32_t y = 75 + 30 * r;
        SheetAddText(this, static_cast<uint32_t>(70 + r), C2Rect(485, y, 615, y + 30));
        SheetAddText(this, static_cast<uint32_t>(88 + r), C2Rect(615, y, 695, y + 30));
        SheetAddImage(this, static_cast<uint32_t>(106 + r), C2Rect(485, y, 695, y + 30), nullptr);
    }
    SheetAddText(this, 125, C2Rect(485, 45, 695, 75));
    SheetAddImage(this, 126, C2Rect(485, 75, 695, 840), u"UI\\Alap_UI\\Invisible_back.tga");
    for (int32_t r = 0; r < kSheetPlayRows; ++r)
    {
        const int32_t y = 75 + 30 * r;
        SheetAddText(this, static_cast<uint32_t>(127 + r), C2Rect(485, y, 615, y + 30));
        SheetAddText(this, static_cast<uint32_t>(143 + r), C2Rect(615, y, 695, y + 30));
        SheetAddImage(this, static_cast<uint32_t>(159 + r), C2Rect(485, y, 695, y + 30), nullptr);
    }
    for (int32_t e = 0; e < 3; ++e)
    {
        const int32_t y = 75 + 30 * kSheetPlayRows + 10 + 50 * e;
        SheetAddText(this, static_cast<uint32_t>(176 + 2 * e), C2Rect(485, y, 695, y + 20));
        SheetAddText(this, static_cast<uint32_t>(177 + 2 * e), C2Rect(506, y + 20, 695, y + 40))
            ->SetProperty(UIProp::Text, 0.0f, u"0", 0);
    }
    for (uint32_t control = 68; control <= 181; ++control)
        SetShown(control, false);

    ApplyTexts();
    C2Window::Hide();
    SetAnchor(kSheetAnchor);
    SetPosition(0.0f, 60.0f);
}

CBattleCharacterSheetWindow_Win::~CBattleCharacterSheetWindow_Win() = default;

void CBattleCharacterSheetWindow_Win::SetShown(uint32_t controlIndex, bool shown)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

void CBattleCharacterSheetWindow_Win::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    C2UIElement* element = ElementAt(controlIndex);
    if (element == nullptr)
        return;
    // A tooltip's text needs a popup to show in; the sheet's elements get
    // theirs with their first tooltip.
    if (propertyId == UIProp::TooltipText && element->GetTooltip() == nullptr)
        element->SetTooltip(36, 20, nullptr);
    element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void CBattleCharacterSheetWindow_Win::ApplyTexts()
{
    for (const SSheetText& entry : kSheetTexts)
    {
        if (entry.label != nullptr)
            SetText(entry.control, UIProp::Text, SheetText(entry.label));
        if (entry.tooltip != nullptr)
            SetText(entry.tooltipControl, UIProp::TooltipText, SheetText(entry.tooltip));
    }
}

bool CBattleCharacterSheetWindow_Win::ModifierHeld(bool shift) const
{
    CMainCore* core = CMainCore::GetInstance(false);
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    if (mouse == nullptr)
        return false;
    return shift ? mouse->m_previous.bShift : mouse->m_previous.bCtrl;
}

int32_t CBattleCharacterSheetWindow_Win::PlusAmount(int32_t freePoints, bool shift, bool ctrl)
{
    if (shift)
        return std::min(freePoints, kSheetShiftStep);
    if (ctrl)
        return std::max(freePoints, 0);
    return 1;
}

int32_t CBattleCharacterSheetWindow_Win::MinusAmount(bool resetMode, int32_t baseValue, int32_t recorded, bool shift,
                                                     bool ctrl)
{
    const int32_t all = resetMode ? kSheetMinusFloor - baseValue : -recorded;
    if (shift)
        return std::max(all, -kSheetShiftStep);
    if (ctrl)
        return all;
    return -1;
}

bool CBattleCharacterSheetWindow_Win::IsAttackRateCapped(float rate)
{
    return rate >= C2ConstArray::GetFloat(ConstId::HERO_MAX_ATTACK_RATE);
}

C2String CBattleCharacterSheetWindow_Win::DamageText(float minimum, float maximum, int32_t critChance,
                                                     float critMultiplier)
{
    const double chance = critChance * 0.01;
    const double factor = (static_cast<double>(critMultiplier) - 1.0) * chance + 1.0;
    const int32_t lo = SheetRound(factor * minimum);
    const int32_t hi = SheetRound(factor * maximum);
    if (lo == 0 && hi == 0)
        return C2String(u"-");
    if (lo == hi)
        return SheetInt(lo);
    return FormatText(C2String(u"%d-%d"), lo, hi);
}

void CBattleCharacterSheetWindow_Win::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close();
}

void CBattleCharacterSheetWindow_Win::OnPanelButtonClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*,
                                                           uint64_t)
{
    TogglePanel((controlKey & 0xFFFFu) == 65);
}

void CBattleCharacterSheetWindow_Win::OnAttributePlusClicked(uint32_t controlKey, EUIMsgType, float,
                                                             const char16_t*, uint64_t)
{
    if (hero == nullptr)
        return;
    const auto control = static_cast<int32_t>(controlKey & 0xFFFFu);
    const int32_t attribute = (control - 12) / 6;
    if (attribute < 0 || attribute >= kSheetAttributes)
        return;
    AddAttributePoints(attribute, PlusAmount(hero->GetAbilityPoints(), ModifierHeld(true), ModifierHeld(false)));
}

void CBattleCharacterSheetWindow_Win::OnAttributeMinusClicked(uint32_t controlKey, EUIMsgType, float,
                                                              const char16_t*, uint64_t)
{
    if (hero == nullptr)
        return;
    const auto control = static_cast<int32_t>(controlKey & 0xFFFFu);
    const int32_t attribute = (control - 13) / 6;
    if (attribute < 0 || attribute >= kSheetAttributes)
        return;
    const int32_t* recorded = changes.Find(static_cast<EHeroStat>(attribute));
    if (!resetMode && recorded == nullptr)
        return;
    AddAttributePoints(attribute, MinusAmount(resetMode, GetAttributeValue(attribute, true),
                                              recorded != nullptr ? *recorded : 0, ModifierHeld(true),
                                              ModifierHeld(false)));
}

void CBattleCharacterSheetWindow_Win::UpdateValues()
{
    if (hero == nullptr)
        return;
    const CSheetDragPreview preview(hero, GetManager());
    const int32_t level = hero->GetLevel();
    const int32_t attack = ReferenceAttack(level);

    // The character's name as the hero entered with it, shown as it stands
    // (not a text key); a hero without one shows its kind's name.
    const C2String& ownName = hero->GetName();
    const C2String nameKey = hero->GetNameKey();
    SetText(3, UIProp::Text,
            ownName.GetLength() != 0 ? ownName
                                     : SheetText(nameKey.GetBuffer() != nullptr ? nameKey.GetBuffer() : u""));
    SetText(4, UIProp::Text, SheetInt(level));

    const int32_t next = hero->GetExperienceForLevel(level + 1);
    float fraction = 1.0f;
    if (next == INT32_MAX)
    {
        SetText(5, UIProp::Text, SheetText(u"common.levellimitreached"));
        SetText(6, UIProp::Text, C2String(u""));
    }
    else
    {
        const int32_t x = hero->GetExperience();
        const int32_t lo = hero->GetExperienceForLevel(level);
        // Equal thresholds count as a full bar; the fraction stays within 0..1.
        if (next != lo)
            fraction = static_cast<float>((static_cast<double>(x) - lo) / (static_cast<double>(next) - lo));
        fraction = std::clamp(fraction, 0.0f, 1.0f);
        SetText(6, UIProp::Text,
                FormatText(SheetText(u"battle.GUI.charactersheet.XPPercent"), (1.0 - fraction) * 100.0));
        SetText(5, UIProp::Text,
                FormatText(C2String(u"%s: %d / %d"), SheetText(u"battle.GUI.charactersheet.XP"), x, next));
    }
    if (C2UIElement* bar = ElementAt(7))
        bar->SetProperty(UIProp::FractionLeft, fraction, nullptr, 0);

    const int32_t points = hero->GetAbilityPoints();
    SetText(33, UIProp::Text,
            FormatText(C2String(u"%s: %d"), SheetText(u"Battle.GUI.CharacterSheet.AvailablePoints.Label"), points));
    SetShown(33, points > 0);
    for (int32_t i = 0; i < kSheetAttributes; ++i)
    {
        const auto base = static_cast<uint32_t>(9 + 6 * i);
        SetText(base + 2, UIProp::Text, GetAttributeText(i));
        SetShown(base + 3, points > 0);
        SetShown(base + 4, CanRemovePoint(i));
        const C2String tooltip = GetAttributeTooltip(i);
        for (uint32_t control : {base + 3, base + 4, base})
            SetText(control, UIProp::TooltipText, tooltip);
    }

    SetText(36, UIProp::Text, SheetInt(hero->GetMaxHealth(false)));
    SetText(39, UIProp::Text, SheetInt(hero->GetMaxMana()));
    SetText(42, UIProp::Text, SheetInt(hero->GetMaxRage()));

    C2String damageTexts[2];
    C2String damageTooltips[2];
    for (int32_t k = 0; k < 2; ++k)
    {
        const SHeroAction action = hero->GetActionSlot(k);
        C2Spell* spell = action.m_SkillId != 0 ? hero->FindSpell(action.m_SkillId) : nullptr;
        float minimum = 0.0f;
        float maximum = 0.0f;
        hero->GetActionDamage(k, minimum, maximum, 0);
        damageTexts[k] = DamageText(minimum, maximum, hero->GetCritChance(), hero->GetCriticalDamageMultiplier());
        damageTooltips[k] = SheetLabelled(u"Common.popups.damage", damageTexts[k]);
        C2String value;
        C2String tooltip;
        const char16_t* label = nullptr;
        if (spell != nullptr && spell->GetCooldown() != 0.0f)
        {
            value = damageTexts[k];
            tooltip = damageTooltips[k];
            label = u"Common.labels.damage";
        }
        else
        {
            value = FormatText(C2String(u"%.2f"), static_cast<double>(hero->GetActionDps(k)));
            tooltip = SheetLabelled(u"Common.popups.dps", value);
            label = u"Common.labels.dps";
        }
        const auto line = static_cast<uint32_t>(52 + 2 * k);
        SetText(line, UIProp::Text, SheetLabelled(label, value));
        SetText(line, UIProp::TooltipText, tooltip);
        if (spell != nullptr)
        {
            if (C2UIElement* icon = ElementAt(line - 1))
                icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(action.m_SkillId));
            C2String spellTooltip;
            spell->BuildTooltip(spellTooltip, 0xFFFFFFFFu);
            SetText(line - 1, UIProp::TooltipText, spellTooltip);
        }
    }

    SetText(45, UIProp::Text, SheetInt(hero->GetDefense()));
    SetText(43, UIProp::TooltipText,
            FormatText(SheetText(u"battle.GUI.charactersheet.DEFENSE.popup"), 100 - hero->GetDefenseHitChance(attack)));
    SetText(49, UIProp::Text, SheetInt(hero->GetSpellPower()));
    for (int32_t j = 0; j < 3; ++j)
    {
        SetText(static_cast<uint32_t>(58 + 3 * j), UIProp::Text, SheetInt(hero->GetResistance(kSheetResistBits[j])));
        SetText(static_cast<uint32_t>(56 + 3 * j), UIProp::TooltipText,
                FormatText(SheetText(kSheetResistPopups[j]),
                           hero->GetResistanceAgainst(kSheetResistBits[j], attack)));
    }

    SetShown(67, false);
    const bool detailed = panelA;
    for (uint32_t control = 68; control <= 123; ++control)
        SetShown(control, detailed);
    if (detailed)
    {
        SetShown(67, true);
        SetText(88, UIProp::Text, SheetInt(hero->GetDodgeChance()));
        SetText(106, UIProp::TooltipText,
                FormatText(SheetText(u"battle.GUI.charactersheet.DODGE.popup"), hero->GetDodgeChanceAgainst(attack)));
        SetText(89, UIProp::Text, FormatText(C2String(u"%d%%"), hero->GetParryChance()));
        SetText(90, UIProp::Text, FormatText(C2String(u"%d%%"), hero->GetCritChance()));
        SetText(91, UIProp::Text,
                FormatText(C2String(u"%d%%"), SheetRound(std::trunc(hero->GetCriticalDamageMultiplier() * 100.0))));
        SetText(92, UIProp::Text, FormatText(C2String(u"%d%%"), hero->GetItemFindChance(false)));
        SetText(93, UIProp::Text, FormatText(C2String(u"%d%%"), hero->GetGoldFindChance()));
        const char16_t* const rateKeys[2][2] = {
            {u"battle.GUI.charactersheet.MAIN_ATTACK_RATE.popup", u"battle.GUI.charactersheet.MAIN_ATTACK_RATE.popupmax"},
            {u"battle.GUI.charactersheet.ALTERNATE_ATTACK_RATE.popup",
             u"battle.GUI.charactersheet.ALTERNATE_ATTACK_RATE.popupmax"}};
        for (int32_t k = 0; k < 2; ++k)
        {
            const float rate = hero->GetActionAttackRate(0, k);
            SetText(static_cast<uint32_t>(94 + k), UIProp::Text, SheetFloat(u"%.2f", rate));
            SetText(static_cast<uint32_t>(112 + k), UIProp::TooltipText,
                    SheetText(rateKeys[k][IsAttackRateCapped(rate) ? 1 : 0]));
        }
        SetText(96, UIProp::Text, damageTexts[0]);
        SetText(97, UIProp::Text, damageTexts[1]);
        SetText(114, UIProp::TooltipText, damageTooltips[0]);
        SetText(115, UIProp::TooltipText, damageTooltips[1]);
        SetText(98, UIProp::Text, FormatText(C2String(u"%.4g"), static_cast<double>(hero->GetHealthPerHit())));
        float lifeSteal = 0.0f;
        hero->ApplyModifiers(PROPERTY_LIFE_STEAL, lifeSteal);
        SetText(99, UIProp::Text, SheetFloat(u"%.4g%%", lifeSteal));
        SetText(100, UIProp::Text, SheetInt(hero->GetProperty(PROPERTY_HP_PER_KILL, nullptr)));
        SetText(101, UIProp::Text, FormatText(C2String(u"%.4g"), static_cast<double>(hero->GetHealthRegeneration())));
        SetText(102, UIProp::Text, FormatText(C2String(u"%.4g"), static_cast<double>(hero->GetManaPerHit())));
        float manaSteal = 0.0f;
        hero->ApplyModifiers(PROPERTY_MANA_STEAL, manaSteal);
        SetText(103, UIProp::Text, SheetFloat(u"%.4g%%", manaSteal));
        SetText(104, UIProp::Text, SheetInt(hero->GetProperty(PROPERTY_MANA_PER_KILL, nullptr)));
        SetText(105, UIProp::Text, FormatText(C2String(u"%.4g"), static_cast<double>(hero->GetManaRegeneration())));
    }

    const bool play = panelB;
    for (uint32_t control = 125; control <= 181; ++control)
        SetShown(control, play);
    if (play)
    {
        SetShown(67, true);
        CMainCore* core = CMainCore::GetInstance(false);
        for (int32_t r = 0; r < kSheetPlayRows; ++r)
        {
            SSheetDeedKey key = kSheetDeedKeys[r];
            if (r == kSheetPlayTimeRow && (core == nullptr || !core->IsSinglePlayerServer()))
                key.Index = 2;
            SetText(static_cast<uint32_t>(143 + r), UIProp::Text, SheetInt(SheetDeedProgress(key)));
        }
        FillEntries(core);
    }
}

void CBattleCharacterSheetWindow_Win::FillEntries(CMainCore* core)
{
    C2String strongest(u"-");
    const int32_t strongestId = SheetDeedProgress({47, 0});
    CSoldierPropertiesMap* soldiers = core != nullptr ? core->GetSoldierPropertiesMap() : nullptr;
    if (CUnitSoldierHeroProperties* type =
            soldiers != nullptr && strongestId > 0 ? soldiers->Find(static_cast<uint32_t>(strongestId)) : nullptr;
        type != nullptr && type->unit != nullptr)
    {
        C2String key(u"Soldiers.");
        key += type->unit->name;
        key += u".Name";
        strongest = SheetText(key.GetBuffer());
    }
    SetText(177, UIProp::Text, strongest);

    C2String favourite(u"-");
    C2String favouriteTooltip(u"");
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    if (C2Skill* skill = profile != nullptr && skills != nullptr ? skills->Find(profile->GetFavouriteSkill()) : nullptr)
    {
        const C2String key = FormatText(C2String(u"Skills.%s.Name"), skill->name);
        favourite = SheetText(key.GetBuffer());
        favouriteTooltip = FormatText(C2String(u"%s: %d"),
                                      SheetText(u"battle.GUI.charactersheet.FavouriteSkill.UseCount"),
                                      profile->GetFavouriteSkillUseCount());
    }
    SetText(179, UIProp::Text, favourite);
    SetText(179, UIProp::TooltipText, favouriteTooltip);

    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state != nullptr)
    {
        const C2String word = EDifficultyLevelToString(state->difficulty);
        // The level's word goes into the key, then the key is looked up.
        const C2String name = FormatText(C2String(u"menu.difficulty.%s.name"), word);
        const C2String popup = FormatText(C2String(u"menu.difficulty.%s.popup"), word);
        SetText(181, UIProp::Text, SheetText(name.GetBuffer()));
        SetText(181, UIProp::TooltipText, SheetText(popup.GetBuffer()));
    }
}
