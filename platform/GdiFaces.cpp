// Faces for the font layer: FreeType and fontconfig behind one lock, the
// process's private fonts, the resolution of a face name into faces, and the
// fonts realised at a pixel size with their glyph metrics and kerning pairs.
#include "platform/FileSystem.h"
#include "platform/GdiInternal.h"

#include <fontconfig/fontconfig.h>

#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_set>

namespace platform::gdi
{

namespace
{

// Pixel sizes beyond this only make huge bitmaps.
constexpr int32_t kMaxPixelsPerEm = 2048;
// Used when the requested height is 0.
constexpr int32_t kDefaultPixelsPerEm = 16;
// Bounds on what hostile font files can make the layer hold.
constexpr int32_t kMaxFacesPerFile = 256;
// Many characters can share one glyph, so a small kern table can expand into a huge list of
// character pairs; the list stops growing here.
constexpr size_t kMaxKerningPairs = size_t{1} << 20;
// Per font. Reaching it empties that font's whole metrics cache.
constexpr size_t kMaxCachedGlyphs = 65536;
// Limits only what is remembered: past it a font is still made and returned, just not cached.
constexpr size_t kMaxCachedFonts = 256;

// All state the layer shares, reached through State(). Nothing in here locks by itself, so callers
// hold LayerLock() around the functions that use it.
struct LayerState
{
    FT_Library library = nullptr;
    // Set before the first attempt, so a failure is remembered and not repeated; the other tried
    // flags work the same way.
    bool libraryTried = false;
    FcConfig* config = nullptr;
    bool configTried = false;
    // System faces by (path, index); they stay open while the process runs.
    std::map<std::pair<std::string, int32_t>, std::shared_ptr<FaceEntry>> systemFaces;
    // A font file added by the process, kept until it has been removed as often as it was added.
    struct PrivateFile
    {
        std::string path;
        int32_t references = 0;
        std::vector<std::shared_ptr<FaceEntry>> faces;
    };
    std::vector<PrivateFile> privateFiles;
    bool fallbackTried = false;
    std::shared_ptr<FaceEntry> fallback;
    // Realised fonts by request; emptied when the private fonts change.
    std::map<std::tuple<std::u16string, int32_t, int32_t, bool, bool, bool>, std::shared_ptr<RealizedFont>> fonts;
    // Addresses of handles that are registered and not yet unregistered; IsLive looks them up
    // here.
    std::unordered_set<const void*> live;
};

LayerState& State()
{
    static LayerState* state = new LayerState; // never destroyed: objects may outlive static destruction
    return *state;
}

// Atomic so that GetGdiCounters can read them without the layer lock.
std::atomic<int64_t> g_liveCount{0};
std::atomic<int64_t> g_fontsCreated{0};

// Only A to Z change. Names that differ in the case of other letters, such as accented ones, stay
// different.
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string Fold(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = FoldAscii(c);
    return folded;
}

FcConfig* Config()
{
    LayerState& state = State();
    if (!state.configTried)
    {
        state.configTried = true;
        state.config = FcInitLoadConfigAndFonts();
    }
    return state.config;
}

// Fills families with folded names, which HasFamily compares exactly. FreeType's own family name
// comes first and is also kept unfolded in family.
void ReadFamilyNames(FaceEntry& entry)
{
    FT_Face face = entry.face;
    if (face->family_name != nullptr)
        entry.family = Utf8ToUtf16(face->family_name);
    entry.families.push_back(Fold(entry.family));
    // GDI matches by the name table's family (name 1) in every language the file has.
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i)
    {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY)
            continue;
        std::u16string text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_SYMBOL_CS))
        {
            // Microsoft names are big-endian UTF-16: the bytes 0x30 0x42 give 0x3042. The bound b
            // + 1 leaves out an odd last byte.
            for (FT_UInt b = 0; b + 1 < name.string_len; b += 2)
                text.push_back(static_cast<char16_t>((name.string[b] << 8) | name.string[b + 1]));
        }
        else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN)
        {
            // Only the ASCII half of Mac Roman is kept as it is; each higher byte becomes a
            // question mark.
            for (FT_UInt b = 0; b < name.string_len; ++b)
                text.push_back(name.string[b] < 0x80 ? static_cast<char16_t>(name.string[b]) : u'?');
        }
        else
            continue;
        text = Fold(text);
        // Fonts often repeat the same family name for several languages, so duplicates are left
        // out.
        if (!text.empty() && std::find(entry.families.begin(), entry.families.end(), text) == entry.families.end())
            entry.families.push_back(std::move(text));
    }
}

