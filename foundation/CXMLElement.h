#pragma once

#include "foundation/A2Array.h"
#include "foundation/C2String.h"

// One element of a parsed XML text file: a name, the unescaped text content and the owned children.
class CXMLElement
{
public:
    CXMLElement(const C2String& name, CXMLElement* parent);
    ~CXMLElement();

    CXMLElement(const CXMLElement&) = delete;
    CXMLElement& operator=(const CXMLElement&) = delete;

    void AddChild(CXMLElement* element);
    // The names from the element below the root down to this one, joined by backslashes; the root and
    // the elements directly below it give their own name.
    C2String GetPath() const;
    CXMLElement* FindChild(const C2String& name, bool recursive);
    // Without recursive: a copy of the children. With recursive: the children, then each child's own
    // collection in turn.
    void CollectElements(A2Array<CXMLElement*>& out, bool recursive) const;
    void DeleteChildren();

    C2String m_name;
    A2Array<CXMLElement*> m_children;
    C2String m_text;
    CXMLElement* m_pParent = nullptr;
};
