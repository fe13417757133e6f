/*
 * Paints the mini map with its markers, labels and frame, and turns mouse positions over it into
 * map cells. DWMiniMapDirectPaint picks the view by MiniMapSize; PaintSmall or PaintLarge draws
 * the picture, collects markers in MiniMapMarks and lays them over it, and PaintLabels comes last.
 * Mouse moves store the hovered cell, which the painters print and a left press hands to WalkTo.
 * The painters record the view in MiniMapView, and the frame painter chooses its border pieces
 * from that.
 */
#include "client/windows/features/mini_map_window.h"

#include <algorithm>
#include <string>

#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/engine/pixel_formats.h"
#include "client/state/assistant_options.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/debug_out.h"
#include "client/state/library_table.h"
#include "client/state/palette.h"
#include "client/state/screen_globals.h"
#include "client/state/world_values.h"
#include "client/widgets/colors.h"
#include "client/windows/bar_drawing.h"
#include "client/windows/bar_family.h"
#include "client/windows/bar_state.h"
#include "client/windows/frm_dlg.h"
#include "client/world/actor.h"
#include "client/world/path_finder.h"
#include "client/world/play_scene.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"
#include "shared/number_helpers.h"

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kHalfWhite = 2164260863u;  // white at alpha 128
constexpr int kHalfBlend = 123;
constexpr uint8_t kHalfAlpha = 123;
constexpr uint32_t kBlinkMs = 300;

// Map picture indexes drawn from the interface library.
struct TUibPicture {
  int32_t Index;
  int32_t Picture;
};
constexpr TUibPicture kUibPictures[] = {
    {10301, 1},  {10302, 2},  {10303, 3},  {10304, 4},  {10306, 5},  {10308, 6},  {10309, 7},
    {10310, 8},  {10311, 9},  {10312, 10}, {10313, 11}, {10317, 39}, {10318, 40}, {10401, 12},
    {10402, 13}, {10501, 14}, {10502, 15}, {10503, 16}, {10505, 17}, {10506, 18}, {10507, 19},
};

THGImages* Ui() { return Libraries[LibraryId::ui].get(); }

int32_t TextWidth(const std::string& Text) { return TImageFont::Instance().TextWidth(Text); }

// Ignores case for ASCII letters only; all other bytes must match exactly. The length test comes
// first, so B[i] stays within B.
bool SameMapName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// A label colour: decimal, or hexadecimal after "$".
uint32_t LabelColor(const std::string& Text) {
  // The "$" is replaced by "0x" before parsing, so "$FF" is parsed as "0xFF"; 0 is the fallback
  // value.
  if (!Text.empty() && Text[0] == '$') return static_cast<uint32_t>(ParseIntDef("0x" + Text.substr(1), 0));
  return static_cast<uint32_t>(ParseIntDef(Text, 0));
}

// The palette index of an actor's marker by its race.
uint8_t MarkerIndex(const TActor& Actor) {
  // Races not listed below keep this index.
  uint8_t index = 249;
  switch (Actor.Race) {
    case 0: index = 255; break;
    case 1:
    case 150: index = static_cast<uint8_t>(Actor.NameColorIndex); break;
    case 12:
    case 50: index = 250; break;
    default: break;
  }
  return index;
}

// An exact, case-sensitive comparison, unlike SameMapName.
bool InGroup(const std::string& Name) {
  return std::find(GroupMembers.begin(), GroupMembers.end(), Name) != GroupMembers.end();
}

