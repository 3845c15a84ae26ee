/*
 * Finds sampler declarations in effect source text and turns each into an SShaderSamplerDesc by
 * plain text search, without a grammar. ScanGlobalSamplers steps through the text in pieces, cuts
 * out a declaration up to its closing brace and semicolon, and hands it to DescribeSampler with
 * the name. There ValueOf looks up each state by key, and AddressOf, FilterOf, ReadNumber or
 * ParseBorderColor convert it. An address, filter or bias that is absent or not understood keeps
 * the struct's default.
 */
#include "render/device/shaders/GlobalSamplerScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// The closing blank is part of each keyword: without it "sampler" would also match inside
// "sampler2D" and "sampler_state".
constexpr std::string_view kKeywords[] = {"sampler ", "sampler1D ", "sampler2D ", "sampler3D ", "samplerCUBE "};

bool IsRunChar(char c, bool withBrace)
{
    return c == '\n' || c == '\r' || c == ';' || (withBrace && c == '}');
}

// Characters below '!' are blanks and controls.
bool IsBlank(char c)
{
    // The cast matters where char is signed: a byte such as 0xE9 would be negative and count as a
    // blank.
    return static_cast<unsigned char>(c) < '!';
}

C2String Widen(std::string_view text)
{
    C2String out;
    for (char c : text)
        out.AppendChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The value of `key` in a declaration: after the first '=' that follows the key's first occurrence,
// blanks stepped over, up to the next ';' (blanks before the ';' belong to the value).
std::string_view ValueOf(std::string_view declaration, std::string_view key)
{
    // An absent key and a key with nothing before its ';' both give an empty view, which callers
    // take as not given. The view points into the declaration and must not outlive it.
    const size_t at = declaration.find(key);
    if (at == std::string_view::npos)
        return {};
    size_t pos = declaration.find('=', at + key.size());
    if (pos == std::string_view::npos)
        return {};
    ++pos;
    while (pos < declaration.size() && IsBlank(declaration[pos]))
        ++pos;
    const size_t end = std::min(declaration.find(';', pos), declaration.size());
    return declaration.substr(pos, end - pos);
}

// The whole value must match, in any letter case: "WRAP" gives 1, while "wrapped" gives the
// fallback. Callers pass the field's default as the fallback, so 4 still means not given.
int32_t AddressOf(std::string_view value, int32_t fallback)
{
    if (value.empty())
        return fallback;
    const std::string lower = Lower(value);
    if (lower == "wrap")
        return 1;
    if (lower == "clamp")
        return 0;
    if (lower == "mirror")
        return 2;
    if (lower == "border")
        return 3;
    return fallback;
}

int32_t FilterOf(std::string_view value, int32_t fallback)
{
    if (value.empty())
        return fallback;
    const std::string lower = Lower(value);
    if (lower == "point")
        return 0;
    if (lower == "linear")
        return 1;
    if (lower == "anisotropic")
        return 2;
    return fallback;
}

// A number at the start of `text` after blanks, as scanf would take it.
template <typename T>
bool ReadNumber(std::string_view text, T& out, int base = 10)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    text.remove_prefix(pos);
    bool negative = false;
    if constexpr (std::is_integral_v<T>)
    {
        // The digits are parsed as unsigned, for which from_chars takes no sign, so the sign is
        // read here and applied at the end.
        if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        if (base == 16 && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
        uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (result.ec == std::errc::result_out_of_range)
            value = UINT64_MAX;
        else if (result.ec != std::errc())
            return false;
        // As scanf stores into 32 bits: the low bits, negated for a leading minus.
        const uint32_t low = static_cast<uint32_t>(value);
        // In base 16, 0xFF00FF00 becomes -16711936: the same 32 bits as a signed number, so a full
        // ARGB colour fits in an int32_t.
        out = static_cast<T>(negative ? 0u - low : low);
        return true;
    }
    else
    {
        if (!text.empty() && text[0] == '+')
            text.remove_prefix(1);
        const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
        // Text after the number is ignored. On failure, a value out of range included, out keeps
        // what it held.
        return result.ec == std::errc();
    }
}

SShaderSamplerDesc DescribeSampler(std::string_view declaration, std::string_view name)
{
    SShaderSamplerDesc desc;
    desc.Name = Widen(name);
    std::string texture(ValueOf(declaration, "Texture"));
    texture.erase(std::remove_if(texture.begin(), texture.end(), [](char c) { return c == '<' || c == '>'; }),
                  texture.end());
    desc.Texture = Widen(texture);
    desc.AddressU = AddressOf(ValueOf(declaration, "AddressU"), desc.AddressU);
    desc.AddressV = AddressOf(ValueOf(declaration, "AddressV"), desc.AddressV);
    desc.AddressW = AddressOf(ValueOf(declaration, "AddressW"), desc.AddressW);
    desc.MinFilter = FilterOf(ValueOf(declaration, "MinFilter"), desc.MinFilter);
    desc.MagFilter = FilterOf(ValueOf(declaration, "MagFilter"), desc.MagFilter);
    desc.MipFilter = FilterOf(ValueOf(declaration, "MipFilter"), desc.MipFilter);
    const std::string_view bias = ValueOf(declaration, "MipMapLodBias");
    float biasValue = 0.0f;
    // Only a readable number replaces the default, so an explicit bias of 0 stays distinct from
    // -1000.
    if (!bias.empty() && ReadNumber(bias, biasValue))
        desc.MipMapLodBias = biasValue;
    const std::string_view border = ValueOf(declaration, "BorderColor");
    if (!border.empty())
        desc.BorderColor = ParseBorderColor(border);
    return desc;
}
} // namespace

