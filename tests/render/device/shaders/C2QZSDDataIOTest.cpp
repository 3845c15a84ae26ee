/*
 * Checks the binary format of shader descriptors in both directions, against bytes put together by
 * hand. A C2QZSDDataIO opened with false gathers techniques, passes and samplers and has its file
 * on disk once it goes out of scope, hence the inner blocks; one opened with true answers queries
 * from an existing file. Bytes builds the expected or the faulty file field by field, and the
 * fixture's folder holds it. A technique has to be added before its passes, because a pass finds
 * it by key and is dropped when there is none.
 */
#include "render/device/shaders/C2QZSDDataIO.h"

#include "foundation/HashName.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The bytes of a descriptor written by hand, as the format describes them.
struct Bytes
{
    std::string s;
    Bytes& I32(int32_t v)
    {
        // Numbers go in as they lie in memory, so the expected files have the byte order of the
        // machine that runs the test.
        s.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& U8(uint8_t v)
    {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& F32(float v)
    {
        s.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& Str(const std::u16string& text)
    {
        // The count is in UTF-16 units and leaves out the terminator, though its two zero bytes
        // follow: the name p takes 4 + 2 + 2 = 8 bytes.
        I32(static_cast<int32_t>(text.size()));
        for (char16_t c : text)
            s.append(reinterpret_cast<const char*>(&c), 2);
        s.append(2, '\0');
        return *this;
    }
    Bytes& Raw(const std::string& raw)
    {
        s += raw;
        return *this;
    }
    Bytes& Header()
    {
        s.append("C2AR", 4);
        s.push_back('\0');
        I32(721).I32(1).U8(0);
        return *this;
    }
    Bytes& Magic() { return Str(u"Brastil Sorelith2 Shader Descriptor"); }
    // One parameter "p" with the given stage, a text of `text`.
    Bytes& Parameter(uint8_t stage, const std::string& text)
    {
        // Unlike in Str, the length of this text counts its closing zero, so an empty text is
        // written as length 1 and one zero byte.
        Str(u"p").U8(stage).U8(2).U8(5).U8(4).U8(1).I32(3).I32(-1).I32(static_cast<int32_t>(text.size() + 1));
        s += text;
        s.push_back('\0');
        return *this;
    }
};

class C2QZSDDataIOTest : public ::testing::Test
{
protected:
    C2String Path(const char16_t* name) const { return folder.GamePath(name); }
    TempFolder folder;
};
} // namespace

TEST_F(C2QZSDDataIOTest, AnEmptyDescriptorIs98Bytes)
{
    {
        C2QZSDDataIO descriptor(Path(u"Empty.QZSD"), false);
    }
    // The header takes 14 bytes, the magic string of 35 characters 4 + 70 + 2 = 76, and the two
    // zero counts 8, which makes 98.
    EXPECT_EQ(folder.ReadFile("Empty.QZSD"), Bytes().Header().Magic().I32(0).I32(0).s);
}

TEST_F(C2QZSDDataIOTest, WritesATechniqueAPassAndAParameterByteForByte)
{
    {
        C2QZSDDataIO descriptor(Path(u"One.QZSD"), false);
        descriptor.AddTechnique(u"T", 7);
        // ArraySize and TextureUnit are not set here; the 1 and -1 in the expected bytes are their
        // defaults.
        SShaderParameterDesc parameter;
        parameter.Name = u"p";
        parameter.Stage = 2;
        parameter.Kind = 2;
        parameter.Type = 5;
        parameter.Components = 4;
        parameter.Register = 3;
        A2Array<SShaderParameterDesc> parameters;
        parameters.Add(parameter);
        descriptor.AddPass(7, 6, u"v.vs9", u"p.ps9", parameters);
        descriptor.AddPass(8, 6, u"lost.vs9", u"", parameters); // no technique of that key
    }
    // The technique's name, key and pass count come first, then the pass with its vertex type, two
    // program names and parameter count. The last 0 is the sampler count. The pass added for key 8
    // must leave no trace.
    const std::string expected = Bytes()
                                     .Header()
                                     .Magic()
                                     .I32(1)
                                     .Str(u"T")
                                     .I32(7)
                                     .I32(1)
                                     .I32(6)
                                     .Str(u"v.vs9")
                                     .Str(u"p.ps9")
                                     .I32(1)
                                     .Parameter(2, "")
                                     .I32(0)
                                     .s;
    const std::string written = folder.ReadFile("One.QZSD");
    // Equal sizes are required first, so the loop stays within both strings and a failure names
    // the first byte that differs.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(written[i], expected[i]) << "byte " << i;
}

TEST_F(C2QZSDDataIOTest, TechniquesGoOutInKeyOrderAndComeBack)
{
    {
        C2QZSDDataIO descriptor(Path(u"Keys.QZSD"), false);
        // Added as 5, 1, 3 and read back as 1, 3, 5, so index 1 below is key 3.
        for (uint32_t key : {5u, 1u, 3u})
            descriptor.AddTechnique(C2String(u"T") + C2String(static_cast<char16_t>(u'0' + key)), key);
        descriptor.AddTechnique(u"again", 3); // replaces, without passes
        SShaderSamplerDesc sampler;
        sampler.Name = u"s";
        sampler.Texture = u"t";
        sampler.MinFilter = 1;
        sampler.MagFilter = 2;
        sampler.MipFilter = 0;
        sampler.MipMapLodBias = 0.5f;
        descriptor.AddSampler(sampler);
    }
    C2QZSDDataIO loaded(Path(u"Keys.QZSD"), true);
    ASSERT_EQ(loaded.GetTechniqueCount(), 3);
    C2String name;
    uint32_t key = 0;
    int32_t passes = -1;
    loaded.GetTechnique(0, name, key, passes);
    EXPECT_EQ(key, 1u);
    EXPECT_EQ(name, C2String(u"T1"));
    loaded.GetTechnique(1, name, key, passes);
    EXPECT_EQ(name, C2String(u"again"));
    EXPECT_EQ(passes, 0);
    ASSERT_EQ(loaded.GetSamplerCount(), 1);
    EXPECT_EQ(loaded.GetSampler(0).MinFilter, 1);
    EXPECT_EQ(loaded.GetSampler(0).MagFilter, 2);
    EXPECT_EQ(loaded.GetSampler(0).MipFilter, 0);
    EXPECT_EQ(loaded.GetSampler(0).MipMapLodBias, 0.5f);
    EXPECT_TRUE(loaded.GetLoadError().empty());
}

TEST_F(C2QZSDDataIOTest, ReadsWhatTheFileHoldsWithinItsFields)
{
    // Key 9 twice: the later wins. A stage of 300 keeps its low byte, a text of 70 is cut to 63.
    const std::string seventy(70, 'x');
    folder.WriteFile("Read.QZSD", Bytes()
                                      .Header()
                                      .Magic()
                                      .I32(2)
                                      .Str(u"first")
                                      .I32(9)
                                      .I32(0)
                                      .Str(u"second")
                                      .I32(9)
                                      .I32(1)
                                      .I32(4)
                                      .Str(u"")
                                      .Str(u"")
                                      .I32(1)
                                      .Parameter(static_cast<uint8_t>(300 & 0xFF), seventy)
                                      .I32(0)
                                      .s);
    C2QZSDDataIO loaded(Path(u"Read.QZSD"), true);
    ASSERT_EQ(loaded.GetTechniqueCount(), 1);
    C2String name;
    uint32_t key = 0;
    int32_t passes = 0;
    loaded.GetTechnique(0, name, key, passes);
    EXPECT_EQ(name, C2String(u"second"));
    int32_t vertexType = -1;
    C2String vs, ps;
    A2Array<SShaderParameterDesc> parameters;
    loaded.GetPass(9, 0, vertexType, vs, ps, parameters);
    EXPECT_EQ(vertexType, 4);
    ASSERT_EQ(parameters.GetCount(), 1);
    EXPECT_EQ(parameters[0].Stage, 44);
    // Of the 71 text bytes in the file, 63 characters and a closing zero are kept, so the text
    // still reads as a C string.
    EXPECT_EQ(std::strlen(parameters[0].Text), 63u);
    EXPECT_EQ(parameters[0].Register, 3);
}

TEST_F(C2QZSDDataIOTest, BadFilesLoadEmptyAndTruncatedOnesSayWhere)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool reported;
    };
    // The last 9 bytes are the text length, the text's single zero and the sampler count, so
    // Cut.QZSD ends right after the parameter's -1.
    const std::string good = Bytes().Header().Magic().I32(1).Str(u"T").I32(1).I32(1).I32(0).Str(u"a").Str(u"b").I32(1)
                                 .Parameter(0, "")
                                 .I32(0)
                                 .s;
    // Case.QZSD differs from the magic string in one small letter; it loads empty without an
    // error, as a missing file does. Huge.QZSD announces 0x7FFFFFFF techniques and Text.QZSD a
    // text of 1000 bytes with nothing behind them, so the reader has to stop at the end of the
    // data whatever a count says.
    const Case cases[] = {
        {"Case.QZSD", Bytes().Header().Str(u"Brastil Sorelith2 shader Descriptor").I32(0).I32(0).s, false},
        {"Cut.QZSD", good.substr(0, good.size() - 9), true},
        {"Huge.QZSD", Bytes().Header().Magic().I32(0x7FFFFFFF).s, true},
        {"Text.QZSD", Bytes().Header().Magic().I32(1).Str(u"T").I32(1).I32(1).I32(0).Str(u"").Str(u"").I32(1)
                          .Str(u"p").U8(0).U8(0).U8(0).U8(1).U8(1).I32(0).I32(0).I32(1000).s,
         true},
        {"Missing.QZSD", "", false},
    };
    for (const Case& c : cases)
    {
        // Empty bytes stand for a file that is not written at all.
        if (!c.bytes.empty())
            folder.WriteFile(c.name, c.bytes);
        C2QZSDDataIO loaded(folder.GamePath(C2String(c.name).GetBuffer()), true);
        // Nothing of a half-read file is kept: Cut.QZSD holds a readable technique name and key,
        // yet the count is 0.
        EXPECT_EQ(loaded.GetTechniqueCount(), 0) << c.name;
        EXPECT_EQ(loaded.GetSamplerCount(), 0) << c.name;
        EXPECT_EQ(!loaded.GetLoadError().empty(), c.reported) << c.name;
        if (c.reported)
        {
            EXPECT_NE(loaded.GetLoadError().find(c.name), std::string::npos) << loaded.GetLoadError();
            EXPECT_NE(loaded.GetLoadError().find("offset"), std::string::npos) << loaded.GetLoadError();
        }
    }
    folder.WriteFile("Good.QZSD", good);
    EXPECT_EQ(C2QZSDDataIO(folder.GamePath(u"Good.QZSD"), true).GetTechniqueCount(), 1);
}
