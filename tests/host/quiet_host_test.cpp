// The quiet host's way out: its message alone on the error output, and the status its program
// gave it.
#include "host/quiet_host.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(QuietHostDeathTest, LeavesWithItsMessageAndTheStatusItWasGiven) {
    QuietHost failing(2);
    EXPECT_EXIT(failing.leave("CaNNoT oPeN"), ::testing::ExitedWithCode(2), "^CaNNoT oPeN\n$");
    QuietHost done(0);
    EXPECT_EXIT(done.leave(""), ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(done.leave(nullptr), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace morvel