int32_t ParseBorderColor(std::string_view value)
{
    const size_t vector = value.find("float4(");
    if (vector != std::string_view::npos)
    {
        // r, g, b, a from 0 to 1 as the bytes of an ARGB colour; a missing component counts 0.
        std::string_view rest = value.substr(vector + 7);
        // Filled in source order but packed with alpha on top: float4(1, 0.5, 0, 1) gives 255,
        // 128, 0, 255 and so 0xFFFF8000.
        uint32_t bytes[4] = {0, 0, 0, 0};
        for (uint32_t& byte : bytes)
        {
            float component = 0.0f;
            // from_chars also accepts inf and nan. They are turned away first, since clamp would
            // pass a NaN on to lround.
            if (ReadNumber(rest, component) && std::isfinite(component))
                byte = static_cast<uint32_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
            const size_t comma = rest.find(',');
            // Without another comma the rest is empty, so later reads fail and their bytes stay 0:
            // float4(1) gives 0x00FF0000.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        return static_cast<int32_t>(bytes[3] << 24 | bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
    }
    int32_t out = 0;
    if (value.find("0x") != std::string_view::npos)
    {
        if (!ReadNumber(value, out, 16))
            out = 0;
        return out;
    }
    if (!ReadNumber(value, out))
        out = 0;
    return out;
}

std::vector<SShaderSamplerDesc> ScanGlobalSamplers(std::string_view text)
{
    std::vector<SShaderSamplerDesc> samplers;
    size_t pos = 0;
    while (pos < text.size())
    {
        // A piece ends at the first ';' or newline and takes the run of such characters after it,
        // so each round moves forward. A tail with neither ends the scan.
        const size_t end = text.find_first_of(";\n", pos);
        if (end == std::string_view::npos)
            break;
        size_t pieceEnd = end;
        while (pieceEnd < text.size() && IsRunChar(text[pieceEnd], false))
            ++pieceEnd;
        const std::string_view piece = text.substr(pos, pieceEnd - pos);
        const std::string_view* keyword = nullptr;
        for (const std::string_view& k : kKeywords)
            if (piece.find(k) != std::string_view::npos)
            {
                keyword = &k;
                break;
            }
        if (keyword == nullptr)
        {
            pos = pieceEnd;
            continue;
        }
        // The piece may have ended at a ';' inside the braces, so the real end is searched for
        // separately. The search starts at pos, not pieceEnd, because a one-line declaration with
        // an empty body has its "};" inside the piece.
        const size_t close = text.find("};", pos);
        if (close == std::string_view::npos)
        {
            pos = pieceEnd;
            continue;
        }
        size_t declarationEnd = close + 2;
        while (declarationEnd < text.size() && IsRunChar(text[declarationEnd], true))
            ++declarationEnd;
        const std::string_view declaration = text.substr(pos, declarationEnd - pos);
        // Moved on before the checks below, so a declaration they reject is skipped whole instead
        // of being scanned again piece by piece.
        pos = declarationEnd;
        if (declaration.find("sampler_state") == std::string_view::npos)
            continue;
        const std::string_view bare = keyword->substr(0, keyword->size() - 1);
        size_t at = declaration.find(bare);
        if (at == std::string_view::npos)
            continue;
        at += bare.size();
        while (at < declaration.size() && IsBlank(declaration[at]))
            ++at;
        size_t nameEnd = at;
        // The name ends at the next blank: in "sampler2D Sky = sampler_state" it is Sky.
        while (nameEnd < declaration.size() && !IsBlank(declaration[nameEnd]))
            ++nameEnd;
        if (nameEnd == at)
            continue;
        samplers.push_back(DescribeSampler(declaration, declaration.substr(at, nameEnd - at)));
    }
    return samplers;
}
