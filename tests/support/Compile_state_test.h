#pragma once
// A test with a compile state of its own, created before each test and released after it.

#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

class Compile_state_test : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};
