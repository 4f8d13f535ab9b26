/*
 * Builds the conversion form out of Win32 controls and acts as the view that model_ reads and
 * drives. Messages enter at WindowProc, go on to Handle and, for clicks, through Clicked to the
 * model; the model's answers come back through the setters, which find their window in controls_.
 * PreTranslate sees queued messages before they are dispatched and, while running_ is set, drops
 * input that cannot stop the run. Post queues work for the window's own thread. CreateControls has
 * to finish before the model starts, because the accessors expect their control to exist.
 */
#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "platform/win32_support.h"
#include "ui/model/app_texts.h"

namespace vantelor {
namespace {

constexpr wchar_t kWindowClass[] = L"VantelorWindow";
constexpr wchar_t kPreviewClass[] = L"VantelorPreview";
// Private message whose lParam is a heap-allocated std::function; whoever takes the message out of
// the queue has to delete it.
constexpr UINT kPostedCall = WM_APP + 1;
constexpr int kColourItemId = 300;
constexpr int kBrowseId = 310;
constexpr int kSerFileCommand = 311;
constexpr int kAviFileCommand = 312;
constexpr int kObservationTextLimit = 65;
// Client area, without frame or title bar, in pixels at 96 dpi. Scaled turns this and the places
// below into real pixels.
constexpr SIZE kWindowSize{639, 528};
constexpr RECT kTreePlace{8, 248, 8 + 273, 248 + 201};
constexpr RECT kPreviewPlace{304, 208, 304 + 320, 208 + 240};
// Seconds as typed: digits with "," or "." before the fraction; the interval may start with "1/".
const wchar_t* const kSecondsPattern = L"[0-9]*([.,][0-9]*)?";
// Both patterns are tested after each key, so they must also match unfinished entries: "1/" passes
// on the way to "1/25", and so does a lone ",". A stricter pattern would block the typing itself.
const wchar_t* const kIntervalPattern = L"(1/)?[0-9]*([.,][0-9]*)?";

// Ids follow the enum's order from 100 up, and Clicked subtracts 100 to get the control back. They
// must stay below kColourItemId, where the ids outside the enum begin.
int IdOf(Control control) { return 100 + static_cast<int>(control); }

std::wstring W(const std::string& text) { return WidenUtf8(text); }

std::wstring WindowText(HWND window) {
  // One character more than the length, for the terminator GetWindowTextW writes; the resize then
  // cuts to the count really copied. An empty window gives a buffer of one and a result of "".
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// An edit box that takes only what keeps its text within a pattern, as it is typed.
LRESULT CALLBACK PatternEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  // Codes below 0x20 are control characters such as Backspace (0x08) or Ctrl+C (0x03); they pass
  // straight to the edit box, or the user could not correct the text.
  if (message == WM_CHAR && wParam >= 0x20) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text = WindowText(edit);
    // Builds the text as it would be after the key: the character replaces the selection, or is
    // inserted when start equals end. With "12" in the interval box and the caret at the end, "/"
    // would give "12/", which fails the pattern, so the key is swallowed with a beep.
    text.replace(start, end - start, 1, static_cast<wchar_t>(wParam));
    if (!std::regex_match(text, std::wregex(reinterpret_cast<const wchar_t*>(data)))) {
      MessageBeep(MB_OK);
      return 0;
    }
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

// Keyboard, client-area mouse and non-client mouse messages. The last range matters because clicks
// on the title bar and the frame arrive there. Paint, timer and posted-call messages fall outside,
// so they go on working while input is blocked.
bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

std::wstring ModulePath() {
  // Zeroed first, so a failed call gives an empty path rather than garbage.
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return path;
}

}  // namespace

// model_ gets a reference to this object before any window exists, so nothing may be asked of the
// view until Start is called at the end of the body.
MainWindow::MainWindow(StartOptions options) : model_(*this, std::move(options.Store)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // A static initialiser runs once per process. Further MainWindow objects reuse the classes,
  // since registering the same class name twice fails.
  static const bool registered = [instance] {
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = WindowProc;
    main.hInstance = instance;
    main.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    main.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one in place of a brush here. The preview class below
    // has no background brush, because PaintPreview covers its whole area.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kWindowClass;
    RegisterClassExW(&main);
    WNDCLASSEXW preview{};
    preview.cbSize = sizeof preview;
    preview.lpfnWndProc = PreviewProc;
    preview.hInstance = instance;
    preview.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    preview.lpszClassName = kPreviewClass;
    RegisterClassExW(&preview);
    return true;
  }();
  (void)registered;

  const HDC screen = GetDC(nullptr);
  // Read once: Scaled, the fonts and the stored places all go by this value for the life of the
  // window.
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The layout is in fixed pixels, so the fonts are too: sizes at which every text fits its box.
  const auto makeFont = [this](int pixels, bool bold) {
    // A negative height asks for the height of the characters themselves; a positive one would
    // include the internal leading and give smaller letters.
    return CreateFontW(-Scaled(pixels), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       L"Tahoma");
  };
  font_ = makeFont(10, false);
  labelFont_ = makeFont(11, true);
  titleFont_ = makeFont(15, true);
  // System colour brushes belong to Windows and must not be deleted, which is why the destructor
  // frees the fonts alone.
  windowBrush_ = GetSysColorBrush(COLOR_WINDOW);
  faceBrush_ = GetSysColorBrush(COLOR_BTNFACE);

  RECT frame{0, 0, Scaled(kWindowSize.cx), Scaled(kWindowSize.cy)};
  const DWORD style = WS_OVERLAPPEDWINDOW;
  // Grows the wanted client area to the outer size that CreateWindowExW expects; otherwise frame
  // and title bar would be taken out of the form's room.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  // The last argument hands this object to WindowProc, which stores it and sets window_ while the
  // call is still running, so Handle can already use window_ for messages sent during creation.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Conversion QuickCam version 1.3", style,
                            CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                            nullptr, instance, this);
  CreateControls();
  // Comes after CreateControls because the view's accessors look controls up with at(), which
  // throws for one that is not there yet.
  model_.Start(options.FilmFolder);
}

MainWindow::~MainWindow() {
  if (window_ != nullptr && IsWindow(window_)) {
    // Cut off from the object first: the messages of the destruction then go to DefWindowProcW,
    // not to a half-destroyed MainWindow, and WM_DESTROY posts no quit message. After an ordinary
    // close the window is already gone and this block is skipped.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // The posted calls that were never run.
  MSG message;
  while (PeekMessageW(&message, nullptr, kPostedCall, kPostedCall, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
  // The fonts go last, once the controls that were drawing with them are destroyed.
  DeleteObject(font_);
  DeleteObject(labelFont_);
  DeleteObject(titleFont_);
}

// MulDiv rounds to the nearest pixel: at 120 dpi, 8 becomes 10 and 639 becomes 799 (798.75); at 96
// dpi the numbers stay as they are.
int MainWindow::Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }

std::wstring MainWindow::Title() const { return W(ApplicationTitle(NarrowToUtf8(ModulePath()))); }

// Takes unscaled coordinates and scales them here, so callers must not. A null font means font_.
// Labels and group boxes keep id 0, by which CreateControls later finds the labels of the bottom
// band.
HWND MainWindow::Child(const wchar_t* kind, const wchar_t* text, DWORD style, int left, int top, int width,
                       int height, int id, HFONT font) {
  const HWND child = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, Scaled(left), Scaled(top),
                                     Scaled(width), Scaled(height), window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                     nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font : font_), FALSE);
  return child;
}

// Creates the controls from top to bottom, records those of the enum in controls_, and finally
// notes in band_ where the bottom rows stand. Moving a call changes the tab order, and can also
// change which radio buttons form a group, since a group runs from one WS_GROUP control to the
// next.
void MainWindow::CreateControls() {
  // What takes no tab stop first; then the tab stops in the form's order, which is the order of the
  // child windows.
  Child(WC_STATICW, L"Conversion des fichiers QuickCam", SS_LEFT, 8, 8, 322, 24, 0, titleFont_);
  Child(WC_BUTTONW, L"", BS_GROUPBOX, 8, 28, 281, 37);
  Child(WC_BUTTONW, L"", BS_GROUPBOX, 304, 28, 321, 37);
  const auto label = [this](const wchar_t* text, int left, int top, int width, int height) {
    Child(WC_STATICW, text, SS_LEFT | SS_NOPREFIX, left, top, width, height, 0, labelFont_);
  };
  label(L"Objet", 8, 72, 38, 16);
  label(L"Telescope", 8, 96, 76, 16);
  label(L"Instrument", 8, 120, 71, 16);
  label(L"Observateur", 8, 144, 86, 16);
  label(L"Commentaire ", 8, 168, 96, 16);
  label(L"Répertoire d'entrée ou \"film\"  QuickCam:", 304, 72, 279, 16);
  label(L"Préfixe d'entrée", 304, 120, 110, 16);
  label(L"Préfixe de sortie", 304, 144, 114, 16);
  label(L"Répertoire de sortie", 8, 220, 140, 16);
  label(L"Pose (s)", 128, 456, 50, 16);
  label(L"Intervalle (s)", 236, 456, 82, 16);

  const auto add = [this](Control control, HWND child) {
    controls_[control] = child;
    return child;
  };
  const auto button = [&](Control control, const wchar_t* text, DWORD style, int left, int top, int width,
                          int height) { return add(control, Child(WC_BUTTONW, text, style, left, top, width, height,
                                                                  IdOf(control))); };
  const auto edit = [&](Control control, int left, int top, int width, int height, DWORD style = 0) {
    // Created directly rather than through Child, which has no way to pass the sunken edge, an
    // extended style.
    const HWND box = add(control, CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style,
                                                  Scaled(left), Scaled(top), Scaled(width), Scaled(height), window_,
                                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))),
                                                  GetModuleHandleW(nullptr), nullptr));
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // An entry in boxColours_ marks the control as a box for the colour messages: true paints it
    // like a text field, false like the window's face. Controls without an entry are drawn as
    // labels.
    boxColours_[box] = true;
    return box;
  };
  // Not the automatic style: Windows leaves the tick alone on a click, and Clicked changes it
  // before telling the model.
  const DWORD check = BS_CHECKBOX | WS_TABSTOP;

  button(Control::Button1, L"Conversion", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 336, 8, 70, 25);
  button(Control::Button3, L"Rafraichir", BS_PUSHBUTTON | WS_TABSTOP, 408, 8, 70, 25);
  button(Control::Button2, L"Sortie", BS_PUSHBUTTON | WS_TABSTOP, 552, 8, 70, 25);
  button(Control::CheckBox1, L"format PIC", check, 16, 43, 80, 17);
  button(Control::CheckBox2, L"format FITS", check, 104, 43, 80, 17);
  button(Control::RadioButton1, L"8", BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 192, 43, 33, 17);
  button(Control::RadioButton2, L"16 Bits", BS_RADIOBUTTON | WS_TABSTOP, 224, 43, 60, 17);
  const wchar_t* const colours[] = {L"QuickPict N/B", L"Moyenne RVB", L"Séparation RVB"};
  // (321 - 8) / 3 is 104 in whole pixels, so the three buttons start at 312, 416 and 520 and each
  // is 100 wide. The last ends at 620, inside the group box that ends at 625.
  const int columnWidth = (321 - 8) / 3;
  for (int i = 0; i < 3; ++i) {
    // These are automatic radio buttons: Windows unchecks the others of the group by itself, so
    // Clicked ignores their ids and ColourIndex reads the state when it is wanted.
    colourItems_[i] = Child(WC_BUTTONW, colours[i], BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
                            304 + 8 + i * columnWidth, 32 + 11, columnWidth - 4, 17, kColourItemId + i);
  }
  // Stands for the whole group with its first button; SetEnabled therefore treats RadioGroup1
  // apart and goes through colourItems_.
  controls_[Control::RadioGroup1] = colourItems_[0];
  for (const auto& [control, top] : {std::pair{Control::Edit4, 70}, {Control::Edit5, 94}, {Control::Edit6, 118},
                                     {Control::Edit7, 142}, {Control::Edit3, 166}}) {
    // WS_GROUP on the first of these boxes closes the colour buttons' group just before it.
    const HWND box = edit(control, 112, top, 177, 21, control == Control::Edit4 ? WS_GROUP : 0);
    // Typing stops at the limit; a longer text set by the program stands whole.
    SendMessageW(box, EM_LIMITTEXT, kObservationTextLimit, 0);
  }
  edit(Control::DirectoryEdit1, 304, 96, 300, 21);
  // Not in controls_, as it has no enum value: its clicks are told by kBrowseId, and SetEnabled
  // switches it together with DirectoryEdit1.
  browse_ = Child(WC_BUTTONW, L"...", BS_PUSHBUTTON, 604, 96, 21, 21, kBrowseId);
  edit(Control::Edit9, 420, 118, 69, 21);
  edit(Control::Edit8, 420, 142, 41, 21);
  button(Control::CheckBox4, L"Séquence longueur fixe :", check, 464, 144, 137, 17);
  edit(Control::Edit11, 600, 142, 25, 21);
  button(Control::CheckBox3, L"Conserver le nom", check, 496, 120, 104, 17);

  const auto picker = [&](Control control, DWORD style, int left, int width, const wchar_t* format) {
    const HWND box = add(control, Child(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | style, left, 190, width, 21,
                                        IdOf(control)));
    SendMessageW(box, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    // Starts disabled, with the face colour to match.
    boxColours_[box] = false;
    EnableWindow(box, FALSE);
  };
  picker(Control::DateTimePicker1, DTS_SHORTDATECENTURYFORMAT, 136, 81, L"dd/MM/yyyy");
  picker(Control::DateTimePicker2, DTS_TIMEFORMAT | DTS_UPDOWN, 216, 73, L"HH:mm:ss");
  button(Control::CheckBox5, L"Date-Obs(UT)", check, 8, 192, 128, 17);
  // Replaces the font Child has set, so that this check box looks like the bold labels above it.
  SendMessageW(controls_[Control::CheckBox5], WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);

  tree_.Create(window_, IdOf(Control::DirectoryListBox1),
               RECT{Scaled(kTreePlace.left), Scaled(kTreePlace.top), Scaled(kTreePlace.right), Scaled(kTreePlace.bottom)});
  SendMessageW(tree_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  controls_[Control::DirectoryListBox1] = tree_.Handle();

  // The free band under the tree and the preview. The exposure goes with precise time, the interval
  // with the typed time, as the pickers do.
  button(Control::CheckBox6, L"Horodatage précis", check, 8, 456, 113, 17);
  // The subclass keeps only the pointer to the pattern and reads it at every key, so the pattern
  // must live as long as the box; these are string literals.
  SetWindowSubclass(edit(Control::Edit12, 180, 454, 49, 21), PatternEditProc, 1,
                    reinterpret_cast<DWORD_PTR>(kSecondsPattern));
  SetWindowSubclass(edit(Control::Edit13, 320, 454, 57, 21), PatternEditProc, 1,
                    reinterpret_cast<DWORD_PTR>(kIntervalPattern));
  for (const Control control : {Control::Edit11, Control::Edit12, Control::Edit13}) {
    EnableWindow(controls_[control], FALSE);
    boxColours_[controls_[control]] = false;
  }
  button(Control::CheckBox7, L"format SER", check, 392, 456, 81, 17);
  button(Control::CheckBox8, L"sommes de contrôle", check, 480, 456, 150, 17);
  // Frame numbers from 1; an empty box is the film's first frame, its last, a step of 1.
  label(L"Images : de", 8, 480, 70, 16);
  label(L"à", 134, 480, 12, 16);
  label(L"pas", 204, 480, 24, 16);
  for (const auto& [control, left] : {std::pair{Control::Edit14, 80}, {Control::Edit15, 148}, {Control::Edit16, 230}}) {
    const HWND box = edit(control, left, 478, 49, 21, ES_NUMBER);
    // Nine digits at most, so the largest entry, 999999999, still fits a 32-bit int.
    SendMessageW(box, EM_LIMITTEXT, 9, 0);
  }
  // The outputs of the whole film in a column under "format SER"; the template under the frames.
  button(Control::CheckBox10, L"format FITS séquence", check, 392, 480, 137, 17);
  label(L"Modèle de nom", 8, 504, 100, 16);
  edit(Control::Edit17, 112, 502, 177, 21);
  button(Control::CheckBox9, L"Rapport de capture", check, 392, 504, 137, 17);

  // No tab stops.
  button(Control::SpeedButton2, L"Aide", BS_PUSHBUTTON, 480, 8, 70, 25);
  const HWND status = edit(Control::Edit2, 304, 166, 321, 21, ES_READONLY);
  // The edit helper gives its boxes a tab stop, so it has to be taken away again for the status
  // line.
  SetWindowLongPtrW(status, GWL_STYLE, GetWindowLongPtrW(status, GWL_STYLE) & ~WS_TABSTOP);
  boxColours_[status] = false;
  add(Control::ProgressBar1, Child(PROGRESS_CLASSW, L"", PBS_SMOOTH, 304, 192, 321, 13, IdOf(Control::ProgressBar1)));
  button(Control::SpeedButton1, L"", BS_ICON, 168, 214, 26, 26);
  // The shell's new-folder picture, as on the file dialogs' buttons.
  HICON newFolder = nullptr;
  // Asks for the small icon alone. If none comes back, the handle stays null and the button shows
  // "+" instead.
  ExtractIconExW(L"shell32.dll", 319, nullptr, &newFolder, 1);
  if (newFolder != nullptr) SendMessageW(controls_[Control::SpeedButton1], BM_SETIMAGE, IMAGE_ICON,
                                         reinterpret_cast<LPARAM>(newFolder));
  else SetWindowTextW(controls_[Control::SpeedButton1], L"+");
  add(Control::Image1, Child(kPreviewClass, L"", 0, kPreviewPlace.left, kPreviewPlace.top, 320, 240,
                             IdOf(Control::Image1)));
  // PreviewProc finds its object through this pointer; until it is set, painting is left to
  // DefWindowProcW.
  SetWindowLongPtrW(controls_[Control::Image1], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  for (const Control control : {Control::CheckBox6, Control::Edit12, Control::Edit13, Control::CheckBox7,
                                Control::CheckBox8, Control::Edit14, Control::Edit15, Control::Edit16,
                                Control::CheckBox10, Control::Edit17, Control::CheckBox9}) {
    RECT place;
    GetWindowRect(controls_[control], &place);
    // Turns the rectangle, taken as two points, from screen into client coordinates. What band_
    // keeps is already in real pixels and must not be scaled again.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    band_.emplace_back(controls_[control], place);
  }
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place;
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    // Picks up the labels of the bottom rows, which are in no map: id 0 and a top at or below 454,
    // as with those at 456, 480 and 504. The controls added above have ids of their own, so none
    // is entered twice.
    if (place.top >= Scaled(454) && GetDlgCtrlID(child) == 0) band_.emplace_back(child, place);
  }
}

// --- Messages ---------------------------------------------------------------------------------------

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message that carries the creation parameter. From here on the object is found
  // through the window's user data.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // True for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and again once the
  // destructor has cleared the pointer. A posted call arriving then is freed without being run.
  if (self == nullptr) {
    if (message == kPostedCall) delete reinterpret_cast<std::function<void()>*>(lParam);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPostedCall: {
      // Takes ownership before the call, so the function is freed even if it throws.
      std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
      (*call)();
      return 0;
    }
    case WM_COMMAND:
      // BN_CLICKED is 0, and so is the high word of a menu command; a non-zero lParam, the
      // control's window, tells a button from a menu item.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) Clicked(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      // The dialog expects pairs of strings ended by an empty one; the written \0 and the
      // literal's own terminator make that double end.
      if (lParam == 0 && LOWORD(wParam) == kSerFileCommand) Browse(L"Films SER (*.ser)\0*.ser\0");
      if (lParam == 0 && LOWORD(wParam) == kAviFileCommand) Browse(L"Films AVI (*.avi)\0*.avi\0");
      // Esc in the window (the dialog manager's cancel).
      if (lParam == 0 && LOWORD(wParam) == IDCANCEL && model_.Running()) model_.EscapePressed();
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == browse_) {
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kSerFileCommand, L"Fichier SER...");
        AppendMenuW(menu, MF_STRING, kAviFileCommand, L"Fichier AVI...");
        // Screen coordinates can be negative on a monitor left of or above the main one: the cast
        // to short reads 0xFF38 as -200, where the bare word would give 65336. The choice comes
        // back as a WM_COMMAND with lParam 0.
        TrackPopupMenu(menu, TPM_LEFTALIGN, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), 0,
                       window_, nullptr);
        DestroyMenu(menu);
      }
      return 0;
    case WM_HELP:
      if (!running_) model_.Clicked(Control::SpeedButton2);
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == tree_.Handle()) {
        tree_.Notified(*reinterpret_cast<const NMHDR*>(lParam));
      }
      return 0;
    case WM_CTLCOLOREDIT:
    // Both messages are needed for the boxes, because a disabled or read-only edit box asks for
    // its colours with WM_CTLCOLORSTATIC, like a label.
    case WM_CTLCOLORSTATIC: {
      const auto hdc = reinterpret_cast<HDC>(wParam);
      const auto found = boxColours_.find(reinterpret_cast<HWND>(lParam));
      if (found == boxColours_.end()) {
        // Labels and check boxes on the window's face, the labels in black.
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(faceBrush_);
      }
      // The background colour fills behind the letters and the returned brush the rest of the box,
      // so the two must be the same colour.
      SetBkColor(hdc, GetSysColor(found->second ? COLOR_WINDOW : COLOR_BTNFACE));
      SetTextColor(hdc, GetSysColor(IsWindowEnabled(found->first) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      return reinterpret_cast<LRESULT>(found->second ? windowBrush_ : faceBrush_);
    }
    case WM_GETMINMAXINFO: {
      RECT frame{0, 0, Scaled(kWindowSize.cx), Scaled(kWindowSize.cy)};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // The outer size at which the client area is exactly the designed form; the layout can grow
      // but is not made to shrink.
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_SIZE:
      PlaceGrowingControls();
      return 0;
    case WM_CLOSE:
      // During a run the window closes when it ends.
      if (model_.CloseRequested()) DestroyWindow(window_);
      return 0;
    // Ends the message loop in wWinMain.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// Turns a button's id into its Control, brings the button's own state up to date and then tells
// the model, which therefore reads the new state. Buttons outside the enum are dealt with first.
void MainWindow::Clicked(int id, HWND from) {
  if (id == kBrowseId) {
    Browse(nullptr);
    return;
  }
  if (id >= kColourItemId && id < kColourItemId + 3) return;
  const int index = id - 100;
  // Rejects ids outside the enum before the cast below; labels and group boxes, with id 0, give
  // -100.
  if (index < 0 || index > static_cast<int>(AllControls().back())) return;
  const auto control = static_cast<Control>(index);
  // The widget's own change of state first: a check box toggles, a depth button checks.
  const LONG_PTR kind = GetWindowLongPtrW(from, GWL_STYLE) & BS_TYPEMASK;
  if (kind == BS_CHECKBOX) SetChecked(control, !Checked(control));
  // Checks this button alone; SetChecked does not touch its neighbour.
  if (kind == BS_RADIOBUTTON) SetChecked(control, true);
  model_.Clicked(control);
}

// With a filter it asks for a film file, with null for a folder. The result goes into
// DirectoryEdit1 and nowhere else, and a cancelled dialog leaves the text there as it was.
void MainWindow::Browse(const wchar_t* fileFilter) {
  const std::wstring start = WindowText(controls_[Control::DirectoryEdit1]);
  if (fileFilter != nullptr) {
    // Must begin with a null character: the dialog reads the buffer first, as the file name to
    // propose.
    wchar_t file[MAX_PATH * 4] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = fileFilter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH * 4;
    dialog.lpstrInitialDir = start.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (GetOpenFileNameW(&dialog)) SetWindowTextW(controls_[Control::DirectoryEdit1], file);
    return;
  }
  BROWSEINFOW dialog{};
  dialog.hwndOwner = window_;
  dialog.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&dialog)) {
    // SHGetPathFromIDListW is told no size and expects room for MAX_PATH characters.
    wchar_t folder[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, folder)) SetWindowTextW(controls_[Control::DirectoryEdit1], folder);
    // The shell allocates the item list and leaves it to the caller to free.
    CoTaskMemFree(chosen);
  }
}

