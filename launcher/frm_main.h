#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/controls.h"
#include "launcher/http_update.h"
#include "launcher/image_button.h"
#include "launcher/launcher_env.h"
#include "launcher/server_info.h"
#include "launcher/text_helpers.h"
#include "platform/app/application.h"
#include "platform/app/timer.h"
#include "platform/net/client_socket.h"
#include "platform/registry/registry.h"

namespace gatehouse {

class TFrmGatehouseEx;
class TFrmNewAccount;
class TFrmChangePassword;

// The registry key of the launcher's values.
inline constexpr const char* kRegistryKey = "SOFTWARE\\Qesta\\OrvWz";

// The address that the redirect table's first line for `listUrl`
// ("old|new") gives the server list, or nothing.
std::optional<std::string> RedirectedListUrl(std::string_view table, std::string_view listUrl);

// The most bytes a data archive of that packed size may unpack to: game data
// packs to no less than a twentieth of its size; small archives get room for
// text tables; never more than 1 GiB.
std::uint64_t DataArchiveCap(std::size_t packedBytes);

// The main form: every control of the launcher, its registry values, the
// timers that find the client folder and fetch the lists, the buttons, the
// login-server socket and the write-out of the client.
class TFrmMain {
 public:
  TFrmMain(TFrmGatehouseEx& background, TLauncherEnv env);
  ~TFrmMain();
  TFrmMain(const TFrmMain&) = delete;
  TFrmMain& operator=(const TFrmMain&) = delete;

  // Controls, by Tag.
  TImageButton StartButton;   // 1
  TImageButton ImageButton3;  // 2 new account
  TImageButton ImageButton4;  // 3 change password
  TImageButton ImageButton6;  // 4
  TImageButton ImageButton7;  // 5 start
  TImageButton ImageButton2;  // 6 home page
  TImageButton ImageButton5;  // 7 password recovery notice
  TImageButton ImageButton8;  // 8 exit
  TImageButton ImageButton9;  // 9 minimise
  TImageButton CloseBtn;      // 10 exit
  TWebPanel RzPanel1;         // 11 (holds WebBrowser1)
  TTreeView RzTreeView1;      // 12
  TCheckBox RzCheckBox1;      // 13 windowed mode
  TComboBox RzComboBoxClitntVer;  // 14 resolution
  TLabel lbInfo;              // 15 status line
  TProgressBar ProgressBarCurDownload;  // 16
  TCheckBox RzCheckBox2;      // 17 resource download switch
  TLabel RzLabel1;            // version
  std::array<TControl*, 18> ControlList{};

  // Launcher-wide state.
  std::string ClientDir;  // ends with '/'
  std::string ExeBaseName;
  std::string SelfPath, BakPath;
  std::string RouteDir;
  std::string ServerListUrl, UpdateListUrl;
  uint8_t ListState = 0;
  bool Closing = false;
  bool RestartPending = false;
  std::vector<std::unique_ptr<TServerInfo>> ServerList;
  std::vector<std::unique_ptr<TPatchInfo>> PatchList;
  std::vector<std::string> DriveList;
  bool ClientFolderFound = false;
  uint32_t LastServerClick = 0;
  bool ServerClickTaken = false;  // a selection was acted on this run (LastServerClick counts only then)
  // Lines of a list that were skipped as bad, for the log and the tests.
  std::vector<std::string> SkippedLines;

  // Login-server connection and packets.
  plat::net::ClientSocket ClientSocket;
  uint8_t SendDigit = 1;
  std::string RecvBuffer;
  std::string PacketBuffer;
  std::string NewAccountName;
  uint32_t LastNewAccountTick = 0;
  uint32_t LastChangePasswordTick = 0;
  // A request of the kind was made this run (the ticks above count only then).
  bool NewAccountSent = false;
  bool PasswordChangeSent = false;

  plat::app::Timer SecrchTimer;
  plat::app::Timer TimeGetList;
  plat::app::Timer ClientTimer;

  TFHttpUpdate HttpUpdater;

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void StartButtonClick();
  void ImageButton2Click();
  void ImageButton3Click();
  void ImageButton4Click();
  void ImageButton5Click();
  void ImageButton8Click();
  void ImageButton9Click();
  void CloseBtnClick();
  void RzCheckBox1Click(bool fromControl);
  void RzCheckBox2Click(bool fromControl);
  void RzComboBoxClitntVerChange(bool fromControl);
  void TimeGetListTimer();
  void SecrchTimerTimer();
  void ClientTimerTimer();
  // A click on a server node; pressedAt is its press time (plat::ui::ClickTime).
  void RzTreeView1Click(uint32_t pressedAt);
  void TreeView1Click();

