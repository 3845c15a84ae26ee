/*
 * Lets the player feed an item to the ink monster for charge, put candles into its slots and send
 * it hunting. The food is held just as an artifact id while the item stays where it lies, whereas
 * a candle really moves out of an inventory into a slot of the character profile and remains there
 * when the window hides. Clicks and drops lead to PutArtifact, ReturnCandle, Feed and GoHunting,
 * and Refresh then redraws the items and numbers from the profile and the stored id. UpdateVisible
 * reads the charge, the remaining hunting time and the hovered slot itself, so these need no
 * Refresh.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/windows/battle/CraftingItems.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"

#include <algorithm>
#include <cstdint>

namespace
{
using InkHandler = C2FuncPostHFSpec<CBattleInkMonsterWindow>;
using InkDrag = C2FunctorDragDropSpec<CBattleInkMonsterWindow>;

constexpr int32_t kInkEventArtifactRemoved = 25;
constexpr int32_t kInkEventWindowShown = 51;
// Both ends of this window id range are inclusive; OnEvent hides this window when another one from
// the range is shown.
constexpr uint64_t kInkFirstServiceWindow = 28;
constexpr uint64_t kInkLastServiceWindow = 44;
constexpr int32_t kInkLabelColour = 141;
constexpr uint32_t kInkDps = 4;
constexpr uint32_t kInkSkillLevel = 7;
// Each stat takes three indices in a row: picture, number, hover area. The third stat (k = 2) has
// 15, 16 and 17, and the fifth ends at 23, just below the stamina label at 24.
constexpr uint32_t kInkFirstStat = 9;
constexpr uint32_t kInkChargeBar = 26;
constexpr uint32_t kInkFoodFrame = 27;
constexpr uint32_t kInkFoodPlate = 28;
constexpr uint32_t kInkFoodIcon = 29;
constexpr uint32_t kInkFeed = 30;
// Frames, plates and icons of the candle slots lie in blocks three indices apart. OnSlotDragDrop
// relies on that spacing to get the slot by a remainder, so the three bases must move together.
constexpr uint32_t kInkCandleFrame = 32;
constexpr uint32_t kInkCandlePlate = 35;
constexpr uint32_t kInkCandleIcon = 38;
constexpr uint32_t kInkHunt = 43;
constexpr uint32_t kInkTimer = 44;

C2UIText* InkText(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    // A text element draws nothing until it has a font.
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(kInkLabelColour));
    return text;
}

// Accepts a null element, so callers can pass the result of ElementAt straight in.
void InkVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

void InkSetText(C2UIElement* element, const C2String& text)
{
    // A string without a buffer is sent as empty text, never as a null pointer.
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// Draws one slot. Without an item both layers are hidden and keep their old images; with one, the
// plate takes the item's background and the icon is chosen by the hash of the item's name.
void InkShowItem(C2UIElement* plate, C2UIElement* icon, CArtifact* item)
{
    InkVisible(plate, item != nullptr);
    InkVisible(icon, item != nullptr);
    if (item == nullptr)
        return;
    if (plate != nullptr)
    {
        const C2String stem = item->GetIconBackground(crafting::LocalHero());
        // The stem is completed to three button images, idle, rollover and pressed. An empty stem
        // clears them, so the background of the slot's previous item doesn't linger.
        if (stem.GetLength() > 0)
            plate->SetIconImages((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                                 (stem + u"_pressed.tga").GetBuffer(), false);
        else
            plate->SetIconImages(u"", u"", u"", false);
    }
    if (icon != nullptr)
    {
        C2String lower = item->GetProperties() != nullptr ? item->GetProperties()->name : C2String();
        // Lower-casing first makes the hash independent of how the name is capitalised in the
        // item's properties.
        lower.MakeLower();
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(lower.GetBuffer() != nullptr ? lower.GetBuffer() : u""));
        icon->SetProperty(UIProp::State, 0.0f, nullptr, 7);
    }
}

// Finds which of the profile's two inventories holds the item, asking the companion's first. The
// result points into the profile and isn't owned by the caller; null means neither holds it, and
// PutArtifact then refuses the candle.
CInventory* InkCarrierOf(const CArtifact* artifact)
{
    CCharacterProfile* profile = crafting::Profile();
    if (profile == nullptr || artifact == nullptr)
        return nullptr;
    if (profile->CompanionInventory.Contains(artifact))
        return &profile->CompanionInventory;
    if (profile->HeroInventory.Contains(artifact))
        return &profile->HeroInventory;
    return nullptr;
}
} // namespace

// Builds all children at fixed indices, then registers for events, fills in the texts and leaves
// the window hidden. The other methods find the children again by these indices alone.
CBattleInkMonsterWindow::CBattleInkMonsterWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    AddElementAt(new C2UIImage(), 0, C2Rect(0, 0, 480, 860))->SetImage(u"UI\\InkMonster\\Ink_monster_hatter.tga", false);
    auto* title = AddElementAt(new C2UIText(), 1, C2Rect(130, 20, 350, 44));
    title->SetFont(20, 0, 1, 3);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    auto* close = AddElementAt(new C2UIIcon(true), 2, C2Rect(432, 12, 468, 48));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new InkHandler(this, &CBattleInkMonsterWindow::OnCloseClicked));
    InkText(this, 3, C2Rect(40, 105, 178, 130));
    InkText(this, kInkDps, C2Rect(180, 105, 230, 130));
    // This invisible area spans both the label and its number, so the tooltip set in ApplyTexts
    // covers the whole pair. Control 8 does the same for the skill level.
    AddElementAt(new C2UIDummy(), 5, C2Rect(40, 105, 230, 130));
    InkText(this, 6, C2Rect(250, 105, 388, 130));
    InkText(this, kInkSkillLevel, C2Rect(390, 105, 440, 130));
    AddElementAt(new C2UIDummy(), 8, C2Rect(250, 105, 440, 130));
    static const char16_t* const kStatIcons[5] = {
        u"UI\\Character_Sheet\\HP.tga", u"UI\\Character_Sheet\\Defense.tga", u"UI\\Character_Sheet\\Physical_resist.tga",
        u"UI\\Character_Sheet\\Poison_resist.tga", u"UI\\Character_Sheet\\Elemental_resist.tga"};
    // Distances between neighbouring stats, four gaps for five stats: x runs 38, 178, 273, 333,
    // 393. The k < 4 test below keeps the last pass from reading past the array.
    static const int32_t kStatSteps[4] = {140, 95, 60, 60};
    int32_t x = 38;
    for (uint32_t k = 0; k < 5; ++k)
    {
        AddElementAt(new C2UIImage(), kInkFirstStat + 3 * k, C2Rect(x, 139, x + 26, 165))->SetImage(kStatIcons[k], false);
        InkText(this, kInkFirstStat + 3 * k + 1, C2Rect(x + 28, 139, x + 88, 165));
        AddElementAt(new C2UIDummy(), kInkFirstStat + 3 * k + 2, C2Rect(x, 139, x + 88, 165));
        if (k < 4)
            x += kStatSteps[k];
    }
    InkText(this, 24, C2Rect(130, 216, 350, 240));
    AddElementAt(new C2UIImage(), 25, C2Rect(90, 265, 390, 275))->SetImage(u"UI\\InkMonster\\Stamina_bar_back.tga", false);
    AddElementAt(new C2UIImage(), kInkChargeBar, C2Rect(102, 265, 378, 275))
        ->SetImage(u"UI\\InkMonster\\Stamina_bar.tga", false);
    // Without a core instance the source is null, and the slot icons are then built without one.
    IIconSourceBase* source =
        CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS) : nullptr;
    // Stacks frame, plate and icon on the same rectangle. InkShowItem hides the plate and icon of
    // an empty slot but never touches the frame, so the frame needs its own drop handler for the
    // first item to be dropped there.
    auto addSlot = [&](uint32_t frameControl, uint32_t plateControl, uint32_t iconControl, const C2Rect& rect,
                       const char16_t* frameImage) {
        auto* frame = AddElementAt(new C2UIImage(), frameControl, rect);
        frame->SetImage(frameImage, false);
        frame->SetDragDrop(new InkDrag(this, &CBattleInkMonsterWindow::OnSlotDragDrop), false, true);
        AddElementAt(new C2UIIcon(false), plateControl, rect);
        // The icon stays unlinked from its plate: a linked element raises no mouse
        // messages, and the icon's own right click and drag take the item out.
        auto* icon = AddElementAt(new C2UIIcon_Array(true), iconControl, rect);
        if (source != nullptr)
            icon->SetIconSource(source, false);
        icon->SetDragDrop(new InkDrag(this, &CBattleInkMonsterWindow::OnSlotDragDrop), true, true);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK, new InkHandler(this, &CBattleInkMonsterWindow::OnSlotRightClick));
    };
    addSlot(kInkFoodFrame, kInkFoodPlate, kInkFoodIcon, C2Rect(97, 288, 142, 333), u"UI\\Inventory\\Slot_Essence.tga");
    auto* feed = AddElementAt(new C2UIIcon(true), kInkFeed, C2Rect(236, 298, 384, 331));
    feed->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    SetCaptionStyles(feed);
    feed->SetMessageHandler(UIMSG_LEFT_CLICK, new InkHandler(this, &CBattleInkMonsterWindow::OnFeedClicked));
    for (uint32_t k = 0; k < kCandleSlots; ++k)
    {
        // The slots start at x = 127, 217 and 307 for k = 0, 1 and 2.
        const int32_t left = 127 + 90 * static_cast<int32_t>(k);
        addSlot(kInkCandleFrame + k, kInkCandlePlate + k, kInkCandleIcon + k, C2Rect(left, 538, left + 45, 583),
                u"UI\\Inventory\\Slot_Candle.tga");
    }
    auto* hunt = AddElementAt(new C2UIIcon(true), kInkHunt, C2Rect(166, 801, 334, 834));
    hunt->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    SetCaptionStyles(hunt);
    hunt->SetMessageHandler(UIMSG_LEFT_CLICK, new InkHandler(this, &CBattleInkMonsterWindow::OnHuntClicked));
    // Overlaps the hunt button on purpose; UpdateVisible shows one or the other, never both.
    InkText(this, kInkTimer, C2Rect(130, 804, 350, 828));

    for (int32_t event : {kInkEventWindowShown, kInkEventArtifactRemoved})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    // Has to follow the creation of the children, because the text helpers skip a control that
    // isn't there.
    ApplyTexts();
    SetAnchor(9);
    SetPosition(0.0f, 60.0f);
    C2Window::Hide();
}

CBattleInkMonsterWindow::~CBattleInkMonsterWindow() = default;

// Looks the food up by id on each call instead of keeping a pointer, so an item that has gone
// comes back as null and callers must test for it.
CArtifact* CBattleInkMonsterWindow::GetArtifact() const
{
    return crafting::FindHeld(m_nArtifactId);
}

bool CBattleInkMonsterWindow::OnEscape()
{
    Hide();
    return true;
}

// Sets the texts that depend on language alone. Numbers come from Refresh, and the timer and the
// charge tooltip from UpdateVisible.
void CBattleInkMonsterWindow::ApplyTexts()
{
    InkSetText(ElementAt(1), C2String(GetText(u"battle.gui.InkMonsterWindow.title")));
    InkSetText(ElementAt(3), C2String(GetText(u"battle.gui.InkMonsterWindow.monster_dps.label")));
    InkSetText(ElementAt(6), C2String(GetText(u"battle.gui.InkMonsterWindow.skill_level.label")));
    InkSetText(ElementAt(24), C2String(GetText(u"battle.gui.InkMonsterWindow.stamina")));
    InkSetText(ElementAt(kInkFeed), C2String(GetText(u"battle.gui.InkMonsterWindow.feed.label")));
    InkSetText(ElementAt(kInkHunt), C2String(GetText(u"battle.gui.InkMonsterWindow.gohunting.label")));
    const struct
    {
        // Controls 11 and 14 are the hover areas of the first two stats (9 + 2 and 12 + 2). The
        // other three stats get their tooltips in Refresh.
        uint32_t control;
        const char16_t* key;
    } tooltips[] = {{5, u"battle.gui.InkMonsterWindow.monster_dps.popup"},
                    {8, u"battle.gui.InkMonsterWindow.skill_level.popup"},
                    {11, u"battle.GUI.charactersheet.HP.popup"},
                    {14, u"battle.GUI.charactersheet.DEFENSE.popup"},
                    {kInkFeed, u"battle.gui.InkMonsterWindow.feed.popup"},
                    {kInkHunt, u"battle.gui.InkMonsterWindow.gohunting.popup"}};
    for (const auto& tooltip : tooltips)
        if (C2UIElement* element = ElementAt(tooltip.control))
            element->SetProperty(UIProp::TooltipText, 0.0f, GetText(tooltip.key), 0);
}

void CBattleInkMonsterWindow::OnShow()
{
    Refresh();
}

void CBattleInkMonsterWindow::OnHide()
{
    // Forgetting the id is enough: the food never left its place, so nothing has to be handed
    // back. The candles stay in the profile.
    m_nArtifactId = 0;
}

void CBattleInkMonsterWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kInkEventArtifactRemoved:
        // Zero stands for no food and must not match an empty choice. The lookup keeps the choice
        // if the item can still be found as held despite the event.
        if (parameter != 0 && parameter == m_nArtifactId && crafting::FindHeld(m_nArtifactId) == nullptr)
        {
            m_nArtifactId = 0;
            if (IsVisible())
                Refresh();
        }
        break;
    case kInkEventWindowShown:
        // The window's own id is excluded, since the announcement of its own showing would
        // otherwise close it at once.
        if (IsVisible() && parameter >= kInkFirstServiceWindow && parameter <= kInkLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

// Redraws everything that depends on the chosen food, the hero, the monster's unit data and the
// candle slots. Missing data leaves the affected numbers as they were. The result is always the
// slot count and says nothing about success.
int32_t CBattleInkMonsterWindow::Refresh()
{
    CArtifact* fed = GetArtifact();
    // Drops an id whose item can no longer be found, so later comparisons don't match a dead
    // choice.
    if (fed == nullptr)
        m_nArtifactId = 0;
    if (C2UIElement* feed = ElementAt(kInkFeed))
        feed->SetProperty(UIProp::Enabled, 0.0f, nullptr, fed != nullptr ? 1 : 0);
    crafting::RefreshInventoryWindow(GetManager());

    CHero* hero = crafting::LocalHero();
    if (hero != nullptr)
    {
        auto* caster = static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
        C2Spell* spell = caster != nullptr ? caster->FindSpell(HashName(u"buff__summoninkmonster")) : nullptr;
        if (spell != nullptr)
            InkSetText(ElementAt(kInkSkillLevel),
                       spell->learned ? FormatText(C2String(u"%d"), spell->GetLevel() + 1) : C2String(u"-"));
        CEntityManager* entities = CMainCore::FindEntityManager();
        CUnitSoldierHeroProperties* unit = entities != nullptr ? entities->GetUnitProperties(HashName(u"ink_monster")) : nullptr;
        const CSoldierProperties* values = unit != nullptr ? unit->soldier : nullptr;
        if (values != nullptr)
        {
            // Average hit times attack rate: damage 10 to 20 at rate 1.2 gives 30 * 0.5 * 1.2 =
            // 18. The cast to double comes before the sum, so it isn't added up in whole numbers.
            const double dps = (static_cast<double>(values->meleedmg) + values->meleedmgmax) * 0.5 * values->attackrate;
            InkSetText(ElementAt(kInkDps), FormatText(C2String(u"%.2g"), dps));
            // Must keep the order of kStatIcons in the constructor, as picture and number are
            // matched by index alone.
            const int32_t numbers[5] = {values->HP, values->defense, values->physicalresist, values->poisonresist,
                                        values->fireresist};
            for (uint32_t k = 0; k < 5; ++k)
            {
                const C2String number = FormatText(C2String(u"%d"), numbers[k]);
                InkSetText(ElementAt(kInkFirstStat + 3 * k + 1), number);
                // The three resistances repeat their number as the tooltip; the first two stats
                // keep the explanatory text from ApplyTexts.
                if (k >= 2)
                    if (C2UIElement* area = ElementAt(kInkFirstStat + 3 * k + 2))
                        area->SetProperty(UIProp::TooltipText, 0.0f, number.GetBuffer(), 0);
            }
        }
    }
    InkShowItem(ElementAt(kInkFoodPlate), ElementAt(kInkFoodIcon), fed);
    CCharacterProfile* profile = crafting::Profile();
    for (int32_t k = 0; k < kCandleSlots; ++k)
    {
        // With no profile the candle is null, which blanks the slot instead of leaving an old
        // picture.
        CArtifact* candle = profile != nullptr ? profile->GetInkMonsterItem(k) : nullptr;
        const uint32_t u = static_cast<uint32_t>(k);
        InkShowItem(ElementAt(kInkCandlePlate + u), ElementAt(kInkCandleIcon + u), candle);
    }
    return kCandleSlots;
}

// The item's type decides what happens, not the control it was dropped on. A component becomes the
// food and slot is ignored; an unlocked candle goes into the given slot, or a free one if slot is
// negative. False means the item was not taken.
bool CBattleInkMonsterWindow::PutArtifact(CArtifact* artifact, int32_t slot)
{
    CCharacterProfile* profile = crafting::Profile();
    if (artifact == nullptr || profile == nullptr)
        return false;
    const int32_t type = artifact->GetType();
    if (type == ARTIFACT_TYPE_COMPONENT)
    {
        // GetArtifact finds the food among held items, so an item that isn't held could not be
        // found again after its id was stored.
        if (!crafting::IsHeld(artifact))
            return false;
        // Replaces an earlier choice without moving either item.
        m_nArtifactId = artifact->id;
        Refresh();
        return true;
    }
    if (type != ARTIFACT_TYPE_CANDLE || artifact->locked)
        return false;
    // Searching for null finds an empty slot. If none is free the index stays negative and the
    // range check below refuses the candle.
    if (slot < 0)
        slot = profile->FindInkMonsterItemSlot(nullptr);
    if (slot < 0 || slot >= kCandleSlots)
        return false;
    // Read before any store, because storing overwrites the slot and this pointer is needed for
    // the swap or the return.
    CArtifact* displaced = profile->GetInkMonsterItem(slot);

    // From another candle slot: the two swap; onto its own slot: nothing.
    const int32_t from = profile->FindInkMonsterItemSlot(artifact);
    if (from >= 0)
    {
        // Dragging from slot 0 to slot 2 puts the candle in 2 and the former content of 2 in 0. If
        // 2 was empty, displaced is null and slot 0 is cleared.
        if (from != slot)
        {
            profile->StoreInkMonsterItem(slot, artifact);
            profile->StoreInkMonsterItem(from, displaced);
        }
        Refresh();
        return true;
    }

    // Must be determined before the removal; afterwards the inventory no longer contains the
    // candle and the search would find nothing.
    CInventory* source = InkCarrierOf(artifact);
    if (source == nullptr)
        return false;
    // One candle of a stack: the rest stays where it lies.
    CArtifact* candle = artifact;
    if (artifact->stackCount > 1)
    {
        // The single candle is a copy: a stack of 5 stays in place with 4, and the new artifact
        // with count 1 goes to the slot. Copying first means a failed clone leaves the stack
        // untouched.
        candle = CArtifact::Clone(artifact);
        if (candle == nullptr)
            return false;
        candle->stackCount = 1;
        // If the stack didn't give up exactly one, the copy is deleted again; keeping it would add
        // a candle from nothing.
        if (source->RemoveItem(artifact, 1, false) != 1)
        {
            if (CEntityManager* entities = CMainCore::FindEntityManager())
                entities->DeleteArtifact(candle, false, true);
            return false;
        }
    }
    else
    {
        source->RemoveItem(artifact, -1, false);
        // Confirms that the candle really left. Storing it while the inventory still held it would
        // put one object in two places.
        if (source->Contains(artifact))
            return false;
    }
    profile->StoreInkMonsterItem(slot, candle);
    if (displaced != nullptr)
        crafting::GiveTo(*source, displaced);
    Refresh();
    return true;
}

void CBattleInkMonsterWindow::Feed()
{
    CArtifact* fed = GetArtifact();
    CCharacterProfile* profile = crafting::Profile();
    if (fed == nullptr || profile == nullptr)
        return;
    // Cleared before the deletion, so a removal event for this item no longer matches in OnEvent
    // and the one Refresh below does the redraw.
    m_nArtifactId = 0;
    // The value must be read while the item exists; the deletion below ends the use of this
    // pointer.
    profile->AddInkCharge(fed->GetAlchemyValue(false, true));
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(fed, true, true);
    Refresh();
}

// Tests no charge itself; the hunt button is enabled by UpdateVisible while the charge is above
// zero.
void CBattleInkMonsterWindow::GoHunting()
{
    if (CCharacterProfile* profile = crafting::Profile())
        profile->SendInkMonsterHunting();
    Refresh();
}

// Moves a candle from its slot to the companion's or the hero's inventory. False means the slot
// was empty or the inventory didn't take the candle. It doesn't redraw, so callers run Refresh
// afterwards.
bool CBattleInkMonsterWindow::ReturnCandle(int32_t slot, bool toCompanion)
{
    CCharacterProfile* profile = crafting::Profile();
    CArtifact* candle = profile != nullptr ? profile->GetInkMonsterItem(slot) : nullptr;
    if (candle == nullptr)
        return false;
    CInventory& target = toCompanion ? profile->CompanionInventory : profile->HeroInventory;
    // Out of the slot first: an add that merges it into a stack deletes it.
    profile->StoreInkMonsterItem(slot, nullptr);
    if (crafting::GiveTo(target, candle))
        return true;
    // The slot was emptied for the attempt, so a candle that wasn't taken has to be stored back or
    // it would belong nowhere.
    profile->StoreInkMonsterItem(slot, candle);
    return false;
}

// One handler serves the frames and icons of all slots, for both ends of a drag. The low 16 bits
// of the key give the control, and the message type tells which step of the drag is being asked
// about.
bool CBattleInkMonsterWindow::OnSlotDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    const uint32_t control = key & 0xFFFFu;
    const bool food = control == kInkFoodFrame || control == kInkFoodIcon;
    const bool candleFrame = control >= kInkCandleFrame && control < kInkCandleFrame + kCandleSlots;
    const bool candleIcon = control >= kInkCandleIcon && control < kInkCandleIcon + kCandleSlots;
    // Slot from either block: frame 33 gives 1 % 3 = 1, icon 39 gives 7 % 3 = 1. The food controls
    // get -1.
    const int32_t slot = candleFrame || candleIcon ? static_cast<int32_t>((control - kInkCandleFrame) % 3) : -1;
    CCharacterProfile* profile = crafting::Profile();
    // Yields null when nothing is dragged or the object isn't an artifact, so the cases below need
    // just one null test.
    auto* dragged = dynamic_cast<CArtifact*>(info.object);
    switch (type)
    {
    // Only a filled icon starts a drag. The item stays in its slot meanwhile; beginning the drag
    // just names it in info.
    case UIMSG_DRAG_BEGIN: {
        CArtifact* item = nullptr;
        if (control == kInkFoodIcon)
            item = GetArtifact();
        else if (candleIcon && profile != nullptr)
            item = profile->GetInkMonsterItem(slot);
        if (item == nullptr)
            return false;
        info.object = item;
        crafting::PlaySound(item->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS:
        if (dragged == nullptr)
            return false;
        // Keeps each kind to its place: components on the food slot, candles on the candle slots.
        // PutArtifact alone would take a candle with slot -1 and look for a free one.
        if (food)
            return dragged->GetType() == ARTIFACT_TYPE_COMPONENT;
        return (candleFrame || candleIcon) && dragged->GetType() == ARTIFACT_TYPE_CANDLE;
    case UIMSG_DRAG_DROP:
        PutArtifact(dragged, slot);
        return true;
    case UIMSG_DRAG_REFUSED: {
        if (dragged == nullptr)
            return false;
        // Clears the choice only if the dragged item is still the food; another one may have been
        // chosen since.
        if (control == kInkFoodIcon && dragged->id == m_nArtifactId)
            m_nArtifactId = 0;
        else if (candleIcon && profile != nullptr)
        {
            // Searched by the candle and not taken from the control, so a candle that already left
            // its slot is not returned twice. A drag that ends here returns it to the hero's
            // inventory.
            const int32_t held = profile->FindInkMonsterItemSlot(dragged);
            if (held >= 0)
                ReturnCandle(held, false);
        }
        crafting::PlaySound(dragged->GetInventorySound(true));
        Refresh();
        return false;
    }
    default:
        return false;
    }
}

// A right click takes the item out. Food is simply forgotten, while a candle goes to the hero's
// inventory, or to the companion's with Shift held.
void CBattleInkMonsterWindow::OnSlotRightClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & 0xFFFFu;
    if (control == kInkFoodIcon)
        m_nArtifactId = 0;
    else if (control >= kInkCandleIcon && control < kInkCandleIcon + kCandleSlots)
        ReturnCandle(static_cast<int32_t>(control - kInkCandleIcon), crafting::ShiftHeld());
    Refresh();
}

void CBattleInkMonsterWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    crafting::CloseWindow(*this);
}

void CBattleInkMonsterWindow::OnFeedClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Feed();
}

void CBattleInkMonsterWindow::OnHuntClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GoHunting();
}

// Updates what can change without a click: charge bar, hunt button or countdown, and the tooltip
// of the hovered item. The float argument is unused.
void CBattleInkMonsterWindow::UpdateVisible(float)
{
    CCharacterProfile* profile = crafting::Profile();
    const int32_t charge = profile != nullptr ? profile->GetInkCharge() : 0;
    C2UIElement* hunt = ElementAt(kInkHunt);
    if (hunt != nullptr)
        hunt->SetProperty(UIProp::Enabled, 0.0f, nullptr, charge > 0 ? 1 : 0);
    if (C2UIElement* bar = ElementAt(kInkChargeBar))
    {
        // A charge of 45 fills 0.45 of the bar, and 100 or more fills it completely. The tooltip
        // still gives the uncapped number.
        bar->SetProperty(UIProp::FractionLeft, std::min(static_cast<float>(charge) * 0.01f, 1.0f), nullptr, 0);
        const C2String tooltip =
            FormatText(C2String(u"%s: %d"), C2String(GetText(u"battle.GUI.InkMonsterWindow.stamina")), charge);
        bar->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
    }
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    const float left = state != nullptr ? state->lair.inkMonster.inkWorkTimeLeft : 0.0f;
    const float seconds = left * 0.001f;
    // Whole seconds, rounded down: 12500 gives 12.5 and shows 12, while 900 gives 0 and already
    // brings the button back. The upper bound keeps the value inside int32_t, as casting a larger
    // float is undefined; a NaN fails the comparisons and becomes 0.
    const int32_t t = seconds >= 1.0f && seconds < 2.0e9f ? static_cast<int32_t>(seconds) : 0;
    InkVisible(hunt, t <= 0);
    C2UIElement* timer = ElementAt(kInkTimer);
    InkVisible(timer, t > 0);
    if (t > 0)
    {
        const C2String count = FormatText(C2String(GetText(u"common.Measure.Seconds")), t);
        InkSetText(timer, FormatText(C2String(u"%s: %s"), C2String(GetText(u"battle.gui.InkMonsterWindow.hunting_timer")),
                                     count));
    }

    C2UI* manager = GetManager();
    C2UIElement* hovered = manager != nullptr ? manager->GetFocus() : nullptr;
    CArtifact* item = nullptr;
    // Control indices repeat between windows, so a focused element of another window must not be
    // read as one of these slots.
    if (hovered != nullptr && hovered->GetWindow() == this)
    {
        const uint32_t control = hovered->GetKey() & 0xFFFFu;
        if (control == kInkFoodIcon)
            item = GetArtifact();
        else if (control >= kInkCandleIcon && control < kInkCandleIcon + kCandleSlots && profile != nullptr)
            item = profile->GetInkMonsterItem(static_cast<int32_t>(control - kInkCandleIcon));
    }
    C2Point position;
    // An item is found only through a hovered element, so hovered is not null here and may be
    // dereferenced.
    if (item != nullptr)
    {
        position = CBattlePropertyPopup::PositionBeside(*hovered, false);
    }
    // Also called with a null item, so the tooltip code learns that no filled slot is hovered any
    // more; an early return above would skip that.
    crafting::ShowItemTooltip(*this, item, crafting::LocalHero(), position, false, crafting::IdOf(item), m_nHoveredId);
}
