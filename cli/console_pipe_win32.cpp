/*
 * Puts an anonymous pipe in place of the given descriptors and passes what arrives there to the
 * real console or pipe on a second thread. The constructor installs the pipe before it starts
 * PassOn, which reads until the last write end closes and hands the bytes to Put. Finish closes
 * those write ends first and joins the thread after, then releases the handles the thread was
 * using.
 */
#include <windows.h>
// io.h and fcntl.h after windows.h.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "cli/console_pipe.h"
#include "platform/temporary_registry.h"
#include "platform/win32_support.h"

namespace vantelor {
namespace {

// Exit code of a program whose output was closed, as a shell shows a death by SIGPIPE.
constexpr UINT kExitClosedOutput = 141;

// Runs on the passing thread while the main one may be blocked writing to the full pipe, so the
// process is ended from here; ExitProcess unwinds no stack, hence the temporaries go first.
[[noreturn]] void EndForClosedOutput() {
  RemoveAllTemporaries();
  ExitProcess(kExitClosedOutput);
}

// How many bytes of `text` end on a whole UTF-8 sequence.
std::size_t WholeSequences(const std::string& text) {
  std::size_t end = text.size();
  std::size_t back = 0;
  while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
  // Steps back over continuation bytes to the lead byte and compares the length it announces with
  // the bytes present. "aé" cut after C3 has back 0 and length 2, so 1 is returned; with A9 there
  // too, back is 1 and all 3 bytes count.
  if (back < end) {
    const unsigned char lead = static_cast<unsigned char>(text[end - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > back + 1) return end - 1 - back;
  }
  return end;
}

}  // namespace

ConsolePipe::ConsolePipe(void* target, bool console, std::initializer_list<int> descriptors)
    : console_(console) {
  // Our own handle: the descriptors' handles close when the pipe takes their place.
  HANDLE own = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), target, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) return;
  target_ = own;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
    CloseHandle(own);
    return;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_BINARY);
  if (fd < 0) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    CloseHandle(own);
    return;
  }
  // Set only once the pipe is complete: a null readEnd_ tells Finish that the descriptors were
  // left alone and no thread runs.
  readEnd_ = readEnd;
  int k = 0;
  for (int descriptor : descriptors) {
    std::fflush(descriptor == 1 ? stdout : stderr);
    _dup2(fd, descriptor);
    fds_[k++] = descriptor;
  }
  // The descriptors must hold the only write ends, or ReadFile would never see the end of the pipe
  // and Finish would wait forever.
  _close(fd);
  thread_ = std::thread([this] { PassOn(); });
}

ConsolePipe::~ConsolePipe() { Finish(); }

void ConsolePipe::Finish() {
  if (finished_ || readEnd_ == nullptr) return;
  finished_ = true;
  std::fflush(stdout);
  std::fflush(stderr);
  for (int fd : fds_) {
    if (fd >= 0) _close(fd);
  }
  thread_.join();
  CloseHandle(readEnd_);
  CloseHandle(target_);
}

void ConsolePipe::PassOn() {
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (!console_) {
      Put(buffer, got);
      continue;
    }
    pending.append(buffer, got);
    // Whole lines; the rest too (a question, the progress bar) once nothing more is waiting.
    DWORD waiting = 0;
    PeekNamedPipe(readEnd_, nullptr, 0, nullptr, &waiting, nullptr);
    const std::size_t lineEnd = pending.rfind('\n');
    // With "ab\ncd" pending, 3 bytes go out while more is waiting, and all 5 once the pipe is
    // empty.
    const std::size_t ready = waiting == 0 ? WholeSequences(pending) : lineEnd == std::string::npos ? 0 : lineEnd + 1;
    if (ready == 0) continue;
    Put(pending.data(), static_cast<unsigned long>(ready));
    pending.erase(0, ready);
  }
  // A sequence still cut short when the pipe closes is passed on as it is.
  if (console_ && !pending.empty()) Put(pending.data(), static_cast<unsigned long>(pending.size()));
}

void ConsolePipe::Put(const char* bytes, unsigned long size) {
  if (console_) {
    const std::wstring text = WidenUtf8(std::string_view(bytes, size));
    std::size_t done = 0;
    // One call may take only part of the text, so the loop goes on from what was written.
    while (done < text.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(target_, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
          written == 0) {
        EndForClosedOutput();
      }
      done += written;
    }
    return;
  }
  unsigned long done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(target_, bytes + done, size - done, &written, nullptr) || written == 0) EndForClosedOutput();
    done += written;
  }
}

}  // namespace vantelor
