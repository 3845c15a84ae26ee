// Element references: every kind of holder lets go of an element that is
// removed from its window, freed with its window, or freed by the widget that
// owns it, and the check that names a holder stays silent throughout.
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/UIElementRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_namedHolders;
void RecordHolder(const char* holder)
{
    g_namedHolders.emplace_back(holder);
}

// A window that keeps one of its own pointers to an element.
class CHoldingWindow : public CTestWindow
{
public:
    using CTestWindow::CTestWindow;
    CUIElementRef<C2UIElement> m_pKept;
};

class ElementRefs : public ::testing::Test
{
protected:
    ElementRefs()
    {
        g_namedHolders.clear();
        m_previousSink = CUIElementRefBase::SetFailureSink(&RecordHolder);
    }
    ~ElementRefs() override { CUIElementRefBase::SetFailureSink(m_previousSink); }

    UIHarness m_harness;
    CUIElementRefBase::FailureSink m_previousSink = nullptr;
};
} // namespace

TEST_F(ElementRefs, EveryHolderLetsGoOfARemovedOrFreedElement)
{
    enum EEnd
    {
        Removed,          // RemoveElement on its window
        WindowFreed,      // its window leaves the manager and is deleted
        PartOfWidgetFreed // the edit box makes its skin again, deleting the old parts
    };
    // Each holder points at the target; the answer is what it holds now.
    struct SHolder
    {
        const char* name;
        std::function<void(C2UIElement* holder, CHoldingWindow* window, C2UIElement* target)> hold;
        std::function<C2UIElement*(C2UIElement* holder, CHoldingWindow* window)> held;
    };
    const SHolder holders[] = {
        {"linked element", [](C2UIElement* h, CHoldingWindow*, C2UIElement* t) { h->SetLinkedElement(t); },
         [](C2UIElement* h, CHoldingWindow*) { return h->GetLinkedElement(); }},
        {"tab page", [](C2UIElement* h, CHoldingWindow*, C2UIElement* t) { h->SetTabPage(t); },
         [](C2UIElement* h, CHoldingWindow*) { return h->GetTabPage(); }},
        {"drag-along list", [](C2UIElement* h, CHoldingWindow*, C2UIElement* t) { h->AddDragAlongElement(t); },
         [](C2UIElement* h, CHoldingWindow*) {
             return h->GetDragAlongElements().IsEmpty() ? nullptr : h->GetDragAlongElements()[0];
         }},
        {"attached list", [](C2UIElement* h, CHoldingWindow*, C2UIElement* t) { h->AddAttachedElement(t); },
         [](C2UIElement* h, CHoldingWindow*) {
             return h->GetAttachedElements().IsEmpty() ? nullptr : h->GetAttachedElements()[0];
         }},
        {"tooltip anchor",
         [](C2UIElement* h, CHoldingWindow*, C2UIElement* t) {
             h->SetTooltip(0, 17, nullptr);
             static_cast<C2UIPopup*>(h->GetTooltip())->SetAnchorElement(t);
         },
         [](C2UIElement* h, CHoldingWindow*) {
             return static_cast<C2UIPopup*>(h->GetTooltip())->GetAnchorElement();
         }},
        {"window focus", [](C2UIElement*, CHoldingWindow* w, C2UIElement* t) { w->SetFocusElement(t); },
         [](C2UIElement*, CHoldingWindow* w) { return w->GetFocusElement(); }},
        {"window member", [](C2UIElement*, CHoldingWindow* w, C2UIElement* t) { w->m_pKept = t; },
         [](C2UIElement*, CHoldingWindow* w) { return w->m_pKept.Get(); }},
    };
    const EEnd ends[] = {Removed, WindowFreed, PartOfWidgetFreed};
    C2UI& ui = m_harness.UI();
    for (const SHolder& holder : holders)
    {
        for (const EEnd end : ends)
        {
            const std::string what = std::string(holder.name) + ", end " + std::to_string(end);
            // The holder and its window stay; the target lives in a window of its own.
            auto* holding = new CHoldingWindow(&ui, 310);
            auto* holderElement = new C2UIDummy();
            holding->AddElement(holderElement, 1);
            auto* targets = new CHoldingWindow(&ui, 311);
            auto* box = new C2UIEditBox();
            targets->AddElement(box, 2);
            box->SetRect(C2Rect(0, 0, 200, 30));
            C2UIElement* target = box;
            if (end == PartOfWidgetFreed)
                target = box->GetSkinPart(0);
            ASSERT_NE(target, nullptr) << what;
            // The window focus names elements of its own window.
            CHoldingWindow* window = std::string(holder.name) == "window focus" ? targets : holding;
            holder.hold(holderElement, window, target);
            ASSERT_EQ(holder.held(holderElement, window), target) << what;

            switch (end)
            {
            case Removed:
                targets->RemoveElement(2);
                break;
            case WindowFreed:
                if (window == targets)
                    window = nullptr; // the focus goes with its window: nothing left to ask
                ui.RemoveHandler(targets);
                delete targets;
                targets = nullptr;
                break;
            case PartOfWidgetFreed:
                box->SetRect(C2Rect(0, 0, 240, 30));
                break;
            }
            if (window != nullptr)
            {
                EXPECT_EQ(holder.held(holderElement, window), nullptr) << what;
            }
            EXPECT_TRUE(g_namedHolders.empty()) << what << ": " << g_namedHolders.front();

            for (CHoldingWindow* w : {holding, targets})
            {
                if (w == nullptr)
                    continue;
                ui.RemoveHandler(w);
                delete w;
            }
            EXPECT_TRUE(g_namedHolders.empty()) << what;
        }
    }
}

TEST_F(ElementRefs, TheCheckNamesTheHolderOfAReferenceLeftOnAFreedElement)
{
    C2UIDummy element;
    CUIElementRef<C2UIElement> kept;
    kept = &element;
    CUIElementRefBase::CheckNoneName(&element);
#ifndef NDEBUG
    ASSERT_EQ(g_namedHolders.size(), 1u);
    EXPECT_NE(g_namedHolders[0].find("UIElementRefTest.cpp"), std::string::npos) << g_namedHolders[0];
#endif
    g_namedHolders.clear();
    kept = nullptr;
    CUIElementRefBase::CheckNoneName(&element);
    EXPECT_TRUE(g_namedHolders.empty());
}
