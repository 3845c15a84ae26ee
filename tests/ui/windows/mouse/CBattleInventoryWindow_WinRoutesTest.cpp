// The mouse inventory window as the hub of item moves: where a right click
// sends an item under each modifier and open window, what a drop answers,
// and the hovered item's tooltips.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleStorageWindow.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A vendor that only records its trades.
class CInvWinRouteVendor final : public CBattleVendorWindow
{
public:
    using CBattleVendorWindow::CBattleVendorWindow;
    // Records the artifact and answers with buyAnswer, so a case can make the vendor refuse by
    // clearing that flag. Nothing is moved or paid here, which is why a refused ring can be
    // checked as being neither in the bag nor worn.
    bool BuyArtifact(CArtifact* artifact, int32_t, SInventoryIndex, bool, int32_t) override
    {
        bought.push_back(artifact);
        return buyAnswer;
    }
    // Keeps the count exactly as the inventory window passed it, because the cases tell a plain
    // click (1) from a ctrl click (-1) by this number alone. The artifact stays in the bag, since
    // this override takes nothing out.
    void SellArtifact(CArtifact* artifact, bool, int32_t count) override
    {
        sold.push_back(artifact);
        soldCounts.push_back(count);
    }
    void Fill(bool) override {}
    void FillShopItems() override {}
    void ClearItemViews() override {}
    void RemoveShopItemView(CArtifact*) override {}
    int32_t GetFirstBuybackPage() override { return 1; }
    void OnShow() override {}
    void OnHide() override {}

    // Plain pointers for comparison; the vendor does not free these artifacts.
    std::vector<CArtifact*> bought, sold;
    std::vector<int32_t> soldCounts;
    bool buyAnswer = true;
};

// An empty stash that matters only by being open. The transfers themselves are caught one step
// earlier, in the stash hooks of CInvWinRouteWindow.
class CInvWinRouteStash final : public CBattleStorageWindow
{
public:
    using CBattleStorageWindow::CBattleStorageWindow;
    void FillGrid() override {}
    void ClearItemViews() override {}
    void Fill(bool) override {}
    void OnShow() override {}
    void OnHide() override {}
};

// Stands in for an open trophy display. Update is emptied as well, so the display does nothing of
// its own while a test drives the inventory window.
class CInvWinRouteDisplay final : public C2BattleTrophyDisplayWindow
{
public:
    using C2BattleTrophyDisplayWindow::C2BattleTrophyDisplayWindow;
    void Update(float, C2MouseParams*, const C2MouseParams*) override {}
    void OnShow() override {}
    void OnHide() override {}
};

// The inventory with its calls into the stash and the display recorded, and its refills counted.
class CInvWinRouteWindow final : public CBattleInventoryWindow_Win
{
public:
    using CBattleInventoryWindow_Win::CBattleInventoryWindow_Win;
    // Counts first and then runs the real refill, so the elements that the tests read back are
    // still brought up to date.
    void Refill() override
    {
        ++refills;
        CBattleInventoryWindow_Win::Refill();
    }
    std::vector<std::string> calls;
    int32_t refills = 0;

protected:
    // The four hooks below record the route instead of calling the base class, so no item moves
    // through them. A case that reaches one therefore expects the item to stay put: with the stash
    // open, shift and a right click log "store" and the ring is still in slot 10.
    void StoreInStash(CBattleStorageWindow&, CArtifact*) override { calls.push_back("store"); }
    bool TakeFromStash(CBattleStorageWindow&, CArtifact*, int32_t) override
    {
        calls.push_back("take");
        return false;
    }
    bool SwapWithStash(CBattleStorageWindow&, CArtifact*, CArtifact*) override
    {
        calls.push_back("swap");
        return false;
    }
    // The place number becomes part of the logged text, so a case also checks which place was
    // asked for: a right click must give "place -1". Answering false makes the display refuse, and
    // the ring stays worn.
    bool PlaceOnDisplay(C2BattleTrophyDisplayWindow&, CArtifact*, int32_t place) override
    {
        calls.push_back("place " + std::to_string(place));
        return false;
    }
};

// A companion whose errand start time is open to the tests. Setting it to 5000 is how the cases
// send the companion away.
class CInvWinRouteCompanion : public CCompanion
{
public:
    explicit CInvWinRouteCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::m_ErrandStartTime;
};

