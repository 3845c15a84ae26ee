#include "foundation/NamedColors.h"

#include <cmath>

namespace
{

// 0 to 139: the CSS extended colour keywords in alphabetical order without the
// seven "grey" spellings; 140 to 168: colours of the interface.
constexpr uint32_t kNamedColors[kNamedColorCount] = {
    0xFFF0F8FF, // 0 aliceblue
    0xFFFAEBD7, // 1 antiquewhite
    0xFF00FFFF, // 2 aqua
    0xFF7FFFD4, // 3 aquamarine
    0xFFF0FFFF, // 4 azure
    0xFFF5F5DC, // 5 beige
    0xFFFFE4C4, // 6 bisque
    0xFF000000, // 7 black
    0xFFFFEBCD, // 8 blanchedalmond
    0xFF0000FF, // 9 blue
    0xFFB668FF, // 10 blueviolet (the game's own value)
    0xFFA52A2A, // 11 brown
    0xFFDEB887, // 12 burlywood
    0xFF5F9EA0, // 13 cadetblue
    0xFF7FFF00, // 14 chartreuse
    0xFFD2691E, // 15 chocolate
    0xFFFF7F50, // 16 coral
    0xFF6495ED, // 17 cornflowerblue
    0xFFFFF8DC, // 18 cornsilk
    0xFFDC143C, // 19 crimson
    0xFF00FFFF, // 20 cyan
    0xFF00008B, // 21 darkblue
    0xFF008B8B, // 22 darkcyan
    0xFFB8860B, // 23 darkgoldenrod
    0xFFA9A9A9, // 24 darkgray
    0xFF006400, // 25 darkgreen
    0xFFBDB76B, // 26 darkkhaki
    0xFF8B008B, // 27 darkmagenta
    0xFF556B2F, // 28 darkolivegreen
    0xFFFF8C00, // 29 darkorange
    0xFF9932CC, // 30 darkorchid
    0xFF8B0000, // 31 darkred
    0xFFE9967A, // 32 darksalmon
    0xFF8FBC8F, // 33 darkseagreen
    0xFF483D8B, // 34 darkslateblue
    0xFF2F4F4F, // 35 darkslategray
    0xFF00CED1, // 36 darkturquoise
    0xFF9400D3, // 37 darkviolet
    0xFFFF1493, // 38 deeppink
    0xFF00BFFF, // 39 deepskyblue
    0xFF696969, // 40 dimgray
    0xFF1E90FF, // 41 dodgerblue
    0xFFB22222, // 42 firebrick
    0xFFFFFAF0, // 43 floralwhite
    0xFF228B22, // 44 forestgreen
    0xFFFF00FF, // 45 fuchsia
    0xFFDCDCDC, // 46 gainsboro
    0xFFF8F8FF, // 47 ghostwhite
    0xFFFFD700, // 48 gold
    0xFFDAA520, // 49 goldenrod
    0xFF808080, // 50 gray
    0xFF008000, // 51 green
    0xFFADFF2F, // 52 greenyellow
    0xFFF0FFF0, // 53 honeydew
    0xFFFF69B4, // 54 hotpink
    0xFFCD5C5C, // 55 indianred
    0xFF4B0082, // 56 indigo
    0xFFFFFFF0, // 57 ivory
    0xFFF0E68C, // 58 khaki
    0xFFE6E6FA, // 59 lavender
    0xFFFFF0F5, // 60 lavenderblush
    0xFF7CFC00, // 61 lawngreen
    0xFFFFFACD, // 62 lemonchiffon
    0xFFADD8E6, // 63 lightblue
    0xFFF08080, // 64 lightcoral
    0xFFE0FFFF, // 65 lightcyan
    0xFFFAFAD2, // 66 lightgoldenrodyellow
    0xFFD3D3D3, // 67 lightgray
    0xFF90EE90, // 68 lightgreen
    0xFFFFB6C1, // 69 lightpink
    0xFFFFA07A, // 70 lightsalmon
    0xFF20B2AA, // 71 lightseagreen
    0xFF87CEFA, // 72 lightskyblue
    0xFF778899, // 73 lightslategray
    0xFFB0C4DE, // 74 lightsteelblue
    0xFFFFFFE0, // 75 lightyellow
    0xFF00FF00, // 76 lime
    0xFF32CD32, // 77 limegreen
    0xFFFAF0E6, // 78 linen
    0xFFFF00FF, // 79 magenta
    0xFF800000, // 80 maroon
    0xFF66CDAA, // 81 mediumaquamarine
    0xFF0000CD, // 82 mediumblue
    0xFFBA55D3, // 83 mediumorchid
    0xFF9370D8, // 84 mediumpurple (the game's own value)
    0xFF3CB371, // 85 mediumseagreen
    0xFF7B68EE, // 86 mediumslateblue
    0xFF00FA9A, // 87 mediumspringgreen
    0xFF48D1CC, // 88 mediumturquoise
    0xFFC71585, // 89 mediumvioletred
    0xFF191970, // 90 midnightblue
    0xFFF5FFFA, // 91 mintcream
    0xFFFFE4E1, // 92 mistyrose
    0xFFFFE4B5, // 93 moccasin
    0xFFFFDEAD, // 94 navajowhite
    0xFF000080, // 95 navy
    0xFFFDF5E6, // 96 oldlace
    0xFF808000, // 97 olive
    0xFF6B8E23, // 98 olivedrab
    0xFFFFA500, // 99 orange
    0xFFFF4500, // 100 orangered
    0xFFDA70D6, // 101 orchid
    0xFFEEE8AA, // 102 palegoldenrod
    0xFF98FB98, // 103 palegreen
    0xFFAFEEEE, // 104 paleturquoise
    0xFFD87093, // 105 palevioletred (the game's own value)
    0xFFFFEFD5, // 106 papayawhip
    0xFFFFDAB9, // 107 peachpuff
    0xFFCD853F, // 108 peru
    0xFFFFC0CB, // 109 pink
    0xFFDDA0DD, // 110 plum
    0xFFB0E0E6, // 111 powderblue
    0xFF800080, // 112 purple
    0xFFFF0000, // 113 red
    0xFFBC8F8F, // 114 rosybrown
    0xFF82A1FF, // 115 royalblue (the game's own value)
    0xFF8B4513, // 116 saddlebrown
    0xFFFA8072, // 117 salmon
    0xFFF4A460, // 118 sandybrown
    0xFF2E8B57, // 119 seagreen
    0xFFFFF5EE, // 120 seashell
    0xFFA0522D, // 121 sienna
    0xFFC0C0C0, // 122 silver
    0xFF87CEEB, // 123 skyblue
    0xFF6A5ACD, // 124 slateblue
    0xFF708090, // 125 slategray
    0xFFFFFAFA, // 126 snow
    0xFF00FF7F, // 127 springgreen
    0xFF4682B4, // 128 steelblue
    0xFFD2B48C, // 129 tan
    0xFF008080, // 130 teal
    0xFFD8BFD8, // 131 thistle
    0xFFFF6347, // 132 tomato
    0xFF40E0D0, // 133 turquoise
    0xFFEE82EE, // 134 violet
    0xFFF5DEB3, // 135 wheat
    0xFFFFFFFF, // 136 white
    0xFFF5F5F5, // 137 whitesmoke
    0xFFFFFF00, // 138 yellow
    0xFF9ACD32, // 139 yellowgreen
    0xFF7CFC00, // 140 interface
    0xFFE9D9AA, // 141 interface
    0xFFF0B446, // 142 interface
    0xFFDCDCDC, // 143 interface
    0xFFD2B464, // 144 interface
    0xFFCEC68F, // 145 interface
    0xFF82ACFE, // 146 interface
    0xFF1E90AA, // 147 interface
    0xFF00DD00, // 148 interface
    0xFFFF0000, // 149 interface
    0xFFDC0000, // 150 interface
    0xFFFFFFFF, // 151 interface
    0xFFDCDC00, // 152 interface
    0xFFA7A788, // 153 interface
    0xFFEEEEEE, // 154 interface
    0xFFA7A788, // 155 interface
    0xFFE9D9AA, // 156 interface
    0xFFFFC600, // 157 interface
    0xFFFFEBA5, // 158 interface
    0xFFE9D9AA, // 159 interface
    0xFFD7C887, // 160 interface
    0xFFF5F5F5, // 161 interface
    0xFF83ACFF, // 162 interface
    0xFFFFDE00, // 163 interface
    0xFFF08C46, // 164 interface
    0xFF70E102, // 165 interface
    0xFFE28AFF, // 166 interface
    0xFF728474, // 167 interface
    0xFFCCC5AC, // 168 interface
};

constexpr uint32_t kOpaqueBlack = 0xFF000000;

uint32_t Channel(uint32_t color, int shift)
{
    return (color >> shift) & 0xFF;
}

// A float channel value made an integer the way the original truncated it; a
// value out of the 32-bit range (a huge or non-finite factor) gives 0 rather
// than undefined behaviour.
int64_t Truncate(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<int64_t>(value);
}

} // namespace

