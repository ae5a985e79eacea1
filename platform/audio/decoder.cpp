#include "platform/audio/decoder.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/audio/sample_unpack.h"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/log.h>
}

namespace tavu::audio {

namespace {

// Packets or frames in a row that fail before a damaged stream counts as ended.
constexpr int kMaxFailuresInARow = 1000;
// A seek starts this part of a second ahead of its place in a lossy stream: see settle_frames.
constexpr int kSettleFractionOfSecond = 4;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 64;

std::int64_t start_of(const AVStream& stream) {
  return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
}

// The stream's length in its own time base as the container tells it; -1 when it only estimates
// it from the bit rate or does not know.
std::int64_t stated_duration(const AVFormatContext& format, const AVStream& stream) {
  if (format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return -1;
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) return stream.duration;
  if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
    return av_rescale_q(format.duration, AV_TIME_BASE_Q, stream.time_base);
  }
  return -1;
}

// Samples the demuxer has the decoder drop from a packet (encoder delay at the start, padding at
// the end, as a LAME tag tells), in the stream's time base.
std::int64_t dropped_by(const AVPacket& packet, const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  int rate = stream.codecpar->sample_rate;
  if (skip == nullptr || size < 8 || rate <= 0) return 0;
  std::int64_t samples = std::int64_t{AV_RL32(skip)} + AV_RL32(skip + 4);
  return std::min(av_rescale_q(samples, AVRational{1, rate}, stream.time_base), packet.duration);
}

// Whether the first packet of the stream has the decoder drop samples: the container's length
// then counts samples that decoding does not give.
bool first_packet_drops(AVFormatContext& format, const AVStream& stream, AVPacket& packet) {
  while (av_read_frame(&format, &packet) >= 0) {
    bool ours = packet.stream_index == stream.index;
    bool drops = ours && dropped_by(packet, stream) > 0;
    av_packet_unref(&packet);
    if (ours) return drops;
  }
  return false;
}

// What decoding the stream from here to the end gives, in its time base, from the packets alone:
// their durations less what the decoder is told to drop; -1 when a packet does not know its
// duration.
std::int64_t counted_duration(AVFormatContext& format, const AVStream& stream, AVPacket& packet) {
  std::int64_t total = 0;
  bool known = true;
  while (av_read_frame(&format, &packet) >= 0) {
    if (packet.stream_index == stream.index) {
      known = known && packet.duration > 0;
      total += packet.duration - dropped_by(packet, stream);
    }
    av_packet_unref(&packet);
  }
  return known ? std::max<std::int64_t>(total, 0) : -1;
}

// The WMA decoders give nothing for the first frame of a stream (it only primes their overlap),
// while the ASF header's play time counts it; every frame of theirs has the same length.
bool holds_back_first_frame(AVCodecID codec) {
  return codec == AV_CODEC_ID_WMAV1 || codec == AV_CODEC_ID_WMAV2;
}

// Lossy decoders carry state from one block to the next (the overlap of their transforms, MP3's
// bit reservoir of up to 511 bytes), so started cold at a place their first blocks differ from a
// straight decode. Started a quarter of a second ahead they have settled by the place (MP3 down to
// 16 kbit/s); lossless decoders start afresh with every frame.
std::int64_t settle_frames(const AVCodecParameters& codec, int rate) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.codec_id);
  if (descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSLESS) != 0 &&
      (descriptor->props & AV_CODEC_PROP_LOSSY) == 0) {
    return 0;
  }
  return std::max<std::int64_t>(codec.seek_preroll, rate / kSettleFractionOfSecond);
}

