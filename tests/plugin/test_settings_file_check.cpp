// The Standalone's settings file check: what JUCE writes passes; files that would hang or
// crash the program at start, or be overwritten unread, are found out and set aside.

#include "CaseName.h"
#include "HostileStates.h"
#include "PluginProcessor.h"
#include "SettingsFileCheck.h"
#include "StateBlobs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
namespace sf = kestrin::settingsFile;

// A folder of the test's own: ctest runs the cases in parallel processes, which must
// never pick the same free name.
class SettingsFolder : public ::testing::Test
{
protected:
    // mkdtemp replaces the XXXXXX in place and creates the folder. Concurrent processes therefore
    // each get their own folder.
    void SetUp() override
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("kestrin-settings-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        folder = juce::File (pattern);
        // The settings file is only named here, not created. Each test creates or writes it as it
        // needs.
        file = folder.getChildFile ("Kestrin.settings");
    }
    // Removes whatever the test left behind: the file, a FIFO, a folder or the set-aside copies.
    void TearDown() override { folder.deleteRecursively(); }

    // Goes through JUCE's replaceWithData. The parameterised test handles the empty case
    // separately, because no bytes means no file.
    void write (const std::string& bytes) { ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())); }

    juce::File folder, file;
};

// A settings file as the program writes it: JUCE's own writer over real values.
std::string jucesOwnFile (const juce::File& file)
{
    // A default processor supplies a real saved state, stored base64-encoded under "filterState".
    KestrinProcessor p;
    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (file, options);
    settings.setValue ("filterState", blobs::save (p).toBase64Encoding());
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    // Quotes, an ampersand and angle brackets in this attribute and in the path make JUCE's writer
    // escape them. The check must accept that escaped text as written.
    setup.setAttribute ("audioOutputDeviceName", "Built-in Audio \"Analog\" & <more>");
    setup.setAttribute ("audioDeviceRate", 48000.0);
    setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", "Port 1");
    // A nested element stored as a value, so the file also holds markup escaped inside an
    // attribute.
    settings.setValue ("audioSetup", &setup);
    settings.setValue ("shouldMuteInput", true);
    settings.setValue ("lastStateFile", "/home/someone/<odd> & name.state");
    settings.setValue ("windowX", 120);
    // The file is read back as text so the caller can confirm the state key was written.
    EXPECT_TRUE (settings.save());
    return file.loadFileAsString().toStdString();
}

TEST_F (SettingsFolder, JucesOwnFilePasses)
{
    const auto text = jucesOwnFile (file);
    // Guards against passing on a file that lacks the saved state. The check must have had the
    // state to judge.
    EXPECT_TRUE (text.find ("filterState") != std::string::npos);
    // An empty problem string means the file was accepted.
    EXPECT_EQ (sf::problem (file).toStdString(), "");
}

TEST_F (SettingsFolder, AMissingFileIsNoProblem)
{
    // The fixture never created the file. A first start with no settings must not count as a
    // problem.
    EXPECT_EQ (sf::problem (file).toStdString(), "");
}

TEST_F (SettingsFolder, AFifoIsNotRead)
{
    // Opening a FIFO for reading waits for a writer, which could hang start-up. The check must
    // reject the FIFO as not a regular file.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (sf::problem (file).toStdString(), "it is not a regular file");
}

TEST_F (SettingsFolder, AFolderIsNotRead)
{
    // A folder in the file's place gets the same answer as the FIFO.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (sf::problem (file).toStdString(), "it is not a regular file");
}

TEST_F (SettingsFolder, SetAsideKeepsTheBytesAndNumbersRepeats)
{
    const std::string bytes = "<PROPERTIES><?x?>a</PROPERTIES>";
    write (bytes);
    // setAside moves the file: the original name is gone, and the new name holds the same bytes.
    const auto first = sf::setAside (file);
    EXPECT_EQ (first.getFileName(), "Kestrin.settings.unreadable");
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (first.loadFileAsString().toStdString(), bytes);

    write (bytes);
    // The first copy still exists, so the second one is numbered "(2)". Both copies are kept.
    const auto second = sf::setAside (file);
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_EQ (second.getFileName(), "Kestrin.settings(2).unreadable");
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_FALSE (file.exists());
}

// One file text and the exact problem expected for it; an empty string means accepted.
struct SettingsCase
{
    const char* name;
    hostile::CaseText text;
    const char* problem;
};

