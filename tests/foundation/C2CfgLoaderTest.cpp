/*
 * Feeds texts and files to the Cfg readers and writers and compares the results with exact
 * strings. Section texts go through Parse into an array of sections, and Dump turns that tree back
 * into one line, so a table row can state a whole parse result. Key=value texts land in a map and
 * line lists in an array. The file tests write into a TempFolder, read back both the raw bytes and
 * the loaded values, and then cover the sample data and a package that stands in for deleted
 * files. The expected strings pin blanks, key order and line ends, so a change of format shows up
 * here first.
 */
#include "foundation/C2CfgLoader.h"
#include "foundation/C2QZPK.h"

#include "TempFolder.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Casts each unit to one byte, which is exact for the ASCII texts compared here. A unit above 0xFF
// would lose its high byte, so such text is checked by its units instead.
std::string Narrow(const C2String& s)
{
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(s.GetAt(i)));
    return out;
}

// name{key=[v|v];child{...}} with keys in key order, children in file order.
std::string Dump(const C2CfgLoader::CSection& section)
{
    // Recursion follows the children, so the nesting of braces in the result mirrors the nesting
    // of sections.
    std::string out = Narrow(section.m_name) + "{";
    for (const auto& entry : section.m_keys)
    {
        // The bar goes only between values, so a key with no values shows as k=[]; while a key
        // that was not stored does not show at all.
        out += Narrow(entry.first) + "=[";
        for (int32_t i = 0; i < entry.second.GetCount(); ++i)
            out += (i ? "|" : "") + Narrow(entry.second[i]);
        out += "];";
    }
    // Children follow the keys whatever their place in the file, so the dump does not tell whether
    // a key stood before or after a nested section.
    for (const auto& child : section.m_children)
        out += Dump(child);
    return out + "}";
}

// Joins the top-level sections with nothing between them: A followed by B gives "A{}B{}", and no
// sections give an empty string.
std::string Dump(const A2Array<C2CfgLoader::CSection>& sections)
{
    std::string out;
    for (const auto& s : sections)
        out += Dump(s);
    return out;
}

// Passes the length along with the bytes, so a zero byte inside the text reaches the parser
// instead of ending the input. The result of ParseSections is not handed on; callers judge the
// array.
A2Array<C2CfgLoader::CSection> Parse(const std::string& text, bool keepOrder = false)
{
    A2Array<C2CfgLoader::CSection> out;
    C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out, keepOrder);
    return out;
}

// Shared by the parse, write and package tests. The blank after the comma in "Slash, Parry" is
// there to show that list parts are trimmed.
const char* const kSword = "Sword\n{\nModel=sword\nSkills=Slash, Parry\nUpgrade\n{\nCost=150\n}\n}\n";
} // namespace

