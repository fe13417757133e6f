/*
 * Keeps a tree of widgets and passes input, painting and per-frame work down through it. Input
 * goes to the visible children from last to first before the widget looks at itself, while
 * painting runs first to last, so the child drawn on top is also asked first. Pointer coordinates
 * lose the widget's GLeft and GTop at each step down. Focus, mouse capture, the held press and the
 * wheel target are global pointers shared by the whole toolkit, and they decide which widget
 * accepts an event. Showing a widget for the first time initialises it, and layout records may
 * then override its geometry and picture.
 */
#include "client/widgets/d_control.h"

#include <algorithm>

#include "client/widgets/d_grid.h"
#include "client/widgets/d_win_manager.h"
#include "client/widgets/d_window.h"
#include "client/widgets/uic_file.h"
#include "client/widgets/widget_host.h"
#include "platform/app/application.h"

IWidgetHost* WidgetHost = nullptr;

// These pointers own nothing. The TDControl destructor clears those that name the dying widget, so
// a new global of this kind must be added to its list as well.
TDControl* MouseCaptureControl = nullptr;
TDControl* PressHolder = nullptr;
TDControl* FocusedControl = nullptr;
TDControl* MainEdit = nullptr;
TDControl* MouseOverControl = nullptr;
TDControl* WheelTargetControl = nullptr;
TDWindow* ModalWindow = nullptr;
int32_t WidgetScreenWidth = 0;
int32_t WidgetScreenHeight = 0;
bool LayoutEditMode = false;
bool ShowAllFrames = false;
bool ShowEditableFramesOnly = false;
TDControl* LayoutSelectedControl = nullptr;
bool LayoutDragging = false;
// The last pointer position of a layout drag, in the space of the dragged widget's parent.
int32_t LayoutDragAnchorX = 0;
int32_t LayoutDragAnchorY = 0;

namespace {

constexpr uint32_t kFrameSelected = 0x00FF00;
constexpr uint32_t kFrameOther = 0x00FFFF;

// Calls fn(child) for the visible children, last to first, until one returns
// true. Indexes the live list, so a handler may reorder or shrink it.
template <class Fn>
bool AskChildren(std::vector<TDControl*>& children, Fn&& fn) {
  for (std::size_t i = children.size(); i-- > 0;) {
    // With five children, if the handler for index 4 leaves only two, indexes 3 and 2 are skipped
    // and the walk goes on at 1.
    if (i >= children.size()) continue;
    TDControl* child = children[i];
    if (child->Visible && fn(child)) return true;
  }
  return false;
}

// The window that holds the widget: its ancestor just under the background
// (or without a parent).
const TDControl* WindowOf(const TDControl* Control) {
  while (Control->DParent && !Control->DParent->Background) Control = Control->DParent;
  return Control;
}

// The focused widget is a shown host edit: presses on widgets leave it the keys.
bool HostEditHasKeys() { return FocusedControl && FocusedControl->HostEdit && FocusedControl->Showing(); }

template <class... Args, class Fn>
void Fire(const Fn& event, Args&&... args) {
  // Calling an empty std::function throws, so an event without a handler is passed over here.
  if (event) event(std::forward<Args>(args)...);
}

}  // namespace

TDControl::TDControl() = default;

TDControl::~TDControl() {
  if (DParent) {
    auto& list = DParent->DControls;
    auto it = std::find(list.rbegin(), list.rend(), this);
    // The search runs backwards, so next(it).base() is the forward iterator to the element found;
    // this drops the last occurrence of the widget.
    if (it != list.rend()) list.erase(std::next(it).base());
  }
  for (TDControl* child : DControls) {
    // A child may already name another parent while still listed here; that link must survive.
    if (child->DParent == this) child->DParent = nullptr;
  }
  for (TDControl** ref : {&MouseCaptureControl, &PressHolder, &FocusedControl, &MainEdit, &MouseOverControl,
                          &WheelTargetControl, &LayoutSelectedControl}) {
    if (*ref == this) *ref = nullptr;
  }
  if (static_cast<TDControl*>(ModalWindow) == this) ModalWindow = nullptr;
  TDWinManager::ForgetControl(this);
}

void TDControl::SetCaption(const std::string& Value) {
  Caption = Value;
  CaptionChanged();
}

// The old list is left before the new one is joined, so setting the same parent again moves the
// widget to the end, where it is painted last and asked first.
void TDControl::SetDParent(TDControl* Value) {
  if (DParent) std::erase(DParent->DControls, this);
  DParent = Value;
  if (Value) Value->AddChild(this);
}

