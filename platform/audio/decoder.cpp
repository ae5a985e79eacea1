#include "platform/audio/decoder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/audio/ffmpeg_input.h"
#include "platform/audio/length_bounds.h"
#include "platform/audio/mp3_info_frame.h"
#include "platform/audio/sample_unpack.h"
#include "platform/ffmpeg/ffmpeg_setup.h"

namespace tavu::audio {

namespace {

// Packets or frames in a row that fail before a damaged stream counts as ended.
constexpr int kMaxFailuresInARow = 1000;
// A seek starts this part of a second ahead of its place in a lossy stream: see settle_frames.
constexpr int kSettleFractionOfSecond = 4;
// What the count at open may take: 1000 packets, a millisecond or so, 26 s of MP3; about as many
// bytes as that at the highest MP3 bit rate; and twice the time of those packets, which bounds
// what a stretch without sound costs it: FFmpeg's MP3 parser reads zeros at some 60 MB a second.
constexpr int kPacketsCountedAtOpen = 1000;
constexpr std::int64_t kBytesCountedAtOpen = 1 << 20;
constexpr std::chrono::milliseconds kTimeCountingAtOpen{2};
// An MP3 decoder's output for a granule also depends on the two granules before it (the overlap
// of its transform and the memory of its synthesis filter): the MPEG frames from this many sample
// frames ahead of a seek's place on, two MPEG-1 frames or four MPEG-2 ones, must decode whole.
constexpr std::int64_t kMp3WholeAhead = 2 * 1152;
// How far ahead of its place an MP3 seek may start, in sample frames: a reservoir of 511 bytes
// at the least main data an MPEG frame carries, one byte, and the frames above. Further is damage.
constexpr std::int64_t kMp3MostSettleFrames = (511 + 3) * 1152;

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

// What an MP3 with an info frame decodes to at `rate` Hz, as FFmpeg decodes it: the frames it
// counts, less the encoder's delay and the decoder's own 529 samples at the start, and at the end
// the padding less those 529. Only when FFmpeg read the same info frame, and so states the same
// length and start; -1 otherwise.
std::int64_t info_frame_length(const std::string& path, const AVStream& stream, int rate) {
  constexpr std::int64_t kDecoderDelay = 529;
  if (stream.codecpar->codec_id != AV_CODEC_ID_MP3) return -1;
  std::optional<Mp3InfoFrame> info = read_mp3_info_frame(path);
  if (!info || info->sample_rate != rate) return -1;
  AVRational sample{1, rate};
  std::int64_t frames = info->frames * info->samples_per_frame;
  std::int64_t skipped = info->encoder_delay + kDecoderDelay;
  if (stream.duration != av_rescale_q(frames, sample, stream.time_base) ||
      stream.start_time != av_rescale_q(skipped, sample, stream.time_base)) {
    return -1;
  }
  std::int64_t padded = std::max<std::int64_t>(info->padding - kDecoderDelay, 0);
  return std::max<std::int64_t>(frames - skipped - padded, 0);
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
  set_up_ffmpeg();  // as BASS_Init does, for a decoder used without it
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

  // The first frame tells the rate and channels the stream decodes to, and where it starts. It
  // lies within the opening's budget.
  bool decoded = decoder->decode_frame();
  decoder->guard_.lift_budget();
  if (!decoded) return nullptr;
  std::int64_t first_pts = decoder->frame_->best_effort_timestamp;
  decoder->origin_ = first_pts == AV_NOPTS_VALUE ? start_of(*decoder->stream_) : first_pts;
  decoder->rate_ = decoder->frame_->sample_rate;
  decoder->channels_ = decoder->frame_->ch_layout.nb_channels;
  if (decoder->rate_ <= 0 || decoder->rate_ > kMaxRate || decoder->channels_ <= 0 ||
      decoder->channels_ > kMaxChannels || !decoder->convert_frame()) {
    return nullptr;
  }
  if (holds_back_first_frame(decoder->codec_->codec_id)) {
    decoder->held_back_frames_ = decoder->frame_->nb_samples;
  }
  decoder->find_lead_in();
  decoder->find_length();
  return decoder;
}

// How far the first packet starts before frame 0. An encoder delay is less than a second;
// timestamps further apart are damage.
void Decoder::find_lead_in() {
  constexpr std::int64_t kSane = std::int64_t{1} << 60;
  std::int64_t first = first_packet_pts_;
  if (first == AV_NOPTS_VALUE || first <= -kSane || origin_ >= kSane || first >= origin_) return;
  std::int64_t frames = av_rescale_q(origin_ - first, stream_->time_base, AVRational{1, rate_});
  lead_in_frames_ = std::clamp<std::int64_t>(frames, 0, rate_);
}

// The container's length is taken as it stands unless it is only an estimate (an MP3 without an
// info frame), counts samples that decoding drops, or is more than the file can hold. An MP3's info
// frame then tells the length exactly; else the packets are counted: as many as take a millisecond
// or so at once, the rest on the stream's thread, so that a long file opens as fast as a short one.
void Decoder::find_length() {
  const AVStream& stream = *stream_;
  std::int64_t most = max_frames_in(avio_size(format_->pb));
  auto fits = [&](std::int64_t frames) { return frames >= 0 && frames <= most; };
  std::int64_t stated = stated_duration(*format_, stream);
  if (stated >= 0) stated = av_rescale_q(stated, stream.time_base, AVRational{1, rate_});
  if (!first_packet_drops_ && fits(stated)) {
    length_frames_ = settled(stated);
    return;
  }
  std::int64_t exact = first_packet_drops_ ? info_frame_length(path_, stream, rate_) : -1;
  if (fits(exact)) {
    length_frames_ = settled(exact);
    return;
  }
  std::int64_t estimated =
      format_->duration > 0 ? av_rescale_q(format_->duration, AV_TIME_BASE_Q, AVRational{1, rate_})
                            : 0;
  fallback_frames_ = settled(fits(estimated) ? estimated : 0);
  length_frames_ = fallback_frames_;
  CountBudget budget{kBytesCountedAtOpen, read_clock_now() + kTimeCountingAtOpen};
  count_ = LengthCount::start(path_, stream.index, rate_, stopped_);
  if (!count_ || take_count(count_->count(kPacketsCountedAtOpen, budget))) return;
  // Until the count is over, what it has counted so far tells better than the bit rate.
  std::int64_t estimate = count_->estimate();
  if (estimate >= 0) length_frames_ = settled(estimate);
}

bool Decoder::count_length(int packets) {
  return !count_ || take_count(count_->count(packets));
}

bool Decoder::take_count(bool final) {
  if (!final) return false;
  std::int64_t counted = count_->frames();
  length_frames_ = counted >= 0 ? settled(counted) : fallback_frames_;
  count_.reset();
  return true;
}

std::int64_t Decoder::settled(std::int64_t frames) const {
  return std::clamp<std::int64_t>(frames - held_back_frames_, 0, kMaxLengthFrames);
}

// Opens the file afresh: demuxer, best audio stream and its decoder.
bool Decoder::open_source() {
  codec_.reset();
  stream_ = nullptr;
  format_.reset();
  convert_.reset();
  end_of_input_ = false;
  format_ = open_local_file(path_, guard_);
  if (!format_) return false;
  AVFormatContext* format = format_.get();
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

// Decodes the next frame that holds samples into frame_; false at the end.
bool Decoder::decode_frame() {
  int failures = 0;
  // No decoder when the file could not be opened again (a seek that starts again may reopen it).
  while (codec_ && failures < kMaxFailuresInARow) {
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
    if (guard_.read_frame(*packet_) < 0) {
      end_of_input_ = true;
      avcodec_send_packet(codec_.get(), nullptr);  // drain what the decoder still holds
      continue;
    }
    if (packet_->stream_index == stream_->index) {
      if (!sent_first_packet_) {
        sent_first_packet_ = true;
        DroppedSamples dropped = dropped_samples(*packet_);
        first_packet_drops_ = dropped.start > 0 || dropped.end > 0;
        first_packet_pts_ = packet_->pts;
        first_packet_pos_ = packet_->pos;
      }
      if (landing_) {
        landing_ = false;
        landed_at_start_ = packet_->pos >= 0 && packet_->pos == first_packet_pos_;
        if (landed_at_start_) checking_reservoir_ = false;  // nothing lies before it
      }
      if (checking_reservoir_ && !reservoir_holds(*packet_)) {
        av_packet_unref(packet_.get());
        continue;  // the seek starts again further ahead
      }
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
        // The first frame after a seek tells by its timestamp where the demuxer landed. At the
        // first packet it is frame 0, whatever this time's timestamps say: the Ogg demuxer times
        // the packets of a first page differently after a seek than at the opening.
        locate_ = false;
        std::int64_t pts = frame_->best_effort_timestamp;
        if (landed_at_start_) {
          next_frame_ = 0;
        } else if (pts != AV_NOPTS_VALUE) {
          next_frame_ = frame_at(pts);
        }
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
  settle_frames_ = settle_frames(*stream_->codecpar, rate_);
  land_before_target();
}

// Early enough for the decoder to settle; what comes before the target is dropped.
void Decoder::land_before_target() {
  std::int64_t from = std::max<std::int64_t>(seek_target_ - settle_frames_, -lead_in_frames_);
  std::int64_t timestamp = origin_ + av_rescale_q(from, AVRational{1, rate_}, stream_->time_base);
  checking_reservoir_ = false;
  landing_ = false;
  landed_at_start_ = false;
  if (avformat_seek_file(format_.get(), stream_->index, INT64_MIN, timestamp, timestamp, 0) >= 0) {
    guard_.restart_allowance();
    avcodec_flush_buffers(codec_.get());
    if (convert_) swr_init(convert_.get());  // forgets the samples it held back
    end_of_input_ = false;
    next_frame_ = from;  // where it asked to land, unless the first frame tells otherwise
    locate_ = true;
    landing_ = true;
    if (codec_->codec_id == AV_CODEC_ID_MP3 && from > -lead_in_frames_) {
      reservoir_.restart();
      checking_reservoir_ = true;
      whole_from_ = origin_ + av_rescale_q(seek_target_ - kMp3WholeAhead, AVRational{1, rate_},
                                           stream_->time_base);
    }
    return;
  }
  // A container that cannot seek: start again from the top and decode up to the frame.
  open_source();
  guard_.lift_budget();
  next_frame_ = 0;
  locate_ = false;
}

bool Decoder::reservoir_holds(const AVPacket& packet) {
  bool whole = reservoir_.take(packet.data, static_cast<std::size_t>(packet.size));
  if (reservoir_.full()) checking_reservoir_ = false;
  bool must_be_whole = packet.pts != AV_NOPTS_VALUE && packet.pts >= whole_from_;
  if (whole || !must_be_whole || settle_frames_ >= kMp3MostSettleFrames) return true;
  // Output may have begun already: what is left of it starts where it stands.
  if (seek_target_ < 0) seek_target_ = next_frame_;
  settle_frames_ *= 2;
  land_before_target();
  return false;
}

Decoder::~Decoder() {
  av_channel_layout_uninit(&convert_layout_);
}

}  // namespace tavu::audio
