// Sequences of operations on a grid in a window: columns added, inserted,
// removed, hidden and resized; rows added, inserted, removed (also out of
// range) and cleared; cells of every kind set (NaN included); sorting by id
// and through title clicks; selections, keys, clicks, drawing, a second
// rectangle; and handlers of the grid's messages that remove rows or the
// grid itself while the grid is still working. After each operation every
// column has the grid's rows, the row order is a permutation of them, the
// selection names a row or none, and the title bar and the scroll bar are
// elements of the window exactly while the grid is.
#include "app/core/C2Mouse.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIGrid.h"
#include "ui/C2Window.h"
#include "ui/UI_GridHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace uigridops
{
constexpr uint32_t kGridIndex = 1;
const char16_t* const kTexts[] = {u"alpha", u"Beta", u"beta", u"", u"a much longer text than fits a cell"};
const uint64_t kKeys[] = {13, 27, 33, 34, 35, 36, 38, 40, 65};

class CGridOpsWindow : public C2Window
{
public:
    CGridOpsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

struct SWorld;

// Acts from inside the grid's own messages: removes a row, or the grid.
struct SGridHandler
{
    SWorld* world;
    int32_t mode = 0; // 0 nothing, 1 remove row 0, 2 remove the grid, 3 clear
    int32_t depth = 0;
    void OnMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
};

struct SWorld
{
    C2UI* ui = &FuzzUI();
    CGridOpsWindow* window = nullptr;
    C2UIGrid* grid = nullptr;
    UI_GridHeader* header = nullptr;
    SGridHandler handler{this};

    SWorld()
    {
        window = new CGridOpsWindow(ui, 314);
        window->Show(false);
        MakeGrid();
    }
    ~SWorld() { CloseFuzzWindow(window); }
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    void MakeGrid()
    {
        grid = new C2UIGrid();
        window->AddElement(grid, kGridIndex);
        grid->SetRect(C2Rect(100, 100, 500, 300));
        header = grid->GetHeader();
        for (EUIMsgType type : {UIMSG_LIST_CHANGED, UIMSG_LIST_SELECTION})
            grid->SetMessageHandler(type, new C2FuncPostHFSpec<SGridHandler>(&handler, &SGridHandler::OnMessage));
    }

    void RemoveGrid()
    {
        if (grid == nullptr)
            return;
        grid = nullptr;
        header = nullptr;
        window->RemoveElement(kGridIndex);
    }

    std::string Check()
    {
        const A2Array<uint32_t> ids = window->GetElementIds();
        if (grid == nullptr)
        {
            if (ids.GetCount() != 0)
                return "parts left in the window without their grid";
            return {};
        }
        if (header == nullptr || grid->GetHeader() != header)
            return "the title bar was replaced";
        if (window->FindElement(header->GetElementId()) != header)
            return "the title bar is no element of the window";
        C2UIElement* bar = grid->GetScrollBar();
        if (bar == nullptr || window->FindElement(bar->GetElementId()) != bar || !grid->HasChild(bar))
            return "the scroll bar is lost";
        const int32_t count = grid->GetCount();
        for (int32_t i = 0; i < grid->GetColumnCount(false); ++i)
        {
            int32_t id = 0;
            grid->GetColumnId(i, id);
            // Columns of one id: the first is the one found.
            if (grid->FindColumn(id) == i && grid->GetColumn(id)->GetRowCount() != count)
                return "a column out of step with the rows";
        }
        const A2Array<int32_t>& order = grid->GetRowOrder();
        if (order.GetCount() != count)
            return "row order of " + std::to_string(order.GetCount()) + " for " + std::to_string(count) + " rows";
        std::vector<bool> seen(static_cast<size_t>(count), false);
        for (int32_t row : order)
        {
            if (row < 0 || row >= count || seen[static_cast<size_t>(row)])
                return "row order is no permutation";
            seen[static_cast<size_t>(row)] = true;
        }
        const int32_t selected = grid->GetSelectedIndex();
        if (selected < -1 || selected >= count || (count == 0 && selected != -1))
            return "selection " + std::to_string(selected) + " of " + std::to_string(count);
        return {};
    }

    // What an operation left, for the check that a run never depends on the ones before.
    void AddToDigest(CInputDigest& digest) const
    {
        if (grid == nullptr)
        {
            digest.AddValue(int32_t{-1});
            return;
        }
        digest.AddValue(grid->GetCount());
        digest.AddValue(grid->GetColumnCount(false));
        digest.AddValue(grid->GetSelectedIndex());
        for (int32_t row : grid->GetRowOrder())
            digest.AddValue(row);
    }

    void SetCell(int32_t row, int32_t id, uint8_t a, uint8_t b)
    {
        switch (a % 6)
        {
        case 0:
            grid->SetCellText(row, id, C2String(kTexts[b % 5]));
            break;
        case 1:
            grid->SetCellInt(row, id, static_cast<int8_t>(b));
            break;
        case 2:
            grid->SetCellFloat(row, id, (b & 7) == 0 ? std::numeric_limits<float>::quiet_NaN() : b / 7.0f);
            break;
        case 3:
            grid->SetCellBool(row, id, (b & 1) != 0);
            break;
        case 4:
            grid->SetCellImage(row, id, b % 3);
            break;
        default:
            grid->SetCellTooltip(row, id, C2String(kTexts[b % 5]));
            grid->SetRowData(row, id, b);
            break;
        }
    }

    void Run(const uint8_t* op)
    {
        const uint8_t a = op[1];
        const uint8_t b = op[2];
        const int32_t signedB = static_cast<int8_t>(b);
        const int32_t id = a % 5;
        if (grid == nullptr)
        {
            if (op[0] % 16 == 10)
                MakeGrid();
            return;
        }
        switch (op[0] % 16)
        {
        case 0:
            grid->AddColumn(id, b % 6, (b >> 3) * 13 - 20, (a & 0x80) != 0, 0);
            break;
        case 1:
            grid->InsertColumn(b % 5, a % 6, id, 50 + b, (b & 1) != 0, 0);
            break;
        case 2:
            grid->RemoveColumn(id);
            break;
        case 3:
            grid->AddRow();
            break;
        case 4:
            grid->InsertRow(signedB);
            break;
        case 5:
            grid->RemoveRow(signedB);
            break;
        case 6:
            SetCell(signedB % 8, id, a / 5, b);
            break;
        case 7:
            if (a & 0x40)
                grid->SetProperty(UIProp::SortColumn, (b & 1) ? 1.0f : 0.0f, nullptr, b % 6);
            else
                grid->SetSortColumn(b % 6, (a & 1) != 0);
            break;
        case 8:
            if (b & 1)
                grid->SetColumnVisible(id, (b & 2) != 0);
            else if (b & 2)
                grid->SetColumnWidth(id, signedB * 4);
            else
                grid->SetColumnFixedWidth(id, (b & 4) != 0);
            break;
        case 9:
            if (a & 1)
                grid->TakeInputFocus();
            if (a & 2)
                grid->SetProperty(UIProp::Select, static_cast<float>(signedB), nullptr, 0);
            else
                grid->HandleKey(256, kKeys[b % 9], 0);
            break;
        case 10:
            grid->Clear();
            break;
        case 11:
            handler.mode = b % 4;
            break;
        case 12:
        {
            C2MouseParams mouse;
            mouse.x = 100.0f + static_cast<float>(a) * 1.6f;
            mouse.y = 90.0f + static_cast<float>(b);
            mouse.bClicked[0] = true;
            // The title bar first: its click sorts the grid, whose handlers may remove it.
            if (header != nullptr)
                header->Update(16.0f, &mouse);
            if (grid != nullptr)
                grid->Update(16.0f, &mouse);
            break;
        }
        case 13:
            grid->Draw();
            break;
        case 14:
            if (a & 1)
                grid->SetRect(C2Rect(100, 100, 100 + 2 * b, 100 + b));
            else
                grid->SetSkin(C2String(u"UI\\element\\GridAlpha"));
            break;
        default:
            grid->SetProperty((a & 1) ? UIProp::Visible : UIProp::Enabled, 0.0f, nullptr, b & 1);
            break;
        }
    }
};

void SGridHandler::OnMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UIGrid* grid = world->grid;
    if (grid == nullptr || depth > 3)
        return;
    ++depth;
    switch (mode)
    {
    case 1:
        grid->RemoveRow(0);
        break;
    case 2:
        world->RemoveGrid();
        break;
    case 3:
        mode = 0; // once: clearing fires the message again
        grid->Clear();
        break;
    default:
        break;
    }
    --depth;
}
} // namespace uigridops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few hundred operations reach every state of a grid of a few columns.
    if (size > 3 * 400)
        return 0;
    CInputDigest digest;
    uigridops::SWorld world;
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        world.Run(data + at);
        world.AddToDigest(digest);
        const std::string broken = world.Check();
        if (!broken.empty())
        {
            std::fprintf(stderr, "ui_grid_ops: %s after operation %zu\n", broken.c_str(), at / 3);
            std::abort();
        }
    }
    ReportInputDigest(digest.Value());
    return 0;
}
