/*
 * Keeps the current map twice: Cells holds the whole map as read from the file, and Window a
 * square of cells around the player's block, which the movement and door calls read. LoadMap opens
 * the file and reads Cells, then UpdateMapPos refills the window whenever the player enters
 * another block. Both arrays are stored column by column, so a stretch of one column can be copied
 * in one go. Door changes are made in the window alone and go back to the file's state when it is
 * refilled; SetCellWalkable writes to both copies and lasts until the map is read again.
 */
#include "client/world/map.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "client/engine/debug_out.h"
#include "client/world/map_reader.h"
#include "client/world/path_finder.h"
#include "platform/fs/fs.h"

std::unique_ptr<TMap> GameMap;

namespace {

constexpr size_t kWindowCells = static_cast<size_t>(kMapWindowSize) * kMapWindowSize;

// Looks up GameMap at each call instead of keeping a pointer, so it stays usable when the map is
// replaced; calls made while there is no map are dropped.
class TGameMapDownloads final : public IDownloadMap {
 public:
  void OpenMapFile() override {
    if (GameMap) GameMap->OpenMapFile();
  }
  void InvalidateWindow() override {
    if (GameMap) GameMap->InvalidateWindow();
  }
  void SetDrawnTileX(int32_t X) override {
    if (GameMap) GameMap->SetDrawnTileX(X);
  }
};

bool InWindow(int32_t I, int32_t J) { return I >= 0 && J >= 0 && I < kMapWindowSize && J < kMapWindowSize; }

}  // namespace

IDownloadMap& GameMapDownloads() {
  static TGameMapDownloads downloads;
  return downloads;
}

TMap::TMap(IDownloadRequests& Downloads) : Window(kWindowCells), downloads_(Downloads) {}

TMap::~TMap() = default;

TMapCell* TMap::WindowCell(int32_t I, int32_t J) {
  return InWindow(I, J) ? &Window[static_cast<size_t>(I) * kMapWindowSize + static_cast<size_t>(J)] : nullptr;
}

const TMapCell* TMap::WindowCell(int32_t I, int32_t J) const {
  return InWindow(I, J) ? &Window[static_cast<size_t>(I) * kMapWindowSize + static_cast<size_t>(J)] : nullptr;
}

// The column height is the stride, so the cell at X 2, Y 5 of a map 100 high is entry 205.
const TMapCell* TMap::MapCell(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= Header.Width || Y >= Header.Height || Cells.empty()) return nullptr;
  return &Cells[static_cast<size_t>(X) * Header.Height + static_cast<size_t>(Y)];
}

void TMap::LoadMap(const std::string& Name, int32_t X, int32_t Y) {
  // No real block has this number, so UpdateMapPos below refills the window even if the player
  // lands in the same block of the new map.
  BlockX = -1;
  BlockY = -1;
  MapName = Name;
  ObjShiftX = 0;
  ObjShiftY = 0;
  if (Name == "n6") {
    ObjShiftX = -70;
    ObjShiftY = -135;
  }
  // Must come before UpdateMapPos, which copies the window out of the cells read here.
  OpenMapFile();
  UpdateMapPos(X, Y);
  LoadedMapName = MapName;
  // The tile layer drawn so far shows the cells of the map left: it is drawn
  // again whole, not shifted.
  LastDrawnRect = TRect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
}

void TMap::DropMap() {
  MapFile.Close();
  // With width and height at 0, MapCell refuses every coordinate. The window is not touched here
  // and is emptied by the next LoadMapArr.
  std::memset(&Header, 0, sizeof Header);
  Cells.clear();
  Cells.shrink_to_fit();
  walkable_.clear();
  if (PathFinder) PathFinder->SetGridSize(0, 0);
}

void TMap::OpenMapFile() {
  MapFile.Close();
  const std::string path = MapDir + MapName + ".map";
  // The name comes from the server: it must stay one file inside Map.
  if (!plat::fs::IsSafeName(MapName + ".map")) {
    DebugOut("TMap.OpenMapFile: map name refused");
    DropMap();
    return;
  }
  if (!plat::fs::FileExists(path)) {
    DropMap();
    // insert reports true only the first time, so a missing file is requested once however often
    // the map is entered.
    if (MissingMaps.insert(path).second) downloads_.RequestLibraryDownload(path, kDownloadMap);
    return;
  }
  if (!MapFile.Open(path, plat::fs::FileStream::Mode::Read) || ReadMapHeader(MapFile, Header) != TMapRead::Ok) {
    DropMap();
    return;
  }
  ReadAllCells();
  // ReadAllCells closes the file when it fails, so an open file means the cells are there.
  if (!MapFile.IsOpen()) return;
  if (PathFinder) PathFinder->SetGridSize(Header.Width, Header.Height);
}

