// atoll_png_probe FILE: what a screenshot shows, for the shell tests of the
// installed and the windowed game. Prints one line:
//   WIDTH HEIGHT COLOURS X Y W H
// COLOURS: distinct colours (counted up to 100000); X Y W H: the smallest
// rectangle (from the top-left corner) holding every pixel that is not
// black, i.e. the picture inside the bars. Exit status 1 when the file
// cannot be read.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!image) return 1;
    std::unordered_set<Uint32> colours;
    int x0 = image->w, y0 = image->h, x1 = -1, y1 = -1;
    for (int y = 0; y < image->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; ++x) {
            const Uint32 rgb = row[x] & 0xFFFFFFu;
            if (colours.size() < 100000) colours.insert(rgb);
            // Bars are black; the game's own darkest colours are not.
            const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
            if (r > 4 || g > 4 || b > 4) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) x0 = y0 = 0, x1 = y1 = -1;
    std::printf("%d %d %zu %d %d %d %d\n", image->w, image->h, colours.size(), x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    SDL_FreeSurface(image);
    return 0;
}
