// The random source: the exact generator, its mask and range, and the seed from the timer.
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/fake_host.h"

namespace morvel {
namespace {

TEST(Random, FirstDrawsFromStateZero) {
    struct Case {
        int16_t n, mask;
        uint16_t result;
        uint32_t state;
    } cases[] = {
        // state 0 -> 0x17B99; (0x17B99 >> 15) & 0x1FFF = 2, minus 0x1000 = 0xF002.
        {100, 127, 2, 0x00017B99u}, {1, 127, 0, 0x00017B99u}, {0, 127, 0, 0}, {-4, 127, 0, 0}, {12, 7, 2, 0x00017B99u},
    };
    for (const Case& c : cases) {
        random_state = 0;
        EXPECT_EQ(random_below(c.n, c.mask), c.result) << c.n << " " << c.mask;
        EXPECT_EQ(random_state, c.state) << c.n << " " << c.mask;
    }
}

TEST(Random, SequenceFromStateZero) {
    // The states of the generator x * 0x41FBF0E7 + 0x17B99 and the draws with mask 127, n 100.
    random_state = 0;
    uint32_t expected_state = 0;
    for (int i = 0; i < 50; ++i) {
        expected_state = expected_state * 1107030247u + 97177u;
        uint16_t expected = static_cast<uint16_t>((expected_state >> 15) & 127u) % 100u;
        ASSERT_EQ(random_below(100, 127), expected) << i;
        ASSERT_EQ(random_state, expected_state) << i;
    }
}

TEST(Random, ExactValues) {
    // Mask 15, n 6 from state 0: the states and the draws worked out by hand.
    struct Step {
        uint32_t state;
        uint16_t result;
    } steps[] = {{0x00017B99u, 2}, {0x6D3A72A8u, 4}, {0x6DF47131u, 2}, {0xCDBC8ED0u, 3}, {0x40F95949u, 2}};
    random_state = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(random_below(6, 15), step.result);
        EXPECT_EQ(random_state, step.state);
    }
}

TEST(Random, MaskCapsTheRange) {
    random_state = 0;
    bool seen[12] = {};
    for (int i = 0; i < 2000; ++i) {
        uint16_t r = random_below(12, 7);
        ASSERT_LT(r, 8u);
        seen[r] = true;
    }
    for (int v = 0; v < 8; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST(Random, LargeMaskUsesTheSignedRawDraw) {
    // With a mask of 0x1FFF the raw value minus 0x1000 wraps in 16 bits before the reduction.
    random_state = 0;
    EXPECT_EQ(random_below(30000, 0x1FFF), 0x1002u);  // 0xF002 & 0x1FFF = 0x1002
}

TEST(Random, SeedFromTimerTicks) {
    testing::FakeHost h;
    install_host(&h);
    h.ticks = 123456;
    seed_random();
    EXPECT_EQ(random_state, 123456u);
}

}  // namespace
}  // namespace morvel