// Opens one scalable face; null when FreeType refuses it or it has no outlines.
std::shared_ptr<FaceEntry> OpenFaceFile(const std::string& path, int32_t index)
{
    FT_Library library = Library();
    if (library == nullptr)
        return nullptr;
    auto entry = std::make_shared<FaceEntry>();
    if (FT_New_Face(library, path.c_str(), index, &entry->face) != 0)
    {
        // Nulled so that the destructor doesn't try to close a face that never opened.
        entry->face = nullptr;
        return nullptr;
    }
    // The entry's destructor closes the face on this return. units_per_EM is the divisor for every
    // scaled metric, so a face with 0 can't be used.
    if (!FT_IS_SCALABLE(entry->face) || entry->face->units_per_EM == 0)
        return nullptr;
    // Later lookups pass Unicode code points to FT_Get_Char_Index, which searches the selected
    // charmap.
    FT_Select_Charmap(entry->face, FT_ENCODING_UNICODE);
    entry->path = path;
    entry->index = index;
    ReadFamilyNames(*entry);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(entry->face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the style flag then decides. With
    // the table, a weight of 600 already counts as bold, so MakeSlot won't embolden such a face
    // again.
    if (os2 != nullptr && os2->version != 0xFFFF)
        entry->bold = os2->usWeightClass >= FW_SEMIBOLD;
    else
        entry->bold = (entry->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    entry->italic = (entry->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return entry;
}

// Opens each face at most once, so all sizes of it share one FT_Face, and equal faces have equal
// pointers, which ResolveFaces relies on. A failure isn't stored and is tried again next time.
std::shared_ptr<FaceEntry> SystemFace(const std::string& path, int32_t index)
{
    auto& faces = State().systemFaces;
    const auto key = std::make_pair(path, index);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    std::shared_ptr<FaceEntry> entry = OpenFaceFile(path, index);
    if (entry != nullptr)
        faces.emplace(key, entry);
    return entry;
}

// The name must already be folded; an unfolded one with capitals finds nothing.
bool HasFamily(const FaceEntry& entry, const std::u16string& folded)
{
    return std::find(entry.families.begin(), entry.families.end(), folded) != entry.families.end();
}

// The face fontconfig picks for a family and style; with requireFamily, only a
// face of that very family.
std::shared_ptr<FaceEntry> MatchFontconfig(const std::u16string& family, bool bold, bool italic, bool requireFamily)
{
    FcConfig* config = Config();
    if (config == nullptr)
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    const std::string name = Utf16ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: the first applies the user's configuration
    // rules, the second fills in values the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return nullptr;
    std::shared_ptr<FaceEntry> entry;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The file string belongs to match, so the face is opened, with its own copy of the path,
        // before match is destroyed.
        entry = SystemFace(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    // Fontconfig answers with its nearest font even for an unknown family, so the face's own names
    // have to be checked.
    if (entry != nullptr && requireFamily && !HasFamily(*entry, Fold(family)))
        return nullptr;
    return entry;
}

// The private face of a family that best fits the style: the bold face for a
// bold request first, then the italic one.
std::shared_ptr<FaceEntry> MatchPrivate(const std::u16string& folded, bool bold, bool italic)
{
    std::shared_ptr<FaceEntry> best;
    // Starting at -1 lets a face that fits neither style still win over none. For a bold italic
    // request, regular scores 0, italic 1 and bold 2, so bold is taken and MakeSlot adds the
    // slant. On a tie the face added first stays.
    int bestScore = -1;
    for (const auto& file : State().privateFiles)
        for (const auto& face : file.faces)
        {
            if (!HasFamily(*face, folded))
                continue;
            const int score = (face->bold == bold ? 2 : 0) + (face->italic == italic ? 1 : 0);
            if (score > bestScore)
            {
                best = face;
                bestScore = score;
            }
        }
    return best;
}

// Open fonts stand in for faces the data names and no Linux machine has; no
// metric twin of Trebuchet MS is free, so the closest humanist sans serves.
const char16_t* StandIn(const std::u16string& folded)
{
    // The names in the left column must be lower case, because they are compared with a folded
    // name.
    static const struct
    {
        const char16_t* name;
        const char16_t* family;
    } table[] = {
        {u"arial", u"Liberation Sans"},
        {u"times new roman", u"Liberation Serif"},
        {u"courier new", u"Liberation Mono"},
        {u"trebuchet ms", u"DejaVu Sans"},
    };
    for (const auto& row : table)
        if (folded == row.name)
            return row.family;
    return nullptr;
}

std::shared_ptr<FaceEntry> Fallback()
{
    LayerState& state = State();
    if (!state.fallbackTried)
    {
        state.fallbackTried = true;
        // The family is required; otherwise any font that fontconfig chose instead would be taken
        // for the fallback.
        state.fallback = MatchFontconfig(u"Droid Sans Fallback", false, false, true);
    }
    return state.fallback;
}

// Tests one hiragana (U+3042) and one kanji (U+4E00); having either is enough.
bool HasKanaOrKanji(const FaceEntry& entry)
{
    return FT_Get_Char_Index(entry.face, 0x3042) != 0 || FT_Get_Char_Index(entry.face, 0x4E00) != 0;
}

// Asks for a synthetic style only where the face lacks the real one. The flags are read before
// entry is moved into the slot.
FaceSlot MakeSlot(std::shared_ptr<FaceEntry> entry, const FontRequest& request)
{
    FaceSlot slot;
    slot.embolden = request.bold && !entry->bold;
    slot.slant = request.italic && !entry->italic;
    slot.entry = std::move(entry);
    return slot;
}

// Returns at most two faces in order of preference. Slot 0 sets the font's size, line metrics and
// kerning; slot 1 only supplies characters that slot 0 lacks. An empty result means no face was
// found at all.
std::vector<FaceSlot> ResolveFaces(const FontRequest& request)
{
    const std::u16string folded = Fold(request.face);
    std::shared_ptr<FaceEntry> primary = MatchPrivate(folded, request.bold, request.italic);
    if (primary == nullptr)
    {
        const char16_t* standIn = StandIn(folded);
        primary = MatchFontconfig(standIn != nullptr ? std::u16string(standIn) : request.face, request.bold,
                                  request.italic, false);
    }
    if (primary == nullptr)
        primary = MatchFontconfig(u"sans-serif", request.bold, request.italic, false);
    std::vector<FaceSlot> slots;
    std::shared_ptr<FaceEntry> fallback = Fallback();
    // Both can be the same cached face; listing it twice would only repeat failed lookups.
    if (fallback == primary)
        fallback = nullptr;
    // For Japanese text the fallback moves to the front, so its metrics shape the line, and the
    // named face remains as second choice.
    if (primary != nullptr && fallback != nullptr && request.shiftJis && !HasKanaOrKanji(*primary))
        std::swap(primary, fallback);
    // With no primary face, the fallback takes its place, since slot 0 has to be filled first.
    if (primary == nullptr)
        std::swap(primary, fallback);
    if (primary != nullptr)
        slots.push_back(MakeSlot(primary, request));
    if (fallback != nullptr)
        slots.push_back(MakeSlot(fallback, request));
    return slots;
}

int32_t PixelsPerEm(const FontRequest& request, const FaceEntry& primary)
{
    int64_t ppem = kDefaultPixelsPerEm;
    // Widened before negating because the lowest 32-bit value has no positive counterpart.
    if (request.height < 0)
        ppem = -static_cast<int64_t>(request.height);
    else if (request.height > 0)
    {
        // A positive height is the cell: ascent + descent.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary.face, FT_SFNT_OS2));
        int64_t cell = os2 != nullptr ? int64_t{os2->usWinAscent} + os2->usWinDescent : 0;
        if (cell <= 0)
            cell = int64_t{primary.face->ascender} - primary.face->descender;
        // With 1000 units per em and a cell of 900 + 300 units, a height of 24 gives 24 * 1000 /
        // 1200 = 20 pixels per em. Without a usable cell the height itself is the em size.
        ppem = cell > 0 ? RoundHalfAway(int64_t{request.height} * primary.face->units_per_EM, cell) : request.height;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(ppem, 1, kMaxPixelsPerEm));
}

// A width stretches the glyphs so that the face's average character width
// (OS/2 xAvgCharWidth) comes out at that many pixels; a face without the
// value keeps its proportions.
int64_t HorizontalPixelsPerEm64(const FontRequest& request, const FaceEntry& primary, int32_t ppem)
{
    // Sizes here are in 1/64 pixel, FreeType's 26.6 format, so 16 pixels are 1024.
    const int64_t square = int64_t{ppem} * 64;
    if (request.width <= 0)
        return square;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary.face, FT_SFNT_OS2));
    if (os2 == nullptr || os2->version == 0xFFFF || os2->xAvgCharWidth <= 0)
        return square;
    // Width 8 with an average of 1024 units in an em of 2048 gives 8 * 2048 * 64 / 1024 = 1024,
    // which is 16 pixels per em. The clamp below keeps it between 1 and 2048 pixels.
    const int64_t stretched =
        RoundHalfAway(int64_t{request.width} * primary.face->units_per_EM * 64, os2->xAvgCharWidth);
    return std::clamp<int64_t>(stretched, 64, int64_t{kMaxPixelsPerEm} * 64);
}

// Uses slot 0 only, so a character drawn from the second face doesn't change the line height. The
// slots must not be empty and ppem must already be set.
void SetVerticalMetrics(RealizedFont& font)
{
    FT_Face face = font.slots[0].entry->face;
    const int64_t em = face->units_per_EM;
    const int64_t ppem = font.ppem;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int64_t ascent = face->ascender;
    // FreeType's descender is negative below the baseline; here descent is a positive distance.
    int64_t descent = -int64_t{face->descender};
    if (os2 != nullptr && os2->version != 0xFFFF && int64_t{os2->usWinAscent} + os2->usWinDescent > 0)
    {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    // The cell is rounded as a whole and the descent on its own, so that the
    // two parts always add up to the rounded cell.
    const int32_t cell = RoundHalfAway((ascent + descent) * ppem, em);
    // With 900 and 300 units, an em of 1000 and 15 pixels, the cell is 18 and the descent 4.5
    // rounds to 5, leaving 13 for the ascent. Rounding both separately would give 14 + 5 = 19.
    font.descent = RoundHalfAway(descent * ppem, em);
    font.ascent = cell - font.descent;
    // The sign is turned, so a positive underline position lies below the baseline, while a
    // positive strikeout position lies above it. Thicknesses are at least one pixel, so thin lines
    // don't vanish at small sizes.
    font.underlinePosition = RoundHalfAway(-int64_t{face->underline_position} * ppem, em);
    font.underlineThickness = std::max(1, RoundHalfAway(int64_t{face->underline_thickness} * ppem, em));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0)
    {
        font.strikeoutPosition = RoundHalfAway(int64_t{os2->yStrikeoutPosition} * ppem, em);
        font.strikeoutThickness = std::max(1, RoundHalfAway(int64_t{os2->yStrikeoutSize} * ppem, em));
    }
    else
    {
        font.strikeoutPosition = font.ascent / 3;
        font.strikeoutThickness = font.underlineThickness;
    }
}

// Lists (glyph, character) pairs for GetKerning, because the kern table names glyphs while callers
// want characters.
void EnsureReverseMap(FaceEntry& entry)
{
    if (entry.reverseLoaded)
        return;
    entry.reverseLoaded = true;
    FT_UInt glyph = 0;
    // Characters come in rising order, so the loop can stop at the first one past 0xFFFF;
    // KERNINGPAIR has only 16 bits for each. Glyph 0 marks the end of the charmap.
    for (FT_ULong c = FT_Get_First_Char(entry.face, &glyph); glyph != 0 && c <= 0xFFFF;
         c = FT_Get_Next_Char(entry.face, c, &glyph))
        entry.glyphChars.emplace_back(glyph, static_cast<uint16_t>(c));
    // The charmap walk is ordered by character; the binary search in GetKerning needs the order by
    // glyph.
    std::sort(entry.glyphChars.begin(), entry.glyphChars.end());
}

void EnsureKernTable(FaceEntry& entry)
{
    if (entry.kernLoaded)
        return;
    entry.kernLoaded = true;
    FT_ULong length = 0;
    // Called without a buffer, FreeType only reports the table's length. A face with no kern table
    // leaves kern empty, and that result is kept.
    if (FT_Load_Sfnt_Table(entry.face, TTAG_kern, 0, nullptr, &length) != 0 || length == 0)
        return;
    std::vector<uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(entry.face, TTAG_kern, 0, bytes.data(), &length) != 0)
        return;
    ReadKernTable(bytes.data(), std::min<size_t>(length, bytes.size()), entry.kern);
}

} // namespace