// Pictures of the frame by the painted mode: picture, then x and y offsets
// from the button's place.
struct TFramePiece {
  int32_t Picture;
  int32_t DX;
  int32_t DY;
};
// The button stands at W - 22, so the pieces reach left from it: an offset of -108 lands at W -
// 130, just outside the small map's left edge at W - 125.
constexpr TFramePiece kFrameTop[] = {{982, -18, 0}, {981, -58, 0}, {981, -68, 0}, {980, -108, 0}};
constexpr TFramePiece kFrameSmall[] = {
    {982, -18, 0},    {981, -58, 0},    {981, -68, 0},    {980, -108, 0},   {990, -108, 22}, {991, -58, 22},
    {991, -68, 22},   {992, -18, 22},   {993, -108, 40},  {993, -108, 80},  {994, -18, 40},  {994, -18, 80},
    {995, -108, 112}, {996, -58, 112},  {996, -68, 112},  {997, -18, 112},
};
// The leftmost offset, -188, lands at W - 210, five pixels outside the large map's edge at W -
// 205.
constexpr TFramePiece kFrameLarge[] = {
    {982, -18, 0},    {981, -48, 0},    {981, -88, 0},    {981, -128, 0},   {981, -168, 0},   {980, -188, 0},
    {990, -188, 22},  {991, -48, 22},   {991, -88, 22},   {991, -128, 22},  {991, -168, 22},  {992, -18, 22},
    {993, -188, 40},  {993, -188, 80},  {993, -188, 120}, {993, -188, 160}, {994, -18, 40},   {994, -18, 80},
    {994, -18, 120},  {994, -18, 160},  {995, -188, 192}, {996, -48, 192},  {996, -88, 192},  {996, -128, 192},
    {996, -168, 192}, {997, -18, 192},
};

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

TMiniMapPictureRef MiniMapPictureRef(int32_t Index) {
  // Index 10304 is in the table and gives UIB picture 4; 10305 is not, so it stays picture 10305
  // of mmap.
  for (const TUibPicture& p : kUibPictures)
    if (p.Index == Index) return {LibraryId::UIB, p.Picture};
  return {LibraryId::mmap, Index};
}

TDXTexture* MiniMapPicture(int32_t Index) {
  if (Index < 0) return nullptr;
  const TMiniMapPictureRef ref = MiniMapPictureRef(Index);
  return BarPicture(Libraries[static_cast<size_t>(ref.Library)].get(), ref.Index);
}

// ---------------------------------------------------------------------------
// Markers

TMiniMapMarks::TMiniMapMarks() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {}

void TMiniMapMarks::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

void TMiniMapMarks::SetPixel(int X, int Y, uint32_t Color) {
  if (X < 0 || Y < 0 || X >= kSize || Y >= kSize) return;
  // The top byte is forced to FF so that a black marker is still different from 0, which means no
  // marker. Pixel (5, 2) is stored at 2 * 200 + 5 = 405.
  pixels_[static_cast<size_t>(Y) * kSize + static_cast<size_t>(X)] = 0xFF000000u | (Color & 0xFFFFFFu);
}

void TMiniMapMarks::Block3(int X, int Y, uint32_t Color) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) SetPixel(X + dx, Y + dy, Color);
}

void TMiniMapMarks::Plus(int X, int Y, uint32_t Color) {
  SetPixel(X, Y, Color);
  SetPixel(X - 1, Y, Color);
  SetPixel(X + 1, Y, Color);
  SetPixel(X, Y - 1, Color);
  SetPixel(X, Y + 1, Color);
}

bool TMiniMapMarks::At(int X, int Y, uint32_t& Color) const {
  if (X < 0 || Y < 0 || X >= kSize || Y >= kSize) return false;
  const uint32_t p = pixels_[static_cast<size_t>(Y) * kSize + static_cast<size_t>(X)];
  // Inside the surface Color is overwritten even when no marker is there, with 0; outside it is
  // left unchanged.
  Color = p & 0xFFFFFFu;
  return p != 0;
}

