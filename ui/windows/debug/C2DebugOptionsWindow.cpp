/*
 * Builds a hidden panel of developer check boxes, with an edit box and a pop-out list that pick
 * the enemy type to spawn. The element index ties the parts together: the tables pair it with a
 * label and with a constant or a battle flag, and the handlers get it back in the low half of the
 * control key. OnShow carries values from the constants, the battle core and the camera manager
 * into the boxes, and OnSwitch carries a changed box the other way. The edit box and the list both
 * end in m_SpawnEnemyType, which GetSpawnEnemyType hands out. Most element lookups are tested, so
 * a missing element is usually skipped.
 */
#include "ui/windows/debug/C2DebugOptionsWindow.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraDebug.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/SkillValueHelpers.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <vector>

namespace
{
using DebugOptionsHandler = C2FuncPostHFSpec<C2DebugOptionsWindow>;
constexpr uint32_t kDebugOptionsLabelColour = 0xFF808080u;
constexpr uint32_t kDebugOptionsValueColour = 0xFFCEC68Fu;

// One check box: its element index, top left corner and label. The index must equal the matching k
// constant of the class, because OnSwitch decides by it.
struct SDebugOptionsBox
{
    uint32_t index;
    int32_t left;
    int32_t top;
    const char16_t* label;
};

const SDebugOptionsBox kDebugOptionsBoxes[] = {
    {2, 10, 10, u"Invulnerability"}, {3, 10, 34, u"Instagib"},      {4, 10, 58, u"AI On"},
    {5, 10, 92, u"Halcyr Camera"},   {6, 10, 116, u"lock camera"},  {7, 10, 140, u"Can select dead"},
    {8, 10, 174, u"Magic info"},     {9, 10, 198, u"soldier bbox"}, {10, 10, 222, u"actor bbox"},
    {11, 10, 246, u"Debug effects"}, {12, 10, 280, u"Cheat magic"}, {13, 10, 304, u"One sec cooldown"},
    {14, 200, 10, u"Debug info"},
};

// The boxes that show a tuning constant, and the constant.
struct SDebugOptionsConstant
{
    uint32_t index;
    int32_t constant;
};

// OnShow reads this table and OnSwitch writes through it, so a switch backed by a constant needs a
// row here and a box above, but no case in OnSwitch.
const SDebugOptionsConstant kDebugOptionsConstants[] = {
    {2, ConstId::INVULNERABILITY}, {3, ConstId::INSTAGIB},      {8, ConstId::MAGIC_INFO_ON},
    {11, ConstId::DEBUG_EFFECTS_ON}, {12, ConstId::CHEAT_MAGIC_ON}, {13, ConstId::ONE_SEC_COOLDOWN},
};

// The boxes that show a battle info flag, and the flag.
struct SDebugOptionsFlag
{
    uint32_t index;
    int32_t flag;
};

// Index and flag are separate numbers: box 9 stands for flag 8 and box 14 for flag 12. Only OnShow
// uses this table; OnSwitch spells out the same pairs itself, so a change has to be made in both
// places.
const SDebugOptionsFlag kDebugOptionsFlags[] = {{7, 7}, {9, 8}, {10, 10}, {14, 12}};

void DebugOptionsFont(C2UIElement* element, uint32_t colour)
{
    element->SetFont(10, 3, 0, 1);
    // SetProperty takes its value in one of three places: the float, the text or the last integer.
    // A colour goes in the integer, and the unused places stay 0 and null.
    element->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
}

// Adds the icon to the window before setting it up, and returns it so that the caller can attach
// its own click handler.
C2UIIcon* DebugOptionsIcon(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* idle,
                           const char16_t* rollover, const char16_t* pressed)
{
    auto* icon = new C2UIIcon(false);
    window->AddElement(icon, index);
    icon->SetRect(rect);
    icon->SetIconImages(idle, rollover, pressed, false);
    icon->SetTooltip(0, 17, nullptr);
    return icon;
}

// The result is tested for null by each caller; without a debug camera the lock box shows
// unchecked and switching it does nothing.
CCameraDebug* DebugOptionsCamera()
{
    return CCameraManager::GetInstance()->GetDebugCamera();
}
} // namespace

