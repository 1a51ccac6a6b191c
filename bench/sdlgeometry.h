// The yardstick of the rasteriser benchmarks: SDL's software renderer drawing
// a list of triangles with SDL_RenderGeometry into an RGB565 surface.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Draws the triangles of vertices, textured from the side x side RGB565
// texels at the scale mode, into a width x height target, cleared first when
// clear is set.  Items are the target's pixels.
inline void drawsdlgeometry565(benchmark::State &state, int32_t width, int32_t height, const std::vector<uint16_t> &texels,
                           int32_t side, SDL_ScaleMode mode, const std::vector<SDL_Vertex> &vertices, bool clear) {
  SDL_Surface *target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer *r = SDL_CreateSoftwareRenderer(target);
  SDL_Surface *src = SDL_CreateRGBSurfaceWithFormat(0, side, side, 16, SDL_PIXELFORMAT_RGB565);
  for (int32_t y = 0; y < side; y++)
    memcpy(static_cast<uint8_t *>(src->pixels) + y * src->pitch, texels.data() + size_t(y) * size_t(side),
           size_t(side) * 2);
  SDL_Texture *texture = SDL_CreateTextureFromSurface(r, src);
  SDL_SetTextureScaleMode(texture, mode);
  if (SDL_RenderGeometry(r, texture, vertices.data(), int(vertices.size()), nullptr, 0) != 0) {
    state.SkipWithError(SDL_GetError());
  } else {
    for (auto _ : state) {
      if (clear) SDL_RenderClear(r);
      SDL_RenderGeometry(r, texture, vertices.data(), int(vertices.size()), nullptr, 0);
      SDL_RenderFlush(r);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(src);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
