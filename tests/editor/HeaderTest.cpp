// The header bar: preset name and stepping, randomise/undo/redo, and the new-version check against
// a small HTTP server of the test's own on 127.0.0.1.

#include "EditorTestSupport.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace edtest;

namespace
{
// Answers every request with one fixed body, then closes the connection.
class VersionServer : public juce::Thread
{
public:
    // Takes the first port from 18231 upward that accepts a listener on the loopback address, then
    // starts serving at once, so a header made right after construction can already reach base().
    explicit VersionServer(juce::String answer) : juce::Thread("version server"), body(std::move(answer))
    {
        for (port = 18231; port < 18300; ++port)
            if (socket.createListener(port, "127.0.0.1"))
                break;
        startThread();
    }
    // Signals first so that a loop which has just served a client does not wait again; closing the
    // listener makes waitForNextConnection return null, which ends run() well inside stopThread's
    // two-second wait.
    ~VersionServer() override
    {
        signalThreadShouldExit();
        socket.close();
        stopThread(2000);
    }
    // One exchange per connection: read what arrives within three seconds, keep only its first
    // line as the last request, and send an HTTP/1.0 reply carrying the fixed body whatever was
    // asked.
    void run() override
    {
        while (!threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client(socket.waitForNextConnection());
            if (client == nullptr)
                return;
            // Zeroed, with one byte held back in the read, so the buffer never holds more than
            // 2047 bytes of request.
            char buffer[2048] = {};
            int n = 0;
            // Only a socket reported ready (1) is read; on timeout or error n stays 0 and the
            // previous lastRequest is kept.
            if (client->waitUntilReady(true, 3000) == 1)
                n = client->read(buffer, sizeof(buffer) - 1, false);
            if (n > 0)
            {
                // lastRequest is written on the server thread and read by the test through
                // request(), so both sides take requestLock.
                const std::lock_guard<std::mutex> lock(requestLock);
                lastRequest = juce::String::fromUTF8(buffer, n).upToFirstOccurrenceOf("\r\n", false, false);
            }
            // Content-Length counts UTF-8 bytes, not characters; an empty body gives a length of 0
            // and a reply with headers only.
            const auto response = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  juce::String(body.getNumBytesAsUTF8()) + "\r\nConnection: close\r\n\r\n" +
                                  body;
            client->write(response.toRawUTF8(), static_cast<int>(response.getNumBytesAsUTF8()));
        }
    }
    juce::String request()
    {
        const std::lock_guard<std::mutex> lock(requestLock);
        return lastRequest;
    }
    juce::String base() const { return "http://127.0.0.1:" + juce::String(port); }

    juce::String body;
    std::mutex requestLock;
    juce::String lastRequest;
    int port = 0;
    juce::StreamingSocket socket;
};

// A header with empty images and null or empty remaining arguments, so that only the product
// record and the server URL shape its version check.
std::unique_ptr<PluginHeader> makeHeader(const juce::String& server,
                                         const ProductInfo& product = brimvaleProduct())
{
    return std::make_unique<PluginHeader>(nullptr, juce::Image(), juce::Image(), nullptr,
                                          std::vector<juce::String>{}, false, product, server);
}

// Pumps messages until the header's check has answered (or a few seconds passed).
void waitForCheck(PluginHeader& header)
{
    // Polls every 5 ms for at most eight seconds, then pumps the message queue once so that
    // anything the check left for the message thread is handled before a test reads the button.
    const auto start = juce::Time::getMillisecondCounter();
    while (!header.isVersionCheckFinished() && juce::Time::getMillisecondCounter() - start < 8000)
        juce::Thread::sleep(5);
    uitest::pumpMessages();
}
} // namespace

TEST(UpdateChecker, ComparesVersionsNumberByNumber)
{
    struct Case
    {
        const char* answer;
        bool newer;
    };
    // Each answer is compared against 1.1.1 part by part: "1.0.9" loses on its second number,
    // while " 1.1.2" and "1-1-2" count as newer, so a leading space or another separator still
    // yields 1, 1, 2.
    for (const Case c :
         {Case{"1.1.1", false}, Case{"1.0.9", false}, Case{"1.2.0", true}, Case{"2.0.0", true},
          Case{"1.1.10", true}, Case{" 1.1.2", true}, Case{"1-1-2", true}, Case{"0.9.9", false}})
        EXPECT_EQ(UpdateChecker::lessThanVersion("1.1.1", c.answer), c.newer) << c.answer;
    // Starting from -1 shows that parseVersion writes every one of the three parts.
    int v[3] = {-1, -1, -1};
    UpdateChecker::parseVersion(v, "3.14.15");
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 14);
    EXPECT_EQ(v[2], 15);
}

