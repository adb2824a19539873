#pragma once

#include <gtest/gtest.h>

#include <string>

// Names a parameterised test after its case's `name` field.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}
