// The poll loop: a quit ends it at once whether frames run or not, the quit signals end
// it, the frame timer ticks only while on, and a source's time limit wakes it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "loop.h"

namespace {

int connectionPrepares = 0, connectionDispatches = 0, sourceDispatches = 0, frames = 0;
bool quitInPrepare = false;
int pipeEnds[2] = {-1, -1};

int prepareConnection(int& fd, short&)
{
    ++connectionPrepares;
    if (quitInPrepare)
        quitLoop();
    fd = -1;
    return -1;
}

void dispatchConnection(short)
{
    ++connectionDispatches;
}

void noPauseHook() {}

// Ends the loop on the third tick and stops the timer, as a hidden overlay does.
void frameThenQuit()
{
    if (++frames == 3) {
        setFrameTimer(false);
        quitLoop();
    }
}

int preparePipe(int& fd, short& events)
{
    fd = pipeEnds[0];
    events = POLLIN;
    return -1;
}

void quitOnInput(short revents)
{
    ++sourceDispatches;
    if (revents & POLLIN)
        quitLoop();
}

int prepareSoonWake(int& fd, short&)
{
    fd = -1;
    return 5;
}

void quitOnThirdWake(short revents)
{
    EXPECT_EQ(revents, 0);
    if (++sourceDispatches == 3)
        quitLoop();
}

// Each test starts a fresh loop; a loop that never ends is killed by the alarm.
class Loop : public ::testing::Test {
protected:
    void SetUp() override
    {
        connectionPrepares = connectionDispatches = sourceDispatches = frames = 0;
        quitInPrepare = false;
        ASSERT_TRUE(startLoop({{prepareConnection, dispatchConnection}, frameThenQuit, noPauseHook}));
        alarm(10);
    }
    void TearDown() override { alarm(0); }
};

TEST_F(Loop, AQuitInTheConnectionsPrepareEndsItBeforeItSleeps)
{
    quitInPrepare = true;
    addLoopSource({preparePipe, quitOnInput});
    EXPECT_TRUE(runLoop());
    EXPECT_EQ(connectionPrepares, 1);
    EXPECT_EQ(connectionDispatches, 1);  // the connection's prepare is always answered
    EXPECT_EQ(sourceDispatches, 0);
}

TEST_F(Loop, ASourceThatQuitsEndsItWithTheFrameTimerOff)
{
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    addLoopSource({preparePipe, quitOnInput});
    EXPECT_TRUE(runLoop());
    EXPECT_EQ(sourceDispatches, 1);
    EXPECT_EQ(frames, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(Loop, EachQuitSignalEndsIt)
{
    for (int quitSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(quitSignal);
        ASSERT_TRUE(startLoop({{prepareConnection, dispatchConnection}, frameThenQuit, noPauseHook}));
        raise(quitSignal);  // blocked since startLoop, so it waits for the loop to read it
        EXPECT_TRUE(runLoop());
        EXPECT_EQ(connectionPrepares, 1);
        connectionPrepares = 0;
    }
}

TEST_F(Loop, TheFrameTimerTicksWhileOn)
{
    setFrameTimer(true);
    EXPECT_TRUE(runLoop());
    EXPECT_EQ(frames, 3);
}

TEST_F(Loop, ASourcesTimeLimitWakesIt)
{
    addLoopSource({prepareSoonWake, quitOnThirdWake});
    EXPECT_TRUE(runLoop());
    EXPECT_EQ(sourceDispatches, 3);
    EXPECT_EQ(frames, 0);
}

}  // namespace