TEST(NewVersionCheck, ShowsTheButtonOnlyForANewerAnswerFromTheServer)
{
    struct Case
    {
        const char* answer;
        bool shown;
    };
    // The answers are relative to 1.1.1, whatever the build's version is.
    auto product = brimvaleProduct();
    // Fixing the record's version keeps the table's expectations independent of the build.
    product.version = "1.1.1";
    // An empty answer is no version at all and must leave the button hidden.
    for (const Case c : {Case{"1.1.1", false}, Case{"1.0.9", false}, Case{"1.2.0", true}, Case{"2.0.0", true},
                         Case{"1.1.10", true}, Case{"", false}})
    {
        VersionServer server(c.answer);
        auto header = makeHeader(server.base(), product);
        waitForCheck(*header);
        EXPECT_EQ(header->getNewVersionButton().isVisible(), c.shown) << c.answer;
        EXPECT_TRUE(
            server.request().startsWith("GET /LICENSES/version.php?product_identifier=korven-brimvale"))
            << server.request();
    }
}

// The header knows no product of its own: name, version, site and the key it asks the version
// service with all come from the record it is given.
TEST(NewVersionCheck, NameVersionAndSiteComeFromTheProductRecord)
{
    // A record that differs from the build in every field the header reads.
    ProductInfo other;
    other.name = "ACME Widget";
    other.maker = "ACME";
    other.version = "2.3.4";
    other.identifier = "acme-widget";
    other.website = "https://acme.example";
    struct Case
    {
        const char* answer;
        bool shown;
    };
    // 1.2.0 is newer than the build's version but not than the record's.
    for (const Case c : {Case{"1.2.0", false}, Case{"2.3.4", false}, Case{"2.3.5", true}})
    {
        VersionServer server(c.answer);
        auto header = makeHeader(server.base(), other);
        waitForCheck(*header);
        EXPECT_EQ(header->getNewVersionButton().isVisible(), c.shown) << c.answer;
        // The space after the identifier means the request line's query ends there, with nothing
        // appended to the key.
        EXPECT_TRUE(server.request().startsWith("GET /LICENSES/version.php?product_identifier=acme-widget "))
            << server.request();
        // The button text joins name and version with two spaces and a "v".
        EXPECT_EQ(header->getVersionButton().getButtonText(), "ACME Widget  v2.3.4");
        const auto& about = header->getAboutOverlay();
        EXPECT_EQ(about.getNameLabel().getText(), "ACME Widget");
        EXPECT_EQ(about.getVersionLabel().getText(), "version 2.3.4");
        EXPECT_EQ(about.getLink().getURL().toString(false), "https://acme.example");
    }
}

TEST(NewVersionCheck, UnreachableServerHidesTheButtonQuicklyAndClosingCancels)
{
    // Nothing listens on this port: the answer is "no" at once, on the check's own thread.
    const auto start = juce::Time::getMillisecondCounter();
    auto header = makeHeader("http://127.0.0.1:9");
    const auto constructed = juce::Time::getMillisecondCounter() - start;
    // Construction is timed alone: the request has to run off the message thread for this to hold.
    EXPECT_LT(constructed, 500u); // the message thread is never blocked by the request
    waitForCheck(*header);
    EXPECT_TRUE(header->isVersionCheckFinished());
    EXPECT_FALSE(header->getNewVersionButton().isVisible());
    // The whole refusal, including the wait above, has to come well inside four seconds.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 4000u);

    // A server that accepts but never answers: destroying the header cancels the running check.
    juce::StreamingSocket silent;
    // The listener is never read from: connections to it can open, but no reply ever comes, so the
    // check stays running.
    int port = 18400;
    while (!silent.createListener(port, "127.0.0.1") && port < 18450)
        ++port;
    auto stalled = makeHeader("http://127.0.0.1:" + juce::String(port));
    // Gives the check time to connect before the header is destroyed.
    juce::Thread::sleep(100);
    const auto closing = juce::Time::getMillisecondCounter();
    // Destroying the header has to cancel the stalled request rather than wait out its timeout.
    stalled.reset();
    EXPECT_LT(juce::Time::getMillisecondCounter() - closing, 6000u);
    uitest::pumpMessages(); // a late answer finds no header and does nothing
}

