#pragma once

#include "foundation/C2String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class C2ErrorLogger;
class CXMLElement;

// Reader for the XML subset of the text files: nested elements with text, no attributes. The file is
// decoded from UTF-8, prepared (trimmed, prolog and "//" comments dropped, white space other than
// blanks removed) and parsed once from the front with a cursor.
class CXML
{
public:
    // Deeper elements than this are not parsed as children; the parse goes on after them.
    static constexpr int32_t kMaxDepth = 256;

    explicit CXML(const C2String& path);
    // An empty reader; LoadText parses a document held in memory.
    CXML();
    virtual ~CXML();

    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    bool Load(const C2String& path);
    bool LoadText(const uint8_t* data, size_t size);

    bool IsLoaded() const { return m_bLoaded; }
    CXMLElement* GetRoot() const { return m_pRoot; }
    const C2String& GetFileName() const { return m_fileName; }
    // The text as the parser saw it (after preparation); kept while the reader lives.
    const std::u16string& GetPreparedText() const { return m_prepared; }

    static C2String UnescapeText(const char16_t* text, size_t length);

    // Decodes and prepares the bytes of a file: trim, drop the prolog, drop "//" comments up to the
    // line feed, drop every white-space character other than the blank.
    static void PrepareText(const uint8_t* data, size_t size, std::u16string& out);

private:
    CXMLElement* Parse(CXMLElement* parent, size_t& pos, int32_t depth);
    void Clear();

    std::unique_ptr<C2ErrorLogger> m_pReportLog;
    CXMLElement* m_pRoot = nullptr;
    bool m_bLoaded = false;
    C2String m_fileName;
    std::u16string m_prepared;
    size_t m_noGreaterFrom = std::u16string::npos; // no '>' at or after this position
};
