/*
 * Turns the list selections, the slider and the check boxes into one set of members, from which
 * both the preview text and the new artifact are built. The sub type decides the item and
 * enchantment lists, the enchantment decides the level list, and item, enchantment, level and
 * value meet in RefreshDescription and OnCreate. Handlers write the members first and then refresh
 * what depends on them, in that order. Items and enchantments are stored as name hashes and looked
 * up again at each use, with 0 for none chosen, so no definition pointer is kept between calls.
 */
#include "ui/windows/debug/C2ItemsDebugWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"

#include <cmath>

namespace
{
using ItemsDebugHandler = C2FuncPostHFSpec<C2ItemsDebugWindow>;
// The three colours are arguments for GetNamedColor, not colour values themselves, so they must
// pass through it before they reach ForegroundColour.
constexpr int32_t kItemsDebugGrey = 50;
constexpr int32_t kItemsDebugBlue = 115;
constexpr int32_t kItemsDebugSand = 145;
// Value for UIProp::State, not a colour; the create button gets it while no item is chosen.
constexpr int32_t kItemsDebugUnavailable = 7;
// Edge in pixels of one inventory cell, used to size the item picture from the cell size of its
// definition.
constexpr int32_t kItemsDebugCellSize = 45;

void ItemsDebugFont(C2UIElement* element, int32_t namedColour)
{
    element->SetFont(10, 3, 0, 1);
    element->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(namedColour));
}

// The stem is a path without suffix or extension: u"ui/alap_ui/ikonok/close_ikon" yields
// close_ikon_idle.tga, close_ikon_rollover.tga and close_ikon_pressed.tga in the same folder. The
// icon is returned so that the caller can attach its click handler.
C2UIIcon* ItemsDebugButton(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* stem)
{
    auto* icon = new C2UIIcon(false);
    window->AddElement(icon, index);
    icon->SetRect(rect);
    const C2String base(stem);
    icon->SetIconImages((base + u"_idle.tga").GetBuffer(), (base + u"_rollover.tga").GetBuffer(),
                        (base + u"_pressed.tga").GetBuffer(), false);
    icon->SetTooltip(0, 17, nullptr);
    return icon;
}

C2UIListBox* ItemsDebugList(C2Window* window, uint32_t index, const C2Rect& rect, int32_t namedColour)
{
    auto* list = new C2UIListBox();
    window->AddElement(list, index);
    list->SetRect(rect);
    ItemsDebugFont(list, namedColour);
    return list;
}

// Null while there is no core, so callers must test the result before they look anything up.
CArtifactPropertiesMap* ItemsDebugDefinitions()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
}

CArtifactEnchantmentMap* ItemsDebugEnchantments()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetEnchantmentMap() : nullptr;
}

// The break comes before the line, not after it, so the item name stays flush left as the first
// line, the stats follow indented by two tabs, and the text has no trailing empty line.
void ItemsDebugLine(C2String& out, const C2String& line)
{
    out += u"\n\t\t";
    out += line;
}
} // namespace

