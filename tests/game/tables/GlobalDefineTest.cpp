/*
 * Pins the results of GlobalDefine's static functions with fixed numbers: food, amber and seed
 * formulas, conversion of floats to integers, conversion of Unix time, and a few constants. Each
 * test calls the functions directly, with no setup and no order between tests. Amber prices are
 * rounded up from single-precision values, so some cases lie right on a rounding edge, where a
 * change of type moves the result by one.
 */
#include "records/tables/GlobalDefine.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace atl::game {
namespace {

TEST(GlobalDefineTest, FormulasGiveTheWorkedValues) {
    // One row type serves five functions with different parameters. Arguments that a formula does
    // not take are 0 in its rows, and only AmberOutput uses talent and friendship.
    enum class Formula { FoodOutput, FoodPrice, AmberOutput, AmberPrice, SeedPrice };
    struct Case {
        Formula formula;
        std::int32_t a;
        std::int32_t b;
        float talent;
        float friendship;
        std::int32_t expected;
    };
    // An amber price is the basic price times 1.3 to the power of the level, rounded up: 100 at
    // level 10 is 1378.58…, so 1379. The seed prices fit a fifth of the argument with the fraction
    // dropped and a floor of 1: 14 gives 2, while 9 and -20 give 1.
    const std::vector<Case> cases = {
        {Formula::FoodOutput, 10, 1, 0, 0, 12},  {Formula::FoodPrice, 10, 1, 0, 0, 11},
        {Formula::FoodOutput, 7, 3, 0, 0, 11},   {Formula::FoodPrice, 7, 3, 0, 0, 10},
        {Formula::AmberOutput, 0, 0, 1, 0, 3},   {Formula::AmberOutput, 1, 0, 1, 0.5f, 6},
        {Formula::AmberPrice, 100, 0, 0, 0, 100}, {Formula::AmberPrice, 100, 1, 0, 0, 130},
        {Formula::AmberPrice, 100, 2, 0, 0, 169}, {Formula::AmberPrice, 100, 10, 0, 0, 1379},
        {Formula::SeedPrice, 0, 0, 0, 0, 1},     {Formula::SeedPrice, 5, 0, 0, 0, 1},
        {Formula::SeedPrice, 9, 0, 0, 0, 1},     {Formula::SeedPrice, 10, 0, 0, 0, 2},
        {Formula::SeedPrice, 14, 0, 0, 0, 2},    {Formula::SeedPrice, 60, 0, 0, 0, 12},
        {Formula::SeedPrice, -20, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        std::int32_t actual = 0;
        switch (c.formula) {
        case Formula::FoodOutput: actual = GlobalDefine::CalculateFoodOutput(c.a, c.b); break;
        case Formula::FoodPrice: actual = GlobalDefine::CalculateFoodPrice(c.a, c.b); break;
        case Formula::AmberOutput: actual = GlobalDefine::CalculateAmberOutput(c.a, c.talent, c.friendship); break;
        case Formula::AmberPrice: actual = GlobalDefine::CalculateAmberPrice(c.a, c.b); break;
        case Formula::SeedPrice: actual = GlobalDefine::CalculateSeedPrice(c.a); break;
        }
        EXPECT_EQ(actual, c.expected) << "formula " << static_cast<int>(c.formula) << " (" << c.a << ", " << c.b
                                      << ", " << c.talent << ", " << c.friendship << ")";
    }
}

TEST(GlobalDefineTest, PricesStayWithinTheirBounds) {
    for (std::int32_t basic : {1, 7, 10, 33, 100, 250}) {
        // At level 0 the factor is 1, so rounding up must not add anything to the basic price.
        EXPECT_EQ(GlobalDefine::CalculateAmberPrice(basic, 0), basic);
        for (std::int32_t level = 0; level <= GlobalDefine::max_level; ++level) {
            EXPECT_GE(GlobalDefine::CalculateAmberPrice(basic, level), basic);
            // Both sides are rounded to whole numbers, so the order has to hold after rounding
            // too: 10 at level 1 gives a price of 11 and an output of 12.
            EXPECT_LE(GlobalDefine::CalculateFoodPrice(basic, level), GlobalDefine::CalculateFoodOutput(basic, level));
        }
    }
}

TEST(GlobalDefineTest, ResultsThatAreNotNumbersGiveTheSmallestInteger) {
    // In C++ a cast to integer of a NaN, an infinity or a value out of range has no defined
    // result. The functions return this value instead, so a caller may see a large negative number
    // where it expects a price.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(GlobalDefine::CalculateAmberOutput(1, std::numeric_limits<float>::quiet_NaN(), 0), kMin);
    EXPECT_EQ(GlobalDefine::CalculateAmberOutput(1, std::numeric_limits<float>::infinity(), 0), kMin);
    EXPECT_EQ(GlobalDefine::CalculateAmberPrice(100, 1000), kMin) << "1.3^1000 overflows single precision";
    EXPECT_EQ(GlobalDefine::CeilToInt(3e9f), kMin) << "a result that does not fit";
    // This value fits exactly, so here the smallest integer is the true result and not the mark of
    // a failed conversion.
    EXPECT_EQ(GlobalDefine::TruncToInt(-2147483648.0f), kMin);
    // Truncation goes towards zero; rounding down would give -3.
    EXPECT_EQ(GlobalDefine::TruncToInt(-2.9f), -2);
}

TEST(GlobalDefineTest, PowOfGrowIsTheNearestFloatToOnePointThree) {
    EXPECT_EQ(GlobalDefine::pow_of_grow, static_cast<float>(1.3));
    // Which 1.3 the growth starts from shows in the prices: 1.3² × 300 is
    // 507 exactly, and so lies on the edge of the ceiling. The float nearest
    // 1.3 (1.29999995…) squared gives 506.99994 → 507; 1.3 taken in double,
    // its square rounded to the float 1.69000006, gives 507.00003 → 508.
    struct Case {
        std::int32_t basic;
        std::int32_t level;
        std::int32_t price;
    };
    // 600 at level 2 lies on the same kind of edge, at exactly 1014. The other two rows use levels
    // 1 and 0, which involve no squaring.
    for (const Case c : {Case{300, 2, 507}, Case{600, 2, 1014}, Case{100, 1, 130}, Case{300, 0, 300}}) {
        EXPECT_EQ(GlobalDefine::CalculateAmberPrice(c.basic, c.level), c.price) << c.basic << " at level " << c.level;
    }
}

TEST(GlobalDefineTest, ConvertToDatetimeCountsFromTheEpochInUtc) {
    using namespace std::chrono;
    // Splits a time into its date and the seconds since midnight. floor goes to the earlier day
    // even before 1970: -1 gives 31 December 1969 and 86399, where a truncating cast would give 1
    // January 1970 and -1.
    auto civil = [](std::int64_t unixtime) {
        sys_seconds time = GlobalDefine::ConvertToDatetime(unixtime);
        sys_days day = floor<days>(time);
        return std::pair{year_month_day(day), hh_mm_ss<seconds>(time - day).to_duration().count()};
    };
    EXPECT_EQ(civil(0), std::pair(year_month_day(year(1970), month(1), day(1)), std::int64_t{0}));
    EXPECT_EQ(civil(-1), std::pair(year_month_day(year(1969), month(12), day(31)), std::int64_t{86399}));
    // 1700000000 is 19675 days of 86400 seconds and 80000 seconds more; 79200 of those are 22
    // hours, and 800 are 13 minutes 20 seconds.
    EXPECT_EQ(civil(1700000000), std::pair(year_month_day(year(2023), month(11), day(14)), std::int64_t{79200 + 800}));
}

TEST(GlobalDefineTest, ConstantsAndLanguages) {
    EXPECT_EQ(GlobalDefine::DefaultTileCoordinate, (Vec2Int{10, 10}));
    EXPECT_FALSE(GlobalDefine::IsMobilePlatform());
    std::vector<std::int32_t> codes;
    for (SystemLanguage language : GlobalDefine::Languages) codes.push_back(static_cast<std::int32_t>(language));
    // Compares the numbers in order, so the test fails if a language is moved in the list or its
    // enumeration value changes.
    EXPECT_EQ(codes, (std::vector<std::int32_t>{41, 10, 34, 28, 30, 22, 23, 36, 39, 20, 40}));
}

} // namespace
} // namespace atl::game
