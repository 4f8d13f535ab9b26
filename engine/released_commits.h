#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "formats/frame_writers.h"

namespace vantelor {

// The commits (renames) of frames that the run's thread has released, in film order, that need no
// question and cannot stop the run: done in that order by whichever thread is free, one thread at a
// time, while the run's thread goes on with the next frames. The first commit that fails ends them:
// the frames released after it are dropped with their temporaries, and the error is raised on the
// run's thread.
class ReleasedCommits {
 public:
  // `commit` puts one frame's files under their names; `most` frames wait at most, beyond which the
  // run's thread commits them itself.
  ReleasedCommits(std::function<void(PendingFrame&)> commit, std::size_t most);
  ~ReleasedCommits();
  ReleasedCommits(const ReleasedCommits&) = delete;
  ReleasedCommits& operator=(const ReleasedCommits&) = delete;

  // The run's thread: the next frame in film order.
  void Release(PendingFrame frame);
  // Any thread: commits what is released, in order, unless another thread is at it already.
  void CommitReleased();
  // The run's thread: every released frame committed (by this thread if need be); raises the first
  // error met.
  void Finish();
  // The run's thread: raises the first error met so far.
  void RaiseError();

 private:
  // With the lock held and no other thread committing: commits until nothing is left.
  void CommitAll(std::unique_lock<std::mutex>& lock);

  const std::function<void(PendingFrame&)> commit_;
  const std::size_t most_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<PendingFrame> queue_;
  bool committing_ = false;
  std::exception_ptr error_;
};

}  // namespace vantelor
