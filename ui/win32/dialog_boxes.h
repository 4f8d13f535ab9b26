#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/run_host.h"

namespace vantelor {

// Called with each box's window once it is on the screen; tests answer the boxes through it.
using BoxShown = std::function<void(HWND box)>;

// "Warning", "Remplacer le fichier <path>", the buttons "&Yes", "&No", "&All" in this order; Esc and
// closing the box answer No.
OverwriteAnswer AskOverwriteBox(HWND owner, const std::wstring& path, const BoxShown& shown);
// The buttons' ids in the overwrite box.
inline constexpr int kYesButton = IDYES;
inline constexpr int kNoButton = IDNO;
inline constexpr int kAllButton = 100;

// "Nouveau répertoire": a name of up to 255 characters, "OK" and "Cancel"; nothing when cancelled.
std::optional<std::wstring> AskFolderNameBox(HWND owner, const BoxShown& shown);
inline constexpr int kFolderNameEdit = 200;

// A message box of the given icon and title, "OK" alone.
void ShowBox(HWND owner, const std::wstring& title, const std::wstring& text, UINT icon, const BoxShown& shown);

}  // namespace vantelor
