/*
 * Checks the small XML parser and the text table built on it. Parser cases turn bytes into a tree
 * and compare it in a compact printed form, including malformed, very deep and very long inputs.
 * Table cases write string files to a temp folder, load them through Lang.xml and look texts up by
 * key, by id and by language. Those tests change process-wide state, namely the working directory,
 * the active table and the debug sink, and put it back before they end.
 */
#include "foundation/CXML.h"
#include "foundation/C2TextTable.h"
#include "foundation/CXMLElement.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include "TempFolder.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace
{
// A null pointer gives an empty string and a unit from 0x80 up gives a question mark, so a
// comparison through this helper cannot tell null from empty, or one such character from another.
std::string Narrow(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s)
        out.push_back(*s < 0x80 ? static_cast<char>(*s) : '?');
    return out;
}

std::string Narrow(const C2String& s)
{
    return Narrow(s.GetBuffer());
}

// name(text)[children] of the parsed tree.
std::string Dump(const CXMLElement* e)
{
    if (e == nullptr)
        return "-";
    std::string out = Narrow(e->m_name);
    if (e->m_text.GetLength() > 0)
        out += "(" + Narrow(e->m_text) + ")";
    if (e->m_children.GetCount() > 0)
    {
        out += "[";
        for (const CXMLElement* c : e->m_children)
            out += Dump(c);
        out += "]";
    }
    return out;
}

std::string ParseDump(const std::string& bytes)
{
    CXML xml;
    xml.LoadText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return Dump(xml.GetRoot());
}

const char* const kLang = "<?xml version=\"1.0\"?>\n<L><Languages>eng;ger</Languages>"
                          "<LanguageName><eng>English</eng><ger>Deutsch</ger></LanguageName></L>";
} // namespace

TEST(CXML, ParsesTheSubset)
{
    // In the comment case, the two slashes in the address start a comment that runs to the line
    // break; the break is dropped and the blank before "tail" stays, which gives "see http: tail".
    // In the mismatched case the closer named b still ends a, so c becomes a sibling of a.
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"nested", "<?xml?>\n<r><a><b>x</b><c>y</c></a></r>", "r[a[b(x)c(y)]]"},
        {"entities", "<?x?>\n<r>&lt;b&gt; &amp; 1\\n2</r>", "r(<b> &amp; 1\n2)"},
        {"comment to the line end", "<?x?>\n<r>see http://example.org/x\n tail</r>", "r(see http: tail)"},
        {"line breaks and tabs dropped, blanks kept", "<?x?>\n<r>a\r\n\tb  c</r>", "r(ab  c)"},
        {"no prolog keeps the text", "<r><a>1</a></r>", "r[a(1)]"},
        {"mismatched closer", "<?x?>\n<r><a>1</b><c>2</c></r>", "r[a(1)c(2)]"},
        {"missing closers", "<?x?>\n<r><a>1<b>2", "r[a(1)[b(2)]]"},
        {"empty tag skipped", "<?x?>\n<r><>x</r>", "r"},
        {"text holding a closing angle", "<?x?>\n<r>a>b<c></c></r>", "r(a>b)[c]"},
        {"ending tag before closing", "<?x?>\n<r><a>1</a>x>y<b>2</b></r>", "r[a(1)]"},
        {"no element", "<?x?>\n just text", "-"},
        {"truncated utf-8 text", "<?x?>\n<r>\xC3</r>", "r(?)"},
        {"text after the root ignored", "<?x?>\n<r>1</r><s>2</s>", "r(1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDump(c.text), c.expected) << c.name;
}

