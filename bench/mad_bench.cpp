// MAD video against its yardsticks, in the same run:
// - 640 x 480 key and predicted frames against libjpeg-turbo decoding a
//   baseline JPEG of that size with its fast integer transform (when the
//   library is there);
// - blitmovieframe mode 0 into a 640 x 480 x 16 window against memcpy of its
//   output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "createw.h"
#include "mad.h"
#include "madwriter.h"
#include "mem.h"
#include "row.h"

#ifdef RINK_HAVE_JPEG
#include <jpeglib.h>
#endif

namespace {

constexpr int32_t width = 640, height = 480;

// Buffer a holds the decoded key frame and serves as the reference of the predicted frame and the
// source of the blit. The timed decodes write to b, so a stays the same and each iteration repeats
// the same work.
struct movie {
  std::vector<uint8_t> file;
  size_t second = 0;  // offset of the predicted frame's record
  std::vector<uint32_t> a, b;
  window *w = nullptr;
  movie() {
    initmem(64 << 20);
    initrow();
    w = createwindowadr(width, height, 16, defaultmemtype);
    file = buildmad({width, height, 33 << 16, {madbusykey(width, height, 7), madbusypredicted(width, height, 8)}});
    madrecord r;
    readmadrecord(file.data(), file.size(), 0, &r);
    // Records follow one another without a gap, so the length of the first is the offset of the
    // second.
    second = r.length;
    // A 32-bit word holds two pixels: 320 * 480 words make 614,400 bytes, two bytes a pixel.
    a.assign(static_cast<size_t>(width / 2) * height, 0x40404040);
    b = a;
    // The frame's data starts 24 bytes into its record, and the record's length counts those 24
    // bytes, so they are taken off. A key frame needs no earlier picture, hence the null
    // reference.
    maddecodeframe(file.data() + 24, static_cast<int32_t>(r.length) - 24, 0, r.q, nullptr, a.data(), width, height);
  }
};

movie &themovie() {
  static movie m;
  // Set on each call, not just when the movie is built, so the blit goes to this window even if
  // another benchmark has changed the current one.
  setcurrentwindow(m.w);
  return m;
}

void BM_MadKeyFrame640(benchmark::State &state) {
  movie &m = themovie();
  madrecord r;
  readmadrecord(m.file.data(), m.file.size(), 0, &r);
  for (auto _ : state) {
    maddecodeframe(m.file.data() + 24, static_cast<int32_t>(r.length) - 24, 0, r.q, nullptr, m.b.data(), width,
                   height);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MadKeyFrame640)->Unit(benchmark::kMillisecond);

void BM_MadPredictedFrame640(benchmark::State &state) {
  movie &m = themovie();
  madrecord r;
  readmadrecord(m.file.data(), m.file.size(), m.second, &r);
  for (auto _ : state) {
    maddecodeframe(m.file.data() + m.second + 24, static_cast<int32_t>(r.length) - 24, 1, r.q, m.a.data(),
                   m.b.data(), width, height);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MadPredictedFrame640)->Unit(benchmark::kMillisecond);

#ifdef RINK_HAVE_JPEG
std::vector<uint8_t> baselinejpeg() {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // A row is 640 * 3 = 1,920 bytes, so i / 1920 is the row number. Mixed with the multiplied index
  // it gives a busy picture that is the same in each run.
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<uint8_t>((i * 2654435761u) >> 24 ^ (i / 1920));
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char *out = nullptr;
  unsigned long size = 0;
  // The library allocates the output itself and settles the pointer and size when compression
  // finishes. The bytes are therefore copied after jpeg_finish_compress, and the buffer is
  // released with free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * width * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> file(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return file;
}

void BM_LibjpegTurboBaseline640IFast(benchmark::State &state) {
  static const std::vector<uint8_t> jpeg = baselinejpeg();
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (auto _ : state) {
    // The decompressor is made and destroyed for each frame, so setup and header parsing are part
    // of the measured time.
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    // This has to stand between the two calls around it: reading the header sets the default
    // transform, and starting the decompression fixes the choice.
    d.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &pixels[static_cast<size_t>(d.output_scanline) * width * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LibjpegTurboBaseline640IFast)->Unit(benchmark::kMillisecond);
#endif

void BM_BlitMovieFrameMode0(benchmark::State &state) {
  movie &m = themovie();
  for (auto _ : state) {
    blitmovieframe(0, 0, m.a.data(), width, height, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * height * 2);
}
BENCHMARK(BM_BlitMovieFrameMode0)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfMode0Output(benchmark::State &state) {
  movie &m = themovie();
  std::vector<uint8_t> copy(static_cast<size_t>(width) * height * 2);
  for (auto _ : state) {
    // The copy goes to the same window memory that the blit writes, so both are timed against the
    // same destination.
    memcpy(m.w->base, copy.data(), copy.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * height * 2);
}
BENCHMARK(BM_MemcpyOfMode0Output)->Unit(benchmark::kMicrosecond);

}  // namespace
