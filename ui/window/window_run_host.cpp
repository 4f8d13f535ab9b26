/*
 * Passes what a run reports straight on to the window and hands the overwrite answer back to the
 * run. Nothing is stored or queued here, so a call returns only when the window's own method has.
 */
#include "ui/window/window_run_host.h"

#include "ui/window/main_window.h"

namespace vantelor {

void WindowRunHost::SetStatus(const std::string& text) { form_.SetStatus(text); }
void WindowRunHost::AppendStatus(const std::string& text) { form_.AppendStatus(text); }
// The leading space separates the note from the text before it: "late" is passed on as "
// (attention : late)".
void WindowRunHost::Warn(const std::string& text) { form_.AppendStatus(" (attention : " + text + ")"); }
void WindowRunHost::SetProgressMax(int maximum) { form_.SetProgressMax(maximum); }
void WindowRunHost::SetProgressPosition(int position) { form_.SetProgressPosition(position); }
void WindowRunHost::ClearPreview() { form_.ClearPreview(); }
void WindowRunHost::ShowPreview(const Bitmap& frame, int width, int height) { form_.ShowPreview(frame, width, height); }
void WindowRunHost::ShowMessage(const std::string& text) { form_.ShowMessage(text); }
OverwriteAnswer WindowRunHost::AskOverwrite(const std::string& path) { return form_.AskOverwrite(path); }
void WindowRunHost::RepaintNow() { form_.RepaintNow(); }

}  // namespace vantelor
