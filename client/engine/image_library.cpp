/*
 * Loads library pictures on demand from atz, wzl and pak files, shares them between slots and
 * frees them when they have been idle. GetSlot leads the path: LoadEntry looks for a picture
 * already made, else reads the entry into the shared buffers, and MakeTexture converts it to a
 * texture. Slots only point at pictures, whose user counts decide when a texture goes. The
 * registry, THGImagesThread, finds libraries by name, ages them and limits open file handles, so a
 * library's file may be closed between reads and is then reopened by Stream.
 */
#include "client/engine/image_library.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "client/engine/atz_reader.h"
#include "client/engine/download_requests.h"
#include "client/engine/pak_reader.h"
#include "client/engine/wzl_reader.h"
#include "platform/clock/clock.h"
#include "platform/fs/fs.h"

namespace {

constexpr uint32_t kAgePassInterval = 10000;  // a library is aged at most this often
constexpr uint32_t kTextureIdle = 60001;      // textures unused this long are freed

// A library name as look-ups compare it: every byte 'A' to 'Z' in lower case.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Every library surface holds 2 bytes a pixel.
std::size_t PictureBytesOf(int W, int H) { return std::size_t{2} * static_cast<std::size_t>(W) * static_cast<std::size_t>(H); }

}  // namespace

std::unique_ptr<IImageTexture> CreateImageTexture(IImageTextureFactory* factory, uint16_t W, uint16_t H, int Format) {
  // A side of 1 is refused for good, while a missing factory may be a passing state; MakeTexture
  // tells the two apart by the entry's size.
  if (W <= 1 || H <= 1 || !factory) return nullptr;
  return factory->CreateTexture(W, H, Format);
}

// ---- THGImages ----

THGImages::THGImages(THGImagesThread& Registry)
    : LastAgeTick(plat::clock::GetTickCount()), registry_(&Registry), oldestUse_(LastAgeTick) {
  Registry.AddLibrary(this);
}

THGImages::~THGImages() {
  // Nothing outlives the library: its pictures go now, none is retired.
  Slots.clear();
  OtherSlots.clear();
  CloseFiles();
  if (registry_) registry_->RemoveLibrary(this);
}

void THGImages::SetFileName(std::string Name) {
  // The old name finds the index bucket, so the library must be unindexed before the name changes.
  if (registry_) registry_->UnindexName(this);
  fileName_ = std::move(Name);
  if (registry_) registry_->IndexName(this);
}

bool THGImages::TakeFile(LibraryFile& file, const std::string& path) {
  file.path = path;
  // Set before Stream, which refuses a file not taken. It stays set while the handle is closed for
  // a time; a failed open clears it, so OpenFiles may try again.
  file.taken = true;
  if (plat::fs::FileStream* stream = Stream(file)) {
    file.size = static_cast<std::size_t>(std::max<int64_t>(0, stream->Size()));
    return true;
  }
  file.taken = false;
  return false;
}

plat::fs::FileStream* THGImages::Stream(LibraryFile& file) {
  if (!file.taken) return nullptr;
  if (!file.stream.IsOpen()) {
    Buffers().context.window.Forget();
    if (registry_) registry_->OpeningFile(this);
    if (!file.stream.Open(file.path, plat::fs::FileStream::Mode::ReadWrite)) return nullptr;
    if (registry_) ++registry_->openFiles_;
  }
  // A counter, not a tick, orders the uses, so uses within one tick still have an order when
  // OpeningFile picks the oldest.
  if (registry_) lastFileUse_ = ++registry_->fileUseCounter_;
  return &file.stream;
}

// Gives the file up: unlike ReleaseHandles it clears the path and `taken`, so Stream returns null
// until TakeFile runs again.
void THGImages::DropFile(LibraryFile& file) {
  Buffers().context.window.Forget();
  if (file.stream.IsOpen()) {
    file.stream.Close();
    if (registry_) --registry_->openFiles_;
  }
  file.taken = false;
  file.size = 0;
  file.path.clear();
}

