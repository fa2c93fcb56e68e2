/*
 * Pins two conversions with inputs and expected results: LeadingNumber reads the number a text
 * starts with and gives 0 where there is none, while WholeNumberIn rounds to an integer and gives
 * no value when the result lies outside the bounds passed to it.
 */
#include "editors/NumberText.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

struct LeadingCase {
    const char* text;
    double value;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest,
                         ::testing::Values(LeadingCase{"7x", 7}, LeadingCase{"x7", 0},
                                           LeadingCase{"", 0}, LeadingCase{"  12", 12},
                                           LeadingCase{"-3", -3}, LeadingCase{"+4", 4},
                                           LeadingCase{"2.5kg", 2.5}, LeadingCase{".5", 0.5},
                                           LeadingCase{"-", 0}, LeadingCase{"1.", 1},
                                           LeadingCase{"150", 150}));

TEST(WholeNumberIn, RoundsTiesToEvenAndRefusesWhatDoesNotFit) {
    // 2.5 lies halfway between 2 and 3 and goes to the even 2, where rounding halves up would give
    // 3.
    EXPECT_EQ(WholeNumberIn(QStringLiteral("2.5"), 0, 10), 2);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("3.5"), 0, 10), 4);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("-0.5"), -5, 5), 0);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("abc"), 0, 10), 0);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("32767"), -32768, 32767), 32767);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("32768"), -32768, 32767), std::nullopt);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("-32769"), -32768, 32767), std::nullopt);
    EXPECT_EQ(WholeNumberIn(QStringLiteral("99999999999999999999999"), 0, 255), std::nullopt);
    // 0.4 rounds to 0, below the lower bound of 1, and is refused rather than raised to 1.
    EXPECT_EQ(WholeNumberIn(QStringLiteral("0.4"), 1, 100), std::nullopt);
}

} // namespace
} // namespace tolvar
