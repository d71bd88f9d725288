// Renders the application icon (an SVG of our own) to a PNG of one size, for
// the icon theme's fixed-size folders:
//   atoll-render-icon packaging/icons/atoll.svg 48 out/48x48/apps/atoll.png

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "%s: the size must be from 8 to 1024 pixels\n", argv[0]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!icon) {
        std::fprintf(stderr, "%s: cannot draw %s: %s\n", argv[0], argv[1], IMG_GetError());
        return 1;
    }
    // Written beside the target and renamed, so a failed run leaves no half file.
    const std::string temp = std::string(argv[3]) + ".tmp";
    const bool ok = IMG_SavePNG(icon, temp.c_str()) == 0 && std::rename(temp.c_str(), argv[3]) == 0;
    SDL_FreeSurface(icon);
    if (!ok) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