void TDControl::SetVisible(bool Value) {
  if (Value && !Initialized) {
    // A child shown may move itself to the front: the list is walked as it was.
    const std::vector<TDControl*> children = DControls;
    // Each child is passed its own Visible, so a hidden child stays uninitialised until it is
    // shown itself.
    for (TDControl* child : children) child->SetVisible(child->Visible);
    InitializeControl();
    Initialized = true;
  }
  Visible = Value;
  // This must follow the assignment to Visible: a layout record that hides the widget wins even
  // when Value is true.
  ApplyLayoutOverlay();
}

void TDControl::Process() {
  Fire(OnProcess, this);
  // The size is read again at each step because a Process handler may add or remove children.
  for (std::size_t i = 0; i < DControls.size(); ++i) {
    if (DControls[i]->Visible) DControls[i]->Process();
  }
}

void TDControl::Leave() { Fire(OnLeave, this); }

void TDControl::Enter() { Fire(OnEnter, this); }

// The rectangle is half open: GLeft 10 with GWidth 5 accepts X from 10 to 14. Inside it
// OnInRealArea has the final word if set; otherwise a picture pixel of 0 lets the pointer through,
// and a widget without a picture is hit over its whole area.
bool TDControl::HitTest(int X, int Y) {
  TakePendingPictureSize();
  if (X < GLeft || X >= GLeft + GWidth || Y < GTop || Y >= GTop + GHeight) return false;
  if (OnInRealArea) {
    bool isRealArea = true;
    OnInRealArea(this, X - GLeft, Y - GTop, isRealArea);
    return isRealArea;
  }
  int w = 0;
  int h = 0;
  if (PictureSize(w, h)) return WidgetHost->PicturePixel(ImageLibrary, ImageIndex, X - GLeft, Y - GTop) != 0;
  return true;
}

bool TDControl::ChildrenKeyPress(char& Key) {
  return AskChildren(DControls, [&](TDControl* c) { return c->KeyPress(Key); });
}

bool TDControl::ChildrenKeyDown(uint16_t& Key, TShiftState Shift) {
  return AskChildren(DControls, [&](TDControl* c) { return c->KeyDown(Key, Shift); });
}

bool TDControl::KeyPress(char& Key) {
  // A background refuses keys before asking its children, so a key sent to it does not reach them.
  if (Background) return false;
  if (ChildrenKeyPress(Key)) return true;
  if (this != MainEdit && this != FocusedControl) return false;
  // Key goes by reference through Fire, so the handler can change it for the caller.
  Fire(OnKeyPress, this, Key);
  return true;
}

bool TDControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Background) return false;
  if (ChildrenKeyDown(Key, Shift)) return true;
  if (this != MainEdit && this != FocusedControl) return false;
  Fire(OnKeyDown, this, Key, Shift);
  return true;
}

bool TDControl::MouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (Background) return false;
  // A disabled child is skipped together with its whole subtree, unlike in the key walk, which
  // looks only at Visible.
  if (AskChildren(DControls, [&](TDControl* c) { return c->Enabled && c->MouseWheelDown(Shift, MousePos); })) return true;
  if (this != WheelTargetControl) return false;
  Fire(OnMouseWheelDown, this, Shift, MousePos);
  return true;
}

bool TDControl::MouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (Background) return false;
  if (AskChildren(DControls, [&](TDControl* c) { return c->Enabled && c->MouseWheelUp(Shift, MousePos); })) return true;
  if (this != WheelTargetControl) return false;
  Fire(OnMouseWheelUp, this, Shift, MousePos);
  return true;
}

bool TDControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (LayoutEditMode) return LayoutMouseMove(Shift, X, Y);
  if (AskChildren(DControls, [&](TDControl* c) { return c->MouseMove(Shift, X - GLeft, Y - GTop); })) return true;
  // The captor gets moves even outside its rectangle. Other widgets return false, which lets the
  // walk go on until it reaches the captor.
  if (MouseCaptureControl) {
    if (MouseCaptureControl != this) return false;
    if (IsMapMini() && !HitTest(X, Y)) return false;
    Fire(OnMouseMove, this, Shift, X, Y);
    return true;
  }
  if (Background) {
    MouseOverControl = nullptr;
    return false;
  }
  if (!HitTest(X, Y)) return false;
  MouseOverControl = this;
  // The wheel target outlives the hover: moving on to the background clears MouseOverControl but
  // leaves this pointer as it was.
  WheelTargetControl = this;
  Fire(OnMouseMove, this, Shift, X, Y);
  return true;
}

