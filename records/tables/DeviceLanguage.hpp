#pragma once

#include "records/tables/SystemLanguage.hpp"

namespace atl::game {

/// The device's system language. The platform layer has no language query
/// yet, so whoever knows the language (start-up code, a test) sets it here;
/// until then it reads English. Thread-safe.
class DeviceLanguage {
public:
    DeviceLanguage() = delete;

    [[nodiscard]] static SystemLanguage Get();
    static void Set(SystemLanguage language);
};

} // namespace atl::game
