#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/download_queue.h"
#include "client/engine/download_requests.h"
#include "client/engine/image_library.h"
#include "client/engine/image_texture.h"

// The client's image libraries: the named libraries, the map tile, small-tile
// and object tables, the monster libraries and the effect libraries listed in
// .\Notes\EffectResList.txt, with the accessors drawing code takes pictures
// through and the routines that queue downloads.

// The named libraries: the number indexes Libraries, the name is the file
// base name under Data. Written LibraryId::Items; converts to the index.
struct LibraryId {
  enum : int {
    Prguse_16 = 0,
    Prguse2_16 = 1,
    Prguse3_16 = 2,
    ui = 3,
    ChrSel_16 = 4,
    ChrSel2_16 = 5,
    mmap = 6,
    HumEffect = 7,
    HumEffect2 = 8,
    HumEffect3_16 = 9,
    Items = 10,
    StateItem = 11,
    DnItems = 12,
    Hum = 13,
    Hum2 = 14,
    Hum3 = 15,
    hum_ck = 16,
    hum_ck2 = 17,
    hum_ck3 = 18,
    hum_ck3effect = 19,
    Hair2 = 20,
    hair_ck = 21,
    Weapon = 22,
    Weapon2 = 23,
    Weapon3 = 24,
    Weapon4 = 25,
    Weapon_ef = 26,
    Weapon_ef2 = 27,
    Weapon_ef3 = 28,
    Weapon_ef4 = 29,
    wep_ck_L = 30,
    wep_ck_R = 31,
    Weapon_ef3_L = 32,
    Weapon_ef3_R = 33,
    MagIcon_16 = 34,
    Npc = 35,
    Npc2 = 36,
    magic_ck = 37,
    Magic = 38,
    Magic2 = 39,
    Magic3 = 40,
    Magic4 = 41,
    Magic4_16 = 42,
    Magic5 = 43,
    Magic6 = 44,
    Magic7_16 = 45,
    Magic8_16 = 46,
    Magic9_16 = 47,
    Magic10 = 48,
    magicre = 49,
    Effect = 50,
    Dragon = 51,
    dbsj = 52,
    Mon_kulou = 53,
    chessmon = 54,
    StateEffect = 55,
    SuitMagic = 56,
    Hum_zq = 57,
    humeffect_zq = 58,
    UIB = 59,
    L_XMPrguse = 60,
    L_Prguse = 61,
    L_Horse = 62,
    L_HumHorse = 63,
    L_HairHorse = 64,
    L_DnItems = 65,
    L_Items = 66,
    L_StateItem = 67,
    L_Hum = 68,
    L_HumEffect = 69,
    L_hum_ck = 70,
    L_humeffect_ck = 71,
    L_StateEffect = 72,
    L_Weapon = 73,
    L_Weapon_ef = 74,
    L_wep_ck_L = 75,
    L_wep_ck_R = 76,
    L_Weapon_ef_L = 77,
    L_Weapon_ef_R = 78,
  };
};

inline constexpr int kLibraryCount = 79;
inline constexpr std::array<const char*, kLibraryCount> kLibraryNames = {
    "Prguse_16", "Prguse2_16", "Prguse3_16", "ui", "ChrSel_16", "ChrSel2_16", "mmap", "HumEffect", "HumEffect2",
    "HumEffect3_16", "Items", "StateItem", "DnItems", "Hum", "Hum2", "Hum3", "hum_ck", "hum_ck2", "hum_ck3",
    "hum_ck3effect", "Hair2", "hair_ck", "Weapon", "Weapon2", "Weapon3", "Weapon4", "Weapon_ef", "Weapon_ef2",
    "Weapon_ef3", "Weapon_ef4", "wep_ck_L", "wep_ck_R", "Weapon_ef3_L", "Weapon_ef3_R", "MagIcon-16", "Npc", "Npc2",
    "magic_ck", "Magic", "Magic2", "Magic3", "Magic4", "Magic4_16", "Magic5", "Magic6", "Magic7-16", "Magic8-16",
    "Magic9-16", "Magic10", "magicre", "Effect", "Dragon", "dbsj", "Mon-kulou", "chessmon", "StateEffect",
    "SuitMagic", "Hum_zq", "humeffect_zq", "UIB", "L_XMPrguse", "L_Prguse", "L_Horse", "L_HumHorse", "L_HairHorse",
    "L_DnItems", "L_Items", "L_StateItem", "L_Hum", "L_HumEffect", "L_hum_ck", "L_humeffect_ck", "L_StateEffect",
    "L_Weapon", "L_Weapon_ef", "L_wep_ck_L", "L_wep_ck_R", "L_Weapon_ef_L", "L_Weapon_ef_R",
};

inline constexpr int kMapLibraryCount = 112;  // Tiles, Tiles2 ... Tiles112 (and SmTiles, Objects)
inline constexpr int kMonLibraryCount = 47;   // Mon1 ... Mon47

using TLibraryArray = std::array<std::unique_ptr<THGImages>, kLibraryCount>;
using TMapLibraryArray = std::array<std::unique_ptr<THGImages>, kMapLibraryCount>;
using TMonLibraryArray = std::array<std::unique_ptr<THGImages>, kMonLibraryCount>;

extern TLibraryArray Libraries;
extern TMapLibraryArray TilesLibs;
extern TMapLibraryArray SmTilesLibs;
extern TMapLibraryArray ObjectsLibs;
extern TMonLibraryArray MonLibs;
// The lines of .\Notes\EffectResList.txt; the line number is the effect
// library number.
extern std::vector<std::string> EffectResNames;
// Parallel to EffectResNames: the library made for the line, or nullptr when
// a library of that name already existed.
extern std::vector<std::unique_ptr<THGImages>> EffectResLibs;
extern std::unique_ptr<THGImagesThread> ImagesThread;
extern std::unique_ptr<IDownloadQueue> DownloadClient;
// No download is queued while false.
extern bool DownloadEnabled;

// Creates ImagesThread (with the texture maker every library uses) and the
// 79 named libraries.
void CreateImageLibraries(IImageTextureFactory* Textures);
// Names and opens the named, map, monster and effect libraries, then makes
// DownloadClient with `CreateDownloadClient`.
void OpenImageLibraries(const std::function<std::unique_ptr<IDownloadQueue>()>& CreateDownloadClient);
void FreeImageLibraries();

// Image Index of Lib, loaded on first use; nullptr when Lib is nullptr or the
// image is missing.
IImageTexture* GetLibImage(THGImages* Lib, int Index);
IImageTexture* GetLibImageXY(THGImages* Lib, int Index, int& PX, int& PY);
// Image Index of library Table of the tile, small-tile and object tables;
// nullptr when Table is outside 0..111.
IImageTexture* GetTilesImage(int Table, int Index);
IImageTexture* GetSmTilesImage(int Table, int Index);
IImageTexture* GetObjectsImage(int Table, int Index);
IImageTexture* GetObjectsImageXY(int Table, int Index, int& PX, int& PY);
// Bag picture and ground picture of an item look (50000 and above: the L_ libraries).
IImageTexture* GetItemImage(uint16_t Look);
IImageTexture* GetGroundItemImage(uint16_t Look);

// Queue `Name` (cut to 40 characters) with `Kind` for the download client;
// false when downloads are off, the name is empty or there is no client.
bool RequestLibraryDownload(const std::string& Name, int Kind);
// The same with the text Name (cut to 40) + "|" + Index.
bool RequestImageDownload(const std::string& Name, int Kind, int Index);
// The two routines above as the interface the engine's users take.
IDownloadRequests& LibraryDownloadRequests();