C2ItemsDebugWindow::C2ItemsDebugWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 640, 720));
    background->SetImage(u"ui\\blacktexture.dds", false);
    background->SetProperty(UIProp::Alpha, 0.5f, nullptr, 0);
    background->SetMouseEnabled(false);

    ItemsDebugButton(this, kClose, C2Rect(616, 0, 640, 24), u"ui/alap_ui/ikonok/close_ikon")
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnClose));
    ItemsDebugButton(this, kCreate, C2Rect(616, 696, 640, 720), u"ui/alap_ui/ikonok/Inventory_ikon")
        ->SetMessageHandler(UIMSG_LEFT_CLICK, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnCreate));

    // One table drives the three boxes, which share a single handler; OnCheckBox tells them apart
    // by the control index in the message key.
    const struct
    {
        uint32_t index;
        int32_t top;
        const char16_t* label;
    } boxes[] = {{kOnlyUnique, 400, u"only Unique"}, {kNoEnchantments, 424, u"no Enchantments"},
                 {kTryToEquip, 448, u"try to equip"}};
    for (const auto& entry : boxes)
    {
        auto* box = new C2UICheckBox();
        AddElement(box, entry.index);
        // The rectangle first: it makes the label anew (without a font).
        box->SetRect(C2Rect(6, entry.top, 206, entry.top + 17));
        ItemsDebugFont(box, kItemsDebugGrey);
        box->SetCheckedImage(u"ui/common/options/checkbox/Checked.tga");
        box->SetUncheckedImage(u"ui/common/options/checkbox/Unchecked.tga");
        box->SetIndeterminateImage(u"ui/common/options/checkbox/Indeterminate.tga");
        box->SetCheckLabel(entry.label);
        box->SetTooltip(0, 17, nullptr);
        box->SetMessageHandler(UIMSG_VALUE_CHANGED, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnCheckBox));
    }

    C2UIListBox* subTypes = ItemsDebugList(this, kSubTypes, C2Rect(0, 0, 200, 364), kItemsDebugSand);
    subTypes->SetProperty(UIProp::SkinShown, 0.0f, nullptr, 0);
    subTypes->SetMessageHandler(UIMSG_LIST_SELECTION,
                                new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnSubTypeChosen));
    // The number travels as the line's value because skipped words make rows and numbers differ:
    // if 1 and 2 had no word, sub type 3 would stand in row 0 and ChooseSubType would still read
    // 3. kNoSubType is 32, just past this range, so it can't collide with a listed entry.
    for (int32_t subType = 1; subType <= 31; ++subType)
    {
        const C2String word = EArtifactSubTypeToString(subType);
        if (word != C2String(u"???"))
            subTypes->AddLine(word.GetBuffer(), subType);
    }
    // Lines here and in the enchantment list are identified by their text, which is hashed into an
    // id on selection. Showing a translated or decorated name would therefore break the lookup.
    // Levels are identified by their line value instead.
    ItemsDebugList(this, kItems, C2Rect(200, 0, 400, 540), kItemsDebugSand)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnItemChosen));
    ItemsDebugList(this, kEnchantments, C2Rect(400, 0, 600, 540), kItemsDebugBlue)
        ->SetMessageHandler(UIMSG_LIST_SELECTION,
                            new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnEnchantmentChosen));
    ItemsDebugList(this, kLevels, C2Rect(400, 540, 600, 700), kItemsDebugBlue)
        ->SetMessageHandler(UIMSG_LIST_SELECTION, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnLevelChosen));

    auto* description = new C2UITextBox(0);
    AddElement(description, kDescription);
    description->SetRect(C2Rect(9, 540, 400, 740));
    ItemsDebugFont(description, kItemsDebugSand);
    description->SetMouseEnabled(false);

    auto* icon = new C2UIIcon_Array(false);
    AddElement(icon, kIcon);
    // A provisional rectangle: RefreshDescription replaces it with one that fits the chosen item,
    // before which the icon stays hidden.
    icon->SetRect(C2Rect(200, 540, 290, 630));
    if (CMainCore* core = CMainCore::FindInstance())
        if (CIconArraySource* icons = core->GetIconArraySource(MCAS_ARTIFACTS))
            icon->SetIconSource(icons, false);
    icon->SetMouseEnabled(false);
    icon->SetVisible(false);

    auto* slider = new C2UISlider();
    AddElement(slider, kValueSlider);
    slider->SetRect(C2Rect(400, 708, 600, 718));
    // The range matches the clamp in OnValueChanged and the division by 100 in RefreshDescription;
    // a different maximum has to be changed in all three places.
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 100.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 5.0f, nullptr, 0);
    // The start value is set before the handler is attached, so it can't reach OnValueChanged. The
    // slider takes Value in the float argument, while the check boxes take it in the integer one.
    slider->SetProperty(UIProp::Value, static_cast<float>(m_nValue), nullptr, 0);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new ItemsDebugHandler(this, &C2ItemsDebugWindow::OnValueChanged));

    auto* valueText = new C2UIText();
    AddElement(valueText, kValueText);
    valueText->SetRect(C2Rect(400, 696, 600, 720));
    ItemsDebugFont(valueText, kItemsDebugGrey);
    valueText->SetAlignment(12);
    // The text's rectangle, 696 to 720, covers the slider at 708 to 718, so the text must not take
    // the mouse from it.
    valueText->SetMouseEnabled(false);

    SetAnchor(12);
    SetPosition(640.0f, 180.0f);
    Hide();
    // Comes after all elements are added, because it finds them by index and silently skips a
    // missing one. It carries the member defaults to the controls; m_bTryToEquip starts as true,
    // so that box comes up ticked.
    ApplyTexts();
}