void TMap::ReadAllCells() {
  if (!MapFile.IsOpen()) return;
  const TMapRead result = ReadMapCells(MapFile, Header, Cells);
  if (result != TMapRead::Ok) {
    DebugOut(result == TMapRead::TooLarge ? "TMap.ReadAllCells: map too large" : "TMap.ReadAllCells: map file short");
    DropMap();
    return;
  }
  walkable_.resize(Cells.size());
  // A blocked bit in either picture makes the cell unwalkable; doors are not considered here,
  // unlike in CanMove.
  for (size_t i = 0; i < Cells.size(); ++i)
    walkable_[i] = ((Cells[i].BackgroundImage | Cells[i].FrontImage) & kCellBlocked) == 0;
}

void TMap::UpdateMapPos(int32_t X, int32_t Y) {
  // The window starts one block before the player's block: in block 3 it begins at block 2, in
  // blocks 0 and 1 at cell 0. The origin must be set before UpdateMapSquare, because LoadMapArr
  // places its columns by it.
  WindowX = std::max(0, (X / kMapBlockSize) * kMapBlockSize - kMapBlockSize);
  WindowY = std::max(0, (Y / kMapBlockSize) * kMapBlockSize - kMapBlockSize);
  UpdateMapSquare(X / kMapBlockSize, Y / kMapBlockSize);
}

void TMap::UpdateMapSquare(int32_t BX, int32_t BY) {
  if (BX == BlockX && BY == BlockY) return;
  LoadMapArr(BX, BY);
  BlockX = BX;
  BlockY = BY;
}

void TMap::LoadMapArr(int32_t BX, int32_t BY) {
  // Parts of the window beyond the map's edge keep these default cells.
  std::fill(Window.begin(), Window.end(), TMapCell{});
  if (!MapFile.IsOpen() || Cells.empty()) return;
  const int32_t width = Header.Width;
  const int32_t height = Header.Height;
  const int32_t firstX = std::max(0, (BX - 1) * kMapBlockSize);
  const int32_t lastX = std::min((BX + 2) * kMapBlockSize - 1, width - 1);
  const int32_t firstY = std::max(0, (BY - 1) * kMapBlockSize);
  const int32_t endY = std::min((BY + 2) * kMapBlockSize, height);
  if (firstY >= endY) return;
  // Limits the copy to one window column, so it cannot run into the next. It starts at row 0
  // because firstY equals WindowY when the call comes through UpdateMapPos.
  const int32_t rows = std::min(endY - firstY, kMapWindowSize);
  for (int32_t x = firstX; x <= lastX; ++x) {
    TMapCell* column = WindowCell(x - WindowX, 0);
    if (!column) continue;
    std::memcpy(column, &Cells[static_cast<size_t>(x) * height + static_cast<size_t>(firstY)],
                static_cast<size_t>(rows) * sizeof(TMapCell));
  }
}

void TMap::InvalidateWindow() {
  BlockX = -1;
  BlockY = -1;
}

// Answers for the window only: a cell outside it counts as blocked. An open door does not override
// a blocked bit, and a closed door blocks even where both bits are clear.
bool TMap::CanMove(int32_t X, int32_t Y) const {
  const TMapCell* cell = WindowCell(X - WindowX, Y - WindowY);
  if (!cell) return false;
  if ((cell->BackgroundImage & kCellBlocked) || (cell->FrontImage & kCellBlocked)) return false;
  if (cell->DoorByte & kDoorFlag) return (cell->DoorState & kDoorOpen) != 0;
  return true;
}

int TMap::GetDoorIndex(int32_t X, int32_t Y) const {
  const TMapCell* cell = WindowCell(X - WindowX, Y - WindowY);
  if (!cell || !(cell->DoorByte & kDoorFlag)) return 0;
  return cell->DoorByte & 0x7F;
}

