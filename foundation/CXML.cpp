#include "foundation/CXML.h"

#include "foundation/C2ErrorLogger.h"
#include "foundation/CXMLElement.h"
#include "foundation/ReadFileBytes.h"
#include "foundation/Utf8Decode.h"
#include "platform/TextChars.h"

#include <algorithm>
#include <vector>

namespace
{
const char16_t* const kReportFile = u"LOGS\\XMLReport.txt";

} // namespace

CXML::CXML() : m_pReportLog(std::make_unique<C2ErrorLogger>(C2String(kReportFile))) {}

CXML::CXML(const C2String& path) : CXML()
{
    m_fileName = path;
    m_bLoaded = true;
    Load(path);
}

CXML::~CXML()
{
    Clear();
}

void CXML::Clear()
{
    delete m_pRoot; // the element's destructor deletes its subtree
    m_pRoot = nullptr;
}

bool CXML::Load(const C2String& path)
{
    m_fileName = path;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
    {
        m_pReportLog->Write(0, u"Could not open xml file: %s", path);
        m_bLoaded = false;
        return false;
    }
    return LoadText(bytes.data(), bytes.size());
}

bool CXML::LoadText(const uint8_t* data, size_t size)
{
    Clear();
    PrepareText(data, size, m_prepared);
    m_noGreaterFrom = std::u16string::npos;
    size_t pos = 0;
    m_pRoot = Parse(nullptr, pos, 0);
    m_bLoaded = true;
    return true;
}

namespace
{
// White space of the wide classification; the common ASCII case without a call.
inline bool IsSpace(char16_t c)
{
    return c < 0x80 ? (c == u' ' || (c >= 0x09 && c <= 0x0D)) : platform::IsTextSpace(c);
}
} // namespace

void CXML::PrepareText(const uint8_t* data, size_t size, std::u16string& out)
{
    // The decoded text is scratch; keeping its storage per thread spares a large allocation per file.
    thread_local std::u16string decoded;
    decoded.clear();
    DecodeUtf8(data, size, decoded);

    // Trim white space at both ends.
    size_t begin = 0, end = decoded.size();
    while (begin < end && IsSpace(decoded[begin]))
        ++begin;
    while (end > begin && IsSpace(decoded[end - 1]))
        --end;

    // The prolog: everything up to "?>" and the one character after it. A file without one keeps
    // all its text (dropping two characters of the root's tag would lose the whole document).
    for (size_t i = begin; i + 1 < end; ++i)
    {
        if (decoded[i] == u'?' && decoded[i + 1] == u'>')
        {
            begin = std::min(i + 3, end);
            break;
        }
    }

    // Comments, then white space other than the blank, in one pass. Comments are found in the text
    // before the white space is removed, as the two steps run in that order.
    out.clear();
    out.reserve(end - begin);
    size_t noLineFeedFrom = std::u16string::npos; // no line feed at or after this position
    for (size_t i = begin; i < end;)
    {
        const char16_t c = decoded[i];
        if (c == u'/' && i + 1 < end && decoded[i + 1] == u'/')
        {
            size_t lf = std::u16string::npos;
            if (noLineFeedFrom == std::u16string::npos || i + 2 < noLineFeedFrom)
            {
                const char16_t* first = decoded.data() + i + 2;
                const char16_t* last = decoded.data() + end;
                const char16_t* found = std::find(first, last, u'\n');
                if (found != last)
                    lf = static_cast<size_t>(found - decoded.data());
                else
                    noLineFeedFrom = i + 2;
            }
            if (lf != std::u16string::npos)
            {
                i = lf; // the line feed itself is dropped below as white space
                continue;
            }
            out.push_back(u'/');
            out.push_back(u'/');
            i += 2;
            continue;
        }
        if (c == u' ' || !IsSpace(c))
            out.push_back(c);
        ++i;
    }
}