TEST(Header, PresetNameMarksChangesUntilLoadOrSave)
{
    clearUserPresets();
    PresetProcessor processor;
    std::unique_ptr<BrimvaleEditor> editor(openEditor(processor));
    auto* header = editor->getHeader();
    editor->refresh();
    // Names show upper-cased; an asterisk in front marks values changed since the last load or
    // save.
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "DEFAULT");

    setHostValue(processor, "KickDecay", 321.0f);
    editor->refresh();
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "*DEFAULT");

    // Saving makes the new preset the current one, which clears the mark.
    editor->savePresetAs("Thump", {});
    editor->refresh();
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "THUMP");

    setHostValue(processor, "KickDecay", 123.0f);
    editor->refresh();
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "*THUMP");
    // Loading any preset clears the mark as well.
    editor->setPreset(juce::String("Default"));
    editor->refresh();
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "DEFAULT");
}

TEST(Header, PreviousAndNextStepThroughTheListWithWrap)
{
    clearUserPresets();
    PresetProcessor processor;
    std::unique_ptr<BrimvaleEditor> editor(openEditor(processor));
    editor->savePresetAs("Alpha", {});
    editor->savePresetAs("Beta", {});
    editor->updatePresetsList();
    auto* header = editor->getHeader();
    auto& manager = processor.manager;
    std::vector<juce::String> names;
    for (auto* p : header->getPresets())
        names.push_back(p->name);
    // The list holds the default first, then user presets in order; the last one saved is the one
    // displayed.
    ASSERT_EQ(names, (std::vector<juce::String>{"DEFAULT", "ALPHA", "BETA"}));
    ASSERT_EQ(manager.getDisplayedPreset()->name, "BETA");

    // triggerClick delivers the click through the message queue, so messages are pumped before the
    // result is read.
    header->getNextButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(manager.getCurrentPreset()->name, "DEFAULT"); // wraps from the last to the first
    header->getPreviousButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(manager.getCurrentPreset()->name, "BETA"); // and back
    header->getPreviousButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(manager.getCurrentPreset()->name, "ALPHA");
}

TEST(Header, RandomiseUndoAndRedoReachTheProcessor)
{
    auto processor = std::unique_ptr<PluginProcessor>(dynamic_cast<PluginProcessor*>(createPluginFilter()));
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    auto* header = editor->getHeader();
    // Cleared so that both buttons start disabled whatever opening the processor and window left
    // in the history.
    processor->getUndoManager().clearUndoHistory();
    editor->refresh();
    EXPECT_FALSE(header->getUndoButton().isEnabled());
    EXPECT_FALSE(header->getRedoButton().isEnabled());

    // The whole parameter state as XML, so any changed value shows as a difference.
    const auto before = processor->getValueTreeState().copyState().toXmlString();
    header->getRandomizeButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_NE(processor->getValueTreeState().copyState().toXmlString(), before);
    editor->refresh();
    EXPECT_TRUE(header->getUndoButton().isEnabled());

    header->getUndoButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(processor->getValueTreeState().copyState().toXmlString(), before);
    editor->refresh();
    EXPECT_TRUE(header->getRedoButton().isEnabled());
    header->getRedoButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_NE(processor->getValueTreeState().copyState().toXmlString(), before);
}

TEST(Header, PresetNameTogglesTheBrowserAndLogoOpensTheAboutPanel)
{
    clearUserPresets();
    PresetProcessor processor;
    std::unique_ptr<BrimvaleEditor> editor(openEditor(processor));
    auto* header = editor->getHeader();
    auto& browser = header->getPresetBrowser();
    header->onPresetClick();
    EXPECT_TRUE(browser.isVisible());
    header->onPresetClick();
    EXPECT_FALSE(browser.isVisible());
    // Opened again so the logo click below is seen to close the browser as it opens the About
    // panel.
    header->onPresetClick();
    header->getAppLogoButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(header->getAboutOverlay().isVisible());
    // One version everywhere: the one hosts read from the build shows in the header and the panel.
    const juce::String version(BRIMVALE_PROJECT_VERSION);
    // The version hosts read must equal the project's, which the header and About panel display.
    EXPECT_STREQ(JucePlugin_VersionString, BRIMVALE_PROJECT_VERSION);
    EXPECT_EQ(header->getVersionButton().getButtonText(), "KORVEN Brimvale  v" + version);
    EXPECT_EQ(header->getAboutOverlay().getVersionLabel().getText(), "version " + version);
}
