/*
 * Lets the user pick a folder in a modal form. FolderBrowser holds the folder shown, its rows and
 * the selection; a change of folder goes through Show, which lists the directory afresh and clears
 * the selection. BrowseForFolder draws that state in each frame from form.OnBuild and turns
 * clicks, keys and the typed path into calls on the browser. Rows keep the bytes found on disk and
 * pass through Showable only for display, so paths joined from them still match. Flags such as
 * refillPath and followSelection are set late in one frame and acted on in the next.
 */
#include "platform/ui/folder_dialog.h"

#include <imgui.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/clock/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/form_text.h"

namespace plat::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kBoxWidth = 400;
constexpr int kBoxHeight = 380;
constexpr float kListPadding = 2;
constexpr float kIconWidth = 22;
constexpr std::size_t kPathBytes = 4096;

bool IsFolder(const fs::path& p) {
  // The error_code overload reports a missing or unreachable path as false instead of throwing.
  // Links are followed, so a link to a folder counts as one.
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

// Absolute, without "." and ".." parts nor a trailing separator. The
// working folder is read for a relative path, never changed.
fs::path Normalised(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  if (ec) abs = p;
  abs = abs.lexically_normal();
  // "/home/a/" has an empty file name after normalising and becomes "/home/a"; "/" has no relative
  // part and stays. Comparisons between folders rely on this single spelling.
  if (abs.has_relative_path() && abs.filename().empty()) abs = abs.parent_path();
  return abs;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive for ASCII letters, then by bytes (unsigned).
bool NameBefore(const std::string& a, const std::string& b) {
  auto lower = [](char x, char y) {
    return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
  };
  // Unsigned, because where char is signed the bytes of non-ASCII names would sort before the
  // ASCII ones.
  auto bytes = [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); };
  // Names equal but for case fall through to the byte comparison: "Abc" comes before "abc" since
  // 0x41 < 0x61. Only identical names compare equal, so the order does not depend on how the disk
  // lists them.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower)) return false;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), bytes);
}

// Decodes UTF-8 bytes; each byte of an invalid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes the lead byte announces, -1 when it cannot start a
    // sequence. E4 B8 AD has extra 2 and starts with cp 4, then 0x138, then 0x4E2D.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    // A sequence cut off by the end of the string fails here, which also keeps the loop below from
    // reading past it.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 80 gives 0, below the least 0x80), surrogates and values above
    // U+10FFFF. Testing ok first keeps extra = -1 from indexing kLeast.
    ok = ok && cp >= kLeast[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (ok) {
      out += cp;
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      out += U'\uFFFD';
      // Steps over one byte only, so a good character right after a broken one survives: E4 41
      // gives U+FFFD and "A".
      ++i;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view points) {
  std::string out;
  for (char32_t cp : points) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// A name or path from disk as the controls show it: valid UTF-8, with its
// characters noted for the form's font.
std::string Showable(std::string_view bytes) {
  // Bytes that were not valid are lost here, so the result is for display and must not be turned
  // back into a path.
  std::u32string points = DecodeUtf8(bytes);
  UseGlyphs(points);
  return EncodeUtf8(points);
}

bool KeyPressed(ImGuiKey key, bool repeat) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat); }

// A small closed folder, drawn left of a row's name.
void FolderIcon(ImDrawList* draw, ImVec2 rowMin, float rowHeight) {
  float x = rowMin.x + 4;
  float y = rowMin.y + (rowHeight - 11) / 2;
  ImU32 fill = IM_COL32(0xF0, 0xC8, 0x50, 0xFF);
  ImU32 edge = IM_COL32(0xA0, 0x78, 0x20, 0xFF);
  draw->AddRectFilled(ImVec2(x, y), ImVec2(x + 6, y + 3), fill);
  draw->AddRect(ImVec2(x, y), ImVec2(x + 6, y + 3), edge);
  // Drawn after the tab to cover its lower edge. The icon ends 19 pixels from the row's left,
  // inside kIconWidth.
  draw->AddRectFilled(ImVec2(x, y + 2), ImVec2(x + 15, y + 12), fill);
  draw->AddRect(ImVec2(x, y + 2), ImVec2(x + 15, y + 12), edge);
}

}  // namespace

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && IsFolder(home)) return Normalised(home);
  // sysconf gives -1 when it has no size to suggest; the fixed size is used then.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with found still null means no such user. pw_dir points into buffer, which must
  // outlive its use here.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      IsFolder(found->pw_dir))
    return Normalised(found->pw_dir);
  return "/";
}

FolderBrowser::FolderBrowser(const fs::path& start) {
  // An empty start stays empty and so fails IsFolder, which leads to the home folder.
  fs::path folder = start.empty() ? fs::path() : Normalised(start);
  Show(IsFolder(folder) ? folder : HomeFolder());
}