// Runs when the last shared pointer goes, which for a private face can be long after its file was
// removed.
FaceEntry::~FaceEntry()
{
    if (face != nullptr)
        FT_Done_Face(face);
}

// The body runs before the slots release their shared faces, so each face is still open here.
RealizedFont::~RealizedFont()
{
    // Sizes belong to their faces; free them while the faces are still open.
    for (FaceSlot& slot : slots)
        if (slot.size != nullptr)
            FT_Done_Size(slot.size);
}

// Guards FreeType, fontconfig and the layer's state. The mutex is not recursive and is never taken
// by the functions in this namespace, so the caller takes it once around a whole operation.
std::mutex& LayerLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

FT_Library Library()
{
    LayerState& state = State();
    if (!state.libraryTried)
    {
        state.libraryTried = true;
        if (FT_Init_FreeType(&state.library) != 0)
            state.library = nullptr;
    }
    return state.library;
}

// Adds half the denominator to the magnitude before dividing: 5 / 2 becomes (10 + 2) / 4 = 3, and
// -5 / 2 becomes -3. A zero denominator gives 0, and results outside 32 bits are clamped.
int32_t RoundHalfAway(int64_t numerator, int64_t denominator)
{
    if (denominator == 0)
        return 0;
    if (denominator < 0)
    {
        numerator = -numerator;
        denominator = -denominator;
    }
    const int64_t magnitude = (std::abs(numerator) * 2 + denominator) / (denominator * 2);
    const int64_t value = numerator < 0 ? -magnitude : magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Gives one shared font for equal requests, compared by folded name, size and style. Null means
// that no face was found or that FreeType refused the size; neither is cached.
std::shared_ptr<RealizedFont> RealizeFont(const FontRequest& request)
{
    LayerState& state = State();
    const auto key =
        std::make_tuple(Fold(request.face), request.height, request.width, request.bold, request.italic, request.shiftJis);
    auto it = state.fonts.find(key);
    if (it != state.fonts.end())
        return it->second;

    auto font = std::make_shared<RealizedFont>();
    font->slots = ResolveFaces(request);
    if (font->slots.empty())
        return nullptr;
    font->ppem = PixelsPerEm(request, *font->slots[0].entry);
    font->xPixelsPerEm64 = HorizontalPixelsPerEm64(request, *font->slots[0].entry, font->ppem);
    const int64_t yPixelsPerEm64 = int64_t{font->ppem} * 64;
    for (FaceSlot& slot : font->slots)
    {
        FT_Face face = slot.entry->face;
        // Faces are shared between fonts, so each font gets its own size object. It has to be
        // active before the size is set, or the call would change another font's size.
        if (FT_New_Size(face, &slot.size) != 0)
        {
            // Nulled so that the font's destructor skips this slot.
            slot.size = nullptr;
            return nullptr;
        }
        FT_Activate_Size(slot.size);
        const FT_Error error =
            font->xPixelsPerEm64 == yPixelsPerEm64
                ? FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->ppem))
                : FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(font->xPixelsPerEm64),
                                   static_cast<FT_F26Dot6>(yPixelsPerEm64), 72, 72); // at 72 dpi a point is a pixel
        if (error != 0)
            return nullptr;
    }
    SetVerticalMetrics(*font);

    // A use count of 1 means only the cache holds the font. If all the cached fonts are in use,
    // nothing is dropped and the new one goes back uncached.
    if (state.fonts.size() >= kMaxCachedFonts)
    {
        // Forget fonts that no handle holds any more.
        for (auto entry = state.fonts.begin(); entry != state.fonts.end();)
            entry = entry->second.use_count() == 1 ? state.fonts.erase(entry) : std::next(entry);
    }
    if (state.fonts.size() < kMaxCachedFonts)
        state.fonts.emplace(key, font);
    return font;
}

