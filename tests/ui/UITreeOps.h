#pragma once
// A small interface driven by a list of operations, shared by the toolkit's
// ownership tests and the ui_tree_ops fuzz target: windows holding elements
// under control indices, element trees, links, drag-along and attached lists,
// tab pages, drags and drops, handlers that run operations themselves, modal
// states, the manager's window functors and window removal. After every
// operation Check() names the first ownership rule that does not hold.
//
// Input: six bytes per operation {op, a, b, c, d, e}. An element is named by
// one byte: bits 3-4 the window slot, bits 0-2 its control index.
#include "app/core/C2Mouse.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace uitree
{
enum EOp : uint8_t
{
    OpNothing,           // what a handler without an operation runs
    OpAddElement,        // a: slot, b: index (an index in use gets the new element: the old keeps no key)
    OpRemoveElement,     // a: element
    OpAddChild,          // a: parent, b: child
    OpRemoveChild,       // a: parent, b: child
    OpLink,              // a: element, b: the element it is linked to
    OpDragAlong,         // a: element, b: element carried along
    OpAttach,            // a: element, b: attached element
    OpTabPage,           // a: element, b: its tab page
    OpBindClick,         // a: element; its right-click handler (and its drag answers 74, 75) run {b, c, d, e}
    OpClick,             // a: element (right click)
    OpCascade,           // a: element, b: 0 hide, 1 show, 2 disable, 3 enable, 4 refresh
    OpStartDrag,         // a: source, b: bit 0 the source accepts the start
    OpDrop,              // a: target, b: bit 0 taken; the target's drop handler runs {c, d, e, 0}
    OpShow,              // a: slot, b: bit 0 modal
    OpHide,              // a: slot
    OpPushModal,
    OpPopModal,
    OpRemoveWindow,      // a: slot (the window is removed from the manager, then deleted)
    OpCreateWindow,      // a: slot
    OpBindWindowFunctor, // a: bit 0 closed, else opened; b: 0 rebinds itself, 1 unbinds, 2 removes window c
    OpHideAllExcept,     // a: slot
    OpNotifyAll,
    OpSendAll,
    OpGamepadMove,       // a: element given the window's focus, b: direction
    OpRebuild,           // a: element removed and a new one added under the same key
    OpDestroy,           // a: element taken out of its window and freed without RemoveElement, as a widget frees a part
    OpRemoveElements,    // a: slot, b: its indices by bit, removed at once; c bit 0: one listed twice, bit 1: element d too
    OpCount
};

struct SOp
{
    uint8_t op = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
};

constexpr int32_t kSlots = 4;
constexpr uint32_t kFirstWindowId = 300;

inline uint8_t ElementCode(int32_t slot, int32_t index)
{
    return static_cast<uint8_t>(((slot & 3) << 3) | (index & 7));
}

class CWorld;

// An element that counts itself and answers drags through the world.
class CTreeElement : public C2UIDummy
{
public:
    CTreeElement(CWorld* world, uint32_t serial, bool withCompanion);
    ~CTreeElement() override { --s_live; }
    C2UIElement* CreateDragCopy() override;
    bool OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnRightClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);

    uint32_t m_serial;
    SOp m_clickOp;
    bool m_hasClickOp = false;
    static inline int32_t s_live = 0;

private:
    CWorld* m_pWorld;
};

class CTreeCopy : public C2UIDummy
{
public:
    CTreeCopy() { ++s_live; }
    ~CTreeCopy() override { --s_live; }
    static inline int32_t s_live = 0;
};

