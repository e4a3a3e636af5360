#pragma once

#include "InternalTransport.h"

// What the transport bar controls and shows of a transport that plays on its own: its internal
// transport, the sync source, and the state at the end of the last block. The Standalone's play head
// (StandaloneTransport) is one. Message thread: the bar calls it from its refreshes and its buttons.
class TransportControl
{
public:
    enum class Source
    {
        internal = 0,
        midiClock = 1
    };

    virtual ~TransportControl() = default;

    virtual InternalTransport& getInternal() = 0;
    virtual void setSource(Source newSource) = 0;
    virtual Source getSource() const = 0;
    // Whether the transport plays, its position (quarter notes) and tempo at the end of the last
    // block.
    virtual bool isPlaying() const = 0;
    virtual double getPosition() const = 0;
    virtual double getTempo() const = 0;
};
