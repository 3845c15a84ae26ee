#pragma once
// A pointer to an interface element that the element's removal or
// destruction clears. Every element keeps the references that name it in a
// list; when it is removed from its window, or freed by any other path (a
// window's or the manager's teardown, a widget deleting its own parts), it
// clears each of them before anything can follow them. A holder needs no
// sweep and no flag: a cleared reference reads as null.
//
// The build with assertions also keeps every live reference in one table and,
// when an element is freed, fails naming the holder (where the reference was
// made) of any reference that still names it.
#include "foundation/A2Array.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class C2UIElement;
class CUIElementRefList;

// Where a reference was made. The compilers' own builtins, because
// std::source_location is missing from the clang the fuzz build uses.
struct SUIRefHolder
{
    const char* function;
    const char* file;
    unsigned line;
    static constexpr SUIRefHolder Here(const char* function = __builtin_FUNCTION(),
                                       const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {function, file, line};
    }
};

class CUIElementRefBase
{
public:
    explicit CUIElementRefBase(SUIRefHolder holder = SUIRefHolder::Here());
    CUIElementRefBase(const CUIElementRefBase& other);
    CUIElementRefBase& operator=(const CUIElementRefBase& other);
    ~CUIElementRefBase() { Unlink(); }

    C2UIElement* GetElement() const { return m_pElement; }
    explicit operator bool() const { return m_pElement != nullptr; }

    // Lets go of every reference that names the element: each reads null
    // afterwards, and a list drops its entry. The element calls it when it is
    // removed and when it is freed.
    static void ClearAll(C2UIElement* element);
    // The check of the build with assertions: fails, naming the holder, when a
    // reference still names the element being freed. Nothing in other builds.
    static void CheckNoneName(const C2UIElement* element);
    // What the check does when it fails; it aborts unless a test replaces it.
    using FailureSink = void (*)(const char* holder);
    static FailureSink SetFailureSink(FailureSink sink);

protected:
    // Names another element (or none); the typed pointer is kept by the derived reference.
    void Link(C2UIElement* element);
    void Unlink();

private:
    friend class CUIElementRefList;
    C2UIElement* m_pElement = nullptr;
    CUIElementRefBase* m_pPrev = nullptr; // in the element's list
    CUIElementRefBase* m_pNext = nullptr;
    CUIElementRefList* m_pList = nullptr; // the list this reference is an entry of, if any
#ifndef NDEBUG
    SUIRefHolder m_Holder{};
#endif
};

template <class T> class CUIElementRef : public CUIElementRefBase
{
public:
    CUIElementRef(SUIRefHolder holder = SUIRefHolder::Here()) : CUIElementRefBase(holder) {}
    explicit CUIElementRef(T* element, SUIRefHolder holder = SUIRefHolder::Here())
        : CUIElementRefBase(holder)
    {
        Set(element);
    }
    CUIElementRef(const CUIElementRef& other) : CUIElementRefBase(other), m_pTyped(other.Get()) {}
    CUIElementRef& operator=(const CUIElementRef& other)
    {
        if (this != &other)
            Set(other.Get());
        return *this;
    }
    CUIElementRef& operator=(T* element)
    {
        Set(element);
        return *this;
    }

    // Null once the element was removed or freed.
    T* Get() const { return GetElement() != nullptr ? m_pTyped : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    void Set(T* element)
    {
        Link(element);
        m_pTyped = element;
    }
    T* m_pTyped = nullptr;
};

// A list of element references: an entry leaves the list when its element is
// removed or freed, so the list only ever names live elements. Read as a
// plain array of pointers.
class CUIElementRefList
{
public:
    CUIElementRefList() = default;
    CUIElementRefList(const CUIElementRefList&) = delete;
    CUIElementRefList& operator=(const CUIElementRefList&) = delete;
    ~CUIElementRefList() { Clear(); }

    void Add(C2UIElement* element, SUIRefHolder holder = SUIRefHolder::Here());
    void Clear();
    int32_t GetCount() const { return m_Elements.GetCount(); }
    bool Contains(const C2UIElement* element) const
    {
        return std::find(m_Elements.begin(), m_Elements.end(), element) != m_Elements.end();
    }
    const A2Array<C2UIElement*>& Elements() const { return m_Elements; }
    operator const A2Array<C2UIElement*>&() const { return m_Elements; }
    C2UIElement* operator[](int32_t index) const { return m_Elements[index]; }
    std::vector<C2UIElement*>::const_iterator begin() const { return m_Elements.begin(); }
    std::vector<C2UIElement*>::const_iterator end() const { return m_Elements.end(); }

private:
    friend class CUIElementRefBase;
    // The element of the entry is gone: the entry leaves the list.
    void Drop(CUIElementRefBase* entry);

    A2Array<C2UIElement*> m_Elements;
    std::vector<CUIElementRefBase*> m_Entries; // owned, parallel to m_Elements
};
