// The handles of the font layer: device contexts, fonts, DIB sections, pens and
// brushes, their selection into DCs and their deletion; the DC's text state;
// private font files.
#include "platform/FileSystem.h"
#include "platform/GdiInternal.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace platform
{

namespace
{

// Hands out raw object pointers as handles and checks each one against the live registry before
// following it. Creation ends by registering the filled object; selection stores the pointer in a
// DC field and counts it; deletion destroys the object at once or, while a DC still holds it,
// leaves that to the last DC that lets go. The public calls take the layer lock themselves, and it
// is not recursive, so none of them may be called with it held. The helpers Checked, Destroy,
// Release and Register expect it to be held already.
constexpr int32_t kLogicalPixelsPerInch = 96;
constexpr int32_t kMaxBitmapSide = 16384;

using Guard = std::lock_guard<std::mutex>;

// The registry test must come first: a stale pointer may not be dereferenced, and the short
// circuit keeps deletePending unread for one. An object waiting for deletion counts as dead here,
// though its memory still exists.
template <class T> T* Checked(T* object)
{
    return gdi::IsLive(object) && !object->deletePending ? object : nullptr;
}

void Destroy(GdiObject* object)
{
    gdi::Unregister(object);
    delete object;
}

// A DC lets go of an object: one that was deleted meanwhile goes now (true).
bool Release(GdiObject* object)
{
    if (object == nullptr)
        return false;
    // The count is the number of DC slots holding the object. A pen held by two DCs and then
    // deleted goes from 2 to 1 at the first release and stays; the second brings it to 0 and frees
    // it.
    --object->selections;
    if (object->selections != 0 || !object->deletePending)
        return false;
    Destroy(object);
    return true;
}

// Swaps one DC slot and returns what it held. A null object is accepted and empties the slot. Null
// comes back for a refused call, for a slot that was empty and for a previous object freed by this
// very swap, so the caller never receives a dangling pointer.
template <class T> T* Select(HDC dc, T* GdiDC::*slot, T* object)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || (object != nullptr && Checked(object) == nullptr))
        return nullptr;
    T* previous = checked->*slot;
    if (previous == object)
        return previous;
    if (object != nullptr)
        ++object->selections;
    // The slot is overwritten before the old object is released, because the release may free it
    // and the DC must not keep pointing at it.
    checked->*slot = object;
    // An object deleted while this DC held it is gone: the caller gets the initial object back.
    return Release(previous) ? nullptr : previous;
}

bool Delete(GdiObject* object)
{
    const Guard guard(gdi::LayerLock());
    if (object == nullptr || !gdi::IsLive(object) || object->deletePending)
        return false;
    // A held object is only marked, since DCs still draw through their pointers to it. The call
    // succeeds all the same; a second delete of the marked object gives false.
    if (object->selections > 0)
        object->deletePending = true;
    else
        Destroy(object);
    return true;
}

// Sets one value of a DC's state and gives the previous one, or the failure value for a dead DC.
template <class T> T Exchange(HDC dc, T GdiDC::*field, T value, T failure)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    return checked != nullptr ? std::exchange(checked->*field, value) : failure;
}

template <class T> T* Register(T* object)
{
    gdi::Register(object);
    return object;
}

} // namespace

namespace gdi
{

GdiDC* CheckedDC(HDC dc)
{
    return IsLive(dc) ? dc : nullptr;
}

} // namespace gdi

// Computes number * numerator / denominator in 64 bits, rounding halves away from zero. The
// rounding works on the magnitude and the sign is put back after: 5 * 1 / 2 has quotient 2 and
// remainder 1, doubled to 2, so it gives 3, and -5 gives -3. A zero denominator or a result
// outside 32 bits gives -1, which can also be a genuine result.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = int64_t{number} * numerator;
    int64_t divisor = denominator;
    if (divisor < 0)
    {
        product = -product;
        divisor = -divisor;
    }
    const int64_t magnitude = product < 0 ? -product : product;
    int64_t quotient = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    const int64_t result = product < 0 ? -quotient : quotient;
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(result);
}

HDC CreateCompatibleDC(HDC)
{
    const Guard guard(gdi::LayerLock());
    return Register(new GdiDC);
}

