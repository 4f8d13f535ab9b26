#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace vantelor {

// The output folder tree on a WC_TREEVIEW: the drives, then their folders, listed when a folder opens;
// hidden and system folders stay out, as do files.
class FolderTree {
 public:
  FolderTree() = default;
  void Create(HWND parent, int id, const RECT& place);
  HWND Handle() const { return tree_; }

  // The chosen folder ("" when none is); a folder deleted since it was chosen stays the chosen one.
  const std::wstring& Chosen() const { return chosen_; }
  // Opens the tree down to the folder at `path` and selects it; false when there is no such folder.
  bool SelectFolder(const std::wstring& path);

  // The tree's notifications, passed on by its parent window.
  void Notified(const NMHDR& header);

 private:
  HTREEITEM AddItem(HTREEITEM parent, const std::wstring& name);
  void ListChildren(HTREEITEM item);
  std::wstring PathOf(HTREEITEM item) const;
  HTREEITEM ChildNamed(HTREEITEM parent, const std::wstring& name) const;

  HWND tree_ = nullptr;
  std::wstring chosen_;
  bool selecting_ = false;
};

// A folder name as compared: file names on Windows match without regard to case.
std::wstring FolderKey(const std::wstring& name);

}  // namespace vantelor