// Neighbouring rows show where a rule stops. "Key = a , b,, c" trims its parts and drops the empty
// one, yet the single value in "k= v" keeps its blank. Text that ends inside A keeps A with k=v,
// but when it ends right after the nested name C, that section fails and takes its parent B with
// it.
TEST(C2CfgLoaderSections, SnippetTable)
{
    struct Case
    {
        const char* name;
        // A std::string and not a plain pointer, because one row holds zero bytes. That row gives
        // its length of 9 explicitly, as a constructor from a pointer would stop after "A".
        std::string text;
        std::string expected;
    } cases[] = {
        {"example", kSword, "Sword{Model=[sword];Skills=[Slash|Parry];Upgrade{Cost=[150];}}"},
        {"crlf", "Sword\r\n{\r\nModel=sword\r\nSkills=Slash, Parry\r\nUpgrade\r\n{\r\nCost=150\r\n}\r\n}\r\n",
         "Sword{Model=[sword];Skills=[Slash|Parry];Upgrade{Cost=[150];}}"},
        // A blank line before the brace: with CR LF it is the brace line, so "{" opens a nested section.
        {"crlf blank before brace", "A\r\n\r\n{\r\nk=v\r\n}\r\n", "A{{{}}"},
        {"lf blank before brace", "A\n\n{\nk=v\n}\n", "A{k=[v];}"},
        {"missing brace nests the next section", "A\n{\nx=1\nB\n{\ny=2\n}\n", "A{x=[1];B{y=[2];}}"},
        {"comma list with empty parts", "A\n{\n  Key = a , b,, c  \n}\n", "A{Key=[a|b|c];}"},
        {"single value keeps its blank", "A\n{\nk= v\n}\n", "A{k=[ v];}"},
        {"empty value is ignored", "A\n{\nk=\nj=1\n}\n", "A{j=[1];}"},
        {"commas only give no values", "A\n{\nk=,,\n}\n", "A{k=[];}"},
        {"a piece of blanks only keeps its blanks", "A\n{\nk=a, ,b,\t\t\n}\n", "A{k=[a| |b];}"},
        {"blank pieces between commas", "A\n{\nk=a,  ,b\n}\n", "A{k=[a|  |b];}"},
        {"comments", "# top\nA\n{\n  # c\n  // c\n//\nk=v // not a comment\n}\n", "A{k=[v // not a comment];}"},
        {"duplicate key keeps the last line", "A\n{\nk=1\nk=2,3\n}\n", "A{k=[2|3];}"},
        {"closing brace with trailing text", "A\n{\nk=v\n} trailing\nB\n{\n}\n", "A{k=[v];}B{}"},
        {"key line at top level stops", "A\n{\n}\nk=v\nB\n{\n}\n", "A{}"},
        {"only key lines", "a=1\nb=2\n", ""},
        {"name as the last line is dropped", "A\n{\n}\nB", "A{}"},
        {"final line without line end", "A\n{\nk=v", "A{k=[v];}"},
        {"zero byte ends a line", std::string("A\0{\0k=v\0}", 9), "A{k=[v];}"},
        {"failing nested section drops its parent", "A\n{\n}\nB\n{\nC", "A{}"},
        {"keys are case-sensitive", "A\n{\nKey=1\nkey=2\n}\n", "A{Key=[1];key=[2];}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dump(Parse(c.text)), c.expected) << c.name;
}

TEST(C2CfgLoaderSections, AccessorsAndKeptOrder)
{
    // Kept order is switched on because the line copies below depend on it: lookup by key alone
    // could not give back the first k line.
    auto sections = Parse("A\n{\nk=1\nType=axe\nk=2,3\nPair=1.5;-2\nNoSemi=4\nSkill=x, y\n}\n", true);
    ASSERT_EQ(sections.GetCount(), 1);
    const auto& a = sections[0];
    // The last k line, "2,3", replaced the earlier "1"; GetValue gives the first of its values and
    // GetValues both.
    EXPECT_EQ(Narrow(a.GetValue(u"k")), "2");
    EXPECT_EQ(a.GetValues(u"k").GetCount(), 2);
    EXPECT_EQ(Narrow(a.GetValue(u"missing")), "");
    EXPECT_FALSE(a.HasKey(u"K"));

    A2Array<C2CfgLoader::CSection::SSectionLine> lines;
    a.CopyLinesTo(lines);
    // Six lines, not five keys: both k lines stay in the copy although lookup knows just the later
    // one. That is why lines[2] below is "k=2,3" and its second value is "3".
    ASSERT_EQ(lines.GetCount(), 6);
    EXPECT_EQ(Narrow(lines[0].key), "k");
    EXPECT_EQ(Narrow(lines[2].values[1]), "3");

    // The 7s are markers: a value that is still 7 afterwards was not written by the call.
    float x = 7, y = 7;
    EXPECT_TRUE(a.GetVector2(u"Pair", x, y));
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, -2.0f);
    x = y = 7;
    // A key that is present but has no semicolon still gives true and leaves x alone, so true
    // means the key was found, not that numbers were read.
    EXPECT_TRUE(a.GetVector2(u"NoSemi", x, y));
    EXPECT_EQ(x, 7.0f);
    EXPECT_FALSE(a.GetVector2(u"missing", x, y));

    C2CfgLoader::CSection b;
    b.AddLine(u"Type=sword");
    b.AddLine(u"Skill=a,b");
    A2Map<C2String, C2String> map;
    b.ToKeyValueMap(map);
    // Type has one value and gives one entry. Skill has two and gives three: "Skillcount" plus
    // "Skill[0]." and "Skill[1].", each name ending in a dot.
    ASSERT_EQ(map.GetCount(), 4);
    EXPECT_EQ(Narrow(map.Get(u"Type")), "sword");
    EXPECT_EQ(Narrow(map.Get(u"Skillcount")), "2");
    EXPECT_EQ(Narrow(map.Get(u"Skill[0].")), "a");
    EXPECT_EQ(Narrow(map.Get(u"Skill[1].")), "b");

    EXPECT_FALSE(b.AddValue(u"Skill", u"", false));
    EXPECT_TRUE(b.AddValue(u"Skill", u"c", false));
    // Two values from the line plus "c" make three, which also proves that the refused empty value
    // was not stored.
    EXPECT_EQ(b.GetValues(u"Skill").GetCount(), 3);
}

TEST(C2CfgLoaderSections, OverlongLinesAndDeepNestingLoadCleanly)
{
    std::string longValue(5000, 'v');
    auto sections = Parse("A\n{\nk=" + longValue + "\n}\n");
    ASSERT_EQ(sections.GetCount(), 1);
    // The limit counts the bytes of the whole line, so "k=" uses two of them and the value keeps
    // the rest of its 5000 v's up to there.
    EXPECT_EQ(sections[0].GetValue(u"k").GetLength(), C2CfgLoader::kMaxSectionLineBytes - 2);

    // Each "S {" opens inside the one before and none is closed, so the text asks for 5000 levels
    // of nesting.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "S\n{\n";
    EXPECT_EQ(Parse("A\n{\n}\n" + deep).GetCount(), 1); // the too-deep section is dropped, A stays
}

TEST(C2CfgLoaderFiles, KeyValueLinesKeep8190BytesAndCutLonger)
{
    // Map descriptions keep long point lists on one line: up to 8190 bytes survive whole.
    struct Case
    {
        size_t valueBytes;
        size_t keptBytes;
    };
    // With "p=" in front, 8188 value bytes make a line of exactly 8190, the longest that stays
    // whole. The 9000 byte value is cut to the same 8188.
    const Case cases[] = {{8188, 8188}, {9000, 8188}};
    for (const Case& c : cases)
    {
        const std::string kv = "p=" + std::string(c.valueBytes, '7') + "\nnext=1";
        A2Map<C2String, C2String> map;
        ParseKeyValueText(reinterpret_cast<const uint8_t*>(kv.data()), kv.size(), map);
        EXPECT_EQ(static_cast<size_t>(map.Get(u"p").GetLength()), c.keptBytes) << c.valueBytes;
        // The cut-off tail is skipped up to the line end. If it were read as a line of its own, or
        // ran into the next one, this key could be lost.
        EXPECT_EQ(Narrow(map.Get(u"next")), "1");
    }
}

TEST(C2CfgLoaderFiles, KeyValueAndLineListForms)
{
    // Four keys survive: " key ", "a", "  #y" and "last". The empty line, "#x=1" and the line
    // without an equals sign give nothing; "#" starts a comment only in the first column, and
    // blanks around key and value stay.
    const std::string kv = "\n#x=1\nnoequals\n key = value \na=b=c\na=again\n  #y=2\nlast=1";
    A2Map<C2String, C2String> map;
    ParseKeyValueText(reinterpret_cast<const uint8_t*>(kv.data()), kv.size(), map);
    ASSERT_EQ(map.GetCount(), 4);
    EXPECT_EQ(Narrow(map.Get(u" key ")), " value ");
    EXPECT_EQ(Narrow(map.Get(u"a")), "again");
    EXPECT_EQ(Narrow(map.Get(u"  #y")), "2");
    EXPECT_EQ(Narrow(map.Get(u"last")), "1");

    // The escape \xE9 ends where it does because "t" is no hexadecimal digit. A letter from a to f
    // in its place would be taken into the escape and change the byte.
    const std::string list = "first\r\n\r\n#skipped\r\n  # kept\n\xE9t\xE9\nx";
    A2Array<C2String> lines;
    ParseTextLines(reinterpret_cast<const uint8_t*>(list.data()), list.size(), lines);
    ASSERT_EQ(lines.GetCount(), 4);
    EXPECT_EQ(Narrow(lines[1]), "  # kept");
    EXPECT_EQ(lines[2].GetAt(0), u'\u00E9'); // ISO 8859-1: one unit per byte
    EXPECT_EQ(Narrow(lines[3]), "x");
}

TEST(C2CfgLoaderFiles, WritersRoundTripThroughFiles)
{
    TempFolder folder;
    A2Array<C2CfgLoader::CSection> sections = Parse(kSword, true);
    const C2String sectionPath = folder.GamePath(u"out\\Sections.cfg");
    folder.MakeFolder(u"out");
    ASSERT_TRUE(C2CfgLoader::SaveSections(sectionPath, sections));
    // The writer's own form differs from the input: an empty first line, a tab per level and no
    // blank after the comma. The dumps below still match, so these differences do not change what
    // is loaded.
    EXPECT_EQ(folder.ReadFile("out/Sections.cfg"),
              "\nSword\n{\n\tModel=sword\n\tSkills=Slash,Parry\n\tUpgrade\n\t{\n\t\tCost=150\n\t}\n}\n");
    A2Array<C2CfgLoader::CSection> loaded;
    ASSERT_TRUE(C2CfgLoader::LoadSections(sectionPath, loaded, true));
    EXPECT_EQ(Dump(loaded), Dump(sections));

    A2Map<C2String, C2String> map;
    // Set as b, then a, but expected in the file as a, then b: the order comes from the keys, not
    // from the calls. The equals sign inside "x=y" is written as it is.
    map.Set(u"b", u"2");
    map.Set(u"a", u"x=y");
    const C2String kvPath = folder.GamePath(u"out\\Values.cfg");
    ASSERT_TRUE(SaveKeyValueFile(kvPath, map));
    EXPECT_EQ(folder.ReadFile("out/Values.cfg"), "\na=x=y\nb=2\n");
    A2Map<C2String, C2String> back;
    back.Set(u"keep", u"1");
    ASSERT_TRUE(LoadKeyValueFile(kvPath, back));
    EXPECT_EQ(back.GetCount(), 3); // added to, not emptied

    A2Array<C2String> lines;
    lines.Add(u"one");
    lines.Add(C2String(u"\u0151")); // above U+00FF: written as '?'
    const C2String listPath = folder.GamePath(u"out\\Lines.cfg");
    ASSERT_TRUE(SaveTextLines(listPath, lines));
    EXPECT_EQ(folder.ReadFile("out/Lines.cfg"), "\none\n?\n");
    // The three are Sections.cfg, Values.cfg and Lines.cfg. A new writer call into "out" has to
    // raise this count.
    EXPECT_EQ(folder.ListFiles("out").size(), 3u); // no temporary file left behind

    // Missing and empty files: every reader returns false.
    A2Array<C2CfgLoader::CSection> none;
    // Put in beforehand to show that a failed LoadSections still empties its array. LoadTextLines
    // below behaves differently: after its failure, lines keeps the two entries it had.
    none.Add(C2CfgLoader::CSection());
    EXPECT_FALSE(C2CfgLoader::LoadSections(folder.GamePath(u"out\\Missing.cfg"), none, false));
    EXPECT_EQ(none.GetCount(), 0);
    folder.WriteFile("out/Empty.cfg", "");
    EXPECT_FALSE(LoadTextLines(folder.GamePath(u"out\\Empty.cfg"), lines));
    EXPECT_EQ(lines.GetCount(), 2);
}

TEST(C2CfgLoaderFiles, SampleData)
{
    A2Array<C2CfgLoader::CSection> sections;
    // Reads files from the source tree, not from a temporary folder, so editing the samples means
    // editing the expected values here too.
    ASSERT_TRUE(C2CfgLoader::LoadSections(GAME_SOURCE_DIR "/data/Cfg/Samples/Weapons.cfg", sections, false));
    // "0.5;-1.25" stays one value since only commas split a list; pairs like it are taken apart by
    // GetVector2.
    EXPECT_EQ(Dump(sections), "Shortsword{Damage=[4|9];Model=[shortsword_01];Skills=[Slash|Parry];"
                              "Upgrade{Cost=[120];Damage=[6|11];}}"
                              "Claymore{Damage=[9|17];Model=[claymore_01];Offset=[0.5;-1.25];TwoHanded=[1];}");
    ACfgMap settings;
    ASSERT_TRUE(LoadKeyValueFile(GAME_SOURCE_DIR "/data/Cfg/Samples/Settings.cfg", settings));
    int32_t gold = 0;
    float volume = 0;
    bool flag = false;
    C2String greeting;
    EXPECT_TRUE(settings.GetInt(u"StartGold", gold));
    EXPECT_EQ(gold, 250);
    EXPECT_TRUE(settings.GetFloat(u"MusicVolume", volume));
    EXPECT_FLOAT_EQ(volume, 0.8f);
    // The flag starts as false, so the check after this line proves that the call wrote it.
    EXPECT_TRUE(settings.GetBool(u"PlayerName", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(settings.GetString(u"Greeting", greeting));
    EXPECT_EQ(Narrow(greeting), "Hello = welcome");
    // The stored key is "StartGold"; lookup in this map minds the case.
    EXPECT_FALSE(settings.GetInt(u"startgold", gold));

    ACfgArray playlist;
    ASSERT_TRUE(LoadTextLines(GAME_SOURCE_DIR "/data/Cfg/Samples/Playlist.cfg", playlist));
    EXPECT_EQ(playlist.GetCount(), 3);
}

TEST(C2CfgLoaderFiles, FallsBackToTheFolderPackage)
{
    TempFolder folder;
    folder.WriteFile("Pack/Weapons.cfg", kSword);
    folder.WriteFile("Pack/List.cfg", "a\nb\n");
    {
        // The block ends the builder's life before the loose files are deleted and the loads
        // begin, so these work from the saved package and not from the builder.
        C2QZPK builder(folder.GamePath(u"Pack\\"));
        builder.AddFile(folder.GamePath(u"Pack\\Weapons.cfg"));
        builder.AddFile(folder.GamePath(u"Pack\\List.cfg"));
        ASSERT_TRUE(builder.Save());
    }
    // While a loose file exists, a successful load would prove nothing about the package. With
    // both gone, it is the only source left.
    std::filesystem::remove(folder.Root() / "Pack/Weapons.cfg");
    std::filesystem::remove(folder.Root() / "Pack/List.cfg");

    A2Array<C2CfgLoader::CSection> sections;
    EXPECT_TRUE(C2CfgLoader::LoadSections(folder.GamePath(u"Pack\\Weapons.cfg"), sections, false));
    EXPECT_EQ(Dump(sections), Dump(Parse(kSword)));
    A2Array<C2String> lines;
    EXPECT_TRUE(LoadTextLines(folder.GamePath(u"Pack\\List.cfg"), lines));
    EXPECT_EQ(lines.GetCount(), 2);
    C2QZPK::CloseThreadPacks();
}