C2ItemsDebugWindow::~C2ItemsDebugWindow() = default;

// Hides without touching the members, so the choices made so far are not cleared here.
bool C2ItemsDebugWindow::OnEscape()
{
    Hide();
    return true;
}

void C2ItemsDebugWindow::OnClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// The button state is derived from m_nItem on each update, so the handlers that change the item
// need not know about the button.
void C2ItemsDebugWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    if (C2UIElement* create = ElementAt(kCreate))
        create->SetProperty(UIProp::State, 0.0f, nullptr, m_nItem == 0 ? kItemsDebugUnavailable : 0);
}

// Pushes the members into the controls, not the other way round. The create button is set to
// unavailable whatever the item is; the next Update corrects that if one is chosen.
void C2ItemsDebugWindow::ApplyTexts()
{
    if (C2UIElement* create = ElementAt(kCreate))
        create->SetProperty(UIProp::State, 0.0f, nullptr, kItemsDebugUnavailable);
    const struct
    {
        uint32_t index;
        bool on;
    } boxes[] = {{kOnlyUnique, m_bOnlyUnique}, {kNoEnchantments, m_bNoEnchantments}, {kTryToEquip, m_bTryToEquip}};
    for (const auto& entry : boxes)
        if (C2UIElement* box = ElementAt(entry.index))
            box->SetProperty(UIProp::Value, 0.0f, nullptr, entry.on ? 1 : 0);
    if (C2UIElement* text = ElementAt(kValueText))
        text->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%d", m_nValue).GetBuffer(), 0);
}

void C2ItemsDebugWindow::OnSubTypeChosen(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ChooseSubType();
}

// Restarts the whole chain after a change of sub type or of the unique filter. Everything is reset
// first, so each early way out, such as no selected row, no matching type or no definitions,
// leaves a consistent state with no item and no enchantment.
void C2ItemsDebugWindow::ChooseSubType()
{
    m_nItemType = kNoItemType;
    m_nSubType = kNoSubType;
    m_nItem = 0;
    m_nEnchantment = 0;
    m_nEnchantmentLevel = 0;

    auto* subTypes = dynamic_cast<C2UIListBox*>(ElementAt(kSubTypes));
    A2Array<C2String> names;
    if (subTypes != nullptr && subTypes->GetSelectedIndex() >= 0)
    {
        m_nSubType = subTypes->GetLineValue(subTypes->GetSelectedIndex());
        m_nItemType = ArtifactSubTypeToType(m_nSubType);
        CArtifactPropertiesMap* definitions = ItemsDebugDefinitions();
        if (m_nItemType != kNoItemType && definitions != nullptr)
            names = definitions->GetNamesOfSubType(m_nSubType, m_bOnlyUnique);
    }
    // The list is cleared even when names is empty, so the items of the former sub type don't
    // remain selectable.
    if (auto* items = dynamic_cast<C2UIListBox*>(ElementAt(kItems)))
    {
        items->Clear();
        items->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr,
                           GetNamedColor(m_bOnlyUnique ? kItemsDebugBlue : kItemsDebugSand));
        for (const C2String& name : names)
            items->AddLine(name.GetBuffer(), 0);
        // Selecting a row does not raise the list's message here: the item
        // step runs for it as the selection message would.
        if (items->SetSelectedIndex(0))
            OnItemChosen(0, UIMSG_LIST_SELECTION, 0.0f, nullptr, 0);
    }
    // Enchantments before levels before description, since each step depends on the one before.
    // The last call is needed although OnItemChosen also refreshes the text: when no row could be
    // selected, that handler did not run and the old description would stay.
    RefreshEnchantments();
    RefreshLevels();
    RefreshDescription();
}

