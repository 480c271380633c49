// floor.cpp: the least a program on the game's window path can cost: SDL's software renderer, one
// streaming 320 x 200 texture scaled to the 4:3 window, then asleep in SDL_WaitEvent until closed.
#include <SDL.h>

#include <cstdint>

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* window = SDL_CreateWindow("Quorvane floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 320, 200)
                                    : nullptr;
    if (!texture) return 2;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return 2;
    for (int y = 0; y < 200; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) row[x] = 0xFF0000AAu;   // the game's background blue
    }
    SDL_UnlockTexture(texture);
    for (;;) {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Event e;
        do {
            if (!SDL_WaitEvent(&e)) return 1;
            if (e.type == SDL_QUIT) return 0;
        } while (e.type != SDL_WINDOWEVENT);
    }
}
