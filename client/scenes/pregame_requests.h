#pragma once

// What the login and character-selection scenes and their windows need of
// the main window: its request senders, the modal message box, the beep and
// closing the program. The main window implements it; the scenes and the
// windows never build wire text themselves.

#include <cstdint>
#include <string>
#include <string_view>

class IPregameRequests {
 public:
  virtual ~IPregameRequests() = default;

  // Account and login gate. The password arguments are wiped by the sender.
  virtual void SendLogin(const std::string& Id, std::string Password) = 0;
  virtual void SendNewAccount(const uint8_t (&Record)[156]) = 0;
  virtual void SendUpdateAccount(const uint8_t (&Record)[156]) = 0;
  virtual void SendChangePassword(const std::string& Id, std::string Old, std::string New) = 0;
  virtual void SendLogoClick() = 0;
  virtual void SendCheckNum(const std::string& Code) = 0;
  virtual void SendChangeCheckNum() = 0;

  // Selection gate; the login id is the one of the last login.
  virtual void SendSelChr(const std::string& Name) = 0;
  virtual void SendNewChr(const std::string& Name, const std::string& Hair, const std::string& Job,
                          const std::string& Sex) = 0;
  virtual void SendDelChr(const std::string& Name) = 0;
  virtual void SendQueryDelChr() = 0;
  virtual void SendResDelChr(const std::string& Name) = 0;
  // Asks for character page Page (series 1), which becomes the page shown.
  virtual void SendQueryChr(uint16_t Page) = 0;
  // The character page shown (from 1) and the number of pages.
  virtual int CharPage() = 0;
  virtual int CharPageCount() = 0;

  // The modal message box: button bits 1 Yes, 2 No, 4 OK, 8 Cancel; the
  // answer 1 OK, 2 Cancel, 6 Yes, 7 No.
  virtual int RunMessageBox(const std::string& Text, int Buttons) = 0;
  // The warning sound of a refused entry.
  virtual void Beep() = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

inline constexpr int kBoxYes = 1, kBoxNo = 2, kBoxOk = 4;
inline constexpr int kAnswerOk = 1, kAnswerYes = 6;

// True when Text holds a byte that would split a request's fields: the
// field separator "/", a tab or any other control character. The frame
// characters "#" and "!" cannot: bodies go out encoded.
bool CarriesFieldSeparator(std::string_view Text);
// The box shown when a typed name or password carries one.
extern const char* const kFieldSeparatorRefusal;