// The hash of the row's text is the key under which RefreshDescription and OnCreate look up the
// item. Without a selected row the id becomes 0, which empties the description and blocks
// creation.
void C2ItemsDebugWindow::OnItemChosen(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    auto* items = dynamic_cast<C2UIListBox*>(ElementAt(kItems));
    const C2String* line = items != nullptr && items->GetSelectedIndex() >= 0 ? items->GetLineText(items->GetSelectedIndex())
                                                                              : nullptr;
    m_nItem = line != nullptr ? HashName(line->GetBuffer()) : 0;
    RefreshDescription();
}

// The level goes back to 0 because it is an index into the levels of one particular enchantment:
// index 4 kept from an enchantment with five levels would lie outside one with two. Until a level
// row is clicked, the first level applies.
void C2ItemsDebugWindow::OnEnchantmentChosen(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    m_nEnchantment = 0;
    m_nEnchantmentLevel = 0;
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kEnchantments));
    if (list != nullptr && list->GetSelectedIndex() >= 0)
        if (const C2String* line = list->GetLineText(list->GetSelectedIndex()))
            m_nEnchantment = HashName(line->GetBuffer());
    RefreshLevels();
    RefreshDescription();
}

// Reads the line value, which RefreshLevels set to the level's index; the shown text is just its
// value range.
void C2ItemsDebugWindow::OnLevelChosen(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kLevels));
    m_nEnchantmentLevel =
        list != nullptr && list->GetSelectedIndex() >= 0 ? list->GetLineValue(list->GetSelectedIndex()) : 0;
    RefreshDescription();
}

// For example 37.9 gives 37 and 140 gives 100. A value that is not finite gives 0, even positive
// infinity. Clamping before the cast matters, because converting a float beyond the int range is
// undefined.
void C2ItemsDebugWindow::OnValueChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // Truncated and kept to the slider's range, whatever the message carries.
    m_nValue = std::isfinite(value) ? static_cast<int32_t>(std::fmin(std::fmax(value, 0.0f), 100.0f)) : 0;
    if (C2UIElement* text = ElementAt(kValueText))
        text->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%d", m_nValue).GetBuffer(), 0);
    RefreshDescription();
}

void C2ItemsDebugWindow::OnCheckBox(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    // Any value other than 1 counts as off, an indeterminate one included.
    const bool on = intValue == 1;
    // The control index is compared in the low 16 bits of the key; the upper bits are masked off,
    // or no case would match when they are set.
    switch (key & 0xFFFFu)
    {
    case kOnlyUnique:
        // The filter changes which items are listed, so the chain restarts and the chosen item and
        // enchantment are dropped.
        m_bOnlyUnique = on;
        ChooseSubType();
        break;
    case kNoEnchantments:
        // The chosen enchantment and level stay stored. While the box is ticked, RefreshLevels,
        // RefreshDescription and OnCreate leave them out; once it is cleared, they apply again.
        m_bNoEnchantments = on;
        RefreshEnchantments();
        RefreshLevels();
        RefreshDescription();
        break;
    case kTryToEquip:
        m_bTryToEquip = on;
        break;
    default:
        break;
    }
}