C2String CXML::UnescapeText(const char16_t* text, size_t length)
{
    // "&lt;", then "&gt;", then backslash-n; none of the replacements can form another pattern, so
    // one pass gives the same result as three.
    thread_local std::u16string out;
    out.clear();
    for (size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        if (c == u'&' && length - i >= 4 && text[i + 2] == u't' && text[i + 3] == u';')
        {
            if (text[i + 1] == u'l')
            {
                out.push_back(u'<');
                i += 3;
                continue;
            }
            if (text[i + 1] == u'g')
            {
                out.push_back(u'>');
                i += 3;
                continue;
            }
        }
        if (c == u'\\' && i + 1 < length && text[i + 1] == u'n')
        {
            out.push_back(u'\n');
            ++i;
            continue;
        }
        out.push_back(c);
    }
    // A zero unit inside the text would end the string early; the preparation stops at the first zero
    // byte, so none gets here.
    return C2String(out.c_str());
}

CXMLElement* CXML::Parse(CXMLElement* parent, size_t& pos, int32_t depth)
{
    std::u16string& text = m_prepared;
    const size_t a = text.find(u'<', pos);
    if (a == std::u16string::npos)
        return nullptr;
    if (a + 1 < text.size() && text[a + 1] == u'/')
        return nullptr; // the parent's closing tag
    if (depth >= kMaxDepth)
    {
        // Too deep: leave the rest to the ancestors, which skip it as mismatched closing tags.
        m_pReportLog->Write(0, u"Elements nested too deeply. File: %s", m_fileName);
        return nullptr;
    }
    // Once no '>' follows some position, none follows any later one: remember it, so a text full of
    // '<' without '>' is not searched to its end again for every '<'.
    size_t c = std::u16string::npos;
    if (pos < m_noGreaterFrom)
    {
        c = text.find(u'>', pos);
        if (c == std::u16string::npos)
            m_noGreaterFrom = pos;
    }
    const C2String parentPath = C2String();
    if (c == std::u16string::npos || c < a)
    {
        if (m_pReportLog->WritesAnything())
            m_pReportLog->Write(0,
                                u"Found ending tag before closing tag! It should be around the child of: %s. File: %s",
                                parent ? parent->GetPath() : parentPath, m_fileName);
        pos = a + 1;
        return nullptr;
    }
    if (c == a + 1)
    {
        if (m_pReportLog->WritesAnything())
            m_pReportLog->Write(0, u"Found empty tag! It should be around the child of: %s. File: %s",
                                parent ? parent->GetPath() : parentPath, m_fileName);
        pos = a + 1;
        return nullptr;
    }
    // The '>' after the name is borrowed as its terminator while the name is made.
    text[c] = 0;
    const C2String name(text.data() + a + 1);
    text[c] = u'>';
    pos = c + 1;

    CXMLElement* element = new CXMLElement(name, parent);
    if (pos < text.size() && text[pos] != u'<')
    {
        size_t next = text.find(u'<', pos);
        if (next == std::u16string::npos)
            next = text.size();
        element->m_text = UnescapeText(text.data() + pos, next - pos);
        pos = next;
    }
    if (parent != nullptr)
        parent->AddChild(element);

    while (Parse(element, pos, depth + 1) != nullptr)
    {
    }

    // The closing tag "</name>".
    const size_t nameLength = c - a - 1;
    if (text.size() - pos >= nameLength + 3 && text[pos] == u'<' && text[pos + 1] == u'/' &&
        std::char_traits<char16_t>::compare(text.data() + pos + 2, text.data() + a + 1, nameLength) == 0 &&
        text[pos + 2 + nameLength] == u'>')
    {
        pos += nameLength + 3;
        return element;
    }
    const size_t gt = pos < m_noGreaterFrom ? text.find(u'>', pos) : std::u16string::npos;
    const size_t skipTo = gt == std::u16string::npos ? text.size() : gt + 1;
    if (m_pReportLog->WritesAnything())
    {
        C2String found;
        found.Assign(text.data() + pos, static_cast<int32_t>(skipTo - pos));
        const C2String expected = C2String(u"</") + name + u">";
        if (parent != nullptr)
            m_pReportLog->Write(0,
                                u"Closer tag is different what we expected! It should be %s but its %s! It should "
                                u"be around the child of: %s. File: %s",
                                expected, found, parent->GetPath(), m_fileName);
        else
            m_pReportLog->Write(0, u"Closer tag is different what we expected! It should be %s but its %s! File: %s",
                                expected, found, m_fileName);
    }
    pos = skipTo;
    return element;
}
