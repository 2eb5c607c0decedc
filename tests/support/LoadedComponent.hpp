#pragma once
// End-to-end tests load the built component file through the runtime, as a host does, and
// talk to it through the reference host.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "BuiltFiles.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::testing {

/// The component file this build made.
inline std::filesystem::path componentFile() {
  return dd::built::kComponentFile;
}

/// A fresh reference host around the loaded component, after the eight Init operations.
/// prepareLookups() is left to the test, so it can change the host first.
class LoadedComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = host::openReferenceHost(componentFile());
    host_->initialize();
  }
  void TearDown() override { host_.reset(); }

  host::ReferenceHost& host() { return *host_; }

 private:
  std::unique_ptr<host::ReferenceHost> host_;
};

/// As LoadedComponentTest, with arrays, collections and code tables built, as a host has
/// them before it asks for other items.
class PreparedComponentTest : public LoadedComponentTest {
 protected:
  void SetUp() override {
    LoadedComponentTest::SetUp();
    host().prepareLookups();
  }
};

}  // namespace dd::testing
