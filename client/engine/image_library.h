#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/engine/image_entry.h"
#include "client/engine/image_texture.h"
#include "client/engine/library_file.h"
#include "platform/fs/file_stream.h"

class IDownloadRequests;
class THGImagesThread;

// Library kinds: the kind of the file a library opened last.
inline constexpr uint8_t kLibPak = 0;
inline constexpr uint8_t kLibWzl = 1;
inline constexpr uint8_t kLibAtz = 2;

// What loading reads into: the entry read last, whose buffer (at most
// library_file::kWholeBytes) serves the next read, the bytes read ahead of
// it and the inflater.
struct TReadBuffers {
  TImageEntry entry;
  library_file::ReadContext context;
};

// The texture of one entry of a library, shared by every slot that names
// the entry.
struct TLibraryPicture {
  std::unique_ptr<IImageTexture> Texture;
  std::size_t Bytes = 0;  // the texture's pixels
  int Users = 0;          // slots holding it
  uint64_t Key = 0;       // the library's key of its entry
  bool Indexed = false;   // found by its key (its kind's offsets repeat)
  int16_t PX = 0;
  int16_t PY = 0;
};

// One image of a library.
struct TImageSlot {
  int16_t PX = 0;  // draw offsets, copied from the entry when it is loaded
  int16_t PY = 0;
  uint32_t Waiting = 0;                // bytes of a picture that did not fit the library's bound yet
  IImageTexture* Texture = nullptr;     // the picture's texture; nullptr while not loaded
  TLibraryPicture* Picture = nullptr;  // the library's picture the slot holds
  uint32_t LastUse = 0;                 // tick of the last request
  bool Failed = false;                  // the entry is missing or unreadable; not tried again until cleared
};

// One image library under Data: <name>.wzl with <name>.WZX, <name>.pak or
// <name>.atz. Images become textures on first use; a missing library or image
// is asked for from the resource server once. An image whose surface cannot
// be made yet (no device) is loaded on a later request.
//
// File handles are taken lazily and given back when the registry needs room,
// so hundreds of open libraries stay within the process's file limit.
//
// Slots naming the same entry share its texture, and a library holds at most
// 64 times the size of its files plus 64 MB of pictures. A picture is freed
// only when no slot holding it was requested for 60001 ms (ageing, or a
// picture that would not fit otherwise), or by ClearCache: whoever keeps a
// texture asks for it again within a minute, and may draw it until then.
// A picture that does not fit even then is not made: its slot shows nothing
// (neither failed nor asked for) until older pictures have aged out.
class THGImages {
 public:
  // Registers the new library with `Registry`.
  explicit THGImages(THGImagesThread& Registry);
  ~THGImages();
  THGImages(const THGImages&) = delete;
  THGImages& operator=(const THGImages&) = delete;

  // The base name of the library's files under Data. Setting it keeps the
  // registry's index of names up to date.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string Name);

  // Opens the files of FileName that are present and not open yet, reads
  // their indexes and makes the slots. A name that is no plain file name
  // opens nothing.
  void OpenFiles();
  // Forgets the files, the indexes and every slot; ImageCount := 0.
  void CloseFiles();

  // The slot of an image, loading it on first use; nullptr when there is none.
  TImageSlot* GetSlot(int Index);
  // The slot of an image if one was made (nothing is loaded or made).
  TImageSlot* FindSlot(int Index);
  // Sets the .wzl offset of image Index (an entry appended by the download
  // client), growing the offsets table when the file held fewer; the .wzl's
  // size is taken again.
  void SetWzxOffset(int Index, uint32_t Offset);
  IImageTexture* GetImage(int Index);
  IImageTexture* GetImages(int Index) { return GetImage(Index); }
  // The texture and, when the image has a slot, its draw offsets (PX and PY
  // are left alone otherwise).
  IImageTexture* GetImageXY(int Index, int& PX, int& PY);
  IImageTexture* GetImageXY2(int Index, int& PX, int& PY) { return GetImageXY(Index, PX, PY); }
  // Frees every loaded texture (Failed flags stay).
  void ClearCache();
  // The bytes of the pictures held (retired ones aside), and how many may be:
  // 64 times the size of the files when they were taken up (or an entry was
  // appended) plus 64 MB.
  std::size_t PictureBytes() const { return pictureBytes_; }
  std::size_t PictureBound() const;

  // The library's .wzl opened for reading and writing, or nullptr when the
  // library took up none; the download client appends entries through it.
  plat::fs::FileStream* WzlStream();

  // One ageing step: when more than 10 s passed since the last one, frees
  // every texture not requested for 60001 ms or more.
  void AgeTextures(uint32_t Now);

  int32_t ImageCount = 0;
  std::array<uint8_t, 48> WzxHeader{};
  std::array<uint8_t, 1036> AtzHeader{};
  uint8_t LibKind = kLibPak;
  bool AtzWide = false;
  int32_t LastPX = 0;
  int32_t LastPY = 0;
  uint32_t LastAgeTick = 0;
  // Slots of the images whose entries the files hold (by index), and of any
  // other image once asked for: slots grow with what is present and asked,
  // never with a count a header claims.
  std::vector<TImageSlot> Slots;
  std::unordered_map<int32_t, TImageSlot> OtherSlots;
  // Pictures loaded before the files were closed or opened again (a download
  // arrived): actors and widgets may still hold them, so they live as long
  // as the library.
  std::vector<std::unique_ptr<IImageTexture>> RetiredTextures;
  void RetireTextures();
  std::vector<uint32_t> WzxOffsets;
  std::vector<uint32_t> PakOffsets;
  std::vector<uint32_t> AtzOffsets;
  std::array<uint8_t, 64> PakHeader{};
  bool LibraryRequested = false;
  bool IndexRequested = false;

