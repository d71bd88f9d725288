/*
 * Gives each gateway test a new RTDBConnection, a scripted backend and a captured log. SetUp
 * installs the log sink and the backend but leaves Init to the test, which then sends requests,
 * ends them through `transport` and reads `deliveries` and LogLines.
 */
#pragma once

#include "backend/Functions.hpp"
#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace atl::test {

/// One callback invocation as seen by a test.
struct Delivery {
    std::string tag;
    game::RTDBConnection* sender = nullptr;
    game::GeneralEventArgs args;
};

/// A gateway wired to a scripted transport, with the log captured.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex_);
            logLines_.emplace_back(line);
        });
        backend::Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));
    }

    void TearDown() override {
        // The gateway goes first, while the backend and the log sink are still installed.
        gateway.reset();
        backend::Functions::SetDefaultInstance(nullptr);
        // The sink holds `this`, so it is replaced before the log members it writes to are
        // destroyed.
        engine::Log::SetSink({});
    }

    /// A callback that appends its invocation to `deliveries` under `tag`.
    game::RTDBCallback Record(std::string tag) {
        // The callback writes into the fixture, so it must not run after the test object is gone.
        return [this, tag](game::RTDBConnection* sender, const game::GeneralEventArgs& args) {
            deliveries.push_back({tag, sender, args});
        };
    }

    std::vector<std::string> LogLines() {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }

    bool Logged(const std::string& line) {
        for (const auto& l : LogLines())
            if (l == line) return true;
        return false;
    }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::unique_ptr<game::RTDBConnection> gateway = std::make_unique<game::RTDBConnection>();
    std::vector<Delivery> deliveries;

private:
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

} // namespace atl::test