uint32_t MakeColor(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    return (static_cast<uint32_t>(alpha) & 0xFF) << 24 | (static_cast<uint32_t>(red) & 0xFF) << 16 |
           (static_cast<uint32_t>(green) & 0xFF) << 8 | (static_cast<uint32_t>(blue) & 0xFF);
}

uint32_t MultiplyColors(uint32_t a, uint32_t b)
{
    const float k = 0.003921569f;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float product = (static_cast<float>(Channel(a, shift)) * k) * (static_cast<float>(Channel(b, shift)) * k);
        const int64_t channel = Truncate(product * 255.0f);
        result |= (static_cast<uint32_t>(channel) & 0xFF) << shift;
    }
    return result;
}

uint32_t ScaleColor(uint32_t color, float factor)
{
    const int64_t a = Truncate(static_cast<float>(Channel(color, 24)) * factor);
    const int64_t r = Truncate(static_cast<float>(Channel(color, 16)) * factor);
    const int64_t g = Truncate(static_cast<float>(Channel(color, 8)) * factor);
    const int64_t b = Truncate(static_cast<float>(Channel(color, 0)) * factor);
    const uint64_t combined = ((static_cast<uint64_t>(a) * 256 + static_cast<uint64_t>(r)) * 256 + static_cast<uint64_t>(g)) * 256 + static_cast<uint64_t>(b);
    return static_cast<uint32_t>(combined);
}

uint32_t GetNamedColor(int32_t index)
{
    return index >= 0 && index < kNamedColorCount ? kNamedColors[index] : kOpaqueBlack;
}

void ColorToHexString(C2String& out, int32_t index)
{
    static const char16_t digits[] = u"0123456789abcdef";
    uint32_t value = GetNamedColor(index);
    char16_t text[9];
    int32_t at = 8;
    text[at] = 0;
    do
    {
        text[--at] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    out.Assign(text + at);
}

void WrapInTag(C2String& text, const C2String& tag)
{
    if (text.GetLength() == 0)
        return;
    C2String wrapped(u"[");
    wrapped += tag;
    wrapped += u"]";
    wrapped += text;
    wrapped += u"[/";
    wrapped += tag;
    wrapped += u"]";
    text = wrapped;
}

void WrapInColorTag(C2String& text, int32_t index)
{
    if (text.GetLength() == 0)
        return;
    C2String tag;
    ColorToHexString(tag, index);
    if (tag.GetLength() != 0)
        WrapInTag(text, tag);
}
