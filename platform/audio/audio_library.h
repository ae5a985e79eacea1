// The audio library the player plays through: streams opened from files, decoded by FFmpeg and
// mixed into one output (an SDL2 device, or a clocked null output while there is none: the device
// is tried again every few seconds).
//
// Every function is meant for one thread (the player's UI thread) and returns at once: decoding
// runs on a thread per stream and mixing on the output's own thread. Results are 1 for success
// and 0 for failure; positions and lengths count bytes of the stream's decoded 16-bit PCM at its
// own rate and channel count, -1 on failure. Handle 0 and unknown handles are failures.
#pragma once

#include <cstdint>
#include <string>

namespace tavu {

using StreamHandle = std::uint32_t;

// Starts the output: `device` -1 for the default device, 0 for no sound (the null output), n for
// the n-th device SDL lists; `frequency` the output rate in Hz. The flags, window and class id
// are accepted for the player's sake and not used. Fails when already started. Sets FFmpeg up
// first (set_up_ffmpeg): its allocations are capped before any file is read.
std::int32_t BASS_Init(std::int32_t device, std::uint32_t frequency, std::uint32_t flags,
                       void* window, const void* class_id);

// Stops the output and releases every stream. Fails when not started.
std::int32_t BASS_Free();

// Every format FFmpeg decodes is built in, so nothing is ever loaded: returns 0 and changes
// nothing.
std::uint32_t BASS_PluginLoad(const std::string& path);

// Opens the file at the UTF-8 `path` and returns its stream handle, stopped at its beginning at
// volume 100; 0 when the output is not started, the file is missing or cannot be decoded.
// Streams come from files only: `from_memory` must be 0, and `offset` and `length` 0 (the whole
// file). `flags` are not used.
StreamHandle BASS_StreamCreateFile(std::int32_t from_memory, const std::string& path,
                                   std::uint64_t offset, std::uint64_t length, std::uint32_t flags);

// Stops the stream and releases it; the handle is not given out again.
std::int32_t BASS_StreamFree(StreamHandle handle);

// Plays from the beginning when `restart` is not 0, else from where the stream stands.
std::int32_t BASS_ChannelPlay(StreamHandle handle, std::int32_t restart);
// Halts playback and keeps the position.
std::int32_t BASS_ChannelPause(StreamHandle handle);
// Ends playback; the position stays where it was.
std::int32_t BASS_ChannelStop(StreamHandle handle);

// The position of what is being played. Once the stream has played to its end it is at least
// every length given for the stream and stays there; before that it is less than length - 1, and
// than the last length given - 1, so that a caller holding an estimate does not see the end early.
std::int64_t BASS_ChannelGetPosition(StreamHandle handle);
// Moves to the sample that `position` names (rounded down to a whole sample frame); playback, if
// running, goes on from there. Fails for a position beyond the length.
std::int32_t BASS_ChannelSetPosition(StreamHandle handle, std::uint64_t position);
// The decoded length. Exact where the file states it (an MP3 by its info frame) or where its
// packets have been counted; a long file that states none (an MP3 without an info frame) gives an
// estimate until the stream's own thread has counted them, a fraction of a second after opening.
std::int64_t BASS_ChannelGetLength(StreamHandle handle);

// Sets the volume `volume` 0..100 (linear amplitude; -1 keeps it) and the balance `pan`
// -100..100 (-101 keeps it); the mix takes a change in within 30 ms, and the sound device plays
// it after the block it holds (about 50 ms). `frequency` must be 0: the stream
// always plays at its own rate. Fails, changing nothing, for values out of range.
std::int32_t BASS_ChannelSetAttributes(StreamHandle handle, std::int32_t frequency,
                                       std::int32_t volume, std::int32_t pan);

}  // namespace tavu
