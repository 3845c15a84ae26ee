#pragma once

#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <string>

class CXMLElement;

// The localized texts of the current language, keyed by the hash of the lower-cased dotted key.
class C2TextTable
{
public:
    // languagesFile is "Strings\Lang.xml" below the base directory; language is the code the options
    // hold (empty: the first listed language).
    C2TextTable(const C2String& languagesFile, const C2String& language);
    ~C2TextTable();

    C2TextTable(const C2TextTable&) = delete;
    C2TextTable& operator=(const C2TextTable&) = delete;

    const char16_t* Find(const char16_t* key, bool nullIfMissing) const;
    const char16_t* FindById(uint32_t hash, bool nullIfMissing) const;

    const C2String& GetLanguage() const { return m_language; }
    C2String GetLanguageName(const C2String& code) const;
    C2String FindLanguageCode(const C2String& name) const;
    A2Array<C2String> GetLanguageCodes() const;
    A2Array<C2String> GetLanguageNames() const;
    void SetLanguage(const C2String& code);
    void SetLanguageByName(const C2String& name);
    void ClearTexts();
    void LoadLanguage();
    void LoadXmlFile(const C2String& path);
    int32_t GetTextCount() const { return m_texts.GetCount(); }

    static bool FormatsMatch(const char16_t* a, const char16_t* b);

private:
    void StoreTexts(const CXMLElement& parent, const std::u16string& parentPath);

    // The texts by key hash, with a lookup that hands out the stored text without copying.
    class CTextMap : public A2Map<uint32_t, C2String>
    {
    public:
        const C2String* Lookup(uint32_t hash) const
        {
            auto it = m_map.find(hash);
            return it == m_map.end() ? nullptr : &it->second;
        }
    };

    CTextMap m_texts;
    A2Map<C2String, C2String> m_languages;
    C2String m_language;
    C2String m_languagesFile;
    C2String m_defaultText;
};

// Reads the language codes and display names of a languages file into the map; true when the map
// holds at least one language afterwards.
bool LoadLanguageList(A2Map<C2String, C2String>& languages, const C2String& path);
// The same over a text already prepared by CXML::PrepareText.
bool LoadLanguageListFromText(A2Map<C2String, C2String>& languages, const std::u16string& prepared);