void TMiniMapMarks::WriteTo(TDXTexture* Surface) const {
  if (!Surface) return;
  const int width = std::min(Surface->Width, kSize), height = std::min(Surface->Height, kSize);
  TLockInfo info;
  // After a successful lock every path has to reach Unlock below, so an unusable pixel size skips
  // the loops instead of returning.
  if (!Surface->Lock(0, info)) return;
  const int bytes = PixelBytes(info.PixelIndex);
  if (bytes > 0) {
    for (int y = 0; y < height; ++y) {
      // Rows are stepped by Pitch, in bytes, because a surface row can be longer than its visible
      // pixels.
      uint8_t* row = static_cast<uint8_t*>(info.Bits) + static_cast<ptrdiff_t>(y) * info.Pitch;
      for (int x = 0; x < width; ++x) {
        const uint32_t p = pixels_[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)];
        // Empty pixels are written too, as 0, so markers of the previous frame disappear. Markers
        // are held as $00BBGGRR, hence the swap of red and blue.
        WritePixel(p == 0 ? 0u : SwapRedBlue(p), row + static_cast<ptrdiff_t>(x) * bytes, info.PixelIndex);
      }
    }
  }
  Surface->Unlock();
}

// ---------------------------------------------------------------------------
// The family

TMiniMapWindow::TMiniMapWindow(TFrmDlg& Form) : form_(Form) {
  DWMiniMap = std::make_unique<TDMapMini>();
  DWMiniMap->Name = "DWMiniMap";
  DWMiniMap->Caption = "小地图";
  DWMiniMap->MoveColor = 0x00FFFF;  // yellow
  DWMiniMap->Color = 0xFFFFFF;
  DWMiniMap->GLeft = 680;
  DWMiniMap->GWidth = 120;
  DWMiniMap->GHeight = 120;
  DWMiniMap->Visible = false;
  DWMiniMap->EnableFocus = false;
  // The handlers capture this, so the object must stay at its address as long as the widgets can
  // call them.
  DWMiniMap->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DWMiniMapDirectPaint(s, d); };
  DWMiniMap->OnMouseMove = [this](TDControl* s, TShiftState sh, int x, int y) { DWMiniMapMouseMove(s, sh, x, y); };
  DWMiniMap->OnMouseDown = [this](TDControl* s, TMouseButton b, TShiftState sh, int x, int y) {
    DWMiniMapMouseDown(s, b, sh, x, y);
  };
  DWMiniMap->SetDParent(&Form.DBackground);

  DWBotMiniMap = std::make_unique<TDWindow>();
  DWBotMiniMap->Name = "DWBotMiniMap";
  DWBotMiniMap->Caption = "地图显示";
  DWBotMiniMap->Floating = false;
  DWBotMiniMap->Visible = false;
  DWBotMiniMap->EnableFocus = false;
  DWBotMiniMap->OnDirectPaint = [this](TDControl* s, TDXTexture* d) { DWBotMiniMapDirectPaint(s, d); };
  DWBotMiniMap->OnMouseMove = [this](TDControl* s, TShiftState sh, int x, int y) {
    DWBotMiniMapMouseMove(s, sh, x, y);
  };
  DWBotMiniMap->OnClick = [this](TDControl* s, int x, int y) { DWBotMiniMapClick(s, x, y); };
  DWBotMiniMap->SetDParent(&Form.DBackground);
  ApplyLayout();
}

TMiniMapWindow::~TMiniMapWindow() = default;

void TMiniMapWindow::ApplyLayout() {
  const int32_t W = GameScreenWidth;
  DWBotMiniMap->SetImage(Ui(), 983);
  DWBotMiniMap->GLeft = W - 22;
  DWBotMiniMap->GTop = 0;
  DWBotMiniMap->GWidth = 22;
  DWBotMiniMap->GHeight = 22;
  // The height of 147 is a 27 pixel strip at the top plus the 120 pixel picture.
  DWMiniMap->GLeft = W - 125;
  DWMiniMap->GTop = 0;
  DWMiniMap->GWidth = 120;
  DWMiniMap->GHeight = 147;
  // The large view is 27 + 200 high and keeps the same right edge, W - 5. The painters place the
  // picture from W but the markers from DWMiniMap's position, so this has to run again after
  // MiniMapSize, MiniMapShown or the screen width changes, or the two drift apart.
  if (MiniMapShown && MiniMapSize == 2) {
    DWMiniMap->GLeft = W - 205;
    DWMiniMap->GWidth = 200;
    DWMiniMap->GHeight = 227;
  }
}

