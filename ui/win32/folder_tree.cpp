/*
 * Shows the drives and their folders in a Win32 tree view, reading the disk as late as it can.
 * AddItem puts a placeholder under every new item, and Notified replaces it with the real
 * subfolders, through ListChildren, when the item is expanded. SelectFolder instead walks down a
 * path, listing each level on its way. Both a user's selection and SelectFolder leave the folder's
 * path in chosen_; the selecting_ flag keeps the second from being taken for the first. Create
 * must come first, and the tree's notifications must be passed to Notified.
 */
#include "ui/win32/folder_tree.h"

#include <commctrl.h>

#include <vector>

namespace vantelor {
namespace {

// A child placeholder, so that a folder shows its "+" before it is listed.
constexpr wchar_t kUnlisted[] = L"\x01";

// Hidden and system folders never become items, so SelectFolder returns false for a path that goes
// through one below the drive.
bool IsShownFolder(const WIN32_FIND_DATAW& found) {
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  if ((found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return false;
  const std::wstring name = found.cFileName;
  return name != L"." && name != L"..";
}

// Accepts both slashes and drops empty parts: "C:\a\\b/" gives "C:", "a", "b".
std::vector<std::wstring> SplitPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (const wchar_t c : path) {
    if (c == L'\\' || c == L'/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::wstring ItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH + 1] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  TreeView_GetItem(tree, &data);
  return text;
}

}  // namespace

// Names that differ only in case get the same key, so that a typed path finds its folder whatever
// its capitals.
std::wstring FolderKey(const std::wstring& name) {
  std::wstring key = name;
  CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

void FolderTree::Create(HWND parent, int id, const RECT& place) {
  tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_SHOWSELALWAYS,
                          place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  wchar_t drives[512] = {};
  const DWORD length = GetLogicalDriveStringsW(511, drives);
  // The drives come as zero-ended strings one after another, "C:\" then "D:\", so each step skips
  // a string and its zero. A failed call gives length 0 and no drives.
  for (const wchar_t* drive = drives; drive < drives + length && *drive != 0; drive += wcslen(drive) + 1) {
    std::wstring name = drive;
    // Without its backslash the drive equals the first part SplitPath yields, and PathOf can join
    // it to its subfolders with a single separator.
    if (!name.empty() && name.back() == L'\\') name.pop_back();
    AddItem(TVI_ROOT, name);
  }
}

HTREEITEM FolderTree::AddItem(HTREEITEM parent, const std::wstring& name) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(name.c_str());
  const HTREEITEM item = TreeView_InsertItem(tree_, &insert);
  // The same structure now inserts the placeholder under the new item, so even a folder without
  // subfolders shows a "+" until it is first expanded.
  insert.hParent = item;
  insert.item.pszText = const_cast<wchar_t*>(kUnlisted);
  TreeView_InsertItem(tree_, &insert);
  return item;
}

// Builds the path from the item up to its drive, putting each parent in front: "Docs",
// "Users\Docs", then "C:\Users\Docs".
std::wstring FolderTree::PathOf(HTREEITEM item) const {
  std::wstring path;
  for (HTREEITEM at = item; at != nullptr; at = TreeView_GetParent(tree_, at)) {
    path = ItemText(tree_, at) + (path.empty() ? L"" : L"\\" + path);
  }
  // A drive alone is its root folder.
  if (path.size() == 2 && path[1] == L':') path += L'\\';
  return path;
}

void FolderTree::ListChildren(HTREEITEM item) {
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr;) {
    // Taken before the deletion, since a deleted item can no longer be asked for its sibling.
    const HTREEITEM next = TreeView_GetNextSibling(tree_, child);
    TreeView_DeleteItem(tree_, child);
    child = next;
  }
  std::wstring pattern = PathOf(item);
  // A drive's path already ends with a backslash: "C:\" becomes "C:\*", and "C:\Users" becomes
  // "C:\Users\*".
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  // Limiting the search to directories is only a hint that the file system may ignore, so
  // IsShownFolder still tests each entry. A folder that cannot be read ends up with no children.
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                         nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (IsShownFolder(found)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  for (const std::wstring& name : names) AddItem(item, name);
  TreeView_SortChildren(tree_, item, FALSE);
}

HTREEITEM FolderTree::ChildNamed(HTREEITEM parent, const std::wstring& name) const {
  const std::wstring key = FolderKey(name);
  // TVI_ROOT is not a real item whose children can be asked for; the top level starts at the
  // tree's first root item.
  for (HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree_) : TreeView_GetChild(tree_, parent);
       child != nullptr; child = TreeView_GetNextSibling(tree_, child)) {
    if (FolderKey(ItemText(tree_, child)) == key) return child;
  }
  return nullptr;
}

bool FolderTree::SelectFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  const std::vector<std::wstring> parts = SplitPath(path);
  // Only paths that start with a drive can be found in the tree; network paths and relative ones
  // are refused.
  if (parts.empty() || parts[0].size() != 2 || parts[0][1] != L':') return false;
  HTREEITEM item = ChildNamed(TVI_ROOT, parts[0]);
  if (item == nullptr) return false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Listed afresh: the folder may be new.
    ListChildren(item);
    // The match relies on the listing just made: an item not yet expanded holds nothing but its
    // placeholder.
    HTREEITEM child = ChildNamed(item, parts[i]);
    if (child == nullptr) return false;
    TreeView_Expand(tree_, item, TVE_EXPAND);
    item = child;
  }
  // Selecting sends TVN_SELCHANGED before TreeView_SelectItem returns, so the flag covers exactly
  // the notice caused here.
  selecting_ = true;
  TreeView_SelectItem(tree_, item);
  TreeView_EnsureVisible(tree_, item);
  selecting_ = false;
  // Set here because Notified skipped the change, and no notice comes at all if the item was
  // already selected. Read back from the tree, the path takes the disk's capitals and backslashes.
  chosen_ = PathOf(item);
  return true;
}

void FolderTree::Notified(const NMHDR& header) {
  if (header.code == TVN_ITEMEXPANDINGW) {
    const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
    const HTREEITEM first = TreeView_GetChild(tree_, view.itemNew.hItem);
    // Only an item that still holds its placeholder is listed, so closing and reopening a folder
    // keeps the items below it.
    if (view.action == TVE_EXPAND && first != nullptr && ItemText(tree_, first) == kUnlisted) {
      ListChildren(view.itemNew.hItem);
    }
  } else if (header.code == TVN_SELCHANGEDW && !selecting_) {
    const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
    // When the selection is merely removed, the new item is null and the last chosen path stays.
    if (view.itemNew.hItem != nullptr) chosen_ = PathOf(view.itemNew.hItem);
  }
}

}  // namespace vantelor
