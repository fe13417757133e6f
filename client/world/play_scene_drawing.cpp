// The play scene's picture: the tile layer, then the world in row order with
// effects, sparkles, flights, names, bars and speech; the screen shake.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/engine/debug_out.h"
#include "client/engine/dx_image_texture.h"
#include "client/engine/dx_texture.h"
#include "client/engine/effect_drawing.h"
#include "client/engine/image_font.h"
#include "client/state/client_globals.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/world/map.h"
#include "client/world/play_scene.h"
#include "client/world/scene_draw_host.h"
#include "platform/clock/clock.h"
#include "shared/delphi/rounding.h"
#include "shared/delphi/ticks.h"

namespace {


TDXTexture* Picture(IImageTexture* Image) { return AsDXTexture(Image); }

TRect Whole(const TDXTexture* T) { return TRect{0, 0, T->GetWidth(), T->GetHeight()}; }

// A null Source draws nothing, so callers can pass a failed picture lookup straight in.
void DrawWhole(TDXTexture* Dest, int X, int Y, TDXTexture* Source, bool Transparent) {
  if (Source) DrawImage(Dest, X, Y, Whole(Source), Source, Transparent);
}

int TextWidth(const std::string& S) { return TImageFont::Instance().TextWidth(S); }

bool GateReconnecting() { return SceneDrawHost && SceneDrawHost->GateReconnect(); }

// Runs Step; on an exception passes Text to DebugOut and returns false.
template <typename F>
bool Guarded(const char* Text, F&& Step) {
  // The exception stops here, so one failing step does not end the frame. What Step drew or
  // changed before it threw stays.
  try {
    Step();
    return true;
  } catch (...) {
    DebugOut(Text);
    return false;
  }
}

// Only race 50 can match. The gaps count: appearance 41 lies between two ranges and keeps its bar.
bool NpcWithoutBar(const TActor& A) {
  int a = A.Appearance;
  return A.Race == 50 && ((a >= 33 && a <= 40) || (a >= 42 && a <= 50) || (a >= 54 && a <= 59) ||
                          (a >= 62 && a <= 75) || (a >= 82 && a <= 96));
}

// These ranges are narrower than those of NpcWithoutBar: appearances 54 to 59, 85 to 89 and 93 to
// 96 lose the bar but keep the name.
bool NpcWithoutName(const TActor& A) {
  int a = A.Appearance;
  return A.Race == 50 && ((a >= 33 && a <= 40) || (a >= 42 && a <= 50) || (a >= 62 && a <= 75) ||
                          (a >= 82 && a <= 84) || (a >= 90 && a <= 92));
}

// HP as the name line shows it: in units of 10000 ("W") above 10000.
std::string HpText(int32_t Value) {
  // Integer division drops the rest: 25999 gives "2W", while 10000 itself is still written out in
  // full.
  return BoCheckVyrLifeShowSimple && Value > 10000 ? std::to_string(Value / 10000) + "W" : std::to_string(Value);
}

}  // namespace

