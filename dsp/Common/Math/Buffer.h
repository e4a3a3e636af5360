#pragma once

#include <algorithm>
#include <memory>

// An owned sample array. Audio-path buffers are made once with kMaxSamples
// samples, which bounds the length of any processed slice.
template <typename T> class Buffer
{
public:
    static constexpr unsigned long kMaxSamples = 4096;

    explicit Buffer(unsigned long count = kMaxSamples, T value = T(0))
        : data(std::make_unique<T[]>(count)), length(count)
    {
        std::fill_n(data.get(), count, value);
    }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    T* get() { return data.get(); }
    const T* get() const { return data.get(); }
    T& operator[](unsigned long i) { return data[i]; }
    const T& operator[](unsigned long i) const { return data[i]; }
    unsigned long size() const { return length; }

private:
    std::unique_ptr<T[]> data;
    unsigned long length;
};
