// Who holds what in the interface: sequences of operations (normal ones, ones
// that fail halfway and ones run from inside handlers), each followed by a
// check of every ownership rule. The same sequences seed the ui_tree_ops fuzz target.
#include "tests/ui/UITreeOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Inside the toolkit's test namespace: the helpers' short names stay out of
// the files compiled in the same batch.
namespace uitree
{
namespace
{
// Packs a window slot and an element index into one operand byte: the slot in bits 3 and 4, the
// index in bits 0 to 2. E(1, 1) is 9 and E(0, 5) is 5. Both are masked, so slot 4 would wrap round
// to slot 0 and index 8 to index 0.
constexpr uint8_t E(int32_t slot, int32_t index)
{
    return static_cast<uint8_t>(((slot & 3) << 3) | (index & 7));
}

// Takes slot and index as two operands, not as one E() code like the other element operations.
SOp Add(int32_t slot, int32_t index)
{
    return {OpAddElement, static_cast<uint8_t>(slot), static_cast<uint8_t>(index)};
}
// Operands left out are 0, which is also a real value: it is window slot 0 and the code E(0, 0).
SOp Do(EOp op, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0, uint8_t d = 0, uint8_t e = 0)
{
    return {op, a, b, c, d, e};
}

// True if the pair occurs anywhere in the log; order and repeats are not looked at. The log names
// elements by serial, so it can still be asked about an element that has since been removed.
bool Logged(const CWorld& world, uint32_t serial, int32_t type)
{
    for (const auto& [who, what] : world.DragLog())
    {
        if (who == serial && what == type)
            return true;
    }
    return false;
}

// Gives 0 for an empty place and for an element that is no CTreeElement. Serials start at 1, so 0
// is never mistaken for one. A rebuilt element takes the next free serial, which is how the cases
// tell it from the element it replaced.
uint32_t SerialAt(const CWorld& world, uint8_t code)
{
    const auto* element = dynamic_cast<const CTreeElement*>(world.Element(code));
    return element != nullptr ? element->m_serial : 0;
}

// The operations run in order in a fresh world, and expect runs once after the last of them. The
// name goes into the failure messages.
struct Case
{
    const char* name;
    std::vector<SOp> ops;
    std::function<void(CWorld&)> expect;
};

// Elements get serials 1, 2, 3 ... in the order they are added; every third has a companion.
const std::vector<Case>& OwnershipCases()
{
    // Built on the first call and kept, so the returned reference stays valid for the caller's
    // loop.
    static const std::vector<Case> cases = {
        {"a removed parent lets its children go",
         {Add(0, 1), Add(0, 2), Add(0, 3), Do(OpAddChild, E(0, 1), E(0, 2)), Do(OpAddChild, E(0, 2), E(0, 3)),
          Do(OpRemoveElement, E(0, 2)), Do(OpCascade, E(0, 1), 0), Do(OpCascade, E(0, 3), 4)},
         [](CWorld& w) {
             // Element 2 was the middle of the chain 1 - 2 - 3, so its removal has to clear both
             // directions: the entry in 1's child list and the parent pointer in 3. The cascades
             // run on both neighbours after it has gone.
             EXPECT_EQ(w.Element(E(0, 1))->GetChildCount(), 0);
             EXPECT_EQ(w.Element(E(0, 3))->GetParent(), nullptr);
         }},
        {"a child given a new parent leaves the old one's list",
         {Add(0, 1), Add(0, 2), Add(0, 3), Do(OpAddChild, E(0, 1), E(0, 2)), Do(OpAddChild, E(0, 3), E(0, 2)),
          Do(OpRemoveElement, E(0, 2)), Do(OpCascade, E(0, 1), 0)},
         [](CWorld& w) { EXPECT_EQ(w.Element(E(0, 1))->GetChildCount(), 0); }},
        {"a removed child leaves its parent's list before the cascades run",
         {Add(0, 1), Add(0, 2), Do(OpAddChild, E(0, 1), E(0, 2)), Do(OpRemoveElement, E(0, 2)),
          Do(OpCascade, E(0, 1), 0), Do(OpCascade, E(0, 1), 3), Do(OpCascade, E(0, 1), 4)},
         [](CWorld& w) { EXPECT_EQ(w.Element(E(0, 1))->GetChildCount(), 0); }},
        {"a handler rebuilds a row of its window that has children",
         {Add(0, 1), Add(0, 2), Add(0, 3), Do(OpAddChild, E(0, 2), E(0, 3)),
          Do(OpBindClick, E(0, 1), OpRebuild, E(0, 2)), Do(OpClick, E(0, 1)), Do(OpCascade, E(0, 2), 0)},
         [](CWorld& w) {
             // The three added elements used serials 1 to 3, so 4 shows that the row really was
             // replaced from inside the click on element 1. Its child survives but isn't handed on
             // to the new row.
             EXPECT_EQ(SerialAt(w, E(0, 2)), 4u);
             EXPECT_EQ(w.Element(E(0, 3))->GetParent(), nullptr);
         }},
        {"a handler removes its own element and its parent",
         {Add(0, 1), Add(0, 2), Do(OpAddChild, E(0, 1), E(0, 2)), Do(OpBindClick, E(0, 2), OpRemoveElement, E(0, 1)),
          Do(OpClick, E(0, 2)), Do(OpBindClick, E(0, 2), OpRemoveElement, E(0, 2)), Do(OpClick, E(0, 2))},
         [](CWorld& w) {
             // Two clicks are needed: the first handler removes the parent while the child's click
             // is running, then the handler is bound again so that the second click removes the
             // clicked element itself.
             EXPECT_EQ(w.Element(E(0, 1)), nullptr);
             EXPECT_EQ(w.Element(E(0, 2)), nullptr);
         }},
        {"links, drag lists, attached lists and tab pages drop a removed element",
         {Add(0, 1), Add(0, 2), Add(0, 3), Add(0, 4), Do(OpLink, E(0, 1), E(0, 2)), Do(OpDragAlong, E(0, 3), E(0, 2)),
          Do(OpDragAlong, E(0, 3), E(0, 2)), Do(OpAttach, E(0, 3), E(0, 2)), Do(OpTabPage, E(0, 4), E(0, 2)),
          Do(OpRemoveElement, E(0, 2))},
         [](CWorld& w) {
             // Element 2 is held in four ways by three elements. It was added to the drag list
             // twice, so a count of 0 also shows that no second entry is left behind.
             EXPECT_EQ(w.Element(E(0, 1))->GetLinkedElement(), nullptr);
             EXPECT_EQ(w.Element(E(0, 3))->GetDragAlongElements().GetCount(), 0);
             EXPECT_EQ(w.Element(E(0, 3))->GetAttachedElements().GetCount(), 0);
             EXPECT_EQ(w.Element(E(0, 4))->GetTabPage(), nullptr);
         }},
        {"an element freed without RemoveElement is let go by every element and window holding it",
         {Add(0, 1), Add(0, 2), Add(1, 1), Add(0, 3), Do(OpLink, E(0, 1), E(0, 2)), Do(OpDragAlong, E(1, 1), E(0, 2)),
          Do(OpAttach, E(0, 3), E(0, 2)), Do(OpTabPage, E(0, 3), E(0, 2)), Do(OpGamepadMove, E(0, 2), 0),
          Do(OpDestroy, E(0, 2))},
         [](CWorld& w) {
             // The holders sit in both windows here: element E(1, 1) has the freed one in its drag
             // list, so clearing only the window it lived in would not be enough.
             EXPECT_EQ(w.Element(E(0, 2)), nullptr);
             EXPECT_EQ(w.Element(E(0, 1))->GetLinkedElement(), nullptr);
             EXPECT_EQ(w.Element(E(1, 1))->GetDragAlongElements().GetCount(), 0);
             EXPECT_EQ(w.Element(E(0, 3))->GetAttachedElements().GetCount(), 0);
             EXPECT_EQ(w.Element(E(0, 3))->GetTabPage(), nullptr);
         }},
        {"a tab page whose linked element goes is dropped",
         {Add(0, 1), Add(0, 2), Add(0, 3), Do(OpLink, E(0, 2), E(0, 3)), Do(OpTabPage, E(0, 1), E(0, 2)),
          Do(OpRemoveElement, E(0, 3))},
         [](CWorld& w) { EXPECT_EQ(w.Element(E(0, 1))->GetTabPage(), nullptr); }},
        {"the gamepad focus never moves onto a removed linked element",
         {Add(0, 0), Add(0, 1), Add(0, 2), Do(OpLink, E(0, 1), E(0, 2)), Do(OpRemoveElement, E(0, 2)),
          Do(OpGamepadMove, E(0, 0), 1)},
         [](CWorld& w) { EXPECT_EQ(w.Window(0)->GetFocusElement(), w.Element(E(0, 1))); }},
        {"links into a removed window are dropped",
         {Add(0, 1), Add(1, 1), Do(OpLink, E(0, 1), E(1, 1)), Do(OpDragAlong, E(0, 1), E(1, 1)),
          Do(OpAddChild, E(1, 1), E(0, 1)), Do(OpRemoveWindow, 1), Do(OpCascade, E(0, 1), 0)},
         [](CWorld& w) {
             // The removed window's element was both the link target and the parent of an element
             // in window 0, so both pointers cross from one window to the other.
             EXPECT_EQ(w.Element(E(0, 1))->GetLinkedElement(), nullptr);
             EXPECT_EQ(w.Element(E(0, 1))->GetParent(), nullptr);
         }},
        {"a running drag lets go of a removed element it carries along",
         {Add(0, 1), Add(0, 2), Add(0, 3), Do(OpDragAlong, E(0, 1), E(0, 3)), Do(OpAttach, E(0, 1), E(0, 2)),
          Do(OpStartDrag, E(0, 1), 1), Do(OpRemoveElement, E(0, 3))},
         [](CWorld& w) {
             // The drag itself must survive, as only a carried element went and not the source.
             // The assertion also ends the check before the drag record is read for a drag that
             // isn't running.
             ASSERT_TRUE(w.UI().IsDragActive());
             EXPECT_EQ(w.UI().GetDragInfo().dragAlong.GetCount(), 0);
             // Element 2 has no companion: the record carries a copy of it, its own.
             ASSERT_EQ(w.UI().GetDragInfo().attached.GetCount(), 1);
             EXPECT_TRUE(w.UI().GetDragInfo().attached[0]->IsDragCopy());
         }},
        {"a removal of many lets go of each as a single removal does, once, and skips another window's",
         {Add(0, 1), Add(0, 2), Add(0, 3), Add(0, 4), Add(1, 1), Do(OpAddChild, E(0, 1), E(0, 2)),
          Do(OpAddChild, E(0, 3), E(0, 4)), Do(OpLink, E(0, 1), E(0, 3)), Do(OpDragAlong, E(1, 1), E(0, 3)),
          Do(OpRemoveElements, 0, (1u << 2) | (1u << 3), 3, E(1, 1)), Do(OpCascade, E(0, 1), 0)},
         [](CWorld& w) {
             // The mask (1 << 2) | (1 << 3) is 12 and picks elements 2 and 3. Element 2 was a
             // child of a survivor and element 3 the parent of one, so both directions of the tree
             // are checked, along with the link and the drag list.
             EXPECT_EQ(w.Element(E(0, 2)), nullptr);
             EXPECT_EQ(w.Element(E(0, 3)), nullptr);
             EXPECT_EQ(w.Element(E(0, 1))->GetChildCount(), 0);
             EXPECT_EQ(w.Element(E(0, 1))->GetLinkedElement(), nullptr);
             EXPECT_EQ(w.Element(E(0, 4))->GetParent(), nullptr);
             // The element of window 1 was named in a removal meant for window 0 and must still be
             // there; the next line dereferences it.
             ASSERT_NE(w.Element(E(1, 1)), nullptr);
             EXPECT_EQ(w.Element(E(1, 1))->GetDragAlongElements().GetCount(), 0);
         }},
        {"a removal of many that holds the drag source cancels the drag first",
         {Add(0, 1), Add(0, 2), Do(OpStartDrag, E(0, 1), 1), Do(OpRemoveElements, 0, (1u << 1) | (1u << 2))},
         [](CWorld& w) {
             // The mask is 6: the source, element 1, and its neighbour. The refusal must be logged
             // under serial 1 although the source is gone by now, so it had to be told before it
             // was removed.
             EXPECT_FALSE(w.UI().IsDragActive());
             EXPECT_TRUE(Logged(w, 1, UIMSG_DRAG_REFUSED));
             EXPECT_EQ(w.Element(E(0, 1)), nullptr);
             EXPECT_EQ(w.Element(E(0, 2)), nullptr);
         }},
        {"a refused drag start keeps nothing",
         {Add(0, 1), Add(0, 3), Add(0, 2), Do(OpDragAlong, E(0, 1), E(0, 2)), Do(OpStartDrag, E(0, 1), 0)},
         [](CWorld& w) { EXPECT_FALSE(w.UI().IsDragActive()); }},
        {"removing the drag source outside a drop cancels the drag with 74 while it is whole",
         {Add(0, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpRemoveElement, E(0, 1))},
         [](CWorld& w) {
             // The 74 of the case names is UIMSG_DRAG_REFUSED, and the 75 further down is
             // UIMSG_DRAG_TAKEN.
             EXPECT_FALSE(w.UI().IsDragActive());
             EXPECT_TRUE(Logged(w, 1, UIMSG_DRAG_REFUSED));
         }},
        {"the source's refusal handler removes the source again",
         {Add(0, 1), Do(OpBindClick, E(0, 1), OpRemoveElement, E(0, 1)), Do(OpStartDrag, E(0, 1), 1),
          Do(OpRemoveElement, E(0, 1))},
         [](CWorld& w) {
             // The removals nest: the outer one cancels the drag, the refusal runs the bound
             // handler, and that removes the same element. The outer removal then has to cope with
             // its element having gone.
             EXPECT_FALSE(w.UI().IsDragActive());
             EXPECT_EQ(w.Element(E(0, 1)), nullptr);
         }},
        {"a drop whose target removes the source refuses nothing",
         {Add(0, 1), Add(1, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpDrop, E(1, 1), 1, OpRemoveElement, E(0, 1))},
         [](CWorld& w) {
             // The source has serial 1 and the target serial 2. The target got its drop message,
             // and removing the source inside it must not count as a cancelled drag, as it would
             // outside a drop.
             EXPECT_FALSE(Logged(w, 1, UIMSG_DRAG_REFUSED));
             EXPECT_TRUE(Logged(w, 2, UIMSG_DRAG_DROP));
         }},
        {"a drop whose target removes the target itself",
         {Add(0, 1), Add(1, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpDrop, E(1, 1), 1, OpRemoveElement, E(1, 1))},
         [](CWorld& w) {
             // The source is still answered after the target that accepted the drop has gone.
             EXPECT_EQ(w.Element(E(1, 1)), nullptr);
             EXPECT_TRUE(Logged(w, 1, UIMSG_DRAG_TAKEN));
         }},
        {"a drop whose target rebuilds the source tells the new source 75",
         {Add(0, 1), Add(1, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpDrop, E(1, 1), 1, OpRebuild, E(0, 1))},
         [](CWorld& w) {
             // Serials 1 and 2 were used, so the rebuilt source is 3. The answer goes to the
             // element now standing in the source's place, not to the one that started the drag.
             EXPECT_EQ(SerialAt(w, E(0, 1)), 3u);
             EXPECT_TRUE(Logged(w, 3, UIMSG_DRAG_TAKEN));
             EXPECT_FALSE(Logged(w, 1, UIMSG_DRAG_REFUSED));
         }},
        {"a drop whose target hides the source window still answers 75",
         {Do(OpShow, 0), Add(0, 1), Add(1, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpDrop, E(1, 1), 1, OpHide, 0)},
         [](CWorld& w) {
             // Hiding the window leaves the source in existence, so the accepted drop is answered
             // as usual and isn't turned into a refusal.
             EXPECT_TRUE(Logged(w, 1, UIMSG_DRAG_TAKEN));
             EXPECT_FALSE(Logged(w, 1, UIMSG_DRAG_REFUSED));
         }},
        {"a drop whose target removes the source window answers nobody",
         {Add(0, 1), Add(1, 1), Do(OpStartDrag, E(0, 1), 1), Do(OpDrop, E(1, 1), 1, OpRemoveWindow, 0)},
         [](CWorld& w) {
             // With its window the source has gone too, so there is nobody to answer, but the drag
             // must still end.
             EXPECT_EQ(w.Window(0), nullptr);
             EXPECT_FALSE(w.UI().IsDragActive());
         }},
        {"a refused drop gives the untouched source 74; the source's handler rebuilds it",
         {Add(0, 1), Add(1, 1), Do(OpBindClick, E(0, 1), OpRebuild, E(0, 1)), Do(OpStartDrag, E(0, 1), 1),
          Do(OpDrop, E(1, 1), 0)},
         [](CWorld& w) {
             // The refusal is logged under the old serial 1, and only then does its handler put
             // serial 3 in the same place.
             EXPECT_TRUE(Logged(w, 1, UIMSG_DRAG_REFUSED));
             EXPECT_EQ(SerialAt(w, E(0, 1)), 3u);
         }},
        {"the manager's window functors unbind and rebind themselves inside their call",
         {Do(OpBindWindowFunctor, 0, 1), Do(OpShow, 1), Do(OpShow, 2), Do(OpBindWindowFunctor, 1, 0), Do(OpHide, 1),
          Do(OpHide, 2)},
         [](CWorld& w) { EXPECT_EQ(w.WindowFunctorCalls(), 3); }},
        {"a window functor removes the window being opened",
         {Add(1, 1), Do(OpBindWindowFunctor, 0, 2, 1), Do(OpShow, 1), Do(OpNotifyAll), Do(OpSendAll),
          Do(OpHideAllExcept, 0)},
         [](CWorld& w) { EXPECT_EQ(w.Window(1), nullptr); }},
        {"a click handler removes its own window",
         {Add(2, 1), Do(OpShow, 2), Do(OpBindClick, E(2, 1), OpRemoveWindow, 2), Do(OpClick, E(2, 1)),
          Do(OpCreateWindow, 2), Do(OpShow, 2)},
         [](CWorld& w) { EXPECT_NE(w.Window(2), nullptr); }},
        {"removed windows leave the window map and the saved modal records",
         {Do(OpShow, 0), Do(OpPushModal), Do(OpShow, 2, 1), Do(OpRemoveWindow, 2), Do(OpNotifyAll),
          Do(OpHideAllExcept, 1), Do(OpSendAll), Do(OpCreateWindow, 2), Do(OpPopModal)},
         [](CWorld& w) {
             // One push and one pop balance, even though window 2 was removed and made again
             // between them.
             EXPECT_TRUE(w.UI().GetModalStack().IsEmpty());
             EXPECT_TRUE(w.Window(0)->IsVisible());  // hidden after the push, restored by the pop
             EXPECT_FALSE(w.Window(2)->IsVisible()); // made after the push: no record of it
         }},
        {"operations on what is not there fail without changing anything",
         {Do(OpRemoveElement, E(0, 5)), Do(OpDrop, E(0, 5), 1), Add(0, 1), Do(OpDrop, E(0, 1), 1), Do(OpPopModal),
          Do(OpRemoveWindow, 3), Do(OpRemoveWindow, 3), Do(OpShow, 3), Add(3, 1), Do(OpAddChild, E(0, 1), E(0, 1)),
          Do(OpRemoveChild, E(0, 1), E(0, 1)), Do(OpStartDrag, E(3, 1), 1)},
         [](CWorld& w) {
             // Element 1 is the one addition that succeeds. Making it its own child must be
             // refused, which is why it has no parent, and the drag from window 3 can't start
             // because that window was removed.
             EXPECT_NE(w.Element(E(0, 1)), nullptr);
             EXPECT_EQ(w.Element(E(0, 1))->GetParent(), nullptr);
             EXPECT_FALSE(w.UI().IsDragActive());
         }},
    };
    return cases;
}
} // namespace

TEST(UITreeOwnership, EveryRuleHoldsAfterEachOperation)
{
    for (const Case& c : OwnershipCases())
    {
        // A new world for each case restarts the serials at 1 and keeps one case's leftovers out
        // of the next.
        CWorld world;
        for (size_t i = 0; i < c.ops.size(); ++i)
        {
            world.Apply(c.ops[i]);
            // Check() returns a description of the broken rule, or an empty string. Stopping at
            // the first one names the operation that caused it, counted from 0, and keeps later
            // operations from running on a damaged tree.
            const std::string broken = world.Check();
            ASSERT_TRUE(broken.empty()) << c.name << ", operation " << i << ": " << broken;
        }
        c.expect(world);
        // The expectations inside expect don't know the case's name, and a fatal one only leaves
        // the lambda. HasFailure() covers the whole test so far, so leaving here also keeps a
        // later case from being blamed.
        if (testing::Test::HasFailure())
            FAIL() << c.name;
    }
}

TEST(UITreeOwnership, RemovedWindowLeavesEverySavedModalRecord)
{
    CWorld world;
    C2UI& ui = world.UI();
    // Kept only to be compared with the records; it is never dereferenced after the removal.
    const C2UIHandler* removed = world.Window(2);
    // Two pushes with nothing between them put window 2 into both saved sets, so a removal that
    // cleaned only the top one would be caught.
    ui.PushModalState();
    ui.PushModalState();
    world.Apply(Do(OpRemoveWindow, 2));
    ASSERT_EQ(ui.GetModalStack().GetCount(), 2);
    for (const auto& records : ui.GetModalStack())
    {
        // One record is missing and those of the other windows stay: the removal takes out single
        // records, not a whole saved set.
        EXPECT_EQ(records.GetCount(), kSlots - 1);
        for (const C2UI::SHandlerContainer& record : records)
            EXPECT_NE(record.handler, removed);
    }
    EXPECT_EQ(ui.GetHandler(kFirstWindowId + 2), nullptr);
}

TEST(UITreeOwnership, ALaterWindowUnderTheSameIdKeepsItsRegistration)
{
    CWorld world;
    C2UI& ui = world.UI();
    constexpr uint32_t kId = 900;
    auto* first = new CTreeWindow(&ui, kId);
    // Constructing a window registers it, and the second one takes over the id from the first.
    auto* second = new CTreeWindow(&ui, kId);
    // The removal names the window and not the id, so it must leave the entry alone when that now
    // belongs to another window. The test deletes both windows itself, each after its removal.
    ui.RemoveHandler(first);
    delete first;
    EXPECT_EQ(ui.GetHandler(kId), second);
    ui.RemoveHandler(second);
    delete second;
    // The first window must not come back under the id once the second has gone.
    EXPECT_EQ(ui.GetHandler(kId), nullptr);
    EXPECT_TRUE(world.Check().empty()) << world.Check();
}
} // namespace uitree
