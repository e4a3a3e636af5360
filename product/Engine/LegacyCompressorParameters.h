#pragma once

// Settings of one ducker call. Each pointer addresses the chunk's part of the
// corresponding parameter buffer; only the first value of each is read.
struct LegacyCompressorParameters
{
    float* attack = nullptr;    // milliseconds
    float* release = nullptr;   // milliseconds
    float* threshold = nullptr; // decibels
    float* ratio = nullptr;
};

// The record is also known by its historical qualified name.
namespace LegacyCompressor
{
using LegacyCompressorParameters = ::LegacyCompressorParameters;
}
