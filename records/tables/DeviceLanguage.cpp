/*
 * Holds the language in one process-wide atomic; relaxed order is enough because no other data is
 * published through it.
 */
#include "records/tables/DeviceLanguage.hpp"

#include <atomic>

namespace atl::game {

namespace {
std::atomic<SystemLanguage> deviceLanguage{SystemLanguage::English};
} // namespace

SystemLanguage DeviceLanguage::Get() { return deviceLanguage.load(std::memory_order_relaxed); }

void DeviceLanguage::Set(SystemLanguage language) { deviceLanguage.store(language, std::memory_order_relaxed); }

} // namespace atl::game