class CTreeWindow : public C2Window
{
public:
    CTreeWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

// The manager's window functor; it touches itself after its call, so a
// functor freed inside its own call shows at once under AddressSanitizer.
class CTreeWindowFunctor : public C2FunctorWindow
{
public:
    CTreeWindowFunctor(CWorld* world, EUIMsgType type, uint8_t mode, uint8_t slot)
        : m_pWorld(world), m_type(type), m_mode(mode), m_slot(slot)
    {
    }
    void Invoke(uint32_t windowId, bool flag) override;
    int32_t m_calls = 0;

private:
    CWorld* m_pWorld;
    EUIMsgType m_type;
    uint8_t m_mode;
    uint8_t m_slot;
};

class CWorld
{
public:
    CWorld() : m_ui(new C2UI())
    {
        CTreeElement::s_live = 0;
        CTreeCopy::s_live = 0;
        for (int32_t slot = 0; slot < kSlots; ++slot)
            CreateWindow(slot);
    }
    ~CWorld()
    {
        m_ui->SetMessageHandler(UIMSG_WINDOW_SHOW, nullptr);
        m_ui->SetMessageHandler(UIMSG_WINDOW_CLOSED, nullptr);
        delete m_ui;
    }
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    C2UI& UI() { return *m_ui; }
    CTreeWindow* Window(int32_t slot) const { return m_windows[slot & 3]; }
    const std::vector<std::pair<uint32_t, int32_t>>& DragLog() const { return m_dragLog; }
    const std::string& Error() const { return m_error; }
    int32_t WindowFunctorCalls() const { return m_windowFunctorCalls; }

    C2UIElement* Element(uint8_t code) const
    {
        CTreeWindow* window = m_windows[(code >> 3) & 3];
        if (window == nullptr)
            return nullptr;
        const uint32_t id = m_ui->GetElementId(MakeControlKey(window->GetWindowId(), code & 7u));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }

