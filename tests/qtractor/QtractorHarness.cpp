#include "QtractorHarness.h"

#include "FailedRuns.h"
#include "Onsets.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace QtractorHarness
{

namespace
{

// Qtractor opens a session in a few seconds; a run that takes this long more than its plays is stuck.
constexpr double kStartSeconds = 60.0;
// Qtractor closes in well under a second; after a plug-in failed to load it no longer ends on SIGTERM.
constexpr double kQuitSeconds = 8.0;

const char* const kTrackNames[] = {"CLAP", "LV2"};
const char* const kBusNames[] = {"Clap", "Lv2"};

size_t indexOf(Format format)
{
    return format == Format::Clap ? 0 : 1;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits until `done` holds, up to `seconds`.
template <typename Done> bool waitUntil(Done done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sleepFor(0.02);
    }
    return true;
}

// A metronome click that starts at full level on its first sample, then stays well above the silence
// between clicks for a few milliseconds.
bool writeClick(const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 32, {}, 0));
    if (writer == nullptr)
        return false;
    juce::AudioBuffer<float> click(1, 96);
    click.clear();
    click.setSample(0, 0, 1.0f);
    for (int i = 1; i < click.getNumSamples(); ++i)
        click.setSample(0, i, 0.5f);
    return writer->writeFromAudioSampleBuffer(click, 0, click.getNumSamples());
}

juce::String configText(const juce::XmlElement& plugin)
{
    if (const auto* configs = plugin.getChildByName("configs"))
        if (const auto* config = configs->getChildByName("config"))
            return config->getAllSubText().removeCharacters(" \n\r\t");
    return {};
}

// Qtractor stores a plug-in's state compressed as Qt does it (the length, big-endian, then a zlib
// stream) and in base64.
juce::MemoryBlock qtUncompress(const juce::String& base64)
{
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, base64) || decoded.getDataSize() < 4)
        return {};
    juce::MemoryInputStream compressed(static_cast<const char*>(decoded.getData()) + 4,
                                       decoded.getDataSize() - 4, false);
    juce::GZIPDecompressorInputStream zlib(&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock result;
    zlib.readIntoMemoryBlock(result);
    return result;
}

juce::String qtCompress(const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream out;
    const auto size = static_cast<uint32_t>(data.getSize());
    out.writeByte(static_cast<char>(size >> 24));
    out.writeByte(static_cast<char>(size >> 16));
    out.writeByte(static_cast<char>(size >> 8));
    out.writeByte(static_cast<char>(size));
    {
        juce::GZIPCompressorOutputStream zlib(out, 9);
        zlib.write(data.getData(), data.getSize());
    }
    return juce::Base64::toBase64(out.getData(), out.getDataSize());
}

// The plug-in's state blob as JUCE writes it: a magic number, the size and the XML.
juce::MemoryBlock stateBlob(const std::map<std::string, double>& values)
{
    juce::XmlElement xml("Parameters");
    xml.setAttribute("PresetName", "DEFAULT");
    xml.setAttribute("HasPresetBeenModified", 1);
    xml.setAttribute("PresetDirectory", "ALL");
    for (const auto& [name, value] : values)
    {
        auto* parameter = xml.createNewChildElement("PARAM");
        parameter->setAttribute("id", juce::String(name));
        parameter->setAttribute("value", value);
    }
    const auto text = xml.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8() + 1));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    out.flush();
    return blob;
}

const juce::String kLv2Uri = "https://korven.audio/plugins/brimvale";

// Qtractor's saved LV2 state: an LV2 preset in Turtle, whose state property is the one JUCE's LV2
// wrapper writes (the blob in JUCE's own base64).
juce::String lv2StateConfig(const juce::MemoryBlock& blob)
{
    const auto turtle = "<urn:qtractor:state>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + kLv2Uri +
                        "> ;\n\tstate:state [\n\t\t<" + kLv2Uri + ":StateString> \"" +
                        blob.toBase64Encoding() + "\"\n\t] .\n";
    juce::MemoryBlock text(turtle.toRawUTF8(), turtle.getNumBytesAsUTF8());
    return qtCompress(text);
}

} // namespace

const char* nameOf(Format format)
{
    return format == Format::Clap ? "CLAP" : "LV2";
}

// ---------------------------------------------------------------------------------------------------

Process::~Process()
{
    if (pid > 0)
        stop(2.0);
}

