/*
 * Keeps the texts of one language in m_texts, keyed by a hash of their dotted path, and the known
 * languages in m_languages. The constructor fills the language list first, then picks m_language,
 * then reads the XML files below the folder of the languages file; this order matters because
 * StoreTexts keeps only elements named after m_language. SetLanguage repeats the last two steps
 * with an emptied text map. Find and FindById then answer from the map alone. The free functions
 * read the language list straight from the text, without an element tree.
 */
#include "foundation/C2TextTable.h"

#include "foundation/CXML.h"
#include "foundation/CXMLElement.h"
#include "foundation/FileListing.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/ReadFileBytes.h"
#include "platform/FileSystem.h"
#include "platform/TextChars.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
const char16_t* const kReportFile = u"LOGS\\XMLReport.txt";

C2String FromView(std::u16string_view v)
{
    C2String s;
    s.Assign(v.data(), static_cast<int32_t>(v.size()));
    return s;
}

// FormatsMatch passes 0 when no character follows a percent sign, and that never counts as a
// letter.
bool IsConversionLetter(char16_t c)
{
    return c != 0 && std::u16string_view(u"cCdiouxXeEfgGaAnPsS").find(c) != std::u16string_view::npos;
}
} // namespace

// Takes the codes from the semicolon-separated Languages list and looks up each one as an element
// after the LanguageName tag. With the list "en;de", the text of element en becomes the name of
// "en". A code without such an element is left out. The map is added to, not emptied, so the
// result also counts entries it held before the call.
bool LoadLanguageListFromText(A2Map<C2String, C2String>& languages, const std::u16string& text)
{
    const std::u16string_view all(text);
    const size_t open = all.find(u"<Languages>");
    if (open == std::u16string_view::npos)
        return false;
    // 11 is the length of the opening tag, so the list starts right behind it.
    const size_t listStart = open + 11;
    const size_t close = all.find(u"</Languages>", listStart);
    if (close == std::u16string_view::npos)
        return false;
    const size_t namesTag = all.find(u"<LanguageName>");
    if (namesTag == std::u16string_view::npos)
        return languages.GetCount() > 0; // no display names, so no language

    // The first "<code>" and the first "</code>" after the names tag, for every tag there, in one pass:
    // searching the text once per listed code would make a long list quadratic.
    std::unordered_map<std::u16string_view, size_t> firstOpen, firstClose;
    // Position of the nearest closing bracket. It is searched again only once p has passed it,
    // which keeps the whole loop linear.
    size_t greater = namesTag;
    for (size_t p = all.find(u'<', namesTag); p != std::u16string_view::npos; p = all.find(u'<', p + 1))
    {
        if (greater <= p)
            greater = all.find(u'>', p + 1);
        if (greater == std::u16string_view::npos)
            break;
        // try_emplace leaves an existing entry alone, so the first tag of a name wins. The keys
        // are views into the text and need no copies.
        firstOpen.try_emplace(all.substr(p + 1, greater - p - 1), p);
        if (p + 1 < greater && all[p + 1] == u'/')
            firstClose.try_emplace(all.substr(p + 2, greater - p - 2), p);
    }

    std::u16string_view list = all.substr(listStart, close - listStart);
    for (;;)
    {
        // Without a further semicolon the rest of the list is the last code. Empty pieces, as
        // after a trailing semicolon, are skipped below.
        const size_t semicolon = list.find(u';');
        const std::u16string_view code = list.substr(0, semicolon);
        // A code holding an angle bracket cannot name an element of its own.
        if (!code.empty() && code.find_first_of(u"<>") == std::u16string_view::npos)
        {
            const auto a = firstOpen.find(code);
            const auto b = firstClose.find(code);
            if (a != firstOpen.end() && b != firstClose.end())
            {
                // The 2 stands for the two angle brackets: tag "en" at position 100 puts the name
                // at 104, and a closing tag at 111 makes it 7 characters long.
                const size_t nameStart = a->second + code.size() + 2;
                // The first closing tag may lie before the opening one; the length would then wrap
                // around, so such a code is dropped.
                if (b->second >= nameStart)
                    languages.Set(FromView(code), FromView(all.substr(nameStart, b->second - nameStart)));
            }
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
    // A successful load guarantees at least one entry, so begin() can be dereferenced here.
    if (m_language.GetLength() == 0)
        m_language = m_languages.begin()->first;
    LoadLanguage();
}

C2TextTable::~C2TextTable() = default;

// The key is hashed in lower case to meet the lower-cased paths of StoreTexts. A missing text
// gives back the caller's own pointer, and a null key gives an empty text even with nullIfMissing.
// A found text belongs to the map, so its pointer must not be kept across ClearTexts or a reload.
const char16_t* C2TextTable::Find(const char16_t* key, bool nullIfMissing) const
{
    if (key == nullptr)
        return u"";
    if (const C2String* text = m_texts.Lookup(HashNameLower(key)))
        return text->GetBuffer();
    return nullIfMissing ? nullptr : key;
}

const char16_t* C2TextTable::FindById(uint32_t hash, bool nullIfMissing) const
{
    if (const C2String* text = m_texts.Lookup(hash))
        return text->GetBuffer();
    // A hash cannot be turned back into its key, so a fixed text takes the place of the key that
    // Find would return.
    return nullIfMissing ? nullptr : m_defaultText.GetBuffer();
}

C2String C2TextTable::GetLanguageName(const C2String& code) const
{
    return m_languages.Contains(code) ? m_languages.Get(code) : C2String();
}

// Compares names exactly and takes the first match in map order; an empty result means no match,
// which SetLanguageByName relies on.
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

// Walks the same map as GetLanguageCodes, so entry i of both arrays belongs together as long as no
// language is added in between.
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
    // The new code must be in place before loading, since StoreTexts compares against it. Clearing
    // first keeps texts of the old language from surviving under keys the new one lacks.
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
    NoteTextsChanged();
}

void C2TextTable::LoadLanguage()
{
    // "Strings\Lang.xml" has its last backslash at 7, so Left(8) gives "Strings\". A path without
    // a backslash gives an empty folder.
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
    // Any text file may carry a language list of its own. Starting from an empty map makes the
    // result speak for this file only.
    A2Map<C2String, C2String> fileLanguages;
    if (LoadLanguageListFromText(fileLanguages, xml.GetPreparedText()))
        m_languages.InsertAll(fileLanguages);

    StoreTexts(*xml.GetRoot(), std::u16string());
    NoteTextsChanged();
}

// Walks the descendants in the order of CXMLElement::CollectElements (an element's children, then
// each child's own collection) and builds each element's lower-cased dotted path from its parent's,
// instead of walking up to the root for every element.
void C2TextTable::StoreTexts(const CXMLElement& parent, const std::u16string& parentPath)
{
    const int32_t count = parent.m_children.GetCount();
    // The paths outlive the first loop because the second hands each one down as the parent path.
    std::vector<std::u16string> paths(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const CXMLElement& child = *parent.m_children[i];
        std::u16string& path = paths[static_cast<size_t>(i)];
        path.reserve(parentPath.size() + 1 + static_cast<size_t>(child.m_name.GetLength()));
        path = parentPath;
        if (parent.m_pParent != nullptr)
            path.push_back(u'.'); // below the root; the root's own name is not part of a path
        for (int32_t k = 0; k < child.m_name.GetLength(); ++k)
        {
            const char16_t c = platform::ToLowerAscii(child.m_name.GetAt(k));
            // A backslash inside an element name separates levels just like nesting does.
            path.push_back(c == u'\\' ? u'.' : c);
        }
        // The last part of a path is the language, the rest is the key. For "menu.start.en" the
        // dot is at 10, so with language "en" the text is stored under the hash of "menu.start". A
        // path without a dot has no key and is skipped, but its children are still visited.
        const size_t dot = path.rfind(u'.');
        if (dot == std::u16string::npos)
            continue;
        if (m_language.CompareNoCase(path.c_str() + dot + 1) != 0)
            continue;
        m_texts.Set(HashName(path.data(), dot), child.m_text);
    }
    for (int32_t i = 0; i < count; ++i)
        StoreTexts(*parent.m_children[i], paths[static_cast<size_t>(i)]);
}

// Walks both texts from one percent sign to the next and compares the letters right behind them,
// so the number and order of arguments must agree: "%s %d" and "%d %s" differ at the first sign. A
// null text counts as empty.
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
