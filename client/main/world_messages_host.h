#pragma once

// What the handlers of the actor, world, player, item and map messages ask
// of the main window beyond the dispatcher's own host: the chat board and
// the screen messages, sounds and music, a few requests, the windows they
// show and hide and the assistant's switches. Every call has a default that
// does nothing (or answers "off"), so a host implements only what it has.

#include <cstdint>
#include <string>

#include "shared/message_codec.h"

// Windows and buttons these handlers show, hide or give a picture.
enum class TWorldWindow : uint8_t {
  DHeroIcon,     // the hero's portrait button
  DHeroIconOk,   // the ready hero's button
  DStateHero,    // the hero's state window
  DHeroItemBag,  // the hero's bag
  DHeroSpleen,   // the hero's rage window
  DHeroSoul,
  DStateWin,  // the player's state window
  DWMiniMap,  // the mini map
  DTaskAdd,   // the use-prompt button
  DMagic81Point,  // the bottom bar's gauge of points
};

class IWorldMsgHost {
 public:
  virtual ~IWorldMsgHost() = default;

  // The chat board and the screen messages.
  virtual void AddChatLine(const std::string& /*Text*/, uint32_t /*FColor*/, uint32_t /*BColor*/) {}
  virtual void AddSystemMessage(const std::string& /*Text*/) {}
  // A message on the left of the screen: palette colours, shown for Seconds.
  virtual void AddLeftMessage(const std::string& /*Text*/, int /*FColor*/, int /*BColor*/, int /*Seconds*/) {}
  // The bottom bar's switch that keeps public chat off the board.
  virtual bool RefusePublicChat() { return false; }

  // Sounds: a file below the game folder, a number of the sound list, the map's music.
  virtual void PlaySound(const std::string& /*File*/) {}
  virtual void PlaySoundByIndex(int /*Index*/) {}
  virtual void PlayMapMusic() {}

  // Entering the game.
  virtual void SwitchScene(int /*SceneType*/) {}
  virtual void SendBagContents() {}
  virtual void SetAllowGroup(bool /*Allow*/) {}
  virtual void ClearGateReconnect() {}
  // The billing values of the paid-time answer: Recog, Param, Tag.
  virtual TMessageHeader PaidTime() { return TMessageHeader{}; }
  // The name of the character in play.
  virtual std::string CharName() { return {}; }
  // The data files and the friend and black lists read on entering the game.
  virtual void LoadEnterGameData() {}

  // The window caption and the application title.
  virtual void SetCaption(const std::string& /*Caption*/, const std::string& /*Title*/) {}
  // The attack-mode caption of the bottom bar.
  virtual void SetAttackModeCaption(const std::string& /*Text*/) {}

  // Windows.
  virtual void SetWindowVisible(TWorldWindow /*W*/, bool /*Visible*/) {}
  // The window takes image Index of the ui library.
  virtual void SetWindowImage(TWorldWindow /*W*/, int /*Index*/) {}
  // True when image Index of the ui library exists.
  virtual bool UiImageExists(int /*Index*/) { return false; }
  // The heat display beside the attribute mark: its caption, shown or hidden.
  virtual void SetHeatDisplay(const std::string& /*Caption*/, bool /*Shown*/) {}

  // The browser window asks to open an address (SC_OPEN_URL).
  virtual void ShowUrl(const std::string& /*Url*/) {}

  // The assistant's switches.
  virtual bool ExpFilterOn() { return false; }      // small experience gains hidden
  virtual bool HeroShieldOn() { return false; }     // hero's automatic defence
  virtual bool HeroHalfMoonOn() { return false; }   // hero's half-moon blade
  virtual void SendHeroAutoDefence(int /*Value*/) {}
  virtual void SendHeroHalfMoon(int /*Value*/) {}
};
