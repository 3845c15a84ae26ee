/*
 * Threads the references to an element into a doubly linked list that starts in the element, so
 * that the element can reach and null them when it goes. Link and Unlink keep that list; ClearAll
 * empties it, sending references owned by a CUIElementRefList through Drop so that their list
 * entries go too. Builds without NDEBUG mirror each link in a separate table, which CheckNoneName
 * searches by the element's address.
 */
#include "ui/UIElementRef.h"

#include "ui/C2UIElement.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef NDEBUG
#include <unordered_map>
#endif

namespace
{
void AbortOnNamedElement(const char* holder)
{
    std::fprintf(stderr, "an interface element was freed while a reference still names it: held by %s\n", holder);
    std::abort();
}

CUIElementRefBase::FailureSink s_failureSink = &AbortOnNamedElement;

#ifndef NDEBUG
// Every live reference by the element it names: the check's own record, kept
// apart from the elements' lists so that it sees what they might miss.
// Game thread only, like the whole toolkit.
std::unordered_multimap<const C2UIElement*, const CUIElementRefBase*>& LiveReferences()
{
    static std::unordered_multimap<const C2UIElement*, const CUIElementRefBase*> live;
    return live;
}
#endif
} // namespace

CUIElementRefBase::CUIElementRefBase(SUIRefHolder holder)
{
#ifndef NDEBUG
    m_Holder = holder;
#else
    (void)holder;
#endif
}

CUIElementRefBase::CUIElementRefBase(const CUIElementRefBase& other)
{
#ifndef NDEBUG
    // A copy reports the place where its source was made. It does not take over m_pList, so a copy
    // of a list entry belongs to no list.
    m_Holder = other.m_Holder;
#endif
    Link(other.m_pElement);
}

CUIElementRefBase& CUIElementRefBase::operator=(const CUIElementRefBase& other)
{
    if (this != &other)
        Link(other.m_pElement);
    return *this;
}

void CUIElementRefBase::Link(C2UIElement* element)
{
    if (element == m_pElement)
        return;
    Unlink();
    if (element == nullptr)
        return;
    m_pElement = element;
    m_pPrev = nullptr;
    m_pNext = element->m_pFirstReference;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = this;
    element->m_pFirstReference = this;
#ifndef NDEBUG
    LiveReferences().emplace(element, this);
#endif
}

void CUIElementRefBase::Unlink()
{
    if (m_pElement == nullptr)
        return;
#ifndef NDEBUG
    // Runs before m_pElement is reset, because the element is the table's key. Several references
    // may name one element, so the entry is matched by this reference's address.
    auto [first, last] = LiveReferences().equal_range(m_pElement);
    for (auto it = first; it != last; ++it)
    {
        if (it->second == this)
        {
            LiveReferences().erase(it);
            break;
        }
    }
#endif
    // Without a predecessor this reference is the head: unlinking A from A, B, C makes B the
    // element's first reference.
    if (m_pPrev != nullptr)
        m_pPrev->m_pNext = m_pNext;
    else
        m_pElement->m_pFirstReference = m_pNext;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = m_pPrev;
    m_pElement = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

void CUIElementRefBase::ClearAll(C2UIElement* element)
{
    if (element == nullptr)
        return;
    // Each reference leaves the element's list before the next is read: a
    // list that drops its entry frees it.
    while (CUIElementRefBase* reference = element->m_pFirstReference)
    {
        // Drop deletes the reference, so it must not be touched afterwards; the loop reads the new
        // head instead.
        if (reference->m_pList != nullptr)
            reference->m_pList->Drop(reference);
        else
            reference->Unlink();
    }
}

void CUIElementRefBase::CheckNoneName(const C2UIElement* element)
{
#ifndef NDEBUG
    auto found = LiveReferences().find(element);
    if (found == LiveReferences().end())
        return;
    const SUIRefHolder& holder = found->second->m_Holder;
    const std::string name =
        std::string(holder.function) + " at " + holder.file + ":" + std::to_string(holder.line);
    // The text lives only until this function returns, so a replacement sink has to copy what it
    // keeps.
    s_failureSink(name.c_str());
#else
    (void)element;
#endif
}

CUIElementRefBase::FailureSink CUIElementRefBase::SetFailureSink(FailureSink sink)
{
    FailureSink previous = s_failureSink;
    // Null restores the default, so s_failureSink can be called without a test.
    s_failureSink = sink != nullptr ? sink : &AbortOnNamedElement;
    return previous;
}

void CUIElementRefList::Add(C2UIElement* element, SUIRefHolder holder)
{
    if (element == nullptr)
        return;
    auto* entry = new CUIElementRef<C2UIElement>(element, holder);
    entry->m_pList = this;
    // Entries and elements are appended together and share an index, which Drop relies on. Adding
    // an element twice makes two entries.
    m_Entries.push_back(entry);
    m_Elements.Add(element);
}

void CUIElementRefList::Clear()
{
    // The base destructor is not virtual, so the delete must go through the type that Add created.
    for (CUIElementRefBase* entry : m_Entries)
        delete static_cast<CUIElementRef<C2UIElement>*>(entry);
    m_Entries.clear();
    m_Elements.Clear();
}

void CUIElementRefList::Drop(CUIElementRefBase* entry)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i] != entry)
            continue;
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        m_Elements.RemoveAt(static_cast<int32_t>(i));
        delete static_cast<CUIElementRef<C2UIElement>*>(entry);
        return;
    }
    // Not an entry of this list after all: only let go of the element.
    entry->Unlink();
}
