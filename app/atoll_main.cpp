#include "engine/core/Log.hpp"

int main() {
    atl::engine::Log::Debug("atoll starting");
    return 0;
}
