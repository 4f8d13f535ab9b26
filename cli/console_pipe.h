#pragma once
// Windows only (cli/console_pipe_win32.cpp): what stands between the C runtime's standard streams and a
// console or a pipe.

#include <initializer_list>
#include <thread>

namespace vantelor {

// A pipe put in place of one or two standard streams (the C runtime's descriptors), with a thread
// that passes on what the program writes: to a console as UTF-16 through WriteConsoleW, whole lines at
// a time (the console's code page is never changed), and to a pipe as the same bytes. A write that
// fails (the console or the reader gone: "| more" quit early) ends the program at once and silently,
// as SIGPIPE does on POSIX: its temporaries removed, exit code 141.
class ConsolePipe {
 public:
  // `target` is the console or pipe handle the descriptors wrote to; `descriptors` lists 1, 2 or both.
  ConsolePipe(void* target, bool console, std::initializer_list<int> descriptors);
  ~ConsolePipe();
  ConsolePipe(const ConsolePipe&) = delete;
  ConsolePipe& operator=(const ConsolePipe&) = delete;

  // Closes the descriptors (after flushing the C streams) and waits until everything written is passed
  // on.
  void Finish();

 private:
  void PassOn();
  void Put(const char* bytes, unsigned long size);

  void* target_ = nullptr;
  bool console_;
  int fds_[2] = {-1, -1};
  void* readEnd_ = nullptr;
  std::thread thread_;
  bool finished_ = false;
};

}  // namespace vantelor