// One battle with a hero, its companion and the window; each table row gets its own.
class InvWinWorld
{
public:
    // Builds the world in order of dependence: the artifact definitions exist before any item is
    // made, the hero and companion stand in the battle before they are tied to the realm user, and
    // the window comes last because its first refresh already reads all of them.
    InvWinWorld()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        DefineTestArtifact(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        DefineTestArtifact(*definitions, u"Trophy", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_NONE, 2, 2);
        DefineTestArtifact(*definitions, u"Key", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_NONE, 1, 1);
        // The one stackable kind, with the property set to 10; the vendor cases use a stack of 5,
        // which stays below it.
        DefineTestArtifact(*definitions, u"Essence", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_NONE, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = new CInvWinRouteCompanion(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f));
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.Core()->SetScreenSize(1600, 1080);
        window = new CInvWinRouteWindow(battle.UseUI(), 19);
        window->Refresh();
        // Drops the count left by the refresh above, so that a test sees only the refills it
        // causes itself.
        window->refills = 0;
    }

    // The item is placed nowhere yet; the caller puts it into a bag, onto a unit or into a trophy
    // slot.
    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    // Puts a new item into the first place the inventory finds on the page. The index starts with
    // cell -1, and FindPlace supplies the real cell; a negative answer means there was no room and
    // fails the test.
    CArtifact* Bagged(const char16_t* name, int32_t page = 1)
    {
        CArtifact* item = Make(name);
        SInventoryIndex place(page, -1);
        place.cell = profile->HeroInventory.FindPlace(item, place, 0);
        EXPECT_GE(place.cell, 0);
        profile->HeroInventory.PlaceItem(place, item);
        return item;
    }
    // Equips by way of the bag: the item is placed on page 1 and then moved to the slot, which
    // takes it out of the bag again. The check reports a slot that refused the item here, in the
    // setup, and not later as a puzzling route failure.
    CArtifact* Worn(const char16_t* name, int32_t slot)
    {
        CArtifact* item = Bagged(name);
        hero->EquipItem(item, slot);
        EXPECT_EQ(hero->GetEquippedItem(slot, false), item);
        return item;
    }
    // Fills cells 0 to 49 with one ring each, which leaves no room on the page. Unlike Bagged it
    // names the cells directly and does not search for free ones.
    void FillPage(int32_t page)
    {
        for (int32_t cell = 0; cell < 50; ++cell)
            profile->HeroInventory.PlaceItem(SInventoryIndex(page, cell), Make(u"Ring"));
    }
    // Writes the modifiers into the whole mouse history, so it does not matter which record the
    // window reads. All three are set on each call, so a key left down by an earlier row is
    // released.
    static void Keys(bool alt, bool shift, bool ctrl)
    {
        C2Mouse* mouse = CMainCore::FindInstance()->GetMouse();
        for (C2MouseParams* record : mouse->m_history)
        {
            record->bAlt = alt;
            record->bShift = shift;
            record->bCtrl = ctrl;
        }
    }
    // Creates a window under the given id and shows it. The id is what the inventory window finds
    // it by: the tests use 28 for the vendor, 29 for the stash and 32 for the display.
    template <class T> T* Open(uint32_t id)
    {
        auto* other = new T(battle.UseUI(), id);
        other->Show(false);
        return other;
    }
    // Turns an index local to window 19 into the manager's element id and looks that up. Answers
    // null when no such element is registered.
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(19, index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // Sends one drag message straight to the window, without mouse movement, and returns its
    // answer. The same helper serves the question whether a drop is allowed and the release over
    // nothing, by way of the type.
    bool Drop(C2Window* source, uint32_t target, CArtifact* item, EUIMsgType type = UIMSG_DRAG_DROP)
    {
        SDragDropInfo info;
        info.sourceWindow = source;
        info.object = item;
        return window->OnDragDrop(MakeControlKey(19, target), type, info);
    }

    // Declared first, so it is built before and destroyed after the other members, which are plain
    // pointers into what it set up.
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CInvWinRouteCompanion* companion = nullptr;
    CInvWinRouteWindow* window = nullptr;
};

// The ring's put-down sound (31) as a tiny wave in a base folder of the
// test's own; plays are read back from the audio command recorder.
class CInvWinRingSound
{
public:
    // The order matters: the wave must exist under the new base folder and the path cache must be
    // cleared before the sound is registered, and the recorder must be listening by then, because
    // the sound's id is read from the commands that registration posts.
    CInvWinRingSound()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Ring.wav", std::string(wave.begin(), wave.end()));
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        if (audio != nullptr)
        {
            EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(u"Sounds\\Ring.wav"), 31, true));
        }
        // The id is the text after the last space of the line that names the file, so a line
        // ending in " 7" gives "7". If no line names it, the id stays empty and TakePlays answers
        // 0.
        for (const std::string& line : audiotest::CCommandRecorder::Take())
            if (line.find("Ring.wav") != std::string::npos)
                m_soundId = line.substr(line.rfind(' ') + 1);
    }
    // Undoes the global changes: the leftover commands are discarded, the recorder is detached,
    // and the cache is cleared after the base folder is back, so no path into the temporary folder
    // is remembered.
    ~CInvWinRingSound()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    // A copy would restore the global folder and detach the recorder a second time, possibly while
    // the first object is still in use.
    CInvWinRingSound(const CInvWinRingSound&) = delete;
    CInvWinRingSound& operator=(const CInvWinRingSound&) = delete;
    // Counts commands that begin with 154 and this sound's id. The space after the id is part of
    // the match: for id 7 the prefix is "154 7 ", which does not fit a line starting "154 70 ".
    int32_t TakePlays()
    {
        int32_t plays = 0;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
            if (!m_soundId.empty() && line.rfind("154 " + m_soundId + " ", 0) == 0)
                ++plays;
        return plays;
    }

