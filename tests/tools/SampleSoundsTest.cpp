// The art tool's sounds: data/Sounds holds exactly what it writes (WAV files
// byte for byte, Ogg files by their decoded samples), the engine's readers
// load every file, and the game's catalogues and the sample map find the
// sounds the first path plays.
#include "tools/build_ui_art/SoundRecipes.h"
#include "GameSourceDir.h"
#include "audio/AudioFileOpen.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kSoundsData = fs::path(GAME_SOURCE_DIR) / "data";
// The tracks decode within about 19 dB of their samples at the encoder's
// lowest quality; another track, or the same one shifted, is below 0 dB.
constexpr double kSoundsCodecFloorDb = 12.0;

std::string SoundsBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The host path as the game writes it: backslashes after the leading '/'.
C2String SoundsGamePath(const fs::path& path)
{
    std::string text = path.generic_string();
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] == '/')
            text[i] = '\\';
    return C2String(text.c_str());
}

struct SoundsDecoded
{
    bool open = false;
    bool isOgg = false;
    platform::WAVEFORMATEX format = {};
    std::vector<int16_t> samples;
};

// The whole file through the search and readers the audio core loads sounds and music with.
SoundsDecoded SoundsDecode(const C2String& gamePath)
{
    SoundsDecoded decoded;
    std::unique_ptr<CAudioFileBase> reader = OpenAudioFile(gamePath, false, u".xwma", decoded.isOgg);
    if (!reader || reader->GetFormat() == nullptr)
        return decoded;
    decoded.open = true;
    decoded.format = *reader->GetFormat();
    std::vector<uint8_t> bytes(reader->GetSize());
    uint32_t total = 0;
    uint32_t got = 0;
    while (total < bytes.size() && reader->Read(bytes.data() + total, static_cast<uint32_t>(bytes.size()) - total,
                                                &got) >= 0 &&
           got != 0)
        total += got;
    decoded.samples.resize(total / 2);
    for (size_t i = 0; i < decoded.samples.size(); ++i)
        decoded.samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return decoded;
}

// The level of b's difference from a, in dB below a's own level.
double SoundsDifferenceDb(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    double signal = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        signal += static_cast<double>(a[i]) * a[i];
        difference += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    }
    return difference == 0.0 ? 1000.0 : 10.0 * std::log10(signal / difference);
}

std::set<std::string> SoundsTree(const fs::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root.parent_path()).generic_string());
    return files;
}

// The names only one of the two trees holds, each marked with the tree's sign.
std::string SoundsTreeDifference(const std::set<std::string>& written, const std::set<std::string>& kept)
{
    std::string out;
    for (const std::string& name : written)
        if (kept.count(name) == 0)
            out += " +" + name;
    for (const std::string& name : kept)
        if (written.count(name) == 0)
            out += " -" + name;
    return out;
}

TEST(SampleSoundsTest, DataHoldsWhatTheToolWrites)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(UiArt::WriteSampleSounds(folder.Root(), error)) << error;
    EXPECT_EQ(SoundsTreeDifference(SoundsTree(folder.Root() / "Sounds"), SoundsTree(kSoundsData / "Sounds")), "");
    for (const UiArt::SampleSound& sound : UiArt::SynthesiseSampleSounds())
    {
        SCOPED_TRACE(sound.path);
        const fs::path written = folder.Root() / sound.path;
        const fs::path kept = kSoundsData / sound.path;
        if (sound.format == UiArt::SoundFormat::Wave)
        {
            const std::string a = SoundsBytes(written), b = SoundsBytes(kept);
            size_t at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            EXPECT_TRUE(a == b) << "first difference at byte " << at << " of " << a.size() << " and " << b.size();
            continue;
        }
        // Another Vorbis version may encode the same samples differently: the
        // kept file must decode to what this one decodes to, within the codec's error.
        const SoundsDecoded fresh = SoundsDecode(SoundsGamePath(written));
        const SoundsDecoded old = SoundsDecode(SoundsGamePath(kept));
        ASSERT_TRUE(fresh.open && old.open);
        EXPECT_EQ(fresh.samples.size(), old.samples.size());
        EXPECT_GE(SoundsDifferenceDb(fresh.samples, old.samples), kSoundsCodecFloorDb);
        // Within this library, two encodes are the same bytes.
        EXPECT_TRUE(UiArt::EncodeOggVorbis(sound.samples, sound.rate) ==
                    UiArt::EncodeOggVorbis(sound.samples, sound.rate));
    }
}