// Closes handles but keeps path, size and `taken`, so the next Stream call reopens the file it
// needs.
int THGImages::ReleaseHandles() {
  Buffers().context.window.Forget();
  int closed = 0;
  for (LibraryFile* file : {&atz_, &wzl_, &pak_}) {
    if (file->stream.IsOpen()) {
      file->stream.Close();
      ++closed;
    }
  }
  if (registry_) registry_->openFiles_ -= closed;
  return closed;
}

template <typename F>
void THGImages::ForEachSlot(F&& f) {
  for (TImageSlot& slot : Slots) f(slot);
  for (auto& [index, slot] : OtherSlots) f(slot);
}

plat::fs::FileStream* THGImages::WzlStream() {
  Buffers().context.window.Forget();  // the caller may write
  return Stream(wzl_);
}

// Can be called again to pick up files that have appeared since: a kind already taken is skipped.
// Of several kinds found, the last in the order atz, wzl, pak sets LibKind and ImageCount, while
// the offsets of the earlier ones stay.
void THGImages::OpenFiles() {
  if (fileName_.empty()) return;
  try {
    auto path = [this](const char* ext) { return plat::fs::JoinSafe("Data", fileName_ + ext); };
    const auto atzPath = path(".atz");
    const auto wzlPath = path(".wzl");
    const auto wzxPath = path(".WZX");
    const auto pakPath = path(".pak");
    if (!atzPath || !wzlPath || !wzxPath || !pakPath) return;

    if (!atz_.taken && plat::fs::FileExists(*atzPath)) {
      if (!TakeFile(atz_, *atzPath)) return;
      LibKind = kLibAtz;
      ImageCount = 0;
      auto index = ReadAtzIndex(*Stream(atz_));
      if (!index) return;  // not a valid image library file: the open ends here
      AtzHeader = index->Header;
      ImageCount = index->ImageCount;
      AtzWide = index->Wide;
      AtzOffsets = std::move(index->Offsets);
      NoteOffsets(kLibAtz, AtzOffsets);
    }

    if (!wzl_.taken && plat::fs::FileExists(*wzlPath)) {
      if (!TakeFile(wzl_, *wzlPath)) return;
      LibKind = kLibWzl;
      ImageCount = 0;
      plat::fs::FileStream wzx;
      if (plat::fs::FileExists(*wzxPath) && wzx.Open(*wzxPath, plat::fs::FileStream::Mode::Read)) {
        if (auto index = ReadWzxIndex(wzx)) {
          WzxHeader = index->Header;
          ImageCount = index->ImageCount;
          WzxOffsets = std::move(index->Offsets);
          NoteOffsets(kLibWzl, WzxOffsets);
        }
      }
    }

    if (!pak_.taken && plat::fs::FileExists(*pakPath)) {
      if (!TakeFile(pak_, *pakPath)) return;
      LibKind = kLibPak;
      ImageCount = 0;
      TPakIndex index;
      switch (ReadPakIndex(*Stream(pak_), index)) {
        case TPakOpen::NotPak: DropFile(pak_); return;
        case TPakOpen::TooLarge:
          DropFile(pak_);
          // DropFile comes first so that the stream is closed when its file is deleted; it also
          // clears pak_.path, so the path is taken from pakPath.
          plat::fs::DeleteFile(*pakPath);
          return;
        case TPakOpen::Ok: break;
      }
      PakHeader = index.Header;
      ImageCount = index.ImageCount;
      PakOffsets = std::move(index.Offsets);
      NoteOffsets(kLibPak, PakOffsets);
    }

    if (ImageCount > 0) {
      const std::size_t present = std::max({WzxOffsets.size(), PakOffsets.size(), AtzOffsets.size()});
      // A call that gets here with a count above 0 starts over with empty slots, even if no file
      // was new. Slot pointers from GetSlot end here; texture pointers last as long as
      // RetiredTextures holds the textures.
      RetireTextures();
      Slots.clear();
      OtherSlots.clear();
      // The vector covers the listed offsets, not the whole count the header claims. With a count
      // of 1000 and 600 offsets, index 700 goes to OtherSlots.
      Slots.resize(std::min(present, static_cast<std::size_t>(ImageCount)));
    }
  } catch (const std::exception&) {
    // The open ends where it failed; what was read so far stays.
  }
}