bool TMiniMapWindow::Dragging() const { return MouseCaptureControl != nullptr && MouseCaptureControl == DWMiniMap.get(); }

// ---------------------------------------------------------------------------
// Map paint

void TMiniMapWindow::DWMiniMapDirectPaint(TDControl*, TDXTexture* dsurface) {
  const uint32_t now = plat::clock::GetTickCount();
  // The flag flips once more than 300 ms have passed, so a full blink takes at least 600 ms.
  if (MoreThanElapsed(now, MiniMapBlinkTick, kBlinkMs)) {
    MiniMapBlinkTick = now;
    MiniMapBlink = !MiniMapBlink;
  }
  // Cleared first, so each early return below leaves the frame painter with the top strip only.
  MiniMapView = 0;
  if (!dsurface || MiniMapIndex < 0) return;
  TDXTexture* picture = MiniMapPicture(MiniMapIndex);
  if (!picture) return;
  int32_t L = 0, T = 0;
  if (PlayerActor) {
    const TMiniMapPixel p = MiniMapCellToPixel(PlayerActor->X, PlayerActor->Y);
    // The view's origin is 60 pixels before the player, which centres the player, but never below
    // 0. A player at cell (100, 40) is at pixel (150, 40), so L = 90 and T = 0, and the marker
    // appears at (60, 40) in the view.
    L = std::max(0, p.X - 60);
    T = std::max(0, p.Y - 60);
  }
  if (MiniMapSize == 1) PaintSmall(dsurface, picture, L, T);
  else if (MiniMapSize == 2) PaintLarge(dsurface, picture);
  PaintLabels(dsurface, picture, L, T);
}

void TMiniMapWindow::DrawHoverText(TDXTexture* Surface, int32_t Right, int32_t Y) {
  if (!HoverSet()) return;
  const std::string text = std::to_string(MiniMapHoverX) + ":" + std::to_string(MiniMapHoverY);
  Surface->TextOutBordered(Right - TextWidth(text), Y, text, kWhite, 0, false);
}

void TMiniMapWindow::DrawMarks(TDXTexture* Surface) {
  if (!SquareWorkTexture) return;
  MiniMapMarks.WriteTo(SquareWorkTexture.get());
  // The marker surface starts below the 27 pixel strip, like the picture, so marker (0, 0) falls
  // on the picture's first pixel.
  Surface->Draw(DWMiniMap->GLeft, DWMiniMap->GTop + 27, SquareWorkTexture->GetClientRect(), SquareWorkTexture.get(),
                true);
}

