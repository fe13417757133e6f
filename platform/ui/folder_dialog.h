#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/window.h"

namespace plat::ui {

// The user's home folder: $HOME when it names a folder, else the password
// database's entry, else the root folder.
std::filesystem::path HomeFolder();

// What the folder browser shows and the row the user picked. Paths are
// bytes as on disk (UTF-8 on this system); nothing here changes the
// process's working folder.
class FolderBrowser {
 public:
  // Starts in `start` when it names an existing folder, else in HomeFolder().
  explicit FolderBrowser(const std::filesystem::path& start);

  // The folder shown: absolute, without "." or ".." parts.
  const std::filesystem::path& Folder() const { return folder_; }
  // Its rows: ".." first when the folder has a parent, then the names of its
  // subfolders (not files, not names starting with "."), case-insensitively
  // sorted.
  const std::vector<std::string>& Rows() const { return rows_; }
  bool HasParentRow() const { return hasParent_; }
  // False when the folder could not be listed (its rows are then only "..").
  bool Readable() const { return readable_; }
  // The selected row, -1 when none.
  int Selected() const { return selected_; }

  // Selects a row (-1 or a row out of range: none).
  void Select(int row);
  // Opens a row: ".." goes to the parent, a subfolder into it. A subfolder
  // that has gone meanwhile refreshes the rows instead.
  void Open(int row);
  // Goes to the parent folder (the root stays where it is).
  void Up();
  // Goes to a typed path: relative to the folder shown, "~" standing for
  // the home folder. False (and nothing changes) when it names no folder.
  bool GoTo(std::string_view typed);
  // The folder the user picked: the selected subfolder, else the folder shown.
  std::filesystem::path Result() const;

 private:
  void Show(std::filesystem::path folder);

  std::filesystem::path folder_;
  std::vector<std::string> rows_;
  bool hasParent_ = false;
  bool readable_ = true;
  int selected_ = -1;
};

// A modal folder browser owned by `owner` (the active window when none),
// behaving as the boxes of dialogs.h do while it waits. It shows the caption
// (GBK) at the top, an editable path line (Enter there goes to the typed
// folder when it exists), the folder's rows (a click selects, a double click
// or Enter opens; Up and Down move the selection, Backspace goes to the
// parent) and the buttons "确定" and "取消". "确定", or Enter with no row
// selected, gives the folder typed on the path line since the last
// selection (the box stays, saying so, when it names no folder), else
// FolderBrowser::Result(). Escape, "取消", closing the box or a terminating
// application give nothing. It starts in `preselected` when that names an
// existing folder, else in the home folder.
std::optional<std::filesystem::path> BrowseForFolder(std::string_view caption,
                                                     const std::filesystem::path& preselected,
                                                     app::Window* owner = nullptr);

// Where the box puts its rows, for pointing at them: the first row's top
// edge is kFolderListTop pixels below the client area's top, each row is
// kFolderRowHeight pixels high, and the rows start kFolderListLeft pixels
// from the left edge. The buttons sit centred on the bottom line as in the
// other boxes.
inline constexpr int kFolderListTop = 58;
inline constexpr int kFolderListLeft = 10;
inline constexpr int kFolderRowHeight = 18;
// Two clicks on one row pressed at most this many ms apart open it.
inline constexpr uint32_t kFolderDoubleClickMs = 500;

}  // namespace plat::ui