void THGImages::RetireTextures() {
  // Free records have no texture and are skipped. The move comes before ClearCache, which would
  // destroy the textures with their pictures.
  for (TLibraryPicture& picture : pictures_)
    if (picture.Texture) RetiredTextures.push_back(std::move(picture.Texture));
  ClearCache();
}

// LibraryRequested and IndexRequested keep their values, so a request already made is not repeated
// after a close.
void THGImages::CloseFiles() {
  RetireTextures();
  WzxOffsets.clear();
  PakOffsets.clear();
  AtzOffsets.clear();
  DropFile(atz_);
  DropFile(wzl_);
  DropFile(pak_);
  Slots.clear();
  OtherSlots.clear();
  ImageCount = 0;
  repeats_ = {};
  wzxTop_ = 0;
}

void THGImages::RequestLibrary() {
  if (registry_ && registry_->Requests) registry_->Requests->RequestLibraryDownload(fileName_, kDownloadLibrary);
}

void THGImages::RequestImage(int Index) {
  if (registry_ && registry_->Requests) registry_->Requests->RequestImageDownload(fileName_, kDownloadImage, Index);
}

// The registry's buffers are shared by its libraries, so an entry read into them is good only
// until the next read by any of them.
TReadBuffers& THGImages::Buffers() { return registry_ ? registry_->buffers_ : ownBuffers_; }

// A null result has two meanings: with Later set the picture may load on another request; without
// it the entry counts as failed.
std::unique_ptr<IImageTexture> THGImages::MakeTexture(bool Read, plat::fs::FileStream* File, TImageSlot& Slot,
                                                      bool& Later) {
  if (!Read) return nullptr;
  const TImageEntry& entry = Buffers().entry;
  LastPX = entry.PX;
  LastPY = entry.PY;
  // Pixel data left in the file is read as it is converted, into the
  // texture; with no surface to take it, it is only checked.
  const auto sound = [&] { return !entry.InFile || (File && library_file::StreamPixels(*File, entry, nullptr)); };
  const std::size_t bytes = PictureBytesOf(entry.Width, entry.Height);
  if (!Fits(bytes)) {
    // Remembered so that GetSlot can test the room again without reading the entry. A 256 x 128
    // picture needs 65536 bytes.
    Slot.Waiting = static_cast<uint32_t>(bytes);
    Later = true;
    return nullptr;
  }
  Slot.Waiting = 0;
  auto texture = CreateImageTexture(registry_ ? registry_->Textures : nullptr, static_cast<uint16_t>(entry.Width),
                                    static_cast<uint16_t>(entry.Height), EntryTextureFormat(entry.Pixels));
  // Not ready (no device yet, or it was lost): the picture itself is fine.
  if (!texture) {
    Later = entry.Width > 1 && entry.Height > 1 && sound();
    return nullptr;
  }
  int pitch = 0;
  // The entry's pixels fill every pixel of the entry: a surface of its size
  // need not be cleared first.
  const bool whole = texture->Width() == entry.Width && texture->Height() == entry.Height;
  uint8_t* bits = whole ? texture->LockWhole(pitch) : texture->LockForWrite(pitch);
  if (!bits) {
    Later = sound();
    return nullptr;
  }
  if (entry.Pixels == TEntryPixels::Rgb565Alpha) {
    std::memset(bits, 0, static_cast<std::size_t>(pitch) * texture->Height());
  }
  const TAtzPalette palette(AtzHeader.data() + 12, 1024);
  bool read = true;
  if (entry.InFile) {
    TEntryRows rows(entry.Pixels, entry.Width, entry.Height, palette, bits, pitch);
    read = File && library_file::StreamPixels(*File, entry, &rows);
  } else {
    ConvertEntry(entry, palette, bits, pitch);
  }
  // Comes before the read result is tested, so a failed read does not leave the surface locked.
  texture->Unlock();
  if (!read) return nullptr;
  return texture;
}

