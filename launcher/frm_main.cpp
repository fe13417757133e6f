/*
 * Runs the launcher's main form: it sets up the controls from the appended settings, keeps the
 * user's choices in the registry, fetches the lists and starts the client. The constructor wires
 * the handlers, then calls FormCreate, which places the controls, locks the main buttons and
 * starts a timer, and FormShow, which restores the saved choices. TimeGetListTimer steps through
 * ListState: 1 gets the server list, 2 renews the program's place and shortcut and reads the
 * update list, 0 ends the sequence. The window's close query sets Closing and, when RestartPending
 * is set, starts the program again.
 */
#include "launcher/frm_main.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "launcher/account_dialogs.h"
#include "launcher/appended_data.h"
#include "launcher/frm_gatehouse_ex.h"
#include "launcher/text_helpers.h"
#include "platform/fs/fs.h"
#include "platform/http/http_client.h"
#include "platform/image/image.h"
#include "platform/ui/canvas.h"

namespace gatehouse {

namespace {

// The launcher's file version; the program file carries no version block.
constexpr const char* kFileVersionText = "0.0.0.0";

// Drops the folder and the last extension only: /game/Play.v2.exe gives Play.v2.
std::string FileBaseName(const std::filesystem::path& path) { return path.stem().string(); }

// Callers append file names without a separator, so the slash is ensured but not doubled:
// /game/Play gives /game/ and /Play gives /.
std::string FolderWithSlash(const std::filesystem::path& path) {
  std::string folder = path.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Quotes a path for the Exec line of a desktop entry.
std::string DesktopQuoted(const std::string& path) {
  // The quotes keep a path with spaces one argument. The four characters tested below get a
  // backslash, so a$b comes out as "a\$b".
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TFrmMain::TFrmMain(TFrmGatehouseEx& background, TLauncherEnv env)
    : SecrchTimer(1, false, [this] { SecrchTimerTimer(); }),
      TimeGetList(10, false, [this] { TimeGetListTimer(); }),
      ClientTimer(10, true, [this] { ClientTimerTimer(); }),
      background_(background),
      env_(std::move(env)) {
  registry_.OpenKey(kRegistryKey, true);
  RzCheckBox1.Caption = "启动窗口模式";
  RzCheckBox1.Checked = true;
  RzComboBoxClitntVer.Items = {"800 X 600", "960 X 600", "1024 X 768"};
  // Index 2 is 1024 X 768. FormCreate goes back to index 0 when display modes are added, and
  // FormShow puts a valid saved index over either.
  RzComboBoxClitntVer.ItemIndex = 2;
  lbInfo.Caption = "正在连接网络，请稍候...";
  ProgressBarCurDownload.Hint = "文件下载进度";
  RzCheckBox2.Caption = "启动微端下载";
  RzCheckBox2.Checked = true;
  StartButton.OnClick = [this] { StartButtonClick(); };
  ImageButton7.OnClick = [this] { StartButtonClick(); };
  ImageButton3.OnClick = [this] { ImageButton3Click(); };
  ImageButton4.OnClick = [this] { ImageButton4Click(); };
  ImageButton2.OnClick = [this] { ImageButton2Click(); };
  ImageButton5.OnClick = [this] { ImageButton5Click(); };
  ImageButton8.OnClick = [this] { ImageButton8Click(); };
  ImageButton9.OnClick = [this] { ImageButton9Click(); };
  CloseBtn.OnClick = [this] { CloseBtnClick(); };
  frmNewAccount_ = std::make_unique<TFrmNewAccount>(*this);
  frmChangePassword_ = std::make_unique<TFrmChangePassword>(*this);
  HttpUpdater.IsInternetConnected = env_.IsInternetConnected;
  // The updater gets the flag's address, not its value, so the change FormCloseQuery makes later
  // reaches it.
  HttpUpdater.Closing = &Closing;
  background_.Window().OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  background_.Window().OnClose = [this] { Terminate(); };
  // FormCreate must run before FormShow, because it completes the resolution list against which
  // FormShow checks the saved index.
  FormCreate();
  FormShow();
}

TFrmMain::~TFrmMain() {
  // FormDestroy: the lists go with the object; the socket is closed quietly.
  ClientSocket.on_disconnect = nullptr;
  ClientSocket.Close();
  // Button pictures live in the window's GL context: drop them before it.
  for (int tag = 1; tag <= kImageButtonCount; ++tag) {
    auto* button = static_cast<TImageButton*>(ControlList[tag]);
    for (plat::ui::Picture* p : {&button->PicNormal, &button->PicMouseOn, &button->PicMouseDown, &button->PicDisabled,
                                 &button->PicSelect}) {
      p->Clear();
    }
  }
}

void TFrmMain::FormCreate() {
  ClientSocket.on_connect = [this] { SocketConnected(); };
  ClientSocket.on_disconnect = [this] { SocketDisconnected(); };
  ClientSocket.on_error = [this](plat::net::ErrorEvent, int& code) {
    code = 0;
    ClientSocket.Close();
    lbInfo.Caption = "状态:[错误]";
    // A request is waiting only while afterConnect_ is set; otherwise the error just shows in the
    // status line.
    if (afterConnect_) LoginConnectionFailed();
  };
  // One read may bring part of a packet or several, so the text is only collected here.
  ClientSocket.on_read = [this] { RecvBuffer += ClientSocket.ReceiveText(); };

  // The index is the Tag and the order is binding: ApplySkin gives slot n placement n, and slots 1
  // to kImageButtonCount are cast to TImageButton. Slot 0 repeats StartButton so that tags can
  // start at 1, and loops over tags skip it. RzLabel1 has no slot and so no placement.
  ControlList = {&StartButton,  &StartButton,  &ImageButton3, &ImageButton4,        &ImageButton6, &ImageButton7,
                 &ImageButton2, &ImageButton5, &ImageButton8, &ImageButton9,        &CloseBtn,     &RzPanel1,
                 &RzTreeView1,  &RzCheckBox1,  &RzComboBoxClitntVer, &lbInfo, &ProgressBarCurDownload, &RzCheckBox2};
  ApplySkin();

  const TLauncherSettings& s = background_.LauncherSettings();
  // Added modes go behind the three fixed entries, so saved indexes 0 to 2 keep their meaning with
  // or without them. The text is built in the form of the fixed entries for the comparison: 1024
  // by 768 is found and skipped, 1280 by 720 is added.
  if (s.AddDisplayModes > 0) {
    for (auto [w, h] : plat::ui::DisplayModes()) {
      if (w <= 800) continue;
      std::string text = std::to_string(w) + " X " + std::to_string(h);
      bool known = false;
      for (const std::string& item : RzComboBoxClitntVer.Items) known = known || item == text;
      if (!known) RzComboBoxClitntVer.Items.push_back(text);
    }
    RzComboBoxClitntVer.ItemIndex = 0;
  }
  RzTreeView1.Color = s.TreeColor;
  RzTreeView1.FontColor = s.TreeFontColor;
  RzCheckBox1.FontColor = s.WindowedBoxColor;
  RzCheckBox1.Bold = s.WindowedBoxBold != 0;
  RzComboBoxClitntVer.FontColor = s.ComboFontColor;
  RzComboBoxClitntVer.Color = s.ComboColor;
  ProgressBarCurDownload.BarColor = s.BarColor;
  ProgressBarCurDownload.BackColor = s.BarBackColor;
  ProgressBarCurDownload.BorderColor = s.BarBorderColor;
  ProgressBarCurDownload.ShowPercent = s.ShowPercent != 0;
  RzCheckBox2.FontColor = s.DownloadBoxColor;
  RzCheckBox2.Bold = s.DownloadBoxBold != 0;
  lbInfo.Bold = s.InfoBold != 0;

  ServerListUrl = s.ServerListUrl.Get();
  UpdateListUrl = s.UpdateListUrl.Get();
  ServerList.clear();
  PatchList.clear();
  DriveList.clear();
  DisableButtons();
  ExeBaseName = FileBaseName(env_.ProgramPath);
  ClientDir = FolderWithSlash(env_.ProgramPath);
  DeleteOldCopy();
  SecrchTimer.SetEnabled(true);
  RzLabel1.Caption = std::string("版本号:") + kFileVersionText;
  background_.Window().SetStayOnTop(true);
  // Comes last, so that the window appears with its controls already placed and coloured; from
  // here on the background form builds them in its frames.
  background_.ShowAndLink(*this);
}

void TFrmMain::FormShow() {
  RouteDir = ReadRegString("Route");
  std::string fullScreen = ReadRegString("FullScreen");
  // An empty value counts as on, here and for Moreopen below, so the boxes start checked until a
  // choice is saved. Text other than 1 clears them.
  RzCheckBox1.Checked = fullScreen == "1" || fullScreen.empty();
  std::string moreOpen = ReadRegString("Moreopen");
  RzCheckBox2.Checked = moreOpen == "1" || moreOpen.empty();
  std::string pattern = ReadRegString("FullPattern");
  int index = 0;
  // With three entries only 0 to 2 are taken. An index of 5, saved while display modes were
  // listed, is ignored and the present choice stays.
  if (!pattern.empty() && ParseDecimal(pattern, index) && index >= 0 &&
      index < static_cast<int>(RzComboBoxClitntVer.Items.size())) {
    RzComboBoxClitntVer.ItemIndex = index;
  }
}

void TFrmMain::ApplySkin() {
  const TLauncherSettings& s = background_.LauncherSettings();
  for (int tag = 1; tag <= kPlacementCount; ++tag) {
    const TControlPlacement& p = s.Placement(tag);
    TControl* c = ControlList[tag];
    c->Left = p.Left;
    c->Top = p.Top;
    c->Width = p.Width;
    c->Height = p.Height;
    c->Visible = p.IsVisible();
  }
  // Runs after the loop because it looks at each button's Visible. It also empties the picture
  // block, so applying the skin a second time moves the controls but leaves their pictures as they
  // are.
  LoadButtonPictures();
}

void TFrmMain::LoadButtonPictures() {
  const TLauncherSettings& s = background_.LauncherSettings();
  std::vector<std::uint8_t>& block = background_.ButtonPictureBlock();
  std::size_t offset = 0;
  for (int tag = 1; tag <= kImageButtonCount; ++tag) {
    auto* button = static_cast<TImageButton*>(ControlList[tag]);
    // The order matches the four sizes stored for each button; PicSelect gets nothing from the
    // block.
    plat::ui::Picture* pictures[4] = {&button->PicNormal, &button->PicMouseOn, &button->PicMouseDown,
                                      &button->PicDisabled};
    for (int i = 0; i < 4; ++i) {
      // The sizes lie in tag order, four to a button: tag 3, picture 2 is entry (3 - 1) * 4 + 2 =
      // 10.
      auto size = static_cast<std::size_t>(s.PictureSizes[(tag - 1) * 4 + i]);
      if (button->Visible && size > 0 && offset + size <= block.size()) {
        plat::image::Error error;
        auto picture = plat::image::DecodeBmp(std::span(block).subspan(offset, size), &error);
        if (picture) {
          pictures[i]->Set(std::move(*picture));
        } else {
          DebugOut("button picture " + std::to_string(tag) + "/" + std::to_string(i) + ": " + error.message);
        }
      }
      // Moves on even when the picture was skipped, since its bytes still lie in the block: sizes
      // 100, 0 and 50 start at 0, 100 and 100.
      offset += size;
    }
  }
  block.clear();
  // clear() alone keeps the capacity; this asks for the memory back.
  block.shrink_to_fit();
}

void TFrmMain::EnableButtons() {
  for (TImageButton* b : {&ImageButton2, &ImageButton3, &ImageButton4, &ImageButton5, &ImageButton6, &ImageButton7,
                          &StartButton}) {
    b->Enabled = true;
  }
}

// ImageButton8, ImageButton9 and CloseBtn are left out here and in EnableButtons, so the launcher
// can be minimised and closed while the others are locked.
void TFrmMain::DisableButtons() {
  for (TImageButton* b : {&ImageButton2, &ImageButton3, &ImageButton4, &ImageButton5, &ImageButton6, &ImageButton7,
                          &StartButton}) {
    b->Enabled = false;
  }
}

std::string TFrmMain::ReadRegString(std::string_view name) {
  std::string value = registry_.ReadString(name);
  // A longer value is cut to its first 256 bytes, not refused.
  if (value.size() > 256) value.resize(256);
  return value;
}

void TFrmMain::WriteRegString(std::string_view name, std::string_view text) {
  // A failed write is only logged: the choice holds for this run but is not there at the next
  // start.
  if (!registry_.WriteString(name, text)) DebugOut("registry value not written: " + std::string(name));
}

void TFrmMain::RzCheckBox1Click(bool fromControl) {
  // Calls without fromControl leave the stored value alone. The 1 or 0 is what FormShow compares
  // with.
  if (fromControl) WriteRegString("FullScreen", RzCheckBox1.Checked ? "1" : "0");
}

void TFrmMain::RzCheckBox2Click(bool fromControl) {
  if (fromControl) WriteRegString("Moreopen", RzCheckBox2.Checked ? "1" : "0");
}

void TFrmMain::RzComboBoxClitntVerChange(bool fromControl) {
  // The index is stored, not the text, so changing the order of the fixed entries would change
  // what a saved value means.
  if (fromControl) WriteRegString("FullPattern", std::to_string(RzComboBoxClitntVer.ItemIndex));
}

void TFrmMain::TimeGetListTimer() {
  // Each tick does one step. The timer is switched off first and comes back on only when state 1
  // hands over to state 2.
  TimeGetList.SetEnabled(false);
  Redirect();
  if (ListState == 1) {
    std::optional<std::string> localCopy;
    std::string localName = background_.LauncherSettings().LocalListName.Get();
    // A name that fails the check leaves localCopy empty, and the list is then neither read from
    // disk nor saved.
    if (plat::fs::IsSafeName(localName)) localCopy = ClientDir + localName;
    plat::http::Client http;
    std::string text;
    plat::http::Result result = http.GetText(ServerListUrl, text);
    if (!result.ok) {
      std::error_code ec;
      // Without the network, the list saved by an earlier run stands in. Unlike the path after a
      // download, this one does not move ListState to 2 or restart the timer itself.
      if (localCopy && std::filesystem::is_regular_file(*localCopy, ec)) {
        std::ifstream in(*localCopy, std::ios::binary);
        std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ParseServerListText(saved);
        lbInfo.Caption = "请选择服务器登陆...";
        RzTreeView1.Enabled = true;
        EnableButtons();
      } else {
        lbInfo.Caption = "未找到本地列表...";
      }
      return;
    }
    if (localCopy) {
      std::error_code ec;
      // A read-only copy could not be opened for writing, so the permission is added first. When
      // there is no copy yet, the error lands in ec and is ignored.
      std::filesystem::permissions(*localCopy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
      std::ofstream out(*localCopy, std::ios::binary | std::ios::trunc);
      out << text;
    }
    ParseServerListText(text);
    ListState = 2;
    TimeGetList.SetEnabled(true);
  } else if (ListState == 2) {
    std::string extension = env_.ProgramPath.extension().string();
    // With ClientDir /game/ and the program Play.exe, this gives /game/Play.exe, and the line
    // below /game/Play.Bak.
    SelfPath = ClientDir + ExeBaseName + extension;
    BakPath = ClientDir + ExeBaseName + ".Bak";
    // The shortcut written below names SelfPath, so this comes first.
    TFHttpUpdate::MoveFile(env_.ProgramPath.string(), SelfPath);
    std::error_code ec;
    if (!env_.DesktopDir.empty() && std::filesystem::is_directory(env_.DesktopDir, ec)) {
      std::ofstream shortcut(env_.DesktopDir / (ExeBaseName + ".desktop"), std::ios::binary | std::ios::trunc);
      shortcut << "[Desktop Entry]\nType=Application\nName=" << ExeBaseName << "\nExec=" << DesktopQuoted(SelfPath)
               << "\nPath=" << ClientDir << "\nTerminal=false\n";
    }
    std::filesystem::remove(BakPath, ec);
    plat::http::Client http;
    std::string text;
    // A failed fetch counts as an empty list, so part of a reply is not parsed.
    if (!http.GetText(UpdateListUrl, text).ok) text.clear();
    ParseUpdateListText(text);
    ListState = 0;
  }
}

void TFrmMain::StartButtonClick() {
  if (writingOut_) return;  // a second press while the first write-out runs
  if (!WriteOutClient()) return;
  std::string program = ClientDir + "Client.dat";
  // -1 stands for an environment without a starter, which then ends in the same message as a
  // failed start.
  int pid = env_.StartProgram ? env_.StartProgram(program, {}, ClientDir) : -1;
  if (pid < 0) {
    DebugOut("the client could not be started: " + program);
    ShowMessage("启动游戏客户端失败！");
    return;
  }
  // Reached only once the client has started. The login connection is dropped while it runs;
  // WithLoginConnection makes it again for a later request.
  Minimize();
  ClientSocket.SetActive(false);
}

void TFrmMain::ImageButton2Click() {
  std::string home = background_.LauncherSettings().HomePage.Get();
  if (!home.empty()) OpenPage(home);
}

void TFrmMain::OpenPage(const std::string& Url) {
  // The opener may end after this form is gone.
  auto ended = [this, alive = std::weak_ptr<char>(alive_), Url](bool opened) {
    // alive is tested before anything of this form is touched. The message goes through Post, so
    // it runs after the frame being built and not inside the opener's report.
    if (!opened && !alive.expired()) Post([this, Url] { PageNotOpened(Url); });
  };
  // Failure shows in two ways: at once, when there is no opener or it returns false, or later
  // through ended, after this call has already returned.
  if (env_.OpenUrl && env_.OpenUrl(Url, ended)) return;
  PageNotOpened(Url);
}

void TFrmMain::PageNotOpened(const std::string& Url) {
  DebugOut("the browser could not be started for " + Url);
  ShowMessage("无法启动浏览器，请手工打开以下网址：\n" + Url);
}

void TFrmMain::ImageButton3Click() {
  // The timer is created enabled; setting it again covers the case that it was switched off since,
  // here and in ImageButton4Click.
  ClientTimer.SetEnabled(true);
  frmNewAccount_->Open();
}

void TFrmMain::ImageButton4Click() {
  ClientTimer.SetEnabled(true);
  frmChangePassword_->Open();
}

void TFrmMain::ImageButton5Click() { ShowMessage("请在网站找回密码！"); }

void TFrmMain::ImageButton8Click() { Terminate(); }

void TFrmMain::ImageButton9Click() { Minimize(); }

void TFrmMain::CloseBtnClick() { Terminate(); }

void TFrmMain::FormCloseQuery(bool& canClose) {
  Closing = true;
  if (RestartPending && env_.StartProgram) {
    // The path is put together from ClientDir, so the program in the client folder is started,
    // which may be another path than the one this run came from.
    std::string program = ClientDir + ExeBaseName + env_.ProgramPath.extension().string();
    env_.StartProgram(program, {}, ClientDir);
  }
  canClose = true;
}

void TFrmMain::ShowMessage(std::string_view text) {
  // Without a handler in the environment the text is dropped.
  if (env_.ShowMessage) env_.ShowMessage(text);
}

void TFrmMain::Terminate() {
  // Set first, so Terminated() is already true for whatever the application's Terminate sets off.
  // The window's OnClose comes through here as well as the exit buttons.
  terminated_ = true;
  plat::app::App().Terminate();
}

void TFrmMain::Minimize() { background_.Window().Minimize(); }

}  // namespace gatehouse
