#pragma once

// The client's one map (GameMap): every cell of the current .map file in
// memory, and a 157 x 157 window of the cells around the player that drawing,
// walk tests and doors work on.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/engine/download_requests.h"
#include "client/engine/geometry.h"
#include "client/engine/resource_download_client.h"
#include "client/world/map_file.h"
#include "platform/fs/file_stream.h"

inline constexpr int kMapWindowSize = 157;  // window cells per side
inline constexpr int kMapBlockSize = 40;    // the window is refilled per 40-cell block

class TMap final : public IDownloadMap {
 public:
  // Downloads: where a missing map file is asked for.
  explicit TMap(IDownloadRequests& Downloads);
  ~TMap() override;
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;

  // Opens the map Name ("n6" shifts blended objects by (-70, -135)) and fills
  // the window around (X, Y).
  void LoadMap(const std::string& Name, int32_t X, int32_t Y);
  // Reopens MapDir + MapName + ".map". A missing file is asked of the
  // resource server once per path; a missing, unreadable or malformed file
  // leaves no map at all (no cells, a 0 x 0 header).
  void OpenMapFile() override;
  // Reads every cell of the open file; on failure closes it and drops the map.
  void ReadAllCells();
  // Places the window for the player's cell (X, Y) and refills it on a block change.
  void UpdateMapPos(int32_t X, int32_t Y);
  void UpdateMapSquare(int32_t BX, int32_t BY);
  // Zeroes the window and copies the 3 x 3 blocks around block (BX, BY).
  void LoadMapArr(int32_t BX, int32_t BY);
  void InvalidateWindow() override;
  void SetDrawnTileX(int32_t X) override { LastDrawnRect.Left = X; }

  // Window queries; cells outside the window count as blocked and doorless.
  bool CanMove(int32_t X, int32_t Y) const;
  int GetDoorIndex(int32_t X, int32_t Y) const;
  bool IsDoorOpen(int32_t X, int32_t Y) const;
  // Open (close) every window cell of the door at (X, Y) within 10 cells
  // (8 cells left and up, 10 right and down). Both answer false.
  bool OpenDoor(int32_t X, int32_t Y);
  bool CloseDoor(int32_t X, int32_t Y);
  // Clears (Walkable) or sets the front image's blocked bit of the cell in
  // the window and in the whole map; nothing left of or above the window.
  void SetCellWalkable(int32_t X, int32_t Y, bool Walkable);

  // Whole-map queries: -1 outside the map, else the blocked bits (0 free).
  int32_t CellBlockBits(int32_t X, int32_t Y) const;
  bool CanMoveOnMap(int32_t X, int32_t Y) const { return CellBlockBits(X, Y) == 0; }
  // One byte per map cell, column-major like Cells: 1 where CanMoveOnMap.
  const std::vector<uint8_t>& WalkableCells() const { return walkable_; }

  int32_t Width() const { return Header.Width; }
  int32_t Height() const { return Header.Height; }
  bool IsOpen() const { return MapFile.IsOpen(); }

  // Window cell [I][J] relative to (WindowX, WindowY); nullptr outside.
  TMapCell* WindowCell(int32_t I, int32_t J);
  const TMapCell* WindowCell(int32_t I, int32_t J) const;
  // Whole-map cell (X, Y); nullptr outside the map.
  const TMapCell* MapCell(int32_t X, int32_t Y) const;

  std::unordered_set<std::string> MissingMaps;  // map paths already asked for
  TMapHeader Header{};
  plat::fs::FileStream MapFile;
  std::string MapDir = ".\\Map\\";
  std::vector<TMapCell> Window;  // [column * kMapWindowSize + row]
  TRect ViewRect{};
  TRect LastDrawnRect{};
  int32_t WindowX = -1;
  int32_t WindowY = -1;
  std::string LoadedMapName;
  int32_t BlockX = -1;
  int32_t BlockY = -1;
  std::string MapName;
  int32_t ObjShiftX = 0;
  int32_t ObjShiftY = 0;
  std::vector<TMapCell> Cells;  // [x * Height + y]

 private:
  void DropMap();
  void SetDoorOpen(int32_t X, int32_t Y, int32_t Before, int32_t After, bool Open);

  IDownloadRequests& downloads_;
  std::vector<uint8_t> walkable_;
};

extern std::unique_ptr<TMap> GameMap;

// The current map as the resource download client reaches it: each call goes
// to whatever map GameMap holds when an answer arrives, and does nothing
// while there is none.
IDownloadMap& GameMapDownloads();

// The drawn object number of a cell with a front image: bits 0-14 minus 1,
// plus the animation frame at SceneAnimCounter, plus the open door's offset.
int32_t ObjectImageNumber(const TMapCell& Cell, int32_t SceneAnimCounter);
// The drawn small-tile number of a cell with a middle image.
int32_t MiddleImageNumber(const TMapCell& Cell, int32_t SceneAnimCounter);