void TMiniMapWindow::PaintSmall(TDXTexture* Surface, TDXTexture* Picture, int32_t L, int32_t T) {
  const int32_t W = GameScreenWidth;
  MiniMapView = 1;
  MiniMapMarks.Clear();
  // Cut at the picture's right and bottom edges: with a picture 300 wide and L = 220, only the 80
  // columns from 220 to 300 are drawn. An origin past the edge gives an empty rectangle, which the
  // tests below skip.
  const TRect source{L, T, std::min(Picture->Width, L + 120), std::min(Picture->Height, T + 120)};
  if (!MiniMapTranslucent) {
    Surface->FillRect(TRect{W - 125, 27, 120, 120}, kBlack);
    if (source.Right > source.Left && source.Bottom > source.Top) Surface->Draw(W - 125, 27, source, Picture, false);
  } else {
    Surface->FillRectAlpha(TRect{W - 125, 27, W - 5, 147}, kBlack, kHalfAlpha);
    if (source.Right > source.Left && source.Bottom > source.Top)
      Surface->DrawColored(W - 125, 27, source, Picture, kHalfWhite, kHalfBlend);
  }
  DrawHoverText(Surface, DWMiniMap->GLeft + 118, DWMiniMap->GTop + 135);

  if (PathFinder && PathFinder->Running == 0) {
    const TPath& path = PathFinder->Path;
    // Every second node is marked, starting with the second: a path of five nodes shows nodes 1
    // and 3.
    for (size_t i = 1; i < path.size(); i += 2) {
      const TMiniMapPixel p = MiniMapCellToPixel(path[i].X, path[i].Y);
      const int32_t x = p.X - L, y = p.Y - T;
      // The marker surface is 200 wide but this view only 120, so the right and bottom limits are
      // needed to keep the path inside the map. Negative x needs no test, as SetPixel drops it.
      if (x < 120 && y > 0 && y < 120) MiniMapMarks.Plus(x, y, kYellow);
    }
  }
  if (!PlayerActor) {
    // The path may already be in the marks, so they are drawn even without a player.
    DrawMarks(Surface);
    return;
  }
  const TMiniMapPixel me = MiniMapCellToPixel(PlayerActor->X, PlayerActor->Y);
  // The player's block is left out during half of the blink, which makes it flash.
  if (!MiniMapBlink) MiniMapMarks.Block3(me.X - L, me.Y - T, kWhite);

  struct TFlag {
    int32_t X, Y, Picture;
  };
  // Flags are collected here and drawn after DrawMarks, so that no marker covers them.
  std::vector<TFlag> flags;
  if (PlayScene) {
    const int32_t PX = PlayerActor->X, PY = PlayerActor->Y;
    // Ten cells are about 15 pixels across and 10 down, and the player is at most 60 pixels from
    // the view's left and top, so these markers cannot pass the 120 pixel limit.
    for (int32_t cx = PX - 10; cx <= PX + 10; ++cx)
      for (int32_t cy = PY - 10; cy <= PY + 10; ++cy) {
        TActor* a = PlayScene->FindActorXY(cx, cy);
        if (!a || a == PlayerActor || a->Dead) continue;
        uint8_t index = MarkerIndex(*a);
        // Group membership overrides the race colour when the option is on, except for race 103.
        if (a->Race != 103 && OptShowGroupMembers && InGroup(a->Name)) index = 168;
        const TMiniMapPixel p = MiniMapCellToPixel(cx, cy);
        const int32_t x = p.X - L, y = p.Y - T;
        MiniMapMarks.Block3(x, y, static_cast<uint32_t>(PaletteColor(index, 24)));
        if (a->Race == 103) {
          // The test for an empty GuildName keeps a nameless actor from counting as the player's
          // own.
          const bool own = !GuildName.empty() && a->Name == GuildName;
          // The blink flag alternates two pictures: 792 and 793 for the own guild, 790 and 791 for
          // others.
          flags.push_back({x, y, (own ? 792 : 790) + (MiniMapBlink ? 1 : 0)});
        }
      }
  }
  DrawMarks(Surface);
  // A flag stands over its marker, inside the map.
  for (const TFlag& f : flags) {
    TDXTexture* icon = BarPicture(Ui(), f.Picture);
    if (!icon) continue;
    // The icon is centred on the marker and its bottom edge rests at the marker's y: an icon 16 x
    // 20 starts 8 pixels left of the marker and 20 above it.
    const int32_t x = DWMiniMap->GLeft + f.X - icon->Width / 2;
    const int32_t y = DWMiniMap->GTop + 27 + f.Y - icon->Height;
    Surface->Draw(x, y, icon->GetClientRect(), icon, true);
  }
}