bool DeleteDC(HDC dc)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr)
        return false;
    // The DC leaves the registry first, then releases its four objects. Those not marked for
    // deletion live on and can be selected elsewhere.
    gdi::Unregister(checked);
    Release(checked->font);
    Release(checked->bitmap);
    Release(checked->pen);
    Release(checked->brush);
    delete checked;
    return true;
}

// Any mode but MM_TEXT is refused with 0 and leaves the DC as it was, so one logical unit stays
// one pixel.
int32_t SetMapMode(HDC dc, int32_t mode)
{
    return mode == MM_TEXT ? Exchange(dc, &GdiDC::mapMode, mode, 0) : 0;
}

int32_t GetDeviceCaps(HDC dc, int32_t index)
{
    const Guard guard(gdi::LayerLock());
    if (gdi::CheckedDC(dc) == nullptr)
        return 0;
    return index == LOGPIXELSX || index == LOGPIXELSY ? kLogicalPixelsPerInch : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    // Clearing the top byte also keeps a stored colour from ever equalling CLR_INVALID, so a
    // returned previous colour cannot be taken for failure.
    return Exchange(dc, &GdiDC::textColor, color & 0xFFFFFFu, CLR_INVALID);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return Exchange(dc, &GdiDC::bkColor, color & 0xFFFFFFu, CLR_INVALID);
}

int32_t SetBkMode(HDC dc, int32_t mode)
{
    return mode == TRANSPARENT || mode == OPAQUE ? Exchange(dc, &GdiDC::bkMode, mode, 0) : 0;
}

uint32_t SetTextAlign(HDC dc, uint32_t align)
{
    return Exchange(dc, &GdiDC::textAlign, align, 0xFFFFFFFFu); // GDI_ERROR
}

HFONT CreateFontW(int32_t height, int32_t width, int32_t, int32_t, int32_t weight, uint32_t italic, uint32_t underline,
                  uint32_t strikeOut, uint32_t charSet, uint32_t, uint32_t, uint32_t quality, uint32_t,
                  const char16_t* faceName)
{
    gdi::FontRequest request;
    // Copies at most LF_FACESIZE - 1 units, so a longer name is cut and need not be terminated
    // within that length.
    if (faceName != nullptr)
        for (int32_t i = 0; i < LF_FACESIZE - 1 && faceName[i] != 0; ++i)
            request.face.push_back(faceName[i]);
    request.height = height;
    request.width = std::max(width, 0);
    // Weight is reduced to a yes or no at 600: 500 asks for a regular face, 600 and 700 both for a
    // bold one.
    request.bold = weight >= FW_SEMIBOLD;
    request.italic = italic != 0;
    request.shiftJis = charSet == SHIFTJIS_CHARSET;

    const Guard guard(gdi::LayerLock());
    // Realising touches state shared by the layer, so the lock is taken before it. The font shares
    // ownership of the result, which lives at least as long as the handle's object.
    std::shared_ptr<gdi::RealizedFont> realized = gdi::RealizeFont(request);
    if (realized == nullptr)
        return nullptr;
    auto* font = new GdiFont;
    font->realized = std::move(realized);
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    font->mono = quality == DRAFT_QUALITY || quality == NONANTIALIASED_QUALITY;
    gdi::CountFontCreated();
    return Register(font);
}

HPEN CreatePen(int32_t style, int32_t width, COLORREF color)
{
    auto* pen = new GdiPen;
    pen->style = style;
    pen->width = std::max(1, width);
    pen->color = color & 0xFFFFFFu;
    const Guard guard(gdi::LayerLock());
    return Register(pen);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* brush = new GdiBrush;
    brush->color = color & 0xFFFFFFu;
    const Guard guard(gdi::LayerLock());
    return Register(brush);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t usage, void** bits, void* section, uint32_t)
{
    // Cleared before any check, so that every refusal leaves the caller with a null pixel pointer.
    if (bits != nullptr)
        *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart. A
    // biHeight of -480 becomes height 480 with topDown set.
    const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biPlanes != 1 || header.biWidth <= 0 ||
        header.biWidth > kMaxBitmapSide || height == 0 || height > kMaxBitmapSide)
        return nullptr;
    auto* bitmap = new GdiBitmap;
    bitmap->width = header.biWidth;
    bitmap->height = static_cast<int32_t>(height);
    bitmap->topDown = header.biHeight < 0;
    bitmap->header = header;
    // With both sides capped at 16384 the size is at most 1 GiB. Rows of 4-byte pixels need no
    // padding. The caller keeps a raw pointer into this vector, so it must not be resized while
    // the bitmap lives.
    bitmap->pixels.assign(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height) * 4, 0);
    if (bits != nullptr)
        *bits = bitmap->pixels.data();
    const Guard guard(gdi::LayerLock());
    return Register(bitmap);
}

