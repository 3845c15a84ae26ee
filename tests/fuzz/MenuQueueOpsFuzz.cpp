// Sequences of operations on the menu's modal windows: news items and
// messages queued while their windows are open or closed, the message box
// asked over them (with callbacks that queue news, ask again or do nothing),
// and the player's answers: Escape and Enter through the manager and clicks
// on the buttons of whichever window takes input. After each operation a
// queue window is open exactly while its queue holds something, the manager
// keeps one saved input state per open modal window, and with none open the
// plain window takes input again.
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "ui/windows/menu/CMenuMsgBoxWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace menuqueueops
{
class CPlainWindow : public C2Window
{
public:
    CPlainWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

struct SWorld;

// A message box's answer, acting as its mode says.
struct SAnswerAction
{
    SWorld* world;
    void OnAnswer(uint64_t mode, bool answer);
};

struct SWorld
{
    C2UI* ui = new C2UI();
    CPlainWindow* plain = nullptr;
    CMenuNewsWindow* news = nullptr;
    CMenuMsgBoxWindow* messages = nullptr;
    C2MsgBoxWindow* box = nullptr;
    SAnswerAction action{this};
    int32_t answers = 0;

    SWorld()
    {
        plain = new CPlainWindow(ui, 300);
        plain->Show(false);
        news = new CMenuNewsWindow(ui, 16);
        messages = new CMenuMsgBoxWindow(ui, 17);
        box = new C2MsgBoxWindow(ui, 1);
    }
    ~SWorld() { delete ui; }
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    // The manager lets the window take input now.
    bool TakesInput(C2UIHandler* window) const
    {
        bool enabled = false, visible = false, modal = false;
        int32_t layer = 0;
        ui->GetHandlerState(window, enabled, visible, layer, modal);
        return enabled && visible && (!ui->IsModalActive() || modal);
    }

    void Click(C2Window* window, uint32_t index)
    {
        if (!TakesInput(window))
            return;
        const uint32_t id = ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
        C2UIElement* element = id == kNoElementId ? nullptr : window->FindElement(id);
        if (element != nullptr && element->IsEffectivelyVisible())
            element->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }

    void Key(uint64_t key)
    {
        const bool off = false;
        ui->HandleInput(256, key, 0, &off, &off, &off);
    }

    void Ask(uint8_t b)
    {
        C2FunctorMsgBox* callback = nullptr;
        if (b & 4)
            callback = new C2FuncMsgBoxSpec<SAnswerAction>(&action, &SAnswerAction::OnAnswer);
        if (b & 1)
            ui->AskYesNo(u"sure?", callback, b >> 3);
        else
            ui->ShowMessage(u"note", callback, b >> 3);
    }

    void Run(const uint8_t* op)
    {
        const uint8_t a = op[0];
        const uint8_t b = op[1];
        switch (a % 8)
        {
        case 0:
            news->AddNews(b % 3);
            break;
        case 1:
            // Kinds without an action: the agreement and the version notice
            // would store settings or end the program.
            messages->AddMessage(2 + b % 3, C2String(u"Title"), C2String(u"Text"));
            break;
        case 2:
            Ask(b);
            break;
        case 3:
            Key((b & 1) ? 27 : 13);
            break;
        case 4:
            Click(news, CMenuNewsWindow::kOkButton);
            break;
        case 5:
            Click(messages, (b & 1) ? CMenuMsgBoxWindow::kFirstButton : CMenuMsgBoxWindow::kSecondButton);
            break;
        case 6:
            Click(box, 1 + b % 3);
            break;
        default:
            if (b & 1)
                plain->Hide();
            else
                plain->Show(false);
            break;
        }
    }

    std::string Check() const
    {
        if (news->IsVisible() != !news->GetQueue().IsEmpty())
            return "the news window is open without items or closed with items";
        if (messages->IsVisible() != !messages->GetQueue().IsEmpty())
            return "the message window is open without messages or closed with messages";
        const int32_t open = (news->IsVisible() ? 1 : 0) + (messages->IsVisible() ? 1 : 0) + (box->IsVisible() ? 1 : 0);
        if (ui->GetModalStack().GetCount() != open)
            return "saved input states " + std::to_string(ui->GetModalStack().GetCount()) + " for " +
                   std::to_string(open) + " open windows";
        if (open == 0 && plain->IsVisible() && !TakesInput(plain))
            return "the plain window takes no input with no modal window open";
        if (open > 0 && TakesInput(plain))
            return "the plain window takes input under a modal window";
        return {};
    }
};

void SAnswerAction::OnAnswer(uint64_t mode, bool answer)
{
    ++world->answers;
    switch (mode % 4)
    {
    case 1:
        world->news->AddNews(1);
        break;
    case 2:
        if (answer)
            world->ui->AskYesNo(u"again?", nullptr, 0);
        break;
    case 3:
        world->messages->AddMessage(3, C2String(u"From a callback"), C2String(u""));
        break;
    default:
        break;
    }
}
} // namespace menuqueueops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * 300)
        return 0;
    menuqueueops::SWorld world;
    for (size_t at = 0; at + 2 <= size; at += 2)
    {
        world.Run(data + at);
        const std::string broken = world.Check();
        if (!broken.empty())
        {
            std::fprintf(stderr, "menu_queue_ops: %s after operation %zu\n", broken.c_str(), at / 2);
            std::abort();
        }
    }
    return 0;
}
