// One audio file read by FFmpeg: the best audio stream of the file, demuxed, decoded and turned
// into planar float samples at the stream's own rate and channel count.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/ffmpeg_ptr.h"
#include "platform/audio/length_count.h"
#include "platform/audio/mp3_reservoir.h"
#include "platform/audio/read_guard.h"

namespace tavu::audio {

class Decoder {
 public:
  // Nullptr when the file is missing, holds no audio stream, or yields no sound when its first
  // frame is decoded. Opening reads a bounded part of the file, whatever it holds.
  static std::unique_ptr<Decoder> open(const std::string& path);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // Sample frames of the whole stream: as the container states it, or an MP3's info frame, where
  // it can be trusted. Else the packets are counted: at open when the file is short; otherwise the
  // length is an estimate until count_length has counted them all.
  std::int64_t length_frames() const { return length_frames_; }
  // Whether length_frames is final: false while packets are left to count.
  bool length_final() const { return !count_; }
  // Counts up to `packets` more packets for the length; true once it is final. The count reads
  // the file on a demuxer of its own, so it may run between reads and seeks on the same thread.
  bool count_length(int packets);

  // Fills the planes `out`, one for each channel, with up to `max_frames` frames and returns how
  // many; 0 once the stream has no more (its end, or a rest that cannot be read).
  std::size_t read(float* const* out, std::size_t max_frames);
  // The next read starts at sample frame `frame`.
  void seek(std::int64_t frame);
  // From any thread: every read of the file fails from now on, so that one under way (a seek or
  // a count going through a region of zeros) returns soon. The decoder then gives no more.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  Decoder() = default;
  bool open_source();
  void find_lead_in();
  void find_length();
  // Takes the count's length once it is final; whether it is.
  bool take_count(bool final);
  // `frames` less what the decoder holds back, within the bounds of a length.
  std::int64_t settled(std::int64_t frames) const;
  bool decode_frame();
  bool convert_frame();
  bool configure_conversion();
  void drop_pending_before(std::int64_t frame);
  // Asks the demuxer to land settle_frames_ ahead of seek_target_, or at the first packet.
  void land_before_target();
  // After an MP3 seek: whether a packet's frames find their main data where they must (see
  // Mp3Reservoir). If not, the seek lands again twice as far ahead and the packet is dropped.
  bool reservoir_holds(const AVPacket& packet);
  // The sample frame of the stream that a decoded frame with `timestamp` starts at.
  std::int64_t frame_at(std::int64_t timestamp) const;
  std::size_t pending_frames() const {
    return pending_ == nullptr ? 0
                               : static_cast<std::size_t>(pending_->nb_samples) - pending_offset_;
  }

  std::string path_;
  std::atomic<bool> stopped_{false};
  ReadGuard guard_{stopped_};  // outlives the demuxer, which calls it
  FfmpegPtr<AVFormatContext> format_;
  FfmpegPtr<AVCodecContext> codec_;
  FfmpegPtr<SwrContext> convert_;
  FfmpegPtr<AVPacket> packet_;
  FfmpegPtr<AVFrame> frame_;
  AVStream* stream_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t length_frames_ = 0;
  // The length when the count cannot tell it: the container's estimate from the bit rate.
  std::int64_t fallback_frames_ = 0;
  // Frames the length counts that decoding does not give: the WMA decoders' first frame.
  std::int64_t held_back_frames_ = 0;
  std::unique_ptr<LengthCount> count_;  // while packets are left to count
  // The first packet: whether the decoder is told to drop some of its samples (an encoder delay),
  // which the container's length counts, and its timestamp.
  bool sent_first_packet_ = false;
  bool first_packet_drops_ = false;
  std::int64_t first_packet_pts_ = AV_NOPTS_VALUE;
  std::int64_t first_packet_pos_ = -1;
  bool end_of_input_ = false;
  // What convert_ was set up for.
  int convert_format_ = -1;
  int convert_rate_ = 0;
  AVChannelLayout convert_layout_{};

  // The frame whose samples are read next, from pending_offset_ on: frame_ itself when its sample
  // format unpacks and its rate and channels are the stream's, else converted_, made from it by
  // convert_. Null when nothing is pending. next_frame_ is the stream frame index of
  // pending_offset_.
  const AVFrame* pending_ = nullptr;
  std::size_t pending_offset_ = 0;
  FfmpegPtr<AVFrame> converted_;
  std::int64_t next_frame_ = 0;
  // The timestamp of sample frame 0: the first decoded frame's (a decoder that primes itself on
  // its first packets gives nothing for them).
  std::int64_t origin_ = 0;
  // Sample frames the first packet starts before frame 0 (an encoder delay that decoding drops):
  // a seek near the start goes back to the first packet, where the drop applies again.
  std::int64_t lead_in_frames_ = 0;
  // After a seek: the frame the next read must start at, -1 when none is owed.
  std::int64_t seek_target_ = -1;
  // The next decoded frame's timestamp tells where a seek landed.
  bool locate_ = false;
  // How far ahead of its target the seek asked to land.
  std::int64_t settle_frames_ = 0;
  // The next packet is the first after a seek; whether that was the first packet of the stream.
  bool landing_ = false;
  bool landed_at_start_ = false;
  // After an MP3 seek, until every frame finds its main data: the frames whose timestamp is
  // whole_from_ or more must decode whole.
  Mp3Reservoir reservoir_;
  bool checking_reservoir_ = false;
  std::int64_t whole_from_ = 0;
};

}  // namespace tavu::audio
