// Sequences of operations on a multi-line edit box of three rows in a window:
// typed characters and texts (line feeds and long words included), the line
// and edit keys with Ctrl and Shift, clicks, drags and double clicks inside,
// outside and on the slider's strip, new rectangles and placements, slider
// values and the slider's routes (also for ids no box has), selections,
// deletions, drawing, and the box freed and made again. After each operation
// the caret lies within the text, the caret line and the first visible line
// within the lines, and the box has at most one slider, which is its child
// and the only one the program-wide map names for it.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "platform/Clipboard.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UISlider.h"
#include "ui/C2Window.h"
#include "ui/UI_MultiLineEditBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace multilineedit
{
constexpr uint32_t kBoxIndex = 1;
const char16_t* const kPieces[] = {u"alpha ", u"beta\n", u"\n", u" ", u"x", u"a-much-longer-word-than-the-box",
                                   u"gamma delta epsilon zeta eta theta ", u"\x00f7", u"\t", u""};
const uint64_t kKeys[] = {35, 36, 38, 40, 37, 39, 8, 46, 13, 27, 9, 'C', 'V', 'X'};
const char16_t kTyped[] = {u'a', u'b', u' ', u'-', u'.', u'\n', u'1', u'\x00e9'};

class CMultiLineWindow : public C2Window
{
public:
    CMultiLineWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

struct SWorld
{
    C2UI* ui = &FuzzUI();
    CMultiLineWindow* window = nullptr;
    UI_MultiLineEditBox* box = nullptr;

    SWorld()
    {
        window = new CMultiLineWindow(ui, 312);
        window->Show(false);
        MakeBox();
    }
    ~SWorld()
    {
        platform::ResetKeyState();
        CloseFuzzWindow(window);
    }
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    void MakeBox()
    {
        box = new UI_MultiLineEditBox();
        window->AddElement(box, kBoxIndex);
        box->SetRect(C2Rect(100, 100, 300, 100 + 3 * 18 + 8));
    }

    int32_t SliderChildren() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < box->GetChildCount(); ++i)
            count += box->GetChild(i)->GetKind() == UIKIND_SLIDER ? 1 : 0;
        return count;
    }

    const char* Check() const
    {
        if (box == nullptr)
            return nullptr;
        const int32_t length = box->GetTextLength();
        const int32_t lines = box->GetLineCount();
        const int32_t rows = box->GetRowCount();
        if (box->GetCaret() < 0 || box->GetCaret() > length)
            return "caret outside the text";
        if (box->GetFirstVisible() != 0)
            return "the edit box's view scrolled sideways";
        if (box->GetCaretLine() < 0 || box->GetCaretLine() > (lines > 0 ? lines - 1 : 0))
            return "caret line outside the lines";
        const int32_t first = box->GetFirstVisibleLine();
        const int32_t lastFirst = rows > 0 ? (lines > rows ? lines - rows : 0) : lines;
        if (first < 0 || first > lastFirst)
            return "first visible line outside the lines";
        const int32_t entries = UI_MultiLineEditBox::CountSliderEntries(box);
        const int32_t children = SliderChildren();
        if (entries > 1 || children > 1)
            return "more than one slider";
        C2UISlider* slider = box->GetSlider();
        if ((slider != nullptr) != (children == 1) || (slider != nullptr && !box->HasChild(slider)))
            return "the slider is not the box's child";
        if (slider != nullptr && entries != 1)
            return "the box's slider is not in the map";
        return nullptr;
    }

    void AddToDigest(CInputDigest& digest) const
    {
        if (box == nullptr)
        {
            digest.AddValue(-1);
            return;
        }
        digest.AddValue(box->GetTextLength());
        digest.AddValue(box->GetCaret());
        digest.AddValue(box->GetLineCount());
        digest.AddValue(box->GetFirstVisibleLine());
        digest.AddValue(box->HasSelection() ? 1 : 0);
    }

    C2MouseParams MouseAt(uint8_t a, uint8_t b) const
    {
        // From a little left of and above the box to a little past it, the slider's strip included.
        const C2Rect& r = box->GetScreenRect();
        C2MouseParams mouse;
        mouse.x = static_cast<float>(r.left - 10) + static_cast<float>(a) * static_cast<float>(r.right - r.left + 20) / 255.0f;
        mouse.y = static_cast<float>(r.top - 10) + static_cast<float>(b) * static_cast<float>(r.bottom - r.top + 20) / 255.0f;
        return mouse;
    }

    void Run(const uint8_t* op)
    {
        const uint8_t kind = op[0] % 16;
        const uint8_t a = op[1];
        const uint8_t b = op[2];
        if (box == nullptr)
        {
            MakeBox();
            return;
        }
        switch (kind)
        {
        case 0:
            box->HandleKey(258, kTyped[a % 8], 0);
            break;
        case 1:
        case 2:
            box->HandleKey(256, kKeys[a % 14], 0);
            break;
        case 3:
            box->InsertText(kPieces[a % 10]);
            break;
        case 4:
        {
            C2MouseParams mouse = MouseAt(a, b);
            mouse.bDown[0] = (op[0] & 0x10) != 0;
            mouse.bDragging[0] = (op[0] & 0x20) != 0;
            mouse.bClicked[0] = (op[0] & 0x40) != 0;
            mouse.bDoubleClicked[0] = (op[0] & 0x80) != 0;
            mouse.dx = static_cast<float>(static_cast<int8_t>(b));
            box->Update(16.0f, &mouse);
            break;
        }
        case 5:
        {
            const int32_t left = 100 + (a & 15) * 10;
            box->SetRect(C2Rect(left, 100, left + 20 + a, 100 + b));
            break;
        }
        case 6:
            box->ResetSize(box->GetLayoutRect(), 0);
            break;
        case 7:
            if (C2UISlider* slider = box->GetSlider())
                slider->SetProperty(UIProp::Value, static_cast<float>(static_cast<int8_t>(b)), nullptr, 0);
            break;
        case 8:
        {
            C2UISlider* slider = box->GetSlider();
            const uint32_t id = (a & 1) != 0 && slider != nullptr ? slider->GetElementId() : 0x7FFFFF00u + b;
            if (a & 2)
                UI_MultiLineEditBox::RouteFirstVisibleLine(id, static_cast<float>(static_cast<int8_t>(b)) * 1.0e8f);
            else if (a & 4)
                UI_MultiLineEditBox::RouteScrollDown(id, nullptr, 0);
            else
                UI_MultiLineEditBox::RouteScrollUp(id, nullptr, 0);
            break;
        }
        case 9:
            box->SetSelection(static_cast<int8_t>(a), static_cast<int8_t>(b));
            break;
        case 10:
            box->MoveCaretTo(static_cast<int8_t>(a));
            break;
        case 11:
            platform::SetKeyDown(platform::VK_CONTROL, (a & 1) != 0);
            platform::SetKeyDown(platform::VK_LCONTROL, (a & 1) != 0);
            platform::SetKeyDown(platform::VK_SHIFT, (a & 2) != 0);
            break;
        case 12:
            if (a & 1)
                box->TakeInputFocus();
            else
                box->ReleaseInputFocus();
            break;
        case 13:
            box->Update(static_cast<float>(b) * 10.0f, nullptr);
            box->Draw();
            break;
        case 14:
            if (a & 1)
                box->Delete();
            else
                box->Backspace();
            break;
        default:
            box = nullptr;
            window->RemoveElement(kBoxIndex);
            break;
        }
    }
};
} // namespace multilineedit

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The main core serves the fonts that measure the wrapped lines.
    static const bool core = [] {
        platform::InitVideo(platform::VideoBackendKind::Headless);
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        return true;
    }();
    (void)core;
    // A few hundred operations reach every state of one box; longer texts only cost time.
    if (size > 3 * 300)
        return 0;
    // Copies and pastes go through the one clipboard: each input starts with it empty.
    platform::SetClipboardText(std::u16string());
    CInputDigest digest;
    multilineedit::SWorld world;
    if (world.box->GetFont() == nullptr)
    {
        std::fprintf(stderr, "multiline_edit: the box has no font\n");
        std::abort();
    }
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        world.Run(data + at);
        world.AddToDigest(digest);
        if (const char* broken = world.Check())
        {
            std::fprintf(stderr, "multiline_edit: %s after operation %zu\n", broken, at / 3);
            std::abort();
        }
    }
    ReportInputDigest(digest.Value());
    return 0;
}
