// Sequences of operations on an item grid of one window: refills of either
// page with any subset of eight items (ids above 65535 among them) on any
// cells, removals, clears, flushes, updates, drawing, a new rectangle, the
// grid replaced, and right clicks whose handler takes items off or refills
// the grid from inside the click. After each operation every shown item's
// icon is in the window under a key of the window that maps back to its own
// artifact, taken-off icons map to nothing, and the window holds exactly the
// grid, its drop target and the icons not yet destroyed.
//
// Input: operations of three bytes (operation, two arguments).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2Window.h"
#include "ui/game/C2UI_Inventory.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace inventorygridops
{
// Each input gets a fresh SWorld, whose Run turns three bytes into one call on the grid and whose
// Check then compares the grid's records with the window's elements. The item definitions are
// built once and outlive the inputs, while the window, grid and artifacts belong to one SWorld. A
// right click can re-enter the grid: the icon's message reaches SClickHandler, which calls back
// into the same world while the dispatch is still running. The first broken rule aborts the
// process.
constexpr int32_t kItems = 8;
// Several ids share their low 16 bits: 1 with 0x10001, and 3 with 0x10003 and 0x20003. A key built
// from the window id and a truncated artifact id would therefore confuse them.
constexpr uint32_t kIds[kItems] = {1, 2, 3, 0x10001, 0x10003, 0xFFFF, 0x20003, 40000};
const char16_t* const kNames[] = {u"One", u"Wide", u"Tall", u"Stack"};

class CGridWindow : public C2Window
{
public:
    CGridWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

CArtifactPropertiesMap* Definitions()
{
    // Built on the first call and kept for the whole process, so the registrations and the core's
    // maps are set up once, however many inputs run.
    static CArtifactPropertiesMap* definitions = [] {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CMainCore* core = CMainCore::GetInstance(true);
        auto* made = new CArtifactPropertiesMap();
        // Columns, then rows, in the order of kNames: Wide covers 2 by 1 cells and Tall 1 by 3, so
        // refills also place items that need more than one cell.
        const int32_t sizes[][2] = {{1, 1}, {2, 1}, {1, 3}, {1, 1}};
        for (int32_t i = 0; i < 4; ++i)
        {
            SArtifactProperties* definition = made->CreateDefinition(C2String(kNames[i]));
            definition->type = i == 3 ? ARTIFACT_TYPE_POTION : ARTIFACT_TYPE_ARMOR;
            definition->subType = i == 3 ? ARTIFACT_SUBTYPE_HEALTHPOTION : ARTIFACT_SUBTYPE_ARMOR;
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, sizes[i][0]);
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, sizes[i][1]);
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, i == 3 ? 10 : 1);
        }
        core->SetArtifactPropertiesMap(made);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        return made;
    }();
    return definitions;
}

struct SWorld;

// The grid's right-click handler: what it does is chosen by the operation that clicks.
struct SClickHandler
{
    SWorld* world = nullptr;
    // Run sets this just before it dispatches the click; OnRightClick treats 3 as its default
    // case.
    int32_t mode = 0;
    void OnRightClick(uint32_t artifactId);
};

struct SWorld
{
    C2UI* ui = &FuzzUI();
    CGridWindow* window = nullptr;
    C2UI_Inventory* grid = nullptr;
    std::unique_ptr<CArtifact> items[kItems];
    SClickHandler clicks;
    int32_t kind = 0;