// Clears before testing the conditions, so ticking either filter box empties the list instead of
// leaving old rows.
void C2ItemsDebugWindow::RefreshEnchantments()
{
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kEnchantments));
    if (list == nullptr)
        return;
    list->Clear();
    CArtifactEnchantmentMap* enchantments = ItemsDebugEnchantments();
    if (m_nSubType == 0 || m_bOnlyUnique || m_bNoEnchantments || enchantments == nullptr)
        return;
    for (const auto& [id, definition] : *enchantments)
    {
        if (definition == nullptr)
            continue;
        for (EArtifactSubType allowed : definition->artifactTypes)
        {
            if (static_cast<int32_t>(allowed) == m_nSubType)
            {
                list->AddLine(definition->name.GetBuffer(), 0);
                // One match is enough; without the break, a definition naming the sub type twice
                // would be listed twice.
                break;
            }
        }
    }
}

// A level with values 3 and 7 reads "3-7". Two levels may show the same text, which does no harm
// because the index in the line value tells them apart.
void C2ItemsDebugWindow::RefreshLevels()
{
    auto* list = dynamic_cast<C2UIListBox*>(ElementAt(kLevels));
    if (list == nullptr)
        return;
    list->Clear();
    CArtifactEnchantmentMap* enchantments = ItemsDebugEnchantments();
    const SArtifactEnchantment* chosen =
        m_nEnchantment != 0 && enchantments != nullptr ? enchantments->FindValue(m_nEnchantment) : nullptr;
    if (chosen == nullptr || m_bNoEnchantments)
        return;
    for (int32_t i = 0; i < chosen->levels.GetCount(); ++i)
        list->AddLine(C2String::FromFormat(u"%d-%d", chosen->levels[i].minValue, chosen->levels[i].maxValue).GetBuffer(),
                      i);
}

