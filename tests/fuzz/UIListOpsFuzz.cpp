// Sequences of operations on a list box and a radio group of one window:
// lines added, inserted, removed (also past the end and from the list's own
// handlers), selected, searched and cleared, keys and clicks; check boxes
// made, added as options (twice), freed by the window, removed, selected,
// disabled and withdrawn, clicked. After each operation the list's selection
// names a line or none and its rows stay inside the lines, and every option
// of the group is one of its children, once.
#include "app/core/C2Mouse.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2Window.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace uilistops
{
// Slots 0 to 3 live in the window at index 10 + slot, so at 10 to 13, clear of the list at 1 and
// the group at 2.
constexpr int32_t kBoxSlots = 4;
constexpr uint32_t kListIndex = 1;
constexpr uint32_t kGroupIndex = 2;
const char16_t* const kTexts[] = {u"alpha", u"Beta", u"beta", u"", u"a much longer line than fits the row"};
// Run picks with b % 9, and from the texts above with a % 5, so a change in the length of either
// array needs the same change there.
const uint64_t kKeys[] = {13, 27, 33, 34, 35, 36, 38, 40, 65};

class CListOpsWindow : public C2Window
{
public:
    CListOpsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

struct SWorld;

// Removes the list from the window from inside one of its own messages.
struct SListRemover
{
    // Set once from the owning world's this pointer, which is why a world must stay where it was
    // built.
    SWorld* world;
    bool armed = false;
    void OnMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
};

struct SWorld
{
    C2UI* ui = &FuzzUI();
    CListOpsWindow* window = nullptr;
    C2UIListBox* list = nullptr;
    C2UIRadioGroup* group = nullptr;
    C2UICheckBox* boxes[kBoxSlots] = {};
    // The list's message handlers hold this member's address, and each list MakeList builds shares
    // the one remover. Its armed flag therefore survives the removal of a list and acts on the
    // next one too.
    SListRemover remover{this};

    SWorld()
    {
        window = new CListOpsWindow(ui, 311);
        window->Show(false);
        MakeList();
        group = new C2UIRadioGroup();
        window->AddElement(group, kGroupIndex);
        group->SetRect(C2Rect(400, 100, 700, 400));
    }
    // The body runs before the members are destroyed, so the remover still exists while the window
    // and its elements are closed.
    ~SWorld() { CloseFuzzWindow(window); }
    // A copy would share the window, and its remover would still point at the world it was copied
    // from.
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    // Runs at construction and again from operation 5 once the list is gone. The handlers have to
    // be set on each new list, or its messages would no longer reach the remover.
    void MakeList()
    {
        list = new C2UIListBox();
        window->AddElement(list, kListIndex);
        list->SetRect(C2Rect(100, 100, 300, 200));
        for (EUIMsgType type : {UIMSG_LIST_CHANGED, UIMSG_LIST_SELECTION, UIMSG_ENTER})
            list->SetMessageHandler(type, new C2FuncPostHFSpec<SListRemover>(&remover, &SListRemover::OnMessage));
    }

    // Can run while the list is still inside one of its own calls. The pointer is cleared before
    // the element is removed, so a message sent during the removal finds null here and returns
    // instead of removing it again.
    void RemoveList()
    {
        if (list == nullptr)
            return;
        list = nullptr;
        window->RemoveElement(kListIndex);
    }

    // Clears the slot first, as RemoveList does. The group is not told from here: if it still
    // listed the box afterwards, Check would find an option that matches no slot.
    void FreeBox(int32_t slot)
    {
        if (boxes[slot] == nullptr)
            return;
        boxes[slot] = nullptr;
        window->RemoveElement(static_cast<uint32_t>(10 + slot));
    }

    std::string Check()
    {
        if (list != nullptr)
        {
            const int32_t count = list->GetCount();
            const int32_t selected = list->GetSelectedIndex();
            // With 3 lines the selection may be -1 to 2; with none, just -1 passes.
            if (selected < -1 || selected >= count)
                return "list selection " + std::to_string(selected) + " of " + std::to_string(count);
            if (count == 0 && selected != -1)
                return "empty list with a selection";
            for (int32_t i = 0; i < count; ++i)
            {
                if (list->GetLineText(i) == nullptr)
                    return "list line without text";
            }
        }
        for (int32_t i = 0; i < group->GetOptionCount(); ++i)
        {
            C2UICheckBox* option = group->GetOptionAt(i);
            bool known = false;
            for (C2UICheckBox* box : boxes)
                known = known || box == option;
            if (!known)
                return "an option that is no live check box";
            if (!group->HasChild(option))
                return "an option that is not a child";
            // Comparing with the later options is enough, as each pair is then met once.
            for (int32_t j = i + 1; j < group->GetOptionCount(); ++j)
            {
                if (group->GetOptionAt(j) == option)
                    return "an option held twice";
            }
        }
        const int32_t selected = group->GetSelectedIndex();
        if (selected < -1 || selected >= group->GetOptionCount())
            return "group selection out of range";
        return {};
    }

    // What an operation left, for the check that a run never depends on the ones before.
    void AddToDigest(CInputDigest& digest) const
    {
        digest.AddValue(list != nullptr ? list->GetCount() : -1);
        // A missing list gives -2 here because -1 already stands for a list with nothing selected.
        digest.AddValue(list != nullptr ? list->GetSelectedIndex() : -2);
        digest.AddValue(group->GetOptionCount());
        digest.AddValue(group->GetSelectedIndex());
    }

    void Run(const uint8_t* op)
    {
        const uint8_t a = op[1];
        const uint8_t b = op[2];
        const auto text = kTexts[a % 5];
        // Reads the byte as -128 to 127, so 200 becomes -56. Line operations thus also get
        // negative indexes and indexes far past the end.
        const int32_t signedB = static_cast<int8_t>(b);
        switch (op[0] % 16)
        {
        case 0:
            if (list != nullptr)
                list->AddLine(text, b);
            break;
        case 1:
            if (list != nullptr)
                list->InsertLine(signedB, text, a);
            break;
        case 2:
            if (list != nullptr)
                list->RemoveLine(signedB);
            break;
        case 3:
            if (list != nullptr)
                list->SetProperty(UIProp::Select, static_cast<float>(signedB), nullptr, 0);
            break;
        case 4:
            if (list != nullptr)
            {
                if (a & 1)
                    list->TakeInputFocus();
                // An armed remover may take the list away during this call, so the pointer is not
                // used again in this case.
                list->HandleKey(256, kKeys[b % 9], 0);
            }
            break;
        case 5:
            // Apart from construction this is the one way to get a list: the same operation
            // empties an existing one or builds a new one after a removal.
            if (list != nullptr)
                list->Clear();
            else
                MakeList();
            break;
        case 6:
            if (list != nullptr)
            {
                // The results are dropped on purpose of the calls alone: they have to cope with a
                // start index outside the lines and with the empty text.
                list->FindLineByPrefix(signedB, text);
                list->FindLine(signedB, text);
                list->GetFittedLineText(signedB, (a & 1) != 0);
            }
            break;
        case 7:
            remover.armed = (a & 1) != 0;
            break;
        case 8:
        {
            const int32_t slot = a % kBoxSlots;
            // A filled slot keeps its box, so the same box goes to AddOption again, perhaps under
            // another key. Check then requires that the group lists it once.
            if (boxes[slot] == nullptr)
            {
                auto* box = new C2UICheckBox();
                window->AddElement(box, static_cast<uint32_t>(10 + slot));
                box->SetRect(C2Rect(0, 40 * slot, 200, 40 * slot + 30));
                boxes[slot] = box;
            }
            group->AddOption(boxes[slot], b % 6);
            break;
        }
        case 9:
            FreeBox(a % kBoxSlots);
            break;
        case 10:
            // The remainder keeps its sign, giving -6 to 6, while options are added with keys 0 to
            // 5. Negative values and 6 therefore ask for a key no option was given.
            group->SelectByKey(signedB % 7);
            break;
        case 11:
            // Four consecutive properties are reached from the first one. Odd offsets take a box
            // pointer as the value, even ones a key: a = 5, b = 2 gives offset 1 with boxes[2],
            // and a = 4, b = 2 gives offset 0 with key 2. An empty slot passes 0.
            group->SetProperty(UIProp::OptionEnabledByKey + (a % 4), (b & 1) ? 1.0f : 0.0f, nullptr,
                               (a % 4) % 2 == 1 ? reinterpret_cast<uint64_t>(boxes[b % kBoxSlots])
                                                : static_cast<uint64_t>(b % 6));
            break;
        case 12:
            if (a & 1)
                group->RemoveOptionByKey(b % 6);
            else
                group->RemoveOption(boxes[b % kBoxSlots]);
            break;
        case 13:
            group->SetProperty(UIProp::Visible, 0.0f, nullptr, b & 1);
            break;
        case 14:
            if (C2UICheckBox* box = boxes[a % kBoxSlots])
                box->SetProperty(UIProp::Value, 0.0f, nullptr, b % 4);
            // The count test keeps the remainder below from dividing by zero. The click is handed
            // to the group directly under the option's element key, without going through the
            // mouse.
            if (group->GetOptionCount() > 0)
                group->OnOptionClick(ui->GetElementKey(group->GetOptionAt(b % group->GetOptionCount())->GetElementId()),
                                     UIMSG_VALUE_CHANGED, 0.0f, nullptr, 0);
            break;
        default:
        {
            // Positions run from 100 to 355 on both axes, while the list ends at 300 and 200, so
            // clicks land inside it and beyond it.
            C2MouseParams mouse;
            mouse.x = 100.0f + static_cast<float>(a);
            mouse.y = 100.0f + static_cast<float>(b);
            mouse.bClicked[0] = true;
            if (list != nullptr)
                list->Update(16.0f, &mouse);
            group->Update(16.0f, &mouse);
            break;
        }
        }
    }
};

// Stays armed after it has fired, so a list made later is removed by its first handled message as
// well, until operation 7 disarms it.
void SListRemover::OnMessage(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (armed)
        world->RemoveList();
}
} // namespace uilistops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few hundred operations reach every state of one list and four options.
    if (size > 3 * 400)
        return 0;
    CInputDigest digest;
    uilistops::SWorld world;
    // One operation takes three bytes, and one or two left over are ignored: 8 bytes make two
    // operations.
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        world.Run(data + at);
        world.AddToDigest(digest);
        const std::string broken = world.Check();
        if (!broken.empty())
        {
            std::fprintf(stderr, "ui_list_ops: %s after operation %zu\n", broken.c_str(), at / 3);
            std::abort();
        }
    }
    // Reached just when each operation passed its check, since a broken rule aborts before it.
    ReportInputDigest(digest.Value());
    return 0;
}
