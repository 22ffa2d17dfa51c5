/*
 * Runs batches on pools with and without workers, counting in one atomic per job how often each
 * was run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/backend/sdl/RasterPool.h"

namespace {

TEST(RasterPoolTest, EveryJobOfABatchRunsOnceBeforeTheBatchReturns) {
    const struct {
        int workers;
        std::size_t jobs;
    } cases[] = {{0, 5}, {3, 0}, {3, 1}, {3, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.jobs << " jobs");
        plat::RasterPool pool(c.workers);
        // One pool takes three batches in turn, so nothing of a finished batch may leak into the
        // next.
        for (int batch = 0; batch < 3; ++batch) {
            std::vector<std::atomic<int>> runs(c.jobs);
            pool.RunBatch(c.jobs, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < c.jobs; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
        }
    }
}

}  // namespace