C2DebugOptionsWindow::C2DebugOptionsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // The start value comes from a tuning constant; a null text becomes an empty string.
    const char16_t* initial = C2ConstArray::GetText(ConstId::SPAWNENEMY_DEFAULT_SOLDIER);
    m_SpawnEnemyType = C2String(initial != nullptr ? initial : u"");

    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 400, 400));
    background->SetImage(u"ui\\blacktexture.dds", false);
    background->SetProperty(UIProp::Alpha, 0.5f, nullptr, 0);

    C2UIIcon* close = DebugOptionsIcon(this, kClose, C2Rect(376, 0, 400, 24), u"ui/alap_ui/ikonok/close_ikon_idle.tga",
                                       u"ui/alap_ui/ikonok/close_ikon_rollover.tga",
                                       u"ui/alap_ui/ikonok/close_ikon_pressed.tga");
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new DebugOptionsHandler(this, &C2DebugOptionsWindow::OnClose));

    for (const SDebugOptionsBox& entry : kDebugOptionsBoxes)
    {
        auto* box = new C2UICheckBox();
        AddElement(box, entry.index);
        // The rectangle first: it makes the label anew (without a font).
        const int32_t width = entry.left < 11 ? 190 : 176;
        // Boxes in the left column span 10 to 200, which is where the right column begins; that
        // one spans 200 to 376 and so ends at the left edge of the close icon.
        box->SetRect(C2Rect(entry.left, entry.top, entry.left + width, entry.top + 17));
        DebugOptionsFont(box, kDebugOptionsLabelColour);
        box->SetCheckedImage(u"ui/common/options/checkbox/Checked.tga");
        box->SetUncheckedImage(u"ui/common/options/checkbox/Unchecked.tga");
        box->SetIndeterminateImage(u"ui/common/options/checkbox/Indeterminate.tga");
        box->SetCheckLabel(entry.label);
        box->SetTooltip(0, 17, nullptr);
        // One handler serves every box and tells them apart by the control key.
        box->SetMessageHandler(UIMSG_VALUE_CHANGED, new DebugOptionsHandler(this, &C2DebugOptionsWindow::OnSwitch));
    }

    auto* label = new C2UIText();
    AddElement(label, kSpawnLabel);
    label->SetRect(C2Rect(10, 338, 110, 355));
    DebugOptionsFont(label, kDebugOptionsLabelColour);
    label->SetText(u"Spawn enemy:");
    label->SetMouseEnabled(false);

    auto* edit = new C2UIEditBox();
    AddElement(edit, kSpawnType);
    edit->SetRect(C2Rect(110, 338, 376, 355));
    DebugOptionsFont(edit, kDebugOptionsValueColour);
    edit->SetProperty(UIProp::FrameShown, 0.0f, nullptr, 0);
    // The box starts with the member's text; from here on OnSpawnTypeChanged copies each reported
    // edit back into the member.
    edit->SetProperty(UIProp::Text, 0.0f, m_SpawnEnemyType.GetBuffer(), 0);
    edit->SetMessageHandler(UIMSG_VALUE_CHANGED,
                            new DebugOptionsHandler(this, &C2DebugOptionsWindow::OnSpawnTypeChanged));

    C2UIIcon* listButton = DebugOptionsIcon(this, kListButton, C2Rect(368, 328, 408, 368),
                                            u"ui/common/options/combobox_hatter/gomb_idle.tga",
                                            u"ui/common/options/combobox_hatter/gomb_rollover.tga",
                                            u"ui/common/options/combobox_hatter/gomb_pressed.tga");
    listButton->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  new DebugOptionsHandler(this, &C2DebugOptionsWindow::OnListButton));

    auto* list = new C2UIListBox();
    AddElement(list, kUnitList);
    // The list lies to the right of the 400 wide background and stays hidden until the list button
    // shows it.
    list->SetRect(C2Rect(400, 0, 700, 400));
    DebugOptionsFont(list, kDebugOptionsValueColour);
    list->SetProperty(UIProp::SkinShown, 0.0f, nullptr, 0);
    list->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    list->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new DebugOptionsHandler(this, &C2DebugOptionsWindow::OnChoose));
    // Has to follow AddElement for the list, since FillUnitList looks the element up by its index.
    FillUnitList();

    SetAnchor(17);
    SetPosition(0.0f, 100.0f);
    // The window starts hidden with no switch state loaded; OnShow fills the boxes.
    Hide();
}