// WMA frames all hold the same number of samples.
bool has_equal_frames(AVCodecID codec) {
  return codec == AV_CODEC_ID_WMAV1 || codec == AV_CODEC_ID_WMAV2;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(const std::string& path) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  // Only regular files: a pipe or a device would block or never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;

  std::unique_ptr<Decoder> decoder(new Decoder);
  decoder->path_ = path;
  decoder->packet_.reset(av_packet_alloc());
  decoder->frame_.reset(av_frame_alloc());
  decoder->converted_.reset(av_frame_alloc());
  if (!decoder->packet_ || !decoder->frame_ || !decoder->converted_ || !decoder->open_source()) {
    return nullptr;
  }

  // The container's length is taken as it stands unless it is only an estimate (an MP3 without a
  // Xing, Info or VBRI frame) or counts samples that decoding drops; then the packets are counted
  // once, which reads the file through without decoding it.
  AVFormatContext& format = *decoder->format_;
  std::int64_t duration = stated_duration(format, *decoder->stream_);
  bool drops = first_packet_drops(format, *decoder->stream_, *decoder->packet_);
  if (!decoder->rewind()) return nullptr;
  if (duration < 0 || drops) {
    std::int64_t counted = counted_duration(format, *decoder->stream_, *decoder->packet_);
    if (counted >= 0) {
      duration = counted;
    } else if (duration < 0) {
      duration = av_rescale_q(std::max<std::int64_t>(format.duration, 0), AV_TIME_BASE_Q,
                              decoder->stream_->time_base);
    }
    if (!decoder->rewind()) return nullptr;
  }

  // The first frame tells the rate and channels the stream decodes to, and where it starts.
  if (!decoder->decode_frame()) return nullptr;
  std::int64_t first_pts = decoder->frame_->best_effort_timestamp;
  decoder->origin_ = first_pts == AV_NOPTS_VALUE ? start_of(*decoder->stream_) : first_pts;
  decoder->rate_ = decoder->frame_->sample_rate;
  decoder->channels_ = decoder->frame_->ch_layout.nb_channels;
  if (decoder->rate_ <= 0 || decoder->rate_ > kMaxRate || decoder->channels_ <= 0 ||
      decoder->channels_ > kMaxChannels || !decoder->convert_frame()) {
    return nullptr;
  }
  decoder->length_frames_ =
      av_rescale_q(duration, decoder->stream_->time_base, AVRational{1, decoder->rate_});
  if (holds_back_first_frame(decoder->codec_->codec_id)) {
    decoder->length_frames_ =
        std::max<std::int64_t>(decoder->length_frames_ - decoder->frame_->nb_samples, 0);
  }
  return decoder;
}

// Opens the file afresh: demuxer, best audio stream and its decoder. Only the local file is
// read: no other protocol, so a playlist-like file cannot reach out to the network.
bool Decoder::open_source() {
  codec_.reset();
  format_.reset();
  convert_.reset();
  end_of_input_ = false;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Seek along the packet index, which is exact, rather than an MP3 table of contents.
  av_dict_set(&options, "usetoc", "0", 0);
  AVFormatContext* format = nullptr;
  int opened = avformat_open_input(&format, ("file:" + path_).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened != 0) return false;
  format_.reset(format);
  if (avformat_find_stream_info(format, nullptr) < 0) return false;

  const AVCodec* codec = nullptr;
  int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (index < 0 || codec == nullptr) return false;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  stream_ = format->streams[index];
  codec_.reset(avcodec_alloc_context3(codec));
  if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0) return false;
  codec_->pkt_timebase = stream_->time_base;
  if (avcodec_open2(codec_.get(), codec, nullptr) < 0) {
    codec_.reset();
    return false;
  }
  return true;
}

// Back to the first packet; a container that cannot seek is opened afresh.
bool Decoder::rewind() {
  std::int64_t start = start_of(*stream_);
  return avformat_seek_file(format_.get(), stream_->index, INT64_MIN, start, start, 0) >= 0 ||
         open_source();
}

// Decodes the next frame that holds samples into frame_; false at the end.
bool Decoder::decode_frame() {
  if (!codec_) return false;
  int failures = 0;
  while (failures < kMaxFailuresInARow) {
    int received = avcodec_receive_frame(codec_.get(), frame_.get());
    if (received == 0) {
      if (frame_->nb_samples > 0) return true;
      continue;
    }
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) {
      ++failures;
      continue;
    }
    if (end_of_input_) return false;
    if (av_read_frame(format_.get(), packet_.get()) < 0) {
      end_of_input_ = true;
      avcodec_send_packet(codec_.get(), nullptr);  // drain what the decoder still holds
      continue;
    }
    if (packet_->stream_index == stream_->index) {
      if (avcodec_send_packet(codec_.get(), packet_.get()) < 0) ++failures;
    }
    av_packet_unref(packet_.get());
  }
  return false;
}

