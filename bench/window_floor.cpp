// The floor for the window benchmark: the least an SDL2 program can do to
// show the same thing. It opens a 640 x 480 window (times a scale) drawn
// straight into the window's framebuffer as the editor draws by default,
// presents one drawn frame, then sleeps on events; a pointer move erases a
// 16 x 16 square and draws it at the new place, presenting just the two.
// For the latency benchmark it answers one kind of input (a button press,
// a button release or a key) by filling the rectangles given (screen pixels,
// before scaling) with the other of two colours and presenting them at once.
//   window_floor [SCALE [press|release|key X,Y,W,H ...]]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 480, kPointer = 16;

void Fill(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface, &r, colour);
}

}  // namespace

int main(int argc, char** argv) {
    int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    if (scale < 1) scale = 1;
    constexpr int kMaxAnswerAreas = 8;
    SDL_Rect answer[kMaxAnswerAreas];
    int answerCount = 0;
    Uint32 answered = 0;
    if (argc > 2) {
        const char* kinds[] = {"press", "release", "key"};
        const Uint32 types[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYDOWN};
        for (int k = 0; k < 3; ++k)
            if (std::strcmp(argv[2], kinds[k]) == 0) answered = types[k];
        if (answered == 0) return 2;
    }
    for (int i = 3; i < argc && answerCount < kMaxAnswerAreas; ++i) {
        SDL_Rect& r = answer[answerCount];
        if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4) return 2;
        r = {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
        ++answerCount;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                          kHeight * scale, SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    Uint32 grey = SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA);
    Uint32 white = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
    Fill(surface, 0, 0, surface->w, surface->h, grey);
    Fill(surface, 0, 0, surface->w, 20 * scale, white);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowWindow(window);
    SDL_UpdateWindowSurface(window);

    Uint32 answerColours[2] = {SDL_MapRGB(surface->format, 0x00, 0x00, 0x80), white};
    int answers = 0;
    int px = kWidth / 2, py = kHeight / 2, size = kPointer * scale;
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) break;
        if (event.type == answered) {
            Uint32 colour = answerColours[answers++ % 2];
            for (int i = 0; i < answerCount; ++i) SDL_FillRect(surface, &answer[i], colour);
            SDL_UpdateWindowSurfaceRects(window, answer, answerCount);
            continue;
        }
        if (event.type != SDL_MOUSEMOTION) continue;
        SDL_Rect areas[2] = {{px * scale, py * scale, size, size}, {}};
        Fill(surface, areas[0].x, areas[0].y, size, size, grey);
        px = event.motion.x / scale;
        py = event.motion.y / scale;
        areas[1] = {px * scale, py * scale, size, size};
        Fill(surface, areas[1].x, areas[1].y, size, size, white);
        SDL_UpdateWindowSurfaceRects(window, areas, 2);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