// The returned glyph belongs to the face and is overwritten by the next load from it, so the
// caller has to finish with it first. Null means the load failed or gave no outline.
FT_GlyphSlot LoadGlyph(RealizedFont& font, const GlyphMetrics& metrics)
{
    FaceSlot& slot = font.slots[metrics.slot];
    FT_Face face = slot.entry->face;
    // Another font may have used this shared face since, so this font's size is made active before
    // each load.
    FT_Activate_Size(slot.size);
    if (FT_Load_Glyph(face, metrics.glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    if (slot.slant)
        FT_GlyphSlot_Oblique(face->glyph);
    if (slot.embolden)
        FT_GlyphSlot_Embolden(face->glyph);
    return face->glyph;
}

// The reference stays good only until the cache is emptied, which any later call for a new
// character can do; copy the values to keep them longer.
const GlyphMetrics& GetGlyphMetrics(RealizedFont& font, uint32_t codePoint)
{
    auto it = font.metrics.find(codePoint);
    if (it != font.metrics.end())
        return it->second;
    if (font.metrics.size() >= kMaxCachedGlyphs)
        font.metrics.clear();

    GlyphMetrics metrics;
    // Slots are tried in order and the first face with the character wins. If none has it, metrics
    // keeps its initial slot and glyph.
    for (size_t i = 0; i < font.slots.size(); ++i)
    {
        const FT_UInt glyph = FT_Get_Char_Index(font.slots[i].entry->face, codePoint);
        if (glyph != 0)
        {
            metrics.slot = static_cast<uint8_t>(i);
            metrics.glyph = glyph;
            break;
        }
    }
    if (FT_GlyphSlot loaded = LoadGlyph(font, metrics))
    {
        // Rounds 26.6 units to whole pixels: 672 is 10.5 pixels and (672 + 32) >> 6 gives 11. A
        // negative advance becomes 0.
        metrics.advance = static_cast<int32_t>(std::max<FT_Pos>(0, (loaded->advance.x + 32) >> 6));
        if (loaded->outline.n_points > 0)
        {
            // The left edge is rounded down and the right edge up. An outline from -10 to 300
            // units spans pixels -1 to 5, so a is -1 and b is 6. Glyphs without points, such as
            // the space, skip this.
            FT_BBox box;
            FT_Outline_Get_CBox(&loaded->outline, &box);
            // The black box covers every pixel the outline touches, as the renderer fills it.
            const FT_Pos left = box.xMin >> 6;
            const FT_Pos right = (box.xMax + 63) >> 6;
            metrics.a = static_cast<int32_t>(left);
            metrics.b = static_cast<int32_t>(right - left);
        }
    }
    return font.metrics.emplace(codePoint, metrics).first->second;
}

// Built on first use from slot 0's kern table and kept with the font, since the amounts depend on
// its size.
const std::vector<KERNINGPAIR>& GetKerning(RealizedFont& font)
{
    if (font.kerningLoaded)
        return font.kerning;
    font.kerningLoaded = true;
    FaceEntry& entry = *font.slots[0].entry;
    EnsureKernTable(entry);
    if (entry.kern.empty())
        return font.kerning;
    EnsureReverseMap(entry);
    // The comparison looks at the glyph alone, so it returns the whole run of characters that map
    // to that glyph.
    const auto charsOf = [&entry](uint32_t glyph) {
        return std::equal_range(entry.glyphChars.begin(), entry.glyphChars.end(), std::make_pair(glyph, uint16_t{0}),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    const int64_t em = entry.face->units_per_EM;
    for (const KernGlyphPair& pair : entry.kern)
    {
        const auto lefts = charsOf(pair.left);
        const auto rights = charsOf(pair.right);
        // With an em of 1000 at 16 pixels, a value of -100 gives -100 * 1024 / 64000 = -1.6,
        // rounded to -2. The horizontal size is used so that a stretched font stretches its
        // kerning too.
        const int32_t amount = RoundHalfAway(int64_t{pair.value} * font.xPixelsPerEm64, em * 64);
        // Each left character is paired with each right one: two characters on one glyph and three
        // on the other make six pairs.
        for (auto l = lefts.first; l != lefts.second; ++l)
            for (auto r = rights.first; r != rights.second; ++r)
            {
                if (font.kerning.size() >= kMaxKerningPairs)
                    return font.kerning;
                font.kerning.push_back({l->second, r->second, amount});
            }
    }
    return font.kerning;
}

// Returns how many faces were opened, 0 on failure. A path added before only gains a reference,
// and its file is not read again.
int32_t AddPrivateFont(const std::string& path)
{
    LayerState& state = State();
    for (auto& file : state.privateFiles)
        if (file.path == path)
        {
            ++file.references;
            return static_cast<int32_t>(file.faces.size());
        }
    FT_Library library = Library();
    if (library == nullptr)
        return 0;
    FT_Face probe = nullptr;
    // Index -1 makes FreeType only check the file and report its number of faces.
    if (FT_New_Face(library, path.c_str(), -1, &probe) != 0)
        return 0;
    const int32_t count = static_cast<int32_t>(std::clamp<FT_Long>(probe->num_faces, 0, kMaxFacesPerFile));
    FT_Done_Face(probe);
    LayerState::PrivateFile file;
    file.path = path;
    file.references = 1;
    for (int32_t index = 0; index < count; ++index)
        if (std::shared_ptr<FaceEntry> face = OpenFaceFile(path, index))
            file.faces.push_back(std::move(face));
    // A file without a usable face is not stored, so there is nothing to remove later.
    if (file.faces.empty())
        return 0;
    const int32_t added = static_cast<int32_t>(file.faces.size());
    state.privateFiles.push_back(std::move(file));
    // Names that resolved to a system face may now match this file, so cached results are dropped.
    // Fonts still held elsewhere live on through their shared pointers.
    state.fonts.clear();
    return added;
}

bool RemovePrivateFont(const std::string& path)
{
    LayerState& state = State();
    for (auto it = state.privateFiles.begin(); it != state.privateFiles.end(); ++it)
        if (it->path == path)
        {
            // Earlier references only count down, and the faces stay available. The iterator is
            // invalid after the erase, which is why the loop returns straight away.
            if (--it->references == 0)
            {
                // Fonts made from its faces keep them open until they are deleted.
                state.privateFiles.erase(it);
                state.fonts.clear();
            }
            return true;
        }
    return false;
}

void Register(const void* handle)
{
    State().live.insert(handle);
    g_liveCount.fetch_add(1, std::memory_order_relaxed);
}

void Unregister(const void* handle)
{
    // The count drops only if the handle was registered, so a second call for the same handle
    // changes nothing.
    if (State().live.erase(handle) != 0)
        g_liveCount.fetch_sub(1, std::memory_order_relaxed);
}

bool IsLive(const void* handle)
{
    // Only the address is looked up; the object isn't read, so a handle that has already been
    // freed can be tested.
    return handle != nullptr && State().live.count(handle) != 0;
}

void CountFontCreated()
{
    g_fontsCreated.fetch_add(1, std::memory_order_relaxed);
}

std::vector<CodePoint> DecodeText(const char16_t* text, uint32_t count)
{
    std::vector<CodePoint> points;
    if (text == nullptr)
        return points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const char16_t unit = text[i];
        // The check on i + 1 comes first, so a high surrogate at the very end doesn't read past
        // the text; it is passed on as a single unit, like any lone surrogate.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The stored index is that of
            // the first unit, so callers can find the character in the original text.
            const uint32_t value = 0x10000u + ((uint32_t{unit} - 0xD800u) << 10) + (uint32_t{text[i + 1]} - 0xDC00u);
            points.push_back({value, i});
            ++i;
        }
        else
            points.push_back({unit, i});
    }
    return points;
}

} // namespace platform::gdi

namespace platform
{

// Takes no lock; the two numbers are read one after the other and may belong to slightly different
// moments.
GdiCounters GetGdiCounters()
{
    GdiCounters counters;
    counters.liveObjects = gdi::g_liveCount.load(std::memory_order_relaxed);
    counters.fontsCreated = gdi::g_fontsCreated.load(std::memory_order_relaxed);
    return counters;
}

} // namespace platform
