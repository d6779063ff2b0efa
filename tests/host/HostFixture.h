// A fresh host per test: settings in memory, one new drawing, the scripted queue.
#pragma once

#include "host/Host.h"
#include "support/MemoryHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

class HostTest : public ::testing::Test {
protected:
    HostTest() : host(vxtest::memoryHostOptions()) {}

    host::ScriptedInput& input() { return host.editor().script(); }
    host::Document& doc() { return host.documents().currentDocument(); }
    std::wstring output() { return host.commandLine().takeNew(); }

    host::Host host;
};

} // namespace hosttest