TEST(CXML, DeepNestingIsBounded)
{
    std::string text = "<?x?>\n";
    for (int i = 0; i < 100000; ++i)
        text += "<d>";
    text += "x";
    CXML xml;
    ASSERT_TRUE(xml.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    int depth = 0;
    // Counts the chain of first children, root included. 100000 tags go in, and the tree must stop
    // at the limit while LoadText still reports success.
    for (const CXMLElement* e = xml.GetRoot(); e != nullptr; e = e->m_children.GetCount() ? e->m_children[0] : nullptr)
        ++depth;
    EXPECT_EQ(depth, CXML::kMaxDepth);
}

TEST(CXML, ElementHelpers)
{
    const std::string text = "<?x?>\n<r><a><b><c>1</c></b></a><d>2</d></r>";
    CXML xml;
    xml.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CXMLElement* root = xml.GetRoot();
    ASSERT_NE(root, nullptr);
    CXMLElement* c = root->FindChild(u"c", true);
    ASSERT_NE(c, nullptr);
    // The path leaves out the root, unless the root itself is asked.
    EXPECT_EQ(Narrow(c->GetPath()), "a\\b\\c");
    EXPECT_EQ(Narrow(root->GetPath()), "r");
    EXPECT_EQ(root->FindChild(u"c", false), nullptr);
    A2Array<CXMLElement*> all;
    root->CollectElements(all, true);
    // These are a, d, b and c: the element the call starts from is not collected.
    ASSERT_EQ(all.GetCount(), 4);
    EXPECT_EQ(Narrow(all[1]->m_name), "d"); // every child level before the grandchildren
    EXPECT_EQ(Narrow(all[2]->m_name), "b");
}

TEST(C2TextTable, KeysFromNestedElementsAndLaterFilesWin)
{
    TempFolder folder;
    folder.WriteFile("Strings/Lang.xml", kLang);
    // Subfolder files load before the folder's own, so Strings/B.xml overrides Strings/Sub/A.xml.
    folder.WriteFile("Strings/Sub/A.xml", "<?xml?>\n<T><battle><gui><ok><eng>OK</eng><GER>Gut</GER></ok></gui>"
                                          "</battle><x><y><eng>old</eng></y></x></T>");
    folder.WriteFile("Strings/B.xml", "<?xml?>\n<T><battle.gui.cancel><ENG>Cancel</ENG></battle.gui.cancel>"
                                      "<x.y><eng>new</eng></x.y><top><eng>one</eng></top><eng>direct</eng></T>");
    folder.WriteFile("LOGS/XMLReport.txt", "old report");
    const C2String previous = C2String(platform::GetWorkingDirectory().c_str());
    // The working directory belongs to the whole process. It moves before the table is built, so a
    // path relative to it, such as the report's, stays in the temp folder.
    platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));

    C2TextTable table(folder.GamePath(u"Strings\\Lang.xml"), u"eng");
    EXPECT_FALSE(folder.Exists("LOGS/XMLReport.txt"));
    // Nested elements are joined with dots into the key battle.gui.ok, the same form that a single
    // dotted tag gives directly; the lookup ignores case.
    EXPECT_EQ(Narrow(table.Find(u"Battle.GUI.OK", false)), "OK");
    EXPECT_EQ(Narrow(table.Find(u"battle.gui.cancel", false)), "Cancel");
    EXPECT_EQ(Narrow(table.Find(u"x.y", false)), "new");
    EXPECT_EQ(Narrow(table.Find(u"top", false)), "one");
    EXPECT_EQ(Narrow(table.Find(u"eng", false)), "eng"); // directly under the root: no text
    const char16_t* missing = u"no.such.key";
    // The fallback is the caller's own pointer, not a copy, so it lives just as long as the key
    // passed in.
    EXPECT_EQ(table.Find(missing, false), missing);
    EXPECT_EQ(table.Find(missing, true), nullptr);
    EXPECT_EQ(Narrow(table.Find(nullptr, false)), "");
    EXPECT_EQ(Narrow(table.FindById(HashName(u"battle.gui.ok"), false)), "OK");
    EXPECT_EQ(Narrow(table.FindById(12345, false)), "Invalid Text!!");
    EXPECT_EQ(table.FindById(12345, true), nullptr);

    EXPECT_EQ(Narrow(table.GetLanguageName(u"ger")), "Deutsch");
    // Codes are matched with their case here, although the GER tag in Sub/A.xml does supply the
    // text for ger further down.
    EXPECT_EQ(Narrow(table.GetLanguageName(u"GER")), "");
    EXPECT_EQ(Narrow(table.FindLanguageCode(u"Deutsch")), "ger");
    EXPECT_EQ(table.GetLanguageCodes().GetCount(), 2);
    table.SetLanguageByName(u"Deutsch");
    EXPECT_EQ(Narrow(table.GetLanguage()), "ger");
    EXPECT_EQ(Narrow(table.Find(u"battle.gui.ok", false)), "Gut");
    // x.y has an English text alone, and after the switch that text does not serve as a fallback.
    EXPECT_EQ(table.Find(u"x.y", true), nullptr);

    platform::SetWorkingDirectory(std::u16string(previous.GetBuffer()));
}

namespace
{
// Filled by the debug output sink, a lambda without captures that cannot reach a local of the
// test.
std::vector<std::string> g_logged;
}

