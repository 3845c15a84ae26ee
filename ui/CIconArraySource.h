#pragma once
// The item sources of the icon, image and text lists that the windows show.
// The main core scans each picture folder once at start-up into a source,
// keyed by the hash of the lower-cased base name; arrays read their rows from
// a source instead of scanning folders themselves.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIText.h"

#include <cstdint>

// One entry of an icon source. The icon arrays read the value as the tooltip
// text id, the second value as the frame count, the fourth picture as the
// overlay and the four parameters as texture ids beside the pictures.
struct SIAItemDesc
{
    uint32_t id = 0;
    C2String idle;
    C2String rollover;
    C2String pressed;
    C2String fourth;
    int32_t value = 0;
    int32_t secondValue = 0;
    int32_t params[4] = {-1, -1, -1, -1};
};

// Entry arrays whose growth capacity a source may set.
template <class T> class CSourceEntries : public A2Array<T>
{
public:
    void SetReserve(uint32_t count)
    {
        this->m_reserveCount = count;
        this->m_elements.reserve(count);
    }
};

class IIconSourceBase
{
public:
    // The argument is passed by the arrays and not used.
    virtual int32_t GetCount(int32_t unused = 0) const = 0;
    virtual void Reserve(uint32_t count) = 0;
    // Copies the first entry with the id; false, out untouched, when there is none.
    virtual bool FindById(uint32_t id, SIAItemDesc& out) const = 0;
    // The caller keeps 0 <= index < count.
    virtual SIAItemDesc& CopyItem(SIAItemDesc& out, int32_t index) const = 0;
    virtual void Refresh(uint32_t /*value*/) {}
    virtual int32_t QueryValue(int32_t /*index*/, int32_t /*first*/, int32_t /*second*/) const { return 0; }
    virtual void Clear() = 0;

protected:
    // Sources are destroyed through their own class.
    ~IIconSourceBase() = default;
};

class CIconArraySource final : public IIconSourceBase
{
public:
    int32_t GetCount(int32_t unused = 0) const override;
    void Reserve(uint32_t count) override { m_entries.SetReserve(count); }
    bool FindById(uint32_t id, SIAItemDesc& out) const override;
    SIAItemDesc& CopyItem(SIAItemDesc& out, int32_t index) const override;
    void Clear() override { m_entries.Clear(); }

    void AddIcon(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed, int32_t value);
    void AddIconEx(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                   const C2String& fourth, int32_t value);
    // The entry itself, not a copy.
    const SIAItemDesc* GetItem(int32_t index) const;
    // The entry of an id itself, not a copy; null when none.
    const SIAItemDesc* FindItem(uint32_t id) const;
    bool Contains(uint32_t id) const;
    uint32_t GetReserveCount() const { return m_entries.GetReserveCount(); }

private:
    CSourceEntries<SIAItemDesc> m_entries;
};

class CAnimatedIconArraySource final : public IIconSourceBase
{
public:
    int32_t GetCount(int32_t unused = 0) const override;
    void Reserve(uint32_t count) override { m_entries.SetReserve(count); }
    bool FindById(uint32_t id, SIAItemDesc& out) const override;
    SIAItemDesc& CopyItem(SIAItemDesc& out, int32_t index) const override;
    void Clear() override { m_entries.Clear(); }

    void AddIcon(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                 const C2String& fourth, int32_t secondValue, int32_t value);
    void AddIcon(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                 int32_t secondValue, int32_t value);

private:
    CSourceEntries<SIAItemDesc> m_entries;
};

class CImageArraySource
{
public:
    struct SIAImageDesc
    {
        uint32_t id = 0;
        C2String path;
        int32_t value = 0;
        int32_t extra = 0;
    };

    void AddImage(uint32_t id, const C2String& path, int32_t value);
    int32_t GetCount() const { return m_entries.GetCount(); }
    // The caller keeps 0 <= index < count.
    const SIAImageDesc& GetItem(int32_t index) const { return m_entries[index]; }
    // Copies the first entry with the id; false, out untouched, when there is none.
    bool FindById(uint32_t id, SIAImageDesc& out) const;
    bool Contains(uint32_t id) const;
    void Reserve(uint32_t count) { m_entries.SetReserve(count); }
    void Clear() { m_entries.Clear(); }

private:
    CSourceEntries<SIAImageDesc> m_entries;
};

class CAnimatedImageArraySource
{
public:
    struct SAnimatedImage
    {
        C2String path;
        int32_t valueA = 0;
        int32_t valueB = 0;
    };

    void AddImage(int32_t valueB, const C2String& path, int32_t valueA);
    int32_t GetCount() const { return m_entries.GetCount(); }
    const SAnimatedImage& GetItem(int32_t index) const { return m_entries[index]; }
    void Clear() { m_entries.Clear(); }

private:
    A2Array<SAnimatedImage> m_entries;
};

class CTextArraySource
{
public:
    virtual ~CTextArraySource() = default;

    // Inserts or overwrites.
    void SetItem(uint32_t id, const C2String& text, const C2String& secondText);
    int32_t GetCount() const { return m_items.GetCount(); }
    // Copies; an absent id throws the integer 0.
    C2String GetText(uint32_t id) const { return m_items.Get(id).text; }
    C2String GetSecondText(uint32_t id) const { return m_items.Get(id).tooltip; }
    STextArrayItem GetItem(uint32_t id) const { return m_items.Get(id); }
    void Clear() { m_items.Clear(); }

private:
    A2Map<uint32_t, STextArrayItem> m_items;
};
