#include "engine/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace vantelor {
namespace {

// Work of uneven length, so that items finish out of order.
void UnevenWork(int k) { std::this_thread::sleep_for(std::chrono::microseconds((k * 7919) % 13 * 50)); }

TEST(OrderedPipelineTest, TakesItemsInOrderWithAtMostAheadInFlight) {
  constexpr int kCount = 300;
  constexpr int kAhead = 4;  // fewer than the workers, so that the bound is what holds them back
  std::atomic<int> started{0};
  std::atomic<int> taken{0};
  std::atomic<int> mostInFlight{0};
  OrderedPipeline<int> pipeline(8, kCount, kAhead, [&](int k, int) {
    const int inFlight = ++started - taken.load();
    int most = mostInFlight.load();
    while (inFlight > most && !mostInFlight.compare_exchange_weak(most, inFlight)) {
    }
    UnevenWork(k);
    return k;
  });
  for (int k = 0; k < kCount; ++k) {
    ASSERT_EQ(pipeline.Take(), k);
    ++taken;
  }
  EXPECT_EQ(started.load(), kCount);
  // The test counts a Take once it has returned, so one more may be seen as started.
  EXPECT_LE(mostInFlight.load(), kAhead + 1);
  EXPECT_GT(mostInFlight.load(), 1);  // the workers did run side by side
}

TEST(OrderedPipelineTest, BatchesKeepTheOrderAndTheBound) {
  constexpr int kCount = 1000;
  constexpr int kAhead = 24;
  std::atomic<int> started{0};
  std::atomic<int> taken{0};
  std::atomic<int> mostInFlight{0};
  std::vector<int> workerOf(kCount, -1);
  OrderedPipeline<int> pipeline(
      4, kCount, kAhead,
      [&](int k, int worker) {
        const int inFlight = ++started - taken.load();
        int most = mostInFlight.load();
        while (inFlight > most && !mostInFlight.compare_exchange_weak(most, inFlight)) {
        }
        workerOf[static_cast<std::size_t>(k)] = worker;
        UnevenWork(k);
        return k;
      },
      5);
  for (int k = 0; k < kCount; ++k) {
    ASSERT_EQ(pipeline.Take(), k);
    ++taken;
  }
  EXPECT_LE(mostInFlight.load(), kAhead + 1);
  // Each run of five frames from the first was made by one worker.
  for (int k = 0; k < kCount; ++k) EXPECT_EQ(workerOf[static_cast<std::size_t>(k)], workerOf[static_cast<std::size_t>(k / 5 * 5)]);
}

// An item that counts its own end, as a frame's temporaries are removed with it.
struct Tracked {
  std::shared_ptr<std::atomic<int>> Ended;
  int K = 0;
  Tracked(std::shared_ptr<std::atomic<int>> ended, int k) : Ended(std::move(ended)), K(k) {}
  Tracked(Tracked&& other) noexcept : Ended(std::move(other.Ended)), K(other.K) {}
  ~Tracked() {
    if (Ended) ++*Ended;
  }
};

TEST(OrderedPipelineTest, StoppingEarlyEndsEveryItemNotTaken) {
  for (const int batch : {1, 3}) {
    auto ended = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> made{0};
    {
      OrderedPipeline<Tracked> pipeline(
          4, 1000, 8,
          [&](int k, int) {
            ++made;
            UnevenWork(k);
            return Tracked(ended, k);
          },
          batch);
      for (int k = 0; k < 5; ++k) EXPECT_EQ(pipeline.Take().K, k);
    }
    // Five taken and ended by the loop; every other item made was ended by the pipeline.
    EXPECT_EQ(ended->load(), made.load()) << batch;
    EXPECT_LE(made.load(), 5 + 8) << batch;
  }
}

}  // namespace
}  // namespace vantelor
