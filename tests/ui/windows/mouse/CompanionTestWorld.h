/*
 * Builds a complete battle around a local hero and its companion, so that a test can open a window
 * on them and look at what it shows. The constructor does the whole setup in order: registries for
 * the core, then the profile, the hero, the companion attached to that hero, its spells, and last
 * the registration of both as the realm's user. The item helpers put artifacts into the profile's
 * inventories and can equip them. The static helpers take the window as an argument, find its
 * controls by index and read them or send them clicks; Keys changes the mouse state of the running
 * core.
 */
#pragma once
// A battle with the local hero, its companion (with a skill tree of twenty
// entries and spells for them), a profile with gold and the companion window.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

#include <string>

// Makes protected state of the companion public through using declarations, so that a test can set
// points, level and errand time directly.
class CCompanionTestUnit : public CCompanion
{
public:
    explicit CCompanionTestUnit(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        // Set in the body, after the base constructor has already run with default hero
        // properties.
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::m_AbilityPoints;
    using CCompanion::m_ErrandStartTime;
    using CCompanion::m_Level;
    using CCompanion::m_SkillPoints;
};

class CCompanionTestWorld
{
public:
    // Sets both the number of tree entries and the number of skills created, so that each entry
    // from pet0 to pet19 has its skill.
    static constexpr int32_t kTreeSize = 20;