bool TDControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (LayoutEditMode) return LayoutMouseDown(Button, Shift, X, Y);
  if (AskChildren(DControls, [&](TDControl* c) { return c->MouseDown(Button, Shift, X - GLeft, Y - GTop); })) {
    return true;
  }
  if (Background) {
    if (OnBackgroundClick) {
      // Reset before the call, because the handler sets this flag to report that it took the
      // click.
      BackgroundClickHandled = false;
      OnBackgroundClick(this);
      if (!HostEditHasKeys()) ClearFocus();
      return BackgroundClickHandled;
    }
    if (!HostEditHasKeys()) ClearFocus();
    return false;
  }
  if (!CaptureAllows() || !(HitTest(X, Y) || MouseCaptureControl == this)) return false;
  MouseOverControl = nullptr;
  if (IsMapMini() && !HitTest(X, Y)) return false;
  // Children were asked first, so the innermost widget that accepts the press is recorded. It is
  // set before OnMouseDown so that the handler already sees it.
  PressHolder = this;
  TDControl* const focusBefore = FocusedControl;
  Fire(OnMouseDown, this, Button, Shift, X, Y);
  // A handler that moved the focus itself keeps its choice.
  if (FocusedControl == focusBefore) FocusOnPress();
  return true;
}

bool TDControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (LayoutEditMode) {
    LayoutDragging = false;
    return false;
  }
  if (AskChildren(DControls, [&](TDControl* c) { return c->MouseUp(Button, Shift, X - GLeft, Y - GTop); })) {
    return true;
  }
  // With a capture only the captor accepts the release, wherever the pointer is; without one the
  // hit test decides.
  if (MouseCaptureControl ? MouseCaptureControl != this : (Background || !HitTest(X, Y))) return false;
  // A release whose press began elsewhere is still reported as handled, but the handler stays
  // silent.
  if (HoldsPress()) Fire(OnMouseUp, this, Button, Shift, X, Y);
  return true;
}

bool TDControl::DblClick(int X, int Y) {
  if (MouseCaptureControl) {
    if (MouseCaptureControl != this) return false;
  } else {
    if (AskChildren(DControls, [&](TDControl* c) { return c->DblClick(X - GLeft, Y - GTop); })) return true;
    if (Background || !HitTest(X, Y)) return false;
  }
  Fire(OnDblClick, this);
  return true;
}

bool TDControl::Click(int X, int Y) {
  // During a capture neither the children nor the position are consulted: the call succeeds only
  // on the captor itself.
  if (MouseCaptureControl) {
    if (MouseCaptureControl != this) return false;
  } else {
    if (AskChildren(DControls, [&](TDControl* c) { return c->Click(X - GLeft, Y - GTop); })) return true;
    if (Background || !HitTest(X, Y)) return false;
  }
  if (HoldsPress()) Fire(OnClick, this, X, Y);
  return true;
}

bool TDControl::LayoutMouseDown(TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != plat::app::mbLeft) return false;
  for (std::size_t i = DControls.size(); i-- > 0;) {
    if (i >= DControls.size()) continue;
    TDControl* child = DControls[i];
    if (!child->Visible || !child->MouseDown(Button, 0, X - GLeft, Y - GTop)) continue;
    // A widget without BackVisible cannot be selected. The drag still counts as begun, so later
    // moves with the button held shift nothing.
    LayoutSelectedControl = child->BackVisible ? child : nullptr;
    LayoutDragAnchorX = X - GLeft;
    LayoutDragAnchorY = Y - GTop;
    LayoutDragging = true;
    return false;
  }
  if (Background || !CaptureAllows() || !(HitTest(X, Y) || MouseCaptureControl == this)) return false;
  MouseOverControl = nullptr;
  LayoutSelectedControl = BackVisible ? this : nullptr;
  LayoutDragAnchorX = X;
  LayoutDragAnchorY = Y;
  LayoutDragging = true;
  return true;
}

