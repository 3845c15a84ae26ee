/*
 * Keeps a tree of named elements in which each parent owns its children through plain pointers, so
 * deleting an element deletes everything below it. AddChild only appends: the link upward comes
 * from the constructor, and both must name the same parent for GetPath to agree with the tree.
 */
#include "foundation/CXMLElement.h"

CXMLElement::CXMLElement(const C2String& name, CXMLElement* parent) : m_name(name), m_pParent(parent) {}

CXMLElement::~CXMLElement()
{
    DeleteChildren();
}

void CXMLElement::AddChild(CXMLElement* element)
{
    m_children.Add(element);
}

C2String CXMLElement::GetPath() const
{
    // Walk up to the element directly below the root, then join the names from there down.
    A2Array<const CXMLElement*> chain;
    for (const CXMLElement* e = this; e != nullptr && e->m_pParent != nullptr; e = e->m_pParent)
        chain.Add(e);
    if (chain.GetCount() == 0)
        return m_name; // the root itself
    C2String path;
    // The chain starts at this element and climbs, so it is read backwards: B inside A inside the
    // root is stored as B, A and gives A\B.
    for (int32_t i = chain.GetCount() - 1; i >= 0; --i)
    {
        if (path.GetLength() > 0)
            path.AppendChar(u'\\');
        path.Append(chain[i]->m_name);
    }
    return path;
}

CXMLElement* CXMLElement::FindChild(const C2String& name, bool recursive)
{
    // The element itself is tested first, so a search can return its own starting point.
    if (m_name == name)
        return this;
    for (CXMLElement* child : m_children)
    {
        if (recursive)
        {
            if (CXMLElement* found = child->FindChild(name, true))
                return found;
        }
        else if (child->m_name == name)
        {
            return child;
        }
    }
    return nullptr;
}

void CXMLElement::CollectElements(A2Array<CXMLElement*>& out, bool recursive) const
{
    if (!recursive)
    {
        // This replaces what the array held, while the recursive branch below adds to it.
        out = m_children;
        return;
    }
    for (CXMLElement* child : m_children)
        out.Add(child);
    for (CXMLElement* child : m_children)
        child->CollectElements(out, true);
}

void CXMLElement::DeleteChildren()
{
    for (CXMLElement* child : m_children)
        delete child;
    m_children.Clear();
}
