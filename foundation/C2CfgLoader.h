#pragma once

#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstddef>
#include <cstdint>

// Reader and writer of the three text forms of the game data, one byte per character (ISO 8859-1):
// sectioned files (named sections in braces with key=value lines and nested sections), key/value
// files and line lists. Each call keeps its own line storage, so readers on several threads never
// share a conversion buffer.
class C2CfgLoader
{
public:
    // Longest line a reader takes; the rest of a longer line is dropped.
    static constexpr int32_t kMaxSectionLineBytes = 2046;
    // Key/value files hold the map descriptions, whose long values (the points of a large
    // trigger) reach 8190 bytes; a shorter cap would cut those values.
    static constexpr int32_t kMaxKeyValueLineBytes = 8190;
    static constexpr int32_t kMaxTextLineBytes = 2046;
    // Longest line a writer writes.
    static constexpr int32_t kMaxWrittenLineBytes = 2047;
    // Nested sections deeper than this make their top-level section fail, like a broken one.
    static constexpr int32_t kMaxSectionDepth = 256;

    class CSection
    {
    public:
        struct SSectionLine
        {
            C2String key;
            A2Array<C2String> values;
        };

        CSection() = default;
        CSection(const CSection&) = default;
        CSection& operator=(const CSection&) = default;
        // Moves keep the containers' growth from copying whole subtrees.
        CSection(CSection&& other) noexcept;
        CSection& operator=(CSection&& other) noexcept;
        virtual ~CSection() = default;

        C2String GetValue(const C2String& key) const;
        A2Array<C2String> GetValues(const C2String& key) const;
        bool HasKey(const C2String& key) const;
        bool GetVector2(const C2String& key, float& x, float& y) const;
        void CopyLinesTo(A2Array<SSectionLine>& out) const;
        void ToKeyValueMap(A2Map<C2String, C2String>& out) const;
        bool AddLine(const C2String& line);
        bool AddValue(const C2String& key, const C2String& value, bool allowEmpty);
        void Save(A2Array<C2String>& out, int32_t depth) const;

        C2String m_name;
        A2Array<CSection> m_children;
        A2Map<C2String, A2Array<C2String>> m_keys;
        bool m_bKeepOrder = false;
        A2Array<SSectionLine> m_lines;

    private:
        bool AddLineUnits(char16_t* line, int32_t length);
        friend class C2CfgLoader;
    };

    virtual ~C2CfgLoader() = default;

    static bool LoadSections(const C2String& path, A2Array<CSection>& out, bool keepOrder);
    static bool SaveSections(const C2String& path, const A2Array<CSection>& sections);
    // The sectioned reader over bytes already in memory (the body of a file).
    static void ParseSections(const uint8_t* text, size_t length, A2Array<CSection>& out, bool keepOrder);

    static bool ReadLine(const uint8_t* text, int32_t length, int32_t& position, C2String& out);
    static bool ReadSectionName(const uint8_t* text, int32_t length, int32_t& position, C2String& name);
    static bool ParseSection(const uint8_t* text, int32_t length, int32_t& position, CSection& section);

private:
    static bool ParseSectionAt(const uint8_t* text, int32_t length, int32_t& position, CSection& section, int32_t depth,
                               char16_t* buffer);
};

// The key/value map of one configuration text; keys compare exactly, letter case included. Each
// getter returns false and leaves the output untouched when the key is missing.
class ACfgMap : public A2Map<C2String, C2String>
{
public:
    bool GetString(const C2String& key, C2String& out) const;
    bool GetInt(const C2String& key, int32_t& out) const;
    bool GetULong(const C2String& key, uint32_t& out) const;
    bool GetFloat(const C2String& key, float& out) const;
    bool GetBool(const C2String& key, bool& out) const;
};

// Lines of a line-list file; writers also build key=value lines in it.
class ACfgArray : public A2Array<C2String>
{
};

bool LoadKeyValueFile(const C2String& path, A2Map<C2String, C2String>& map);
bool SaveKeyValueFile(const C2String& path, const A2Map<C2String, C2String>& map);
bool LoadTextLines(const C2String& path, A2Array<C2String>& lines);
bool SaveTextLines(const C2String& path, const A2Array<C2String>& lines);
// Appends the line key + "=" + value (writers of key/value texts build their lines with it).
void AppendKeyValueLine(ACfgArray& lines, const C2String& key, const C2String& value);

// The same readers over bytes already in memory.
void ParseKeyValueText(const uint8_t* text, size_t length, A2Map<C2String, C2String>& map);
void ParseTextLines(const uint8_t* text, size_t length, A2Array<C2String>& lines);
