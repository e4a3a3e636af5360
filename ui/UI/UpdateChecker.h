#pragma once

#include "Basics/ProductInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// Asks the maker's version service whether a version of the product newer than its record's
// exists: a GET of LICENSES/version.php with the product's key, answered with the newest version's
// number as text. Any failure or an empty answer means "no".
//
// A checker object asks once, on a background thread with a timeout, so that an unreachable site
// never stalls the message thread. The answer is handed to the message thread, unless the checker
// is destroyed first: destroying it cancels the request and waits for the thread.
class UpdateChecker : private juce::Thread
{
public:
    static constexpr int defaultTimeoutMs = 3000;

    // Starts the check against `site` (the maker's site, or a test's server); `onAnswer` runs on
    // the message thread with true when a newer version exists.
    UpdateChecker(const ProductInfo& product, const juce::String& site, std::function<void(bool)> onAnswer,
                  int timeoutMs = defaultTimeoutMs);
    ~UpdateChecker() override;

    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Whether the request is over (answered, failed or cancelled).
    bool isFinished() const;

    // The same question, asked on the calling thread (blocking, at most about timeoutMs).
    static bool newVersionIsAvailable(const ProductInfo& product, const juce::String& site,
                                      int timeoutMs = defaultTimeoutMs);
    static juce::URL versionQuery(const std::string& productIdentifier, const juce::String& site);

    // "major.minor.patch" version numbers as the version service sends them. parseVersion reads
    // three integers separated by any single characters (leading white space skipped, as stream
    // extraction does); numbers the text does not contain are left as they are.
    static void parseVersion(int* out, const std::string& text);
    // Whether version a is older than version b (numbers compared in order; equal is not older).
    static bool lessThanVersion(const std::string& a, const std::string& b);

private:
    void run() override;

    // The service's answer through an opened request: the trimmed text, or empty on any failure.
    static juce::String readAnswer(juce::WebInputStream& request);
    static bool isNewer(const juce::String& ourVersion, const juce::String& answer);

    const juce::URL query;
    const juce::String ourVersion;
    const int timeout;
    std::function<void(bool)> answer;
    // Cleared by the destructor, on the message thread: an answer still queued there is dropped.
    std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
    std::atomic<bool> finished{false};
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr;
};
