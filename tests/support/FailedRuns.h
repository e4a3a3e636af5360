#pragma once

// What becomes of a harness's working folder (sessions, recordings, logs) when its test ends: a
// failed test's folder is moved under `keptIn`, named after the test, so that the run can be looked
// at afterwards; a passed one is removed, unless the environment variable `keepVariable` is set.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

inline void keepIfFailed(const juce::File& root, const juce::File& keptIn, const char* what,
                         const char* keepVariable)
{
    if (!root.isDirectory())
        return;
    if (::testing::Test::HasFailure())
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        juce::String name =
            test != nullptr ? juce::String(test->test_suite_name()) + "." + test->name() : "test";
        const auto kept = keptIn.getNonexistentChildFile(name.replaceCharacters("/", "_"), "", false);
        if (kept.getParentDirectory().createDirectory().wasOk() &&
            (root.moveFileTo(kept) || (root.copyDirectoryTo(kept) && root.deleteRecursively(false))))
            std::printf("The failed test's %s are kept in %s\n", what, kept.getFullPathName().toRawUTF8());
        return;
    }
    if (std::getenv(keepVariable) == nullptr)
        root.deleteRecursively(false);
}