void TMiniMapWindow::PaintLarge(TDXTexture* Surface, TDXTexture* Picture) {
  const int32_t W = GameScreenWidth;
  MiniMapView = 2;
  MiniMapMarks.Clear();
  const int32_t pw = Picture->Width, ph = Picture->Height;
  // Both sizes are divisors in the scaling below, so an empty picture stops here.
  if (pw <= 0 || ph <= 0) return;
  const TRect whole{0, 0, pw, ph};
  const TRect dest{W - 205, 27, W - 5, 227};
  if (!MiniMapTranslucent) {
    Surface->FillRect(TRect{W - 205, 27, 200, 200}, kBlack);
    Surface->StretchDraw(dest, whole, Picture, false);
  } else {
    Surface->FillRectAlpha(dest, kBlack, kHalfAlpha);
    Surface->StretchDrawColored(dest, whole, Picture, kHalfWhite, kHalfBlend);
  }
  DrawHoverText(Surface, DWMiniMap->GLeft + 200, DWMiniMap->GTop + 215);
  // Converts a cell, not a picture pixel, to the large view. A cell is 1.5 picture pixels wide,
  // which is why the factor across is well above the view's 200: in a picture 600 wide, cell 200
  // gives 295 / 600 * 200 = 98.33, rounded up to 99.
  auto at = [&](int32_t X, int32_t Y) {
    return TMiniMapPixel{CeilToInt(295.0 / pw * X), CeilToInt(198.0 / ph * Y)};
  };
  if (PathFinder && PathFinder->Running == 0) {
    const TPath& path = PathFinder->Path;
    for (size_t i = 1; i < path.size(); i += 2) {
      const TMiniMapPixel p = at(path[i].X, path[i].Y);
      MiniMapMarks.SetPixel(p.X, p.Y, kYellow);
    }
  }
  if (PlayerActor && !MiniMapBlink) {
    const TMiniMapPixel p = at(PlayerActor->X, PlayerActor->Y);
    MiniMapMarks.Block3(p.X, p.Y, kWhite);
  }
  DrawMarks(Surface);
}

void TMiniMapWindow::PaintLabels(TDXTexture* Surface, TDXTexture* Picture, int32_t L, int32_t T) {
  const int32_t W = GameScreenWidth;
  const int32_t pw = Picture->Width, ph = Picture->Height;
  // With the option off, labels still appear while a cell is hovered.
  const bool shown = OptMapLogo || HoverSet();
  for (const TextMapName& d : MapDescs) {
    if (!SameMapName(d.MapName, MapTitle)) continue;
    int32_t x = 0, y = 0;
    // ViewFlag ties a label to one view: "1" to the small map, "0" to the large one. All other
    // combinations are skipped.
    if (MiniMapSize == 1 && d.ViewFlag == "1") {
      // The label starts 15 pixels left of its cell: for d.X = 100 and L = 90 this is W - 135 +
      // 150 - 90 - 5 = W - 80, while the cell itself is at W - 65.
      x = W - 135 + (d.X * 48) / 32 - L - 5;
      y = d.Y - T + 27;
      // Only the starting point is tested, so a label is either drawn whole or left out.
      if (!(W - 125 < x && x < W - 5 && 27 < y && y < 147)) continue;
    } else if (MiniMapSize == 2 && d.ViewFlag == "0" && pw > 0 && ph > 0) {
      // W - 220 is the large map's left edge less the same 15 pixels.
      x = CeilToInt(295.0 / pw * d.X) + W - 220;
      y = CeilToInt(198.0 / ph * d.Y) + 27;
    } else {
      continue;
    }
    if (shown) Surface->TextOutBordered(x, y, d.Label, LabelColor(d.ColorText), 0, false);
  }
}

// ---------------------------------------------------------------------------
// Map mouse

void TMiniMapWindow::DWMiniMapMouseMove(TDControl*, TShiftState, int X, int Y) {
  try {
    if (BarOverlayHost) BarOverlayHost->ClearHintText();
    TDXTexture* picture = MiniMapPicture(MiniMapIndex);
    if (!picture) return;
    if (Y <= 26) {
      // On the top strip a zero Y is enough to make HoverSet false; the old X may stay.
      MiniMapHoverY = 0;
      return;
    }
    const int32_t W = GameScreenWidth;
    const int32_t y = Y - 27;
    if (MiniMapSize == 2) {
      const int32_t pw = picture->Width, ph = picture->Height;
      // The reverse of the scaling in PaintLarge. With a picture 600 wide, 98 pixels from the left
      // edge gives 600 * 98 / 295 = 199.3, so cell 199.
      MiniMapHoverX = std::max(0, Round(static_cast<double>(pw) * (X - (W - 205)) / 295.0));
      MiniMapHoverY = Round(static_cast<double>(ph) * y / 195.0);
    } else {
      int32_t L = 0, T = 0;
      if (PlayerActor) {
        const TMiniMapPixel p = MiniMapCellToPixel(PlayerActor->X, PlayerActor->Y);
        // This must be the same origin as in DWMiniMapDirectPaint, or the hovered cell would not
        // be the one drawn under the mouse.
        L = std::max(0, p.X - 60);
        T = std::max(0, p.Y - 60);
      }
      // Undoes the 1.5 pixels per cell: 60 pixels into the view with L = 90 gives 150 * 32 / 48 =
      // cell 100. Downwards a cell is one pixel, so adding T is enough.
      MiniMapHoverX = ((X - (W - 125) + L) * 32) / 48;
      MiniMapHoverY = T + y;
    }
  } catch (...) {
    DebugOut("MiniMapMouseMove");
  }
}

