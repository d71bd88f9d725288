#include "engine/core/Screen.hpp"

#include "engine/core/GameObject.hpp"

#include <atomic>

namespace atl::engine::Screen {
namespace {
std::atomic<int> g_width{1280};
std::atomic<int> g_height{720};
std::atomic<float> g_dpi{96.0f};
} // namespace

int width() { return g_width.load(); }
int height() { return g_height.load(); }
float dpi() { return g_dpi.load(); }
void SetSize(int w, int h) {
    w = w > 0 ? w : 1;
    h = h > 0 ? h : 1;
    // Kept layouts compare the screen size they were made for.
    g_width.store(w);
    g_height.store(h);
}
void SetDpi(float d) { g_dpi.store(d > 0 ? d : 96.0f); }

} // namespace atl::engine::Screen