C2DebugOptionsWindow::~C2DebugOptionsWindow() = default;

// Runs once, from the constructor. If there is no entity manager or no type map at that moment,
// the list stays empty.
void C2DebugOptionsWindow::FillUnitList()
{
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kUnitList));
    // The entity manager reads the main core's registry of unit types.
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldierPropertiesMap* types = entities != nullptr ? entities->GetSoldierProperties() : nullptr;
    if (list == nullptr || types == nullptr)
        return;
    std::vector<C2String> names;
    // Entries without a unit record have no name to show and are left out.
    for (const auto& [key, set] : types->objects)
        if (set != nullptr && set->unit != nullptr)
            names.push_back(set->unit->name);
    // Sorted without regard to case; names that differ only in case keep the order of the map.
    // Sorting is free to reorder rows because OnChoose reads the name from the row and needs no
    // index into the map.
    std::stable_sort(names.begin(), names.end(), &C2String::LessNoCase);
    for (const C2String& name : names)
        list->SetProperty(UIProp::AddRow, 0.0f, name.GetBuffer(), 0);
}

// Hides the window instead of destroying it, so the chosen spawn type is kept.
bool C2DebugOptionsWindow::OnEscape()
{
    Hide();
    return true;
}

void C2DebugOptionsWindow::OnClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Shows whether the debug camera follows the hero, and enables the lock box only while the Halcyr
// box is in state 0. It reads the box and not the camera manager, so the Halcyr box must be up to
// date first.
void C2DebugOptionsWindow::RefreshLockCamera()
{
    CCameraDebug* camera = DebugOptionsCamera();
    C2UIElement* lock = ElementAt(kLockCamera);
    auto* halcyr = dynamic_cast<C2UICheckBox*>(ElementAt(kHalcyrCamera));
    if (lock == nullptr || halcyr == nullptr)
        return;
    lock->SetProperty(UIProp::Value, 0.0f, nullptr, camera != nullptr && camera->IsFollowingHero() ? 1 : 0);
    lock->SetProperty(UIProp::Enabled, 0.0f, nullptr, halcyr->GetState() == 0 ? 1 : 0);
}

void C2DebugOptionsWindow::OnShow()
{
    // Any nonzero constant shows as checked, while OnSwitch only writes 1 or 0.
    for (const SDebugOptionsConstant& entry : kDebugOptionsConstants)
        if (C2UIElement* box = ElementAt(entry.index))
            box->SetProperty(UIProp::Value, 0.0f, nullptr, C2ConstArray::GetInt(entry.constant) != 0 ? 1 : 0);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (C2UIElement* box = ElementAt(kAIOn))
        box->SetProperty(UIProp::Value, 0.0f, nullptr, battle != nullptr && battle->IsAIRunning() != 0 ? 1 : 0);
    // Checked for camera type 12 alone; every other type, not just 14, shows as unchecked.
    if (C2UIElement* box = ElementAt(kHalcyrCamera))
        box->SetProperty(UIProp::Value, 0.0f, nullptr,
                         CCameraManager::GetInstance()->GetCameraType() == kHalcyrCameraType ? 1 : 0);
    // Must come after the Halcyr box has its value, which decides whether the lock box is enabled.
    RefreshLockCamera();
    for (const SDebugOptionsFlag& entry : kDebugOptionsFlags)
        if (C2UIElement* box = ElementAt(entry.index))
            box->SetProperty(UIProp::Value, 0.0f, nullptr,
                             battle != nullptr && battle->IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(entry.flag))
                                 ? 1
                                 : 0);
    // A list left open at the last hiding does not come back with the window.
    if (C2UIElement* list = ElementAt(kUnitList))
        list->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

