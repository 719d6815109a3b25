/*
 * Loads INI text from raw bytes and reads it back through ReadString, ReadInteger and ReadBool,
 * each of which takes the default to return when there is no usable value. The tests follow a file
 * through its stages: decoding to UTF-8, splitting into lines, sections and keys, and converting
 * values to numbers and booleans. Expected strings are spelled as UTF-8 bytes, whatever encoding
 * the input had.
 */
#include "archive/MemIniFile.hpp"

#include "platform/Target.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Archive {
namespace {

TMemIniFile Load(std::string_view bytes) {
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

TEST(MemIniFile, DecodesByByteOrderMark) {
    // Name=Café€ in each encoding
    const std::string utf8 = "\xEF\xBB\xBF[App]\r\nName=Caf\xC3\xA9\xE2\x82\xAC\r\n";
    // These arrays hold zero bytes, so the strings below are built with an explicit length; a
    // plain C string would end right after the bracket. Subtracting 1 drops the terminator that
    // the compiler adds.
    static const char le[] = "\xFF\xFE[\0A\0p\0p\0]\0\n\0N\0=\0C\0\xE9\0\xAC\x20";
    static const char be[] = "\xFE\xFF\0[\0A\0p\0p\0]\0\n\0N\0=\0C\0\xE9\x20\xAC";
    const std::string utf16le(le, sizeof le - 1);
    const std::string utf16be(be, sizeof be - 1);
    EXPECT_EQ(Load(utf8).ReadString("App", "Name", ""), "Caf\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Load(utf16le).ReadString("App", "N", ""), "C\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Load(utf16be).ReadString("App", "N", ""), "C\xC3\xA9\xE2\x82\xAC");
}

TEST(MemIniFile, WithoutMarkTheTextIsAnsi) {
    const TMemIniFile ini = Load("[App]\nName=Caf\xE9\n");
    if constexpr (Platform::IsWindows) {
        // Windows-1252, the code page of an English system (and of Wine's default).
        EXPECT_EQ(ini.ReadString("App", "Name", ""), "Caf\xC3\xA9");
    } else {
        // Linux reads UTF-8; a byte that is not UTF-8 is replaced, not dropped.
        EXPECT_EQ(ini.ReadString("App", "Name", ""), "Caf\xEF\xBF\xBD");
    }
    // Read as Windows-1252, the two bytes of the UTF-8 é are two characters, Ã and ©, and each
    // becomes two bytes of UTF-8.
    EXPECT_EQ(Load("[App]\nName=Caf\xC3\xA9\n").ReadString("App", "Name", ""),
              Platform::IsWindows ? "Caf\xC3\x83\xC2\xA9" : "Caf\xC3\xA9");
}

TEST(MemIniFile, LinesSectionsAndKeys) {
    // Mixes all three line endings and leaves the last line without one. Blanks around section
    // names, keys and values are dropped, and letter case is ignored. The value of Name keeps its
    // quotes and later equals signs, because only the first one splits the line.
    const TMemIniFile ini = Load("Early=before any section\r\n"
                                 "[Other]\r"
                                 "Width=1\r"
                                 "  [ app ]  \n"
                                 "; Comment=1\n"
                                 "\tallowinstances = 1 \n"
                                 "Name=\"Quoted\" =x= \n"
                                 "Bare\n"
                                 "Password=\n"
                                 "Width=700\n"
                                 "[Other]\n"
                                 "Ignored=1\n"
                                 "[APP]\n"
                                 "Width=900\n"
                                 "Height=500");
    EXPECT_EQ(ini.ReadString("App", "Early", "absent"), "absent");
    EXPECT_EQ(ini.ReadInteger("App", "Width", 0), 700) << "first of two equal keys wins";
    EXPECT_EQ(ini.ReadInteger("Other", "Width", 0), 1);
    EXPECT_EQ(ini.ReadString("App", "Ignored", "absent"), "absent");
    EXPECT_TRUE(ini.ReadBool("App", "AllowInstances", false));
    EXPECT_EQ(ini.ReadString("App", "Name", ""), "\"Quoted\" =x=");
    // A line without an equals sign gives no value, so the default is returned, while Password=
    // gives an empty value that replaces the default.
    EXPECT_EQ(ini.ReadString("App", "Bare", "default"), "default");
    EXPECT_EQ(ini.ReadString("App", "Password", "default"), "");
    EXPECT_EQ(ini.ReadString("App", "Comment", "absent"), "absent");
    EXPECT_EQ(ini.ReadInteger("App", "Height", 0), 500) << "a section named again continues";
    EXPECT_EQ(ini.ReadString("Missing", "Name", "d"), "d");
}

TEST(MemIniFile, LoadingReplacesTheContent) {
    TMemIniFile ini;
    ini.LoadFromBytes("[App]\nID=first\n");
    ini.LoadFromBytes("");
    EXPECT_EQ(ini.ReadString("App", "ID", "none"), "none");
}

struct IntegerCase {
    const char* value;
    std::int32_t expected; // with the default 800
};

TEST(MemIniFile, IntegersAndBooleansDecodeOrFallBack) {
    // Decimal values must fit a signed 32-bit integer, but hexadecimal ones may use all 32 bits
    // and wrap: $FFFFFFFF is -1, while 2147483648 falls back to 800. $123456789 needs 33 bits and
    // falls back too. A sign together with a hexadecimal prefix, or text after the digits, rejects
    // the whole value.
    const IntegerCase cases[] = {
        {"1024", 1024},
        {"+5", 5},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", 800},
        {"0x400", 1024},
        {"0X1a", 26},
        {"$400", 1024},
        {"$FFFFFFFF", -1},
        {"0xFF00001A", -16777190},
        {"$123456789", 800},
        {"0x", 800},
        {"$", 800},
        {"0x-1", 800},
        {"-$10", 800},
        {"abc", 800},
        {"", 800},
        {"12 px", 800},
        {"true", 800},
        {"0", 0},
    };
    for (const IntegerCase& c : cases) {
        const TMemIniFile ini = Load(std::string("[App]\nWidth=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger("App", "Width", 800), c.expected) << c.value;
    }

    // Booleans are read as integers, where anything but zero is true. The words true and false are
    // not numbers, so they give the default, which A shows by being read with both defaults.
    const TMemIniFile ini = Load("[App]\nA=true\nB=2\nC=0\nD=false\nE=0x0\n");
    EXPECT_FALSE(ini.ReadBool("App", "A", false));
    EXPECT_TRUE(ini.ReadBool("App", "A", true));
    EXPECT_TRUE(ini.ReadBool("App", "B", false));
    EXPECT_FALSE(ini.ReadBool("App", "C", true));
    EXPECT_TRUE(ini.ReadBool("App", "D", true));
    EXPECT_FALSE(ini.ReadBool("App", "E", true));
    EXPECT_TRUE(ini.ReadBool("App", "Missing", true));
}

} // namespace
} // namespace Vantrel::Archive
