/*
 * Owns the global image library tables and the download client, and serves pictures and download
 * requests from them. CreateImageLibraries must run first, since the libraries are built on
 * ImagesThread; OpenImageLibraries then names and opens them and fills the remaining tables, and
 * FreeImageLibraries releases them. The thread is given an adapter whose calls land in the two
 * request routines here, which reach DownloadClient only while DownloadEnabled is set.
 */
#include "client/state/library_table.h"

#include "client/state/text_lines.h"

#include "platform/fs/fs.h"

TLibraryArray Libraries;
TMapLibraryArray TilesLibs;
TMapLibraryArray SmTilesLibs;
TMapLibraryArray ObjectsLibs;
TMonLibraryArray MonLibs;
std::vector<std::string> EffectResNames;
std::vector<std::unique_ptr<THGImages>> EffectResLibs;
std::unique_ptr<THGImagesThread> ImagesThread;
std::unique_ptr<IDownloadQueue> DownloadClient;
bool DownloadEnabled = false;

namespace {

constexpr std::size_t kRequestNameLength = 40;
constexpr const char* kEffectResList = ".\\Notes\\EffectResList.txt";

void NameAndOpen(THGImages& lib, std::string name) {
  lib.SetFileName(std::move(name));
  lib.OpenFiles();
}

// ImagesThread must exist by now, as it is dereferenced here.
std::unique_ptr<THGImages> CreateNamed(std::string name) {
  auto lib = std::make_unique<THGImages>(*ImagesThread);
  NameAndOpen(*lib, std::move(name));
  return lib;
}

// "Tiles", "Tiles2" ... for a table of numbered libraries.
void OpenNumbered(TMapLibraryArray& table, const std::string& base) {
  // Index 0 takes the bare name and index i the suffix i + 1, so there is no Tiles1: TilesLibs[1]
  // is Tiles2 and TilesLibs[111] is Tiles112.
  for (int i = 0; i < kMapLibraryCount; ++i) table[i] = CreateNamed(i == 0 ? base : base + std::to_string(i + 1));
}

IImageTexture* TableImage(const TMapLibraryArray& table, int Table, int Index) {
  if (Table < 0 || Table >= kMapLibraryCount) return nullptr;
  return GetLibImage(table[Table].get(), Index);
}

class TLibraryRequests final : public IDownloadRequests {
 public:
  bool RequestLibraryDownload(const std::string& name, int kind) override {
    // The leading :: is needed: without it the name would resolve to this member, which would call
    // itself endlessly.
    return ::RequestLibraryDownload(name, kind);
  }
  bool RequestImageDownload(const std::string& name, int kind, int index) override {
    return ::RequestImageDownload(name, kind, index);
  }
};

bool Queue(const std::string& text, int Kind) {
  if (!DownloadClient) return false;
  DownloadClient->AddIncomingRequest(text, Kind);
  return true;
}

}  // namespace

void CreateImageLibraries(IImageTextureFactory* Textures) {
  ImagesThread = std::make_unique<THGImagesThread>(Textures, &LibraryDownloadRequests());
  // These libraries have no file name yet; OpenImageLibraries sets it and opens them.
  for (auto& lib : Libraries) lib = std::make_unique<THGImages>(*ImagesThread);
}

