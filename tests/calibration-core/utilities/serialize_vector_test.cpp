/*
 * Pins the text form of a vector of doubles: a tag, the count and the values, each followed by one
 * space. Writing is compared character by character; reading starts from such text or from a bare
 * number. Malformed input must end in a runtime_error and leave the caller's vector as it was,
 * while a negative count has an error type of its own.
 */
#include "calibration-core/utilities/serialize_vector.h"

#include <sstream>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(SerializeVector, WritesTagCountAndEighteenDigits) {
  const struct {
    std::vector<double> values;
    const char* text;
  } cases[] = {
      {{}, "V1.0VectorDouble 0 "},
      {{0.1, -2}, "V1.0VectorDouble 2 0.100000000000000006 -2 "},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    SerializeVector(c.values, os);
    EXPECT_EQ(os.str(), c.text);
  }
}

TEST(DeserializeVector, ReadsTheListAndLeavesTheRest) {
  std::istringstream is("V1.0VectorDouble 3 1 2 3 remark");
  // Starts non-empty because a read must replace the old contents, not append to them.
  std::vector<double> values{9};
  DeserializeVector(values, is);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
  std::string rest;
  std::getline(is, rest);
  EXPECT_EQ(rest, " remark");

  // Without the tag, a single number is read as a list of one.
  std::istringstream single("2.5 remark");
  DeserializeVector(values, single);
  EXPECT_EQ(values, (std::vector<double>{2.5}));

  std::istringstream empty("V1.0VectorDouble 0 ");
  DeserializeVector(values, empty);
  EXPECT_TRUE(values.empty());
}

TEST(DeserializeVector, RejectsMissingShortOrMalformedLists) {
  const char* texts[] = {
      "",
      "   ",
      "V1.0VectorDouble",
      "V1.0VectorDouble 3 1 2",
      "V1.0VectorDouble 2 1 x",
      "V1.0VectorDouble many 1",
      "V1.0VectorDouble 2147483647 1",
      "not-a-number",
  };
  // A count of 2147483647 followed by one value must fail like any other short list.
  for (const char* text : texts) {
    std::istringstream is(text);
    std::vector<double> values{7};
    EXPECT_THAT([&] { DeserializeVector(values, is); },
                ThrowsMessage<std::runtime_error>(StrEq("vector deserialization")))
        << text;
    EXPECT_EQ(values, (std::vector<double>{7})) << text;
  }
}

TEST(DeserializeVector, RejectsANegativeCount) {
  // A length_error is a logic_error, so a handler for runtime_error does not catch it.
  std::istringstream is("V1.0VectorDouble -1 ");
  std::vector<double> values;
  EXPECT_THAT([&] { DeserializeVector(values, is); }, ThrowsMessage<std::length_error>(StrEq("vector too long")));
}

}  // namespace
}  // namespace ovra::calibration