bool Process::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const juce::File& log, int keepFd)
{
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    std::vector<char*> argPointers;
    for (auto& argument : arguments)
        argPointers.push_back(argument.data());
    argPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (auto& variable : variables)
        envPointers.push_back(variable.data());
    envPointers.push_back(nullptr);

    const int logFd = ::open(log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (logFd < 0)
        return false;
    pid = fork();
    if (pid == 0)
    {
        // A group of its own, so that nothing it starts outlives it unnoticed.
        setpgid(0, 0);
        const int nullFd = ::open("/dev/null", O_RDONLY);
        dup2(nullFd, STDIN_FILENO);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    ::close(logFd);
    return pid > 0;
}

bool Process::running()
{
    if (pid <= 0)
        return false;
    if (waitpid(pid, &status, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

std::optional<int> Process::wait(double seconds)
{
    if (!waitUntil([&] { return !running(); }, seconds))
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Process::signal(int number) const
{
    return pid > 0 && kill(pid, number) == 0;
}

int Process::stop(double seconds)
{
    if (pid <= 0)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    signal(SIGTERM);
    if (const auto code = wait(seconds))
        return *code;
    // Whatever is left of it, and of what it started in its group.
    const pid_t group = pid;
    kill(-group, SIGKILL);
    kill(group, SIGKILL);
    waitpid(group, &status, 0);
    pid = -1;
    return 128 + SIGKILL;
}

// ---------------------------------------------------------------------------------------------------

std::vector<const std::vector<float>*> Recording::channelsOf(Format format) const
{
    const size_t first = 2 * indexOf(format);
    return {&audio.channels[first], &audio.channels[first + 1]};
}

std::vector<int64_t> onsetsOf(const std::vector<const std::vector<float>*>& channels, float threshold,
                              int gap)
{
    // The onsets of the loudest of the channels at each sample.
    std::vector<float> level(channels.empty() ? 0 : channels.front()->size(), 0.0f);
    for (const auto* channel : channels)
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = std::max(level[i], std::abs((*channel)[i]));
    const auto found = onsets(level, threshold, gap);
    return {found.begin(), found.end()};
}

std::map<Format, juce::String> savedStates(const juce::File& session)
{
    std::map<Format, juce::String> states;
    const auto xml = juce::XmlDocument::parse(session);
    if (xml == nullptr)
        return states;
    if (const auto* tracks = xml->getChildByName("tracks"))
        for (const auto* track : tracks->getChildWithTagNameIterator("track"))
            if (const auto* plugins = track->getChildByName("plugins"))
                for (const auto* plugin : plugins->getChildWithTagNameIterator("plugin"))
                {
                    const auto type = plugin->getStringAttribute("type");
                    const auto text = configText(*plugin);
                    if (text.isNotEmpty() && (type == "CLAP" || type == "LV2"))
                        states[type == "CLAP" ? Format::Clap : Format::Lv2] = text;
                }
    return states;
}

std::optional<std::map<std::string, double>> parametersIn(Format format, const juce::String& config)
{
    const auto data = qtUncompress(config);
    juce::MemoryBlock blob = data;
    if (format == Format::Lv2)
    {
        // The state property's value in the Turtle: JUCE's own base64 between quotes.
        const auto turtle = data.toString();
        const auto value = turtle.fromFirstOccurrenceOf(":StateString> \"", false, false)
                               .upToFirstOccurrenceOf("\"", false, false);
        blob.reset();
        if (value.isEmpty() || !blob.fromBase64Encoding(value))
            return std::nullopt;
    }
    // JUCE's binary form of the XML: a magic number, the text's size, the text.
    juce::MemoryInputStream in(blob, false);
    if (blob.getSize() < 8 || in.readInt() != 0x21324356)
        return std::nullopt;
    const auto size = in.readInt();
    if (size <= 0 || static_cast<size_t>(size) > blob.getSize() - 8)
        return std::nullopt;
    const auto xml = juce::XmlDocument::parse(
        juce::String::fromUTF8(static_cast<const char*>(blob.getData()) + 8, size - 1));
    if (xml == nullptr)
        return std::nullopt;
    std::map<std::string, double> values;
    for (const auto* parameter : xml->getChildWithTagNameIterator("PARAM"))
        values[parameter->getStringAttribute("id").toStdString()] = parameter->getDoubleAttribute("value");
    return values;
}

juce::String stateConfigFor(Format format, const std::map<std::string, double>& values)
{
    const auto blob = stateBlob(values);
    return format == Format::Clap ? qtCompress(blob) : lv2StateConfig(blob);
}

// ---------------------------------------------------------------------------------------------------

Rig::Rig()
{
    // Named after the process: ctest may run several of these programs at once.
    root = juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("brimvale-qtractor-test-" + juce::String(getpid()), "", false);
    home = root.getChildFile("home");
    if (!home.getChildFile(".config/rncbc.org").createDirectory().wasOk())
    {
        ADD_FAILURE() << "cannot make " << home.getFullPathName();
        return;
    }
    for (const auto* program : {BRIMVALE_QTRACTOR, BRIMVALE_JACKD, BRIMVALE_XVFB})
    {
        if (!juce::File(program).existsAsFile())
        {
            ADD_FAILURE() << "missing program (qtractor: '" << BRIMVALE_QTRACTOR << "', jackd: '"
                          << BRIMVALE_JACKD << "', Xvfb: '" << BRIMVALE_XVFB
                          << "'); scripts/setup-tests.sh installs Debian's qtractor, jackd2 and xvfb";
            return;
        }
    }
    const juce::File clap(BRIMVALE_CLAP_FILE);
    const juce::File lv2(BRIMVALE_LV2_BUNDLE_DIR);
    if (!clap.existsAsFile() || !lv2.isDirectory())
    {
        ADD_FAILURE() << "the built plug-ins are missing: " << clap.getFullPathName() << ", "
                      << lv2.getFullPathName();
        return;
    }
    // The LV2 bundle alone in a folder of Qtractor's LV2 path; the CLAP is named by its file.
    const auto lv2Folder = home.getChildFile("lv2");
    if (!lv2Folder.createDirectory().wasOk() ||
        !lv2.createSymbolicLink(lv2Folder.getChildFile(lv2.getFileName()), true))
    {
        ADD_FAILURE() << "cannot link the LV2 bundle into " << lv2Folder.getFullPathName();
        return;
    }
    const auto bar = root.getChildFile("click-bar.wav");
    const auto beat = root.getChildFile("click-beat.wav");
    if (!writeClick(bar) || !writeClick(beat))
    {
        ADD_FAILURE() << "cannot write the metronome's clicks into " << root.getFullPathName();
        return;
    }

    // Qtractor follows and drives JACK's transport, keeps every bus to itself (our client connects
    // what it records), plays its audio metronome on a bus of its own, with clicks that start on the
    // beat, and logs its messages to a file. Nothing is saved behind the test's back.
    juce::String config;
    config << "[Options]\n"
           << "Transport\\TransportMode=3\nTransport\\Timebase=true\nTransport\\Metronome=true\n"
           << "Audio\\MasterAutoConnect=false\nAudio\\Metronome=true\nAudio\\MetroBus=true\n"
           << "Audio\\MetroAutoConnect=false\nAudio\\MetroOffset=0\nMidi\\Metronome=false\n"
           << "Metronome\\BarFilename=" << bar.getFullPathName() << "\n"
           << "Metronome\\BeatFilename=" << beat.getFullPathName() << "\n"
           << "Metronome\\BarGain=1\nMetronome\\BeatGain=1\n"
           << "Logging\\MessagesLog=true\nLogging\\MessagesLogPath="
           << root.getChildFile("qtractor-messages.log").getFullPathName() << "\n"
           << "[Plugins]\nLv2Paths=" << lv2Folder.getFullPathName() << "\nOpenEditor=true\n"
           << "QueryEditorType=false\n"
           << "[Default]\nAutoSessionDir=false\nSessionBackup=false\n"
           << "[AutoSave]\nEnabled=false\n";
    if (!home.getChildFile(".config/rncbc.org/Qtractor.conf").replaceWithText(config))
    {
        ADD_FAILURE() << "cannot write Qtractor's configuration";
        return;
    }
    ready = startXvfb() && startJack();
}

Rig::~Rig()
{
    jack.stop(5.0);
    xvfb.stop(5.0);
    keepIfFailed(root, juce::File(BRIMVALE_QTRACTOR_FAILED_RUNS), "Qtractor sessions, recordings and logs",
                 "BRIMVALE_KEEP_QTRACTOR_RUNS");
}

std::vector<std::string> Rig::environment() const
{
    // Qtractor's settings and caches go to this home, never to a real user's; every program finds
    // this rig's JACK server and X display, and no other.
    const std::map<std::string, std::string> overrides{
        {"HOME", home.getFullPathName().toStdString()},
        {"XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toStdString()},
        {"XDG_DATA_HOME", home.getChildFile(".local/share").getFullPathName().toStdString()},
        {"XDG_CACHE_HOME", home.getChildFile(".cache").getFullPathName().toStdString()},
        {"XDG_RUNTIME_DIR", root.getChildFile("runtime").getFullPathName().toStdString()},
        {"JACK_DEFAULT_SERVER", jackServer},
        {"JACK_NO_AUDIO_RESERVATION", "1"},
        {"DISPLAY", display},
        {"QT_QPA_PLATFORM", "xcb"}};
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        const auto key = text.substr(0, text.find('='));
        if (overrides.count(key) == 0 && key != "LD_PRELOAD" && key != "XAUTHORITY")
            result.push_back(text);
    }
    for (const auto& [key, value] : overrides)
        result.push_back(key + "=" + value);
    return result;
}

bool Rig::startXvfb()
{
    // A display number of its own, far from :0 (where programs that find no DISPLAY connect) and from
    // xvfb-run's (99 on): Xvfb refuses one that is taken, and the next is tried. It writes the number
    // to the pipe once it accepts connections.
    root.getChildFile("runtime").createDirectory();
    const int first = 400 + static_cast<int>(getpid() % 400);
    for (int number = first; number < first + 40; ++number)
    {
        if (juce::File("/tmp/.X" + juce::String(number) + "-lock").exists())
            continue;
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return false;
        display = std::to_string(number);
        display.insert(display.begin(), ':');
        const bool started = xvfb.start({BRIMVALE_XVFB, display, "-displayfd", std::to_string(numberPipe[1]),
                                         "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                                        environment(), root.getChildFile("xvfb.log"), numberPipe[1]);
        ::close(numberPipe[1]);
        char text[16] = {};
        ssize_t got = 0;
        if (started)
        {
            // The number comes once the server runs; a refused number closes the pipe instead.
            fcntl(numberPipe[0], F_SETFL, O_NONBLOCK);
            waitUntil(
                [&]
                {
                    const auto n =
                        ::read(numberPipe[0], text + got, sizeof(text) - 1 - static_cast<size_t>(got));
                    if (n > 0)
                        got += n;
                    return (got > 0 && text[got - 1] == '\n') || n == 0 || !xvfb.running();
                },
                20.0);
        }
        ::close(numberPipe[0]);
        if (got > 0 && xvfb.running())
            return true;
        xvfb.stop(2.0);
    }
    ADD_FAILURE() << "Xvfb did not start:\n" << root.getChildFile("xvfb.log").loadFileAsString();
    return false;
}

bool Rig::startJack()
{
    // Asking for a server that is not up yet is expected here: JACK's library need not say so.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    // The dummy driver at 48 kHz in 256-frame periods, synchronous, so that every cycle runs every
    // client to the end even when the machine is busy: nothing is lost, only late.
    //
    // JACK registers every server name it has run in a table of 8 that outlives the server, and frees
    // a dead server's entry only for a server of the same name: a new name for every run would fill
    // the table for good. The tests take the first of a few names of their own that is free.
    for (int slot = 0; slot < 4; ++slot)
    {
        jackServer = "brimvale-qtractor-" + std::to_string(slot);
        if (!jack.start({BRIMVALE_JACKD, "-n", jackServer, "-S", "-t", "10000", "-d", "dummy", "-r", "48000",
                         "-p", std::to_string(blockSize())},
                        environment(), root.getChildFile("jackd.log")))
            return false;
        const bool up = waitUntil(
            [&]
            {
                if (!jack.running())
                    return true;
                jack_status_t status;
                auto* client =
                    jack_client_open("brimvale_probe", JackOptions(JackNoStartServer | JackServerName),
                                     &status, jackServer.c_str());
                if (client == nullptr)
                    return false;
                jack_client_close(client);
                return true;
            },
            20.0);
        if (up && jack.running())
            return true;
        jack.stop(2.0);
    }
    ADD_FAILURE() << "JACK did not start:\n" << root.getChildFile("jackd.log").loadFileAsString();
    return false;
}

juce::File Rig::writeSession(const SessionPlan& plan)
{
    const auto folder = root.getChildFile("session-" + juce::String(plan.name));
    folder.createDirectory();
    juce::XmlElement session("session");
    session.setAttribute("name", juce::String(plan.name));
    session.setAttribute("version", "Qtractor 0.9.31");
    auto* properties = session.createNewChildElement("properties");
    properties->createNewChildElement("directory")->addTextElement(folder.getFullPathName());
    properties->createNewChildElement("sample-rate")->addTextElement(juce::String(sampleRate()));
    properties->createNewChildElement("tempo")->addTextElement(juce::String(plan.bpm));
    properties->createNewChildElement("ticks-per-beat")->addTextElement("960");
    properties->createNewChildElement("beats-per-bar")->addTextElement("4");
    properties->createNewChildElement("beat-divisor")->addTextElement("2");

    // The master bus takes the silent inputs; each track plays into a stereo output bus of its own,
    // which our client records. Qtractor connects none of them.
    auto* engine = session.createNewChildElement("devices")->createNewChildElement("audio-engine");
    auto* control = engine->createNewChildElement("audio-control");
    control->createNewChildElement("transport-mode")->addTextElement("duplex");
    control->createNewChildElement("timebase")->addTextElement("1");
    const auto addBus = [&](const juce::String& name, const juce::String& mode)
    {
        auto* bus = engine->createNewChildElement("audio-bus");
        bus->setAttribute("mode", mode);
        bus->setAttribute("name", name);
        bus->createNewChildElement("channels")->addTextElement("2");
        bus->createNewChildElement("auto-connect")->addTextElement("0");
    };
    addBus("Master", "duplex");
    for (const auto format : kFormats)
        addBus(kBusNames[indexOf(format)], "output");

    // Tempo changes at bar lines; Qtractor places a node by its frame.
    if (!plan.changes.empty())
    {
        auto* map = session.createNewChildElement("tempo-map");
        double frame = 0.0;
        double bpm = plan.bpm;
        int bar = 0;
        for (const auto& change : plan.changes)
        {
            frame += (change.bar - bar) * 4.0 * 60.0 / bpm * sampleRate();
            bar = change.bar;
            bpm = change.bpm;
            auto* node = map->createNewChildElement("tempo-node");
            node->setAttribute("bar", change.bar);
            node->setAttribute("frame", juce::String(static_cast<int64_t>(std::llround(frame))));
            node->createNewChildElement("tempo")->addTextElement(juce::String(change.bpm));
            node->createNewChildElement("beat-type")->addTextElement("2");
            node->createNewChildElement("beats-per-bar")->addTextElement("4");
            node->createNewChildElement("beat-divisor")->addTextElement("2");
        }
    }

    auto* tracks = session.createNewChildElement("tracks");
    for (const auto format : kFormats)
    {
        auto* track = tracks->createNewChildElement("track");
        track->setAttribute("name", kTrackNames[indexOf(format)]);
        track->setAttribute("type", "audio");
        auto* trackProperties = track->createNewChildElement("properties");
        trackProperties->createNewChildElement("input-bus")->addTextElement("Master");
        trackProperties->createNewChildElement("output-bus")->addTextElement(kBusNames[indexOf(format)]);
        auto* plugin = track->createNewChildElement("plugins")->createNewChildElement("plugin");
        plugin->setAttribute("type", format == Format::Clap ? "CLAP" : "LV2");
        plugin->createNewChildElement("filename")
            ->addTextElement(format == Format::Clap ? juce::String(BRIMVALE_CLAP_FILE) : kLv2Uri);
        plugin->createNewChildElement("index")->addTextElement("0");
        plugin->createNewChildElement("activated")->addTextElement("1");
        juce::String state;
        if (const auto saved = plan.savedStates.find(format); saved != plan.savedStates.end())
            state = saved->second;
        else if (!plan.parameters.empty())
            state = stateConfigFor(format, plan.parameters);
        if (state.isNotEmpty())
        {
            auto* config = plugin->createNewChildElement("configs")->createNewChildElement("config");
            if (format == Format::Clap)
                config->setAttribute("key", "state");
            else
            {
                config->setAttribute("type", "urn:qtractor:state#type");
                config->setAttribute("key", "urn:qtractor:state#key");
            }
            config->addTextElement(state);
        }
    }

    const auto file = folder.getChildFile(juce::String(plan.name) + ".qtr");
    juce::XmlElement::TextFormat format;
    format.dtd = "<!DOCTYPE qtractorSession>";
    format.newLineChars = "\n";
    session.writeTo(file, format);
    return file;
}

std::optional<Recording> Rig::run(const juce::File& session, const std::vector<std::string>& actions,
                                  bool save)
{
    const auto name = "run-" + juce::String(++runs);
    const auto messages = root.getChildFile("qtractor-messages.log");
    const auto before = messages.loadFileAsString();
    const auto newMessages = [&] { return messages.loadFileAsString().substring(before.length()); };

    auto env = environment();
    env.push_back(std::string("LD_PRELOAD=") + BRIMVALE_ALSA_SEQ_STANDIN);
    Process qtractor;
    if (!qtractor.start({BRIMVALE_QTRACTOR, session.getFullPathName().toStdString()}, env,
                        root.getChildFile(name + "-qtractor.log")))
    {
        ADD_FAILURE() << "cannot start Qtractor";
        return std::nullopt;
    }
    // The session is open, its plug-ins loaded, once Qtractor says so.
    if (!waitUntil([&] { return newMessages().contains("Open session:") || !qtractor.running(); },
                   kStartSeconds) ||
        !qtractor.running())
    {
        ADD_FAILURE() << "Qtractor did not open " << session.getFullPathName() << ":\n"
                      << newMessages() << root.getChildFile(name + "-qtractor.log").loadFileAsString();
        qtractor.stop(kQuitSeconds);
        return std::nullopt;
    }

    const auto wav = root.getChildFile(name + ".wav");
    const auto cycles = root.getChildFile(name + "-cycles.txt");
    std::vector<std::string> argv{BRIMVALE_JACK_RECORDER,
                                  wav.getFullPathName().toStdString(),
                                  cycles.getFullPathName().toStdString(),
                                  "30",
                                  "Qtractor:Clap/out_1",
                                  "Qtractor:Clap/out_2",
                                  "Qtractor:Lv2/out_1",
                                  "Qtractor:Lv2/out_2",
                                  "Qtractor:Metronome/out_1",
                                  "--"};
    argv.insert(argv.end(), actions.begin(), actions.end());
    Process recorder;
    std::optional<int> recorded;
    if (recorder.start(argv, environment(), root.getChildFile(name + "-recorder.log")))
        recorded = recorder.wait(300.0);

    bool saved = true;
    if (save)
    {
        // Qtractor saves its session on SIGUSR1.
        qtractor.signal(SIGUSR1);
        saved = waitUntil([&] { return newMessages().contains("Save session:"); }, 30.0);
    }
    const int quit = qtractor.stop(kQuitSeconds);
    if (!recorded || *recorded != 0 || !saved)
    {
        ADD_FAILURE() << "the run in " << session.getFullPathName() << " failed (recorder "
                      << (recorded ? juce::String(*recorded) : juce::String("timed out"))
                      << (saved ? "" : ", the session was not saved") << ", Qtractor " << quit << "):\n"
                      << root.getChildFile(name + "-recorder.log").loadFileAsString() << newMessages();
        recorder.stop(2.0);
        return std::nullopt;
    }

    Recording recording;
    recording.log = newMessages();
    auto audio = AudioFile::read(wav);
    if (!audio || audio->channels.size() != 5 || audio->sampleRate != sampleRate())
    {
        ADD_FAILURE() << "unreadable recording " << wav.getFullPathName();
        return std::nullopt;
    }
    recording.audio = std::move(*audio);
    // Takes: runs of cycles in which the transport rolled. As it starts, JACK's transport rolls for a
    // cycle, waits a cycle or two for Qtractor to be ready and rolls on: a pause that short is no stop.
    const int64_t shortestStop = 16 * blockSize();
    int64_t blockEnd = 0;
    bool rolling = false;
    for (const auto& line : juce::StringArray::fromLines(cycles.loadFileAsString()))
    {
        const auto tokens = juce::StringArray::fromTokens(line, " ", "");
        if (tokens.size() < 2)
            continue;
        const auto at = tokens[0].getLargeIntValue();
        const bool rolls = tokens[1] == "1";
        if (rolls && !rolling)
        {
            if (!recording.takes.empty() && at - recording.takes.back().end < shortestStop)
                recording.takes.back().end = at;
            else
                recording.takes.push_back({at, at});
        }
        if (!rolls && rolling)
            recording.takes.back().end = at;
        rolling = rolls;
        blockEnd = at + blockSize();
    }
    if (rolling)
        recording.takes.back().end = blockEnd;
    return recording;
}

} // namespace QtractorHarness
