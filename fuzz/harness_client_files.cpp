#include <algorithm>
#include <cstring>

#include "client/main/splash_form.h"
#include "client/main/splash_tips.h"
#include "client/state/assistant_options.h"
#include "client/state/bag_cache.h"
#include "client/state/bag_operations.h"
#include "client/state/effect_item_list.h"
#include "client/state/friend_lists.h"
#include "client/state/library_table.h"
#include "client/windows/features/assistant_settings.h"
#include "fuzz/harness.h"
#include "platform/fs/fs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/form.h"
#include "tests/support/leak_check.h"

// Files of the game folder the client reads beside its tables: the splash
// window's tips, the item effect list and a character's settings, lists and
// bag cache.
namespace fuzz {

namespace {

// A game-folder path with the client's backslashes as slashes.
std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace


namespace {

// A form of the splash window's size, made once.
plat::ui::Form& TipsForm() {
  // The window system's and the GL driver's allocations last the process.
  LeakCheckPause pause;
  NeedApplication();
  static plat::ui::Form form("tips", TSplashForm::kWidth, TSplashForm::kHeight);
  return form;
}

}  // namespace

// Read, and every tip fitted to the tip's box inside a frame; the first is
// drawn, as the window draws its one.
void RunTipsFile(Input data) {
  GameFolder();
  WriteGameFile("Data/Tips.dat", AsText(data));
  const std::optional<std::vector<std::string>> tips = ReadSplashTips();
  if (!tips) return;
  LeakCheckPause pause;
  plat::ui::Form& form = TipsForm();
  form.OnBuild = [&] {
    for (const std::string& tip : *tips) {
      const std::string shown = FitWithEllipsis(tip, TSplashForm::kTipWidth, [](std::string_view text) {
        return plat::ui::TextSize(text).first;
      });
      if (&tip == &tips->front()) plat::ui::TextAt(0, 0, shown, 0xFFFFFF);
    }
  };
  form.Render();
  form.OnBuild = nullptr;
}

// The form made and a frame drawn, which loads the font.
void SetUpTipsFile() {
  LeakCheckPause pause;
  TipsForm().Render();
}

std::vector<std::string> SeedsTipsFile() {
  return {"欢迎来到演示世界。\r\n按住鼠标右键可以跑步。\r\n",
          "  \r\nfirst\n\t\nsecond tip, long enough that the box cannot hold it whole: " + std::string(80, 'x') +
              "，还有中文。\r\nlast"};
}

// Loaded, then looked up as the bag, the character window and the actors do.
void RunEffectItemList(Input data) {
  GameFolder();
  WriteGameFile("Notes/EffectItemList.txt", AsText(data));
  const std::vector<std::string> kept = std::exchange(EffectResNames, {"Base", "FxDress", "FxWeapon", "FxSecond"});
  LoadEffectItemList();
  TEffectItem rec;
  FindEffectItemByName("屠龙", rec);
  TEffectAnim anim;
  for (int32_t number : {0, 2, 3, 5, 40, 41, 262}) {
    FindEffectItemByKey(EffectItemKey(number, 5), rec);
    if (rec.StateFrames > 0) StepItemEffectAnim(anim, rec.StateFrames);
    TFeatureEffects fx;
    GetFeatureEffects(fx, number, number, 5, 2, 600);
    GetFeatureEffects(fx, number, number, 5, 2, 888);
  }
  ClearEffectItemList();
  EffectResNames = kept;
}

std::vector<std::string> SeedsEffectItemList() {
  return {"; key name bag... state... actor\r\n"
          "262_5 霓裳羽衣 10 4 1 2 Items 20 6 3 4 StateEffect 100 FxDress 12 1 FxSecond\r\n"
          "5_1 ShortLine 1 1 1 1 Items 1 1 1 1 StateEffect 7\r\n\r\n"
          "40_2 Blade 0 0 0 0 Items 0 0 0 0 StateEffect 300 FxWeapon  9 2 FxSecond\r\n"
          "41_5 Blade3 0 0 0 0 Items 0 0 0 0 StateEffect 300 FxWeapon 9 2 -\r\n"
          "k ABCDEFGHIJKLMNOPQ 1 1 1 1 Items 1 1 1 1 StateEffect 5 FxDress\r\n"};
}

// The assistant's settings file, read into the options it sets.
void RunAssistantSettings(Input data) {
  GameFolder();
  WriteGameFile("Config/Assistant.ini", AsText(data));
  TAssistantHotKeys keys;
  LoadAssistantSettings("", keys);
  ApplyAssistantSettings();
  LoadedAssistantSettings = TLoadedAssistantSettings();
  ResetAssistantOptions();
}

std::vector<std::string> SeedsAssistantSettings() {
  const std::filesystem::path folder = GameFolder();
  PlayerHpPotion = {true, 50, 1.5};
  AutoMagicInterval = 2.5;
  DCheckVyrAutoMagic = true;
  TAssistantHotKeys keys;
  keys.UseHotkey = true;
  keys.Shortcut[0] = 0x2041;
  SaveAssistantSettings("", keys);
  ResetAssistantOptions();
  return {ReadWholeFile(folder / "Config" / "Assistant.ini"),
          "[Assistant]\r\nEditCommonHpTimer=1e300\r\nAutoMagicTime=-1\r\nRandomType=99\r\n"};
}

// A character's friend and blacklist files.
void RunNameLists(Input data) {
  GameFolder();
  const std::optional<std::string> folder = FriendListFolder("S", "A");
  if (!folder) return;
  WriteGameFile(Slashed(*folder) + "/Friend.txt", AsText(data));
  WriteGameFile(Slashed(*folder) + "/HeiMingDan.txt", AsText(data));
  LoadFriendList("S", "A");
  LoadHeiMingDanList("S", "A");
  ClearFriendLists();
}

std::vector<std::string> SeedsNameLists() {
  const std::filesystem::path folder = GameFolder();
  FriendList = {"好友一", "friend two"};
  SaveFriendList("S", "A");
  ClearFriendLists();
  return {ReadWholeFile(folder / "Config" / "ZyS_A" / "Friend.txt") + "  padded  \r\n\r\nlast"};
}

// The bag cache, read back when the server sends the cached items in its
// own order (here the reverse).
void RunBagCache(Input data) {
  GameFolder();
  const std::optional<std::string> path = BagCachePath("S", "A");
  if (!path) return;
  WriteGameFile(Slashed(*path), AsText(data));
  ClearBag();
  TBagCacheBuffer sent{};
  std::memcpy(sent.data(), data.data(), std::min(data.size(), sent.size()));
  for (int i = 0; i < kBagSlots; ++i) {
    (void)GameItemFromBytes(sent.data() + i * sizeof(TGameItem), sizeof(TGameItem), BagItems[kBagSlots - 1 - i]);
  }
  ApplyBagCache("S", "A");
  ClearBag();
  BagCacheLoaded = false;
}

std::vector<std::string> SeedsBagCache() {
  const std::filesystem::path folder = GameFolder();
  const std::optional<std::string> path = BagCachePath("S", "A");
  if (!path) return {};
  ClearBag();
  const char* names[] = {"金创药", "木剑", "蜡烛"};
  for (int i = 0; i < 3; ++i) {
    TGameItem& item = BagItems[i * 9 + 2];
    item.Def.Name.Assign(names[i]);
    item.Def.Kind = 5;
    item.MakeIndex = 100 + i;
    item.Dura = item.DuraMax = 1000;
  }
  plat::fs::ForceDirectories("Config");
  SaveBagCache(*path, BagItems);
  ClearBag();
  return {ReadWholeFile(folder / Slashed(*path))};
}

}  // namespace fuzz