 private:
  friend class THGImagesThread;

  struct LibraryFile {
    std::string path;  // game path, set while the file is taken up
    plat::fs::FileStream stream;
    bool taken = false;   // the library uses this file (its handle may be closed meanwhile)
    std::size_t size = 0;  // its size when taken up
  };

  // Pictures by source: the file kind in the high half, the entry's offset in the low.
  static uint64_t PictureKey(uint8_t kind, uint32_t offset) { return uint64_t{kind} << 32 | offset; }
  // Notes whether the offsets of a kind name any entry twice (zero, which
  // names none, aside); only such kinds look their pictures up by key.
  void NoteOffsets(uint8_t kind, const std::vector<uint32_t>& offsets);
  // A new picture, in the place of a freed one when there is one.
  TLibraryPicture& NewPicture();
  // Gives the slot the picture, or lets go of the one it holds.
  void Hold(TImageSlot& slot, TLibraryPicture& picture);
  void Release(TImageSlot& slot);
  // True when `bytes` more fit the bound, once the pictures no slot asked
  // for in 60001 ms are freed as ageing would free them.
  bool Fits(std::size_t bytes);
  template <typename F>
  void ForEachSlot(F&& f);
  // Loads the entry at `offset` of `file` (kind `kind`) into the slot, sharing
  // the picture already made of it. `later` is set when the entry is to be
  // loaded on a later request.
  void LoadEntry(TImageSlot& slot, uint8_t kind, LibraryFile& file, uint32_t offset, bool& later);

  // Takes up `file` at `path`; false when it cannot be opened.
  bool TakeFile(LibraryFile& file, const std::string& path);
  // The file's open stream, reopened when its handle was given back.
  plat::fs::FileStream* Stream(LibraryFile& file);
  void DropFile(LibraryFile& file);
  // Closes the handles but keeps the files taken up. Returns how many closed.
  int ReleaseHandles();
  // The buffers reads go into (the registry's, shared by all libraries).
  TReadBuffers& Buffers();
  // The texture of the entry in Buffers() when it was read from `File`, for
  // `Slot`. Later is set when the entry is sound but no surface could be made
  // or locked for it, or when its picture does not fit the bound now.
  std::unique_ptr<IImageTexture> MakeTexture(bool Read, plat::fs::FileStream* File, TImageSlot& Slot, bool& Later);
  void RequestLibrary();
  void RequestImage(int Index);

  std::string fileName_;
  THGImagesThread* registry_;
  uint64_t registration_ = 0;  // the registry's count of libraries when this one joined
  LibraryFile atz_;
  LibraryFile wzl_;
  LibraryFile pak_;
  uint64_t lastFileUse_ = 0;
  TReadBuffers ownBuffers_;  // used while the library has no registry
  std::deque<TLibraryPicture> pictures_;       // made ones and freed places
  std::vector<TLibraryPicture*> freePictures_;  // places in pictures_ free for reuse
  std::unordered_map<uint64_t, TLibraryPicture*> byKey_;  // pictures of kinds whose offsets repeat
  std::array<bool, 3> repeats_{};                         // by kind: its offsets name an entry twice
  uint32_t wzxTop_ = 0;                                   // the largest .wzl offset
  std::size_t pictureBytes_ = 0;
  uint32_t oldestUse_ = 0;  // no slot holding a picture was requested before this tick
};

// The registry of all libraries, in registration order. It also carries what
// every library needs from outside: the texture maker and the download queue.
class THGImagesThread {
 public:
  // Library files kept open at once, across all libraries, by default.
  static constexpr int kMaxOpenFiles = 256;

  explicit THGImagesThread(IImageTextureFactory* Textures = nullptr, IDownloadRequests* Requests = nullptr,
                           int MaxOpenFiles = kMaxOpenFiles);
  ~THGImagesThread();
  THGImagesThread(const THGImagesThread&) = delete;
  THGImagesThread& operator=(const THGImagesThread&) = delete;

  // The registered library named Name (case ignored), newest first; nullptr
  // for an empty name or when none matches.
  THGImages* FindLibrary(std::string_view Name) const;
  // One ageing pass over all libraries, newest first.
  void AgeLibraries();

  IImageTextureFactory* Textures;
  IDownloadRequests* Requests;

  int OpenFileCount() const { return openFiles_; }

 private:
  friend class THGImages;
  // Registration, by the library's constructor and destructor.
  void AddLibrary(THGImages* Lib);
  void RemoveLibrary(THGImages* Lib);
  // Enters the library under its name, or takes it out (before a rename).
  void IndexName(THGImages* Lib);
  void UnindexName(THGImages* Lib);
  // Makes room for one more open file of `Lib`.
  void OpeningFile(THGImages* Lib);

  std::vector<THGImages*> libraries_;  // in registration order
  // Folded FileName -> the libraries of that name in registration order
  // (libraries without a name are left out: no look-up finds them).
  std::unordered_map<std::string, std::vector<THGImages*>> byName_;
  uint64_t registrations_ = 0;
  TReadBuffers buffers_;
  int maxOpenFiles_;
  int openFiles_ = 0;
  uint64_t fileUseCounter_ = 0;
};