// Makes frame_ pending, converted to planar float at the stream's rate and channel count where
// it cannot be read as it is. A frame whose layout or rate differs from the first one is converted
// to the first one's.
bool Decoder::convert_frame() {
  const AVFrame& frame = *frame_;
  pending_ = nullptr;
  pending_offset_ = 0;
  if (can_unpack(frame.format) && frame.sample_rate == rate_ &&
      frame.ch_layout.nb_channels == channels_) {
    pending_ = &frame;
    return true;
  }
  if (!convert_ || frame.format != convert_format_ || frame.sample_rate != convert_rate_ ||
      av_channel_layout_compare(&frame.ch_layout, &convert_layout_) != 0) {
    if (!configure_conversion()) return false;
  }
  AVFrame& out = *converted_;
  av_frame_unref(&out);
  out.format = AV_SAMPLE_FMT_FLTP;
  out.sample_rate = rate_;
  av_channel_layout_default(&out.ch_layout, channels_);
  out.nb_samples = swr_get_out_samples(convert_.get(), frame.nb_samples);
  if (out.nb_samples <= 0 || av_frame_get_buffer(&out, 0) < 0) return false;
  int converted =
      swr_convert(convert_.get(), out.extended_data, out.nb_samples,
                  const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
  if (converted < 0) return false;
  out.nb_samples = converted;
  pending_ = &out;
  return true;
}

bool Decoder::configure_conversion() {
  const AVFrame& frame = *frame_;
  convert_.reset();
  av_channel_layout_uninit(&convert_layout_);
  AVChannelLayout in_layout{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
      av_channel_layout_copy(&in_layout, &frame.ch_layout) < 0) {
    av_channel_layout_default(&in_layout, frame.ch_layout.nb_channels);
  }
  AVChannelLayout out_layout{};
  av_channel_layout_default(&out_layout, channels_);
  SwrContext* convert = nullptr;
  int made =
      swr_alloc_set_opts2(&convert, &out_layout, AV_SAMPLE_FMT_FLTP, rate_, &in_layout,
                          static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
  convert_.reset(convert);
  if (made < 0 || swr_init(convert) < 0) {
    convert_.reset();
    return false;
  }
  convert_format_ = frame.format;
  convert_rate_ = frame.sample_rate;
  av_channel_layout_copy(&convert_layout_, &frame.ch_layout);
  return true;
}

std::size_t Decoder::read(float* const* out, std::size_t max_frames) {
  std::size_t done = 0;
  while (done < max_frames) {
    if (pending_frames() == 0) {
      pending_ = nullptr;  // decoding the next frame replaces what it points at
      if (!decode_frame()) break;
      if (!convert_frame()) continue;
      if (locate_) {
        // The first frame after a seek tells by its timestamp where the demuxer landed.
        locate_ = false;
        std::int64_t pts = frame_->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) next_frame_ = frame_at(pts);
      }
      if (seek_target_ >= 0) drop_pending_before(seek_target_);
      continue;
    }
    std::size_t count = std::min(pending_frames(), max_frames - done);
    unpack(*pending_, pending_offset_, count, out, done);
    pending_offset_ += count;
    next_frame_ += static_cast<std::int64_t>(count);
    done += count;
  }
  return done;
}

// Drops the pending frames that lie before `frame`; the seek is settled once a pending frame
// reaches it (or the demuxer landed past it, which cannot be undone).
void Decoder::drop_pending_before(std::int64_t frame) {
  auto available = static_cast<std::int64_t>(pending_frames());
  std::int64_t drop = std::clamp<std::int64_t>(frame - next_frame_, 0, available);
  pending_offset_ += static_cast<std::size_t>(drop);
  next_frame_ += drop;
  if (drop < available || next_frame_ >= frame) seek_target_ = -1;
}

std::int64_t Decoder::frame_at(std::int64_t timestamp) const {
  std::int64_t frame = av_rescale_q(timestamp - origin_, stream_->time_base, AVRational{1, rate_});
  // ASF counts milliseconds, coarser than a sample: WMA frames lie a whole number of frames from
  // the first one.
  std::int64_t length = frame_->nb_samples;
  if (has_equal_frames(codec_->codec_id) && length > 0) {
    std::int64_t half = frame >= 0 ? length / 2 : -length / 2;
    frame = (frame + half) / length * length;
  }
  return frame;
}

void Decoder::seek(std::int64_t frame) {
  pending_ = nullptr;
  pending_offset_ = 0;
  seek_target_ = std::max<std::int64_t>(frame, 0);
  if (!codec_) return;
  // Early enough for the decoder to settle; what comes before the place is dropped.
  std::int64_t from =
      std::max<std::int64_t>(seek_target_ - settle_frames(*stream_->codecpar, rate_), 0);
  std::int64_t timestamp = origin_ + av_rescale_q(from, AVRational{1, rate_}, stream_->time_base);
  if (avformat_seek_file(format_.get(), stream_->index, INT64_MIN, timestamp, timestamp, 0) >= 0) {
    avcodec_flush_buffers(codec_.get());
    if (convert_) swr_init(convert_.get());  // forgets the samples it held back
    end_of_input_ = false;
    next_frame_ = from;  // where it asked to land, unless the first frame tells otherwise
    locate_ = true;
    return;
  }
  // A container that cannot seek: start again from the top and decode up to the frame.
  open_source();
  next_frame_ = 0;
  locate_ = false;
}

Decoder::~Decoder() {
  av_channel_layout_uninit(&convert_layout_);
}

}  // namespace tavu::audio
