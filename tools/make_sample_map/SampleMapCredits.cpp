// The credits video the main menu's Credits button plays: a few lines of
// the project's own in block letters on a dark ground, fading in, held and
// fading out, at a low size and rate so the file stays small. It is read
// back through the game's own video reader, picture by picture.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/WMSyncReader.h"
#include "platform/WmvEncode.h"

#include <algorithm>
#include <cstring>

namespace SampleMap
{
namespace
{
// Five by seven letters, one string of seven rows per letter, '#' lit.
struct SGlyph
{
    char letter;
    const char* rows;
};
constexpr SGlyph kGlyphs[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."}, {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
    {'L', "#....#....#....#....#....#....#####"}, {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'N', "#...##...###..##.#.##..###...##...#"}, {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'Z', "#####....#...#...#...#...#....#####"},
};
constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;

const char* GlyphRows(char letter)
{
    for (const SGlyph& glyph : kGlyphs)
        if (glyph.letter == letter)
            return glyph.rows;
    return nullptr; // a space
}

constexpr const char* kCreditLines[] = {
    "ZAD KELMOTH", "", "MADE BY ITS OWN", "DEVELOPERS", "", "THANK YOU FOR PLAYING",
};

// 16:9 at a size the screen stretches; four seconds at twelve pictures a second.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
constexpr int32_t kRate = 12;
constexpr int32_t kFrames = 48;
constexpr int32_t kFadeFrames = 12;
// Each letter's cell is drawn 2 x 2 pixels, with a pixel pair between letters.
constexpr int32_t kScale = 2;
constexpr int32_t kAdvance = (kGlyphWidth + 1) * kScale;
constexpr int32_t kLineHeight = (kGlyphHeight + 3) * kScale;
// The ground's level, and the letters' warm gold at full light.
constexpr int32_t kGroundY = 16;
constexpr int32_t kLetterY = 190;
constexpr int32_t kLetterU = 96;
constexpr int32_t kLetterV = 156;

void DrawCredits(int32_t frame, const platform::SWmvPicture& picture)
{
    // The light rises over the first pictures and falls over the last.
    const int32_t light = std::min({kFadeFrames, frame + 1, kFrames - frame});
    const auto lit = [light](int32_t ground, int32_t full) {
        return static_cast<uint8_t>(ground + (full - ground) * light / kFadeFrames);
    };
    for (int32_t y = 0; y < kHeight; ++y)
        std::memset(picture.planes[0] + y * picture.pitches[0], kGroundY, kWidth);
    for (int32_t y = 0; y < kHeight / 2; ++y)
    {
        std::memset(picture.planes[1] + y * picture.pitches[1], 128, kWidth / 2);
        std::memset(picture.planes[2] + y * picture.pitches[2], 128, kWidth / 2);
    }
    const int32_t lines = static_cast<int32_t>(sizeof(kCreditLines) / sizeof(kCreditLines[0]));
    const int32_t top = (kHeight - lines * kLineHeight) / 2;
    for (int32_t line = 0; line < lines; ++line)
    {
        const char* text = kCreditLines[line];
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        // Even, so that each lit 2 x 2 block is one chroma sample.
        const int32_t left = ((kWidth - length * kAdvance) / 2) & ~1;
        for (int32_t c = 0; c < length; ++c)
        {
            const char* rows = GlyphRows(text[c]);
            for (int32_t gy = 0; rows != nullptr && gy < kGlyphHeight; ++gy)
                for (int32_t gx = 0; gx < kGlyphWidth; ++gx)
                {
                    if (rows[gy * kGlyphWidth + gx] != '#')
                        continue;
                    const int32_t x = left + c * kAdvance + gx * kScale;
                    const int32_t y = top + line * kLineHeight + gy * kScale;
                    for (int32_t dy = 0; dy < kScale; ++dy)
                        std::memset(picture.planes[0] + (y + dy) * picture.pitches[0] + x, lit(kGroundY, kLetterY),
                                    kScale);
                    picture.planes[1][(y / 2) * picture.pitches[1] + x / 2] = lit(128, kLetterU);
                    picture.planes[2][(y / 2) * picture.pitches[2] + x / 2] = lit(128, kLetterV);
                }
        }
    }
}

// The pictures of the video stream as the game's reader gives them, or -1 when it does not open.
int32_t ReadBackPictures(const C2String& path)
{
    platform::IWMSyncReader* reader = nullptr;
    if (platform::WMCreateSyncReader(nullptr, 0, &reader) != platform::WM_S_OK || reader == nullptr)
        return -1;
    int32_t pictures = -1;
    platform::IWMProfile* profile = nullptr;
    uint16_t stream = 0;
    bool video = false;
    if (reader->Open(ViewOf(path)) == platform::WM_S_OK && reader->QueryProfile(&profile) == platform::WM_S_OK &&
        profile != nullptr)
    {
        uint32_t streams = 0;
        profile->GetStreamCount(&streams);
        for (uint32_t i = 0; i < streams && !video; ++i)
        {
            platform::IWMStreamConfig* config = nullptr;
            platform::WMGUID type = 0;
            if (profile->GetStream(i, &config) == platform::WM_S_OK && config != nullptr &&
                config->GetStreamNumber(&stream) == platform::WM_S_OK &&
                config->GetStreamType(&type) == platform::WM_S_OK)
                video = type == platform::WMMEDIATYPE_Video;
            if (config != nullptr)
                config->Release();
        }
        profile->Release();
    }
    if (video)
    {
        pictures = 0;
        platform::INSSBuffer* sample = nullptr;
        while (reader->GetNextSample(stream, &sample, nullptr, nullptr, nullptr, nullptr, nullptr) == platform::WM_S_OK)
        {
            if (sample != nullptr)
                sample->Release();
            sample = nullptr;
            ++pictures;
        }
    }
    reader->Close();
    reader->Release();
    return pictures;
}
} // namespace

bool WriteCreditsVideo(const C2String& dataFolder, std::string& errors)
{
    const C2String path = dataFolder + u"Videos\\ENG\\credits.wmv";
    const std::vector<uint8_t> bytes = platform::EncodeWmv(kWidth, kHeight, kRate, kFrames, kFrames / 2, &DrawCredits);
    if (bytes.empty())
    {
        errors += "the credits video could not be encoded\n";
        return false;
    }
    CreateDirectoryPath(path, true);
    if (!platform::WriteFileAtomic(ViewOf(path), bytes.data(), bytes.size()))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    const int32_t pictures = ReadBackPictures(path);
    if (pictures != kFrames)
    {
        errors += NarrowText(path) + ": the video reader gives " + std::to_string(pictures) + " pictures, not " +
                  std::to_string(kFrames) + "\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}
} // namespace SampleMap