void C2DebugOptionsWindow::OnSwitch(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    const uint32_t index = key & 0xFFFFu;
    // Only the value 1 counts as checked; an indeterminate box is treated as unchecked, except for
    // the debug info box below.
    const bool checked = intValue == 1;
    for (const SDebugOptionsConstant& entry : kDebugOptionsConstants)
    {
        if (entry.index == index)
        {
            C2ConstArray::SetInt(entry.constant, checked ? 1 : 0);
            return;
        }
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    switch (index)
    {
    case kAIOn:
        if (battle != nullptr)
        {
            // This flips the battle core's state whatever the box reports. The constant is then
            // taken from the state read back, so it matches the battle core.
            battle->ToggleAIRunning();
            C2ConstArray::SetInt(ConstId::BATTLE_AI_ENABLED, battle->IsAIRunning() != 0 ? 1 : 0);
        }
        break;
    case kHalcyrCamera:
        // Unchecking selects the debug camera, type 14, and not the camera that was active before.
        // The battle's camera constants are applied only when switching to type 12.
        CCameraManager::GetInstance()->SetCameraType(checked ? kHalcyrCameraType : kDebugCameraType);
        if (checked && battle != nullptr)
            battle->ApplyCameraConstants();
        RefreshLockCamera();
        break;
    case kLockCamera:
        if (CCameraDebug* camera = DebugOptionsCamera())
            camera->SetFollowHero(checked);
        break;
    case kCanSelectDead:
    case kSoldierBox:
    case kActorBox:
        // Maps box 7 to flag 7, box 9 to flag 8 and box 10 to flag 10, as in kDebugOptionsFlags.
        if (battle != nullptr)
            battle->SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(index == kCanSelectDead ? 7 : (index == kSoldierBox ? 8 : 10)),
                                      checked);
        break;
    case kDebugInfo:
        // The box's state itself: an indeterminate state would count as set.
        if (battle != nullptr)
            battle->SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(12), intValue != 0);
        break;
    default:
        break;
    }
}

// Keeps typed text as it is, without comparing it with the unit list, and preloads no models; null
// becomes an empty string.
void C2DebugOptionsWindow::OnSpawnTypeChanged(uint32_t, EUIMsgType, float, const char16_t* text, uint64_t)
{
    m_SpawnEnemyType = C2String(text != nullptr ? text : u"");
}

// Does two jobs on each press: it shows or hides the list, and it gives the local hero the spawn
// skill if he lacks it, even when the press closes the list.
void C2DebugOptionsWindow::OnListButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (C2UIElement* list = ElementAt(kUnitList))
    {
        // Starts at 0, so the list counts as hidden if the property call leaves the value alone.
        uint64_t shown = 0;
        list->GetProperty(UIProp::IsVisible, nullptr, nullptr, 0, &shown);
        list->SetProperty(UIProp::Visible, 0.0f, nullptr, shown != 0 ? 0 : 1);
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    const auto skillId = static_cast<int32_t>(HashNameLower(u"___spawn_enemy"));
    // A hero who already knows the skill is left alone, so repeated presses add nothing.
    if (hero->IsSkillLearned(skillId))
        return;
    // The spell is added only if the caster has none under this id. A hero without a caster
    // component still learns the skill.
    if (auto* caster = static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER)))
        if (caster->FindSpell(static_cast<uint32_t>(skillId)) == nullptr)
            caster->AddSpell(static_cast<uint32_t>(skillId));
    hero->LearnSkill(skillId, true);
}

void C2DebugOptionsWindow::OnChoose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kUnitList));
    if (list == nullptr)
        return;
    const int32_t row = list->GetSelectedIndex();
    // -1 means that no row is selected.
    if (row == -1)
        return;
    // The whole name: a name cut to the row's width would name no unit type.
    const C2String name = list->GetFittedLineText(row, false);
    if (C2UIElement* edit = ElementAt(kSpawnType))
        edit->SetProperty(UIProp::Text, 0.0f, name.GetBuffer(), 0);
    // Set directly as well as through the edit box, so the choice holds even if that element is
    // missing.
    m_SpawnEnemyType = name;
    PreloadSoldierModels(HashNameLower(name.GetBuffer()));
}