bool TDControl::LayoutMouseMove(TShiftState Shift, int X, int Y) {
  for (std::size_t i = DControls.size(); i-- > 0;) {
    if (i >= DControls.size()) continue;
    TDControl* child = DControls[i];
    if (!child->Visible || !child->MouseMove(Shift, X - GLeft, Y - GTop)) continue;
    if (LayoutDragging && child == LayoutSelectedControl) {
      LayoutDragAnchorX = X - GLeft;
      LayoutDragAnchorY = Y - GTop;
    }
    return true;
  }
  if (Background) MouseOverControl = nullptr;
  if (Shift & plat::app::ssLeft) {
    if (LayoutDragging && this == LayoutSelectedControl) {
      // Moves by the distance since the last event, then advances the anchor. With the anchor at
      // 100 and X at 107, GLeft grows by 7 and the anchor becomes 107; X is in the parent's space,
      // so the widget's own shift does not disturb the next step.
      GLeft += X - LayoutDragAnchorX;
      GTop += Y - LayoutDragAnchorY;
      LayoutDragAnchorX = X;
      LayoutDragAnchorY = Y;
    } else if (!LayoutDragging) {
      LayoutSelectedControl = nullptr;
    }
  }
  // False even after a shift, so the walk through the other widgets is not cut short.
  return false;
}

bool TDControl::PictureSize(int& Width, int& Height) const {
  return ImageLibrary && WidgetHost && WidgetHost->PictureSize(ImageLibrary, ImageIndex, Width, Height);
}

void TDControl::SetImage(THGImages* Library, int Index) {
  // A null library leaves the current picture and size in place.
  if (!Library) return;
  ImageLibrary = Library;
  ImageLibraryName = WidgetHost ? WidgetHost->LibraryName(Library) : std::string();
  ImageIndex = Index;
  int w = 0;
  int h = 0;
  // If the size is not known yet, HitTest and DirectPaint try again through
  // TakePendingPictureSize. A widget that already measures 40 by 20 keeps that size, since the
  // retry gives up on any nonzero size.
  PictureSizePending = !PictureSize(w, h);
  if (!PictureSizePending) {
    GWidth = w;
    GHeight = h;
  }
}

void TDControl::TakePendingPictureSize() {
  if (!PictureSizePending) return;
  // A size given since then stands.
  if (GWidth != 0 || GHeight != 0) {
    PictureSizePending = false;
    return;
  }
  int w = 0;
  int h = 0;
  if (!PictureSize(w, h)) return;
  GWidth = w;
  GHeight = h;
  PictureSizePending = false;
}

void TDControl::PaintFrame(TDXTexture* dsurface, int Left, int Top, int Width, int Height) {
  // ShowAllFrames is the master switch; ShowEditableFramesOnly merely narrows it to widgets with
  // BackVisible.
  if (!ShowAllFrames || (ShowEditableFramesOnly && !BackVisible) || !WidgetHost) return;
  WidgetHost->FrameRect(dsurface, Left, Top, Width, Height, this == LayoutSelectedControl ? kFrameSelected : kFrameOther);
}

void TDControl::PaintPicture(TDXTexture* dsurface) {
  int w = 0;
  int h = 0;
  if (PictureSize(w, h)) WidgetHost->DrawPicture(dsurface, ParentToScreenX(GLeft), ParentToScreenY(GTop), ImageLibrary, ImageIndex);
}

void TDControl::PaintChildren(TDXTexture* dsurface) {
  for (std::size_t i = 0; i < DControls.size(); ++i) {
    if (DControls[i]->Visible) DControls[i]->DirectPaint(dsurface);
  }
}

void TDControl::DirectPaint(TDXTexture* dsurface) {
  TakePendingPictureSize();
  PaintFrame(dsurface, ParentToScreenX(GLeft), ParentToScreenY(GTop), GWidth + 1, GHeight + 1);
  // The handler replaces the picture only; the frame before it and the children after it are
  // painted either way.
  if (OnDirectPaint) {
    OnDirectPaint(this, dsurface);
  } else {
    PaintPicture(dsurface);
  }
  PaintChildren(dsurface);
}

int TDControl::ParentToScreenX(int X) const {
  // The walk starts at the parent, so the widget's own GLeft is not added. Passing GLeft 5 for a
  // widget in a window at 100, under a background at 0, gives 105.
  for (const TDControl* p = DParent; p; p = p->DParent) X += p->GLeft;
  return X;
}

int TDControl::ParentToScreenY(int Y) const {
  for (const TDControl* p = DParent; p; p = p->DParent) Y += p->GTop;
  return Y;
}

int TDControl::ScreenToParentX(int X) const {
  for (const TDControl* p = DParent; p; p = p->DParent) X -= p->GLeft;
  return X;
}

int TDControl::ScreenToParentY(int Y) const {
  for (const TDControl* p = DParent; p; p = p->DParent) Y -= p->GTop;
  return Y;
}

void TDControl::AddChild(TDControl* C) {
  // Touches the list only; DParent is set by SetDParent, which calls this.
  if (std::find(DControls.begin(), DControls.end(), C) == DControls.end()) DControls.push_back(C);
}

