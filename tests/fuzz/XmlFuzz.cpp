// XML text files from memory: UTF-8 decoding, preparation, the element tree, the key paths the text
// table builds from it and the language list.
#include "foundation/C2TextTable.h"
#include "foundation/CXML.h"
#include "foundation/CXMLElement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXML xml;
    xml.LoadText(data, size);
    if (CXMLElement* root = xml.GetRoot())
    {
        A2Array<CXMLElement*> elements;
        root->CollectElements(elements, true);
        // Paths of a few elements: every path of a deep tree would cost more than the parse.
        for (int32_t i = 0; i < elements.GetCount() && i < 64; ++i)
            elements[i]->GetPath();
    }
    A2Map<C2String, C2String> languages;
    LoadLanguageListFromText(languages, xml.GetPreparedText());
    return 0;
}
