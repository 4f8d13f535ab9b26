#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vantelor {

// Items 0 to count-1 made by `make(k, worker)` on worker threads, and taken in order, one by one, on
// the thread that calls Take. Workers run at most `ahead` items past the last one taken, so memory
// and open files stay bounded. Destroying the pipeline stops the workers and drops every item not
// taken: whatever those items own (temporary files) goes with them.
template <typename Item>
class OrderedPipeline {
 public:
  using Make = std::function<Item(int k, int worker)>;

  OrderedPipeline(int workers, int count, int ahead, Make make)
      : count_(count), ahead_(ahead), make_(std::move(make)) {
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
    lock.unlock();
    // One more item may now be started.
    room_.notify_one();
    return std::move(node.mapped());
  }

 private:
  void Work(int worker) {
    for (;;) {
      int k = 0;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return stopping_ || next_ >= count_ || next_ < taken_ + ahead_; });
        if (stopping_ || next_ >= count_) return;
        k = next_++;
      }
      Item item = make_(k, worker);
      {
        const std::lock_guard lock(mutex_);
        // After a stop the item is dropped here, outside the map, as the worker leaves.
        if (stopping_) return;
        done_.emplace(k, std::move(item));
        // Only the taking thread waits for items; wake it only for the one it waits for.
        if (k != taken_) continue;
      }
      ready_.notify_one();
    }
  }

  const int count_;
  const int ahead_;
  Make make_;
  std::mutex mutex_;
  std::condition_variable ready_;  // the taking thread: the next item is there
  std::condition_variable room_;   // the workers: an item may be started, or the pipeline stops
  std::map<int, Item> done_;
  int next_ = 0;
  int taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vantelor