void FolderBrowser::Show(fs::path folder) {
  // The parameter is a copy, so callers may pass folder_ itself, as Open does to refresh the rows.
  folder_ = std::move(folder);
  hasParent_ = folder_ != folder_.root_path();
  selected_ = -1;
  rows_.clear();
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // Kept apart from ec: an entry whose type cannot be read is skipped without ending the listing
    // or marking the folder unreadable.
    std::error_code typeEc;
    if (it->is_directory(typeEc)) names.push_back(std::move(name));
  }
  readable_ = !ec;
  std::sort(names.begin(), names.end(), NameBefore);
  // Added after sorting so that it is row 0, which Open and Result count on.
  if (hasParent_) rows_.push_back("..");
  rows_.insert(rows_.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

void FolderBrowser::Select(int row) { selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1; }

void FolderBrowser::Open(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  if (hasParent_ && row == 0) {
    Up();
    return;
  }
  fs::path target = folder_ / rows_[static_cast<std::size_t>(row)];
  Show(IsFolder(target) ? target : folder_);
}

void FolderBrowser::Up() {
  // The parent is taken from the path's text: from a linked folder this leads to the folder
  // holding the link, not to the parent of its target.
  if (hasParent_) Show(folder_.parent_path());
}

bool FolderBrowser::GoTo(std::string_view typed) {
  if (typed.empty()) return false;
  fs::path target;
  if (typed == "~" || typed.substr(0, 2) == "~/") {
    // "~" leaves an empty rest, and Normalised drops the separator that joining it adds; "~/docs"
    // leaves "docs". "~name" does not come here and is taken as a relative name.
    target = HomeFolder() / fs::path(typed.substr(typed.size() > 1 ? 2 : 1));
  } else {
    target = folder_ / fs::path(typed);  // an absolute path replaces the folder
  }
  target = Normalised(target);
  if (!IsFolder(target)) return false;
  Show(target);
  return true;
}

fs::path FolderBrowser::Result() const {
  // A selected ".." counts as no pick: with a parent, row 0 gives the folder shown and row 1 the
  // first subfolder.
  int firstFolder = hasParent_ ? 1 : 0;
  if (selected_ >= firstFolder) return folder_ / rows_[static_cast<std::size_t>(selected_)];
  return folder_;
}

std::optional<fs::path> BrowseForFolder(std::string_view caption, const fs::path& preselected, app::Window* owner) {
  FolderBrowser browser(preselected);
  Form form("浏览文件夹", kBoxWidth, kBoxHeight);
  std::optional<fs::path> result;
  bool done = false;
  std::vector<char> pathLine(kPathBytes, '\0');
  std::string pathShown;         // what the path line showed for the folder
  fs::path pathFolder;           // the folder the path line was filled for
  bool refillPath = false;       // the path line shows the folder again
  bool missing = false;          // the typed folder does not exist
  bool toTop = true;             // scroll the rows to the top
  bool followSelection = false;  // scroll the selected row into view
  int clickedRow = -1;
  uint32_t clickedAt = 0;

  form.OnBuild = [&] {
    if (done) return;
    const float width = ImGui::GetWindowWidth();
    const float height = ImGui::GetWindowHeight();
    ImGui::SetCursorPos(ImVec2(kFolderListLeft, 8));
    Label(caption);

    // Catches a change of folder by whatever route it came. pathFolder starts empty, so the first
    // frame fills the line too. Forgetting clickedRow keeps a click in the old folder from pairing
    // with one in the new.
    if (pathFolder != browser.Folder()) {
      pathFolder = browser.Folder();
      pathShown = Showable(pathFolder.string());
      refillPath = true;
      toTop = true;
      clickedRow = -1;
    }
    if (refillPath) {
      // Leaves room for the final zero that the text control needs; longer text is cut.
      std::size_t n = std::min(pathShown.size(), kPathBytes - 1);
      std::fill(pathLine.begin(), pathLine.end(), '\0');
      std::copy_n(pathShown.begin(), n, pathLine.begin());
      refillPath = false;
    }
    ImGui::SetCursorPos(ImVec2(kFolderListLeft, 28));
    ImGui::SetNextItemWidth(width - 2 * kFolderListLeft);
    bool pathEntered =
        ImGui::InputText("##path", pathLine.data(), pathLine.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    bool pathActive = ImGui::IsItemActive();
    if (pathActive) missing = false;
    UseGlyphs(DecodeUtf8(pathLine.data()));
    if (pathEntered) {
      std::string typed(pathLine.data());
      // An untouched line is not looked up: its text may hold U+FFFD where the disk has other
      // bytes, and would then name no folder.
      if (typed != pathShown) missing = !browser.GoTo(typed);  // a wrong path stays on the line
    }

    // The rows, in a white box from below the path line to above the note line.
    const float listBottom = height - 6 - 23 - 4 - 22;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kListPadding, kListPadding));
    // Without gaps row i starts at exactly i * kFolderRowHeight, as the scrolling below and the
    // positions promised in the header require.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(1, 1, 1, 1));
    // The box begins one padding further out, so the first row lands on kFolderListTop: 58 - 2 +
    // 2.
    const float listLeft = kFolderListLeft - kListPadding;
    const float listTop = kFolderListTop - kListPadding;
    ImGui::SetCursorPos(ImVec2(listLeft, listTop));
    ImGui::BeginChild("##folders", ImVec2(width - 2 * listLeft, listBottom - listTop), true);
    ImGui::PopStyleColor();
    if (toTop) ImGui::SetScrollY(0);
    toTop = false;
    const std::vector<std::string>& rows = browser.Rows();
    const int selectedBefore = browser.Selected();
    if (followSelection && browser.Selected() >= 0) {
      float top = static_cast<float>(browser.Selected()) * kFolderRowHeight;
      float shown = ImGui::GetWindowHeight() - 2 * kListPadding;
      // Scrolls just far enough to show the whole row. With a form 380 high, shown is 265; row 20
      // ends at 378, so the scroll becomes 113.
      if (top < ImGui::GetScrollY()) ImGui::SetScrollY(top);
      else if (top + kFolderRowHeight > ImGui::GetScrollY() + shown) ImGui::SetScrollY(top + kFolderRowHeight - shown);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Only noted in the loop and opened at the end of the frame, because opening refills the
    // vector that rows refers to.
    int open = -1;
    ImGuiListClipper clipper;  // only the rows in view are built
    clipper.Begin(static_cast<int>(rows.size()), kFolderRowHeight);
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        // The rows share one label, so the index is what tells them apart for the controls.
        ImGui::PushID(i);
        bool clicked = ImGui::Selectable("##row", browser.Selected() == i, 0, ImVec2(0, kFolderRowHeight));
        ImVec2 rowMin = ImGui::GetItemRectMin();
        ImGui::PopID();
        FolderIcon(draw, rowMin, kFolderRowHeight);
        std::string name = Showable(rows[static_cast<std::size_t>(i)]);
        float textY = rowMin.y + (kFolderRowHeight - ImGui::GetFontSize()) / 2;
        draw->AddText(ImVec2(rowMin.x + kIconWidth, textY), ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
        if (!clicked) continue;
        const uint32_t pressedAt = ClickTime();
        // Presses at 1000 and 1400 ms on one row open it; at 1000 and 1600 the second selects
        // again and starts a new pair.
        if (clickedRow == i && clock::TicksSince(pressedAt, clickedAt) <= kFolderDoubleClickMs) {
          open = i;
        } else {
          browser.Select(i);
          clickedRow = i;
          clickedAt = pressedAt;
        }
      }
    }
    followSelection = false;
    ImGui::EndChild();
    ImGui::PopStyleVar(3);

    // A note under the rows.
    const char* note = missing ? "找不到该文件夹" : !browser.Readable() ? "无法读取此文件夹" : nullptr;
    if (note) {
      ImGui::SetCursorPos(ImVec2(kFolderListLeft, listBottom + 4));
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.7f, 0, 0, 1));
      Label(note);
      ImGui::PopStyleColor();
    }

    int pressed = box::ButtonRow({"确定", "取消"});
    // pathEntered covers the frame in which Enter ends the editing; otherwise that same key press
    // could also confirm the box or open a row.
    bool keys = !pathActive && !pathEntered;
    if (pressed == 1 || box::EscapePressed()) {
      done = true;
      return;
    }
    if (pressed == 0 || (keys && box::EnterPressed() && browser.Selected() < 0)) {
      // A path typed since the last selection is the pick; when it names
      // no folder the box stays and says so.
      std::string typed(pathLine.data());
      // A new selection refills the line, so text that differs was typed after it. GoTo clears the
      // selection, which makes Result give the typed folder.
      if (typed != pathShown && !browser.GoTo(typed)) {
        missing = true;
        return;
      }
      result = browser.Result();
      done = true;
      return;
    }
    if (keys && box::EnterPressed()) open = browser.Selected();
    if (keys && KeyPressed(ImGuiKey_Backspace, true)) browser.Up();
    // Read after Up, which may have replaced the rows.
    int count = static_cast<int>(rows.size());
    if (keys && count > 0 && KeyPressed(ImGuiKey_DownArrow, true)) {
      // With nothing selected, Down takes row 0 (-1 + 1), and so does Up further on, by its lower
      // bound of 0. Neither wraps round at the ends.
      browser.Select(std::min(browser.Selected() + 1, count - 1));
      followSelection = true;
    }
    if (keys && count > 0 && KeyPressed(ImGuiKey_UpArrow, true)) {
      browser.Select(std::max(browser.Selected() - 1, 0));
      followSelection = true;
    }
    if (browser.Selected() != selectedBefore) {
      refillPath = true;  // a typed path gives way to the selection
      missing = false;
    }
    if (open >= 0) {
      // Last, since nothing after it uses the rows; the next frame notices the new folder and
      // refills the path line.
      browser.Open(open);
      missing = false;
    }
  };
  box::RunModal(form, owner, done, [&] {
    // Ending the box this way drops any pick, so the caller gets an empty result as with "取消".
    result.reset();
    done = true;
  });
  return result;
}

}  // namespace plat::ui
