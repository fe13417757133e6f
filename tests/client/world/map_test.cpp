/*
 * Checks how TMap reads .map files, follows the player, answers questions about walking and doors,
 * and asks for absent maps. TMap keeps two sets of cells: the whole map, read by MapCell,
 * CellBlockBits and CanMoveOnMap, and a window around the player, read by WindowCell, CanMove and
 * the door calls. LoadMap fills both, and UpdateMapPos refills the window from the whole map when
 * the player enters another block. WindowCell counts from the window's origin in WindowX and
 * WindowY, while the other calls take map coordinates. The last test covers the free functions
 * that choose animated pictures.
 */
#include "client/world/map.h"

#include "tests/client/world/map_fixture.h"

namespace {

// A cell whose fields name its place: background x + 1, middle y + 1,
// libraries and middle animation set so the record size shows.
TMapCell Marked(int x, int y) {
  // Starting from zero leaves the door byte and the front image clear. The numbers stay far below
  // 0x8000, so the blocked bit is never set and these cells can be walked on.
  TMapCell c{};
  c.BackgroundImage = static_cast<uint16_t>(x + 1);
  c.MiddleImage = static_cast<uint16_t>(y + 1);
  c.ObjectLib = 7;
  c.BackgroundLib = 3;
  c.MiddleLib = 4;
  c.MiddleStep = 2;
  c.MiddleFrames = 5;
  return c;
}

struct FormatCase {
  uint8_t format;
  bool hasLibs;       // bytes 12-13 read
  bool hasMiddleAnim; // bytes 18, 20 read
};

class MapFormatTest : public MapTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MapFormatTest, ReadsRecordsOfTheFormatColumnByColumn) {
  const FormatCase c = GetParam();
  // Width and height differ, so swapped sizes or row order would show. Stored by columns, cell (1,
  // 0) is record 3 of the file, right after the three cells of column 0.
  PutMap("f", MapBytes(5, 3, c.format, Marked));
  map().LoadMap("f", 1, 1);
  ASSERT_EQ(map().Width(), 5);
  ASSERT_EQ(map().Height(), 3);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 3; ++y) {
      const TMapCell* cell = map().MapCell(x, y);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->BackgroundImage, x + 1);
      EXPECT_EQ(cell->MiddleImage, y + 1);
      EXPECT_EQ(cell->ObjectLib, 7);
      // Fields beyond the format's record length must read as 0 and not as bytes of the next
      // record.
      EXPECT_EQ(cell->BackgroundLib, c.hasLibs ? 3 : 0);
      EXPECT_EQ(cell->MiddleFrames, c.hasMiddleAnim ? 5 : 0);
      // The window (origin 0, 0) holds the same cells.
      EXPECT_EQ(std::memcmp(map().WindowCell(x, y), cell, sizeof(TMapCell)), 0);
    }
  // Loading also sizes the path finder's grid, which has to match the map.
  EXPECT_EQ(PathFinder->GridWidth, 5u);
  EXPECT_EQ(PathFinder->GridHeight, 3u);
}

// Format 2 has the middle record length, and 5, 3 and 7 the full one. Numbers 8 and 9 are read
// with the short records of format 0.
INSTANTIATE_TEST_SUITE_P(Formats, MapFormatTest,
                         ::testing::Values(FormatCase{2, true, false}, FormatCase{5, true, true},
                                           FormatCase{3, true, true}, FormatCase{7, true, true},
                                           FormatCase{0, false, false}, FormatCase{9, false, false},
                                           FormatCase{8, false, false}));