private:
    // Declared first and so destroyed last, after the destructor body has already pointed the base
    // folder elsewhere.
    TempFolder m_folder;
    C2String m_savedBase;
    std::string m_soundId;
};

// Gives the slot the unit wears the item in, or 12 when it does not wear it; the expectations rely
// on that value.
int32_t InvWinSlotOf(CHero* unit, CArtifact* item)
{
    return unit->FindEquippedSlot(item);
}
} // namespace

// Each row starts with the ring worn in slot 10 and checks both where it ends up and what the
// window did on the way. Drop sounds and refills are compared with the same number, so a refused
// move must be silent as well as leave the window alone.
TEST(InvWinRoutes, RightClickOnAWornRing)
{
    struct SCase
    {
        const char* name;
        bool alt, shift, ctrl;
        std::function<void(InvWinWorld&)> setup;
        int32_t heroSlot;      // 12: not worn by the hero
        int32_t companionSlot; // 12: not worn by the companion
        bool inBag;
        std::vector<std::string> calls;
        int32_t refills; // each refresh of this window comes with the drop sound
    };
    // Makes a setup step that puts a ring on the companion. The slot is captured by value because
    // the step runs long after this call has returned.
    const auto companionRing = [](int32_t slot) {
        return [slot](InvWinWorld& w) {
            CArtifact* ring = w.Make(u"Ring");
            w.profile->CompanionInventory.PlaceItem(SInventoryIndex(1, 0), ring);
            w.companion->EquipItem(ring, slot);
        };
    };
    // With alt the ring goes to the companion's slot 10 if it is free, otherwise to 11; ctrl picks
    // 11 straight away. So with 10 taken the row expects 11, and with 11 taken it expects 10.
    const SCase cases[] = {
        {"plain, nothing open", false, false, false, nullptr, 12, 12, true, {}, 1},
        {"plain, inventory full", false, false, false, [](InvWinWorld& w) { w.FillPage(1); }, 10, 12, false, {}, 0},
        {"plain, display open", false, false, false, [](InvWinWorld& w) { w.Open<CInvWinRouteDisplay>(32); }, 10,
         12, false, {"place -1"}, 0},
        {"shift, stash open", false, true, false, [](InvWinWorld& w) { w.Open<CInvWinRouteStash>(29); }, 10, 12,
         false, {"store"}, 1},
        {"shift, stash closed, companion away", false, true, false,
         [](InvWinWorld& w) {
             // Only created, not shown; the row is about the companion being away, which must keep
             // the ring on the hero.
             new CBattleCompanionWindow_Win(w.battle.UseUI(), 26);
             w.companion->m_ErrandStartTime = 5000;
         },
         10, 12, false, {}, 0},
        {"alt, companion rings free", true, false, false, nullptr, 12, 10, false, {}, 1},
        {"alt, companion ring 1 taken", true, false, false, companionRing(10), 12, 11, false, {}, 1},
        {"alt, companion ring 2 taken", true, false, false, companionRing(11), 12, 10, false, {}, 1},
        {"alt + ctrl, companion rings free", true, false, true, nullptr, 12, 11, false, {}, 1},
        {"alt, companion away", true, false, false, [](InvWinWorld& w) { w.companion->m_ErrandStartTime = 5000; },
         10, 12, false, {}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InvWinWorld w;
        CArtifact* ring = w.Worn(u"Ring", 10);
        if (c.setup)
            c.setup(w);
        // The setup may have refilled the window, and only the click is to be counted.
        w.window->refills = 0;
        InvWinWorld::Keys(c.alt, c.shift, c.ctrl);
        // Created after the setup, so sounds made while dressing the units are not recorded, and
        // kept alive across the click.
        CInvWinRingSound sound;
        // The icons of worn items start at element 43, one for each slot, so 43 + 10 is the icon
        // of ring slot 10.
        w.window->OnEquipmentRightClick(MakeControlKey(19, 43 + 10), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(sound.TakePlays(), c.refills);
        EXPECT_EQ(InvWinSlotOf(w.hero, ring), c.heroSlot);
        EXPECT_EQ(InvWinSlotOf(w.companion, ring), c.companionSlot);
        EXPECT_EQ(w.profile->HeroInventory.Contains(ring), c.inBag);
        EXPECT_EQ(w.window->calls, c.calls);
        EXPECT_EQ(w.window->refills, c.refills);
    }
}

// With a vendor open the click sells, except that an unidentified ring is neither sold nor
// equipped; without one it equips. Sold items are still expected in the bag, because the test
// vendor only notes the trade.
TEST(InvWinRoutes, RightClickOnABaggedItem)
{
    struct SCase
    {
        const char* name;
        const char16_t* item;
        int32_t stack;
        bool identified;
        bool ctrl;
        bool vendorOpen;
        std::vector<int32_t> soldCounts;
        int32_t heroSlot; // 12: still in the bag
    };
    // Ctrl changes the meaning by route: at the vendor the count passed for the stack of 5 turns
    // from 1 to -1, while for a ring it chooses slot 11 instead of 10.
    const SCase cases[] = {
        {"vendor, unidentified ring", u"Ring", 1, false, false, true, {}, 12},
        {"vendor, stack", u"Essence", 5, true, false, true, {1}, 12},
        {"vendor, stack with ctrl", u"Essence", 5, true, true, true, {-1}, 12},
        {"ring", u"Ring", 1, true, false, false, {}, 10},
        {"ring with ctrl", u"Ring", 1, true, true, false, {}, 11},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InvWinWorld w;
        auto* vendor = c.vendorOpen ? w.Open<CInvWinRouteVendor>(28) : nullptr;
        // Stacks go to page 0 and single items to page 1. Bagged makes a stack of one, so the real
        // count is set on the item afterwards.
        CArtifact* item = w.Bagged(c.item, c.stack > 1 ? 0 : 1);
        item->stackCount = c.stack;
        item->identified = c.identified;
        InvWinWorld::Keys(false, false, c.ctrl);
        w.window->OnItemRightClick(item->id);
        if (vendor != nullptr)
        {
            EXPECT_EQ(vendor->soldCounts, c.soldCounts);
        }
        EXPECT_EQ(InvWinSlotOf(w.hero, item), c.heroSlot);
        EXPECT_EQ(w.profile->HeroInventory.Contains(item), c.heroSlot == 12);
    }
    // An id that names no artifact is ignored.
    InvWinWorld w;
    w.window->OnItemRightClick(0xFFFFFFu);
    EXPECT_EQ(w.window->refills, 0);
}

// Sends real drops and checks the answer together with the state, since a refusal must also leave
// the item where it was. Each setup fills in the source window and returns the dragged item.
TEST(InvWinRoutes, DropsAnswerWhatHappened)
{
    struct SCase
    {
        const char* name;
        // Builds the source window and the dragged item; answers the item.
        std::function<CArtifact*(InvWinWorld&, C2Window*&)> setup;
        uint32_t target;
        bool accepted; // the answer to 73
        std::function<void(InvWinWorld&, CArtifact*)> check;
    };
    // The trophy slot has to be added before an item can be set into it, so the item starts out
    // displayed and not in the bag.
    const auto trophy = [](InvWinWorld& w, C2Window*& source) {
        source = w.Open<CInvWinRouteDisplay>(32);
        CArtifact* item = w.Make(u"Trophy");
        w.profile->AddTrophySlot();
        w.profile->SetTrophySlot(0, item);
        return item;
    };
    const auto stillDisplayed = [](InvWinWorld& w, CArtifact* item) {
        EXPECT_EQ(w.profile->GetTrophy(0), item);
        EXPECT_EQ(InvWinSlotOf(w.hero, item), 12);
    };
    const auto shopRing = [](InvWinWorld& w, C2Window*& source) {
        auto* vendor = w.Open<CInvWinRouteVendor>(28);
        vendor->buyAnswer = false;
        source = vendor;
        return w.Make(u"Ring");
    };
    // The check receives only the world and the item, so it finds the vendor again by id 28. The
    // purchase must have been tried exactly once, and its refusal must keep the ring away from
    // both the bag and the hero.
    const auto notBought = [](InvWinWorld& w, CArtifact* item) {
        auto* vendor = dynamic_cast<CInvWinRouteVendor*>(w.battle.UseUI()->GetHandler(28));
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(vendor->bought, std::vector<CArtifact*>{item});
        EXPECT_FALSE(w.profile->HeroInventory.Contains(item));
        EXPECT_EQ(InvWinSlotOf(w.hero, item), 12);
    };
    // The key starts on page 3 and is locked, so a drop on the items tab, which would lead to page
    // 1, has to be refused.
    const auto questKey = [](InvWinWorld& w, C2Window*& source) {
        source = w.window;
        CArtifact* key = w.Bagged(u"Key", 3);
        key->locked = true;
        return key;
    };
    const auto wornSword = [](InvWinWorld& w, C2Window*& source) {
        source = w.window;
        return w.Worn(u"Sword", 0);
    };
    // Target 11 is the items tab, and the equipment slots start at element 19, so 19 + 10 is ring
    // 1. This 19 only happens to equal the window's own id, which is the other argument of
    // MakeControlKey.
    const SCase cases[] = {
        {"trophy on the drop area", trophy, 1, false, stillDisplayed},
        {"trophy on the sword slot", trophy, 19, false, stillDisplayed},
        {"refused purchase on ring 1", shopRing, 19 + 10, false, notBought},
        {"locked quest item on the items tab", questKey, 11, false,
         [](InvWinWorld& w, CArtifact* key) {
             // One item in the whole inventory shows that the refused move neither lost the key
             // nor left a second entry.
             EXPECT_EQ(w.profile->HeroInventory.GetItems().GetCount(), 1);
             EXPECT_EQ(w.profile->HeroInventory.GetIndexOf(key).page, 3);
         }},
        {"worn sword on the items tab", wornSword, 11, true,
         [](InvWinWorld& w, CArtifact* sword) {
             EXPECT_EQ(InvWinSlotOf(w.hero, sword), 12);
             EXPECT_EQ(w.profile->HeroInventory.GetIndexOf(sword).page, 1);
         }},
        {"worn sword on ring 2", wornSword, 19 + 11, false,
         [](InvWinWorld& w, CArtifact* sword) { EXPECT_EQ(InvWinSlotOf(w.hero, sword), 0); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InvWinWorld w;
        C2Window* source = nullptr;
        CArtifact* item = c.setup(w, source);
        EXPECT_EQ(w.Drop(source, c.target, item), c.accepted);
        c.check(w, item);
    }
}

// Asks only whether a drop would be allowed, so one world can serve all rows: the sword stays worn
// and the ring stays in the bag from row to row.
TEST(InvWinRoutes, MayDropAnswers)
{
    InvWinWorld w;
    CArtifact* sword = w.Worn(u"Sword", 0);
    CArtifact* ring = w.Bagged(u"Ring");
    auto* stash = w.Open<CInvWinRouteStash>(29);
    struct SCase
    {
        const char* name;
        C2Window* source;
        CArtifact* item;
        uint32_t target;
        bool answer;
    };
    // The same ring is accepted by slot element 19 + 11 but refused by icon element 43 + 11, so
    // the target's element range matters and not just the slot it belongs to. An item from the
    // stash is accepted even at element 5.
    const SCase cases[] = {
        {"stash, anywhere", stash, sword, 5, true},
        {"own icon onto an icon", w.window, ring, 43 + 11, false},
        {"ring onto ring 2", w.window, ring, 19 + 11, true},
        {"ring onto the sword slot", w.window, ring, 19, false},
        {"sword onto the items tab", w.window, sword, 11, true},
        {"outside the slots", w.window, ring, 152, false},
        {"nothing dragged", w.window, nullptr, 19 + 11, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(w.Drop(c.source, c.target, c.item, UIMSG_DRAG_ACCEPTS), c.answer) << c.name;
    // A full page refuses the worn sword before any drop.
    w.FillPage(1);
    // The table accepted this same sword on this same tab, so the full page is the only thing that
    // changed the answer.
    EXPECT_FALSE(w.Drop(w.window, 11, sword, UIMSG_DRAG_ACCEPTS));
}

// The window answers false both times, so the answer does not tell the two releases apart; the
// slot does. Over the UI the ring stays in slot 10, otherwise it leaves the hero without going to
// the bag.
TEST(InvWinRoutes, ReleasedOverNothingDropsOnTheGround)
{
    InvWinWorld w;
    CArtifact* ring = w.Worn(u"Ring", 10);
    PointerOverUI = true;
    EXPECT_FALSE(w.Drop(w.window, 43 + 10, ring, UIMSG_DRAG_REFUSED));
    EXPECT_EQ(InvWinSlotOf(w.hero, ring), 10);
    PointerOverUI = false;
    EXPECT_FALSE(w.Drop(w.window, 43 + 10, ring, UIMSG_DRAG_REFUSED));
    EXPECT_EQ(InvWinSlotOf(w.hero, ring), 12);
    EXPECT_FALSE(w.profile->HeroInventory.Contains(ring));
}

TEST(InvWinRoutes, TabPlacesAndCapacityBar)
{
    InvWinWorld w;
    CArtifact* ring = w.Worn(u"Ring", 10);
    // Feeds the capacity bar, whose elements start at 55, one for each slot. The refresh below is
    // what carries the value to the bar.
    ring->alchemyValue = 25;
    w.window->Refresh();
    EXPECT_EQ(w.Element(10)->GetLayoutRect().left, 104);
    auto* bar = dynamic_cast<C2UIImage*>(w.Element(55 + 10));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    // Capacity 25 of 50 keeps the lower half of the bar.
    const C2Rect& whole = bar->GetScreenRect();
    const C2Rect& kept = bar->GetVisibleRect();
    ASSERT_GT(whole.bottom - whole.top, 0);
    EXPECT_EQ(kept.bottom, whole.bottom);
    EXPECT_NEAR(static_cast<double>(kept.bottom - kept.top) / (whole.bottom - whole.top), 0.5, 0.05);
    // One extra page moves tab element 10 from 104 to 194 and makes element 12 visible, but the
    // test looks only after a refresh.
    w.profile->GetGameState()->extraInventoryPages = 1;
    w.window->Refresh();
    EXPECT_EQ(w.Element(10)->GetLayoutRect().left, 194);
    EXPECT_TRUE(w.Element(12)->IsVisible());
}

// Drives the tooltips through focus and Update alone. The three popups take ids 61 to 63, and the
// same ones are used for both rows, so the second row also shows that popups hidden before can
// appear.
TEST(InvWinRoutes, HoveredWornItemShowsItAndTheCompanionsRings)
{
    InvWinWorld w;
    C2UI* ui = w.battle.UseUI();
    CBattlePropertyPopup* popups[3];
    for (uint32_t i = 0; i < 3; ++i)
        popups[i] = new CBattlePropertyPopup(ui, 61 + i);
    CArtifact* ring = w.Worn(u"Ring", 10);
    ring->SetNewFlag(true);
    CArtifact* companionRings[2] = {};
    for (int32_t slot : {10, 11})
    {
        CArtifact* worn = w.Make(u"Ring");
        // The slot number doubles as the cell here merely to give the two rings different places,
        // cells 10 and 11.
        w.profile->CompanionInventory.PlaceItem(SInventoryIndex(1, slot), worn);
        w.companion->EquipItem(worn, slot);
        companionRings[slot - 10] = worn;
    }
    // Focus on the icon stands in for the pointer resting on it; Update is then called directly.
    ui->SetFocus(w.Element(43 + 10));
    struct SCase
    {
        bool alt;
        CHero* owner;
        std::vector<CArtifact*> shown;
    };
    // With alt the hovered ring comes first, then the companion's ring from slot 11, then the one
    // from slot 10. The owner is the companion for all three popups, even the one showing the
    // hero's ring.
    const SCase cases[] = {
        {false, w.hero, {ring}},
        {true, w.companion, {ring, companionRings[1], companionRings[0]}},
    };
    for (const SCase& c : cases)
    {
        InvWinWorld::Keys(c.alt, false, false);
        w.window->Update(0.0f, nullptr, nullptr);
        for (uint32_t i = 0; i < 3; ++i)
        {
            const bool expected = i < c.shown.size();
            EXPECT_EQ(popups[i]->IsVisible(), expected) << c.alt << " " << i;
            if (expected)
            {
                EXPECT_EQ(popups[i]->GetArtifact(), c.shown[i]) << c.alt << " " << i;
                EXPECT_EQ(popups[i]->GetOwner(), c.owner) << c.alt << " " << i;
            }
        }
    }
    // The flag was set before hovering, so showing the tooltip is what marked the ring as seen.
    EXPECT_FALSE(ring->isNew);
    // Hovering nothing hides what this window showed.
    ui->SetFocus(nullptr);
    w.window->Update(0.0f, nullptr, nullptr);
    for (CBattlePropertyPopup* popup : popups)
        EXPECT_FALSE(popup->IsVisible());
}

// A drag may start from the icon of a worn item (43 + 10), but not from the icon of an empty slot
// (43 + 11) or from the slot element itself (19 + 10). When it starts, the window fills in the
// dragged object.
TEST(InvWinRoutes, DragStartsOnlyFromAWornItem)
{
    InvWinWorld w;
    CArtifact* ring = w.Worn(u"Ring", 10);
    struct SCase
    {
        uint32_t source;
        bool starts;
        CArtifact* dragged;
    };
    const SCase cases[] = {{43 + 10, true, ring}, {43 + 11, false, nullptr}, {19 + 10, false, nullptr}};
    for (const SCase& c : cases)
    {
        // A new record for each row, so an object set by the first row cannot pass for the answer
        // of the next.
        SDragDropInfo info;
        info.sourceWindow = w.window;
        EXPECT_EQ(w.window->OnDragDrop(MakeControlKey(19, c.source), UIMSG_DRAG_BEGIN, info), c.starts) << c.source;
        EXPECT_EQ(info.object, c.dragged) << c.source;
    }
}

// Neighbouring rows change one value at a time: first the mark goes, then the gold rises from 10
// to 25, then the mark returns. A refill that watched only one of the two would leave the other
// out of date in some row.
TEST(InvWinRoutes, RefillFollowsGoldAndNewMarks)
{
    InvWinWorld w;
    CArtifact* ring = w.Worn(u"Ring", 10);
    // The element copies its text into the caller's buffer of 32 characters; the buffer starts
    // zeroed, so the string ends properly even if nothing is written.
    const auto goldText = [&w] {
        char16_t buffer[32] = {};
        w.Element(6)->GetProperty(UIProp::GetText, nullptr, buffer, 32, nullptr);
        return std::u16string(buffer);
    };
    const auto marked = [&w] { return w.Element(43 + 10)->GetHighlightImage()->IsVisible(); };
    struct SCase
    {
        int32_t gold;
        bool isNew;
        std::u16string text;
    };
    const SCase cases[] = {{10, true, u"10"}, {10, false, u"10"}, {25, false, u"25"}, {25, true, u"25"}};
    for (const SCase& c : cases)
    {
        // Both values are written directly into the state, past any notification, so the refresh
        // alone must pick them up.
        w.profile->GetGameState()->gold = c.gold;
        ring->isNew = c.isNew;
        w.window->Refresh();
        EXPECT_EQ(goldText(), c.text);
        EXPECT_EQ(marked(), c.isNew) << c.gold;
    }
}
