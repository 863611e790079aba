#pragma once
// One window and GL context per test binary, opened on first use (Mesa's contexts are
// costly, and the host supports one runtime at a time).
#include <gtest/gtest.h>

#include "host/runtime.h"

namespace testing_support {

inline host::Runtime& testRuntime() {
  static host::Runtime runtime;
  if (!runtime.isOpen() && !runtime.open()) {
    ADD_FAILURE() << "no GL context: " << runtime.error();
  }
  return runtime;
}

}  // namespace testing_support