    SWorld()
    {
        window = new CGridWindow(ui, 19);
        window->Show(false);
        // The handler holds a plain pointer to this object, which is one reason SWorld can't be
        // copied; a copy would also close the same window twice.
        clicks.world = this;
        for (int32_t i = 0; i < kItems; ++i)
        {
            SArtifactProperties* definition = Definitions()->FindByName(C2String(kNames[i % 4]));
            items[i] = std::make_unique<CArtifact>(definition->id);
            items[i]->definition = definition;
            items[i]->id = kIds[i];
            // Counts run from 1 to 8 whatever the definition allows, so items that don't stack
            // carry counts above one too.
            items[i]->stackCount = 1 + i;
        }
        MakeGrid();
    }
    ~SWorld()
    {
        CloseFuzzWindow(window); // the window, the grid and its elements go before the items
    }
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    // Also called after the old grid is removed, so it must set everything a new grid needs,
    // including the current kind and the click handler.
    void MakeGrid()
    {
        grid = new C2UI_Inventory();
        grid->m_nInventoryKind = kind;
        grid->m_nColumns = 10;
        grid->m_nRows = 5;
        // Element id 1 is the one Run later passes to RemoveElement to replace the grid.
        window->AddElement(grid, 1);
        // 450 by 225 for 10 columns and 5 rows gives 45 by 45 for a cell.
        grid->SetRect(C2Rect(10, 20, 460, 245));
        grid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK,
                              new C2FunctorEventSpec<SClickHandler>(&clicks, &SClickHandler::OnRightClick));
    }

    // Bit i of mask picks item i, and bit i of shift picks its page.
    void Refill(uint8_t mask, uint8_t shift, int32_t page)
    {
        A2Map<SInventoryIndex, CArtifact*> map;
        for (int32_t i = 0; i < kItems; ++i)
        {
            if ((mask >> i) & 1)
                map.Set(SInventoryIndex((shift >> i) & 1, (i * 7 + shift) % 50), items[i].get());
        }
        grid->SetItems(map, page);
    }

    void Run(const uint8_t* op)
    {
        const int32_t slot = op[1] % kItems;
        switch (op[0] % 11)
        {
        case 0:
            // The page shown is bit 0 of the same byte that places the items, so item 0, when
            // picked, is always on that page.
            Refill(op[1], op[2], op[2] & 1);
            break;
        case 1:
            // The id may not be on the grid at this moment, so removing an absent item is covered
            // as well.
            grid->RemoveItem(kIds[slot]);
            break;
        case 2:
            grid->Clear();
            break;
        case 3:
            grid->ClearAndFlush();
            break;
        case 4:
            grid->Update(16.0f, nullptr);
            break;
        case 5:
        case 6:
            if (SInventoryItem* item = grid->FindItem(kIds[slot]))
            {
                clicks.mode = op[2] % 4;
                // The handler may remove this very item or refill the grid during the call, so
                // item must not be read after it.
                item->icon->DispatchMessage(nullptr, op[0] % 11 == 5 ? UIMSG_RIGHT_CLICK : UIMSG_MOUSE_ENTER, 0.0f,
                                            nullptr, 0);
            }
            break;
        case 7:
        {
            CGameToGraphicsInterchangeData frame;
            ui->SetFrameData(&frame);
            window->DrawWindow();
            // The frame data is local to this case, so the UI's pointer to it is cleared before it
            // goes out of scope.
            ui->SetFrameData(nullptr);
            break;
        }
        case 8:
            // Only the position varies; the size stays 450 by 225.
            grid->SetRect(C2Rect(op[1], op[2], op[1] + 450, op[2] + 225));
            break;
        case 9:
            kind = op[2] % 4;
            // From here until MakeGrid assigns the new one, grid must not be used.
            window->RemoveElement(1);
            MakeGrid();
            break;
        case 10:
            // Gives 0 to 11, so both an empty stack and one above the potion's limit of 10 occur.
            // An item not on the grid keeps the count for a later refill.
            items[slot]->stackCount = op[2] % 12;
            if (SInventoryItem* item = grid->FindItem(kIds[slot]))
                grid->LayoutItem(*item);
            break;
        default:
            break;
        }
    }

    // Returns an empty string when every rule holds, otherwise the first one broken.
    std::string Check() const
    {
        const uint32_t windowId = window->GetWindowId();
        for (const auto& [id, item] : grid->GetItems())
        {
            if (item.icon == nullptr || item.artifact == nullptr || item.artifact->id != id)
                return "an item record without its icon or artifact";
            // Comparing pointers, not just testing for a result, also catches another element
            // answering to the icon's id.
            if (window->FindElement(item.icon->GetElementId()) != item.icon)
                return "a shown item's icon is not in the window";
            const uint32_t key = item.icon->GetKey();
            // The window id fills the upper 16 bits: for window 19 keys run from 0x130000 to
            // 0x13FFFF.
            if (key >> 16 != windowId || grid->ArtifactIdFromKey(key) != id)
                return "a shown item's key does not lead back to its artifact";
        }
        for (const SInventoryItem& item : grid->GetRemovedItems())
        {
            if (item.icon == nullptr || window->FindElement(item.icon->GetElementId()) != item.icon)
                return "a taken-off icon left the window before the flush";
            // Zero stands for no artifact, which works because no entry of kIds is zero.
            if (grid->ArtifactIdFromElement(item.icon->GetElementId()) != 0)
                return "a taken-off icon still maps to an artifact";
        }
        C2UIElement* target = grid->GetDropTarget();
        if (target == nullptr || window->FindElement(target->GetElementId()) != target ||
            grid->ArtifactIdFromKey(target->GetKey()) != 0)
            return "the drop target is lost or maps to an artifact";
        // The 2 is the grid and its drop target. With three shown items and one taken-off icon the
        // window must hold six elements; more means a leaked icon, fewer a lost one.
        const int32_t expected = 2 + grid->GetItems().GetCount() + grid->GetRemovedItems().GetCount();
        if (window->GetElements().GetCount() != expected)
            return "the window holds " + std::to_string(window->GetElements().GetCount()) + " elements, not " +
                   std::to_string(expected);
        return {};
    }
};

// Defined after SWorld because it needs the complete type.
void SClickHandler::OnRightClick(uint32_t artifactId)
{
    switch (mode)
    {
    case 0:
        world->grid->RemoveItem(artifactId);
        break;
    case 1:
        world->grid->Clear();
        break;
    case 2:
        // Puts items 0 and 1 on page 1 at cells 3 and 10, and items 2 and 3 on page 0 at cells 17
        // and 24, then shows page 0. A clicked item outside these four is gone from the grid
        // before its click returns.
        world->Refill(0x0F, 3, 0);
        break;
    default:
        world->grid->ClearAndFlush();
        break;
    }
}
} // namespace inventorygridops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Caps an input at 400 operations.
    if (size > 3 * 400)
        return 0;
    CInputDigest digest;
    inventorygridops::SWorld world;
    // One or two bytes left over at the end are ignored, so Run can always read three.
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        world.Run(data + at);
        digest.AddValue(world.grid->GetItems().GetCount());
        digest.AddValue(world.grid->GetRemovedItems().GetCount());
        const std::string broken = world.Check();
        if (!broken.empty())
        {
            // The operation number counts from zero.
            std::fprintf(stderr, "inventory_grid_ops: %s after operation %zu\n", broken.c_str(), at / 3);
            std::abort();
        }
    }
    ReportInputDigest(digest.Value());
    return 0;
}
