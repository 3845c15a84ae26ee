/*
 * Runs the registry calls against a temporary store file, and the parser and writer on text in
 * memory. A fixture test creates a key, sets values and closes the handle; after the close it
 * looks at the file's bytes, the rewrite count or the values read back. The store's path is shared
 * by the whole process, so SetUp sets it before a test makes its first registry call. The
 * RegistryFile tests need neither the fixture nor a file.
 */
#include "platform/Registry.h"
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace
{

// A store file of its own in a fresh folder, for one test.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // pointer it returns is copied into m_folder before that string goes away.
        std::string templ = (std::filesystem::temp_directory_path() / "regtest_XXXXXX").string();
        const char* made = ::mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        m_folder = made;
        // The subfolder isn't created here, so saving to a new store has to create it.
        m_file = m_folder + "/zadkelmoth/registry.reg";
        SetRegistryFilePath(m_file);
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed clean-up from throwing.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    // Binary mode keeps line endings as stored, so results compare byte for byte. A file that
    // can't be opened reads as an empty string.
    std::string Read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_file).parent_path());
        std::ofstream(m_file, std::ios::binary) << bytes;
    }
    // The caller must close the handle, since tests look for the saved file after the close. A
    // failure is recorded with EXPECT because ASSERT can't be used in a function that returns a
    // value.
    HKEY Create(const char16_t* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    static void SetDword(HKEY key, const char16_t* name, uint32_t value)
    {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    }
    // The size is in bytes and includes the terminator: "eng" would be (3 + 1) * 2 = 8.
    static void SetText(HKEY key, const char16_t* name, const std::u16string& text)
    {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * 2)),
                  ERROR_SUCCESS);
    }

    std::string m_folder;
    std::string m_file;
};

