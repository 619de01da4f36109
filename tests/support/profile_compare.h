#pragma once

// Compares two column mappings and, when they differ, names each setting that
// differs with both values, so a failing test shows what moved:
//
//   EXPECT_TRUE(SameProfile(loaded, expected));
//   // DATE: "Datum" where "Date" was expected
//   // FIELDSEPARATOR: ";" where "," was expected

#include "reading/profiles/csv_config.h"

#include <gtest/gtest.h>

namespace ledgrin::test {

testing::AssertionResult SameProfile(const TCSVConfig& actual, const TCSVConfig& expected);

} // namespace ledgrin::test