void OpenImageLibraries(const std::function<std::unique_ptr<IDownloadQueue>()>& CreateDownloadClient) {
  // The named libraries open in two runs, 0..58 here and 59..78 after the monster libraries, which
  // together cover the whole table.
  for (int i = 0; i <= LibraryId::humeffect_zq; ++i) NameAndOpen(*Libraries[i], kLibraryNames[i]);
  OpenNumbered(TilesLibs, "Tiles");
  OpenNumbered(SmTilesLibs, "SmTiles");
  OpenNumbered(ObjectsLibs, "Objects");
  for (int i = 0; i < kMonLibraryCount; ++i) MonLibs[i] = CreateNamed("Mon" + std::to_string(i + 1));
  for (int i = LibraryId::UIB; i < kLibraryCount; ++i) NameAndOpen(*Libraries[i], kLibraryNames[i]);

  if (plat::fs::FileExists(kEffectResList)) {
    EffectResNames.clear();
    ReadTextLines(kEffectResList, EffectResNames);
    EffectResLibs.clear();
    // Sized up front so that a skipped line keeps its nullptr slot and the numbers stay parallel
    // to EffectResNames.
    EffectResLibs.resize(EffectResNames.size());
    for (std::size_t i = 0; i < EffectResNames.size(); ++i) {
      // A listed name that is already registered, such as Effect, is not opened a second time.
      if (!ImagesThread->FindLibrary(EffectResNames[i])) EffectResLibs[i] = CreateNamed(EffectResNames[i]);
    }
  }
  if (CreateDownloadClient) DownloadClient = CreateDownloadClient();
}

// Library pointers taken earlier from the tables or by name are invalid after this. Accessors
// called later return nullptr, because the table slots are empty.
void FreeImageLibraries() {
  DownloadClient.reset();
  ImagesThread.reset();
  for (auto* table : {&TilesLibs, &SmTilesLibs, &ObjectsLibs}) {
    for (auto& lib : *table) lib.reset();
  }
  for (auto& lib : MonLibs) lib.reset();
  for (auto& lib : Libraries) lib.reset();
  EffectResLibs.clear();
  EffectResNames.clear();
}

IImageTexture* GetLibImage(THGImages* Lib, int Index) { return Lib ? Lib->GetImage(Index) : nullptr; }

IImageTexture* GetLibImageXY(THGImages* Lib, int Index, int& PX, int& PY) {
  return Lib ? Lib->GetImageXY2(Index, PX, PY) : nullptr;
}

IImageTexture* GetTilesImage(int Table, int Index) { return TableImage(TilesLibs, Table, Index); }
IImageTexture* GetSmTilesImage(int Table, int Index) { return TableImage(SmTilesLibs, Table, Index); }
IImageTexture* GetObjectsImage(int Table, int Index) { return TableImage(ObjectsLibs, Table, Index); }

IImageTexture* GetObjectsImageXY(int Table, int Index, int& PX, int& PY) {
  if (Table < 0 || Table >= kMapLibraryCount) return nullptr;
  return GetLibImageXY(ObjectsLibs[Table].get(), Index, PX, PY);
}

IImageTexture* GetItemImage(uint16_t Look) {
  // Look 49999 is still a picture of Items, while 50003 is picture 3 of L_Items.
  return Look < 50000 ? GetLibImage(Libraries[LibraryId::Items].get(), Look)
                      : GetLibImage(Libraries[LibraryId::L_Items].get(), Look - 50000);
}

IImageTexture* GetGroundItemImage(uint16_t Look) {
  return Look < 50000 ? GetLibImage(Libraries[LibraryId::DnItems].get(), Look)
                      : GetLibImage(Libraries[LibraryId::L_DnItems].get(), Look - 50000);
}

bool RequestLibraryDownload(const std::string& Name, int Kind) {
  if (!DownloadEnabled) return false;
  const std::string text = Name.substr(0, kRequestNameLength);
  if (text.empty()) return false;
  return Queue(text, Kind);
}

bool RequestImageDownload(const std::string& Name, int Kind, int Index) {
  if (!DownloadEnabled) return false;
  const std::string text = Name.substr(0, kRequestNameLength);
  if (text.empty()) return false;
  // The index is added after the cut, so a long name cannot push it out: Items with index 12
  // queues "Items|12".
  return Queue(text + "|" + std::to_string(Index), Kind);
}

IDownloadRequests& LibraryDownloadRequests() {
  // A function-local static lives until the program ends, so the reference handed to ImagesThread
  // stays valid when the libraries are freed and created again.
  static TLibraryRequests requests;
  return requests;
}
