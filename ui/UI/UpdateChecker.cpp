/*
 * Checks for a newer product version on a background thread started by the constructor. run opens
 * the request and publishes a pointer to it under streamLock, so the destructor can cancel a
 * blocking connect or read. It then compares the trimmed answer with the product's version and
 * posts the result to the message thread. The destructor first clears the shared wanted flag, then
 * signals, cancels and waits for the thread. The static helpers answer the same question on the
 * calling thread and compare version numbers.
 */
#include "UpdateChecker.h"

#include <juce_events/juce_events.h>

#include <sstream>

UpdateChecker::UpdateChecker(const ProductInfo& product, const juce::String& site,
                             std::function<void(bool)> onAnswer, int timeoutMs)
    : juce::Thread(product.maker + " version check"), query(versionQuery(product.identifier, site)),
      ourVersion(product.version), timeout(timeoutMs), answer(std::move(onAnswer))
{
    startThread();
}

UpdateChecker::~UpdateChecker()
{
    // Cleared first, so an answer run has already posted is dropped instead of delivered.
    wanted->store(false);
    signalThreadShouldExit();
    {
        const juce::ScopedLock lock(streamLock);
        if (stream != nullptr)
            stream->cancel();
    }
    // Allows the full connection timeout plus a two-second margin for the thread to leave run.
    stopThread(timeout + 2000);
}

bool UpdateChecker::isFinished() const
{
    // A thread that returned early never sets finished, so a stopped thread also counts as
    // finished.
    return finished || !isThreadRunning();
}

juce::URL UpdateChecker::versionQuery(const std::string& identifier, const juce::String& site)
{
    return juce::URL(site)
        .getChildURL("LICENSES/version.php")
        .withParameter("product_identifier", juce::String(identifier));
}

bool UpdateChecker::newVersionIsAvailable(const ProductInfo& product, const juce::String& site, int timeoutMs)
{
    juce::WebInputStream request(versionQuery(product.identifier, site), false);
    request.withConnectionTimeout(timeoutMs);
    return isNewer(product.version, readAnswer(request));
}

juce::String UpdateChecker::readAnswer(juce::WebInputStream& request)
{
    if (!request.connect(nullptr) || request.getStatusCode() != 200)
        return {};
    return request.readEntireStreamAsString().trim();
}

bool UpdateChecker::isNewer(const juce::String& ours, const juce::String& answer)
{
    return answer.isNotEmpty() && lessThanVersion(ours.toStdString(), answer.toStdString());
}

void UpdateChecker::run()
{
    juce::String text;
    {
        juce::WebInputStream request(query, false);
        request.withConnectionTimeout(timeout);
        {
            // The destructor cancels through this pointer, so it is published under the lock and
            // only while the request lives.
            const juce::ScopedLock lock(streamLock);
            // The destructor signals before it takes the lock, so either it sees this pointer and
            // cancels, or this check sees the exit request.
            if (threadShouldExit())
                return;
            stream = &request;
        }
        text = readAnswer(request);
        const juce::ScopedLock lock(streamLock);
        stream = nullptr;
    }
    if (threadShouldExit())
        return;
    const bool available = isNewer(ourVersion, text);
    // The lambda holds its own copies of the flag and the callback, so it never touches a checker
    // destroyed before it runs.
    juce::MessageManager::callAsync(
        [keep = wanted, deliver = answer, available]
        {
            if (keep->load())
                deliver(available);
        });
    finished = true;
}

void UpdateChecker::parseVersion(int* out, const std::string& text)
{
    std::istringstream stream(text);
    stream >> out[0];
    for (int i = 1; i < 3; ++i)
    {
        // Skips exactly one separator character of any kind.
        stream.get();
        stream >> out[i];
    }
}

// Compares numerically, field by field: "1.10.0" against "1.9.3" stops at 10 versus 9, so it is
// not older.
bool UpdateChecker::lessThanVersion(const std::string& a, const std::string& b)
{
    // Numbers a short answer does not contain count as 0.
    int va[3] = {0, 0, 0};
    int vb[3] = {0, 0, 0};
    parseVersion(va, a);
    parseVersion(vb, b);
    for (int i = 0; i < 3; ++i)
        if (va[i] != vb[i])
            return va[i] < vb[i];
    return false;
}