  void EnableButtons();
  void DisableButtons();
  void ApplySkin();

  std::string ReadRegString(std::string_view name);
  void WriteRegString(std::string_view name, std::string_view text);

  // Server list and redirect table.
  void Redirect();
  // Reads the list into ServerList and the tree (ReadServerList), selects
  // the first server and connects to its login server. The Text forms read
  // the lines of a text where they are.
  void ParseServerList(const std::vector<std::string>& lines);
  void ParseServerListText(std::string_view text);
  void ReadServerList(const std::vector<std::string>& lines);
  void ReadServerListText(std::string_view text);
  void ReadServerLines(const LineSource& lines);
  void BuildServerTree();
  // Acts on the selected server; `at` is when it was picked: the press time
  // of the click that picked it, else now.
  void ServerClick(uint32_t at);
  const TServerInfo* SelectedServer() const { return RzTreeView1.SelectedData(); }

  // Update list and downloads. ParseUpdateList reads the list into
  // PatchList (ReadUpdateList), then checks it against the client folder.
  void ParseUpdateList(const std::vector<std::string>& lines);
  void ParseUpdateListText(std::string_view text);
  void ReadUpdateList(const std::vector<std::string>& lines);
  void ReadUpdateListText(std::string_view text);
  void ReadUpdateLines(const LineSource& lines);
  void CheckUpdates();
  void DownloadUpdates();
  // Where an entry lands: SelfPath for the launcher, else inside ClientDir;
  // nothing for a path that would leave it.
  std::optional<std::string> PatchTarget(const TPatchInfo& patch) const;

  // Client folder.
  bool IsClientFolder(const std::string& folder) const;
  void FillDriveList();
  void SearchDrives();
  void SearchFolder(const std::string& folder, int depth);
  void RememberOldCopy(const std::string& path);
  void DeleteOldCopy();

  // Writing out and starting the client.
  bool WriteOutClient();

  // Account dialogs and the login server.
  void SendPacket(std::string_view payload);
  void SendNewAccount(const struct TAccountRecord& record);
  // Runs `send` on the login server's connection: at once when connected,
  // else once the connection to the last server (dropped while the client
  // ran) is made again; says so when there is none to make.
  void WithLoginConnection(std::function<void()> send);
  void LoginConnectionFailed();
  void SendChangePassword(std::string_view account, std::string_view oldPassword, std::string_view newPassword);
  void HandlePacket(const std::string& packet);
  void ShowMessage(std::string_view text);
  // Opens a web page in the user's browser; when none can be started, or the
  // opener ends with a failure, a message shows the address to open by hand.
  void OpenPage(const std::string& Url);
  void PageNotOpened(const std::string& Url);
  TFrmNewAccount& FrmNewAccount() { return *frmNewAccount_; }
  TFrmChangePassword& FrmChangePassword() { return *frmChangePassword_; }

  // Queues a handler to run after the frame being built (see RunPosted).
  void Post(std::function<void()> action) { posted_.push_back(std::move(action)); }
  // Runs the queued handlers, one at a time, outside every frame.
  void RunPosted();
  // Inside the window's frame: draws the controls and routes their input.
  void Build();
  void SetStatus(std::string text) { lbInfo.Caption = std::move(text); }
  // True once the launcher asked the application to end.
  bool Terminated() const { return terminated_; }
  const TLauncherEnv& Env() const { return env_; }
  TFrmGatehouseEx& Background() { return background_; }

  // The folder search stops after this many folders or this depth.
  static constexpr int kSearchMaxFolders = 20000;
  static constexpr int kSearchMaxDepth = 8;

 private:
  void Terminate();
  void Minimize();
  void LoadButtonPictures();
  void SocketConnected();
  void SocketDisconnected();

  TFrmGatehouseEx& background_;
  TLauncherEnv env_;
  plat::registry::Registry registry_;
  std::unique_ptr<TFrmNewAccount> frmNewAccount_;
  std::unique_ptr<TFrmChangePassword> frmChangePassword_;
  std::vector<std::function<void()>> posted_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // watched by late reports
  std::function<void()> afterConnect_;  // a request waiting for the connection
  bool terminated_ = false;
  bool writingOut_ = false;
  bool inClientTimer_ = false;
  int searchedFolders_ = 0;
  bool searchStop_ = false;
};

}  // namespace gatehouse