    // skipSpell: a tree entry for which the companion gets no spell; -1 none.
    explicit CCompanionTestWorld(int32_t skipSpell = -1)
    {
        C2ConstArray::RegisterGameConstants();
        // Writes the tree as key=value text. Entry 3, for example, becomes
        // "kelmoth.skill[3].name=pet3" followed by its category line.
        std::string tree = "kelmoth.skillcount=" + std::to_string(kTreeSize) + "\n";
        for (int32_t i = 0; i < kTreeSize; ++i)
        {
            const std::string entry = "kelmoth.skill[" + std::to_string(i) + "].";
            tree += entry + "name=pet" + std::to_string(i) + "\n";
            tree += entry + "category=melee\n";
        }
        // The file must exist before Load is called on the map that reads it.
        folder.WriteFile("skilltree.cfg", tree);
        auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        DefineTestArtifact(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = new CCompanionTestUnit(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        // Matches the "kelmoth" prefix of the keys in the tree file.
        companion->herocaste = HERO_CLASS_KELMOTH;
        // Needs the hero's id, so the hero has to be added first.
        companion->AttachToOwner(hero->id);
        for (int32_t i = 0; i < kTreeSize; ++i)
        {
            const std::string digits = std::to_string(i);
            const std::u16string name = u"pet" + std::u16string(digits.begin(), digits.end());
            C2Skill* skill = battle.AddSkill(name.c_str());
            // The skill itself is always created; for skipSpell just the companion's spell is left
            // out. The other spells start as not learned, which lets a test begin with an
            // untouched tree.
            if (i != skipSpell)
                battle.Learn(companion, skill)->learned = false;
        }
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.Core()->SetScreenSize(1600, 1080);
    }
    // The constants are static and outlive this object, so a test that turned the cheat on would
    // otherwise pass it on to the next one.
    ~CCompanionTestWorld() { C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0); }

    // Hashes the same name the constructor gave the skill: Pet(7) is the hash of "pet7". The
    // digits are plain ASCII, so widening them one by one is enough.
    static uint32_t Pet(int32_t i)
    {
        const std::string digits = std::to_string(i);
        return HashName((u"pet" + std::u16string(digits.begin(), digits.end())).c_str());
    }
    C2Spell* Spell(int32_t i) { return companion->FindSpell(static_cast<int32_t>(Pet(i))); }
    CArtifact* Make(const char16_t* name) { return MakeTestArtifact(*definitions, name, 1); }
    // An item in the companion's inventory, equipped into the slot unless it is 12.
    CArtifact* CompanionItem(const char16_t* name, int32_t slot, int32_t page = 1)
    {
        CArtifact* item = Make(name);
        SInventoryIndex place(page, -1);
        // The cell starts at -1 and is replaced by the one FindPlace returns. That result is not
        // checked, so the page must have room for the item.
        place.cell = profile->CompanionInventory.FindPlace(item, place, 0);
        profile->CompanionInventory.PlaceItem(place, item);
        // The item is placed in the inventory before it is equipped. With slot 12 it simply stays
        // there.
        if (slot != 12)
            companion->EquipItem(item, slot);
        return item;
    }
    // Works like CompanionItem, but always on page 1 of the hero's inventory.
    CArtifact* HeroItem(const char16_t* name, int32_t slot)
    {
        CArtifact* item = Make(name);
        SInventoryIndex place(1, -1);
        place.cell = profile->HeroInventory.FindPlace(item, place, 0);
        profile->HeroInventory.PlaceItem(place, item);
        if (slot != 12)
            hero->EquipItem(item, slot);
        return item;
    }
    // Puts a ring of one cell into each of the 50 cells without looking for room, so the page
    // should be empty beforehand.
    void FillCompanionPage(int32_t page)
    {
        for (int32_t cell = 0; cell < 50; ++cell)
            profile->CompanionInventory.PlaceItem(SInventoryIndex(page, cell), Make(u"Ring"));
    }
    // Writes the keys into the current record and the entire history, so that it does not matter
    // which record the code under test reads. The core and its mouse must exist already.
    static void Keys(bool alt, bool shift, bool ctrl)
    {
        C2Mouse* mouse = CMainCore::FindInstance()->GetMouse();
        mouse->m_current.bAlt = alt;
        mouse->m_current.bShift = shift;
        mouse->m_current.bCtrl = ctrl;
        for (C2MouseParams* record : mouse->m_history)
        {
            record->bAlt = alt;
            record->bShift = shift;
            record->bCtrl = ctrl;
        }
    }
    void SetGold(int32_t gold)
    {
        // Goes through AddGold in two steps: from 500, adding -500 gives 0, and the wanted sum is
        // added to that.
        profile->AddGold(-profile->GetGold());
        profile->AddGold(gold);
    }
    // A control that is not found is ignored without a failure, so a wrong key shows up just in
    // what the test checks afterwards.
    static void Click(C2Window* window, uint32_t control, EUIMsgType type = UIMSG_LEFT_CLICK)
    {
        if (C2UIElement* element = window->ElementAt(control))
            element->DispatchMessage(nullptr, type, 0.0f, nullptr, 0);
    }
    static C2UIElement* Element(C2Window* window, uint32_t index)
    {
        C2UI* manager = window->GetManager();
        // The manager maps window id and index to an element id, which is then looked up inside
        // this window.
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    static std::u16string TextOf(C2Window* window, uint32_t index, uint32_t property = UIProp::GetText)
    {
        // Zeroed, so a missing element yields an empty string.
        char16_t buffer[512] = {};
        if (C2UIElement* element = Element(window, index))
            element->GetProperty(property, nullptr, buffer, 512, nullptr);
        return buffer;
    }
    // An empty result can mean a missing element, no tooltip, or a tooltip that is not a
    // C2UIPopup.
    static std::u16string TooltipOf(C2Window* window, uint32_t index)
    {
        C2UIElement* element = Element(window, index);
        auto* popup = element != nullptr ? dynamic_cast<C2UIPopup*>(element->GetTooltip()) : nullptr;
        if (popup == nullptr)
            return u"";
        const C2String& text = popup->GetPopupText();
        return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
    }
    static bool Shown(C2Window* window, uint32_t index)
    {
        C2UIElement* element = Element(window, index);
        return element != nullptr && element->IsVisible();
    }
    // As with Shown, a missing element gives false, so an expected false does not tell a disabled
    // control from an absent one.
    static bool Enabled(C2Window* window, uint32_t index)
    {
        C2UIElement* element = Element(window, index);
        return element != nullptr && element->IsEnabled();
    }

    // Declared before the battle and so destroyed after it: the folder with the tree file lasts as
    // long as the core that uses the map.
    TempFolder folder;
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CCompanionTestUnit* companion = nullptr;
};