TEST_F(MapTest, MalformedFilesLeaveAClearEmptyMapNotTheLastOne) {
  const std::string good = MapBytes(50, 50, 5, Marked);
  std::string hugeHeader = MapBytes(0, 0, 0);
  // The first four bytes are the two 16-bit sizes. They claim about 4.29 billion cells, whose byte
  // count does not fit in 32 bits, so the size check must neither wrap around nor allocate first.
  hugeHeader[0] = hugeHeader[1] = hugeHeader[2] = hugeHeader[3] = '\xff';  // 65535 x 65535
  std::string lyingHeader = good.substr(0, good.size() - 1);               // one byte short
  const struct {
    const char* what;
    // The header takes 52 bytes and a format 5 record 36, so the cases cut inside the header,
    // after ten records, and one byte before the end.
    std::string bytes;
  } cases[] = {
      {"short header", good.substr(0, 51)},
      {"empty file", ""},
      {"cells missing", good.substr(0, 52 + 36 * 10)},
      {"last record short", lyingHeader},
      {"huge header", hugeHeader + std::string(1000, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The good map is loaded again for each case, so there are old cells and a filled window that
    // a failed load could wrongly leave behind.
    PutMap("good", good);
    map().LoadMap("good", 10, 10);
    ASSERT_TRUE(map().CanMoveOnMap(10, 10));
    PutMap("bad", c.bytes);
    // Same position as before, so the window has to be cleared even though the player's block did
    // not change.
    map().LoadMap("bad", 10, 10);
    EXPECT_TRUE(map().Cells.empty());
    EXPECT_EQ(map().Width(), 0);
    EXPECT_FALSE(map().IsOpen());
    // -1 means that there is no such cell, which differs from 0, a cell with nothing blocking it.
    EXPECT_EQ(map().CellBlockBits(10, 10), -1);
    EXPECT_EQ(map().WindowCell(10, 10)->BackgroundImage, 0);  // window cleared
    EXPECT_EQ(PathFinder->GridWidth, 0u);
  }
}

TEST_F(MapTest, ExtraBytesAfterTheCellsAreIgnored) {
  PutMap("odd", MapBytes(3, 7, 0, Marked) + "xyz");
  map().LoadMap("odd", 0, 0);
  ASSERT_EQ(map().Cells.size(), 21u);
  // Cell (2, 6) is the last of the 21 records, number 2 * 7 + 6 = 20, so the surplus bytes have
  // shifted nothing.
  EXPECT_EQ(map().MapCell(2, 6)->MiddleImage, 7);
}

TEST_F(MapTest, AMissingMapClearsTheOldOneAndIsAskedForOncePerPath) {
  PutMap("good", MapBytes(20, 20, 0, Marked));
  map().LoadMap("good", 5, 5);
  ASSERT_FALSE(map().Cells.empty());
  map().LoadMap("gone", 5, 5);
  // Asking again for the same missing path must not send a second request; the next name has its
  // own path and does.
  map().LoadMap("gone", 6, 6);
  map().LoadMap("other", 6, 6);
  EXPECT_TRUE(map().Cells.empty());
  EXPECT_EQ(map().WindowCell(5, 5)->BackgroundImage, 0);
  EXPECT_EQ(downloads_.requests, (std::vector<std::string>{"3:.\\Map\\gone.map", "3:.\\Map\\other.map"}));
}

TEST_F(MapTest, NamesThatLeaveTheMapFolderAreNeitherOpenedNorAskedFor) {
  // A valid map one level above the Map folder, so the first two names would load it if they were
  // followed.
  ASSERT_TRUE(plat::fs::WriteFile("secret.map", MapBytes(4, 4, 0)));
  for (const char* name : {"..\\secret", "../secret", "a\\b", "..", "c:x"}) {
    map().LoadMap(name, 0, 0);
    EXPECT_TRUE(map().Cells.empty()) << name;
  }
  EXPECT_TRUE(downloads_.requests.empty());
}

TEST_F(MapTest, ADownloadedMapIsReadAgainAndRedrawn) {
  // The file does not exist yet, but the name is remembered, which is why OpenMapFile below needs
  // no argument.
  map().LoadMap("late", 3, 3);
  PutMap("late", MapBytes(10, 10, 0, Marked));
  map().OpenMapFile();
  // Without this the UpdateMapPos below would see an unchanged block and keep the empty window.
  map().InvalidateWindow();
  map().SetDrawnTileX(-1);
  map().UpdateMapPos(3, 3);
  EXPECT_EQ(map().WindowCell(3, 3)->BackgroundImage, 4);
  EXPECT_EQ(map().LastDrawnRect.Left, -1);
}

// The download client holds GameMapDownloads from start-up on; the map
// object behind GameMap may be replaced or absent when an answer arrives.
TEST_F(MapTest, TheDownloadClientReachesWhicheverMapGameMapHolds) {
  // Replaces the map made by the fixture, so the calls below must reach the object that GameMap
  // holds now.
  GameMap = std::make_unique<TMap>(downloads_);
  map().LoadMap("late", 3, 3);
  PutMap("late", MapBytes(10, 10, 0, Marked));
  IDownloadMap& downloads = GameMapDownloads();
  downloads.OpenMapFile();
  downloads.InvalidateWindow();
  downloads.SetDrawnTileX(-1);
  map().UpdateMapPos(3, 3);
  EXPECT_EQ(map().WindowCell(3, 3)->BackgroundImage, 4);
  EXPECT_EQ(map().LastDrawnRect.Left, -1);

  // With no map present the three calls must do nothing instead of following a null pointer.
  GameMap.reset();
  downloads.OpenMapFile();
  downloads.InvalidateWindow();
  downloads.SetDrawnTileX(-1);
}

TEST_F(MapTest, TheWindowHoldsTheBlocksAroundThePlayer) {
  PutMap("big", MapBytes(200, 150, 0, Marked));
  // Blocks are 40 cells wide, and the window starts one block before the player's. Here the block
  // is (45 / 40, 130 / 40) = (1, 3), so the origin is (0, 80).
  map().LoadMap("big", 45, 130);
  EXPECT_EQ(map().WindowX, 0);
  EXPECT_EQ(map().WindowY, 80);
  EXPECT_EQ(map().WindowCell(119, 0)->BackgroundImage, 120);  // column 119
  EXPECT_EQ(map().WindowCell(0, 69)->MiddleImage, 150);       // row 149
  EXPECT_EQ(map().WindowCell(120, 0)->BackgroundImage, 0);    // beyond the 3 x 3 blocks
  EXPECT_EQ(map().WindowCell(0, 70)->MiddleImage, 0);         // beyond the map

  // In block (0, 0) there is no block before the player's, so the origin stays at 0 and just two
  // blocks, columns 0 to 79, are filled.
  map().UpdateMapPos(10, 10);
  EXPECT_EQ(map().WindowX, 0);
  EXPECT_EQ(map().WindowY, 0);
  EXPECT_EQ(map().WindowCell(79, 79)->BackgroundImage, 80);
  EXPECT_EQ(map().WindowCell(80, 0)->BackgroundImage, 0);

  map().UpdateMapPos(130, 100);  // block (3, 2): columns 80-199, rows 40-119
  EXPECT_EQ(map().WindowX, 80);
  EXPECT_EQ(map().WindowY, 40);
  EXPECT_EQ(map().WindowCell(0, 0)->BackgroundImage, 81);
  EXPECT_EQ(map().WindowCell(119, 79)->MiddleImage, 120);
  EXPECT_EQ(map().LoadedMapName, "big");
}

TEST_F(MapTest, TheWindowIsRefilledOnlyOnABlockChange) {
  PutMap("m", MapBytes(100, 100, 0));
  map().LoadMap("m", 50, 50);
  // The mark is written to the window alone, so it lasts exactly until the next refill from the
  // whole map.
  map().WindowCell(10, 10)->FrontImage = 0x8000;  // stands for an open door bit
  map().UpdateMapPos(45, 55);                       // same block
  EXPECT_EQ(map().WindowCell(10, 10)->FrontImage, 0x8000);
  // 85 / 40 = 2 leaves block 1, and coming back to 50 refills the window a second time, this time
  // over the marked cell.
  map().UpdateMapPos(85, 55);
  map().UpdateMapPos(50, 50);
  EXPECT_EQ(map().WindowCell(10, 10)->FrontImage, 0);
}

TEST_F(MapTest, WalkabilityFollowsBlockBitsAndDoors) {
  test_support::MapWriter writer(30, 30, 0);
  writer.Wall(5, 5);
  writer.Object(6, 5, 0);  // a blocking object
  // The door's cells lie side by side and share one number, which is how opening one of them finds
  // the others.
  for (int x = 10; x <= 12; ++x) writer.Door(x, 8, 3, 0);  // door 3, three cells
  writer.Door(20, 8, 4, 0);                                // another door
  PutMap("w", writer.Bytes());
  map().LoadMap("w", 10, 10);
  EXPECT_FALSE(map().CanMove(5, 5));
  EXPECT_FALSE(map().CanMove(6, 5));
  EXPECT_TRUE(map().CanMove(7, 5));
  EXPECT_FALSE(map().CanMove(10, 8));
  EXPECT_EQ(map().GetDoorIndex(11, 8), 3);
  EXPECT_EQ(map().GetDoorIndex(7, 5), 0);
  // Opened from one end and closed below from the other, so the search must run in both directions
  // and reach two cells away.
  map().OpenDoor(12, 8);
  for (int x : {10, 11, 12}) {
    EXPECT_TRUE(map().CanMove(x, 8));
    EXPECT_TRUE(map().IsDoorOpen(x, 8));
  }
  // A door with another number stays shut.
  EXPECT_FALSE(map().CanMove(20, 8));
  map().CloseDoor(10, 8);
  EXPECT_FALSE(map().CanMove(12, 8));
  // CellBlockBits reads the whole map, where a wall shows as 0x8000.
  EXPECT_EQ(map().CellBlockBits(5, 5), 0x8000);
  EXPECT_EQ(map().CellBlockBits(-1, 0), -1);
  EXPECT_EQ(map().CellBlockBits(30, 0), -1);
  EXPECT_FALSE(map().CanMoveOnMap(-1, 0));
  EXPECT_FALSE(map().CanMoveOnMap(6, 5));
  EXPECT_TRUE(map().CanMoveOnMap(29, 29));
}

TEST_F(MapTest, DoorsAndWalkabilityAtTheWindowsEdges) {
  // A door along row 0 from column 0: opening it reaches column and row 0.
  PutMap("edge", MapBytes(200, 200, 0, [](int x, int y) {
           TMapCell c{};
           // The high bit marks the cell as a door and the low bits hold its number, here 9.
           if (y == 0 && x <= 2) c.DoorByte = 0x80 | 9;
           return c;
         }));
  map().LoadMap("edge", 2, 0);
  map().OpenDoor(2, 0);
  EXPECT_TRUE(map().CanMove(0, 0));
  EXPECT_TRUE(map().CanMove(1, 0));
  map().CloseDoor(0, 0);
  EXPECT_FALSE(map().CanMove(2, 0));

  // Queries outside the window answer blocked / no door and touch nothing.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {157, 0}, {0, 157}, {100000, 5}, {-100000, -7}}) {
    EXPECT_FALSE(map().CanMove(x, y));
    EXPECT_EQ(map().GetDoorIndex(x, y), 0);
    EXPECT_FALSE(map().IsDoorOpen(x, y));
    map().OpenDoor(x, y);
    map().CloseDoor(x, y);
    map().SetCellWalkable(x, y, false);
  }
  // A door on the window's last column opens without reaching past it.
  map().WindowCell(156, 156)->DoorByte = 0x80 | 1;
  map().OpenDoor(156, 156);
  EXPECT_TRUE(map().CanMove(156, 156));
}

TEST_F(MapTest, SetCellWalkableWritesWindowAndWholeMap) {
  PutMap("s", MapBytes(100, 100, 0));
  map().LoadMap("s", 60, 60);  // window origin (0, 0)
  // Both copies must change: CanMove reads the window, and the whole map supplies the cells at the
  // next refill.
  map().SetCellWalkable(70, 71, false);
  EXPECT_FALSE(map().CanMove(70, 71));
  EXPECT_FALSE(map().CanMoveOnMap(70, 71));
  map().SetCellWalkable(70, 71, true);
  EXPECT_TRUE(map().CanMove(70, 71));
  EXPECT_TRUE(map().CanMoveOnMap(70, 71));
  // Inside the window but outside the map: only the window changes.
  map().SetCellWalkable(150, 150, false);
  EXPECT_FALSE(map().CanMove(150, 150));
  EXPECT_EQ(map().CellBlockBits(150, 150), -1);
}

TEST_F(MapTest, OnlyTheMapNamedN6ShiftsObjects) {
  PutMap("n6", MapBytes(1, 1, 0));
  map().LoadMap("n6", 0, 0);
  EXPECT_EQ(map().ObjShiftX, -70);
  EXPECT_EQ(map().ObjShiftY, -135);
  // The name is compared with its case, and loading any other name must take the shift back to 0.
  map().LoadMap("N6", 0, 0);
  EXPECT_EQ(map().ObjShiftX, 0);
  EXPECT_EQ(map().ObjShiftY, 0);
}

TEST(MapImageNumbers, ObjectAnimationDoorsAndMiddleTiles) {
  TMapCell c{};
  c.FrontImage = 0x8000 | 11;  // object 10, blocked bit ignored
  c.AnimByte = 0x83;           // 3 frames, blended
  c.AnimDelay = 2;             // 3 steps each
  // The picture is the number without the blocked bit, less one, plus the animation frame. With 3
  // steps per frame, step 8 gives 8 / 3 = 2 and picture 12, and step 9 gives frame 3, which wraps
  // to 0.
  EXPECT_EQ(ObjectImageNumber(c, 0), 10);
  EXPECT_EQ(ObjectImageNumber(c, 2), 10);
  EXPECT_EQ(ObjectImageNumber(c, 3), 11);
  EXPECT_EQ(ObjectImageNumber(c, 8), 12);
  EXPECT_EQ(ObjectImageNumber(c, 9), 10);
  c.AnimByte = 0;
  c.DoorByte = 0x80 | 2;
  c.DoorState = 0x80 | 5;
  // The low bits of the door state are added for a cell with a door number: 10 + 5 = 15.
  EXPECT_EQ(ObjectImageNumber(c, 0), 15);
  c.DoorByte = 0x80;  // door index 0: no offset
  EXPECT_EQ(ObjectImageNumber(c, 0), 10);

  TMapCell m{};
  m.MiddleImage = 21;
  m.MiddleStep = 3;
  m.MiddleFrames = 4;
  EXPECT_EQ(MiddleImageNumber(m, 0), 20);
  // Each middle frame lasts two ticks and moves on by MiddleStep pictures. Tick 3 is frame 1, so
  // 20 + 3 = 23; tick 7 is frame 3, so 20 + 9 = 29; tick 8 wraps to frame 0.
  EXPECT_EQ(MiddleImageNumber(m, 3), 23);
  EXPECT_EQ(MiddleImageNumber(m, 7), 29);
  EXPECT_EQ(MiddleImageNumber(m, 8), 20);
}

}  // namespace