void TMiniMapWindow::DWMiniMapMouseDown(TDControl*, TMouseButton Button, TShiftState Shift, int, int Y) {
  if ((Shift & plat::app::ssLeft) && MiniMapShown && Y > 26) {
    // The target is the cell stored by the last mouse move, not one worked out from the press.
    if (WalkTo) WalkTo(MiniMapHoverX, MiniMapHoverY);
  }
  // Independent of the test above, so a right press on the top strip also switches it.
  if (Button == plat::app::mbRight) MiniMapTranslucent = !MiniMapTranslucent;
}

// ---------------------------------------------------------------------------
// Frame

void TMiniMapWindow::DWBotMiniMapDirectPaint(TDControl* Sender, TDXTexture* dsurface) {
  if (!dsurface || !Sender) return;
  const int32_t W = GameScreenWidth;
  const int32_t x = Sender->ParentToScreenX(Sender->GLeft), y = Sender->ParentToScreenY(Sender->GTop);
  // A generic lambda, because the three piece tables have different lengths and therefore
  // different types.
  auto pieces = [&](const auto& list) {
    for (const TFramePiece& p : list) DrawBarPicture(dsurface, Ui(), p.Picture, x + p.DX, y + p.DY, true);
  };
  if (MiniMapView == 1) pieces(kFrameSmall);
  else if (MiniMapView == 2) pieces(kFrameLarge);
  else pieces(kFrameTop);
  DrawBarPicture(dsurface, Ui(), 973, x - 42, y - 1, true);
  // The button's pictures follow each other: 983 normal, 984 under the mouse, 985 pressed. Pressed
  // wins over hovered.
  const int32_t offset = DWBotMiniMap->Pressed ? 2 : MouseOverControl == Sender ? 1 : 0;
  DrawBarPicture(dsurface, Sender->ImageLibrary, Sender->ImageIndex + offset, x, y, true);
  if (PlayerActor) {
    const std::string cell = std::to_string(PlayerActor->X) + ":" + std::to_string(PlayerActor->Y);
    // The text begins three pixels inside the left edge of the map, which is W - 205 when large
    // and W - 125 otherwise.
    dsurface->TextOutBordered(MiniMapSize == 2 ? W - 202 : W - 122, 6, cell, kWhite, 0, false);
  }
  const char* area = AreaState == 2 ? "安全区" : AreaState == 1 ? "战斗区" : "普通区";
  dsurface->TextOut(W - 61, 6, area, kWhite, false);
}

void TMiniMapWindow::DWBotMiniMapMouseMove(TDControl* Sender, TShiftState, int, int) {
  if (!BarOverlayHost || !Sender) return;
  BarOverlayHost->ClearHintText();
  // The hint is cleared before this test, so it goes away while the button is held down.
  if (DWBotMiniMap->Pressed) return;
  BarOverlayHost->ShowHintText(Sender->ParentToScreenX(Sender->GLeft) - 120, Sender->ParentToScreenY(Sender->GTop) + 26,
                               "点击切换地图大小 ", kWhite, false, 0);
}

void TMiniMapWindow::DWBotMiniMapClick(TDControl*, int, int) {
  // The click is handed to the bottom bar, since the size values are the bar's; without a bar
  // family it does nothing.
  if (form_.BarFamily) form_.BarFamily->Bar.DBotMiniMapClick();
}