// Null means an index out of range, a call that only asked for the library, or an exception. A
// slot without a texture means the index is in range but its picture failed or has to wait.
TImageSlot* THGImages::GetSlot(int Index) {
  try {
    if (ImageCount == 0 && !LibraryRequested) {
      LibraryRequested = true;
      RequestLibrary();
      return nullptr;
    }
    if (!IndexRequested && ImageCount > 0 && Index >= ImageCount) {
      IndexRequested = true;  // the library may have grown
      RequestLibrary();
      return nullptr;
    }
    if (Index < 0 || Index >= ImageCount) return nullptr;

    // Comes after the range check, as OtherSlots[Index] creates a slot for an index not seen
    // before.
    TImageSlot& slot =
        static_cast<std::size_t>(Index) < Slots.size() ? Slots[static_cast<std::size_t>(Index)] : OtherSlots[Index];
    if (slot.Texture) {
      slot.LastUse = plat::clock::GetTickCount();
      return &slot;
    }
    if (slot.Failed) return &slot;
    // Not read again while its picture still cannot fit.
    if (slot.Waiting && !Fits(slot.Waiting)) return &slot;

    // A surface that cannot be made now, or a picture that does not fit the
    // bound now, leaves the slot as it was: the picture loads on a later
    // request, and nothing is downloaded for it.
    bool later = false;
    const auto at = static_cast<std::size_t>(Index);
    if (LibKind == kLibAtz) {
      // A failed atlas image is neither marked nor asked for.
      if (at < AtzOffsets.size()) LoadEntry(slot, kLibAtz, atz_, AtzOffsets[at], later);
      return &slot;
    }

    if (at < WzxOffsets.size()) LoadEntry(slot, kLibWzl, wzl_, WzxOffsets[at], later);
    // The pak is the fallback for an index the wzl gave no picture for; `later` rules it out,
    // since the wzl picture is then only waiting.
    if (!slot.Texture && !later && at < PakOffsets.size()) {
      if (!Stream(pak_)) return &slot;
      LoadEntry(slot, kLibPak, pak_, PakOffsets[at], later);
    }
    if (!slot.Texture && !later) {
      slot.Failed = true;
      RequestImage(Index);
    }
    return &slot;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The pointer is borrowed: the picture may be released once its slots have been idle for
// kTextureIdle, so ask again rather than keep it.
IImageTexture* THGImages::GetImage(int Index) {
  TImageSlot* slot = GetSlot(Index);
  return slot ? slot->Texture : nullptr;
}

IImageTexture* THGImages::GetImageXY(int Index, int& PX, int& PY) {
  TImageSlot* slot = GetSlot(Index);
  if (!slot) return nullptr;
  // Set even when no texture is ready; with no slot the caller's values stay untouched.
  PX = slot->PX;
  PY = slot->PY;
  return slot->Texture;
}

TImageSlot* THGImages::FindSlot(int Index) {
  if (Index < 0) return nullptr;
  if (static_cast<std::size_t>(Index) < Slots.size()) return &Slots[static_cast<std::size_t>(Index)];
  const auto it = OtherSlots.find(Index);
  return it == OtherSlots.end() ? nullptr : &it->second;
}

void THGImages::SetWzxOffset(int Index, uint32_t Offset) {
  if (Index < 0) return;
  const auto at = static_cast<std::size_t>(Index);
  // The gap is filled with 0: writing index 8 into a list of 5 leaves 5 to 7 at 0.
  if (at >= WzxOffsets.size()) WzxOffsets.resize(at + 1, 0);
  WzxOffsets[at] = Offset;
  // An offset below the largest may name an entry another slot names: the
  // pictures made from now on are looked up by key.
  if (Offset != 0 && Offset <= wzxTop_) repeats_[kLibWzl] = true;
  wzxTop_ = std::max(wzxTop_, Offset);
  if (wzl_.stream.IsOpen()) wzl_.size = static_cast<std::size_t>(std::max<int64_t>(0, wzl_.stream.Size()));
}

void THGImages::NoteOffsets(uint8_t kind, const std::vector<uint32_t>& offsets) {
  // Files list their entries in the order they hold them: offsets that only
  // grow name no entry twice.
  uint32_t top = 0;
  bool repeats = false;
  for (uint32_t offset : offsets) {
    if (offset == 0) continue;
    // A repeated offset is at most `top`, so no repeat is missed. A list out of order, such as
    // 100, 250, 180, is flagged as well, which costs only key look-ups.
    repeats = repeats || offset <= top;
    top = std::max(top, offset);
  }
  repeats_[kind] = repeats;
  if (kind == kLibWzl) wzxTop_ = top;
}

void THGImages::ClearCache() {
  // Slots are cleared first, as their pointers lead into pictures_. User counts need no lowering
  // because all the records go.
  ForEachSlot([](TImageSlot& slot) { slot.Texture = nullptr, slot.Picture = nullptr; });
  pictures_.clear();
  freePictures_.clear();
  byKey_.clear();
  pictureBytes_ = 0;
}

std::size_t THGImages::PictureBound() const {
  // Files of 10 MiB in all allow 640 + 64 = 704 MiB of pictures; with no file the bound is 64 MiB.
  return 64 * (atz_.size + wzl_.size + pak_.size) + (std::size_t{64} << 20);
}

// Slots and byKey_ hold addresses of these records, so a freed one is reused in place, not erased.
TLibraryPicture& THGImages::NewPicture() {
  if (freePictures_.empty()) return pictures_.emplace_back();
  TLibraryPicture* picture = freePictures_.back();
  freePictures_.pop_back();
  return *picture;
}

// Adds one user, so the slot must not hold a picture already. GetSlot calls LoadEntry only for a
// slot without a texture.
void THGImages::Hold(TImageSlot& slot, TLibraryPicture& picture) {
  slot.Texture = picture.Texture.get();
  slot.Picture = &picture;
  slot.PX = picture.PX;
  slot.PY = picture.PY;
  slot.Waiting = 0;
  ++picture.Users;
}

void THGImages::Release(TImageSlot& slot) {
  TLibraryPicture* picture = slot.Picture;
  slot.Texture = nullptr;
  slot.Picture = nullptr;
  if (!picture || --picture->Users > 0) return;
  // Bytes and Key must be used before the record is reset. The reset destroys the texture at once.
  pictureBytes_ -= picture->Bytes;
  if (picture->Indexed) byKey_.erase(picture->Key);
  *picture = TLibraryPicture{};
  freePictures_.push_back(picture);
}

bool THGImages::Fits(std::size_t bytes) {
  if (pictureBytes_ + bytes <= PictureBound()) return true;
  const uint32_t now = plat::clock::GetTickCount();
  // oldestUse_ is no later than the last use of any slot with a texture, as uses only move
  // forward. While it is less than kTextureIdle old, a scan could free nothing and is skipped.
  if (plat::clock::TicksSince(now, oldestUse_) < kTextureIdle) return false;  // nothing has aged yet
  uint32_t oldest = now;
  ForEachSlot([&](TImageSlot& slot) {
    if (!slot.Texture) return;
    const uint32_t idle = plat::clock::TicksSince(now, slot.LastUse);
    if (idle >= kTextureIdle) {
      Release(slot);
    } else if (idle > plat::clock::TicksSince(now, oldest)) {
      oldest = slot.LastUse;
    }
  });
  oldestUse_ = oldest;
  return pictureBytes_ + bytes <= PictureBound();
}

void THGImages::LoadEntry(TImageSlot& slot, uint8_t kind, LibraryFile& file, uint32_t offset, bool& later) {
  slot.LastUse = plat::clock::GetTickCount();
  // The kind is part of the key because the same offset can occur in different files.
  const uint64_t key = PictureKey(kind, offset);
  if (repeats_[kind]) {
    if (const auto shared = byKey_.find(key); shared != byKey_.end()) {
      Hold(slot, *shared->second);
      return;
    }
  }
  std::unique_ptr<IImageTexture> texture;
  if (plat::fs::FileStream* stream = Stream(file)) {
    TReadBuffers& buffers = Buffers();
    const bool read = kind == kLibAtz   ? ReadAtzEntry(buffers.context, *stream, offset, AtzWide, buffers.entry)
                      : kind == kLibWzl ? ReadWzlEntry(buffers.context, *stream, offset, buffers.entry)
                                        : ReadPakEntry(buffers.context, *stream, offset, buffers.entry);
    texture = MakeTexture(read, stream, slot, later);
  }
  slot.PX = static_cast<int16_t>(LastPX);
  slot.PY = static_cast<int16_t>(LastPY);
  if (!texture) return;
  TLibraryPicture& picture = NewPicture();
  picture.Bytes = PictureBytesOf(texture->Width(), texture->Height());
  picture.Texture = std::move(texture);
  picture.Key = key;
  picture.PX = slot.PX;
  picture.PY = slot.PY;
  if (repeats_[kind]) picture.Indexed = true, byKey_[key] = &picture;
  pictureBytes_ += picture.Bytes;
  Hold(slot, picture);
}

void THGImages::AgeTextures(uint32_t Now) {
  if (plat::clock::TicksSince(Now, LastAgeTick) <= kAgePassInterval) return;
  LastAgeTick = Now;
  ForEachSlot([&](TImageSlot& slot) {
    // oldestUse_ is left alone here: it can then only be too early, which costs Fits a scan but
    // hides no idle slot.
    if (slot.Texture && plat::clock::TicksSince(Now, slot.LastUse) >= kTextureIdle) Release(slot);
  });
}

// ---- THGImagesThread ----

THGImagesThread::THGImagesThread(IImageTextureFactory* Textures, IDownloadRequests* Requests, int MaxOpenFiles)
    : Textures(Textures), Requests(Requests), maxOpenFiles_(MaxOpenFiles) {}

THGImagesThread::~THGImagesThread() {
  for (THGImages* lib : libraries_) {
    // The handles are given back while the registry's count and buffers are still reachable.
    // Afterwards the library lives on with its own buffers but makes no new textures.
    lib->ReleaseHandles();
    lib->registry_ = nullptr;
  }
}

void THGImagesThread::AddLibrary(THGImages* Lib) {
  libraries_.push_back(Lib);
  // The number must be set before IndexName, which sorts by it.
  Lib->registration_ = ++registrations_;
  IndexName(Lib);
}

void THGImagesThread::RemoveLibrary(THGImages* Lib) {
  UnindexName(Lib);
  auto it = std::find(libraries_.begin(), libraries_.end(), Lib);
  if (it != libraries_.end()) libraries_.erase(it);
}

void THGImagesThread::IndexName(THGImages* Lib) {
  if (Lib->fileName_.empty()) return;
  std::vector<THGImages*>& same = byName_[Folded(Lib->fileName_)];
  // A library renamed after a later one took the name stays behind it.
  const auto at = std::upper_bound(same.begin(), same.end(), Lib->registration_,
                                   [](uint64_t n, const THGImages* other) { return n < other->registration_; });
  // With 2 and 5 in the bucket, number 3 goes between them, so back() is still 5, the latest
  // registered.
  same.insert(at, Lib);
}

void THGImagesThread::UnindexName(THGImages* Lib) {
  if (Lib->fileName_.empty()) return;
  const auto bucket = byName_.find(Folded(Lib->fileName_));
  if (bucket == byName_.end()) return;
  std::erase(bucket->second, Lib);
  // An empty bucket must go, as FindLibrary calls back() on the bucket it finds.
  if (bucket->second.empty()) byName_.erase(bucket);
}

THGImages* THGImagesThread::FindLibrary(std::string_view Name) const {
  if (Name.empty()) return nullptr;
  const auto bucket = byName_.find(Folded(Name));
  return bucket == byName_.end() ? nullptr : bucket->second.back();
}

void THGImagesThread::AgeLibraries() {
  const uint32_t now = plat::clock::GetTickCount();
  for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) (*it)->AgeTextures(now);
}

void THGImagesThread::OpeningFile(THGImages* Lib) {
  // Closes the files of whole libraries, least recently used first, until a handle is free. With a
  // limit of 8 and 8 open, releasing a library with 2 leaves 6. Lib itself is spared, so when no
  // other library has a file open the limit may be exceeded.
  while (openFiles_ >= maxOpenFiles_) {
    THGImages* oldest = nullptr;
    for (THGImages* lib : libraries_) {
      const bool hasOpen = lib->atz_.stream.IsOpen() || lib->wzl_.stream.IsOpen() || lib->pak_.stream.IsOpen();
      if (lib != Lib && hasOpen && (!oldest || lib->lastFileUse_ < oldest->lastFileUse_)) oldest = lib;
    }
    if (!oldest) return;
    oldest->ReleaseHandles();
  }
}