TEST(SampleSoundsTest, EveryFileLoadsThroughTheEngineReaders)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(UiArt::WriteSampleSounds(folder.Root(), error)) << error;
    for (const UiArt::SampleSound& sound : UiArt::SynthesiseSampleSounds())
    {
        SCOPED_TRACE(sound.path);
        const SoundsDecoded decoded = SoundsDecode(SoundsGamePath(folder.Root() / sound.path));
        ASSERT_TRUE(decoded.open);
        EXPECT_EQ(decoded.isOgg, sound.format == UiArt::SoundFormat::Ogg);
        // The format is a packed record: its fields are copied out before they are compared.
        const platform::WAVEFORMATEX format = decoded.format;
        const uint32_t tag = format.wFormatTag, channels = format.nChannels, bits = format.wBitsPerSample;
        const uint32_t rate = format.nSamplesPerSec;
        EXPECT_EQ(tag, 1u);
        EXPECT_EQ(channels, 1u);
        EXPECT_EQ(bits, 16u);
        EXPECT_EQ(rate, sound.rate);
        ASSERT_EQ(decoded.samples.size(), sound.samples.size());
        if (sound.format == UiArt::SoundFormat::Wave)
            EXPECT_TRUE(decoded.samples == sound.samples);
        else
            EXPECT_GE(SoundsDifferenceDb(sound.samples, decoded.samples), kSoundsCodecFloorDb);
    }
}

// The game's own catalogues over a folder holding only what the tool writes.
class SampleSoundsCatalogueTest : public audiotest::CAudioGameSideFixture
{
protected:
    void SetUp() override
    {
        audiotest::CAudioGameSideFixture::SetUp();
        std::string error;
        ASSERT_TRUE(UiArt::WriteSampleSounds(m_folder.Root(), error)) << error;
        platform::ClearPathCache();
    }
};

TEST_F(SampleSoundsCatalogueTest, TheSoundsOfThePathAreFoundAndOpen)
{
    Manager().SetAudioHighLevel(true);
    Manager().LoadSoundTables();
    // The battle core's shared hit set, and the sample units' own set: the folder of their model.
    const uint32_t hitSet = HashName(u"hit");
    const uint32_t unitSet = HashNameLower(u"Wayfarer_Base");
    Manager().LoadSoldierSounds(C2String(u"Hit"), hitSet);
    Manager().LoadSoldierSounds(C2String(u"Wayfarer_Base"), unitSet);

    // A melee blow on a unit without a hit sound type; the model's attack and cast clips by name.
    struct Case
    {
        const char16_t* animation;
        uint32_t set;
    };
    const Case cases[] = {
        {u"default_hit", hitSet},        {u"attack", unitSet},          {u"attack_left", unitSet},
        {u"attack_right", unitSet},      {u"attack_left_big", unitSet}, {u"attack_right_big", unitSet},
        {u"cast", unitSet},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Manager().HasAnimEventSound(HashNameLower(c.animation), c.set))
            << audiotest::Narrow(C2String(c.animation));
    // The interface's click, hover and window sounds.
    for (uint32_t id : {1u, 3u, 4u})
        EXPECT_TRUE(Manager().GetPreloadedSounds().Contains(id)) << id;

    // Every sound the catalogues asked the audio core to create opens there.
    int created = 0;
    for (const auto& command : audiotest::CCommandRecorder::Commands())
        if (const auto* create = dynamic_cast<const CCTID_AS_CreateSound*>(command.get()))
        {
            ++created;
            EXPECT_TRUE(SoundsDecode(create->GetFileName()).open) << audiotest::Narrow(create->GetFileName());
        }
    EXPECT_GE(created, 3 + static_cast<int>(std::size(cases)));
}

TEST_F(SampleSoundsCatalogueTest, TheMenuThemeAndTheSampleLevelsMusicAreOggFiles)
{
    C2MapData map;
    ASSERT_TRUE(map.LoadFromCfg(SoundsGamePath(kSoundsData / "Cfg/Map/terep.cfg")));
    ASSERT_FALSE(map.music.IsEmpty());
    std::vector<C2String> tracks{C2String(u"Sounds\\Music\\ZK Main Theme 04 slow.ogg")};
    for (const C2String& name : map.music)
        tracks.push_back(C2String(u"Sounds\\Music\\") + name + u".ogg");
    for (const C2String& track : tracks)
    {
        const SoundsDecoded music = SoundsDecode(Base() + track);
        EXPECT_TRUE(music.open && music.isOgg) << audiotest::Narrow(track);
        EXPECT_GT(music.samples.size(), 22050u * 4) << audiotest::Narrow(track);
    }
}
} // namespace
