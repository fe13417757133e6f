#include "client/windows/frm_dlg_game_windows.h"

#include "client/windows/frm_dlg.h"

namespace {

struct TPlainWindow {
  const char* Name;
  const char* Caption;
};

// Name and designed caption.
constexpr TPlainWindow kPlainWindows[] = {
    {"DItemBag", ""},
    {"DAnimalWin", "生肖界面"},
    {"DJewelryWin", "首饰盒"},
    {"DStateWindragon", "龙"},
    {"DUserState1", ""},
    {"DAnimalWinck", "生肖界面"},
    {"DJewelryWinck", "首饰盒"},
    {"DHeroItemBag", "英雄包裹"},
    {"DAnimalWinyx", "生肖界面"},
    {"DJewelryWinyx", "首饰盒"},
    {"DHeroWindrago", "龙"},
    {"DDealDlg", "交易"},
    {"DDealRemoteDlg", ""},
    {"DShop", "商铺"},
    {"DWBooth", "个人摊位"},
    {"DWBoothS", "查看摊位"},
    {"DWSellOff", "寄售出售窗口"},
    {"DWSellOffList", "元宝寄售列表"},
    {"DHorse", "Horse"},
    {"Clewattribute", ""},
    {"DSelfSoul", ""},
    {"DTaskAdd", "穿戴使用提示"},
};

}  // namespace

TGameWindows::TGameWindows(TFrmDlg& Form) {
  Windows.reserve(std::size(kPlainWindows));
  for (const TPlainWindow& p : kPlainWindows) {
    auto w = std::make_unique<TDWindow>();
    w->Name = p.Name;
    w->Caption = p.Caption;
    w->Visible = false;
    w->SetDParent(&Form.DBackground);
    Windows.push_back(std::move(w));
  }
}

TGameWindows::~TGameWindows() = default;

TDWindow* TGameWindows::Find(std::string_view Name) const {
  for (const auto& w : Windows) {
    if (w->Name == Name) return w.get();
  }
  return nullptr;
}