HFONT SelectObject(HDC dc, HFONT font)
{
    return Select(dc, &GdiDC::font, font);
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    return Select(dc, &GdiDC::bitmap, bitmap);
}

HPEN SelectObject(HDC dc, HPEN pen)
{
    return Select(dc, &GdiDC::pen, pen);
}

HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    return Select(dc, &GdiDC::brush, brush);
}

bool DeleteObject(HFONT font)
{
    return Delete(font);
}

bool DeleteObject(HBITMAP bitmap)
{
    return Delete(bitmap);
}

bool DeleteObject(HPEN pen)
{
    return Delete(pen);
}

bool DeleteObject(HBRUSH brush)
{
    return Delete(brush);
}

int32_t GetObjectW(HBITMAP bitmap, int32_t size, void* buffer)
{
    const Guard guard(gdi::LayerLock());
    GdiBitmap* checked = Checked(bitmap);
    if (checked == nullptr)
        return 0;
    if (buffer == nullptr)
        return static_cast<int32_t>(sizeof(DIBSECTION));
    DIBSECTION section;
    section.dsBm.bmWidth = checked->width;
    section.dsBm.bmHeight = checked->height;
    section.dsBm.bmWidthBytes = checked->width * 4;
    section.dsBm.bmPlanes = 1;
    section.dsBm.bmBitsPixel = 32;
    section.dsBm.bmBits = checked->pixels.data();
    section.dsBmih = checked->header;
    // The buffer size chooses the answer: room for a DIBSECTION gets all of it, room for a BITMAP
    // gets just that part, and anything smaller gets 0 with nothing written. The header keeps the
    // sign of biHeight, while bmHeight is always positive.
    if (size >= static_cast<int32_t>(sizeof(DIBSECTION)))
    {
        std::memcpy(buffer, &section, sizeof(DIBSECTION));
        return static_cast<int32_t>(sizeof(DIBSECTION));
    }
    if (size >= static_cast<int32_t>(sizeof(BITMAP)))
    {
        std::memcpy(buffer, &section.dsBm, sizeof(BITMAP));
        return static_cast<int32_t>(sizeof(BITMAP));
    }
    return 0;
}

int32_t GetTextFaceW(HDC dc, int32_t count, char16_t* name)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || checked->font == nullptr)
        return 0;
    // Relies on a realised font having at least one face; the first one names the font, even if
    // other faces supply some characters.
    const std::u16string& family = checked->font->realized->slots[0].entry->family;
    const int32_t needed = static_cast<int32_t>(family.size()) + 1;
    if (name == nullptr)
        return needed;
    if (count <= 0)
        return 0;
    // The terminator always fits and is counted in the result. For a five-letter family, needed is
    // 6; a count of 4 copies 3 letters and returns 4.
    const int32_t copied = std::min(needed - 1, count - 1);
    std::copy_n(family.data(), copied, name);
    name[copied] = 0;
    return copied + 1;
}

std::string GetFontFilePath(HDC dc)
{
    const Guard guard(gdi::LayerLock());
    GdiDC* checked = gdi::CheckedDC(dc);
    if (checked == nullptr || checked->font == nullptr)
        return {};
    return checked->font->realized->slots[0].entry->path;
}

int32_t AddFontResourceExW(const char16_t* path, uint32_t, void*)
{
    if (path == nullptr || path[0] == 0)
        return 0;
    // The path is resolved before the lock is taken, so other threads are not held up by it.
    // Removal resolves in the same way, so both hand the layer the same form of path.
    const std::string real = ResolvePath(path);
    const Guard guard(gdi::LayerLock());
    return gdi::AddPrivateFont(real);
}

bool RemoveFontResourceExW(const char16_t* path, uint32_t, void*)
{
    if (path == nullptr || path[0] == 0)
        return false;
    const std::string real = ResolvePath(path);
    const Guard guard(gdi::LayerLock());
    return gdi::RemovePrivateFont(real);
}

} // namespace platform
