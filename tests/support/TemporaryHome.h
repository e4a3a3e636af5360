#pragma once

// Points HOME and the XDG folders at a fresh temporary folder for the whole test program, so that
// the processor's settings file (~/.config) and the user presets folder (documents) never touch a
// real user's files. Construct it first thing in main, before JUCE is initialised: JUCE and the
// plug-in read these variables when they first look for those folders.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#ifndef _WIN32
#include <unistd.h>
#endif

class TemporaryHome
{
public:
#ifdef _WIN32
    // Windows finds the user's folders through the system, not the environment: there the programs
    // run under Wine in a prefix made for the build (tests/windows), which is the throw-away home.
    explicit TemporaryHome(const char*) {}
    bool isReady() const
    {
        return true;
    }
#else
    explicit TemporaryHome(const char* prefix)
    {
        std::string base = "/tmp";
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
            base = tmp;
        std::string pattern = base + "/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (path + "/Documents").c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (!path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    // False when no temporary folder could be made: the program must then not run its tests.
    bool isReady() const
    {
        return !path.empty();
    }

private:
    std::string path;
#endif
};
