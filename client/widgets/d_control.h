#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/engine/geometry.h"
#include "platform/app/keys.h"

class TDXTexture;
class THGImages;
class TDControl;
class TDWindow;

using TShiftState = plat::app::ShiftState;
using TMouseButton = plat::app::MouseButton;

// The widget's text font; widgets use only its colour ($00BBGGRR).
struct TDFont {
  int32_t Color = 0;
};

using TOnDirectPaint = std::function<void(TDControl* Sender, TDXTexture* dsurface)>;
using TOnKeyPress = std::function<void(TDControl* Sender, char& Key)>;
using TOnKeyDown = std::function<void(TDControl* Sender, uint16_t& Key, TShiftState Shift)>;
using TOnMouseWheel = std::function<void(TDControl* Sender, TShiftState Shift, TPoint MousePos)>;
using TOnMouseMove = std::function<void(TDControl* Sender, TShiftState Shift, int X, int Y)>;
using TOnMouseButton = std::function<void(TDControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TOnClick = std::function<void(TDControl* Sender)>;
using TOnClickEx = std::function<void(TDControl* Sender, int X, int Y)>;
using TOnInRealArea = std::function<void(TDControl* Sender, int X, int Y, bool& IsRealArea)>;
using TOnInitialize = std::function<void(TDControl* Sender)>;
using TNotifyEvent = std::function<void(TDControl* Sender)>;

// The root of the in-game widgets: a tree of its own (DParent / DControls)
// with geometry in the parent's space, hit testing, focus, mouse capture,
// painting, per-frame processing and the layout overlay.
//
// Mouse coordinates given to a widget are in its parent's space; it passes
// (X - GLeft, Y - GTop) to its children. Boolean operations return true when
// the event was handled.
class TDControl {
 public:
  TDControl();
  // Leaves the parent's list, unlinks the children (they are not freed) and
  // clears every toolkit-wide reference to the widget.
  virtual ~TDControl();
  TDControl(const TDControl&) = delete;
  TDControl& operator=(const TDControl&) = delete;

  // Component fields the game uses.
  std::string Name;
  int32_t Tag = 0;
  int32_t Color = 0;
  TDFont Font;
  std::string Hint;
  bool ShowHint = false;
  bool Enabled = true;

  // Widget fields; Caption, DParent and Visible are changed through their setters.
  std::string Caption;
  TDControl* DParent = nullptr;
  bool EnableFocus = false;
  // Stands in for an edit box of the main window itself, outside the widget
  // tree's focus: a press on a widget that takes no keys, or on the
  // background, leaves it the keys.
  bool HostEdit = false;
  bool Initialized = false;
  TOnDirectPaint OnDirectPaint;
  TOnKeyPress OnKeyPress;
  TOnKeyDown OnKeyDown;
  TOnMouseWheel OnMouseWheelDown;
  TOnMouseWheel OnMouseWheelUp;
  TOnMouseMove OnMouseMove;
  TOnMouseButton OnMouseDown;
  TOnMouseButton OnMouseUp;
  TNotifyEvent OnDblClick;
  TOnClickEx OnClick;
  TOnInRealArea OnInRealArea;
  TOnInitialize OnInitialize;
  TOnClick OnBackgroundClick;
  TNotifyEvent OnProcess;
  TOnClick OnEnter;
  TOnClick OnLeave;
  int32_t MoveColor = 0xC5D2BD;
  int32_t DownColor = 0xFFFFFF;
  int32_t BackColor = 8;
  bool BackVisible = false;
  int32_t GLeft = 0;
  int32_t GTop = 0;
  int32_t GWidth = 0;
  int32_t GHeight = 0;
  bool Visible = true;
  bool Background = false;
  std::vector<TDControl*> DControls;
  std::string ClassTag = "TDControl";
  std::string ImageLibraryName;
  THGImages* ImageLibrary = nullptr;
  int32_t ImageIndex = 0;
  bool PictureSizePending = false;
  bool BackgroundClickHandled = false;
  int32_t UserData1 = 0;
  int32_t UserData2 = 0;
  int32_t UserData3 = 0;
  int32_t UserData4 = 0;
  int32_t UserData5 = 0;

  // Stores the caption and calls CaptionChanged.
  void SetCaption(const std::string& Value);
  // Leaves the old parent's list (every occurrence) and joins the new one's.
  void SetDParent(TDControl* Value);
  // Shows or hides; a first show initialises the children, then the widget;
  // every call applies the layout record.
  virtual void SetVisible(bool Value);

  // Toolkit operations.
  virtual void CaptionChanged() {}
  virtual void Process();
  virtual void Leave();
  virtual void Enter();
  virtual bool HitTest(int X, int Y);
  virtual bool KeyPress(char& Key);
  virtual bool KeyDown(uint16_t& Key, TShiftState Shift);
  virtual bool MouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool MouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual bool MouseMove(TShiftState Shift, int X, int Y);
  virtual bool MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DblClick(int X, int Y);
  virtual bool Click(int X, int Y);
  virtual void SetImage(THGImages* Library, int Index);
  virtual void DirectPaint(TDXTexture* dsurface);

  // Coordinates: parent space to screen and back (the GLeft/GTop of every ancestor).
  int ParentToScreenX(int X) const;
  int ParentToScreenY(int Y) const;
  int ScreenToParentX(int X) const;
  int ScreenToParentY(int Y) const;

  // Tree and state helpers.
  void AddChild(TDControl* C);
  void DetachFromParent();
  void BringChildToFront(TDControl* W);
  bool IsMouseOver() const;
  // The press being released began on this widget or on one inside it, and
  // the widget is still shown: a release acts only then, never on a widget
  // that came under a held button or was hidden while it was held.
  bool HoldsPress() const;
  void TakeFocus();
  void ClearFocus();
  // The focus after a press this widget took: a widget that types keys (an
  // edit, a memo, one with key handlers) takes it when EnableFocus is set.
  // A press on anything else leaves the focus on a typing widget of the same
  // window, and otherwise hands it to the shown MainEdit, else to nobody: a
  // button or a window never holds the keys the game needs.
  void FocusOnPress();
  // The widget and every widget around it are visible.
  bool Showing() const;
  // Types the keys it is given: an edit, a memo, or a widget with key handlers.
  bool TypesKeys() const;
  void SetAsMainEdit();
  void CaptureMouse();
  void ReleaseMouseCapture();
  bool CaptureAllows() const;
  void InitializeControl();
  void ApplyLayoutOverlay();

  // The picture at ImageIndex of ImageLibrary: its size, false when there is none.
  bool PictureSize(int& Width, int& Height) const;
  // A widget sized by its picture while the picture was not there yet (its
  // library still coming) takes the size once the picture is there.
  void TakePendingPictureSize();

 protected:
  // The Boolean events of the base, asked of the visible children last to first.
  bool ChildrenKeyPress(char& Key);
  bool ChildrenKeyDown(uint16_t& Key, TShiftState Shift);
  // The development-mode press, move and release (layout editing).
  bool LayoutMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool LayoutMouseMove(TShiftState Shift, int X, int Y);
  // The layout frame at this screen rectangle, when frames are shown for this widget.
  void PaintFrame(TDXTexture* dsurface, int Left, int Top, int Width, int Height);
  // The default picture, whole, at the widget's screen position.
  void PaintPicture(TDXTexture* dsurface);
  void PaintChildren(TDXTexture* dsurface);
  bool IsMapMini() const { return ClassTag == "TDMapMini"; }
};

// The toolkit-wide state.
extern TDControl* MouseCaptureControl;
// The innermost widget that took the press now held, null when the press met
// none; the manager clears it at each press and release.
extern TDControl* PressHolder;
extern TDControl* FocusedControl;
extern TDControl* MainEdit;
extern TDControl* MouseOverControl;
extern TDControl* WheelTargetControl;
extern TDWindow* ModalWindow;
extern int32_t WidgetScreenWidth;
extern int32_t WidgetScreenHeight;
extern bool LayoutEditMode;
extern bool ShowAllFrames;
extern bool ShowEditableFramesOnly;
extern TDControl* LayoutSelectedControl;
extern bool LayoutDragging;
extern int32_t LayoutDragAnchorX;
extern int32_t LayoutDragAnchorY;
