#pragma once

// What the main window needs of the scenes, the screen overlay, the world and
// the dialog forms, which are built in folders of their own. Each is
// implemented over the real object when it exists; a missing one (nullptr in
// TMainServices) leaves its work undone.

#include <cstdint>
#include <string>

#include "client/scenes/draw_screen.h"  // the overlay and its countdown
#include "client/engine/tovik_engine.h"
#include "client/main/dispatch_host.h"
#include "client/main/input_services.h"

class TDXTexture;

// Scene types of SwitchScene.
enum TSceneType : int { stIntro = 0, stLogin = 1, stSelectChr = 3, stLoginNotice = 6, stPlayGame = 7 };


// The screen overlay and its current scene.
class IMainOverlay {
 public:
  virtual ~IMainOverlay() = default;
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  // True while the play scene is the current scene.
  virtual bool PlaySceneCurrent() = 0;
  // The scene already current goes on as it is.
  virtual void SwitchScene(int SceneType) = 0;
  // The scene already current is left and entered again: it starts over.
  virtual void RestartScene(int SceneType) = 0;
  virtual void DrawScene(TDXTexture* Surface) = 0;
  virtual void DrawTopMessages(TDXTexture* Surface) = 0;
  virtual void DrawItemHint(TDXTexture* Surface) = 0;
  virtual void ClearAllMessages() = 0;
  virtual void ClearShortNotice() = 0;
  virtual void ClearHintText() = 0;  // both hint boxes
  virtual void AddChatLine(const std::string& Msg, uint32_t FColor, uint32_t BColor) = 0;
  // The server's system message forms by Series (Param: colour indexes).
  virtual void ShowSystemMessage(uint16_t Param, uint16_t Tag, uint16_t Series, const std::string& Msg) = 0;
  virtual void AddSystemMessage(const std::string& Msg) = 0;
  virtual TScreenCountdown& Countdown() = 0;
};

// The play scene, the map and the actors as the frame step and the
// connection use them.
class IMainWorld {
 public:
  virtual ~IMainWorld() = default;
  virtual void InitializeDevice() = 0;  // the play scene's device objects
  virtual void ReleaseDevice() = 0;
  virtual void UpdateScene() = 0;
  // The player actor exists and is not dead.
  virtual bool PlayerAlive() = 0;
  // The player actor's cell; false without one.
  virtual bool PlayerCell(int& X, int& Y) = 0;
  virtual uint32_t SceneTintColor() = 0;
  virtual TovikTargetPtr LightTarget() = 0;
  virtual TovikTargetPtr TileTarget() = 0;
  virtual TovikTargetPtr FrameTarget() = 0;
  virtual TDXTexture* FrameTexture() = 0;  // the frame target as a texture
  virtual TDXTexture* LightTexture() = 0;
  virtual void DrawLighting() = 0;
  virtual bool MapViewMoved() = 0;
  virtual void DrawTileLayer() = 0;
  virtual void DrawWorld() = 0;
  virtual int ShakeOffset() = 0;
  // The map layer is drawn again by the next frame (after a device reset).
  virtual void ResetDrawnMapRect() = 0;
  virtual void ClearActors() = 0;       // every actor and effect
  virtual void ClearOtherActors() = 0;  // all but the player and the hero
  virtual void ClearEvents() = 0;       // the ground events
  virtual void ClearGroundItems() = 0;
  virtual void ClearPlayerActor() = 0;  // its servants, then PlayerActor := nil
  virtual void StopAutoWalk() = 0;
  // The actors by server id, for the dispatcher.
  virtual IActorRouter* Actors() = 0;
  virtual void SetPlayerDigPending() = 0;
  // A refused move: the predicted step is undone.
  virtual void UndoPredictedMove() = 0;
  // The player actor exists and has finished its current action.
  virtual bool PlayerReadyForMapChange() = 0;
  // The held map change: the player placed at (Param, Tag) and the message
  // (with an all-zero appearance and its body) queued to the play scene.
  virtual void EnterMapChange(const TMessageHeader& Msg, const std::string& Body) = 0;
};

// The login, selection and notice scenes.
class IMainScenes {
 public:
  virtual ~IMainScenes() = default;
  virtual void HideLoginForms() = 0;
  virtual void StartDoorAnimation() = 0;
  virtual bool AccountUpdateMode() = 0;
  virtual void LoadAccountInfo(const uint8_t (&Record)[156]) = 0;
  // The three character slots.
  virtual void ClearSlots() = 0;
  virtual void SetCharSlot(const std::string& Name, int Job, int Hair, int Level, int Sex) = 0;
  virtual void SelectSlot(int Index) = 0;  // the others are unselected
  virtual void ShowLoginEdits() = 0;
  virtual void OpenUpdateAccount(bool Update) = 0;
  virtual std::string NewAccountTypedId() = 0;
};

// The dialog forms: the modal message box, the windows the main window
// shows and hides, and what the server's settings change on them.
class IMainDialogs : public IServerForms {
 public:
  virtual ~IMainDialogs() = default;
  // Buttons: 1 Yes, 2 No, 4 OK, 8 Cancel, 16 input line; returns 1 OK,
  // 2 Cancel, 6 Yes, 7 No; the typed input in Input.
  virtual int RunMessageBox(const std::string& Text, int Buttons, std::string& Input) = 0;
  virtual void PlaceLoginWindows() = 0;
  virtual void PlaceGameWindows() = 0;
  virtual void ShowServerButtons() = 0;
  virtual void HideServerWindow() = 0;
  virtual void HideLogo() = 0;
  virtual void ShowLogo() = 0;  // the start logo, as when the program starts
  virtual bool CheckCodeVisible() = 0;
  virtual void ShowCheckCode() = 0;  // shown, its edit focused
  virtual void HideCheckCode() = 0;
  virtual void ShowRecoverChr() = 0;
  virtual void CloseRecoverChr() = 0;  // hidden, the deleted-character list freed
  virtual void CloseGameWindows() = 0;  // every in-game window hidden
  virtual void HideHostEdits() = 0;
  virtual void RestoreHostEdits() = 0;
  virtual void SetChatPasswordMask(bool On) = 0;
  virtual bool ChatPasswordMask() = 0;
  virtual void HideChatEdit() = 0;
  virtual void FocusChatEdit() = 0;  // the chat edit, while it is shown, takes the focus
  // The drinking game's text of Kind (1 upper, 2 lower), and the cup chosen in it taken away.
  virtual void SetDrinkNpcText(int Kind, const std::string& Text) = 0;
  virtual void TakeChosenDrinkCup() = 0;
  virtual int SellDlgMode() = 0;
  virtual void HideSignIcon() = 0;
  // The chat messages' needs of the dialog forms; the forms that have them
  // override these (without the forms nothing is shown, hidden or unlocked).
  virtual void ShowSignIcon() {}                        // DSighIcon shown
  virtual bool ShoutsHidden() { return false; }         // DCheckComparisontext
  virtual void AppendGuildChat(const std::string&) {}  // the guild chat window
  virtual void UnlockNpcRequests() {}                   // NpcLockUntil := now
  virtual void StepAuctionCountdown() {}                // the auction's count-down, in the game
  // The NPC dialog closed (its merchant id then -1).
  virtual void CloseMerchantDialog() = 0;
};

struct TMainServices {
  IMainOverlay* Overlay = nullptr;
  IMainWorld* World = nullptr;
  IMainScenes* Scenes = nullptr;
  IMainDialogs* Dialogs = nullptr;
  IInputServices* Input = nullptr;
};
