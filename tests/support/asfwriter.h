// Stream file fixtures: chunked audio files ("SCHl" headers, "SCCl" counts,
// "SCDl" data in PCM16, PCM8, ADPCM or compression 9, "SCLl" loops, "SCEl"
// ends) written from a description, with unknown ids, bad lengths and a
// missing end on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One chunk: id, payload and, when set, a length field other than the true one.
std::vector<uint8_t> asfchunk(const std::string &id, const std::vector<uint8_t> &payload,
                              std::optional<int32_t> length = std::nullopt);

// The format of a stream file's header (the tags the streamer reads).
struct asfformat {
  int32_t bits = 16;
  int32_t channels = 1;
  int32_t compression = 0;  // 0, 7 (ADPCM) or 9
  int32_t rate = 22050;
  int32_t frames = 0;          // the sample count tag
  int32_t chunkrate = 15;      // the stream byte: data chunks per second
  std::optional<int32_t> tag13;
  bool extended = false;  // tags start at offset 8
};
// The "SCHl" payload: "PT", the platform and flag bytes, the tags and 0xFF.
std::vector<uint8_t> asfheaderpayload(const asfformat &f);

class asfwriter {
 public:
  asfwriter &header(const asfformat &f);
  asfwriter &count(int32_t chunks);
  // A data chunk of the format's frames: 16-bit or 8-bit samples of value
  // (frame index + base) per channel, or the encoded samples of ADPCM or
  // compression 9.
  asfwriter &pcm(int32_t frames, int32_t base = 0);
  asfwriter &data(int32_t frames, const std::vector<uint8_t> &samples);
  // n data chunks of frames frames, with a count chunk before them.
  asfwriter &datachunks(int32_t n, int32_t frames);
  asfwriter &loop(int32_t offset);
  asfwriter &end();
  asfwriter &chunk(const std::string &id, const std::vector<uint8_t> &payload,
                   std::optional<int32_t> length = std::nullopt);
  asfwriter &raw(const std::vector<uint8_t> &bytes);
  // The offset the next chunk will start at.
  int32_t offset() const { return static_cast<int32_t>(bytes.size()); }

  asfformat format;
  std::vector<uint8_t> bytes;
};

// Samples of n frames encoded for the format (ADPCM by the test encoder,
// compression 9 by the test composer).
std::vector<uint8_t> asfsamples(const asfformat &f, int32_t frames, int32_t base = 0);