    // Runs one operation; handlers run theirs nested, a few levels deep at most.
    void Apply(const SOp& input, int32_t depth = 0)
    {
        if (depth > 3)
            return;
        SOp op = input;
        op.op = static_cast<uint8_t>(op.op % OpCount);
        switch (op.op)
        {
        case OpNothing:
            break;
        case OpAddElement:
            AddElement(op.a & 3, op.b & 7);
            break;
        case OpRemoveElement:
            if (C2UIElement* element = Element(op.a))
                element->GetWindow()->RemoveElement(op.a & 7u);
            break;
        case OpAddChild:
        case OpRemoveChild:
        case OpLink:
        case OpDragAlong:
        case OpAttach:
        case OpTabPage:
            Relate(op);
            break;
        case OpBindClick:
            if (auto* element = dynamic_cast<CTreeElement*>(Element(op.a)))
            {
                element->m_clickOp = SOp{op.b, op.c, op.d, op.e, 0, 0};
                element->m_hasClickOp = true;
                element->SetMessageHandler(
                    UIMSG_RIGHT_CLICK, new C2FuncPostHFSpec<CTreeElement>(element, &CTreeElement::OnRightClick));
            }
            break;
        case OpClick:
            if (C2UIElement* element = Element(op.a))
            {
                element->DispatchMessage(nullptr, UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            }
            break;
        case OpCascade:
            Cascade(op);
            break;
        case OpStartDrag:
            StartDrag(op);
            break;
        case OpDrop:
            Drop(op);
            break;
        case OpShow:
            if (CTreeWindow* window = m_windows[op.a & 3])
                window->Show((op.b & 1) != 0);
            break;
        case OpHide:
            if (CTreeWindow* window = m_windows[op.a & 3])
                window->Hide();
            break;
        case OpPushModal:
            m_ui->PushModalState();
            break;
        case OpPopModal:
            m_ui->PopModalState();
            break;
        case OpRemoveWindow:
            RemoveWindow(op.a & 3);
            break;
        case OpCreateWindow:
            CreateWindow(op.a & 3);
            break;
        case OpBindWindowFunctor: {
            const EUIMsgType type = (op.a & 1) != 0 ? UIMSG_WINDOW_CLOSED : UIMSG_WINDOW_SHOW;
            m_ui->SetMessageHandler(type, new CTreeWindowFunctor(this, type, op.b % 3, op.c & 3));
            break;
        }
        case OpHideAllExcept:
            m_ui->HideAllWindowsExcept(kFirstWindowId + (op.a & 3u));
            break;
        case OpNotifyAll:
            m_ui->NotifyAllWindows();
            break;
        case OpSendAll:
            m_ui->SendWindowMessage(kAllWindows, UIMSG_WINDOW_MESSAGE_176, 0.0f, nullptr, 0);
            break;
        case OpGamepadMove:
            if (C2UIElement* element = Element(op.a))
            {
                C2Window* window = element->GetWindow();
                window->SetFocusElement(element);
                static const int32_t kButtons[4] = {6, 7, 8, 9};
                window->HandleGamepadInput(UIMSG_PAD_DOWN, kButtons[op.b & 3], 0);
            }
            break;
        case OpRebuild:
            if (C2UIElement* element = Element(op.a))
            {
                element->GetWindow()->RemoveElement(op.a & 7u);
                AddElement((op.a >> 3) & 3, op.a & 7);
            }
            break;
        case OpDestroy:
            if (C2UIElement* element = Element(op.a))
            {
                element->GetWindow()->DetachElement(element);
                uidefer::Delete(element);
            }
            break;
        case OpRemoveElements:
            if (CTreeWindow* window = m_windows[op.a & 3])
            {
                std::vector<C2UIElement*> list;
                for (int32_t index = 0; index < 8; ++index)
                {
                    if ((op.b & (1u << index)) == 0)
                        continue;
                    if (C2UIElement* element = Element(ElementCode(op.a & 3, index)))
                        list.push_back(element);
                }
                if ((op.c & 1) != 0 && !list.empty())
                    list.push_back(list.front());
                // Maybe another window's: it must stay where it is.
                if ((op.c & 2) != 0)
                    list.push_back(Element(op.d));
                window->RemoveElements(list);
            }
            break;
        default:
            break;
        }
    }

    // An operation run by a handler, one level deeper.
    void RunNested(const SOp& op)
    {
        ++m_depth;
        Apply(op, m_depth);
        --m_depth;
    }

    // Every ownership rule, checked outside any dispatch; empty when all hold.
    std::string Check() const
    {
        if (!m_error.empty())
            return m_error;
        std::set<const C2UIHandler*> windows;
        for (CTreeWindow* window : m_windows)
        {
            if (window != nullptr)
                windows.insert(window);
        }
        // Windows: one container each, found under their id, nothing else.
        const auto& containers = m_ui->GetHandlerContainers();
        if (static_cast<size_t>(containers.GetCount()) != windows.size())
            return "container count differs from the live windows";
        for (const C2UI::SHandlerContainer* container : containers)
        {
            if (windows.count(container->handler) == 0)
                return "a container names a removed window";
        }
        for (int32_t slot = 0; slot < kSlots; ++slot)
        {
            C2UIHandler* registered = m_ui->GetHandler(kFirstWindowId + static_cast<uint32_t>(slot));
            if (registered != m_windows[slot])
                return "the window map names a removed window";
        }
        for (const auto& records : m_ui->GetModalStack())
        {
            for (const C2UI::SHandlerContainer& record : records)
            {
                if (windows.count(record.handler) == 0)
                    return "a saved modal record names a removed window";
            }
        }
        for (C2UIHandler* open : m_ui->GetOpenWindows())
        {
            if (windows.count(open) == 0)
                return "the open windows list a removed window";
        }
        // Elements: every pointer between them names a live element, and the
        // tree links are mutual.
        std::set<const C2UIElement*> elements;
        for (CTreeWindow* window : m_windows)
        {
            if (window == nullptr)
                continue;
            for (const auto& [id, element] : window->GetElements())
                elements.insert(element);
        }
        auto live = [&elements](const C2UIElement* element) {
            return element == nullptr || elements.count(element) != 0;
        };
        if (CTreeElement::s_live != static_cast<int32_t>(elements.size()))
            return "elements alive that no window holds, or held ones freed";
        for (CTreeWindow* window : m_windows)
        {
            if (window == nullptr)
                continue;
            if (!live(window->GetFocusElement()))
                return "a window's focus names a removed element";
            for (const auto& [id, element] : window->GetElements())
            {
                if (element->GetWindow() != window || element->GetElementId() != id)
                    return "an element does not name its window and id";
                C2UIElement* parent = element->GetParent();
                if (!live(parent))
                    return "a parent pointer names a removed element";
                if (parent != nullptr && !ListsChild(parent, element))
                    return "a parent does not list its child";
                for (int32_t i = 0; i < element->GetChildCount(); ++i)
                {
                    C2UIElement* child = element->GetChild(i);
                    if (!live(child) || child->GetParent() != element)
                        return "a child entry names a removed element or another parent";
                }
                if (!live(element->GetLinkedElement()))
                    return "a linked element was removed";
                if (!live(element->GetTabPage()))
                    return "a tab page was removed";
                for (const auto* list : {&element->GetDragAlongElements(), &element->GetAttachedElements()})
                {
                    for (C2UIElement* entry : *list)
                    {
                        if (!live(entry))
                            return "a drag-along or attached list names a removed element";
                    }
                }
                const uint32_t key = m_ui->GetElementKey(id);
                if (key != kNoControlKey && (key >> 16) != window->GetWindowId())
                    return "an element's key names another window";
            }
            for (uint32_t index = 0; index < 8; ++index)
            {
                const uint32_t id = m_ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
                if (id != kNoElementId && window->FindElement(id) == nullptr)
                    return "a control key names a removed element";
                // ElementAt keeps its answers between checks: it must see every change since.
                if (window->ElementAt(index) != (id == kNoElementId ? nullptr : window->FindElement(id)))
                    return "ElementAt answers what the keys no longer say";
            }
        }
        // The manager's pointers and the drag record.
        for (const C2UIElement* element : {m_ui->GetFocus(), m_ui->GetPressedElement(), m_ui->GetDragCandidate(),
                                           m_ui->GetCapturedElement()})
        {
            if (!live(element))
                return "the manager points at a removed element";
        }
        const SDragDropInfo& info = m_ui->GetDragInfo();
        int32_t copies = 0;
        for (const auto* list : {&info.dragAlong, &info.attached})
        {
            for (C2UIElement* entry : *list)
            {
                if (entry->IsDragCopy())
                    ++copies;
                else if (!live(entry))
                    return "the drag record carries a removed element";
            }
        }
        if (copies != CTreeCopy::s_live)
            return "drag copies alive that the record does not hold";
        if (!m_ui->IsDragActive() && (info.sourceWindow != nullptr || copies != 0 || info.dragImage != nullptr))
            return "an ended drag left its record";
        if (m_ui->IsDragActive() && windows.count(info.sourceWindow) == 0)
            return "the drag record names a removed window";
        if (info.dragImage != nullptr)
        {
            bool found = false;
            for (const C2UIElement* element : elements)
                found = found || element->GetCompanionElement() == info.dragImage;
            if (!found)
                return "the drag image belongs to a removed element";
        }
        return {};
    }

    // Hooks of the elements and functors.
    bool OnDragDrop(CTreeElement* element, EUIMsgType type)
    {
        m_dragLog.emplace_back(element->m_serial, type);
        switch (type)
        {
        case UIMSG_DRAG_BEGIN:
            return m_acceptStart;
        case UIMSG_DRAG_ACCEPTS:
            return true;
        case UIMSG_DRAG_DROP:
            RunNested(m_dropOp);
            // The source the drop must answer: found by window and key once
            // the target's handler has returned (it may have rebuilt it).
            m_dropSourceSerial = 0;
            if (m_dropSourceWindow != nullptr)
            {
                for (CTreeWindow* window : m_windows)
                {
                    if (window == nullptr || window != m_dropSourceWindow)
                        continue;
                    const uint32_t id = m_ui->GetElementId(m_dropSourceKey);
                    if (const auto* source = dynamic_cast<const CTreeElement*>(
                            id == kNoElementId ? nullptr : window->FindElement(id)))
                        m_dropSourceSerial = source->m_serial;
                }
            }
            return m_dropTaken;
        case UIMSG_DRAG_REFUSED:
        case UIMSG_DRAG_TAKEN:
            // The source's answer runs its click operation too: a window
            // putting the item back or rebuilding its row.
            if (element->m_hasClickOp)
            {
                const SOp op = element->m_clickOp;
                RunNested(op);
            }
            return false;
        default:
            return false;
        }
    }
    void OnWindowFunctor(EUIMsgType type, uint8_t mode, uint8_t slot)
    {
        ++m_windowFunctorCalls;
        if (mode == 0)
            m_ui->SetMessageHandler(type, new CTreeWindowFunctor(this, type, 0, slot));
        else if (mode == 1)
            m_ui->SetMessageHandler(type, nullptr);
        else
            RemoveWindow(slot);
    }
    uint32_t NextSerial() { return ++m_nextSerial; }

private:
    static bool ListsChild(const C2UIElement* parent, const C2UIElement* child)
    {
        for (int32_t i = 0; i < parent->GetChildCount(); ++i)
        {
            if (parent->GetChild(i) == child)
                return true;
        }
        return false;
    }

    void AddElement(int32_t slot, int32_t index)
    {
        CTreeWindow* window = m_windows[slot];
        if (window == nullptr)
            return;
        const uint32_t serial = NextSerial();
        auto* element = new CTreeElement(this, serial, serial % 3 == 0);
        window->AddElement(element, static_cast<uint32_t>(index));
        // A grid of focusable cells, two rows of four, for the gamepad moves.
        const int32_t left = (index % 4) * 60;
        const int32_t top = (index / 4) * 60;
        element->SetRect(C2Rect(left, top, left + 40, top + 40));
        element->SetGamepadFocusable(true);
    }

    void CreateWindow(int32_t slot)
    {
        if (m_windows[slot] != nullptr)
            return;
        m_windows[slot] = new CTreeWindow(m_ui, kFirstWindowId + static_cast<uint32_t>(slot));
    }

    void RemoveWindow(int32_t slot)
    {
        CTreeWindow* window = m_windows[slot];
        if (window == nullptr)
            return;
        m_windows[slot] = nullptr;
        m_ui->RemoveHandler(window);
        // The owner deletes it; a handler of the window may be running.
        uidefer::Delete(window);
    }

    void Relate(const SOp& op)
    {
        C2UIElement* a = Element(op.a);
        C2UIElement* b = Element(op.b);
        if (a == nullptr || b == nullptr)
            return;
        switch (op.op)
        {
        case OpAddChild:
            a->AddChild(b);
            break;
        case OpRemoveChild:
            a->RemoveChild(b);
            break;
        case OpLink:
            if (a != b)
                a->SetLinkedElement(b);
            break;
        case OpDragAlong:
            a->AddDragAlongElement(b);
            break;
        case OpAttach:
            a->AddAttachedElement(b);
            break;
        case OpTabPage:
            a->SetTabPage(b);
            break;
        default:
            break;
        }
    }

    void Cascade(const SOp& op)
    {
        C2UIElement* element = Element(op.a);
        if (element == nullptr)
            return;
        // As the frame does: handlers reached from a cascade run inside a dispatch.
        uidefer::Scope scope;
        switch (op.b % 5)
        {
        case 0:
        case 1:
            element->SetVisible(op.b % 5 == 1);
            break;
        case 2:
        case 3:
            element->SetEnabled(op.b % 5 == 3);
            break;
        default:
            element->RefreshTree();
            break;
        }
    }

    void StartDrag(const SOp& op)
    {
        C2UIElement* element = Element(op.a);
        if (element == nullptr)
            return;
        m_acceptStart = (op.b & 1) != 0;
        m_ui->SetDragCandidate(element);
        C2MouseParams mouse;
        mouse.bDown[0] = true;
        mouse.bDragging[0] = true;
        element->DragCheck(&mouse);
    }

    void Drop(const SOp& op)
    {
        C2UIElement* target = Element(op.a);
        if (target == nullptr || !m_ui->IsDragActive() || m_inDrop)
            return;
        m_dropSourceWindow = m_ui->GetDragInfo().sourceWindow;
        m_dropSourceKey = m_ui->GetDragInfo().sourceKey;
        m_dropSourceSerial = 0;
        m_dropTaken = (op.b & 1) != 0;
        m_dropOp = SOp{op.c, op.d, op.e, 0, 0, 0};
        const size_t logStart = m_dragLog.size();
        m_inDrop = true;
        target->SetProperty(UIProp::DragDrop, 0.0f, nullptr, reinterpret_cast<uint64_t>(&m_ui->GetDragInfo()));
        m_inDrop = false;
        m_dropSourceWindow = nullptr;
        // The frame ends the drag after the drop.
        m_ui->ClearDrag();
        if (!m_dropTaken)
            return;
        // A taken drop answers the source with 75, and never with 74 (the
        // source would keep what the target took).
        bool taken = false;
        for (size_t i = logStart; i < m_dragLog.size(); ++i)
        {
            if (m_dragLog[i].second == UIMSG_DRAG_REFUSED)
                m_error = "a taken drop told a source 74";
            if (m_dragLog[i] == std::make_pair(m_dropSourceSerial, int32_t{UIMSG_DRAG_TAKEN}))
                taken = true;
        }
        if (m_dropSourceSerial != 0 && !taken)
            m_error = "a taken drop did not tell the source found by its key";
    }

    C2UI* m_ui;
    CTreeWindow* m_windows[kSlots] = {};
    std::vector<std::pair<uint32_t, int32_t>> m_dragLog;
    std::string m_error;
    uint32_t m_nextSerial = 0;
    int32_t m_depth = 0;
    bool m_acceptStart = false;
    bool m_dropTaken = false;
    bool m_inDrop = false;
    SOp m_dropOp;
    const C2Window* m_dropSourceWindow = nullptr;
    uint32_t m_dropSourceKey = 0;
    uint32_t m_dropSourceSerial = 0;
    int32_t m_windowFunctorCalls = 0;
};

inline CTreeElement::CTreeElement(CWorld* world, uint32_t serial, bool withCompanion)
    : m_serial(serial), m_pWorld(world)
{
    ++s_live;
    if (withCompanion)
        m_pCompanion = new C2UIDummy();
    SetDragDrop(new C2FunctorDragDropSpec<CTreeElement>(this, &CTreeElement::OnDragDrop), true, true);
}

inline C2UIElement* CTreeElement::CreateDragCopy()
{
    return new CTreeCopy();
}

inline bool CTreeElement::OnDragDrop(uint32_t, EUIMsgType type, SDragDropInfo&)
{
    return m_pWorld->OnDragDrop(this, type);
}

inline void CTreeElement::OnRightClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The operation is copied first: it may remove this element.
    const SOp op = m_clickOp;
    m_pWorld->RunNested(op);
}

inline void CTreeWindowFunctor::Invoke(uint32_t, bool)
{
    m_pWorld->OnWindowFunctor(m_type, m_mode, m_slot);
    ++m_calls;
}

// Reads the input as operations, checking the rules after each; the first
// broken rule is returned.
inline std::string RunOps(CWorld& world, const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 6 <= size; at += 6)
    {
        world.Apply(SOp{data[at], data[at + 1], data[at + 2], data[at + 3], data[at + 4], data[at + 5]});
        std::string broken = world.Check();
        if (!broken.empty())
            return broken;
    }
    return {};
}
} // namespace uitree
