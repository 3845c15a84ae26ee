#include "foundation/C2TextTable.h"

#include "foundation/CXML.h"
#include "foundation/CXMLElement.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/ReadFileBytes.h"
#include "platform/FileSystem.h"
#include "platform/TextChars.h"

#include <string_view>

namespace
{
const char16_t* const kReportFile = u"LOGS\\XMLReport.txt";

C2String FromView(std::u16string_view v)
{
    C2String s;
    s.Assign(v.data(), static_cast<int32_t>(v.size()));
    return s;
}

bool IsConversionLetter(char16_t c)
{
    return c != 0 && std::u16string_view(u"cCdiouxXeEfgGaAnPsS").find(c) != std::u16string_view::npos;
}
} // namespace

bool LoadLanguageListFromText(A2Map<C2String, C2String>& languages, const std::u16string& text)
{
    const std::u16string_view all(text);
    const size_t open = all.find(u"<Languages>");
    if (open == std::u16string_view::npos)
        return false;
    const size_t listStart = open + 11;
    const size_t close = all.find(u"</Languages>", listStart);
    if (close == std::u16string_view::npos)
        return false;
    const size_t namesTag = all.find(u"<LanguageName>");

    std::u16string_view list = all.substr(listStart, close - listStart);
    while (namesTag != std::u16string_view::npos)
    {
        const size_t semicolon = list.find(u';');
        const std::u16string_view code = list.substr(0, semicolon);
        if (!code.empty())
        {
            std::u16string openTag = u"<" + std::u16string(code) + u">";
            std::u16string closeTag = u"</" + std::u16string(code) + u">";
            const size_t a = all.find(openTag, namesTag);
            const size_t b = all.find(closeTag, namesTag);
            if (a != std::u16string_view::npos && b != std::u16string_view::npos && b >= a + openTag.size())
                languages.Set(FromView(code), FromView(all.substr(a + openTag.size(), b - a - openTag.size())));
        }
        if (semicolon == std::u16string_view::npos)
            break;
        list.remove_prefix(semicolon + 1);
    }
    return languages.GetCount() > 0;
}

bool LoadLanguageList(A2Map<C2String, C2String>& languages, const C2String& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    std::u16string prepared;
    CXML::PrepareText(bytes.data(), bytes.size(), prepared);
    return LoadLanguageListFromText(languages, prepared);
}

C2TextTable::C2TextTable(const C2String& languagesFile, const C2String& language)
    : m_languagesFile(languagesFile), m_defaultText(u"Invalid Text!!")
{
    platform::DeleteFile(kReportFile);
    if (!LoadLanguageList(m_languages, m_languagesFile))
        return;
    m_language = language;
    if (m_language.GetLength() == 0)
        m_language = m_languages.begin()->first;
    LoadLanguage();
}

C2TextTable::~C2TextTable() = default;

const char16_t* C2TextTable::Find(const char16_t* key, bool nullIfMissing) const
{
    if (key == nullptr)
        return u"";
    C2String lower(key);
    lower.MakeLower();
    if (const C2String* text = m_texts.Lookup(HashName(lower.GetBuffer())))
        return text->GetBuffer();
    return nullIfMissing ? nullptr : key;
}

const char16_t* C2TextTable::FindById(uint32_t hash, bool nullIfMissing) const
{
    if (const C2String* text = m_texts.Lookup(hash))
        return text->GetBuffer();
    return nullIfMissing ? nullptr : m_defaultText.GetBuffer();
}

C2String C2TextTable::GetLanguageName(const C2String& code) const
{
    return m_languages.Contains(code) ? m_languages.Get(code) : C2String();
}

C2String C2TextTable::FindLanguageCode(const C2String& name) const
{
    for (const auto& entry : m_languages)
        if (entry.second == name)
            return entry.first;
    return C2String();
}

A2Array<C2String> C2TextTable::GetLanguageCodes() const
{
    A2Array<C2String> codes;
    for (const auto& entry : m_languages)
        codes.Add(entry.first);
    return codes;
}

A2Array<C2String> C2TextTable::GetLanguageNames() const
{
    A2Array<C2String> names;
    for (const auto& entry : m_languages)
        names.Add(entry.second);
    return names;
}

void C2TextTable::SetLanguage(const C2String& code)
{
    if (!m_languages.Contains(code) || m_language.EqualsNoCase(code))
        return;
    m_language = code;
    ClearTexts();
    LoadLanguage();
}

void C2TextTable::SetLanguageByName(const C2String& name)
{
    C2String code = FindLanguageCode(name);
    if (code.GetLength() > 0)
        SetLanguage(code);
}

void C2TextTable::ClearTexts()
{
    m_texts.Clear();
}

void C2TextTable::LoadLanguage()
{
    const int32_t slash = m_languagesFile.ReverseFind(u'\\');
    const C2String folder = slash >= 0 ? m_languagesFile.Left(slash + 1) : C2String();
    A2Array<C2String> files;
    ListFilesRecursive(folder, u"*.xml", files, C2String());
    for (const C2String& name : files)
        LoadXmlFile(folder + name);
}

void C2TextTable::LoadXmlFile(const C2String& path)
{
    CXML xml(path);
    if (!xml.IsLoaded() || xml.GetRoot() == nullptr)
        return;
    A2Map<C2String, C2String> fileLanguages;
    if (LoadLanguageListFromText(fileLanguages, xml.GetPreparedText()))
        m_languages.InsertAll(fileLanguages);

    A2Array<CXMLElement*> elements;
    xml.GetRoot()->CollectElements(elements, true);
    for (const CXMLElement* element : elements)
    {
        C2String path = element->GetPath();
        path.MakeLower();
        path.ReplaceChar(u'\\', u'.');
        const int32_t dot = path.ReverseFind(u'.');
        if (dot < 0)
            continue;
        if (m_language.CompareNoCase(path.GetBuffer() + dot + 1) != 0)
            continue;
        path.Truncate(dot);
        m_texts.Set(HashName(path.GetBuffer()), element->m_text);
    }
}

bool C2TextTable::FormatsMatch(const char16_t* a, const char16_t* b)
{
    const std::u16string_view sa(a ? a : u""), sb(b ? b : u"");
    size_t pa = 0, pb = 0;
    for (;;)
    {
        const size_t fa = sa.find(u'%', pa);
        const size_t fb = sb.find(u'%', pb);
        if (fa == std::u16string_view::npos && fb == std::u16string_view::npos)
            return true;
        if (fa == std::u16string_view::npos || fb == std::u16string_view::npos)
            return false;
        const char16_t ca = fa + 1 < sa.size() ? sa[fa + 1] : 0;
        const char16_t cb = fb + 1 < sb.size() ? sb[fb + 1] : 0;
        const char16_t ka = IsConversionLetter(ca) ? ca : 0;
        const char16_t kb = IsConversionLetter(cb) ? cb : 0;
        if (ka != kb)
            return false;
        pa = fa + 1;
        pb = fb + 1;
    }
}
