/*
 * Checks CRegSettings against the real registry under HKEY_CURRENT_USER, partly by reading values
 * back through the class and partly through raw registry calls. The fixture gives a test its own
 * key and deletes that key afterwards. Flush and close behaviour is observed by redirecting the
 * imported registry functions to counting ones, which pass each call on. That redirection has to
 * be in place before the settings object under test is created. A value that cannot be read shows
 * as 0xFFFFFFFF for numbers and as an empty text for strings.
 */
#include "support/CRegSettings.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/SupportTest.h"

#include <gtest/gtest.h>
#include <shlwapi.h>
#include <cstring>
#include <string>

namespace
{
// A key name of this test run, so parallel runs and the program's own key
// stay untouched; the key is removed afterwards.
class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest()
        : m_name("KvorTest" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
    }
    // SHDeleteKeyA also deletes subkeys, which covers the child store's "B". The settings objects
    // are locals of the test body, so they are gone by now.
    ~SettingsTest() override { SHDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Trevalt\\" + m_name).c_str()); }

    // Any failure to open the key for reading counts as its absence.
    bool KeyExists(const std::string& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    std::string m_name;
};

// The replacement functions must have the exact signature of the registry calls, with no room for
// a context pointer, so counts and original addresses live in globals.
int g_flushes = 0;
int g_closes = 0;
HKEY g_closedKey = nullptr;
decltype(&RegFlushKey) g_realFlush = nullptr;
decltype(&RegCloseKey) g_realClose = nullptr;

LONG WINAPI CountingFlush(HKEY key)
{
    ++g_flushes;
    return g_realFlush(key);
}

// Also remembers the handle, so a test can tell which key was closed. The real close still runs.
LONG WINAPI CountingClose(HKEY key)
{
    ++g_closes;
    g_closedKey = key;
    return g_realClose(key);
}

// Installs both counting functions, then stores the original addresses they forward to and clears
// the counts left by an earlier test. The forwarding needs those addresses, so no registry call
// belongs between the patches and the constructor's body.
class RegistryCallCounter
{
public:
    RegistryCallCounter()
        : m_flush("advapi32.dll", "RegFlushKey", reinterpret_cast<void*>(&CountingFlush)),
          m_close("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(&CountingClose))
    {
        g_realFlush = reinterpret_cast<decltype(&RegFlushKey)>(m_flush.Original());
        g_realClose = reinterpret_cast<decltype(&RegCloseKey)>(m_close.Original());
        g_flushes = g_closes = 0;
        g_closedKey = nullptr;
    }
    // With either patch inactive the counts would mean nothing, so the tests skip.
    bool Active() const { return m_flush.Active() && m_close.Active(); }

private:
    ScopedImportPatch m_flush;
    ScopedImportPatch m_close;
};

// Makes the inherited key handle readable, to compare it with the one passed to RegCloseKey.
class CExposedSettings : public CRegSettings
{
public:
    using CRegSettings::CRegSettings;
    HKEY Key() const { return m_key; }
};
}

TEST_F(SettingsTest, FirstStartCreatesTheKeyAndEveryValueReadsItsDefault)
{
    CRegSettings settings(m_name.c_str());
    EXPECT_TRUE(KeyExists("Software\\Trevalt\\" + m_name));
    EXPECT_EQ(settings.ReadDword(IDS_NUMBER_VALUE), 0xFFFFFFFFu);
    char buffer[200];
    // Filled with x so that the empty text below must come from ReadString and not from a buffer
    // that was zero already.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(settings.ReadString(IDS_TEXT_VALUE, buffer), buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SettingsTest, NumbersAndTextsComeBackAsWritten)
{
    CRegSettings settings(m_name.c_str());
    // The largest value is 0xFFFFFFFE because 0xFFFFFFFF is also the default, and reading it back
    // would not prove that it was stored.
    for (DWORD value : { 0u, 1u, 0x80u, 0x7FFFFFFFu, 0xFFFFFFFEu })
    {
        settings.WriteDword(IDS_NUMBER_VALUE, value);
        EXPECT_EQ(settings.ReadDword(IDS_NUMBER_VALUE), value);
    }

    // Stored as REG_SZ with its zero, under the name from the string table.
    settings.WriteString(IDS_TEXT_VALUE, "Capture selected area");
    char raw[64] = "";
    DWORD type = 0, size = sizeof raw;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Trevalt\\" + m_name).c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "lastWhatSelection", nullptr, &type, reinterpret_cast<BYTE*>(raw), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The size of the literal counts its zero: 21 characters and the zero make 22 bytes.
    EXPECT_EQ(size, sizeof "Capture selected area");
}

// The limit is the caller's 200-byte buffer: 199 characters and the zero fill it exactly, while
// 200 characters need 201 bytes. A longer text reads as empty, not cut off.
TEST_F(SettingsTest, TextsOfUpTo199CharactersFitAndLongerOnesReadEmpty)
{
    struct Case { size_t length; bool fits; };
    const Case cases[] = { { 0, true }, { 1, true }, { 198, true }, { 199, true },
                           { 200, false }, { 201, false }, { 1000, false } };
    CRegSettings settings(m_name.c_str());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'k');
        settings.WriteString(IDS_TEXT_VALUE, text.c_str());
        char buffer[200];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(settings.ReadString(IDS_TEXT_VALUE, buffer), buffer);
        EXPECT_EQ(std::string(buffer), c.fits ? text : std::string());
    }
}

// The stored 200 bytes fit the buffer by size but leave no room for a zero, so the text has to
// read as empty.
TEST_F(SettingsTest, TextOf200BytesWithoutItsZeroIsNotReadPastTheBuffer)
{
    CRegSettings settings(m_name.c_str());
    // Another program may store a text without its terminating zero.
    std::string stored(200, 'z');
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Trevalt\\" + m_name).c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    RegSetValueExA(key, "lastWhatSelection", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()), 200);
    RegCloseKey(key);

    // 200 bytes for the class and 16 guard bytes behind them.
    char buffer[216];
    std::memset(buffer, '#', sizeof buffer);
    settings.ReadString(IDS_TEXT_VALUE, buffer);
    EXPECT_STREQ(buffer, "");
    // Nothing beyond the 200 bytes the caller lent was touched.
    EXPECT_EQ(std::string(buffer + 200, 16), std::string(16, '#'));
}

TEST_F(SettingsTest, FlushWritesTheKeyOnlyWhenSomethingWasWritten)
{
    RegistryCallCounter counter;
    if (!counter.Active())
        GTEST_SKIP() << "the registry functions are not imported by name";
    CRegSettings settings(m_name.c_str());
    settings.Flush();
    EXPECT_EQ(g_flushes, 0);

    settings.WriteDword(IDS_NUMBER_VALUE, 1);
    settings.WriteString(IDS_TEXT_VALUE, "x");
    settings.Flush();
    // Two writes need one flush; the next call finds nothing pending and leaves the count at 1.
    EXPECT_EQ(g_flushes, 1);
    settings.Flush();
    EXPECT_EQ(g_flushes, 1);

    // Reads leave nothing to flush.
    char buffer[200];
    settings.ReadString(IDS_TEXT_VALUE, buffer);
    settings.ReadDword(IDS_NUMBER_VALUE);
    settings.Flush();
    EXPECT_EQ(g_flushes, 1);
}

TEST_F(SettingsTest, DestroyingAfterWritesClosesTheKeyWithoutFlushing)
{
    RegistryCallCounter counter;
    if (!counter.Active())
        GTEST_SKIP() << "the registry functions are not imported by name";
    HKEY key = nullptr;
    {
        CExposedSettings settings(m_name.c_str());
        // Taken while the object lives, because its destructor closes the key at the end of this
        // block.
        key = settings.Key();
        settings.WriteDword(IDS_NUMBER_VALUE, 7);
        settings.WriteDword(IDS_OTHER_VALUE, 8);
    }
    EXPECT_EQ(g_flushes, 0);
    // Counted since the counter was made, so creating and writing closed nothing either.
    EXPECT_EQ(g_closes, 1);
    EXPECT_EQ(g_closedKey, key);
    // The writes themselves reached the registry.
    CRegSettings again(m_name.c_str());
    EXPECT_EQ(again.ReadDword(IDS_OTHER_VALUE), 8u);
}

TEST_F(SettingsTest, ChildStoreUsesTheParentsNameUnderTheRoot)
{
    CRegSettings parent(m_name.c_str());
    CRegSettings child(&parent, "B");
    EXPECT_TRUE(KeyExists("Software\\Trevalt\\" + m_name + "\\B"));
    child.WriteDword(IDS_NUMBER_VALUE, 42);
    EXPECT_EQ(child.ReadDword(IDS_NUMBER_VALUE), 42u);
    // The parent still reads its default, so the child's value went into a key of its own.
    EXPECT_EQ(parent.ReadDword(IDS_NUMBER_VALUE), 0xFFFFFFFFu);
}

// Without the fixture, as there is no key to remove. Writes and the flush have to return normally
// even though no key is open.
TEST(SettingsWithoutKey, ReadsGiveDefaultsAndWritesAreLostQuietly)
{
    // Longer than a key name may be: the key cannot be created.
    std::string name(300, 'n');
    CRegSettings settings(name.c_str());
    settings.WriteDword(IDS_NUMBER_VALUE, 5);
    settings.WriteString(IDS_TEXT_VALUE, "lost");
    settings.Flush();
    EXPECT_EQ(settings.ReadDword(IDS_NUMBER_VALUE), 0xFFFFFFFFu);
    char buffer[200];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(settings.ReadString(IDS_TEXT_VALUE, buffer), "");
}