// Splits Text at backslashes and centres each line on CenterX by its own width, 12 pixels apart,
// for at most 11 lines. With Top 100, "A\B" puts A at 100 and B at 112.
void DrawMultiLineName(TDXTexture* Surface, int CenterX, const std::string& Text, uint32_t Colour1,
                       uint32_t Colour2, int Top) {
  (void)Colour1;  // the outlined text takes its outline colour itself
  size_t start = 0;
  // After a trailing backslash start equals Text.size(); substr accepts that and yields one last
  // empty line.
  for (int line = 0; line < 11 && start <= Text.size(); ++line) {
    size_t end = Text.find('\\', start);
    std::string part = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    DrawBorderedStringC(Surface, CenterX - TextWidth(part) / 2, Top + 12 * line, NameLineColour(part, Colour2), Colour1,
                        part, false);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// Called once per line by DrawMultiLineName, so the marker recolours only the line that contains
// it.
uint32_t NameLineColour(const std::string& Line, uint32_t Colour) {
  return Line.find("(可探索)") != std::string::npos ? 0x5AC663 : Colour;
}

std::string ActorHpText(const TActor& Actor) {
  if (!BoCheckVyrLifeShowSimple) return std::to_string(Actor.Stats.HP) + "/" + std::to_string(Actor.Stats.MaxHP);
  return HpText(Actor.Stats.HP) + "/" + HpText(Actor.Stats.MaxHP);
}

// The backslash makes the prefix a line of its own in DrawMultiLineName. An empty prefix still
// takes up that line, which moves the name down by 12 pixels.
std::string ActorNameText(const TActor& Actor) {
  return SShowName ? Actor.NamePrefix + "\\" + Actor.Name : Actor.Name;
}

// DrawTileLayer stores the view it draws in LastDrawnRect, so this stays true after a move until
// the layer is drawn. A change of size alone is not noticed.
bool TPlayScene::MapViewMoved() const {
  return GameMap && (GameMap->ViewRect.Left != GameMap->LastDrawnRect.Left ||
                     GameMap->ViewRect.Top != GameMap->LastDrawnRect.Top);
}

namespace {

constexpr int kCellW = 48, kCellH = 32;

// Right and Bottom are exclusive, so rectangles that merely touch do not meet.
bool Meets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// An empty A counts as nothing, so a zeroed rectangle can start a union. B is not tested and must
// not be empty.
TRect Joined(const TRect& A, const TRect& B) {
  if (A.Left >= A.Right || A.Top >= A.Bottom) return B;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

// The pictures of a tile cell: the background (on even cells) and the middle tile.
TDXTexture* BackgroundPicture(const TMapCell& Cell, int I, int J) {
  // The low 15 bits hold a one-based picture number: 0 means none, and 1 selects picture 0.
  const int b = Cell.BackgroundImage & 0x7FFF;
  return b != 0 && I % 2 == 0 && J % 2 == 0 ? Picture(GetTilesImage(Cell.BackgroundLib, b - 1)) : nullptr;
}

TDXTexture* MiddlePicture(const TMapCell& Cell, int32_t AnimCounter) {
  return Cell.MiddleImage != 0 ? Picture(GetSmTilesImage(Cell.MiddleLib, MiddleImageNumber(Cell, AnimCounter)))
                               : nullptr;
}

// The window cell range of the tile layer for View: columns [I0, I1], rows [J0, J1].
struct TCellRange {
  int I0, I1, J0, J1;
  bool Holds(int I, int J) const { return I >= I0 && I <= I1 && J >= J0 && J <= J1; }
};

// Turns map cells into window cells with a margin of 2 columns and 1 row on each side. With
// View.Left 100 and WindowX 80, I0 is 18. The range may run outside 0 to 119, so users test each
// index.
TCellRange TileRange(const TMap& Map, const TRect& View) {
  return TCellRange{View.Left - Map.WindowX - 2, View.Right - Map.WindowX + 2, View.Top - Map.WindowY - 1,
                    View.Bottom - Map.WindowY + 1};
}

}  // namespace

// Draws the range's cells shifted by DX and DY pixels, all backgrounds before the first middle
// tile, because middle tiles are drawn transparently over neighbouring backgrounds. Cull skips
// pictures that do not touch it.
void TPlayScene::DrawTileCells(int32_t DX, int32_t DY, const TRect* Cull) {
  TMap& map = *GameMap;
  const TCellRange r = TileRange(map, map.ViewRect);
  TDXTexture* dest = MapSurface.get();
  auto pass = [&](bool background) {
    int y = -64 + DY;
    for (int j = r.J0; j <= r.J1; ++j, y += kCellH) {
      int x = TileOffsetX - 26 + DX;
      for (int i = r.I0; i <= r.I1; ++i, x += kCellW) {
        if (i < 0 || j < 0 || i >= 120 || j >= 120) continue;
        const TMapCell* cell = map.WindowCell(i, j);
        if (!cell) continue;
        const bool wanted = background ? (cell->BackgroundImage & 0x7FFF) != 0 && i % 2 == 0 && j % 2 == 0
                                       : cell->MiddleImage != 0;
        if (!wanted) continue;
        // Animated and Missing are set ahead of the Cull test, so drawing even one small piece
        // judges the whole range. DrawTileLayer relies on both flags at its next call.
        if (!background && cell->MiddleFrames != 0) TileLayer.Animated = true;
        TDXTexture* picture = background ? BackgroundPicture(*cell, i, j) : MiddlePicture(*cell, SceneAnimCounter);
        if (!picture) {
          TileLayer.Missing = true;
          continue;
        }
        if (Cull && !Meets(*Cull, TRect{x, y, x + picture->GetWidth(), y + picture->GetHeight()})) continue;
        DrawWhole(dest, x, y, picture, !background);
      }
    }
  };
  pass(true);
  pass(false);
}

// Keeps the layer as a ring in both directions: a short scroll moves the origin and redraws only
// the changed parts, and DrawTileLayerPart undoes the wrap when reading.
void TPlayScene::DrawTileLayer() {
  if (!GameMap || !MapSurface) return;
  TMap& map = *GameMap;
  const TRect v = map.ViewRect;
  const int lw = MapSurface->GetWidth(), lh = MapSurface->GetHeight();
  TTileLayer& layer = TileLayer;
  const int dx = v.Left - layer.View.Left, dy = v.Top - layer.View.Top;
  // The layer is drawn whole when what it holds cannot be shifted into the
  // new one: a picture missing then, another animation frame, another map
  // window (other cells in range), a reset of the drawn view, no move or a
  // long one.
  const bool whole = !IncrementalTiles || !layer.Valid || layer.Missing || (dx == 0 && dy == 0) ||
                     (layer.Animated && layer.AnimCounter != SceneAnimCounter) || layer.WindowX != map.WindowX ||
                     layer.WindowY != map.WindowY || map.LastDrawnRect.Left != layer.View.Left ||
                     map.LastDrawnRect.Top != layer.View.Top || v.Right - v.Left != layer.View.Right - layer.View.Left ||
                     v.Bottom - v.Top != layer.View.Bottom - layer.View.Top || std::abs(dx) * kCellW * 2 > lw ||
                     std::abs(dy) * kCellH * 2 > lh;
  // Must come after the test above, which compares the previous value with layer.View to notice
  // that the drawn view was reset.
  map.LastDrawnRect = v;
  // The strips below need the old view and origin, which the next lines overwrite.
  const TTileLayer before = layer;
  layer.Valid = true;
  layer.View = v;
  layer.WindowX = map.WindowX;
  layer.WindowY = map.WindowY;
  layer.AnimCounter = SceneAnimCounter;
  // Cleared here because DrawTileCells only ever sets these flags.
  layer.Animated = layer.Missing = false;
  if (whole) {
    layer.OriginX = layer.OriginY = 0;
    ClearTarget(0);
    DrawTileCells(0, 0, nullptr);
    return;
  }

  // What changes, in the new layer's coordinates: the part the old layer did
  // not hold, and wherever a cell that left or entered the range draws.
  // Cells in both ranges keep their pictures and their order.
  TRect left{}, right{}, top{}, bottom{};
  // A view that moved right uncovers a strip at the right edge, 48 pixels per cell: dx 2 gives 96
  // pixels.
  if (dx > 0) right = Joined(right, TRect{lw - dx * kCellW, 0, lw, lh});
  if (dx < 0) left = Joined(left, TRect{0, 0, -dx * kCellW, lh});
  if (dy > 0) bottom = Joined(bottom, TRect{0, lh - dy * kCellH, lw, lh});
  if (dy < 0) top = Joined(top, TRect{0, 0, lw, -dy * kCellH});
  // Both ranges use the present map window. That holds only because a changed window has already
  // forced a whole draw.
  const TCellRange now = TileRange(map, v), then = TileRange(map, before.View);
  // Grows box by the full size of the cell's pictures, since a picture larger than its cell
  // reaches into parts the old layer already held. Positions match those of DrawTileCells with no
  // shift, also for cells that have left the range.
  auto footprint = [&](int i, int j, TRect& box) {
    if (i < 0 || j < 0 || i >= 120 || j >= 120) return;
    const TMapCell* cell = map.WindowCell(i, j);
    if (!cell) return;
    const int x = TileOffsetX - 26 + (i - now.I0) * kCellW, y = -64 + (j - now.J0) * kCellH;
    for (TDXTexture* p : {BackgroundPicture(*cell, i, j), MiddlePicture(*cell, SceneAnimCounter)})
      if (p) box = Joined(box, TRect{x, y, x + p->GetWidth(), y + p->GetHeight()});
  };
  for (int i = std::min(now.I0, then.I0); i <= std::max(now.I1, then.I1); ++i) {
    for (int j = std::min(now.J0, then.J0); j <= std::max(now.J1, then.J1); ++j) {
      const bool inNow = now.Holds(i, j), inThen = then.Holds(i, j);
      // Skips cells in both ranges, which stay as drawn, and corners of the loop's bounding box
      // that lie in neither.
      if (inNow == inThen) continue;
      // The side on which the cell lies outside the other range selects the box. If columns 10 to
      // 29 become 11 to 30, column 10 goes to left and column 30 to right.
      const TCellRange& other = inNow ? then : now;
      if (i < other.I0) footprint(i, j, left);
      else if (i > other.I1) footprint(i, j, right);
      else if (j < other.J0) footprint(i, j, top);
      else footprint(i, j, bottom);
    }
  }
  // The % operator keeps the sign of a negative value, so size is added before the second one:
  // wrap(-48, 1000) is 952.
  auto wrap = [](int v, int size) { return ((v % size) + size) % size; };
  layer.OriginX = wrap(before.OriginX + dx * kCellW, lw);
  layer.OriginY = wrap(before.OriginY + dy * kCellH, lh);
  // Each changed part, clipped to the layer, is stored in up to four pieces
  // around the wrap; each piece is cleared and its cells drawn again.
  for (TRect part : {left, right, top, bottom}) {
    part = TRect{std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, lw), std::min(part.Bottom, lh)};
    if (part.Left >= part.Right || part.Top >= part.Bottom) continue;
    // Where the part starts in the stored ring. With lw 1000, a part 96 wide at px 960 becomes
    // columns 960 to 1000 for sx 0 and columns 0 to 56 for sx lw.
    const int px = wrap(part.Left + layer.OriginX, lw), py = wrap(part.Top + layer.OriginY, lh);
    for (const int sx : {0, lw}) {
      for (const int sy : {0, lh}) {
        const TRect piece{std::max(px - sx, 0), std::max(py - sy, 0),
                          std::min(px - sx + part.Right - part.Left, lw),
                          std::min(py - sy + part.Bottom - part.Top, lh)};
        if (piece.Left >= piece.Right || piece.Top >= piece.Bottom) continue;
        // The clip has to be set before the clear, or the clear would wipe the parts of the layer
        // that are being kept.
        ClipTarget(&piece);
        ClearTarget(0);
        // The shift takes the part's place in the layer to its place in the ring, so each cell
        // lands where DrawTileLayerPart will look for it.
        DrawTileCells(px - sx - part.Left, py - sy - part.Top, &piece);
      }
    }
  }
  ClipTarget(nullptr);
}

// Source is in unwrapped layer coordinates. It is never larger than the layer after clipping, so
// it crosses each seam at most once and needs at most four opaque draws.
void TPlayScene::DrawTileLayerPart(TDXTexture* Dest, int X, int Y, const TRect& Source) {
  TDXTexture* layer = MapSurface.get();
  if (!Dest || !layer) return;
  const int lw = layer->GetWidth(), lh = layer->GetHeight();
  // Clipped to the layer as a plain draw clips its source; the place stays.
  const TRect r{std::max(Source.Left, 0), std::max(Source.Top, 0), std::min(Source.Right, lw),
                std::min(Source.Bottom, lh)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const int ox = TileLayer.OriginX, oy = TileLayer.OriginY;
  for (int x = r.Left; x < r.Right;) {
    // Each piece ends at the seam or at the end of the source. With lw 1000 and ox 24, columns 900
    // to 1000 are read as 76 from 924, then 24 from 0.
    const int px = (x + ox) % lw, w = std::min(r.Right - x, lw - px);
    for (int y = r.Top; y < r.Bottom;) {
      const int py = (y + oy) % lh, h = std::min(r.Bottom - y, lh - py);
      Dest->Draw(X + x - r.Left, Y + y - r.Top, TRect{px, py, px + w, py + h}, layer, false);
      y += h;
    }
    x += w;
  }
}

// A shake already running is left alone. The count is first tested after a full cycle, so Cycles
// of 0 or less still shakes once.
void TPlayScene::StartShake(int32_t Cycles) {
  if (Shaking) return;
  Shaking = true;
  ShakeCycles = Cycles;
  ShakeOffset = 0;
  ShakeStep = 0;
}

// Advanced once per DrawWorld call. Step 0 takes the time, steps 1 to 3 each hold one offset, and
// the call after that counts the cycle and either starts again or stops.
void TPlayScene::StepShake() {
  if (!Shaking) return;
  const uint32_t now = plat::clock::GetTickCount();
  struct Hold {
    int32_t D;
    uint32_t First, Later;  // hold in the call that applies D, and after
  };
  // Entry 0 is a filler so that ShakeStep indexes the table directly. Every other D must be
  // nonzero, because an offset of 0 means the step has not been applied yet.
  static constexpr Hold kSteps[4] = {{0, 0, 0}, {-6, 120, 120}, {-4, 90, 120}, {-5, 170, 170}};
  if (ShakeStep == 0) {
    ShakeStepTick = now;
    ShakeStep = 1;
    return;
  }
  if (ShakeStep >= 1 && ShakeStep <= 3) {
    const Hold& h = kSteps[ShakeStep];
    bool applied = false;
    if (ShakeOffset == 0) {
      ShakeOffset = h.D;
      applied = true;
    }
    // The hold counts from the end of the previous step, not from applying D. After a slow frame
    // an offset can therefore be set and cleared in the same call. Step 2 needs 90 ms in the
    // applying call, but 120 ms in later ones.
    if (AtLeastElapsed(now, ShakeStepTick, applied ? h.First : h.Later)) {
      ShakeStepTick = now;
      ShakeOffset = 0;
      ++ShakeStep;
    }
    return;
  }
  --ShakeCycles;
  if (ShakeCycles > 0) ShakeStep = 0;
  else Shaking = false;
}

// Draws back to front into SceneSurface: ground, rows, highlighted actors, effects, sparkles and
// flights, names, and finally the death filter over all of it. Without a player only a notice is
// drawn.
void TPlayScene::DrawWorld() {
  TDXTexture* scene = SceneSurface.get();
  if (!scene) return;
  if (!PlayerActor) {
    const std::string text = "正在退出游戏，请稍后...";
    scene->TextOut((GameScreenWidth - TextWidth(text)) / 2, 200, text, 0xFFFFFF, false);
    return;
  }
  StepShake();
  TActor* player = PlayerActor;
  Guarded("{异常} 更新地图可见范围", [&] {
    // The player's pixel shift moves the source window, so the ground slides within a cell without
    // the layer being redrawn.
    DrawTileLayerPart(scene, -22, 0,
                      TRect{player->ShiftX + 144, player->ShiftY + 64, player->ShiftX + 144 + PlayViewWidth + 32,
                            player->ShiftY + 64 + PlayViewHeight});
  });
  DrawObjectRows();
  // Both helpers read GameMap, so each step that uses them tests it first.
  auto cellLeft = [&](int x) { return ViewOriginX + (x - GameMap->ViewRect.Left) * 48; };
  auto rowTop = [&](int y) { return ViewOriginY + (y - GameMap->ViewRect.Top - 1) * 32; };
  if (!GateReconnecting() && GameMap) {
    Guarded("{异常} 鼠标指向角色效果区域", [&] {
      // Draws the actor a second time over the finished rows, so that it shows through objects
      // standing in front of it.
      auto seeThrough = [&](TActor* A) { A->DrawChr(scene, cellLeft(A->DrawX), rowTop(A->DrawY), true, false); };
      if (!(player->State & (1u << 23)) && !player->Stealth) seeThrough(player);
      // The null and IsValidActor tests must stay ahead of the field reads. The player is excluded
      // because it has its own line above.
      auto target = [&](TActor* A) {
        return A && IsValidActor(A) && A != player && !(A->State & (1u << 23)) && !player->Stealth &&
               !(A->Race == 50 && A->Appearance == 54);
      };
      if (target(FocusActor)) seeThrough(FocusActor);
      if (target(MagicTarget)) seeThrough(MagicTarget);
    });
  }
  if (GameMap) {
    Guarded("{异常} 画角色效果", [&] {
      for (const auto& a : Actors)
        if (InDrawRange(a->X, a->Y)) a->DrawEff(scene, cellLeft(a->DrawX), rowTop(a->DrawY));
    });
  }
  Guarded("{异常} 画魔法效果", [&] {
    for (const auto& e : Effects) e->DrawEff(scene);
  });
  Guarded("{异常} 地面物品闪亮", [&] {
    // Leaves this step only, which also skips the item flights below.
    if (!GameMap) return;
    const uint32_t now = plat::clock::GetTickCount();
    for (const auto& item : GroundItems) {
      if (!InDrawRange(item->X, item->Y)) continue;
      // A sparkle starts once more than 5000 ms have passed since the last start and shows frames
      // 0 to 9.
      if (MoreThanElapsed(now, item->SparkleTime, 5000)) {
        item->SparkleTime = item->SparkleStepTime = now;
        item->SparkleFrame = 0;
        item->Sparkling = 1;
      }
      if (!item->Sparkling) continue;
      // Advances by at most one frame per call however much time has passed, so slow drawing
      // lengthens the sparkle instead of skipping frames.
      if (AtLeastElapsed(now, item->SparkleStepTime, 20)) {
        ++item->SparkleFrame;
        item->SparkleStepTime = now;
      }
      if (item->SparkleFrame < 0 || item->SparkleFrame > 9) {
        item->Sparkling = 0;
        continue;
      }
      int px = 0, py = 0;
      if (TDXTexture* t = Picture(GetLibImageXY(Libraries[LibraryId::Prguse_16].get(), 410 + item->SparkleFrame, px, py)))
        DrawBlend(scene, cellLeft(item->X) + px, rowTop(item->Y) + py, t, true);
    }
    DrawItemFlights();
  });
  DrawActorNames();
  if (player->Dead) {
    // The filter reads and writes the scene itself, so it must come after everything that it
    // should cover.
    int kind = SceneDrawHost ? SceneDrawHost->DeathFilterKind() : 0;
    if (kind == 1 || kind == 4) DrawGray(scene, 0, 0, scene);
    else DrawEffect(scene, 0, 0, scene, static_cast<uint8_t>(kind), false, false);
  }
}

// Paints rows from top to bottom so that nearer things cover farther ones. Within a row the order
// is map objects, events, the dead, items, the living, then flying objects.
void TPlayScene::DrawObjectRows() {
  FillRowLists();
  if (!PlayerActor || !GameMap) return;
  TMap& map = *GameMap;
  TDXTexture* scene = SceneSurface.get();
  const TRect& v = map.ViewRect;
  auto cellLeft = [&](int x) { return ViewOriginX + (x - v.Left) * 48; };
  auto rowTop = [&](int y) { return ViewOriginY + (y - v.Top - 1) * 32; };
  const bool reconnect = GateReconnecting();
  TDropItem* focusItem = SceneDrawHost ? SceneDrawHost->FocusItem() : nullptr;
  // Goes 35 rows below the view because objects are drawn upward from their cell: one standing
  // below the screen can still reach into it.
  for (int y = v.Top; y <= v.Bottom + 35; ++y) {
    const int j = y - map.WindowY;
    if (j < 0) continue;
    for (int i = v.Left - map.WindowX - 2; i <= v.Right - map.WindowX + 2; ++i) {
      if (i < 0 || i > 119 || j > 119) continue;
      const TMapCell* cell = map.WindowCell(i, j);
      if (!cell || (cell->FrontImage & 0x7FFF) == 0) continue;
      const int x = cellLeft(map.WindowX + i);
      Guarded("{异常} 画地面上的物体2", [&] {
        const int n = ObjectImageNumber(*cell, SceneAnimCounter);
        // Blended pictures are placed by their own offsets. The others stand on the cell's lower
        // edge: a picture 96 high starts 64 pixels above rowTop.
        if (cell->AnimByte & kAnimBlend) {
          int px = 0, py = 0;
          TDXTexture* t = Picture(GetObjectsImageXY(cell->ObjectLib, n, px, py));
          px += map.ObjShiftX;
          py += map.ObjShiftY;
          const int top = rowTop(y) + py - 68;
          if (t && top < GameScreenHeight) DrawBlend(scene, x + px - 2, top, t, true);
        } else if (TDXTexture* t = Picture(GetObjectsImage(cell->ObjectLib, n))) {
          const int top = rowTop(y) + 32 - t->GetHeight();
          if (top < GameScreenHeight) DrawWhole(scene, x, top, t, true);
        }
      });
    }
    // Rows below the view contribute map objects only, and during a reconnect so does every row.
    if (y > v.Bottom || reconnect) continue;
    const int r = y - v.Top;
    if (r < 0 || r >= kSceneRows) continue;
    TSceneRow& row = RowLists[static_cast<size_t>(r)];
    // Sets the point from which DrawActorNames places names, bars and speech, so the rows must be
    // drawn before it runs. An actor not drawn here keeps its former anchor.
    auto anchors = [&](TActor* A, bool dead) {
      A->NameX = cellLeft(A->DrawX) + A->ShiftX + 24;
      A->NameY = rowTop(y) + A->ShiftY + A->DrawLevel * 32 - (dead ? 12 : 47);
    };
    Guarded("{异常} 显示地面效果", [&] {
      if (!SceneEvents) return;
      for (int32_t e : row.Events) {
        int32_t ex = 0, ey = 0;
        SceneEvents->EventCell(e, ex, ey);
        SceneEvents->DrawEvent(e, scene, cellLeft(ex), rowTop(y));
      }
    });
    Guarded("{异常} 显示死亡精灵", [&] {
      for (TActor* a : row.Dead) {
        anchors(a, true);
        a->DrawChr(scene, cellLeft(a->DrawX), rowTop(y) + a->DrawLevel * 32, false, true);
      }
    });
    Guarded("{异常} 显示地面物品外形", [&] {
      for (TDropItem* item : row.Items) {
        if (item->Hidden) continue;
        TDXTexture* t = Picture(GetGroundItemImage(item->Looks));
        if (!t) continue;
        // Centres the picture in the 48 by 32 cell: one 30 wide starts 9 pixels from the cell's
        // left edge.
        const int ix = cellLeft(item->X) - t->GetWidth() / 2 + 24, iy = rowTop(y) - t->GetHeight() / 2 + 16;
        if (item == focusItem) DrawEffect(scene, ix, iy, t, 2, false, false);
        else DrawWhole(scene, ix, iy, t, true);
      }
    });
    Guarded("{异常} 显示精灵信息", [&] {
      for (TActor* a : row.Living) {
        anchors(a, false);
        a->DrawChr(scene, cellLeft(a->DrawX), rowTop(y) + a->DrawLevel * 32, false, true);
      }
    });
    Guarded("{异常} 画飞行魔法地方", [&] {
      for (TSceneEffect* f : row.FlyObjects) f->DrawEff(scene);
    });
  }
}

// Steers each started item toward the actor that took it, moves it by the time passed and draws
// it. A finished flight stays in the list with Flying 0.
void TPlayScene::DrawItemFlights() {
  TDXTexture* scene = SceneSurface.get();
  const uint32_t now = plat::clock::GetTickCount();
  for (const auto& f : FlyingItems) {
    if (!f->Started) continue;
    // ForgetActor clears this pointer when the actor is freed, which ends the flight here before
    // the pointer is used.
    if (!f->Actor) f->Flying = 0;
    if (!f->Flying) continue;
    const int32_t dt = static_cast<int32_t>(plat::clock::TicksSince(now, f->StepTime));
    f->StepTime = now;
    int tx = 0, ty = 0;
    // The target is taken anew at each step, so the item follows an actor that moves.
    CellToScreen(f->Actor->DrawX, f->Actor->DrawY, tx, ty);
    f->TargetX = tx;
    f->TargetY = ty;
    int d = std::max(std::abs(tx - f->PosX), std::abs(ty - f->PosY));
    // Keeps the division in steer valid when the item is exactly on its target.
    if (d == 0) d = 1;
    auto steer = [&](int32_t& velocity, int target, int pos) {
      // The longer axis aims for speed 500 and the other for its share: 300 across and 150 down
      // give 500 and 250, a straight line to the target.
      const int32_t wanted = static_cast<int32_t>(Round(500.0 / d * (target - pos)));
      const int32_t diff = wanted - velocity;
      // Closes a tenth of the gap per call, at least 1 and never past the wanted speed: from 0
      // toward 500 the velocity goes to 50, then 95.
      const int32_t step = std::max(1, std::abs(diff) / 10);
      if (diff > 0) velocity += std::min(step, diff);
      else if (diff < 0) velocity -= std::min(step, -diff);
    };
    steer(f->VelocityX, tx, f->PosX);
    steer(f->VelocityY, ty, f->PosY);
    // Velocity is in pixels per 900 ms: 500 over 16 ms moves 9 pixels.
    f->PosX += static_cast<int32_t>(Round(f->VelocityX / 900.0 * dt));
    f->PosY += static_cast<int32_t>(Round(f->VelocityY / 900.0 * dt));
    if (scene) DrawWhole(scene, f->PosX, f->PosY, Picture(GetGroundItemImage(f->Looks)), true);
    if (std::abs(tx - f->PosX) <= 15 && std::abs(ty - f->PosY) <= 15) f->Flying = 0;
  }
}

std::unique_ptr<TDXTexture> MakeBarOverlay(TDXCanvas* Canvas, int Width, int Height) {
  auto overlay = std::make_unique<TDXTexture>(Canvas);
  overlay->SetSize(TPoint{Width, Height});
  overlay->SetFormat(kFormatA1R5G5B5);
  // On failure the unique_ptr frees the texture, and the caller gets an empty pointer.
  if (!overlay->SetActive(true)) return nullptr;
  overlay->Clear();
  return overlay;
}

// Works in three passes over all actors, so names cover every HP number and speech covers every
// name. The bar fills gathered in the overlay go on top at the end.
void TPlayScene::DrawActorNames() {
  if (Actors.empty() || !PlayerActor) return;
  TDXTexture* scene = SceneSurface.get();
  TDXTexture* bars = SceneDrawHost ? SceneDrawHost->BarOverlay() : nullptr;
  if (bars) bars->Clear();
  TActor* player = PlayerActor;
  auto inner = [&](const TActor& A) {
    return std::abs(player->X - A.X) <= HalfViewX && std::abs(player->Y - A.Y) <= HalfViewY;
  };
  // 1. HP numbers, bars and titles.
  for (const auto& owned : Actors) {
    TActor& a = *owned;
    if (!InDrawRange(a.X, a.Y) || a.Dead || a.Stealth || !inner(a)) continue;
    if (a.Race == 122) continue;
    if (a.Stats.MaxHP > 1 && a.Race != 50) {
      // A stall name takes the place of the HP numbers; the bar below is still drawn.
      if (!a.StallName.empty()) {
        DrawMultiLineName(scene, a.NameX, a.StallName, 0x232323, 0xFDFDFD, a.NameY - 25);
      } else {
        const std::string hp = ActorHpText(a);
        scene->TextOut(a.NameX - TextWidth(hp) / 2, a.NameY - (a.Mount ? 42 : 22), hp, 0xFFFFFF, false);
      }
    }
    // This skips the title as well as the bar.
    if (a.Race == 95 || a.Race == 103 || NpcWithoutBar(a)) continue;
    const int top = a.NameY - (a.Mount ? 31 : 11);
    TDXTexture* back = Picture(GetLibImage(Libraries[LibraryId::Prguse3_16].get(), 0));
    if (back) DrawWhole(scene, a.NameX - back->GetWidth() / 2, top, back, true);
    // The race is tested first, so 1 wins over the 3 given to the player and the hero.
    const int fillIndex = (a.Race == 12 || a.Race == 24 || a.Race == 50) ? 1 : (&a == player || &a == HeroActor) ? 3 : 2;
    if (TDXTexture* fill = Picture(GetLibImage(Libraries[LibraryId::L_Prguse].get(), fillIndex))) {
      int w = fill->GetWidth();
      const int32_t hp = a.Stats.HP, maxHp = a.Stats.MaxHP;  // copies: the record is packed
      // HP is clamped so that the fill never exceeds its picture: 30 of 120 HP on a fill 40 wide
      // gives 10. With MaxHP 0 the fill stays whole.
      if (maxHp > 0) w = static_cast<int>(Round(static_cast<double>(w) * std::clamp(hp, 0, maxHp) / maxHp));
      const TRect part{0, 0, w, fill->GetHeight()};
      // Centred by the full width rather than w, so the left end stays fixed and the bar shrinks
      // from the right.
      const int fx = a.NameX - fill->GetWidth() / 2;
      if (bars) bars->CopyTransparent(fx, top, fill, part);
      else if (w > 0) DrawImage(scene, fx, top, part, fill, true);
    }
    if (!a.Title.empty())
      DrawBorderedString(scene, a.NameX - TextWidth(a.Title) / 2, a.NameY - 34, a.Title, 0x40FFFF, 0, true);
  }
  // 2. Names.
  if (ShowName) {
    const bool overPlayer = SceneDrawHost && SceneDrawHost->MouseOverPlayer();
    for (const auto& owned : Actors) {
      TActor& a = *owned;
      if (!InDrawRange(a.X, a.Y) || a.Dead || a.Stealth || !inner(a) || &a == FocusActor) continue;
      const bool person = a.Race == 0 || a.Race == 1 || a.Race == 50 || a.Race == 150;
      // ShowMonName filters only the other races; the four above depend on ShowName alone.
      if (!person && !ShowMonName) continue;
      if (a.Race == 122 || NpcWithoutName(a) || (&a == player && overPlayer)) continue;
      const std::string text = ActorNameText(a);
      DrawMultiLineName(scene, a.NameX, text, 0x232323, a.NameColour, a.NameY + 30);
      if (a.NameIconNumber != 0) {
        TDXTexture* icon = a.NameIconKind < 11
                               ? Picture(GetLibImage(Libraries[LibraryId::Prguse_16].get(), a.NameIconNumber))
                               : Picture(GetKindLibImage(a.NameIconKind - 10, a.NameIconNumber));
        // The icon sits level with the last text line: two lines give NameY + 42, which is also
        // where DrawMultiLineName puts the second.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\\')) + 1;
        if (icon) DrawWhole(scene, a.NameX - TextWidth(text) / 2 - 16, a.NameY + 12 * lines + 18, icon, true);
      }
    }
  }
  // 3. Speech.
  const uint32_t now = plat::clock::GetTickCount();
  for (const auto& owned : Actors) {
    TActor& a = *owned;
    // Runs before the range tests of the other passes would apply: speech is laid out and drawn
    // for actors in any place, dead ones included.
    a.LayOutSpeech();
    if (a.SpeechLines[0].empty()) continue;
    // Speech ends at 4000 ms. Clearing the first line is enough, because an empty first line skips
    // the actor from then on.
    if (MoreThanElapsed(now, a.SpeechTick, 3999)) {
      a.SpeechLines[0].clear();
      continue;
    }
    const int count = std::clamp(a.SpeechLineCount, 0, 5);
    for (int i = 0; i < count; ++i)
      scene->TextOut(a.NameX - a.SpeechWidths[i] / 2, a.NameY + 14 * i - 16 * count - 20, a.SpeechLines[i],
                     a.Dead ? 0x808080 : a.SpeechColour, false);
  }
  if (bars) DrawWhole(scene, 0, 0, bars, true);
}