// gtest prints the case name instead of the text, which may be huge or binary.
void PrintTo (const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Adds parameters to the per-test temporary folder, so every case writes into a fresh folder.
class SettingsText : public SettingsFolder, public ::testing::WithParamInterface<SettingsCase>
{
};

// `head` and `tail` enclose a PROPERTIES root after the XML declaration. withValue puts one VALUE
// element between them.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
const std::string tail = "</PROPERTIES>\n";

std::string withValue (const std::string& name, const std::string& val)
{
    // `name` and `val` are pasted in unescaped, so the cases write their own escapes, such as &lt;
    // for <.
    return head + "  <VALUE name=\"" + name + "\" val=\"" + val + "\"/>\n" + tail;
}

// The engine's own state blob in the text form the program stores.
std::string stateText (const std::string& xml) { return blobs::wrap (xml).toBase64Encoding().toStdString(); }

TEST_P (SettingsText, IsJudgedAsExpected)
{
    const auto& c = GetParam();
    ASSERT_TRUE (file.create()); // replaceWithData deletes the file for no bytes
    const auto text = c.text.text();
    // For empty text the short-circuit skips the write and keeps the empty file from create(). Any
    // other text must be written.
    ASSERT_TRUE (text.empty() || file.replaceWithData (text.data(), text.size()));
    // The problem must match exactly, so a case fails if the check reports a different fault
    // first.
    EXPECT_EQ (sf::problem (file).toStdString(), std::string (c.problem));
}

// Thirty thousand nested levels are reported as too large rather than nested too deeply, while 20
// levels fit the size and fail on depth. In the saved state, the number before the dot is the byte
// size. At 6 bits per character, "30.AAAA" carries only 3 bytes. For 16393 bytes, (16393 × 8 + 5)
// / 6 = 21858 characters are given, so the length matches and only the size limit trips. Problems
// inside a value name it, as with "audioSetup" and "other".
INSTANTIATE_TEST_SUITE_P (
    Files, SettingsText,
    ::testing::Values (
        SettingsCase { "PlainValues", withValue ("shouldMuteInput", "1"), "" },
        SettingsCase { "EmptySavedState", withValue ("filterState", ""), "" },
        SettingsCase { "EngineState", withValue ("filterState", stateText (hostile::plainState())), "" },
        SettingsCase { "NoValues", head + tail, "" },
        // JUCE's reader skips a byte-order mark at the start; only there is it accepted.
        SettingsCase { "ByteOrderMark", "\xEF\xBB\xBF" + withValue ("filterState", stateText (hostile::plainState())), "" },
        SettingsCase { "ByteOrderMarkOnly", "\xEF\xBB\xBF", "empty" },
        SettingsCase { "ByteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF" + head + tail, "text outside the markup" },
        SettingsCase { "ByteOrderMarkAfterSpace", " \xEF\xBB\xBF" + head + tail, "text outside the markup" },
        SettingsCase { "ByteOrderMarkBeforeHarm", "\xEF\xBB\xBF" + head + "<?x?>a" + tail, "a processing instruction, comment, DOCTYPE or CDATA section" },
        // Harmful states get through the settings check (their text form is sound):
        // the engine's own check refuses them when they are restored.
        SettingsCase { "HarmfulStateInSoundForm", withValue ("filterState", stateText (hostile::reproducers()[0].text.text())), "" },
        SettingsCase { "Empty", "", "empty" },
        SettingsCase { "InstructionThenText", head + "<?x?>a" + tail, "a processing instruction, comment, DOCTYPE or CDATA section" },
        SettingsCase { "NestedThirtyThousandDeep", hostile::CaseText::generated ([] { return head + hostile::nested (30000) + tail; }), "it is too large" },
        SettingsCase { "NestedDeepWithinTheSize", head + hostile::nested (20) + tail, "nested too deeply" },
        SettingsCase { "CutOffUtf8AtTheEnd", head + tail + "\xE2\x82", "not valid UTF-8 text" },
        SettingsCase { "CharacterReferenceAtTheEnd", head + "<VALUE name=\"x\" val=\"&#x41", "an unknown or malformed reference" },
        SettingsCase { "ValueGivenTwice", head + "<VALUE name=\"a\" name=\"b\" val=\"1\"/>" + tail, "an attribute given twice" },
        SettingsCase { "Doctype", "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES/>", "a processing instruction, comment, DOCTYPE or CDATA section" },
        SettingsCase { "JucesBinaryForm", std::string ("PROP\x01\x00\x00\x00", 8), "not valid UTF-8 text" },
        SettingsCase { "OtherRoot", "<SETTINGS/>", "it is not a settings file" },
        SettingsCase { "RootWithAttributes", "<PROPERTIES a=\"1\"/>", "it is not a settings file" },
        SettingsCase { "RootFarIntoTheFile", "<?xml version=\"1.0\"?>" + std::string (2000, ' ') + "<PROPERTIES/>", "it is not a settings file" },
        SettingsCase { "TooLarge", hostile::CaseText::generated ([] { return head + std::string (sf::limits.maxBytes, ' ') + tail; }), "it is too large" },
        // A value that JUCE parses as XML when it saves, or reads back as the audio set-up.
        SettingsCase { "ValueHoldingAnInstruction", withValue ("audioSetup", "&lt;A&gt;&lt;?x?&gt;a&lt;/A&gt;"), "the value \"audioSetup\" holds a processing instruction, comment, DOCTYPE or CDATA section" },
        SettingsCase { "ValueHoldingDeepXml", withValue ("other", " " + hostile::repeat ("&lt;A&gt;", 40)), "the value \"other\" holds nested too deeply" },
        // JUCE decodes the saved state into a block of the size its text gives.
        SettingsCase { "StateSizeMinusOne", withValue ("filterState", "-1.AAAA"), "the saved state cannot be decoded: its size is not a plain number" },
        SettingsCase { "StateSizeHuge", withValue ("filterState", "2147483647.AAAA"), "the saved state cannot be decoded: its size is not a plain number" },
        SettingsCase { "StateSizeAboveTheLimit", hostile::CaseText::generated ([] { return withValue ("filterState", "16393." + std::string ((16393 * 8 + 5) / 6, 'A')); }), "the saved state cannot be decoded: it is too large" },
        SettingsCase { "StateWithoutADot", withValue ("filterState", "12"), "the saved state cannot be decoded: its size is not a plain number" },
        SettingsCase { "StateOutsideTheAlphabet", withValue ("filterState", "3.AB-D"), "the saved state cannot be decoded: it holds characters outside its alphabet" },
        SettingsCase { "StateShorterThanItsSize", withValue ("filterState", "30.AAAA"), "the saved state cannot be decoded: its length does not match its size" }),
    caseName<SettingsCase>);
} // namespace