TEST_F(RegistryTest, ValuesSurviveTheFileAndKeepTheirTypes)
{
    HKEY key = Create(u"Software\\Brastil Games\\Zad Kelmoth\\Options");
    SetDword(key, u"Version", 7);
    SetText(key, u"Language", u"eng \"q\" \\ \u00e9");
    // Type 11 is given as a number and appears in the file in hexadecimal, as hex(b).
    const BYTE blob[] = {1, 2, 0xFF};
    EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, 11, blob, 3), ERROR_SUCCESS);
    // Taken after the three values are set, so the one extra rewrite belongs to the close.
    const uint64_t before = GetRegistryRewriteCount();
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(GetRegistryRewriteCount(), before + 1);

    // Values stand in the order they were set, with quotes and backslashes escaped and the
    // accented letter stored as two UTF-8 bytes.
    const std::string text = Read(m_file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brastil Games\\Zad Kelmoth\\Options]\n"
                        "\"Version\"=dword:00000007\n"
                        "\"Language\"=\"eng \\\"q\\\" \\\\ \xC3\xA9\"\n"
                        "\"Blob\"=hex(b):01,02,ff\n"),
              std::string::npos)
        << text;

    SetRegistryFilePath(m_file); // read the file again
    HKEY read = nullptr;
    // Different case and a trailing backslash must still lead to the same key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\BRASTIL GAMES\\zad kelmoth\\options\\", 0, KEY_READ, &read),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for the type and size only. The text has 11 characters plus a
    // terminator, so 24 bytes.
    ASSERT_EQ(RegQueryValueExW(read, u"LANGUAGE", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 2u * 12u);
    std::vector<char16_t> buffer(size / 2, u'x');
    // Four bytes can't hold 24: the call fails but puts the needed size in the variable.
    DWORD small = 4;
    EXPECT_EQ(RegQueryValueExW(read, u"Language", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &small),
              ERROR_MORE_DATA);
    EXPECT_EQ(small, size);
    ASSERT_EQ(RegQueryValueExW(read, u"Language", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size),
              ERROR_SUCCESS);
    // Building the string from a bare pointer stops at the first zero, so this also checks that
    // the terminator came back.
    EXPECT_EQ(std::u16string(buffer.data()), u"eng \"q\" \\ \u00e9");
    uint32_t version = 0;
    // The size goes in as capacity and comes out as length, so it is set again before each
    // differently sized read.
    size = 4;
    EXPECT_EQ(RegQueryValueExW(read, u"version", nullptr, &type, reinterpret_cast<BYTE*>(&version), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(version, 7u);
    BYTE back[3] = {};
    size = 3;
    EXPECT_EQ(RegQueryValueExW(read, u"Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 11u);
    EXPECT_EQ(back[2], 0xFF);
    EXPECT_EQ(RegQueryValueExW(read, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(read), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AccessAndMissingKeys)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "Software is there on an empty store";
    // The handle was opened with KEY_READ, which rules out both setting a value and creating a
    // child key through it.
    const uint32_t one = 1;
    EXPECT_EQ(RegSetValueExW(key, u"X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "a closed handle is no handle";

    // Reading and writing the same values again rewrites nothing.
    HKEY options = Create(u"Software\\A");
    SetDword(options, u"V", 3);
    EXPECT_EQ(RegCloseKey(options), ERROR_SUCCESS);
    // The second round spells key and value in lower case. Both must match the existing entries,
    // and since 3 equals the stored 3, the close has nothing to save.
    const uint64_t before = GetRegistryRewriteCount();
    options = Create(u"Software\\a");
    SetDword(options, u"v", 3);
    EXPECT_EQ(RegCloseKey(options), ERROR_SUCCESS);
    EXPECT_EQ(GetRegistryRewriteCount(), before);
}

TEST_F(RegistryTest, UnreadableLinesAreSkippedAndTheFileKeptOnce)
{
    // Only "Good" is usable: xyz isn't hexadecimal, "garbage" has no value form, and the last
    // section is under another root.
    const std::string original = "[HKEY_CURRENT_USER\\Software\\K]\n"
                                 "\"Good\"=dword:00000010\n"
                                 "\"Broken\"=dword:xyz\n"
                                 "garbage\n"
                                 "[HKEY_LOCAL_MACHINE\\Other]\n"
                                 "\"Lost\"=dword:1\n";
    Write(original);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    uint32_t value = 0;
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"Good", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    // The digits after dword: are hexadecimal, so 00000010 is 16.
    EXPECT_EQ(value, 16u);
    EXPECT_EQ(RegQueryValueExW(key, u"Broken", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(m_file + ".bad")) << "nothing is written before the first change";
    // This first change makes the close rewrite the file without the unreadable lines, so the
    // original bytes must be put aside in the .bad file.
    SetDword(key, u"New", 1);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(Read(m_file + ".bad"), original);
    EXPECT_EQ(Read(m_file).find("garbage"), std::string::npos);

    // The second rewrite keeps the first copy.
    key = Create(u"Software\\K");
    // The main file is clean by now; copying it again would overwrite the only record of the
    // skipped lines.
    SetDword(key, u"New", 2);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(Read(m_file + ".bad"), original);
}

TEST(RegistryFile, ParsesEachLineForm)
{
    struct Case
    {
        const char* line;
        // When false, the line must be reported as bad, and type and data are not compared.
        bool good;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    // Expected data is little-endian: dword:7 gives 7, 0, 0, 0, and "hi" gives two bytes per
    // character plus a two-byte terminator. Nine digits overflow a dword, and the same limit
    // applies to the type in hex(...). An empty hex list is valid, but an empty item inside one is
    // not. A backslash at the line's end continues the list on the next line.
    const Case cases[] = {
        {"\"A\"=dword:7", true, REG_DWORD, {7, 0, 0, 0}},
        {"\"A\" = dword:FFFFFFFF", true, REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"\"A\"=dword:100000000", false, 0, {}},
        {"\"A\"=dword:", false, 0, {}},
        {"\"A\"=\"hi\"", true, REG_SZ, {'h', 0, 'i', 0, 0, 0}},
        {"\"A\"=\"\"", true, REG_SZ, {0, 0}},
        {"\"A\"=\"a\\nb\"", false, 0, {}},
        {"\"A\"=\"open", false, 0, {}},
        {"\"A\"=\"x\" tail", false, 0, {}},
        {"\"A\"=hex:01,2,ff", true, REG_BINARY, {1, 2, 0xFF}},
        {"\"A\"=hex(7):", true, 7, {}},
        {"\"A\"=hex(7):1,,2", false, 0, {}},
        {"\"A\"=hex(7):123", false, 0, {}},
        {"\"A\"=hex(1ffffffff):00", false, 0, {}},
        {"\"A\"=hex(2):41,\\\n  00", true, 2, {0x41, 0}},
        {"\"A\"=-", false, 0, {}},
        {"\"\"=dword:1", false, 0, {}},
        {"@=dword:1", true, REG_DWORD, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("[HKEY_CURRENT_USER\\K]\n") + c.line + "\n";
        const RegistryParseResult parsed = ParseRegistryFile(text);
        EXPECT_EQ(parsed.badLines.empty(), c.good) << c.line;
        // Keys are looked up in lower case without the root name. The section exists even if its
        // only value line is bad.
        const auto it = parsed.keys.find(u"k");
        ASSERT_NE(it, parsed.keys.end()) << c.line;
        if (!c.good)
            continue;
        ASSERT_EQ(it->second.values.size(), 1u) << c.line;
        EXPECT_EQ(it->second.values[0].type, c.type) << c.line;
        EXPECT_EQ(it->second.values[0].data, c.data) << c.line;
    }
}

TEST(RegistryFile, WritingAndReadingGiveTheSameTree)
{
    // Gathers the awkward forms: byte order mark, CRLF endings, a doubled backslash in a path, a
    // key name ending in a bracket, and real tab characters. hex(1):41,00 is text without a
    // terminator; written back in quotes it would gain two bytes and the trees would differ.
    const std::string text = "\xEF\xBB\xBF; comment\r\n"
                             "[hkey_current_user\\Software\\\\Odd ]]\r\n"
                             "\"tab\there\"=\"a\tb\"\r\n"
                             "\"Text\"=hex(1):41,00\r\n"
                             "\"Dup\"=dword:1\r\n"
                             "\"DUP\"=dword:2\r\n"
                             "value before nothing\r\n"
                             "[HKEY_CURRENT_USER]\r\n"
                             "@=\"root\"\r\n";
    const RegistryParseResult first = ParseRegistryFile(text);
    // Line numbers start at 1 and count the comment line.
    ASSERT_EQ(first.badLines, std::vector<size_t>{7});
    const RegistryKey& odd = first.keys.at(u"software\\odd ]");
    ASSERT_EQ(odd.values.size(), 3u) << "a repeated name replaces the earlier value";
    // The first spelling and position stay, while the data comes from the later line.
    EXPECT_EQ(odd.values[2].name, u"Dup");
    EXPECT_EQ(odd.values[2].data[0], 2);
    EXPECT_TRUE(first.keys.count(u"software")) << "parents exist";

    // The writer's output must parse without a bad line and give an equal tree, including the
    // value held by the root key.
    const RegistryParseResult second = ParseRegistryFile(WriteRegistryFile(first.keys));
    EXPECT_TRUE(second.badLines.empty());
    EXPECT_EQ(second.keys, first.keys);
}

} // namespace
