// A stand-in for the ALSA sequencer, preloaded into Qtractor (LD_PRELOAD) on a machine without sound
// hardware. Qtractor refuses to start its audio engine when snd_seq_open() fails, although the tests
// play audio through JACK alone. This library answers every sequencer call Qtractor makes on a handle:
// a client with ports and a queue that never receives an event and has nobody to talk to. The calls
// on the info records (their sizes, getters and setters) stay the real library's.

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
struct StandIn
{
    int clientId = 128;
    int nextPort = 0;
    int nextQueue = 0;
    // A pipe nobody writes to: Qtractor's MIDI input thread polls its read end and never wakes for it.
    int quiet[2] = {-1, -1};
};

StandIn standIn;

snd_seq_t* handle()
{
    return reinterpret_cast<snd_seq_t*>(&standIn);
}
} // namespace

extern "C"
{
// The symbols must be visible to replace the real library's, whatever the build's default.
#define STAND_IN __attribute__((visibility("default")))

    STAND_IN int snd_seq_open(snd_seq_t** seq, const char*, int, int)
    {
        if (standIn.quiet[0] < 0 && pipe2(standIn.quiet, O_CLOEXEC) != 0)
            return -errno;
        *seq = handle();
        return 0;
    }

    STAND_IN int snd_seq_close(snd_seq_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_client_id(snd_seq_t*)
    {
        return standIn.clientId;
    }

    STAND_IN int snd_seq_set_client_name(snd_seq_t*, const char*)
    {
        return 0;
    }

    STAND_IN int snd_seq_poll_descriptors_count(snd_seq_t*, short)
    {
        return 1;
    }

    STAND_IN int snd_seq_poll_descriptors(snd_seq_t*, struct pollfd* descriptors, unsigned int space,
                                          short events)
    {
        if (space < 1)
            return 0;
        descriptors[0].fd = standIn.quiet[0];
        descriptors[0].events = events;
        descriptors[0].revents = 0;
        return 1;
    }

    STAND_IN int snd_seq_create_simple_port(snd_seq_t*, const char*, unsigned int, unsigned int)
    {
        return standIn.nextPort++;
    }

    STAND_IN int snd_seq_delete_simple_port(snd_seq_t*, int)
    {
        return 0;
    }

    STAND_IN int snd_seq_alloc_queue(snd_seq_t*)
    {
        return standIn.nextQueue++;
    }

    STAND_IN int snd_seq_free_queue(snd_seq_t*, int)
    {
        return 0;
    }

    STAND_IN int snd_seq_control_queue(snd_seq_t*, int, int, int, snd_seq_event_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_get_queue_status(snd_seq_t*, int, snd_seq_queue_status_t* status)
    {
        std::memset(status, 0, snd_seq_queue_status_sizeof());
        return 0;
    }

    STAND_IN int snd_seq_get_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t* tempo)
    {
        std::memset(tempo, 0, snd_seq_queue_tempo_sizeof());
        return 0;
    }

    STAND_IN int snd_seq_set_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_set_queue_timer(snd_seq_t*, int, snd_seq_queue_timer_t*)
    {
        return 0;
    }

    // Events go nowhere and none come in.
    STAND_IN int snd_seq_event_output(snd_seq_t*, snd_seq_event_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_event_output_direct(snd_seq_t*, snd_seq_event_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_drain_output(snd_seq_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_drop_output(snd_seq_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_drop_input(snd_seq_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_remove_events(snd_seq_t*, snd_seq_remove_events_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_event_input(snd_seq_t*, snd_seq_event_t** event)
    {
        *event = nullptr;
        return -EAGAIN;
    }

    STAND_IN int snd_seq_event_input_pending(snd_seq_t*, int)
    {
        return 0;
    }

    // The own ports can be described; no other client or port exists, and nobody subscribes.
    STAND_IN int snd_seq_get_port_info(snd_seq_t*, int port, snd_seq_port_info_t* info)
    {
        std::memset(info, 0, snd_seq_port_info_sizeof());
        snd_seq_port_info_set_client(info, standIn.clientId);
        snd_seq_port_info_set_port(info, port);
        return 0;
    }

    STAND_IN int snd_seq_set_port_info(snd_seq_t*, int, snd_seq_port_info_t*)
    {
        return 0;
    }

    STAND_IN int snd_seq_get_any_port_info(snd_seq_t*, int, int, snd_seq_port_info_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_get_any_client_info(snd_seq_t*, int, snd_seq_client_info_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_query_next_client(snd_seq_t*, snd_seq_client_info_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_query_next_port(snd_seq_t*, snd_seq_port_info_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_query_port_subscribers(snd_seq_t*, snd_seq_query_subscribe_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_subscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*)
    {
        return -ENOENT;
    }

    STAND_IN int snd_seq_unsubscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*)
    {
        return -ENOENT;
    }
}