// True means the message is used up and must be neither translated nor dispatched. Both message
// loops, in wWinMain and in PumpUntil, have to ask here first, or the keyboard handling and the
// block on input during a run would be lost.
bool MainWindow::PreTranslate(MSG& message) {
  if (message.message == WM_KEYDOWN && message.wParam == VK_F1 && !running_) {
    model_.Clicked(Control::SpeedButton2);
    return true;
  }
  // Until the end of the run the window takes no input: what the user clicks or types meanwhile is
  // dropped, not kept for later; "Arrêter" (the "Conversion" button), "Sortie" and Esc stop the run.
  if (running_ && IsInput(message.message) && (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
    // running_ outlasts model_.Running(): it is cleared by a call queued at the end of the run. In
    // between, stopping is false and even the stop buttons take no input.
    const bool stopping = model_.Running();
    const HWND button1 = controls_[Control::Button1], button2 = controls_[Control::Button2];
    if (stopping && (message.hwnd == button1 || message.hwnd == button2)) return false;
    if (stopping && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) model_.EscapePressed();
    return true;
  }
  // Gives the form its dialog keys: Tab, the arrows within a group, and Esc, which arrives in
  // Handle as IDCANCEL.
  return IsDialogMessageW(window_, &message) != 0;
}

// Runs a message loop until done() holds or the time is over, keeping the windows alive meanwhile.
// done() is asked before anything else, so a condition already met handles no message, and neither
// does a timeout of 0.
void MainWindow::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done() && GetTickCount64() < end) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Sleeps until a message comes, but for 10 ms at most, so that done() is asked again even
      // when the queue stays empty.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (message.message == WM_QUIT) return;
    // The main window's own filter, for whichever window of the thread the message is for.
    const HWND top = GetAncestor(message.hwnd, GA_ROOT);
    auto* self = top != nullptr ? reinterpret_cast<MainWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA)) : nullptr;
    wchar_t kind[32] = {};
    if (top != nullptr) GetClassNameW(top, kind, 32);
    // The class name is compared before self is used, since another kind of window may keep
    // something else in its user data. The condition stops at the first failure, so such a pointer
    // is not followed.
    if (self != nullptr && std::wstring(kind) == kWindowClass && self->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Shares out the room beyond the designed size: the tree gets taller, the bottom rows move down,
// the preview grows. At 96 dpi a client area of 799 x 588 gives wider = 160 and taller = 60, so
// the tree is 261 high and a row at 454 goes to 514.
void MainWindow::PlaceGrowingControls() {
  RECT client;
  GetClientRect(window_, &client);
  // Kept at 0 or more because a minimised window reports an empty client area, which would give
  // negative sizes.
  const int wider = std::max(0, static_cast<int>(client.right) - Scaled(kWindowSize.cx));
  const int taller = std::max(0, static_cast<int>(client.bottom) - Scaled(kWindowSize.cy));
  SetWindowPos(tree_.Handle(), nullptr, Scaled(kTreePlace.left), Scaled(kTreePlace.top),
               Scaled(kTreePlace.right - kTreePlace.left), Scaled(kTreePlace.bottom - kTreePlace.top) + taller,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& [child, place] : band_) {
    // Counted from the place noted at creation, not from the present one, so repeated resizing
    // does not add up.
    SetWindowPos(child, nullptr, place.left, place.top + taller, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The frame keeps its proportions in the larger room.
  const int roomWidth = Scaled(kPreviewPlace.right - kPreviewPlace.left);
  const int roomHeight = Scaled(kPreviewPlace.bottom - kPreviewPlace.top);
  // The smaller ratio wins, so the frame fits both ways. With 160 more in width and 60 in height,
  // that is min(480 / 320, 300 / 240) = 1.25, and a 320 x 240 picture is shown at 400 x 300.
  const double scale = std::min(static_cast<double>(roomWidth + wider) / roomWidth,
                                static_cast<double>(roomHeight + taller) / roomHeight);
  // WM_SIZE may come before the preview exists. count() asks without adding an entry, which
  // operator[] would do.
  const HWND image = controls_.count(Control::Image1) != 0 ? controls_[Control::Image1] : nullptr;
  if (image != nullptr) {
    // Adding 0.5 before the cast rounds to the nearest pixel.
    SetWindowPos(image, nullptr, 0, 0, static_cast<int>(Scaled(previewBase_.cx) * scale + 0.5),
                 static_cast<int>(Scaled(previewBase_.cy) * scale + 0.5), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    InvalidateRect(image, nullptr, FALSE);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

// --- The preview ------------------------------------------------------------------------------------

LRESULT CALLBACK MainWindow::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT && self != nullptr) {
    self->PaintPreview(window);
    return 0;
  }
  // Claims the background is erased, which avoids a flash between frames; PaintPreview draws over
  // the whole client area in either of its branches.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::PaintPreview(HWND window) {
  // BeginPaint and EndPaint have to be called even when there is no picture: they mark the area as
  // drawn, and without that WM_PAINT would keep coming.
  PAINTSTRUCT paint;
  const HDC hdc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  if (preview_.Width > 0 && preview_.Height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = preview_.Width;
    info.bmiHeader.biHeight = -preview_.Height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    // 32 bits a pixel makes each row a multiple of four bytes, as a DIB requires, so Pixels needs
    // no padding between rows.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Drops surplus rows and columns when shrinking; the default mode would combine them bit by
    // bit and spoil the colours.
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchDIBits(hdc, 0, 0, client.right, client.bottom, 0, 0, preview_.Width, preview_.Height,
                  preview_.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    FillRect(hdc, &client, faceBrush_);
  }
  EndPaint(window, &paint);
}

void MainWindow::ClearPreview() {
  RECT client;
  GetClientRect(controls_[Control::Image1], &client);
  // A single grey pixel that PaintPreview stretches over the whole area. previewBase_ is left
  // alone, so the preview keeps the size of the last picture.
  preview_.Width = 1;
  preview_.Height = 1;
  preview_.Pixels.assign(1, kPreviewGrey);
  InvalidateRect(controls_[Control::Image1], nullptr, FALSE);
}

void MainWindow::ShowPreview(const PreviewPicture& picture) {
  preview_ = picture;
  // Set before PlaceGrowingControls, which works out the control's size from it and also asks for
  // the repaint.
  previewBase_ = {picture.Width, picture.Height};
  PlaceGrowingControls();
}

void MainWindow::RepaintNow() {
  for (const Control control : {Control::Edit2, Control::Image1, Control::ProgressBar1}) {
    // RDW_UPDATENOW paints before the call returns, so progress shows even when the thread does
    // not get back to its message loop for a while.
    RedrawWindow(controls_[control], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

// --- The view's controls ----------------------------------------------------------------------------

bool MainWindow::WindowColoured(Control control) const {
  const auto found = boxColours_.find(controls_.at(control));
  return found != boxColours_.end() && found->second;
}

std::string MainWindow::Text(Control control) const {
  wchar_t kind[32] = {};
  GetClassNameW(controls_.at(control), kind, 32);
  // Controls that are not edit boxes give "", so a button's caption is not taken for typed text.
  if (lstrcmpiW(kind, WC_EDITW) != 0) return {};
  return NarrowToUtf8(WindowText(controls_.at(control)));
}

void MainWindow::SetText(Control control, const std::string& text) {
  const HWND child = controls_.at(control);
  SetWindowTextW(child, W(text).c_str());
  // The box shows the text's beginning.
  SendMessageW(child, EM_SETSEL, 0, 0);
  SendMessageW(child, EM_SCROLLCARET, 0, 0);
}

bool MainWindow::Checked(Control control) const {
  return SendMessageW(controls_.at(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetChecked(Control control, bool checked) {
  SendMessageW(controls_.at(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::SetEnabled(Control control, bool enabled) {
  // controls_ holds just the first colour button for this group, so the three are switched one by
  // one.
  if (control == Control::RadioGroup1) {
    for (const HWND item : colourItems_) EnableWindow(item, enabled);
    return;
  }
  if (control == Control::DirectoryEdit1) EnableWindow(browse_, enabled);
  EnableWindow(controls_.at(control), enabled);
}

void MainWindow::SetReadOnly(Control control, bool readOnly) {
  SendMessageW(controls_.at(control), EM_SETREADONLY, readOnly, 0);
}

void MainWindow::SetBoxColour(Control control, bool windowColour) {
  const HWND child = controls_.at(control);
  // Only the map changes here; the repaint makes the box ask for its colours again, and Handle
  // answers from the new entry.
  boxColours_[child] = windowColour;
  InvalidateRect(child, nullptr, TRUE);
}

int MainWindow::ColourIndex() const {
  for (int i = 0; i < 3; ++i) {
    if (SendMessageW(colourItems_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
  }
  // No button is checked, a state SetColourIndex(-1) can produce.
  return -1;
}

void MainWindow::SetColourIndex(int index) {
  // Values out of range go to the nearest end: 7 checks the last button, and -5 becomes -1, which
  // matches no button and clears all three.
  index = std::clamp(index, -1, 2);
  for (int i = 0; i < 3; ++i) SendMessageW(colourItems_[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

DateTime MainWindow::PickedDate() const {
  SYSTEMTIME picked{};
  SendMessageW(controls_.at(Control::DateTimePicker1), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked));
  return EncodeDateTime({picked.wYear, picked.wMonth, picked.wDay, 0, 0, 0, 0});
}

DateTime MainWindow::PickedTime() const {
  SYSTEMTIME picked{};
  SendMessageW(controls_.at(Control::DateTimePicker2), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked));
  // The date the picker holds is ignored. 30 December 1899 is day zero of OLE Automation dates,
  // the customary date for a bare time of day.
  return EncodeDateTime({1899, 12, 30, picked.wHour, picked.wMinute, picked.wSecond, picked.wMilliseconds});
}

void MainWindow::SetPickers(const CivilTime& date, const CivilTime& time) {
  SYSTEMTIME day{};
  day.wYear = static_cast<WORD>(date.Year);
  day.wMonth = static_cast<WORD>(date.Month);
  day.wDay = static_cast<WORD>(date.Day);
  SendMessageW(controls_.at(Control::DateTimePicker1), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
  // The time picker keeps a date of its own; only its time of day is read.
  SYSTEMTIME clock = day;
  clock.wHour = static_cast<WORD>(time.Hour);
  clock.wMinute = static_cast<WORD>(time.Minute);
  clock.wSecond = static_cast<WORD>(time.Second);
  clock.wMilliseconds = static_cast<WORD>(time.Millisecond);
  SendMessageW(controls_.at(Control::DateTimePicker2), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&clock));
}

std::string MainWindow::SelectedFolder() const { return NarrowToUtf8(tree_.Chosen()); }
bool MainWindow::SelectFolder(const std::string& path) { return tree_.SelectFolder(W(path)); }

// --- What the run shows -----------------------------------------------------------------------------

void MainWindow::SetStatus(const std::string& text) { SetText(Control::Edit2, text); }
// Reads the text back from the box and sets the whole of it again, so the view is back at the
// beginning after each addition.
void MainWindow::AppendStatus(const std::string& text) { SetText(Control::Edit2, Text(Control::Edit2) + text); }

void MainWindow::SetProgressMax(int maximum) {
  const HWND bar = controls_.at(Control::ProgressBar1);
  // The range is at least 0 to 1, so a maximum of 0 does not make an empty range; the bar is then
  // also put back to 0.
  SendMessageW(bar, PBM_SETRANGE32, 0, std::max(maximum, 1));
  if (maximum <= 0) SendMessageW(bar, PBM_SETPOS, 0, 0);
}

void MainWindow::SetProgressPosition(int position) {
  SendMessageW(controls_.at(Control::ProgressBar1), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// --- Boxes ------------------------------------------------------------------------------------------

void MainWindow::ShowMessage(const std::string& text) {
  // An unattended run has nobody to close a box and would wait for ever, so the text goes to
  // stderr.
  if (Unattended) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  ShowBox(window_, Title(), W(text), 0, OnBox);
}

OverwriteAnswer MainWindow::AskOverwrite(const std::string& path) {
  // Answers for every file at once, so an unattended run does not stop to ask.
  if (Unattended) return OverwriteAnswer::All;
  return AskOverwriteBox(window_, W(path), OnBox);
}

std::optional<std::string> MainWindow::AskFolderName() {
  const std::optional<std::wstring> name = AskFolderNameBox(window_, OnBox);
  // Keeps "no name given" apart from an empty name, which is passed on as "".
  if (!name) return std::nullopt;
  return NarrowToUtf8(*name);
}

void MainWindow::ShowWarning(const std::string& text) {
  if (Unattended) {
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    return;
  }
  ShowBox(window_, L"Warning", W(text), MB_ICONWARNING, OnBox);
}

void MainWindow::ShowError(const std::string& message) {
  // Worded before the branch, so the box and stderr carry the same text.
  const std::string text = ErrorBoxText(message);
  if (Unattended) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  ShowBox(window_, Title(), W(text), MB_ICONERROR, OnBox);
}

bool MainWindow::OpenHelpDocument(const std::string& path) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window_, L"open", W(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a number dressed as a handle: above 32 is success, anything up to 32 an
  // error code.
  return result > 32;
}

// No viewer of its own: the box says where the guide is.
void MainWindow::ShowHelpInViewer(const std::string& path) { ShowMessage("Guide de l'utilisateur : " + path); }

// --- The window -------------------------------------------------------------------------------------

// A posted call: from the run's thread it waits in the window's queue, and from the window's thread it
// comes after what the window is doing now.
void MainWindow::Post(std::function<void()> call) {
  auto* posted = new std::function<void()>(std::move(call));
  // Once posted, the function belongs to whoever takes the message: Handle runs and frees it,
  // while WindowProc without an object and the destructor just free it. If posting fails, it is
  // freed here and the call is not made.
  if (!PostMessageW(window_, kPostedCall, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

void MainWindow::RunStateChanged(bool running) {
  if (running) {
    // Set at once, not through Post, so that input already in the queue is dropped from this
    // moment.
    running_ = true;
    return;
  }
  // Input that came during the run may still wait in the queue behind its end: it is dropped too, and
  // what comes after the end is taken.
  Post([this] {
    // Another run may have begun before this call got its turn; input then has to stay blocked,
    // and the end of that run posts its own call.
    if (model_.Running()) return;
    running_ = false;
    // Called after running_ is cleared, so the window takes input again by the time the callback
    // runs.
    if (OnRunEnded) OnRunEnded();
  });
}

// Posted rather than sent, so the caller finishes first; the close then goes through
// CloseRequested like one from the title bar.
void MainWindow::CloseWindow() { PostMessageW(window_, WM_CLOSE, 0, 0); }

std::string MainWindow::ProgramFolder() const {
  std::wstring path = ModulePath();
  // Cuts before the last separator, of either kind: "C:\Apps\vantelor.exe" gives "C:\Apps",
  // without a trailing backslash. With no separator the result is empty.
  path.resize(path.find_last_of(L"\\/") == std::wstring::npos ? 0 : path.find_last_of(L"\\/"));
  return NarrowToUtf8(path);
}

}  // namespace vantelor