void TDControl::DetachFromParent() {
  if (DParent) std::erase(DParent->DControls, this);
}

void TDControl::BringChildToFront(TDControl* W) {
  // Only windows can be raised; other widgets keep their order among their siblings.
  if (!dynamic_cast<TDWindow*>(W)) return;
  std::erase(DControls, W);
  DControls.push_back(W);
}

bool TDControl::IsMouseOver() const { return MouseOverControl == this; }

bool TDControl::HoldsPress() const {
  // Hidden (itself or a window around it) while it was pressed, it is gone
  // for that press: the release reaches it through the capture, and does
  // nothing.
  if (!Showing()) return false;
  for (const TDControl* c = PressHolder; c; c = c->DParent)
    if (c == this) return true;
  return false;
}

void TDControl::TakeFocus() {
  if (FocusedControl == this) return;
  if (FocusedControl) FocusedControl->Leave();
  // Both notifications run before the pointer changes, so Leave and Enter handlers still see the
  // old FocusedControl.
  Enter();
  FocusedControl = this;
}

// Unlike TakeFocus, this drops the focus without calling Leave on the widget that had it.
void TDControl::ClearFocus() { FocusedControl = nullptr; }

bool TDControl::Showing() const {
  for (const TDControl* c = this; c; c = c->DParent)
    if (!c->Visible) return false;
  return true;
}

bool TDControl::TypesKeys() const {
  return ClassTag == "TDEdit" || ClassTag == "TDMemo" || OnKeyDown || OnKeyPress;
}

void TDControl::FocusOnPress() {
  if (EnableFocus && TypesKeys()) {
    TakeFocus();
    return;
  }
  TDControl* f = FocusedControl;
  // Pressing a button beside an edit in the same window leaves the edit typing; an edit in another
  // window does not keep the keys this way.
  if (f && f->TypesKeys() && f->Showing() && WindowOf(f) == WindowOf(this)) return;
  if (HostEditHasKeys()) return;
  if (MainEdit && MainEdit->Showing()) {
    MainEdit->TakeFocus();
  } else {
    ClearFocus();
  }
}

void TDControl::SetAsMainEdit() { MainEdit = this; }

void TDControl::CaptureMouse() { MouseCaptureControl = this; }

void TDControl::ReleaseMouseCapture() {
  plat::app::App().ReleaseCapture();
  MouseCaptureControl = nullptr;
}

bool TDControl::CaptureAllows() const {
  // A press is open to the captor and its direct children, but not to deeper descendants.
  return !MouseCaptureControl || MouseCaptureControl == this || MouseCaptureControl == DParent;
}

void TDControl::InitializeControl() {
  Fire(OnInitialize, this);
  ApplyLayoutOverlay();
}

void TDControl::ApplyLayoutOverlay() {
  // Runs at every SetVisible, so where a record matches, it overwrites geometry and colours set in
  // code since the last call.
  if (UicRecordList.Empty()) return;
  const TUicRecord* record = UicRecordList.Find(UicKey(Caption, Name));
  if (!record) return;
  Tag = record->Tag;
  GLeft = record->GLeft;
  GTop = record->GTop;
  GWidth = record->GWidth;
  GHeight = record->GHeight;
  Color = record->Color;
  MoveColor = record->MoveColor;
  DownColor = record->DownColor;
  BackColor = record->BackColor;
  Hint = UicText(record->HintLength, record->Hint);
  // A record can hide a widget but cannot show one.
  if (record->Visible == 0) Visible = false;
  std::string library = UicText(record->LibraryNameLength, record->LibraryName);
  // An empty library name, or the name of the library already in use, keeps the current library
  // and saves the lookup.
  if (!library.empty() && (!ImageLibrary || !WidgetHost || WidgetHost->LibraryName(ImageLibrary) != library)) {
    ImageLibrary = WidgetHost ? WidgetHost->FindLibrary(library) : nullptr;
    if (ImageLibrary) ImageLibraryName = WidgetHost->LibraryName(ImageLibrary);
  }
  // Assigned directly and not through SetImage, which would replace the record's size with that of
  // the picture.
  ImageIndex = record->ImageIndex;
  if (ClassTag == "TDGrid") {
    if (auto* grid = dynamic_cast<TDGrid*>(this)) {
      grid->SetColCount(record->ColCount);
      grid->SetRowCount(record->RowCount);
      grid->SetColWidth(record->ColWidth);
      grid->SetRowHeight(record->RowHeight);
      grid->SetColSpace(record->ColSpace);
      grid->SetRowSpace(record->RowSpace);
    }
  }
}