// A key the table lacks is drawn as itself; the log names it the first time
// it is asked for, once, and not when the caller only probes for it.
TEST(C2TextTable, AMissingKeyIsLoggedOnce)
{
    TempFolder folder;
    folder.WriteFile("Strings/Lang.xml", kLang);
    folder.WriteFile("Strings/A.xml", "<?xml?>\n<T><here><eng>Here</eng></here></T>");
    const C2String previous = C2String(platform::GetWorkingDirectory().c_str());
    platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
    C2TextTable table(folder.GamePath(u"Strings\\Lang.xml"), u"eng");
    // The table is a local, so the active pointer has to be cleared before the test ends.
    SetActiveTextTable(&table);
    g_logged.clear();
    const platform::DebugOutputSink sink = platform::SetDebugOutputSink([](const char* t) { g_logged.emplace_back(t); });

    const char16_t* key = u"Logged.Once.Key";
    // A hundred lookups, plus one in other case below, must give a single log line.
    for (int32_t time = 0; time < 100; ++time)
        EXPECT_EQ(GetText(key), key);
    EXPECT_EQ(GetText(u"logged.once.KEY"), std::u16string_view(u"logged.once.KEY")) << "the same key, other case";
    EXPECT_EQ(GetText(u"Probed.Only.Key", true), nullptr);
    EXPECT_EQ(Narrow(GetText(u"here")), "Here");
    EXPECT_EQ(Narrow(GetTextById(HashName(u"missing.by.id"))), "Invalid Text!!");
    EXPECT_EQ(Narrow(GetTextById(HashName(u"missing.by.id"))), "Invalid Text!!");
    EXPECT_EQ(GetTextById(HashName(u"probed.by.id"), true), nullptr);

    platform::SetDebugOutputSink(sink);
    SetActiveTextTable(nullptr);
    platform::SetWorkingDirectory(std::u16string(previous.GetBuffer()));
    // Global state is restored before this check, because a failed ASSERT leaves the test at once;
    // the indexing below relies on the count.
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_EQ(g_logged[0], "Texts: no text for the key \"Logged.Once.Key\"\n");
    // A text asked for by id has no key to print, so the log shows # and the decimal id.
    EXPECT_EQ(g_logged[1], "Texts: no text for the key \"#" + std::to_string(HashName(u"missing.by.id")) + "\"\n");
}

TEST(C2TextTable, LanguageLists)
{
    // A language counts when it is listed and has a name: GER without a name is left out, giving
    // 1, and the empty piece after the last semicolon adds nothing, giving 2.
    struct Case
    {
        const char* name;
        std::string text;
        int languages;
    } cases[] = {
        {"name only for ENG",
         "<?x?>\n<L><Languages>ENG;GER</Languages><LanguageName><ENG>English</ENG></LanguageName></L>", 1},
        {"closing tag only", "<?x?>\n<L></Languages><LanguageName><ENG>English</ENG></LanguageName></L>", 0},
        {"no names tag", "<?x?>\n<L><Languages>ENG</Languages><ENG>English</ENG></L>", 0},
        {"trailing separator", "<?x?>\n<L><Languages>A;B;</Languages><LanguageName><A>a</A><B>b</B></LanguageName></L>",
         2},
    };
    for (const Case& c : cases)
    {
        std::u16string prepared;
        CXML::PrepareText(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), prepared);
        A2Map<C2String, C2String> languages;
        LoadLanguageListFromText(languages, prepared);
        EXPECT_EQ(languages.GetCount(), c.languages) << c.name;
    }
}

TEST(C2TextTable, SampleDataInTwoLanguages)
{
    C2TextTable eng(GAME_SOURCE_DIR "\\data\\Strings\\Lang.xml", u"ENG");
    EXPECT_EQ(Narrow(eng.Find(u"menu.newgame", false)), "New game");
    EXPECT_EQ(Narrow(eng.Find(u"battle.hud.lowhealth", false)), "Your health is low!");
    EXPECT_EQ(Narrow(eng.Find(u"menu.credits", false)), "Made with <care>\nThanks for playing");
    EXPECT_EQ(Narrow(eng.GetLanguageName(u"GER")), "Deutsch");

    C2TextTable ger(GAME_SOURCE_DIR "\\data\\Strings\\Lang.xml", u"GER");
    // Compared as UTF-16, since Narrow would turn the umlaut into a question mark.
    EXPECT_EQ(std::u16string(ger.Find(u"common.gold", false)), u"%d Goldm\u00FCnzen");
    EXPECT_EQ(std::u16string(ger.Find(u"menu.quit", false)), u"Zur\u00FCck zum Desktop");
    EXPECT_TRUE(C2TextTable::FormatsMatch(eng.Find(u"common.gold", false), ger.Find(u"common.gold", false)));
}

TEST(C2TextTable, FormatsMatch)
{
    // Placeholders must agree in type and order, as arguments are passed by position; the first
    // pair has the same two, but swapped. The percent sign after 100 does not count as one.
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool match;
    } cases[] = {
        {u"%d coins and %s", u"%s? no: %d", false},
        {u"%d then %s", u"x %d y %s z", true},
        {u"%s", u"%d", false},
        {u"no format", u"none here", true},
        {u"100%", u"100% !", true},
        {u"%d", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2TextTable::FormatsMatch(c.a, c.b), c.match) << Narrow(c.a) << " / " << Narrow(c.b);
}

TEST(CXML, HostileTextsFinishQuickly)
{
    // Many '<' and no '>', and many empty tags inside a deep nest: each must stay linear.
    const std::string noGreater = "<?x?>\n<r>" + std::string(2000000, '<');
    std::string emptyTags = "<?x?>\n";
    for (int i = 0; i < 300; ++i)
        emptyTags += "<a>";
    for (int i = 0; i < 200000; ++i)
        emptyTags += "<>";
    for (const std::string& text : {noGreater, emptyTags})
    {
        CXML xml;
        // No time is measured: a scan to the end from each of the 2000000 brackets would need
        // about 2 x 10^12 steps and show as a test that hardly ends.
        EXPECT_TRUE(xml.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        EXPECT_NE(xml.GetRoot(), nullptr);
    }
}
