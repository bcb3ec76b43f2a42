/*
 * Checks that the progress line stays silent on an output that is no terminal, and that a cancel
 * request is held until messages are pumped.
 */
#include "platform/Progress_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProgressLine, DrawsNothingWhenTheOutputIsNoTerminal) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    Progress_line progress(pipe_ends[1]);
    progress.set_caption("Compiling Pass 1");
    progress.set_maximum(10);
    progress.set_position(5);
    progress.finish();
    EXPECT_FALSE(progress.draws());
    EXPECT_TRUE(progress.last_line().empty());
    // Once the only write end is closed, reading the empty pipe returns 0 instead of blocking.
    close(pipe_ends[1]);
    char byte;
    EXPECT_EQ(read(pipe_ends[0], &byte, 1), 0); // nothing was written
    close(pipe_ends[0]);
}

TEST(ProgressLine, ACancelRequestRunsItsActionOnceAtTheNextPump) {
    int cancels = 0;
    install_cancel_handler([&] { ++cancels; });
    pump_messages();
    EXPECT_EQ(cancels, 0);
    raise_cancel_request();
    EXPECT_EQ(cancels, 0); // the request waits for the pump
    pump_messages();
    pump_messages();
    EXPECT_EQ(cancels, 1);
    // The action refers to a local, so it must not outlive the test.
    install_cancel_handler(nullptr);
}

} // namespace
