/*
 * Queues released frames and commits them in order, one committing thread at a time. `mutex_`
 * guards the queue, the flag and the error. `committing_` keeps other threads out while the lock
 * is dropped around a commit, and `idle_` tells waiters that it has cleared.
 */
#include "engine/released_commits.h"

#include <utility>

namespace vantelor {

ReleasedCommits::ReleasedCommits(std::function<void(PendingFrame&)> commit, std::size_t most)
    : commit_(std::move(commit)), most_(most < 1 ? 1 : most) {}

// Frames still queued are not committed here; Finish must run first for that.
ReleasedCommits::~ReleasedCommits() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !committing_; });
}

void ReleasedCommits::Release(PendingFrame frame) {
  std::unique_lock lock(mutex_);
  if (error_) {
    lock.unlock();
    return;  // dropped, with its temporaries, outside the lock
  }
  queue_.push_back(std::move(frame));
  // With `most_` at 3, two frames may wait; the third makes the caller commit.
  if (queue_.size() < most_) return;
  idle_.wait(lock, [this] { return !committing_; });
  CommitAll(lock);
}

void ReleasedCommits::CommitReleased() {
  // A thread that finds the mutex taken leaves at once instead of waiting.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || committing_ || queue_.empty()) return;
  CommitAll(lock);
}

void ReleasedCommits::Finish() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !committing_; });
  CommitAll(lock);
  // `error_` is never cleared, so later calls raise it again.
  if (error_) std::rethrow_exception(error_);
}

void ReleasedCommits::RaiseError() {
  const std::lock_guard lock(mutex_);
  if (error_) std::rethrow_exception(error_);
}

void ReleasedCommits::CommitAll(std::unique_lock<std::mutex>& lock) {
  committing_ = true;
  while (!queue_.empty() && !error_) {
    PendingFrame frame = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked so that Release can queue frames during the commit.
    lock.unlock();
    std::exception_ptr failed;
    try {
      commit_(frame);
    } catch (...) {
      failed = std::current_exception();
    }
    // The frame's files are closed and its leftovers removed outside the lock.
    frame = PendingFrame{};
    lock.lock();
    if (failed) error_ = failed;
  }
  std::deque<PendingFrame> dropped;
  if (error_) dropped.swap(queue_);
  committing_ = false;
  lock.unlock();
  idle_.notify_all();
  dropped.clear();
  // Callers expect the lock held again: Finish reads `error_` next.
  lock.lock();
}

}  // namespace vantelor
