#pragma once

// The channel pointers of one bus, pointing at sample 0 of the host buffer.
// A mono bus leaves `right` null (or equal to `left`, as the owner decides).
struct BufferList
{
    float* left = nullptr;
    float* right = nullptr;
};