bool TMap::IsDoorOpen(int32_t X, int32_t Y) const {
  const TMapCell* cell = WindowCell(X - WindowX, Y - WindowY);
  return cell && (cell->DoorByte & kDoorFlag) && (cell->DoorState & kDoorOpen);
}

void TMap::SetDoorOpen(int32_t X, int32_t Y, int32_t Before, int32_t After, bool Open) {
  const int32_t x = X - WindowX;
  const int32_t y = Y - WindowY;
  const TMapCell* door = WindowCell(x, y);
  if (!door || !(door->DoorByte & kDoorFlag)) return;
  const uint8_t index = door->DoorByte & 0x7F;
  for (int32_t i = x - Before; i <= x + After; ++i) {
    for (int32_t j = y - Before; j <= y + After; ++j) {
      TMapCell* cell = WindowCell(i, j);
      // Only the cell asked for needs the door flag. Neighbours are matched by their index alone,
      // so parts of the door without the flag change with it.
      if (!cell || (cell->DoorByte & 0x7F) != index) continue;
      if (Open)
        cell->DoorState |= kDoorOpen;
      else
        cell->DoorState &= static_cast<uint8_t>(~kDoorOpen);
    }
  }
}

bool TMap::OpenDoor(int32_t X, int32_t Y) {
  SetDoorOpen(X, Y, 10, 10, true);
  return false;
}

bool TMap::CloseDoor(int32_t X, int32_t Y) {
  SetDoorOpen(X, Y, 8, 10, false);
  return false;
}

// Changes the front bit only, so a cell blocked by its background stays unwalkable even with
// Walkable true. Cells left of or above the window are ignored, while those beyond its other edges
// are still changed in Cells.
void TMap::SetCellWalkable(int32_t X, int32_t Y, bool Walkable) {
  const int32_t i = X - WindowX;
  const int32_t j = Y - WindowY;
  if (i < 0 || j < 0) return;
  auto mark = [Walkable](TMapCell& cell) {
    if (Walkable)
      cell.FrontImage &= static_cast<uint16_t>(~kCellBlocked);
    else
      cell.FrontImage |= kCellBlocked;
  };
  if (TMapCell* cell = WindowCell(i, j)) mark(*cell);
  if (const TMapCell* whole = MapCell(X, Y)) {
    const size_t at = static_cast<size_t>(whole - Cells.data());
    mark(Cells[at]);
    walkable_[at] = ((Cells[at].BackgroundImage | Cells[at].FrontImage) & kCellBlocked) == 0;
  }
}

// Gives -1 outside the map, 0 for a free cell, kCellBlocked when one layer blocks and twice that
// when both do.
int32_t TMap::CellBlockBits(int32_t X, int32_t Y) const {
  const TMapCell* cell = MapCell(X, Y);
  if (!cell) return -1;
  return (cell->BackgroundImage & kCellBlocked) + (cell->FrontImage & kCellBlocked);
}

// Picture numbers are stored plus one, so an empty cell gives -1. With 4 frames and a delay of 2
// each frame lasts 3 counts: counter 7 gives 7 / 3 = 2, two pictures further. An open door adds
// the offset kept in the low bits of DoorState.
int32_t ObjectImageNumber(const TMapCell& Cell, int32_t SceneAnimCounter) {
  int32_t n = (Cell.FrontImage & 0x7FFF) - 1;
  const int32_t frames = Cell.AnimByte & 0x7F;
  if (frames != 0) {
    const int32_t hold = Cell.AnimDelay + 1;
    n += (SceneAnimCounter % (frames * hold)) / hold;
  }
  if ((Cell.DoorState & kDoorOpen) && (Cell.DoorByte & 0x7F) != 0) n += Cell.DoorState & 0x7F;
  return n;
}

// Each frame lasts 2 counts and lies MiddleStep pictures after the last: 3 frames, step 10 and
// counter 5 give 5 / 2 = 2, so 20 is added.
int32_t MiddleImageNumber(const TMapCell& Cell, int32_t SceneAnimCounter) {
  int32_t n = Cell.MiddleImage - 1;
  if (Cell.MiddleFrames != 0) n += Cell.MiddleStep * ((SceneAnimCounter % (2 * Cell.MiddleFrames)) / 2);
  return n;
}
