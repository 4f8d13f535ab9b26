#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vantelor {

// Items 0 to count-1 made by `make(k, worker)` on worker threads, and taken in order, one by one, on
// the thread that calls Take. Workers run at most `ahead` items past the last one taken, so memory
// and open files stay bounded. A worker takes `batch` consecutive items at a time and hands them over
// together, so that small items do not each pay for the hand-over. Destroying the pipeline stops the
// workers and drops every item not taken: whatever those items own (temporary files) goes with them.
template <typename Item>
class OrderedPipeline {
 public:
  using Make = std::function<Item(int k, int worker)>;

  OrderedPipeline(int workers, int count, int ahead, Make make, int batch = 1)
      : count_(count), ahead_(std::max(ahead, batch)), batch_(batch < 1 ? 1 : batch), make_(std::move(make)) {
    threads_.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) threads_.emplace_back([this, w] { Work(w); });
  }

  ~OrderedPipeline() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  OrderedPipeline(const OrderedPipeline&) = delete;
  OrderedPipeline& operator=(const OrderedPipeline&) = delete;

  // The next item in order; waits until a worker has made it.
  Item Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return done_.count(taken_) != 0; });
    auto node = done_.extract(taken_);
    ++taken_;
    // A worker waits for room for a whole batch: it is woken only once there is.
    const bool room = next_ < count_ && next_ + std::min(batch_, count_ - next_) <= taken_ + ahead_;
    lock.unlock();
    if (room) room_.notify_one();
    return std::move(node.mapped());
  }

 private:
  void Work(int worker) {
    std::vector<Item> made;
    for (;;) {
      int first = 0;
      int n = 0;
      {
        std::unique_lock lock(mutex_);
        // A whole batch within the bound: no item runs past `ahead` beyond the last one taken.
        room_.wait(lock, [this] {
          return stopping_ || next_ >= count_ || next_ + std::min(batch_, count_ - next_) <= taken_ + ahead_;
        });
        if (stopping_ || next_ >= count_) return;
        first = next_;
        n = std::min(batch_, count_ - next_);
        next_ += n;
      }
      made.clear();
      for (int k = first; k < first + n; ++k) {
        made.push_back(make_(k, worker));
        // After a stop the rest of the batch is not made; what was made is dropped as the worker leaves.
        if (stopping_.load(std::memory_order_relaxed)) return;
      }
      {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (int i = 0; i < n; ++i) done_.emplace(first + i, std::move(made[static_cast<std::size_t>(i)]));
        // Only the taking thread waits for items; wake it only for the one it waits for.
        if (taken_ < first || taken_ >= first + n) continue;
      }
      ready_.notify_one();
    }
  }

  const int count_;
  const int ahead_;
  const int batch_;
  Make make_;
  std::mutex mutex_;
  std::condition_variable ready_;  // the taking thread: the next item is there
  std::condition_variable room_;   // the workers: an item may be started, or the pipeline stops
  std::map<int, Item> done_;
  int next_ = 0;
  int taken_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;
};

}  // namespace vantelor
