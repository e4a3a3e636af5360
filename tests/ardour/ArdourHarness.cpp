#include "ArdourHarness.h"

#include "FailedRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ArdourHarness
{

namespace
{

// Ardour's export preset and format for the session script's exports (tests/ardour/export).
const char* const kExportFiles[] = {"brimvale-float.preset", "brimvale-float.format"};
// The session script's test signal and onset log, Lua DSPs that Ardour finds among the user's scripts.
const char* const kDspScripts[] = {"brimvale_signal.lua", "brimvale_onsets.lua"};

// Ardour starts in a few seconds and exports faster than real time; a run that takes this long is
// stuck.
constexpr int kRunTimeoutSeconds = 150;
constexpr int kScanTimeoutSeconds = 60;
// How many times a run that Ardour itself crashed in is made (see run()). Under a heavy load Ardour
// 7.3 was seen to crash in four exports out of five in a row, once in seventeen runs of the group.
constexpr int kAttempts = 8;

juce::File vst3Bundle()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    return juce::File(BRIMVALE_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

juce::File lv2Bundle()
{
    return juce::File(BRIMVALE_LV2_BUNDLE_DIR);
}

juce::File sourceFolder()
{
    return juce::File(BRIMVALE_ARDOUR_TEST_SOURCE_DIR);
}

} // namespace

const char* nameOf(Format format)
{
    return format == Format::LV2 ? "LV2" : "VST3";
}

bool Run::succeeded() const
{
    // The script says it is done once every export is written; Ardour may still die of a signal while
    // it closes the session (see ArdourHome::run), which costs no result.
    return !timedOut && (exitCode == 0 || exitCode > 128) && output.contains("BRIMVALE DONE");
}

namespace
{
// The first export in `folder` holding a sample that no audio path makes (not finite, or beyond
// +-1000), or none.
juce::File corruptExport(const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.wav"))
    {
        const auto audio = AudioFile::read(file);
        if (!audio)
            continue;
        for (const auto& channel : audio->channels)
            if (std::any_of(channel.begin(), channel.end(),
                            [](float x) { return !std::isfinite(x) || std::abs(x) > 1000.0f; }))
                return file;
    }
    return {};
}
} // namespace

std::string Export::describe() const
{
    return file.getFullPathName().toStdString() + " (lead-in " + std::to_string(leadIn) + " samples)";
}

std::optional<Export> Run::exported(const juce::String& name, int64_t length, Alignment alignment) const
{
    Export result;
    result.file = folder.getChildFile(name + ".wav");
    auto audio = AudioFile::read(result.file);
    if (!audio.has_value() || audio->channels.empty())
    {
        ADD_FAILURE() << "Ardour exported no readable " << result.file.getFullPathName() << "\n" << summary();
        return std::nullopt;
    }
    const auto frames = static_cast<int64_t>(audio->length());
    while (alignment == Alignment::OnTheSignal && result.leadIn < frames &&
           std::all_of(audio->channels.begin(), audio->channels.end(),
                       [&](const auto& channel)
                       { return channel[static_cast<size_t>(result.leadIn)] == 0.0f; }))
        ++result.leadIn;
    if (result.leadIn + length > frames)
    {
        ADD_FAILURE() << "export " << result.describe() << " holds " << frames << " samples, fewer than the "
                      << length << " asked for after its lead-in\n"
                      << summary();
        return std::nullopt;
    }
    for (auto& channel : audio->channels)
        channel =
            std::vector<float>(channel.begin() + result.leadIn, channel.begin() + result.leadIn + length);
    result.audio = std::move(*audio);
    return result;
}

std::map<juce::String, double> Run::values(const juce::String& phase) const
{
    std::map<juce::String, double> found;
    for (const auto& line : juce::StringArray::fromLines(output))
    {
        auto tokens = juce::StringArray::fromTokens(line.trim(), " ", "");
        if (tokens.size() == 5 && tokens[0] == "BRIMVALE" && tokens[1] == "VALUE" && tokens[2] == phase)
            found[tokens[3]] = tokens[4].getDoubleValue();
    }
    return found;
}

juce::String Run::summary() const
{
    juce::String text;
    text << "ardour7-lua exit code " << exitCode << (timedOut ? " (timed out)" : "") << ", " << seconds
         << " s\n";
    for (const auto& line : juce::StringArray::fromLines(output))
    {
        // Debian's Ardour has no MP3 encoder and says so for every MP3 export format.
        if (line.contains("BRIMVALE") || ((line.contains("ERROR") || line.contains("rror:")) &&
                                          !line.contains("encoder is not available")))
            text << line << "\n";
    }
    return text;
}

ArdourHome::ArdourHome()
{
    // Named after the process: ctest runs the Ardour tests in parallel processes, which would
    // otherwise pick the same free name at the same moment and share (and delete) one home.
    root = juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("brimvale-ardour-test-" + juce::String(getpid()), "", false);
    home = root.getChildFile("home");
    if (!home.getChildFile(".config/ardour7/export").createDirectory().wasOk())
    {
        ADD_FAILURE() << "cannot make " << home.getFullPathName();
        return;
    }

    const juce::File lua(BRIMVALE_ARDOUR_LUA);
    const juce::File scanner(BRIMVALE_ARDOUR_VST3_SCANNER);
    if (!lua.existsAsFile() || !scanner.existsAsFile())
    {
        ADD_FAILURE() << "Ardour 7 is not installed (ardour7-lua: '" << BRIMVALE_ARDOUR_LUA
                      << "', VST3 scanner: '" << BRIMVALE_ARDOUR_VST3_SCANNER
                      << "'); scripts/setup-tests.sh installs Debian's ardour package";
        return;
    }
    if (!lv2Bundle().isDirectory() || !vst3Bundle().isDirectory())
    {
        ADD_FAILURE() << "the built bundles are missing: " << lv2Bundle().getFullPathName() << ", "
                      << vst3Bundle().getFullPathName();
        return;
    }

    // LV2 bundles are found in ~/.lv2; VST3 bundles only in the folders the configuration names, and
    // only once the scanner has written their description into Ardour's cache.
    const auto lv2Folder = home.getChildFile(".lv2");
    const auto vst3Folder = home.getChildFile(".vst3");
    lv2Folder.createDirectory();
    vst3Folder.createDirectory();
    const auto vst3Link = vst3Folder.getChildFile(vst3Bundle().getFileName());
    if (!lv2Bundle().createSymbolicLink(lv2Folder.getChildFile(lv2Bundle().getFileName()), true) ||
        !vst3Bundle().createSymbolicLink(vst3Link, true))
    {
        ADD_FAILURE() << "cannot link the bundles into " << home.getFullPathName();
        return;
    }

    juce::XmlElement config("Ardour");
    auto* option = config.createNewChildElement("Config")->createNewChildElement("Option");
    option->setAttribute("name", "plugin-path-vst3");
    option->setAttribute("value", vst3Folder.getFullPathName());
    bool written = config.writeTo(home.getChildFile(".config/ardour7/config"));
    for (const auto* file : kExportFiles)
        written = written && sourceFolder().getChildFile("export").getChildFile(file).copyFileTo(
                                 home.getChildFile(".config/ardour7/export").getChildFile(file));
    const auto scripts = home.getChildFile(".config/ardour7/scripts");
    written = written && scripts.createDirectory().wasOk();
    for (const auto* script : kDspScripts)
        written = written && sourceFolder().getChildFile("lua").getChildFile(script).copyFileTo(
                                 scripts.getChildFile(script));
    if (!written)
    {
        ADD_FAILURE() << "cannot write Ardour's configuration into " << home.getFullPathName();
        return;
    }

    bool timedOut = false;
    const auto log = root.getChildFile("vst3-scan.log");
    const int status = runProgram({scanner.getFullPathName(), "-f", vst3Link.getFullPathName()}, log,
                                  kScanTimeoutSeconds, timedOut);
    if (status != 0 || timedOut)
    {
        ADD_FAILURE() << "Ardour's VST3 scanner failed (" << status << "):\n" << log.loadFileAsString();
        return;
    }
    ready = true;
}

ArdourHome::~ArdourHome()
{
    // Kept when BRIMVALE_KEEP_ARDOUR_RUNS is set, to look at the sessions and exports by hand.
    keepIfFailed(root, juce::File(BRIMVALE_ARDOUR_FAILED_RUNS), "Ardour sessions, exports and logs",
                 "BRIMVALE_KEEP_ARDOUR_RUNS");
}

int ArdourHome::runProgram(const juce::StringArray& argv, const juce::File& log, int timeoutSeconds,
                           bool& timedOut)
{
    // Ardour's settings, caches and scan results all go to this home, never to a real user's. The
    // plug-in needs no display here, and gets none it could reach: where DISPLAY is unset, JUCE
    // connects to :0, and an X server there that goes away (another program's, another test's) would
    // take Ardour down with it ("X connection to :0.0 broken"). A name without a display number is
    // refused by the X library at once, as if no X server ran.
    std::vector<std::string> environment;
    const std::map<std::string, std::string> overrides{
        {"DISPLAY", "brimvale-no-display"},
        {"HOME", home.getFullPathName().toStdString()},
        {"XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toStdString()},
        {"XDG_DATA_HOME", home.getChildFile(".local/share").getFullPathName().toStdString()},
        {"XDG_CACHE_HOME", home.getChildFile(".cache").getFullPathName().toStdString()},
        {"XDG_STATE_HOME", home.getChildFile(".local/state").getFullPathName().toStdString()},
        {"LD_LIBRARY_PATH",
         juce::File(BRIMVALE_ARDOUR_VST3_SCANNER).getParentDirectory().getFullPathName().toStdString()}};
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        if (overrides.count(text.substr(0, text.find('='))) == 0)
            environment.push_back(text);
    }
    for (const auto& [key, value] : overrides)
        environment.push_back(key + "=" + value);

    std::vector<std::string> arguments;
    for (const auto& argument : argv)
        arguments.push_back(argument.toStdString());
    std::vector<char*> argPointers;
    for (auto& argument : arguments)
        argPointers.push_back(argument.data());
    argPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (auto& entry : environment)
        envPointers.push_back(entry.data());
    envPointers.push_back(nullptr);

    const int logFd = ::open(log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (logFd < 0)
        return -1;

    const pid_t child = fork();
    if (child == 0)
    {
        // A group of its own, so that a stuck run can be stopped with whatever it started.
        setpgid(0, 0);
        const int nullFd = ::open("/dev/null", O_RDONLY);
        dup2(nullFd, STDIN_FILENO);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    ::close(logFd);
    if (child < 0)
        return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            timedOut = true;
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Run ArdourHome::run(const juce::String& command, Format format, const juce::StringArray& arguments)
{
    Run result;
    for (int attempt = 1; attempt <= kAttempts; ++attempt)
    {
        const auto name = "run-" + juce::String(++runs) + "-" + command + "-" + nameOf(format);
        result.folder = root.getChildFile(name);
        result.folder.createDirectory();

        juce::StringArray argv{BRIMVALE_ARDOUR_LUA,
                               sourceFolder().getChildFile("lua/brimvale_session.lua").getFullPathName(),
                               command, nameOf(format), result.folder.getFullPathName()};
        argv.addArray(arguments);

        const auto log = root.getChildFile(name + ".log");
        const auto started = std::chrono::steady_clock::now();
        result.timedOut = false;
        result.exitCode = runProgram(argv, log, kRunTimeoutSeconds, result.timedOut);
        result.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        result.output = log.loadFileAsString();
        result.attempts = attempt;

        // Ardour 7.3's export corrupts its heap now and then, also in sessions without any plug-in
        // (glibc then aborts it in a later export or when the session closes): measured here, about
        // one run in three with the broadcast chunk on, and, with it off, rarely with one exporter
        // used for every export (which then writes empty files) but often with a new exporter for
        // each. A run that Ardour did not finish because it died of a signal is made again, from
        // scratch; anything else, also a script error, is the result. A plug-in that crashes Ardour
        // crashes every attempt.
        // (A script error makes Ardour abort as well, but it is the script's, and the result.)
        const bool scriptFailed = result.output.contains("BRIMVALE ERROR") || result.output.contains(".lua:");
        const bool crashed = !result.timedOut && result.exitCode > 128 &&
                             !result.output.contains("BRIMVALE DONE") && !scriptFailed;
        // The same corruption shows in the exports too: single samples of garbage (seen: 7e17 at
        // every 2048th sample) that no audio path makes. Such a run is made again, like a crash.
        const auto corrupt = result.succeeded() ? corruptExport(result.folder) : juce::File();
        if (corrupt != juce::File())
        {
            std::printf("Ardour wrote garbage into %s in attempt %d of %d; running again\n",
                        corrupt.getFullPathName().toRawUTF8(), attempt, kAttempts);
            continue;
        }
        if (!crashed)
            break;
        std::printf("Ardour died of signal %d in attempt %d of %d: %s\n", result.exitCode - 128, attempt,
                    kAttempts, result.summary().replace("\n", " | ").toRawUTF8());
    }
    return result;
}

} // namespace ArdourHarness
