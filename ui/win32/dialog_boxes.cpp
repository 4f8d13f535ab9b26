/*
 * Opens three kinds of modal box: a task dialog for the overwrite question, a dialog built in
 * memory for the folder name, and a plain message box. Each call blocks until its box is closed,
 * and the two questions turn the button pressed into their result. A non-empty BoxShown callback
 * receives the box's window by the route that kind of box offers: the task dialog's creation
 * notice, a message the folder dialog posts to itself, or a thread hook set around MessageBoxW.
 */
#include "ui/win32/dialog_boxes.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace vantelor {
namespace {

// A hook that reports the next dialog box the thread opens, for the boxes that take no callback.
thread_local const BoxShown* pendingShown = nullptr;
// A hook procedure gets no data of its own, so the callback and the hook's handle reach it through
// these variables, one pair per thread like the hook itself.
thread_local HHOOK pendingHook = nullptr;

LRESULT CALLBACK ReportActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && pendingShown != nullptr) {
    const BoxShown* shown = pendingShown;
    // Cleared before the callback runs, so that later activations, even those the callback causes,
    // are not reported again.
    pendingShown = nullptr;
    const HWND box = reinterpret_cast<HWND>(wParam);
    // After the box has finished starting: it takes its clicks then.
    PostMessageW(box, WM_NULL, 0, 0);
    (*shown)(box);
  }
  return CallNextHookEx(pendingHook, code, wParam, lParam);
}

// Keeps the hook in place for its own lifetime. It holds the address of `shown`, which must
// outlive it; an empty callback installs no hook.
class ReportNextBox {
 public:
  explicit ReportNextBox(const BoxShown& shown) {
    if (!shown) return;
    pendingShown = &shown;
    pendingHook = SetWindowsHookExW(WH_CBT, ReportActivation, nullptr, GetCurrentThreadId());
  }
  ~ReportNextBox() {
    pendingShown = nullptr;
    if (pendingHook != nullptr) UnhookWindowsHookEx(pendingHook);
    pendingHook = nullptr;
  }
  ReportNextBox(const ReportNextBox&) = delete;
  ReportNextBox& operator=(const ReportNextBox&) = delete;
};

// A dialog template in memory: the header, then each item aligned on four bytes.
class DialogTemplate {
 public:
  DialogTemplate(const wchar_t* title, short width, short height) {
    Align();
    DLGTEMPLATE header{};
    header.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header.cx = width;
    header.cy = height;
    Add(&header, sizeof header);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    // DS_SETFONT makes the system read a point size and then a font name after the title; without
    // these two the items would be read from the wrong place.
    Word(8);
    Text(L"MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const wchar_t* text) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Add(&item, sizeof item);
    // 0xFFFF says that the next word is a class atom, not the start of a class name. The zero word
    // after the text means no creation data.
    Word(0xFFFF);
    Word(kind);
    Text(text);
    Word(0);
    // The header's count must match the items appended. It is reached through data() each time
    // because growing the vector may move the bytes.
    ++reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit;
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Add(const void* data, std::size_t size) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  void Word(WORD value) { Add(&value, sizeof value); }
  void Text(const wchar_t* text) { Add(text, (wcslen(text) + 1) * sizeof(wchar_t)); }
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<unsigned char> bytes_;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;

struct FolderNameState {
  const BoxShown* Shown;
  std::wstring Name;
};

// The state pointer is null until WM_INITDIALOG stores it; the branches that use it, WM_APP and
// OK, run after that.
INT_PTR CALLBACK FolderNameProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<FolderNameState*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      // 255 characters and the closing zero just fill the 256-character buffer read on OK.
      SendDlgItemMessageW(box, kFolderNameEdit, EM_LIMITTEXT, 255, 0);
      state = reinterpret_cast<FolderNameState*>(lParam);
      // Posted rather than called here, so that the callback runs from the message loop, once the
      // initialisation is over.
      if (*state->Shown) PostMessageW(box, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      (*state->Shown)(box);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        wchar_t name[256] = {};
        GetDlgItemTextW(box, kFolderNameEdit, name, 256);
        state->Name = name;
        EndDialog(box, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

OverwriteAnswer AskOverwriteBox(HWND owner, const std::wstring& path, const BoxShown& shown) {
  const std::wstring text = L"Remplacer le fichier " + path;
  const TASKDIALOG_BUTTON buttons[] = {{kYesButton, L"&Yes"}, {kNoButton, L"&No"}, {kAllButton, L"&All"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = L"Warning";
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = text.c_str();
  config.cButtons = 3;
  config.pButtons = buttons;
  config.nDefaultButton = kYesButton;
  // The lambda captures nothing, as a plain function pointer is needed; `shown` travels as the
  // callback data and stays valid because TaskDialogIndirect returns only after the box closes.
  config.pfCallback = [](HWND box, UINT notification, WPARAM, LPARAM, LONG_PTR data) -> HRESULT {
    const auto* report = reinterpret_cast<const BoxShown*>(data);
    if (notification == TDN_CREATED && *report) (*report)(box);
    return S_OK;
  };
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&shown);
  int pressed = IDCANCEL;
  // A box that could not be opened counts as No; so does the IDCANCEL of Esc or the close button,
  // which falls through to the last return.
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return OverwriteAnswer::No;
  if (pressed == kYesButton) return OverwriteAnswer::Yes;
  if (pressed == kAllButton) return OverwriteAnswer::All;
  return OverwriteAnswer::No;
}

std::optional<std::wstring> AskFolderNameBox(HWND owner, const BoxShown& shown) {
  DialogTemplate dialog(L"Nouveau répertoire", 200, 56);
  dialog.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 10, 186, 14, kFolderNameEdit, kEditClass, L"");
  dialog.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 34, 50, 14, IDOK, kButtonClass, L"OK");
  dialog.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 34, 50, 14, IDCANCEL, kButtonClass, L"Cancel");
  FolderNameState state{&shown, {}};
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, FolderNameProc,
                                                 reinterpret_cast<LPARAM>(&state));
  // Cancelling and a failure to open the dialog both give nothing, while OK on an empty box gives
  // an empty string, which the caller must tell apart.
  if (answer != IDOK) return std::nullopt;
  return state.Name;
}

void ShowBox(HWND owner, const std::wstring& title, const std::wstring& text, UINT icon, const BoxShown& shown) {
  // A named object, so that the hook lasts until the message box has closed; a temporary would be
  // gone before it opened.
  const ReportNextBox report(shown);
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
}

}  // namespace vantelor