// Rebuilds the whole text and picture from the members, so it can be called after any change. With
// no item, or an id the definitions don't know, it blanks the text, hides the picture and stops.
void C2ItemsDebugWindow::RefreshDescription()
{
    CArtifactPropertiesMap* definitions = ItemsDebugDefinitions();
    const SArtifactProperties* item = m_nItem != 0 && definitions != nullptr ? definitions->Find(m_nItem) : nullptr;
    C2UIElement* description = ElementAt(kDescription);
    C2UIElement* icon = ElementAt(kIcon);
    if (item == nullptr)
    {
        if (description != nullptr)
            description->SetProperty(UIProp::Text, 0.0f, u"", 0);
        if (icon != nullptr)
            icon->SetVisible(false);
        return;
    }
    C2String text = item->name;
    // The tag goes around the name before anything is appended, so the level and the stats keep
    // the box's own colour.
    if (item->unique)
        WrapInColorTag(text, kItemsDebugBlue);
    if (item->minLevel > 1)
        text += C2String::FromFormat(u" (%d)", item->minLevel);

    const int32_t defense = item->GetPropertyValue(ARTIFACT_PROPERTY_DEFENSE);
    const int32_t defenseMax = item->GetPropertyValue(ARTIFACT_PROPERTY_DEFENSEMAX);
    // A maximum of 0 means there is no range: defense 12 with maximum 18 prints "defense: 12-18",
    // with maximum 0 just "defense: 12", and nothing if both are 0.
    if (defenseMax != 0)
        ItemsDebugLine(text, C2String::FromFormat(u"defense: %d-%d", defense, defenseMax));
    else if (defense != 0)
        ItemsDebugLine(text, C2String::FromFormat(u"defense: %d", defense));
    const int32_t damageMin = item->GetPropertyValue(ARTIFACT_PROPERTY_DAMAGEMIN);
    const int32_t damageMax = item->GetPropertyValue(ARTIFACT_PROPERTY_DAMAGEMAX);
    if (damageMax != 0)
        ItemsDebugLine(text, C2String::FromFormat(u"damage: %d-%d", damageMin, damageMax));
    // The rate is stored in hundredths. With damage 10 to 20 and a stored rate of 150, the rate is
    // 1.50 and the DPS is (10 + 20) * 0.5 * 1.5 = 22.50. A rate of 0 leaves out both lines.
    const float rate = static_cast<float>(item->GetPropertyValue(ARTIFACT_PROPERTY_ATTACKRATE)) * 0.01f;
    if (rate != 0.0f)
    {
        ItemsDebugLine(text, C2String::FromFormat(u"attack rate: %.2f", static_cast<double>(rate)));
        const float dps = static_cast<float>(damageMin + damageMax) * 0.5f * rate;
        ItemsDebugLine(text, C2String::FromFormat(u"DPS: %.2f", static_cast<double>(dps)));
    }
    const int32_t parry = item->GetPropertyValue(ARTIFACT_PROPERTY_PARRY);
    if (parry != 0)
        ItemsDebugLine(text, C2String::FromFormat(u"parry: %d-%d", parry, item->GetPropertyValue(ARTIFACT_PROPERTY_PARRYMAX)));
    ItemsDebugLine(text, C2String::FromFormat(u"sell price: %d", item->GetPropertyValue(ARTIFACT_PROPERTY_VALUE)));

    CArtifactEnchantmentMap* enchantments = ItemsDebugEnchantments();
    // Fills a temporary enchantment record so that the artifact's own GetText words the line,
    // without creating an artifact. The roll is a fraction from 0 to 1, not the slider's 0 to 100.
    auto enchantmentLine = [&](const SArtifactEnchantment* definition, int32_t levelIndex, float roll) {
        CArtifact::SEnchantment record;
        record.definition = definition;
        record.levelIndex = levelIndex;
        record.roll = roll;
        C2String line = record.GetText(m_nItemType, 0);
        WrapInColorTag(line, kItemsDebugBlue);
        ItemsDebugLine(text, line);
    };
    // Enchantments that belong to the definition are previewed at their first level with roll 0;
    // the level list and the slider affect just the chosen one below.
    for (const SArtifactProperties::SEnchantment& carried : item->enchantments)
        if (const SArtifactEnchantment* definition = enchantments != nullptr ? enchantments->FindValue(carried.id) : nullptr)
            enchantmentLine(definition, 0, 0.0f);
    // The slider position becomes the roll here: 75 gives 0.75.
    if (m_nEnchantment != 0 && !m_bNoEnchantments)
        if (const SArtifactEnchantment* chosen = enchantments != nullptr ? enchantments->FindValue(m_nEnchantment) : nullptr)
            enchantmentLine(chosen, m_nEnchantmentLevel, static_cast<float>(m_nValue) / 100.0f);

    if (description != nullptr)
        description->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
    if (icon != nullptr)
    {
        icon->SetVisible(true);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(item->icon.GetBuffer()));
        icon->SetProperty(UIProp::State, 0.0f, nullptr, kItemsDebugUnavailable);
        int32_t width = 1;
        int32_t height = 1;
        item->GetCellSize(width, height);
        // The right edge stays at 400 and the top at 540, so larger items grow to the left and
        // downwards. An item 2 cells wide and 3 high covers 310 to 400 across and 540 to 675 down.
        icon->SetRect(C2Rect(400 - kItemsDebugCellSize * width, 540, 400, 540 + kItemsDebugCellSize * height));
    }
}

// Tests the item itself and doesn't rely on the button's unavailable look. The value is passed on
// as the whole number 0 to 100, unlike the fraction in the preview, and an enchantment id of 0
// asks for none.
void C2ItemsDebugWindow::OnCreate(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (m_nItem == 0 || profile == nullptr)
        return;
    // The landed creation with a chosen enchantment, level and value.
    CArtifact* item = CArtifact::CreateWithEnchantment(m_nItem, m_bNoEnchantments ? 0 : m_nEnchantment,
                                                       m_nEnchantmentLevel, m_nValue);
    if (item == nullptr)
        return;
    profile->HeroInventory.AddItem(item, SInventoryIndex(), true, m_bTryToEquip, true, true);
}
